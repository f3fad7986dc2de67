// The bill lists' cards, footers, grids and search hints, one list of every family opened through
// its route against the sandbox: the money right (isadmin or show_amount) decides every amount a
// user sees, and every card reads the same way (the small lines at the left, "数量：" and the
// orange "¥12.50" at the right).
#include "centre/centre_fixture.h"

#include "app/routes/register_pages.h"
#include "datasource/json_list_data_grid_source.h"
#include "mixins/list_page_state_mixin.h"
#include "utils/session/store.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_grid.h"
#include "widgets/list/list_page.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// One bill every list can show: the keys each family's card reads.
Row cardBill()
{
    // The values are chosen for what the cards make of them: the date loses its offset and reads
    // "2026-12-05", and 12.5 reads "¥12.50". Received and paid money equal the amount, so the bill
    // is settled in full. The remark is there to prove which families show it.
    return Row::parse(R"({"id": "1", "code": "BL0001", "state": 1, "state_code": "finished", "finished": true, "salesman_id": "1",
        "bill_date": "2026-12-05+08:00", "quantity": 3, "amount": 12.5, "received_money": 12.5, "paid_money": 12.5,
        "warehouse_name": "一号仓", "out_warehouse_name": "一号仓", "in_warehouse_name": "二号仓",
        "shop_name": "解放路店", "out_shop_name": "解放路店", "in_shop_name": "西湖店", "vip_name": "",
        "supplier_name": "华纺制衣", "customer_name": "衣尚服饰", "bill_type_name": "销售出库单", "bill_code": "CK0001",
        "remark": "加急"})");
}

// Wraps the bill in an entity as the sandbox loads it: the rows, the fields to total and, under
// extra, the columns for the grid. Tests that need other columns or figures change their own copy
// and load it again.
Row cardEntity()
{
    Row e = Row::object();
    e["rows"] = Row::array({cardBill()});
    e["sum_fields"] = Row::array({"quantity", "amount"});
    e["extra"] = Row::parse(R"({"columns": [{"field": "code", "title": "单据编号"}, {"field": "quantity", "title": "数量", "numeric": true},
        {"field": "amount", "title": "金额", "numeric": true}, {"field": "received_money", "title": "实收", "numeric": true}]})");
    return e;
}

// One row of the table the tests loop over. The route, entity and names are read as Latin-1 and
// must stay ASCII; title, below and hint are read as UTF-8 and may hold Chinese text.
struct Family {
    const char *name;
    const char *route;
    const char *entity;  // the list's entity in the sandbox
    const char *permApp; // the rights the list reads
    const char *title;   // the card's title
    QStringList left;    // the card's small lines
    // The tests compare this flag with the quantity line alone. The money line is expected on
    // every family's card, including receipts, where the flag is false.
    bool figures;        // "数量：" and the money line at the right
    // Null is checked too: the card must then not show the bill's remark "加急", although the bill
    // has one.
    const char *below;   // the line under both columns, or null
    const char *hint;    // the search input's placeholder
};

