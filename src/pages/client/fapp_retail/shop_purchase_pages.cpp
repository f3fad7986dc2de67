/*
 * Runs a shop's purchasing screens: the receiving bill and the return bill share one editor, one
 * list class and one filter builder, and small declarations carry what differs. The editor state
 * fills a new bill, chooses what each goods lookup asks for, and guards picks, saves and cancels;
 * values live in dataItem and the goods lines. The page puts the money card, bill info and footer
 * under the goods, and rebuilds info and footer whenever the state emits changed. Each kindId also
 * forms the detail page name and the sort order key, so the registered routes at the end must keep
 * matching it.
 */
#include "pages/client/fapp_retail/shop_purchase_pages.h"

#include "mixins/bill_header_picks.h"
#include "mixins/bill_presets.h"
#include "mixins/bill_save_checks.h"
#include "mixins/record_page_state.h"
#include "pages/client/bill/purchase_inbound/purchase_money_card.h"
#include "pages/routes/route_table.h"
#include "widgets/bill/bill_footer_bar.h"
#include "utils/messages/dialog_util.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

using BillPresets::today;

using BillPresets::hasArg;

} // namespace

// ---------------------------------------------------------------- the editors

ShopPurchaseDetailPageState::ShopPurchaseDetailPageState(ShopPurchaseDecl decl, QObject *parent)
    : PurchaseMoneyBillState(parent), m_decl(std::move(decl))
{
}

const BillKind &ShopPurchaseDetailPageState::kind() const { return BillKinds::get(m_decl.kindId); }

// Runs after a load and is also called by initAfterDoAdd for a new or copied bill, so it reads the
// state itself and ignores the record passed in. Editing is only ever switched on here, for a
// draft; a final bill is left as it was.
QCoro::Task<void> ShopPurchaseDetailPageState::afterReload(Row record)
{
    Q_UNUSED(record);
    // The money input shows the loaded amount as the server wrote it; the save reads the input.
    showLoadedMoney();
    if (isDraft())
        setEditable(true);
    repaint();
    co_return;
}

// The flag is reset after the clearing, so whatever clearForNewBill does to it, a new bill starts
// out unchanged.
void ShopPurchaseDetailPageState::beforeDoAdd() { clearForNewBill(); dataChanged = false; }

QCoro::Task<void> ShopPurchaseDetailPageState::initAfterDoAdd()
{
    // A copy held by the coroutine, so the same arguments serve the presets and, after the await
    // below, the route's goods.
    const Row args = routeArgs;
    // 复制到 from another bill: its record and goods, dated today.
    if (takeCopiedBill()) {
        co_await life(afterReload(dataItem));
        // Returning here keeps the copied shop and supplier: the presets below would otherwise be
        // applied over them.
        co_return;
    }
    // Without a signed-in user's record an empty object stands in, so the presets simply find no
    // default shop there.
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    BillPresets::takeParty(dataItem, args, user, "shop_id", "shop_name", "default_shop_id", "default_shop_name");
    BillPresets::takeSupplier(dataItem, args, user);
    dataItem["bill_date"] = toStd(today());
    // The shop, supplier and date go into dataItem before this, because afterReload repaints from
    // it. The route's goods come last, since goodsLookupExtra reads shop_id and supplier_id from
    // the same record.
    co_await life(afterReload(dataItem));
    BillPresets::openRouteGoods(*this, args);
}

// ---- header ----

QList<BillHeaderField> ShopPurchaseDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    // Each entry gives label, type, id key, name key and picker route in that order. The id keys
    // are what pickHeaderField compares, so renaming one here means changing it there too. The
    // date has no name key and no route.
    return {
        {QStringLiteral("供应商"), T::Picker, QStringLiteral("supplier_id"), QStringLiteral("supplier_name"),
         QStringLiteral("/client_supplier_list")},
        {m_decl.shopLabel, T::Picker, QStringLiteral("shop_id"), QStringLiteral("shop_name"), QStringLiteral("/client_shop_list")},
        {QStringLiteral("业务日期"), T::Date, QStringLiteral("bill_date"), {}, {}},
        BillHeaderField::remark(QStringLiteral("备注信息")),
    };
}

