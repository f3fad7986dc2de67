#pragma once
// FilterPageStateMixin: the behaviour of the filter pages of the fixed lists ("/client_" + entity +
// "_filter"). A page supplies its field table, the order of its fields and its title; the page
// opens with the list's current filter values ("dataItem"), lets the user edit them as text, date
// and picker fields, and closes with the new values, which the list takes as its filter and
// reloads. "取消" closes with nothing and the list keeps its filter.
//
//   class ReturnNoticeFilterPageState : public FilterPageStateMixin {
//       QString title() const override { return "退货通知过滤条件"; }
//       QStringList formFields() const override { return {"code", "warehouse_name", "created_begin"}; }
//       QHash<QString, FilterFieldSettings> fieldSettings() const override { ... }
//   };
//
// Filter values are texts: every value, ids included, is held and returned as text.
#include "mixins/action_gate.h"
#include "utils/form/form_field_model.h"
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The settings of one field of a filter page.
struct FilterFieldSettings {
    QString labelText;
    bool readOnly = false;                 // picker and date fields: the user cannot type
    std::optional<int> maxLength;          // codes use 20
    InputFormatters inputFormatters;
    std::optional<KeyboardType> keyboardType;
    std::optional<TextCapitalization> textCapitalization;
    bool clearable = false;                // a clear icon while the field holds text
    bool isDateField = false;              // a tap opens a date picker
    // A tap opens a picker list: {idField, nameField, pageName, filter, resIdField ("id"),
    // resNameField ("name")}; null: no picker.
    Row tapParams;
};

class FilterPageStateMixin : public QObject
{
    Q_OBJECT
public:
    explicit FilterPageStateMixin(QObject *parent = nullptr);
    ~FilterPageStateMixin() override;

    // The page's life (docs/pages.md): its picker's and its 确定's waits go through it. It ends as
    // the state is destroyed, while it is whole.
    const PageLife life{this};

    // ---- what a page supplies ----
    virtual QString title() const = 0;
    // The field names in display order.
    virtual QStringList formFields() const = 0;
    // Field name to settings; read once, when the page state first needs its fields.
    virtual QHash<QString, FilterFieldSettings> fieldSettings() const = 0;
    // The read-only, clearable date fields "created_begin" 创建开始日期 and "created_end"
    // 创建截止日期 that the record filters share, added to `fields`.
    static void addCreatedDateFields(QHash<QString, FilterFieldSettings> &fields);
    // Asked before "确定" returns the values; false keeps the page open.
    virtual QCoro::Task<bool> beforeOk();

    // ---- life ----
    // Copies the route's "dataItem" and fills every field of formFields from it; the route's
    // "formFields" (when not empty) narrows the fields shown.
    void start(const Row &routeArgs);

    // ---- operations ----
    void initForm();
    // Sets the field's text and dataItem[name]; nothing for a name without a field.
    void setFieldValue(const QString &name, const QString &text);
    TextEditingController *fieldController(const QString &name);
    const FilterFieldSettings *field(const QString &name);
    // The form's models, for the names shown. Date fields ask the view for a date through
    // datePickRequested; picker fields open their list page; clearable fields holding text get
    // the clear icon.
    FormFieldModels formFieldModels();
    QStringList shownFields() const { return m_shownFields; }
    bool showsClearIcon(const QString &name);
    // The clear icon: empties the field and its dataItem entry (for a picker field also its id and
    // name entries).
    void clearField(const QString &name);
    // A picker field's tap: opens its list as a single-choice picker; a returned record fills the
    // id and name entries.
    QCoro::Task<void> tapPickerField(QString name);
    // A date field's starting date: its value when it reads as a date, else today.
    QDate dateFieldInitialDate(const QString &name);
    // A date chosen for a date field, written as "yyyy-MM-dd".
    void setDateField(const QString &name, const QDate &date);
    // "清空": empties every field and starts dataItem anew (keys the list passed in go too).
    void clearForm();
    // What "确定" returns: the trimmed texts of the fields without a picker, over dataItem.
    Row resultData();
    // "确定": beforeOk, then the page closes with resultData.
    QCoro::Task<void> ok();
    // "取消": the page closes returning nothing.
    void cancel();

    const Row &dataItem() const { return m_dataItem; }

Q_SIGNALS:
    void stateChanged();
    // A date field was tapped: the view opens a date picker from 1900-01-01 to 9999-12-31 at
    // `initial` and calls setDateField with a chosen date.
    void datePickRequested(const QString &name, const QDate &initial);

private:
    void ensureFields();
    void close(std::optional<Row> result);

    QHash<QString, FilterFieldSettings> m_fields;
    QHash<QString, TextEditingController *> m_controllers;
    bool m_fieldsBuilt = false;
    QStringList m_shownFields;
    Row m_dataItem = Row::object();
    ActionGate m_gate;
    bool m_closing = false;
};
