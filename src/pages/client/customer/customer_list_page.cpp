/*
 * Drives the customer list, both for browsing and for picking a customer. The opening arguments
 * are kept first, then extraInitState turns them and two options into the header's salesman, the
 * date filter and the decision whether the first load runs by itself. Before a load the filter
 * gets flags for what the user may see, while the jump rights are fetched alongside into
 * m_appAddPerms, which the swipe actions read. Tags are decoded as rows arrive, and the view draws
 * each row's subtitle from that data.
 */
#include "pages/client/customer/customer_list_page.h"

#include "pages/client/party/json_text_rows.h"
#include "pages/client/party/party_common.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/theme/color_util.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace classic {

namespace {

// The item starts at allId with the same label in name and all_name. A later preset overwrites
// name only, so all_name still holds the "all" label. Without appTitle the tap parameters carry no
// "arguments" key.
Row pickerItem(const char *id, const char *name, const char *idField, const char *nameField, const char *page,
               const char *appTitle = nullptr)
{
    Row tap = Row::object();
    tap["idField"] = idField;
    tap["nameField"] = nameField;
    tap["pageName"] = page;
    if (appTitle) {
        Row arguments = Row::object();
        arguments["appTitle"] = appTitle;
        tap["arguments"] = std::move(arguments);
    }
    Row item = Row::object();
    item["id"] = id;
    item["name"] = name;
    item["all_name"] = name;
    item["currentId"] = ListPageStateMixin::allId;
    item["tapParams"] = std::move(tap);
    return item;
}

// The swipe actions look up these same ids with ruleHeld, so a new jump needs its id here as well
// or its right is never asked for.
QStringList jumpAppIds()
{
    return {QStringLiteral("app_sale_outbound_detail"), QStringLiteral("app_sale_inbound_return_detail"),
            QStringLiteral("app_receipt_detail"), QStringLiteral("app_receivable_check")};
}

// An option that comes back null counts as off and never reaches toBool.
bool optionOn(const Row &value) { return !value.is_null() && OptionSetting::toBool(value); }

} // namespace

Row CustomerListPageState::defaultDropDownHeaderItemsData() const
{
    Row items = Row::array();
    items.push_back(pickerItem("region_id", "全部区域", "region_id", "region_name", "/client_region_list"));
    items.push_back(pickerItem("category_id", "全部分类", "category_id", "category_name", "/client_customer_base_category_list"));
    items.push_back(pickerItem("group_id", "全部组", "group_id", "group_name", "/client_customer_group_list"));
    items.push_back(pickerItem("salesman_id", "全部业务员", "salesman_id", "salesman_name", "/pf_salesman_list", "选择业务员"));
    // The framework's state item in browse mode ("已启用"), none when picking.
    for (const Row &item : ListPageStateMixin::defaultDropDownHeaderItemsData())
        items.push_back(item);
    return items;
}

QList<OrderItem> CustomerListPageState::defaultOrderItems() const
{
    return {{QStringLiteral("updated_date"), QStringLiteral("更新日期"), -1},
            {QStringLiteral("code"), QStringLiteral("客户编号"), 0},
            {QStringLiteral("name"), QStringLiteral("客户名称"), 0},
            {QStringLiteral("receivable_money"), QStringLiteral("欠款金额"), 0},
            {QStringLiteral("nonaccess_days"), QStringLiteral("未拿货天数"), 0}};
}

// Runs ahead of extraInitState, which reads these three members to fill the filter and decide on
// the first load.
void CustomerListPageState::commonInitState(const Row &args)
{
    m_beginDate = rowText(args, "begin_date");
    m_endDate = rowText(args, "end_date");
    // Only the boolean forces the first load.
    const Row &force = rowValue(args, "auto_reload");
    // The text "true" or the number 1 leaves this false.
    m_forceLoad = force.is_boolean() && force.get<bool>();
}

