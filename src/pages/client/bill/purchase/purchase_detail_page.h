#pragma once
// The purchase order editor (采购单): goods ordered from a supplier by colour and size, with a
// delivery date per line. Saved as a draft, audited apart, finished once audited; no stock and no
// payment. Everything generic is the bill framework's; this is the kind's row (bill_kind.cpp) and
// its hooks.
#include "mixins/bill_goods_entry.h"

class PurchaseDetailPageState : public BillGoodsEntryMixin
{
    Q_OBJECT
public:
    explicit PurchaseDetailPageState(QObject *parent = nullptr);

    const BillKind &kind() const override;

    // 吊牌价 instead of the purchase price on the vertical grid and in the receipts; each load
    // starts with the purchase price.
    bool useUnitPrice = false;
    QStringList priceFields;

    // ---- hooks ----
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    bool checkBeforeInput() override;
    QString inputWaitsFor() const override;
    Row inputExtraFilter() const override;
    // A goods first read by its barcode is fetched once, as the entry panel does, so the
    // sizes-across grid (a saved order's default on a wide window) can place its rows.
    std::optional<Row> barcodeGoodsLookupContext() const override { return goodsLookupExtra(); }
    QList<BillMenuItem> appBarExtraActions() override;
    // 完成: an audited order not finished yet, for isadmin or finish1.
    bool canFinish() const override;
    bool showsUnitPrice() const override { return useUnitPrice; }
    QString printTaskName() const override;
    QString shareTitle() const override;

    // ---- goods picker and entry panel ----
    // Purchase prices, no stock, a delivery date per line, no discount.
    void applyConfiguredPriceFields() override;
    Row goodsPickerArgs(int) const override;
    QCoro::Task<Row> goodsEntryLookupContext(int) override { co_return goodsLookupExtra(); }
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override;

    QCoro::Task<void> selectSupplier();
    // The "goods.get" extra of every lookup of this bill: supplier, price type "purchase", bill id.
    Row goodsLookupExtra() const;
};

class Page;
// "/client_purchase_detail"
Page *createPurchaseDetailPage();
