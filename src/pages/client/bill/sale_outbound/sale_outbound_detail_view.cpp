#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"

#include "widgets/bill/pay_way_grid.h"
#include "widgets/controls/label_focus.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "mixins/record_page_state.h"
#include "utils/session/option_util.h"
#include "utils/text/number_input_limit.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/last_outbound_block.h"

#include <QPointer>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SaleOutboundDetailPage::SaleOutboundDetailPage(SaleOutboundDetailPageState *state, QWidget *parent)
    : BillGoodsEditorPage(state, parent), m_outbound(state)
{
    m_money = new QWidget(this);
    m_money->setObjectName(QStringLiteral("outboundMoney"));
    auto *column = new QVBoxLayout(m_money);
    column->setContentsMargins(12, 2, 12, 2);
    auto *figures = new QHBoxLayout();
    m_receivable = new QLabel(m_money);
    m_receivable->setObjectName(QStringLiteral("receivable"));
    m_received = new QLabel(m_money);
    m_received->setObjectName(QStringLiteral("received"));
    figures->addWidget(m_receivable);
    figures->addWidget(m_received);
    figures->addStretch(1);
    column->addLayout(figures);
    auto *payGrid = new QGridLayout();
    payGrid->setHorizontalSpacing(5);
    payGrid->setVerticalSpacing(5);
    column->addLayout(payGrid);
    // A double click on a pay way's name, or Ctrl+Enter in its input, fills in what is left to pay.
    m_payWays = new PayWayGrid(m_money, payGrid,
                               {[this](int i, const QString &text) { m_outbound->setPayWayText(i, text); },
                                [this](int i) { m_outbound->fillPayWay(i); }});

    m_credit = new QWidget(m_money);
    m_credit->setObjectName(QStringLiteral("creditStrip"));
    auto *creditRow = new QHBoxLayout(m_credit);
    creditRow->setContentsMargins(0, 4, 0, 4);
    for (int i = 0; i < 6; ++i) {
        auto *cell = new QLabel(m_credit);
        cell->setAlignment(Qt::AlignCenter);
        cell->setObjectName(QStringLiteral("credit_%1").arg(i));
        cell->installEventFilter(this);
        creditRow->addWidget(cell, 1);
        m_creditCells << cell;
    }
    column->addWidget(m_credit);
    // Under the header, above the barcode line and the goods.
    bodyLayout()->insertWidget(bodyLayout()->indexOf(headerForm()) + 1, m_money);

    // A phone shows the goods as cards: each tile marks a goods new to the customer (上新) or
    // shipped before (补货), carries the last-outbound block while editing and the rows' stock.
    LastOutboundBlock::markCards(goodsCards(), state, state->lastOutbound, true);
    if (BillGoodsCardList *cards = goodsCards())
        cards->rowStockLines = true;
    // On a phone the header and the money scroll with the goods cards.
    scrollWithCardsWhenNarrow(headerForm());
    scrollWithCardsWhenNarrow(m_money);
    // The remark holds at most 200 characters.
    if (QLineEdit *remark = remarkInput())
        remark->setMaxLength(200);
    connect(state, &BillCommonCore::changed, this, [this] { refreshMoney(); });
    refreshMoney();
}

QLineEdit *SaleOutboundDetailPage::payWayInput(int index) const { return m_payWays->input(index); }

QLabel *SaleOutboundDetailPage::payWayLabel(int index) const { return m_payWays->label(index); }

void SaleOutboundDetailPage::resizeEvent(QResizeEvent *event)
{
    BillGoodsEditorPage::resizeEvent(event);
    refreshMoney();
}

void SaleOutboundDetailPage::refreshMoney()
{
    SaleOutboundDetailPageState &s = *m_outbound;
    const bool selfShop = OptionSetting::toBool(rowValue(s.dataItem, "is_self_shop"));
    const auto &entries = s.payWays.entries();
    const int columns = width() >= 720 ? 4 : 2;
    // Wide windows show every pay way but none for an own shop; phones show what was paid on a bill
    // that is not being edited.
    m_payWays->show(entries, columns, s.editable, [&](int i) {
        return columns == 4 ? !selfShop : (s.editable || !s.payWays.amount(i).isZero());
    });
    m_receivable->setText(QStringLiteral("应收：") + s.receivableText());
    m_received->setText(QStringLiteral("实收：") + s.receivedText());
    m_receivable->setVisible(!selfShop);
    m_received->setVisible(!selfShop && !s.payWays.isEmpty());

    m_credit->setVisible(s.showsCreditStrip());
    if (s.showsCreditStrip()) {
        const QList<CustomerCredit::Cell> cells = CustomerCredit::stripCells(s.customerCredit, s.money());
        for (int i = 0; i < cells.size() && i < m_creditCells.size(); ++i)
            m_creditCells[i]->setText(cells[i].title + QLatin1Char('\n') + cells[i].value);
    }
}

bool SaleOutboundDetailPage::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on the credit strip reads the figures again.
    if (event->type() == QEvent::MouseButtonRelease && m_creditCells.contains(qobject_cast<QLabel *>(watched))) {
        RecordPageState::start([](QPointer<SaleOutboundDetailPageState> s) -> QCoro::Task<void> {
            const PageLife life = s->life;
            try {
                co_await life(s->resetCustomerCredit());
            } catch (...) {
                life.rethrowIfGone();
            }
        }(QPointer<SaleOutboundDetailPageState>(m_outbound)));
        return true;
    }
    return BillGoodsEditorPage::eventFilter(watched, event);
}

Page *createSaleOutboundDetailPage(bool isCompany)
{
    return new SaleOutboundDetailPage(new SaleOutboundDetailPageState(isCompany));
}
