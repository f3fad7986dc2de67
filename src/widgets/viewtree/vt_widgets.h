#pragma once
// The Qt views that server-described view kinds are built from. They follow the layout rules
// of the view tree format (boxes that size to their child, rows and columns with flexible
// children, stacks, runs) on top of Qt's layouts, and draw their own decorations.
#include "utils/viewtree/view_actions.h"
#include "utils/image/image_util.h"
#include "utils/viewtree/view_node.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <QTextBrowser>
#include <QWidget>
#include <functional>

class QBoxLayout;

namespace viewtree {

// A size from a server in whole pixels, kept within what a window can show, so that no conversion
// overflows.
int px(double v);

// ---- Theme -------------------------------------------------------------------------------------
// The theme's colours as the view kinds use them (read from the colour-role names, so that they
// follow the program's theme helper).
QColor themeColor(const char *role);
QColor withAlpha(QColor c, double opacity);
// The font of a text style over a base font (size and weight the style sets; the text scale).
QFont fontForStyle(const QFont &base, const TextStyle &style, double scale = 1.0);

// ---- Parent data -------------------------------------------------------------------------------
// How a built view sits in its parent: its flex share in a row or column, its placement in a
// stack. Kept as properties of the view so that any builder can read them.
void setFlex(QWidget *w, int flex);
int flexOf(const QWidget *w);
struct Positioned {
    std::optional<double> left, top, right, bottom, width, height;
};
void setPositioned(QWidget *w, const Positioned &p);
std::optional<Positioned> positionedOf(const QWidget *w);
// Whether a view fills the space it is given along an orientation (its expanding directions).
bool fillsAxis(QWidget *w, Qt::Orientation o);
Qt::Alignment toQtAlignment(const Alignment &a);

// ---- Boxes ---------------------------------------------------------------------------------------
// A box around an optional child: margin, decoration (fill, border, corners or circle), padding,
// fixed size, constraints and child alignment. Container, Padding, ColoredBox, SizedBox, Card and
// the intrinsic-size kinds are all this box.
class BoxView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        EdgeInsets margin, padding;
        std::optional<double> width, height;
        std::optional<BoxConstraints> constraints;
        std::optional<Alignment> alignment;
        std::optional<QColor> fill;
        BorderRadius radius;
        bool circle = false;
        std::optional<Border> border;         // one line per side
        std::optional<BorderSide> outline;     // one line around the shape
        ShapeKind shape = ShapeKind::RoundedRectangle;
        bool clip = false;
        bool flexible = false;                 // fills its space (a box with an alignment)
    };
    BoxView(QWidget *child, const Style &style, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    const Style &style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QPainterPath shapePath() const;
    QWidget *m_child = nullptr;
    Style m_style;
};

// ---- Rows, columns, stacks, runs ----------------------------------------------------------------
class FlexView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        Qt::Orientation direction = Qt::Vertical;
        MainAxisAlignment main = MainAxisAlignment::Start;
        CrossAxisAlignment cross = CrossAxisAlignment::Center;
        MainAxisSize size = MainAxisSize::Max;
        bool reversed = false; // rtl rows, upward columns
        bool rtl = false;      // start and end across a column
    };
    FlexView(const std::vector<QWidget *> &children, const Style &style, QWidget *parent = nullptr);
};

class StackView : public QWidget
{
    Q_OBJECT

public:
    StackView(const std::vector<QWidget *> &children, Alignment alignment, StackFit fit, bool rtl, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void place();
    std::vector<QPointer<QWidget>> m_children;
    Alignment m_alignment;
    StackFit m_fit;
    bool m_rtl;
};

class WrapView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        double spacing = 0, runSpacing = 0;
        WrapAlignment alignment = WrapAlignment::Start, runAlignment = WrapAlignment::Start;
        WrapCrossAlignment cross = WrapCrossAlignment::Start;
        bool rtl = false, up = false;
    };
    WrapView(const std::vector<QWidget *> &children, const Style &style, QWidget *parent = nullptr);
};

// ---- Scrolling ------------------------------------------------------------------------------------
class ScrollView : public QScrollArea
{
    Q_OBJECT

public:
    ScrollView(QWidget *content, Qt::Orientation direction, std::optional<ScrollPhysics> physics, bool shrinkWrap,
               bool reverse, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *) override;

private:
    Qt::Orientation m_direction;
    bool m_noScroll = false;
    bool m_shrinkWrap = false;
    bool m_reverse = false;
    bool m_scrolledToEnd = false;
};

// ---- Text ----------------------------------------------------------------------------------------
class TextView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        TextStyle text;
        std::optional<TextAlign> align;
        bool rtl = false;
        bool softWrap = true;
        std::optional<TextOverflow> overflow;
        double scale = 1.0;
        std::optional<int> maxLines;
        TextWidthBasis widthBasis = TextWidthBasis::Parent;
        bool autoSize = false;
        double minFontSize = 12;
        std::optional<double> maxFontSize;
    };
    TextView(const QString &text, const Style &style, QWidget *parent = nullptr);
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setStyle(const Style &s);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    // The font size the text is drawn at (after shrinking to fit, for auto-sized text).
    double drawnFontSize() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *) override;

private:
    struct Laid {
        double height = 0;
        double width = 0;
        int lines = 0;
        bool truncated = false;
    };
    QFont fontAt(double size) const;
    double baseSize() const;
    double fittedSize(const QSize &box) const;
    Laid layoutText(double width, const QFont &font, QPainter *painter, const QRectF &rect) const;
    QString m_text;
    Style m_style;
};

