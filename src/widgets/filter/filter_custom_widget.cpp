/*
 * Shows the form state's field models in a scrolling form and passes picked dates back to that
 * state. Data goes round in one direction: a picked date goes to setDate(), the state signals a
 * change, and the form is filled again from formFieldModels(). Only the constructor rebuilds
 * directly; signalled changes are merged and wait for the event loop.
 */
#include "widgets/filter/filter_custom_widget.h"

#include "utils/tasks.h"
#include "utils/util.h"
#include "widgets/filter/my_select_date_range_field.h"
#include "widgets/form/form_util.h"
#include "widgets/list/list_date_pickers.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

FilterCustomWidget::FilterCustomWidget(FilterCustomFormState *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("filterCustomWidget"));
    // The period fields need the list framework's control in the form builder.
    if (!FormUtil::hasFieldType(QStringLiteral("MySelectDateRangeField")))
        MySelectDateRangeField::registerFormFieldType();
    m_state->setParent(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *holder = new QWidget();
    auto *col = new QVBoxLayout(holder);
    col->setContentsMargins(16, 10, 16, 10);
    m_form = new FormView(holder);
    col->addWidget(m_form);
    col->addStretch(1);
    scroll->setWidget(holder);
    outer->addWidget(scroll);
    connect(m_state, &FilterCustomFormState::stateChanged, this, &FilterCustomWidget::scheduleRebuild);
    connect(m_state, &FilterCustomFormState::datePickRequested, this, &FilterCustomWidget::pickDate);
    rebuild();
    // A form that starts with values reports them once the panel around it is built (the panel
    // keeps the pages of every item built, shown or not), so that the filter text includes them.
    if (m_state->startsWithValues()) {
        QPointer<FilterCustomFormState> st(m_state);
        QTimer::singleShot(0, this, [st] {
            if (st)
                Q_EMIT st->reported(st->dataItem());
        });
    }
}

void FilterCustomWidget::scheduleRebuild()
{
    // Several changes within one event lead to a single rebuild, which runs after the handlers
    // that caused them have returned.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change signalled during it schedules another one
        // instead of being dropped.
        m_rebuildPending = false;
        rebuild();
    });
}

void FilterCustomWidget::rebuild()
{
    m_form->setFields(m_state->formFieldModels());
}

void FilterCustomWidget::pickDate(const QString &id, const QDate &initial)
{
    if (m_picking)
        return;
    m_picking = true;
    QPointer<FilterCustomWidget> self(this);
    // The lambda captures nothing and takes its values as parameters, because those are copied
    // into the coroutine frame; captures and the references id and initial would be gone after the
    // first suspension.
    auto run = [](QPointer<FilterCustomWidget> view, QString field, QDate start) -> QCoro::Task<void> {
        const PageLife life = view->life;
        QCoro::Task<std::optional<QDate>> picking = ListDatePickers::pickDate(view, start, Util::minDate(), Util::maxDate());
        const std::optional<QDate> date = co_await life(std::move(picking));
        // Cleared after a cancelled pick too, or no date field would open the calendar again.
        view->m_picking = false;
        if (date)
            view->m_state->setDate(field, *date);
    };
    Tasks::detach(run(self, id, initial));
}
