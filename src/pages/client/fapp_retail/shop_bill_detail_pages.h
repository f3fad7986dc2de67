#pragma once
// The two shop bill editors: the retail sale (店铺零售, a shop's counter sale with its clerk and
// payments) and the shop return (店铺退货, goods a shop sends back to a warehouse). Both are goods
// bills of the framework; this is their shared shop rules (the shop before any goods, the shop's
// discount, the picker's and the lookups' arguments) plus what each kind adds.
#include "mixins/bill_goods_entry.h"
#include "mixins/goods_entry_panel_args.h"
#include "utils/text/decimal.h"

#include <functional>
#include <optional>

class ShopBillDetailPageState : public BillGoodsEntryMixin
{
    Q_OBJECT
public:
    using BillGoodsEntryMixin::BillGoodsEntryMixin;

    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    bool checkBeforeInput() override;
    // The shop.
    QString inputWaitsFor() const override;
    Row inputExtraFilter() const override { return barcodeFilter(false); }
    Row cameraExtraFilter() const override { return barcodeFilter(true); }
    // The shop picker: shops with a till, the shop's discount copied.
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QCoro::Task<void> pickShop(BillHeaderField field);
    QString shareTitle() const override;
    QString printTaskName() const override;
    QCoro::Task<void> afterReload(Row record) override;

    // Tag prices instead of the bill's prices on the vertical grid and in the wide window's
    // receipts (the strip's price button); every load starts with the bill's prices.
    bool useUnitPrice = false;
    bool showsUnitPrice() const override { return useUnitPrice; }
    QList<BillMenuItem> toolStripExtraButtons() override;

    // The lookup extra of one goods ("goods.get").
    virtual QCoro::Task<Row> goodsLookupExtra();
    // The stock figures of the picker and the entry panel: 1 usable, 0 physical, -1 none.
    virtual QCoro::Task<int> getInputStockType() { co_return -1; }
    GoodsEntryPanelArgs panelArgs(int stockType) const;

    // The goods picker and the entry panel: the stock type read before either opens.
    QCoro::Task<bool> prepareGoodsEntry() override;
    Row goodsPickerArgs(int) const override;
    QCoro::Task<Row> goodsEntryLookupContext(int) override { return goodsLookupExtra(); }
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override { return panelArgs(m_entryStockType); }

protected:
    Row barcodeFilter(bool camera) const;
    // The new bill's defaults besides the shop (warehouse, clerk) from the route or the user.
    virtual void newBillDefaults(const Row &user) = 0;
    // The warehouse of a new bill between a shop and a warehouse: the route's, else the user's
    // default while the bill has none.
    void takeWarehouse(const Row &user);
    // The save's first checks of such a bill, as its kind's row gives them (its warehouse, its shop
    // and its lines): the first one missing told in a toast. False when one is missing.
    bool hasWarehouseShopAndLines();
    // The price button's text while tag prices are shown.
    virtual QString unitPriceLabel() const = 0;

private:
    // The shop of the bill 新增 replaced (empty at the page's first bill).
    Row m_lastShop = Row::object();
    // The stock type the picker or the panel opening now shows.
    int m_entryStockType = -1;
};

class ShopRetailSaleDetailPageState : public ShopBillDetailPageState
{
    Q_OBJECT
public:
    using ShopBillDetailPageState::ShopBillDetailPageState;

    const BillKind &kind() const override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    void beforeDoAdd() override;
    QCoro::Task<void> afterReload(Row record) override;
    bool offersPay() const override { return true; }
    QCoro::Task<void> showPayInfo() override;
    QCoro::Task<void> extraInitState() override;
    // The sums (零售总额, 优惠金额, 应收金额; 整单成本 and 整单利润 on a viewed bill with the
    // cost right) and the payment lines.
    QStringList payInfoLines() const override;
    bool showCost() const;
    QCoro::Task<Row> goodsLookupExtra() override;
    QCoro::Task<int> getInputStockType() override;

    // May the user change the bill's shop: the first answer is kept for the page's life. A failed
    // option read is shown and keeps nothing (the next tap asks again).
    QCoro::Task<std::optional<bool>> canChangeShop();
    // The bill amount of the payment (exact).
    Decimal getTotalAmount() const { return goods.lines().totals().amount; }
    // How the payment dialog is shown: the view installs the dialog; tests script it. Answers
    // none when cancelled, the payment lines when an editable dialog is confirmed.
    std::function<QCoro::Task<std::optional<Row>>(Decimal amount, bool editable, Row payDatas)> payDialog;
    // The retail payment methods by id (for paid lines that carry no name yet).
    QCoro::Task<void> loadPaymentNames();
    QString paymentName(const Row &payLine) const;

protected:
    void newBillDefaults(const Row &user) override;
    QString unitPriceLabel() const override { return QStringLiteral("零售价"); }

private:
    // What a confirmed payment was taken for (the amount, the goods, the payment lines): the save
    // asks again only when the bill is no longer that.
    Row paidForNow() const;
    std::optional<Row> m_paidFor;
    int m_stockType = -999;
    std::optional<bool> m_fixedShopAnswer;
    Row m_paymentNames = Row::object();
};

class ShopReturnDetailPageState : public ShopBillDetailPageState
{
    Q_OBJECT
public:
    using ShopBillDetailPageState::ShopBillDetailPageState;

    const BillKind &kind() const override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<bool> beforeSave(Row extra) override;

protected:
    void newBillDefaults(const Row &user) override;
    QString unitPriceLabel() const override { return QStringLiteral("吊牌价"); }
};

class Page;
// "/client_shop_retailsale_detail", "/client_shop_return_detail"
Page *createShopRetailSaleDetailPage();
Page *createShopReturnDetailPage();
