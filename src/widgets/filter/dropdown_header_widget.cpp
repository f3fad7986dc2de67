/*
 * Draws two kinds of text button with an arrow and opens a choice list, or a picker coroutine,
 * when they are clicked. The title button keeps its items and current id as constructed and only
 * signals that another report was opened. The filter button stores the new item first and emits
 * itemChanged after, so a listener that reads item() sees the new choice. Answers come back after
 * the click has ended, so the handlers check a QPointer to the button before they touch it.
 */
#include "widgets/filter/dropdown_header_widget.h"

#include "utils/list/header_filter_items.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/grid/grid_paint.h"

#include <QPainter>

namespace {

constexpr int kTitlePx = 22;       // the theme's large title
constexpr int kFaceMaxPx = 13;     // the theme's small body text
constexpr int kFaceMinPx = 8;
constexpr int kFaceMaxTextWidth = 110;
constexpr int kFaceHeight = 36;
constexpr int kFacePadding = 10;
constexpr int kFaceArrow = 16;
constexpr int kTitleArrow = 24;

QFont sized(QFont f, int px, QFont::Weight weight = QFont::Normal)
{
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

} // namespace

// ================================================================ title drop-down

DropdownHeaderWidget::DropdownHeaderWidget(Rows items, int index, QString currentId, QWidget *parent)
    : QAbstractButton(parent), m_items(std::move(items)), m_index(index), m_currentId(std::move(currentId))
{
    setObjectName(QStringLiteral("dropdownHeaderWidget"));
    setCursor(Qt::PointingHandCursor);
    setText(titleText());
    connect(this, &QAbstractButton::clicked, this, &DropdownHeaderWidget::openMenu);
}

QString DropdownHeaderWidget::titleText() const
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. An
    // index outside the list gives an empty title.
    return m_index >= 0 && m_index < int(m_items.size()) ? rowText(m_items[size_t(m_index)], "name") : QString();
}

QSize DropdownHeaderWidget::sizeHint() const
{
    const int text = QFontMetrics(sized(font(), kTitlePx)).horizontalAdvance(titleText());
    // Text, a gap of 4 and the arrow of 24, laid out as in paintEvent: a title 100 pixels wide
    // asks for 128.
    return QSize(text + 4 + kTitleArrow, std::max(kTitleArrow, QFontMetrics(sized(font(), kTitlePx)).height()) + 8);
}

// Lets a layout squeeze the title down to 48 pixels; paintEvent then fits the text into what is
// left beside the arrow.
QSize DropdownHeaderWidget::minimumSizeHint() const { return QSize(kTitleArrow * 2, sizeHint().height()); }

void DropdownHeaderWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor color = palette().color(QPalette::WindowText);
    const QRect textRect(0, 0, width() - kTitleArrow - 4, height());
    gridpaint::drawFittedText(&p, textRect, titleText(), font(), kTitlePx, 14, Qt::AlignLeft | Qt::AlignVCenter, color);
    // The arrow follows the end of the text, measured at full size and capped at the text area, so
    // a long title keeps its arrow at the right edge.
    const int textW = std::min(textRect.width(), QFontMetrics(sized(font(), kTitlePx)).horizontalAdvance(titleText()));
    p.drawPixmap(textW + 4, (height() - kTitleArrow) / 2, ctl::iconPixmap(QStringLiteral("arrow_drop_down"), color, kTitleArrow));
}

void DropdownHeaderWidget::openMenu()
{
    QList<ChoiceMenuItem> items;
    for (const Row &item : m_items)
        items.append({rowText(item, "name"), rowText(item, "id") == m_currentId, {}});
    ChoiceMenu::Style style;
    style.checkColor = palette().color(QPalette::WindowText);
    auto *menu = new ChoiceMenu(items, style, this);
    QPointer<DropdownHeaderWidget> self(this);
    connect(menu, &ChoiceMenu::chosen, this, [self](int index) {
        if (!self || index < 0 || index >= int(self->m_items.size()))
            return;
        // The signal goes out only when openTitleItem reports success; otherwise the page and its
        // title stay as they are.
        if (HeaderFilterItems::openTitleItem(self->m_items[size_t(index)], self->m_currentId))
            Q_EMIT self->reportOpened(index);
    });
    menu->popupBelow(this);
}

// ================================================================ header filter button

HeaderFilterButton::HeaderFilterButton(Row item, QWidget *parent) : QAbstractButton(parent), m_item(std::move(item))
{
    setObjectName(QStringLiteral("headerFilterButton"));
    setCursor(Qt::PointingHandCursor);
    setText(faceText());
    setToolTip(faceText());
    connect(this, &QAbstractButton::clicked, this, &HeaderFilterButton::tapped);
}

void HeaderFilterButton::setItem(Row item)
{
    m_item = std::move(item);
    setText(faceText());
    setToolTip(faceText());
    // The preferred width follows the name, so the layout has to ask for sizeHint() again; a
    // repaint alone would keep the old width.
    updateGeometry();
    update();
}

