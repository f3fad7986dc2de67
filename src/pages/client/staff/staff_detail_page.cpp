/*
 * Runs the record page of one staff member: it describes the fields, fills them from a loaded
 * record, handles the pickers and builds the body of a save. Typed texts live in the form fields,
 * picked ids and switches in data, role ids in multiSelectedIds and the allowed interfaces in
 * m_allowedUi. afterReload() fills these stores from the record, the pickers and toggles change
 * them, and getSavePostData() gathers them again. A value added to the page therefore needs a
 * place in both the loading and the saving method. The interface choices come from the
 * process-wide account binding, with fallbacks when it offers none.
 */
#include "pages/client/staff/staff_detail_page.h"

#include "mixins/detail_change_sink.h"
#include "mixins/simple_detail_page_state_mixin.h"
#include "pages/client/party/party_common.h"
#include "pages/client/staff/staff_pages.h"
#include "utils/messages/navigator.h"
#include "utils/messages/pick_sheets.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "utils/text/validator_util.h"
#include "utils/util.h"

namespace {

const QString kCode = QStringLiteral("code");
const QString kName = QStringLiteral("name");
const QString kRemark = QStringLiteral("remark");
const QString kCreatedAt = QStringLiteral("created_at");
const QString kRoleNames = QStringLiteral("role_names");
const QString kShopNames = QStringLiteral("shop_names");
const QString kPositionName = QStringLiteral("position_name");
const QString kAddBillPage = QStringLiteral("add_bill_page_name");
const QString kMobileUiId = QStringLiteral("mobile_ui_id");
const QString kCustomUiId = QStringLiteral("custom_ui_id");
const QString kMobileUiList = QStringLiteral("mobile_ui_list");
const QString kRoles = QStringLiteral("roles");

// Ids are stored as text whatever type they had, so choices can be compared with a stored id as
// strings.
Row choice(const QString &id, const QString &name)
{
    Row c = Row::object();
    c["id"] = toStd(id);
    c["name"] = toStd(name);
    return c;
}

// Gives null when the binding is not loaded or is not an object; callers test the type of the
// result before using it.
Row bindValue(const char *key)
{
    if (!AppUtil::accountBindInfo || !AppUtil::accountBindInfo->is_object())
        return Row();
    return rowValue(*AppUtil::accountBindInfo, key);
}

// The picker fields: their record keys and the list each opens (none: the page's own choice).
struct Picker {
    const char *field;
    const char *idKey;
    const char *route;
};
// The id key cannot be derived from the field name: position_name goes with position. Every field
// in the picker table of fieldConfigList() needs a row here.
const Picker kPickers[] = {
    {"bind_pf_salesman_name", "bind_pf_salesman_id", "/pf_salesman_list"},
    {"default_customer_name", "default_customer_id", "/customer_list"},
    {"default_warehouse_name", "default_warehouse_id", "/warehouse_list"},
    {"default_supplier_name", "default_supplier_id", "/client_supplier_list"},
    {"superior_name", "superior_id", "/client_staff_list"},
    {"add_bill_page_name", "add_bill_page_id", nullptr},
    {"position_name", "position", nullptr},
};

const Picker *pickerOf(const QString &field)
{
    for (const Picker &p : kPickers)
        if (field == QLatin1String(p.field))
            return &p;
    return nullptr;
}

} // namespace

// Fields that are not text inputs. They get a model carrying just their own name as type, and
// afterReload() writes no field text for them.
const QStringList &StaffDetailPageState::ownControls()
{
    static const QStringList keys{QStringLiteral("isadmin"), QStringLiteral("bill_goods_manual_load"), kMobileUiList};
    return keys;
}

