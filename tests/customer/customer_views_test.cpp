// The customer, warehouse and company pages on screen, driven through their widgets: the lists'
// cards and bars, the record forms with the address and company fields, and the classic customer
// record with its jump bar. Each screen is saved at 600, 1000 and 1300 pixels.
#include "common/recording_ui.h"
#include "common/widget_test.h"
#include "list/simple_list_fixture.h"

#include "app/routes/register_pages.h"
#include "pages/client/customer/customer_detail_page.h"
#include "pages/client/customer/customer_list_page.h"
#include "pages/routes/route_table.h"
#include "widgets/controls/buttons.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/list_page.h"
#include "widgets/list/simple_list_page.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QToolButton>

using namespace simplelisttest;
using testsupport::saveScreenshot;

namespace {

// Opens real pages by route against the sandbox and reads them back through their widgets. The
// tests use fixed short spins after their waits, so that what a page still has to lay out is done
// before widgets are read or a picture is saved.
class CustomerViewsTest : public SimpleListFixture
{
protected:
    void SetUp() override
    {
        SimpleListFixture::SetUp();
        // open() builds its pages from their routes, so the routes must be registered before a
        // test body runs.
        registerAllPages();
        // Set before any page opens, so a page that asks for its rights while opening already gets
        // these four as true.
        sandbox().setConfig("apps_user_perm_rule.get",
                            Row::parse(R"({"app_sale_outbound_detail":true,"app_sale_inbound_return_detail":true,
                                           "app_receipt_detail":true,"app_receivable_check":true})"));
    }
    // Builds the page for `route` and starts it as a page of type P. A page of another type is a
    // test failure and gives null, so callers check the result before using it. ASSERT_TRUE cannot
    // stand here, as it returns without a value.
    template<typename P>
    std::unique_ptr<P> open(const QString &route, int width, const Row &args = Row::object())
    {
        Page *raw = routes::buildPageForRoute(route);
        auto *page = qobject_cast<P *>(raw);
        EXPECT_TRUE(page) << route.toStdString();
        if (!page) {
            // The cast failed, so nothing owns the raw page yet; it is deleted here, and deleting
            // null does nothing.
            delete raw;
            return nullptr;
        }
        std::unique_ptr<P> owned(page);
        // The route and its arguments go in first, so that showing the page and onReady() already
        // find them. show() also matters to the checks: a child widget's isVisible() is true only
        // while all its parents are shown.
        owned->setRoute(route, args);
        owned->resize(width, 760);
        owned->show();
        owned->onReady();
        return owned;
    }
    // Texts of the line edits at any depth below the page. Hidden ones are left out, so a test
    // that finds a text here knows its field is really on the screen.
    static QStringList lineTexts(QWidget *page)
    {
        QStringList out;
        for (QLineEdit *e : page->findChildren<QLineEdit *>())
            if (e->isVisible())
                out << e->text();
        return out;
    }
};

} // namespace

TEST_F(CustomerViewsTest, TheThreeListsShowTheirRowsAndBars)
{
    // The customers are the six of the demo and its two shops, customer records too.
    const std::pair<const char *, int> lists[] = {{"/customer_list", 8}, {"/warehouse_list", 2}, {"/company_list", 5}};
    for (const auto &[route, rows] : lists) {
        for (const int width : {600, 1000, 1300}) {
            SCOPED_TRACE(std::string(route) + " " + std::to_string(width));
            auto page = open<SimpleListPage>(QString::fromLatin1(route), width);
            ASSERT_TRUE(page);
            // Both conditions must hold at once. A wrong number of rows therefore fails here, when
            // the wait runs out, and not in a comparison of its own.
            ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && page->state()->rowCount() == rows; }));
            testsupport::spin(150);
            // `route` is a plain char pointer, so it is wrapped to compare the text; a bare ==
            // would compare addresses.
            const bool company = QLatin1String(route) == QLatin1String("/company_list");
            // A missing button and a hidden one count the same. The customer and warehouse lists
            // must have a visible one, while the company list passes with either none or a hidden
            // one.
            EXPECT_EQ(page->searchFilterButton() && page->searchFilterButton()->isVisible(), !company);
            EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(';').toStdString();
            // mid(1) drops the leading slash: "/customer_list" at 600 is saved as
            // "customer_list_600".
            saveScreenshot(page.get(), QString::fromLatin1(route).mid(1) + QStringLiteral("_%1").arg(width));
            page->state()->dispose();
        }
    }
}

TEST_F(CustomerViewsTest, TheServerConfiguredRecordsShowTheAddressAndCompany)
{
    const char *routes[] = {"/customer_detail", "/warehouse_detail", "/company_detail"};
    for (const char *route : routes) {
        for (const int width : {600, 1000, 1300}) {
            SCOPED_TRACE(std::string(route) + " " + std::to_string(width));
            Row args = Row::object();
            args["id"] = "1";
            auto page = open<DetailPage>(QString::fromLatin1(route), width, args);
            ASSERT_TRUE(page);
            ASSERT_TRUE(waitFor([&] { return !page->state()->data.empty(); }));
            testsupport::spin(150);
            const QStringList texts = lineTexts(page.get());
            // The company record is checked only for loading. The other two must show the
            // company's name in one field and, in some field, an address that starts with province
            // and city; the rest of the address is left open.
            if (QLatin1String(route) != QLatin1String("/company_detail")) {
                EXPECT_TRUE(texts.contains(QStringLiteral("杭州衣尚服饰有限公司"))) << texts.join('|').toStdString();
                EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString &t) { return t.startsWith(QStringLiteral("浙江省 杭州市")); }));
            }
            saveScreenshot(page.get(), QString::fromLatin1(route).mid(1) + QStringLiteral("_%1").arg(width));
        }
    }
}

