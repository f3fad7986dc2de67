#pragma once
// A report page state whose replies are applied straight, as a list reply applies them, without a
// server: what the report benchmarks build their pages on.
#include "mixins/report_page_state.h"

#include <optional>

class BenchReportState : public ReportPageState
{
public:
    using ReportPageState::ReportPageState;
    bool autoReload() const override { return false; }
    void applyReply(const Row &reply, bool reset)
    {
        PagedResultSet &r = mutableResults();
        const int size = 20;
        const std::optional<PageTicket> ticket = r.begin(reset, reset ? 0 : r.rowCount() / size, size);
        if (reset) {
            clearDataTable();
            Q_EMIT rowsReset();
        }
        const PageApplied applied = r.apply(*ticket, reply);
        if (applied.reset) {
            resetGridDataSource();
            Q_EMIT rowsReset();
        } else {
            Q_EMIT rowsChanged(applied.first, applied.last);
        }
        emitChanged();
    }
};
