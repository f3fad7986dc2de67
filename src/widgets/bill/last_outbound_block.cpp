/*
 * Shows one goods' last outbound as a small grid of labels and starts loading it on a left click.
 * The block keeps no data: each refresh asks m_infos again, and a click only calls m_load, so a
 * loaded answer appears once the core emits changed. markCards connects a card list to the same
 * information for its tile marks and, if wanted, its blocks.
 */
#include "widgets/bill/last_outbound_block.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/last_outbound_infos.h"
#include "mixins/record_page_state.h"
#include "utils/theme/theme_util.h"
#include "widgets/bill/bill_goods_card_list.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

LastOutboundBlock::LastOutboundBlock(BillCommonCore *state, std::function<const Row &()> infos, std::function<void(QString)> load,
                                     QString goodsId, QWidget *parent)
    : QWidget(parent), m_infos(std::move(infos)), m_load(std::move(load)), m_goodsId(goodsId.trimmed())
{
    setObjectName(QStringLiteral("lastSale_") + m_goodsId);
    setCursor(Qt::PointingHandCursor);
    // Must exist before refresh runs, which puts its labels into it.
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(16, 2, 16, 2);
    m_grid->setVerticalSpacing(0);
    connect(state, &BillCommonCore::changed, this, &LastOutboundBlock::refresh);
    refresh();
}

// Both functions hold a reference to lastOutbound, so it must outlive the block. The spelled-out
// return type keeps the first one from returning a copy.
LastOutboundBlock::LastOutboundBlock(BillCommonCore *state, LastOutboundInfos &lastOutbound, QString goodsId, QWidget *parent)
    : LastOutboundBlock(
          state, [&lastOutbound]() -> const Row & { return lastOutbound.infos; },
          [&lastOutbound](QString id) { RecordPageState::start(lastOutbound.load(std::move(id))); }, std::move(goodsId), parent)
{
}

void LastOutboundBlock::markCards(BillGoodsCardList *cards, BillCommonCore *state, LastOutboundInfos &lastOutbound, bool withBlocks)
{
    if (!cards)
        return;
    LastOutboundInfos *infos = &lastOutbound;
    cards->tileMark = [infos](const Row &line) {
        const QString mark = infos->mark(line);
        // Green for 上新, blue for any other mark.
        return BillGoodsCardList::TileMark{mark, mark == QLatin1String("上新") ? QColor(0x2e, 0x7d, 0x32) : QColor(0x15, 0x65, 0xc0)};
    };
    // Without blocks, tileExtra is left as it was, not cleared.
    if (withBlocks)
        cards->tileExtra = [state, infos](const QString &goodsId, QWidget *parent) -> QWidget * {
            return new LastOutboundBlock(state, *infos, goodsId, parent);
        };
}

void LastOutboundBlock::refresh()
{
    // Deleting a label also takes it out of the grid, so the cells are free for the new ones.
    qDeleteAll(m_cells);
    m_cells.clear();
    const ThemeData &theme = ThemeUtil::currentThemeData();
    QColor textColor = theme.colorScheme.onSurface;
    textColor.setAlphaF(0.8f);
    auto cell = [&](const QString &text, int row, int column, int span = 1, const QColor &color = QColor()) {
        auto *label = new QLabel(text, this);
        QFont f = label->font();
        f.setPixelSize(12);
        label->setFont(f);
        // An invalid colour, the default, stands for the normal text colour.
        const QColor c = color.isValid() ? color : textColor;
        label->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4);").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()));
        m_grid->addWidget(label, row, column, 1, span, span > 1 ? Qt::AlignCenter : Qt::AlignLeft);
        m_cells << label;
    };
    const std::string key = toStd(m_goodsId);
    const Row &infos = m_infos();
    // A missing entry means not loaded yet; an entry without a date means nothing was shipped.
    // This test must come first, since infos[key] below needs the key to exist.
    if (!infos.is_object() || !infos.contains(key)) {
        cell(QStringLiteral("点击查看最后发货信息"), 0, 0, 3, theme.primaryColor());
        return;
    }
    const Row &info = infos[key];
    if (rowText(info, "bill_date").isEmpty()) {
        cell(QStringLiteral("还未发过货"), 0, 0, 3);
        return;
    }
    // Created column by column, so texts() gives number, date, salesman, pieces, amount rather
    // than reading order.
    cell(QStringLiteral("最后发货单号:") + rowText(info, "bill_code"), 0, 0);
    cell(QStringLiteral("最后发货日期:") + rowText(info, "bill_date"), 1, 0);
    cell(QStringLiteral("销售员:") + rowText(info, "salesman_name"), 0, 1);
    cell(QStringLiteral("出货数:") + rowText(info, "quantity"), 1, 1);
    cell(QStringLiteral("金额:") + rowText(info, "amount"), 1, 2);
}

QStringList LastOutboundBlock::texts() const
{
    QStringList out;
    for (const QLabel *l : m_cells)
        out << l->text();
    return out;
}

void LastOutboundBlock::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the block and released outside loads nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_load(m_goodsId);
    QWidget::mouseReleaseEvent(event);
}
