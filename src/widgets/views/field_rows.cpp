/*
 * Builds the rows, tiles and cards that forms and lists are put together from. The constructors
 * read their settings and create just the children those settings ask for. ListTilePage turns
 * groups of models into DividedCards of ListTileRows, and divideTilesCard does the same for
 * AppItems with CustomTiles. Both kinds of tile react to clicks and paint hover or press feedback
 * only when they have an onTap callback. QLabel and OverflowText colours are taken when a row is
 * built, while divider lines, check marks and card backgrounds ask for theirs at each paint.
 */
#include "widgets/views/field_rows.h"

#include "utils/theme/color_util.h"
#include "utils/theme/icon_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/views/auto_size_text.h"
#include "widgets/views/view_style.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {

// An absent size or weight falls back to bodyMediumSize and QFont::Normal. Colour and overflow
// mode are left to the caller.
QFont fontOf(const TextStyleParts &s) { return views::font(s.fontSize.value_or(views::bodyMediumSize), s.weight.value_or(QFont::Normal)); }

// Sets only size and colour. The overflow mode is left alone, so each user of the style picks its
// own fallback: Visible for a label, Clip for a value, Ellipsis in twoDataRowWidget.
TextStyleParts bodyMedium()
{
    TextStyleParts s;
    s.fontSize = views::bodyMediumSize;
    s.color = views::bodyText();
    return s;
}

// Starts from the widget's current palette, so its other roles stay as they are.
void setTextColor(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

// The glyph is rendered once, at the parent's pixel ratio (1.0 without a parent) and in the theme
// colour of that moment.
QWidget *chevronView(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("chevron"));
    l->setPixmap(IconUtil::glyphPixmap(QStringLiteral("chevron_right"), views::scheme().onSurfaceVariant, 24, parent ? parent->devicePixelRatioF() : 1.0));
    l->setFixedSize(24, 24);
    return l;
}

// A sideways scroll view without bars: the wheel and a drag move it.
class HScrollArea : public QScrollArea
{
public:
    // Takes over content, which setWidget makes a child of the viewport; the caller must not
    // delete it.
    explicit HScrollArea(QWidget *content, QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("valueScroll"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The content keeps its own full width instead of being squeezed into the viewport. What
        // sticks out is the range the hidden scroll bar can move over.
        setWidgetResizable(false);
        setWidget(content);
        content->resize(content->sizeHint());
        viewport()->setAutoFillBackground(false);
        // setWidget switches the content's background filling on, so this has to come after it.
        content->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        viewport()->setCursor(Qt::OpenHandCursor);
    }
    // Asks for the whole content, so there is something to scroll only where the layout gives less
    // width.
    QSize sizeHint() const override { return widget()->sizeHint(); }
    // The width may shrink to 20 pixels, the height stays that of the content.
    QSize minimumSizeHint() const override { return QSize(20, widget()->sizeHint().height()); }

protected:
    void wheelEvent(QWheelEvent *e) override
    {
        const QPoint d = e->angleDelta();
        // The axis with the larger movement counts, so an ordinary vertical wheel scrolls sideways
        // too. A usual notch of 120 moves 30 pixels, and a positive delta moves towards the start.
        // The bar itself keeps the value within its range.
        const int delta = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta / 4);
        // Accepted even at either end of the range, so the wheel does not go on to a scrolling
        // parent.
        e->accept();
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        m_last = e->position().x();
        QScrollArea::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (e->buttons() & Qt::LeftButton) {
            // The content follows the pointer: 10 pixels to the left raise the scroll value by 10.
            // Positions are in viewport coordinates, which do not move with the content, so each
            // step can be measured from the one before.
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(e->position().x() - m_last));
            m_last = e->position().x();
        }
    }

private:
    // Viewport x of the last press or drag step.
    double m_last = 0;
};

} // namespace

// ---- OverflowText -----------------------------------------------------------------------------

