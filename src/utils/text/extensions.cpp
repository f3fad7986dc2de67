/*
 * Tests a double for a fractional part and spaces out a text for wrapping, both without any state.
 */
#include "utils/text/extensions.h"

#include <QTextBoundaryFinder>
#include <cmath>

bool isInt(double value)
{
    // fmod gives NaN for NaN and the infinities, and NaN equals nothing, so those read as false.
    return std::fmod(value, 1.0) == 0.0;
}

QString joinZeroWidthSpace(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() * 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        // Skipped before the first cluster, so "abc" gets two separators and none at its ends.
        if (start > 0)
            out.append(QChar(0x200B));
        out.append(QStringView(text).mid(start, end - start));
        start = end;
    }
    return out;
}
