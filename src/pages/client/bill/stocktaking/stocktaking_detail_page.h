#pragma once
// The two stocktaking editors, the shop count (店铺盘点) and the warehouse count (仓库盘点): goods
// bills of the framework that record counted quantities by colour and size for one place, with the
// kind of count (全盘/抽盘) and the round (一盘/二盘/三盘). The twins differ only in their place,
// so one state class is built from a place descriptor; the client sends counted quantities only,
// book stock and differences are the server's business.
#include "mixins/bill_goods_entry.h"
#include "mixins/goods_entry_panel_args.h"

// What differs between the two counts: the place counted and where it comes from.
struct PdStockPlace {
    QString appId;          // "shop_pdstock"
    QString label;          // "盘点店铺"
    QString idKey;          // "shop_id"
    QString nameKey;        // "shop_name"
    QString pickerRoute;    // "/client_shop_list"
    QString userIdKey;      // "default_shop_id" of the signed-in user's record
    QString userNameKey;    // "default_shop_name"
    QString refusal;        // goods entry before a place is chosen
    QString goodsPickerArg; // "shopId": the place as the goods picker's argument

    static const PdStockPlace &shop();
    static const PdStockPlace &warehouse();
};

class PdStockDetailPageState : public BillGoodsEntryMixin
{
    Q_OBJECT
public:
    explicit PdStockDetailPageState(const PdStockPlace &place, QObject *parent = nullptr);

    const PdStockPlace &place() const { return m_place; }
    const BillKind &kind() const override;
    QList<BillHeaderField> headerFields() const override;
    // The place picker with the count's filter ({state: 1, _bill_type, _for}).
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    bool checkBeforeInput() override;
    // The counted place.
    QString inputWaitsFor() const override;
    // {price_type, <place>}; the camera's adds the round as shown (mode).
    Row inputExtraFilter() const override;
    Row cameraExtraFilter() const override;
    // A counted goods read by its barcode is fetched with the panel's context, so the sizes-across
    // grid of a wide count places it.
    std::optional<Row> barcodeGoodsLookupContext() const override { return goodsLookupExtra(); }
    // The count's picker: its own price, never edited, no stock, every goods offered.
    bool readsPriceFields() const override { return false; }
    Row goodsPickerArgs(int) const override;
    // A tap on a goods line fetches the goods with its colours and sizes when the line has none
    // yet (a failure is shown and the panel opens with what the line has).
    QCoro::Task<Row> goodsEntryLookupContext(int) override { co_return goodsLookupExtra(); }
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override { return panelArgs(); }
    QString shareTitle() const override;
    QString printTaskName() const override;

    // The round's text as the header shows it ("一盘", "二盘", "三盘").
    QString pdtimesText() const;
    QString pdtypeText() const;
    GoodsEntryPanelArgs panelArgs() const;

private:
    Row goodsLookupExtra() const;
    const PdStockPlace &m_place;
};

class ShopPdStockDetailPageState : public PdStockDetailPageState
{
    Q_OBJECT
public:
    explicit ShopPdStockDetailPageState(QObject *parent = nullptr) : PdStockDetailPageState(PdStockPlace::shop(), parent) {}
};

class WarehousePdStockDetailPageState : public PdStockDetailPageState
{
    Q_OBJECT
public:
    explicit WarehousePdStockDetailPageState(QObject *parent = nullptr)
        : PdStockDetailPageState(PdStockPlace::warehouse(), parent)
    {
    }
};

class Page;
// "/client_shop_pdstock_detail", "/client_warehouse_pdstock_detail"
Page *createShopPdStockDetailPage();
Page *createWarehousePdStockDetailPage();
