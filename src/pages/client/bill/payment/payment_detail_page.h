#pragma once
// The payment editor (付款单, "/client_payment_detail"): a payment to a supplier from a settlement
// account, with a signed amount and, when it settles a purchase bill, that bill's key. Purchase
// bills open it prefilled with what is left to pay.
#include "mixins/money_bill_form.h"

class PaymentDetailPageState : public MoneyBillFormState
{
    Q_OBJECT
public:
    // Its save refuses 付款方式不能为空, then 金额不能为0; the supplier is not required.
    explicit PaymentDetailPageState(QObject *parent = nullptr);
};

class Page;
// "/client_payment_detail"
Page *createPaymentDetailPage();
