/*
 * Runs the customer record page: the form with its pickers and choices, the checks before a save,
 * the save body, and the bar of jumps to reports and documents. A choice has two sides, the text
 * shown in the form field and the value kept in `data`, and both must be set together. afterReload
 * and beforeDoAdd set the starting values, beforeSave checks them, and getSavePostData collects
 * them from the form, `data`, the address block and the tag selection. The jump bar is built from
 * the state and rebuilt whenever the state signals a change.
 */
#include "pages/client/customer/customer_detail_page.h"

#include "mixins/filter_panel_state.h"
#include "pages/client/party/party_common.h"
#include "pages/qrcode/qrcode_page.h"
#include "pages/routes/route_table.h"
#include "services/customer.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/pick_sheets.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/text/pinyin_util.h"
#include "utils/text/validator_util.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace classic {

namespace {

// These keys are shared by formFields and the code that fills or builds the fields. None of the
// three is in the field list of getSavePostData: tags are sent as tag_ids, the region as the
// address block's parts.
const QString kAvatarRow = QStringLiteral("avatar_url_code_name");
const QString kRegion = QStringLiteral("provinceCityDistrict");
const QString kTags = QStringLiteral("tag_names");

// Picker fields: route, id field, app bar title of the picker.
struct PickerField {
    const char *field;
    const char *route;
    const char *idField;
    // Null means that no title is passed on to the picker.
    const char *title;
};
const PickerField kPickers[] = {
    {"category_name", "/client_customer_base_category_list", "category_id", nullptr},
    {"group_name", "/client_customer_group_list", "group_id", nullptr},
    {"sort_name", "/client_customer_sort_list", "sort_id", nullptr},
    {"region_name", "/client_region_list", "region_id", nullptr},
    {"salesman_name", "/pf_salesman_list", "salesman_id", "选择业务员"},
};

// A tap on one of these leads to tapChoice, which keeps the chosen id in `data`. Each must
// therefore also stand in recordValues of getSavePostData, or the shown text would be saved
// instead of the id.
const QStringList kChoiceFields = {QStringLiteral("opn_mode"), QStringLiteral("balance_price_get_from_goods"),
                                   QStringLiteral("dp_price_type"), QStringLiteral("balance_price_type")};

// Without a second argument the limit is 50; nullopt sets none.
DetailFieldConfig textField(const char *label, std::optional<int> maxLength = 50)
{
    DetailFieldConfig c;
    c.labelText = QString::fromUtf8(label);
    c.maxLength = maxLength;
    return c;
}

// No typing and no length limit. The picker, choice, tag and region fields start from this too and
// get their tap handler in formFieldModelByField.
DetailFieldConfig shownOnly(const char *label)
{
    DetailFieldConfig c = textField(label, std::nullopt);
    c.readOnly = true;
    return c;
}

// A figure field (the credit, the discounts): cents at most, never below 0.
DetailFieldConfig numberField(const char *label, const TypedNumberRule &rule)
{
    DetailFieldConfig c = textField(label);
    c.typedNumber = rule.named(c.labelText);
    return c;
}

// A required text (the code and the name): as its message says, it may be neither empty nor longer
// than `maximum`.
DetailFieldConfig checkedField(const char *label, int maximum)
{
    DetailFieldConfig c = textField(label, maximum);
    const QString shown = c.labelText;
    c.validatorFunc = [shown, maximum](const QString &text) { return ValidatorUtil::lengthMaxRequired(text, maximum, shown); };
    return c;
}

QString createdAtText(const Row &value)
{
    QString text = jsonText(value).trimmed();
    if (value.is_null() || text.isEmpty())
        return {};
    // The offset is cut off and not converted, so the clock time stays as sent: 09:30:00+08:00
    // shows as 09:30:00 whatever the zone of the device.
    text.remove(QStringLiteral("+08:00"));
    QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid())
        at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A text that fits neither form is shown as it is, without the offset, so the field does not
    // go blank.
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : text;
}

// The ids whose add right resetAppAddPerms asks for. jumpBar tests the same four, so a new jump
// that depends on a right needs its id here as well.
QStringList jumpAddAppIds()
{
    return {QStringLiteral("app_sale_outbound_detail"), QStringLiteral("app_sale_inbound_return_detail"),
            QStringLiteral("app_receipt_detail"), QStringLiteral("app_receivable_check")};
}

