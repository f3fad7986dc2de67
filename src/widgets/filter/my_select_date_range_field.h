#pragma once
// The period field of report filters and bill forms: a drop-down of period kinds (today, this
// week, last month, by year, a custom range, all ...) followed by the dates the kind stands for,
// or by a tappable text that opens the year, year-month or date-range picker.
//
// It shows the value it is given and reports each change through onChanged; it then shows the
// reported value itself, so an owner that only stores the value needs to do nothing more (an
// owner that refuses a change sets its own value back with setValue). Without onChanged nothing
// can be changed.
#include "utils/list/my_date_range_result.h"
#include "utils/page_life.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
struct FormFieldModel;

class MySelectDateRangeField : public QWidget
{
    Q_OBJECT
public:
    struct Settings {
        QString label;                                             // empty: no label
        MyDateRangeResult value;                                   // kind, custom range, year, month
        std::function<void(const MyDateRangeResult &)> onChanged;
        std::optional<QList<int>> dtypes;                          // none: all eleven kinds
    };

    explicit MySelectDateRangeField(Settings settings, QWidget *parent = nullptr);

    void setValue(const MyDateRangeResult &value);
    const MyDateRangeResult &value() const { return m_settings.value; }
    void setOnChanged(std::function<void(const MyDateRangeResult &)> onChanged);

    // The value of a kind for this control (DateRangeUtil::getResult with today's date).
    MyDateRangeResult getResult(int dtype, bool showDate = false) const;
    // What the control shows: the kind's name, and the dates or the picker text after it.
    QString kindText() const;
    QString dateText() const;
    // Whether the text after the kind opens a picker (by year, by year-month, custom).
    bool dateTappable() const;

    QLabel *labelWidget() const { return m_label; }
    QAbstractButton *kindButton() const { return m_kind; }
    QAbstractButton *dateButton() const { return m_date; }

    // The form builder's "MySelectDateRangeField": the model's value (a range map, or a kind
    // number, 10 when none), labelText, items (the kinds offered) and onChanged (the range map
    // with nothing left out as null keys).
    static void registerFormFieldType();
    static MyDateRangeResult valueFromFormModel(const FormFieldModel &model);

Q_SIGNALS:
    void valueChanged(const MyDateRangeResult &value);

private:
    void refresh();
    void openKindMenu();
    void chooseKind(int dtype);
    void dateTapped();
    void report(const MyDateRangeResult &value);
    QCoro::Task<void> selectYear();
    QCoro::Task<void> selectYearMonth();
    QCoro::Task<void> selectDateRange();

    Settings m_settings;
    QLabel *m_label = nullptr;
    QAbstractButton *m_kind = nullptr;
    QAbstractButton *m_date = nullptr;
    bool m_picking = false;
    // The field's pickers end with the field.
    const OwnLife life{this};
};
