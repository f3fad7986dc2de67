#include "mixins/simple_detail_page_state_mixin.h"

#include "mixins/detail_change_sink.h"

#include "utils/http/app_error.h"
#include "utils/session/app_perm.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/text/number_input_limit.h"
#include "utils/http/http_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/store.h"
#include "utils/text/validator_util.h"
#include "utils/clock.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

namespace {

Row singlePickerArgs(const QString &current)
{
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 0;
    Row ids = Row::array();
    if (!current.isEmpty())
        ids.push_back(toStd(current));
    args["selectedItems"] = ids;
    Row filter = Row::object();
    filter["state"] = 1;
    args["filter"] = filter;
    args["appTitle"] = Row();
    return args;
}

std::optional<KeyboardType> keyboardByName(const QString &name)
{
    static const QHash<QString, KeyboardType> names{
        {QStringLiteral("datetime"), KeyboardType::Datetime},   {QStringLiteral("emailAddress"), KeyboardType::Email},
        {QStringLiteral("multiline"), KeyboardType::Multiline}, {QStringLiteral("number"), KeyboardType::Number},
        {QStringLiteral("phone"), KeyboardType::Phone},         {QStringLiteral("url"), KeyboardType::Url},
        {QStringLiteral("visiblePassword"), KeyboardType::VisiblePassword},
    };
    if (name.isEmpty())
        return std::nullopt;
    return names.value(name, KeyboardType::Text);
}

std::optional<int> optInt(const Row &m, const char *key)
{
    const Row &v = rowValue(m, key);
    if (v.is_number())
        return int(v.get<double>());
    return std::nullopt;
}

std::optional<bool> optBool(const Row &m, const char *key)
{
    const Row &v = rowValue(m, key);
    if (v.is_boolean())
        return v.get<bool>();
    return std::nullopt;
}

std::optional<double> optReal(const Row &m, const char *key)
{
    const Row &v = rowValue(m, key);
    if (v.is_number())
        return v.get<double>();
    return std::nullopt;
}

} // namespace

SimpleDetailPageStateMixin::SimpleDetailPageStateMixin(QObject *parent) : RecordPageState(parent) {}
SimpleDetailPageStateMixin::~SimpleDetailPageStateMixin() = default;

void SimpleDetailPageStateMixin::dropDerived()
{
    fieldsConfigDispose();
    m_fieldsBuilt = false;
    m_groups.reset();
    m_saveMaps.reset();
}

QCoro::Task<void> SimpleDetailPageStateMixin::openSteps()
{
    std::exception_ptr failure;
    // What each side needs is in its own frame: when the page goes, the opening ends at once, and
    // the side still waiting wakes after it.
    auto guarded = [](PageLife life, std::exception_ptr *failure, QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await life(std::move(t));
        } catch (...) {
            life.rethrowIfGone();
            if (!*failure)
                *failure = std::current_exception();
        }
    };
    QCoro::Task<void> ui = guarded(life, &failure, refreshUiDatas());
    QCoro::Task<void> pm = guarded(life, &failure, initPerms());
    co_await life(std::move(ui));
    co_await life(std::move(pm));
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> SimpleDetailPageStateMixin::refreshUiDatas()
{
    const QString method = getDetailUiApiUrl();
    if (method.isEmpty())
        co_return;
    Row reply = co_await life(getStoredUI(method));
    uiDatas = reply.is_object() ? reply : Row::object();
    dropDerived();
    rebuild();
}

QCoro::Task<void> SimpleDetailPageStateMixin::afterReload(Row record)
{
    if (rowIsTrue(uiDatas, "canUpdateListDataWhenReload") && !fromState.is_null()) {
        Row change = Row::object();
        change["type"] = openedForAdd ? 0 : 1;
        change["id"] = rowValue(record, "id");
        change["data"] = data;
        reportChange(change);
    }
    state = int(rowInt(record, "state"));
    const PageLife self = life;
    co_await life(afterReloadExtra(record));
    co_await life(afterReloadCustomExtra(record));
    if (self)
        rebuild();
}

