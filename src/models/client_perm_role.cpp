/*
 * Reads and writes a permission role, and derives two views from its detail rows. fromJson checks
 * that the detail entries are objects but leaves their contents as they came. rulesObject and
 * visibleEntries are static and take the detail as an argument, so they also work on rows that
 * belong to no ClientPermRole.
 */
#include "models/client_perm_role.h"

#include "models/json_fields.h"
#include "models/record_text.h"
#include "utils/util.h"

ClientPermRole ClientPermRole::fromJson(const Row &json)
{
    const jsonfields::Reader r(json, QStringLiteral("角色"));
    ClientPermRole role;
    role.id = r.text("id");
    role.code = r.text("code");
    role.name = r.text("name");
    role.remark = r.text("remark");
    role.state = r.integer("state");
    role.isAdmin = r.boolean("is_admin");
    // Absent, null and empty all leave createdAt unset, and toJson writes that as an empty text
    // again.
    if (const std::optional<QString> created = r.optionalText("created_at"); created && !created->isEmpty()) {
        // The server's wall-clock time: its "+08:00" is cut, not converted.
        QString t = created->trimmed();
        t.remove(QStringLiteral("+08:00"));
        // The ISO format is given its "T": "2024-03-05 08:30:00+08:00" ends up as
        // "2024-03-05T08:30:00". The size test keeps at(10) in range for a bare date of 10
        // characters.
        if (t.size() > 10 && t.at(10) == QLatin1Char(' '))
            t[10] = QLatin1Char('T');
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!dt.isValid())
            r.fail("created_at");
        role.createdAt = dt;
    }
    const Row perms = r.list("perms");
    for (const Row &p : perms) {
        if (!p.is_string())
            r.fail("perms");
        role.perms.append(toQ(p.get<std::string>()));
    }
    role.detail = r.list("detail");
    for (const Row &entry : role.detail)
        if (!entry.is_object())
            r.fail("detail");
    return role;
}

Row ClientPermRole::toJson() const
{
    Row j = Row::object();
    j["id"] = toStd(id);
    j["code"] = toStd(code);
    j["name"] = toStd(name);
    j["remark"] = toStd(remark);
    j["state"] = state;
    j["is_admin"] = isAdmin;
    j["created_at"] = toStd(createdAt ? Util::formatDateTime(*createdAt, QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    Row list = Row::array();
    for (const QString &p : perms)
        list.push_back(toStd(p));
    j["perms"] = std::move(list);
    j["detail"] = detail;
    return j;
}

QString ClientPermRole::toString() const { return recordText(toJson()); }

// Maps each perm_id to its granted rule ids: rules a (true) and b (false) under p1 give {"p1":
// ["a"]}.
Row ClientPermRole::rulesObject(const Row &detail)
{
    Row map = Row::object();
    if (!detail.is_array())
        return map;
    for (const Row &entry : detail) {
        const Row &rules = rowValue(entry, "rules");
        // An entry without a rules array gets no key, while one whose rules are all refused gets
        // an empty list.
        if (!rules.is_array())
            continue;
        Row granted = Row::array();
        // The value must be the JSON boolean true; 1 or "true" doesn't grant the rule.
        for (const Row &rule : rules)
            if (rowValue(rule, "value") == Row(true))
                granted.push_back(rowValue(rule, "rule_id"));
        // A later entry with the same perm_id replaces the earlier list; the two aren't merged.
        map[toStd(rowText(entry, "perm_id"))] = std::move(granted);
    }
    return map;
}

Row ClientPermRole::visibleEntries(const Row &detail, const QStringList &appIds, const QStringList &cardIds)
{
    if (!detail.is_array())
        return Row::array();
    // Two empty lists mean no restriction, so everything is shown. With one of them empty, the
    // other alone decides.
    if (appIds.isEmpty() && cardIds.isEmpty())
        return detail;
    Row shown = Row::array();
    for (const Row &entry : detail) {
        // Matched by the entry's "id", not by the "perm_id" that rulesObject uses.
        const QString id = rowText(entry, "id");
        if (appIds.contains(id) || cardIds.contains(id))
            shown.push_back(entry);
    }
    return shown;
}
