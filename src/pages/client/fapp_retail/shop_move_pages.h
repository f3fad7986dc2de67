#pragma once
// The shop transfers: the move-out (店铺调出, goods leaving one shop for another) and the move-in
// (店铺调入, their arrival, optionally taken from an audited move-out and compared with it before
// it is saved). Both are goods bills of the framework with two shops and a clerk as parties; this
// is their shared shop rules plus the move-in's declared link to its move-out. Their lists and filter
// pages are declarations over the bill-list pieces.
#include "mixins/bill_goods_entry.h"
#include "mixins/bill_header_picks.h"
#include "mixins/bill_list_page_state.h"
#include "mixins/goods_entry_panel_args.h"
#include "mixins/source_bill_relation.h"

#include <optional>

class ShopMoveDetailPageState : public BillGoodsEntryMixin
{
    Q_OBJECT
public:
    using BillGoodsEntryMixin::BillGoodsEntryMixin;

    QList<BillHeaderField> headerFields() const override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    // Both shops chosen and different; otherwise the reason is shown and nothing starts.
    bool checkInOutShop();
    std::optional<BillHeaderPicks::PlaceGap> shopGap() const;
    bool checkBeforeInput() override { return checkInOutShop(); }
    // The shop still to name: the out one, else the in one (also while it is the out one).
    QString inputWaitsFor() const override;
    Row inputExtraFilter() const override;
    Row cameraExtraFilter() const override;
    // Shops: with a till on a narrow window, every enabled shop on a wide one. The clerk: the
    // out shop's, tapped, when narrow; every clerk, pick and confirm, when wide.
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QString shareTitle() const override;
    QString printTaskName() const override;

    // The "goods.get" extra of one goods: both shops, the date, the kind as price type, the bill.
    Row goodsLookupExtra() const;
    GoodsEntryPanelArgs panelArgs() const;
    // The goods picker and the entry panel, with no stock shown.
    Row goodsPickerArgs(int) const override;
    QCoro::Task<Row> goodsEntryLookupContext(int) override { co_return goodsLookupExtra(); }
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override { return panelArgs(); }
    // A saved transfer opens with sizes across on a wide window: a goods first read by its barcode
    // is fetched with the panel's context, so the grid can place it among its sizes.
    std::optional<Row> barcodeGoodsLookupContext() const override { return goodsLookupExtra(); }

protected:
    // Extra keys of the goods picker's arguments.
    virtual void addPickerArgs(Row &args) const { Q_UNUSED(args); }
    // Checks after the shop checks and before the lines (the move-in's 必须引用调出单).
    virtual bool checkReference() { return true; }
    // The checks of a save after a kind's own first ones, under the checks' token
    // (BillCommonCore::checkToken).
    QCoro::Task<bool> shopChecks(Row extra, CancelToken token);
    // The last check of a save (the move-in's comparison with its move-out).
    virtual QCoro::Task<bool> checkLast(CancelToken token) { Q_UNUSED(token); co_return true; }
};

class ShopMoveoutDetailPageState : public ShopMoveDetailPageState
{
    Q_OBJECT
public:
    using ShopMoveDetailPageState::ShopMoveDetailPageState;
    const BillKind &kind() const override;
};

class ShopMoveinDetailPageState : public ShopMoveDetailPageState
{
    Q_OBJECT
public:
    explicit ShopMoveinDetailPageState(QObject *parent = nullptr);
    const BillKind &kind() const override;

    // The link to the move-out: options "shop_movein_relate_*", the move-out list as picker.
    SourceBillRelation *moveout;

    QList<BillHeaderField> headerFields() const override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QCoro::Task<void> extraInitState() override;
    void beforeDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    QCoro::Task<void> afterReload(Row record) override;
    void afterEditEntered() override;

protected:
    void addPickerArgs(Row &args) const override;
    bool checkReference() override;
    QCoro::Task<bool> checkLast(CancelToken token) override;
};

class Page;
// "/client_shop_moveout_detail", "/client_shop_movein_detail"
Page *createShopMoveoutDetailPage();
Page *createShopMoveinDetailPage();

BillListDecl shopMoveinListDecl();
BillListDecl shopMoveoutListDecl();
BillFilterDecl shopMoveFilterDecl(bool movein);

// The six routes of the shop transfers.
void registerShopMovePages();