void SimpleDetailPageStateMixin::reportAdded(const QString &newId)
{
    // As the reload's notice: only where the configuration asks the list to follow its records.
    if (!rowIsTrue(uiDatas, "canUpdateListDataWhenReload") || fromState.is_null())
        return;
    reportChange(DetailChangeSink::change(0, newId));
}

QString SimpleDetailPageStateMixin::loadedText(const Row &value, const QString &type)
{
    const QString text = jsonText(value);
    if (text.isEmpty() || (type != QLatin1String("date") && type != QLatin1String("datetime")))
        return text;
    const QString pattern = type == QLatin1String("date") ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QString t = text;
    t.remove(QStringLiteral("+08:00"));
    t = t.trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid() && (t.size() == 10))
            dt = QDateTime(d, QTime(0, 0));
    }
    // A value that is no date is shown as it came rather than failing the whole record.
    return dt.isValid() ? dt.toString(pattern) : text;
}

QCoro::Task<void> SimpleDetailPageStateMixin::afterReloadExtra(Row record)
{
    auto &configs = defaultFieldsConfig();
    for (const QString &name : formFieldList()) {
        auto it = configs.find(name);
        if (it == configs.end() || !it->controller)
            continue;
        it->controller->setText(loadedText(rowValue(record, toStd(name)), it->type));
    }
    co_return;
}

QCoro::Task<void> SimpleDetailPageStateMixin::defaultBeforeDoAdd()
{
    data = Row::object();
    id.clear();
    state = 1;
    multiSelectedIds.clear();
    rebuild();
    co_return;
}

QCoro::Task<void> SimpleDetailPageStateMixin::applyLoaded(Row record)
{
    co_await life(afterReload(std::move(record)));
    rememberLoadedTexts(defaultFieldsConfig());
    rebuild();
}

QCoro::Task<void> SimpleDetailPageStateMixin::doAdd()
{
    fieldsConfigClear();
    loadedTexts.clear();
    const PageLife self = life;
    co_await life(beforeDoAdd());
    if (self)
        setEditable(true);
}

QCoro::Task<std::optional<Row>> SimpleDetailPageStateMixin::savePostBody()
{
    std::optional<Row> body = buildSavePostData();
    co_return body;
}

QCoro::Task<void> SimpleDetailPageStateMixin::onDeleted(Row recordId)
{
    Q_UNUSED(recordId);
    co_await life(afterDelete());
}

QCoro::Task<void> SimpleDetailPageStateMixin::afterDelete()
{
    if (rowIsTrue(uiDatas, "canUpdateListDataWhenDel") && !fromState.is_null()) {
        Row change = Row::object();
        change["type"] = 0;
        change["id"] = rowValue(data, "id");
        reportChange(change);
    }
    co_return;
}

bool SimpleDetailPageStateMixin::isDraft() const { return rowInt(data, "state") == 0; }
bool SimpleDetailPageStateMixin::canEdit() const { return permCanSet(perms) && (!draftOnly() || isDraft()); }
bool SimpleDetailPageStateMixin::canEditRecord(const Row &record) const
{
    return permCanSet(perms) && (!draftOnly() || rowInt(record, "state") == 0);
}
bool SimpleDetailPageStateMixin::canDel() const { return permCanDel(perms) && (!draftOnly() || isDraft()); }
bool SimpleDetailPageStateMixin::canAudit() const { return permCanAudit(perms) && (!draftOnly() || isDraft()); }
bool SimpleDetailPageStateMixin::canChangeBillDate() const { return permCanChangeBillDate(perms) && isDraft(); }

QString SimpleDetailPageStateMixin::pageTitle() const
{
    QString t = id.isEmpty() ? addTitle() : (editable ? setTitle() : title());
    return t.isEmpty() ? title() : t;
}

