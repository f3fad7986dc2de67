#pragma once
// The customer return notice editor (退货通知): a customer announces goods it will send back. A
// return bill without money, payments or a company page: the shared return header and goods
// (ReturnBillState), the goods and option checks before saving, the kind's row in bill_kind.cpp.
#include "pages/client/bill/sale_inbound_return/return_bill_state.h"

class CustomerReturnNoticeDetailPageState : public ReturnBillState
{
    Q_OBJECT
public:
    using ReturnBillState::ReturnBillState;

    const BillKind &kind() const override;
    QCoro::Task<bool> beforeSave(Row extra) override;
};

class Page;
// "/client_customer_return_notice_detail"
Page *createCustomerReturnNoticeDetailPage();
