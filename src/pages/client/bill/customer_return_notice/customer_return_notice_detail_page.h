#pragma once
// The customer return notice editor (退货通知): a customer announces goods it will send back. A
// return bill without money, payments or a company page: the shared return header and goods
// (ReturnBillState), the goods and option checks before saving, the kind's row in bill_kind.cpp.
// A tablet or desktop has the kind's tool block (its fields in three rows); a phone has the
// fields as tiles on three cards and a footer with the totals and the bill's actions.
#include "pages/client/bill/sale_inbound_return/return_bill_state.h"
#include "pages/client/bill/sale_inbound_return/return_detail_view.h"

class CustomerReturnNoticeDetailPageState : public ReturnBillState
{
    Q_OBJECT
public:
    using ReturnBillState::ReturnBillState;

    const BillKind &kind() const override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    QList<BillHeaderField> headerFields() const override;
    // The 结算价/吊牌价 switch ends the strip of every viewed saved notice.
    QList<BillMenuItem> toolStripExtraButtons() override;
    // 批量修改 also before the first goods line; a phone's footer carries 刷新价格 instead.
    QList<BillMenuItem> editingToolButtons() override;
};

class CustomerReturnNoticeDetailPage : public ReturnDetailPage
{
    Q_OBJECT
public:
    explicit CustomerReturnNoticeDetailPage(CustomerReturnNoticeDetailPageState *state, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // While the footer shows (a phone, goods lines): a notice without it keeps them in the app bar,
    // so they are never out of reach.
    bool savesFromFooter() const override;

private:
    void refreshLayout();
};

class Page;
// "/client_customer_return_notice_detail"
Page *createCustomerReturnNoticeDetailPage();
