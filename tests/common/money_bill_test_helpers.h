#pragma once
// What the money bills' tests (payments, fees, receipts) share: a fixture signed in with a user
// record of the test's choosing, the recorded bodies of the sandbox, actions run past the
// debounce, pages opened as the app opens them, and the demo's own sign-in with the check that the
// bound salesman presets a money list.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "mixins/bill_common_mixin_ex.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "utils/session/session_util.h"

#include <QCryptographicHash>
#include <QToolButton>

#include <memory>
#include <string>

namespace moneytest {

// Signs in as the demo signs in (session stored, account set 1 selected), so that the user record
// is the sandbox's, read by the pages themselves.
inline void signInAsTheDemo()
{
    AppUtil::clientUserInfo.reset();
    Row login = Row::object();
    login["user_code"] = "demo01";
    login["password"] = QCryptographicHash::hash("123456", QCryptographicHash::Md5).toHex().toStdString();
    login["account_bind_id"] = "1";
    ApiPostArgs args;
    args.data = std::move(login);
    const Row reply = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("login"), std::move(args)));
    ASSERT_TRUE(testsupport::runTask(SessionUtil::saveStoredSession(reply)).has_value());
    testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
}

// A money list of the signed-in demo user: its first header item is the bound salesman (郑海峰,
// id 1) and its first request filters by him.
template<typename ListPage>
void expectTheBoundSalesmanPreset(ListPage *list, sandbox::SandboxServer &server, const std::string &listMethod)
{
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server.requests(listMethod).empty() && !list->state()->isLoading(); }));
    const QList<QToolButton *> items = list->headerItemButtons();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items[0]->text().contains(QStringLiteral("郑海峰"))) << items[0]->text().toStdString();
    EXPECT_EQ(server.requests(listMethod)[0].jsonBody()["filter"]["salesman_id"], "1");
}

} // namespace moneytest

// Signed in and the account set selected, with the user record given to start(); the record (and
// the account binding, where asked) is dropped again at the end.
class MoneyBillTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    void start(const char *userRecord, bool bindAccount)
    {
        SandboxTest::SetUp();
        signInAndSelect();
        Util::debounceReset();
        if (bindAccount)
            AppUtil::accountBindInfo = Row::parse(R"({"saas_user_id": "7", "account_id": "LY1"})");
        AppUtil::clientUserInfo = Row::parse(userRecord);
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        AppUtil::accountBindInfo.reset();
        SandboxTest::TearDown();
    }

    // The i-th recorded body of a method (null when there are fewer).
    sandbox::json body(const std::string &method, size_t i = 0)
    {
        const auto r = sandbox().requests(method);
        return i < r.size() ? r[i].jsonBody() : sandbox::json();
    }
    size_t count(const std::string &method) { return sandbox().requests(method).size(); }
    // Runs a bill action as a click would, past the debounce of the one before.
    bool run(BillCommonCore &s, const char *action)
    {
        Util::debounceReset();
        return testsupport::runTask(s.runAction(QString::fromLatin1(action)));
    }
    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }
    // Opens a page at a width as the app opens it (route, then shown, then ready).
    template<typename P>
    static std::unique_ptr<P> open(Page *page, const char *route, const Row &args, int width, int height = 720)
    {
        auto p = std::unique_ptr<P>(static_cast<P *>(page));
        p->resize(width, height);
        p->setRoute(QString::fromLatin1(route), args);
        p->show();
        p->onReady();
        return p;
    }
};
