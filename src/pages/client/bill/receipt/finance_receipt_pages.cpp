/*
 * Drives the receipt list and the receipt report as one page class set up by a declaration, and a
 * daily summary that drills into the report. The shared state reads the declaration wherever the
 * two differ: request methods, dates, the delete column and how a row finds its bill. In the
 * summary, a tap on a day card or a pay-way line turns the row and the summary's current filter
 * into report arguments and pushes a report page built with them. That page sets them as its route
 * arguments before the base page's onReady runs. The last function ties the route paths to the
 * page builders.
 */
#include "pages/client/bill/receipt/finance_receipt_pages.h"

#include "mixins/bill_kind.h"
#include "mixins/filter_panel_state.h"
#include "pages/routes/route_table.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/tasks.h"
#include "utils/theme/theme_util.h"
#include "utils/text/decimal.h"
#include "widgets/controls/buttons.h"
#include "widgets/detail/detail_page.h"
#include "widgets/grid/table_widget.h"
#include "widgets/views/bill_footer_view.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace finance {

// filterApi stays empty here, so getFilterRefreshApiUrl falls back to the v2 filter method.
// rowsNameTheirBill stays false, so a row's own id is the one opened and read back.
ReceiptListDecl receiptListDecl()
{
    ReceiptListDecl d;
    d.appId = QStringLiteral("receipt");
    d.permAppId = QStringLiteral("app_receipt");
    d.listApi = QStringLiteral("receipt_v2.list");
    d.uiApi = QStringLiteral("receipt_ui_v2.get");
    d.outputApi = QStringLiteral("receipt_v2.output");
    d.title = QStringLiteral("收款");
    d.searchHint = QStringLiteral("输入单据编号、手工单号、客户编号、客户名称");
    d.shownField = QStringLiteral("code");
    d.billDates = true;
    d.offersAdd = true;
    d.deleteColumn = true;
    return d;
}

// billDates stays false, so extraInitState presets a date range instead of the bill dates. With
// rowsNameTheirBill set, gotoDetail and rowReadBack go by the row's bill_type and bill_id and
// leave the report's own id aside.
ReceiptListDecl rptReceiptDecl()
{
    ReceiptListDecl d;
    d.appId = QStringLiteral("rpt_receipt");
    d.permAppId = QStringLiteral("app_rpt_receipt");
    d.listApi = QStringLiteral("rpt_receipt.list");
    d.uiApi = QStringLiteral("rpt_receipt_ui.get");
    d.outputApi = QStringLiteral("rpt_receipt.output");
    d.filterApi = QStringLiteral("rpt_receipt_filter.get");
    d.title = QStringLiteral("收款报表");
    d.searchHint = QStringLiteral("输入单据编号、手工单号、客户编号、客户名称");
    d.shownField = QStringLiteral("name");
    d.rowsNameTheirBill = true;
    return d;
}

// ================================================================= list and report

ReceiptListPageState::ReceiptListPageState(ReceiptListDecl decl, QObject *parent)
    : SimpleListPageStateMixin(parent), m_decl(std::move(decl))
{
}

// The receipt list, for example, asks for "receipt_ui_v2.get?outitems=<items>&app_id=receipt". The
// method name in the declaration must therefore carry no query part of its own.
QString ReceiptListPageState::getUiApiUrl() const
{
    return m_decl.uiApi + QStringLiteral("?outitems=") + outputItemsUrlStr() + QStringLiteral("&app_id=") + m_decl.appId;
}

QString ReceiptListPageState::getFilterRefreshApiUrl() const
{
    return m_decl.filterApi.isEmpty() ? v2FilterApiUrl() : m_decl.filterApi;
}

bool ReceiptListPageState::autoReload() const { return permAutoReload(perms()); }

SimpleListPageStateMixin::RowOperation ReceiptListPageState::columnActionFn(const QString &id)
{
    // An empty function means that this page has no action for the column.
    if (!m_decl.deleteColumn || id != QLatin1String("delete"))
        return {};
    QPointer<ReceiptListPageState> self(this);
    return [self](Row row) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // The guard is copied into the coroutine's frame, so it outlasts a state destroyed during
        // the deletion. Captures such as self live in the lambda object and not in that frame, so
        // nothing after the co_await may read them.
        const PageLife life = self->life;
        co_await life(self->doDelete(std::move(row)));
    };
}

namespace {

// The bill a report's row names: a kind the program knows and the bill's id. A row that names
// none (the report's own id names no bill) is opened and read back by no guess.
struct NamedBill {
    const BillKind *kind = nullptr;
    QString id;
};

// Both parts are needed: an unknown bill_type or an empty bill_id gives nullopt, and the callers
// then do nothing for the row.
std::optional<NamedBill> billOf(const Row &row)
{
    const BillKind *kind = BillKinds::find(rowText(row, "bill_type"));
    const QString id = rowText(row, "bill_id");
    if (!kind || id.isEmpty())
        return std::nullopt;
    return NamedBill{kind, id};
}

} // namespace