// The ids are numbers, like the 0 or 1 that beforeDoAdd puts into `data`.
Row yesNoEntries() { return Row::parse(R"([{"id":0,"name":"否"},{"id":1,"name":"是"}])"); }

// These choices are plain names without an id, so the name serves as both: picking "批发" stores and
// saves that very text.
Row choiceEntry(const QString &name)
{
    Row entry = Row::object();
    entry["id"] = toStd(name);
    entry["name"] = toStd(name);
    return entry;
}

// Anything but a list gives an empty text.
QString tagNames(const Row &tags)
{
    QStringList names;
    if (tags.is_array())
        for (const Row &t : tags)
            names << rowText(t, "name");
    return names.join(QStringLiteral(", "));
}

} // namespace

CustomerDetailPageState::CustomerDetailPageState(QObject *parent)
    : DetailPageStateMixin(parent)
    , m_address(new AddressBlock(life, this))
{
    // Lets the address block write its text into the region field without knowing the form.
    m_address->setFieldText = [this](const QString &text) { setFieldValue(kRegion, text); };
}

// The fields that share one line of the form, by row key. rowFields, formFieldModelByField,
// afterReload and extraWidgets all go by this table. A field added here is loaded by itself, but
// still needs a config in fieldConfigList and, to be saved, a place in getSavePostData.
const QList<std::pair<QString, QStringList>> &CustomerDetailPageState::compositeRows()
{
    static const QList<std::pair<QString, QStringList>> rows = {
        {QStringLiteral("region_contact_row"), {"opn_mode", "region_name", "contact"}},
        {QStringLiteral("mobile_tel_row"), {"mobile", "tel"}},
        {QStringLiteral("credit_receivable_money_row"), {"receivable_money", "credit"}},
        {QStringLiteral("category_group_row"), {"category_name", "group_name"}},
        {QStringLiteral("salesman_sort_row"), {"salesman_name", "sort_name"}},
        {QStringLiteral("price_types_row"), {"dp_price_type", "balance_price_type"}},
        {QStringLiteral("price_discounts_row"), {"qi_discount", "discount", "pu_discount", "mai_discount"}},
    };
    return rows;
}

QList<NamedFieldConfig> CustomerDetailPageState::fieldConfigList() const
{
    DetailFieldConfig code = checkedField("客户编号", 20);
    // The code may stay empty only where the account set makes codes itself.
    QPointer<const CustomerDetailPageState> self(this);
    // The option is read at each check and not when the config is built, since extraInitState may
    // learn it later. If the state is gone, the stricter rule applies.
    code.validatorFunc = [self](const QString &text) {
        return self && self->m_autoCreateCode ? ValidatorUtil::lengthMax(text, 20, QStringLiteral("客户编号"))
                                              : ValidatorUtil::lengthMaxRequired(text, 20, QStringLiteral("客户编号"));
    };
    code.readOnlyBySet = true;
    code.textCapitalization = TextCapitalization::Characters;
    DetailFieldConfig tel = textField("联系电话");
    tel.keyboardType = KeyboardType::Phone;
    DetailFieldConfig mobile = textField("手机号码");
    mobile.keyboardType = KeyboardType::Phone;
    return {
        {"name", checkedField("客户名称", 30)},
        {"code", code},
        {"abbrev", textField("客户简称")},
        {"contact", textField("联系人")},
        {"tel", tel},
        {"mobile", mobile},
        {"credit", numberField("信用额度", TypedNumberRule::money(false))},
        {"discount", numberField("补货折扣", TypedNumberRule::discount())},
        {"qi_discount", numberField("期货折扣", TypedNumberRule::discount())},
        {"pu_discount", numberField("铺货折扣", TypedNumberRule::discount())},
        {"mai_discount", numberField("买断折扣", TypedNumberRule::discount())},
        {"address", textField("详细地址", 300)},
        {"remark", textField("备注信息", 300)},
        {"receivable_money", shownOnly("应收欠款")},
        {"created_at", shownOnly("创建时间")},
        {"category_name", shownOnly("客户分类")},
        {"group_name", shownOnly("客户组")},
        {"sort_name", shownOnly("客户类别")},
        {"region_name", shownOnly("所属区域")},
        {"salesman_name", shownOnly("归属业务员")},
        {"tag_names", shownOnly("客户标签")},
        {"opn_mode", shownOnly("经营方式")},
        {"balance_price_get_from_goods", shownOnly("结算价从货品资料取值")},
        {"dp_price_type", shownOnly("吊牌价类型")},
        {"balance_price_type", shownOnly("结算标准价")},
        {"provinceCityDistrict", shownOnly("所在地区")},
    };
}

