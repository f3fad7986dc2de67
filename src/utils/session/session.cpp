/*
 * Turns the tenant server's session map into a Session and back. Session::fromJson reads each
 * field through one of three typed readers, which give the default for null and leave through
 * wrongSessionType for a wrong JSON type, so a caller gets a completely read Session or an
 * AppError. toJson writes the same keys that fromJson reads, so the two must change together.
 */
#include "utils/session/session.h"

#include "utils/http/app_error.h"

namespace {

// Puts the offending key into the message. Being noreturn, it lets the readers go on to the
// conversion without an else branch.
[[noreturn]] void wrongSessionType(const char *key)
{
    throw AppError::text(QStringLiteral("会话数据格式错误：%1").arg(QLatin1String(key)));
}

QString text(const Row &json, const char *key)
{
    const Row &v = rowValue(json, key);
    if (v.is_null())
        return {};
    if (!v.is_string())
        wrongSessionType(key);
    return toQ(v.get<std::string>());
}

int integer(const Row &json, const char *key)
{
    const Row &v = rowValue(json, key);
    if (v.is_null())
        return 0;
    // Whole-number JSON values pass, signed or unsigned; 1.0 and "1" both raise.
    if (!v.is_number_integer())
        wrongSessionType(key);
    return static_cast<int>(v.get<qint64>());
}

bool boolean(const Row &json, const char *key)
{
    const Row &v = rowValue(json, key);
    if (v.is_null())
        return false;
    if (!v.is_boolean())
        wrongSessionType(key);
    return v.get<bool>();
}

} // namespace

Session Session::fromJson(const Row &json)
{
    // Null and arrays stop here, before any key is looked up; a missing key is no error and is
    // left to the readers' defaults.
    if (!json.is_object())
        throw AppError::text(QStringLiteral("会话数据格式错误"));
    Session s;
    s.sessionId = text(json, "session_id");
    s.accountBindId = text(json, "account_bind_id");
    s.accountCode = text(json, "account_code");
    s.accountName = text(json, "account_name");
    s.accountAvatarUrl = text(json, "account_avatar_url");
    s.customerCode = text(json, "customer_code");
    s.customerName = text(json, "customer_name");
    s.customerState = integer(json, "customer_state");
    s.customerAvatarUrl = text(json, "customer_avatar_url");
    s.bindingAccountCount = integer(json, "binding_account_count");
    s.boundAccountCount = integer(json, "bound_account_count");
    s.messageNotify = boolean(json, "message_notify");
    return s;
}

Row Session::toJson() const
{
    Row j = Row::object();
    j["session_id"] = toStd(sessionId);
    j["account_bind_id"] = toStd(accountBindId);
    j["account_code"] = toStd(accountCode);
    j["account_name"] = toStd(accountName);
    j["account_avatar_url"] = toStd(accountAvatarUrl);
    j["customer_code"] = toStd(customerCode);
    j["customer_name"] = toStd(customerName);
    j["customer_state"] = customerState;
    j["customer_avatar_url"] = toStd(customerAvatarUrl);
    j["binding_account_count"] = bindingAccountCount;
    j["bound_account_count"] = boundAccountCount;
    j["message_notify"] = messageNotify;
    return j;
}

QString Session::toString() const
{
    return QString::fromUtf8(dumpJson(toJson()));
}
