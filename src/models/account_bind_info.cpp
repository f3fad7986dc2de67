/*
 * Converts an account binding between the server's JSON and the typed struct, in both directions.
 * Plain values are read through a jsonfields::Reader, and dates pass through dateKey to
 * jsonToDateTime. The date forms toJson writes, including the empty text, are ones jsonToDateTime
 * accepts, so a written binding can be read again. toString is made from toJson, so a key added
 * there shows up in the text as well.
 */
#include "models/account_bind_info.h"

#include "models/json_fields.h"
#include "models/record_text.h"
#include "utils/http/app_error.h"
#include "utils/util.h"

namespace {

const QString kRecord = QStringLiteral("账套绑定");

// Turns the parser's AppError, which knows only the text, into the reader's failure for this key.
// The catch branch returns no value, so it relies on r.fail throwing.
std::optional<QDateTime> dateKey(const jsonfields::Reader &r, const char *key)
{
    const Row &v = r.raw(key);
    if (!v.is_null() && !v.is_string())
        r.fail(key);
    try {
        return AccountBindInfo::jsonToDateTime(v);
    } catch (const AppError &) {
        r.fail(key);
    }
}

Row dateToJson(const std::optional<QDateTime> &value, const QString &pattern)
{
    // An absent date is written as an empty text and not as null; jsonToDateTime reads both as no
    // date.
    return toStd(value ? Util::formatDateTime(*value, pattern) : QString());
}

} // namespace

// Brings the accepted forms to one 19-character shape before parsing: "2024-03-05T08:30:00+08:00"
// becomes "2024-03-05 08:30:00", and "2024-03-05" becomes "2024-03-05 00:00:00".
std::optional<QDateTime> AccountBindInfo::jsonToDateTime(const Row &value)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw AppError::text(QStringLiteral("日期格式错误"));
    QString text = toQ(value.get<std::string>());
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    // The offset must go before the lengths are tested, so that "2024-03-05+08:00" shrinks to 10
    // characters and counts as a bare date.
    text.remove(QStringLiteral("+08:00"));
    // Servers also send an empty text for "no date" and a bare date for the validity days; both
    // must read, or the whole binding would fail to load and its own toJson could not be read back.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (text.size() == 10)
        text += QStringLiteral(" 00:00:00");
    // Refuses a time without seconds, such as "2024-03-05 08:30" with its 16 characters.
    if (text.size() < 19)
        throw AppError::text(QStringLiteral("日期格式错误：%1").arg(text));
    // Cutting at 19 drops fractions of a second. A day that doesn't exist, such as 2024-02-30,
    // gives an invalid value and is refused below.
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        throw AppError::text(QStringLiteral("日期格式错误：%1").arg(text));
    // Sets the time zone kind and keeps the clock fields; toLocalTime would shift them instead.
    dt.setTimeSpec(Qt::LocalTime);
    return dt;
}

QString AccountBindInfo::bindStateText(int state)
{
    switch (state) {
    case Approved:
        return QStringLiteral("已审核");
    case Suspended:
        return QStringLiteral("暂停使用");
    default:
        return QStringLiteral("等待审核");
    }
}

AccountBindInfo AccountBindInfo::fromJson(const Row &json)
{
    const jsonfields::Reader r(json, kRecord);
    AccountBindInfo b;
    b.accountAvatarUrl = r.text("account_avatar_url");
    b.accountCode = r.text("account_code");
    b.accountId = r.text("account_id");
    b.suitId = r.text("suit_id");
    b.accountName = r.text("account_name");
    b.accountBindId = r.text("account_bind_id");
    // Kept as the plain number without a check against BindState, so a state unknown here is still
    // written back unchanged.
    b.bindState = r.integer("bind_state");
    b.bindUserCode = r.text("bind_user_code");
    b.bindUserId = r.text("bind_user_id");
    b.bindUserName = r.text("bind_user_name");
    b.userAvatarUrl = r.text("user_avatar_url");
    b.customerId = r.text("customer_id");
    b.customerName = r.text("customer_name");
    b.bindReason = r.text("bind_reason");
    b.effectedAt = dateKey(r, "effected_at");
    b.expiredAt = dateKey(r, "expired_at");
    b.createdAt = dateKey(r, "created_at");
    b.isAdmin = r.boolean("is_admin");
    b.isDemo = r.boolean("is_demo");
    b.serviceEmail = r.text("service_email");
    b.serviceTel = r.text("service_tel");
    b.downloadBaseUrl = r.text("download_base_url");
    b.saasUserId = r.text("saas_user_id");
    b.mobileUiList = r.list("mobile_ui_list");
    b.appIds = r.list("app_ids");
    b.cardIds = r.list("card_ids");
    b.customMobileUi = r.object("custom_mobile_ui");
    return b;
}

Row AccountBindInfo::toJson() const
{
    Row j = Row::object();
    j["account_avatar_url"] = toStd(accountAvatarUrl);
    j["account_code"] = toStd(accountCode);
    j["account_id"] = toStd(accountId);
    j["suit_id"] = toStd(suitId);
    j["account_name"] = toStd(accountName);
    j["account_bind_id"] = toStd(accountBindId);
    j["bind_state"] = bindState;
    j["bind_user_code"] = toStd(bindUserCode);
    j["bind_user_id"] = toStd(bindUserId);
    j["bind_user_name"] = toStd(bindUserName);
    j["user_avatar_url"] = toStd(userAvatarUrl);
    j["customer_id"] = toStd(customerId);
    j["customer_name"] = toStd(customerName);
    j["bind_reason"] = toStd(bindReason);
    // The validity dates lose their time of day: 2024-03-05 08:30:00 is written as "2024-03-05"
    // and reads back as midnight. created_at keeps its seconds.
    j["effected_at"] = dateToJson(effectedAt, QStringLiteral("yyyy-MM-dd"));
    j["expired_at"] = dateToJson(expiredAt, QStringLiteral("yyyy-MM-dd"));
    j["created_at"] = dateToJson(createdAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    j["is_admin"] = isAdmin;
    j["is_demo"] = isDemo;
    j["service_email"] = toStd(serviceEmail);
    j["service_tel"] = toStd(serviceTel);
    j["download_base_url"] = toStd(downloadBaseUrl);
    j["saas_user_id"] = toStd(saasUserId);
    j["mobile_ui_list"] = mobileUiList;
    j["app_ids"] = appIds;
    j["card_ids"] = cardIds;
    j["custom_mobile_ui"] = customMobileUi;
    return j;
}

QString AccountBindInfo::toString() const { return recordText(toJson()); }
