/*
 * Turns the stored scheme name and mode into finished themes and keeps one light and one dark
 * theme in memory. The getters build a missing theme from the local store, while changeTheme()
 * overwrites both, stores the new choice and passes the active theme to the installed applier. The
 * other colour helpers read through currentThemeData() and so follow the stored mode.
 */
#include "utils/theme/theme_util.h"

#include "utils/theme/color_util.h"
#include "utils/messages/exec_future.h"
#include "utils/session/local_store.h"
#include "utils/session/option_util.h"

#include <QCoroTimer>
#include <QTimer>

#include <array>
#include <memory>

namespace {

constexpr QRgb kMaterialBlue = 0xFF2196F3;
constexpr QRgb kUnknownSwatchSeed = 0xFF00296B;
constexpr QRgb kMaterialGrey800 = 0xFF424242;

struct Seed {
    const char *name;
    QRgb rgb;
};

// Material colours are the primary shade (500) of the Material Design palette.
constexpr std::array<Seed, 24> kSeeds{{
    {"blue", kMaterialBlue},     {"blue1", 0xFF0000FF},      {"green1", 0xFF00FF00},    {"red1", 0xFFFF0000},
    {"orange", 0xFFFF9800},      {"green", 0xFF4CAF50},      {"indigo", 0xFF3F51B5},    {"black", 0xFF000000},
    {"white", 0xFFFFFFFF},       {"amber", 0xFFFFC107},      {"blueGrey", 0xFF607D8B},  {"brown", 0xFF795548},
    {"cyan", 0xFF00BCD4},        {"deepOrange", 0xFFFF5722}, {"deepPurple", 0xFF673AB7}, {"grey", ColorUtil::kMaterialGrey},
    {"lightBlue", 0xFF03A9F4},   {"lightGreen", 0xFF8BC34A}, {"lime", 0xFFCDDC39},      {"pink", 0xFFE91E63},
    {"purple", 0xFF9C27B0},      {"red", 0xFFF44336},        {"teal", 0xFF009688},      {"yellow", 0xFFFFEB3B},
}};

// A missing or non-string value reads as an empty string, which the callers treat as no choice.
QString storedText(const char *key)
{
    const Row v = LocalStore::instance().value(QLatin1String(key));
    return v.is_string() ? toQ(v.get<std::string>()) : QString();
}

// Empty until first use and again after clearCache(). The applier below is a borrowed pointer and
// may be null.
std::unique_ptr<ThemeData> g_light;
std::unique_ptr<ThemeData> g_dark;
ThemeApplier *g_applier = nullptr;

// Assigning into the existing object keeps its address; a new one is allocated just for an empty
// slot.
void rebuild(std::unique_ptr<ThemeData> &slot, ThemeData theme)
{
    if (slot)
        *slot = std::move(theme);
    else
        slot = std::make_unique<ThemeData>(std::move(theme));
}

} // namespace

const QStringList &ThemeUtil::seedNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const auto &s : kSeeds)
            n << QLatin1String(s.name);
        return n;
    }();
    return names;
}

// The match is exact and case-sensitive: "grey" is found, "Grey" is not.
std::optional<QColor> ThemeUtil::seedOf(const QString &name)
{
    for (const auto &s : kSeeds)
        if (name == QLatin1String(s.name))
            return QColor::fromRgba(s.rgb);
    return std::nullopt;
}

QColor ThemeUtil::themeSeed(const QString &name)
{
    return seedOf(name).value_or(QColor::fromRgba(kMaterialBlue));
}

QColor ThemeUtil::swatchSeed(const QString &name)
{
    return seedOf(name).value_or(QColor::fromRgba(kUnknownSwatchSeed));
}

ThemeData ThemeUtil::buildTheme(const QString &schemeName, bool dark)
{
    ThemeData t;
    t.schemeName = schemeName;
    t.seed = themeSeed(schemeName);
    t.colorScheme = material::ColorScheme::fromSeed(t.seed.rgba(), dark);
    // The toolkit's own divider and card colours of the two brightnesses.
    t.dividerColor = dark ? QColor::fromRgba(0x1FFFFFFF) : QColor::fromRgba(0x1F000000);
    t.cardColor = dark ? QColor::fromRgba(kMaterialGrey800) : QColor(Qt::white);
    t.scaffoldBackgroundColor = t.colorScheme.background;
    // The light branch reads dividerColor, so that has to be set first.
    t.inputBorderColor = dark ? ColorUtil::darken(QColor::fromRgba(ColorUtil::kMaterialGrey), 60)
                              : ColorUtil::withOpacity(t.dividerColor, 0.2);
    return t;
}

