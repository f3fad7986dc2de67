/*
 * Runs seven report routes on one page class and one state class, which differ only in the
 * ServerReportDecl they are given. The functions at the top fill such a declaration; the state
 * reads it to answer which methods to call, whether to load unasked, what a row tap does and where
 * a row leads. The page reads it through the state to add a button bar and a totals strip to the
 * header. A new report therefore needs a declaration, a small page class and a route, while a
 * change in the state or page reaches all of them.
 */
#include "pages/client/report/retail/server_report_pages.h"

#include "pages/routes/route_table.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/tasks.h"
#include "widgets/controls/control_support.h"
#include "widgets/list/tap_or_double_tap.h"
#include "widgets/list/totals_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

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

// The base of the reports with selectable output items. ByPermission leaves the choice to
// autoReload, which asks the permission map whenever it is called.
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
    // Never outranks the permissions: autoReload answers false without reading them.
    d.autoLoad = AutoLoad::Never;
    return d;
}

// fact_amount is labelled 销售金额 here but 实收金额 in the daily report; the label belongs to the report,
// not to the field.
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

// BillLink makes a row open the bill it stands for, at a route named in the reply. billKind is
// separate from that: it makes rowReadBack read a row again as an order.
ServerReportDecl rptOrderDecl()
{
    ServerReportDecl d = withOutputs("rpt_order", QStringLiteral("订货报表"), QStringLiteral("输入订货单号、客户编号、客户名称"), Drill::BillLink);
    d.billKind = QStringLiteral("order");
    return d;
}

// Here the method names are given in full, so id serves as the app_id of the queries rather than
// as the stem of the names. autoReload picks between Always and Never, which leaves the permission
// out of it. With rowTaps off, tapItem passes a tap on only while the page is picking.
ServerReportDecl rptRetailIncomeV2Decl(const QString &title, const QString &id, const QString &listUrl, const QString &filterUrl,
                                       const QString &uiUrl, bool autoReload)
{
    ServerReportDecl d;
    d.key = id;
    d.title = title;
    d.listApi = listUrl;
    d.uiApi = uiUrl;
    d.filterApi = filterUrl;
    d.outputs = true;
    d.autoLoad = autoReload ? AutoLoad::Always : AutoLoad::Never;
    d.drill = Drill::DefaultRoute;
    d.rowTaps = false;
    d.pageBar = true;
    d.dateDefault = DateDefault::BeginEnd;
    return d;
}

// ---------------------------------------------------------------- state

ServerReportPageState::ServerReportPageState(ServerReportDecl decl, QObject *parent)
    : SimpleListPageStateMixin(parent), m_decl(std::move(decl))
{
}

namespace {

// Joins its parts as they are, so outputs must arrive ready for a URL and method must not hold a
// "?" yet. Example: "m.get", "a" and "k" give "m.get?outitems=a&app_id=k".
QString withOutputsQuery(const QString &method, const QString &outputs, const QString &key)
{
    return method + QStringLiteral("?outitems=") + outputs + QStringLiteral("&app_id=") + key;
}

} // namespace

QString ServerReportPageState::listApiUrl() const
{
    return m_decl.listApi.isEmpty() ? SimpleListPageStateMixin::listApiUrl() : m_decl.listApi;
}

// A method named in the declaration wins, even when outputs is set. Next come the report's output
// items through the shared helper, and last the name made from the key: "abc" gives "abc_ui.get".
QString ServerReportPageState::getUiApiUrl() const
{
    if (!m_decl.uiApi.isEmpty())
        return withOutputsQuery(m_decl.uiApi, outputItemsUrlStr(), m_decl.key);
    return m_decl.outputs ? uiApiUrlWithOutputs(false) : m_decl.key + QStringLiteral("_ui.get");
}

// Without a named method the key alone decides, and no output items are sent: "rpt_order" gives
// "rpt_order_filter.get".
QString ServerReportPageState::getFilterRefreshApiUrl() const
{
    if (!m_decl.filterApi.isEmpty())
        return withOutputsQuery(m_decl.filterApi, outputItemsUrlStr(), m_decl.key);
    return m_decl.key + QStringLiteral("_filter.get");
}

void ServerReportPageState::tapItem(int index)
{
    if (m_decl.rowTaps || isPicking())
        SimpleListPageStateMixin::tapItem(index);
}

// For BillLink this is true for the report as a whole; whether a given row has a bill is found out
// by billLink when the row is opened. With no default case, a compiler can warn when a new Drill
// value is not handled.
bool ServerReportPageState::hasRecordPage() const
{
    switch (m_decl.drill) {
    case Drill::None:
        return false;
    case Drill::DefaultRoute:
        return SimpleListPageStateMixin::hasRecordPage();
    case Drill::BillLink:
        return true;
    }
    return false;
}

