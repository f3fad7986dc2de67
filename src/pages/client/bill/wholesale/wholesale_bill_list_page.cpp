/*
 * Shows wholesale bills of several kinds in one grid, searched either by bill (query type 0) or by
 * goods line (type 1). The state object holds every filter value; the page builds its header from
 * those values and writes edits back to them. Changing a filter asks the server nothing: the query
 * button runs query(), and beforeReload() then copies the values into the list's request filter.
 * The header is rebuilt when headerSignature() changes, so whatever the header shows must either
 * be part of that text or live in its own field.
 */
#include "pages/client/bill/wholesale/wholesale_bill_list_page.h"

#include "mixins/bill_list_page_state.h"
#include "mixins/bill_presets.h"
#include "utils/session/app_perm.h"

#include <algorithm>

#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/theme/color_util.h"
#include "utils/util.h"
#include "widgets/controls/control_support.h"
#include "widgets/list/list_date_pickers.h"
#include "utils/clock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names in the order of the choices, empty when none is ticked. The text is shown in the panel and
// is part of the header signature, so new ticks also renew the header.
QString checkedNames(const QList<WholesaleBillListPageState::Choice> &choices)
{
    QStringList names;
    for (const auto &c : choices)
        if (c.checked)
            names << c.name;
    return names.join(QLatin1Char(','));
}

// Starts as an array, so with nothing ticked the filter carries [] and not null.
Row checkedIds(const QList<WholesaleBillListPageState::Choice> &choices)
{
    Row ids = Row::array();
    for (const auto &c : choices)
        if (c.checked)
            ids.push_back(toStd(c.id));
    return ids;
}

// The dialogs work on these copies, so a cancelled dialog leaves the choices as they were.
Rows toRows(const QList<WholesaleBillListPageState::Choice> &choices)
{
    Rows rows;
    for (const auto &c : choices) {
        Row r = Row::object();
        r["id"] = toStd(c.id);
        r["name"] = toStd(c.name);
        r["checked"] = c.checked;
        rows.push_back(std::move(r));
    }
    return rows;
}

// The inverse of toRows(): ticks come back by id, while order and names stay the choices' own. An
// id that no choice has is ignored.
void takeTicked(QList<WholesaleBillListPageState::Choice> &choices, const Rows &ticked)
{
    for (auto &c : choices) {
        // The ticked rows hold no unticked ones, so a choice is cleared first and set again only
        // when its id is found.
        c.checked = false;
        for (const Row &r : ticked)
            if (rowText(r, "id") == c.id)
                c.checked = true;
    }
}

} // namespace

// The starting ticks have 销售出库 on and 仓库配货 off, because acceptsBillTypes() refuses the two
// together.
WholesaleBillListPageState::WholesaleBillListPageState()
{
    using C = Choice;
    m_allBillTypes = {C{"sale_outbound", QStringLiteral("销售出库"), true}, C{"sale_distribute", QStringLiteral("仓库配货"), false},
                      C{"sale_inbound_return", QStringLiteral("销售退货"), true}, C{"receipt", QStringLiteral("收款单"), true},
                      C{"receivable_fee", QStringLiteral("费用单"), true}, C{"-other-", QStringLiteral("其他单据"), true}};
    // The goods list has no 收款单 and no 费用单; its ticks are kept apart from those of the full list.
    m_goodsBillTypes = {C{"sale_outbound", QStringLiteral("销售出库"), true}, C{"sale_distribute", QStringLiteral("仓库配货"), false},
                        C{"sale_inbound_return", QStringLiteral("销售退货"), true}, C{"-other-", QStringLiteral("其他单据"), true}};
}

QString WholesaleBillListPageState::listApiUrl() const
{
    return m_queryType == 1 ? QStringLiteral("wholesale_bill_by_goods.list") : QStringLiteral("wholesale_bill.list");
}

// Only the search by bill colours its rows; the search by goods has no row states and returns an
// empty list.
QStringList WholesaleBillListPageState::rowColorStates() const
{
    QStringList states;
    if (m_queryType == 0)
        for (const ColorUtil::RowState &s : ColorUtil::rowStates())
            states << s.state;
    return states;
}