// name and code are not listed, because extraWidgets builds them beside the avatar under the
// avatar key.
QStringList CustomerDetailPageState::formFields() const
{
    return {kAvatarRow, "abbrev", "region_contact_row", "mobile_tel_row", "credit_receivable_money_row",
            "category_group_row", kTags, "salesman_sort_row", "balance_price_get_from_goods", "price_types_row",
            "price_discounts_row", kRegion, "address", "remark", "created_at"};
}

bool CustomerDetailPageState::canShowCredit() const { return permHas(perms, "show_credit"); }
// Seeing and editing the credit are separate rights: without this one the field is shown read-only
// and left out of the save.
bool CustomerDetailPageState::canEditCredit() const { return permHas(perms, "can_edit_credit"); }
bool CustomerDetailPageState::canShowReceivableMoney() const { return permHas(perms, "show_receivable_money"); }

// Leaves out the money fields the user may not see. Without show_credit,
// credit_receivable_money_row yields only receivable_money; without both rights it yields nothing,
// as does an unknown key.
QStringList CustomerDetailPageState::rowFields(const QString &rowKey) const
{
    for (const auto &[key, fields] : compositeRows()) {
        if (key != rowKey)
            continue;
        QStringList out;
        for (const QString &f : fields) {
            if (f == QLatin1String("credit") && !canShowCredit())
                continue;
            if (f == QLatin1String("receivable_money") && !canShowReceivableMoney())
                continue;
            out << f;
        }
        return out;
    }
    return {};
}

std::optional<FormFieldModel> CustomerDetailPageState::formFieldModelByField(const QString &field)
{
    // A composite key stands for the control the view builds under that key.
    const bool composite = field == kAvatarRow
        || std::any_of(compositeRows().begin(), compositeRows().end(), [&](const auto &r) { return r.first == field; });
    if (composite) {
        // A row whose fields are all hidden is dropped. The avatar key is not in compositeRows, so
        // rowFields would be empty for it, and it has to be exempt here.
        if (field != kAvatarRow && rowFields(field).isEmpty())
            return std::nullopt;
        FormFieldModel m;
        m.fieldType = field;
        return m;
    }
    // The same rights as in rowFields, for when a money field is asked for by its own name.
    if (field == QLatin1String("receivable_money") && !canShowReceivableMoney())
        return std::nullopt;
    if (field == QLatin1String("credit") && !canShowCredit())
        return std::nullopt;
    // The handlers below may run after the state is gone, so each holds this pointer and tests it
    // first.
    QPointer<CustomerDetailPageState> self(this);
    if (field == QLatin1String("name"))
        return getFormFieldModel(field, [self](const Row &value) {
            if (self)
                self->nameChanged(jsonText(value));
        }, {}, true);
    if (field == QLatin1String("code"))
        return getFormFieldModel(field, {}, {}, true);
    std::optional<FormFieldModel> m = getFormFieldModel(field);
    if (!m)
        return m;
    // The config is the same for everyone; the lock by right is added here.
    if (field == QLatin1String("credit") && !canEditCredit())
        m->readOnly = true;
    if (field == QLatin1String("remark"))
        m->maxLines = 2;
    for (const PickerField &p : kPickers) {
        if (field == QLatin1String(p.field)) {
            const QString route = QString::fromLatin1(p.route);
            const QString idField = QString::fromLatin1(p.idField);
            // A null title has to become nullopt: fromUtf8 would turn it into an empty title,
            // which is not the same as none.
            const std::optional<QString> title = p.title ? std::optional<QString>(QString::fromUtf8(p.title)) : std::nullopt;
            // Everything is captured by value, as the loop's strings are gone by the time the user
            // taps.
            m->onTap = [self, route, idField, field, title] {
                if (self)
                    start(self->selectSimpleItem(idField, field, route, 1, title));
            };
        }
    }
    if (kChoiceFields.contains(field))
        m->onTap = [self, field] {
            if (self)
                start(self->tapChoice(field));
        };
    if (field == kTags)
        m->onTap = [self] {
            if (self)
                start(self->tapTags());
        };
    if (field == kRegion)
        m->onTap = [self] {
            if (self)
                start(self->tapProvinceCityDistrict());
        };
    return m;
}