QCoro::Task<void> CustomerListPageState::extraInitState()
{
    QPointer<CustomerListPageState> self(this);
    // Off before the first suspension, so the flag stays down while the options are still being
    // read.
    m_autoLoad = false;
    // A failing read keeps the first load back, silently.
    try {
        Row limit = co_await life(OptionUtil::getOption(QStringLiteral("customer_default_limit_salesman")));
        // Only a user bound to a salesman gets the preset; with no binding the header item keeps
        // allId and its "全部业务员" label.
        if (optionOn(limit)) {
            const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
            const QString salesman = user ? rowText(*user, "bind_pf_salesman_id") : QString();
            if (!salesman.isEmpty()) {
                for (Row &item : self->mutableHeaderItems()) {
                    if (rowText(item, "id") == QLatin1String("salesman_id")) {
                        item["currentId"] = toStd(salesman);
                        item["name"] = toStd(rowText(*user, "bind_pf_salesman_name"));
                    }
                }
            }
        }
        // The keys are the filter form's own date fields. An empty date is left out rather than
        // sent as empty text: with only begin_date passed, the item holds created_begin alone.
        Row values = Row::object();
        if (!self->m_beginDate.isEmpty())
            values["created_begin"] = toStd(self->m_beginDate);
        if (!self->m_endDate.isEmpty())
            values["created_end"] = toStd(self->m_endDate);
        self->setDataItem(std::move(values));
        // A forced load leaves before the manual-load option is read, so that option can't hold it
        // back. A failure in the reads above still does, as it jumps past this point.
        if (self->m_forceLoad) {
            self->m_autoLoad = true;
            co_return;
        }
        Row manual = co_await life(OptionUtil::getOption(QStringLiteral("customer_list_manual_load")));
        if (self)
            self->m_autoLoad = !optionOn(manual);
    } catch (...) {
        // The catch takes everything, including what ends the coroutine when the page is gone, so
        // that case has to be passed on before the rest is treated as a failed read.
        life.rethrowIfGone();
        if (self)
            self->m_autoLoad = false;
    }
}

// One right decides three things that must agree: the flag in the request, the column in the table
// and the debt line under the customer's name.
bool CustomerListPageState::canShowReceivableMoney() const { return permHas(perms(), "show_receivable_money"); }
bool CustomerListPageState::canShowStoredMoney() const { return permHas(perms(), "show_stored_money"); }

bool CustomerListPageState::beforeLoadData()
{
    Row &f = mutableFilter();
    // The flags below are written by key, so a filter that is not an object is replaced by an
    // empty one first.
    if (!f.is_object())
        f = Row::object();
    f["show_receivable_money"] = canShowReceivableMoney();
    f["show_stored_money"] = canShowStoredMoney();
    // Tags are asked for only while browsing, matching itemSubTitleBuilder, which draws none while
    // picking.
    f["show_tags"] = !isPicking();
    f["show_nonaccess_days"] = true;
    // Detached, so the load doesn't wait for the rights. Until they arrive the swipe actions go by
    // the rights already held; the lookup then announces the change itself.
    Tasks::detach(resetAppAddPerms());
    return ListPageStateMixin::beforeLoadData();
}

QCoro::Task<void> CustomerListPageState::resetAppAddPerms()
{
    QPointer<CustomerListPageState> self(this);
    QStringList addIds = jumpAppIds();
    // The receivable check is asked for in both lists, the three bills only in the add list.
    QStringList getIds(QStringLiteral("app_receivable_check"));
    QCoro::Task<std::optional<Row>> lookup = PartyCommon::fetchRulePerms(std::move(addIds), std::move(getIds), pageToken());
    std::optional<Row> perms = co_await life(std::move(lookup));
    // A lookup without a result keeps the earlier rights instead of clearing them, and a disposed
    // page is neither changed nor notified.
    if (self->isDisposed() || !perms)
        co_return;
    self->m_appAddPerms = std::move(*perms);
    self->emitChanged();
}

// The view draws tags only from an array, so tags left as JSON text would not show at all.
void CustomerListPageState::prepareRows(Rows &rows, int first, int last)
{
    PartyCommon::decodeJsonTextLists(rows, first, last, {"tags"});
}

