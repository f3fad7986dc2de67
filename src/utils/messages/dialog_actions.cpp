// The parts of the dialogs that talk to the servers or read rules: password change, policy
// documents, batch-input rules.
#include "utils/messages/dialog_util.h"

#include "utils/messages/exec_future.h"
#include "utils/http/http_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/text/number_input_limit.h"
#include "utils/util.h"

namespace {

// What a batch figure is called in the reasons under the field ("“1e12”不是数字").
const QString kBatchFigure = QStringLiteral("数字");

// A figure of the given decimals (anyDecimals: any), negative only where allowed.
TypedNumberRule batchFigure(int decimals, bool negative)
{
    TypedNumberRule rule = TypedNumberRule().named(kBatchFigure);
    rule.decimals = decimals;
    rule.negative = negative;
    return rule;
}

// The whole numbers of the "int" types: pieces, so nine digits as every quantity.
TypedNumberRule batchWhole(bool negative) { return TypedNumberRule::quantity(!negative).named(kBatchFigure); }

// The keyboard names that server field configurations use.
KeyboardType keyboardByName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"number")
        return KeyboardType::Number;
    if (n == u"numberwithoptions" || n == u"decimal")
        return KeyboardType::NumberDecimal;
    if (n == u"phone")
        return KeyboardType::Phone;
    if (n == u"email" || n == u"emailaddress")
        return KeyboardType::Email;
    if (n == u"url")
        return KeyboardType::Url;
    if (n == u"multiline")
        return KeyboardType::Multiline;
    if (n == u"datetime")
        return KeyboardType::Datetime;
    if (n == u"visiblepassword")
        return KeyboardType::VisiblePassword;
    return KeyboardType::Text;
}

Row passwordBody(const QString &text)
{
    Row body = Row::object();
    body["appkey"] = toStd(Util::appKey());
    body["password"] = toStd(Util::generateMd5(text));
    return body;
}

// The password of the user signed in now, as the write names it: "修改密码（账号 demo01）".
QString passwordOf()
{
    const QString user = AppUtil::saasUserInfo ? rowText(*AppUtil::saasUserInfo, "code").trimmed() : QString();
    return user.isEmpty() ? QString() : QStringLiteral("（账号 %1）").arg(user);
}

Row documentArgs(const QString &path, const QString &title)
{
    Row args = Row::object();
    args["url"] = toStd(HttpUtil::fullHttpUrl(path));
    args["title"] = toStd(title);
    return args;
}

} // namespace

namespace DialogUtil {

void setBatchBounds(Row &item, const TypedNumberRule &rule)
{
    item["figureName"] = toStd(rule.name);
    item["nonZero"] = rule.nonZero;
    if (rule.least)
        item["least"] = toStd(rule.least->toString());
    if (rule.most)
        item["most"] = toStd(rule.most->toString());
    item["boundReason"] = toStd(rule.boundReason);
}

BatchInputRule batchInputRule(const Row &item)
{
    const QString type = rowText(item, "type");
    // A whole figure with the bounds its item names (setBatchBounds).
    const auto bounded = [&item](TypedNumberRule rule) {
        if (const QString name = rowText(item, "figureName"); !name.isEmpty())
            rule.name = name;
        rule.nonZero = rowIsTrue(item, "nonZero");
        rule.least = Decimal::ofRow(rowValue(item, "least"));
        rule.most = Decimal::ofRow(rowValue(item, "most"));
        rule.boundReason = rowText(item, "boundReason");
        return rule;
    };
    if (type == u"int")
        return {bounded(batchWhole(false)), KeyboardType::Number};
    if (type == u"int2")
        return {bounded(batchWhole(true)), KeyboardType::NumberSigned};
    if (type == u"int3")
        return {bounded(batchWhole(false)), KeyboardType::NumberSigned};
    if (type == u"numeric")
        return {batchFigure(TypedNumberRule::anyDecimals, false), KeyboardType::NumberDecimal};
    if (type == u"numeric2")
        return {batchFigure(2, false), KeyboardType::NumberDecimal};
    if (type == u"date")
        return {std::nullopt, KeyboardType::Datetime};
    BatchInputRule rule;
    // An item of its own kind: the first number limit it names is its figure rule.
    const Row &formatters = rowValue(item, "inputFormatters");
    if (formatters.is_object()) {
        rule.figure = TypedNumberRule::ofLimit(NumberInputRule::fromJson(formatters), kBatchFigure);
    } else if (formatters.is_array()) {
        for (const Row &f : formatters)
            if (f.is_object()) {
                rule.figure = TypedNumberRule::ofLimit(NumberInputRule::fromJson(f), kBatchFigure);
                break;
            }
    }
    rule.keyboard = keyboardByName(rowText(item, "keyboardType"));
    return rule;
}

QCoro::Task<void> openPolicyDocument(QString link)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        co_return;
    const bool terms = link == u"terms";
    const Row args = terms ? documentArgs(QStringLiteral("docs/terms_and_conditions.md"), QStringLiteral("用户协议"))
                           : documentArgs(QStringLiteral("docs/privacy_policy.md"), QStringLiteral("隐私政策"));
    co_await navigator->push(QStringLiteral("/markdown"), args);
}

