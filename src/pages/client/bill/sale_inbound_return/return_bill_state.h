#pragma once
// What the two customer-return editors share (the return notice and the wholesale return): a
// returning customer, a receiving warehouse, a price type (the Outbound mode kept as
// `outbound_mode`, priced from the sales-return price list), a salesman and a return mode; goods
// entered only once warehouse and customer are chosen; every line's last outbound to the
// customer; the print and share names. A kind adds its own checks, money and links.
#include "mixins/bill_goods_entry.h"
#include "mixins/bill_header_picks.h"
#include "mixins/last_outbound_infos.h"

class ReturnBillState : public BillGoodsEntryMixin
{
    Q_OBJECT
public:
    explicit ReturnBillState(QObject *parent = nullptr);

    // ---- page state ----
    QString priceField = QStringLiteral("puprice");
    QStringList priceFields;
    // 吊牌价 instead of 结算价 on the vertical grid and in the receipts; each load starts with 结算价.
    bool useUnitPrice = false;
    // The customer's last outbound of each goods; a reply marks a line only with its bill_date.
    LastOutboundInfos lastOutbound{*this, true};

    // ---- hooks ----
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QCoro::Task<void> followCustomer(WaitSteps steps) override;
    Row keptBeforeChoice() const override;
    void restoreBeforeChoice(const Row &kept) override;
    QString priceTypeKey() const override { return QStringLiteral("outbound_mode"); }
    QCoro::Task<void> repriceForType(WaitSteps steps) override;
    bool checkBeforeInput() override;
    QString inputWaitsFor() const override;
    Row inputExtraFilter() const override;
    // The 结算价/吊牌价 switch of a viewed bill with goods: in the app bar of a wide window, or in
    // the tool block's strip for a kind that has one.
    QList<BillMenuItem> appBarExtraActions() override;
    QList<BillMenuItem> toolStripExtraButtons() override;
    QList<BillMenuItem> editingToolButtons() override;
    // The phone's footer under the goods: 刷新价格 (with lines), 取消 and 保存 while editing, else
    // 编辑, 删除 and 审核 as the user may.
    QList<BillMenuItem> footerButtons();
    bool showsUnitPrice() const override { return useUnitPrice; }
    // The totals are taken from the lines at every paint.
    void goodsChanged() override { repaint(); }
    QString printTaskName() const override;
    QString shareTitle() const override;

    // ---- header ----
    QCoro::Task<void> selectCustomer();

    // ---- prices ----
    QString billPriceField() const { return kind().outboundModePriceField(rowText(dataItem, "outbound_mode")); }
    // Every line's price for the customer and the price type (without force asks first), then
    // with "<kind>_use_last_outprice" each goods' last outbound price above 0. False when
    // declined, failed (shown) or overtaken by another bill.
    QCoro::Task<bool> refreshAllPrice(bool force, bool refreshLastPrice = true);

    // ---- goods entry (the picker shows stock, "<kind>_input_stock_type" read once; the panel none) ----
    void applyConfiguredPriceFields() override;
    QCoro::Task<bool> prepareGoodsEntry() override;
    Row goodsPickerArgs(int) const override;
    QCoro::Task<Row> goodsEntryLookupContext(int) override;
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override;

protected:
    // The record keys a new bill takes from the route or the user; a kind may add its own.
    virtual void applyNewBillDefaults(const Row &args);
    // What the bill takes of a picked customer besides her name, discount and salesman: nothing
    // (the notice), her own-shop mark (the wholesale return).
    virtual BillHeaderPicks::OwnShop customerOwnShop() const { return BillHeaderPicks::OwnShop::Left; }
    // After the copy was taken over (its record and goods); the kind's own clean-up.
    virtual void afterCopyTaken() {}
};
