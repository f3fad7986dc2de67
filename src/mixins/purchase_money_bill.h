#pragma once
// A goods bill of the purchase side that carries its money on its face (the purchase return, the
// shop's purchase receiving and return bills): one money input under the goods (paid_money or
// received_money) with its full/none switch, 草稿 and 保存 as its two saves (保存 completes the
// bill, leaves editing and prints or previews as the print setting says), no audit, and the
// goods offered by supplier as the kind's "select_goods_by_supplier" option says.
#include "mixins/bill_goods_entry.h"
#include "mixins/goods_entry_panel_args.h"
#include "utils/text/typed_number.h"

// The entry panel of a goods bill priced by its supplier: the kind's price field, the price fields
// read, the price right while the bill is edited, the supplier's discount and id; no stock shown.
GoodsEntryPanelArgs purchaseEntryPanelArgs(const BillCommonCore &page, const QStringList &priceFields);

class PurchaseMoneyBillState : public BillGoodsEntryMixin
{
public:
    explicit PurchaseMoneyBillState(QObject *parent = nullptr);

    // Not "<kind>_select_goods_by_supplier": the picker and the lookups offer other suppliers'
    // goods too.
    bool showNonSupplier = true;
    // The entry panel's price fields, read from the client configuration before it opens.
    QStringList priceFields;

    // The record's money key (paid_money / received_money) and the right that edits it
    // (pay_money / receive_money).
    virtual QString moneyKey() const = 0;
    virtual QString moneyRight() const = 0;
    // isadmin or the money right.
    bool canMoney() const;
    // 保存 completes the bill: there is no audit to offer.
    bool canAudit() const override { return false; }
    // A draft opens in editing, and 草稿 and 保存 ask for no right.
    bool mayChangeSavedDraft() const override { return true; }

    // The money input's label (本单实收 / 本单实付), which names it when a save refuses its text.
    virtual QString moneyLabel() const = 0;
    // What the money input takes: cents, never below 0.
    static TypedNumberRule moneyRule() { return TypedNumberRule::money(false); }
    // What it takes now: moneyRule, but the figure the bill was loaded with, untouched, as it
    // came (another client may have stored three decimals, or a refund below 0).
    TypedNumberRule moneyFieldRule() const;
    // The typed money as the one reader takes it (0 when nothing is typed or the text is refused)
    // and the bill's amount: price times quantity over every row, in exact decimals.
    Decimal money() const;
    Decimal billAmount() const;
    // Why the typed money is refused; empty when it is taken.
    QString moneyRefusal() const;
    // The full/none switch: the bill's amount (two decimals) or 0.00; a change of the bill.
    void toggleMoney();
    // Typing into the money input: the text is what the save reads; a change of the bill.
    void setMoneyText(const QString &text);
    // The input submitted: nothing typed shows 0.00, a figure taken shows as every figure of the
    // program reads (12 as 12, 12.50 as 12.5); a refused text stays as typed, for the save to refuse.
    void submitMoneyText();
    // The save's money: the typed figure as a number, null when nothing is typed.
    std::optional<Row> pageSaveValue(const QString &field) const override;

    // 收尾款 is offered: the kind says when (a saved bill not being edited, money still open, ...).
    virtual bool offersRest() const = 0;
    // 收尾款 hands the payment the rest as a negative amount: a return, whose supplier owes it.
    virtual bool restIsNegative() const = 0;
    // What 收尾款 hands the payment editor: the open rest of the bill.
    Decimal restAmount() const;
    // 收尾款, while it is still offered: the supplier payment for restAmount() (as the payment
    // editor takes it) with the bill's settlement account, then the bill again.
    QCoro::Task<void> toPayRest();
    // 收尾款 in the print row while it is offered.
    QList<BillMenuItem> printRowExtraButtons() override;
    // The buttons beside 保存 while the bill is edited: 删除 (a saved bill, with the right) and
    // 草稿, which asks for no right of its own.
    QList<BillMenuItem> editingFooterActions();

    // 草稿 (no state) or 保存 ({state: 1}); debounced (saveAsPressed past the window). 保存
    // audits the bill: the tag then reads 已审核 and the toast says so
    // (BillCommonMixin::kAuditedOnSaveText).
    QCoro::Task<void> doMoneySave(Row params);

