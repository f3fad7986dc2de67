/*
 * Fills a report page's filter items from its declaration and route arguments, and sends a row tap
 * to the declaration's handler or on to the list mixin.
 */
#include "mixins/report_page_state.h"

ReportPageState::ReportPageState(ReportPageDecl decl, QObject *parent) : ListPageStateMixin(parent), m_decl(std::move(decl)) {}

Row ReportPageState::defaultDropDownHeaderItemsData() const
{
    // The variant that takes the start arguments wins when both are declared; with neither, the
    // result is an empty array.
    if (m_decl.headerItemsFor)
        return m_decl.headerItemsFor(startArgs());
    return m_decl.headerItems ? m_decl.headerItems() : Row::array();
}

QCoro::Task<void> ReportPageState::extraInitState()
{
    applyDateTypePreset(mutableHeaderItems(), m_decl.dateItemIndex, m_args);
    applyArgPresets(mutableHeaderItems(), m_decl.presets, m_args);
    applyChoicePresets(mutableHeaderItems(), m_decl.choicePresets, m_args);
    // Runs after the presets, so it works on the items as they left them.
    if (m_decl.routeItems)
        m_decl.routeItems(mutableHeaderItems(), m_args);
    // asyncPresets takes a reference: this copy lives in the coroutine's frame and outlasts the
    // await.
    const Row args = m_args;
    QCoro::Task<void> presets = asyncPresets(args);
    co_await life(std::move(presets));
}

QCoro::Task<void> ReportPageState::asyncPresets(const Row &args)
{
    Q_UNUSED(args);
    co_return;
}

QCoro::Task<void> ReportPageState::gotoDetail(QString id, Row row)
{
    if (m_decl.rowTap) {
        m_decl.rowTap(row);
        co_return;
    }
    if (m_decl.detailRoute.isEmpty())
        co_return;
    QCoro::Task<void> open = ListPageStateMixin::gotoDetail(id, row);
    co_await life(std::move(open));
}

bool ReportPageState::showCost() const { return rowIsTrue(results().extra(), "show_cost"); }

Row ReportPageState::paywaylist() const
{
    const Row &list = rowValue(results().extra(), "paywaylist");
    return list.is_array() ? list : Row::array();
}
