#pragma once
// The customer return notice editor (退货通知): a goods bill of the customer return notice kind
// with its customer, warehouse, business date and remark.
#include "mixins/bill_common_mixin_ex.h"

class CustomerReturnNoticeDetailPageState : public BillCommonMixinEx
{
    Q_OBJECT
public:
    using BillCommonMixinEx::BillCommonMixinEx;

    const BillKind &kind() const override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> initAfterDoAdd() override;
    bool checkBeforeInput() override;
    Row inputExtraFilter() const override;
    QCoro::Task<void> selectAddGoods() override;
};

class Page;
// "/client_customer_return_notice_detail"
Page *createCustomerReturnNoticeDetailPage();
