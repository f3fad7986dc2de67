#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_view.h"

#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "mixins/record_page_state.h"
#include "utils/text/number_input_limit.h"
#include "utils/theme/color_util.h"
#include "widgets/bill/bill_goods_card_list.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// 本单实收: two decimals, never negative.
NumberInputRule receivedRule()
{
    NumberInputRule r;
    r.digit = 2;
    r.isNegative = false;
    return r;
}

// The line between two rows of the card, in the border colour.
QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("moneyDivider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, ColorUtil::borderColor());
    line->setPalette(palette);
    return line;
}

} // namespace

PurchaseOutboundReturnDetailPage::PurchaseOutboundReturnDetailPage(PurchaseOutboundReturnDetailPageState *state, QWidget *parent)
    : BillGoodsEditorPage(state, parent), m_return(state)
{
    m_money = new QFrame(this);
    m_money->setObjectName(QStringLiteral("returnMoney"));
    auto *grid = new QGridLayout(m_money);
    grid->setContentsMargins(12, 4, 12, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(2, 1);

    grid->addWidget(new QLabel(QStringLiteral("本单应收"), m_money), 0, 0);
    m_receivable = new QLabel(m_money);
    m_receivable->setObjectName(QStringLiteral("receivable"));
    m_receivable->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_receivable, 0, 1, 1, 2);
    grid->addWidget(divider(m_money), 1, 0, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("本单实收"), m_money), 2, 0);
    m_switch = new QPushButton(m_money);
    m_switch->setObjectName(QStringLiteral("receivedSwitch"));
    m_switch->setFlat(true);
    m_switch->setCursor(Qt::PointingHandCursor);
    connect(m_switch, &QPushButton::clicked, this, [this] { m_return->toggleReceivedMoney(); });
    grid->addWidget(m_switch, 2, 1);
    m_received = new QLineEdit(m_money);
    m_received->setObjectName(QStringLiteral("receivedInput"));
    m_received->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_received->setMaxLength(10);
    m_received->setFrame(false);
    auto *limit = new NumberInputLimit(receivedRule(), m_received);
    limit->attachTo(m_received);
    m_received->setValidator(limit);
    connect(m_received, &QLineEdit::textEdited, this, [this](const QString &text) { m_return->setReceivedText(text); });
    connect(m_received, &QLineEdit::returnPressed, this, [this] { m_return->submitReceivedText(); });
    grid->addWidget(m_received, 2, 2);
    grid->addWidget(divider(m_money), 3, 0, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("付款方式"), m_money), 4, 0);
    m_account = new QPushButton(m_money);
    m_account->setObjectName(QStringLiteral("balanceAccount"));
    m_account->setFlat(true);
    m_account->setStyleSheet(QStringLiteral("text-align: right;"));
    connect(m_account, &QPushButton::clicked, this, [this] {
        if (m_return->editable && m_return->canReceiveMoney())
            RecordPageState::start(m_return->pickHeaderField(PurchaseOutboundReturnDetailPageState::accountField()));
    });
    grid->addWidget(m_account, 4, 1, 1, 2);

    // Under the goods, above the remark's place and the footers.
    const int at = bodyLayout()->indexOf(payInfoLabel());
    bodyLayout()->insertWidget(at < 0 ? bodyLayout()->count() : at, m_money);

    // A phone shows the goods as cards with each row's stock while editing; the header scrolls
    // with them.
    if (BillGoodsCardList *cards = goodsCards())
        cards->rowStockLines = true;
    scrollWithCardsWhenNarrow(headerForm());

    connect(state, &BillCommonCore::changed, this, [this] { refreshMoney(); });
    refreshMoney();
}

void PurchaseOutboundReturnDetailPage::refreshMoney()
{
    PurchaseOutboundReturnDetailPageState &s = *m_return;
    // The money card is there once the bill has goods.
    m_money->setVisible(!s.loading && s.goods.lines().lineCount() > 0);
    m_receivable->setText(s.billAmount().toStringAsFixed(2));
    const bool canEditMoney = s.editable && s.canReceiveMoney();
    m_switch->setVisible(canEditMoney);
    m_switch->setText(s.receivedMoney().isZero() ? QStringLiteral("收全款") : QStringLiteral("未收款"));
    const QString received = rowText(s.dataItem, "received_money");
    // Typing keeps its cursor: the text is set only when the bill's differs.
    if (m_received->text() != received)
        m_received->setText(received);
    m_received->setReadOnly(!canEditMoney);
    m_account->setText(rowText(s.dataItem, "balance_account_name"));
    m_account->setEnabled(canEditMoney);
}

Page *createPurchaseOutboundReturnDetailPage()
{
    return new PurchaseOutboundReturnDetailPage(new PurchaseOutboundReturnDetailPageState());
}