// The table is a function-local static, built on the first call and kept until the program ends,
// so pointers and references into it stay valid.
const std::vector<Family> &families()
{
    static const std::vector<Family> f = {
        {"purchase orders", "/client_purchase_list", "purchase", "app_purchase", "华纺制衣", {"BL0001", "2026-12-05"}, true,
         nullptr, "单据单号、供应商编号、供应商名称"},
        {"purchase receiving", "/client_purchase_inbound_list", "purchase_inbound", "app_purchase_inbound", "华纺制衣",
         {"BL0001", "一号仓", "2026-12-05"}, true, nullptr, "单据单号、供应商编号、仓库编号"},
        {"sale outbound", "/client_sale_outbound_list", "sale_outbound", "app_sale_outbound", "衣尚服饰",
         {"BL0001", "一号仓", "2026-12-05"}, true, nullptr, "单据单号、客户编号、客户名称、仓库编号"},
        {"company outbound", "/client_company_sale_outbound_list", "company_sale_outbound", "app_company_sale_outbound",
         "衣尚服饰", {"BL0001", "一号仓", "2026-12-05"}, true, nullptr, "单据单号、客户编号、客户名称、仓库编号"},
        {"orders", "/client_order_list", "order", "app_order", "衣尚服饰", {"BL0001", "2026-12-05"}, true, nullptr,
         "单据单号、客户编号、客户名称"},
        {"distribution", "/client_sale_distribute_list", "sale_distribute", "app_sale_distribute", "衣尚服饰",
         {"BL0001", "一号仓", "2026-12-05"}, true, nullptr, "单据单号、客户编号、客户名称、仓库编号"},
        {"return notices", "/client_customer_return_notice_list", "customer_return_notice", "app_customer_return_notice",
         "衣尚服饰", {"BL0001", "一号仓", "2026-12-05"}, true, nullptr, "单据单号、客户编号、客户名称、仓库编号"},
        {"wholesale returns", "/client_sale_inbound_return_list", "sale_inbound_return", "app_sale_inbound_return", "衣尚服饰",
         {"BL0001", "一号仓", "2026-12-05"}, true, nullptr, "单据单号、客户编号、客户名称、仓库编号"},
        {"warehouse move-out", "/client_warehouse_moveout_list", "warehouse_moveout", "app_warehouse_moveout", "调出仓:一号仓",
         {"BL0001", "调入仓:二号仓", "2026-12-05"}, true, nullptr, "单据单号、客户编号、客户名称、仓库编号"},
        {"warehouse move-in", "/client_warehouse_movein_list", "warehouse_movein", "app_warehouse_movein", "调入仓:二号仓",
         {"BL0001", "调出仓:一号仓", "2026-12-05"}, true, nullptr, "单据单号、客户编号、客户名称、仓库编号"},
        {"shop retail", "/client_shop_retailsale_list", "shop_retailsale", "app_shop_retailsale", "解放路店",
         {"BL0001", "2026-12-05"}, true, "加急", "单据单号、店铺编号、店铺名称"},
        {"shop returns", "/client_shop_return_list", "shop_return", "app_shop_return", "解放路店", {"BL0001", "一号仓", "2026-12-05"},
         true, "加急", "单据单号、店铺编号、店铺名称、仓库编号"},
        {"shop move-out", "/client_shop_moveout_list", "shop_moveout", "app_shop_moveout", "解放路店",
         {"BL0001", "西湖店", "2026-12-05"}, true, "加急", "单据单号、店铺编号、店铺名称、仓库编号"},
        {"shop receiving", "/client_shop_receive_list", "shop_receive", "app_shop_receive", "解放路店",
         {"BL0001", "一号仓", "2026-12-05"}, true, "加急", "单据单号、店铺编号、店铺名称、仓库编号"},
        {"shop purchase", "/client_shop_purchase_inbound_list", "shop_purchase_inbound", "app_shop_purchase_inbound", "华纺制衣",
         {"BL0001", "解放路店", "2026-12-05"}, true, nullptr, "单据单号、供应商编号、店铺编号"},
        {"shop stocktaking", "/client_shop_pdstock_list", "shop_pdstock", "app_shop_pdstock", "解放路店", {"BL0001", "2026-12-05"},
         true, nullptr, "单据单号、店铺编号、店铺名称"},
        {"warehouse stocktaking", "/client_warehouse_pdstock_list", "warehouse_pdstock", "app_warehouse_pdstock", "一号仓",
         {"BL0001", "2026-12-05"}, true, nullptr, "单据单号、仓库编号、仓库名称"},
        {"receipts", "/client_receipt_list", "receipt", "app_receipt", "衣尚服饰", {"BL0001", "2026-12-05"}, false, nullptr,
         "单据单号、客户编号、客户名称"},
    };
    return f;
}

