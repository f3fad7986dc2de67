#pragma once
// The custom form of a filter panel item ("FilterCustomWidget"): text, date, drop-down ("menu"),
// period ("MySelectDateRangeField") and picker fields described by the server, their values in one
// map that is reported after every change, the panel's "清空", and the form's part of the filter
// text. The view (FilterCustomWidget) builds the controls from formFieldModels and opens the date
// picker when asked.
//
// Where this differs from the plain reading of the format, on purpose:
// - after a reset every input shows the form's values, so an input never shows a text whose
//   value is gone (a field that is not clearable used to keep its text);
// - the filter text takes only the form's fields: a picker's id entry, which is no field, does not
//   show up bare; and a drop-down's value finds its choice also when the choice's id is a number.
#include "utils/form/form_field_model.h"
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class FilterCustomFormState : public QObject
{
    Q_OBJECT
public:
    // `widgetItems`: the field descriptions; `dataItem`: the values to start from.
    FilterCustomFormState(const Row &widgetItems, const Row &dataItem, QObject *parent = nullptr);
    ~FilterCustomFormState() override;

    // The form's life (docs/pages.md): its picker's wait ends as the form is destroyed, while it
    // is whole.
    const PageLife life{this};

    FormFieldModels formFieldModels();
    // Stores one value and reports: a text also goes into the field's input; a period map is kept
    // without its empty entries.
    void setFieldValue(const QString &id, const Row &value);
    // "清空": clearable fields are emptied, period fields that are not clearable get "全部", every
    // other value goes; the inputs show what is left. Reports.
    void reset();
    QString getFilterText() const;
    // The clear icon of a clearable field: a picker's id and name go too.
    void clearField(const QString &id);
    // A picker field's tap: its page as a single picker with the current id preselected.
    QCoro::Task<void> tapPicker(QString id);
    // A date field's tap asks the view for a date (datePickRequested); the chosen one comes here.
    void setDate(const QString &id, const QDate &date);

    const Row &dataItem() const { return m_dataItem; }
    bool startsWithValues() const { return m_startsWithValues; }
    TextEditingController *controller(const QString &id) const;

Q_SIGNALS:
    // The value map after a change (the panel stores it and asks for the filter text).
    void reported(const Row &dataItem);
    // The controls must be built again.
    void stateChanged();
    void datePickRequested(const QString &id, const QDate &initial);

private:
    struct Field {
        QString id;
        QString label;
        QString type;
        bool clearable = false;
        bool readOnly = false;
        Row tapParams;
        Row items;
        Row value; // a period field's default kind
    };
    const Field *field(const QString &id) const;
    void report();

    QList<Field> m_fields;
    QHash<QString, TextEditingController *> m_controllers;
    Row m_dataItem = Row::object();
    bool m_startsWithValues = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