// Drops the money columns the user has no right to see and keeps the others in their order. The
// kept columns are gathered in a new array because removing them from dataColumns inside the loop
// would upset the iteration.
std::optional<ListTableConfig> CustomerListPageState::initDataTableConfig() const
{
    std::optional<ListTableConfig> config = ListPageStateMixin::initDataTableConfig();
    if (!config)
        return config;
    Row kept = Row::array();
    for (const Row &column : config->dataColumns) {
        const QString field = rowText(column, "field");
        if (field == QLatin1String("receivable_money") && !canShowReceivableMoney())
            continue;
        if (field == QLatin1String("stored_money") && !canShowStoredMoney())
            continue;
        kept.push_back(column);
    }
    config->dataColumns = std::move(kept);
    config->allowSorting = false;
    return config;
}

QString CustomerListPageState::itemName(const Row &row) { return customerDisplayName(row); }

QString CustomerListPageState::itemSubTitle(const Row &row) const { return QStringLiteral("客户编号: ") + rowText(row, "code"); }

// The category comes first, in its own colour, and is left out when the customer has none.
QList<ListCardTag> CustomerListPageState::itemTrailingTags(const Row &row) const
{
    QList<ListCardTag> tags;
    const QString category = rowText(row, "category_name");
    if (!category.isEmpty()) {
        ListCardTag tag;
        tag.text = category;
        tag.color = ColorUtil::hexStringColor(rowText(row, "category_background_color"));
        tags << tag;
    }
    // Then "未启用" on a customer not in force.
    tags << ListPageStateMixin::itemTrailingTags(row);
    return tags;
}

SlidableActionDesc CustomerListPageState::jumpAction(const QString &key, const QString &label, const QColor &color, const Row &row)
{
    SlidableActionDesc d;
    d.type = QStringLiteral("custom");
    d.label = label;
    d.icon = QStringLiteral("list");
    d.backgroundColor = color;
    d.foregroundColor = QColor(Qt::white);
    QPointer<CustomerListPageState> self(this);
    // The closure holds its own copy of the row, so a reload of the list can't change which
    // customer the jump is for. The guarded pointer makes a tap after the page is gone do nothing.
    d.onPressed = [self, key, row] {
        if (self)
            self->runJump(key, row);
    };
    return d;
}

// Offers nothing while picking. UI type 1 gets the receivable check alone; other types get up to
// three bills, each by its own right, so a user holding only app_receipt_detail sees just "收款".
QList<SlidableActionDesc> CustomerListPageState::startSlidableActions(const Row &row)
{
    QList<SlidableActionDesc> out;
    if (isPicking())
        return out;
    auto held = [&](const char *app) { return PartyCommon::ruleHeld(m_appAddPerms, QString::fromLatin1(app)); };
    if (AppUtil::currentUiType() != 1) {
        if (held("app_receipt_detail"))
            out << jumpAction(QStringLiteral("receipt"), QStringLiteral("收款"), QColor(0x43A047), row);
        if (held("app_sale_outbound_detail"))
            out << jumpAction(QStringLiteral("sale_outbound"), QStringLiteral("销售"), QColor(0x009688), row);
        if (held("app_sale_inbound_return_detail"))
            out << jumpAction(QStringLiteral("sale_inbound_return"), QStringLiteral("退货"), QColor(0x607D8B), row);
    } else if (held("app_receivable_check")) {
        out << jumpAction(QStringLiteral("receivable_check"), QStringLiteral("对账"), QColor(0x009688), row);
    }
    return out;
}

// The first action depends on the mode: details while picking, otherwise the receivable check if
// the right is held. Phone and mail follow in both modes.
QList<SlidableActionDesc> CustomerListPageState::slidableActions(const Row &row)
{
    QList<SlidableActionDesc> out;
    if (isPicking())
        out << detailSlidableAction(row);
    else if (PartyCommon::ruleHeld(m_appAddPerms, QStringLiteral("app_receivable_check")))
        out << jumpAction(QStringLiteral("receivable_check"), QStringLiteral("对账"), QColor(0x009688), row);
    SlidableActionDesc tel;
    tel.type = QStringLiteral("tel");
    // The landline wins and the mobile number stands in when it is empty; with neither, the
    // parameter is empty text.
    tel.params = rowText(row, "tel").isEmpty() ? rowText(row, "mobile") : rowText(row, "tel");
    out << tel;
    SlidableActionDesc mail;
    mail.type = QStringLiteral("email");
    mail.params = rowText(row, "email");
    out << mail;
    return out;
}

