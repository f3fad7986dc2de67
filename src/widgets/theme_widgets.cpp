/*
 * Turns a theme's colours into an application-wide style, palette and style sheet, and runs the
 * two dialogs in which the user picks a scheme or a colour. A theme change arrives through an
 * applier object registered with ThemeUtil and ends in applyTheme; the change-theme dialog only
 * records a choice, which is applied after it has closed. In the colour picker every input,
 * whether a drag or typed digits, goes through one setter that stores hue, saturation, value and
 * alpha and then repaints the parts, which read that shared state back. Both dialogs are awaited
 * by coroutines that hold them by QPointer, since a parent may delete them during the wait.
 */
#include "widgets/theme_widgets.h"

#include "utils/page_life.h"
#include "utils/theme/color_util.h"
#include "utils/theme/icon_util.h"
#include "widgets/focus_look.h"
#include "widgets/wrap_layout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoroSignal>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Writes a colour for a style sheet with its alpha as a number from 0 to 255: black at alpha 31
// becomes rgba(0,0,0,31). QColor::name() would give only #rrggbb and lose the transparency.
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Mixes each channel linearly, alpha included: t = 0 gives a, t = 1 gives b, and white towards
// black at 0.4 gives a grey of 0.6. t is not clamped, so callers keep it between 0 and 1.
QColor blend(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

class ApplicationThemeApplier : public ThemeApplier
{
public:
    void apply(const ThemeData &theme) override { ThemeWidgets::applyTheme(theme); }
    // Only schedules repaints: a widget that computed colours in its constructor, as a swatch does
    // with its scheme, keeps them until it is made again.
    void rebuild() override
    {
        const auto widgets = QApplication::allWidgets();
        for (QWidget *w : widgets)
            w->update();
    }
};

} // namespace

// ---------------------------------------------------------------- applying a theme

QPalette ThemeWidgets::paletteFor(const ThemeData &theme)
{
    const auto &s = theme.colorScheme;
    QPalette p;
    const QColor window = theme.scaffoldBackgroundColor;
    const QColor base = s.surface;
    // With no colour group named, setColor writes the role for active, inactive and disabled
    // widgets alike. The disabled overrides at the end must therefore stay after these lines, or
    // they would be overwritten.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, s.onBackground);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, blend(base, s.surfaceVariant, 0.35));
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::Button, theme.cardColor);
    p.setColor(QPalette::ButtonText, s.onSurface);
    p.setColor(QPalette::BrightText, s.error);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::LinkVisited, s.tertiary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.onInverseSurface);
    p.setColor(QPalette::PlaceholderText, ColorUtil::withOpacity(s.onSurfaceVariant, 0.6));
    // The bevel shades start from the card colour: Light goes halfway to white, while Midlight,
    // Mid and Dark go 15, 40 and 70 % of the way to the outline colour, so the three keep their
    // order in a light and in a dark scheme.
    p.setColor(QPalette::Light, blend(theme.cardColor, Qt::white, 0.5));
    p.setColor(QPalette::Midlight, blend(theme.cardColor, s.outline, 0.15));
    p.setColor(QPalette::Mid, blend(theme.cardColor, s.outline, 0.4));
    p.setColor(QPalette::Dark, blend(theme.cardColor, s.outline, 0.7));
    p.setColor(QPalette::Shadow, s.shadow);
    const QColor disabled = ColorUtil::withOpacity(s.onSurface, 0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, ColorUtil::withOpacity(s.onSurface, 0.12));
    return p;
}