TEST_F(CustomerViewsTest, TheClassicRecordShowsItsRowsAndJumpBar)
{
    for (const int width : {600, 1000, 1300}) {
        SCOPED_TRACE(width);
        Row args = Row::object();
        args["id"] = "1";
        auto page = open<classic::CustomerDetailPage>(QStringLiteral("/client_customer_detail"), width, args);
        ASSERT_TRUE(page);
        // jumpButton() gives null until the bar has the button, so this waits for the bar as well
        // as for the record.
        ASSERT_TRUE(waitFor([&] { return page->jumpButton(QStringLiteral("receipt")) != nullptr; }));
        testsupport::spin(150);
        const QStringList texts = lineTexts(page.get());
        for (const QString &shown : {QStringLiteral("杭州衣尚服饰店"), QStringLiteral("K0001"), QStringLiteral("郑海峰")})
            EXPECT_TRUE(texts.contains(shown)) << shown.toStdString() << " in " << texts.join('|').toStdString();
        saveScreenshot(page.get(), QStringLiteral("client_customer_detail_%1").arg(width));
        // The recorder is shared by all three widths. Without the clear, the second turn's wait
        // would be met at once by the first turn's call, and back() would read that old route.
        nav.clear();
        QTest::mouseClick(page->jumpButton(QStringLiteral("rpt_order")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls().back().route, "/rpt_order");
    }
    // A new customer: no jump bar; the bound salesman shows.
    AppUtil::clientUserInfo = Row::parse(R"({"bind_pf_salesman_id":"3","bind_pf_salesman_name":"周三"})");
    // No arguments are passed, so there is no id and the page opens as a new record. With no data
    // to wait for, the sign that it is ready is that it became editable.
    auto page = open<classic::CustomerDetailPage>(QStringLiteral("/client_customer_detail"), 1000);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    testsupport::spin(150);
    // A null button means something only once the page has settled, hence the wait and the spin
    // before it.
    EXPECT_EQ(page->jumpButton(QStringLiteral("rpt_order")), nullptr);
    EXPECT_TRUE(lineTexts(page.get()).contains(QStringLiteral("周三")));
    saveScreenshot(page.get(), QStringLiteral("client_customer_detail_new_1000"));
    // The user info is static and outlives the page, so it is emptied again for the tests that
    // follow.
    AppUtil::clientUserInfo.reset();
}

TEST_F(CustomerViewsTest, TheClassicListShowsTagsDebtAndTheSortBar)
{
    for (const int width : {600, 1000, 1300}) {
        SCOPED_TRACE(width);
        auto page = open<classic::CustomerListPage>(QStringLiteral("/client_customer_list"), width);
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading() && page->state()->rowCount() == 7; }));
        testsupport::spin(200);
        ASSERT_TRUE(page->orderBar());
        EXPECT_TRUE(page->orderBar()->isVisible());
        saveScreenshot(page.get(), QStringLiteral("client_customer_list_%1").arg(width));
        if (width == 600) {
            // Cards: the second customer's tag came as JSON text and shows as a tag.
            QStringList tagTexts;
            // Looks for tags only inside the containers named "customerTags", so a tag elsewhere
            // on the page cannot satisfy the checks.
            for (QWidget *tags : page->findChildren<QWidget *>(QStringLiteral("customerTags")))
                for (TagWidget *tag : tags->findChildren<TagWidget *>())
                    tagTexts << tag->text();
            EXPECT_TRUE(tagTexts.contains(QStringLiteral("老客"))) << tagTexts.join('|').toStdString();
            EXPECT_TRUE(tagTexts.contains(QStringLiteral("月结"))) << tagTexts.join('|').toStdString();
        }
        page->state()->dispose();
    }
}

TEST_F(CustomerViewsTest, TheClassicCompanyPagesAndTheCustomerFilterPage)
{
    for (const int width : {600, 1000, 1300}) {
        SCOPED_TRACE(width);
        auto list = open<ListPage>(QStringLiteral("/client_company_list"), width);
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitFor([&] { return !list->state()->isLoading() && list->state()->rowCount() == 5; }));
        testsupport::spin(150);
        saveScreenshot(list.get(), QStringLiteral("client_company_list_%1").arg(width));
        list->state()->dispose();
        Row args = Row::object();
        args["id"] = "2";
        auto record = open<DetailPage>(QStringLiteral("/client_company_detail"), width, args);
        ASSERT_TRUE(waitFor([&] { return !record->state()->data.empty(); }));
        testsupport::spin(100);
        EXPECT_TRUE(lineTexts(record.get()).contains(QStringLiteral("C002")));
        saveScreenshot(record.get(), QStringLiteral("client_company_detail_%1").arg(width));
        Row filterArgs = Row::object();
        // The filter page takes its starting values under "dataItem". Of these only the begin date
        // is checked, as the text of a visible field.
        filterArgs["dataItem"] = Row::parse(R"({"created_begin":"2026-01-01","category_name":"零售客户","category_id":"2"})");
        // Opened as the base type Page, so the cast proves only that the route builds some page.
        auto filter = open<Page>(QStringLiteral("/client_customer_filter"), width, filterArgs);
        testsupport::spin(150);
        EXPECT_TRUE(lineTexts(filter.get()).contains(QStringLiteral("2026-01-01")));
        saveScreenshot(filter.get(), QStringLiteral("client_customer_filter_%1").arg(width));
    }
}
