// The clerk, staff, wholesale salesman and supplier group pages as a person sees them, opened by
// their routes at the three widths; the staff cards page on at a width where no grid stands in.
// Screens are saved as PNGs.
#include "party_staff_fixture.h"

#include "common/widget_test.h"

#include "app/routes/register_pages.h"
#include "pages/routes/route_table.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/field_text_field.h"
#include "pages/client/staff/staff_detail_page.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "widgets/list/simple_list_page.h"
#include "widgets/theme_widgets.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QScrollBar>

using namespace partytest;
using testsupport::saveScreenshot;

namespace {

// Collects label texts first and tag texts after them, so the result is not in screen order:
// search it, don't index it. isVisibleTo(w) asks whether a widget would show if w did, which keeps
// hidden widgets from satisfying an expectation. Empty labels are dropped, while a visible tag is
// added whatever its text.
QStringList labelTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            out << l->text();
    for (TagWidget *t : w->findChildren<TagWidget *>())
        if (t->isVisibleTo(w))
            out << t->text();
    return out;
}

// Matches the whole label text and returns the first hit. Null means either that the page has no
// such field or that its card is not built yet, so tests that wait for data test the pointer
// before they read the text.
FormTextField *field(QWidget *page, const QString &label)
{
    for (FormTextField *f : page->findChildren<FormTextField *>())
        if (f->label() && f->label()->text() == label)
            return f;
    return nullptr;
}

} // namespace

// Tests here work on real widgets: open() builds and shows a page, settle() waits for a list, and
// the widget tree is then read. List and detail pages get an explicit onClose() before their
// owning pointer leaves scope.
class PartyViewTest : public PartyTest
{
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        // Has to come before any open(), which looks pages up by route. It runs again for each
        // test of this fixture, so registering the same routes repeatedly in one process must stay
        // harmless.
        registerAllPages();
    }

    // Builds the page for a route, checks that it is a P and hands ownership to the caller. The
    // order matters: route and arguments are set before show() and onReady(), so the page knows
    // its record when it starts. On failure it returns null, and callers stop with ASSERT_TRUE.
    template<typename P>
    std::unique_ptr<P> open(const QString &route, QSize size, const Row &args = Row::object())
    {
        Page *raw = routes::buildPageForRoute(route);
        auto *page = qobject_cast<P *>(raw);
        // EXPECT and not ASSERT, because a fatal assertion returns void and cannot stand in a
        // function that returns a pointer.
        EXPECT_TRUE(page) << route.toStdString();
        if (!page) {
            // A page of another type still belongs to this function and would leak. If the route
            // built nothing, raw is null and the delete does nothing.
            delete raw;
            return nullptr;
        }
        std::unique_ptr<P> owned(page);
        owned->setRoute(route, args);
        owned->resize(size);
        owned->show();
        owned->onReady();
        return owned;
    }
    void settle(ListPage *page)
    {
        // Every list here loads when opened: settled is after its first load has ended, not
        // before it has begun.
        EXPECT_TRUE(waitFor([&] {
            // Idle is the state before the first load, so it must not pass for finished. The two
            // loading flags are tested as well as the indicator, so a further page still on its
            // way also holds the wait; the scrolling test depends on that.
            const ListIndicator shown = page->state()->refreshIndicator();
            return shown != ListIndicator::Idle && shown != ListIndicator::Loading && !page->state()->isLoading() &&
                   !page->state()->isLoadingMore();
        }));
        // The condition above reads only the state object. The extra spin gives the widgets time
        // to follow before cards are read or a picture is saved.
        testsupport::spin(150);
    }
};