// Looks a family up by its exact name. An unknown name gives null, so callers assert on the result
// before using it; a mistyped name in a case table then fails its test instead of crashing.
const Family *familyNamed(const char *name)
{
    for (const Family &f : families())
        if (QLatin1String(f.name) == QLatin1String(name))
            return &f;
    return nullptr;
}

// Collects the text of labels at any depth, hidden ones included, and leaves out empty ones. A
// null widget gives an empty list, so a missing footer makes a check fail instead of crashing it.
QStringList labelTexts(QWidget *w)
{
    QStringList out;
    if (w)
        for (QLabel *l : w->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                out << l->text();
    return out;
}

// The whole text must match, not a part of it: "BL0001" does not find a label reading "BL0001 x".
// The first match is returned, or null. The widget itself must not be null.
QLabel *labelWithText(QWidget *w, const QString &text)
{
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// Returns the field names in the order of the grid's columns, so that joined with commas they can
// be compared with one string. Without a table configuration the list is empty.
QStringList gridFields(ListPageStateMixin *state)
{
    QStringList out;
    if (const auto &config = state->tableConfig())
        for (const Row &c : config->dataColumns)
            out << rowText(c, "field");
    return out;
}

using accounttest::waitUntil;

} // namespace

class BillListCardsTest : public CentreTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the sandbox and the account are used after it. The
        // pages must be registered before a test opens one by its route.
        CentreTest::SetUp();
        registerAllPages();
        selectAccount();
        clearCacheStoredData();
        // Every family starts each test with the same single bill. A test that needs another one
        // loads the entity again over this one.
        for (const Family &f : families())
            ASSERT_TRUE(sandbox().loadEntity(f.entity, cardEntity())) << f.entity;
    }
    void TearDown() override
    {
        // Cleared before the base fixture is torn down, and in SetUp as well, so a test neither
        // leaves stored data behind nor starts with that of another.
        clearCacheStoredData();
        CentreTest::TearDown();
    }

    // The family's list at `width` over every state (the bill is of the test day's month, which
    // the lists open on), its first page in.
    ListPage *openList(const Family &f, int width)
    {
        Row args = Row::object();
        args["state"] = ListPageStateMixin::allId;
        // The result is null when the route does not give a ListPage, so callers assert on it.
        auto *list = open<ListPage>(QString::fromLatin1(f.route), args, width, 700);
        if (!list)
            return nullptr;
        // Rows alone are not enough: in the cards body the first card must exist too, since
        // callers go straight to card(0). Exactly one row is expected, so an entity with more
        // bills cannot be opened through this helper. On a timeout the test is marked failed, but
        // the page is still returned.
        EXPECT_TRUE(waitUntil([&] {
            return !list->state()->isLoading() && list->state()->rowCount() == 1
                && (list->shownBody() == ListPage::Body::Grid || list->card(0) != nullptr);
        })) << f.name;
        return list;
    }
};