// ---- Taps -------------------------------------------------------------------------------------------
// A tappable area around a child: no feedback (GestureDetector) or a highlight (InkWell).
class TapArea : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        bool ink = false;
        std::optional<QColor> hoverColor, highlightColor;
        BorderRadius radius;
        bool circle = false;
        bool focusable = true;
    };
    TapArea(QWidget *child, std::optional<TapCallback> onTap, const Style &style, QWidget *parent = nullptr);
    bool tappable() const { return bool(m_onTap); }
    void tap();

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    std::optional<TapCallback> m_onTap;
    Style m_style;
    bool m_pressed = false;
    bool m_hover = false;
};

class ButtonView : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Variant { Elevated, Outlined, Text, Icon };
    ButtonView(Variant variant, QWidget *content, std::optional<TapCallback> onPressed, QWidget *parent = nullptr);
    void setIconColors(std::optional<QColor> enabled, std::optional<QColor> disabled);
    void setContentPadding(const EdgeInsets &p);
    Variant variant() const { return m_variant; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    Variant m_variant;
    std::optional<TapCallback> m_onPressed;
    bool m_hover = false;
};

// ---- Pictures -----------------------------------------------------------------------------------------
class IconView : public QWidget
{
    Q_OBJECT

public:
    IconView(const QString &glyph, double size, std::optional<QColor> color, QWidget *parent = nullptr);
    const QString &glyph() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_glyph;
    double m_size;
    std::optional<QColor> m_color;
};
// Draws an icon of the Material Icons font (or one of the drawn pictures) in a rectangle.
void paintIcon(QPainter &p, const QRectF &r, const QString &glyph, const QColor &color);

class LineView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        Qt::Orientation orientation = Qt::Horizontal;
        double band = 16, thickness = 1, indent = 0, endIndent = 0;
        QColor color;
    };
    explicit LineView(const Style &style, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Style m_style;
};

class DottedLineView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        std::optional<double> length;
        double thickness = 1, dashLength = 4, dashRadius = 0, gapLength = 4, gapRadius = 0;
        QColor dashColor = Qt::black, gapColor = Qt::transparent;
        std::vector<QColor> dashGradient, gapGradient;
    };
    explicit DottedLineView(const Style &style, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Style m_style;
};

// Hands views the pictures of addresses through the program's one picture loader (PictureLoader,
// which follows ImageUtil::imageByUrl: the empty address is the empty picture, a server's path is
// fetched from the server, never opened as a local file). `done` runs only while `context` lives.
class ImageLoader
{
public:
    using Done = std::function<void(const QPixmap &pixmap, bool ok)>;
    static void load(const QString &address, QObject *context, Done done);
    static void load(const ImageSource &source, QObject *context, Done done);
    static QPixmap errorPicture(int w, int h);
};

class ImageView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        std::optional<double> width, height;
        std::optional<BoxFit> fit;
        Alignment alignment;
        ImageRepeat repeat = ImageRepeat::NoRepeat;
        std::optional<QColor> color;
        double opacity = 1.0;
    };
    ImageView(const QString &address, const Style &style, QWidget *parent = nullptr);
    ImageView(const QPixmap &pixmap, const Style &style, QWidget *parent = nullptr);
    void setPixmap(const QPixmap &p);
    const QPixmap &pixmap() const { return m_pixmap; }
    bool loaded() const { return m_loaded; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPixmap m_pixmap;
    Style m_style;
    bool m_loaded = false;
};
// Draws a picture into a box by a box fit and alignment.
void paintFitted(QPainter &p, const QRectF &box, const QPixmap &pix, std::optional<BoxFit> fit, Alignment align);

// ---- Markdown, QR ----------------------------------------------------------------------------------------
// Opens "mailto:" and "tel:" addresses; replaceable for tests.
using UrlLauncher = std::function<void(const QString &url)>;
void setUrlLauncher(UrlLauncher launcher);
void launchUrl(const QString &url);

class MarkdownView : public QTextBrowser
{
    Q_OBJECT

public:
    struct Style {
        EdgeInsets padding{16, 16, 16, 16};
        bool selectable = false, shrinkWrap = false, noScroll = false, enableLink = false;
    };
    MarkdownView(const QString &markdown, const Style &style, std::optional<TapCallback> onTapText, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return m_style.shrinkWrap; }
    int heightForWidth(int w) const override;
    // What a tap on a link does (also used by tests).
    void openLink(const QString &href, const QString &title);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    Style m_style;
    std::optional<TapCallback> m_onTapText;
};

class QrView : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        std::optional<double> size;
        EdgeInsets padding{10, 10, 10, 10};
        QColor background = Qt::transparent, foreground = Qt::black;
        QrVersion version = QrVersion::Auto;
        QrErrorCorrectLevel level = QrErrorCorrectLevel::L;
        std::optional<QrEyeStyle> eye;
        std::optional<QrDataModuleStyle> module;
        QString embeddedImage;
        std::optional<QrEmbeddedImageStyle> embeddedStyle;
        bool embeddedImageEmitsError = false;
        bool gapless = true;
    };
    // `errorView` (may be null) is shown when the text does not fit the version and level.
    QrView(const QString &data, const Style &style, QWidget *errorView, bool constrainErrorBounds, QWidget *parent = nullptr);
    bool encoded() const { return m_width > 0; }
    int moduleCount() const { return m_width; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void showError();
    Style m_style;
    std::vector<unsigned char> m_modules;
    int m_width = 0;
    QPixmap m_embedded;
    QWidget *m_errorView = nullptr;
    bool m_constrainError = true;
};

// The view shown in place of a malformed tree.
class ViewTreeErrorView : public QWidget
{
    Q_OBJECT

public:
    explicit ViewTreeErrorView(const QString &message, QWidget *parent = nullptr);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace viewtree