QString ThemeWidgets::styleSheetFor(const ThemeData &theme)
{
    // The placeholders are numbered in the order of the arguments below, and %1 and %5 are used
    // more than once. The single arg() call with several strings fills them in one pass, so a new
    // colour needs both a new number and an argument at the matching place.
    const auto &s = theme.colorScheme;
    // Text fields: an underline in the border colour, rounded top corners and square bottom ones,
    // in the primary colour while focused for typing; a field that cannot be typed into (a saved
    // bill's) keeps its plain line with the focus. Grid headers get the grid's header tint.
    return QStringLiteral(
               "QLineEdit, QAbstractSpinBox { border: none; border-bottom: 1px solid %1;"
               " border-top-left-radius: 4px; border-top-right-radius: 4px;"
               " border-bottom-left-radius: 0px; border-bottom-right-radius: 0px;"
               " background: transparent; padding: 4px 2px; }\n"
               "QLineEdit:focus, QAbstractSpinBox:focus { border-bottom: 2px solid %2; }\n"
               "QLineEdit:read-only:focus, QAbstractSpinBox:read-only:focus { border-bottom: 1px solid %1; }\n"
               "QLineEdit:disabled, QAbstractSpinBox:disabled { border-bottom: 1px dotted %1; }\n"
               "QHeaderView::section { background-color: %3; color: %4; border: none;"
               " border-right: 1px solid %5; border-bottom: 1px solid %5; padding: 4px; }\n"
               "QToolTip { background-color: %6; color: %7; border: none; padding: 4px; }\n")
        .arg(rgba(theme.inputBorderColor), rgba(s.primary),
             rgba(blend(s.surface, s.primary, 0.08)), rgba(s.onSurface), rgba(ColorUtil::withOpacity(theme.dividerColor, 0.12)),
             rgba(s.inverseSurface), rgba(s.onInverseSurface));
}

void ThemeWidgets::applyTheme(const ThemeData &theme)
{
    // The application takes ownership of the style, so each call makes a new one. If Qt has no
    // style of this name, create() gives null and the current style stays.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(paletteFor(theme));
    // This replaces the whole application style sheet, so rules set on the application elsewhere
    // are lost at the next theme change. Sheets set on single widgets stay.
    qApp->setStyleSheet(styleSheetFor(theme));
}

void ThemeWidgets::install()
{
    // Static because ThemeUtil is handed its address: the applier must outlive this call.
    static ApplicationThemeApplier applier;
    ThemeUtil::installApplier(&applier);
    ColorUtil::registerStateColorsReloader();
    applyTheme(ThemeUtil::currentThemeData());
    FocusLook::install();
}

// Qt draws a character from the first family of the font that holds it and only then asks the
// system's fallbacks, so the text font must hold no emoji of its own: the system's sans (DejaVu
// Sans on Debian) has outlines for some (😀 ❤) and drew those in black and white while the rest
// came in colour. The CJK font has none, and is the font a Chinese screen wants for its text anyway
// (the system's fallback for Han takes the Japanese forms where no language is set). The emoji
// font is never the first family: its digits and '#' are pictures.
void ThemeWidgets::installFonts()
{
    static const QString textFamily = QStringLiteral("Noto Sans CJK SC");
    static const QString emojiFamily = QStringLiteral("Noto Color Emoji");
    const QStringList installed = QFontDatabase::families();
    QFont font = QApplication::font();
    // With both fonts installed the list is the CJK font, then the emoji font; with neither it is
    // just the family the application already had. The font is a copy of the current one, so its
    // size and weight carry over.
    QStringList families{installed.contains(textFamily) ? textFamily : font.family()};
    if (installed.contains(emojiFamily))
        families << emojiFamily;
    font.setFamilies(families);
    QApplication::setFont(font);
}

// Each side is judged alone: a wanted 600 by 400 over a window of 500 by 900 gives 450 by 400. A
// window exactly as large as the wish leaves it unchanged, and so does a null context.
QSize ThemeWidgets::dialogSize(QWidget *context, QSize want)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return want;
    const QSize ws = window->size();
    int w = want.width(), h = want.height();
    if (ws.width() < want.width())
        w = qRound(ws.width() * 0.9);
    if (ws.height() < want.height())
        h = qRound(ws.height() * 0.9);
    return QSize(w, h);
}

// ---------------------------------------------------------------- swatches

ColorSchemeSwatch::ColorSchemeSwatch(const QString &name, int width, int height, bool selected, QWidget *parent)
    : QWidget(parent), m_name(name), m_width(width), m_height(height), m_selected(selected),
      m_scheme(material::ColorScheme::fromSeed(ThemeUtil::swatchSeed(name).rgba(), ThemeUtil::isDarkMode()))
{
    // The scheme was built in the initialiser list for the light or dark mode of that moment; a
    // later switch does not recolour this swatch.
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
    setToolTip(name);
    setAccessibleName(name);
}

void ColorSchemeSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At 50 by 50 an unselected swatch has blocks of 25 by 25; a selected one has an inset of 5
    // and blocks of 20 by 20.
    const double inset = m_selected ? 5.0 : 0.0;
    const double bw = (m_width - 2 * inset) / 2.0, bh = (m_height - 2 * inset) / 2.0;
    // The frame is a filled rounded rectangle, not an outline, so it must be painted before the
    // blocks that cover its middle.
    if (m_selected) {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(0, 0, m_width, m_height), 5, 5);
        p.fillPath(frame, m_scheme.primary);
    }
    const QColor blocks[4] = {m_scheme.primary, m_scheme.secondary, m_scheme.primaryContainer, m_scheme.tertiary};
    // i % 2 is the column and i / 2 the row, so block 2 starts the second row at the left.
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRectF(inset + (i % 2) * bw, inset + (i / 2) * bh, bw, bh), blocks[i]);
}

void ColorSchemeSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget the button went down on, even if the pointer has left it,
    // so moving off before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(m_name);
}

ColorSchemeSwatch *ThemeWidgets::colorSchemeWidget(const QString &name, int width, int height, bool selected, QWidget *parent)
{
    return new ColorSchemeSwatch(name, width, height, selected, parent);
}

QList<ColorSchemeSwatch *> ThemeWidgets::colorSchemeWidgetList(std::function<void(const QString &)> onTap, QWidget *parent)
{
    QList<ColorSchemeSwatch *> list;
    const QString stored = ThemeUtil::currentSchemeName();
    for (const QString &name : ThemeUtil::seedNames()) {
        auto *swatch = new ColorSchemeSwatch(name, 50, 50, name == stored, parent);
        // The lambda holds its own copy of onTap, which may thus be a temporary of the caller, and
        // the connection ends with the swatch. An empty function makes taps do nothing.
        QObject::connect(swatch, &ColorSchemeSwatch::tapped, swatch, [onTap](const QString &n) {
            if (onTap)
                onTap(n);
        });
        list.append(swatch);
    }
    return list;
}

// ---------------------------------------------------------------- change-theme dialog

ChangeThemeDialog::ChangeThemeDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QString());
    // The size is fixed, so when a small window shrinks the dialog the scroll area below has to
    // take what no longer fits.
    setFixedSize(ThemeWidgets::dialogSize(parent, QSize(600, 400)));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);

    const bool dark = ThemeUtil::isDarkMode();
    const QColor iconColor = ThemeUtil::currentThemeColorScheme().primary;
    auto makeToggle = [&](const QString &glyph, const QString &tip, bool checked) {
        auto *b = new QToolButton(content);
        b->setCheckable(true);
        b->setChecked(checked);
        b->setIcon(IconUtil::glyphIcon(glyph, iconColor, 24));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setMinimumSize(56, 36);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_light = makeToggle(QStringLiteral("light_mode"), QStringLiteral("浅色"), !dark);
    m_dark = makeToggle(QStringLiteral("dark_mode"), QStringLiteral("深色"), dark);
    // A segmented pair: the selected half filled with the secondary container colour.
    const auto &scheme = ThemeUtil::currentThemeColorScheme();
    // %1 and %2 are filled with name(), which has no alpha, but the hover tint is translucent and
    // needs rgba().
    const QString toggleStyle = QStringLiteral(
        "QToolButton { border: 1px solid %1; background: transparent; padding: 4px 14px; }"
        "QToolButton:checked { background: %2; }"
        "QToolButton:hover:!checked { background: %3; }");
    const QString common = toggleStyle.arg(scheme.outline.name(), scheme.secondaryContainer.name(),
                                           rgba(ColorUtil::withOpacity(scheme.onSurface, 0.08)));
    // Only the outer corners are round, and the right half drops its left border so that the
    // shared edge is one line, not two.
    m_light->setStyleSheet(common + QStringLiteral("QToolButton { border-top-left-radius: 18px; border-bottom-left-radius: 18px; }"));
    m_dark->setStyleSheet(common + QStringLiteral("QToolButton { border-left: none; border-top-right-radius: 18px; border-bottom-right-radius: 18px; }"));
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_light);
    group->addButton(m_dark);
    auto *toggles = new QHBoxLayout;
    toggles->setSpacing(0);
    toggles->addStretch(1);
    toggles->addWidget(m_light);
    toggles->addWidget(m_dark);
    toggles->addStretch(1);
    column->addLayout(toggles);
    // The toggle's own click already flips its check state; the dialog closes right after, so only
    // the tap itself matters.
    connect(m_light, &QToolButton::clicked, this, [this] { tapMode(false); });
    // Both halves listen to clicked, not toggled: a click on the half already checked changes no
    // state but must still close the dialog.
    connect(m_dark, &QToolButton::clicked, this, [this] { tapMode(true); });

    auto *swatchBox = new QWidget(content);
    auto *wrap = new WrapLayout(swatchBox, 10, 10, WrapLayout::RowAlignment::SpaceEvenly);
    const auto list = ThemeWidgets::colorSchemeWidgetList([this](const QString &name) { tapSwatch(name); }, swatchBox);
    for (ColorSchemeSwatch *s : list)
        wrap->addWidget(s);
    column->addWidget(swatchBox);
    column->addStretch(1);
}

