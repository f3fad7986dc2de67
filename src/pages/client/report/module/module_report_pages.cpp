/*
 * Builds the report pages from one static table of declarations and registers a page factory for
 * each route. A declaration travels by value into the factory, then into the page state, which
 * derives its server method names, filter defaults and row taps from it. Tapping a row either
 * pushes the next summary with a filter built from that row, or opens the bill page that the list
 * reply names, or does nothing. The one declaration with sections gets its own page class, which
 * draws cards instead of the generic list and starts with a warehouse filter.
 */
#include "pages/client/report/module/module_report_pages.h"

#include "mixins/bill_kind.h"
#include "mixins/filter_panel_state.h"
#include "mixins/page_post.h"

#include "pages/routes/route_table.h"
#include "utils/list/my_date_range_result.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "utils/util.h"
#include "widgets/grid/table_widget.h"
#include "widgets/list/simple_list_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace module_report {

namespace {

// The entity is the route without its leading slash, so "/rpt_purchase_order" gives
// "rpt_purchase_order", and the server method names are built from that. A route must therefore
// start with exactly one slash and match the server's name. The literals hold Chinese text in
// UTF-8, hence fromUtf8 throughout.
ModuleReportDecl row(const char *route, const char *title, const char *hint, RowLink link = RowLink::None,
                     const char *next = "")
{
    ModuleReportDecl d;
    d.route = QString::fromUtf8(route);
    d.entity = d.route.mid(1);
    d.title = QString::fromUtf8(title);
    d.hint = QString::fromUtf8(hint);
    d.link = link;
    d.nextRoute = QString::fromUtf8(next);
    return d;
}

// A report whose rows are bills of `kind`.
ModuleReportDecl billsOf(const char *kind, ModuleReportDecl d)
{
    // A non-empty kind makes rowsAreBills() true and sends rowReadBack() through the bill instead
    // of the generic list. It is independent of the link: the tracking and purchase reports have a
    // kind but open nothing on a tap.
    d.billKind = QString::fromUtf8(kind);
    return d;
}

std::vector<ModuleReportDecl> makeReports()
{
    std::vector<ModuleReportDecl> r{
        row("/rpt_pfdaybalance", "批发日报表", ""),
        row("/rpt_pfsalessum_customer", "客户销售汇总", "输入客户编号、客户名称", RowLink::DrillDown, "/rpt_pfsalessum_goods"),
        row("/rpt_pfsalessum_goods", "货品销售汇总", "输入货品编号、品名", RowLink::DrillDown, "/rpt_pfsalesdetail_goods"),
        row("/rpt_pfsalesdetail_goods", "货品销售明细", "输入货品编号、品名"),
        billsOf("sale_distribute", row("/rpt_sale_distribute", "配货报表", "输入配货单号、客户编号、客户名称", RowLink::BillLink)),
        billsOf("sale_distribute", row("/rpt_sale_distribute_track", "配货跟踪表", "输入配货单号、客户编号、客户名称")),
        billsOf("sale_inbound_return", row("/rpt_sale_inbound_return", "收退货报表", "输入收退货单号、客户编号、客户名称", RowLink::BillLink)),
        billsOf("sale_outbound", row("/rpt_sale_outbound", "出货报表", "输入出货单号、客户编号、客户名称", RowLink::BillLink)),
        billsOf("purchase", row("/rpt_purchase_order", "采购订货报表", "输入订货单号、供应商编号、供应商名称")),
        billsOf("purchase_inbound", row("/rpt_purchase_inbound", "采购收货报表", "输入收货单号、供应商编号、供应商名称")),
        billsOf("purchase_outbound_return", row("/rpt_purchase_outbound_return", "采购退货报表", "输入退货单号、供应商编号、供应商名称")),
        billsOf("purchase", row("/rpt_purchase_track", "采购跟踪表", "输入订货单号、供应商编号、供应商名称")),
    };
    // The sections flag goes by position, so the daily report must stay the first entry. A row put
    // before it would take over the card page and lose its UI configuration.
    r.front().sections = true;
    return r;
}

} // namespace

const std::vector<ModuleReportDecl> &moduleReports()
{
    // Built once at the first call and const from then on, so references to the table and the
    // pointers moduleReport() returns stay valid while the program runs.
    static const std::vector<ModuleReportDecl> reports = makeReports();
    return reports;
}

const ModuleReportDecl *moduleReport(const QString &route)
{
    // The match is exact and includes the slash: "/rpt_pfdaybalance" is found, "rpt_pfdaybalance"
    // gives null.
    for (const ModuleReportDecl &d : moduleReports())
        if (d.route == route)
            return &d;
    return nullptr;
}

ModuleReportPageState::ModuleReportPageState(ModuleReportDecl decl) : m_decl(std::move(decl)) {}

QString ModuleReportPageState::getUiApiUrl() const
{
    return m_decl.sections ? QString() : uiApiUrlWithOutputs(false);
}

QString ModuleReportPageState::getOutputApiUrl() const
{
    return m_decl.sections ? QString() : m_decl.entity + QStringLiteral(".output");
}

