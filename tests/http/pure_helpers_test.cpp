// Helpers without a server: URL joining, cookie selection, permission predicates, option
// conversions, the session record, the event bus and the text helpers.
#include "common/test_support.h"

#include "utils/session/session.h"
#include "utils/http/app_error.h"
#include "utils/session/app_perm.h"
#include "utils/session/event_bus_util.h"
#include "utils/text/extensions.h"
#include "utils/http/http_cookie_manager.h"
#include "utils/http/http_util.h"
#include "utils/session/option_util.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using testsupport::spin;

TEST(FullHttpUrl, JoinsWithExactlyOneSlash)
{
    struct Case {
        const char *path;
        const char *base;
        const char *expected;
    } cases[] = {
        {"/corvane/login", "http://h:8080/", "http://h:8080/corvane/login"},
        {"corvane/login", "http://h:8080/", "http://h:8080/corvane/login"},
        {"/corvane/login", "http://h:8080", "http://h:8080/corvane/login"},
        {"corvane/login", "http://h:8080", "http://h:8080/corvane/login"},
        {"", "http://h:8080/", ""},
        {"http://other/x", "http://h:8080/", "http://other/x"},
        {"https://other/x", "http://h:8080/", "https://other/x"},
        {"//double", "http://h/", "http://h//double"}, // only one leading "/" is removed
    };
    // The inputs are printed on a mismatch because all rows share one EXPECT; without them a
    // failure would not tell which row broke.
    for (const Case &c : cases)
        EXPECT_EQ(HttpUtil::fullHttpUrl(QString::fromUtf8(c.path), QString::fromUtf8(c.base)), QString::fromUtf8(c.expected))
            << c.path << " + " << c.base;
}

TEST(HttpUrlAddQuery, PicksTheSeparator)
{
    // The value is added as given: %7B%7D comes out as %7B%7D, neither decoded nor encoded a
    // second time, so the caller must pass it already encoded.
    EXPECT_EQ(httpUrlAddQuery(QStringLiteral("http://h/a"), QStringLiteral("%7B%7D")), QStringLiteral("http://h/a?extra=%7B%7D"));
    // A URL that ends in a bare "?" takes no further separator, while one with a parameter after
    // the "?" takes "&".
    EXPECT_EQ(httpUrlAddQuery(QStringLiteral("http://h/a?"), QStringLiteral("1")), QStringLiteral("http://h/a?extra=1"));
    EXPECT_EQ(httpUrlAddQuery(QStringLiteral("http://h/a?x=1"), QStringLiteral("1")), QStringLiteral("http://h/a?x=1&extra=1"));
}