// Kept out of headerFields because the money card shows it instead. It is static as it needs
// nothing from the bill, and its balance_account_id is the key pickHeaderField tests for the money
// right.
BillHeaderField ShopPurchaseDetailPageState::accountField()
{
    return {QStringLiteral("付款方式"), BillHeaderField::Type::Picker, QStringLiteral("balance_account_id"),
            QStringLiteral("balance_account_name"), QStringLiteral("/client_balance_account_list")};
}

// Sorts fields by id key. The supplier has its own pick, which also gets a way to look goods up
// again; the account and the shop share the plain pick at the end; any other key, such as
// bill_date, goes to the base class.
QCoro::Task<void> ShopPurchaseDetailPageState::pickHeaderField(BillHeaderField field)
{
    const QString key = field.idKey;
    if (key == QLatin1String("supplier_id")) {
        Row extra = Row::object();
        extra["supplier_discount"] = "discount";
        // The stock shown does not matter for a price.
        co_await life(pickSupplier(std::move(extra), [this] { return goodsLookupExtra(-1); }));
        co_return;
    } else if (key == QLatin1String("balance_account_id")) {
        // The settlement account belongs to the payment, so it takes the money right on top of the
        // editable test below; the shop needs just the latter.
        if (!canMoney())
            co_return;
    } else if (key != QLatin1String("shop_id")) {
        co_await life(PurchaseMoneyBillState::pickHeaderField(std::move(field)));
        co_return;
    }
    // Reached by the account and the shop alone, since the other branches have returned by now.
    if (!editable)
        co_return;
    co_await life(BillHeaderPicks::pick(*this, field.idKey, field.nameKey, field.route));
}

// ---- money ----

QString ShopPurchaseDetailPageState::toggleText() const { return money().isZero() ? m_decl.fullText : m_decl.noneText; }

// The comparison is strict: with an amount of 500 and 200 paid the rest is offered, with 500 paid
// it is not. A new bill has an empty id and is turned down first. The sign of the rest plays no
// part here; restIsNegative tells it separately.
bool ShopPurchaseDetailPageState::offersRest() const
{
    if (id.isEmpty() || editable || loading || !canMoney() || goods.lines().size() == 0 || isFinished())
        return false;
    return billAmount() > money();
}

// ---- goods entry ----

// A goods first read by its barcode lacks its sizes, so the sizes-across grid could not place it:
// its record is fetched once with the entry panel's context.
std::optional<Row> ShopPurchaseDetailPageState::barcodeGoodsLookupContext() const
{
    // This is not a coroutine and cannot await entryStockType, so it takes the cached type. A
    // cached -999 is passed on as -1; any other value goes through as it is, so 2 stays 2.
    const int cached = goods.cachedInputStockType();
    return goodsLookupExtra(cached == -999 ? -1 : cached);
}

// The receiving bill answers -1 at once and never asks the base class, so no stock option is read
// for it.
QCoro::Task<int> ShopPurchaseDetailPageState::entryStockType()
{
    if (!m_decl.showsStock)
        co_return -1;
    const int type = co_await life(PurchaseMoneyBillState::entryStockType());
    co_return type;
}

// The return leaves the whole extra to the base class. The receiving bill builds its own and
// ignores stockType. The shop and supplier are read from dataItem on every call, so a lookup made
// after a new pick uses the new ids, while the kind id serves as the price type.
Row ShopPurchaseDetailPageState::goodsLookupExtra(int stockType) const
{
    if (m_decl.showsStock)
        return PurchaseMoneyBillState::goodsLookupExtra(stockType);
    Row extra = Row::object();
    extra["show_stock"] = false;
    extra["shop_id"] = rowValue(dataItem, "shop_id");
    extra["price_type"] = toStd(m_decl.kindId);
    extra["supplier_id"] = rowValue(dataItem, "supplier_id");
    return extra;
}