QString ModuleReportPageState::getFilterRefreshApiUrl() const
{
    // For the daily report this yields "rpt_pfdaybalance_filter.get?app_id=rpt_pfdaybalance"; for
    // the purchase orders, plain "rpt_purchase_order_filter.get".
    const QString url = m_decl.entity + QStringLiteral("_filter.get");
    return m_decl.sections ? url + QStringLiteral("?app_id=") + m_decl.entity : url;
}

bool ModuleReportPageState::autoReload() const
{
    return m_decl.sections || permAutoReload(perms());
}

QCoro::Task<void> ModuleReportPageState::extraInitState()
{
    commonInitBillDateRange();
    if (!m_decl.sections)
        co_return;
    // The warehouse the signed-in user works from, as the account set's user record keeps it, shown
    // by its name (in the chip and in the filter panel); a record that names only the id is
    // completed from the warehouse's own record, and the id stands in when that cannot be read.
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    // Without a user record the empty object stands in, the id reads as empty, and the page opens
    // with no warehouse filter.
    const QString warehouse = rowText(user, "default_warehouse_id");
    if (warehouse.isEmpty())
        co_return;
    QString name = rowText(user, "default_warehouse_name");
    if (name.isEmpty()) {
        // The page may be closed while the request is waited for, so the state is watched by a
        // guarded pointer and tested before its filter is read or written below.
        QPointer<ModuleReportPageState> self(this);
        Row body = Row::object();
        body["id"] = toStd(warehouse);
        try {
            QCoro::Task<Row> request = postWithPageToken(pageToken(), QStringLiteral("warehouse.get"), std::move(body));
            const Row record = co_await life(std::move(request));
            name = rowText(record, "name");
        } catch (...) {
            // A failed read is swallowed while the page lives: the name stays empty and the steps
            // below fall back to the id.
            life.rethrowIfGone();
        }
        if (!self || pageToken().isCancelled())
            co_return;
    }
    // Works on a copy of the selections and replaces just the "warehouses" key, so choices under
    // other keys survive.
    Row selected = filterSelectedDatas();
    Row entry = Row::object();
    entry["id"] = toStd(warehouse);
    entry["name"] = toStd(name.isEmpty() ? warehouse : name);
    selected["warehouses"] = Row::array({entry});
    QString text = filterText();
    // The warehouse is appended to whatever caption is already there: "日期:今天" and a warehouse
    // named 总仓 become "日期:今天;仓库:总仓", while an empty caption becomes "仓库:总仓" with no leading
    // semicolon.
    if (!text.isEmpty())
        text += QLatin1Char(';');
    text += QStringLiteral("仓库:") + (name.isEmpty() ? warehouse : name);
    // The state is set as a whole, so the parts that do not change here are handed back as they
    // were.
    setFilterState(std::move(selected), filterCustomSelectedDatas(), filterIsOr(), std::move(text),
                   filterKeywordsMap());
}

QString ModuleReportPageState::drillDownDateText() const
{
    const Row &base = rowValue(filterCustomSelectedDatas(), "base");
    const Row &range = rowValue(base, "date_range");
    if (!range.is_object())
        return {};
    const QString caption = Util::dateRangeText(MyDateRangeResult::fromJson(range));
    return caption.isEmpty() ? QString() : QStringLiteral("日期:") + caption;
}

Row ModuleReportPageState::drillDownArgs(const QString &id, const Row &row) const
{
    QStringList parts;
    const QString date = drillDownDateText();
    if (!date.isEmpty())
        parts << date;
    Row record = Row::object();
    record["id"] = toStd(id);
    record["name"] = rowValue(row, "name");
    // The chips name what they filter by; an id stands in only where the row has no name.
    Row selected = Row::object();
    // From the customer summary the tapped customer becomes the sole selection. From the goods
    // summary the tapped goods is added and the customers already filtered by are carried on.
    // Tapping customer A and then goods G thus leads to the captions "日期:…;客户:A" and then
    // "日期:…;货品:G;客户:A". Other keys of the selections, if present, are not passed along.
    if (m_decl.entity == QLatin1String("rpt_pfsalessum_customer")) {
        parts << QStringLiteral("客户:") + FilterPanelState::chosenName(record);
        selected["customers"] = Row::array({record});
    } else {
        parts << QStringLiteral("货品:") + FilterPanelState::chosenName(record);
        const Row &customers = rowValue(filterSelectedDatas(), "customers");
        QStringList names;
        if (customers.is_array())
            for (const Row &c : customers)
                names << FilterPanelState::chosenName(c);
        if (!names.isEmpty())
            parts << QStringLiteral("客户:") + names.join(QLatin1Char(','));
        selected["goodses"] = Row::array({record});
        // The key is present even when no customer was chosen, then as an empty array.
        selected["customers"] = customers.is_array() ? customers : Row::array();
    }
    // Rows are values: the next page gets its own copies of the selections, so its filter panel
    // never changes this page's filter (the chain once shared one map).
    Row args = Row::object();
    // The custom selections go over whole, which is how the date range named in the caption also
    // reaches the next page's filter.
    args["filterCustomSelectedDatas"] = filterCustomSelectedDatas();
    args["filterSelectedDatas"] = std::move(selected);
    args["filterText"] = toStd(parts.join(QLatin1Char(';')));
    return args;
}

