#pragma once
// The purchase return editor's screen: the goods bill editor with the return's money card under
// the goods (本单应收; 本单实收 with its 收全款/未收款 switch; 付款方式), shown once the bill has goods.
// A phone shows the goods as cards, with the header scrolling above them.
#include "widgets/bill/bill_goods_editor_page.h"

class QLabel;
class QLineEdit;
class QPushButton;
class PurchaseOutboundReturnDetailPageState;

class PurchaseOutboundReturnDetailPage : public BillGoodsEditorPage
{
    Q_OBJECT
public:
    explicit PurchaseOutboundReturnDetailPage(PurchaseOutboundReturnDetailPageState *state, QWidget *parent = nullptr);

    PurchaseOutboundReturnDetailPageState *purchaseReturn() const { return m_return; }
    QWidget *moneyCard() const { return m_money; }
    QLabel *receivableLabel() const { return m_receivable; }
    QPushButton *receivedSwitch() const { return m_switch; }
    QLineEdit *receivedInput() const { return m_received; }
    QPushButton *accountButton() const { return m_account; }

private:
    void refreshMoney();

    PurchaseOutboundReturnDetailPageState *m_return;
    QWidget *m_money = nullptr;
    QLabel *m_receivable = nullptr;
    QPushButton *m_switch = nullptr;
    QLineEdit *m_received = nullptr;
    QPushButton *m_account = nullptr;
};
