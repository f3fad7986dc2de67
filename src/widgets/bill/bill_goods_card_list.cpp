/*
 * Shows a bill's goods as a column of foldable tiles, with a totals header above and the add
 * buttons below. rebuild is the centre: it walks the page's goods lines, reuses the tiles whose
 * build key is unchanged, makes the others with buildTile, and then settles the header, the
 * buttons and any pending keyboard focus. Taps and keys come back through the tiles' callbacks and
 * the event filter, which fold a tile, open its entry, or set its quantities to zero in the shared
 * goods lines. Those lines belong to the page; the tiles are only a picture of them.
 */
#include "widgets/bill/bill_goods_card_list.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/bill_goods_grid.h"
#include "mixins/record_page_state.h"
#include "utils/image/image_util.h"
#include "utils/messages/message_util.h"
#include "utils/text/decimal.h"
#include "utils/theme/color_util.h"
#include "utils/theme/icon_util.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/view_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// A part of a tile that acts on a left click (the title, the rows); the picture and the edit mark
// have their own.
class TapBox : public QWidget
{
public:
    TapBox(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the box does nothing, so a press can be called off by dragging away.
        // The callback may rebuild the list while this handler still runs, which is why rebuild
        // only schedules old tiles for deletion.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // HexArgb keeps the alpha of the border colour in the style sheet; plain name() would drop it.
    line->setStyleSheet(QStringLiteral("background: %1;").arg(ColorUtil::borderColor().name(QColor::HexArgb)));
    return line;
}

QLabel *label(const QString &text, QWidget *parent, int pixelSize = 0, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (pixelSize > 0) {
        QFont f = l->font();
        f.setPixelSize(pixelSize);
        l->setFont(f);
    }
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The largest pixel size from `from` down to 12 at which `text` fits `width`.
int fittingPixelSize(const QFont &base, const QString &text, int width, int from)
{
    QFont f = base;
    // From 16 this measures 16, 15, 14 and 13. The floor of 12 is returned without being measured,
    // so a very long text can still be wider than the width.
    for (int size = from; size > 12; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            return size;
    }
    return 12;
}

// The colour/size rows of a goods line (none when it has no list).
const Row &detailRows(const Row &line)
{
    // Static because the function returns a reference: a local empty array would be gone when the
    // caller loops over it.
    static const Row empty = Row::array();
    const Row &v = rowValue(line, "detail");
    return v.is_array() ? v : empty;
}

} // namespace

BillGoodsCardList::BillGoodsCardList(BillCommonMixinEx *page, QWidget *parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("billGoodsCards"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("goodsCardsHeader"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 10, 16, 10);
    m_headerCount = label({}, m_header, 16, "goodsCardsCount");
    m_headerAmount = label({}, m_header, 16, "goodsCardsAmount");
    headerRow->addWidget(m_headerCount);
    headerRow->addStretch(1);
    headerRow->addWidget(m_headerAmount);
    column->addWidget(m_header);

    auto *tiles = new QWidget(this);
    m_tiles = new QVBoxLayout(tiles);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(0);
    column->addWidget(tiles);

    m_buttons = new QWidget(this);
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(10, 6, 10, 6);
    const QColor primary = views::scheme().primary;
    // The callback is passed as a pointer to member and read at the click, so onScan and
    // onAddGoods can be set or changed after construction. An unset one makes the click do
    // nothing.
    const auto addButton = [&](const QString &name, const QString &text, const QIcon &icon, std::function<void()> BillGoodsCardList::*tap) {
        auto *b = new QPushButton(icon, text, m_buttons);
        b->setObjectName(name);
        b->installEventFilter(this); // Up goes back to the last tile
        b->setFlat(true);
        QFont f = b->font();
        f.setPixelSize(16);
        f.setBold(true);
        b->setFont(f);
        connect(b, &QPushButton::clicked, this, [this, tap] {
            if (this->*tap)
                (this->*tap)();
        });
        buttonRow->addWidget(b, 1);
    };
    addButton(QStringLiteral("cardsScan"), QStringLiteral("扫码添加"), QIcon(IconUtil::scanIcon(primary, 24)), &BillGoodsCardList::onScan);
    addButton(QStringLiteral("cardsAddGoods"), QStringLiteral("添加货品"), IconUtil::glyphIcon(QStringLiteral("add"), primary, 24),
              &BillGoodsCardList::onAddGoods);
    column->addWidget(separator(this));
    column->addWidget(m_buttons);
    column->addStretch(1);
}

bool BillGoodsCardList::titleOnOneLine(const QString &name, const QString &code)
{
    // The two brackets count: a name of 9 and a code of 4 make 15 and stay on one line, while one
    // more character makes 16 and splits them.
    return (name + QLatin1Char('(') + code + QLatin1Char(')')).size() < 16;
}

QString BillGoodsCardList::shortNumber(const QString &decimalText)
{
    QString t = decimalText;
    // Zeros are cut only behind a decimal point: "12.50" becomes "12.5" and "3.00" becomes "3",
    // but "100" stays as it is.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

QWidget *BillGoodsCardList::tile(const QString &goodsId) const
{
    // m_tileIds, m_tileWidgets and m_built run in parallel, so one index serves all three. A goods
    // whose quantities are all zero has no tile and gives null here.
    const int i = int(m_tileIds.indexOf(goodsId));
    return i < 0 ? nullptr : m_tileWidgets[i];
}

SlidableRow *BillGoodsCardList::slidableTile(const QString &goodsId) const
{
    // Null for a read-only bill as well, since buildTile wraps only editable tiles in a
    // SlidableRow.
    return qobject_cast<SlidableRow *>(tile(goodsId));
}

void BillGoodsCardList::rebuild()
{
    // Tiles whose line, editing state, fold and width are unchanged are kept.
    QHash<QString, QPair<QWidget *, Built>> kept;
    // Every tile leaves the layout first and goes back in line order below, so reused tiles also
    // follow a changed order. removeWidget does not delete them; the map holds them until they are
    // reused or dropped.
    for (int i = 0; i < m_tileWidgets.size(); ++i) {
        m_tiles->removeWidget(m_tileWidgets[i]);
        kept.insert(m_tileIds[i], qMakePair(m_tileWidgets[i], m_built[i]));
    }
    m_tileWidgets.clear();
    m_tileIds.clear();
    m_built.clear();

    const GoodsLines &lines = m_page->goods.lines();
    const int width = window()->width();
    // 0 when no stock is shown, so that a change of the stock type does not remake tiles that do
    // not show it.
    const int stockType = rowStockLines && m_page->editable ? m_page->goods.cachedInputStockType() : 0;
    // The extra action needs a read-only bill that has an id, a callback, and a
    // savedTileActionShown that says yes. It is asked once per rebuild and the answer holds for
    // all tiles.
    const bool savedAction = !m_page->editable && !m_page->id.isEmpty() && savedTileAction && savedTileActionShown && savedTileActionShown();
    for (int i = 0; i < lines.size(); ++i) {
        const QString goodsId = lines.idAt(i);
        if (!GoodsLines::isLine(lines.entryAt(i)))
            continue;
        const QString mark = tileMark ? tileMark(lines.entryAt(i)).text : QString();
        // The key that decides on reuse. Whatever changes a tile's look without changing the
        // line's revision has to be part of it, or the old tile stays on screen.
        const Built built{lines.entryRevision(i), m_page->editable, isExpanded(goodsId), width, mark, stockType, savedAction};
        QWidget *t = nullptr;
        // A reused tile is taken out of the map, so what remains after the loop is exactly what
        // has to be deleted.
        if (auto it = kept.find(goodsId); it != kept.end() && it->second == built) {
            t = it->first;
            kept.erase(it);
        } else {
            t = buildTile(goodsId, i, savedAction);
        }
        // buildTile gives null when all quantities are zero. Such a line is left out of the three
        // lists, which keeps their indexes matched to the visible tiles.
        if (t) {
            m_tiles->addWidget(t);
            m_tileWidgets << t;
            m_tileIds << goodsId;
            m_built << built;
        }
    }
    // Deleted later, not at once: rebuild can run from inside a tap on one of these tiles, and its
    // mouse handler still uses the widget after the callback returns.
    for (const auto &[tile, built] : std::as_const(kept))
        tile->deleteLater();

    const BillTotals totals = m_page->goods.totalDatas();
    m_header->setVisible(lines.lineCount() > 0 && !m_page->id.isEmpty());
    // Without a quantity the header keeps its bare title and drops the amount, instead of showing
    // zeros.
    if (totals.quantity == 0) {
        m_headerCount->setText(QStringLiteral("货品明细"));
        m_headerAmount->clear();
    } else {
        m_headerCount->setText(QStringLiteral("货品明细（%1）").arg(totals.quantity));
        m_headerAmount->setText(QStringLiteral("¥ ") + QString::number(totals.amount, 'f', 2));
    }
    m_buttons->setVisible(m_page->editable);
    if (QWidget *scan = m_buttons->findChild<QWidget *>(QStringLiteral("cardsScan")))
        scan->setVisible(bool(onScan));
    if (m_focusAfterRebuild) {
        // The request is cleared as it is read, so a later rebuild does not pull the focus back
        // here. An empty id means that no neighbour was left when it was set.
        const QString next = *std::exchange(m_focusAfterRebuild, std::nullopt);
        QWidget *target = next.isEmpty() ? nullptr : keyWidgetOf(next);
        // Fallback when the wanted goods has no tile or nothing focusable: the last tile, or the
        // first visible button once there are no tiles.
        if (!target)
            target = m_tileIds.isEmpty() ? firstButton() : keyWidgetOf(m_tileIds.last());
        if (target)
            target->setFocus(Qt::OtherFocusReason);
    }
}

QWidget *BillGoodsCardList::keyWidgetOf(const QString &goodsId) const
{
    QWidget *t = tile(goodsId);
    if (!t)
        return nullptr;
    // Tried in order of use: the edit mark of an editable tile, the action of a saved one, then
    // the picture. A picture without an image has NoFocus and is passed over.
    for (const char *name : {"goodsTileEdit", "goodsTileSavedAction", "goodsTilePicture"})
        if (auto *w = t->findChild<QWidget *>(QLatin1String(name)); w && w->focusPolicy() != Qt::NoFocus)
            return w;
    return nullptr;
}

QWidget *BillGoodsCardList::firstButton() const
{
    // isVisibleTo(this) ignores whether the list itself is on screen yet. Both checks are needed,
    // because in a read-only bill the row is hidden while its buttons are not hidden themselves.
    for (const char *name : {"cardsScan", "cardsAddGoods"})
        if (auto *b = m_buttons->findChild<QWidget *>(QLatin1String(name)); b && b->isVisibleTo(this) && m_buttons->isVisibleTo(this))
            return b;
    return nullptr;
}

void BillGoodsCardList::stepFrom(const QString &goodsId, int direction)
{
    // An empty id stands for the button row, one place behind the last tile. With three tiles, Up
    // from the buttons goes from 3 to tile 2, and Down from tile 2 gives 3, which leads to the
    // first button.
    const int at = goodsId.isEmpty() ? int(m_tileIds.size()) : int(m_tileIds.indexOf(goodsId));
    const int to = at + direction;
    QWidget *target = nullptr;
    if (to >= 0 && to < m_tileIds.size())
        target = keyWidgetOf(m_tileIds[to]);
    else if (to >= m_tileIds.size() && !goodsId.isEmpty())
        target = firstButton();
    // Without a target, as with Up on the first tile, the focus stays where it is.
    if (target)
        target->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool BillGoodsCardList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    // A tile's controls carry its goods; 扫码添加 and 添加货品 carry none.
    const QString goodsId = watched->property("goodsId").toString();
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Down on the buttons is theirs (on to 添加货品).
        if (goodsId.isEmpty() && key->key() == Qt::Key_Down)
            break;
        // The key is consumed even when there is nowhere to go, so the button's own arrow key
        // handling does not move the focus elsewhere.
        stepFrom(goodsId, key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Delete:
        if (goodsId.isEmpty() || !m_page->editable)
            break;
        {
            // The keyboard goes on to the next goods (the one before after the last; the buttons
            // once none is left), as the grid's does to the next row.
            const int at = int(m_tileIds.indexOf(goodsId));
            // With tiles A, B and C, deleting B picks C, deleting C picks B, and deleting a lone
            // tile leaves an empty id. It is set before the deletion because deleteGoods does not
            // rebuild here itself: the next rebuild picks it up.
            m_focusAfterRebuild = at + 1 < m_tileIds.size() ? m_tileIds[at + 1] : at > 0 ? m_tileIds[at - 1] : QString();
        }
        deleteGoods(goodsId);
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *BillGoodsCardList::buildTile(const QString &goodsId, int index, bool savedAction)
{
    // A reference into the page's lines, good only while building. The callbacks below capture the
    // id or copied text instead, since the tile outlives this call.
    const Row &line = m_page->goods.lines().entryAt(index);
    const Decimal p = rowDecimal(line, "price");
    Decimal n;
    Decimal a;
    // Sums over all colour/size rows: at price 2.50 with quantities 3, 0 and 1, n is 4 and a is
    // 10.00.
    for (const Row &cs : detailRows(line)) {
        const Decimal q = rowDecimal(cs, "quantity");
        n += q;
        if (!q.isZero())
            a += q * p;
    }
    // Asked row by row and not through n, because rows of 2 and -2 add up to 0 and the goods still
    // needs its tile.
    bool anyQuantity = false;
    for (const Row &cs : detailRows(line))
        anyQuantity = anyQuantity || !rowDecimal(cs, "quantity").isZero();
    if (!anyQuantity)
        return nullptr;

    const bool editable = m_page->editable;
    const QColor grey = ColorUtil::labelColor();
    // Made without a parent; adding the finished tile to the list's layout in rebuild gives it
    // one. The early return above comes first, so no widget is left behind without an owner.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("goodsTile_") + goodsId);
    content->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(separator(content));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(16, 8, 16, 8);
    top->setSpacing(10);
    const QString avatar = rowText(line, "avatar_url");
    WidgetUtil::PictureBoxOptions pictureOptions;
    pictureOptions.onTap = [avatar] { ImageUtil::previewImage(avatar); };
    PictureBox *picture = WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(avatar), 40, 40, pictureOptions, content);
    picture->setObjectName(QStringLiteral("goodsTilePicture"));
    // A goods without a picture has nothing to preview: no Tab stops on it (its Enter opened an
    // empty preview); the tile's edit mark is where the keyboard opens the goods.
    if (avatar.isEmpty())
        picture->setFocusPolicy(Qt::NoFocus);
    // The event filter reads this property to know which goods a key press belongs to. A focusable
    // control without it would be treated like the add buttons.
    picture->setProperty("goodsId", goodsId);
    picture->installEventFilter(this);
    top->addWidget(picture, 0, Qt::AlignTop);

    // Title, subtitle and remark: a tap folds or unfolds the rows.
    auto *texts = new TapBox([this, goodsId] { toggle(goodsId); }, content);
    texts->setObjectName(QStringLiteral("goodsTileTexts"));
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    const QString name = rowText(line, "name");
    const QString code = rowText(line, "code");
    // What the window leaves beside the picture, the marks and the margins, but at least 60: a
    // window 360 wide gives 190. Because it depends on the window, the width is part of the build
    // key.
    const int titleWidth = std::max(60, window()->width() - 170);
    auto *titleBox = new QWidget(texts);
    titleBox->setObjectName(QStringLiteral("goodsTileTitle"));
    titleBox->setMaximumWidth(titleWidth);
    auto *titleColumn = new QVBoxLayout(titleBox);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    const QStringList titleLines = titleOnOneLine(name, code)
                                       ? QStringList{name + QLatin1Char('(') + code + QLatin1Char(')')}
                                       : QStringList{name, code};
    // The largest size to try; a title split into name and code starts smaller, and each line is
    // then fitted on its own.
    const int fromSize = titleLines.size() == 1 ? 16 : 14;
    for (const QString &t : titleLines) {
        QLabel *l = label(t, titleBox);
        QFont f = l->font();
        f.setPixelSize(fittingPixelSize(f, t, titleWidth, fromSize));
        l->setFont(f);
        titleColumn->addWidget(l);
    }
    titleRow->addWidget(titleBox);
    // A tile gets one of the two controls at most, as savedAction is true only for a read-only
    // bill.
    if (editable) {
        auto *edit = new QPushButton(IconUtil::glyphIcon(QStringLiteral("edit"), views::scheme().primary, 16), QString(), texts);
        edit->setObjectName(QStringLiteral("goodsTileEdit"));
        edit->setFlat(true);
        edit->setFixedSize(24, 24);
        edit->setToolTip(QStringLiteral("修改"));
        edit->setProperty("goodsId", goodsId);
        edit->installEventFilter(this);
        connect(edit, &QPushButton::clicked, this, [this, goodsId] { openEntry(goodsId); });
        titleRow->addWidget(edit);
    } else if (savedAction) {
        auto *action = new QPushButton(IconUtil::glyphIcon(QStringLiteral("edit_note"), views::scheme().primary, 16), QString(), texts);
        action->setObjectName(QStringLiteral("goodsTileSavedAction"));
        action->setFlat(true);
        action->setFixedSize(24, 24);
        action->setProperty("goodsId", goodsId);
        action->installEventFilter(this);
        connect(action, &QPushButton::clicked, this, [this, goodsId] {
            // The line as it is at the tap (a reload may have replaced it since the tile was built).
            if (const Row *line = m_page->goods.lines().entry(goodsId); line && savedTileAction)
                savedTileAction(goodsId, *line);
        });
        titleRow->addWidget(action);
    }
    if (tileMark) {
        if (const TileMark mark = tileMark(line); !mark.text.isEmpty()) {
            QLabel *m = label(mark.text, texts, 11, "goodsTileMark");
            m->setStyleSheet(QStringLiteral("background: %1; color: white; padding: 1px 6px; border-radius: 3px;").arg(mark.color.name()));
            titleRow->addWidget(m);
        }
    }
    titleRow->addStretch(1);
    QLabel *arrow = label(isExpanded(goodsId) ? QStringLiteral("▲") : QStringLiteral("▼"), texts, 12, "goodsTileArrow");
    titleRow->addWidget(arrow);
    textColumn->addLayout(titleRow);

    auto *subtitle = new QHBoxLayout;
    QLabel *priceLabel = label(QStringLiteral("价格:") + p.toStringAsFixed(2), texts, 0, "goodsTilePrice");
    QLabel *quantityLabel = label(QStringLiteral("数量:") + n.toString(), texts, 0, "goodsTileQuantity");
    QLabel *amountLabel = label(QStringLiteral("金额:") + a.toStringAsFixed(2), texts, 0, "goodsTileAmount");
    subtitle->addWidget(priceLabel);
    subtitle->addStretch(1);
    subtitle->addWidget(quantityLabel);
    subtitle->addStretch(1);
    subtitle->addWidget(amountLabel);
    textColumn->addLayout(subtitle);
    // A kind with a delivery date per goods (the order) shows it under the figures, empty or not.
    if (m_page->kind().showDeliveryDate)
        textColumn->addWidget(label(QStringLiteral("交货日期:") + rowText(line, "delivery_date"), texts, 0, "goodsTileDeliveryDate"));
    if (m_page->kind().retailPriceColumns) {
        const Decimal u = rowDecimal(line, "unit_price");
        // A zero retail price would be the divisor below, so the whole line is left out. Otherwise
        // a price of 80 against a retail price of 100 shows a discount of 0.8.
        if (!u.isZero()) {
            const QString d = shortNumber(p.divide(u, 4).toString());
            QLabel *retail = label(QStringLiteral("零售价:") + shortNumber(u.toString()) + QStringLiteral(" 折扣:") + d, texts, 0,
                                   "goodsTileRetail");
            retail->setStyleSheet(QStringLiteral("color: %1;").arg(grey.name()));
            textColumn->addWidget(retail);
        }
    }
    top->addWidget(texts, 1);
    column->addLayout(top);

    if (const QString remark = rowText(line, "remark"); !remark.isEmpty()) {
        auto *remarkBox = new TapBox([this, goodsId] { toggle(goodsId); }, content);
        auto *remarkRow = new QHBoxLayout(remarkBox);
        remarkRow->setContentsMargins(16, 0, 16, 6);
        QLabel *r = label({}, remarkBox, 12, "goodsTileRemark");
        r->setStyleSheet(QStringLiteral("color: %1;").arg(grey.name()));
        r->setWordWrap(true);
        // At most two lines: the text is cut to what two lines of the tile hold.
        const QString text = QStringLiteral("备注: ") + remark;
        // In a window 360 wide this is 308, and the text is cut at 596. That is a little less than
        // two full lines, because word wrap can leave the first one partly empty.
        const int width = std::max(60, window()->width() - 52);
        r->setText(QFontMetrics(r->font()).elidedText(text, Qt::ElideRight, 2 * width - 20));
        r->setMaximumHeight(2 * QFontMetrics(r->font()).lineSpacing() + 2);
        remarkRow->addWidget(r);
        column->addWidget(remarkBox);
    }

    // Built only for an unfolded tile that can be edited; the callback may return null to add
    // nothing for this goods.
    if (isExpanded(goodsId) && editable && tileExtra) {
        if (QWidget *extra = tileExtra(goodsId, content))
            column->addWidget(extra);
    }

    if (isExpanded(goodsId)) {
        const bool stockLines = editable && rowStockLines;
        const QString stockTitle = m_page->goods.cachedInputStockType() == 1 ? QStringLiteral("可用库存: ") : QStringLiteral("库存: ");
        auto *rows = new TapBox([this, goodsId] { openEntry(goodsId); }, content);
        rows->setObjectName(QStringLiteral("goodsTileRows"));
        auto *rowsColumn = new QVBoxLayout(rows);
        rowsColumn->setContentsMargins(0, 0, 0, 0);
        rowsColumn->setSpacing(0);
        const double price = p.toDouble();
        for (const Row &cs : detailRows(line)) {
            const Decimal q = rowDecimal(cs, "quantity");
            // Rows set to zero stay in the line, as after a delete, so they have to be skipped
            // here.
            if (q.isZero())
                continue;
            rowsColumn->addWidget(separator(rows));
            auto *r = new QWidget(rows);
            r->setObjectName(QStringLiteral("goodsTileRow"));
            auto *rowLayout = new QHBoxLayout(r);
            rowLayout->setContentsMargins(16, 8, 16, 8);
            rowLayout->addWidget(label(rowText(cs, "color_name"), r), 1);
            const auto fixed = [&](const QString &text, int width) {
                QLabel *l = label(text, r);
                l->setFixedWidth(width);
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                rowLayout->addWidget(l);
            };
            fixed(rowText(cs, "size_name"), 80);
            fixed(q.toString(), 80);
            // Doubles serve only the text of this row; the tile's amount above is summed in
            // Decimal, so no rounding error builds up there.
            fixed(QStringLiteral("¥") + QString::number(q.toDouble() * price, 'f', 2), 120);
            rowsColumn->addWidget(r);
            if (stockLines) {
                const qint64 stock = rowInt(cs, "stock");
                // Equal is enough: a stock of 5 covers a quantity of 5 but is short for 6.
                const bool short_ = Decimal(stock) < q;
                QColor color = short_ ? views::scheme().error : views::scheme().onSurface;
                // Enough stock is shown at about half opacity, so that the shortages stand out.
                // The HexArgb name below carries this alpha into the style sheet.
                if (!short_)
                    color.setAlpha(128);
                auto *stockRow = new QWidget(rows);
                stockRow->setObjectName(QStringLiteral("goodsTileStock"));
                stockRow->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
                auto *stockLayout = new QHBoxLayout(stockRow);
                stockLayout->setContentsMargins(16, 0, 16, 6);
                stockLayout->addWidget(label(stockTitle + QString::number(stock), stockRow, 12));
                stockLayout->addStretch(1);
                if (short_)
                    stockLayout->addWidget(label(QStringLiteral("库存不足"), stockRow, 12));
                rowsColumn->addWidget(stockRow);
            }
        }
        column->addWidget(rows);
    }

    // A read-only tile is returned bare, without the swipe action for deleting.
    if (!editable)
        return content;
    SlidableActionButton *remove = WidgetUtil::commonSlidableAction(QStringLiteral("delete"), QStringLiteral("删除"), {}, std::nullopt,
                                                                   [this, goodsId] { deleteGoods(goodsId); });
    auto *row = new SlidableRow(content, {remove});
    row->setObjectName(QStringLiteral("goodsTileRow_") + goodsId);
    return row;
}

void BillGoodsCardList::toggle(const QString &goodsId)
{
    // The fold is kept by goods id and not in the tile, so it survives when the tile is remade. It
    // is also part of the build key, so rebuild replaces this tile and keeps the others that still
    // match.
    if (m_collapsed.contains(goodsId))
        m_collapsed.remove(goodsId);
    else
        m_collapsed.insert(goodsId);
    rebuild();
}

void BillGoodsCardList::openEntry(const QString &goodsId)
{
    // The rows call this in a read-only bill too, where the tap must do nothing.
    if (m_page->editable)
        RecordPageState::start(m_page->goods.changeDetailData(goodsId));
}

void BillGoodsCardList::deleteGoods(const QString &goodsId)
{
    // Checked here as well as in the key handler, because the swipe action calls this directly.
    if (!m_page->editable)
        return;
    // Every row back to 0: the goods stays picked, its rows are not saved.
    GoodsLines &lines = m_page->goods.lines();
    const Row *line = lines.entry(goodsId);
    if (!line)
        return;
    // Colours are gathered before anything is cleared, since clearColor changes the rows this loop
    // reads. Rows red/S, red/M and blue/S give two colours and so two calls, each covering all
    // sizes of its colour.
    QStringList colours;
    for (const Row &cs : detailRows(*line))
        if (const QString c = rowText(cs, "color_id"); !colours.contains(c))
            colours << c;
    MessageUtil::playScanShortSound();
    for (const QString &c : std::as_const(colours))
        lines.clearColor(goodsId, c);
    // Comes after the clearing, so that the remark is worked out from the emptied rows.
    BillGoodsGrid::refreshBillGoodsRemark(lines, goodsId);
}
