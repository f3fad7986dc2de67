#pragma once
// A role of the account-set server: a named bundle of permission rules given to staff. The rules
// travel inside the role as a tree of entries (`detail`): top entries ("root") are the editor's
// tabs, their children the groups, and each entry may carry its rules {rule_id, name, value}.
#include "utils/row.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

struct ClientPermRole {
    QString id;
    QString code;
    QString name;
    QString remark;
    int state = 0; // 1 enabled, 0 not enabled
    bool isAdmin = false;
    std::optional<QDateTime> createdAt;
    QStringList perms;
    Row detail = Row::array();

    // Absent or null keys take their defaults; a value of another JSON type raises AppError.
    static ClientPermRole fromJson(const Row &json);
    // The nine keys in their wire order; created_at as "yyyy-MM-dd HH:mm:ss", "" when none.
    Row toJson() const;
    QString toString() const;

    // rules_object of the save: every entry of `detail` that has rules, its perm_id mapped to the
    // rule_ids whose value is true, in order. Built from the whole tree, shown or not, so a save
    // from an interface that hides entries keeps their grants.
    static Row rulesObject(const Row &detail);
    // The entries an interface offering `appIds` and `cardIds` shows (all when both are empty).
    static Row visibleEntries(const Row &detail, const QStringList &appIds, const QStringList &cardIds);
};