bool WholesaleBillListPageState::canShowMoney() const
{
    return permCanShowAmount(perms());
}

// The customer's bills: their prices are wholesale prices.
QString WholesaleBillListPageState::columnRight(const QString &field) const
{
    return BillListItems::columnRight(field, QStringLiteral("show_whole_price"));
}

bool WholesaleBillListPageState::canAddBill() const
{
    return OptionSetting::toBool(rowValue(perms(), "isadmin")) || OptionSetting::toBool(rowValue(perms(), "add"));
}

QString WholesaleBillListPageState::itemTitle(const Row &row) const
{
    Q_UNUSED(row);
    return {};
}

// Sets the first filter: today as both dates and every bill state ticked. The states come from the
// same table as the row colours, so a state added there also appears in the filter.
QCoro::Task<void> WholesaleBillListPageState::extraInitState()
{
    // Always the grid, whatever the window.
    if (displayMode() == 0)
        toggleDisplayMode();
    beginDate = BillPresets::today();
    endDate = BillPresets::today();
    // Emptied before it is filled, so that a second run doesn't double the entries.
    m_billStates.clear();
    for (const ColorUtil::RowState &s : ColorUtil::rowStates())
        m_billStates << Choice{s.state, s.label, true};
    // Not a state of the colour table: this id goes to the server as it is, inside "bill_states".
    m_billStates << Choice{QStringLiteral("-other-"), QStringLiteral("其他状态"), true};
    emitChanged();
    co_return;
}

QString WholesaleBillListPageState::billTypesText() const { return checkedNames(billTypes()); }
QString WholesaleBillListPageState::billStatesText() const { return checkedNames(m_billStates); }

// Empty fields are sent as empty strings and not left out, so that a value cleared on the page
// also overwrites the one of the last request. The parties go by id; their names are only for
// show.
Row WholesaleBillListPageState::queryFilter() const
{
    Row f = Row::object();
    if (m_queryType == 1) {
        f["goods_code"] = toStd(goodsCode);
        f["goods_name"] = toStd(goodsName);
    } else {
        f["bill_code"] = toStd(billCode);
    }
    f["warehouse_id"] = toStd(warehouse.id);
    f["customer_id"] = toStd(customer.id);
    f["salesman_id"] = toStd(salesman.id);
    f["billdate_begin"] = toStd(beginDate);
    f["billdate_end"] = toStd(endDate);
    f["remark"] = toStd(remark);
    f["bill_types"] = checkedIds(billTypes());
    f["bill_states"] = checkedIds(m_billStates);
    return f;
}

// Merges the page's values into the list's shared filter; keys that queryFilter() doesn't set stay
// as they are.
QCoro::Task<bool> WholesaleBillListPageState::beforeReload()
{
    Row &filter = mutableFilter();
    // Erasing and setting by key need an object, so a filter that is still null or of another type
    // is replaced.
    if (!filter.is_object())
        filter = Row::object();
    // The other query type's codes are not sent.
    for (const char *key : {"bill_code", "goods_code", "goods_name"})
        filter.erase(key);
    // Kept in a local because items() only refers to the object, which must live through the loop.
    const Row query = queryFilter();
    for (const auto &[key, value] : query.items())
        filter[key] = value;
    co_return true;
}

QCoro::Task<void> WholesaleBillListPageState::query() { co_await life(reloadWithOverlay()); }

// Any type but 1 counts as 0. The old rows go, since the two searches use different APIs, and no
// new query is started. A click on the type already active empties the table too.
void WholesaleBillListPageState::setQueryType(int type)
{
    clearDataTable();
    m_queryType = type == 1 ? 1 : 0;
    // The code fields differ by type, so a folded panel is opened to show them.
    showFilterPanel = true;
    Q_EMIT rowsReset();
    emitChanged();
}

