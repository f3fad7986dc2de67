/*
 * Drives the supplier list, which also serves as a picker, and its filter page. Each load first
 * writes the payable right into the filter and starts a rights lookup that runs beside the list
 * request. The answer lands in m_appAddPerms, which both swipe-action methods read, and the list
 * is told to refresh because cards may already be on screen. Swipe actions go through jump(),
 * which packs the supplier into the arguments of the target page. The list page draws its own
 * subtitle with tag chips, relying on prepareRows having decoded the tags.
 */
#include "pages/client/supplier/supplier_pages.h"

#include "pages/client/party/json_text_rows.h"
#include "pages/routes/route_table.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "utils/theme/color_util.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"
#include "widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shared by the lookup in resetAppAddPerms and the ruleHeld tests of the swipe actions, so that
// both sides use the same spelling.
const char *const kInbound = "app_purchase_inbound_detail";
const char *const kReturn = "app_purchase_outbound_return_detail";
const char *const kPayment = "app_payment_detail";
const char *const kCheck = "app_payable_check";

} // namespace

// ---------------------------------------------------------------- list

void SupplierListPageState::commonInitState(const Row &args)
{
    // Turns the opener's "begin_date" and "end_date" into the filter's "created_begin" and
    // "created_end". An empty date is left out instead of being stored as an empty condition; with
    // neither given, an empty object is set.
    Row item = Row::object();
    for (const auto &[arg, key] : {std::pair{"begin_date", "created_begin"}, std::pair{"end_date", "created_end"}}) {
        const QString date = rowText(args, arg);
        if (!date.isEmpty())
            item[key] = toStd(date);
    }
    setDataItem(item);
}

Row SupplierListPageState::defaultDropDownHeaderItemsData() const
{
    // The group choice is put before the base list's own items. It starts on allId, meaning no
    // restriction to one group, and its tap parameters name the page from which a group is picked.
    Row items = Row::array();
    Row group = Row::object();
    group["id"] = "group_id";
    group["name"] = "全部组";
    group["all_name"] = "全部组";
    group["currentId"] = allId;
    Row tap = Row::object();
    tap["idField"] = "group_id";
    tap["nameField"] = "group_name";
    tap["pageName"] = "/client_supplier_group_list";
    group["tapParams"] = tap;
    items.push_back(group);
    // The state item of browse mode is the list behaviour's own.
    for (const Row &item : ListPageStateMixin::defaultDropDownHeaderItemsData())
        items.push_back(item);
    return items;
}

bool SupplierListPageState::canShowPayableMoney() const
{
    // Same rule as on the record page: administrator or explicit right, each compared with the
    // boolean true, so a missing entry hides the debt.
    return perms().value("isadmin", Row()) == Row(true) || perms().value("show_payable_money", Row()) == Row(true);
}

bool SupplierListPageState::beforeLoadData()
{
    // Written on every load and before the base step, so a change of rights reaches the filter
    // with the next load. The rights lookup is detached and does not hold up the rows.
    mutableFilter()["show_payable_money"] = canShowPayableMoney();
    Tasks::detach(resetAppAddPerms());
    return ListPageStateMixin::beforeLoadData();
}

QCoro::Task<void> SupplierListPageState::resetAppAddPerms()
{
    QPointer<SupplierListPageState> self(this);
    QStringList addIds;
    addIds << QString::fromLatin1(kInbound) << QString::fromLatin1(kReturn) << QString::fromLatin1(kPayment)
           << QString::fromLatin1(kCheck);
    QStringList getIds;
    getIds << QString::fromLatin1(kCheck);
    QCoro::Task<std::optional<Row>> lookup = PartyCommon::fetchRulePerms(std::move(addIds), std::move(getIds), pageToken());
    const std::optional<Row> perms = co_await life(std::move(lookup));
    // A lookup without a result ends here and leaves the rights of an earlier load in place.
    if (self->isDisposed() || !perms)
        co_return;
    self->m_appAddPerms = *perms;
    // The rows may have been drawn before the rights arrived; without this signal their swipe
    // actions would still follow the old rights.
    self->emitChanged();
}

void SupplierListPageState::prepareRows(Rows &rows, int first, int last)
{
    PartyCommon::decodeJsonTextLists(rows, first, last, {"tags"});
}