TEST_F(PartyViewTest, ClerkAndStaffListsAtTheThreeWidths)
{
    struct Case {
        const char *route;
        const char *title;
        const char *name; // a card title to find
        const char *line; // a subtitle text of that card
    } cases[] = {
        {"/client_salesman_list", "店铺营业员", "周一鸣    Y01", "所属店铺: 解放路店"},
        {"/client_staff_list", "员工管理", "方可", "员工编号: 0002\n所属店铺: 解放路店\n权限角色: 收银"},
    };
    // Two routes at three widths give six separate pages, each opened, checked and closed on its
    // own.
    for (const Case &c : cases) {
        for (int width : {600, 1000, 1300}) {
            auto page = open<ListPage>(QString::fromUtf8(c.route), QSize(width, 700));
            ASSERT_TRUE(page);
            settle(page.get());
            EXPECT_EQ(page->title(), c.title);
            // Fatal on purpose: with an empty list the [0] on the next line would read out of
            // range.
            ASSERT_EQ(page->headerItemButtons().size(), 1);
            EXPECT_EQ(page->headerItemButtons()[0]->text(), "已启用");
            bool found = false;
            // Cards are searched by title instead of by position, so the order of the fixture rows
            // does not matter. An index without a card widget is skipped; if the wanted card was
            // among those, found stays false and the check after the loop reports it.
            for (int i = 0; i < page->cardCount(); ++i) {
                if (!page->card(i))
                    continue;
                const QStringList texts = labelTexts(page->card(i));
                if (texts.contains(QString::fromUtf8(c.name))) {
                    found = true;
                    // QStringList::contains compares whole entries, so the subtitle must be one
                    // label with exactly these lines and line breaks, not several labels or a part
                    // of a longer text.
                    EXPECT_TRUE(texts.contains(QString::fromUtf8(c.line))) << texts.join('|').toStdString();
                }
            }
            // The clerk list shows its grid from 720 px on when the reply has columns; the sandbox
            // sends none here, so the cards stand in.
            EXPECT_TRUE(found) << c.route << " " << width;
            // mid(1) drops the leading slash so that the route can serve as a file name:
            // "/client_staff_list" at 600 becomes "client_staff_list_600".
            saveScreenshot(page.get(), QStringLiteral("%1_%2").arg(QString::fromUtf8(c.route).mid(1)).arg(width));
            page->onClose();
        }
    }
}

TEST_F(PartyViewTest, StaffCardsLoadEveryPageAtDesktopWidth)
{
    // Rows get ids 1 to 55 and codes 1001 to 1055. Only the first has empty roles, which gives the
    // first card the missing-roles note; the others carry their roles as JSON text inside a
    // string.
    sandbox::json many = sandbox::json::array();
    for (int i = 1; i <= 55; ++i)
        many.push_back({{"id", std::to_string(i)}, {"code", std::to_string(1000 + i)}, {"name", "员工 " + std::to_string(i)},
                        {"state", 1}, {"roles", i == 1 ? "" : "[{\"name\":\"导购\"}]"}});
    sandbox().setRows("user", many);
    auto page = open<ListPage>(QStringLiteral("/client_staff_list"), QSize(1000, 500));
    ASSERT_TRUE(page);
    settle(page.get());
    // The scrolling below works on the cards area, so the test stops here if the page chose
    // another body.
    ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
    // Checked before any scrolling: the footer must give the total of 55 however many rows have
    // been loaded so far.
    EXPECT_EQ(page->footerCountLabel()->text(), "共55条记录");
    // The first member has no roles: the note stands in deep orange.
    ASSERT_TRUE(page->card(0));
    // The texts are joined so that the search is for a substring; the note is markup that may sit
    // inside a longer label.
    const QString first = labelTexts(page->card(0)).join('|');
    EXPECT_TRUE(first.contains("<span style=\"color:#FF5722\">还未设置权限角色</span>")) << first.toStdString();
    // Each round scrolls to the end and waits for what that loads. A scroll bar signals only a
    // changed value, so a further round has an effect only once new cards have lengthened the
    // range. The limit of eight rounds ends the loop if loading stops short, and no page size is
    // assumed.
    for (int round = 0; round < 8 && page->state()->rowCount() < 55; ++round) {
        QScrollBar *bar = page->cardsArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle(page.get());
    }
    // The loop also ends above 55, so the equality catches rows loaded twice as well as rows that
    // never came.
    EXPECT_EQ(page->state()->rowCount(), 55);
    page->onClose();
}

