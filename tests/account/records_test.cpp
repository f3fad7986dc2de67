// The binding, tenant user and tenant company records: reading every key with its default, the
// strict types, the server's date-times, the JSON and text forms; and reading the records the
// sandbox server sends.
#include "common/sandbox_fixture.h"
#include "models/account_bind_info.h"
#include "models/record_text.h"
#include "models/saas_customer.h"
#include "models/saas_user_info.h"
#include "utils/http/app_error.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the parse result without testing it, so each literal passed in must be well-formed
// JSON. A value of the wrong type is fine here; judging that is left to fromJson.
Row parse(const char *text) { return *parseJson(std::string_view(text)); }

// Collects the key names in iteration order. QStringList equality is order-sensitive, so a
// comparison with this list fails on a missing key, an extra key, and also on a key that moved.
QStringList keys(const Row &object)
{
    QStringList k;
    for (auto it = object.begin(); it != object.end(); ++it)
        k << toQ(it.key());
    return k;
}

} // namespace

TEST(AccountBindInfoTest, EmptyObjectGivesTheEmptyRecord)
{
    // With no key present, each field has to come from its default, and a missing key must not
    // throw.
    const AccountBindInfo b = AccountBindInfo::fromJson(Row::object());
    EXPECT_TRUE(b.accountBindId.isEmpty());
    EXPECT_TRUE(b.accountCode.isEmpty());
    EXPECT_TRUE(b.downloadBaseUrl.isEmpty());
    EXPECT_EQ(b.bindState, 0);
    // One negated "or" over three optionals: the check fails as soon as a single date is set.
    EXPECT_FALSE(b.effectedAt || b.expiredAt || b.createdAt);
    EXPECT_FALSE(b.isAdmin);
    EXPECT_FALSE(b.isDemo);
    // The containers default to an empty list or an empty object, not to null, so code can iterate
    // them without testing first.
    EXPECT_EQ(b.mobileUiList, Row::array());
    EXPECT_EQ(b.appIds, Row::array());
    EXPECT_EQ(b.cardIds, Row::array());
    EXPECT_EQ(b.customMobileUi, Row::object());

    const Row j = b.toJson();
    EXPECT_EQ(keys(j), QStringList({"account_avatar_url", "account_code", "account_id", "suit_id", "account_name",
                                    "account_bind_id", "bind_state", "bind_user_code", "bind_user_id", "bind_user_name",
                                    "user_avatar_url", "customer_id", "customer_name", "bind_reason", "effected_at",
                                    "expired_at", "created_at", "is_admin", "is_demo", "service_email", "service_tel",
                                    "download_base_url", "saas_user_id", "mobile_ui_list", "app_ids", "card_ids",
                                    "custom_mobile_ui"}));
    // An absent date is written as an empty text; the key is neither left out nor set to null.
    EXPECT_EQ(j["effected_at"], "");
    EXPECT_EQ(j["expired_at"], "");
    EXPECT_EQ(j["created_at"], "");
}

