#pragma once
// A gtest fixture for tests that talk to the sandbox server.
//
//   class MyTest : public SandboxTest {};
//   TEST_F(MyTest, Lists) {
//       signInAndSelect();                      // tenant login + account set 1 selected
//       Row rows = runTask(HttpUtil::apiClientPost("customer.list", ...));
//       EXPECT_EQ(sandbox().requests("customer.list").size(), 1u);
//   }
//
// Each test gets a fresh sandbox (both servers on loopback, any free ports, the demo data, on the
// test day testsupport::kTestDay, the program's day too) with HttpUtil's tenant base URL pointed at
// it, and starts and ends with empty process state: no cookies, an empty local store, no account
// set selected, default time-outs.
#include "utils/debounce.h"
#include "test_support.h"

#include "sandbox/sandbox_server.h"
#include "utils/clock.h"
#include "utils/session/app_util.h"
#include "utils/http/http_cookie_manager.h"
#include "utils/http/http_util.h"
#include "utils/session/local_store.h"
#include "utils/session/option_util.h"
#include "utils/session/session_util.h"
#include "utils/row.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace testsupport {

// Forgets everything the process keeps between calls: cookies, local store, the selected
// account set and its caches, options, time-outs, the tenant base URL, a day a test moved.
inline void resetCoreState()
{
    AppUtil::clearData();
    AppUtil::forgetSessionEnd();
    AppUtil::appIds.clear();
    AppUtil::cardIds.clear();
    if (AppUtil::checkSessionTimer)
        AppUtil::checkSessionTimer->stop();
    OptionUtil::_options.clear();
    HttpUtil::cookieManager().jar()->clear();
    HttpUtil::resetTimeouts();
    HttpUtil::setTenantBaseUrl(QStringLiteral(CORVANE_TENANT_BASE_URL));
    runTask(LocalStore::instance().clear());
    Util::debounceReset();
    Clock::setToday(testDay());
}

// The permission bits of a file (0600 for owner-only).
inline int unixMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace testsupport

class SandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetCoreState();
        // The server runs on the day the program's clock is fixed to (test_main.cpp).
        sandbox::Options options;
        options.today = testsupport::kTestDay;
        // A whole program run against a server that gives only the protocol's keys of a bill.
        options.sandboxBillKeys = qEnvironmentVariable("CORVANE_SANDBOX_BILL_KEYS") != QLatin1String("no");
        m_server = std::make_unique<sandbox::SandboxServer>(options);
        ASSERT_TRUE(m_server->start()) << m_server->lastError();
        HttpUtil::setTenantBaseUrl(QString::fromStdString(m_server->tenantBaseUrl()));
        // Every call of the program that ends, and whether the server's answer came back with it.
        m_ended.clear();
        QObject::connect(HttpUtil::httpClient(), &QNetworkAccessManager::finished, &m_callWatch, [this](QNetworkReply *reply) {
            m_ended.push_back({reply->url().path(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()});
        });
    }

    void TearDown() override
    {
        // Every request of the test was answered as a server would: one the sandbox could not
        // answer (a key it cannot apply, a method it lacks) failed a page that the test may never
        // have looked at.
        std::string unanswered;
        for (const std::string &r : m_server->unansweredRequests())
            unanswered += "\n  " + r;
        EXPECT_TRUE(unanswered.empty()) << "the sandbox could not answer:" << unanswered;
        // A release that let nothing go staged no wait: the test passed over a hold that never held.
        std::string unmet;
        for (const std::string &r : m_server->unmetReleases())
            unmet += "\n  " + r;
        EXPECT_TRUE(unmet.empty()) << "a release met no held request:" << unmet;
        // A request the test left on its way ends with the test's server: left running, it went on
        // to its receive time-out inside the next test, which then waited for it (or had its end
        // land among its own replies).
        for (QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
            if (reply->isRunning())
                reply->abort();
        testsupport::resetCoreState();
        // Idle keep-alive connections would hold the server's threads until they time out.
        HttpUtil::httpClient()->clearConnectionCache();
        m_server->stop();
    }

    sandbox::SandboxServer &sandbox() { return *m_server; }

    // Waits until no request of the program is still on its way, such as a read a page's opening
    // left running after the opening returned. A fault set afterwards meets only the calls that
    // follow it: the server decides a call's fault as the call arrives, so a fault set while a
    // page's own start-up read is still travelling would fail that read too.
    static bool waitUntilNoRequestRuns()
    {
        return testsupport::waitUntil([] {
            for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
                if (reply->isRunning())
                    return false;
            return true;
        });
    }
    // Waits until no call of `method` ("option_setting.get") is on its way: each the program
    // sent has come back or was stopped.
    static bool waitUntilEnded(const QString &method)
    {
        const QString tail = QStringLiteral("/corvane/") + method;
        return testsupport::waitUntil([&] {
            for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
                if (reply->isRunning() && reply->url().path().endsWith(tail))
                    return false;
            return true;
        });
    }
    // A mark in the record of the program's calls that ended, for waitUntilAnswered.
    size_t callsEnded() const { return m_ended.size(); }
    // Waits until a call of `method` ended after the mark `since` with the server's answer (a
    // late answer came back, to a page closed or not) and none is on its way; false when none
    // did: the call was never sent, or it was stopped or timed out before its answer came.
    bool waitUntilAnswered(const QString &method, size_t since = 0)
    {
        const QString tail = QStringLiteral("/corvane/") + method;
        return waitUntilEnded(method) && testsupport::waitUntil([&] {
            for (size_t i = since; i < m_ended.size(); ++i)
                if (m_ended[i].answered && m_ended[i].path.endsWith(tail))
                    return true;
            return false;
        });
    }
    // Waits until a read of the option `id` ("option_setting.get" {id}, or {ids} among others)
    // has reached the server: the server has decided its answer.
    bool waitForOptionRead(const std::string &id)
    {
        return testsupport::waitUntil([&] {
            for (const auto &r : sandbox().requests("option_setting.get")) {
                const sandbox::json body = r.jsonBody();
                if (!body.is_object())
                    continue;
                if (body.value("id", std::string()) == id)
                    return true;
                for (const auto &one : body.value("ids", sandbox::json::array()))
                    if (one == id)
                        return true;
            }
            return false;
        });
    }
    // Waits until the read of the option `id` has reached the server and come back: a page's
    // opening that reads it without being waited for is done with it.
    bool waitForOptionAnswered(const std::string &id)
    {
        return waitForOptionRead(id) && waitUntilEnded(QStringLiteral("option_setting.get"));
    }
    // Every read of an option from now on fails with the message. `openingReads`: the options a
    // page's opening reads without being waited for (its read of them goes on after the opening
    // returned); each has reached the server first, so the fault meets only the reads the test
    // means.
    void failOptions(const char *message, std::initializer_list<const char *> openingReads = {})
    {
        for (const char *id : openingReads)
            EXPECT_TRUE(waitForOptionRead(id)) << "the opening never read " << id;
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = message;
        m_server->setFault(sandbox::Server::Client, "option_setting.get", down);
    }

    QString tenantUrl() const { return QString::fromStdString(m_server->tenantBaseUrl()); }
    QString clientUrl() const { return QString::fromStdString(m_server->clientBaseUrl()); }

    // Logs in on the tenant server (the reply sets the tenant session cookie) and returns the
    // reply's data. The demo user "demo01" has the password "123456".
    Row signIn(const QString &userCode = QStringLiteral("demo01"), const QString &password = QStringLiteral("123456"))
    {
        Row body = Row::object();
        body["user_code"] = userCode.toStdString();
        body["password"] = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex().toStdString();
        ApiPostArgs args;
        args.data = std::move(body);
        return testsupport::runTask(HttpUtil::apiPost(QStringLiteral("login"), std::move(args)));
    }

    // Signs in and makes an account set current the way selection does for the server calls:
    // "account.select", then the account-set server's URL, session id and session cookie.
    // Returns the "account.select" data.
    Row signInAndSelect(const QString &accountBindId = QStringLiteral("1"))
    {
        signIn();
        Row body = Row::object();
        body["account_bind_id"] = accountBindId.toStdString();
        body["client_session_id"] = "";
        ApiPostArgs args;
        args.data = std::move(body);
        Row selected = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("account.select"), std::move(args)));
        const QString url = rowText(selected, "client_http_url");
        const QString name = rowText(selected, "client_session_name");
        const QString id = rowText(selected, "client_session_id");
        HttpUtil::setClientSessionCookieName(name);
        HttpUtil::addCustomCookie(QUrl(url), {QNetworkCookie(HttpCookieManager::clientJarCookieName(QUrl(url), name).toLatin1(),
                                                             id.toLatin1())});
        AppUtil::clientHttpUrl = url;
        AppUtil::clientSessionId = id;
        return selected;
    }

    // Signs in and selects the account set as the program does: "login" naming the binding, the
    // reply stored as the session, then AppUtil::selectAccount (the session cookie, the session
    // watch, the binding and user records). The caller stops the watch when it is done.
    void selectAsTheProgramDoes(const QString &accountBindId = QStringLiteral("1"))
    {
        Row body = Row::object();
        body["user_code"] = "demo01";
        body["password"] = QCryptographicHash::hash("123456", QCryptographicHash::Md5).toHex().toStdString();
        body["account_bind_id"] = accountBindId.toStdString();
        ApiPostArgs args;
        args.data = std::move(body);
        const Row reply = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("login"), std::move(args)));
        ASSERT_TRUE(testsupport::runTask(SessionUtil::saveStoredSession(reply)).has_value());
        testsupport::runTask(AppUtil::selectAccount(accountBindId));
    }

private:
    std::unique_ptr<sandbox::SandboxServer> m_server;
    struct EndedCall {
        QString path;
        bool answered; // the server's answer came (a status line), not a stop, a time-out or a drop
    };
    std::vector<EndedCall> m_ended;
    QObject m_callWatch; // the recording's connection ends with the test
};