// showsStock is set on the return alone, so here it also tells which bill's price settings apply.
// A declaration that changes the flag changes the prices offered as well.
QStringList ShopPurchaseDetailPageState::configuredPriceFields() const
{
    return m_decl.showsStock ? ClientConfig::purchaseOutboundReturnMenuPrices : ClientConfig::purchaseInboundMenuPrices;
}

PurchaseMoneyBillState::GoodsPlace ShopPurchaseDetailPageState::goodsPlace() const
{
    return {QStringLiteral("shop_id"), QStringLiteral("shopId"), QStringLiteral("选择店铺后才能录入货品")};
}

void ShopPurchaseDetailPageState::addGoodsPickerArgs(Row &args) const
{
    // The picker never checks stock, also on the return (its stock type stays -1).
    if (m_decl.showsStock)
        PurchaseMoneyBillState::addGoodsPickerArgs(args);
    else
        args["stockFilterType"] = "";
}

// ---- saving ----

QCoro::Task<bool> ShopPurchaseDetailPageState::beforeSave(Row extra)
{
    // The base class's beforeSave is not called, so having lines is the one condition tested at
    // this hook; when it gives false the save does not go on.
    Q_UNUSED(extra);
    // No stock check on either bill.
    co_return BillSaveChecks::hasLines(*this, BillSaveChecks::Say::Toast);
}

QCoro::Task<void> ShopPurchaseDetailPageState::dispatchAction(QString key)
{
    // An empty id marks a bill not saved yet; its cancel skips this question and goes straight to
    // the base class, so the user is not asked twice.
    if (key == QLatin1String("cancel") && !id.isEmpty()) {
        // 取消 of a draft drops what was typed (it loads again): ask first after a change. A new
        // one's 取消 asks as every bill's does.
        const bool leave = co_await life(onWillPop());
        if (!leave)
            co_return;
    }
    QCoro::Task<void> next = PurchaseMoneyBillState::dispatchAction(key);
    co_await life(std::move(next));
}

// Static, because the constructor needs the declaration for its base class before the object
// itself exists. showsStock and restIsNegative keep their default of false.
ShopPurchaseDecl ShopPurchaseInboundDetailPageState::declaration()
{
    ShopPurchaseDecl d;
    d.kindId = QStringLiteral("shop_purchase_inbound");
    d.moneyKey = QStringLiteral("paid_money");
    d.shopLabel = QStringLiteral("收货店铺");
    d.moneyRight = QStringLiteral("pay_money");
    d.dueLabel = QStringLiteral("本单应付");
    d.moneyLabel = QStringLiteral("本单实付");
    d.fullText = QStringLiteral("付全款");
    d.noneText = QStringLiteral("未付款");
    return d;
}

ShopPurchaseInboundDetailPageState::ShopPurchaseInboundDetailPageState() : ShopPurchaseDetailPageState(declaration()) {}

// Besides the texts and keys, this one turns on both flags: showsStock sends goods lookups, picker
// arguments and the stock type to the base class, and restIsNegative flips the sign of the
// remaining payment.
ShopPurchaseDecl ShopPurchaseOutboundReturnDetailPageState::declaration()
{
    ShopPurchaseDecl d;
    d.kindId = QStringLiteral("shop_purchase_outbound_return");
    d.moneyKey = QStringLiteral("received_money");
    d.shopLabel = QStringLiteral("退货店铺");
    d.moneyRight = QStringLiteral("receive_money");
    d.dueLabel = QStringLiteral("本单应收");
    d.moneyLabel = QStringLiteral("本单实收");
    d.fullText = QStringLiteral("收全款");
    d.noneText = QStringLiteral("未收款");
    d.showsStock = true;
    d.restIsNegative = true;
    return d;
}

ShopPurchaseOutboundReturnDetailPageState::ShopPurchaseOutboundReturnDetailPageState()
    : ShopPurchaseDetailPageState(declaration())
{
}

