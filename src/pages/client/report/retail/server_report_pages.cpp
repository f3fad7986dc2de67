#include "pages/client/report/retail/server_report_pages.h"

#include "pages/routes/route_table.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/tasks.h"
#include "widgets/list/totals_strip.h"

namespace retail_report {

namespace {

ServerReportDecl fxrpt(const char *key, const QString &title, TotalsStripDecl strip)
{
    ServerReportDecl d;
    d.key = QString::fromLatin1(key);
    d.title = title;
    d.searchHint = QStringLiteral("输入货号、品名");
    d.cardsOnly = true;
    d.sortBar = false;
    d.strip = std::move(strip);
    return d;
}

ServerReportDecl withOutputs(const char *key, const QString &title, const QString &hint, Drill drill)
{
    ServerReportDecl d;
    d.key = QString::fromLatin1(key);
    d.title = title;
    d.searchHint = hint;
    d.outputs = true;
    d.autoLoad = AutoLoad::ByPermission;
    d.drill = drill;
    return d;
}

} // namespace

ServerReportDecl fxrptDailySalesDecl()
{
    return fxrpt("fxrpt_daily_sales", QStringLiteral("零售日报表"),
                 {{{QStringLiteral("quantity"), QStringLiteral("销售数量")},
                   {QStringLiteral("amount"), QStringLiteral("销售金额")},
                   {QStringLiteral("fact_amount"), QStringLiteral("实收金额")}},
                  ReportNumForm::NumValue});
}

ServerReportDecl fxrptInoutstockDecl()
{
    ServerReportDecl d = fxrpt("fxrpt_inoutstock", QStringLiteral("进销存报表"),
                               {{{QStringLiteral("first_quantity"), QStringLiteral("期初数")},
                                 {QStringLiteral("in_quantity"), QStringLiteral("进仓数")},
                                 {QStringLiteral("out_quantity"), QStringLiteral("出仓数")},
                                 {QStringLiteral("end_quantity"), QStringLiteral("期末数")}},
                                ReportNumForm::Raw});
    d.autoLoad = AutoLoad::Never;
    return d;
}

ServerReportDecl fxrptSalesGrossDecl()
{
    return fxrpt("fxrpt_sales_gross", QStringLiteral("零售毛利表"),
                 {{{QStringLiteral("quantity"), QStringLiteral("销售数量")},
                   {QStringLiteral("fact_amount"), QStringLiteral("销售金额")},
                   {QStringLiteral("cost_amount"), QStringLiteral("成本金额")},
                   {QStringLiteral("gross_profit"), QStringLiteral("毛利金额")}},
                  ReportNumForm::NumValue});
}

ServerReportDecl rptSaleStockDecl()
{
    return withOutputs("rpt_sale_stock", QStringLiteral("销售库存表"), QStringLiteral("输入货号、货品名称"), Drill::None);
}

ServerReportDecl rptShopPerfDecl()
{
    return withOutputs("rpt_shop_perf", QStringLiteral("店铺业绩表"), QStringLiteral("输入店铺编号、店铺名称"), Drill::DefaultRoute);
}

ServerReportDecl rptOrderDecl()
{
    return withOutputs("rpt_order", QStringLiteral("订货报表"), QStringLiteral("输入订货单号、客户编号、客户名称"), Drill::BillLink);
}

// ---------------------------------------------------------------- state

ServerReportPageState::ServerReportPageState(ServerReportDecl decl, QObject *parent)
    : SimpleListPageStateMixin(parent), m_decl(std::move(decl))
{
}

QString ServerReportPageState::getUiApiUrl() const
{
    return m_decl.outputs ? uiApiUrlWithOutputs(false) : m_decl.key + QStringLiteral("_ui.get");
}

QString ServerReportPageState::getOutputApiUrl() const
{
    return m_decl.outputs ? m_decl.key + QStringLiteral(".output") : QString();
}

bool ServerReportPageState::autoReload() const
{
    switch (m_decl.autoLoad) {
    case AutoLoad::Always:
        return true;
    case AutoLoad::Never:
        return false;
    case AutoLoad::ByPermission:
        return permAutoReload(perms());
    }
    return false;
}

QCoro::Task<void> ServerReportPageState::extraInitState()
{
    commonInitBillDateRange();
    co_return;
}

std::optional<std::pair<QString, Row>> ServerReportPageState::billLink(const Row &row) const
{
    const Row &extra = results().extra();
    const QString field = rowText(extra, "bill_id_field");
    if (field.isEmpty() || !row.is_object())
        return std::nullopt;
    const QString id = rowText(row, toStd(field));
    const QString page = rowText(extra, "detail_page");
    if (id.isEmpty() || page.isEmpty())
        return std::nullopt;
    // The route comes from the server: only a page of this program opens, never the unknown-route
    // page or a name outside the route table.
    const QString route = normalizeRouteName(page);
    if (!routes::builderFor(route))
        return std::nullopt;
    Row args = Row::object();
    args["id"] = toStd(id);
    return std::make_pair(route, args);
}

QCoro::Task<void> ServerReportPageState::gotoDetail(QString id, Row row)
{
    // Not a coroutine itself: the framework's task is handed on, the others are complete at once.
    if (m_decl.drill == Drill::DefaultRoute)
        return SimpleListPageStateMixin::gotoDetail(std::move(id), std::move(row));
    if (m_decl.drill == Drill::BillLink) {
        const auto link = billLink(row);
        // The bill page is not waited for: the report neither reloads nor replaces the row after it.
        if (Navigator *nav = Navigator::instance(); link && nav)
            Tasks::detach(nav->push(link->first, link->second));
    }
    return []() -> QCoro::Task<void> { co_return; }();
}

// ---------------------------------------------------------------- view

ServerReportPage::ServerReportPage(ServerReportDecl decl, QWidget *parent)
    : SimpleListPage(new ServerReportPageState(std::move(decl)), parent)
{
}

ServerReportPageState *ServerReportPage::reportState() const { return static_cast<ServerReportPageState *>(simpleState()); }

QWidget *ServerReportPage::headerExtraWidget()
{
    const auto &strip = reportState()->decl().strip;
    if (!strip)
        return nullptr;
    m_strip = new TotalsStrip(*strip, reportState()->total(), this);
    return m_strip;
}

QString ServerReportPage::headerSignature() const
{
    QString s = SimpleListPage::headerSignature();
    if (const auto &strip = reportState()->decl().strip)
        s += QLatin1Char('|') + totalsStripValues(*strip, reportState()->total()).join(QLatin1Char(';'));
    return s;
}

} // namespace retail_report

