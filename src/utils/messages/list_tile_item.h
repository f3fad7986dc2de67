#pragma once
// One choice of the pick sheet (WidgetUtil::showDialogSheet). Callers build the items from small
// {id, name} maps; the sheet ticks the item whose id equals its current id by value (the number 0
// and the text "0" differ).
#include "utils/row.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct ListTileItem {
    Row id;
    std::optional<QString> name;
    // Called when the choice is taken; every item has one.
    std::function<void(const ListTileItem &item)> onTap;
    // True: after onTap the sheet closes with this item. False: the sheet stays open and onTap
    // decides (it may close the sheet with WidgetUtil::popDialogSheet).
    bool closeOnTap = true;

    // Items from {id, name} maps, each with the same action and closing rule.
    static QList<ListTileItem> fromRows(const Row &rows, std::function<void(const ListTileItem &)> onTap = {},
                                        bool closeOnTap = true);
};