// Learns whether codes are made automatically, which loosens the check of the code and stops
// nameChanged from filling it.
QCoro::Task<void> CustomerDetailPageState::extraInitState()
{
    const PageLife self = life;
    Row value;
    try {
        value = co_await life(OptionUtil::getOption(QStringLiteral("customer_auto_create_code")));
    } catch (...) {
        // If the page has ended, that must still pass through. Any other failure leaves a null
        // value, which counts as off, so the code stays required.
        life.rethrowIfGone();
        value = Row();
    }
    if (self)
        m_autoCreateCode = optionOn(value);
}

// Null is off without toBool being asked.
bool CustomerDetailPageState::optionOn(const Row &value) { return !value.is_null() && OptionSetting::toBool(value); }

QCoro::Task<void> CustomerDetailPageState::afterReload(Row record)
{
    // Runs beside the filling of the form, which does not wait for it; when the rights arrive,
    // resetAppAddPerms rebuilds by itself.
    Tasks::detach(resetAppAddPerms());
    m_address->loadFrom(record);
    avatarUrl = rowText(record, "avatar_url");
    // The picture as loaded is the yardstick for getSavePostData, which uploads only when
    // avatarUrl differs from it.
    m_loadedAvatarUrl = avatarUrl;
    // Fields in composite rows are filled from the table, the plain ones by the next loop. Tags,
    // creation time and the yes/no field need converting and have their own lines below.
    for (const auto &[key, fields] : compositeRows())
        for (const QString &f : fields)
            setFieldValue(f, rowText(record, toStd(f)));
    for (const char *f : {"code", "name", "abbrev", "address", "remark", "credit", "receivable_money"})
        setFieldValue(QString::fromLatin1(f), rowText(record, f));
    // Tags may come as a list or as the JSON text of one.
    const Row tags = PartyCommon::jsonTextList(rowValue(record, "tags"));
    // Kept in parsed form, so that later readers of `data` find the list and not its JSON text.
    data["tags"] = tags;
    setFieldValue(kTags, tagNames(tags));
    setFieldValue(QStringLiteral("created_at"), createdAtText(rowValue(record, "created_at")));
    // Only 1 shows as "是"; any other number shows as "否".
    setFieldValue(QStringLiteral("balance_price_get_from_goods"),
                  rowInt(record, "balance_price_get_from_goods") == 1 ? QStringLiteral("是") : QStringLiteral("否"));
    state = int(rowInt(record, "state"));
    QStringList tagIds;
    for (const Row &t : tags)
        tagIds << rowText(t, "id");
    // Makes the loaded tags the current selection. Without this entry, saving a customer whose
    // tags were not touched would send null for tag_ids.
    multiSelectedIds.insert(QStringLiteral("tags"), tagIds);
    rebuild();
    co_return;
}

