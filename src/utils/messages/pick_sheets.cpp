#include "utils/messages/pick_sheets.h"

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
    std::optional<ListTileItem> chosen = co_await sheets->showDialogSheet(std::move(items), std::move(currentId));
    co_return chosen;
}
