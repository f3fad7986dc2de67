#pragma once
// Shows a filter panel over the window the way every opener does: from 720 logical pixels a
// dialog 500 wide, below that a bottom sheet as wide as the window; 500 high either way. The
// panel's item list is fetched as it opens.
#include "mixins/filter_panel_state.h"

#include <QCoroTask>
#include <optional>

class FilterPanel;
class QWidget;

namespace FilterPanelHost {

// Takes `state` over. Completes once the panel is closed: with the result of "确定", or none when
// it was cancelled ("取消", Esc, a click beside it). `context` picks the window (the active one
// when null).
QCoro::Task<std::optional<FilterPanelResult>> show(FilterPanelState *state, QWidget *context = nullptr);

// The panel on top, for tests and screenshots; null when none is open.
FilterPanel *openPanel();

} // namespace FilterPanelHost
