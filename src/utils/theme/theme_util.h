#pragma once
// The light and dark look of the program, each generated from one named seed colour that the
// user picks. Both choices live in the local store ("themeMode", "themeColorScheme") and survive
// restarts. This is the pure side: seeds, themes and the stored choice. The widget side that
// puts a theme on the running application, the change-theme dialog and the swatches is
// ThemeWidgets (widgets/theme_widgets.h), which installs itself as the theme applier.
#include "utils/theme/material_color.h"

#include <QColor>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// A built theme: the colour scheme and the few colours the widgets take from it.
struct ThemeData {
    QString schemeName;         // the name it was built from ("default" and unknown names included)
    QColor seed;
    material::ColorScheme colorScheme;
    QColor inputBorderColor;    // underline of text fields
    QColor dividerColor;        // the theme's divider colour (before any opacity is applied)
    QColor cardColor;
    QColor scaffoldBackgroundColor;

    bool isDark() const { return colorScheme.dark; }
    QColor primaryColor() const { return colorScheme.primary; }
};

enum class ThemeMode { Light, Dark };

// The data grid's theme: only the header background.
struct DataGridThemeData {
    QColor headerColor;
};

// Puts a theme on the running application. Installed by the widget side; without one (tests of
// the logic, tools) a theme change only rebuilds and stores.
class ThemeApplier
{
public:
    virtual ~ThemeApplier() = default;
    virtual void apply(const ThemeData &theme) = 0;
    // Redraws every open view once more (after the change has settled).
    virtual void rebuild() = 0;
};

class ThemeUtil
{
public:
    // The 24 seed names in their fixed order.
    static const QStringList &seedNames();
    // The seed of a name of the table; none for any other name.
    static std::optional<QColor> seedOf(const QString &name);
    // The seed a theme uses: the table's, else Material blue (also for "default").
    static QColor themeSeed(const QString &name);
    // The seed a swatch shows: the table's, else 0xFF00296B.
    static QColor swatchSeed(const QString &name);

    // Builds a theme from a scheme name for a brightness.
    static ThemeData buildTheme(const QString &schemeName, bool dark);

    // The cached theme of the stored mode ("themeMode" == "dark": dark, else light).
    static const ThemeData &currentThemeData();
    // The cached themes, built on first use from currentSchemeName().
    static const ThemeData &currentLightThemeData();
    static const ThemeData &currentDarkThemeData();
    // "themeColorScheme", "default" when absent.
    static QString currentSchemeName();
    static bool isDarkMode();
    static ThemeMode currentThemeMode();
    static const material::ColorScheme &currentThemeColorScheme();

    // Rebuilds both themes from `name`, stores the mode and the name, applies the theme and after
    // 250 ms rebuilds the views; runs behind the loading indicator.
    static QCoro::Task<void> changeTheme(QString name, bool dark);

    // The text scale of the root view: `systemFactor` when "use_system_font_scale" is on and the
    // factor is not 0, else 1.0.
    static double textScaleFactor(double systemFactor);

    // The grid header tint: the primary colour at opacity 0.08.
    static QColor dataGridHeaderColor();
    static DataGridThemeData defaultDataGridThemeData();

    // The installer keeps ownership; nullptr uninstalls.
    static void installApplier(ThemeApplier *applier);
    static ThemeApplier *applier();

    // Forgets the cached themes, as a new process would (tests of restarts use it).
    static void clearCache();
};