// Empties the filter rather than restoring the opening one: the dates become blank, not today, and
// no type or state stays ticked.
void WholesaleBillListPageState::clearFilter()
{
    for (QString *text : {&billCode, &goodsCode, &goodsName, &remark, &beginDate, &endDate})
        text->clear();
    warehouse = Party{};
    customer = Party{};
    salesman = Party{};
    // Typed texts are not in the header signature. If only the remark was filled, nothing else
    // would change and its box would keep the old text; the counter forces the rebuild.
    ++filterGeneration;
    for (Choice &c : billTypes())
        c.checked = false;
    for (Choice &c : m_billStates)
        c.checked = false;
    emitChanged();
}

// Gives an empty text for a kind without an editor here, which gotoDetail() takes as nothing to
// open.
QString WholesaleBillListPageState::routeOfKind(const QString &billType)
{
    static const QHash<QString, QString> routes = {
        {QStringLiteral("sale_outbound"), QStringLiteral("/client_sale_outbound_detail")},
        {QStringLiteral("sale_distribute"), QStringLiteral("/client_sale_distribute_detail")},
        {QStringLiteral("sale_inbound_return"), QStringLiteral("/client_sale_inbound_return_detail")},
        {QStringLiteral("receipt"), QStringLiteral("/client_receipt_detail")},
        {QStringLiteral("receivable_fee"), QStringLiteral("/client_receivable_fee_detail")},
    };
    return routes.value(billType);
}

// The order is that of the add menu. The routes repeat those of routeOfKind(), so a changed route
// has to be changed in both.
QList<QPair<QString, QString>> WholesaleBillListPageState::newBillEntries()
{
    return {{QStringLiteral("仓库配货"), QStringLiteral("/client_sale_distribute_detail")},
            {QStringLiteral("销售出库"), QStringLiteral("/client_sale_outbound_detail")},
            {QStringLiteral("销售退货"), QStringLiteral("/client_sale_inbound_return_detail")},
            {QStringLiteral("收款单"), QStringLiteral("/client_receipt_detail")},
            {QStringLiteral("费用单"), QStringLiteral("/client_receivable_fee_detail")}};
}

// Rows of one list lead to different editors, so the route is taken from the row's "bill_type" and
// stored before the mixin's own gotoDetail() runs.
QCoro::Task<void> WholesaleBillListPageState::gotoDetail(QString id, Row row)
{
    const QString route = routeOfKind(rowText(row, "bill_type"));
    if (route.isEmpty())
        co_return;
    m_detailRoute = route;
    co_await life(ListPageStateMixin::gotoDetail(std::move(id), std::move(row)));
}

QCoro::Task<void> WholesaleBillListPageState::startNewBill(QString route)
{
    if (Navigator *nav = Navigator::instance())
        co_await life(nav->push(route, Row::object()));
}

// Points into this state's own members, so writing through it changes the filter; null for any
// other field name.
WholesaleBillListPageState::Party *WholesaleBillListPageState::party(const QString &field)
{
    if (field == QLatin1String("warehouse"))
        return &warehouse;
    if (field == QLatin1String("customer"))
        return &customer;
    if (field == QLatin1String("salesman"))
        return &salesman;
    return nullptr;
}

void WholesaleBillListPageState::clearParty(const QString &field)
{
    if (Party *p = party(field)) {
        *p = Party{};
        emitChanged();
    }
}

