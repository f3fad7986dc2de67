#pragma once
// The widget side of themes: puts a theme on the running application (palette and a compact
// style sheet, so every widget follows), the change-theme dialog, the scheme swatches and the
// colour picker.
#include "utils/theme/theme_util.h"

#include <QColor>
#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPalette>
#include <QWidget>
#include <functional>
#include <optional>

// A swatch of one scheme: two rows of two blocks (primary, secondary; primaryContainer,
// tertiary); a selected swatch has a 5-pixel frame in the scheme's primary colour.
class ColorSchemeSwatch : public QWidget
{
    Q_OBJECT
public:
    ColorSchemeSwatch(const QString &name, int width, int height, bool selected, QWidget *parent = nullptr);
    const QString &name() const { return m_name; }
    bool isSelected() const { return m_selected; }
    const material::ColorScheme &scheme() const { return m_scheme; }
    QSize sizeHint() const override { return QSize(m_width, m_height); }

Q_SIGNALS:
    void tapped(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_name;
    int m_width;
    int m_height;
    bool m_selected;
    material::ColorScheme m_scheme;
};

// The change-theme dialog: a light/dark toggle pair above the 24 swatches.
class ChangeThemeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChangeThemeDialog(QWidget *parent = nullptr);
    // What a tap asked for, if anything: the scheme name and the dark flag to apply.
    struct Choice {
        QString name;
        bool dark;
    };
    const std::optional<Choice> &choice() const { return m_choice; }
    QList<ColorSchemeSwatch *> swatches() const;
    class QToolButton *lightButton() const { return m_light; }
    class QToolButton *darkButton() const { return m_dark; }

private:
    void tapMode(bool dark);
    void tapSwatch(const QString &name);

    std::optional<Choice> m_choice;
    class QToolButton *m_light = nullptr;
    class QToolButton *m_dark = nullptr;
};

// Saturation/value area, hue slider, alpha slider and a hexadecimal field, 300 pixels wide.
class ColorPickerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorPickerWidget(const QColor &initial, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    class QLineEdit *hexField() const { return m_hex; }
    QWidget *svArea() const { return m_sv; }
    QWidget *hueSlider() const { return m_hue; }
    QWidget *alphaSlider() const { return m_alpha; }

Q_SIGNALS:
    void colorChanged(const QColor &color);

private:
    friend class ColorPickerSvArea;
    friend class ColorPickerHueSlider;
    friend class ColorPickerAlphaSlider;
    void setHsva(double h, double s, double v, int alpha, bool fromHexField = false);

    QColor m_color;
    double m_h = 0, m_s = 0, m_v = 0; // kept apart so a grey keeps its hue while dragging
    QWidget *m_sv = nullptr;
    QWidget *m_hue = nullptr;
    QWidget *m_alpha = nullptr;
    class QLineEdit *m_hex = nullptr;
};

class ColorPickerDialog : public QDialog
{
    Q_OBJECT
public:
    ColorPickerDialog(const QColor &initial, QWidget *parent = nullptr);
    ColorPickerWidget *picker() const { return m_picker; }
    class QPushButton *okButton() const { return m_ok; }
    class QPushButton *cancelButton() const { return m_cancel; }

private:
    ColorPickerWidget *m_picker;
    class QPushButton *m_ok;
    class QPushButton *m_cancel;
};

class ThemeWidgets
{
public:
    // Installs the applier into ThemeUtil and applies the current theme. Called once by the root
    // view at start-up.
    static void install();
    // The application font: the Chinese text font, then the colour emoji font (each where this
    // computer has it). Called once at start-up, right after the application object is made.
    static void installFonts();
    // Palette and style sheet of a theme on the application.
    static void applyTheme(const ThemeData &theme);
    static QPalette paletteFor(const ThemeData &theme);
    static QString styleSheetFor(const ThemeData &theme);

    // A swatch of a scheme name (see ColorSchemeSwatch).
    static ColorSchemeSwatch *colorSchemeWidget(const QString &name, int width, int height, bool selected,
                                                QWidget *parent = nullptr);
    // One 50 by 50 swatch per seed name in table order; the stored scheme's is selected; a tap calls
    // `onTap` with the name.
    static QList<ColorSchemeSwatch *> colorSchemeWidgetList(std::function<void(const QString &)> onTap,
                                                            QWidget *parent = nullptr);

    // The change-theme dialog over `context`; completes when it has closed and the chosen change
    // (if any) has been applied.
    static QCoro::Task<void> showChangeThemeDialog(QWidget *context);
    // The colour picker starting at `color` (the scheme's primary colour when none); the chosen
    // colour, none when cancelled.
    static QCoro::Task<std::optional<QColor>> colorPicker(QWidget *context, std::optional<QColor> color);

    // The size of a dialog of `want` over `context`'s window: 90 % of a side the window is smaller in.
    static QSize dialogSize(QWidget *context, QSize want);
};