// The swatches are not direct children of the dialog but sit inside the scroll area's content;
// findChildren searches the whole tree below.
QList<ColorSchemeSwatch *> ChangeThemeDialog::swatches() const { return findChildren<ColorSchemeSwatch *>(); }

// Records a choice only when the mode differs, keeping the current scheme name. In dark mode a tap
// on the light half stores that name with dark = false; a tap on the dark half stores nothing and
// just closes.
void ChangeThemeDialog::tapMode(bool dark)
{
    if (dark != ThemeUtil::isDarkMode())
        m_choice = Choice{ThemeUtil::currentSchemeName(), dark};
    accept();
}

// The counterpart of tapMode: the name changes and the mode stays. Tapping the scheme in use
// leaves no choice, so nothing is applied afterwards.
void ChangeThemeDialog::tapSwatch(const QString &name)
{
    if (name != ThemeUtil::currentSchemeName())
        m_choice = Choice{name, ThemeUtil::isDarkMode()};
    accept();
}

QCoro::Task<void> ThemeWidgets::showChangeThemeDialog(QWidget *context)
{
    QPointer<ChangeThemeDialog> dialog = new ChangeThemeDialog(context);
    // The choice is read after the dialog has closed, so closing must not delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setModal(true);
    dialog->open();
    // open() returns at once; the coroutine waits here for the dialog's end, and the pointer has
    // to be checked again because the parent may have gone meanwhile.
    co_await ownerless(qCoro(dialog.data(), &QDialog::finished));
    if (!dialog)
        co_return;
    // auto makes a copy of the choice, which is then independent of the dialog. deleteLater rather
    // than delete, since this code may be running from within the dialog's own finished signal.
    const auto choice = dialog->choice();
    dialog->deleteLater();
    if (choice)
        co_await ownerless(ThemeUtil::changeTheme(choice->name, choice->dark));
}

// ---------------------------------------------------------------- colour picker

class ColorPickerSvArea : public QWidget
{
public:
    // Saturation runs from left to right and value from bottom to top, for the hue the picker
    // holds. The area keeps no colour of its own.
    explicit ColorPickerSvArea(ColorPickerWidget *picker) : QWidget(picker), m_picker(picker)
    {
        setFixedSize(300, 180);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRectF r = rect();
        // Three layers make the HSV plane: the pure hue, white fading out to the right, then black
        // fading in downwards. Black must come last, or the bottom left corner would be white. For
        // red, the centre comes out near (128, 64, 64).
        p.fillRect(r, QColor::fromHsvF(float(m_picker->m_h), 1.0f, 1.0f));
        QLinearGradient white(r.topLeft(), r.topRight());
        white.setColorAt(0, Qt::white);
        white.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(r, white);
        QLinearGradient black(r.topLeft(), r.bottomLeft());
        black.setColorAt(0, QColor(0, 0, 0, 0));
        black.setColorAt(1, Qt::black);
        p.fillRect(r, black);
        // Value grows upwards while y grows downwards, hence 1 - v: saturation 0.25 and value 0.8
        // put the ring at (75, 36).
        const QPointF at(m_picker->m_s * width(), (1.0 - m_picker->m_v) * height());
        p.setRenderHint(QPainter::Antialiasing);
        // The ring is black over the pale, bright quarter and white elsewhere, so it stays
        // visible.
        p.setPen(QPen(m_picker->m_v > 0.5 && m_picker->m_s < 0.5 ? Qt::black : Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(at, 6, 6);
    }
    void mousePressEvent(QMouseEvent *e) override { pick(e->position()); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() & Qt::LeftButton)
            pick(e->position());
    }

private:
    void pick(const QPointF &pos)
    {
        // While the button is held, moves keep coming from outside the area, with coordinates
        // below 0 or beyond the size; clamping pins them to the edge. y = 45 of 180 gives a value
        // of 0.75.
        const double s = std::clamp(pos.x() / width(), 0.0, 1.0);
        const double v = 1.0 - std::clamp(pos.y() / height(), 0.0, 1.0);
        m_picker->setHsva(m_picker->m_h, s, v, m_picker->m_color.alpha());
    }
    ColorPickerWidget *m_picker;
};

class ColorPickerHueSlider : public QWidget
{
public:
    explicit ColorPickerHueSlider(ColorPickerWidget *picker) : QWidget(picker), m_picker(picker)
    {
        setFixedSize(300, 22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bar(0, 5, width(), height() - 10);
        QLinearGradient g(bar.topLeft(), bar.topRight());
        // Seven stops, one every 60 degrees: stop 1 is yellow at 1/6. i % 6 sends the last stop
        // back to hue 0, so the bar ends in the red it began with.
        for (int i = 0; i <= 6; ++i)
            g.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6.0f, 1.0f, 1.0f));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
        drawThumb(p, m_picker->m_h * width(), QColor::fromHsvF(float(m_picker->m_h), 1.0f, 1.0f));
    }
    void mousePressEvent(QMouseEvent *e) override { pick(e->position().x()); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() & Qt::LeftButton)
            pick(e->position().x());
    }

