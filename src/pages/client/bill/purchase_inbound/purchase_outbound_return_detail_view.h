#pragma once
// The purchase return editor's screen: the goods bill editor with the return's money card under
// the goods (本单应收; 本单实收 with its 收全款/未收款 switch; 付款方式), shown once the bill has goods.
// A phone shows the goods as cards, with the header scrolling above them.
#include "widgets/bill/bill_goods_editor_page.h"

class QLabel;
class QLineEdit;
class QPushButton;
class PurchaseMoneyCard;
class PurchaseOutboundReturnDetailPageState;

class PurchaseOutboundReturnDetailPage : public BillGoodsEditorPage
{
    Q_OBJECT
public:
    explicit PurchaseOutboundReturnDetailPage(PurchaseOutboundReturnDetailPageState *state, QWidget *parent = nullptr);

    PurchaseOutboundReturnDetailPageState *purchaseReturn() const { return m_return; }
    QWidget *moneyCard() const;
    QLabel *receivableLabel() const;
    QPushButton *receivedSwitch() const;
    QLineEdit *receivedInput() const;
    QPushButton *accountButton() const;

private:
    PurchaseOutboundReturnDetailPageState *m_return;
    PurchaseMoneyCard *m_money = nullptr;
};
