#pragma once
// The tenant user's binding to one account set ("account_bind.get", the rows of
// "account_bind.list"): which account set, which staff user of it, the binding's state and
// validity, the service contacts and the server-described screens. A plain value: it does no
// server traffic. AppUtil keeps the selected binding as its JSON row; fromJson gives the typed
// view of that row.
#include "utils/row.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct AccountBindInfo {
    // States of bind_state; any other value is shown like Waiting.
    enum BindState { Waiting = 0, Approved = 1, Suspended = 2 };

    QString accountAvatarUrl;
    QString accountCode;
    QString accountId;
    QString suitId;
    QString accountName;
    QString accountBindId;
    int bindState = 0;
    QString bindUserCode;
    QString bindUserId;
    QString bindUserName;
    QString userAvatarUrl;
    QString customerId;
    QString customerName;
    QString bindReason;
    std::optional<QDateTime> effectedAt;
    std::optional<QDateTime> expiredAt;
    std::optional<QDateTime> createdAt;
    bool isAdmin = false;
    bool isDemo = false;
    QString serviceEmail;
    QString serviceTel;
    QString downloadBaseUrl;
    QString saasUserId;
    Row mobileUiList = Row::array();     // [{id, name}]
    Row appIds = Row::array();
    Row cardIds = Row::array();
    Row customMobileUi = Row::object();

    // Every key is optional (absent or null takes the default). A value of another JSON type,
    // or a date-time that cannot be read, raises AppError: no partial record results.
    static AccountBindInfo fromJson(const Row &json);
    // The 27 keys in their wire order; effected_at and expired_at as "yyyy-MM-dd", created_at as
    // "yyyy-MM-dd HH:mm:ss", an absent date as "".
    Row toJson() const;
    QString toString() const;

    // A date-time of the server as local wall-clock time: "T" read as a blank, "+08:00" dropped
    // (not converted), the first 19 characters read as "yyyy-MM-dd HH:mm:ss". None for null; a
    // text too short or unreadable raises AppError.
    static std::optional<QDateTime> jsonToDateTime(const Row &value);

    // "已审核", "暂停使用", or "等待审核" for every other state.
    static QString bindStateText(int state);
};