QString SupplierListPageState::payableText(const Row &row)
{
    const Row &v = rowValue(row, "payable_money");
    const double money = v.is_number() ? v.get<double>() : jsonText(v).toDouble();
    return QStringLiteral("¥ ") + QString::number(money, 'f', 2);
}

// The plain-text form of the card's lines. SupplierListPage builds its own labels without calling
// this, so a change of wording or of the rights rule has to be made in both.
QString SupplierListPageState::itemSubTitle(const Row &row) const
{
    QString text = QStringLiteral("供应商编号: ") + rowText(row, "code");
    if (canShowPayableMoney())
        text += QStringLiteral("\n应付欠款: ") + payableText(row);
    return text;
}

SlidableActionDesc SupplierListPageState::jump(const Row &row, const QString &label, const QString &route,
                                               const QColor &colour, bool statement) const
{
    // A statement takes the supplier's code and a bill takes the discount; id and name go with
    // both. The argument names match those used by jumps() on the record page.
    Row args = Row::object();
    args["supplier_id"] = toStd(rowText(row, "id"));
    if (statement)
        args["supplier_code"] = toStd(rowText(row, "code"));
    args["supplier_name"] = toStd(rowText(row, "name"));
    if (!statement)
        args["supplier_discount"] = rowValue(row, "discount");
    SlidableActionDesc d;
    d.type = QStringLiteral("custom");
    d.label = label;
    d.icon = QStringLiteral("list");
    d.backgroundColor = colour;
    // Route and arguments are captured by value, so the action does not depend on the row, which a
    // reload may replace. Without a navigator the press does nothing.
    d.onPressed = [route, args] {
        if (Navigator *nav = Navigator::instance())
            Tasks::detach(nav->push(route, args));
    };
    return d;
}

QList<SlidableActionDesc> SupplierListPageState::startSlidableActions(const Row &row)
{
    // An open type other than 0 gets no actions on this side; slidableActions offers the record
    // instead.
    if (openType() != 0)
        return {};
    const QColor teal(0x00, 0x96, 0x88);
    QList<SlidableActionDesc> actions;
    // Interface kind 1 is limited to the payable statement and returns before the bills are looked
    // at. For other kinds the statement is left to slidableActions, and up to three bills appear
    // here, one per right held.
    if (AppUtil::currentUiType() == 1) {
        if (PartyCommon::ruleHeld(m_appAddPerms, QString::fromLatin1(kCheck)))
            actions << jump(row, QStringLiteral("对账"), QStringLiteral("/client_payable_check"), teal, true);
        return actions;
    }
    if (PartyCommon::ruleHeld(m_appAddPerms, QString::fromLatin1(kInbound)))
        actions << jump(row, QStringLiteral("采购"), QStringLiteral("/client_purchase_inbound_detail"), QColor(0x4C, 0xAF, 0x50), false);
    if (PartyCommon::ruleHeld(m_appAddPerms, QString::fromLatin1(kReturn)))
        actions << jump(row, QStringLiteral("退货"), QStringLiteral("/client_purchase_outbound_return_detail"),
                        QColor(0x60, 0x7D, 0x8B), false);
    if (PartyCommon::ruleHeld(m_appAddPerms, QString::fromLatin1(kPayment)))
        actions << jump(row, QStringLiteral("付款"), QStringLiteral("/client_payment_detail"), teal, false);
    return actions;
}

QList<SlidableActionDesc> SupplierListPageState::slidableActions(const Row &row)
{
    QList<SlidableActionDesc> actions;
    // With a non-zero open type the first action opens the record; otherwise it is the statement,
    // if that right is held. Phone and e-mail follow in either case, with the row's values passed
    // on even when empty.
    if (openType() != 0)
        actions << detailSlidableAction(row);
    else if (PartyCommon::ruleHeld(m_appAddPerms, QString::fromLatin1(kCheck)))
        actions << jump(row, QStringLiteral("对账"), QStringLiteral("/client_payable_check"), QColor(0x00, 0x96, 0x88), true);
    SlidableActionDesc tel;
    tel.type = QStringLiteral("tel");
    tel.params = rowText(row, "mobile");
    SlidableActionDesc email;
    email.type = QStringLiteral("email");
    email.params = rowText(row, "email");
    actions << tel << email;
    return actions;
}

