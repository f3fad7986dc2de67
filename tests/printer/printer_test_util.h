#pragma once
// Helpers of the encoder tests: bytes as spaced lower-case hex, JSON from text.
#include "utils/row.h"
#include <QByteArray>
#include <string>

inline std::string hex(const QByteArray &bytes) { return bytes.toHex(' ').toStdString(); }
inline Row js(const char *text) { return Row::parse(text); }