void ServerReportPageState::commonInitState(const Row &args)
{
    SimpleListPageStateMixin::commonInitState(args);
    // Set before the permissions are asked for: a failed permission request must not leave a
    // later pull asking without dates.
    if (m_decl.dateDefault == DateDefault::BeginEnd)
        commonInitBillDate("date_begin", "date_end", QStringLiteral("开始日期"), QStringLiteral("截止日期"));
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

// Only TodayRange is set here; the BeginEnd dates are already in place from commonInitState.
QCoro::Task<void> ServerReportPageState::extraInitState()
{
    if (m_decl.dateDefault == DateDefault::TodayRange)
        commonInitBillDateRange();
    co_return;
}

// The reply says in its extra part which row field holds the bill id and which route shows it.
// With bill_id_field "order_id" and detail_page "/order", a row whose order_id is "A42" gives
// "/order" with the argument id "A42". If the field name, the id or the page is empty, or the row
// is no object, there is no link.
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
    Row args = Row::object();
    args["id"] = toStd(id);
    return std::make_pair(page, args);
}

// An empty billKind leaves the reading to the base class.
ListPageStateMixin::RowRead ServerReportPageState::rowReadBack(const Row &row) const
{
    if (m_decl.billKind.isEmpty())
        return SimpleListPageStateMixin::rowReadBack(row);
    return billRowReadBack(row, m_decl.billKind);
}

// The id argument serves the default route only; a bill link takes its id from the row. With
// Drill::None, or a row without a link, nothing opens and the caller still gets a finished task.
QCoro::Task<void> ServerReportPageState::gotoDetail(QString id, Row row)
{
    // Not a coroutine itself: the framework's task is handed on, the others are complete at once.
    if (m_decl.drill == Drill::DefaultRoute)
        return SimpleListPageStateMixin::gotoDetail(std::move(id), std::move(row));
    if (m_decl.drill == Drill::BillLink) {
        // The bill page is not waited for: the report neither reloads nor replaces the row after
        // it. The route comes from the server: a page the program has not is told, not opened.
        if (const auto link = billLink(row))
            pushServerNamedRoute(link->first, link->second);
    }
    // The lambda captures nothing, so the coroutine needs nothing from it once this temporary is
    // gone.
    return []() -> QCoro::Task<void> { co_return; }();
}

// ---------------------------------------------------------------- view

ServerReportPage::ServerReportPage(ServerReportDecl decl, QWidget *parent)
    : SimpleListPage(new ServerReportPageState(std::move(decl)), parent)
{
}

// The cast holds because the constructor hands the base class a ServerReportPageState.
ServerReportPageState *ServerReportPage::reportState() const { return static_cast<ServerReportPageState *>(simpleState()); }

// Builds a new bar on each call from the state of that moment: the chosen output names, and the
// display toggle only when there are rows and the state can toggle. What the bar shows does not
// follow later changes by itself, which is why headerSignature covers these inputs.
QWidget *ServerReportPage::headerTopExtraWidget()
{
    if (!reportState()->decl().pageBar)
        return nullptr;
    ServerReportPageState *s = reportState();
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("reportPageBar"));
    bar->setFixedHeight(38);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    auto button = [bar](const char *icon, const char *tip, const char *name) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setIcon(ctl::icon(QString::fromLatin1(icon), ctl::onSurfaceColor(), 22));
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    QToolButton *outputs = button("analytics", "选择输出项目", "pageBarOutputs");
    connect(outputs, &QToolButton::clicked, this, [this] { clickOutputItemsButton(); });
    row->addWidget(outputs);
    QStringList names;
    const Row &chosen = s->outputItems();
    // Output items that are not an array leave the line empty; the label is still added and takes
    // taps.
    if (chosen.is_array())
        for (const Row &item : chosen)
            names << rowText(item, "name");
    m_outputNames = new QLabel(names.join(QLatin1Char(',')), bar);
    m_outputNames->setObjectName(QStringLiteral("pageBarOutputNames"));
    QPalette pal = m_outputNames->palette();
    pal.setColor(QPalette::WindowText, ctl::withOpacity(ctl::onSurfaceColor(), 0.6));
    m_outputNames->setPalette(pal);
    m_outputNames->setCursor(Qt::PointingHandCursor);
    // A tap on the names opens the chooser too, also while the line is empty.
    auto *taps = new TapOrDoubleTap([this] { clickOutputItemsButton(); }, [] {}, m_outputNames);
    taps->watch(m_outputNames);
    row->addWidget(m_outputNames, 1);
    if (s->rowCount() > 0 && s->canToggleDisplay()) {
        QToolButton *toggle = button(s->displayMode() == 1 ? "apps" : "format_list_numbered", "切换显示方式", "pageBarToggle");
        connect(toggle, &QToolButton::clicked, this, [this] { reportState()->toggleDisplayMode(); });
        row->addWidget(toggle);
    }
    QToolButton *filter = button("filter_list", "选择过滤条件", "pageBarFilter");
    connect(filter, &QToolButton::clicked, this, [this] { clickFilterButton(); });
    row->addWidget(filter);
    m_pageBar = bar;
    return bar;
}

