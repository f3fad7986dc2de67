#include "mixins/filter_custom_form_state.h"

#include "utils/list/my_date_range_result.h"
#include "utils/messages/navigator.h"
#include "utils/text/text_editing_controller.h"
#include "utils/util.h"
#include "utils/clock.h"

#include <QPointer>

namespace {

const QString kDate = QStringLiteral("date");
const QString kMenu = QStringLiteral("menu");
const QString kPeriod = QStringLiteral("MySelectDateRangeField");

bool isEmptyValue(const Row &v)
{
    return v.is_null() || (v.is_string() && v.get<std::string>().empty()) || (v.is_object() && v.empty());
}

QString periodCaption(int index)
{
    static const QStringList names{QStringLiteral("今日"), QStringLiteral("昨日"), QStringLiteral("本周"),
                                   QStringLiteral("上周"), QStringLiteral("本月"), QStringLiteral("上月"),
                                   QStringLiteral("今年"), QStringLiteral("按年"), QStringLiteral("按年月"),
                                   QStringLiteral("自定义"), QStringLiteral("全部")};
    return index >= 0 && index < names.size() ? names[index] : QString();
}

} // namespace

FilterCustomFormState::FilterCustomFormState(const Row &widgetItems, const Row &dataItem, QObject *parent)
    : QObject(parent)
{
    if (widgetItems.is_array())
        for (const Row &d : widgetItems) {
            if (!d.is_object())
                continue;
            Field f;
            f.id = rowText(d, "id");
            f.label = rowText(d, "label");
            f.type = rowText(d, "type");
            f.clearable = rowIsTrue(d, "clearable");
            f.readOnly = rowIsTrue(d, "readOnly") || f.type == kDate;
            f.tapParams = rowValue(d, "tapParams").is_object() ? d["tapParams"] : Row();
            f.items = rowValue(d, "items");
            f.value = rowValue(d, "value");
            m_fields.append(f);
            m_controllers.insert(f.id, new TextEditingController(QString(), this));
        }
    if (dataItem.is_object() && !dataItem.empty()) {
        m_startsWithValues = true;
        for (auto it = dataItem.begin(); it != dataItem.end(); ++it) {
            m_dataItem[it.key()] = it.value();
            if (TextEditingController *c = controller(toQ(it.key())))
                c->setText(it.value().is_null() ? QString() : jsonText(it.value()));
        }
    }
}

FilterCustomFormState::~FilterCustomFormState()
{
    life.end();
    *m_alive = false;
}

const FilterCustomFormState::Field *FilterCustomFormState::field(const QString &id) const
{
    for (const Field &f : m_fields)
        if (f.id == id)
            return &f;
    return nullptr;
}

TextEditingController *FilterCustomFormState::controller(const QString &id) const { return m_controllers.value(id); }

void FilterCustomFormState::report()
{
    Q_EMIT stateChanged();
    Q_EMIT reported(m_dataItem);
}

void FilterCustomFormState::setFieldValue(const QString &id, const Row &value)
{
    Row stored = value;
    const Field *f = field(id);
    if (f && f->type == kPeriod && value.is_object())
        stored = MyDateRangeResult::fromJson(value).toJson(true);
    if (stored.is_string())
        if (TextEditingController *c = controller(id); c && c->text() != toQ(stored.get<std::string>()))
            c->setText(toQ(stored.get<std::string>()));
    m_dataItem[toStd(id)] = std::move(stored);
    report();
}

void FilterCustomFormState::setDate(const QString &id, const QDate &date)
{
    setFieldValue(id, Row(toStd(date.toString(QStringLiteral("yyyy-MM-dd")))));
}

void FilterCustomFormState::reset()
{
    Row fresh = Row::object();
    for (const Field &f : m_fields) {
        if (f.clearable)
            continue;
        if (f.type == kPeriod)
            fresh[toStd(f.id)] = MyDateRangeResult().toJson(false);
    }
    m_dataItem = std::move(fresh);
    // Every input shows the value its field holds now: none for what was dropped.
    for (const Field &f : m_fields) {
        const Row &v = rowValue(m_dataItem, toStd(f.id));
        controller(f.id)->setText(v.is_null() || v.is_object() ? QString() : jsonText(v));
    }
    report();
}

void FilterCustomFormState::clearField(const QString &id)
{
    const Field *f = field(id);
    if (!f)
        return;
    if (f->tapParams.is_object()) {
        m_dataItem[toStd(rowText(f->tapParams, "idField"))] = "";
        m_dataItem[toStd(rowText(f->tapParams, "nameField"))] = "";
    }
    setFieldValue(id, Row(""));
}

