// A saved record opened over a slow server, in the demo window with the program's own mask, keys
// and toasts: from the first request of its opening it is named as itself under the page's mask,
// and no form of it is offered (nothing takes the keyboard, nothing can be typed) until it came; a
// load that failed says so in place with 重试, whose wait is under the mask too. One record page
// of each framework kind: fields of the page's own, fields the server describes, a bill kept as a
// record.
#include "centre/demo_keys.h"
#include "centre/record_form_checks.h"

#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using accounttest::waitUntil;
using recordtest::fieldLabelled;
using sandbox::Server;

namespace {

struct OpeningCase {
    const char *what;
    const char *route;
    const char *id;
    const char *title;    // the saved record's title
    const char *newTitle; // the page's title for a new record
    // Every request the opening makes, each held by the server until the test lets it go.
    std::vector<std::string> reads;
    const char *field; // a field of the record, by its label, and what it shows once loaded
    const char *shows;
};

const OpeningCase kCases[] = {
    {"货品 LY25002 (fields of the page's own)", "/client_goods_detail", "2", "货品详情", "新增货品",
     {"option_setting.get", "app_user_perm.get", "goods.get", "apps_user_perm_rule.get"}, "货号", "LY25002"},
    {"客户 K0001 (fields of the page's own)", "/client_customer_detail", "1", "客户详情", "新增客户",
     {"option_setting.get", "app_user_perm.get", "customer.get", "apps_user_perm_rule.get"}, "客户编号", "K0001"},
    {"客户 K0001 (fields the server describes)", "/customer_detail", "1", "客户", "新增客户",
     {"customer_detail_ui_v2.get", "app_user_perm.get", "customer.get"}, "编号", "K0001"},
    {"店铺费用 DF0002 (a bill kept as a record)", "/shop_fee_detail", "2", "店铺费用", "新增店铺费用",
     {"shop_fee_detail_ui.get", "app_user_perm.get", "shop_fee.get"}, "单据编号", "DF0002"},
};

// The page's text fields a person sees.
std::vector<FormTextField *> shownFields(QWidget *page)
{
    std::vector<FormTextField *> shown;
    for (FormTextField *f : page->findChildren<FormTextField *>())
        if (f->isVisible())
            shown.push_back(f);
    return shown;
}

// Whether any text field of the page, shown or not, holds `typed`.
bool holdsTyped(QWidget *page, const QString &typed)
{
    for (QLineEdit *e : page->findChildren<QLineEdit *>())
        if (e->text().contains(typed, Qt::CaseInsensitive))
            return true;
    for (QPlainTextEdit *e : page->findChildren<QPlainTextEdit *>())
        if (e->toPlainText().contains(typed, Qt::CaseInsensitive))
            return true;
    return false;
}

QPushButton *retryButton(QWidget *page)
{
    auto *b = page->findChild<QPushButton *>(QStringLiteral("loadRetry"));
    return b && b->isVisible() ? b : nullptr;
}

class RecordOpeningTest : public DemoKeysTest
{
protected:
    // The main page alone, nothing on its way; false (after a failed expectation) when not.
    bool backOnMain()
    {
        app->replaceAll(QStringLiteral("/main"));
        const bool back = waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }) && waitUntilNoRequestRuns();
        EXPECT_TRUE(back) << app->currentRoute().toStdString();
        return back;
    }

    // Holds every read of `c` on the server, then opens its page over the main page, on its record
    // when it names one; the page (null after a failed expectation).
    DetailPage *openHeld(const OpeningCase &c)
    {
        if (!backOnMain())
            return nullptr;
        m_released.clear();
        sandbox::Fault held;
        held.hold = true;
        for (const std::string &method : c.reads)
            sandbox().setFault(Server::Client, method, held);
        sandbox().clearRequests();
        Row args = Row::object();
        if (*c.id)
            args["id"] = c.id;
        m_pushed.push_back(app->push(QString::fromLatin1(c.route), args));
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String(c.route); })) {
            ADD_FAILURE() << c.route << " did not open: " << app->currentRoute().toStdString();
            return nullptr;
        }
        return qobject_cast<DetailPage *>(app->currentPage());
    }

    // The held read that came in and was not let go yet, if one did.
    std::optional<std::string> waitingRead(const OpeningCase &c)
    {
        for (const std::string &method : c.reads)
            if (sandbox().requests(method).size() > m_released[method])
                return method;
        return std::nullopt;
    }
    void letGo(const std::string &method)
    {
        ++m_released[method];
        sandbox().release(Server::Client, method);
    }
    // Lets every held read go from now on (a read of the case its fault did not hold was
    // answered as it came).
    void letAllGo(const OpeningCase &c)
    {
        sandbox().clearFaults();
        for (const std::string &method : c.reads) {
            sandbox().releaseAll(Server::Client, method);
            m_released[method] = sandbox().requests(method).size();
        }
    }

    // The record as it loaded: its field shows it, the page's own mask gone.
    bool recordShown(DetailPage *page, const OpeningCase &c)
    {
        FormTextField *f = fieldLabelled(page, QString::fromUtf8(c.field));
        return !app->overlay()->isLoadingVisible() && !page->rebuildPending() && f && f->text() == QString::fromUtf8(c.shows);
    }

    // What the page shows while its record has not come: its own title under the mask, no field
    // shown, the keyboard on the mask, where Tab and letters type nothing into the page.
    void expectWaitingForTheRecord(DetailPage *page, const OpeningCase &c, const std::string &held)
    {
        SCOPED_TRACE("while " + held + " is held");
        EXPECT_TRUE(app->overlay()->isLoadingVisible()) << "no mask";
        EXPECT_EQ(page->title().toStdString(), std::string(c.title));
        EXPECT_TRUE(shownFields(page).empty()) << "a form is offered: " << shownFields(page).size() << " fields";
        // Nothing of a record that has not come (新增 may stand once the rights came).
        for (const QString &key : page->actionKeys())
            EXPECT_EQ(key, QStringLiteral("add")) << "offered: " << key.toStdString();
        EXPECT_FALSE(focused() && page->isAncestorOf(focused())) << "the page holds the keyboard: " << focused()->metaObject()->className();
        press(Qt::Key_Tab);
        for (Qt::Key key : {Qt::Key_Q, Qt::Key_Z, Qt::Key_X})
            press(key);
        EXPECT_FALSE(focused() && page->isAncestorOf(focused())) << "Tab handed the keyboard to the page";
        EXPECT_FALSE(holdsTyped(page, QStringLiteral("qzx"))) << "letters were typed into the page";
    }

    // Lets the held reads go one at a time as they come, each once the page was seen waiting under
    // it, until `done`; the reads let go, as they came.
    std::vector<std::string> letGoAsTheyCome(DetailPage *page, const OpeningCase &c, const std::function<bool()> &done)
    {
        std::vector<std::string> waitedOn;
        for (;;) {
            if (!waitUntil([&] { return waitingRead(c) || done(); })) {
                ADD_FAILURE() << "the opening stopped: " << page->title().toStdString();
                break;
            }
            if (done())
                break;
            const std::string held = *waitingRead(c);
            expectWaitingForTheRecord(page, c, held);
            waitedOn.push_back(held);
            letGo(held);
        }
        return waitedOn;
    }

    // How many requests of each held read the test let go.
    std::map<std::string, size_t> m_released;
};

} // namespace