TEST_F(BillListCardsTest, WithoutTheMoneyRightNoListShowsAnAmount)
{
    for (const Family &f : families()) {
        SCOPED_TRACE(f.name);
        // The right is refused outright and isadmin is not given, while add and del are granted:
        // neither of those may bring the money back.
        sandbox().setPerm(f.permApp, Row::parse(R"({"add": true, "del": true, "show_amount": false})"));
        ListPage *list = openList(f, 420);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->shownBody(), ListPage::Body::Cards);
        // The card is there and shows the bill, only not its money.
        ListCard *shownCard = list->card(0);
        ASSERT_TRUE(shownCard);
        const QStringList card = labelTexts(shownCard);
        EXPECT_TRUE(labelWithText(shownCard, QString::fromUtf8(f.title))) << card.join('|').toStdString();
        EXPECT_TRUE(labelWithText(shownCard, QStringLiteral("BL0001"))) << card.join('|').toStdString();
        // Three traces of money are looked for: the sign, the figure and the word. "12.5" also
        // matches "12.50", so an amount printed without its sign is caught.
        for (const QString &text : card) {
            EXPECT_FALSE(text.contains(QStringLiteral("¥"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("12.5"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("金额"))) << text.toStdString();
        }
        const QStringList footer = labelTexts(list->footer());
        EXPECT_FALSE(footer.contains(QStringLiteral("金额: "))) << footer.join('|').toStdString();
        // The record count must still be there, which shows that the footer was filled and the
        // amount's absence does not come from an empty one.
        EXPECT_TRUE(footer.contains(QStringLiteral("共1条记录"))) << footer.join('|').toStdString();

        // The wide window's grid has neither the amount nor the money received, nor does what
        // its copy sheet puts on the clipboard.
        list = openList(f, 1400);
        ASSERT_TRUE(list);
        if (list->state()->noColumns())
            continue; // a list that asks for no columns has no grid
        ASSERT_EQ(list->shownBody(), ListPage::Body::Grid);
        // The entity sends code, quantity, amount and received_money. The last two are money and
        // must be gone, while the others keep their order.
        EXPECT_EQ(gridFields(list->state()).join(QLatin1Char(',')).toStdString(), "code,quantity");
        EXPECT_EQ(list->grid()->summaryTexts().join('|').contains(QStringLiteral("12.5")), false);
        ListGrid *grid = list->grid();
        // cellRect is in the grid's coordinates, but the event goes to the viewport that shows the
        // cell. The centre is therefore mapped into the viewport first, and from there to the
        // screen for the event's global position.
        const QRect cell = grid->cellRect(0, 0);
        QWidget *viewport = grid->cellViewport(0);
        ASSERT_TRUE(viewport && !cell.isEmpty());
        const QPoint at = viewport->mapFrom(grid, cell.center());
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
        // The context menu opens as a sheet, whose first row copies the data of the bill's row.
        ASSERT_TRUE(waitUntil([] { return PickSheetDialog::current() != nullptr; }));
        QTest::mouseClick(PickSheetDialog::current()->rows()[0], Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return PickSheetDialog::current() == nullptr; }));
        EXPECT_TRUE(waitUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }, 3000));
        // The copied text holds only the grid's visible columns. With the money right it would go
        // on with the amount and the money received.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "BL0001,3");
        // Cleared for the next family: its wait for a non-empty clipboard would otherwise end at
        // once on this family's text.
        QGuiApplication::clipboard()->clear();
    }
}

TEST_F(BillListCardsTest, EveryCardReadsItsLinesAndTheMoneyInOneForm)
{
    for (const Family &f : families()) {
        SCOPED_TRACE(f.name);
        // show_amount is enough by itself; no isadmin is needed to see the money.
        sandbox().setPerm(f.permApp, Row::parse(R"({"show_amount": true})"));
        ListPage *list = openList(f, 420);
        ASSERT_TRUE(list);
        ListCard *card = list->card(0);
        ASSERT_TRUE(card);
        EXPECT_TRUE(labelWithText(card, QString::fromUtf8(f.title))) << labelTexts(card).join('|').toStdString();
        for (const QString &line : f.left)
            EXPECT_TRUE(labelWithText(card, line)) << line.toStdString() << " in " << labelTexts(card).join('|').toStdString();
        // The amount 12.5 is always written with two decimals. Receipts must show this line as
        // well, although they have no quantity line.
        QLabel *money = labelWithText(card, QStringLiteral("¥12.50"));
        ASSERT_TRUE(money) << labelTexts(card).join('|').toStdString();
        EXPECT_TRUE(money->styleSheet().contains(QStringLiteral("#ff9800"))) << money->styleSheet().toStdString();
        // Comparing with the flag tests both directions: the quantity must be there where figures
        // is true and absent where it is false.
        EXPECT_EQ(labelWithText(card, QStringLiteral("数量：3")) != nullptr, f.figures) << labelTexts(card).join('|').toStdString();
        if (f.below)
            EXPECT_TRUE(labelWithText(card, QString::fromUtf8(f.below)));
        else
            EXPECT_FALSE(labelWithText(card, QStringLiteral("加急"))) << labelTexts(card).join('|').toStdString();
        // The figures stand at the right end of the card, the small lines at its left.
        QLabel *code = labelWithText(card, QStringLiteral("BL0001"));
        ASSERT_TRUE(code);
        // The money is measured at its right edge and the code at its left edge. On a card 400
        // wide, the money must end beyond 300 and the code begin before 100.
        EXPECT_GT(money->mapTo(card, QPoint(money->width(), 0)).x(), card->width() * 3 / 4);
        EXPECT_LT(code->mapTo(card, QPoint(0, 0)).x(), card->width() / 4);
        // The footer's totals come with their own answer: wait for it.
        EXPECT_TRUE(waitUntil([&] { return labelTexts(list->footer()).contains(QStringLiteral("金额: ")); }))
            << labelTexts(list->footer()).join('|').toStdString();
    }
}