QList<NamedFieldConfig> StaffDetailPageState::fieldConfigList() const
{
    auto field = [](const QString &label, int max) {
        DetailFieldConfig c;
        c.labelText = label;
        c.maxLength = max;
        return c;
    };
    // The text is trimmed before the check, so blanks alone count as no input for the code and the
    // name.
    auto required = [](const QString &label) {
        return [label](const QString &text) { return ValidatorUtil::lengthMaxRequired(text.trimmed(), 50, label); };
    };
    DetailFieldConfig code = field(QStringLiteral("员工编号"), 50);
    code.textCapitalization = TextCapitalization::Characters;
    code.keyboardType = KeyboardType::Number;
    code.readOnlyBySet = true;
    code.validatorFunc = required(code.labelText);
    DetailFieldConfig name = field(QStringLiteral("员工姓名"), 50);
    name.validatorFunc = required(name.labelText);
    DetailFieldConfig email = field(QStringLiteral("电子邮箱"), 300);
    email.keyboardType = KeyboardType::Email;
    DetailFieldConfig mobile = field(QStringLiteral("手机号码"), 50);
    mobile.keyboardType = KeyboardType::Phone;
    DetailFieldConfig roles = field(QStringLiteral("所属角色"), 50);
    roles.readOnly = true;
    DetailFieldConfig shops;
    shops.labelText = QStringLiteral("所属店铺(在店铺详情页面中设置)");
    shops.readOnly = true;
    DetailFieldConfig created;
    created.labelText = QStringLiteral("创建时间");
    created.readOnly = true;
    QList<NamedFieldConfig> list{{kCode, code}, {kName, name}, {QStringLiteral("email"), email},
                                 {QStringLiteral("mobile"), mobile}, {kRoleNames, roles}, {kShopNames, shops}};
    const std::pair<const char *, const char *> pickers[] = {
        {"add_bill_page_name", "默认开单模块"},     {"bind_pf_salesman_name", "绑定销售员"},
        {"default_customer_name", "默认开单客户/店铺"}, {"default_warehouse_name", "默认开单仓库"},
        {"default_supplier_name", "默认开单供应商"},   {"position_name", "职位"},
        {"superior_name", "上级领导"}};
    for (const auto &[key, label] : pickers) {
        DetailFieldConfig c = field(QString::fromUtf8(label), 50);
        c.readOnly = true;
        c.extra["clearable"] = true;
        // Used without a null check, which holds because each key listed above has its row in
        // kPickers.
        const Picker *p = pickerOf(QString::fromUtf8(key));
        Row tap = Row::object();
        tap["idField"] = p->idKey;
        tap["nameField"] = key;
        c.tapParams = tap;
        list.append({QString::fromUtf8(key), c});
    }
    list.append({kRemark, field(QStringLiteral("备注信息"), 300)});
    list.append({kCreatedAt, created});
    return list;
}

QList<QStringList> StaffDetailPageState::fromGroupFieldsList() const
{
    return {{kName, kCode, QStringLiteral("email"), QStringLiteral("mobile")},
            {QStringLiteral("bind_pf_salesman_name"), kRoleNames, kShopNames, kPositionName, QStringLiteral("superior_name")},
            {QStringLiteral("isadmin"), QStringLiteral("bill_goods_manual_load"), kMobileUiId, kCustomUiId, kMobileUiList},
            {kAddBillPage, QStringLiteral("default_customer_name"), QStringLiteral("default_warehouse_name"),
             QStringLiteral("default_supplier_name")},
            {kRemark, kCreatedAt}};
}

// A cast of null is null, so an origin that is not found and one that is another kind of page are
// both turned down.
bool StaffDetailPageState::acceptsFromState(const Row &fromState) const
{
    return dynamic_cast<StaffListPageState *>(DetailChangeSink::find(fromState)) != nullptr;
}