// ---------------------------------------------------------------- the editor's screen

ShopPurchaseDetailPage::ShopPurchaseDetailPage(ShopPurchaseDetailPageState *state, QWidget *parent)
    : BillGoodsEditorPage(state, parent), m_purchase(state)
{
    const ShopPurchaseDecl &d = state->decl();
    PurchaseMoneyCardDecl card;
    card.objectName = QStringLiteral("shopPurchaseMoney");
    card.dueLabel = d.dueLabel;
    card.dueName = QStringLiteral("moneyDue");
    card.switchName = QStringLiteral("moneySwitch");
    card.inputName = QStringLiteral("moneyInput");
    card.fullText = d.fullText;
    card.noneText = d.noneText;
    card.switchStyle = QStringLiteral("color: palette(highlight);");
    card.commitOnLeave = true;
    card.accountField = ShopPurchaseDetailPageState::accountField();
    m_money = new PurchaseMoneyCard(state, std::move(card), this);
    QGridLayout *grid = m_money->grid();

    m_maker = new QLabel(m_money);
    m_maker->setObjectName(QStringLiteral("billMakerInfo"));
    // Under the card's own rows.
    const int below = grid->rowCount();
    // The row count was taken once before either label was added, so the maker sits in the first
    // free row and the code in the one after, whatever number of rows the card has built for
    // itself.
    grid->addWidget(m_maker, below, 0, 1, 3);
    m_code = new QLabel(m_money);
    m_code->setObjectName(QStringLiteral("billCodeInfo"));
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_code, below + 1, 0, 1, 3);

    // indexOf gives -1 when the label is not in this layout; the card is then appended at the end
    // instead of being inserted before it.
    const int at = bodyLayout()->indexOf(payInfoLabel());
    bodyLayout()->insertWidget(at < 0 ? bodyLayout()->count() : at, m_money);
    scrollWithCardsWhenNarrow(headerForm());

    m_footer = new QFrame(this);
    m_footer->setObjectName(QStringLiteral("shopPurchaseFooter"));
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(12, 6, 12, 6);
    footer->setSpacing(8);
    m_footerTotals = new QLabel(m_footer);
    m_footerTotals->setObjectName(QStringLiteral("footerTotals"));
    footer->addWidget(m_footerTotals, 1);
    // The card's position is looked up again rather than derived from the earlier index, so the
    // footer lands directly after the card wherever it now stands.
    bodyLayout()->insertWidget(bodyLayout()->indexOf(m_money) + 1, m_footer);

    connect(state, &BillCommonCore::changed, this, [this] {
        refreshBillInfo();
        refreshFooter();
    });
    // The signal only reports later changes, so the first state is drawn by hand.
    m_money->refresh();
    refreshBillInfo();
    refreshFooter();
}

QWidget *ShopPurchaseDetailPage::moneyCard() const { return m_money; }
QLabel *ShopPurchaseDetailPage::dueLabel() const { return m_money->dueLabel(); }
QPushButton *ShopPurchaseDetailPage::moneySwitch() const { return m_money->moneySwitch(); }
QLineEdit *ShopPurchaseDetailPage::moneyInput() const { return m_money->moneyInput(); }
QPushButton *ShopPurchaseDetailPage::accountButton() const { return m_money->accountButton(); }

QAbstractButton *ShopPurchaseDetailPage::footerActionButton(const QString &key) const
{
    // isHidden is true only for a footer hidden explicitly. isVisible would also be false while
    // the page itself is not on screen yet, and the button would then go missing.
    QAbstractButton *b = m_footerButtons.button(key);
    return b && !m_footer->isHidden() ? b : nullptr;
}