using namespace retail_report;

FxrptDailySalesPage::FxrptDailySalesPage(QWidget *parent) : ServerReportPage(fxrptDailySalesDecl(), parent) {}
FxrptInoutstockPage::FxrptInoutstockPage(QWidget *parent) : ServerReportPage(fxrptInoutstockDecl(), parent) {}
FxrptSalesGrossPage::FxrptSalesGrossPage(QWidget *parent) : ServerReportPage(fxrptSalesGrossDecl(), parent) {}
RptSaleStockPage::RptSaleStockPage(QWidget *parent) : ServerReportPage(rptSaleStockDecl(), parent) {}
RptShopPerfPage::RptShopPerfPage(QWidget *parent) : ServerReportPage(rptShopPerfDecl(), parent) {}
RptOrderPage::RptOrderPage(QWidget *parent) : ServerReportPage(rptOrderDecl(), parent) {}

void registerServerReportPages()
{
    auto add = [](const char *route, std::function<Page *()> build) { routes::registerPage(QString::fromLatin1(route), std::move(build)); };
    add("/fxrpt_daily_sales", [] { return static_cast<Page *>(new FxrptDailySalesPage()); });
    add("/fxrpt_inoutstock", [] { return static_cast<Page *>(new FxrptInoutstockPage()); });
    add("/fxrpt_sales_gross", [] { return static_cast<Page *>(new FxrptSalesGrossPage()); });
    add("/rpt_sale_stock", [] { return static_cast<Page *>(new RptSaleStockPage()); });
    add("/rpt_shop_perf", [] { return static_cast<Page *>(new RptShopPerfPage()); });
    add("/rpt_order", [] { return static_cast<Page *>(new RptOrderPage()); });
}
