#include "pages/client/party/party_common.h"

#include "utils/http/http_util.h"
#include "utils/page_life.h"
#include "utils/session/app_util.h"

#include <QUrl>

#ifndef CORVANE_MINIPROGRAM_BASE_URL
#define CORVANE_MINIPROGRAM_BASE_URL ""
#endif

namespace PartyCommon {

namespace {

Row rulePermsBody(const QStringList &appIds, const char *rule)
{
    Row ids = Row::array();
    for (const QString &id : appIds)
        ids.push_back(toStd(id));
    Row body = Row::object();
    body["app_ids"] = std::move(ids);
    body["rule_id"] = rule;
    return body;
}

QString &baseOverride()
{
    static QString base = qEnvironmentVariableIsSet("CORVANE_MINIPROGRAM_BASE_URL")
        ? qEnvironmentVariable("CORVANE_MINIPROGRAM_BASE_URL")
        : QString::fromUtf8(CORVANE_MINIPROGRAM_BASE_URL);
    return base;
}

} // namespace

Row mergeRulePerms(Row addPerms, const Row &getPerms)
{
    if (!addPerms.is_object())
        addPerms = Row::object();
    if (getPerms.is_object()) {
        for (auto it = getPerms.begin(); it != getPerms.end(); ++it) {
            if (!it.value().is_null())
                addPerms[it.key()] = it.value();
        }
    }
    return addPerms;
}

namespace {

// One rule's answers; none when the request failed.
QCoro::Task<std::optional<Row>> postRule(QStringList appIds, const char *rule, CancelToken token)
{
    const PageLife life(token);
    ApiPostArgs args;
    args.data = rulePermsBody(appIds, rule);
    args.cancelToken = token;
    QString method = QStringLiteral("apps_user_perm_rule.get");
    try {
        Row reply = co_await life(HttpUtil::apiClientPost(std::move(method), std::move(args)));
        co_return reply;
    } catch (const std::exception &) {
        life.rethrowIfGone();
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<std::optional<Row>> fetchRulePerms(QStringList addAppIds, QStringList getAppIds, CancelToken token)
{
    const PageLife life(token);
    std::optional<Row> addPerms = co_await life(postRule(std::move(addAppIds), "add", token));
    if (!addPerms)
        co_return std::nullopt;
    std::optional<Row> getPerms;
    if (!getAppIds.isEmpty())
        getPerms = co_await life(postRule(std::move(getAppIds), "get", token));
    Row merged = mergeRulePerms(std::move(*addPerms), getPerms.value_or(Row()));
    co_return merged;
}

bool ruleHeld(const Row &perms, const QString &appId) { return rowIsTrue(perms, toStd(appId)); }

QString miniProgramBase() { return baseOverride(); }

void setMiniProgramBase(const QString &base) { baseOverride() = base; }

QString bindQrText(const QString &base, const QString &accountId, const QString &key, const QString &value)
{
    QString root = base;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QStringLiteral("/qrcodejump?type=bind&accountid=") + QString::fromLatin1(QUrl::toPercentEncoding(accountId))
        + QLatin1Char('&') + key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString bindQrText(const QString &key, const QString &value)
{
    const QString accountId = AppUtil::accountBindInfo ? rowText(*AppUtil::accountBindInfo, "account_id") : QString();
    return bindQrText(miniProgramBase(), accountId, key, value);
}

Row jsonTextList(const Row &value)
{
    if (value.is_array())
        return value;
    if (value.is_string()) {
        const std::optional<Row> parsed = parseJson(std::string_view(value.get_ref<const std::string &>()));
        if (parsed && parsed->is_array())
            return *parsed;
    }
    return Row::array();
}

void decodeJsonTextLists(Row &rows, std::string_view field)
{
    if (!rows.is_array())
        return;
    const std::string key(field);
    for (Row &row : rows) {
        if (!row.is_object())
            continue;
        auto it = row.find(key);
        if (it != row.end() && !it->is_array())
            *it = jsonTextList(*it);
    }
}

} // namespace PartyCommon
