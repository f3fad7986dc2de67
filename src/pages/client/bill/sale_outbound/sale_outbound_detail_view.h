#pragma once
// The sale outbound editor's screen: the goods bill editor with the bill's money under its header
// (the pay-way inputs, 应收 and 实收) and, while editing, the customer's credit strip.
#include "widgets/bill/bill_goods_editor_page.h"

#include <QList>

class QGridLayout;
class QLabel;
class QLineEdit;
class SaleOutboundDetailPageState;

class SaleOutboundDetailPage : public BillGoodsEditorPage
{
    Q_OBJECT
public:
    explicit SaleOutboundDetailPage(SaleOutboundDetailPageState *state, QWidget *parent = nullptr);

    SaleOutboundDetailPageState *outbound() const { return m_outbound; }
    // The amount input of the pay way at that position of the list, nullptr when there is none.
    QLineEdit *payWayInput(int index) const;
    QLabel *payWayLabel(int index) const;
    QLabel *receivableLabel() const { return m_receivable; }
    QLabel *receivedLabel() const { return m_received; }
    QWidget *creditStrip() const { return m_credit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshMoney();

    SaleOutboundDetailPageState *m_outbound;
    QWidget *m_money = nullptr;
    class PayWayGrid *m_payWays = nullptr;
    QLabel *m_receivable = nullptr;
    QLabel *m_received = nullptr;
    QWidget *m_credit = nullptr;
    QList<QLabel *> m_creditCells;
};