    QCoro::Task<void> extraInitState() override;
    // A draft opens editable, so merely viewing one and going back asks nothing: only a change
    // asks "数据还没有保存，确定要退出吗？".
    QCoro::Task<bool> leaveQuestion() override;

    // ---- goods entry ----
    // The price fields are configuredPriceFields(). One goods line in its entry panel: the stock
    // input type read first (entryStockType), the goods read with goodsLookupExtra under the
    // loading overlay where loadingWhileLookup, the panel with panelArgs(); the confirmed entry
    // goes through the goods map.
    void applyConfiguredPriceFields() override { priceFields = configuredPriceFields(); }
    bool entryReadsStockType() const override { return true; }
    QCoro::Task<Row> goodsEntryLookupContext(int stockType) override { co_return goodsLookupExtra(stockType); }
    bool goodsLookupUnderLoading() const override { return loadingWhileLookup(); }
    GoodsEntryPanelArgs goodsEntryPanelArgs() const override { return panelArgs(); }
    GoodsEntryStep::Into confirmedEntryInto() const override { return GoodsEntryStep::Into::GoodsMap; }
    // A scanned goods is read with barcodeGoodsLookupContext itself.
    bool scannedGoodsReadAsPanel() const override { return false; }

    // ---- goods picking ----
    // 添加货品 while editing: a supplier, then the kind's place (each missing one is told and ends
    // here), the price fields, the stock input type when the picker shows stock (a failure is
    // shown and ends here), then the goods picker with goodsPickerArgs(stockType); the picked map
    // becomes the bill's goods.
    bool mayPickGoods() override;
    bool pickerReadsStockType() const override { return pickerShowsStock(); }
    // The picker's arguments after the lines: the price field and fields, the price right, the
    // supplier's discount (when the bill has one), the place, the supplier, the kind as price
    // type, whether other suppliers' goods are offered, the stock shown and its type, then the
    // kind's own (addGoodsPickerArgs).
    Row goodsPickerArgs(int stockType) const override;
    // The goods lookup's filter: the kind as price type, the supplier, and whether other
    // suppliers' goods are offered.
    Row inputExtraFilter() const override;

    // ---- the kind's parts of the goods picking ----
    // Where the goods are entered: its record key, the picker's argument naming it, and the
    // message while none is chosen. By default the warehouse.
    struct GoodsPlace {
        QString recordKey;
        QString argKey;
        QString missingText;
    };
    virtual GoodsPlace goodsPlace() const;
    // Whether the picker shows stock; it then has the kind's stock input type (read once).
    virtual bool pickerShowsStock() const { return false; }
    // The picker's last arguments; by default the bill's id ("billId").
    virtual void addGoodsPickerArgs(Row &args) const;

    // ---- the kind's parts of the goods entry ----
    virtual QStringList configuredPriceFields() const = 0;
    // "goods.get"'s extra for one goods; by default the goods at the kind's place with its stock:
    // the place, the kind as price type, the supplier, the bill, and once a place is chosen the
    // stock of the input type (1 usable, 0 on hand).
    virtual Row goodsLookupExtra(int stockType) const;
    // The entry panel's arguments besides the line and the stock type; by default
    // purchaseEntryPanelArgs with the price fields read.
    virtual GoodsEntryPanelArgs panelArgs() const;
    // Whether the goods read before the panel shows the loading overlay.
    virtual bool loadingWhileLookup() const { return false; }

protected:
    // After a load: the money input shows the amount as the server wrote it (empty when none).
    void showLoadedMoney();
    // The money input's text as the bill was loaded.
    std::optional<QString> m_loadedMoney;
    // A save's step before its checks: a money text that is no figure stops it with its reason.
    bool moneyTaken() const;
    QCoro::Task<bool> typedFiguresTaken() override { co_return moneyTaken(); }
    // The money save, also where the save road saves for a leave (保存到这张单据): a draft stays
    // in editing and prints nothing, 保存 leaves editing, says so and prints or previews.
    QCoro::Task<void> saveAsPressed(Row extra) override;
    // "draft" and "save"; "audit" does nothing.
    QCoro::Task<void> dispatchAction(QString key) override;
};
