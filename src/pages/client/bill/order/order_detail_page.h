#pragma once
// The wholesale order editor (订货): goods a customer orders by colour and size, priced by the
// order type, with a delivery date and a remark per goods. No stock, no payment on the bill; a
// receipt may be taken for it (收款). Everything generic is the bill framework's; this is the
// kind's row (bill_kind.cpp) and its hooks.
#include "mixins/bill_goods_entry.h"
#include "mixins/goods_entry_panel_args.h"
#include "mixins/last_outbound_infos.h"

class OrderDetailPageState : public BillGoodsEntryMixin
{
    Q_OBJECT
public:
    explicit OrderDetailPageState(QObject *parent = nullptr);

    const BillKind &kind() const override;

    // ---- page state ----
    // The price field of the order type, taken when the picker or an entry panel opens next.
    QString priceField = QStringLiteral("buprice");
    QStringList priceFields;
    // 吊牌价 instead of the order price on the vertical grid and in the receipts of a wide window;
    // each load starts with the order price.
    bool useUnitPrice = false;
    // The customer's last outbound of each goods; a loaded reply decides the corner mark while
    // editing, a date or not.
    LastOutboundInfos lastOutbound{*this, false};

    // ---- hooks ----
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    QCoro::Task<void> followCustomer(WaitSteps steps) override;
    Row keptBeforeChoice() const override;
    void restoreBeforeChoice(const Row &kept) override;
    QString priceTypeKey() const override { return QStringLiteral("order_type"); }
    QCoro::Task<void> repriceForType(WaitSteps steps) override;
    bool checkBeforeInput() override;
    QString inputWaitsFor() const override;
    Row inputExtraFilter() const override;
    void applyConfiguredPriceFields() override;
    Row goodsPickerArgs(int) const override;
    QCoro::Task<Row> goodsEntryLookupContext(int) override;
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override;
    QList<BillMenuItem> appBarExtraActions() override;
    QList<BillMenuItem> editingToolButtons() override;
    bool showsUnitPrice() const override { return useUnitPrice; }
    QString printTaskName() const override;
    QString shareTitle() const override;

    // ---- header ----
    QCoro::Task<void> selectCustomer();
    QCoro::Task<void> selectSalesman();

    // ---- prices ----
    // The order type's price field (the configured default outbound price for another text).
    QString orderPriceField() const;
    // Every line's price for the customer and the order type; without force asks first. False
    // when declined or failed (a failure is shown).
    QCoro::Task<bool> refreshAllPrice(bool force);

    // ---- receipt ----
    bool canReceiveMoney() const;
    QCoro::Task<void> toReceiptMultiPay();
};

class Page;
// "/client_order_detail"
Page *createOrderDetailPage();
