#include "mixins/filter_page_state_mixin.h"

#include "utils/messages/navigator.h"
#include "utils/util.h"
#include "utils/clock.h"

#include <QPointer>
#include <memory>

namespace {

Row pickerArgs(const Row &tapParams, const QString &currentId)
{
    Row args = Row::object();
    args["openType"] = 1;
    Row selected = Row::array();
    if (!currentId.isEmpty())
        selected.push_back(toStd(currentId));
    args["selectedItems"] = std::move(selected);
    const Row &filter = rowValue(tapParams, "filter");
    args["filter"] = filter.is_object() ? filter : Row::object();
    return args;
}

} // namespace

FilterPageStateMixin::FilterPageStateMixin(QObject *parent) : QObject(parent) {}

FilterPageStateMixin::~FilterPageStateMixin()
{
    life.end();
}

QCoro::Task<bool> FilterPageStateMixin::beforeOk() { co_return true; }

void FilterPageStateMixin::ensureFields()
{
    if (m_fieldsBuilt)
        return;
    m_fieldsBuilt = true;
    m_fields = fieldSettings();
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        auto *controller = new TextEditingController(this);
        const bool clearable = it.value().clearable;
        // A clearable field shows its clear icon only while it holds text: redraw when that flips.
        if (clearable)
            connect(controller, &TextEditingController::textChanged, this,
                    [this, wasEmpty = std::make_shared<bool>(true)](const QString &text) {
                        if (text.isEmpty() == *wasEmpty)
                            return;
                        *wasEmpty = text.isEmpty();
                        Q_EMIT stateChanged();
                    });
        m_controllers.insert(it.key(), controller);
    }
}

void FilterPageStateMixin::start(const Row &routeArgs)
{
    ensureFields();
    const Row &dataItem = rowValue(routeArgs, "dataItem");
    m_dataItem = dataItem.is_object() ? dataItem : Row::object();
    m_shownFields.clear();
    const Row &shown = rowValue(routeArgs, "formFields");
    if (shown.is_array())
        for (const Row &name : shown)
            if (name.is_string())
                m_shownFields.append(toQ(name.get<std::string>()));
    if (m_shownFields.isEmpty())
        m_shownFields = formFields();
    initForm();
}

void FilterPageStateMixin::initForm()
{
    ensureFields();
    for (const QString &name : formFields())
        setFieldValue(name, jsonText(rowValue(m_dataItem, toStd(name))));
}

void FilterPageStateMixin::setFieldValue(const QString &name, const QString &text)
{
    TextEditingController *controller = fieldController(name);
    if (!controller)
        return;
    controller->setText(text);
    m_dataItem[toStd(name)] = toStd(text);
    Q_EMIT stateChanged();
}

TextEditingController *FilterPageStateMixin::fieldController(const QString &name)
{
    ensureFields();
    return m_controllers.value(name, nullptr);
}

const FilterFieldSettings *FilterPageStateMixin::field(const QString &name)
{
    ensureFields();
    const auto it = m_fields.constFind(name);
    return it == m_fields.cend() ? nullptr : &it.value();
}

bool FilterPageStateMixin::showsClearIcon(const QString &name)
{
    const FilterFieldSettings *f = field(name);
    TextEditingController *c = fieldController(name);
    return f && c && f->clearable && !c->text().isEmpty();
}

FormFieldModels FilterPageStateMixin::formFieldModels()
{
    ensureFields();
    FormFieldModels models;
    QPointer<FilterPageStateMixin> self(this);
    for (const QString &name : m_shownFields) {
        const FilterFieldSettings *f = field(name);
        if (!f)
            continue; // a name the page's table lacks is the page's own error; it shows nothing
        FormFieldModel m;
        m.fieldType = QStringLiteral("TextFormField");
        m.controller = fieldController(name);
        m.labelText = f->labelText;
        m.floatingLabelBehavior = FloatingLabelBehavior::Always;
        m.readOnly = f->readOnly;
        m.maxLength = f->maxLength;
        m.maxLines = 1;
        m.minLines = 1;
        m.inputFormatters = f->inputFormatters;
        m.keyboardType = f->keyboardType;
        m.textCapitalization = f->textCapitalization;
        if (showsClearIcon(name)) {
            m.suffixWidget.icon = QStringLiteral("clear");
            m.suffixWidget.tooltip = QStringLiteral("清除");
            m.suffixWidget.onTap = [self, name] {
                if (self)
                    self->clearField(name);
            };
        }
        if (f->isDateField) {
            m.onTap = [self, name] {
                if (self)
                    Q_EMIT self->datePickRequested(name, self->dateFieldInitialDate(name));
            };
        } else if (f->tapParams.is_object()) {
            m.onTap = [self, name] {
                if (self) {
                    auto task = self->tapPickerField(name);
                    Q_UNUSED(task);
                }
            };
        }
        models.append(std::move(m));
    }
    return models;
}

