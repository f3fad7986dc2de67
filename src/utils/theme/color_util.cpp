/*
 * Turns texts into colours, derives theme shades by changing opacity or brightness, and keeps the
 * row colours of bill states in one process-wide map. One request for all the option ids fills
 * that map, and a colour still lacking is then asked for by its own key. Callers that cannot wait
 * read only what the map holds. A reload stores the new colours before it signals, so a list
 * repainting on the signal finds them.
 */
#include "utils/theme/color_util.h"

#include "utils/session/option_util.h"
#include "utils/theme/theme_util.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// std::lround takes halves away from zero whatever the rounding mode: opacity 0.5 gives 127.5,
// hence alpha 128.
int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// The process-wide row state colours: key ("bg_draft") to colour, or none for an empty option.
QMap<QString, std::optional<QColor>> &stateColors()
{
    // Built on first use, so it is ready whichever caller comes first. A key stored with none
    // still makes the map non-empty, which is what the loaders test.
    static QMap<QString, std::optional<QColor>> map;
    return map;
}

// Dart-style integer text: optional sign, then "0x" and hex digits, or decimal digits.
std::optional<qint64> parseIntText(const QString &text)
{
    QString t = text;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    int base = 10;
    // Tested after the sign is cut off, so "-0x10" reads as -16.
    if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return std::nullopt;
    // toULongLong is laxer than this format: left to itself it would take the rest of "-+5" or
    // "0x0x1F".
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        const bool hexLetter = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!digit && !(base == 16 && hexLetter))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, base);
    // Bounding the magnitude before the sign is applied keeps the cast from overflowing. The
    // lowest qint64 is refused too, its magnitude being one above the highest.
    if (!ok || v > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return negative ? -static_cast<qint64>(v) : static_cast<qint64>(v);
}

} // namespace

QColor ColorUtil::withOpacity(const QColor &color, double opacity)
{
    QColor c = color;
    // The new alpha replaces the old one and is not multiplied with it: 0.2 gives 51 even for a
    // half-transparent colour.
    c.setAlpha(std::clamp(roundHalfAway(255.0 * opacity), 0, 255));
    return c;
}

QColor ColorUtil::darken(const QColor &color, int percent)
{
    // At 60 the factor is 0.4, so grey 158 becomes 63. A negative percent brightens, up to 255.
    const double f = 1.0 - percent / 100.0;
    auto ch = [f](int v) { return std::clamp(roundHalfAway(v * f), 0, 255); };
    return QColor(ch(color.red()), ch(color.green()), ch(color.blue()), color.alpha());
}

QColor ColorUtil::borderColor(double opacity)
{
    // Opacity plays no part in the dark theme, whose border is the opaque grey (63, 63, 63).
    if (ThemeUtil::isDarkMode())
        return darken(QColor::fromRgba(kMaterialGrey), 60);
    return defaultLightBorderColor(opacity);
}

QColor ColorUtil::defaultLightBorderColor(double opacity)
{
    return withOpacity(ThemeUtil::currentThemeData().dividerColor, opacity);
}

QColor ColorUtil::labelColor() { return withOpacity(ThemeUtil::currentThemeColorScheme().onSurface, 0.6); }

QColor ColorUtil::dropdownIconColor(bool disabled)
{
    const bool dark = ThemeUtil::isDarkMode();
    // The dark theme's icons are white at alpha 26 or 179 of 255, so the surface shows through;
    // the light theme's are opaque greys.
    if (disabled)
        return dark ? QColor(255, 255, 255, 0x1A) : QColor::fromRgba(0xFFBDBDBD);
    return dark ? QColor(255, 255, 255, 0xB3) : QColor::fromRgba(0xFF616161);
}

std::optional<QColor> ColorUtil::getThemeColor(const QString &name)
{
    return ThemeUtil::currentThemeColorScheme().role(name);
}

std::optional<QColor> ColorUtil::hexStringColor(const QString &text, std::optional<QColor> defaultColor)
{
    if (text.isEmpty())
        return defaultColor;
    if (text == QLatin1String("transparent"))
        return QColor(0, 0, 0, 0);
    if (text == QLatin1String("tableh"))
        return ThemeUtil::dataGridHeaderColor();
    if (text == QLatin1String("borderColor"))
        return borderColor();
    if (text == QLatin1String("label"))
        return labelColor();
    // Role names come before digits, so a text that is both is taken as the role.
    if (auto role = getThemeColor(text))
        return role;
    QString t = text;
    // Length decides the form: "123456" is read as hexadecimal digits, while the seven characters
    // of "1234567" match no branch and stay decimal. "#11223380" becomes "0x80112233", whose
    // leading 80 the final mask drops.
    if (t.size() == 6 && !t.startsWith(QLatin1String("0xff")))
        t = QStringLiteral("0xff") + t;
    else if (t.size() == 8 && t.startsWith(QLatin1String("0x")))
        t = QStringLiteral("0xff") + t.mid(2);
    else if (t.size() == 7 && t.startsWith(QLatin1Char('#')))
        t = QStringLiteral("0xff") + t.mid(1);
    else if (t.size() == 9 && t.startsWith(QLatin1Char('#')))
        t = QStringLiteral("0x") + t.mid(7, 2) + t.mid(1, 6);
    // A negative number is accepted as well: "-1" has all its low 24 bits set and gives white.
    const auto value = parseIntText(t);
    if (!value)
        return std::nullopt;
    // Only red, green and blue are kept: every colour read from a text is opaque.
    return QColor::fromRgb(static_cast<QRgb>(static_cast<quint64>(*value) & 0xFFFFFFu) | 0xFF000000u);
}