QList<RecordPageState::Action> SimpleDetailPageStateMixin::actions() const
{
    QList<Action> list;
    if (editable) {
        list << Action{QStringLiteral("cancel"), QStringLiteral("取消"), QStringLiteral("undo")}
             << Action{QStringLiteral("save"), QStringLiteral("保存"), QStringLiteral("save")};
        return list;
    }
    if (canAdd())
        list << Action{QStringLiteral("add"), QStringLiteral("新增"), QStringLiteral("add_circle_outline")};
    // A record that did not load offers nothing of its own: only a new one may be started.
    if (recordMissing())
        return list;
    if (canEdit())
        list << Action{QStringLiteral("edit"), QStringLiteral("编辑"), QStringLiteral("edit")};
    if (canDel())
        list << Action{QStringLiteral("delete"), QStringLiteral("删除"), QStringLiteral("delete_forever")};
    if (auditEnabled() && canAudit())
        list << Action{QStringLiteral("audit"), QStringLiteral("审核"), QStringLiteral("check_circle_outline")};
    return list;
}

bool SimpleDetailPageStateMixin::showStateWidget() const
{
    const Row &v = rowValue(uiDatas, "showStateWidget");
    return !(v.is_boolean() && !v.get<bool>());
}

// ---- fields ----

SimpleFieldConfig SimpleDetailPageStateMixin::fieldConfigByMap(const Row &entry, QObject *controllerParent,
                                                               bool lengthMaxNeedsText, std::optional<TypedNumberRule> figure)
{
    SimpleFieldConfig c;
    c.labelText = rowText(entry, "labelText");
    c.helperText = rowText(entry, "helperText");
    c.readOnly = rowIsTrue(entry, "readOnly");
    c.readOnlyBySet = rowIsTrue(entry, "readOnlyBySet");
    c.enabled = optBool(entry, "enabled");
    c.obscureText = optBool(entry, "obscureText");
    c.maxLength = optInt(entry, "maxLength");
    c.required = rowIsTrue(entry, "required");
    c.keyboardType = rowText(entry, "keyboardType");
    c.type = rowText(entry, "type");
    c.hideWhenAdd = rowIsTrue(entry, "hideWhenAdd");
    c.maxLines = optInt(entry, "maxLines").value_or(1);
    c.minLines = optInt(entry, "minLines").value_or(1);
    c.width = optReal(entry, "width");
    c.height = optReal(entry, "height");
    // A number field's input limit is the rule its text is read by, not a filter of its keys: a
    // filter would hand the check another text than the one typed ("1e12" typed, "112" checked).
    // The figure the page names the field by holds beside it, the tighter of each bound winning (a
    // limit gives no length, and a 20-digit 金额 once went out). A number keyboard alone is a
    // keyboard: account numbers, staff numbers and postal codes have one, so the text only has to
    // be a figure, of any length, its leading zeros kept.
    const Row &formatters = rowValue(entry, "inputFormatters");
    if (formatters.is_array())
        for (const Row &f : formatters)
            if (!c.number && rowText(f, "type") == QLatin1String("NumberInputLimit"))
                c.number = TypedNumberRule::ofLimit(NumberInputRule::fromJson(f), c.labelText);
    if (c.number && figure)
        c.number = c.number->within(*figure);
    else if (!c.number && figure)
        c.number = figure->named(c.labelText);
    if (!c.number && c.keyboardType == QLatin1String("number"))
        c.number = TypedNumberRule::figure().named(c.labelText);
    // A picker names its route; one without is no picker.
    if (const Row &tap = rowValue(entry, "tapParams"); tap.is_object() && !rowText(tap, "pageName").isEmpty())
        c.tapParams = tap;
    const Row &isText = rowValue(entry, "isTextInput");
    if (!(isText.is_boolean() && !isText.get<bool>()))
        c.controller = new TextEditingController(controllerParent);
    const Row &check = rowValue(entry, "validatorFunc");
    c.validatorFuncMap = check.is_object() ? check : Row();
    if (check.is_object() && !check.empty()) {
        const QString label = c.labelText;
        c.validatorFunc = [check, label, lengthMaxNeedsText](const QString &text) {
            return execValidatorFunc(check, text, label, lengthMaxNeedsText);
        };
    }
    return c;
}