QCoro::Task<void> CustomerDetailPageState::beforeDoAdd()
{
    // The base goes first, so the defaults below are written on top of whatever it leaves.
    co_await life(DetailPageStateMixin::beforeDoAdd());
    // A new customer has no loaded picture, so any avatarUrl that is not empty counts as newly
    // picked.
    m_loadedAvatarUrl.clear();
    setFieldValue(QStringLiteral("credit"), QStringLiteral("0"));
    for (const char *f : {"discount", "qi_discount", "pu_discount", "mai_discount"})
        setFieldValue(QString::fromLatin1(f), QStringLiteral("1"));
    const bool notFromGoods = ClientConfig::notBalancePriceGetFromGoods;
    // Each choice is set twice, in `data` for the save and as field text for the eye. With
    // notFromGoods false, `data` holds 1 and the field shows "是"; changing one without the other
    // would save something else than is shown.
    data["balance_price_get_from_goods"] = notFromGoods ? 0 : 1;
    data["opn_mode"] = "批发";
    data["dp_price_type"] = "吊牌价";
    data["balance_price_type"] = "吊牌价";
    setFieldValue(QStringLiteral("opn_mode"), QStringLiteral("批发"));
    setFieldValue(QStringLiteral("balance_price_get_from_goods"), notFromGoods ? QStringLiteral("否") : QStringLiteral("是"));
    setFieldValue(QStringLiteral("dp_price_type"), QStringLiteral("吊牌价"));
    setFieldValue(QStringLiteral("balance_price_type"), QStringLiteral("吊牌价"));
    m_address->clear();
    // The bound salesman goes with the new customer, and the field says so.
    const Row user = AppUtil::clientUserInfo.value_or(Row::object());
    data["salesman_id"] = toStd(rowText(user, "bind_pf_salesman_id"));
    data["salesman_name"] = toStd(rowText(user, "bind_pf_salesman_name"));
    setFieldValue(QStringLiteral("salesman_name"), rowText(user, "bind_pf_salesman_name"));
}

void CustomerDetailPageState::nameChanged(const QString &name)
{
    // Only a new customer that is being edited takes code and short name from the name; an
    // existing one keeps its own.
    if (!id.isEmpty() || !editable)
        return;
    // With automatic codes the field is left alone, so that it may stay empty.
    if (!m_autoCreateCode)
        fillFromName(QStringLiteral("code"), PinyinUtil::codeFromName(name));
    fillFromName(QStringLiteral("abbrev"), name);
}

QCoro::Task<void> CustomerDetailPageState::tapProvinceCityDistrict()
{
    if (!editable)
        co_return;
    const bool chosen = co_await life(m_address->pick());
    // Without a choice nothing has changed, and no rebuild is needed.
    if (chosen)
        rebuild();
}

// The field name is taken by value, because the coroutine uses it after its waits, when a
// reference to the caller's string might no longer hold.
QCoro::Task<void> CustomerDetailPageState::tapChoice(QString field)
{
    if (!editable)
        co_return;
    const PageLife self = life;
    Row entries = Row::array();
    if (field == QLatin1String("balance_price_get_from_goods")) {
        entries = yesNoEntries();
    } else {
        QStringList names;
        if (field == QLatin1String("opn_mode"))
            names = co_await life(getCustomerOpnModes());
        else
            names = co_await life(getDpPrices());
        for (const QString &n : names)
            entries.push_back(choiceEntry(n));
    }
    // The names may have taken a while to fetch; if the page has gone meanwhile, no sheet is
    // opened.
    if (!self)
        co_return;
    // The stored id, not the shown text, tells the sheet what is chosen now.
    const Row current = rowValue(data, toStd(field));
    const std::optional<ListTileItem> chosen = co_await life(PickSheets::show(ListTileItem::fromRows(entries), current));
    // Closing the sheet without a choice leaves value and text as they were.
    if (!chosen)
        co_return;
    // The id is what gets saved and the name what gets shown. For the yes/no field these differ,
    // such as 1 and "是"; for the other choices they are the same text.
    data[toStd(field)] = chosen->id;
    setFieldValue(field, chosen->name.value_or(QString()));
    rebuild();
}

QCoro::Task<void> CustomerDetailPageState::tapTags()
{
    // "tags" is the key under which afterReload stores the selection and getSavePostData reads it.
    co_await life(multiSelectSimpleItem(QStringLiteral("tags"), QStringLiteral("tags"),
                                        QStringLiteral("/client_customer_base_tag_list"), kTags));
}

// Failures are not caught here, unlike in extraInitState: they pass through beforeSave to its
// caller, so a failed lookup is not mistaken for an option that is off.
QCoro::Task<bool> CustomerDetailPageState::optionRequired(QString id)
{
    Row value = co_await life(OptionUtil::getOption(id));
    co_return optionOn(value);
}

