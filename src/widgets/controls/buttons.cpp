/*
 * Provides the tags, buttons, paged button rows and bottom bar of the desktop interface, painted
 * by hand for the most part. The button classes measure their text in sizeHint() and repeat the
 * same paddings in paintEvent(), so the two have to be changed together. Hover, press and focus
 * shading is shared through paintHover(), and colours come from the theme helpers at paint time
 * unless an option overrides them. The builder functions at the end wrap the classes and connect
 * the tap callbacks.
 */
#include "widgets/controls/buttons.h"

#include "widgets/controls/control_support.h"

#include "utils/theme/color_util.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QWheelEvent>
#include <cmath>

TapLabel::TapLabel(std::function<void()> onTap, QWidget *parent) : QLabel(parent), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

// The release has to fall inside the label, so dragging off it before letting go cancels the tap.
// The callback is the last step, and nothing of the label is used after it.
void TapLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_onTap && rect().contains(event->position().toPoint()))
        m_onTap();
}

namespace {

// Sizes below this are unreadable for Chinese text on a desktop screen; tiny captions and tags
// keep their proportions but are drawn at least this large.
constexpr double kMinDesktopPx = 11;

// Applies the lower limit and then rounds: 8 becomes 11 and 13.6 becomes 14. A weight of zero or
// less keeps the weight of the base font.
QFont pxFont(const QFont &base, double px, int weight = -1)
{
    QFont f = base;
    f.setPixelSize(int(std::lround(std::max(px, kMinDesktopPx))));
    if (weight > 0)
        f.setWeight(QFont::Weight(weight));
    return f;
}

// The largest font from `px` down to 12 that fits `text` into `width`; the caller elides the rest.
QFont fittedFont(const QFont &base, double px, int width, const QString &text, int weight = -1)
{
    QFont f = pxFont(base, px, weight);
    // For `px` 14 the sizes 14 and 13 are measured. Size 12 is returned without measuring, so the
    // text may still be too wide then, and callers have to elide it.
    for (int size = int(px); size > 12; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            return f;
    }
    f.setPixelSize(12);
    return f;
}

// Has to be called before icon and text are drawn, as it fills the whole button. Pressed wins over
// hovered, and keyboard focus looks the same as hover. A disabled button gets no shading.
void paintHover(QAbstractButton *b, QPainter &p)
{
    if (!b->isEnabled())
        return;
    if (b->isDown())
        p.fillRect(b->rect(), ctl::withOpacity(ctl::onSurfaceColor(), 0.10));
    else if (b->underMouse() || ctl::hasKeyboardFocus(b))
        p.fillRect(b->rect(), ctl::withOpacity(ctl::onSurfaceColor(), 0.05));
}

} // namespace

// ---------------------------------------------------------------- tags

TagWidget::TagWidget(const QString &text, TagOptions options, QWidget *parent)
    : QWidget(parent), m_text(text), m_options(std::move(options))
{
    setObjectName(QStringLiteral("tag"));
    // Fixed in both directions, so a layout leaves the tag at its sizeHint() instead of stretching
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_options.onTap)
        setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
}

// The one colour option serves as fill or as border depending on `filled`: fillColor() uses it for
// a filled tag, borderColor() for an outlined one, and the other of the two is transparent.
QColor TagWidget::fillColor() const
{
    if (!m_options.filled)
        return Qt::transparent;
    return m_options.color.value_or(QColor(0x21, 0x96, 0xF3)); // Material blue
}

QColor TagWidget::borderColor() const
{
    if (m_options.filled)
        return Qt::transparent;
    return m_options.color.value_or(QColor(0x9E, 0x9E, 0x9E)); // Material grey
}

QColor TagWidget::textColor() const
{
    return m_options.textColor.value_or(ctl::withOpacity(Qt::white, 0.7));
}

QFont TagWidget::tagFont() const { return pxFont(font(), m_options.fontSize); }

// The margin is part of the widget's size but lies outside the painted box. Uses the same font as
// paintEvent(), with the lower size limit applied, so a tiny tag is measured as it is drawn.
QSize TagWidget::sizeHint() const
{
    const QFontMetrics fm(tagFont());
    const QMargins &m = m_options.margin;
    const QMargins &p = m_options.padding;
    return QSize(m.left() + p.left() + fm.horizontalAdvance(m_text) + p.right() + m.right() + 2,
                 m.top() + p.top() + fm.height() + p.bottom() + m.bottom());
}

void TagWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).marginsRemoved(m_options.margin.toMarginsF());
    QPainterPath path;
    if (m_options.filled) {
        path.addRoundedRect(box, 3, 3);
        p.fillPath(path, fillColor());
    } else {
        const double w = m_options.borderWidth;
        // A pen is centred on its path, so the outline moves in by half its width to stay within
        // the box: with a width of 1, by 0.5 on each side.
        path.addRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), 3, 3);
        p.setPen(QPen(borderColor(), w));
        p.drawPath(path);
    }
    p.setPen(textColor());
    p.setFont(tagFont());
    p.drawText(box, Qt::AlignCenter, m_text);
}

// The whole widget reacts, its margin included. The tag must outlive the callback, since the base
// class handler still runs on it afterwards.
void TagWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_options.onTap && rect().contains(event->position().toPoint()))
        m_options.onTap();
    QWidget::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- buttons

IconTextButton::IconTextButton(const QString &text, const QString &iconName, std::optional<QColor> textColor,
                               QWidget *parent)
    : QAbstractButton(parent), m_icon(iconName), m_textColor(textColor)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Reachable with the Tab key but not focused by a click, so clicking does not leave the focus
    // shading behind.
    setFocusPolicy(Qt::TabFocus);
    setFont(pxFont(font(), 14));
}

// A view set here takes the place of the named icon in measuring and painting; null goes back to
// the icon. resizeEvent() does the placing.
void IconTextButton::setIconView(QWidget *view)
{
    m_iconView = view;
    if (view) {
        view->setParent(this);
        // Lets presses on the icon through to the button, which would otherwise not see them.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a parent that is already visible stays hidden until it is shown.
        view->show();
    }
    updateGeometry();
}

// Includes the 5-pixel gap to the text, so without an icon both disappear and the text is centred
// alone.
int IconTextButton::iconWidth() const
{
    if (m_iconView)
        return m_iconView->sizeHint().width() + 5;
    return m_icon.isEmpty() ? 0 : 18 + 5;
}

QSize IconTextButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const int iconH = m_iconView ? m_iconView->sizeHint().height() : 18;
    // 12 pixels of padding on the left and right, 8 above and below. A text 56 wide with a named
    // icon gives 12 + 23 + 56 + 12 = 103 pixels.
    return QSize(12 + iconWidth() + fm.horizontalAdvance(text()) + 12, std::max(fm.height(), iconH) + 16);
}

// The icon view is a child widget and is not drawn by paintEvent(), so it is placed here. The
// content width is worked out the same way in both, which keeps the view in the space left free
// before the text.
void IconTextButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (m_iconView) {
        const QSize hint = m_iconView->sizeHint();
        const int contentW = iconWidth() + QFontMetrics(font()).horizontalAdvance(text());
        m_iconView->setGeometry((width() - contentW) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
    }
}

void IconTextButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintHover(this, p);
    QColor c = m_textColor.value_or(ctl::primaryColor());
    // Disabled wins over a text colour given by the caller. An icon view keeps its own colours;
    // the named icon is tinted like the text.
    if (!isEnabled())
        c = ctl::disabledColor();
    const QFontMetrics fm(font());
    const int iconW = iconWidth();
    const int contentW = iconW + fm.horizontalAdvance(text());
    // Icon and text are centred as one block. In a button 120 wide with a 56-pixel text and a
    // named icon, the block is 79 wide, the icon starts at 20 and the text at 43.
    int x = (width() - contentW) / 2;
    if (!m_iconView && !m_icon.isEmpty())
        p.drawPixmap(x, (height() - 18) / 2, ctl::iconPixmap(m_icon, c, 18));
    x += iconW;
    p.setPen(c);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

IconMiniTextButton::IconMiniTextButton(const QString &iconName, const QString &text, std::optional<QColor> color,
                                       double fontSize, QWidget *parent)
    : QAbstractButton(parent), m_icon(iconName), m_color(color), m_fontSize(fontSize)
{
    setText(text);
    setToolTip(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFont(pxFont(font(), fontSize));
}

// At least 32 wide, however short the text. The height is a 22-pixel icon and one line of text
// with 4 pixels above and below.
QSize IconMiniTextButton::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(std::max(24, fm.horizontalAdvance(text())) + 8, 4 + 22 + fm.height() + 4);
}

void IconMiniTextButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintHover(this, p);
    const QColor c = isEnabled() ? m_color.value_or(ctl::onBackgroundColor()) : ctl::disabledColor();
    const QFontMetrics fm(font());
    const int total = 22 + fm.height();
    // Spare height is split evenly above and below the block of icon and text.
    const int top = (height() - total) / 2;
    p.drawPixmap((width() - 22) / 2, top, ctl::iconPixmap(m_icon, c, 22));
    p.setPen(c);
    p.drawText(QRect(4, top + 22, width() - 8, fm.height()), Qt::AlignCenter | Qt::TextSingleLine,
               fm.elidedText(text(), Qt::ElideNone, width() - 8));
}

VTitleValueButton::VTitleValueButton(const QString &title, const QString &value, QWidget *parent)
    : QAbstractButton(parent), m_title(title), m_value(value)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Shows title and value in full, since paintEvent() may shorten both.
    setToolTip(title + QStringLiteral("：") + value);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Measured at the full sizes of 14 and 16 pixels, so at this width neither text has to shrink.
QSize VTitleValueButton::sizeHint() const
{
    const QFontMetrics t(pxFont(font(), 14));
    const QFontMetrics v(pxFont(font(), 16, 600));
    return QSize(std::max(t.horizontalAdvance(m_title), v.horizontalAdvance(m_value)) + 8, 8 + t.height() + 3 + v.height() + 8);
}

// Lets a layout squeeze the button to 40 pixels in width, where paintEvent() falls back on smaller
// fonts and then on eliding. The height does not give way.
QSize VTitleValueButton::minimumSizeHint() const { return QSize(40, sizeHint().height()); }

void VTitleValueButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintHover(this, p);
    const int w = width() - 8;
    // Title and value are fitted separately, so a long value can shrink while the title keeps its
    // size.
    const QFont tf = fittedFont(font(), 14, w, m_title);
    const QFont vf = fittedFont(font(), 16, w, m_value, 600);
    const QFontMetrics tm(tf), vm(vf);
    // Uses the heights of the fitted fonts, so the pair stays centred after shrinking. Line
    // heights of 18 and 21 in a button 56 high give a top of 7, and the value starts at 7 + 18 + 3
    // = 28.
    const int top = (height() - (tm.height() + 3 + vm.height())) / 2;
    p.setFont(tf);
    p.setPen(ctl::withOpacity(ctl::onSurfaceColor(), 0.7));
    p.drawText(QRect(4, top, w, tm.height()), Qt::AlignCenter, tm.elidedText(m_title, Qt::ElideRight, w));
    p.setFont(vf);
    p.setPen(ctl::onSurfaceColor());
    p.drawText(QRect(4, top + tm.height() + 3, w, vm.height()), Qt::AlignCenter, vm.elidedText(m_value, Qt::ElideRight, w));
}

// ---------------------------------------------------------------- swiper rows

SwiperRowButtons::SwiperRowButtons(const QList<QList<SwiperButtonItem>> &pages, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("swiperRowButtons"));
    setFixedHeight(64 + 5);
    setFocusPolicy(Qt::TabFocus);
    auto *lay = new QVBoxLayout(this);
    // The bottom margin of 13 pixels keeps the pages clear of the dots, which paintEvent() draws
    // on this widget itself. dotRect() places them 12 pixels above the lower edge, inside that
    // strip.
    lay->setContentsMargins(0, 0, 0, 5 + 8);
    m_stack = new QStackedWidget(this);
    for (const QList<SwiperButtonItem> &items : pages) {
        auto *pageW = new QWidget(m_stack);
        auto *row = new QHBoxLayout(pageW);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (const SwiperButtonItem &item : items) {
            auto *b = new VTitleValueButton(item.name, item.value, pageW);
            // The callback is copied into the connection, so the list of pages need not outlive
            // the constructor. An item without one still gets a button that can be pressed but
            // does nothing.
            if (item.onTap)
                connect(b, &QAbstractButton::clicked, b, [tap = item.onTap] { tap(); });
            // Equal stretch factors share the width of the page evenly among its buttons.
            row->addWidget(b, 1);
        }
        m_stack->addWidget(pageW);
    }
    lay->addWidget(m_stack, 1);
}