QCoro::Task<void> FilterCustomFormState::tapPicker(QString id)
{
    const Field *f = field(id);
    if (!f || !f->tapParams.is_object())
        co_return;
    const Row params = f->tapParams;
    const QString pageName = rowText(params, "pageName");
    if (!Navigator::instance() || pageName.isEmpty() || !serverNamedRouteOpens(pageName))
        co_return;
    const QString idField = rowText(params, "idField");
    const QString nameField = rowText(params, "nameField");
    QString resId = rowText(params, "resIdField");
    QString resName = rowText(params, "resNameField");
    if (resId.isEmpty())
        resId = QStringLiteral("id");
    if (resName.isEmpty())
        resName = QStringLiteral("name");
    const QString current = rowText(m_dataItem, toStd(idField));
    Row args = Row::object();
    args["openType"] = 1;
    args["selectedItems"] = current.isEmpty() ? Row::array() : Row::array({toStd(current)});
    args["filter"] = rowValue(params, "filter").is_object() ? params["filter"] : Row::object();
    std::shared_ptr<bool> alive = m_alive;
    const std::optional<Row> picked = co_await life(Navigator::instance()->push(pageName, std::move(args)));
    if (!*alive || !picked || !picked->is_object() || picked->empty())
        co_return;
    const QString name = rowText(*picked, toStd(resName));
    m_dataItem[toStd(idField)] = toStd(rowText(*picked, toStd(resId)));
    m_dataItem[toStd(nameField)] = toStd(name);
    setFieldValue(nameField, Row(toStd(name)));
}

QString FilterCustomFormState::getFilterText() const
{
    QStringList parts;
    for (auto it = m_dataItem.begin(); it != m_dataItem.end(); ++it) {
        const Row &value = it.value();
        const Field *f = field(toQ(it.key()));
        if (!f || isEmptyValue(value))
            continue; // a key that is no field (a picker's id) shows nothing
        const QString prefix = f->label.isEmpty() ? QString() : f->label + QStringLiteral(":");
        QString shown;
        if (f->type == kMenu) {
            const QString wanted = jsonText(value);
            if (f->items.is_array())
                for (const Row &choice : f->items)
                    if (jsonText(rowValue(choice, "id")) == wanted) {
                        shown = rowText(choice, "name");
                        break;
                    }
            if (shown == QStringLiteral("全部"))
                shown.clear();
        } else if (f->type == kPeriod) {
            if (value.is_object())
                shown = Util::dateRangeText(MyDateRangeResult::fromJson(value));
            else if (!f->value.is_null() && value.is_number_integer())
                shown = periodCaption(value.get<int>());
            else
                shown = jsonText(value);
        } else {
            shown = jsonText(value);
        }
        if (!shown.isEmpty())
            parts.append(prefix + shown);
    }
    return parts.join(QLatin1Char(';'));
}

FormFieldModels FilterCustomFormState::formFieldModels()
{
    FormFieldModels models;
    QPointer<FilterCustomFormState> self(this);
    for (const Field &f : m_fields) {
        FormFieldModel m;
        const QString id = f.id;
        const Row &value = rowValue(m_dataItem, toStd(id));
        m.labelText = f.label;
        m.readOnly = f.readOnly;
        m.maxLines = 1;
        m.minLines = 1;
        m.controller = controller(id);
        m.onChanged = [self, id](const Row &v) {
            if (self)
                self->setFieldValue(id, v);
        };
        if (f.type == kMenu) {
            m.fieldType = QStringLiteral("DropdownButtonFormField");
            m.items = f.items;
            m.value = value.is_null() ? Row() : Row(toStd(jsonText(value)));
        } else if (f.type == kPeriod) {
            m.fieldType = kPeriod;
            m.value = value.is_object() ? value : Row();
            m.defaultValue = f.value.is_number_integer() ? f.value.get<int>() : 10;
            m.items = f.items;
        } else {
            m.fieldType = QStringLiteral("TextFormField");
            // The empty field says that a tap picks, as the statements' pickers do.
            if (f.type == kDate || f.tapParams.is_object())
                m.hintText = QStringLiteral("点击选择") + f.label;
            if (f.type == kDate) {
                m.onTap = [self, id] {
                    if (!self)
                        return;
                    const QDateTime d = Util::parseDate(rowValue(self->m_dataItem, toStd(id)));
                    Q_EMIT self->datePickRequested(id, d.isValid() ? d.date() : Clock::today());
                };
            } else if (f.tapParams.is_object()) {
                m.onTap = [self, id] {
                    if (self) {
                        QCoro::Task<void> task = self->tapPicker(id);
                        Q_UNUSED(task);
                    }
                };
            }
            if (f.clearable && !controller(id)->text().isEmpty()) {
                m.suffixWidget.icon = QStringLiteral("clear");
                m.suffixWidget.tooltip = QStringLiteral("清除");
                m.suffixWidget.onTap = [self, id] {
                    if (self)
                        self->clearField(id);
                };
            }
        }
        models.append(std::move(m));
    }
    return models;
}
