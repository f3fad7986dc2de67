/*
 * Puts a FilterPanel inside a DialogSheet and turns its signals into one awaited result. The
 * panel's signals become answers on the sheet, and the coroutine waits for an answer, finishes the
 * sheet and returns what was accepted.
 */
#include "widgets/filter/filter_panel_host.h"

#include "utils/page_life.h"
#include "utils/tasks.h"
#include "utils/util.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/messages/dialog_sheet.h"

#include <QPointer>
#include <memory>

namespace FilterPanelHost {

namespace {
// Becomes null by itself when the panel is destroyed; a later show() overwrites it.
QPointer<FilterPanel> g_open;
} // namespace

QCoro::Task<std::optional<FilterPanelResult>> show(FilterPanelState *state, QWidget *context)
{
    QWidget *host = context ? context->window() : ctl::hostWindow();
    // This call owns the state even when there is no window to show it over.
    if (!host) {
        delete state;
        co_return std::nullopt;
    }
    const bool dialog = !Util::isMobileSize(host->width());
    auto *panel = new FilterPanel(state, dialog);
    DialogSheet::Setup desc;
    desc.barrierDismissible = true;
    desc.contentPadding = QMargins(0, 0, 0, 0);
    desc.panelWidth = 500;
    desc.panelHeight = 500;
    desc.bottomSheet = !dialog;
    QPointer<DialogSheet> sheet = new DialogSheet(host, desc, panel);
    g_open = panel;
    auto accepted = std::make_shared<std::optional<FilterPanelResult>>();
    // The answer carries no filter result, so it is stored before deliver() can resume the waiting
    // coroutine.
    QObject::connect(panel, &FilterPanel::accepted, sheet, [sheet, accepted](const FilterPanelResult &r) {
        *accepted = r;
        if (sheet)
            sheet->deliver({DialogSheet::AnswerKind::Ok, {}});
    });
    QObject::connect(panel, &FilterPanel::cancelled, sheet, [sheet] {
        if (sheet)
            sheet->deliver({DialogSheet::AnswerKind::Cancel, {}});
    });
    Tasks::detach(state->open());
    DialogSheet::Answer answer;
    // A Link answer does not end the wait; a destroyed sheet does.
    do {
        answer = co_await ownerless(sheet->nextAnswer());
    } while (sheet && answer.kind == DialogSheet::AnswerKind::Link);
    if (sheet)
        sheet->finish();
    if (answer.kind != DialogSheet::AnswerKind::Ok)
        co_return std::nullopt;
    co_return *accepted;
}

FilterPanel *openPanel() { return g_open; }

} // namespace FilterPanelHost