TEST(IsSameIP, ComparesSchemeAndHostOfUrlsWithPorts)
{
    struct Case {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        {"http://10.0.0.1:8080", "http://10.0.0.1:8080", true},
        {"http://10.0.0.1:8080", "http://10.0.0.1:9090", true},
        {"http://10.0.0.1:8080", "https://10.0.0.1:8080", false},
        {"http://10.0.0.1:8080", "http://10.0.0.2:8080", false},
        {"http://a.example", "http://b.example", false},
        {"http://a.example", "http://a.example/x", false}, // no port: only identical texts match
        {"http:/", "http:/", true},
        {"http:/", "https:", false},
        {"abc", "abcd", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HttpUtil::isSameIP(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " vs " << c.b;
}

// Both "/" and "\" count as separators whatever the platform, and only what follows the last one
// is kept. When nothing usable is left, the name becomes "download".
TEST(SafeFileName, KeepsOnlyTheBaseName)
{
    EXPECT_EQ(HttpUtil::safeFileName(QStringLiteral("对账单.pdf")), QStringLiteral("对账单.pdf"));
    EXPECT_EQ(HttpUtil::safeFileName(QStringLiteral("../../etc/passwd")), QStringLiteral("passwd"));
    EXPECT_EQ(HttpUtil::safeFileName(QStringLiteral("..\\..\\win.ini")), QStringLiteral("win.ini"));
    // The text after the last slash is empty here, so the result is the fallback name and not
    // "dir".
    EXPECT_EQ(HttpUtil::safeFileName(QStringLiteral("/abs/dir/")), QStringLiteral("download"));
    EXPECT_EQ(HttpUtil::safeFileName(QStringLiteral("..")), QStringLiteral("download"));
    EXPECT_EQ(HttpUtil::safeFileName(QString()), QStringLiteral("download"));
}

TEST(CookieSelection, OneSessionCookiePerServer)
{
    // The jar is declared before the manager that is given its address, so it is destroyed after
    // it. The cookies under test are passed to getCookies as a list, so nothing has to be loaded
    // from this path.
    PersistentCookieJar jar(QStringLiteral("/nonexistent-dir/never-written.json"));
    HttpCookieManager m(QStringLiteral("http://127.0.0.1:18200/"), QStringLiteral("ziruredoduridozeva"),
                        QStringLiteral("corvanesession"), &jar);
    auto cookie = [](const char *name, const char *value) { return QNetworkCookie(name, value); };
    // One list holds an unrelated cookie, the plain name, the port-prefixed name and the tenant
    // name, so each call below shows which single cookie is picked when the others are there too.
    const QList<QNetworkCookie> all = {cookie("other", "x"), cookie("corvanesession", "plain"),
                                       cookie("__8080__corvanesession", "ported"), cookie("ziruredoduridozeva", "tenant")};

    // Host and port both equal those of the manager's base URL, so the tenant cookie goes out and
    // neither session cookie is added to it.
    EXPECT_EQ(m.getCookies(all, QUrl(QStringLiteral("http://127.0.0.1:18200/corvane/login"))), "ziruredoduridozeva=tenant");
    // A server with a port uses the port-prefixed jar cookie, sent under the plain name.
    EXPECT_EQ(m.getCookies(all, QUrl(QStringLiteral("http://127.0.0.1:8080/corvane/x"))), "corvanesession=ported");
    // Without a port, or with http's default 80 written out, the lookup uses the unprefixed name.
    // The "ported" value belongs to 8080 and must not be sent here.
    EXPECT_EQ(m.getCookies(all, QUrl(QStringLiteral("http://127.0.0.1/corvane/x"))), "corvanesession=plain");
    EXPECT_EQ(m.getCookies(all, QUrl(QStringLiteral("http://127.0.0.1:80/corvane/x"))), "corvanesession=plain");
    // With no matching cookie the result is empty; an unrelated cookie is never sent in its place.
    EXPECT_EQ(m.getCookies({cookie("other", "x")}, QUrl(QStringLiteral("http://127.0.0.1:8080/x"))), QByteArray());
    // Another port of the tenant host is not the tenant server.
    EXPECT_EQ(m.getCookies({cookie("ziruredoduridozeva", "t")}, QUrl(QStringLiteral("http://127.0.0.1:18201/x"))), QByteArray());

    // The name the tenant server gave at selection is stored, looked up and sent as given.
    m.setClientCookieName(QStringLiteral("acctsid"));
    // The new name changes both the lookup key, __8080__acctsid, and the name sent, acctsid. The
    // cookie kept under the former name is still in the list and must be ignored.
    EXPECT_EQ(m.getCookies({cookie("__8080__acctsid", "v"), cookie("__8080__corvanesession", "old")},
                           QUrl(QStringLiteral("http://h:8080/x"))),
              "acctsid=v");
    // An empty name restores the one given to the constructor, so the manager is never left
    // without a name to look up.
    m.setClientCookieName(QString());
    EXPECT_EQ(m.clientCookieName(), QStringLiteral("corvanesession"));
}

TEST(CookieSelection, TenantBaseUrlWithAPathStillMatchesItsOrigin)
{
    PersistentCookieJar jar(QStringLiteral("/nonexistent-dir/never-written.json"));
    HttpCookieManager m(QStringLiteral("https://saas.example/api/"), QStringLiteral("ziruredoduridozeva"),
                        QStringLiteral("corvanesession"), &jar);
    // The base URL ends in /api/ and the request goes deeper, so comparing whole URLs would fail;
    // the tenant cookie is chosen by origin.
    EXPECT_EQ(m.getCookies({QNetworkCookie("ziruredoduridozeva", "t")}, QUrl(QStringLiteral("https://saas.example/api/corvane/login"))),
              "ziruredoduridozeva=t");
}

TEST(CookieSelection, JarNameCarriesOnlyANonDefaultPort)
{
    // The default port depends on the scheme: 443 is dropped for https, but 80 on https is kept
    // and gives __80__s. The host is not part of the name.
    EXPECT_EQ(HttpCookieManager::clientJarCookieName(QUrl(QStringLiteral("http://h:8080")), QStringLiteral("s")), QStringLiteral("__8080__s"));
    EXPECT_EQ(HttpCookieManager::clientJarCookieName(QUrl(QStringLiteral("http://h")), QStringLiteral("s")), QStringLiteral("s"));
    EXPECT_EQ(HttpCookieManager::clientJarCookieName(QUrl(QStringLiteral("https://h:443/")), QStringLiteral("s")), QStringLiteral("s"));
    EXPECT_EQ(HttpCookieManager::clientJarCookieName(QUrl(QStringLiteral("https://h:80/")), QStringLiteral("s")), QStringLiteral("__80__s"));
}

TEST(Permissions, PredicatesReadOnlyBooleanTrue)
{
    using Pred = bool (*)(const Row &);
    // Each predicate is paired with the one key it reads. A new predicate added here goes through
    // all the checks in the loop below.
    const std::pair<Pred, const char *> preds[] = {
        {permCanAdd, "add"},
        {permCanSet, "set"},
        {permCanDel, "del"},
        {permCanAudit, "state1"},
        {permCanChangeBillDate, "change_bill_date"},
        {permCanShowStock, "stock"},
        {permCanShowUsableStock, "usable_stock"},
        {permCanShowShopStock, "shop_stock"},
        {permCanShowWarehouseStock, "warehouse_stock"},
        {permAutoReload, "auto_reload"},
    };
    const Row admin = Row::parse(R"({"isadmin": true})");
    // The admin flag follows the same strict rule as the others: the text "true" grants nothing.
    const Row adminText = Row::parse(R"({"isadmin": "true"})");
    for (const auto &[pred, flag] : preds) {
        EXPECT_TRUE(pred(admin)) << flag;
        EXPECT_FALSE(pred(Row::object())) << flag;
        // A default Row is null, not an object, so the predicates must cope with a row that has no
        // keys to look up and answer false.
        EXPECT_FALSE(pred(Row())) << flag;
        EXPECT_FALSE(pred(adminText)) << flag;
        Row on = Row::object();
        on[flag] = true;
        EXPECT_TRUE(pred(on)) << flag;
        // Values that a loose conversion would accept, such as the text "true" or the number 1,
        // must still refuse. This is stricter than OptionSetting::toBool, which takes both as
        // true.
        for (const Row &notTrue : {Row("true"), Row(1), Row(nullptr), Row(false)}) {
            Row off = Row::object();
            off[flag] = notTrue;
            EXPECT_FALSE(pred(off)) << flag << " = " << notTrue.dump();
        }
    }
    // One flag never grants another.
    EXPECT_FALSE(permCanDel(Row::parse(R"({"add": true, "set": true})")));
}

TEST(OptionConversions, Booleans)
{
    // Text is matched without regard to case, and 1 counts as true both as a number and as text.
    for (const char *yes : {R"("true")", R"("TRUE")", R"("TrUe")", R"("1")", "1", "true"})
        EXPECT_TRUE(OptionSetting::toBool(Row::parse(yes))) << yes;
    // Only 1 is a true number, so 2 is false. Text is not trimmed either: " true" with its leading
    // space is false, whereas toNum accepts " 40 ".
    for (const char *no : {R"("yes")", R"("2")", "2", "null", R"("")", "false", R"("0")", R"(" true")"})
        EXPECT_FALSE(OptionSetting::toBool(Row::parse(no))) << no;
}

TEST(OptionConversions, NumbersWithDefaultAndMinimum)
{
    // With default 20 and minimum 5, null, booleans, empty text and text that is no number give
    // 20, while a real number below the minimum is raised: 3 and -7 both give 5. Fractions are
    // cut, so 30.9 gives 30, and 1e30 is held at 9000000000000000 rather than overflowing qint64.
    struct Case {
        const char *value;
        qint64 expected;
    } pageSize[] = {{"null", 20}, {R"("3")", 5}, {"3", 5}, {"30.9", 30}, {R"("30.9")", 30}, {R"("abc")", 20},
                    {"true", 20},  {R"("")", 20},  {"-7", 5},  {R"(" 40 ")", 40}, {"1e30", 9000000000000000}};
    for (const Case &c : pageSize)
        EXPECT_EQ(OptionSetting::toNum(Row::parse(c.value), 20, 5), c.expected) << c.value;
    // The minimum applies to a value that was given, so 10 becomes 50; a missing value takes the
    // default 500 instead.
    EXPECT_EQ(OptionSetting::toNum(Row::parse("10"), 500, 50), 50);
    EXPECT_EQ(OptionSetting::toNum(Row(), 500, 50), 500);
}

TEST(OptionConversions, GettersConvertAValueAtHand)
{
    // The getters are coroutines even when the value is handed to them, so runTask drives each one
    // to its result.
    EXPECT_EQ(testsupport::runTask(OptionUtil::getAutoSubmitMilliseconds(Row(10))), 50);
    EXPECT_EQ(testsupport::runTask(OptionUtil::getAutoSubmitMilliseconds(Row())), 500);
    EXPECT_EQ(testsupport::runTask(OptionUtil::getDefaultPerPageRecordCount(Row("3"))), 5);
    // The getter above also stored its result, and what it stored is the converted number 5, not
    // the text "3" it was given.
    EXPECT_EQ(OptionUtil::_options.value(QStringLiteral("default_perpage_record_count")), Row(5));
    EXPECT_TRUE(testsupport::runTask(OptionUtil::getFastInputBillGoods(Row("1"))));
    EXPECT_FALSE(testsupport::runTask(OptionUtil::getGoodsListManualLoad(Row("yes"))));
    // The option store is static and outlives this test, so it is emptied to keep these values
    // from reaching tests that run later in the same process.
    OptionUtil::_options.clear();
}

TEST(SessionRecord, DecodesDefaultsAndRejectsWrongTypes)
{
    // Missing keys are no error: an empty object decodes to defaults, and the session simply does
    // not count as valid.
    const Session empty = Session::fromJson(Row::object());
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.customerState, 0);
    EXPECT_FALSE(empty.messageNotify);

    // The keys are out of order, one is null, one is unknown and several are missing, so this
    // single record exercises the null, default and drop rules together.
    const Row full = Row::parse(R"({"message_notify": true, "session_id": "s1", "customer_state": 1,
        "account_bind_id": null, "binding_account_count": 2, "extra": "kept out"})");
    const Session s = Session::fromJson(full);
    EXPECT_TRUE(s.isValid());
    // A null text field is read as an empty string, unlike a value of the wrong type, which is
    // rejected below.
    EXPECT_EQ(s.accountBindId, QString());
    EXPECT_EQ(s.bindingAccountCount, 2);
    const Row json = s.toJson();
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    // The vectors are compared in order, so the order in which toJson writes the keys is checked
    // as well as their names. "extra" is gone, and the keys absent from the input are written too.
    EXPECT_EQ(keys, (std::vector<std::string>{"session_id", "account_bind_id", "account_code", "account_name",
                                              "account_avatar_url", "customer_code", "customer_name", "customer_state",
                                              "customer_avatar_url", "binding_account_count", "bound_account_count",
                                              "message_notify"}));
    // Decoding what was encoded and encoding it again must change nothing, so a stored record does
    // not drift each time it is loaded and saved.
    EXPECT_EQ(Session::fromJson(json).toJson(), json);

    // Wrong types throw instead of being converted: the text "1" or 1.5 for an integer, 1 for a
    // boolean, or an array in place of the whole record.
    for (const char *bad : {R"({"session_id": 5})", R"({"customer_state": "1"})", R"({"customer_state": 1.5})",
                            R"({"message_notify": 1})", R"([1])"})
        EXPECT_THROW(Session::fromJson(Row::parse(bad)), AppError) << bad;
}

TEST(EventBus, DeliversAfterTheFireToEveryCurrentListener)
{
    QObject a;
    QObject b;
    QStringList got;
    // The QObject passed to listen ties the subscription to that object's lifetime; no call here
    // unsubscribes.
    EventBusUtil::getInstance()->listen(&a, [&](const DataChangedEvent &e) { got << QStringLiteral("a:") + e.name; });
    EventBusUtil::getInstance()->listen(&b, [&](const DataChangedEvent &e) {
        // The flag is appended as a digit, which is why b's expected text ends in "changed1": it
        // proves that the data arrived along with the name.
        got << QStringLiteral("b:") + e.name + QString::number(rowIsTrue(e.data, "checked"));
    });

    Row data = Row::object();
    data["checked"] = true;
    EventBusUtil::getInstance()->fire(QStringLiteral("use_system_font_scale_changed"), data);
    // Delivery needs the event loop, so nothing may arrive before processEvents runs. Code that
    // fires an event cannot count on its listeners having acted when fire returns.
    EXPECT_TRUE(got.isEmpty()) << "delivered inside the firing call";
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (QStringList{QStringLiteral("a:use_system_font_scale_changed"), QStringLiteral("b:use_system_font_scale_changed1")}));

    // A disposed listener gets nothing; an event with nobody listening is lost.
    got.clear();
    {
        // c is subscribed when the event is fired but is destroyed at the end of this block,
        // before the loop runs, so its pending delivery must be dropped. a and b still receive
        // theirs, which makes the two entries counted below.
        QObject c;
        EventBusUtil::getInstance()->listen(&c, [&](const DataChangedEvent &) { got << QStringLiteral("c"); });
        EventBusUtil::getInstance()->fire(QStringLiteral("home_app_changed"));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(got.contains(QStringLiteral("c")));
    EXPECT_EQ(got.size(), 2);

    // A listener that subscribes after the fire does not get it.
    got.clear();
    // The receivers are settled at the moment of firing: "late" subscribes before the loop runs,
    // yet after this call, and so gets nothing.
    EventBusUtil::getInstance()->fire(QStringLiteral("home_app_card_changed"));
    QObject late;
    EventBusUtil::getInstance()->listen(&late, [&](const DataChangedEvent &) { got << QStringLiteral("late"); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(got.contains(QStringLiteral("late")));
}

TEST(TextHelpers, IsIntAndZeroWidthJoin)
{
    // The value decides, not the type: 4.0 is a double and still counts as an integer.
    EXPECT_FALSE(isInt(2.5));
    EXPECT_TRUE(isInt(-4));
    EXPECT_TRUE(isInt(4.0));
    EXPECT_TRUE(isInt(0));

    const QChar zw(0x200B);
    // The separator goes only between characters, never before the first or after the last, so
    // empty and one-character texts come back unchanged.
    EXPECT_EQ(joinZeroWidthSpace(QString()), QString());
    EXPECT_EQ(joinZeroWidthSpace(QStringLiteral("a")), QStringLiteral("a"));
    const QString abc = joinZeroWidthSpace(QStringLiteral("abc"));
    // Three letters and the two separators between them make five.
    EXPECT_EQ(abc.size(), 5);
    EXPECT_EQ(abc, QStringLiteral("a") + zw + QStringLiteral("b") + zw + QStringLiteral("c"));
    // A thumbs-up with a skin-tone modifier (4 UTF-16 units) and a flag (two regional
    // indicators) each stay whole.
    const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    // Each of these emoji is two code points and four UTF-16 units. Splitting by unit or by code
    // point would put separators inside them; the joined text below has three visible characters
    // and so exactly two separators.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3");
    EXPECT_EQ(joinZeroWidthSpace(thumb + QStringLiteral("货") + flag), thumb + zw + QStringLiteral("货") + zw + flag);
    // Combining accent stays with its letter.
    const QString eAcute = QStringLiteral("e") + QChar(0x0301);
    // The letter and its accent are two units but one visible character, so the only separator
    // falls before "x".
    EXPECT_EQ(joinZeroWidthSpace(eAcute + QStringLiteral("x")), eAcute + zw + QStringLiteral("x"));
}