TEST_F(PartyViewTest, TheClerkRecordInThreeCardsAndItsFilterPage)
{
    for (int width : {600, 1000, 1300}) {
        auto page = open<DetailPage>(QStringLiteral("/client_salesman_detail"), QSize(width, 800),
                                     Row::parse(R"({"id":"1"})"));
        ASSERT_TRUE(page);
        // The field can exist before the record has arrived, so the wait asks for text as well.
        // The fields read next are used without a null check and must be built by the time the
        // name is filled.
        ASSERT_TRUE(waitFor([&] { return field(page.get(), "导购姓名") && !field(page.get(), "导购姓名")->text().isEmpty(); }));
        EXPECT_EQ(field(page.get(), "所属店铺")->text(), "解放路店");
        EXPECT_EQ(field(page.get(), "性别")->text(), "男");
        EXPECT_EQ(field(page.get(), "创建时间")->text(), "2024-05-01 08:30:00");
        saveScreenshot(page.get(), QStringLiteral("client_salesman_detail_%1").arg(width));
        page->onClose();

        // The filter page is handed the values already in force under "dataItem" and must show
        // them again: code "A1" has to come back in its field.
        auto filter = open<FilterPage>(QStringLiteral("/client_salesman_filter"), QSize(width, 700),
                                       Row::parse(R"({"dataItem":{"code":"A1","state":1}})"));
        ASSERT_TRUE(filter);
        // settle() takes a ListPage, which a filter page is not, so a short spin stands in for it.
        testsupport::spin(50);
        ASSERT_TRUE(field(filter.get(), "导购编号"));
        EXPECT_EQ(field(filter.get(), "导购编号")->text(), "A1");
        saveScreenshot(filter.get(), QStringLiteral("client_salesman_filter_%1").arg(width));
        // Opened with the default empty object, so this also covers a filter page that gets no
        // "dataItem".
        auto staffFilter = open<FilterPage>(QStringLiteral("/client_staff_filter"), QSize(width, 700));
        ASSERT_TRUE(staffFilter);
        testsupport::spin(50);
        EXPECT_TRUE(field(staffFilter.get(), "所属角色"));
        saveScreenshot(staffFilter.get(), QStringLiteral("client_staff_filter_%1").arg(width));
    }
}

TEST_F(PartyViewTest, SupplierGroupsAndWholesaleSalesmenWithTheDemoConfiguration)
{
    // The second group has state 0. The list is expected to hold one row of these two, which shows
    // that a disabled group is left out when the page first opens.
    sandbox().setRows("supplier_group", sandbox::json::parse(R"([{"id":"1","name":"面料供应商","state":1},
        {"id":"2","name":"辅料供应商","state":0}])"));
    sandbox().setRows("pf_salesman", sandbox::json::parse(R"([{"id":"1","code":"XS01","name":"郑海峰","mobile":"139","state":1,"created_at":"2024-01-10 09:00:00"}])"));
    for (int width : {600, 1000, 1300}) {
        auto groups = open<ListPage>(QStringLiteral("/client_supplier_group_list"), QSize(width, 600));
        ASSERT_TRUE(groups);
        settle(groups.get());
        EXPECT_EQ(groups->title(), "供应商组");
        EXPECT_EQ(groups->state()->rowCount(), 1);
        saveScreenshot(groups.get(), QStringLiteral("client_supplier_group_list_%1").arg(width));
        groups->onClose();
        // SimpleListPage derives from ListPage, so the same settle() serves it.
        auto salesmen = open<SimpleListPage>(QStringLiteral("/pf_salesman_list"), QSize(width, 600));
        ASSERT_TRUE(salesmen);
        settle(salesmen.get());
        EXPECT_EQ(salesmen->title(), "销售员");
        EXPECT_EQ(salesmen->state()->rowCount(), 1);
        saveScreenshot(salesmen.get(), QStringLiteral("pf_salesman_list_%1").arg(width));
        salesmen->onClose();
    }
}

