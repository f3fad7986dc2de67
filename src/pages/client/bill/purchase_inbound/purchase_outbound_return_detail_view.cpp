/*
 * Puts the purchase return's money card into the shared goods editor screen. The constructor fills
 * a declaration with the card's texts and object names, builds the card from it, finds its place
 * in the page body and then adjusts the phone layout. The accessors only forward to that card, so
 * they rely on the constructor having run.
 */
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_view.h"

#include "pages/client/bill/purchase_inbound/purchase_money_card.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "widgets/bill/bill_goods_card_list.h"

#include <QLabel>
#include <QVBoxLayout>

PurchaseOutboundReturnDetailPage::PurchaseOutboundReturnDetailPage(PurchaseOutboundReturnDetailPageState *state, QWidget *parent)
    : BillGoodsEditorPage(state, parent), m_return(state)
{
    PurchaseMoneyCardDecl card;
    card.objectName = QStringLiteral("returnMoney");
    card.dueLabel = QStringLiteral("本单应收");
    card.dueName = QStringLiteral("receivable");
    card.switchName = QStringLiteral("receivedSwitch");
    card.inputName = QStringLiteral("receivedInput");
    card.fullText = QStringLiteral("收全款");
    card.noneText = QStringLiteral("未收款");
    card.dividerName = QStringLiteral("moneyDivider");
    card.accountField = PurchaseOutboundReturnDetailPageState::accountField();
    // The declaration is moved into the card, so each field has to be set above this line.
    m_money = new PurchaseMoneyCard(state, std::move(card), this);

    // Under the goods, above the remark's place and the footers.
    const int at = bodyLayout()->indexOf(payInfoLabel());
    // indexOf returns -1 when the label is not in the body layout, and the card then goes to the
    // end. With the label at position 3 the card takes 3 and the label moves to 4.
    bodyLayout()->insertWidget(at < 0 ? bodyLayout()->count() : at, m_money);

    // A phone shows the goods as cards with each row's stock while editing; the header scrolls
    // with them.
    if (BillGoodsCardList *cards = goodsCards())
        cards->rowStockLines = true;
    scrollWithCardsWhenNarrow(headerForm());

    m_money->refresh();
}

QWidget *PurchaseOutboundReturnDetailPage::moneyCard() const { return m_money; }
QLabel *PurchaseOutboundReturnDetailPage::receivableLabel() const { return m_money->dueLabel(); }
QPushButton *PurchaseOutboundReturnDetailPage::receivedSwitch() const { return m_money->moneySwitch(); }
QLineEdit *PurchaseOutboundReturnDetailPage::receivedInput() const { return m_money->moneyInput(); }
QPushButton *PurchaseOutboundReturnDetailPage::accountButton() const { return m_money->accountButton(); }

Page *createPurchaseOutboundReturnDetailPage()
{
    return new PurchaseOutboundReturnDetailPage(new PurchaseOutboundReturnDetailPageState());
}
