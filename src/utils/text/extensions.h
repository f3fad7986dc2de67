#pragma once
// Small helpers on numbers and texts shared by many views.
#include <QString>

// True when the number has no fractional part (3.0 counts as an integer).
bool isInt(double value);

// The text with a zero-width space between every two user-perceived characters (grapheme
// clusters), so a long code or name can wrap at any character.
QString joinZeroWidthSpace(const QString &text);