namespace {

// changePassword in the dialog that `changed` closes: the change stopped and then made by the
// server closes it, lest a user who missed the word press 确定 again.
QCoro::Task<bool> changePasswordIn(QString text, CancelToken changed);

} // namespace

QCoro::Task<bool> changePassword(QString text) { return changePasswordIn(std::move(text), CancelToken()); }

namespace {

QCoro::Task<bool> changePasswordIn(QString text, CancelToken changed)
{
    // An empty password would be sent as the hash of nothing and lock the user out of the
    // password sign-in: it is refused before anything goes out, and the dialog stays open.
    if (text.trimmed().isEmpty()) {
        MessageUtil::showToast(QStringLiteral("新密码不能为空"));
        co_return false;
    }
    // A write under the wait every write has (its words, 停止等待 after the write's delay). Its
    // outcome is said: done, and the dialog closes; refused, or its answer lost (stopped, timed
    // out: the password may have changed), and the dialog stays with what was typed until the
    // user closes it, so that the password sent is not lost.
    Util::WriteWait options = Util::writeWait("正在修改密码…", QStringLiteral("修改密码"), passwordOf());
    options.errDialog = true;
    options.stopWords = QStringLiteral("密码可能已修改：已停止等待服务器的回应。\n新密码仍在对话框里；有了回应会再告诉您。");
    options.lostText = QStringLiteral("密码可能已修改：已发给服务器，但没有收到它的回应（%1）。\n"
                                      "新密码仍在对话框里：可以用它登录试试，或再按确定发送一次。");
    options.thenOnSuccess([changed] { changed.cancel(); });
    QCoro::Task<std::optional<Row>> resetting =
        Util::execWrite(std::move(options), Util::tenantPost(QStringLiteral("passwd.reset"), passwordBody(text)));
    const std::optional<Row> reply = co_await std::move(resetting);
    if (!reply)
        co_return false;
    MessageUtil::showMessage(QStringLiteral("密码修改成功"));
    co_return true;
}

} // namespace

QCoro::Task<bool> showChangePasswordDialog()
{
    InputDialogOptions options;
    options.barrierDismissible = true;
    options.keyboardType = KeyboardType::VisiblePassword;
    // A new password is never shown in clear on the screen.
    options.obscureText = true;
    // Typed twice, so a slip of the finger never sets a password nobody knows.
    options.label = QStringLiteral("新密码");
    options.repeatLabel = QStringLiteral("确认新密码");
    options.mismatchText = QStringLiteral("两次输入的密码不一致");
    const CancelToken changed;
    options.closeWhen = changed;
    TextOkAction change = [changed](QString text, WaitSteps) { return changePasswordIn(std::move(text), changed); };
    return showInputDialog(QString(), std::move(change), QStringLiteral("修改密码"), std::move(options));
}

} // namespace DialogUtil