// The key picks both the arguments and the route. The discount goes only with the two sales bills
// and the code only with the receivable check; a receipt gets just id and name.
void CustomerListPageState::runJump(const QString &key, const Row &row)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        return;
    Row args = Row::object();
    args["customer_id"] = rowValue(row, "id");
    if (key == QLatin1String("receivable_check"))
        args["customer_code"] = rowValue(row, "code");
    args["customer_name"] = toStd(itemName(row));
    if (key == QLatin1String("sale_outbound") || key == QLatin1String("sale_inbound_return"))
        args["customer_discount"] = rowValue(row, "discount");
    // The bill routes are built from the key: "sale_outbound" becomes
    // "/client_sale_outbound_detail". The receivable check has no "_detail" ending, so it is
    // spelled out.
    const QString route = key == QLatin1String("receivable_check") ? QStringLiteral("/client_receivable_check")
                                                                  : QStringLiteral("/client_") + key + QStringLiteral("_detail");
    Tasks::detach(nav->push(route, std::move(args)));
}

// ---------------------------------------------------------------- view

CustomerListPage::CustomerListPage(QWidget *parent)
    : CustomerListPage(new CustomerListPageState, parent)
{
}

// The default constructor comes through here too, with a new state of its own.
CustomerListPage::CustomerListPage(CustomerListPageState *state, QWidget *parent)
    : ListPage(state, parent)
{
}

// Builds up to three lines: code, tags, then debt and idle days. The index must lie within
// datas(), as the access is unchecked. The box is returned without a parent, while what it holds
// is parented inside it and goes when it goes.
QWidget *CustomerListPage::itemSubTitleBuilder(int index)
{
    CustomerListPageState *s = customerState();
    const Row &row = s->datas()[static_cast<size_t>(index)];
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *code = new QLabel(s->itemSubTitle(row), box);
    code->setObjectName(QStringLiteral("customerCode"));
    QFont small = code->font();
    small.setPixelSize(12);
    code->setFont(small);
    column->addWidget(code);
    // The tags were decoded when the reply came; painting only reads them.
    const Row &tags = rowValue(row, "tags");
    // Testing for an array keeps tags that are missing or still text from being walked, and an
    // empty list adds no blank line.
    if (!s->isPicking() && tags.is_array() && !tags.empty()) {
        auto *wrap = new QWidget(box);
        wrap->setObjectName(QStringLiteral("customerTags"));
        auto *flow = new WrapLayout(wrap, 5, 5);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const Row &tag : tags) {
            TagOptions o;
            o.filled = false;
            o.margin = QMargins();
            o.fontSize = 11;
            o.color = ColorUtil::hexStringColor(rowText(tag, "background_color"));
            o.textColor = ColorUtil::hexStringColor(rowText(tag, "foreground_color"));
            flow->addWidget(WidgetUtil::tagWidget(rowText(tag, "name"), o, wrap));
        }
        column->addWidget(wrap);
    }
    const bool debt = s->canShowReceivableMoney();
    const qint64 days = rowInt(row, "nonaccess_days");
    // The line exists only if it has something to show: without the debt right and with 0 days it
    // is left out, so no empty gap appears.
    if (debt || days > 0) {
        auto *line = new QWidget(box);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(5);
        auto value = [&](const QString &text) {
            auto *l = new QLabel(text, line);
            QFont f = small;
            f.setBold(true);
            l->setFont(f);
            l->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::primaryColor().name()));
            return l;
        };
        auto label = [&](const QString &text) {
            auto *l = new QLabel(text, line);
            l->setFont(small);
            return l;
        };
        if (debt) {
            h->addWidget(label(QStringLiteral("客户欠款:")));
            // Always two decimals and no thousands separator: 1234.5 shows as "¥ 1234.50". A debt
            // of zero is shown too, unlike zero days.
            h->addWidget(value(QStringLiteral("¥ ") + QString::number(rowNum(row, "receivable_money"), 'f', 2)));
        }
        // The stretch pushes the days to the right edge, even when no debt stands to their left.
        h->addStretch(1);
        if (days > 0) {
            h->addWidget(label(QStringLiteral("未拿货天数:")));
            h->addWidget(value(QString::number(days)));
        }
        column->addWidget(line);
    }
    return box;
}

} // namespace classic
