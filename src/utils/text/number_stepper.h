#pragma once
// The number behind the integer stepper of the goods entry panel (NumberInput). A number typed
// into the field and submitted becomes the current number, so the next step counts from it.
#include <QString>
#include <functional>

class NumberStepper
{
public:
    explicit NumberStepper(int quantity = 0, std::function<void(int)> onChanged = {})
        : m_current(quantity), m_onChanged(std::move(onChanged))
    {
    }

    int current() const { return m_current; }
    QString text() const { return QString::number(m_current); }

    // The field's text as an integer: 0 when it is not one ("", "-", "1.5").
    static int parseFieldNumber(const QString &text);

    // A submitted field: its number becomes current and is reported.
    void submitText(const QString &text);
    // Makes `number` current; reports it when `trigger`.
    void setNumberData(int number, bool trigger = true);
    // One step up or down (no bounds); reports the new number.
    void doPlus() { setNumberData(m_current + 1); }
    void doMinus() { setNumberData(m_current - 1); }

private:
    int m_current;
    std::function<void(int)> m_onChanged;
};
