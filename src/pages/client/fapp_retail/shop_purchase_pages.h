#pragma once
// A shop's own purchasing: the receiving bill (店铺采购收货, goods a shop takes in from a supplier,
// with what it paid on the bill) and the return bill (店铺采购退货, goods it sends back, with what
// the supplier paid back). Both are money kinds carrying goods: 草稿 saves a draft and stays in
// editing, 保存 saves the final bill (state 1), which never becomes editable again; there is no
// audit. The two editors are one state over a small declaration (the money key and its texts, the
// shop's label, the money right, the stock shown while goods are entered); their lists and filter
// pages are declarations over the bill-list pieces.
#include "mixins/money_list_page_state.h"
#include "mixins/purchase_money_bill.h"
#include "widgets/bill/bill_goods_editor_page.h"

// What differs between the receiving bill and the return.
struct ShopPurchaseDecl {
    QString kindId;      // the bill kind (entity, print setting, price type)
    QString moneyKey;    // paid_money / received_money
    QString shopLabel;   // 收货店铺 / 退货店铺
    QString moneyRight;  // pay_money / receive_money
    QString dueLabel;    // 本单应付 / 本单应收
    QString moneyLabel;  // 本单实付 / 本单实收
    QString fullText;    // 付全款 / 收全款
    QString noneText;    // 未付款 / 未收款
    // The return reads "<kind>_input_stock_type" and shows that stock while goods are entered;
    // the receiving bill shows none.
    bool showsStock = false;
    // 收尾款 hands the payment the rest as a negative amount (a return: the supplier owes it).
    bool restIsNegative = false;
};

class ShopPurchaseDetailPageState : public PurchaseMoneyBillState
{
    Q_OBJECT
public:
    explicit ShopPurchaseDetailPageState(ShopPurchaseDecl decl, QObject *parent = nullptr);

    const ShopPurchaseDecl &decl() const { return m_decl; }
    const BillKind &kind() const override;

    QString moneyKey() const override { return m_decl.moneyKey; }
    QString moneyRight() const override { return m_decl.moneyRight; }
    QString moneyLabel() const override { return m_decl.moneyLabel; }
    // A draft opens in editing and a final bill never becomes editable here: no 编辑.
    bool canEdit() const override { return false; }

    // ---- hooks ----
    QCoro::Task<void> afterReload(Row record) override;
    void beforeDoAdd() override;
    QCoro::Task<void> initAfterDoAdd() override;
    QCoro::Task<bool> beforeSave(Row extra) override;
    QList<BillHeaderField> headerFields() const override;
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;
    std::optional<Row> barcodeGoodsLookupContext() const override;

    // ---- money ----
    // The switch's text: 付全款/收全款 while no money is typed, else 未付款/未收款.
    QString toggleText() const;
    // 付款方式: the settlement account picker of the money card.
    static BillHeaderField accountField();
    // 收尾款: a saved bill not being edited, not finished, with goods, and money still open.
    bool offersRest() const override;
    bool restIsNegative() const override { return m_decl.restIsNegative; }

    // ---- goods entry ----
    QStringList configuredPriceFields() const override;
    // The stock input type the goods are entered with: -1 on the receiving bill, the option's on
    // the return (read once).
    QCoro::Task<int> entryStockType() override;
    // "goods.get"'s extra for one goods: the shop's stock on the return, none on the receiving bill.
    Row goodsLookupExtra(int stockType) const override;
    // The goods go into the shop; the picker shows no stock.
    GoodsPlace goodsPlace() const override;
    void addGoodsPickerArgs(Row &args) const override;

protected:
    QCoro::Task<void> dispatchAction(QString key) override;

private:
    ShopPurchaseDecl m_decl;
};

class ShopPurchaseInboundDetailPageState : public ShopPurchaseDetailPageState
{
    Q_OBJECT
public:
    ShopPurchaseInboundDetailPageState();
    static ShopPurchaseDecl declaration();
};