std::optional<ModuleReportPageState::BillLink> ModuleReportPageState::billLink(const Row &row) const
{
    // The reply's "extra" says which column holds the bill's key and which page shows it, so the
    // answer depends on the list last loaded.
    const Row &extra = results().extra();
    const QString field = rowText(extra, "bill_id_field");
    const QString page = rowText(extra, "detail_page");
    if (field.isEmpty() || page.isEmpty() || !row.is_object())
        return std::nullopt;
    // Any non-empty key: a number is passed as its text.
    const Row &value = rowValue(row, toStd(field));
    // A key of 1024 becomes "1024"; null, a boolean or a nested value leaves the id empty and the
    // row without a link.
    const QString id = value.is_string() || value.is_number() ? jsonText(value) : QString();
    if (id.isEmpty())
        return std::nullopt;
    return BillLink{page, id};
}

ListPageStateMixin::RowRead ModuleReportPageState::rowReadBack(const Row &row) const
{
    // A report without a bill kind keeps the generic read-back.
    if (m_decl.billKind.isEmpty())
        return SimpleListPageStateMixin::rowReadBack(row);
    return billRowReadBack(row, m_decl.billKind);
}

QCoro::Task<void> ModuleReportPageState::gotoDetail(QString id, Row row)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    if (m_decl.link == RowLink::DrillDown) {
        // The push is detached, so this task ends without waiting for the opened page to close.
        // The arguments are built first, from the filter as it stands at the tap.
        Tasks::detach(nav->push(m_decl.nextRoute, drillDownArgs(id, row)));
    } else if (m_decl.link == RowLink::BillLink) {
        // The page is the server's word: one the program has not is told, not opened.
        if (const std::optional<BillLink> link = billLink(row)) {
            // The id sent is the one found through the reply's key column, not the id parameter,
            // which serves the drill-down alone.
            Row args = Row::object();
            args["id"] = toStd(link->id);
            pushServerNamedRoute(link->route, args);
        }
    }
    co_return;
}

namespace {

// The daily report: every section a card of its title and its table; the filter bar ends in the
// filter and the query buttons.
class DailyReportPage : public SimpleListPage
{
public:
    explicit DailyReportPage(ModuleReportPageState *state) : SimpleListPage(state) {}

    QWidget *itemBuilder(int index) override
    {
        auto *card = new QWidget();
        card->setObjectName(QStringLiteral("dailySection"));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(10, 5, 10, 10);
        col->setSpacing(5);
        // The index must lie within the loaded rows; the reference is used only while the card is
        // being built.
        const Row &section = simpleState()->datas()[size_t(index)];
        const QString title = rowText(section, "title");
        if (!title.isEmpty()) {
            auto *label = new QLabel(title, card);
            label->setObjectName(QStringLiteral("dailySectionTitle"));
            QFont f = label->font();
            f.setPointSizeF(f.pointSizeF() * 1.15);
            f.setWeight(QFont::Medium);
            label->setFont(f);
            col->addWidget(label);
        }
        const Row &datas = rowValue(section, "datas");
        Rows rows;
        // A section whose "datas" is missing or not an array still asks for a table, with no rows.
        if (datas.is_array())
            rows.assign(datas.begin(), datas.end());
        try {
            col->addWidget(TableWidgets::arrayMapTableWidget(rows, card));
        } catch (...) {
            // An alignment the table does not know: the section shows its title alone.
        }
        return card;
    }

protected:
    // The totals of the reply are the server's bookkeeping here, not something to show.
    QWidget *footerWidget() override { return nullptr; }

    QWidget *filterBarInfoRight() override
    {
        auto *box = new QWidget();
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QToolButton *filter = filterBarButton(QStringLiteral("filter_list"), QStringLiteral("选择过滤条件"),
                                              QStringLiteral("dailyFilterButton"));
        QToolButton *run = filterBarButton(QStringLiteral("play_arrow"), QStringLiteral("执行查询"),
                                           QStringLiteral("dailyRunButton"));
        connect(filter, &QToolButton::clicked, this, [this] { clickFilterButton(); });
        // A click handler cannot await, so the reload runs detached. With the page as context
        // object, the connection ends when the page is destroyed.
        connect(run, &QToolButton::clicked, this, [this] { Tasks::detach(simpleState()->reloadWithOverlay()); });
        row->addWidget(filter);
        row->addWidget(run);
        return box;
    }
};

} // namespace

SimpleListPage *makePage(const ModuleReportDecl &decl)
{
    // Each call creates a new state with its own copy of the declaration, so two openings of a
    // route share no filter or rows.
    auto *state = new ModuleReportPageState(decl);
    if (decl.sections)
        return new DailyReportPage(state);
    return new SimpleListPage(state);
}

} // namespace module_report

void registerModuleReportPages()
{
    for (const module_report::ModuleReportDecl &decl : module_report::moduleReports())
        routes::registerPage(decl.route, [decl] { return static_cast<Page *>(module_report::makePage(decl)); });
}
