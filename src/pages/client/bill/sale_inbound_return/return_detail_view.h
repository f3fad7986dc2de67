#pragma once
// The customer-return editors' screen: the goods bill editor whose goods cards carry the
// 上新/补货 mark, and on the wholesale return the money under the header (本单应退, 本单实退 and the
// pay-way inputs).
#include "widgets/bill/bill_goods_editor_page.h"

#include <QList>

class QGridLayout;
class QLabel;
class QLineEdit;
class ReturnBillState;
class SaleInboundReturnDetailPageState;

class ReturnDetailPage : public BillGoodsEditorPage
{
    Q_OBJECT
public:
    // `money`: the wholesale return whose pay ways the page shows; null for the notice.
    ReturnDetailPage(ReturnBillState *state, SaleInboundReturnDetailPageState *money, QWidget *parent = nullptr);

    QLineEdit *payWayInput(int index) const { return m_payInputs.value(index); }
    QLabel *payableLabel() const { return m_payable; }
    QLabel *paidLabel() const { return m_paid; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshMoney();
    // The money stays right under the header fields, also where the tool block arranges the body.
    void placeMoney();

    SaleInboundReturnDetailPageState *m_return;
    QWidget *m_money = nullptr;
    QGridLayout *m_payGrid = nullptr;
    QList<QLabel *> m_payLabels;
    QList<QLineEdit *> m_payInputs;
    QLabel *m_payable = nullptr;
    QLabel *m_paid = nullptr;
    int m_columns = 0;
};