class ShopPurchaseOutboundReturnDetailPageState : public ShopPurchaseDetailPageState
{
    Q_OBJECT
public:
    ShopPurchaseOutboundReturnDetailPageState();
    static ShopPurchaseDecl declaration();
};

class QLabel;
class QLineEdit;
class QPushButton;
class PurchaseMoneyCard;

// The editor's screen: the goods bill editor with the money card under the goods (the amount
// due, the money input with its switch, the settlement account), shown once the bill has goods.
class ShopPurchaseDetailPage : public BillGoodsEditorPage
{
    Q_OBJECT
public:
    explicit ShopPurchaseDetailPage(ShopPurchaseDetailPageState *state, QWidget *parent = nullptr);

    ShopPurchaseDetailPageState *purchase() const { return m_purchase; }
    QWidget *moneyCard() const;
    QLabel *dueLabel() const;
    QPushButton *moneySwitch() const;
    QLineEdit *moneyInput() const;
    QPushButton *accountButton() const;
    // 制单人 (a bill not being edited) and 单据编号 (a saved bill) under the money card.
    QLabel *makerInfo() const { return m_maker; }
    QLabel *codeInfo() const { return m_code; }
    // The editing footer under the cards: 数量/金额, then 删除, 草稿 and 保存; only while editing a
    // bill with goods lines.
    QWidget *editingFooter() const { return m_footer; }
    QLabel *footerTotals() const { return m_footerTotals; }

    QCoro::Task<bool> onWillPop() override;

protected:
    bool goodsCardsAtEveryWidth() const override { return true; }
    bool savesFromFooter() const override { return true; }
    bool showsBillCodeItself() const override { return true; } // in the money card
    QAbstractButton *footerActionButton(const QString &key) const override;

private:
    // 制单人 and 单据编号 under the money card.
    void refreshBillInfo();
    void refreshFooter();

    ShopPurchaseDetailPageState *m_purchase;
    PurchaseMoneyCard *m_money = nullptr;
    QLabel *m_maker = nullptr;
    QLabel *m_code = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_footerTotals = nullptr;
    KeyedButtons m_footerButtons;
};

class Page;
// "/client_shop_purchase_inbound_detail", "/client_shop_purchase_outbound_return_detail"
Page *createShopPurchaseInboundDetailPage();
Page *createShopPurchaseOutboundReturnDetailPage();

// The two lists: the state first (草稿 at start, in every mode), the date second, no columns
// asked, 还有未付款 / 还有未退款 on final bills not settled, money by isadmin or show_amount.
struct ShopPurchaseListDecl {
    QString kindId;
    QString title;
    QString selectTitle;
    QString doneName;  // 已入库 / 已退货
    QString moneyKey;  // paid_money / received_money
    QString owedText;  // 还有未付款 / 还有未退款
};

class ShopPurchaseListPageState : public MoneyBillListPageState
{
    Q_OBJECT
public:
    explicit ShopPurchaseListPageState(ShopPurchaseListDecl decl, QObject *parent = nullptr);

    static ShopPurchaseListDecl inbound();
    static ShopPurchaseListDecl outboundReturn();

    QString detailPageName() const override;
    QString orderItemStoreKey() const override;
    bool noColumns() const override { return true; }
    std::optional<int> dateTypeItemIndex() const override { return 1; }
    Row defaultDropDownHeaderItemsData() const override;
    // A shop purchase bill reads as every goods bill: the shop under the number, the figures beside.
    std::optional<ListCardBody> itemCardBody(const Row &row) const override { return BillListPageState::itemCardBody(row); }

private:
    ShopPurchaseListDecl m_shop;
};

// 店铺采购收货过滤条件 / 店铺采购退货过滤条件: 单据编号, the shop, the supplier and the four dates.
BillFilterDecl shopPurchaseInboundFilterDecl();
BillFilterDecl shopPurchaseOutboundReturnFilterDecl();

// The six routes of shop purchasing.
void registerShopPurchasePages();
