#pragma once
// For benchmarks against the sandbox: the demo user signed in and account set 1 selected the way
// the program does it (tenant login, "account.select", the account-set session cookie).
#include "common/test_support.h"
#include "sandbox/sandbox_server.h"
#include "utils/http/http_cookie_manager.h"
#include "utils/http/http_util.h"
#include "utils/session/app_util.h"

#include <QCryptographicHash>
#include <QNetworkCookie>

namespace benchsupport {

// Returns the account-set session id.
inline QString selectDemoAccount()
{
    Row login = Row::object();
    login["user_code"] = "demo01";
    login["password"] = QCryptographicHash::hash("123456", QCryptographicHash::Md5).toHex().toStdString();
    ApiPostArgs loginArgs;
    loginArgs.data = std::move(login);
    testsupport::runTask(HttpUtil::apiPost(QStringLiteral("login"), std::move(loginArgs)));
    Row select = Row::object();
    select["account_bind_id"] = "1";
    select["client_session_id"] = "";
    ApiPostArgs selectArgs;
    selectArgs.data = std::move(select);
    const Row s = testsupport::runTask(HttpUtil::apiPost(QStringLiteral("account.select"), std::move(selectArgs)));
    const QString url = rowText(s, "client_http_url");
    const QString id = rowText(s, "client_session_id");
    QString name = rowText(s, "client_session_name");
    if (name.isEmpty())
        name = QString::fromLatin1(HttpUtil::clientSessionCookieName);
    HttpUtil::setClientSessionCookieName(name);
    HttpUtil::addCustomCookie(QUrl(url), {QNetworkCookie(HttpCookieManager::clientJarCookieName(QUrl(url), name).toLatin1(), id.toLatin1())});
    AppUtil::clientHttpUrl = url;
    AppUtil::clientSessionId = id;
    return id;
}

// Starts the sandbox and signs the demo user into account set 1 against it; false when the
// sandbox could not start.
inline bool startSignedIn(sandbox::SandboxServer &server)
{
    if (!server.start())
        return false;
    HttpUtil::setTenantBaseUrl(QString::fromStdString(server.tenantBaseUrl()));
    selectDemoAccount();
    return true;
}

} // namespace benchsupport
