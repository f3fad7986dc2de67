// The user text of every kind of failure.
#include "utils/http/app_error.h"
#include "utils/messages/message_util.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks the wording a user sees for a failure. A table pairs failures, each wrapped in an
// exception_ptr, with their expected text, and one loop passes them through
// MessageUtil::errorString. The other tests call the overloads that take the object itself, and
// try the length limit, which is read from MessageUtil so that they follow a change to it.
struct Case {
    const char *name;
    std::exception_ptr failure;
    QString expected;
};

Row json(const char *text) { return Row::parse(text); }

std::vector<Case> cases()
{
    // make_exception_ptr stores a copy under the argument's static type, as a throw would. A
    // QString, a Row or an int therefore arrives as itself and not as a std::exception.
    auto e = [](auto &&x) { return std::make_exception_ptr(x); };
    // The rows also fix precedence. Unavailable wins even when DeadlineExceeded stands before it,
    // and a null errmsg counts as absent while the number 12 is shown as text. Time-outs go in as
    // milliseconds and come out as seconds, 10000 as 10. Transport text whose escapes are not
    // valid UTF-8 stays as it came: %E4%B8 is two bytes of a three-byte character. The refusal
    // phrase is matched after decoding.
    return {
        {"server text", e(AppError::server(1, QStringLiteral("客户[C01]不存在"))), QStringLiteral("客户[C01]不存在")},
        {"server Unavailable", e(AppError::server(14, QStringLiteral("rpc error: code = Unavailable desc = connection refused"))),
         QStringLiteral("访问不到微服务")},
        {"server DeadlineExceeded", e(AppError::server(4, QStringLiteral("rpc error: code = DeadlineExceeded"))),
         QStringLiteral("访问微服务超时")},
        {"Unavailable wins over DeadlineExceeded", e(AppError::text(QStringLiteral("DeadlineExceeded then Unavailable"))),
         QStringLiteral("访问不到微服务")},
        {"mini-program refusal", e(AppError::server(1, QStringLiteral("send: user refuse to accept the msg rid: 6f1"))),
         QStringLiteral("用户还未订阅岚曜栖票小程序消息")},
        {"reply without errmsg", e(AppError::serverNoText(7)), QStringLiteral("服务器返回错误[7]")},
        {"map errmsg", e(AppError::map(json(R"({"errcode":3,"errmsg":"库存不足"})"))), QStringLiteral("库存不足")},
        {"map message", e(AppError::map(json(R"({"message":"bad gateway"})"))), QStringLiteral("bad gateway")},
        {"map null errmsg falls to message", e(AppError::map(json(R"({"errmsg":null,"message":"m"})"))), QStringLiteral("m")},
        {"map number errmsg", e(AppError::map(json(R"({"errmsg":12})"))), QStringLiteral("12")},
        {"map without errmsg and message", e(AppError::map(json(R"({"errcode":5,"data":[1,"a"]})"))),
         QStringLiteral(R"({"errcode":5,"data":[1,"a"]})")},
        {"map refusal", e(AppError::map(json(R"({"errmsg":"user refuse to accept the msg rid"})"))),
         QStringLiteral("用户还未订阅岚曜栖票小程序消息")},
        {"HTTP status", e(AppError::httpStatus(502)), QStringLiteral("服务器返回错误（HTTP 502）")},
        {"connect time-out", e(AppError::connectTimeout(10000)), QStringLiteral("连接服务器超时（10秒）")},
        {"send time-out", e(AppError::sendTimeout(20000)), QStringLiteral("向服务器发送数据超时（20秒）")},
        {"receive time-out", e(AppError::receiveTimeout(30000)), QStringLiteral("等待服务器回应超时（30秒）")},
        {"cancelled", e(AppError::cancelled()), QString()},
        {"transport percent-escapes", e(AppError::transport(QStringLiteral("Host%20%E4%B8%AD%E6%96%87%3A%20refused"))),
         QStringLiteral("Host 中文: refused")},
        {"transport malformed escape", e(AppError::transport(QStringLiteral("100% sure %E4%B8"))), QStringLiteral("100% sure %E4%B8")},
        {"transport escapes not UTF-8", e(AppError::transport(QStringLiteral("bad %FF%FE"))), QStringLiteral("bad %FF%FE")},
        {"transport keeps Unavailable", e(AppError::transport(QStringLiteral("Service Unavailable"))), QStringLiteral("Service Unavailable")},
        {"transport refusal", e(AppError::transport(QStringLiteral("user%20refuse%20to%20accept%20the%20msg%20rid"))),
         QStringLiteral("用户还未订阅岚曜栖票小程序消息")},
        {"plain text", e(AppError::text(QStringLiteral("请选择客户"))), QStringLiteral("请选择客户")},
        {"std::exception", e(std::runtime_error("disk full")), QStringLiteral("disk full")},
        {"thrown QString", e(QStringLiteral("x Unavailable")), QStringLiteral("访问不到微服务")},
        {"thrown map", e(json(R"({"errmsg":"m1"})")), QStringLiteral("m1")},
        {"unknown", e(42), QStringLiteral("未知错误")},
    };
}

TEST(ErrorString, EveryKindOfFailure)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageUtil::errorString(c.failure), c.expected);
    }
}

TEST(ErrorString, OverloadsAgreeWithTheThrownForm)
{
    // The code is 1, not the 4 used in the table, and the time-out wording still comes out, so
    // here the text decides.
    const AppError server = AppError::server(1, QStringLiteral("DeadlineExceeded"));
    EXPECT_EQ(MessageUtil::errorString(server), QStringLiteral("访问微服务超时"));
    // Through the base class the kind is still known.
    const std::exception &base = server;
    EXPECT_EQ(MessageUtil::errorString(base), QStringLiteral("访问微服务超时"));
    EXPECT_EQ(MessageUtil::errorString(json(R"({"a":1})")), QStringLiteral(R"({"a":1})"));
    EXPECT_EQ(MessageUtil::errorString(QStringLiteral("保存成功")), QStringLiteral("保存成功"));
    // A null pointer holds nothing to rethrow. QString compares null and empty as equal, so either
    // result passes.
    EXPECT_EQ(MessageUtil::errorString(std::exception_ptr()), QString());
}

TEST(ErrorString, LongTextsAreCut)
{
    const qsizetype max = MessageUtil::maxShownTextChars;
    const QString exact(max, QChar(u'错'));
    EXPECT_EQ(MessageUtil::errorString(AppError::server(1, exact)), exact);
    const QString longer = exact + QStringLiteral("尾");
    // The ellipsis comes on top of the limit: max + 1 characters go in, max are kept and the mark
    // is added, so the result is as long as the input.
    EXPECT_EQ(MessageUtil::errorString(AppError::server(1, longer)), exact + QStringLiteral("…"));
    EXPECT_EQ(MessageUtil::errorString(AppError::transport(QString(20000, u'x'))).size(), max + 1);
    EXPECT_EQ(MessageUtil::errorString(Row::parse(R"({"errmsg": ")" + std::string(5000, 'm') + "\"}")).size(), max + 1);
    // A character outside the basic plane is never cut in half.
    const QString emoji = QString(max - 1, u'a') + QString::fromUtf8("😀") + QStringLiteral("b");
    // Lengths count UTF-16 units and the emoji takes two. After max - 1 letters a cut at max would
    // split the pair, so the cut moves back by one and the result is max units long with its
    // ellipsis.
    EXPECT_EQ(MessageUtil::elideText(emoji), QString(max - 1, u'a') + QStringLiteral("…"));
}

} // namespace
