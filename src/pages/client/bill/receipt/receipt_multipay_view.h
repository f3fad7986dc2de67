#pragma once
// The multi-payment receipt's screen: the generic money bill view with a card of one amount per
// pay way (two a row on a phone-width window, four otherwise) under the header.
#include "widgets/bill/bill_money_editor_page.h"

class QLineEdit;
class PayWayGrid;
class ReceiptMultipayPageState;

class ReceiptMultipayPage : public BillMoneyEditorPage
{
    Q_OBJECT
public:
    explicit ReceiptMultipayPage(ReceiptMultipayPageState *state, QWidget *parent = nullptr);

    ReceiptMultipayPageState *multipayState() const;
    // The amount field of pay way `index` (in the order of the state's pay ways); nullptr beyond.
    QLineEdit *payWayField(int index) const;
    int payWayFieldCount() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshPayWays();
    QWidget *m_card;
    PayWayGrid *m_payWays;
};
