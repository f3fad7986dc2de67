#pragma once
// The wholesale return editor (销售退货, and 公司退货 as its company variant): goods a customer
// sends back, priced by the price type, paid back through the pay ways (应付/实付, 付尾款 through a
// receipt of a negative amount), possibly taken from an audited shop return (a SourceBillLink:
// the shop is the customer). No credit or stock check. The shared return header and goods are
// ReturnBillState's; the kind's row is in bill_kind.cpp.
#include "mixins/pay_ways.h"
#include "mixins/source_bill_link.h"
#include "pages/client/bill/sale_inbound_return/return_bill_state.h"

class SaleInboundReturnDetailPageState : public ReturnBillState
{
    Q_OBJECT
public:
    explicit SaleInboundReturnDetailPageState(bool isCompany = false, QObject *parent = nullptr);

    const bool isCompany;
    const BillKind &kind() const override;
    // ---- page state ----
    QString relateMode; // "sale_inbound_return_relate_mode": the shop return's relate mode
    PayWays payWays;

    bool linked() const { return !rowText(dataItem, "return_id").isEmpty(); }

    // ---- hooks ----
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    std::optional<Row> pageSaveValue(const QString &field) const override;
    QList<BillHeaderField> headerFields() const override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    void goodsChanged() override;
    void afterEditEntered() override;
    QList<BillMenuItem> printRowExtraButtons() override;
    // 付尾款, then the price switch.
    QList<BillMenuItem> toolStripExtraButtons() override;
    // A phone's footer carries 刷新价格 (footerButtons), not the strip.
    QList<BillMenuItem> editingToolButtons() override;
    // The shop-return reference (the phone's 退货单号 row, the wide strip's button): shown with a
    // reference, or while editing where the relate mode offers one.
    bool showsReturnReference() const;
    QString returnReferenceText() const;

    // ---- money ----
    QCoro::Task<void> initPaywayList();
    void refreshPaywayFields();
    void setPayWayText(int index, const QString &text);
    BillMoney money() const;
    // 应付 (本单应退): the goods plus the express fee; 实付 (本单实退): the regular pay ways.
    QString payableText() const { return PayWays::numberText(money().receivable()); }
    QString paidText() const { return PayWays::numberText(money().received); }
    bool canPayMoney() const;
    // 付尾款: an audited, unfinished bill with goods, not being edited, whose goods amount is above
    // the paid money and the change.
    bool offersRestPayment() const;
    // The receipt editor's arguments of 付尾款 (the amount negative, in exact decimals).
    Row restPaymentArgs() const;
    QCoro::Task<void> doPayMoney();

    // ---- the shop return (the kind's source bill) ----
    std::optional<QString> sourceRelateMode() const override;
    // The money fields follow the return taken over, and by option its prices.
    QCoro::Task<void> afterSourceTaken() override;

protected:
    void afterCopyTaken() override;
    // A customer that is one of the company's own shops is paid no rest (付尾款).
    BillHeaderPicks::OwnShop customerOwnShop() const override { return BillHeaderPicks::OwnShop::Taken; }

private:
    QCoro::Task<void> initOptionSetting();
};

class Page;
// "/client_sale_inbound_return_detail" and "/client_company_sale_inbound_return_detail"
Page *createSaleInboundReturnDetailPage(bool isCompany);