// A bill audited, not finished and not settled carries its deep-orange "还有未…" tag at the right end
// of the card's title, on every list that has one (the outbound list had none, and the returns
// and purchase lists put theirs before the name).
TEST_F(BillListCardsTest, TheOwedTagStandsAtTheRightEndOfTheTitle)
{
    // settledKey names the field with the money settled so far. It is received_money for the sales
    // to customers, and paid_money for purchases and for wholesale returns, where the money goes
    // out.
    struct Case {
        const char *family;
        const char *tag;
        const char *settledKey;
    } cases[] = {
        {"sale outbound", "还有未收款", "received_money"},     {"company outbound", "还有未收款", "received_money"},
        {"distribution", "还有未收款", "received_money"},      {"wholesale returns", "还有未退款", "paid_money"},
        {"purchase receiving", "还有未付款", "paid_money"},    {"shop purchase", "还有未付款", "paid_money"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        const Family *f = familyNamed(c.family);
        ASSERT_TRUE(f);
        Row e = cardEntity();
        // A reference into the entity, so the changes below land in e. It is used again further
        // down to settle the bill, so the rows must not be replaced or resized in between. The
        // sandbox sees a change only after the next loadEntity.
        Row &bill = e["rows"][0];
        bill["finished"] = false;
        bill["amount"] = 100;
        bill["received_money"] = 100;
        bill["paid_money"] = 100;
        // Set after both fields were put to 100, so only this family's own field falls short. With
        // 40 of 100 settled, 60 is still owed; the other field reads as settled in full and cannot
        // be what brings the tag.
        bill[c.settledKey] = 40;
        ASSERT_TRUE(sandbox().loadEntity(f->entity, e));
        sandbox().setPerm(f->permApp, Row::parse(R"({"show_amount": true})"));
        ListPage *list = openList(*f, 420);
        ASSERT_TRUE(list);
        ListCard *card = list->card(0);
        ASSERT_TRUE(card);
        TagWidget *tag = nullptr;
        // The tag is looked for by its text, so other tags on the card do not disturb the test.
        for (TagWidget *t : card->findChildren<TagWidget *>())
            if (t->text() == QString::fromUtf8(c.tag))
                tag = t;
        ASSERT_TRUE(tag) << labelTexts(card).join('|').toStdString();
        EXPECT_EQ(tag->options().color, QColor(0xFF, 0x57, 0x22));
        QLabel *title = labelWithText(card, QString::fromUtf8(f->title));
        ASSERT_TRUE(title);
        // Two conditions together place the tag: it begins to the right of where the title begins,
        // and it ends in the last quarter of the card's width.
        const int tagLeft = tag->mapTo(card, QPoint(0, 0)).x();
        EXPECT_GT(tagLeft, title->mapTo(card, QPoint(0, 0)).x()) << "the tag stands before the name";
        EXPECT_GT(tag->mapTo(card, QPoint(tag->width(), 0)).x(), card->width() * 3 / 4) << "the tag is not at the right end";
        testsupport::saveScreenshot(card, QStringLiteral("owed_tag_") + QString::fromLatin1(f->entity));
        // Settled in full, the bill has no such tag.
        bill[c.settledKey] = 100;
        ASSERT_TRUE(sandbox().loadEntity(f->entity, e));
        // The list is opened anew to show the reloaded bill. The earlier card, tag and title
        // pointers belong to the first page and are not used after this.
        list = openList(*f, 420);
        ASSERT_TRUE(list && list->card(0));
        for (TagWidget *t : list->card(0)->findChildren<TagWidget *>())
            EXPECT_NE(t->text(), QString::fromUtf8(c.tag));
    }
}

// A price column shows by the price right of the bill's side (the wholesale price on a customer's
// bill, the purchase price on a supplier's) and the money columns by the amount right, each
// without the other.
TEST_F(BillListCardsTest, PriceAndAmountColumnsFollowTheirOwnRights)
{
    // The rights of one side do not count on the other: purchase receiving with show_whole_price
    // and show_amount gets both money columns but no price. Only isadmin opens price and amounts
    // together by a single right.
    struct Case {
        const char *family;
        const char *perms;
        const char *fields;
    } cases[] = {
        {"sale outbound", R"({"show_whole_price": true})", "code,quantity,price"},
        {"sale outbound", R"({"show_amount": true})", "code,quantity,amount,received_money"},
        {"sale outbound", R"({"show_purchase_price": true})", "code,quantity"},
        {"purchase receiving", R"({"show_purchase_price": true})", "code,quantity,price"},
        {"purchase receiving", R"({"show_whole_price": true, "show_amount": true})", "code,quantity,amount,received_money"},
        {"purchase receiving", R"({"isadmin": true})", "code,quantity,price,amount,received_money"},
    };
    for (const Case &c : cases) {
        // The family's name does not identify a case, since each appears three times, so the trace
        // carries the rights too.
        SCOPED_TRACE(std::string(c.family) + " " + c.perms);
        const Family *f = familyNamed(c.family);
        ASSERT_TRUE(f);
        Row e = cardEntity();
        // Replaces the entity's columns with five, the price standing between quantity and amount.
        // The bill itself has no price value, which does not matter, as only the presence of the
        // columns is compared.
        e["extra"]["columns"] = Row::parse(R"([{"field": "code", "title": "单据编号"}, {"field": "quantity", "title": "数量", "numeric": true},
            {"field": "price", "title": "单价", "numeric": true}, {"field": "amount", "title": "金额", "numeric": true},
            {"field": "received_money", "title": "实收", "numeric": true}])");
        ASSERT_TRUE(sandbox().loadEntity(f->entity, e));
        sandbox().setPerm(f->permApp, Row::parse(c.perms));
        // The columns are read from the table configuration, so the window must be wide enough for
        // the grid; the next assertion makes sure of it.
        ListPage *list = openList(*f, 1400);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->shownBody(), ListPage::Body::Grid);
        EXPECT_EQ(gridFields(list->state()).join(QLatin1Char(',')).toStdString(), c.fields);
    }
}