// Every read of the opening held, then let go one by one as it comes: through all of them the page
// is the saved record under the mask, with no form to type into; then the record shows.
TEST_F(RecordOpeningTest, ASavedRecordWaitsUnderItsTitleAndTheMaskFromItsFirstRequest)
{
    openOnMain(900);
    for (const OpeningCase &c : kCases) {
        SCOPED_TRACE(c.what);
        DetailPage *page = openHeld(c);
        ASSERT_NE(page, nullptr);
        EXPECT_NE(page->title().toStdString(), std::string(c.newTitle));
        std::vector<std::string> waitedOn = letGoAsTheyCome(page, c, [&] { return recordShown(page, c); });
        ASSERT_TRUE(recordShown(page, c));
        // The reads before the record's own (its form's, the rights), and the record's.
        std::vector<std::string> before(c.reads.begin(), c.reads.begin() + 3);
        std::sort(before.begin(), before.end());
        std::sort(waitedOn.begin(), waitedOn.end());
        EXPECT_EQ(waitedOn, before);
        EXPECT_EQ(page->title().toStdString(), std::string(c.title));
        EXPECT_FALSE(shownFields(page).empty());
        EXPECT_EQ(retryButton(page), nullptr);
        EXPECT_TRUE(focused() && page->isAncestorOf(focused())) << "the keyboard is not on the page";
        // Every request the opening made was one the test held.
        for (const sandbox::RecordedRequest &r : sandbox().requests())
            EXPECT_NE(std::find(c.reads.begin(), c.reads.end(), r.method), c.reads.end()) << "not held: " << r.method;
        letAllGo(c);
        ASSERT_TRUE(waitUntilNoRequestRuns());
    }
}