// Works in three steps: the page's own controls return at once, the two interface dropdowns are
// built by hand, and the other fields start from the shared text model and gain a tap handler when
// the page is editable.
std::optional<FormFieldModel> StaffDetailPageState::formFieldModelByField(const QString &field)
{
    // The handlers below can outlive the page, so they hold this guarded pointer and test it
    // before use.
    QPointer<StaffDetailPageState> self(this);
    if (ownControls().contains(field)) {
        FormFieldModel m;
        m.fieldType = field;
        return m;
    }
    if (field == kMobileUiId || field == kCustomUiId) {
        FormFieldModel m;
        m.fieldType = QStringLiteral("DropdownButtonFormField");
        m.labelText = field == kMobileUiId ? QStringLiteral("界面类型") : QStringLiteral("自定义界面");
        m.readOnly = !editable;
        if (field == kMobileUiId) {
            m.items = mobileUiChoices();
            // The first choice is only the starting value; the loop replaces it when the stored id
            // is among the items, to which mobileUiChoices() adds a stored text id that the
            // account's list lacks.
            m.value = m.items.empty() ? Row("") : m.items[0]["id"];
            const QString stored = rowText(data, "mobile_ui_id");
            for (const Row &c : m.items)
                if (rowText(c, "id") == stored)
                    m.value = c["id"];
        } else {
            m.items = customUiChoices();
            // The value has to be one of the items, so customUiShown() picks it from the same
            // list.
            m.value = toStd(customUiShown());
        }
        // The edit mode is tested again when the value changes, since it may differ from the mode
        // in which the model was built. The choice goes into data, from where it is saved.
        m.onChanged = [self, field](const Row &value) {
            if (self && self->editable) {
                self->data[toStd(field)] = value;
                self->rebuild();
            }
        };
        return m;
    }
    // Set in fieldConfigList() for the picker fields. A missing entry does not equal true, so the
    // other fields get no clear button.
    const bool clearable = rowValue(fieldConfigs().value(field).extra, "clearable") == Row(true);
    FormSuffix suffix;
    if (clearable && editable)
        suffix = clearSuffixIcon(field);
    std::optional<FormFieldModel> m = getFormFieldModel(field, {}, suffix);
    if (!m)
        return m;
    m->maxLines = field == kRemark ? std::optional<int>(2) : std::nullopt;
    // Both texts are only displayed, even in edit mode, so no input limit applies to them.
    if (field == kShopNames || field == kCreatedAt) {
        m->readOnly = true;
        m->maxLength.reset();
    }
    // Everything below only adds pickers, so a record that is merely viewed opens none.
    if (!editable)
        return m;
    if (field == kRoleNames) {
        m->onTap = [self] {
            if (self)
                start(self->multiSelectSimpleItem(kRoles, kRoles, QStringLiteral("/client_perm_role_list"), kRoleNames));
        };
    } else if (field == kPositionName) {
        m->onTap = [self] {
            if (self)
                start(self->selectPosition());
        };
    } else if (field == kAddBillPage) {
        m->onTap = [self] {
            if (self)
                start(self->selectAddBillPage());
        };
    } else if (const Picker *p = pickerOf(field); p && p->route) {
        // Only pickers with a route get here; the position and the billing page have none and are
        // handled by their own branches above.
        const QString idKey = QString::fromUtf8(p->idKey);
        const QString route = QString::fromUtf8(p->route);
        m->onTap = [self, idKey, field, route] {
            if (self)
                start(self->selectSimpleItem(idKey, field, route));
        };
    }
    return m;
}

// Only a JSON true counts as on; a missing key, null or the number 1 reads as off.
bool StaffDetailPageState::switchValue(const QString &key) const
{
    return rowValue(data, toStd(key)) == Row(true);
}

// Ignored outside edit mode, so a control that is still tapped then cannot change the record.
void StaffDetailPageState::setSwitch(const QString &key, bool on)
{
    if (!editable)
        return;
    data[toStd(key)] = on;
    rebuild();
}

// The result is an object in every case, so callers can look up keys and iterate without testing
// for null.
Row StaffDetailPageState::customMobileUi() const
{
    const Row ui = bindValue("custom_mobile_ui");
    return ui.is_object() ? ui : Row::object();
}

