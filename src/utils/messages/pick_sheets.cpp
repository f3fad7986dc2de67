/*
 * Holds the installed pick sheet and sends each show call through it, completing with none when
 * nothing is installed.
 */
#include "utils/messages/pick_sheets.h"
#include "utils/messages/loading_pause.h"

namespace {
PickSheets *g_sheets = nullptr;
}

PickSheets *PickSheets::instance() { return g_sheets; }

void PickSheets::install(PickSheets *sheets) { g_sheets = sheets; }

QCoro::Task<std::optional<ListTileItem>> PickSheets::show(QList<ListTileItem> items, std::optional<Row> currentId)
{
    PickSheets *sheets = g_sheets;
    if (!sheets)
        co_return std::nullopt;
    // Above a wait that is under way, never under its mask.
    const LoadingPause pause;
    // The pause lives in the coroutine's frame, so it lasts across this await.
    std::optional<ListTileItem> chosen = co_await sheets->showDialogSheet(std::move(items), std::move(currentId));
    co_return chosen;
}
