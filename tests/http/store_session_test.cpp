// The local store, the stored session and its renewal, the per-account configuration caches
// and the local flags.
#include "common/sandbox_fixture.h"

#include "utils/http/app_error.h"
#include "utils/session/session_util.h"
#include "utils/session/store.h"

#include <QFile>

using sandbox::Fault;
using sandbox::Server;
using testsupport::runTask;

namespace {

// Builds a scripted reply with errcode 0 and the given JSON as its data. Despite the type's name
// it stands for a successful answer, so a test can choose exactly what the server returns, as with
// {"cache": false}.
Fault dataFault(const char *json)
{
    Fault f;
    f.errcode = 0;
    f.data = Row::parse(json);
    return f;
}

// Sets the whole reply instead of the data, so the answer has errcode 0 and no data key at all.
// dataFault cannot express that case, because it fills in the data itself.
Fault noDataFault()
{
    Fault f;
    f.wholeReply = Row::parse(R"({"errcode": 0, "errmsg": ""})");
    return f;
}

} // namespace

class StoreTest : public SandboxTest
{
};

TEST_F(StoreTest, LocalStoreSurvivesARestartAndACorruptFile)
{
    LocalStore &store = LocalStore::instance();
    runTask(store.setValue(QStringLiteral("themeMode"), Row("dark")));
    runTask(store.setValue(QStringLiteral("n"), Row::parse(R"({"a": [1, 2]})")));
    runTask(store.remove(QStringLiteral("n")));
    // The store's file must be readable and writable by its owner only.
    EXPECT_EQ(testsupport::unixMode(store.filePath()), 0600);

    // Reopening plays the part of a restart: what is read from here on has to come from the file,
    // and the removed key must be gone there too.
    store.reopen();
    EXPECT_EQ(store.value(QStringLiteral("themeMode")), Row("dark"));
    EXPECT_FALSE(store.contains(QStringLiteral("n")));

    // Writes made in one turn share one file write, and all are there after it.
    auto a = store.setValue(QStringLiteral("a"), Row(1));
    // Both calls are made before either task is run to its end, so the value of b read below is in
    // memory while its write is still pending.
    auto b = store.setValue(QStringLiteral("b"), Row(2));
    EXPECT_EQ(store.value(QStringLiteral("b")), Row(2)); // memory first
    runTask(std::move(a));
    runTask(std::move(b));
    store.reopen();
    EXPECT_EQ(store.value(QStringLiteral("a")), Row(1));
    EXPECT_EQ(store.value(QStringLiteral("b")), Row(2));

    // Three kinds of bad content: JSON cut off in the middle, valid JSON that is an array and not
    // an object, and an empty file. After each, reopening must give an empty store and not throw.
    for (const QByteArray &corrupt : {QByteArray("{\"themeMode\": \"da"), QByteArray("[1, 2]"), QByteArray()}) {
        QFile f(store.filePath());
        // WriteOnly truncates the file, so it holds nothing but the corrupt bytes. It is closed
        // before reopen() so that they are flushed to disk.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(corrupt);
        f.close();
        store.reopen();
        EXPECT_TRUE(store.keys().isEmpty()) << corrupt.toStdString();
    }
    // Starting from the last corrupt file, the store must still take a write and keep it over
    // another reopen.
    runTask(store.setValue(QStringLiteral("themeMode"), Row("light")));
    store.reopen();
    EXPECT_EQ(store.value(QStringLiteral("themeMode")), Row("light"));
}

TEST_F(StoreTest, LocalFlagsCountOnlyABooleanTrue)
{
    // With nothing stored, the font scale flag defaults to true and the other three to false.
    EXPECT_TRUE(OptionUtil::getUseSystemFontScale());
    EXPECT_FALSE(OptionUtil::getNonTipSound());
    EXPECT_FALSE(OptionUtil::getCacheImageEnabled());
    EXPECT_FALSE(OptionUtil::getClearCacheImageWhenExitEnabled());

    runTask(OptionUtil::setUseSystemFontScale(false));
    runTask(OptionUtil::setNonTipSound(true));
    runTask(OptionUtil::setCacheImageEnabled(true));
    runTask(OptionUtil::setClearCacheImageWhenExitEnabled(true));
    LocalStore::instance().reopen();
    EXPECT_FALSE(OptionUtil::getUseSystemFontScale());
    EXPECT_TRUE(OptionUtil::getNonTipSound());
    EXPECT_TRUE(OptionUtil::getCacheImageEnabled());
    EXPECT_TRUE(OptionUtil::getClearCacheImageWhenExitEnabled());

    // Written straight to the store, past the setters, to get a value of the wrong type under the
    // flag's key. The string "true" reads as false: the default of true applies to a missing key,
    // not to a present value that is no boolean.
    runTask(LocalStore::instance().setValue(QStringLiteral("use_system_font_scale"), Row("true")));
    EXPECT_FALSE(OptionUtil::getUseSystemFontScale());
    runTask(LocalStore::instance().setValue(QStringLiteral("non_tip_sound"), Row(1)));
    EXPECT_FALSE(OptionUtil::getNonTipSound());
}

