#pragma once
// Codes made from Chinese names: the pinyin initials of the name's Chinese characters, the rest of
// the name kept, all in capitals ("大红" -> "DH", "red2" -> "RED2"). Shared by the colour record
// page and the goods pages.
#include <QString>

namespace PinyinUtil {

// The short form: every run of Chinese characters (U+4E00 to U+9FA5 and "〇") is read as a whole,
// so that a word with a reading of its own takes that reading, and gives one initial per
// syllable; a run whose reading does not come out as one syllable per character is read
// character by character. A character without a reading stays as it is.
QString shortForm(const QString &text);

// shortForm in capitals: the code made from a name.
QString codeFromName(const QString &name);

// Whether `c` is one of the characters that are given their pinyin.
bool isHanChar(QChar c);

} // namespace PinyinUtil
