#pragma once
// The receipt editors: the receipt (收款单, "/client_receipt_detail") and the company receipt
// (公司收款单, "/client_company_receipt_detail"), money bills of a customer, a balance account and
// a signed amount, and the multi-payment receipt (多支付收款单, "/client_receipt_multipay"), one
// receipt paid in several pay ways at once. Bill editors open them prefilled to collect a bill's
// money; the receipt lists open them by id.
#include "mixins/bill_common_mixin.h"
#include "mixins/pay_ways.h"

class ReceiptDetailPageState : public BillCommonMixin
{
    Q_OBJECT
public:
    explicit ReceiptDetailPageState(bool isCompany, QObject *parent = nullptr);

    bool isCompany() const { return m_isCompany; }
    const BillKind &kind() const override;
    QList<BillHeaderField> headerFields() const override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QString headerText(const QString &idKey) const override;
    void headerTextEdited(const QString &idKey, const QString &text) override;
    void headerTextSubmitted(const QString &idKey) override;
    void headerLinkTapped(const QString &idKey) override;

    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    std::optional<Row> pageSaveValue(const QString &field) const override;
    Row getPrintExtra() const override;
    // Only a user who may add starts a new receipt from a saved one.
    bool showsAddIcon() const override { return !id.isEmpty() && canAdd(); }
    // Only a receipt that was loaded or saved has anything to print.
    bool offersReceipt() const override { return !rowText(dataItem, "id").isEmpty(); }

    // The amount field's text; what the save sends.
    const QString &amountText() const { return m_amountText; }
    // The amount field's number: its text as a decimal, 0 when it is none.
    Decimal amountValue() const;

protected:
    QCoro::Task<void> dispatchAction(QString key) override;

private:
    bool m_isCompany;
    QString m_amountText;
};

class ReceiptMultipayPageState : public BillCommonMixin
{
    Q_OBJECT
public:
    explicit ReceiptMultipayPageState(QObject *parent = nullptr);

    const BillKind &kind() const override;
    QList<BillHeaderField> headerFields() const override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QString headerText(const QString &idKey) const override;
    void headerLinkTapped(const QString &idKey) override;

    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    std::optional<Row> pageSaveValue(const QString &field) const override;
    bool showsAddIcon() const override { return false; }
    bool offersHistory() const override { return false; }
    // No footer buttons: 保存 stands in the app bar.
    bool ownsFooter() const override { return true; }
    bool offersReceipt() const override { return !rowText(dataItem, "id").isEmpty(); }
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