TEST_F(StoreTest, StoredSessionNeedsASessionId)
{
    EXPECT_FALSE(SessionUtil::getStoredSession());
    EXPECT_FALSE(runTask(SessionUtil::checkSession()));
    EXPECT_TRUE(sandbox().requests().empty()) << "no stored session: no request";

    // A map without a session id is not stored and leaves the stored copy alone.
    const auto saved = runTask(SessionUtil::saveStoredSession(Row::parse(R"({"session_id": "s1", "account_code": "A", "x": 1})")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accountCode, QStringLiteral("A"));
    EXPECT_FALSE(runTask(SessionUtil::saveStoredSession(Row::parse(R"({"session_id": ""})"))));
    // The reply map is kept as received, extra keys included.
    EXPECT_EQ(LocalStore::instance().value(QStringLiteral("session")), Row::parse(R"({"session_id": "s1", "account_code": "A", "x": 1})"));

    // Written directly because saveStoredSession refuses such a map. An empty id reads as no
    // session, while an id of the wrong type, the number 12, raises AppError.
    runTask(LocalStore::instance().setValue(QStringLiteral("session"), Row::parse(R"({"session_id": ""})")));
    EXPECT_FALSE(SessionUtil::getStoredSession());
    runTask(LocalStore::instance().setValue(QStringLiteral("session"), Row::parse(R"({"session_id": 12})")));
    EXPECT_THROW(SessionUtil::getStoredSession(), AppError);

    // A null row is treated differently from a map with an empty id: it removes the stored
    // session, where the map left it untouched.
    EXPECT_FALSE(runTask(SessionUtil::saveStoredSession(Row())));
    EXPECT_FALSE(LocalStore::instance().contains(QStringLiteral("session")));
}

TEST_F(StoreTest, CheckSessionRenewsOrDropsTheStoredSession)
{
    const Row login = signIn();
    ASSERT_TRUE(runTask(SessionUtil::saveStoredSession(login)));

    // The server's record replaces the stored one.
    const auto renewed = runTask(SessionUtil::checkSession());
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->sessionId, QString::fromStdString(login["session_id"].get<std::string>()));
    EXPECT_EQ(sandbox().requests("session.check").size(), 1u);
    // The check sends no parameters, so the session id is not passed in the body.
    EXPECT_TRUE(sandbox().requests("session.check")[0].body.empty());

    // A session without an id is a dead session: the stored copy goes too.
    sandbox().setFault(Server::Tenant, "session.check", dataFault(R"({"session_id": "", "account_code": "A"})"));
    EXPECT_FALSE(runTask(SessionUtil::checkSession()));
    EXPECT_FALSE(LocalStore::instance().contains(QStringLiteral("session")));

    // No data: no session, stored copy removed.
    runTask(SessionUtil::saveStoredSession(login));
    // The login was saved again just above because the previous case removed it. With no stored
    // session checkSession sends no request, and this reply would not be used.
    sandbox().setFault(Server::Tenant, "session.check", noDataFault());
    EXPECT_FALSE(runTask(SessionUtil::checkSession()));
    EXPECT_FALSE(LocalStore::instance().contains(QStringLiteral("session")));

    // A failing check is raised and changes nothing.
    runTask(SessionUtil::saveStoredSession(login));
    // A non-zero errcode makes the check fail, unlike the two replies above, which succeed but
    // bring no usable session. Only those two remove the stored copy.
    Fault down;
    down.errcode = 500;
    down.errmsg = "维护中";
    sandbox().setFault(Server::Tenant, "session.check", down);
    EXPECT_THROW(runTask(SessionUtil::checkSession()), AppError);
    EXPECT_TRUE(SessionUtil::getStoredSession());
}