public:
    // Shared with the alpha slider. The 300 and the centre height of 11 match the fixed 300 by 22
    // size of both sliders and must change with it. The centre stays between 9 and 291 so the
    // circle is not cut off; at hue 0 it is drawn at 9.
    static void drawThumb(QPainter &p, double x, const QColor &fill)
    {
        const double r = 9;
        x = std::clamp(x, r, 300.0 - r);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(fill);
        p.drawEllipse(QPointF(x, 11), r, r);
    }

private:
    void pick(double x)
    {
        // Hue is a circle on which 1.0 is the same red as 0, so the right edge stops just short of
        // it.
        const double h = std::clamp(x / width(), 0.0, 0.9999);
        m_picker->setHsva(h, m_picker->m_s, m_picker->m_v, m_picker->m_color.alpha());
    }
    ColorPickerWidget *m_picker;
};

class ColorPickerAlphaSlider : public QWidget
{
public:
    explicit ColorPickerAlphaSlider(ColorPickerWidget *picker) : QWidget(picker), m_picker(picker)
    {
        setFixedSize(300, 22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bar(0, 5, width(), height() - 10);
        QPainterPath clip;
        clip.addRoundedRect(bar, bar.height() / 2, bar.height() / 2);
        // The clip rounds off the squares and the gradient. It must be undone before the thumb is
        // drawn, which is taller than the bar.
        p.save();
        p.setClipPath(clip);
        // The bar covers y from 5 to 17, so there are two rows of squares, at 5 and 11; the sum of
        // the column and row numbers alternates the colours.
        for (int x = 0; x < width(); x += 6)
            for (int y = 5; y < height() - 5; y += 6)
                p.fillRect(QRect(x, y, 6, 6), ((x / 6 + y / 6) % 2) ? QColor(0xcc, 0xcc, 0xcc) : Qt::white);
        QColor opaque = m_picker->m_color;
        opaque.setAlpha(255);
        // The clear end is the same colour with alpha 0, so the gradient changes in opacity only
        // and does not drift towards black.
        QColor clear = opaque;
        clear.setAlpha(0);
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, clear);
        g.setColorAt(1, opaque);
        p.fillRect(bar, g);
        p.restore();
        ColorPickerHueSlider::drawThumb(p, m_picker->m_color.alphaF() * width(), m_picker->m_color);
    }
    void mousePressEvent(QMouseEvent *e) override { pick(e->position().x()); }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() & Qt::LeftButton)
            pick(e->position().x());
    }

private:
    void pick(double x)
    {
        // Alpha is kept as a whole number: the middle, x = 150, gives 127.5 and rounds to 128.
        const int a = qRound(std::clamp(x / width(), 0.0, 1.0) * 255);
        m_picker->setHsva(m_picker->m_h, m_picker->m_s, m_picker->m_v, a);
    }
    ColorPickerWidget *m_picker;
};