QCoro::Task<void> ReceiptListPageState::gotoDetail(QString id, Row row)
{
    // detailPageName() returns m_detailRoute, so the route must be set before the base gotoDetail
    // is called. A report row with id "900", bill_type "receipt_multipay" and bill_id "15" opens
    // client_receipt_multipay with id "15". A kind known to the program but not handled here opens
    // nothing and leaves the route as it was.
    if (m_decl.rowsNameTheirBill) {
        const std::optional<NamedBill> bill = billOf(row);
        if (!bill)
            co_return;
        const QString &kind = bill->kind->appId;
        if (kind == QLatin1String("receipt_multipay"))
            m_detailRoute = QStringLiteral("client_receipt_multipay");
        else if (kind == QLatin1String("receipt"))
            m_detailRoute = QStringLiteral("client_receipt_detail");
        else
            co_return;
        id = bill->id;
    }
    co_await life(SimpleListPageStateMixin::gotoDetail(std::move(id), std::move(row)));
}

ListPageStateMixin::RowRead ReceiptListPageState::rowReadBack(const Row &row) const
{
    if (!m_decl.rowsNameTheirBill)
        return SimpleListPageStateMixin::rowReadBack(row);
    // Read back only through the bill the row names.
    const std::optional<NamedBill> bill = billOf(row);
    if (!bill)
        return {};
    // The read method comes from the bill's kind, because the same id can belong to different
    // bills in two kinds.
    return {bill->kind->method(QStringLiteral("get")), bill->id};
}

QCoro::Task<void> ReceiptListPageState::detailBack()
{
    if (reloadWhenDetailBack())
        co_await life(reloadWithOverlay());
}

QCoro::Task<void> ReceiptListPageState::extraInitState()
{
    if (m_decl.billDates)
        commonInitBillDate();
    else
        commonInitBillDateRange();
    co_return;
}

ReceiptListPage::ReceiptListPage(ReceiptListDecl decl, Row presetArgs, QWidget *parent)
    : SimpleListPage(new ReceiptListPageState(std::move(decl)), parent), m_presetArgs(std::move(presetArgs))
{
}

void ReceiptListPage::onReady()
{
    // A page built by another page (not through its route) starts from the arguments it was
    // built with.
    if (m_presetArgs.is_object() && !m_presetArgs.empty())
        setRoute(routeName(), m_presetArgs);
    // Runs after setRoute, so the base class finds the preset arguments already in place. Without
    // presets the route's own arguments stay untouched.
    SimpleListPage::onReady();
}

QWidget *ReceiptListPage::footerWidget()
{
    SimpleListPageStateMixin *s = simpleState();
    // A footer described by the server wins. Otherwise the common count and total row is built,
    // and with no records there is no footer at all.
    if (!s->footerWidgetUiMap().is_null())
        return SimpleListPage::footerWidget();
    if (s->rptcount() < 1)
        return nullptr;
    return WidgetUtil::listBottomBar(WidgetUtil::billFooterRow(this, s->rptcount(), s->total()));
}

ReceiptListPage *createRptReceiptPage(Row args) { return new ReceiptListPage(rptReceiptDecl(), std::move(args)); }

// ================================================================= daily summary

RptReceiptDaySumPageState::RptReceiptDaySumPageState(QObject *parent) : SimpleListPageStateMixin(parent) {}

QString RptReceiptDaySumPageState::getFilterRefreshApiUrl() const
{
    return QStringLiteral("rpt_receipt_day_sum_filter.get?app_id=rpt_receipt_day_sum");
}

QCoro::Task<void> RptReceiptDaySumPageState::extraInitState()
{
    commonInitBillDateRange();
    co_return;
}