OverflowText::OverflowText(const QString &text, const QFont &font, const QColor &color, TextOverflowMode overflow, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(color), m_overflow(overflow)
{
    // Stored as the widget's own font, so that measuring, size hints and painting all work from
    // the same font().
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Half a pixel of slack keeps rounding from counting as overflow: in a width of 100 a text of
// 100.4 fits and one of 100.6 does not.
bool OverflowText::overflows() const { return QFontMetricsF(font()).horizontalAdvance(m_text) > width() + 0.5; }

// Only Ellipsis changes the string. The other modes return the full text even when part of it
// falls outside the widget.
QString OverflowText::drawnText() const
{
    if (m_overflow == TextOverflowMode::Ellipsis)
        return QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width());
    return m_text;
}

QSize OverflowText::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Rounded up with one pixel to spare, so a text given its hint does not count as overflowing:
    // an advance of 57.2 asks for 59.
    return QSize(int(std::ceil(fm.horizontalAdvance(m_text))) + 1, int(std::ceil(fm.height())));
}

QSize OverflowText::minimumSizeHint() const
{
    // Visible does not let the layout go below the full text. The other modes may shrink to the
    // width of one ellipsis.
    if (m_overflow == TextOverflowMode::Visible)
        return sizeHint();
    const QFontMetricsF fm(font());
    return QSize(int(std::ceil(fm.horizontalAdvance(QStringLiteral("…")))) + 1, int(std::ceil(fm.height())));
}

