#pragma once
// The receipt editors: the receipt (收款单, "/client_receipt_detail") and the company receipt
// (公司收款单, "/client_company_receipt_detail"), money bills of a customer, a balance account and
// a signed amount, and the multi-payment receipt (多支付收款单, "/client_receipt_multipay"), one
// receipt paid in several pay ways at once. All are declared over the shared money-bill form.
// Bill editors open them prefilled to collect a bill's money; the receipt lists open them by id.
#include "mixins/money_bill_form.h"
#include "mixins/pay_ways.h"

class ReceiptDetailPageState : public MoneyBillFormState
{
    Q_OBJECT
public:
    explicit ReceiptDetailPageState(bool isCompany, QObject *parent = nullptr);

    // 付款客户不能为空, 付款方式不能为空, 金额不能为0, then by option 销售员不能为空 and 公司不能为空
    // (the company receipt always asks for the company).
    QCoro::Task<bool> beforeSave(Row extra) override;
};

class ReceiptMultipayPageState : public MoneyBillFormState
{
    Q_OBJECT
public:
    explicit ReceiptMultipayPageState(QObject *parent = nullptr);


    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    std::optional<Row> pageSaveValue(const QString &field) const override;
    bool showsAddIcon() const override { return false; }
    bool offersHistory() const override { return false; }
    // No footer buttons: 保存 stands in the app bar.
    bool ownsFooter() const override { return true; }
    QList<BillMenuItem> appBarExtraActions() override;

    // The pay ways shown (the server's, then 快递费 and 抹零) with their amount texts.
    const PayWays &payWays() const { return m_payWays; }
    // Typing into a pay way's amount; marks the bill changed.
    void setPayWayText(int index, const QString &text);

protected:
    QCoro::Task<void> dispatchAction(QString key) override;

private:
    PayWays m_payWays;
};

class Page;
// "/client_receipt_detail", "/client_company_receipt_detail"
Page *createReceiptDetailPage(bool isCompany);
// "/client_receipt_multipay"
Page *createReceiptMultipayPage();