// Builds the same narrowing in two forms: structured filters for the query and filterText for the
// reader. For day 2024-05-01, customer 甲 and pay way 现金 the text is
// "日期:2024-05-01;客户:甲;支付方式:现金;审核状态:已审核". A filter added to one form has to be added to the other,
// or the text no longer matches what is queried.
Row RptReceiptDaySumPageState::drillArgs(const Row &row, const std::optional<QString> &payWay) const
{
    const QString day = rowText(row, "date");
    const Row &customersNow = rowValue(filterSelectedDatas(), "customers");
    const Row customers = customersNow.is_array() ? customersNow : Row::array();

    Row range = Row::object();
    range["dtype"] = 9;
    // Start and end are the same day, so the range covers just the row's date.
    range["start"] = toStd(day);
    range["end"] = toStd(day);
    Row base = Row::object();
    base["date_range"] = std::move(range);
    base["state"] = "1";
    Row custom = Row::object();
    custom["base"] = std::move(base);

    Row selected = Row::object();
    // Customers are written even when the array is empty, while pay ways are left out altogether
    // when none apply.
    selected["customers"] = customers;
    QStringList parts{QStringLiteral("日期:") + day};
    // The texts name the customers and pay ways, as the filter panel does.
    QStringList customerNames;
    for (const Row &c : customers)
        customerNames << FilterPanelState::chosenName(c);
    if (!customerNames.isEmpty())
        parts << QStringLiteral("客户:") + customerNames.join(QLatin1Char(','));
    // A pay way's line narrows to that pay way; a day keeps the pay ways the summary is narrowed to.
    Row payWays = Row::array();
    if (payWay) {
        Row one = Row::object();
        one["id"] = toStd(*payWay);
        payWays.push_back(std::move(one));
    } else if (const Row &chosen = rowValue(filterSelectedDatas(), "payways"); chosen.is_array()) {
        payWays = chosen;
    }
    if (!payWays.empty()) {
        selected["payways"] = payWays;
        QStringList names;
        for (const Row &p : payWays)
            names << FilterPanelState::chosenName(p);
        parts << QStringLiteral("支付方式:") + names.join(QLatin1Char(','));
    }
    parts << QStringLiteral("审核状态:已审核");

    Row args = Row::object();
    args["filterCustomSelectedDatas"] = std::move(custom);
    args["filterSelectedDatas"] = std::move(selected);
    args["filterText"] = toStd(parts.join(QLatin1Char(';')));
    // The summary's hidden conditions hold for the receipts behind it as well.
    if (routeFilter().is_object() && !routeFilter().empty())
        args["filter"] = routeFilter();
    return args;
}

Row RptReceiptDaySumPageState::dayDrillArgs(const Row &row) const { return drillArgs(row, std::nullopt); }

Row RptReceiptDaySumPageState::payWayDrillArgs(const Row &line, const Row &row) const
{
    // The first cell of a line is its pay way: a line ["现金", "120.00"] narrows the report to 现金.
    // The conditional yields a temporary, which the const reference keeps alive until the function
    // ends.
    const Row &first = line.is_array() && !line.empty() ? line[0] : Row();
    return drillArgs(row, jsonText(first));
}

QCoro::Task<void> RptReceiptDaySumPageState::gotoDetail(QString id, Row row)
{
    Q_UNUSED(id);
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    // Only the row decides what opens; the id is ignored because a day is not a record. The
    // builder below holds its own copy of the arguments, so it does not depend on this coroutine's
    // locals.
    Row args = dayDrillArgs(row);
    std::function<Page *()> build = [args] { return static_cast<Page *>(createRptReceiptPage(args)); };
    QCoro::Task<std::optional<Row>> pushing = nav->pushPage(QStringLiteral("/rpt_receipt"), std::move(build));
    co_await life(std::move(pushing));
}

// Every cell of a line drills to the same place, so the column is ignored. This is a plain
// function that cannot await the push, hence the detached task.
void RptReceiptDaySumPageState::clickTableRow(const Row &line, int column, const Row &row)
{
    Q_UNUSED(column);
    if (Navigator *nav = Navigator::instance()) {
        const Row args = payWayDrillArgs(line, row);
        Tasks::detach(nav->pushPage(QStringLiteral("/rpt_receipt"), [args] { return static_cast<Page *>(createRptReceiptPage(args)); }));
    }
}