// A server-configured list may send money columns the program does not name: each one that is
// money by its name (an amount, money, a price, cost or profit) shows, and copies with the row
// (复制行数据), only for a user with the money right; the other columns stand either way.
TEST_F(BillListCardsTest, MoneyColumnsTheListDoesNotNameFollowTheMoneyRight)
{
    struct Case {
        const char *family;
        const char *perms;
        const char *fields; // the grid's columns
        const char *copied; // what 复制行数据 puts on the clipboard
    };
    // This one string is both the source of the columns sent by the server and the result expected
    // with the money right. costume_type is in it on purpose to test the name matching: it begins
    // with the letters "cost" but is no money column, so a plain prefix match would wrongly hide
    // it.
    const char *const all = "code,quantity,total_amount,cost_amount,discount_amount,purchase_price,express_money,cost,"
                            "gross_profit,profit_rate,unit_cost,costume_type,remark";
    // The bill's values in the order of the fields above. A change to a field, its place or its
    // value below has to be made here as well.
    const char *const allCopied = "BL0001,3,812,401.5,20,35,12,401.5,410.5,50.56,80.3,套装,加急";
    // Neither show_purchase_price nor show_cost opens any of these columns by itself, not even
    // purchase_price or cost. They follow show_amount or isadmin only, unlike the plain price
    // column, which has a right of its own.
    const Case cases[] = {
        {"sale outbound", R"({"show_amount": false})", "code,quantity,costume_type,remark", "BL0001,3,套装,加急"},
        {"sale outbound", R"({"show_amount": true})", all, allCopied},
        {"purchase receiving", R"({"show_purchase_price": true})", "code,quantity,costume_type,remark", "BL0001,3,套装,加急"},
        {"shop retail", R"({"isadmin": true})", all, allCopied},
        {"shop retail", R"({"show_cost": true})", "code,quantity,costume_type,remark", "BL0001,3,套装,加急"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.perms);
        const Family *f = familyNamed(c.family);
        ASSERT_TRUE(f);
        Row e = cardEntity();
        Row columns = Row::array();
        // Builds one column for each field. The title is just the field's name, as no check here
        // reads titles.
        for (const QString &field : QString::fromLatin1(all).split(QLatin1Char(','))) {
            Row column = Row::object();
            column["field"] = toStd(field);
            column["title"] = toStd(field);
            columns.push_back(std::move(column));
        }
        e["extra"]["columns"] = std::move(columns);
        Row &bill = e["rows"][0];
        // Together with code, quantity and remark from cardBill, these give each of the thirteen
        // columns a value, so the copied row can be compared in full.
        bill["total_amount"] = 812;
        bill["cost_amount"] = 401.5;
        bill["discount_amount"] = 20;
        bill["purchase_price"] = 35;
        bill["express_money"] = 12;
        bill["cost"] = 401.5;
        bill["gross_profit"] = 410.5;
        bill["profit_rate"] = 50.56;
        bill["unit_cost"] = 80.3;
        bill["costume_type"] = "套装";
        ASSERT_TRUE(sandbox().loadEntity(f->entity, e));
        sandbox().setPerm(f->permApp, Row::parse(c.perms));
        ListPage *list = openList(*f, 1400);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->shownBody(), ListPage::Body::Grid);
        EXPECT_EQ(gridFields(list->state()).join(QLatin1Char(',')).toStdString(), c.fields);
        // The row copied from its first cell's menu.
        QGuiApplication::clipboard()->clear();
        ListGrid *grid = list->grid();
        const QRect cell = grid->cellRect(0, 0);
        QWidget *viewport = grid->cellViewport(0);
        // Without a viewport or a cell there is nothing to click on, and the event below would be
        // sent to a null widget.
        ASSERT_TRUE(viewport && !cell.isEmpty());
        const QPoint at = viewport->mapFrom(grid, cell.center());
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
        ASSERT_TRUE(waitUntil([] { return PickSheetDialog::current() != nullptr; }));
        QTest::mouseClick(PickSheetDialog::current()->rows()[0], Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return PickSheetDialog::current() == nullptr; }));
        EXPECT_TRUE(waitUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
        // Without the money right nine of the thirteen columns drop out, and the copy reads
        // "BL0001,3,套装,加急": the hidden values may not slip into the clipboard either.
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied);
        QGuiApplication::clipboard()->clear();
    }
}

