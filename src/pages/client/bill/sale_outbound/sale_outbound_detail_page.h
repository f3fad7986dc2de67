#pragma once
// The sale outbound editor (销售出库, and 公司出货 as its company variant): a goods bill of the
// wholesale road with its Outbound mode prices, pay ways, customer credit, stock checks and an
// optional distribution bill it is taken from. Everything generic is the bill framework's; this is
// the kind's row (bill_kind.cpp) and its hooks.
#include "mixins/bill_goods_entry.h"
#include "mixins/bill_save_checks.h"
#include "mixins/customer_credit.h"
#include "mixins/goods_entry_panel_args.h"
#include "mixins/last_outbound_infos.h"
#include "mixins/pay_ways.h"

class SaleOutboundDetailPageState : public BillGoodsEntryMixin
{
    Q_OBJECT
public:
    explicit SaleOutboundDetailPageState(bool isCompany = false, QObject *parent = nullptr);

    const bool isCompany;
    const BillKind &kind() const override;

    // ---- page state ----
    QString outMode;                            // "sale_outbound_outmode": the distribution's relate mode
    std::optional<bool> canReceiptWhenNonaudit; // "sale_outbound_can_receipt_when_nonaudit"
    bool mustPriceInteger = false;
    // "sale_outbound_must_positive", read each time the picker or an entry panel opens.
    bool mustPositive = false;
    PayWays payWays;
    Row customerCredit = Row::object();
    // The customer's last outbound of each goods; only a reply with a bill_date decides the
    // corner mark while editing.
    LastOutboundInfos lastOutbound{*this, true};
    // 吊牌价 instead of 结算价 on the vertical grid and in the receipts; each load starts with 结算价.
    bool useUnitPrice = false;
    QString priceField = QStringLiteral("puprice");
    QStringList priceFields;

    // ---- hooks ----
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    QCoro::Task<bool> beforeAudit() override;
    std::optional<Row> pageSaveValue(const QString &field) const override;
    QList<BillHeaderField> headerFields() const override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QCoro::Task<void> followCustomer(WaitSteps steps) override;
    Row keptBeforeChoice() const override;
    void restoreBeforeChoice(const Row &kept) override;
    QString priceTypeKey() const override { return QStringLiteral("outbound_mode"); }
    QCoro::Task<void> repriceForType(WaitSteps steps) override;
    void goodsChanged() override;
    bool checkBeforeInput() override;
    QString inputWaitsFor() const override;
    Row inputExtraFilter() const override;
    void applyConfiguredPriceFields() override;
    QCoro::Task<bool> prepareGoodsEntry() override;
    Row goodsPickerArgs(int) const override;
    QCoro::Task<Row> goodsEntryLookupContext(int) override;
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override;
    void afterEditEntered() override;
    QList<BillMenuItem> appBarExtraActions() override;
    QList<BillMenuItem> printRowExtraButtons() override;
    Row getPrintExtra() const override;
    bool showsUnitPrice() const override { return useUnitPrice; }
    QString printTaskName() const override;
    QString shareTitle() const override;

    // ---- money ----
    QCoro::Task<void> initPaywayList();
    // The inputs from the bill's pay_datas, then the figures.
    void refreshPaywayFields();
    // A person typed into a pay-way input.
    void setPayWayText(int index, const QString &text);
    // Double click or Ctrl+Enter on a regular pay way: what is left to pay goes into it.
    void fillPayWay(int index);
    BillMoney money() const;
    QString receivableText() const { return PayWays::numberText(money().receivable()); }
    QString receivedText() const { return PayWays::numberText(money().received); }
    bool canReceiveMoney() const;
    // 收尾款 is offered: an audited bill with goods, not being edited, not finished, with a rest.
    bool offersRestReceipt() const;
    // The receipt's link to this bill ("sale_outbound_id"; the plain kind's on a company page).
    QString receiptBillKey() const { return kind().optionKind() + QStringLiteral("_id"); }
    // Where the receipt finds the bill's code, to name it by ("sale_outbound_code").
    QString receiptCodeKey() const { return kind().optionKind() + QStringLiteral("_code"); }
    QCoro::Task<void> toReceiptMultiPay();
    QCoro::Task<void> doReceiveMoney();

    // ---- customer and credit ----
    QCoro::Task<void> selectCustomer();
    QCoro::Task<void> resetCustomerCredit();
    // The credit check of a save (`saveChecks`, the checks' token: under the save's wait, a
    // failure reaches the save) or of an audit (its own wait "审核前，正在判断信用额…"; a failure is shown).
    QCoro::Task<bool> checkCredit(int state, CancelToken checks);
    bool permSuperCheck() const;
    bool showsCreditStrip() const;

    // ---- header pickers ----
    QCoro::Task<void> selectWarehouse();
    QCoro::Task<void> selectSalesman();
    QCoro::Task<void> selectFreightMode();

    // ---- prices ----
    QString billPriceField() const;
    QCoro::Task<bool> refreshAllPrice(bool force, bool refreshLastPrice = true);
    QCoro::Task<void> resetMustPriceInteger();
    // The batch edit's prices follow "<kind>_price_integer", read again before each one.
    QCoro::Task<bool> batchPricesWhole() override;

    // ---- the source bill (the distribution, on a distribution the order) ----
    std::optional<QString> sourceRelateMode() const override;
    // The money fields and the customer's credit follow the header taken over.
    QCoro::Task<void> afterSourceTaken() override;

    // ---- stock and notice ----
    Row stockExtra() const;
    QCoro::Task<bool> checkStock(int state, std::optional<CancelToken> saveChecks = std::nullopt);
    QCoro::Task<void> resetGoodsInfo();
    QCoro::Task<void> sendMpMessage();

protected:
    // The save's checks after the bill's own, in order: the pay ways against `amount`, the goods
    // lines, a zero price, the comparison with the source bill, freight and salesman, the
    // customer's credit and the stock; each refusal said as `say` tells (the credit and the stock
    // say their own).
    QCoro::Task<bool> goodsAndPartyChecks(Decimal amount, BillSaveChecks::Say say, CancelToken token);
    // At opening: the source's relate mode ("<kind>_<relateOption>") into `relateMode` and whether
    // a draft takes a receipt ("<kind>_can_receipt_when_nonaudit").
    QCoro::Task<void> readOpeningOptions(const char *relateOption, QString *relateMode);
};

class Page;
// "/client_sale_outbound_detail" and "/client_company_sale_outbound_detail"
Page *createSaleOutboundDetailPage(bool isCompany);
