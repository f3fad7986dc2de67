/*
 * Maps the tenant user between JSON and a plain struct, with toString printing the result of
 * toJson. fromJson stops at the first key of a wrong type, through the exception Reader throws. A
 * new field has to be added in both directions.
 */
#include "models/saas_user_info.h"

#include "models/json_fields.h"
#include "models/record_text.h"

SaasUserInfo SaasUserInfo::fromJson(const Row &json)
{
    const jsonfields::Reader r(json, QStringLiteral("用户信息"));
    SaasUserInfo u;
    u.id = r.text("id");
    u.code = r.text("code");
    u.name = r.text("name");
    u.email = r.text("email");
    u.mobile = r.text("mobile");
    u.avatarUrl = r.text("avatar_url");
    u.isAdmin = r.boolean("is_admin");
    u.bindUserId = r.text("bind_user_id");
    u.bindUserCode = r.text("bind_user_code");
    u.bindUserName = r.text("bind_user_name");
    u.openId = r.text("open_id");
    // Stays optional so that a missing number and the number 0 remain distinct.
    u.numberCode = r.optionalInteger("number_code");
    u.allowNumberCodeLogin = r.boolean("allow_number_code_login");
    return u;
}

Row SaasUserInfo::toJson() const
{
    Row j = Row::object();
    j["id"] = toStd(id);
    j["code"] = toStd(code);
    j["name"] = toStd(name);
    j["email"] = toStd(email);
    j["mobile"] = toStd(mobile);
    j["avatar_url"] = toStd(avatarUrl);
    j["is_admin"] = isAdmin;
    j["bind_user_id"] = toStd(bindUserId);
    j["bind_user_code"] = toStd(bindUserCode);
    j["bind_user_name"] = toStd(bindUserName);
    j["open_id"] = toStd(openId);
    // Row() is JSON null, so toString then shows "number_code: null".
    j["number_code"] = numberCode ? Row(*numberCode) : Row();
    j["allow_number_code_login"] = allowNumberCodeLogin;
    return j;
}

QString SaasUserInfo::toString() const { return recordText(toJson()); }