void ShopPurchaseDetailPage::refreshFooter()
{
    ShopPurchaseDetailPageState &s = *m_purchase;
    // A new bill without goods lines has no footer, so it cannot be saved before it has goods.
    const bool shown = s.editable && !s.loading && s.goods.lines().lineCount() > 0;
    m_footer->setVisible(shown);
    if (!shown) {
        // The buttons are deleted and not just hidden with the footer, so none from the previous
        // editing is left behind; they are built anew when the footer returns.
        m_footerButtons.deleteAll();
        return;
    }
    const BillTotals t = shownTotals();
    // The amount is always written with two decimals, so 1234.5 reads ¥1234.50, while the quantity
    // is shown as it comes.
    m_footerTotals->setText(QStringLiteral("数量: %1    金额: ¥%2").arg(t.quantity).arg(QString::number(t.amount, 'f', 2)));
    QList<BillMenuItem> items = s.editingFooterActions();
    items << BillMenuItem{QStringLiteral("save"), QStringLiteral("保存"), [this] { RecordPageState::start(m_purchase->runAction(QStringLiteral("save"))); }};
    // The cast relies on the constructor having given m_footer a QHBoxLayout; a different layout
    // there would make it invalid.
    billbar::setButtons(m_footerButtons, static_cast<QHBoxLayout *>(m_footer->layout()), m_footer, items);
}

QCoro::Task<bool> ShopPurchaseDetailPage::onWillPop()
{
    QPointer<ShopPurchaseDetailPageState> state(m_purchase);
    const bool ok = co_await life(state->onWillPop());
    co_return ok;
}

void ShopPurchaseDetailPage::refreshBillInfo()
{
    ShopPurchaseDetailPageState &s = *m_purchase;
    const QString maker = rowText(s.dataItem, "cuser_name");
    // Maker and code follow different conditions: a saved draft open in editing shows its code but
    // not its maker, and a new bill shows neither.
    m_maker->setVisible(!s.editable && !maker.isEmpty());
    m_maker->setText(QStringLiteral("制单人: ") + maker);
    m_code->setVisible(!s.id.isEmpty());
    m_code->setText(QStringLiteral("单据编号: ") + rowText(s.dataItem, "code"));
}

Page *createShopPurchaseInboundDetailPage()
{
    return new ShopPurchaseDetailPage(new ShopPurchaseInboundDetailPageState());
}

Page *createShopPurchaseOutboundReturnDetailPage()
{
    return new ShopPurchaseDetailPage(new ShopPurchaseOutboundReturnDetailPageState());
}

// ---------------------------------------------------------------- lists and filters

namespace {

// The key of the money paid or received doubles as owedKey. doneName is not passed on here; the
// list state uses it for its state item.
BillListDecl listDeclOf(const ShopPurchaseListDecl &s)
{
    BillListDecl d;
    d.appId = s.kindId;
    d.title = s.title;
    d.selectTitle = s.selectTitle;
    d.searchHint = QStringLiteral("单据单号、供应商编号、店铺编号");
    d.parties = {};
    d.titleKey = QStringLiteral("supplier_name");
    d.cardLines = {{QStringLiteral("shop_name")}};
    d.priceRight = QStringLiteral("show_purchase_price");
    d.owedText = s.owedText;
    d.owedKey = s.moneyKey;
    return d;
}

} // namespace

// The base class is initialised first and reads decl through listDeclOf; only then is decl moved
// into m_shop. The move must stay in the later initialiser, or the list would be built from
// emptied strings.
ShopPurchaseListPageState::ShopPurchaseListPageState(ShopPurchaseListDecl decl, QObject *parent)
    : MoneyBillListPageState(listDeclOf(decl), parent), m_shop(std::move(decl))
{
}

// The values are matched by position and all are strings, so a swapped pair would still compile:
// kind, title, picker title, done state, money key, owed text.
ShopPurchaseListDecl ShopPurchaseListPageState::inbound()
{
    return {QStringLiteral("shop_purchase_inbound"), QStringLiteral("店铺采购收货单"), QStringLiteral("选择店铺采购收货单"),
            QStringLiteral("已入库"), QStringLiteral("paid_money"), QStringLiteral("还有未付款")};
}