// No page is built in this test. It compares the routes offered by the demo data with the
// registered builders, so a renamed route fails here even if its page still works.
TEST_F(PartyViewTest, TheDemoAppCentreOpensEveryListOfTheseAreas)
{
    QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/apps.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<Row> apps = parseJson(file.readAll());
    // The optional is tested first, so a file that did not parse is never dereferenced.
    ASSERT_TRUE(apps && apps->is_object());
    QStringList offered;
    // Flattens the groups into one list of route names; which group an entry stands in is not
    // checked.
    for (const Row &group : (*apps)["apps"])
        for (const Row &app : group["children"])
            offered << rowText(app, "app_page_name");
    for (const char *route : {"/client_supplier_list", "/client_supplier_group_list", "/pf_salesman_list",
                              "/client_salesman_list", "/client_staff_list", "/client_shop_list"}) {
        EXPECT_TRUE(offered.contains(QString::fromUtf8(route))) << route;
        // Asks only whether a builder exists. Both checks are non-fatal, so one run names each
        // route that fails.
        EXPECT_TRUE(bool(routes::builderFor(QString::fromUtf8(route)))) << route;
    }
}

TEST_F(PartyViewTest, SupplierCardsShowTagsAndThePayableBalance)
{
    sandbox().setPerm("app_supplier", sandbox::json::parse(R"({"isadmin":true})"));
    // The two suppliers carry their tags in different shapes: a real array with colours, and an
    // array written as JSON text in a string. The tag checks below read the second card, so they
    // depend on the string being parsed.
    sandbox().setRows("supplier", sandbox::json::parse(R"([
        {"id":"1","code":"G001","name":"广州华纺制衣厂","state":1,"payable_money":18000,
         "tags":[{"name":"面料","background_color":"#E53935","foreground_color":"#E53935"}]},
        {"id":"2","code":"G002","name":"杭州锦程服饰","state":1,"tags":"[{\"name\":\"成衣\"},{\"name\":\"长期合作\"}]"}])"));
    for (int width : {600, 1000, 1300}) {
        auto page = open<ListPage>(QStringLiteral("/client_supplier_list"), QSize(width, 600));
        ASSERT_TRUE(page);
        settle(page.get());
        EXPECT_EQ(page->title(), "供应商管理");
        ASSERT_EQ(page->headerItemButtons().size(), 2);
        EXPECT_EQ(page->headerItemButtons()[0]->text(), "全部组");
        // Cards follow the row order here: card 1 is the supplier with two tags, card 0 the one
        // with a balance.
        ASSERT_TRUE(page->card(1));
        const QStringList second = labelTexts(page->card(1));
        EXPECT_TRUE(second.contains("成衣")) << second.join('|').toStdString();
        EXPECT_TRUE(second.contains("长期合作"));
        const QStringList first = labelTexts(page->card(0));
        bool payable = false;
        // A substring search, because the amount may share its label with other text. The number
        // 18000 must appear with the currency sign and two decimals.
        for (const QString &t : first)
            payable = payable || t.contains("¥ 18000.00");
        EXPECT_TRUE(payable) << first.join('|').toStdString();
        saveScreenshot(page.get(), QStringLiteral("client_supplier_list_%1").arg(width));
        page->onClose();
        auto filter = open<FilterPage>(QStringLiteral("/client_supplier_filter"), QSize(width, 600));
        ASSERT_TRUE(filter);
        testsupport::spin(50);
        EXPECT_TRUE(field(filter.get(), "联系人"));
        saveScreenshot(filter.get(), QStringLiteral("client_supplier_filter_%1").arg(width));
    }
}

