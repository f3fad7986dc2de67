// The pieces the party pages share: jump rights, binding QR text, JSON-text lists, the address.
#include "common/sandbox_fixture.h"
#include "pages/client/party/address_block.h"
#include "pages/client/party/party_common.h"

#include <gtest/gtest.h>

using testsupport::runTask;

// Each case gives the "add" answer, the "get" answer and the expected merge. With "s" true in add,
// a false in get makes it false, but a null in get leaves it true. A null answer on either side
// counts as empty, and so does an add answer that is an array: [1] merged with {} gives {}.
TEST(PartyCommon, MergeRulePermsLetsNonNullGetAnswersWin)
{
    struct Case {
        const char *add;
        const char *get;
        const char *merged;
    };
    const Case cases[] = {
        {R"({"a":true,"s":true})", R"({"s":false})", R"({"a":true,"s":false})"},
        {R"({"a":true,"s":false})", R"({"s":true})", R"({"a":true,"s":true})"},
        {R"({"a":true,"s":true})", R"({"s":null})", R"({"a":true,"s":true})"},
        {R"({"a":true})", "null", R"({"a":true})"},
        {"null", R"({"s":true})", R"({"s":true})"},
        {R"([1])", R"({})", R"({})"},
    };
    for (const Case &c : cases) {
        const Row merged = PartyCommon::mergeRulePerms(Row::parse(c.add), Row::parse(c.get));
        EXPECT_EQ(merged, Row::parse(c.merged)) << c.add << " + " << c.get;
    }
}

// Only the JSON value true grants a right. The number 1, the text "true", null and an id that is
// not there at all are refused.
TEST(PartyCommon, RuleHeldOnlyWhenExactlyTrue)
{
    const Row perms = Row::parse(R"({"t":true,"f":false,"one":1,"text":"true","n":null})");
    const std::pair<const char *, bool> cases[] = {{"t", true}, {"f", false}, {"one", false}, {"text", false}, {"n", false}, {"missing", false}};
    for (const auto &[id, held] : cases)
        EXPECT_EQ(PartyCommon::ruleHeld(perms, QString::fromLatin1(id)), held) << id;
}

TEST(PartyCommon, BindQrText)
{
    struct Case {
        QString base, account, key, value, text;
    };
    // A slash at the end of the base is not doubled, so the first two bases lead to the same path.
    // Account and value are percent-encoded, & as %26 and = as %3D. Empty inputs keep their query
    // entries with nothing after the equals sign.
    const Case cases[] = {
        {"https://mp.example.cn", "A01", "customerid", "12",
         "https://mp.example.cn/qrcodejump?type=bind&accountid=A01&customerid=12"},
        {"https://mp.example.cn/", "A01", "supplierid", "7",
         "https://mp.example.cn/qrcodejump?type=bind&accountid=A01&supplierid=7"},
        // An id cannot add query entries of its own.
        {"https://mp.example.cn", "A&B", "shopid", "1&type=x",
         "https://mp.example.cn/qrcodejump?type=bind&accountid=A%26B&shopid=1%26type%3Dx"},
        {"", "", "customerid", "", "/qrcodejump?type=bind&accountid=&customerid="},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PartyCommon::bindQrText(c.base, c.account, c.key, c.value), c.text);
}

TEST(PartyCommon, BindQrTextReadsTheSelectedAccountAndTheSetting)
{
    // The base is a program-wide setting, so its old value is kept here and put back at the end,
    // and the account info is reset too.
    const QString before = PartyCommon::miniProgramBase();
    PartyCommon::setMiniProgramBase(QStringLiteral("https://mp.example.cn"));
    AppUtil::accountBindInfo = Row::parse(R"({"account_id":"LY000001"})");
    EXPECT_EQ(PartyCommon::bindQrText(QStringLiteral("customerid"), QStringLiteral("5")),
              QStringLiteral("https://mp.example.cn/qrcodejump?type=bind&accountid=LY000001&customerid=5"));
    AppUtil::accountBindInfo.reset();
    PartyCommon::setMiniProgramBase(before);
}

