/*
 * Shortens names by reading their Chinese characters through ICU. shortForm collects neighbouring
 * Chinese characters into a run and copies everything else through; runInitials turns each run
 * into initials, trying the run as a whole before its single characters. Both attempts go through
 * syllables and the one shared transliterator.
 */
#include "utils/text/pinyin_util.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

// One transliterator for the process: building it reads ICU's rule tables, which is slow.
icu::Transliterator *transliterator()
{
    static std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode error = U_ZERO_ERROR;
        // The first step writes pinyin with tone marks, the second strips them; initialOf takes
        // plain a to z only, so an "ā" left in place would count as no initial.
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, error));
        // A failed build is kept as null for the rest of the process and not tried again; runs
        // then come out unchanged.
        if (U_FAILURE(error))
            made.reset();
        return made;
    }();
    return t.get();
}

// The syllables of a run, as the transliterator reads it; empty without a transliterator.
QStringList syllables(const QString &run)
{
    icu::Transliterator *t = transliterator();
    if (!t)
        return {};
    icu::UnicodeString text(reinterpret_cast<const UChar *>(run.utf16()), int32_t(run.size()));
    t->transliterate(text);
    const QString latin = QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    return latin.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The initial of a syllable, when it starts with a Latin letter.
std::optional<QChar> initialOf(const QString &syllable)
{
    if (syllable.isEmpty())
        return std::nullopt;
    const QChar c = syllable.at(0);
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
        return c;
    return std::nullopt;
}

QString runInitials(const QString &run)
{
    const QStringList whole = syllables(run);
    QString out;
    // Initials can be matched to characters only when the counts agree: "大红" reads "da hong", two
    // syllables for two characters, and gives "dh".
    bool wholeWorks = whole.size() == run.size();
    if (wholeWorks) {
        for (const QString &s : whole) {
            const auto initial = initialOf(s);
            if (!initial) {
                wholeWorks = false;
                break;
            }
            out += *initial;
        }
    }
    if (wholeWorks)
        return out;
    // The loop above may have stopped halfway and left some initials in out.
    out.clear();
    for (const QChar c : run) {
        const QStringList one = syllables(QString(c));
        const auto initial = one.size() == 1 ? initialOf(one.first()) : std::nullopt;
        out += initial ? *initial : c;
    }
    return out;
}

} // namespace

namespace PinyinUtil {

bool isHanChar(QChar c)
{
    // These characters take one UTF-16 unit each, so a run's size is its character count;
    // surrogate pairs fall outside and are copied through.
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FA5) || u == 0x3007;
}

QString shortForm(const QString &text)
{
    QString out;
    QString run;
    for (const QChar c : text) {
        if (isHanChar(c)) {
            run += c;
            continue;
        }
        if (!run.isEmpty()) {
            out += runInitials(run);
            run.clear();
        }
        out += c;
    }
    // A text that ends in Chinese characters still has its last run waiting here.
    if (!run.isEmpty())
        out += runInitials(run);
    return out;
}

QString codeFromName(const QString &name)
{
    return shortForm(name).toUpper();
}

} // namespace PinyinUtil
