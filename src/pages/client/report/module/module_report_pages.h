#pragma once
// The module reports of the wholesale and purchase modules: each one row of moduleReports() over
// the server-configured lists. The row names the entity (which names every server method, store
// key and the permission app), the route, the titles, the search hint and what a row opens:
//   none        the tracking reports and the goods sales detail
//   drill-down  the customer and goods sales summaries open the next summary of the chain
//   bill link   the bill reports open the bill page that the list reply's "extra" names
// The wholesale daily report is the one row with sections: no UI configuration, no output items,
// a filter method with its own query, the default warehouse, and cards of section tables.
#include "mixins/simple_list_page_state_mixin.h"
#include "utils/messages/navigator.h"

#include <vector>

class SimpleListPage;

namespace module_report {

enum class RowLink { None, DrillDown, BillLink };

struct ModuleReportDecl {
    QString route;
    QString entity;
    QString title;
    QString hint;
    RowLink link = RowLink::None;
    QString nextRoute;     // the drill-down's next page
    bool sections = false; // the daily report
    // The kind of the bills the report's rows are (its 审核, 完成 and 删除 change them); empty: its
    // rows are no bills.
    QString billKind = {};
};

const std::vector<ModuleReportDecl> &moduleReports();
// The row of a route; null for any other route.
const ModuleReportDecl *moduleReport(const QString &route);

class ModuleReportPageState : public SimpleListPageStateMixin
{
public:
    explicit ModuleReportPageState(ModuleReportDecl decl);

    const ModuleReportDecl &decl() const { return m_decl; }

    QString appId() const override { return m_decl.entity; }
    QString title() const override { return m_decl.title; }
    QString searchHint() const override { return m_decl.hint; }
    bool offersAdd() const override { return false; }
    bool showSearchBar() const override { return !m_decl.sections; }
    bool canShowTable() const override { return !m_decl.sections; }
    // Report rows are lines of figures, not records with a state: none is coloured or tagged.
    bool itemIsDraft(const Row &row) const override
    {
        Q_UNUSED(row);
        return false;
    }
    bool rowsAreBills() const override { return !m_decl.billKind.isEmpty(); }
    // A bill report's row is read back through its bill: the report holds no record of its own.
    RowRead rowReadBack(const Row &row) const override;
    QString getUiApiUrl() const override;
    QString getOutputApiUrl() const override;
    QString getFilterRefreshApiUrl() const override;
    // The daily report loads at every opening; the others when the permissions allow it.
    bool autoReload() const override;
    QCoro::Task<void> extraInitState() override;
    QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row()) override;
    // A drill-down to a page of the program, or a bill the reply names.
    bool hasRecordPage() const override
    {
        return m_decl.link == RowLink::BillLink || (m_decl.link == RowLink::DrillDown && serverNamedRouteOpens(m_decl.nextRoute, false));
    }

    // The route arguments of the drill-down from a row with key `id`: copies of this page's
    // selections, so the next page's filter changes never reach this one.
    Row drillDownArgs(const QString &id, const Row &row) const;
    // "日期:" + the caption of the custom selections' date range; empty without one or for "全部".
    QString drillDownDateText() const;
    // The bill link of a row: its bill key and the bill page named by the reply's "extra"; none
    // when either is missing.
    struct BillLink {
        QString route;
        QString id;
    };
    std::optional<BillLink> billLink(const Row &row) const;

private:
    ModuleReportDecl m_decl;
};

// The page of a row: the generic view of the server-configured lists, or the daily report's cards.
SimpleListPage *makePage(const ModuleReportDecl &decl);

} // namespace module_report

void registerModuleReportPages();