std::optional<QString> SimpleDetailPageStateMixin::execValidatorFunc(const Row &check, const QString &text, const QString &label,
                                                                     bool lengthMaxNeedsText)
{
    const QString type = rowText(check, "type");
    const int min = int(rowNum(check, "min"));
    const int max = int(rowNum(check, "max"));
    const QString errmsg = rowText(check, "errmsg");
    if (type == QLatin1String("isLengthBetween"))
        return ValidatorUtil::lengthBetween(text, max, errmsg, min, label);
    if (type == QLatin1String("lengthMax"))
        return lengthMaxNeedsText ? ValidatorUtil::lengthMaxRequired(text, max, label, errmsg)
                                  : ValidatorUtil::lengthMax(text, max, label, errmsg);
    // A check this client does not know passes rather than blocking every save without a word.
    return std::nullopt;
}

QHash<QString, SimpleFieldConfig> &SimpleDetailPageStateMixin::defaultFieldsConfig()
{
    if (!m_fieldsBuilt) {
        m_fieldsBuilt = true;
        const Row &fields = rowValue(uiDatas, "fieldsConfig");
        if (fields.is_object())
            for (const auto &[name, entry] : fields.items())
                if (entry.is_object())
                    m_fields.insert(toQ(name), fieldConfigByMap(entry, this, lengthMaxNeedsText, figureOf(toQ(name))));
    }
    return m_fields;
}

TextEditingController *SimpleDetailPageStateMixin::fieldController(const QString &field)
{
    auto &configs = defaultFieldsConfig();
    auto it = configs.find(field);
    return it == configs.end() ? nullptr : it->controller;
}

void SimpleDetailPageStateMixin::setFieldValue(const QString &field, const QString &text)
{
    if (auto *c = fieldController(field))
        c->setText(text);
}

void SimpleDetailPageStateMixin::fieldsConfigClear()
{
    for (auto &c : defaultFieldsConfig())
        if (c.controller)
            c.controller->clear();
}

void SimpleDetailPageStateMixin::fieldsConfigDispose()
{
    for (auto &c : m_fields) {
        if (c.controller)
            c.controller->deleteLater();
        c.controller = nullptr;
    }
    m_fields.clear();
}

QList<QStringList> SimpleDetailPageStateMixin::fromGroupFieldsList()
{
    if (!m_groups) {
        QList<QStringList> groups;
        const Row &list = rowValue(uiDatas, "fromGroupFieldsList");
        if (list.is_array()) {
            for (const Row &g : list) {
                if (!g.is_array() || g.empty())
                    continue;
                QStringList names;
                for (const Row &n : g)
                    names << jsonText(n);
                groups << names;
            }
        }
        m_groups = groups;
    }
    return *m_groups;
}

QStringList SimpleDetailPageStateMixin::fromGroupFields()
{
    QStringList all;
    for (const QStringList &g : fromGroupFieldsList())
        all << g;
    return all;
}

QStringList SimpleDetailPageStateMixin::formFieldList()
{
    return formIsGrouped() ? fromGroupFields() : QStringList();
}

