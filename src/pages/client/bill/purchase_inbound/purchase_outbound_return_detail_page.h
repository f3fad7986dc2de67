#pragma once
// The purchase return editor (采购退货): goods sent back from a warehouse to a supplier, with the
// money the supplier pays back and the settlement account that receives it. It is a money kind
// with goods: 草稿 saves a draft (state false) and stays editable, 保存 completes the return
// (state true), leaves edit mode and prints or previews as the print setting says; there is no
// audit. The screen is the goods editor with the return's money card.
#include "mixins/purchase_money_bill.h"

class PurchaseOutboundReturnDetailPageState : public PurchaseMoneyBillState
{
    Q_OBJECT
public:
    explicit PurchaseOutboundReturnDetailPageState(QObject *parent = nullptr);

    const BillKind &kind() const override;

    QString moneyKey() const override { return QStringLiteral("received_money"); }
    QString moneyRight() const override { return QStringLiteral("receive_money"); }
    QString moneyLabel() const override { return QStringLiteral("本单实收"); }
    bool canReceiveMoney() const { return canMoney(); }
    bool canEdit() const override;

    // ---- hooks ----
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    // A saved draft is edited from the start, so its 删除 stands beside 草稿 and 保存.
    QList<BillMenuItem> appBarExtraActions() override { return editingFooterActions(); }

    // ---- money: 本单实收 ----
    Decimal receivedMoney() const { return money(); }
    // 收全款 (the bill's amount) or 未收款 (0.00).
    void toggleReceivedMoney() { toggleMoney(); }
    void setReceivedText(const QString &text) { setMoneyText(text); }
    void submitReceivedText() { submitMoneyText(); }
    // 付款方式: the settlement account picker of the money card.
    static BillHeaderField accountField();
    // 收尾款 is offered: a saved return not being edited, not finished, with money still owed.
    bool offersRestPayment() const;
    bool offersRest() const override { return offersRestPayment(); }
    // The supplier pays the rest back: the payment editor takes it as a negative amount.
    bool restIsNegative() const override { return true; }

    QStringList configuredPriceFields() const override;
    bool loadingWhileLookup() const override { return true; }
    // The picker shows the stock of the warehouse the goods leave.
    bool pickerShowsStock() const override { return true; }

private:
    // The copy a page was opened with starts its first bill only; 新增 starts plain ones.
    bool m_copyTaken = false;
};

class Page;
// "/client_purchase_outbound_return_detail"
Page *createPurchaseOutboundReturnDetailPage();
