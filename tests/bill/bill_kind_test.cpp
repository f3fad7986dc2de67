// The bill kinds table: the names every server method, permission lookup and route is formed from.
#include "mixins/bill_kind.h"
#include "pages/client/bill/payment/payment_lists.h"
#include "pages/client/bill/stocktaking/stocktaking_list_page.h"
#include "utils/http/app_error.h"
#include "utils/session/client_config.h"

#include <gtest/gtest.h>

#include <QSet>
#include <memory>
#include <string_view>

namespace {

// One expected row of the table. The names are written out rather than formed here, because the
// permission name does not follow from the id alone: order has app_order_detail, but shop_movein
// has app_shop_movein without the ending.
struct KindCase {
    const char *appId;
    const char *title;
    const char *permAppId;
    const char *listRoute;
    BillFamily family;
    // Separate from the family, since a money bill may carry goods too: purchase_outbound_return
    // is of the Money family and has true here.
    bool goods;
};

// The sixteen goods editors, the company pages and the money editors (two of them with goods).
const KindCase kKinds[] = {
    {"customer_return_notice", "退货通知", "app_customer_return_notice_detail", "/client_customer_return_notice_list", BillFamily::Goods, true},
    {"order", "订货", "app_order_detail", "/client_order_list", BillFamily::Goods, true},
    {"purchase", "采购单", "app_purchase_detail", "/client_purchase_list", BillFamily::Goods, true},
    {"purchase_inbound", "采购收货", "app_purchase_inbound_detail", "/client_purchase_inbound_list", BillFamily::Goods, true},
    {"sale_distribute", "仓库配货", "app_sale_distribute_detail", "/client_sale_distribute_list", BillFamily::Goods, true},
    {"sale_inbound_return", "销售退货", "app_sale_inbound_return_detail", "/client_sale_inbound_return_list", BillFamily::Goods, true},
    {"sale_outbound", "销售出库", "app_sale_outbound_detail", "/client_sale_outbound_list", BillFamily::Goods, true},
    {"shop_movein", "店铺调入", "app_shop_movein", "/client_shop_movein_list", BillFamily::Goods, true},
    {"shop_moveout", "店铺调出", "app_shop_moveout", "/client_shop_moveout_list", BillFamily::Goods, true},
    {"shop_pdstock", "店铺盘点", "app_shop_pdstock_detail", "/client_shop_pdstock_list", BillFamily::Goods, true},
    {"shop_receive", "店铺收货", "app_shop_receive", "/client_shop_receive_list", BillFamily::Goods, true},
    {"shop_retailsale", "店铺零售", "app_shop_retailsale", "/client_shop_retailsale_list", BillFamily::Goods, true},
    {"shop_return", "店铺退货", "app_shop_return", "/client_shop_return_list", BillFamily::Goods, true},
    {"warehouse_movein", "仓库调入", "app_warehouse_movein_detail", "/client_warehouse_movein_list", BillFamily::Goods, true},
    {"warehouse_moveout", "仓库调出", "app_warehouse_moveout_detail", "/client_warehouse_moveout_list", BillFamily::Goods, true},
    {"warehouse_pdstock", "仓库盘点", "app_warehouse_pdstock_detail", "/client_warehouse_pdstock_list", BillFamily::Goods, true},
    {"company_sale_distribute", "公司配货", "app_company_sale_distribute_detail", "/client_company_sale_distribute_list", BillFamily::Goods, true},
    {"company_sale_inbound_return", "公司退货", "app_company_sale_inbound_return_detail", "/client_company_sale_inbound_return_list", BillFamily::Goods, true},
    {"company_sale_outbound", "公司出货", "app_company_sale_outbound_detail", "/client_company_sale_outbound_list", BillFamily::Goods, true},
    {"payable_fee", "应付费用单", "app_payable_fee_detail", "/client_payable_fee_list", BillFamily::Money, false},
    {"receipt_multipay", "多支付收款单", "app_receipt_multipay", "/client_receipt_multipay_list", BillFamily::Money, false},
    {"purchase_outbound_return", "采购退货", "app_purchase_outbound_return_detail", "/client_purchase_outbound_return_list", BillFamily::Money, true},
};

} // namespace