std::optional<FormFieldModel> SimpleDetailPageStateMixin::getFormFieldModel(const QString &field, bool forceReadOnly,
                                                                            std::function<void(const Row &)> onChanged,
                                                                            std::function<void()> onTap,
                                                                            FormSuffix suffixWidget)
{
    auto &configs = defaultFieldsConfig();
    auto it = configs.find(field);
    if (it == configs.end())
        return std::nullopt;
    const SimpleFieldConfig &c = *it;
    FormFieldModel m;
    m.fieldType = QStringLiteral("TextFormField");
    m.controller = c.controller;
    m.labelText = c.labelText;
    m.helperText = c.helperText;
    m.floatingLabelBehavior = FloatingLabelBehavior::Always;
    m.maxLength = c.maxLength;
    m.maxLines = c.maxLines;
    m.minLines = c.minLines;
    m.required = c.required;
    m.onTap = std::move(onTap);
    if ((c.readOnlyBySet && !id.isEmpty()) || forceReadOnly) {
        m.readOnly = true;
        return m;
    }
    m.readOnly = !editable || c.readOnly;
    // A picked field is chosen, not typed: while editing a tap (or its keys) opens its picker, and
    // a value chosen may be cleared again.
    if (c.tapParams.is_object() && editable) {
        m.readOnly = true;
        m.hintText = QStringLiteral("点击选择") + c.labelText;
        if (!m.onTap) {
            QPointer<SimpleDetailPageStateMixin> self(this);
            m.onTap = [self, field] {
                if (self)
                    start(self->selectConfiguredItem(field));
            };
        }
        if (suffixWidget.isEmpty())
            suffixWidget = pickedClearSuffix(field, c.tapParams);
    }
    m.enabled = c.enabled;
    m.inputFormatters = c.inputFormatters;
    m.keyboardType = keyboardByName(c.keyboardType);
    m.obscureText = c.obscureText;
    m.validatorFunc = c.validatorFunc;
    m.width = c.width;
    m.height = c.height;
    m.onChanged = std::move(onChanged);
    m.suffixWidget = std::move(suffixWidget);
    if (c.number)
        takeTypedNumbers(m, *c.number, textAsLoaded(field));
    return m;
}

FormFieldModels SimpleDetailPageStateMixin::formFieldModels()
{
    FormFieldModels models;
    for (const QString &f : formFieldList())
        if (auto m = formFieldModelByField(f))
            models << *m;
    return models;
}

QList<FormFieldModels> SimpleDetailPageStateMixin::formGroupFieldModels()
{
    QList<FormFieldModels> groups;
    if (!formIsGrouped())
        return groups;
    const bool adding = editable && id.isEmpty();
    auto &configs = defaultFieldsConfig();
    for (const QStringList &g : fromGroupFieldsList()) {
        FormFieldModels models;
        for (const QString &f : g) {
            if (adding && configs.contains(f) && configs[f].hideWhenAdd)
                continue;
            if (auto m = formFieldModelByField(f))
                models << *m;
        }
        if (!models.isEmpty())
            groups << models;
    }
    return groups;
}

QList<Row> SimpleDetailPageStateMixin::getSaveFieldMaps()
{
    if (!m_saveMaps) {
        QList<Row> maps;
        const Row &list = rowValue(uiDatas, "saveFieldMaps");
        if (list.is_array())
            for (const Row &e : list)
                if (e.is_object() && !e.empty())
                    maps << e;
        m_saveMaps = maps;
    }
    return *m_saveMaps;
}

QCoro::Task<Row> SimpleDetailPageStateMixin::getSavePostData()
{
    co_return buildSavePostData();
}

Row SimpleDetailPageStateMixin::buildSavePostData()
{
    QStringList fields;
    Row values = Row::object();
    const QStringList shown = formFieldList();
    auto recordValue = [this](const QString &f) { return rowValue(data, toStd(f)); };
    for (const Row &entry : getSaveFieldMaps()) {
        const QString field = rowText(entry, "field");
        if (field.isEmpty())
            continue;
        fields << field;
        const std::string key = toStd(field);
        const qint64 type = rowInt(entry, "type", -1);
        const QString multi = rowText(entry, "multSelectField");
        if (type == 4) {
            values[key] = getSaveFieldNewValue(field);
        } else if (type == 3 && !multi.isEmpty()) {
            if (multiSelectedIds.contains(multi)) {
                Row ids = Row::array();
                for (const QString &i : multiSelectedIds.value(multi))
                    ids.push_back(toStd(i));
                values[key] = ids;
            } else {
                values[key] = Row();
            }
        } else if (field == QLatin1String("state")) {
            values["state"] = state == 1 ? 1 : 0;
        } else if (type == 1) {
            // Only a field the form shows holds the user's text; any other keeps the record's
            // value instead of being blanked.
            TextEditingController *c = shown.contains(field) ? fieldController(field) : nullptr;
            // A figure field's text too: the figure read serves the check only.
            const std::optional<TypedNumberRule> figure = defaultFieldsConfig().value(field).number;
            if (!c)
                values[key] = recordValue(field);
            else
                values[key] = toStd(figure ? typedNumberText(c->text(), *figure) : c->text().trimmed());
        } else if (type == 2) {
            // No picture control on these pages: nothing is uploaded, and the stored picture's
            // file id is kept rather than cleared.
            const QString fileIdKey = rowText(entry, "staticFileIdField");
            values[key] = recordValue(field);
            if (!fileIdKey.isEmpty()) {
                values[toStd(fileIdKey)] = toStd(rowText(data, toStd(fileIdKey)));
                if (!rowText(data, key).isEmpty())
                    fields << field << fileIdKey;
            }
        } else {
            values[key] = recordValue(field);
        }
    }
    return saveBody(fields, values);
}