ShopPurchaseListDecl ShopPurchaseListPageState::outboundReturn()
{
    return {QStringLiteral("shop_purchase_outbound_return"), QStringLiteral("店铺采购退货单"), QStringLiteral("选择店铺采购退货单"),
            QStringLiteral("已退货"), QStringLiteral("received_money"), QStringLiteral("还有未退款")};
}

// For the receiving bill this gives client_shop_purchase_inbound_detail, the name registered below
// with a leading slash.
QString ShopPurchaseListPageState::detailPageName() const { return QStringLiteral("client_") + m_shop.kindId + QStringLiteral("_detail"); }

// The kind is part of the key, for example _shop_purchase_inbound_list_order_type_, so the two
// lists do not share one sort order.
QString ShopPurchaseListPageState::orderItemStoreKey() const
{
    return QLatin1Char('_') + m_shop.kindId + QStringLiteral("_list_order_type_");
}

Row ShopPurchaseListPageState::defaultDropDownHeaderItemsData() const
{
    // The state first in every mode (a picker too starts on drafts), then the date.
    Row items = Row::array();
    items.push_back(MoneyListItems::draftStateItem(m_shop.doneName));
    // The date has to stay second: dateTypeItemIndex returns 1 for it, counted from 0.
    items.push_back(BillListItems::dateItem());
    return items;
}


namespace {

// Every name in fields has its settings under the same key, so a new field needs an entry in both.
// The titles and the shop's label are the only things the two filters differ in.
BillFilterDecl filterDeclOf(const QString &title, const QString &shopLabel)
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = title;
    d.fields = {QStringLiteral("code"), QStringLiteral("shop_name"), QStringLiteral("supplier_name")};
    d.settings.insert(QStringLiteral("code"), code());
    d.settings.insert(QStringLiteral("shop_name"),
                      picker(shopLabel, QStringLiteral("/client_shop_list"), QStringLiteral("shop_id"), QStringLiteral("shop_name")));
    d.settings.insert(QStringLiteral("supplier_name"), picker(QStringLiteral("供应商"), QStringLiteral("/client_supplier_list"),
                                                              QStringLiteral("supplier_id"), QStringLiteral("supplier_name")));
    addDates(d);
    return d;
}

} // namespace

BillFilterDecl shopPurchaseInboundFilterDecl()
{
    return filterDeclOf(QStringLiteral("店铺采购收货过滤条件"), QStringLiteral("收货店铺"));
}

BillFilterDecl shopPurchaseOutboundReturnFilterDecl()
{
    return filterDeclOf(QStringLiteral("店铺采购退货过滤条件"), QStringLiteral("店铺"));
}

// Each lambda builds a new page with its own state per call. The casts make the list and filter
// lambdas return Page* as the detail creators already do.
void registerShopPurchasePages()
{
    using routes::registerPage;
    registerPage(QStringLiteral("/client_shop_purchase_inbound_detail"), [] { return createShopPurchaseInboundDetailPage(); });
    registerPage(QStringLiteral("/client_shop_purchase_outbound_return_detail"),
                 [] { return createShopPurchaseOutboundReturnDetailPage(); });
    registerPage(QStringLiteral("/client_shop_purchase_inbound_list"), [] {
        return static_cast<Page *>(new ListPage(new ShopPurchaseListPageState(ShopPurchaseListPageState::inbound())));
    });
    registerPage(QStringLiteral("/client_shop_purchase_outbound_return_list"), [] {
        return static_cast<Page *>(new ListPage(new ShopPurchaseListPageState(ShopPurchaseListPageState::outboundReturn())));
    });
    registerPage(QStringLiteral("/client_shop_purchase_inbound_filter"),
                 [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(shopPurchaseInboundFilterDecl()))); });
    registerPage(QStringLiteral("/client_shop_purchase_outbound_return_filter"),
                 [] { return static_cast<Page *>(new FilterPage(new BillFilterPageState(shopPurchaseOutboundReturnFilterDecl()))); });
}
