#pragma once
// The tenant user as "saas_userinfo.get" sends it: name, e-mail, WeChat link, numeric account
// and the staff user of the current account set bound to this user. A plain value.
#include "utils/row.h"

#include <QString>
#include <optional>

struct SaasUserInfo {
    QString id;
    QString code;
    QString name;
    QString email;              // empty: no e-mail bound
    QString mobile;
    QString avatarUrl;
    bool isAdmin = false;       // administrator of the current account set
    QString bindUserId;
    QString bindUserCode;
    QString bindUserName;
    QString openId;             // empty: WeChat login not bound
    std::optional<qint64> numberCode;
    bool allowNumberCodeLogin = false;

    // Absent or null keys take their defaults; a value of another JSON type raises AppError.
    static SaasUserInfo fromJson(const Row &json);
    // The 13 keys in their wire order; an absent number_code is null.
    Row toJson() const;
    QString toString() const;
};