// ---------------------------------------------------------------- filter

QStringList SupplierFilterPageState::formFields() const
{
    return {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("contact"), QStringLiteral("mobile"),
            QStringLiteral("created_begin"), QStringLiteral("created_end")};
}

// The keys repeat the names in formFields, and a field added there needs its settings here too.
// The two creation dates get theirs from the shared helper.
QHash<QString, FilterFieldSettings> SupplierFilterPageState::fieldSettings() const
{
    QHash<QString, FilterFieldSettings> f;
    auto text = [](const QString &label, int max) {
        FilterFieldSettings s;
        s.labelText = label;
        s.maxLength = max;
        return s;
    };
    FilterFieldSettings code = text(QStringLiteral("供应商编号"), 20);
    code.textCapitalization = TextCapitalization::Characters;
    f.insert(QStringLiteral("code"), code);
    f.insert(QStringLiteral("name"), text(QStringLiteral("供应商名称"), 50));
    f.insert(QStringLiteral("contact"), text(QStringLiteral("联系人"), 50));
    f.insert(QStringLiteral("mobile"), text(QStringLiteral("手机号码"), 50));
    addCreatedDateFields(f);
    return f;
}

// ---------------------------------------------------------------- view

namespace {

// The card shows the supplier's tags as outlined chips under the code.
class SupplierListPage : public ListPage
{
public:
    SupplierListPage() : ListPage(new SupplierListPageState) {}

protected:
    QWidget *itemSubTitleBuilder(int index) override
    {
        // The cast holds because the constructor creates this state type. The row below is a
        // reference into the state's data and is used only while the card is being built.
        auto *s = static_cast<SupplierListPageState *>(state());
        const Row &r = s->datas()[static_cast<size_t>(index)];
        auto *box = new QWidget();
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        auto *code = new QLabel(QStringLiteral("供应商编号: ") + rowText(r, "code"), box);
        code->setObjectName(QStringLiteral("listCardSubtitle"));
        code->setStyleSheet(QStringLiteral("font-size:12px;color:%1;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6))));
        col->addWidget(code);
        const Row &tags = rowValue(r, "tags");
        // Expects the list that prepareRows made of the tags. Anything else, or an empty list,
        // adds no chip row, so the card has no blank gap.
        if (tags.is_array() && !tags.empty()) {
            auto *chips = new QWidget(box);
            auto *wrap = new WrapLayout(chips, 5, 5);
            wrap->setContentsMargins(0, 0, 0, 0);
            for (const Row &t : tags) {
                TagOptions o;
                o.filled = false;
                o.margin = QMargins();
                // A colour that cannot be read falls back to grey for the outline and to the
                // normal text colour for the name.
                o.color = ColorUtil::hexStringColor(rowText(t, "background_color"), QColor(Qt::gray));
                o.textColor = ColorUtil::hexStringColor(rowText(t, "foreground_color"), ctl::onSurfaceColor());
                wrap->addWidget(WidgetUtil::tagWidget(rowText(t, "name"), o, chips));
            }
            col->addWidget(chips);
        }
        // Checked again for each card, so the debt stays hidden without the right even if the row
        // carries an amount.
        if (s->canShowPayableMoney()) {
            // The label's text is markup, so the amount is escaped before it goes in.
            auto *money = new QLabel(QStringLiteral("应付欠款:  <b style=\"color:%1\">%2</b>")
                                         .arg(ctl::css(ctl::primaryColor()), SupplierListPageState::payableText(r).toHtmlEscaped()),
                                     box);
            money->setObjectName(QStringLiteral("supplierPayable"));
            money->setStyleSheet(QStringLiteral("font-size:12px;"));
            col->addWidget(money);
        }
        return box;
    }
};

} // namespace

void registerSupplierPages()
{
    // Each factory makes a new page with a state of its own, so two open supplier lists share no
    // filter or rows.
    routes::registerPage(QStringLiteral("/client_supplier_list"), [] { return static_cast<Page *>(new SupplierListPage); });
    routes::registerPage(QStringLiteral("/client_supplier_filter"),
                         [] { return static_cast<Page *>(new FilterPage(new SupplierFilterPageState)); });
}
