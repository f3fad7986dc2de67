#pragma once
// The customer-return editors' screen: the goods bill editor whose goods cards carry the
// 上新/补货 mark. The wholesale return adds its money and its own bars:
// - tablet and desktop: the tool block's fields in the return's rows (收货仓库/退货客户 over
//   销售员/退货方式 with the pay-way inputs beside them, then 业务日期/价格类型/手工单号 and, with
//   pay ways, 应付/实付, then 备注), and the shop-return reference at the right end of the strip;
// - phone: the money card (本单应退, 本单实退, the pay-way inputs) once the bill has goods, and
//   the footer with the totals and the bill's buttons.
#include "widgets/bill/bill_goods_editor_page.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

class BillFooterBar;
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

    QLineEdit *payWayInput(int index) const;
    // The phone's money card and its 本单应退/本单实退.
    QWidget *moneyCard() const { return m_money; }
    QLabel *payableLabel() const { return m_payable; }
    QLabel *paidLabel() const { return m_paid; }
    // The pay-way inputs' box (beside the four fields on a wide window, in the money card on a phone).
    QWidget *payWayBox() const { return m_payBox; }
    // 应付 and 实付 of the tool block (read-only; shown with pay ways).
    QLineEdit *dueField() const { return m_dueField; }
    QLineEdit *paidField() const { return m_paidField; }
    // The strip's 退货单号/选择退货单, nullptr while not shown.
    QPushButton *returnButton() const;
    // The phone's footer under the goods (both kinds): 数量/金额 and the bill's buttons.
    QWidget *footer() const;
    QLabel *footerQuantity() const;
    QLabel *footerAmount() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Shown on a phone while the bill has goods lines, and while the wholesale return is edited.
    void refreshFooter();
    bool savesFromFooter() const override { return m_return != nullptr; }
    QAbstractButton *footerActionButton(const QString &key) const override;

private:
    void buildMoney();
    void refreshMoney();
    void refreshReturnButton();
    // Where the money goes for the window as it is now (after the page's own queued rebuild).
    void placeMoney();

    ReturnBillState *m_bill;
    SaleInboundReturnDetailPageState *m_return;
    QWidget *m_money = nullptr;
    QWidget *m_payBox = nullptr;
    class PayWayGrid *m_payWays = nullptr;
    QLabel *m_payable = nullptr;
    QLabel *m_paid = nullptr;
    QWidget *m_dueBox = nullptr;
    QLineEdit *m_dueField = nullptr;
    QLineEdit *m_paidField = nullptr;
    QPointer<QPushButton> m_returnButton;
    BillFooterBar *m_footer = nullptr;
    bool m_moneyInBlock = false;
};