// The record's read refused: the page says why in place with 重试, under its own title, with no form
// to type into; 重试 reads it under the mask, and the record shows.
TEST_F(RecordOpeningTest, AFailedLoadSaysSoAndItsRetryLoadsUnderTheMask)
{
    openOnMain(900);
    for (const OpeningCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string get = c.reads[2];
        ASSERT_TRUE(backOnMain());
        sandbox::Fault refused;
        refused.errcode = 1;
        refused.errmsg = "服务器开小差了";
        refused.times = 1;
        sandbox().setFault(Server::Client, get, refused);
        Row args = Row::object();
        args["id"] = c.id;
        pushAndSettle(QString::fromLatin1(c.route), args);
        auto *page = qobject_cast<DetailPage *>(app->currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return retryButton(page) != nullptr && !page->rebuildPending(); }));
        EXPECT_TRUE(retryButton(page)->text().contains(QStringLiteral("服务器开小差了"))) << retryButton(page)->text().toStdString();
        EXPECT_TRUE(retryButton(page)->text().contains(QStringLiteral("重试")));
        EXPECT_EQ(page->title().toStdString(), std::string(c.title));
        EXPECT_TRUE(shownFields(page).empty());

        sandbox::Fault held;
        held.hold = true;
        sandbox().setFault(Server::Client, get, held);
        for (const std::string &method : c.reads)
            m_released[method] = sandbox().requests(method).size();
        accounttest::click(retryButton(page));
        ASSERT_TRUE(waitUntil([&] { return waitingRead(c).has_value(); })) << "重试 read nothing";
        EXPECT_EQ(*waitingRead(c), get);
        EXPECT_TRUE(app->overlay()->isLoadingVisible()) << "重试 reads without the mask";
        EXPECT_EQ(page->title().toStdString(), std::string(c.title));
        EXPECT_FALSE(focused() && page->isAncestorOf(focused())) << "the page holds the keyboard under the mask";

        letAllGo(c);
        ASSERT_TRUE(waitUntil([&] { return recordShown(page, c); })) << page->title().toStdString();
        EXPECT_EQ(retryButton(page), nullptr);
        EXPECT_EQ(page->title().toStdString(), std::string(c.title));
        letAllGo(c);
        ASSERT_TRUE(waitUntilNoRequestRuns());
    }
}

// The mask over the opening's reads is the page's: Esc leaves through it, its mask goes with it and
// nothing of it reaches the page below once the held reads are answered.
TEST_F(RecordOpeningTest, EscLeavesThroughTheOpeningsMask)
{
    openOnMain(900);
    for (const OpeningCase &c : kCases) {
        SCOPED_TRACE(c.what);
        DetailPage *page = openHeld(c);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return waitingRead(c).has_value(); }));
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << app->currentRoute().toStdString();
        EXPECT_FALSE(app->overlay()->isLoadingVisible()) << "the mask of the page that went stands over the main page";
        letAllGo(c);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(100);
        EXPECT_EQ(app->currentRoute(), QStringLiteral("/main"));
        EXPECT_FALSE(app->overlay()->isLoadingVisible());
        EXPECT_FALSE(app->overlay()->isToastVisible()) << app->overlay()->toastText().toStdString();
    }
}

// A new record's opening reads too (its code rule, its form, the rights): under the mask, with no
// form until the new one began; then the form is there to type into, the keyboard in it.
TEST_F(RecordOpeningTest, ANewRecordOffersItsFormOnceItBegan)
{
    struct NewCase {
        const char *what;
        const char *route;
        const char *title;
        std::vector<std::string> reads;
    } cases[] = {
        {"a new goods (fields of the page's own)", "/client_goods_detail", "新增货品", {"option_setting.get", "app_user_perm.get"}},
        {"a new 店铺费用 (fields the server describes)", "/shop_fee_detail", "新增店铺费用", {"shop_fee_detail_ui.get", "app_user_perm.get"}},
    };
    openOnMain(900);
    for (const NewCase &n : cases) {
        SCOPED_TRACE(n.what);
        OpeningCase c{n.what, n.route, "", n.title, n.title, n.reads, "", ""};
        DetailPage *page = openHeld(c);
        ASSERT_NE(page, nullptr);
        auto begun = [&] { return !app->overlay()->isLoadingVisible() && !page->rebuildPending() && page->state()->editable; };
        letGoAsTheyCome(page, c, begun);
        ASSERT_TRUE(begun());
        EXPECT_EQ(page->title().toStdString(), std::string(c.title));
        ASSERT_FALSE(shownFields(page).empty());
        ASSERT_TRUE(focused() && page->isAncestorOf(focused())) << "the keyboard is not on the page";
        // Tab reaches a field of the form that takes what is typed.
        ASSERT_TRUE(tabTo([&](QWidget *w) {
            auto *line = qobject_cast<QLineEdit *>(w);
            return line && !line->isReadOnly() && page->form()->isAncestorOf(line);
        }));
        for (Qt::Key key : {Qt::Key_Q, Qt::Key_Z, Qt::Key_X})
            press(key);
        EXPECT_TRUE(holdsTyped(page, QStringLiteral("qzx"))) << "what was typed went nowhere";
        letAllGo(c);
        ASSERT_TRUE(waitUntilNoRequestRuns());
        // Typed work is asked about on the way out: the test leaves it by replacing the pages.
    }
}