QCoro::Task<void> SimpleDetailPageStateMixin::selectSimpleItem(QString idKey, QString nameKey, QString route)
{
    co_await life(pickInto(std::move(idKey), std::move(nameKey), std::move(route), Row(), QStringLiteral("id"), QStringLiteral("name")));
}

QCoro::Task<void> SimpleDetailPageStateMixin::selectConfiguredItem(QString field)
{
    const Row tap = defaultFieldsConfig().value(field).tapParams;
    if (!tap.is_object())
        co_return;
    const QString nameKey = rowText(tap, "nameField", field);
    co_await life(pickInto(rowText(tap, "idField"), nameKey, rowText(tap, "pageName"), rowValue(tap, "filter"),
                           rowText(tap, "resIdField", QStringLiteral("id")), rowText(tap, "resNameField", QStringLiteral("name"))));
}

QCoro::Task<void> SimpleDetailPageStateMixin::pickInto(QString idKey, QString nameKey, QString route, Row filter, QString resId,
                                                       QString resName)
{
    if (!editable || !Navigator::instance())
        co_return;
    Row args = singlePickerArgs(idKey.isEmpty() ? QString() : rowText(data, toStd(idKey)));
    if (filter.is_object())
        args["filter"] = filter;
    std::optional<Row> picked = co_await life(Navigator::instance()->push(route, std::move(args)));
    // Going back changes nothing; a confirmed empty choice (an empty map) empties the field and
    // its id, so a picked value can be taken away again.
    if (!picked || !picked->is_object())
        co_return;
    if (!idKey.isEmpty())
        data[toStd(idKey)] = toStd(rowText(*picked, toStd(resId)));
    data[toStd(nameKey)] = toStd(rowText(*picked, toStd(resName)));
    rebuild();
    setFieldValue(nameKey, rowText(*picked, toStd(resName)));
}

FormSuffix SimpleDetailPageStateMixin::pickedClearSuffix(const QString &field, const Row &tapParams)
{
    TextEditingController *c = fieldController(field);
    if (!c || c->text().isEmpty())
        return {};
    QPointer<SimpleDetailPageStateMixin> self(this);
    const QString idKey = rowText(tapParams, "idField");
    const QString nameKey = rowText(tapParams, "nameField", field);
    return FormSuffix{QStringLiteral("clear"), [self, idKey, nameKey, field] {
                          if (!self)
                              return;
                          if (!idKey.isEmpty())
                              self->data[toStd(idKey)] = "";
                          self->data[toStd(nameKey)] = "";
                          self->setFieldValue(nameKey, QString());
                          self->setFieldValue(field, QString());
                          self->rebuild();
                      },
                      QStringLiteral("清除"), {}};
}

QCoro::Task<void> SimpleDetailPageStateMixin::selectFieldDate(QString field)
{
    const QString current = rowText(data, toStd(field));
    QDate initial = current.isEmpty() ? QDate() : QDate::fromString(current.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!initial.isValid())
        initial = Clock::today();
    if (!dateChooser)
        co_return;
    std::optional<QDate> chosen = co_await life(dateChooser(initial, QDate(1900, 1, 1), QDate(9999, 1, 1)));
    if (!chosen || !chosen->isValid())
        co_return;
    data[toStd(field)] = toStd(chosen->toString(QStringLiteral("yyyy-MM-dd")));
    rebuild();
}
