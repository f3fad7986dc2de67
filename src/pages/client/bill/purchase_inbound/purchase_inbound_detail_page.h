#pragma once
// The purchase receipt editor (采购收货): goods a supplier delivers into a warehouse, optionally
// against an audited purchase order. Saved as a draft, audited apart, then paid to the supplier
// through a payment bill. Everything generic is the bill framework's; this is the kind's row
// (bill_kind.cpp) and its hooks.
#include "mixins/bill_goods_entry.h"
#include "mixins/goods_entry_panel_args.h"

#include <optional>

class PurchaseInboundDetailPageState : public BillGoodsEntryMixin
{
    Q_OBJECT
public:
    explicit PurchaseInboundDetailPageState(QObject *parent = nullptr);

    const BillKind &kind() const override;

    // ---- page state ----
    bool showNonSupplier = true;     // not "purchase_inbound_select_goods_by_supplier"
    QString importMode;              // "purchase_inbound_import_mode": the order's relate mode
    bool optionsRead = false;        // both opening options have arrived
    // 吊牌价 instead of the purchase price on the vertical grid and in the receipts; each load
    // starts with the purchase price.
    bool useUnitPrice = false;
    QStringList priceFields;

    // ---- hooks ----
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    QList<BillHeaderField> headerFields() const override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    bool checkBeforeInput() override;
    QString inputWaitsFor() const override;
    Row inputExtraFilter() const override;
    std::optional<QString> sourceRelateMode() const override;
    // The picker offers the warehouse's goods with every stock; the panel reads the goods with
    // the warehouse's stock under the loading overlay and its entry goes through the goods map.
    Row goodsPickerArgs(int) const override;
    QCoro::Task<Row> goodsEntryLookupContext(int) override { co_return goodsLookupExtra(); }
    bool goodsLookupUnderLoading() const override { return true; }
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override;
    GoodsEntryStep::Into confirmedEntryInto() const override { return GoodsEntryStep::Into::GoodsMap; }
    // A scanned goods is read with the lookup's own filter, not the panel's.
    bool scannedGoodsReadAsPanel() const override { return false; }
    void afterEditEntered() override;
    QList<BillMenuItem> appBarExtraActions() override;
    bool showsUnitPrice() const override { return useUnitPrice; }
    QString printTaskName() const override;
    QString shareTitle() const override;

    // ---- the opening options ----
    // Reads "purchase_inbound_select_goods_by_supplier" and "purchase_inbound_import_mode"; a
    // failed read is shown (raised with `raiseFailure`: the save tries it before its checks and
    // says it) and may be tried again.
    QCoro::Task<bool> initOptionSetting(bool raiseFailure = false);

    // ---- header pickers ----
    QCoro::Task<void> selectSupplier();
    QCoro::Task<void> selectWarehouse();

    // ---- paying the supplier ----
    bool canPayMoney() const;
    QCoro::Task<void> toPayMultiPay();

    void applyConfiguredPriceFields() override;
    Row goodsLookupExtra() const;
};

class Page;
// "/client_purchase_inbound_detail"
Page *createPurchaseInboundDetailPage();
