#pragma once
// The process-wide state of the selected account set and the operations on it.
#include "utils/row.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

class AppUtil
{
public:
    // The session on the account-set server and that server's URL; "" while none is selected.
    static inline QString clientSessionId;
    static inline QString clientHttpUrl;
    // The selected binding ("account_bind.get") and the tenant user ("saas_userinfo.get").
    // They stay JSON rows until the binding records get their own types; readers use the
    // wire's keys (account_id, mobile_ui_list, custom_mobile_ui, bind_user_id ...).
    static inline std::optional<Row> accountBindInfo;
    static inline std::optional<Row> saasUserInfo;
    // The account-set server's "user.get" record of the user.
    static inline std::optional<Row> clientUserInfo;
    // App id -> the last permission map received for it.
    static inline QHash<QString, Row> clientAppPerms;
    // Set by the server-described main screen; not cleared with the account.
    static inline QStringList appIds;
    static inline QStringList cardIds;
    // The 5-second session watch of the selected account set; cancelled separately.
    static inline QPointer<QTimer> checkSessionTimer;

    // Clears the per-account state: everything above but appIds, cardIds and the timer; also
    // the client configuration's loaded flag, the per-account configuration caches and the
    // account-set session cookie name.
    static void clearData();

    // The path joined to the account-set server's URL.
    static QString currentClientHttpUrl(const QString &path);

    // "app_user_perm.get" for the app id: the permission map, or null. Every call asks.
    static QCoro::Task<Row> getClientAppUserPerms(QString appId);

    // Account selection, the session watch and logout build on this state and are added with
    // the start page: selectAccount, clientHttpCheckSession, getAccountBindInfo, getUserInfo,
    // getClientUserInfo, doLogout, logout, currentUiData, checkItemIds ...
};