TEST(AccountBindInfoTest, ReadsAFullReplyAndWritesItsDates)
{
    // The reply mixes the awkward cases: a null boolean, dates with an offset beside one with a
    // blank, and a bind_token key that the record does not carry.
    const Row reply = parse(R"({
        "account_bind_id": "7", "account_id": "101", "account_code": "LY000001", "account_name": "总部",
        "account_avatar_url": "files/a.png", "suit_id": "1", "bind_state": 3, "bind_user_id": "1",
        "bind_user_code": "0001", "bind_user_name": "林晓岚", "user_avatar_url": "", "customer_id": "9",
        "customer_name": "岚曜服饰有限公司", "bind_reason": "总部管理",
        "effected_at": "2024-01-01T00:00:00+08:00", "expired_at": "2026-12-31T23:59:59+08:00",
        "created_at": "2024-01-02 09:30:05", "is_admin": null, "is_demo": true,
        "service_email": "s@corvane.test", "service_tel": "400", "download_base_url": "http://d/",
        "saas_user_id": "1", "mobile_ui_list": [{"id": "report", "name": "报表"}], "app_ids": ["a"],
        "card_ids": [], "custom_mobile_ui": {"default": {"name": "x", "nav_items": []}},
        "bind_token": "888888"})");
    const AccountBindInfo b = AccountBindInfo::fromJson(reply);
    EXPECT_EQ(b.accountBindId, "7");
    EXPECT_EQ(b.accountName, "总部");
    EXPECT_EQ(b.bindState, 3);
    EXPECT_EQ(AccountBindInfo::bindStateText(b.bindState), "等待审核");
    EXPECT_FALSE(b.isAdmin); // null reads as false
    EXPECT_TRUE(b.isDemo);
    // The +08:00 offset is dropped, not converted: the same wall-clock time in local time.
    ASSERT_TRUE(b.expiredAt);
    EXPECT_EQ(b.expiredAt->toString("yyyy-MM-dd HH:mm:ss"), "2026-12-31 23:59:59");
    // The formatted text above would look the same if the offset had been kept on the value. Only
    // the time spec shows that it was dropped.
    EXPECT_EQ(b.expiredAt->timeSpec(), Qt::LocalTime);
    ASSERT_TRUE(b.createdAt);
    EXPECT_EQ(b.createdAt->toString("yyyy-MM-dd HH:mm:ss"), "2024-01-02 09:30:05");
    EXPECT_EQ(rowText(b.mobileUiList[0], "id"), "report");
    EXPECT_EQ(rowText(b.customMobileUi["default"], "name"), "x");

    const Row j = b.toJson();
    // The two validity dates are cut to the day on writing, while created_at keeps its time. The
    // expiry read as 23:59:59 therefore leaves as "2026-12-31", and reading that back gives
    // midnight at the start of the day.
    EXPECT_EQ(j["effected_at"], "2024-01-01");
    EXPECT_EQ(j["expired_at"], "2026-12-31");
    EXPECT_EQ(j["created_at"], "2024-01-02 09:30:05");
    EXPECT_EQ(j["bind_state"], 3);
    // A key unknown to the record is skipped on reading and must not reappear on writing.
    EXPECT_FALSE(j.contains("bind_token"));
}