// Looks each listed id up with find() and compares the names the kind forms from it. For order
// these are the method order.set, the route /client_order_list and the option
// order_input_stock_type.
TEST(BillKindTest, EveryKindFormsItsNamesFromItsId)
{
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.appId);
        const BillKind *k = BillKinds::find(QString::fromLatin1(c.appId));
        // The pointer is used right below, so an unknown id ends the whole test here; the trace
        // names the id.
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->title, QString::fromUtf8(c.title));
        EXPECT_EQ(k->permAppId(), QString::fromLatin1(c.permAppId));
        EXPECT_EQ(k->listRoute(), QString::fromLatin1(c.listRoute));
        EXPECT_EQ(k->family, c.family);
        EXPECT_EQ(k->carriesGoods, c.goods);
        EXPECT_EQ(k->method(QStringLiteral("set")), QString::fromLatin1(c.appId) + QStringLiteral(".set"));
        // The company outbound, distribution and return pages read their plain kind's options;
        // every other page its own.
        const std::string_view id(c.appId);
        // Cuts the 8 characters of "company_" off, so company_sale_outbound becomes sale_outbound.
        // Only the three ids named above are cut.
        const QString optionKind = id == "company_sale_outbound" || id == "company_sale_distribute" || id == "company_sale_inbound_return"
                                       ? QString::fromLatin1(c.appId).mid(int(std::string_view("company_").size()))
                                       : QString::fromLatin1(c.appId);
        EXPECT_EQ(k->optionKind(), optionKind);
        // Options are formed from optionKind(), while methods are formed from appId:
        // company_sale_outbound posts to company_sale_outbound.set but reads
        // sale_outbound_input_stock_type.
        EXPECT_EQ(k->stockTypeOption(), optionKind + QStringLiteral("_input_stock_type"));
        EXPECT_EQ(k->option("supercheck_can_overstock"), optionKind + QStringLiteral("_supercheck_can_overstock"));
    }
}

// Walks the whole table and checks the rules that hold between the fields of a row, so a new kind
// is covered without being listed here. Adding one does need the two counts at the end changed.
TEST(BillKindTest, TableHoldsSixteenGoodsKindsNineMoneyKindsEachOnce)
{
    QSet<QString> ids;
    int goods = 0, money = 0;
    for (const BillKind &k : BillKinds::all()) {
        // An id standing twice would leave one of its rows out of reach of a lookup by id; the
        // message names it.
        EXPECT_FALSE(ids.contains(k.appId)) << k.appId.toStdString();
        ids.insert(k.appId);
        (k.family == BillFamily::Goods ? goods : money)++;
        // Goods bills are saved as drafts and audited apart; their money siblings may carry goods.
        if (k.family == BillFamily::Goods) {
            EXPECT_TRUE(k.carriesGoods) << k.appId.toStdString();
        }
        // A kind that checks stock says where the stock is taken from.
        if (k.checksStock) {
            EXPECT_FALSE(k.warehouseKey.isEmpty()) << k.appId.toStdString();
        }
        // The must-exist option refines the stock check, so it may be set only where the stock is
        // checked. The reverse is allowed: customer_return_notice checks stock and has no such
        // option.
        EXPECT_FALSE(k.mustExistOption && !k.checksStock) << k.appId.toStdString();
        // Every kind named in a drop-down must itself be found, as find() answers an unknown id
        // with nullptr.
        for (const QString &d : k.dropDownKinds)
            EXPECT_NE(BillKinds::find(d), nullptr) << d.toStdString();
    }
    // The first test finds 19 ids of the Goods family, three of them company pages, while all()
    // yields 16. So a loop over all() does not reach every kind that find() knows.
    EXPECT_EQ(goods, 16);
    EXPECT_EQ(money, 9);
}

TEST(BillKindTest, CompanyPagesOfMoneyKindsKeepTheEntityAndChangeTitleAndRights)
{
    // The variant is held as a value of its own; the row under "receipt" is not the one with the
    // company title.
    const BillKind receipt = BillKinds::get(QStringLiteral("receipt")).companyVariant();
    // The id stays "receipt", and with it the server methods formed from it; only the title and
    // the permission name below differ.
    EXPECT_EQ(receipt.appId, "receipt");
    EXPECT_EQ(receipt.title, "公司收款单");
    EXPECT_EQ(receipt.permAppId(), "app_company_receipt_detail");
    // Unlike company_sale_outbound, this company page has no id of its own, so it can be reached
    // only through companyVariant().
    EXPECT_EQ(BillKinds::find(QStringLiteral("company_receipt")), nullptr);
    // A kind without a company page is its own variant.
    EXPECT_EQ(BillKinds::get(QStringLiteral("order")).companyVariant().appId, "order");
}