// The result is an array for every input here. An array passes through and a text is parsed, but
// text that is empty, malformed or holds an object gives [], as do null and a number.
TEST(PartyCommon, JsonTextList)
{
    const std::pair<const char *, const char *> cases[] = {
        {R"([{"name":"A"}])", R"([{"name":"A"}])"},
        {R"("[{\"name\":\"B\"}]")", R"([{"name":"B"}])"},
        {R"("")", "[]"},
        {R"("not json")", "[]"},
        {R"("{\"name\":\"C\"}")", "[]"},
        {"null", "[]"},
        {"3", "[]"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(PartyCommon::jsonTextList(Row::parse(in)), Row::parse(out)) << in;
}

TEST(PartyCommon, DecodeJsonTextListsTouchesOnlyTheField)
{
    // One row for each situation: text that is decoded, a list that stays as it is, a row without
    // the field, which does not gain one, and bad text, which becomes []. The "note" of the first
    // row also looks like a list but must stay text.
    Row rows = Row::parse(R"([{"id":"1","tags":"[{\"name\":\"VIP\"}]","note":"[1]"},{"id":"2","tags":[{"name":"老客"}]},{"id":"3"},{"id":"4","tags":"bad"}])");
    PartyCommon::decodeJsonTextLists(rows, "tags");
    EXPECT_EQ(rows, Row::parse(R"([{"id":"1","tags":[{"name":"VIP"}],"note":"[1]"},{"id":"2","tags":[{"name":"老客"}]},{"id":"3"},{"id":"4","tags":[]}])"));
}

// Adds nothing to the sandbox fixture but a suite name, so each test signs in by itself.
class PartyRulePermsTest : public SandboxTest
{
};

TEST_F(PartyRulePermsTest, AddThenGetWithTheirBodies)
{
    signInAndSelect();
    Row cases = Row::object();
    // The sandbox picks its answer by the rule_id in the request body. app_receivable_check is
    // true under "add" and false under "get", so the merged false shows that both answers were
    // used.
    cases["__cases__"] = Row::parse(R"([{"when":{"rule_id":"add"},"data":{"app_sale_outbound_detail":true,"app_receivable_check":true}},
                                        {"when":{"rule_id":"get"},"data":{"app_receivable_check":false}}])");
    sandbox().setConfig("apps_user_perm_rule.get", cases);
    const std::optional<Row> perms = runTask(PartyCommon::fetchRulePerms({QStringLiteral("app_sale_outbound_detail"), QStringLiteral("app_receivable_check")},
                                                                          {QStringLiteral("app_receivable_check")}, CancelToken()));
    ASSERT_TRUE(perms);
    EXPECT_EQ(*perms, Row::parse(R"({"app_sale_outbound_detail":true,"app_receivable_check":false})"));
    const auto requests = sandbox().requests("apps_user_perm_rule.get");
    // Asserted, not just expected, because the lines below index both requests. They also fix the
    // order, "add" before "get", and that each request carries its own ids.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].jsonBody(), Row::parse(R"({"app_ids":["app_sale_outbound_detail","app_receivable_check"],"rule_id":"add"})"));
    EXPECT_EQ(requests[1].jsonBody(), Row::parse(R"({"app_ids":["app_receivable_check"],"rule_id":"get"})"));
}

TEST_F(PartyRulePermsTest, AFailingFirstAnswerGivesNothingAndNoGetIdsAskOnce)
{
    signInAndSelect();
    sandbox().setConfig("apps_user_perm_rule.get", Row::parse(R"({"a":true})"));
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "无权限";
    // The fault serves one request only. The first lookup uses it up, ends without a value and
    // sends no "get"; the second lookup then meets a working server.
    fault.times = 1;
    sandbox().setFault(sandbox::Server::Client, "apps_user_perm_rule.get", fault);
    EXPECT_FALSE(runTask(PartyCommon::fetchRulePerms({QStringLiteral("a")}, {QStringLiteral("a")}, CancelToken())));
    EXPECT_EQ(sandbox().requests("apps_user_perm_rule.get").size(), 1u);

    sandbox().clearRequests();
    // With no "get" ids the second request is skipped, and the "add" answer alone is the result.
    const std::optional<Row> perms = runTask(PartyCommon::fetchRulePerms({QStringLiteral("a")}, {}, CancelToken()));
    ASSERT_TRUE(perms);
    EXPECT_EQ(*perms, Row::parse(R"({"a":true})"));
    EXPECT_EQ(sandbox().requests("apps_user_perm_rule.get").size(), 1u);
}
TEST_F(PartyRulePermsTest, ThePageGoingCutsTheLookupWhichEndsAsCancelledAndAsksNoMore)
{
    signInAndSelect();
    sandbox().setConfig("apps_user_perm_rule.get", Row::parse(R"({"a":true})"));
    sandbox::Fault held;
    // The server keeps back its answer, so the lookup is still waiting when the page goes.
    held.hold = true;
    sandbox().setFault(sandbox::Server::Client, "apps_user_perm_rule.get", held);
    const CancelToken page;
    bool ended = false;
    bool cancelled = false;
    std::optional<Row> answer;
    // Turns the outcome into flags the test can read. The lambda captures nothing: the task is
    // moved into the coroutine as a parameter, and the pointers lead to locals of the test, which
    // must outlive it. A cancelled lookup arrives as an AppError, unlike the refused one above,
    // which gives an empty optional.
    auto lookup = [](QCoro::Task<std::optional<Row>> asking, bool *ended, bool *cancelled, std::optional<Row> *answer) -> QCoro::Task<void> {
        try {
            *answer = co_await std::move(asking);
        } catch (const AppError &e) {
            *cancelled = e.isCancelled();
        }
        *ended = true;
    };
    const QStringList ids{QStringLiteral("a")};
    // A QCoro task starts at once, so the request is already on its way when this call returns.
    QCoro::Task<void> running = lookup(PartyCommon::fetchRulePerms(ids, ids, page), &ended, &cancelled, &answer);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("apps_user_perm_rule.get").empty(); }));
    EXPECT_FALSE(ended);
    page.cancel();
    // Checked with no event loop turn in between: cancel() itself must resume the lookup and bring
    // it to its end.
    EXPECT_TRUE(ended);
    EXPECT_TRUE(cancelled);
    // The held request was cut with the page: the server's late answer reaches nobody, and the
    // "get" rule is never asked.
    sandbox().clearFaults();
    sandbox().release(sandbox::Server::Client, "apps_user_perm_rule.get");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(20);
    EXPECT_FALSE(answer);
    EXPECT_EQ(sandbox().requests("apps_user_perm_rule.get").size(), 1u);
}

// ---- the address block ----

namespace {

// Stands in for the region chooser while it lives. It notes the code each pick starts from and
// returns `answer` as it is at that moment, so a test can change it between picks; an empty one
// means nothing was chosen. The installed chooser holds `this`, so the destructor must remove it.
struct ScriptedChooser {
    std::optional<RegionChoice> answer;
    QStringList startCodes;
    ScriptedChooser()
    {
        AddressBlock::setChooser([this](QString code) -> QCoro::Task<std::optional<RegionChoice>> {
            startCodes.append(code);
            co_return answer;
        });
    }
    ~ScriptedChooser() { AddressBlock::setChooser({}); }
};

} // namespace

TEST(AddressBlock, LoadShowClearAndSaveValues)
{
    struct Case {
        const char *record;
        QString text;
        bool hasPlace;
        QString start;
    };
    // The text joins the names that are present, and hasPlace follows the names, not the code. The
    // last record has only a code: no place, yet the picker starts at 440305. An empty or missing
    // code starts it at 110000.
    const Case cases[] = {
        {R"({"province":"浙江省","city":"杭州市","district":"西湖区","location_code":"330106"})", "浙江省 杭州市 西湖区", true, "330106"},
        {R"({"province":"北京市","location_code":""})", "北京市", true, "110000"},
        {R"({})", "", false, "110000"},
        {R"({"location_code":"440305"})", "", false, "440305"},
    };
    for (const Case &c : cases) {
        AddressBlock block;
        // Starts as "-" so that the cases expecting empty text pass only if loadFrom() really sets
        // the field.
        QString shown = QStringLiteral("-");
        block.setFieldText = [&](const QString &t) { shown = t; };
        block.loadFrom(Row::parse(c.record));
        EXPECT_EQ(shown, c.text) << c.record;
        EXPECT_EQ(block.hasPlace(), c.hasPlace) << c.record;
        EXPECT_EQ(block.clearSuffix().isEmpty(), !c.hasPlace) << c.record;
        EXPECT_EQ(block.pickerStartCode(), c.start) << c.record;
    }

    AddressBlock block;
    QString shown;
    block.setFieldText = [&](const QString &t) { shown = t; };
    block.loadFrom(Row::parse(cases[0].record));
    EXPECT_EQ(*block.saveValue(QStringLiteral("province")), Row("浙江省"));
    EXPECT_EQ(*block.saveValue(QStringLiteral("location_code")), Row("330106"));
    // A key that is not one of the address's own gives no value at all, which differs from the
    // empty text a cleared address gives below.
    EXPECT_FALSE(block.saveValue(QStringLiteral("state")));
    const FormSuffix suffix = block.clearSuffix();
    ASSERT_EQ(suffix.icon, QStringLiteral("clear"));
    suffix.onTap();
    EXPECT_EQ(shown, QString());
    for (const char *key : {"province", "city", "district", "location_code"})
        EXPECT_EQ(*block.saveValue(QString::fromLatin1(key)), Row("")) << key;
    EXPECT_TRUE(block.clearSuffix().isEmpty());
}

TEST(AddressBlock, PickOpensAtTheCodeAndAppliesOnlyAChoice)
{
    ScriptedChooser chooser;
    AddressBlock block;
    QString shown;
    block.setFieldText = [&](const QString &t) { shown = t; };

    // Nothing is scripted yet, so the pick reports false. The chooser was still asked once, from
    // the default code, and the block stays empty.
    EXPECT_FALSE(runTask(block.pick()));
    EXPECT_EQ(chooser.startCodes, QStringList{QStringLiteral("110000")});
    EXPECT_FALSE(block.hasPlace());

    chooser.answer = RegionChoice{QStringLiteral("广东省"), QStringLiteral("深圳市"), QStringLiteral("南山区"), QStringLiteral("440305")};
    EXPECT_TRUE(runTask(block.pick()));
    EXPECT_EQ(shown, QStringLiteral("广东省 深圳市 南山区"));
    EXPECT_EQ(block.locationCode, QStringLiteral("440305"));

    // A pick given up after a choice starts from the chosen 440305 and leaves the earlier address
    // in place.
    chooser.answer.reset();
    EXPECT_FALSE(runTask(block.pick()));
    EXPECT_EQ(chooser.startCodes.last(), QStringLiteral("440305"));
    EXPECT_EQ(block.district, QStringLiteral("南山区"));
}
