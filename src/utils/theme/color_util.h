#pragma once
// Colours as the servers and the option settings send them (hexadecimal texts, role names of the
// colour scheme and a few names of our own), the named border, label and drop-down colours, and
// the row colours of the bill states, which come from server options.
#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class ColorUtil
{
public:
    // Material grey 500, the grey of the colour seeds and, darkened, of the dark theme's borders.
    static constexpr QRgb kMaterialGrey = 0xFF9E9E9E;

    // Colour with alpha round(255 * opacity), red, green and blue kept.
    static QColor withOpacity(const QColor &color, double opacity);
    // Each of red, green and blue times (1 - percent/100), rounded half away from zero; alpha kept.
    static QColor darken(const QColor &color, int percent);

    // Dark theme: Material grey darkened by 60; else defaultLightBorderColor(opacity).
    static QColor borderColor(double opacity = 0.2);
    // The divider colour of the theme in force at that opacity.
    static QColor defaultLightBorderColor(double opacity = 0.2);
    // onSurface at opacity 0.6.
    static QColor labelColor();
    static QColor dropdownIconColor(bool disabled);

    // The colour of a colour-role name of the current scheme; none for any other name.
    static std::optional<QColor> getThemeColor(const QString &name);
    // The colour a text names: "#RRGGBBAA", "#RRGGBB", "RRGGBB", "0xRRGGBB", a decimal number, a
    // role name, "transparent", "tableh", "borderColor" or "label". A hexadecimal or decimal text
    // always gives an opaque colour. None or empty text: `defaultColor`; unreadable text: none.
    static std::optional<QColor> hexStringColor(const QString &text, std::optional<QColor> defaultColor = std::nullopt);
    // "#" and 8 lower-case hex digits: red, green, blue, alpha.
    static QString colorHexStr(const QColor &color);

    // One row state and the options that hold its colours.
    struct RowState {
        QString state;       // "draft"
        QString label;       // "草稿"
        QString bgOption;    // "row_color-bg_draft"
        QString textOption;  // "row_color-text_draft"
    };
    static const std::vector<RowState> &rowStates();
    // The 14 option ids in table order (bg and text of each state).
    static QStringList stateColorOptionIds();

    // Loads the row state colours from the server options in one request; without `reset` only
    // when none is loaded yet. Completes with true.
    static QCoro::Task<bool> initStateColors(bool reset = false);
    // The colour of a state key ("bg_draft", "text_canceled" ...); none when its option is empty.
    static QCoro::Task<std::optional<QColor>> getStateColor(QString key);
    // What is loaded now, without asking the server (none for absent or empty).
    static std::optional<QColor> cachedStateColor(const QString &key);
    // Forgets the loaded state colours, as a new process would.
    static void clearStateColors();
    // Lets an account selection (OptionUtil::initOptions) reload the state colours; called once
    // at start-up (ThemeWidgets::install does it).
    static void registerStateColorsReloader();
};

// Tells whoever shows row state colours (open lists) that they were read from the server again.
class StateColorsNotifier : public QObject
{
    Q_OBJECT
public:
    static StateColorsNotifier *instance();

Q_SIGNALS:
    void reloaded();
};

// Four background and text colours derived from the current theme.
class CommonColors
{
public:
    static QColor barBackgroundColor();        // card colour darkened by 2
    static QColor footerBarBackgroundColor();  // card colour darkened by 4
    static QColor selectedBackgroundColor();   // primary at opacity 0.2
    static QColor readonlyTextColor();         // onBackground with alpha 150
};
