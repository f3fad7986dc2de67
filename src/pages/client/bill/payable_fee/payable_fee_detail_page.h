#pragma once
// The payable fee editor (应付费用单, "/client_payable_fee_detail"): a fee owed to a supplier under a
// fee item, with an amount, a date and a remark, over the money-bill form.
#include "mixins/money_bill_form.h"

class PayableFeeDetailPageState : public MoneyBillFormState
{
    Q_OBJECT
public:
    // Its save refuses 费用项目不能为空, then 金额不能为0; the supplier is not required.
    explicit PayableFeeDetailPageState(QObject *parent = nullptr);
};

class Page;
// "/client_payable_fee_detail"
Page *createPayableFeeDetailPage();
