/*
 * Builds pick-sheet choices from a row array, one per element in order; any other value gives an
 * empty list.
 */
#include "utils/messages/list_tile_item.h"

QList<ListTileItem> ListTileItem::fromRows(const Row &rows, std::function<void(const ListTileItem &)> onTap,
                                           bool closeOnTap)
{
    QList<ListTileItem> items;
    if (!rows.is_array())
        return items;
    for (const Row &r : rows) {
        ListTileItem item;
        item.id = rowValue(r, "id");
        // A missing or null name leaves the optional unset.
        if (rowHas(r, "name") && !rowValue(r, "name").is_null())
            item.name = jsonText(rowValue(r, "name"));
        // Calling an empty std::function throws, so a missing action becomes a no-op.
        item.onTap = onTap ? onTap : [](const ListTileItem &) {};
        item.closeOnTap = closeOnTap;
        items.append(std::move(item));
    }
    return items;
}
