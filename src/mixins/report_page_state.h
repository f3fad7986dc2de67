#pragma once
// ReportPageState: the list behaviour run from a report declaration (mixins/report_page_decl.h).
// Reports ask for no columns, fetch no permission map unless they name a permission app, offer no
// add action, keep their sort type under "_" + key + "_list_order_type_", take their presets
// from the route arguments before the first load, and open nothing from a grid row unless they
// name a detail route.
#include "mixins/list_page_state_mixin.h"
#include "mixins/report_page_decl.h"
#include "utils/messages/navigator.h"

class ReportPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit ReportPageState(ReportPageDecl decl, QObject *parent = nullptr);

    const ReportPageDecl &decl() const { return m_decl; }

    QString appId() const override { return m_decl.requestAppId(); }
    QString routeName() const override { return m_decl.key; }
    QString listApiUrl() const override { return m_decl.listMethod(); }
    QString title() const override { return m_decl.title; }
    QString nodeAppId() const override { return m_decl.permApp; }
    bool hasPermApp() const override { return !m_decl.permApp.isEmpty(); }
    QString detailPageName() const override { return m_decl.detailRoute; }
    QString dropDownOrderTypeKey() const override { return m_decl.orderTypeStoreKey(); }
    bool noColumns() const override { return m_decl.noColumns; }
    std::optional<int> dateTypeItemIndex() const override { return m_decl.dateItemIndex; }
    Row defaultDropDownHeaderItemsData() const override;
    bool offersAdd() const override { return false; }
    QString searchHint() const override { return m_decl.searchHint.value_or(QString()); }
    bool showSearchBar() const override { return m_decl.searchHint.has_value(); }

    void commonInitState(const Row &args) override { m_args = args; }
    QCoro::Task<void> extraInitState() override;
    // A grid row does what the declaration's rowTap does; without it and without a detail route
    // it opens nothing (no page answers "client_<key>_detail").
    QCoro::Task<void> gotoDetail(QString id = {}, Row row = Row()) override;
    // A row tap of the page's own, or a record route that has a page.
    bool hasRecordPage() const override
    {
        return bool(m_decl.rowTap) || (!m_decl.detailRoute.isEmpty() && serverNamedRouteOpens(m_decl.detailRoute, false));
    }

    // The reply's `show_cost` is the boolean true.
    bool showCost() const;
    // The reply's `paywaylist`, or [] when it has none.
    Row paywaylist() const;
    // The route arguments the page was opened with.
    const Row &routeArguments() const { return m_args; }

protected:
    // Presets that need the server (a page's own); a failure is shown and nothing is loaded.
    virtual QCoro::Task<void> asyncPresets(const Row &args);

private:
    ReportPageDecl m_decl;
    Row m_args = Row::object();
};