TEST_F(BillListCardsTest, EverySearchInputHintsAtWhatItSearches)
{
    for (const Family &f : families()) {
        SCOPED_TRACE(f.name);
        ListPage *list = openList(f, 420);
        // Covers a list that did not open and one without a search input, before the placeholder
        // is read.
        ASSERT_TRUE(list && list->searchEdit());
        EXPECT_EQ(list->searchEdit()->placeholderText(), QString::fromUtf8(f.hint));
    }
}

TEST_F(BillListCardsTest, TheCardsOfEveryFamilyAtTheNarrowAndTheWideWindow)
{
    // Three bills: the one above, a draft with long names and no remark, one without figures.
    Row entity = cardEntity();
    // Starts as a copy of the common bill, so keys not named below keep their values,
    // received_money and paid_money of 12.5 among them.
    Row draft = cardBill();
    draft["id"] = "2";
    draft["code"] = "BL0002";
    draft["state"] = 0;
    draft["state_code"] = "draft";
    // Customer and supplier get the same long name, so it reaches the title of either kind of
    // list. The warehouse names below are doubled for the same reason.
    draft["customer_name"] = draft["supplier_name"] = "杭州市余杭区临平街道衣尚服饰有限公司第二分店";
    draft["warehouse_name"] = draft["in_warehouse_name"] = "城东二号中转仓库（临时）";
    draft["remark"] = "";
    draft["vip_name"] = "林晓岚";
    draft["quantity"] = 1280;
    // Three decimals, to test the rounding: the card must read "¥123456.79", without thousands
    // separators.
    draft["amount"] = 123456.789;
    Row bare = cardBill();
    bare["id"] = "3";
    bare["code"] = "BL0003";
    // The keys are removed, not set to zero, so the cards have to cope with missing values.
    // Received and paid money stay at 12.5, so the "¥0.00" expected below shows that the card's
    // figure comes from the amount.
    bare.erase("quantity");
    bare.erase("amount");
    bare.erase("warehouse_name");
    // The order matters: below, card(1) is taken for the draft and card(2) for the bare bill.
    entity["rows"] = Row::array({cardBill(), draft, bare});
    for (const Family &f : families()) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(sandbox().loadEntity(f.entity, entity));
        sandbox().setPerm(f.permApp, Row::parse(R"({"show_amount": true, "del": true, "add": true})"));
        for (const int width : {420, 1400}) {
            Row args = Row::object();
            args["date_type"] = "";
            args["state"] = ListPageStateMixin::allId;
            auto *list = open<ListPage>(QString::fromLatin1(f.route), args, width, 760);
            ASSERT_TRUE(list);
            // The list is opened here without openList, which waits for exactly one row; this
            // entity has three.
            ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 3; }));
            // Only a list that opened as a grid is switched. Toggling one that already shows cards
            // would take it away from them.
            if (list->shownBody() == ListPage::Body::Grid)
                list->state()->toggleDisplayMode();
            // Waits for the last of the three cards, since the checks below read card(1) and
            // card(2) directly.
            ASSERT_TRUE(waitUntil([&] { return list->shownBody() == ListPage::Body::Cards && list->card(2); }));
            testsupport::spin(100);
            // The cards stand in one column at a width of 420 and in three at 1400.
            EXPECT_EQ(list->cardColumns(), width < 600 ? 1 : 3);
            // The bare bill reads 0 and ¥0.00, as every bill without figures.
            if (f.figures) {
                EXPECT_TRUE(labelWithText(list->card(2), QStringLiteral("数量：0")));
            }
            // Outside the condition on figures, so receipts are held to it as well.
            EXPECT_TRUE(labelWithText(list->card(2), QStringLiteral("¥0.00")));
            EXPECT_TRUE(labelWithText(list->card(1), QStringLiteral("¥123456.79")));
            // Entity and width make each name unique, as in bill_cards_purchase_420, so no picture
            // overwrites another of this test.
            const QString shot = QStringLiteral("bill_cards_%1_%2").arg(QString::fromLatin1(f.entity)).arg(width);
            EXPECT_FALSE(testsupport::saveScreenshot(page.get(), shot).isEmpty());
        }
    }
}