// Opens the list page of the party with the present choice marked, and takes over the id and name
// of the row picked there.
QCoro::Task<void> WholesaleBillListPageState::selectParty(QString field)
{
    Party *p = party(field);
    Navigator *nav = Navigator::instance();
    if (!p || !nav)
        co_return;
    // The last case can only be the salesman, as party() has already turned away unknown fields.
    const QString route = field == QLatin1String("warehouse")  ? QStringLiteral("/warehouse_list")
                          : field == QLatin1String("customer") ? QStringLiteral("/customer_list")
                                                               : QStringLiteral("/pf_salesman_list");
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 1;
    Row selected = Row::array();
    if (!p->id.isEmpty())
        selected.push_back(toStd(p->id));
    args["selectedItems"] = std::move(selected);
    args["filter"] = Row::object();
    args["filter"]["state"] = 1;
    QPointer<WholesaleBillListPageState> self(this);
    const std::optional<Row> picked = co_await life(nav->push(route, std::move(args)));
    // Left without a pick, the former choice stays; only clearParty() and clearFilter() empty it.
    if (!picked || !picked->is_object() || picked->empty())
        co_return;
    p = self->party(field);
    const QString abbrev = rowText(*picked, "abbrev");
    // Only a customer can be shown by its abbreviation, and only if the setting is on and the
    // abbreviation isn't empty. The id sent to the server is the same either way.
    const bool useAbbrev = field == QLatin1String("customer") && ClientConfig::customerAbbrevAsName && !abbrev.isEmpty();
    p->name = useAbbrev ? abbrev : rowText(*picked, "name");
    p->id = rowText(*picked, "id");
    self->emitChanged();
}

// Any field but "begin" means the end date. An empty or unreadable date opens the chooser at
// today, and a cancelled chooser changes nothing.
QCoro::Task<void> WholesaleBillListPageState::selectDate(QString field)
{
    QString &text = field == QLatin1String("begin") ? beginDate : endDate;
    QDate initial = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!initial.isValid())
        initial = Clock::today();
    // The page supplies the chooser in its constructor; a state without a page has none and leaves
    // the date alone.
    if (!dateChooser)
        co_return;
    QPointer<WholesaleBillListPageState> self(this);
    const std::optional<QDate> chosen = co_await life(dateChooser(initial, QDate(1900, 1, 1), QDate(9999, 12, 31)));
    if (!chosen)
        co_return;
    (field == QLatin1String("begin") ? self->beginDate : self->endDate) = chosen->toString(QStringLiteral("yyyy-MM-dd"));
    self->emitChanged();
}

// Only one pair is refused: 销售出库 with 收款单 passes, 销售出库 with 仓库配货 shows the message and returns
// false.
bool WholesaleBillListPageState::acceptsBillTypes(const Rows &ticked)
{
    bool outbound = false, distribute = false;
    for (const Row &r : ticked) {
        outbound = outbound || rowText(r, "id") == QLatin1String("sale_outbound");
        distribute = distribute || rowText(r, "id") == QLatin1String("sale_distribute");
    }
    if (outbound && distribute) {
        MessageUtil::showMessage(QStringLiteral("销售出库和配货单不能同时选择"));
        return false;
    }
    return true;
}

namespace {

// The OK step only judges the ticks; the page takes them from the rows once the dialog closed
// with OK, so the step needs nothing of the page.
QCoro::Task<bool> billTypesAcceptable(Rows ticked, WaitSteps) { co_return WholesaleBillListPageState::acceptsBillTypes(ticked); }

// The dialog's list holds ticked and unticked rows alike, while takeTicked() expects only the
// ticked ones.
Rows tickedOf(const Rows &items)
{
    Rows ticked;
    for (const Row &r : items)
        if (rowIsTrue(r, "checked"))
            ticked.push_back(r);
    return ticked;
}

} // namespace

// The check runs as the dialog's OK step, before any tick reaches the choices, so a refused pair
// never gets into the filter.
QCoro::Task<void> WholesaleBillListPageState::selectBillTypes()
{
    Rows items = toRows(billTypes());
    QPointer<WholesaleBillListPageState> self(this);
    const bool ok = co_await life(DialogUtil::showMultiCheckListDialog(items, &billTypesAcceptable));
    if (!ok)
        co_return;
    takeTicked(self->billTypes(), tickedOf(items));
    self->repaint();
}

QCoro::Task<void> WholesaleBillListPageState::selectBillStates()
{
    Rows items = toRows(m_billStates);
    QPointer<WholesaleBillListPageState> self(this);
    // No OK step here: unlike the types, the states have no combination that is refused.
    const bool ok = co_await life(DialogUtil::showMultiCheckListDialog(items, nullptr));
    if (!ok)
        co_return;
    takeTicked(self->m_billStates, tickedOf(items));
    self->repaint();
}