TEST(AccountBindInfoTest, ADateWithTheOffsetAndOneWithABlankReadAlike)
{
    const auto a = AccountBindInfo::jsonToDateTime(Row("2025-03-04T05:06:07+08:00"));
    const auto b = AccountBindInfo::jsonToDateTime(Row("2025-03-04 05:06:07"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // Equality alone would also hold if both values were shifted alike, so the hour is pinned too:
    // 05:06:07 stays 5:06:07 whatever the machine's time zone.
    EXPECT_EQ(a->time(), QTime(5, 6, 7));
    // A null value means "no date" and gives an empty optional, whereas an unreadable text throws.
    EXPECT_FALSE(AccountBindInfo::jsonToDateTime(Row()));
}

TEST(AccountBindInfoTest, AValueOfAnotherTypeFailsTheWholeRecord)
{
    // Each literal holds a single bad key, so a missing throw points to that field's reader.
    // Nothing is coerced: 1.5 is not cut to 1, and "true" is not taken as a boolean. The text
    // "2026-13-45 99:00:00" has the right shape but no such month, day or hour.
    const char *bad[] = {
        R"({"bind_state": "1"})",           // a text where an integer belongs
        R"({"bind_state": 1.5})",
        R"({"account_code": 12345678})",    // a number where a text belongs
        R"({"mobile_ui_list": {"id": "x"}})", // an object where a list belongs
        R"({"custom_mobile_ui": []})",
        R"({"is_admin": "true"})",
        R"({"expired_at": "2026-12"})",     // neither a date nor a date-time
        R"({"created_at": "2026-13-45 99:00:00"})",
        R"({"effected_at": 20240101})",
    };
    for (const char *text : bad)
        EXPECT_THROW(AccountBindInfo::fromJson(parse(text)), AppError) << text;
    // The top level is checked as well: a list is refused and not read as a record full of
    // defaults.
    EXPECT_THROW(AccountBindInfo::fromJson(Row::array()), AppError);
}

TEST(AccountBindInfoTest, ABareDateOrAnEmptyTextReadsAndTheJsonFormReadsBack)
{
    const AccountBindInfo b = AccountBindInfo::fromJson(
        parse(R"({"effected_at": "2024-01-01", "expired_at": "2026-12-31", "created_at": ""})"));
    ASSERT_TRUE(b.effectedAt);
    ASSERT_TRUE(b.expiredAt);
    // A bare date becomes midnight local time, the QDateTime constructor's default spec.
    EXPECT_EQ(*b.expiredAt, QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    EXPECT_FALSE(b.createdAt);
    const Row j = b.toJson();
    EXPECT_EQ(j["expired_at"], "2026-12-31");
    EXPECT_EQ(j["created_at"], "");
    // What toJson writes (dates as "yyyy-MM-dd", an absent one as "") is read back unchanged.
    const AccountBindInfo again = AccountBindInfo::fromJson(j);
    // The comparison is made on the JSON form, since that is what must be stable: writing, reading
    // and writing again may change nothing.
    EXPECT_EQ(again.toJson(), j);
    // The same round trip for a record that never came from JSON, where the three dates are all
    // "".
    const AccountBindInfo empty = AccountBindInfo::fromJson(AccountBindInfo().toJson());
    EXPECT_EQ(empty.toJson(), AccountBindInfo().toJson());
}

TEST(AccountBindInfoTest, TextFormIsTheMapText)
{
    AccountBindInfo b;
    b.accountCode = "LY000001";
    b.mobileUiList = parse(R"([{"id": "default", "name": "标准界面"}])");
    const QString text = b.toString();
    // Texts appear without quotes, and an empty one leaves nothing between the colon and the
    // comma. The order is the one toJson uses.
    EXPECT_TRUE(text.startsWith("{account_avatar_url: , account_code: LY000001, account_id: , suit_id: , "));
    EXPECT_TRUE(text.contains("bind_state: 0, "));
    EXPECT_TRUE(text.contains("is_admin: false, is_demo: false, "));
    EXPECT_TRUE(text.endsWith("mobile_ui_list: [{id: default, name: 标准界面}], app_ids: [], card_ids: [], "
                              "custom_mobile_ui: {}}"));
    // The shared helper on its own: null is spelled out, and a text inside a list loses its quotes
    // just like one at the top level.
    EXPECT_EQ(recordText(parse(R"({"a": null, "b": [1, "x"]})")), "{a: null, b: [1, x]}");
}

TEST(SaasUserInfoTest, ReadsWithDefaultsAndWritesItsKeysInOrder)
{
    const SaasUserInfo empty = SaasUserInfo::fromJson(Row::object());
    EXPECT_TRUE(empty.email.isEmpty());
    // numberCode is optional, so "no code" stays distinct from a code of 0.
    EXPECT_FALSE(empty.numberCode);
    EXPECT_FALSE(empty.allowNumberCodeLogin);

    const SaasUserInfo u = SaasUserInfo::fromJson(parse(R"({"id": "1", "code": "demo", "name": "林晓岚",
        "email": "demo@corvane.test", "mobile": "138", "avatar_url": "", "is_admin": true, "bind_user_id": "1",
        "bind_user_code": "0001", "bind_user_name": "林", "open_id": "", "number_code": null,
        "allow_number_code_login": true, "password": "ignored"})"));
    EXPECT_EQ(u.code, "demo");
    EXPECT_TRUE(u.isAdmin);
    EXPECT_FALSE(u.numberCode); // null stays absent
    EXPECT_TRUE(u.allowNumberCodeLogin);
    const Row j = u.toJson();
    // The exact list also proves that the "password" key in the input is not carried through.
    EXPECT_EQ(keys(j), QStringList({"id", "code", "name", "email", "mobile", "avatar_url", "is_admin", "bind_user_id",
                                    "bind_user_code", "bind_user_name", "open_id", "number_code",
                                    "allow_number_code_login"}));
    // An absent number is written as null with its key kept, unlike the dates of the other
    // records, which become "".
    EXPECT_TRUE(j["number_code"].is_null());
    // value_or keeps a failed read from dereferencing an empty optional; the 0 then simply fails
    // the comparison.
    EXPECT_EQ(SaasUserInfo::fromJson(parse(R"({"number_code": 100001})")).numberCode.value_or(0), 100001);
    EXPECT_THROW(SaasUserInfo::fromJson(parse(R"({"number_code": "100001"})")), AppError);
    EXPECT_THROW(SaasUserInfo::fromJson(parse(R"({"email": false})")), AppError);
    EXPECT_TRUE(u.toString().startsWith("{id: 1, code: demo, name: 林晓岚, email: demo@corvane.test, mobile: 138, "));
}

TEST(SaasCustomerTest, ReadsIsoTimesAndWritesItsKeysInOrder)
{
    const SaasCustomer c = SaasCustomer::fromJson(parse(R"({"id": "1", "name": "岚曜服饰有限公司",
        "province": "浙江省", "location_code": "330106", "created_at": "2024-01-01T09:30:00+08:00"})"));
    ASSERT_TRUE(c.createdAt);
    // The server's "+08:00" is cut: the wall-clock time it wrote, not that instant in UTC.
    EXPECT_EQ(c.toJson()["created_at"], "2024-01-01 09:30:00");
    // The form toJson writes, with a blank and no offset, must itself be readable and come out
    // unchanged.
    const SaasCustomer local = SaasCustomer::fromJson(parse(R"({"created_at": "2024-01-01 09:30:00"})"));
    EXPECT_EQ(local.toJson()["created_at"], "2024-01-01 09:30:00");
    const SaasCustomer none = SaasCustomer::fromJson(Row::object());
    EXPECT_FALSE(none.createdAt);
    EXPECT_EQ(keys(none.toJson()), QStringList({"id", "code", "name", "avatar_url", "tel", "mobile", "contact", "province",
                                                "city", "district", "location_code", "address", "service_email",
                                                "service_tel", "remark", "created_at"}));
    EXPECT_EQ(none.toJson()["created_at"], "");
    EXPECT_THROW(SaasCustomer::fromJson(parse(R"({"created_at": "yesterday"})")), AppError);
    EXPECT_THROW(SaasCustomer::fromJson(parse(R"({"tel": 400})")), AppError);
}

// The tests above feed literals and need no server. Those on this fixture check that the same
// strict readers accept what the sandbox really sends.
class RecordsFromServerTest : public SandboxTest
{
};

TEST_F(RecordsFromServerTest, TheSandboxBindingAndUserReadAsRecords)
{
    // Signing in comes before the first request. The saas_userinfo.get call below sends no id, so
    // the request itself does not say which user is meant.
    signIn();
    Row body = Row::object();
    body["id"] = "1";
    ApiPostArgs args;
    args.data = body;
    // runTask drives the coroutine to its end and hands back the result, which lets the test read
    // as straight-line code.
    const Row bind = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("account_bind.get"), std::move(args)));
    const AccountBindInfo b = AccountBindInfo::fromJson(bind);
    EXPECT_EQ(b.accountCode, "LY000001");
    EXPECT_EQ(b.bindState, AccountBindInfo::Approved);
    EXPECT_TRUE(b.isAdmin);
    EXPECT_EQ(b.toJson()["expired_at"], "2030-12-31");

    const Row list = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("account_bind.list")));
    // This has to stop the test: looping over a JSON object would visit its values, and the
    // failures below would then mislead.
    ASSERT_TRUE(list.is_array());
    // Strict reading makes this a type check of each row's known fields; the message prints the
    // row that failed.
    for (const Row &row : list)
        EXPECT_NO_THROW(AccountBindInfo::fromJson(row)) << dumpJson(row).constData();

    const Row user = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("saas_userinfo.get")));
    const SaasUserInfo u = SaasUserInfo::fromJson(user);
    EXPECT_EQ(u.code, "demo01");
    EXPECT_EQ(u.numberCode.value_or(0), 100001);
}