ColorPickerWidget::ColorPickerWidget(const QColor &initial, QWidget *parent) : QWidget(parent)
{
    setFixedWidth(300);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_sv = new ColorPickerSvArea(this);
    m_hue = new ColorPickerHueSlider(this);
    m_alpha = new ColorPickerAlphaSlider(this);
    m_hex = new QLineEdit(this);
    m_hex->setAccessibleName(QStringLiteral("hex"));
    m_hex->setMaxLength(9);
    m_hex->setAlignment(Qt::AlignCenter);
    column->addWidget(m_sv);
    column->addWidget(m_hue);
    column->addWidget(m_alpha);
    column->addWidget(m_hex);
    // textEdited fires for the user's typing but not for setText, so the text setHsva writes does
    // not come back here. Until the text has six or eight digits nothing happens and the last
    // colour stays.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &text) {
        static const QRegularExpression re(QStringLiteral("^#?([0-9a-fA-F]{6})([0-9a-fA-F]{2})?$"));
        const auto m = re.match(text.trimmed());
        if (!m.hasMatch())
            return;
        // Alpha is the last pair here, while QColor reads eight digits with alpha first, so the
        // two parts are parsed apart: #33669980 gives #336699 with alpha 128, and six digits alone
        // mean 255.
        QColor c(QStringLiteral("#") + m.captured(1));
        c.setAlpha(m.captured(2).isEmpty() ? 255 : m.captured(2).toInt(nullptr, 16));
        float h, s, v, a;
        c.getHsvF(&h, &s, &v, &a);
        // getHsvF reports a hue of -1 for a grey; the present hue is kept then. The final true
        // leaves the field alone, so the text and cursor do not jump while the user types.
        setHsva(h < 0 ? m_h : h, s, v, c.alpha(), true);
    });
    // Last, because setHsva writes to the field and repaints the three areas, which must exist by
    // then. Nobody can be connected to colorChanged yet, so the initial colour is not heard as a
    // change.
    setColor(initial);
}

void ColorPickerWidget::setColor(const QColor &color)
{
    float h, s, v, a;
    color.getHsvF(&h, &s, &v, &a);
    // Unlike in the hex field, a grey set from code resets the hue to 0 rather than keeping the
    // previous one.
    setHsva(h < 0 ? 0.0 : h, s, v, color.alpha());
}

// The one place where the picker's state changes. h, s and v are stored as given and m_color is
// derived from them: at saturation 0 the colour is a plain grey, yet m_h still knows the hue to
// return to.
void ColorPickerWidget::setHsva(double h, double s, double v, int alpha, bool fromHexField)
{
    m_h = h, m_s = s, m_v = v;
    QColor c = QColor::fromHsvF(float(h), float(s), float(v));
    c.setAlpha(alpha);
    m_color = c;
    if (!fromHexField)
        m_hex->setText(ColorUtil::colorHexStr(c));
    m_sv->update();
    m_hue->update();
    m_alpha->update();
    // Sent on every call, even if the colour is the same as before.
    Q_EMIT colorChanged(c);
}

ColorPickerDialog::ColorPickerDialog(const QColor &initial, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QString());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent: setWidget hands it to the scroll area, which then owns it.
    m_picker = new ColorPickerWidget(initial);
    scroll->setWidget(m_picker);
    scroll->setFixedWidth(300);
    // The scroll area asks for the picker's full height, but at most 400 pixels; beyond that the
    // picker scrolls.
    scroll->setMinimumHeight(qMin(m_picker->sizeHint().height(), 400));
    outer->addWidget(scroll);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel->setFlat(true);
    m_ok->setFlat(true);
    // An auto-default button takes over Enter while it has the focus, so this is turned off for
    // both buttons.
    m_ok->setAutoDefault(false);
    m_ok->setDefault(true); // Enter takes the colour
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    outer->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<std::optional<QColor>> ThemeWidgets::colorPicker(QWidget *context, std::optional<QColor> color)
{
    const QColor start = color.value_or(ThemeUtil::currentThemeColorScheme().primary);
    QPointer<ColorPickerDialog> dialog = new ColorPickerDialog(start, context);
    dialog->setModal(true);
    dialog->open();
    // finished carries the result code, so cancelling and accepting both resume here and are told
    // apart below.
    const int result = co_await ownerless(qCoro(dialog.data(), &QDialog::finished));
    if (!dialog)
        co_return std::nullopt;
    // Read while the dialog surely exists; after a cancel the value is dropped. A dialog deleted
    // during the wait counts as a cancel too.
    const QColor picked = dialog->picker()->color();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return picked;
}
