/*
 * Reads submitted text as an int and makes it current through setNumberData, as the steps do.
 */
#include "utils/text/number_stepper.h"

#include <limits>

int NumberStepper::parseFieldNumber(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // Parsed wider than int first, so 3000000000 is caught here and gives 0 instead of wrapping.
    if (!ok || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return 0;
    return int(v);
}

void NumberStepper::submitText(const QString &text)
{
    setNumberData(parseFieldNumber(text));
}

void NumberStepper::setNumberData(int number, bool trigger)
{
    // Stored before the call, so a callback that asks for current() gets the new number.
    m_current = number;
    if (trigger && m_onChanged)
        m_onChanged(m_current);
}