// ---------------------------------------------------------------- the page

namespace {

// A read-only field that opens something on a click; a right click offers 清空数据.
class TapField : public QLineEdit
{
public:
    std::function<void()> onTap;
    // Without this a right click shows no menu at all, not even the line edit's own.
    std::function<void()> onClear;
    explicit TapField(QWidget *parent) : QLineEdit(parent)
    {
        setReadOnly(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Only the left button opens the chooser; the right one is left to contextMenuEvent().
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && onTap)
            onTap();
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (!onClear)
            return;
        QMenu menu(this);
        QAction *clear = menu.addAction(QStringLiteral("清空数据"));
        // exec() returns null when the menu is closed without a choice, so nothing is cleared
        // then.
        if (menu.exec(event->globalPos()) == clear)
            onClear();
    }
};

} // namespace

// The cast holds because state() is the object created in this same initializer.
WholesaleBillListPage::WholesaleBillListPage(QWidget *parent)
    : ListPage(new WholesaleBillListPageState(), parent), m_wholesale(static_cast<WholesaleBillListPageState *>(state()))
{
    // Lets the state ask for a date without knowing any widget.
    m_wholesale->dateChooser = ListDatePickers::chooserFor(this);
    m_addMenu = new QToolButton(this);
    m_addMenu->setObjectName(QStringLiteral("wholesaleAdd"));
    m_addMenu->setIcon(ctl::icon(QStringLiteral("add"), ctl::onSurfaceColor(), 22));
    m_addMenu->setToolTip(QStringLiteral("新增"));
    m_addMenu->setAutoRaise(true);
    m_addMenu->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_addMenu);
    for (const auto &[name, route] : WholesaleBillListPageState::newBillEntries()) {
        QAction *a = menu->addAction(ctl::icon(QStringLiteral("list"), ctl::onSurfaceColor(), 18), name);
        a->setObjectName(route);
        // The route is copied into the handler, as the list of entries is gone once the loop ends.
        connect(a, &QAction::triggered, this, [this, route = route] { Tasks::detach(m_wholesale->startNewBill(route)); });
    }
    m_addMenu->setMenu(menu);
    // Hidden until a state change or a resize lets refreshAddMenu() read the user's rights.
    m_addMenu->hide();
    appBar()->addActionWidget(m_addMenu);
    connect(m_wholesale, &ListPageStateMixin::stateChanged, this, [this] { refreshAddMenu(); });
}

void WholesaleBillListPage::refreshAddMenu() { m_addMenu->setVisible(m_wholesale->canAddBill()); }

void WholesaleBillListPage::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so that the rights decide last whether the button is visible.
    ListPage::resizeEvent(event);
    refreshAddMenu();
}

// A value shown in the header but missing here would stay stale on screen until something else
// changes.
QString WholesaleBillListPage::headerSignature() const
{
    // Typed texts live in their fields; a rebuild while typing would take the focus away.
    const WholesaleBillListPageState &s = *m_wholesale;
    // The seven texts go in with one arg() call, so a "%5" inside a customer name is not taken for
    // a placeholder. For the same reason the counter is formatted apart. A cleared search by bill
    // with the panel open and the counter at 1 gives "0|1||||||||1".
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
               .arg(s.queryType())
               .arg(s.showFilterPanel ? 1 : 0)
               .arg(s.warehouse.name, s.customer.name, s.salesman.name, s.beginDate, s.endDate, s.billTypesText(), s.billStatesText())
           + QStringLiteral("|%1").arg(s.filterGeneration);
}

// Knows the buttons of the latest header only, by the keys byBill, byGoods, query and clear; null
// for any other.
QPushButton *WholesaleBillListPage::toolButton(const QString &key) const { return m_tools.value(key); }

// Found by the label shown beside the box. Null while the panel is folded, and for a code field of
// the other query type.
QLineEdit *WholesaleBillListPage::field(const QString &label) const { return m_fields.value(label); }

