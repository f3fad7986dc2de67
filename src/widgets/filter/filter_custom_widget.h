#pragma once
// The view of a filter panel item's custom form (FilterCustomFormState): its controls in a
// scrolling column, 16 pixels at the sides and 10 above and below. Date fields open the calendar.
#include "mixins/filter_custom_form_state.h"
#include "utils/page_life.h"

#include <QWidget>

class FormView;

class FilterCustomWidget : public QWidget
{
    Q_OBJECT
public:
    // Takes the state over. A form that starts with values reports them once the events queued
    // now have run.
    explicit FilterCustomWidget(FilterCustomFormState *state, QWidget *parent = nullptr);

    FilterCustomFormState *state() const { return m_state; }
    FormView *form() const { return m_form; }

private:
    void scheduleRebuild();
    void rebuild();
    void pickDate(const QString &id, const QDate &initial);

    FilterCustomFormState *m_state;
    FormView *m_form = nullptr;
    bool m_rebuildPending = false;
    bool m_picking = false;
    // The form's pickers end with the form.
    const OwnLife life{this};
};