void OverflowText::paintEvent(QPaintEvent *)
{
    const QFontMetricsF fm(font());
    // Fading needs a layer of its own, so a Fade text that fits is drawn the plain way as well.
    if (m_overflow != TextOverflowMode::Fade || !overflows()) {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(m_color);
        // The rectangle spans the whole text even when the widget is narrower; the cut then
        // happens at the widget's edge.
        p.drawText(QRectF(0, 0, std::max<double>(width(), fm.horizontalAdvance(m_text) + 1), height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, drawnText());
        return;
    }
    // Fade: the end of the line runs out to transparent over about two ellipsis widths.
    const qreal dpr = devicePixelRatioF();
    // The image is sized in device pixels and told its ratio, so the drawing below can keep to
    // logical units: 100 x 20 at ratio 2 gives a 200 x 40 image.
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    // A new QImage has undefined pixels, so it must be cleared before anything is blended onto it.
    layer.fill(Qt::transparent);
    {
        // This painter lives only in this block, so it has finished with the layer before the
        // layer is drawn onto the widget.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::TextAntialiasing);
        // A painter on an image does not start with the widget's font, unlike the one on the
        // widget above.
        lp.setFont(font());
        lp.setPen(m_color);
        lp.drawText(QRectF(0, 0, fm.horizontalAdvance(m_text) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
        // With an ellipsis 10 pixels wide the fade covers 2 * 10 + 6 = 26 pixels, or the whole
        // widget if that is narrower.
        const double fade = std::min<double>(width(), 2 * fm.horizontalAdvance(QStringLiteral("…")) + 6);
        QLinearGradient g(width() - fade, 0, width(), 0);
        g.setColorAt(0, QColor(0, 0, 0, 255));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        // DestinationIn keeps what is already drawn and scales it by the alpha of the fill, so the
        // black is not seen. The opaque fill leaves the text as it is, and the gradient takes it
        // down to nothing over the last stretch.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.fillRect(QRectF(0, 0, width(), height()), QColor(0, 0, 0, 255));
        lp.fillRect(QRectF(width() - fade, 0, fade, height()), g);
    }
    QPainter p(this);
    p.drawImage(0, 0, layer);
}

// ---- LabelValueRow ----------------------------------------------------------------------------

LabelValueRow::LabelValueRow(Settings settings, QWidget *parent) : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("labelValueRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Label, gap and value exist only where there is text for them. The gap needs both neighbours,
    // so gapWidth() is 0 in a row with just one part.
    if (!m_settings.label.isEmpty()) {
        TextStyleParts style = m_settings.lstyle.value_or(bodyMedium());
        // lcolor wins over the colour in lstyle, which wins over labelColor(). Without an lstyle,
        // bodyMedium() already brings the body text colour, so labelColor() is reached only
        // through an lstyle that has no colour.
        if (m_settings.lcolor)
            style.color = m_settings.lcolor;
        const QColor color = style.color.value_or(ColorUtil::labelColor());
        // The separator is part of the label's text and is measured with it. An absent dchar adds
        // a colon, one that is set but empty adds nothing.
        m_label = new OverflowText(m_settings.label + m_settings.dchar.value_or(QStringLiteral(":")), fontOf(style), color,
                                   style.overflow.value_or(TextOverflowMode::Visible), this);
        m_label->setObjectName(QStringLiteral("labelPart"));
        row->addWidget(m_label);
    }
    if (!m_settings.value.isEmpty()) {
        if (m_label) {
            m_gap = new QWidget(this);
            m_gap->setObjectName(QStringLiteral("labelValueGap"));
            // Rounded to whole pixels: 6.5 becomes 7, and an absent dwidth gives 8.
            m_gap->setFixedSize(int(std::lround(m_settings.dwidth.value_or(8))), 1);
            row->addWidget(m_gap);
        }
        TextStyleParts style = m_settings.vstyle.value_or(bodyMedium());
        if (m_settings.vcolor)
            style.color = m_settings.vcolor;
        // The mode is settled in three steps, the later ones winning: the style's mode or else
        // Clip, then Ellipsis for an expanded value that names no mode and does not scroll, then
        // the explicit overflow setting. So vexpanded alone gives Ellipsis, and together with
        // vscrollable it stays Clip.
        TextOverflowMode mode = style.overflow.value_or(TextOverflowMode::Clip);
        if (m_settings.vexpanded && !m_settings.overflow && !style.overflow && !m_settings.vscrollable)
            mode = TextOverflowMode::Ellipsis;
        if (m_settings.overflow)
            mode = *m_settings.overflow;
        // Created without a parent, since either the scroll area or this row takes it over just
        // below.
        m_value = new OverflowText(m_settings.value, fontOf(style), style.color.value_or(views::bodyText()), mode);
        m_value->setObjectName(QStringLiteral("valuePart"));
        QWidget *placed = m_value;
        if (m_settings.vscrollable) {
            m_scroll = new HScrollArea(m_value, this);
            placed = m_scroll;
        } else {
            m_value->setParent(this);
        }
        // An expanded value replaces its Preferred width policy and takes the rest of the row.
        // Otherwise a stretch takes the rest, which keeps label and value together at the left.
        if (m_settings.vexpanded) {
            placed->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            row->addWidget(placed, 1);
        } else {
            row->addWidget(placed);
            row->addStretch(1);
        }
    } else if (m_label) {
        // A label on its own needs the stretch too, or it would be spread over the whole row.
        row->addStretch(1);
    }
    // An empty box takes no room in the layout around it; both size hints answer 0 x 0 to match.
    if (isEmptyBox())
        setFixedSize(0, 0);
}

int LabelValueRow::gapWidth() const { return m_gap ? m_gap->width() : 0; }

QSize LabelValueRow::sizeHint() const
{
    if (isEmptyBox())
        return QSize(0, 0);
    return QWidget::sizeHint();
}

QSize LabelValueRow::minimumSizeHint() const
{
    if (isEmptyBox())
        return QSize(0, 0);
    return QWidget::minimumSizeHint();
}

// ---- LineText ---------------------------------------------------------------------------------

namespace {
// A line one pixel high and as wide as the layout allows, used beside the label of LineText and
// between the rows of a DividedCard.
class HLine : public QWidget
{
public:
    explicit HLine(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), ColorUtil::borderColor());
    }
};
} // namespace

LineText::LineText(const QString &text, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lineText"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *left = new HLine(this);
    left->setObjectName(QStringLiteral("lineLeft"));
    auto *right = new HLine(this);
    right->setObjectName(QStringLiteral("lineRight"));
    m_label = new QLabel(text, this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(views::font(12));
    setTextColor(m_label, views::secondaryText());
    // Both lines have stretch 1 and share the spare width, which centres the label: in 220 pixels
    // a label of 100 leaves (220 - 100 - 20) / 2 = 50 for each line.
    row->addWidget(left, 1, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addWidget(m_label);
    row->addSpacing(10);
    row->addWidget(right, 1, Qt::AlignVCenter);
}

// ---- LabelCheckbox ----------------------------------------------------------------------------

namespace {

// The checkbox drawn at 80 % of its normal 18 pixels in a 22 x 22 box.
class CheckMark : public QWidget
{
public:
    // Keeps no state of its own: each paint asks the owner for its value and read-only flag. The
    // owner therefore has to update this widget after a change, as setValue does.
    CheckMark(LabelCheckbox *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("checkMark"));
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const material::ColorScheme &cs = views::scheme();
        // 14.4 pixels, which leaves (22 - 14.4) / 2 = 3.8 on each side of the box.
        const double s = 18 * 0.8;
        const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
        const bool disabled = m_owner->isReadOnly();
        const QColor on = disabled ? views::withOpacity(cs.onSurface, 0.38) : cs.primary;
        if (m_owner->value()) {
            QPainterPath path;
            path.addRoundedRect(box, 2, 2);
            p.fillPath(path, on);
            QPen pen(disabled ? cs.surface : cs.onPrimary, 1.8);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            // The points of the tick are fractions of the box, so the tick scales with it. Its
            // lowest point b lies 0.42 * 14.4, about 6 pixels, from the left and 0.72 * 14.4,
            // about 10.4, from the top.
            const QPointF a(box.left() + s * 0.22, box.top() + s * 0.52);
            const QPointF b(box.left() + s * 0.42, box.top() + s * 0.72);
            const QPointF c(box.left() + s * 0.80, box.top() + s * 0.30);
            p.drawPolyline(QList<QPointF>{a, b, c});
        } else {
            p.setPen(QPen(disabled ? views::withOpacity(cs.onSurface, 0.38) : cs.onSurfaceVariant, 1.6));
            // Pulled in by half the pen width of 1.6, so the outer edge of the outline lies on the
            // box and the empty mark is as large as the filled one.
            p.drawRoundedRect(box.adjusted(0.8, 0.8, -0.8, -0.8), 2, 2);
        }
    }

private:
    // Also the parent, so it lives at least as long as this widget.
    LabelCheckbox *m_owner;
};

} // namespace

LabelCheckbox::LabelCheckbox(Settings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_value(m_settings.value)
{
    setObjectName(QStringLiteral("labelCheckbox"));
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    // The layout keeps clear of margin and padding together, while paintEvent takes off only the
    // margin. The hover background thus covers the padding but not the margin.
    row->setContentsMargins(m_settings.margin + m_settings.padding);
    row->setSpacing(0);
    m_box = new CheckMark(this);
    row->addWidget(m_box, 0, Qt::AlignVCenter);
    // With autoSize the label takes the remaining width and shrinks its font when that is too
    // little. Without it the Maximum policy keeps the checkbox from growing wider than its hint.
    if (m_settings.autoSize) {
        AutoSizeText::Style s;
        s.fontSize = views::bodyMediumSize;
        s.minFontSize = 12;
        m_labelWidget = new AutoSizeText(m_settings.label, s, this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        auto *label = new QLabel(m_settings.label, this);
        label->setFont(views::font(views::bodyMediumSize));
        setTextColor(label, views::bodyText());
        m_labelWidget = label;
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    m_labelWidget->setObjectName(QStringLiteral("checkboxLabel"));
    // Read-only disables just the label here; the mouse, key and paint handlers check the flag
    // themselves.
    m_labelWidget->setEnabled(!m_settings.readOnly);
    row->addWidget(m_labelWidget, m_settings.autoSize ? 1 : 0, Qt::AlignVCenter);
    if (!m_settings.readOnly) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

// The new value is stored before anyone is told of it. With trigger, onChanged runs first and the
// signal follows; without it the change is silent. Setting the value it already has is announced
// as well.
void LabelCheckbox::setValue(bool value, bool trigger)
{
    m_value = value;
    m_box->update();
    update();
    if (trigger) {
        if (m_settings.onChanged)
            m_settings.onChanged(value);
        Q_EMIT valueChanged(value);
    }
}

void LabelCheckbox::mouseReleaseEvent(QMouseEvent *event)
{
    // The toggle happens on release and only inside the widget, so dragging out before letting go
    // cancels it.
    if (event->button() != Qt::LeftButton || m_settings.readOnly || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    setValue(!m_value);
}

void LabelCheckbox::keyPressEvent(QKeyEvent *event)
{
    // These keys toggle as a click does. Other keys, and every key in a read-only checkbox, go to
    // the base class, which lets them travel on to the parent.
    if (!m_settings.readOnly && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        setValue(!m_value);
        return;
    }
    QWidget::keyPressEvent(event);
}

void LabelCheckbox::paintEvent(QPaintEvent *)
{
    // Only the hover and focus background is painted here; the mark and the label are children and
    // paint themselves on top.
    if (m_settings.readOnly || (!m_hover && !hasFocus()))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect().marginsRemoved(m_settings.margin)), 4, 4);
    p.fillPath(path, views::withOpacity(views::scheme().onSurface, 0.05));
}

void LabelCheckbox::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void LabelCheckbox::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

// ---- CustomTile -------------------------------------------------------------------------------

CustomTile::CustomTile(Settings settings, QWidget *parent) : QAbstractButton(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("customTile"));
    // paintEvent draws no text, so what is seen is the QLabel made below.
    setText(m_settings.label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // A tile that ends in a chevron keeps 8 pixels at the right, the others 16 as on the left.
    row->setContentsMargins(16, 4, m_settings.onTap ? 8 : 16, 4);
    row->setSpacing(0);
    if (m_settings.icon) {
        // The tile takes over icon and extra as its children, so the same widget must not be
        // handed to two tiles.
        m_settings.icon->setParent(this);
        row->addWidget(m_settings.icon, 0, Qt::AlignVCenter);
        row->addSpacing(8);
    }
    if (!m_settings.label.isEmpty()) {
        m_label = new QLabel(m_settings.label, this);
        m_label->setObjectName(QStringLiteral("tileLabel"));
        m_label->setFont(views::font(16));
        setTextColor(m_label, m_settings.textColor.value_or(views::bodyText()));
        row->addWidget(m_label, 0, Qt::AlignVCenter);
    }
    if (m_settings.extra) {
        m_settings.extra->setParent(this);
        row->addWidget(m_settings.extra, 0, Qt::AlignVCenter);
    }
    if (!m_settings.value.isEmpty()) {
        // maxLines stays at its default of 1: a long value shrinks from bodyMediumSize to 12 and
        // then ends in an ellipsis.
        AutoSizeText::Style s;
        s.fontSize = views::bodyMediumSize;
        s.minFontSize = 12;
        s.color = views::valueText();
        s.alignment = Qt::AlignRight | Qt::AlignVCenter;
        m_value = new AutoSizeText(m_settings.value, s, this);
        m_value->setObjectName(QStringLiteral("tileValue"));
        // Clicks on the value go through to the tile beneath.
        m_value->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addSpacing(8);
        row->addWidget(m_value, 1, Qt::AlignVCenter);
    } else {
        row->addStretch(1);
    }
    // onTap alone decides whether the tile acts as a button: chevron, hand cursor, keyboard focus
    // and the clicked connection come together.
    if (m_settings.onTap) {
        m_chevron = chevronView(this);
        row->addSpacing(4);
        row->addWidget(m_chevron, 0, Qt::AlignVCenter);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QAbstractButton::clicked, this, [this] { m_settings.onTap(); });
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
    setAttribute(Qt::WA_Hover);
}

QSize CustomTile::sizeHint() const
{
    QSize s = layout()->sizeHint();
    // At least 52 pixels high: a layout hint of 40 becomes 52, one of 60 stays. Under the Fixed
    // policy this is the height the tile gets.
    s.setHeight(std::max(s.height(), 52));
    return s;
}

void CustomTile::paintEvent(QPaintEvent *)
{
    if (!m_settings.onTap)
        return;
    WidgetUtil::paintRowFeedback(this);
}

void CustomTile::keyPressEvent(QKeyEvent *event)
{
    if (m_settings.onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // click() emits clicked, so the keys reach onTap by the same path as the mouse.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// ---- ListTilePage -----------------------------------------------------------------------------

ListTileRow::ListTileRow(const ListTileModel &model, QWidget *parent) : QAbstractButton(parent), m_onTap(model.onTap)
{
    setObjectName(QStringLiteral("listTileRow"));
    // ListTilePage::row() finds a row by this text; the visible label is a separate QLabel.
    setText(model.label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 12, 4);
    row->setSpacing(0);
    // Widgets in the model become children of this row, so a model that carries any can fill only
    // one row.
    if (model.leading) {
        model.leading->setParent(this);
        row->addWidget(model.leading, 0, Qt::AlignVCenter);
        row->addSpacing(16);
    }
    m_label = new QLabel(model.label, this);
    m_label->setObjectName(QStringLiteral("rowLabel"));
    m_label->setFont(views::font(16));
    setTextColor(m_label, views::bodyText());
    // The label takes the spare width, which pushes text, content and trailing widget to the right
    // edge.
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    m_text = new QLabel(model.text, this);
    m_text->setObjectName(QStringLiteral("rowText"));
    m_text->setFont(views::font(views::bodyMediumSize));
    setTextColor(m_text, views::valueText());
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    if (model.content) {
        model.content->setParent(this);
        row->addWidget(model.content, 0, Qt::AlignVCenter);
    }
    if (!model.hideTrailing) {
        // A trailing widget from the model wins over the chevron, which only a row with onTap
        // gets. m_chevron records that the row made its own.
        if (model.trailing) {
            m_trailing = model.trailing;
            m_trailing->setParent(this);
        } else if (m_onTap) {
            m_trailing = chevronView(this);
            m_chevron = true;
        }
        if (m_trailing) {
            row->addSpacing(8);
            row->addWidget(m_trailing, 0, Qt::AlignVCenter);
        }
    } else if (model.trailing) {
        model.trailing->hide();
    }
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QAbstractButton::clicked, this, [this] { m_onTap(); });
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

QSize ListTileRow::sizeHint() const
{
    QSize s = layout()->sizeHint();
    s.setHeight(std::max(s.height(), 52));
    return s;
}

void ListTileRow::paintEvent(QPaintEvent *)
{
    if (!m_onTap)
        return;
    WidgetUtil::paintRowFeedback(this);
}

void ListTileRow::keyPressEvent(QKeyEvent *event)
{
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    // Up and Down go from row to row of the rows standing together, no further than the first
    // and the last (QAbstractButton would scroll the area around them or do nothing).
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier) {
        const bool down = event->key() == Qt::Key_Down;
        // The focus chain is a ring, so coming back to this row ends the search. Widgets that
        // cannot take the focus by Tab, are hidden or are disabled are passed over. The first one
        // left decides: a tappable ListTileRow in this window gets the focus, anything else leaves
        // it where it is.
        for (QWidget *w = down ? nextInFocusChain() : previousInFocusChain(); w && w != this;
             w = down ? w->nextInFocusChain() : w->previousInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
                continue;
            if (auto *row = qobject_cast<ListTileRow *>(w); row && row->m_onTap && row->window() == window())
                row->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

DividedCard::DividedCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dividedCard"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DividedCard::addRow(QWidget *row)
{
    // The cast relies on the QVBoxLayout set in the constructor, so a card must keep that layout.
    auto *col = static_cast<QVBoxLayout *>(layout());
    // A line goes before each row but the first: 3 rows have 2 lines, with none at the card's
    // edges. m_rows holds rows only, and the new one joins it after this check.
    if (!m_rows.isEmpty()) {
        auto *line = new HLine(this);
        line->setObjectName(QStringLiteral("rowDivider"));
        col->addWidget(line);
    }
    row->setParent(this);
    col->addWidget(row);
    m_rows.append(row);
}

void DividedCard::paintEvent(QPaintEvent *) { WidgetUtil::paintCardBackground(this); }

// Must be called from the row's paintEvent, as it opens a painter on the row; the children are
// painted over it. Pressed, at 10 %, wins over hovered or focused, at 5 %.
void WidgetUtil::paintRowFeedback(QAbstractButton *row)
{
    QPainter p(row);
    if (row->isDown())
        p.fillRect(row->rect(), views::withOpacity(views::scheme().onSurface, 0.10));
    else if (row->underMouse() || row->hasFocus())
        p.fillRect(row->rect(), views::withOpacity(views::scheme().onSurface, 0.05));
}

void WidgetUtil::paintCardBackground(QWidget *card)
{
    QPainter p(card);
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow lies one pixel lower than the card and is drawn first, so the card covers all but
    // a thin strip at the bottom: at height 100 the shadow spans 1 to 100 and the card 0 to 99.
    QPainterPath shadow;
    shadow.addRoundedRect(QRectF(card->rect()).adjusted(0, 1, 0, 0), 12, 12);
    p.fillPath(shadow, QColor(0, 0, 0, 14));
    QPainterPath path;
    path.addRoundedRect(QRectF(card->rect()).adjusted(0, 0, 0, -1), 12, 12);
    p.fillPath(path, ThemeUtil::currentThemeData().cardColor);
}

ListTilePage::ListTilePage(const QList<QList<ListTileModel>> &groups, Physics physics, bool shrinkWrap, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("listTilePage"));
    // No parent yet: depending on physics, the scroll area or the page itself takes it over below.
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("listTilePageContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(10, 4, 10, 4);
    col->setSpacing(8);
    // m_rows collects the rows of all groups in page order for row(), and m_cards gets one card
    // per group, even for a group without models.
    for (const QList<ListTileModel> &group : groups) {
        auto *card = new DividedCard(content);
        for (const ListTileModel &model : group) {
            auto *row = new ListTileRow(model, card);
            card->addRow(row);
            m_rows.append(row);
        }
        col->addWidget(card);
        m_cards.append(card);
    }
    // The stretch takes spare height below the cards and keeps them at the top. With shrinkWrap
    // the page instead refuses to grow past its hint, through the Maximum policy at the end.
    if (!shrinkWrap)
        col->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (physics == Physics::Scrollable) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("listTilePageScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        // The content follows the viewport's width, so the cards widen with the page and scrolling
        // is vertical only.
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidget(content);
        outer->addWidget(m_scroll);
    } else {
        content->setParent(this);
        outer->addWidget(content);
    }
    if (shrinkWrap)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

// ---- Builders ---------------------------------------------------------------------------------

namespace WidgetUtil {

DividedCard *divideTilesCard(const QList<AppItem> &items, QWidget *parent)
{
    auto *card = new DividedCard(parent);
    for (const AppItem &item : items) {
        CustomTile::Settings s;
        if (!item.icon_name.isEmpty()) {
            // A name for which getIconData finds nothing leaves the tile without an icon and
            // without a space for one.
            if (auto icon = IconUtil::getIconData(item.icon_name)) {
                // Stays in force when icon_color is empty or hexStringColor cannot make a colour
                // of it.
                QColor color = views::scheme().onSurfaceVariant;
                if (!item.icon_color.isEmpty())
                    color = ColorUtil::hexStringColor(item.icon_color).value_or(color);
                auto *iconLabel = new QLabel();
                iconLabel->setObjectName(QStringLiteral("tileIcon"));
                // Rendered for the card's pixel ratio, as the label has no parent yet; the
                // CustomTile adopts it.
                iconLabel->setPixmap(IconUtil::pixmap(*icon, color, 24, card->devicePixelRatioF()));
                iconLabel->setFixedSize(24, 24);
                s.icon = iconLabel;
            }
        }
        s.label = item.name;
        s.value = item.value;
        s.onTap = item.onTap;
        // If no colour comes back, textColor stays absent and the tile uses the body text colour.
        if (!item.text_color.isEmpty())
            s.textColor = ColorUtil::hexStringColor(item.text_color);
        card->addRow(new CustomTile(s, card));
    }
    return card;
}

QWidget *twoDataRowWidget(const QString &label1, const QString &value1, const QString &label2, const QString &value2,
                          const std::optional<TextStyleParts> &textStyle, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("twoDataRow"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const TextStyleParts style = textStyle.value_or(bodyMedium());
    const QColor color = style.color.value_or(views::bodyText());
    auto *first = new OverflowText(label1 + QStringLiteral(": ") + value1, fontOf(style), color,
                                   style.overflow.value_or(TextOverflowMode::Ellipsis), w);
    first->setObjectName(QStringLiteral("firstPair"));
    auto *second = new OverflowText(label2 + QStringLiteral(": ") + value2, fontOf(style), color,
                                    style.overflow.value_or(TextOverflowMode::Ellipsis), w);
    second->setObjectName(QStringLiteral("secondPair"));
    // The second pair gets at least 150 pixels however short its text is, and the first has the
    // stretch and takes the rest: in a row of 400, a second text of 90 leaves 250 for the first.
    second->setMinimumWidth(150);
    row->addWidget(first, 1);
    row->addWidget(second, 0);
    return w;
}

} // namespace WidgetUtil

// The match is exact and the first in page order wins, so later rows with the same label are not
// reached. The result is null when no row has the text, which callers have to check.
ListTileRow *ListTilePage::row(const QString &text) const
{
    for (ListTileRow *r : m_rows)
        if (r->text() == text)
            return r;
    return nullptr;
}