TEST_F(PartyViewTest, TheStaffRecordInFiveCards)
{
    Row bind = Row::parse(R"({"account_id":"LY000001","mobile_ui_list":[{"id":"corvane","name":"标准界面"}],
        "custom_mobile_ui":{"default":{"name":"标准界面","nav_items":[]},"sales":{"name":"销售界面","nav_items":[]}}})");
    // Set before the page opens, because interface names come from here: the user row holds only
    // the id "sales", and the button must show the name that custom_mobile_ui gives it.
    AppUtil::accountBindInfo = bind;
    // Roles arrive as an array, while shops and mobile_ui_list arrive as JSON text in a string;
    // the fields must come out right from both shapes. Position is a number, and 2 must be shown
    // as 店长.
    sandbox().setRows("user", sandbox::json::parse(R"([{"id":"1","code":"0001","name":"林晓岚","state":1,"isadmin":true,
        "mobile_ui_list":"[\"sales\"]","roles":[{"id":"1","name":"店长"}],"shops":"[{\"id\":\"1\",\"name\":\"解放路店\"}]",
        "position":2,"created_at":"2024-05-01 08:30:00"}])"));
    for (int width : {600, 1000, 1300}) {
        auto page = open<DetailPage>(QStringLiteral("/client_staff_detail"), QSize(width, 1100), Row::parse(R"({"id":"1"})"));
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitFor([&] { return field(page.get(), "员工姓名") && field(page.get(), "员工姓名")->text() == "林晓岚"; }));
        // The shown texts of a field, or nothing while its card is still being built.
        const auto shown = [&](const char *label) {
            auto *f = field(page.get(), label);
            return f ? f->text() : QString();
        };
        // The name may appear before the later cards are built, so these values are asked for
        // repeatedly instead of read once.
        EXPECT_SOON_EQ(shown("所属角色"), "店长");
        EXPECT_SOON_EQ(shown("所属店铺(在店铺详情页面中设置)"), "解放路店");
        EXPECT_SOON_EQ(shown("职位"), "店长");
        const auto allowedText = [&] {
            auto *allowed = page->findChild<QPushButton *>(QStringLiteral("staffAllowedUi"));
            // Only the first four characters are compared, which is exactly the length of 销售界面;
            // whatever follows it on the button is ignored.
            return allowed ? allowed->text().left(4) : QString();
        };
        EXPECT_SOON_EQ(allowedText(), "销售界面");
        saveScreenshot(page.get(), QStringLiteral("client_staff_detail_%1").arg(width));
        page->onClose();
    }
}

TEST_F(PartyViewTest, TheAllowedInterfaceMenuStaysOpenWhileTicking)
{
    // mobile_ui_list is empty here, so the two menu entries expected below come from the two keys
    // of custom_mobile_ui, in the order "default", "sales".
    AppUtil::accountBindInfo = Row::parse(R"({"account_id":"LY000001","mobile_ui_list":[],
        "custom_mobile_ui":{"default":{"name":"标准界面","nav_items":[]},"sales":{"name":"销售界面","nav_items":[]}}})");
    sandbox().setRows("user", sandbox::json::parse(R"([{"id":"1","code":"0001","name":"林晓岚","state":1,"mobile_ui_list":"[]"}])"));
    auto page = open<DetailPage>(QStringLiteral("/client_staff_detail"), QSize(1000, 1100), Row::parse(R"({"id":"1"})"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return field(page.get(), "员工姓名") && field(page.get(), "员工姓名")->text() == "林晓岚"; }));
    // An unchecked cast: it holds only as long as this route builds a page whose state is a
    // StaffDetailPageState.
    auto *s = static_cast<StaffDetailPageState *>(page->state());
    ASSERT_TRUE(testsupport::runTask(s->runAction("edit")));
    // Rebuilds at once after the switch to editing, so the button is looked up among the current
    // widgets. A pointer fetched earlier could belong to a widget that the rebuild replaces.
    page->rebuildNow();
    auto *face = page->findChild<QPushButton *>(QStringLiteral("staffAllowedUi"));
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->text().startsWith("选择允许使用的界面"));
    QTest::mouseClick(face, Qt::LeftButton);
    QMenu *menu = nullptr;
    // An open menu is a window of its own, so it is sought by object name among the application's
    // top-level widgets and must also be visible.
    ASSERT_TRUE(waitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible() && m->objectName() == "staffAllowedUiMenu")
                menu = m;
        return menu != nullptr;
    }));
    ASSERT_EQ(menu->actions().size(), 2);
    QAction *sales = menu->actions()[1];
    EXPECT_EQ(sales->text(), "销售界面");
    // Clicks the entry's place in the menu instead of triggering the action. A QMenu normally
    // closes on such a click, and that is the behaviour this test guards against.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(sales).center());
    testsupport::spin(50);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(sales->isChecked());
    EXPECT_EQ(s->allowedUi(), QStringList{"sales"});
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    testsupport::spin(50);
    // The result keeps the order of ticking, not that of the menu: "sales" was ticked first, so it
    // stands before "default" although "default" is the upper entry.
    EXPECT_EQ(s->allowedUi(), (QStringList{"sales", "default"}));
    menu->close();
    page->onClose();
}