QString ColorUtil::colorHexStr(const QColor &color)
{
    // Padding to two digits keeps each channel in its place: opaque (1, 2, 3) gives "#010203ff".
    return QStringLiteral("#%1%2%3%4")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .arg(color.alpha(), 2, 16, QLatin1Char('0'));
}

const std::vector<ColorUtil::RowState> &ColorUtil::rowStates()
{
    // Built once and handed out by reference. The table's order also fixes the order of the option
    // ids.
    static const std::vector<RowState> states = [] {
        const std::pair<const char *, const char *> table[] = {
            {"draft", "草稿"},          {"canceled", "已作废"},           {"finished", "已完成"},
            {"unprinted", "未打印"},    {"distributing", "配货中"},       {"debt_printed", "欠款已打印"},
            {"debt_unprinted", "欠款未打印"},
        };
        std::vector<RowState> v;
        for (const auto &[state, label] : table) {
            const QString s = QString::fromLatin1(state);
            v.push_back({s, QString::fromUtf8(label), QStringLiteral("row_color-bg_") + s, QStringLiteral("row_color-text_") + s});
        }
        return v;
    }();
    return states;
}

QStringList ColorUtil::stateColorOptionIds()
{
    QStringList ids;
    // Draft takes positions 0 and 1, canceled 2 and 3. Replies without ids are matched by these
    // positions, so the request and the reading must share this list.
    for (const auto &s : rowStates())
        ids << s.bgOption << s.textOption;
    return ids;
}

QCoro::Task<bool> ColorUtil::initStateColors(bool reset)
{
    if (!reset && !stateColors().isEmpty())
        co_return true;
    const Row options = co_await OptionSetting::getOptionSettings(stateColorOptionIds());
    // Any other reply leaves the loaded colours alone and sends no signal.
    if (!options.is_array())
        co_return true;
    // The reply holds either {id, content} records or the bare contents in the order of the ids.
    const QStringList ids = stateColorOptionIds();
    // Entries are overwritten without clearing the map first, so a key absent from the reply keeps
    // its earlier colour.
    for (size_t i = 0; i < options.size(); ++i) {
        const Row &option = options[i];
        QString id;
        Row content;
        if (option.is_object()) {
            id = rowText(option, "id");
            content = rowValue(option, "content");
        } else if (!option.is_null() && i < size_t(ids.size())) {
            id = ids.at(qsizetype(i));
            content = option;
        }
        // The prefix "row_color-" is 10 characters long, so "row_color-bg_draft" is stored under
        // "bg_draft"; an entry left without an id is skipped here.
        if (id.size() <= 10)
            continue;
        // A role name is resolved now, against the current theme, and the resulting colour is what
        // stays in the map.
        stateColors().insert(id.mid(10), hexStringColor(jsonText(content)));
    }
    Q_EMIT StateColorsNotifier::instance()->reloaded();
    co_return true;
}

StateColorsNotifier *StateColorsNotifier::instance()
{
    // One static object serves both the emitter and the listeners; callers must not delete it.
    static StateColorsNotifier notifier;
    return &notifier;
}

// The key is taken by value because the coroutine still needs it after suspending, when a caller's
// temporary could be gone.
QCoro::Task<std::optional<QColor>> ColorUtil::getStateColor(QString key)
{
    if (stateColors().isEmpty())
        co_await initStateColors(false);
    const auto it = stateColors().constFind(key);
    // A stored none does not end the search: the single option is then read and its result
    // replaces the entry.
    if (it != stateColors().cend() && it.value())
        co_return it.value();
    const Row content = co_await OptionSetting::getOptionSettingContent(QStringLiteral("row_color-") + key);
    const auto color = hexStringColor(jsonText(content));
    stateColors().insert(key, color);
    co_return color;
}

std::optional<QColor> ColorUtil::cachedStateColor(const QString &key)
{
    // A missing key and a stored none look alike to the caller.
    return stateColors().value(key, std::nullopt);
}

// No signal is sent. The empty map makes the next initStateColors or getStateColor load again.
void ColorUtil::clearStateColors() { stateColors().clear(); }

void ColorUtil::registerStateColorsReloader()
{
    // Passing true matters: with colours already loaded, false would return before any request.
    OptionUtil::setStateColorsReloader([]() -> QCoro::Task<void> { co_await initStateColors(true); });
}

QColor CommonColors::barBackgroundColor() { return ColorUtil::darken(ThemeUtil::currentThemeData().cardColor, 2); }

QColor CommonColors::footerBarBackgroundColor()
{
    return ColorUtil::darken(ThemeUtil::currentThemeData().cardColor, 4);
}

QColor CommonColors::selectedBackgroundColor()
{
    return ColorUtil::withOpacity(ThemeUtil::currentThemeColorScheme().primary, 0.2);
}

QColor CommonColors::readonlyTextColor()
{
    QColor c = ThemeUtil::currentThemeColorScheme().onBackground;
    // Sets alpha directly to 150 of 255, slightly below the 153 that opacity 0.6 would give.
    c.setAlpha(150);
    return c;
}