// Returns null for a report without a strip. The strip gets the totals held at this moment.
QWidget *ServerReportPage::headerExtraWidget()
{
    const auto &strip = reportState()->decl().strip;
    if (!strip)
        return nullptr;
    m_strip = new TotalsStrip(*strip, reportState()->total(), this);
    return m_strip;
}

// Adds the values the extra header widgets are built from, so a change in them changes the text.
// For the bar it counts only whether there are rows: going from 0 to 20 alters it, from 20 to 40
// does not. A new input of the bar or strip belongs here too.
QString ServerReportPage::headerSignature() const
{
    QString s = SimpleListPage::headerSignature();
    if (const auto &strip = reportState()->decl().strip)
        s += QLatin1Char('|') + totalsStripValues(*strip, reportState()->total()).join(QLatin1Char(';'));
    if (reportState()->decl().pageBar)
        s += QStringLiteral("|bar:%1:%2:%3")
                 .arg(QString::fromStdString(reportState()->outputItems().dump()))
                 .arg(reportState()->rowCount() > 0)
                 .arg(reportState()->displayMode());
    return s;
}

} // namespace retail_report

using namespace retail_report;

// These classes only bind a declaration to a type that can be built without further arguments; the
// last one takes its texts and method names from the caller.
FxrptDailySalesPage::FxrptDailySalesPage(QWidget *parent) : ServerReportPage(fxrptDailySalesDecl(), parent) {}
FxrptInoutstockPage::FxrptInoutstockPage(QWidget *parent) : ServerReportPage(fxrptInoutstockDecl(), parent) {}
FxrptSalesGrossPage::FxrptSalesGrossPage(QWidget *parent) : ServerReportPage(fxrptSalesGrossDecl(), parent) {}
RptSaleStockPage::RptSaleStockPage(QWidget *parent) : ServerReportPage(rptSaleStockDecl(), parent) {}
RptShopPerfPage::RptShopPerfPage(QWidget *parent) : ServerReportPage(rptShopPerfDecl(), parent) {}
RptOrderPage::RptOrderPage(QWidget *parent) : ServerReportPage(rptOrderDecl(), parent) {}
RptRetailIncomeV2Page::RptRetailIncomeV2Page(const QString &title, const QString &id, const QString &listUrl, const QString &filterUrl,
                                             const QString &uiUrl, bool autoReload, QWidget *parent)
    : ServerReportPage(rptRetailIncomeV2Decl(title, id, listUrl, filterUrl, uiUrl, autoReload), parent)
{
}

// Registers functions that build the pages, so each route gets its own page and state. The income
// report's title and methods are fixed here, and its final true makes it load without asking the
// permission.
void registerServerReportPages()
{
    auto add = [](const char *route, std::function<Page *()> build) { routes::registerPage(QString::fromLatin1(route), std::move(build)); };
    add("/fxrpt_daily_sales", [] { return static_cast<Page *>(new FxrptDailySalesPage()); });
    add("/fxrpt_inoutstock", [] { return static_cast<Page *>(new FxrptInoutstockPage()); });
    add("/fxrpt_sales_gross", [] { return static_cast<Page *>(new FxrptSalesGrossPage()); });
    add("/rpt_sale_stock", [] { return static_cast<Page *>(new RptSaleStockPage()); });
    add("/rpt_shop_perf", [] { return static_cast<Page *>(new RptShopPerfPage()); });
    add("/rpt_order", [] { return static_cast<Page *>(new RptOrderPage()); });
    add("/client_rpt_retail_income_v2", [] {
        return static_cast<Page *>(new RptRetailIncomeV2Page(QStringLiteral("零售利润表"), QStringLiteral("rpt_retail_income_v2"),
                                                             QStringLiteral("rpt_retail_income_v2.list"),
                                                             QStringLiteral("rpt_retail_income_filter_v2.get"),
                                                             QStringLiteral("rpt_retail_income_ui_v2.get"), true));
    });
}
