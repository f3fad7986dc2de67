#pragma once
// The payable fee editor (应付费用单): a money bill of a supplier, a fee item, an amount in exact
// decimals and a remark. A draft opens in edit mode at once.
#include "mixins/bill_common_mixin.h"

class PayableFeeDetailPageState : public BillCommonMixin
{
    Q_OBJECT
public:
    using BillCommonMixin::BillCommonMixin;

    const BillKind &kind() const override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<void> afterReload(Row record) override;
    // The amount field's text as a JSON number of its shortest text; raises for a non-number.
    std::optional<Row> pageSaveValue(const QString &field) const override;
};

class Page;
// "/client_payable_fee_detail"
Page *createPayableFeeDetailPage();