// Builds the list in three stages: the account's own kinds, a single default if there are none,
// then the stored kind if it is not among them. With kinds a and b and a stored c the result is a,
// b, c.
Row StaffDetailPageState::mobileUiChoices() const
{
    Row choices = Row::array();
    const Row list = bindValue("mobile_ui_list");
    if (list.is_array())
        for (const Row &e : list)
            choices.push_back(choice(jsonText(rowValue(e, "id")), jsonText(rowValue(e, "name"))));
    if (choices.empty())
        choices.push_back(choice(QStringLiteral("corvane"), QStringLiteral("默认开单界面")));
    // A stored kind the account set no longer offers stays shown as itself until the user picks:
    // showing another entry would save a value that is not the one shown.
    const Row &stored = rowValue(data, "mobile_ui_id");
    // Only a text id that is not empty is added; otherwise the list stays as built so far.
    if (stored.is_string() && !stored.get<std::string>().empty()) {
        const QString id = jsonText(stored);
        bool known = false;
        for (const Row &c : choices)
            known = known || rowText(c, "id") == id;
        if (!known)
            choices.push_back(choice(id, id));
    }
    return choices;
}

// The binding is either one interface description, recognised by nav_items, or a map from id to
// description. Only the map offers choices, and entries without a name are left out: a named
// "Front" and b without a name give just a. The default entry keeps the list from ever being
// empty.
Row StaffDetailPageState::customUiChoices() const
{
    Row choices = Row::array();
    const Row ui = customMobileUi();
    if (!ui.empty() && !ui.contains("nav_items"))
        for (const auto &[key, entry] : ui.items())
            if (!rowText(entry, "name").isEmpty())
                choices.push_back(choice(QString::fromStdString(key), rowText(entry, "name")));
    if (choices.empty())
        choices.push_back(choice(QStringLiteral("default"), QStringLiteral("默认界面")));
    return choices;
}

// Returns the stored id if it can be chosen, otherwise the first choice. With choices a and b and
// nothing stored, "default" is looked for, is not found, and a is shown.
QString StaffDetailPageState::customUiShown() const
{
    const Row choices = customUiChoices();
    QString id = rowText(data, "custom_ui_id");
    if (id.isEmpty())
        id = QStringLiteral("default");
    for (const Row &c : choices)
        if (rowText(c, "id") == id)
            return id;
    // The first entry exists because customUiChoices() adds a default to an empty list.
    return rowText(choices[0], "id");
}

// Unlike customUiChoices(), this keeps entries without a name and adds no default, so the result
// can be empty.
Row StaffDetailPageState::allMobileUiItems() const
{
    Row items = Row::array();
    const Row ui = customMobileUi();
    // One interface description is no choice of interfaces: the menu then offers nothing.
    if (ui.contains("nav_items"))
        return items;
    for (const auto &[key, entry] : ui.items())
        items.push_back(choice(QString::fromStdString(key), rowText(entry, "name")));
    return items;
}

// The names follow the order of m_allowedUi. When the binding is a single description there are no
// names to look up, and each id adds an empty one.
QString StaffDetailPageState::allowedUiNames() const
{
    const Row ui = customMobileUi();
    QStringList names;
    for (const QString &id : m_allowedUi)
        names << (ui.contains("nav_items") ? QString() : rowText(rowValue(ui, toStd(id)), "name"));
    return names.join(QLatin1Char(','));
}

void StaffDetailPageState::toggleAllowedUi(const QString &id)
{
    if (!editable)
        return;
    // The result of removeOne() tells whether the id was there. From a, b, toggling a leaves b;
    // toggling it again gives b, a, so a returning id goes to the end.
    if (!m_allowedUi.removeOne(id))
        m_allowedUi << id;
    rebuild();
}