namespace {

// A day's card: a tap outside the pay-way lines drills into the day.
class DaySumCard : public QFrame
{
public:
    DaySumCard(std::function<void()> onTap, QWidget *parent = nullptr) : QFrame(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("daySumCard"));
        setFrameShape(QFrame::StyledPanel);
        setCursor(Qt::PointingHandCursor);
    }
    // Set after construction, since the table takes the card as its parent. Until then it is null
    // and a tap anywhere counts as a tap on the day.
    PlainTableView *table = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        // A pay-way line has its own drill-down.
        if (table && table->geometry().contains(event->position().toPoint())
            && table->bodyCellAt(table->mapFrom(this, event->position().toPoint())).first >= 0)
            return;
        if (m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

RptReceiptDaySumPage::RptReceiptDaySumPage(QWidget *parent) : SimpleListPage(new RptReceiptDaySumPageState, parent) {}

// The cast holds because the constructor hands the base class exactly this state type.
RptReceiptDaySumPageState *RptReceiptDaySumPage::daySumState() const { return static_cast<RptReceiptDaySumPageState *>(simpleState()); }

QWidget *RptReceiptDaySumPage::cardWidget(int index)
{
    RptReceiptDaySumPageState *s = daySumState();
    if (index < 0 || index >= s->rowCount())
        return nullptr;
    // The row is copied, so the card's callbacks keep their data when a reload replaces the list.
    // The state is held through a QPointer for the same reason: a tap arriving after it is gone
    // does nothing.
    const Row row = s->datas()[size_t(index)];
    QPointer<RptReceiptDaySumPageState> state(s);
    auto *card = new DaySumCard([state, row] {
        if (state)
            Tasks::detach(state->gotoDetail(QString(), row));
    });
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(5);
    auto *title = new QLabel(QStringLiteral("日期:") + rowText(row, "date"), card);
    title->setObjectName(QStringLiteral("daySumDate"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() + 2);
    title->setFont(f);
    col->addWidget(title);
    const Row &items = rowValue(row, "items");
    // Items that are missing or not an array leave the table without lines; the card itself is
    // still built.
    Rows lines;
    if (items.is_array())
        for (const Row &line : items)
            lines.push_back(line);
    // The callback gets the day's record along with the line, because a line holds only its pay
    // way figures and the drill-down needs the date as well.
    card->table = TableWidgets::arrayTableWidget(lines, row, [state](const Row &line, int column, const Row &record) {
        if (state)
            state->clickTableRow(line, column, record);
    }, card);
    card->table->setObjectName(QStringLiteral("daySumTable"));
    col->addWidget(card->table);
    return card;
}

QWidget *RptReceiptDaySumPage::footerWidget()
{
    RptReceiptDaySumPageState *s = daySumState();
    if (s->rptcount() < 1)
        return nullptr;
    const QString primary = ThemeUtil::currentThemeData().primaryColor().name();
    // The label shows rich text, so server text is escaped before it goes into the markup. The
    // two-argument arg() replaces both places in one pass, so a "%1" inside the text is not taken
    // for a placeholder.
    auto value = [&](const QString &text) {
        return QStringLiteral("<span style='color:%1'>%2</span>").arg(primary, text.toHtmlEscaped());
    };
    QStringList parts{QStringLiteral("记录数:") + value(QString::number(s->rptcount()))};
    const Row &footer = rowValue(s->results().extra(), "footerDatas");
    if (footer.is_array()) {
        for (const Row &e : footer) {
            if (!e.is_array())
                continue;
            // An entry is read by position: name, value and an optional third item shown in
            // brackets. ["现金", "120.00", "3"] becomes "现金(3):120.00" and ["现金", "120.00"] becomes
            // "现金:120.00". Entries that are not arrays are skipped.
            QString part;
            if (e.size() > 2)
                part = (jsonText(e[0]) + QStringLiteral("(") + jsonText(e[2]) + QStringLiteral("):")).toHtmlEscaped();
            else if (!e.empty())
                part = (jsonText(e[0]) + QStringLiteral(":")).toHtmlEscaped();
            if (e.size() > 1)
                part += value(jsonText(e[1]));
            parts << part;
        }
    }
    auto *label = new QLabel(parts.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
    label->setObjectName(QStringLiteral("daySumFooter"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return WidgetUtil::listBottomBar(label);
}

QWidget *RptReceiptDaySumPage::filterBarInfoRight()
{
    auto *box = new QWidget();
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    QToolButton *filter = filterBarButton(QStringLiteral("filter_list"), QStringLiteral("选择过滤条件"), QStringLiteral("daySumFilter"));
    connect(filter, &QToolButton::clicked, this, [this] { clickFilterButton(); });
    QToolButton *play = filterBarButton(QStringLiteral("play_arrow"), QStringLiteral("执行查询"), QStringLiteral("daySumQuery"));
    // Queries again with the filters as they stand, without opening the filter panel. The click
    // handler cannot await the reload, so the task is detached.
    connect(play, &QToolButton::clicked, this, [this] { Tasks::detach(daySumState()->reloadWithOverlay()); });
    row->addWidget(filter);
    row->addWidget(play);
    return box;
}

} // namespace finance

// Each builder makes a new page with its own state. The summary pushes "/rpt_receipt" with a
// builder of its own that carries arguments, while the one registered here starts without presets.
// Rows of the list and the report open the client receipt pages set in gotoDetail, not
// "/receipt_detail".
void registerFinanceReceiptPages()
{
    routes::registerPage(QStringLiteral("/receipt_list"),
                         [] { return static_cast<Page *>(new finance::ReceiptListPage(finance::receiptListDecl())); });
    routes::registerPage(QStringLiteral("/rpt_receipt"),
                         [] { return static_cast<Page *>(new finance::ReceiptListPage(finance::rptReceiptDecl())); });
    routes::registerPage(QStringLiteral("/rpt_receipt_day_sum"), [] { return static_cast<Page *>(new finance::RptReceiptDaySumPage); });
    routes::registerPage(QStringLiteral("/receipt_detail"),
                         [] { return static_cast<Page *>(new DetailPage(new finance::ReceiptDetailPageState)); });
}
