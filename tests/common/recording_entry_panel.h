#pragma once
// A goods entry panel for tests, installed while it lives: it records what it was opened with,
// taps the title once (the goods read again) and then confirms the line with the given price and
// rows, or closes without confirming when it was given none.
#include "mixins/goods_entry_panel_args.h"

#include <optional>

namespace testsupport {

class RecordingEntryPanel
{
public:
    explicit RecordingEntryPanel(std::optional<Row> confirmedRows = std::nullopt, double confirmedPrice = 0)
    {
        GoodsEntryPanel::install([this, confirmedRows, confirmedPrice](GoodsEntryPanelArgs a) -> QCoro::Task<std::optional<Row>> {
            ++opened;
            shown = a;
            if (a.reloadData)
                reloaded = co_await a.reloadData();
            if (!confirmedRows)
                co_return std::nullopt;
            Row confirmed = a.goodsItem;
            confirmed["price"] = confirmedPrice;
            confirmed["detail"] = *confirmedRows;
            co_return confirmed;
        });
    }
    ~RecordingEntryPanel() { GoodsEntryPanel::install(nullptr); }
    RecordingEntryPanel(const RecordingEntryPanel &) = delete;
    RecordingEntryPanel &operator=(const RecordingEntryPanel &) = delete;

    int opened = 0;
    // The arguments of the last opening, and the entry the title's reload answered with.
    std::optional<GoodsEntryPanelArgs> shown;
    std::optional<Row> reloaded;
};

} // namespace testsupport
