#pragma once
// The customer return notice editor (退货通知): a goods bill of the customer return notice kind
// with its customer, warehouse, business date and remark.
#include "mixins/bill_common_mixin_ex.h"
#include "mixins/goods_entry_panel_args.h"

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
    QCoro::Task<void> changeDetailDataBase(QString goodsId) override;
    // What the picker and the entry panel of this bill are opened with.
    GoodsEntryPanelArgs panelArgs() const;
};

class Page;
// "/client_customer_return_notice_detail"
Page *createCustomerReturnNoticeDetailPage();