TEST_F(PartyViewTest, TheShopListAndRecordAtTheThreeWidths)
{
    // Managers come as JSON text for the first shop and as a real, empty array for the second.
    // Only the first shop's card text is checked.
    sandbox().setRows("shop", sandbox::json::parse(R"([
        {"id":"1","code":"MD01","name":"解放路店","state":1,"opn_mode":"自营","region_name":"华东","contact":"许静",
         "mobile":"135","province":"浙江省","city":"杭州市","district":"上城区","address":"解放路200号",
         "managers":"[{\"id\":\"1\",\"name\":\"林晓岚\"}]","created_at":"2024-05-01 08:30:00"},
        {"id":"2","code":"MD02","name":"湖滨银泰店","state":1,"managers":[]}])"));
    for (int width : {600, 1000, 1300}) {
        auto list = open<ListPage>(QStringLiteral("/client_shop_list"), QSize(width, 600));
        ASSERT_TRUE(list);
        settle(list.get());
        EXPECT_EQ(list->title(), "店铺管理");
        ASSERT_EQ(list->headerItemButtons().size(), 3);
        ASSERT_TRUE(list->card(0));
        EXPECT_TRUE(labelTexts(list->card(0)).contains("店铺编号: MD01\n店长: 林晓岚")) << labelTexts(list->card(0)).join('|').toStdString();
        saveScreenshot(list.get(), QStringLiteral("client_shop_list_%1").arg(width));
        list->onClose();

        // The record is opened by id alone, with no link to the list just closed, so its fields
        // must come from its own load.
        auto page = open<DetailPage>(QStringLiteral("/client_shop_detail"), QSize(width, 900), Row::parse(R"({"id":"1"})"));
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitFor([&] { return field(page.get(), "店铺名称") && field(page.get(), "店铺名称")->text() == "解放路店"; }));
        // Province, city and district are joined by single spaces into one field; the street
        // address is not part of it.
        EXPECT_EQ(field(page.get(), "所在地区")->text(), "浙江省 杭州市 上城区");
        // The buttons can come later than the name, so the first one is waited for; the QR button
        // is then expected without a further wait.
        ASSERT_TRUE(waitFor([&] { return page->findChild<QPushButton *>(QStringLiteral("shopStock")) != nullptr; }));
        EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("recordQr")));
        saveScreenshot(page.get(), QStringLiteral("client_shop_detail_%1").arg(width));
        page->onClose();
    }
}

TEST_F(PartyViewTest, TheSupplierRecordAtTheThreeWidths)
{
    sandbox().setRows("supplier", sandbox::json::parse(R"([{"id":"1","code":"G001","name":"广州华纺制衣厂","state":1,
        "discount":0.9,"payable_money":18000,"group_name":"成衣加工厂","contact":"黄伟","mobile":"137","province":"广东省",
        "city":"广州市","district":"海珠区","address":"新港东路","created_at":"2024-05-01 08:30:00"}])"));
    for (int width : {600, 1000, 1300}) {
        auto page = open<DetailPage>(QStringLiteral("/client_supplier_detail"), QSize(width, 1000), Row::parse(R"({"id":"1"})"));
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitFor([&] { return field(page.get(), "供应商名称") && field(page.get(), "供应商名称")->text() == "广州华纺制衣厂"; }));
        EXPECT_EQ(field(page.get(), "供应商组")->text(), "成衣加工厂");
        // Only the presence of the payable field is checked here; the formatted amount is covered
        // by the supplier list test.
        EXPECT_TRUE(field(page.get(), "应付欠款"));
        ASSERT_TRUE(waitFor([&] { return page->findChild<QPushButton *>(QStringLiteral("supplierInbound")) != nullptr; }));
        EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("recordQr")));
        saveScreenshot(page.get(), QStringLiteral("client_supplier_detail_%1").arg(width));
        page->onClose();
    }
}