QString ThemeUtil::currentSchemeName()
{
    const QString name = storedText("themeColorScheme");
    return name.isEmpty() ? QStringLiteral("default") : name;
}

// Once built, the theme no longer follows the stored name; changeTheme() or clearCache() has to
// replace it.
const ThemeData &ThemeUtil::currentLightThemeData()
{
    if (!g_light)
        g_light = std::make_unique<ThemeData>(buildTheme(currentSchemeName(), false));
    return *g_light;
}

const ThemeData &ThemeUtil::currentDarkThemeData()
{
    if (!g_dark)
        g_dark = std::make_unique<ThemeData>(buildTheme(currentSchemeName(), true));
    return *g_dark;
}

// The mode is read from the store on each call, so a stored change takes effect at once. Any value
// but "dark", or none, means light.
const ThemeData &ThemeUtil::currentThemeData()
{
    return storedText("themeMode") == QLatin1String("dark") ? currentDarkThemeData()
                                                                                        : currentLightThemeData();
}

bool ThemeUtil::isDarkMode() { return currentThemeData().isDark(); }

ThemeMode ThemeUtil::currentThemeMode() { return isDarkMode() ? ThemeMode::Dark : ThemeMode::Light; }

const material::ColorScheme &ThemeUtil::currentThemeColorScheme() { return currentThemeData().colorScheme; }

QCoro::Task<void> ThemeUtil::changeTheme(QString name, bool dark)
{
    // The lambda captures nothing and takes its arguments by value, because a coroutine's frame
    // keeps its parameters but not the captures of the lambda object.
    auto work = [](QString name, bool dark) -> QCoro::Task<void> {
        // Rebuilt in place: a reference a view took to the current theme stays valid.
        rebuild(g_light, buildTheme(name, false));
        rebuild(g_dark, buildTheme(name, true));
        // Stored after the rebuild, so whoever sees the new mode also gets the new colours.
        co_await LocalStore::instance().setValue(QStringLiteral("themeMode"), Row(dark ? "dark" : "light"));
        co_await LocalStore::instance().setValue(QStringLiteral("themeColorScheme"), Row(toStd(name)));
        if (g_applier)
            g_applier->apply(dark ? *g_dark : *g_light);
        // A precise timer: a coarse one may fire up to 5 % early.
        QTimer settle;
        settle.setTimerType(Qt::PreciseTimer);
        settle.setSingleShot(true);
        settle.start(250);
        co_await settle;
        // Tested again because the applier may have been uninstalled during the wait.
        if (g_applier)
            g_applier->rebuild();
    };
    // The program's own work, no server's: its mask ends by itself within a moment.
    const LoadingScope changing(WaitKind::LocalWork(), WaitText("正在切换主题…"));
    // A QCoro task starts running at the call but holds an exception until it is awaited, so the
    // call can stand outside the try block. Failures are shown to the user and do not reach the
    // caller.
    QCoro::Task<void> changed = work(std::move(name), dark);
    try {
        co_await ownerless(std::move(changed));
    } catch (...) {
        MessageUtil::showErrorMessage(std::current_exception());
    }
}

double ThemeUtil::textScaleFactor(double systemFactor)
{
    // With the option on, 1.25 gives 1.25; a factor of 0 falls through to 1.0, since it would
    // shrink text to nothing.
    if (OptionUtil::getUseSystemFontScale() && systemFactor != 0.0)
        return systemFactor;
    return 1.0;
}

QColor ThemeUtil::dataGridHeaderColor()
{
    return ColorUtil::withOpacity(currentThemeData().primaryColor(), 0.08);
}

DataGridThemeData ThemeUtil::defaultDataGridThemeData() { return DataGridThemeData{dataGridHeaderColor()}; }

void ThemeUtil::installApplier(ThemeApplier *applier) { g_applier = applier; }

ThemeApplier *ThemeUtil::applier() { return g_applier; }

// References handed out by the theme getters dangle after this. The stored choice stays, so the
// next getter rebuilds from it.
void ThemeUtil::clearCache()
{
    g_light.reset();
    g_dark.reset();
}