int SwiperRowButtons::pageCount() const { return m_stack->count(); }
int SwiperRowButtons::currentPage() const { return m_stack->currentIndex(); }
QWidget *SwiperRowButtons::page(int index) const { return m_stack->widget(index); }

void SwiperRowButtons::setCurrentPage(int page)
{
    const int n = pageCount();
    // Without pages the remainder below would divide by zero.
    if (n == 0)
        return;
    // Wraps round at both ends. The remainder of a negative number is negative in C++, hence the
    // added n: with three pages, -1 gives -1, then 2, so the last page, and 3 gives 0.
    m_stack->setCurrentIndex(((page % n) + n) % n);
    // The dots belong to this widget and not to the stack, so the change of page does not repaint
    // them by itself.
    update();
}

// Dots are 5 pixels wide with gaps of 3, so one starts 8 pixels after the other. Three pages take
// 21 pixels; in a row 321 wide they start at 150, 158 and 166. Painting and hit testing both use
// this.
QRect SwiperRowButtons::dotRect(int index) const
{
    const int n = pageCount();
    const int total = n * 5 + (n - 1) * 3;
    const int x0 = (width() - total) / 2;
    return QRect(x0 + index * 8, height() - 5 - 7, 5, 5);
}

void SwiperRowButtons::paintEvent(QPaintEvent *)
{
    // A single page has nothing to switch to, so no dots are drawn.
    if (pageCount() < 2)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < pageCount(); ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == currentPage() ? ctl::primaryColor() : ctl::withOpacity(ctl::onSurfaceColor(), 0.25));
        p.drawEllipse(dotRect(i));
    }
}

