#pragma once
// The multi-payment receipt's screen: the generic money bill view with a card of one amount per
// pay way (two a row on a phone-width window, four otherwise) under the header.
#include "widgets/bill/bill_money_editor_page.h"

#include <QLabel>
#include <QPointer>

class QGridLayout;
class QLineEdit;
class ReceiptMultipayPageState;

class ReceiptMultipayPage : public BillMoneyEditorPage
{
    Q_OBJECT
public:
    explicit ReceiptMultipayPage(ReceiptMultipayPageState *state, QWidget *parent = nullptr);

    ReceiptMultipayPageState *multipayState() const;
    // The amount field of pay way `index` (in the order of the state's pay ways); nullptr beyond.
    QLineEdit *payWayField(int index) const;
    int payWayFieldCount() const { return int(m_fields.size()); }
    // Why a typed amount is refused, as "现金：…" (hidden while none is).
    QLabel *refusalLabel() const { return m_reason.data(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshPayWays();
    void showRefusal();
    QWidget *m_card;
    QGridLayout *m_grid;
    QList<QLineEdit *> m_fields;
    QPointer<QLabel> m_reason;
    QString m_shownIds;
    int m_columns = 0;
};
