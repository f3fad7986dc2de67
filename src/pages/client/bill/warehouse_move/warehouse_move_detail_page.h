#pragma once
// The warehouse transfer editors: 仓库调出 takes goods out of one warehouse toward another, 仓库调入
// books them into the receiving one, optionally taken from a move-out bill. Both are goods bills of
// the wholesale road (Outbound mode prices, draft saves, audit apart); everything generic is the
// bill framework's, this is the two kinds' rows (bill_kind.cpp) and their hooks. The two editors
// share every hook but the warehouse defaults, the stock check (move-out only) and the move-out
// reference (move-in only).
#include "mixins/bill_goods_entry.h"
#include "mixins/bill_header_picks.h"
#include "mixins/goods_entry_panel_args.h"
#include "mixins/source_bill_link.h"

class WarehouseMoveDetailPageState : public BillGoodsEntryMixin
{
    Q_OBJECT
public:
    const BillKind &kind() const override;
    bool isMoveIn() const { return m_moveIn; }

    // ---- page state ----
    // 吊牌价 instead of 结算价 on the grids and in the receipts; each load starts with 结算价.
    bool useUnitPrice = false;
    QString priceField = QStringLiteral("puprice");
    QStringList priceFields;

    // ---- hooks ----
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QString priceTypeKey() const override { return QStringLiteral("outbound_mode"); }
    QCoro::Task<void> repriceForType(WaitSteps steps) override;
    bool checkBeforeInput() override { return checkInOutWarehouse(); }
    // The warehouse still to name: the out one, else the in one (also while it is the out one).
    QString inputWaitsFor() const override;
    Row inputExtraFilter() const override;
    // The picker shows the out warehouse's stock by the input type; a move-in's pick is checked
    // against its move-out.
    bool pickerReadsStockType() const override { return true; }
    Row goodsPickerArgs(int stockType) const override;
    // A scanned goods is read with the lookup's own filter, not the panel's.
    bool scannedGoodsReadAsPanel() const override { return false; }
    QList<BillMenuItem> appBarExtraActions() override;
    QList<BillMenuItem> editingToolButtons() override;
    QList<BillMenuItem> toolStripExtraButtons() override;
    bool showsUnitPrice() const override { return useUnitPrice; }
    QString printTaskName() const override;
    QString shareTitle() const override;

    // Both warehouses chosen and different; otherwise the page told the user why not.
    bool checkInOutWarehouse();
    std::optional<BillHeaderPicks::PlaceGap> warehouseGap() const;
    // The price field of the bill's Outbound mode ("buprice" for any other text).
    QString billPriceField() const;
    void applyConfiguredPriceFields() override;
    // "goods.prices" for every line by the Outbound mode; without force asks first.
    QCoro::Task<bool> refreshAllPrice(bool force);
    // The warehouse pickers: the other warehouse goes along in the filter.
    QCoro::Task<void> selectWarehouse(bool outWarehouse);
    // What "goods.get" of one goods is asked with (the out warehouse's stock by the input type).
    QCoro::Task<Row> goodsEntryLookupContext(int) override;
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override;

protected:
    WarehouseMoveDetailPageState(bool moveIn, QObject *parent);
    // Whether the warehouses may be chosen now (the move-in's are its move-out's).
    virtual bool warehousesLocked() const { return false; }
    // The kind's own steps of the save checks, in their place of the order (after the prices),
    // under the checks' token.
    virtual QCoro::Task<bool> beforeSaveRelated(CancelToken token) { Q_UNUSED(token); co_return true; }
    // The stock check of the save (`saveChecks`, the checks' token) or the audit (the move-out's;
    // the move-in checks none).
    virtual QCoro::Task<bool> checkStock(int forAudit, std::optional<CancelToken> saveChecks)
    {
        Q_UNUSED(forAudit);
        Q_UNUSED(saveChecks);
        co_return true;
    }
    virtual QCoro::Task<bool> beforeSaveFirstChecks() { co_return true; }

private:
    const bool m_moveIn;
};

class WarehouseMoveOutDetailPageState : public WarehouseMoveDetailPageState
{
    Q_OBJECT
public:
    explicit WarehouseMoveOutDetailPageState(QObject *parent = nullptr) : WarehouseMoveDetailPageState(false, parent) {}

    QCoro::Task<bool> beforeAudit() override;
    // The stock request's keys besides stock_type and goods_ids.
    Row stockExtra() const;

protected:
    QCoro::Task<bool> checkStock(int forAudit, std::optional<CancelToken> saveChecks) override;
};

class WarehouseMoveInDetailPageState : public WarehouseMoveDetailPageState
{
    Q_OBJECT
public:
    explicit WarehouseMoveInDetailPageState(QObject *parent = nullptr) : WarehouseMoveDetailPageState(true, parent) {}

    // "warehouse_movein_relate_mode", read once when the page opens.
    QString relateMode;

    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> initAfterDoAdd() override;
    bool headerFieldShown(const BillHeaderField &field) const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    std::optional<QString> sourceRelateMode() const override;
    // A move-out taken over is shown as a loaded bill is.
    QCoro::Task<void> afterSourceTaken() override;

protected:
    QCoro::Task<void> dispatchAction(QString key) override;
    bool warehousesLocked() const override { return !rowText(dataItem, "moveout_id").isEmpty(); }
    QCoro::Task<bool> beforeSaveFirstChecks() override;
    QCoro::Task<bool> beforeSaveRelated(CancelToken token) override;

private:
    QCoro::Task<Row> fetchMoveOut(QString moveOutId);
};

class Page;
// "/client_warehouse_moveout_detail" and "/client_warehouse_movein_detail"
Page *createWarehouseMoveDetailPage(bool moveIn);
