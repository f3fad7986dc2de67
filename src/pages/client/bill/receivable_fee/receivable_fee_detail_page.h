#pragma once
// The receivable fee editors: the fee charged to a customer (应收费用单,
// "/client_receivable_fee_detail") and its company page (公司应收费用单,
// "/client_company_receivable_fee_detail", the same server entity, no title drop-down and always
// a company), over the money-bill form; a sale outbound may name the bill it belongs to.
#include "mixins/money_bill_form.h"

class ReceivableFeeDetailPageState : public MoneyBillFormState
{
    Q_OBJECT
public:
    explicit ReceivableFeeDetailPageState(bool isCompany, QObject *parent = nullptr);

    // 费用项目不能为空, 金额不能为0, then 公司不能为空 (the company page always; the plain one by
    // "receivable_fee_must_company", whose failed read is shown and stops the save).
    QCoro::Task<bool> beforeSave(Row extra) override;
};

class Page;
// "/client_receivable_fee_detail", "/client_company_receivable_fee_detail"
Page *createReceivableFeeDetailPage(bool isCompany);