// Reads the JSON text that getSavePostData() writes. Elements may be plain ids or objects with an
// id, and others are skipped: [{"id":"a"},"b",null] gives a and b. Any value that is not the text
// of an array gives an empty list, not an error.
QStringList StaffDetailPageState::parseAllowedUi(const Row &value)
{
    QStringList ids;
    if (!value.is_string())
        return ids;
    const QString text = jsonText(value).trimmed();
    // Rules out empty and non-array text before the parser is called.
    if (!text.startsWith(QLatin1Char('[')))
        return ids;
    const std::optional<Row> list = parseJson(text.toUtf8());
    if (!list || !list->is_array())
        return ids;
    for (const Row &e : *list) {
        const Row &id = e.is_object() ? rowValue(e, "id") : e;
        if (id.is_string() || id.is_number())
            ids << jsonText(id);
    }
    return ids;
}

QCoro::Task<void> StaffDetailPageState::selectPosition()
{
    if (!editable)
        co_return;
    Row items = Row::array();
    const std::pair<int, const char *> posts[] = {{0, "无"}, {1, "店员"}, {2, "店长"}};
    for (const auto &[n, label] : posts) {
        Row item = Row::object();
        item["id"] = n;
        item["name"] = label;
        items.push_back(item);
    }
    // The current position is handed over with the choices; leaving the sheet without a choice
    // changes nothing.
    std::optional<ListTileItem> chosen = co_await life(PickSheets::show(ListTileItem::fromRows(items), rowValue(data, "position")));
    if (!chosen)
        co_return;
    const QString name = chosen->name.value_or(QString());
    // The number is what gets saved; the name is kept beside it and also put into the field, as
    // the form does not take its text from data here.
    data["position"] = chosen->id;
    data["position_name"] = toStd(name);
    setFieldValue(kPositionName, name);
    rebuild();
}

QCoro::Task<void> StaffDetailPageState::selectAddBillPage()
{
    if (!editable || !Navigator::instance())
        co_return;
    Row args = Row::object();
    args["openType"] = 1;
    args["selectedPageName"] = rowValue(data, "add_bill_page_id");
    std::optional<Row> picked = co_await life(Navigator::instance()->push(QStringLiteral("/all_app"), std::move(args)));
    if (!picked || !picked->is_object())
        co_return;
    const QString name = rowText(*picked, "name");
    // The chosen entry's app_page_name serves as the id, and the same value is passed back as
    // selectedPageName the next time the list is opened.
    data["add_bill_page_id"] = toStd(rowText(*picked, "app_page_name"));
    data["add_bill_page_name"] = toStd(name);
    setFieldValue(kAddBillPage, name);
    rebuild();
}

// Everything shown is set from the record, so interfaces, roles and texts of a record shown before
// do not linger.
QCoro::Task<void> StaffDetailPageState::afterReload(Row record)
{
    m_allowedUi = parseAllowedUi(rowValue(record, "mobile_ui_list"));
    // The role picker edits the loaded roles as a list, whatever form they came in.
    data["roles"] = PartyCommon::jsonTextList(rowValue(record, "roles"));
    for (const QString &f : fromGroupFields()) {
        if (ownControls().contains(f) || f == kMobileUiId || f == kCustomUiId)
            continue;
        QString text;
        if (f == kRoleNames)
            text = Util::listItemJoins(PartyCommon::jsonTextList(rowValue(record, "roles")));
        else if (f == kShopNames)
            text = Util::listItemJoins(PartyCommon::jsonTextList(rowValue(record, "shops")));
        else if (f == kCreatedAt)
            text = SimpleDetailPageStateMixin::loadedText(rowValue(record, "created_at"), QStringLiteral("datetime"));
        else if (f == kPositionName) {
            const qint64 position = rowInt(record, "position");
            // Position 0 and unknown numbers leave the field empty.
            text = position == 1 ? QStringLiteral("店员") : position == 2 ? QStringLiteral("店长") : QString();
        } else
            text = rowText(record, toStd(f));
        // Written even when the text is empty, which clears what the field held before.
        setFieldValue(f, text);
    }
    // Any state other than 1, a missing one included, becomes 0.
    state = rowInt(record, "state") == 1 ? 1 : 0;
    QStringList roleIds;
    for (const Row &r : PartyCommon::jsonTextList(rowValue(record, "roles")))
        roleIds << rowText(r, "id");
    // Needed even if the roles are never touched: without this entry getSavePostData() would send
    // null instead of the loaded role ids.
    multiSelectedIds.insert(kRoles, roleIds);
    rebuild();
    // The signed-in user's own record: the process-wide copy is fetched again, without waiting.
    if (AppUtil::clientUserInfo && !rowText(record, "id").isEmpty() &&
        rowText(*AppUtil::clientUserInfo, "id") == rowText(record, "id"))
        Tasks::detach([]() -> QCoro::Task<void> {
            // The lambda captures nothing on purpose of lifetime: the closure is destroyed right
            // after the call while its coroutine may still be waiting, so a captured value or page
            // pointer would dangle.
            try {
                co_await ownerless(AppUtil::getClientUserInfo(true));
            } catch (...) {
                PageLife::rethrowCancelled();
                // Not this page's to report.
            }
        }());
    co_return;
}