void FilterPageStateMixin::clearField(const QString &name)
{
    TextEditingController *controller = fieldController(name);
    if (!controller)
        return;
    controller->clear();
    m_dataItem[toStd(name)] = "";
    const FilterFieldSettings *f = field(name);
    if (f && f->tapParams.is_object()) {
        const QString idField = rowText(f->tapParams, "idField");
        const QString nameField = rowText(f->tapParams, "nameField");
        if (!idField.isEmpty())
            m_dataItem[toStd(idField)] = "";
        if (!nameField.isEmpty())
            m_dataItem[toStd(nameField)] = "";
    }
    Q_EMIT stateChanged();
}

QCoro::Task<void> FilterPageStateMixin::tapPickerField(QString name)
{
    const FilterFieldSettings *f = field(name);
    if (!f || !f->tapParams.is_object())
        return ActionGate::done();
    const Row tapParams = f->tapParams;
    QPointer<FilterPageStateMixin> self(this);
    return m_gate.guarded(QStringLiteral("picker:") + name, [self, tapParams]() -> QCoro::Task<void> {
        Navigator *nav = Navigator::instance();
        if (!nav || !self)
            co_return;
        const QString idField = rowText(tapParams, "idField");
        const QString nameField = rowText(tapParams, "nameField");
        const Row args = pickerArgs(tapParams, rowText(self->m_dataItem, toStd(idField)));
        const PageLife life = self->life;
        const std::optional<Row> picked = co_await life(nav->push(rowText(tapParams, "pageName"), args));
        if (!picked)
            co_return;
        const QString resId = rowText(tapParams, "resIdField", QStringLiteral("id"));
        const QString resName = rowText(tapParams, "resNameField", QStringLiteral("name"));
        const QString id = rowText(*picked, toStd(resId));
        const QString pickedName = rowText(*picked, toStd(resName));
        if (!idField.isEmpty())
            self->m_dataItem[toStd(idField)] = toStd(id);
        if (!nameField.isEmpty()) {
            self->m_dataItem[toStd(nameField)] = toStd(pickedName);
            self->setFieldValue(nameField, pickedName);
        }
        Q_EMIT self->stateChanged();
    });
}

QDate FilterPageStateMixin::dateFieldInitialDate(const QString &name)
{
    const QString text = rowText(m_dataItem, toStd(name));
    const QDateTime parsed = text.isEmpty() ? QDateTime() : Util::parseDate(text);
    return parsed.isValid() ? parsed.date() : Clock::today();
}

void FilterPageStateMixin::setDateField(const QString &name, const QDate &date)
{
    if (date.isValid())
        setFieldValue(name, date.toString(QStringLiteral("yyyy-MM-dd")));
}

void FilterPageStateMixin::clearForm()
{
    ensureFields();
    for (const QString &name : formFields())
        if (TextEditingController *c = fieldController(name))
            c->clear();
    m_dataItem = Row::object();
    Q_EMIT stateChanged();
}

Row FilterPageStateMixin::resultData()
{
    ensureFields();
    for (const QString &name : formFields()) {
        const FilterFieldSettings *f = field(name);
        if (!f || f->tapParams.is_object())
            continue;
        TextEditingController *c = fieldController(name);
        m_dataItem[toStd(name)] = toStd(c ? c->text().trimmed() : QString());
    }
    return m_dataItem;
}

QCoro::Task<void> FilterPageStateMixin::ok()
{
    QPointer<FilterPageStateMixin> self(this);
    return m_gate.guarded(QStringLiteral("ok"), [self]() -> QCoro::Task<void> {
        if (!self || self->m_closing)
            co_return;
        const PageLife life = self->life;
        const bool go = co_await life(self->beforeOk());
        if (go)
            self->close(self->resultData());
    });
}

void FilterPageStateMixin::cancel() { close(std::nullopt); }

void FilterPageStateMixin::close(std::optional<Row> result)
{
    // One close per page: a second press must not close the list under it.
    if (m_closing)
        return;
    m_closing = true;
    if (Navigator *nav = Navigator::instance())
        nav->pop(std::move(result));
}

void FilterPageStateMixin::addCreatedDateFields(QHash<QString, FilterFieldSettings> &fields)
{
    for (const auto &[key, label] : {std::pair{QStringLiteral("created_begin"), QStringLiteral("创建开始日期")},
                                     std::pair{QStringLiteral("created_end"), QStringLiteral("创建截止日期")}}) {
        FilterFieldSettings date;
        date.labelText = label;
        date.readOnly = true;
        date.clearable = true;
        date.isDateField = true;
        fields.insert(key, date);
    }
}