TEST_F(StoreTest, PerAccountConfigurationCaches)
{
    // Without a selected account set nothing is asked.
    EXPECT_TRUE(runTask(getStoredFilterItems(QStringLiteral("goods_filter.get"))).is_null());
    EXPECT_TRUE(runTask(getStoredUI(QStringLiteral("goods_ui.get"))).is_null());
    EXPECT_TRUE(sandbox().requests().empty());

    signInAndSelect();
    // The account id is set as well as the session. It is the same "101" after the switch at the
    // end of this test.
    AppUtil::accountBindInfo = Row::parse(R"({"account_id": "101"})");
    // The list is taken out of "datas" and kept. The next two replies, {"cache": false} and one
    // without data, bring no list, so both calls give the kept ["a"] again.
    sandbox().setFault(Server::Client, "goods_filter.get", dataFault(R"({"cache": true, "datas": ["a"]})"));
    EXPECT_EQ(runTask(getStoredFilterItems(QStringLiteral("goods_filter.get"))), Row::parse(R"(["a"])"));
    sandbox().setFault(Server::Client, "goods_filter.get", dataFault(R"({"cache": false})"));
    EXPECT_EQ(runTask(getStoredFilterItems(QStringLiteral("goods_filter.get"))), Row::parse(R"(["a"])"));
    sandbox().setFault(Server::Client, "goods_filter.get", noDataFault());
    EXPECT_EQ(runTask(getStoredFilterItems(QStringLiteral("goods_filter.get"))), Row::parse(R"(["a"])"));
    // A reply that is itself an array is taken as the list and wins over the kept one.
    sandbox().setFault(Server::Client, "goods_filter.get", dataFault(R"(["b"])"));
    EXPECT_EQ(runTask(getStoredFilterItems(QStringLiteral("goods_filter.get"))), Row::parse(R"(["b"])"));

    // UI configurations are asked every time.
    sandbox().setFault(Server::Client, "goods_ui.get", dataFault(R"({"cache": true, "columns": []})"));
    // Unlike the filter lists, the reply map comes back whole, with its "cache" key still in it.
    EXPECT_EQ(runTask(getStoredUI(QStringLiteral("goods_ui.get"))), Row::parse(R"({"cache": true, "columns": []})"));
    EXPECT_EQ(runTask(getStoredOutputItems(QStringLiteral("goods_ui.get"))), Row::parse(R"({"cache": true, "columns": []})"));
    runTask(getStoredUI(QStringLiteral("goods_ui.get")));
    // Two calls of getStoredUI and one of getStoredOutputItems make three requests, although the
    // reply said "cache": true. The call before the sign-in sent none.
    EXPECT_EQ(sandbox().requests("goods_ui.get").size(), 3u);
    // An array is a valid reply for a filter list, but raises AppError for a UI configuration.
    sandbox().setFault(Server::Client, "goods_ui.get", dataFault("[1]"));
    EXPECT_THROW(runTask(getStoredUI(QStringLiteral("goods_ui.get"))), AppError);

    // An account switch drops the kept lists.
    const Row select = signInAndSelect();
    // The client address, the session cookie and the account id are put back after clearData().
    // Without a selected account the result would be null anyway, as at the top of this test, and
    // would say nothing about the kept list.
    AppUtil::clearData();
    AppUtil::clientHttpUrl = rowText(select, "client_http_url");
    HttpUtil::addCustomCookie(QUrl(AppUtil::clientHttpUrl),
                              {QNetworkCookie(HttpCookieManager::clientJarCookieName(QUrl(AppUtil::clientHttpUrl), QStringLiteral("corvanesession")).toLatin1(),
                                              rowText(select, "client_session_id").toLatin1())});
    AppUtil::accountBindInfo = Row::parse(R"({"account_id": "101"})");
    // This same reply gave ["a"] while a list was kept. Now there is none to fall back on, so the
    // result is null.
    sandbox().setFault(Server::Client, "goods_filter.get", dataFault(R"({"cache": false})"));
    EXPECT_TRUE(runTask(getStoredFilterItems(QStringLiteral("goods_filter.get"))).is_null());
}
