#pragma once
// GBK text for receipt and label printers, over ICU's "GBK" converter. One converter serves
// the whole process. A character that GBK cannot hold (emoji, rare CJK extensions) becomes
// the single byte "?" (0x3F): the printer then prints a visible mark in its place and the
// column layout keeps counting one column for it.
#include <QByteArray>
#include <QStringView>

namespace GbkCodec {
inline constexpr char kSubstitute = '?';
QByteArray encode(QStringView text);
// The number of GBK bytes of the text, that is its width in printer columns.
qsizetype byteLength(QStringView text);
} // namespace GbkCodec