QString HeaderFilterButton::faceText() const { return rowText(m_item, "name"); }

int HeaderFilterButton::facePixelSize() const
{
    return gridpaint::fittedPixelSize(faceText(), font(), kFaceMaxPx, kFaceMinPx, kFaceMaxTextWidth);
}

QSize HeaderFilterButton::sizeHint() const
{
    // The text counts for at most 110 pixels, so the button asks for no more than 20 + 110 + 16 =
    // 146.
    const int text = std::min(kFaceMaxTextWidth, QFontMetrics(sized(font(), facePixelSize())).horizontalAdvance(faceText()) + 1);
    return QSize(kFacePadding * 2 + text + kFaceArrow, kFaceHeight);
}

void HeaderFilterButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (isDown() || ctl::hasKeyboardFocus(this))
        p.fillRect(rect(), ctl::withOpacity(ctl::onSurfaceColor(), 0.06));
    const QColor color = ctl::onSurfaceColor();
    const int textW = std::min(kFaceMaxTextWidth, width() - kFacePadding * 2 - kFaceArrow);
    // Text and arrow are centred as one block. In a button 146 wide with 60 for the text, the
    // block is 76 wide and starts at x = 35, and the arrow is drawn at 95.
    const int contentW = std::min(textW, QFontMetrics(sized(font(), facePixelSize())).horizontalAdvance(faceText()) + 1) + kFaceArrow;
    const int x = std::max(0, (width() - contentW) / 2);
    const QRect textRect(x, 0, contentW - kFaceArrow, height());
    gridpaint::drawFittedText(&p, textRect, faceText(), font(), kFaceMaxPx, kFaceMinPx, Qt::AlignLeft | Qt::AlignVCenter, color);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 to start just after the
    // text.
    p.drawPixmap(textRect.right() + 1, (height() - kFaceArrow) / 2, ctl::iconPixmap(QStringLiteral("arrow_drop_down"), color, kFaceArrow));
}

void HeaderFilterButton::tapped()
{
    // Options win over a picker when an item has both. While a picker is open, m_picking makes
    // further clicks do nothing.
    if (HeaderFilterItems::hasOptions(m_item))
        openOptions();
    else if (HeaderFilterItems::hasPicker(m_item) && !m_picking)
        openPicker();
}

void HeaderFilterButton::openOptions()
{
    const Row &datas = m_item.at("datas");
    QList<ChoiceMenuItem> items;
    for (const Row &option : datas)
        items.append({rowText(option, "name"), HeaderFilterItems::isCurrentOption(m_item, option), {}});
    ChoiceMenu::Style style;
    // Without a span the width stays 0, which leaves the list as wide as its widest row.
    QWidget *span = m_widthWidget ? m_widthWidget.data() : parentWidget();
    style.width = span ? span->width() : 0;
    auto *menu = new ChoiceMenu(items, style, this);
    QPointer<HeaderFilterButton> self(this);
    connect(menu, &ChoiceMenu::chosen, this, [self](int index) {
        if (!self)
            return;
        // Read anew rather than captured at opening, since setItem() may have replaced the item
        // while the list was open; the index is checked against the options as they are now.
        const Row options = self->m_item.contains("datas") ? self->m_item.at("datas") : Row();
        if (!options.is_array() || index < 0 || index >= int(options.size()))
            return;
        self->setItem(HeaderFilterItems::withOption(self->m_item, options[size_t(index)]));
        Q_EMIT self->itemChanged(self->m_item, HeaderFilterItems::reloadsOnOption(self->m_item));
    });
    // The left edge comes from the span and the height from the bottom of this button. mapTo()
    // requires the span to be an ancestor of the button.
    if (span)
        menu->popup(span->mapToGlobal(QPoint(0, mapTo(span, QPoint(0, height())).y())));
    else
        menu->popupBelow(this);
}

QCoro::Task<void> HeaderFilterButton::openPicker()
{
    QPointer<HeaderFilterButton> self(this);
    // Set before the first suspension, so a click that arrives while the picker is open already
    // finds it.
    m_picking = true;
    std::optional<Row> changed;
    try {
        // The call is its own statement: GCC 12 destroys temporaries of a co_await twice.
        QCoro::Task<std::optional<Row>> picking = HeaderFilterItems::pickValue(m_item);
        changed = co_await life(std::move(picking));
    } catch (...) {
        // Comes first in the handler: whatever it rethrows leaves the coroutine here, before a
        // member is touched.
        life.rethrowIfGone();
        // The picker page could not open; the choice stays as it was.
    }
    // The button may have been destroyed during the wait, so from here on members are reached
    // through self.
    if (!self)
        co_return;
    // Cleared before the result is looked at, so a cancelled or failed picker leaves the button
    // ready for the next click.
    self->m_picking = false;
    if (!changed)
        co_return;
    self->setItem(std::move(*changed));
    // A picker's choice always reloads.
    Q_EMIT self->itemChanged(self->m_item, true);
}
