#pragma once
// What the party record and list pages (customers, suppliers, shops, warehouses) share without a
// screen of their own: the bill and statement rights behind their jump bars, the text of the QR
// code with which a party binds to the mini-program, and list fields that arrive either as a
// list or as the JSON text of one.
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace PartyCommon {

// The jump rights: "apps_user_perm_rule.get" with `addAppIds` and the rule "add", then with
// `getAppIds` and the rule "get", whose non-null answers replace those of the first reply (a
// statement follows "get", a new bill "add"). None when the first request fails; a failing second
// request leaves the first reply as it is. The requests carry the asking page's `token`: they are
// cut, and the lookup ends as cancelled, when that page goes.
QCoro::Task<std::optional<Row>> fetchRulePerms(QStringList addAppIds, QStringList getAppIds, CancelToken token);
// The map of one reply merged over another as fetchRulePerms does it.
Row mergeRulePerms(Row addPerms, const Row &getPerms);
// A right counts only when its answer is exactly true.
bool ruleHeld(const Row &perms, const QString &appId);

// The mini-program base of the binding QR codes: the build setting CORVANE_MINIPROGRAM_BASE_URL,
// overridden by the environment variable of the same name or by setMiniProgramBase (tests).
QString miniProgramBase();
void setMiniProgramBase(const QString &base);
// base + "/qrcodejump?type=bind&accountid=" + accountId + "&" + key + "=" + value; the base's
// trailing "/" is dropped, the two values are percent-encoded (an id never ends the query early).
QString bindQrText(const QString &base, const QString &accountId, const QString &key, const QString &value);
// The same for the selected account set ("account_id" of its binding) and the setting.
QString bindQrText(const QString &key, const QString &value);

// A list field's value as a list: a list as it is, a JSON text of a list decoded, anything else
// (null, an empty or broken text, a text of no list) an empty list.
Row jsonTextList(const Row &value);
// Replaces `field` of every row by jsonTextList of it, so a reply is decoded once and never at
// paint; rows without the field are left alone.
void decodeJsonTextLists(Row &rows, std::string_view field);

} // namespace PartyCommon