// Builds a new header from the state on each call and returns it without a parent, for the caller
// to place.
QWidget *WholesaleBillListPage::headerTopExtraWidget()
{
    WholesaleBillListPageState *s = m_wholesale;
    // Both maps point to widgets of the former header, so they are emptied before new ones are
    // entered.
    m_tools.clear();
    m_fields.clear();
    auto *header = new QWidget();
    header->setObjectName(QStringLiteral("wholesaleHeader"));
    auto *col = new QVBoxLayout(header);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The tool bar: the two query types, then the panel toggle, 查询 and 清空.
    auto *bar = new QWidget(header);
    bar->setFixedHeight(36);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    // Filled marks the query type in use; the button is also entered in m_tools under its key.
    auto button = [&](const QString &key, const QString &text, bool filled) {
        auto *b = new QPushButton(text, bar);
        b->setObjectName(QStringLiteral("wholesale_") + key);
        b->setFlat(!filled);
        if (filled)
            b->setStyleSheet(QStringLiteral("QPushButton { background: palette(highlight); color: palette(highlighted-text); "
                                            "border-radius: 4px; padding: 2px 10px; }"));
        m_tools.insert(key, b);
        return b;
    };
    QPushButton *byBill = button(QStringLiteral("byBill"), QStringLiteral("按批次查"), s->queryType() == 0);
    QPushButton *byGoods = button(QStringLiteral("byGoods"), QStringLiteral("按明细查"), s->queryType() == 1);
    connect(byBill, &QPushButton::clicked, this, [s] { s->setQueryType(0); });
    connect(byGoods, &QPushButton::clicked, this, [s] { s->setQueryType(1); });
    row->addWidget(byBill);
    row->addWidget(byGoods);
    row->addStretch(1);
    m_toggle = new QToolButton(bar);
    m_toggle->setObjectName(QStringLiteral("wholesaleToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setIcon(ctl::icon(s->showFilterPanel ? QStringLiteral("filter_list_off") : QStringLiteral("filter_list"),
                                ctl::onSurfaceColor(), 20));
    m_toggle->setToolTip(QStringLiteral("切换过滤面板"));
    // Folding the panel loses no input, as the values live in the state and not in the boxes.
    connect(m_toggle, &QToolButton::clicked, this, [s] {
        s->showFilterPanel = !s->showFilterPanel;
        s->repaint();
    });
    row->addWidget(m_toggle);
    QPushButton *query = button(QStringLiteral("query"), QStringLiteral("查询"), false);
    QPushButton *clear = button(QStringLiteral("clear"), QStringLiteral("清空"), false);
    for (QPushButton *b : {query, clear}) {
        b->setFlat(false);
        b->setFixedHeight(24);
        row->addWidget(b);
    }
    connect(query, &QPushButton::clicked, this, [s] { Tasks::detach(s->query()); });
    connect(clear, &QPushButton::clicked, this, [s] { s->clearFilter(); });
    col->addWidget(bar);

    m_panel = nullptr;
    if (!s->showFilterPanel)
        return header;

    // The panel: label and box pairs, two to a line on a phone, else as many as fit.
    m_panel = new QWidget(header);
    m_panel->setObjectName(QStringLiteral("wholesalePanel"));
    auto *grid = new QGridLayout(m_panel);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(5);
    const bool phone = Util::isMobileSize(width());
    // On a phone each half of the line gives 60 to the label: a width of 390 leaves (390 - 38) / 2
    // - 60 = 116 for the box. Below 318 it stays at 80.
    const int boxWidth = phone ? std::max(80, (width() - 20 - 10 - 8) / 2 - 60) : 136;
    // A cell takes 60 + 4 + 136 + 5 = 205, so a width of 1280 holds 1264 / 205 = 6 to a line. It
    // is never under 2, because a wide field needs two cells.
    const int perLine = phone ? 2 : std::max(2, (width() - 16) / (60 + 4 + boxWidth + 5));
    // Counts grid cells, not fields: a wide field takes two, and skipped cells count as well.
    int at = 0;
    auto place = [&](const QString &label, QLineEdit *box, bool wide) {
        int span = wide ? 2 : 1;
        // A wide field is not split over two lines. By bill on a phone, seven cells are used
        // before 单据类型: 7 % 2 + 2 is over 2, so cell 7 stays empty and the field starts at 8, the
        // fifth line.
        if (at % perLine + span > perLine)
            at += perLine - at % perLine;
        auto *cell = new QWidget(m_panel);
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto *l = new QLabel(label, cell);
        l->setMinimumWidth(60);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(l);
        box->setParent(cell);
        // A wide box covers what the second cell would hold, label and gaps included: 2 * 136 + 60
        // + 4 + 5 = 341, so its right edge lines up with the boxes of other lines.
        box->setFixedWidth(wide ? 2 * boxWidth + 60 + 4 + 5 : boxWidth);
        line->addWidget(box);
        line->addStretch(1);
        grid->addWidget(cell, at / perLine, at % perLine, 1, span, Qt::AlignLeft);
        at += span;
        m_fields.insert(label, box);
    };
    // The target must be a member of the state, since the handler keeps a reference to it. Typing
    // stores the text without signalling a change, so the box keeps its focus.
    auto typed = [&](const QString &label, QString &target) {
        auto *box = new QLineEdit(m_panel);
        box->setText(target);
        connect(box, &QLineEdit::textEdited, this, [&target](const QString &text) { target = text; });
        place(label, box, false);
    };
    // The box shows a fixed copy of the text. A new choice appears through the rebuild that the
    // changed signature brings.
    auto tapped = [&](const QString &label, const QString &text, std::function<void()> onTap, std::function<void()> onClear, bool wide) {
        auto *box = new TapField(m_panel);
        box->setText(text);
        // A choice longer than its field shows its start (草稿,已作废,…), not its tail.
        box->setCursorPosition(0);
        box->setToolTip(text);
        box->onTap = std::move(onTap);
        box->onClear = std::move(onClear);
        box->addAction(ctl::icon(QStringLiteral("arrow_drop_down"), ctl::onSurfaceColor(), 18), QLineEdit::TrailingPosition);
        place(label, box, wide);
    };
    if (s->queryType() == 0) {
        typed(QStringLiteral("单据编号"), s->billCode);
    } else {
        typed(QStringLiteral("货品编号"), s->goodsCode);
        typed(QStringLiteral("品名"), s->goodsName);
    }
    tapped(QStringLiteral("仓库"), s->warehouse.name, [s] { Tasks::detach(s->selectParty(QStringLiteral("warehouse"))); },
           [s] { s->clearParty(QStringLiteral("warehouse")); }, false);
    tapped(QStringLiteral("客户"), s->customer.name, [s] { Tasks::detach(s->selectParty(QStringLiteral("customer"))); },
           [s] { s->clearParty(QStringLiteral("customer")); }, false);
    typed(QStringLiteral("单据备注"), s->remark);
    tapped(QStringLiteral("开始日期"), s->beginDate, [s] { Tasks::detach(s->selectDate(QStringLiteral("begin"))); },
           [s] {
               s->beginDate.clear();
               s->repaint();
           },
           false);
    tapped(QStringLiteral("截止日期"), s->endDate, [s] { Tasks::detach(s->selectDate(QStringLiteral("end"))); },
           [s] {
               s->endDate.clear();
               s->repaint();
           },
           false);
    tapped(QStringLiteral("销售员"), s->salesman.name, [s] { Tasks::detach(s->selectParty(QStringLiteral("salesman"))); },
           [s] { s->clearParty(QStringLiteral("salesman")); }, false);
    // The two tick lists get no clear action; their ticks are changed in the dialog or by 清空.
    tapped(QStringLiteral("单据类型"), s->billTypesText(), [s] { Tasks::detach(s->selectBillTypes()); }, {}, true);
    tapped(QStringLiteral("单据状态"), s->billStatesText(), [s] { Tasks::detach(s->selectBillStates()); }, {}, true);
    // The column after the last one used takes the spare width, so the cells stay together on the
    // left.
    grid->setColumnStretch(perLine, 1);
    col->addWidget(m_panel);
    return header;
}