QCoro::Task<void> StaffDetailPageState::beforeDoAdd()
{
    // A new member of staff starts with no allowed interfaces, not with those of the record shown.
    m_allowedUi.clear();
    co_await life(DetailPageStateMixin::beforeDoAdd());
}

// Writes the capitals back into the field, where getSavePostData() reads the code: "ab12" becomes
// "AB12". It never stops a save.
QCoro::Task<bool> StaffDetailPageState::beforeSave()
{
    setFieldValue(kCode, getFieldValue(kCode).toUpper());
    co_return true;
}

// Takes each value from the store that holds its current state. Names of picked entries are
// display only and are not sent; their ids are.
QCoro::Task<std::optional<Row>> StaffDetailPageState::getSavePostData()
{
    const QStringList fields{kCode, kName, QStringLiteral("state"), QStringLiteral("email"), QStringLiteral("mobile"),
                             QStringLiteral("role_ids"), QStringLiteral("isadmin"), QStringLiteral("bill_goods_manual_load"),
                             kMobileUiId, kCustomUiId, kMobileUiList, QStringLiteral("add_bill_page_id"),
                             QStringLiteral("bind_pf_salesman_id"), QStringLiteral("default_customer_id"),
                             QStringLiteral("default_warehouse_id"), QStringLiteral("default_supplier_id"), kRemark,
                             QStringLiteral("position"), QStringLiteral("superior_id")};
    const QStringList texts{kCode, kName, QStringLiteral("email"), QStringLiteral("mobile"), kRemark};
    Row values = Row::object();
    for (const QString &f : fields) {
        const std::string key = toStd(f);
        if (texts.contains(f)) {
            values[key] = toStd(getFieldValue(f));
        } else if (f == QLatin1String("state")) {
            values[key] = state;
        } else if (f == QLatin1String("role_ids")) {
            // An entry with no ids sends an empty array, meaning no roles, while a missing entry
            // sends null; the two must stay distinct.
            if (multiSelectedIds.contains(kRoles)) {
                Row ids = Row::array();
                for (const QString &id : multiSelectedIds.value(kRoles))
                    ids.push_back(toStd(id));
                values[key] = ids;
            } else {
                values[key] = nullptr;
            }
        } else if (f == QLatin1String("isadmin") || f == QLatin1String("bill_goods_manual_load")) {
            // Sent as a plain true or false, even when the record had no such key.
            values[key] = switchValue(f);
        } else if (f == kMobileUiList) {
            Row ids = Row::array();
            for (const QString &id : m_allowedUi)
                ids.push_back(toStd(id));
            // Sent as JSON text, not as an array: a and b become ["a","b"] in a string, and no
            // interfaces become "[]". parseAllowedUi() expects this form.
            values[key] = ids.dump();
        } else {
            // The remaining fields are the ids set by pickers and dropdowns, passed on from data
            // as they are.
            values[key] = rowValue(data, key);
        }
    }
    co_return saveBody(fields, values);
}