// The company distribution has the same four settings as the plain one. The outbound bill checks
// stock with the must-exist option but offers neither finish nor cancel, so none of these follows
// from another.
TEST(BillKindTest, FinishVoidAndStockSettingsOfTheirKinds)
{
    struct Case {
        const char *id;
        bool finish, cancel, stock, mustExist;
    } cases[] = {
        {"order", true, false, false, false},
        {"purchase", true, false, false, false},
        {"sale_distribute", true, true, true, true},
        {"company_sale_distribute", true, true, true, true},
        {"sale_outbound", false, false, true, true},
        {"warehouse_moveout", false, false, true, true},
        {"customer_return_notice", false, false, true, false},
        {"shop_pdstock", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const BillKind &k = BillKinds::get(QString::fromLatin1(c.id));
        EXPECT_EQ(k.offersFinish, c.finish);
        EXPECT_EQ(k.offersCancel, c.cancel);
        EXPECT_EQ(k.checksStock, c.stock);
        EXPECT_EQ(k.mustExistOption, c.mustExist);
    }
    // Formed from the option kind, so the company distribution and the plain one obey a single
    // setting.
    EXPECT_EQ(BillKinds::get(QStringLiteral("company_sale_distribute")).mustExistStockOption(),
              "sale_distribute_save_must_exist_stock");
}

// What the entry panel is opened with per kind: the wholesale kinds' shipping records, the order
// kinds' delivery date, the stocktaking kinds' fixed price.
TEST(BillKindTest, EntryPanelSettingsOfTheirKinds)
{
    struct Case {
        const char *id;
        // The first flag stands for three fields at once, the label and the two report methods: a
        // kind has all of them or none.
        bool records, deliveryDate;
        const char *priceField;
        bool canEditPrice;
    } cases[] = {
        {"sale_outbound", true, false, "", true},
        {"company_sale_outbound", true, false, "", true},
        {"sale_distribute", true, false, "", true},
        {"sale_inbound_return", true, false, "", true},
        {"customer_return_notice", true, false, "whole_price", true},
        {"order", false, true, "", true},
        {"purchase", false, true, "purchase_price", true},
        {"warehouse_pdstock", false, false, "unitprice", false},
        {"shop_pdstock", false, false, "unitprice", false},
        {"shop_retailsale", false, false, "retail_price", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const BillKind &k = BillKinds::get(QString::fromLatin1(c.id));
        // Kinds without records must have an empty label; QString compares null and empty as
        // equal, so either passes.
        EXPECT_EQ(k.recordLabel, c.records ? QStringLiteral("出货记录") : QString());
        EXPECT_EQ(k.recordQueryApi, c.records ? QStringLiteral("rpt_wholesales_bill_goods_track.list") : QString());
        EXPECT_EQ(k.recordDetailApi, c.records ? QStringLiteral("rpt_wholesales_bill_goods_track.detail") : QString());
        EXPECT_EQ(k.showDeliveryDate, c.deliveryDate);
        EXPECT_EQ(k.priceField, QString::fromLatin1(c.priceField));
        // Among these kinds only the two stocktaking ones refuse a price edit, and both take their
        // price from unitprice.
        EXPECT_EQ(k.canEditPrice, c.canEditPrice);
    }
}

TEST(BillKindTest, SaveFieldsInPostedOrder)
{
    // The comparison is by position, so moving a field fails the test even when the same names are
    // saved.
    EXPECT_EQ(BillKinds::get(QStringLiteral("customer_return_notice")).saveFieldNames(),
              (QStringList{"warehouse_id", "customer_id", "bill_date", "salesman_id", "return_mode_id", "outbound_mode",
                           "detail", "state", "remark"}));
}

// The order saves no state (a draft until audited apart); its price follows the Outbound mode with
// the configured default outbound price as fallback, where the transfers keep their fixed one.
TEST(BillKindTest, OrderSavesWithoutStateAndFallsBackToTheConfiguredPrice)
{
    // The order is compared with the return notice above: it has order_type and neither
    // warehouse_id nor state.
    const BillKind &order = BillKinds::get(QStringLiteral("order"));
    EXPECT_EQ(order.saveFieldNames(), (QStringList{"customer_id", "bill_date", "salesman_id", "order_type", "detail", "remark"}));
    EXPECT_EQ(order.finishRight, "finish1");
    // The setting is static and shared by all tests of the process, so it is kept here and put
    // back after the loop. The loop uses EXPECT, which goes on after a mismatch; a failing ASSERT
    // would leave the function before the setting is restored.
    const QString saved = ClientConfig::saleOutboundDefaultPrice;
    struct Case {
        // The kind, the configured default price, the outbound mode as the bill holds it, and the
        // price field that must result.
        const char *kind, *configured, *mode, *field;
    } cases[] = {
        {"order", "puprice", "期货", "qiprice"},        {"order", "whole_price", "其他", "whole_price"},
        {"order", "", "", "buprice"},                    {"warehouse_moveout", "whole_price", "其他", "buprice"},
        {"warehouse_moveout", "whole_price", " 铺货 ", "puprice"}, {"sale_outbound", "whole_price", "其他", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + c.mode);
        // Set before each call, because the price field depends on the setting at that moment.
        // With puprice configured, the mode 期货 still gives an order qiprice: a known mode wins.
        // With whole_price configured, the unknown mode 其他 gives an order whole_price, but a
        // warehouse_moveout buprice. The mode " 铺货 " with its blanks gives puprice, so it is
        // trimmed before it is compared.
        ClientConfig::saleOutboundDefaultPrice = QString::fromLatin1(c.configured);
        EXPECT_EQ(BillKinds::get(QString::fromLatin1(c.kind)).outboundModePriceField(QString::fromUtf8(c.mode)),
                  QString::fromLatin1(c.field));
    }
    ClientConfig::saleOutboundDefaultPrice = saved;
    // No other kind but the distribution needs a right of its own to finish.
    for (const BillKind &k : BillKinds::all()) {
        // The order's right, finish1, is checked above; the distribution is only passed over here,
        // without a check of its value.
        if (k.appId != QLatin1String("order") && k.appId != QLatin1String("sale_distribute")) {
            EXPECT_TRUE(k.finishRight.isEmpty()) << k.appId.toStdString();
        }
    }
}

// The two lookups differ in how they fail: find() gives nullptr, which the caller must test, and
// get() throws, so its result can be used at once.
TEST(BillKindTest, UnknownKindIsAFailureNotAnEmptyKind)
{
    // The beginning of an id is not enough, though sale_outbound and sale_distribute both start
    // with it.
    EXPECT_EQ(BillKinds::find(QStringLiteral("sale")), nullptr);
    EXPECT_EQ(BillKinds::find(QString()), nullptr);
    // The prefix is not cut off to reach the plain kind: order exists, company_order does not.
    EXPECT_THROW(BillKinds::get(QStringLiteral("company_order")), AppError);
}

// The lists one page serves for two kinds take their names from the kind's row: the title, the
// picker's title, the search hint, the count's filter page title and the state choice's saved name.
TEST(BillKindTest, ListsSharedByTwoKindsShowTheirKindsNames)
{
    // One row for each list. The place pointer also chooses which page class is built, and the
    // fields that do not apply to that class are nullptr.
    struct Case {
        const char *kind;
        const PdStockPlace *count; // the count list of this place; nullptr: the supplier money list
        const char *title, *selectTitle, *hint;
        const char *filterTitle; // the count's filter page
        const char *savedName;   // the state item's name of a saved bill (supplier money lists)
    };
    const Case cases[] = {
        {"shop_pdstock", &PdStockPlace::shop(), "店铺盘点单", "选择店铺盘点单", "单据单号、店铺编号、店铺名称", "店铺盘点过滤条件", nullptr},
        {"warehouse_pdstock", &PdStockPlace::warehouse(), "仓库盘点单", "选择仓库盘点单", "单据单号、仓库编号、仓库名称", "仓库盘点过滤条件",
         nullptr},
        {"payment", nullptr, "付款单", "选择付款单", "单据单号、供应商编号", nullptr, "已付款"},
        {"payable_fee", nullptr, "应付费用单", "选择应付费用单", "单据单号、供应商编号", nullptr, "已保存"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Held by the common base, so both page classes go through the same checks of id, title,
        // picker title and hint.
        std::unique_ptr<BillListPageState> list;
        if (c.count)
            list = std::make_unique<PdStockListPageState>(*c.count);
        else
            list = std::make_unique<SupplierMoneyListPageState>(QString::fromLatin1(c.kind));
        EXPECT_EQ(list->appId(), QString::fromLatin1(c.kind));
        EXPECT_EQ(list->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(list->selectTitle(), QString::fromUtf8(c.selectTitle));
        EXPECT_EQ(list->searchHint(), QString::fromUtf8(c.hint));
        if (c.count) {
            // The filter page has its own declaration made from the place, so its title is checked
            // apart from the list's.
            EXPECT_EQ(pdStockFilterDecl(*c.count).title, QString::fromUtf8(c.filterTitle));
            // The counts end here: their savedName is nullptr and must not reach the comparison of
            // the states below.
            continue;
        }
        // Collects the choices of the header item "state" as id=name texts, for payment "1=已付款".
        // If the list had no such item, this would stay empty and the comparison would fail.
        QStringList states;
        for (const Row &item : list->defaultDropDownHeaderItemsData())
            if (rowText(item, "id") == QLatin1String("state"))
                for (const Row &choice : item["datas"])
                    states << rowText(choice, "id") + QLatin1Char('=') + rowText(choice, "name");
        // The order of the choices counts as well. Only the name of state 1 differs between the
        // two lists: 已付款 for payment, 已保存 for payable_fee.
        EXPECT_EQ(states, (QStringList{QStringLiteral("^#_all_#^=全部状态"), QStringLiteral("1=") + QString::fromUtf8(c.savedName),
                                       QStringLiteral("0=草稿")}));
    }
}