QCoro::Task<bool> CustomerDetailPageState::beforeSave()
{
    // The form's own checks of name and code, also where the view has not built them.
    for (const char *f : {"name", "code"}) {
        const std::optional<FormFieldModel> m = formFieldModelByField(QString::fromLatin1(f));
        // A read-only field is skipped, as the user could not correct it.
        if (m && m->validatorFunc && !m->readOnly.value_or(false)) {
            if (const auto message = m->validatorFunc(getFieldValue(QString::fromLatin1(f)))) {
                MessageUtil::showErrorMessage(*message);
                co_return false;
            }
        }
    }
    // Taken before the first wait: once the save's wait is stopped, a late answer asks and
    // tells nothing.
    const CancelToken token = checkToken();
    const bool regionRequired = co_await life(optionRequired(QStringLiteral("customer_must_region")));
    if (token.isCancelled())
        co_return false;
    // The id is tested and not the shown name, since the id is what the save sends.
    if (regionRequired && rowText(data, "region_id").isEmpty()) {
        MessageUtil::showErrorMessage(QStringLiteral("区域不能为空"));
        co_return false;
    }
    // Asked only after the region has passed, so the user gets one message at a time.
    const bool salesmanRequired = co_await life(optionRequired(QStringLiteral("customer_must_salesman")));
    if (token.isCancelled())
        co_return false;
    if (salesmanRequired && rowText(data, "salesman_id").isEmpty()) {
        MessageUtil::showErrorMessage(QStringLiteral("归属业务员必须填写"));
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<Row>> CustomerDetailPageState::getSavePostData()
{
    QStringList fields = {"code", "name", "abbrev", "contact", "tel", "mobile", "province", "city", "district",
                          "location_code", "address", "state", "discount", "qi_discount", "pu_discount",
                          "mai_discount", "remark", "category_id", "tag_ids", "group_id", "sort_id", "region_id",
                          "salesman_id", "opn_mode", "balance_price_get_from_goods", "dp_price_type",
                          "balance_price_type"};
    // Sent only with both rights; otherwise the body does not mention the credit at all.
    if (canShowCredit() && canEditCredit())
        fields << QStringLiteral("credit");
    // Fields whose saved value is not the text in the form: ids from the pickers and the choices.
    // They are read from `data`.
    const QStringList recordValues = {"category_id", "group_id", "sort_id", "region_id", "salesman_id", "opn_mode",
                                      "balance_price_get_from_goods", "dp_price_type", "balance_price_type"};
    Row values = Row::object();
    for (const QString &f : fields) {
        const std::string key = toStd(f);
        if (f == QLatin1String("tag_ids")) {
            // An emptied selection and a missing one differ: the first sends an empty list, the
            // second null. Chosen tags 3 and 5 go out as the texts "3" and "5".
            if (multiSelectedIds.contains(QStringLiteral("tags"))) {
                Row ids = Row::array();
                for (const QString &i : multiSelectedIds.value(QStringLiteral("tags")))
                    ids.push_back(toStd(i));
                values[key] = ids;
            } else {
                values[key] = nullptr;
            }
        } else if (f == QLatin1String("state")) {
            values[key] = state;
        } else if (const std::optional<Row> part = m_address->saveValue(f)) {
            values[key] = *part;
        } else if (recordValues.contains(f)) {
            values[key] = rowValue(data, key);
        } else {
            values[key] = fieldSaveValue(f);
        }
    }
    // Only a picture picked on this page is uploaded; appendAvatar adds its two fields.
    if (avatarUrl != m_loadedAvatarUrl) {
        const QString uploadName = QStringLiteral("客户头像");
        // If the picture cannot be added, no body is returned, so the record is not sent without
        // it.
        if (!co_await life(appendAvatar(fields, values, uploadName)))
            co_return std::nullopt;
    }
    co_return saveBody(fields, values);
}

// ---------------------------------------------------------------- jump bar

QCoro::Task<void> CustomerDetailPageState::resetAppAddPerms()
{
    QStringList addIds = jumpAddAppIds();
    // app_receivable_check is asked for in both lists, the three documents only in the add list.
    QStringList getIds(QStringLiteral("app_receivable_check"));
    QCoro::Task<std::optional<Row>> lookup = PartyCommon::fetchRulePerms(std::move(addIds), std::move(getIds), pageToken());
    std::optional<Row> perms = co_await life(std::move(lookup));
    // Without an answer the rights known so far stay, and the bar is not redrawn.
    if (!perms)
        co_return;
    m_appAddPerms = std::move(*perms);
    rebuild();
}

QString CustomerDetailPageState::itemName() const { return customerDisplayName(data); }

QList<CustomerDetailPageState::Jump> CustomerDetailPageState::jumpBar() const
{
    // No jumps for a new or missing customer, nor while editing; an empty list makes
    // rebuildJumpBar hide the bar.
    if (id.isEmpty() || recordMissing() || editable)
        return {};
    // The order counts: rebuildJumpBar starts its second line at the fourth entry, which is the QR
    // code.
    QList<Jump> out = {{QStringLiteral("rpt_order"), QStringLiteral("订货报表")},
                       {QStringLiteral("rpt_sale_outbound"), QStringLiteral("出货报表")},
                       {QStringLiteral("rpt_sale_inbound_return"), QStringLiteral("退货报表")},
                       {QStringLiteral("qrcode"), QStringLiteral("二维码")}};
    auto held = [&](const char *app) { return PartyCommon::ruleHeld(m_appAddPerms, QString::fromLatin1(app)); };
    if (held("app_receivable_check"))
        out << Jump{QStringLiteral("receivable_check"), QStringLiteral("对账")};
    // UI type 1 gets no jumps that add a sale, a return or a receipt; the reports, the QR code and
    // the reconciliation stay.
    if (AppUtil::currentUiType() != 1) {
        if (held("app_sale_outbound_detail"))
            out << Jump{QStringLiteral("sale_outbound"), QStringLiteral("销售")};
        if (held("app_sale_inbound_return_detail"))
            out << Jump{QStringLiteral("sale_inbound_return"), QStringLiteral("退货")};
        if (held("app_receipt_detail"))
            out << Jump{QStringLiteral("receipt"), QStringLiteral("收款")};
    }
    return out;
}

QString CustomerDetailPageState::bindQrText() const { return PartyCommon::bindQrText(QStringLiteral("customerid"), id); }

// Routes are made from the keys: "rpt_order" opens /rpt_order, and "sale_outbound" opens
// /client_sale_outbound_detail. A new key has to fit one of these patterns or get a branch of its
// own.
void CustomerDetailPageState::runJump(const QString &key)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        return;
    const QString name = itemName();
    if (key.startsWith(QLatin1String("rpt_"))) {
        Row customer = Row::object();
        customer["id"] = toStd(id);
        customer["name"] = toStd(name);
        // The report's filter bar names the customer, as its filter panel would.
        const QString text = QStringLiteral("客户:") + FilterPanelState::chosenName(customer);
        Row selected = Row::object();
        // The filter takes a list of customers, so the single one is wrapped in an array.
        selected["customers"] = Row::array({customer});
        Row args = Row::object();
        args["filterSelectedDatas"] = std::move(selected);
        args["filterText"] = toStd(text);
        Tasks::detach(nav->push(QLatin1Char('/') + key, std::move(args)));
        return;
    }
    if (key == QLatin1String("qrcode")) {
        const QString text = bindQrText();
        const QString code = rowText(data, "code");
        // The texts are copied into the lambda, so building the QR page does not depend on this
        // state or on its `data`.
        Tasks::detach(nav->pushPage(QStringLiteral("/qrcode"), [text, name, code] {
            return static_cast<Page *>(new QrcodePage(QStringLiteral("岚曜栖票客户二维码"), text, name, code,
                                                      QStringLiteral("请用微信扫一扫")));
        }));
        return;
    }
    Row args = Row::object();
    if (key == QLatin1String("receivable_check")) {
        args["customer_id"] = rowValue(data, "id");
        args["customer_code"] = rowValue(data, "code");
        args["customer_name"] = toStd(name);
        Tasks::detach(nav->push(QStringLiteral("/client_receivable_check"), std::move(args)));
        return;
    }
    args["customer_id"] = toStd(id);
    args["customer_name"] = toStd(name);
    if (key == QLatin1String("receipt")) {
        Tasks::detach(nav->push(QStringLiteral("/client_receipt_detail"), std::move(args)));
        return;
    }
    // Only sale and return get here; the receipt has left above without a discount.
    args["customer_discount"] = rowValue(data, "discount");
    Tasks::detach(nav->push(QStringLiteral("/client_") + key + QStringLiteral("_detail"), std::move(args)));
}

// ---------------------------------------------------------------- view

CustomerDetailPage::CustomerDetailPage(QWidget *parent)
    : DetailPage(new CustomerDetailPageState, parent)
{
    m_jumpBar = new QWidget(this);
    m_jumpBar->setObjectName(QStringLiteral("customerJumpBar"));
    bodyLayout()->addWidget(m_jumpBar);
    connect(state(), &RecordPageState::changed, this, &CustomerDetailPage::rebuildJumpBar);
    // The first build does not wait for a signal, so the bar is right from the start.
    rebuildJumpBar();
}

// The cast holds because the constructor always hands the base a CustomerDetailPageState.
CustomerDetailPageState *CustomerDetailPage::customerState() const { return static_cast<CustomerDetailPageState *>(state()); }

// Null for a key that is not on the bar at the moment.
QAbstractButton *CustomerDetailPage::jumpButton(const QString &key) const { return m_jumpButtons.value(key); }

WidgetsByType CustomerDetailPage::extraWidgets()
{
    CustomerDetailPageState *s = customerState();
    WidgetsByType map;
    QWidget *name = nullptr;
    QWidget *code = nullptr;
    // The model can be missing, in which case the widget pointer stays null.
    if (auto m = s->formFieldModelByField(QStringLiteral("name")))
        name = FormUtil::formWidget(*m);
    if (auto m = s->formFieldModelByField(QStringLiteral("code")))
        code = FormUtil::formWidget(*m);
    // The keys are the ones formFieldModelByField puts into fieldType, which ties each built row
    // to its place in the form.
    map.insert(kAvatarRow, DetailWidgets::leftAvatarRightTwoWidget(s, name, code));
    for (const auto &[key, fields] : CustomerDetailPageState::compositeRows())
        DetailWidgets::addRowWidgets(s, map, key, s->rowFields(key));
    return map;
}

void CustomerDetailPage::rebuildJumpBar()
{
    // Emptied before the buttons are deleted, so jumpButton cannot return a dead one, even if the
    // function returns early below.
    m_jumpButtons.clear();
    // A widget takes no second layout while it still has one, so the old one goes first. Deleting
    // it leaves the buttons alive; they are children of the bar and are deleted next.
    delete m_jumpBar->layout();
    // Direct children only: deeper ones go with their parent and would otherwise be deleted twice.
    qDeleteAll(m_jumpBar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    const QList<CustomerDetailPageState::Jump> jumps = customerState()->jumpBar();
    m_jumpBar->setVisible(!jumps.isEmpty());
    if (jumps.isEmpty())
        return;
    auto *column = new QVBoxLayout(m_jumpBar);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);
    QHBoxLayout *row = nullptr;
    for (int i = 0; i < jumps.size(); ++i) {
        // Three jumps on the first line, the rest on the second: of eight, entries 0 to 2 and 3 to
        // 7.
        if (i == 0 || i == 3) {
            row = new QHBoxLayout;
            row->setSpacing(4);
            column->addLayout(row);
        }
        const auto &jump = jumps[i];
        QAbstractButton *button;
        if (jump.key == QLatin1String("qrcode")) {
            auto *icon = new QToolButton(m_jumpBar);
            icon->setText(QStringLiteral("qr_code"));
            icon->setFont(QFont(QStringLiteral("Material Icons"), 18));
            icon->setToolTip(QStringLiteral("客户二维码"));
            icon->setAutoRaise(true);
            button = icon;
        } else {
            auto *text = new QPushButton(jump.label, m_jumpBar);
            text->setFlat(true);
            button = text;
        }
        button->setObjectName(QStringLiteral("jump_") + jump.key);
        // The key is copied, because the list of jumps ends with this function while the button
        // lives on.
        connect(button, &QAbstractButton::clicked, this, [this, key = jump.key] { customerState()->runJump(key); });
        row->addWidget(button);
        m_jumpButtons.insert(jump.key, button);
        // A stretch after the last button of each line keeps the buttons to the left.
        if (i == 2 || i == jumps.size() - 1)
            row->addStretch(1);
    }
}

} // namespace classic

void registerClassicCustomerPages()
{
    routes::registerPage(QStringLiteral("/client_customer_detail"), [] { return static_cast<Page *>(new classic::CustomerDetailPage); });
}
