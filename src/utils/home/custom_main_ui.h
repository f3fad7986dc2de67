#pragma once
// The server-described main screen's reading of the interface description (custom_mobile_ui)
// and its tab rules, without widgets.
#include "utils/row.h"

#include <QString>
#include <QStringList>
#include <optional>

struct CustomMainNavItem {
    QString icon, name, page;
    bool use_add_bill_page_id = false;
    Row args; // null when none
    static CustomMainNavItem fromJson(const Row &map);
};

struct CustomMainUi {
    QList<CustomMainNavItem> navItems;
    int toPageIndex = -1;
    bool keyed = false;          // keyed form: appIds and cardIds below apply
    QStringList appIds, cardIds;
};

// Flat form (a non-empty top-level nav_items) or keyed form (the entry under customUiId, or
// "default" when it is empty; an id without entry gives an empty entry). A nav_items that is not
// a list or a to_page_index that is not an integer raises AppError.
CustomMainUi readCustomMainUi(const Row &customMobileUi, const QString &customUiId);

// A swipe from `current` that reached `target`: the to-page tab is skipped in the swipe's
// direction; none when that leaves the tabs (the view goes back to `current`).
std::optional<int> resolveSwipe(int current, int target, int toPageIndex, int count);