void SwiperRowButtons::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < pageCount(); ++i) {
        // The target is 3 pixels larger on each side, as a 5-pixel dot is hard to hit.
        // Neighbouring targets overlap by 3 pixels, and there the dot further left wins because it
        // is tested first.
        if (dotRect(i).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
            setCurrentPage(i);
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void SwiperRowButtons::wheelEvent(QWheelEvent *event)
{
    const QPoint d = event->angleDelta();
    // The axis with the larger movement counts, so sideways swipes work as well as a plain wheel;
    // on a tie the vertical one is used.
    const int delta = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    if (delta == 0 || pageCount() < 2) {
        // An ignored event goes on to the parent, so a scroll area around a row with a single page
        // can still scroll.
        event->ignore();
        return;
    }
    // One page per event, however large the movement. A negative delta goes forward, and
    // setCurrentPage() wraps at the ends.
    setCurrentPage(currentPage() + (delta < 0 ? 1 : -1));
    event->accept();
}

// Left and Right also wrap round. Other keys go to the base class, so that parents still receive
// them.
void SwiperRowButtons::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right)
        setCurrentPage(currentPage() + 1);
    else if (event->key() == Qt::Key_Left)
        setCurrentPage(currentPage() - 1);
    else
        QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- builders

namespace WidgetUtil {

IconTextButton *iconTextButton(const QString &text, IconTextButtonOptions options, QWidget *parent)
{
    auto *b = new IconTextButton(text, options.iconData, options.textColor, parent);
    // An icon widget given in the options wins over the icon name passed to the constructor.
    if (options.icon)
        b->setIconView(options.icon);
    // A button without a callback is disabled and drawn in the disabled colour. The two builders
    // below differ: their buttons stay enabled without one.
    b->setEnabled(bool(options.onTap));
    if (options.onTap)
        QObject::connect(b, &QAbstractButton::clicked, b, [tap = options.onTap] { tap(); });
    return b;
}

IconMiniTextButton *iconMiniTextButton(const QString &iconName, std::function<void()> onTap, const QString &text,
                                       std::optional<QColor> color, double fontSize, QWidget *parent)
{
    auto *b = new IconMiniTextButton(iconName, text, color, fontSize, parent);
    if (onTap)
        QObject::connect(b, &QAbstractButton::clicked, b, [tap = std::move(onTap)] { tap(); });
    return b;
}

VTitleValueButton *defaultVTitleValueButton(const QString &title, const QString &value, std::function<void()> onTap,
                                            QWidget *parent)
{
    auto *b = new VTitleValueButton(title, value, parent);
    if (onTap)
        QObject::connect(b, &QAbstractButton::clicked, b, [tap = std::move(onTap)] { tap(); });
    return b;
}

// Despite the name this is a plain row of two labels that takes no tap. The object names let style
// sheets and lookups find them.
QWidget *defaultHTitleValueButton(const QString &title, const QString &value, const QString &titleStyle,
                                  const QString &valueStyle, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *t = new QLabel(title, w);
    t->setObjectName(QStringLiteral("title"));
    auto *v = new QLabel(value, w);
    v->setObjectName(QStringLiteral("value"));
    t->setStyleSheet(titleStyle);
    // An empty value style gets a semi-bold default, while an empty title style leaves the title
    // as it is.
    v->setStyleSheet(valueStyle.isEmpty() ? QStringLiteral("font-weight:600;") : valueStyle);
    row->addWidget(t);
    row->addWidget(v);
    // Takes up the spare width, so title and value stay together on the left.
    row->addStretch(1);
    return w;
}

SwiperRowButtons *defaultSwiperRowButtons(const QList<QList<SwiperButtonItem>> &pages, QWidget *parent)
{
    return new SwiperRowButtons(pages, parent);
}

TagWidget *tagWidget(const QString &text, TagOptions options, QWidget *parent)
{
    return new TagWidget(text, std::move(options), parent);
}

TagWidget *stoppedWidget(std::optional<QColor> backgroundColor, const QString &label, std::optional<QColor> textColor,
                         QWidget *parent)
{
    TagOptions o;
    // Grey is set here because a filled tag without a colour would come out blue in fillColor().
    o.color = backgroundColor.value_or(QColor(0x9E, 0x9E, 0x9E));
    o.textColor = textColor;
    auto *tag = new TagWidget(label, o, parent);
    // Replaces the name "tag" set by the constructor, so a style sheet or lookup by that name does
    // not match this one.
    tag->setObjectName(QStringLiteral("stoppedTag"));
    return tag;
}

// The bar becomes the parent of the content and deletes it with itself. Null gives an empty bar.
QWidget *listBottomBar(QWidget *content, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("listBottomBar"));
    // A plain QWidget subclass or container needs this attribute to be sure of painting a style
    // sheet background.
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *lay = new QHBoxLayout(bar);
    lay->setContentsMargins(16, 5, 16, 5);
    if (content) {
        content->setParent(bar);
        lay->addWidget(content, 1);
    }
    ctl::watchTheme(bar, [bar] {
        // The same style sheet is built in the width watcher below, so a change to the text has to
        // be made in both places. The selectors name the bar, so the background does not spread to
        // its children.
        bar->setStyleSheet(QStringLiteral("#listBottomBar{background:%1;}#listBottomBar QLabel{font-size:%2px;}")
                               .arg(ctl::css(CommonColors::barBackgroundColor()))
                               .arg(ctl::isMobileSize(bar) ? 12 : 14));
    });
    // The text size follows the window's width class.
    class WidthWatcher : public QObject
    {
    public:
        using QObject::QObject;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show || e->type() == QEvent::Resize) {
                auto *bar = static_cast<QWidget *>(o);
                const bool mobile = ctl::isMobileSize(bar);
                // The last width class is kept in a property, so dragging the window edge sets a
                // new style sheet only when the class changes. The property is invalid before the
                // first event, which makes that one go through.
                if (bar->property("mobile").toBool() != mobile || !bar->property("mobile").isValid()) {
                    // Stored before the style sheet is set: that may cause another resize, which
                    // then finds the class unchanged and stops there.
                    bar->setProperty("mobile", mobile);
                    bar->setStyleSheet(QStringLiteral("#listBottomBar{background:%1;}#listBottomBar QLabel{font-size:%2px;}")
                                           .arg(ctl::css(CommonColors::barBackgroundColor()))
                                           .arg(mobile ? 12 : 14));
                }
            }
            // The filter just looks on; the bar still has to handle the event itself.
            return false;
        }
    };
    // The bar is the watcher's parent, so the watcher lives exactly as long as the widget it
    // observes.
    bar->installEventFilter(new WidthWatcher(bar));
    return bar;
}

} // namespace WidgetUtil
