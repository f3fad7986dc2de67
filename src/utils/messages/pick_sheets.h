#pragma once
// The pick sheet as seen by page logic (row menus, cell menus, date-range menus), which has no
// widgets: the root window installs the widget sheet (WidgetPickSheets, widgets/controls/pick_sheet.h),
// tests may install one that answers from a script.
#include "utils/messages/list_tile_item.h"

#include <QCoroTask>
#include <optional>

class PickSheets
{
public:
    virtual ~PickSheets() = default;

    // Shows the choices with `currentId` ticked and completes with the chosen item (see
    // ListTileItem); none when dismissed.
    virtual QCoro::Task<std::optional<ListTileItem>> showDialogSheet(QList<ListTileItem> items,
                                                                     std::optional<Row> currentId) = 0;
    // Closes the open sheet with `result` (for items whose closeOnTap is false).
    virtual void popDialogSheet(std::optional<ListTileItem> result) = 0;

    static PickSheets *instance();
    // The installer keeps ownership; nullptr uninstalls (then every sheet completes with none).
    static void install(PickSheets *sheets);

    // Through the installed sheet; none installed: completes with none.
    static QCoro::Task<std::optional<ListTileItem>> show(QList<ListTileItem> items,
                                                         std::optional<Row> currentId = std::nullopt);
};
