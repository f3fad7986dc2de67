/*
 * Lays out a filter form above a bar of three buttons and keeps it in step with its state object.
 * Buttons call the state, and changes it signals are folded into one rebuild of the form on the
 * next event loop turn. A date request opens the calendar, and the chosen day goes back into the
 * state. The form gets no fields before onReady has started the state, because scheduleRebuild
 * returns until m_ready is set.
 */
#include "widgets/list/filter_page.h"

#include "mixins/filter_page_state_mixin.h"
#include "utils/util.h"
#include "widgets/controls/control_support.h"
#include "widgets/form/form_util.h"
#include "widgets/list/list_date_pickers.h"
#include "utils/tasks.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Tasks::detach;

// The bottom bar: a thin line at its top.
class TopBorderBar : public QWidget
{
public:
    explicit TopBorderBar(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(ctl::borderColor(), 0.7));
        p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

} // namespace

FilterPage::FilterPage(FilterPageStateMixin *state, QWidget *parent) : Page(parent), m_state(state)
{
    setObjectName(QStringLiteral("filterPage"));
    // As a child of the page, the state is deleted together with it.
    m_state->setParent(this);
    holdLife(m_state->life);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // The fields stand at the top; the space below them stays empty.
    auto *holder = new QWidget();
    auto *col = new QVBoxLayout(holder);
    col->setContentsMargins(10, 0, 10, 10);
    m_form = new FormView(holder);
    m_form->setObjectName(QStringLiteral("filterForm"));
    col->addWidget(m_form);
    col->addStretch(1);
    m_scroll->setWidget(holder);
    bodyLayout()->addWidget(m_scroll, 1);

    auto *bar = new TopBorderBar(this);
    bar->setObjectName(QStringLiteral("filterBottomBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addStretch(1);
    m_clear = new QPushButton(QStringLiteral("清空"), bar);
    m_cancel = new QPushButton(QStringLiteral("取消"), bar);
    m_ok = new QPushButton(QStringLiteral("确定"), bar);
    m_ok->setDefault(true);
    for (QPushButton *b : {m_clear, m_cancel, m_ok}) {
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b);
    }
    bodyLayout()->addWidget(bar);
    connect(m_clear, &QPushButton::clicked, this, [this] { m_state->clearForm(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_state->cancel(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { detach(m_state->ok()); });
    connect(m_state, &FilterPageStateMixin::stateChanged, this, &FilterPage::scheduleRebuild);
    connect(m_state, &FilterPageStateMixin::datePickRequested, this, &FilterPage::pickDate);
}

FilterPage::~FilterPage() = default;

void FilterPage::onReady()
{
    if (m_ready)
        return;
    m_ready = true;
    m_state->start(routeArgs());
    setTitle(m_state->title());
    rebuild();
}

void FilterPage::scheduleRebuild()
{
    if (!m_ready || m_rebuildPending)
        return;
    m_rebuildPending = true;
    // Several changes in one turn cost one rebuild: the first queues it, the rest see the flag and
    // return. The flag drops before rebuild, so a change signalled during it queues another.
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
    });
}

void FilterPage::rebuild()
{
    m_form->setFields(m_state->formFieldModels());
}

void FilterPage::pickDate(const QString &name, const QDate &initial)
{
    // One picker at a time: a second tap while it is open does nothing.
    if (m_picking)
        return;
    m_picking = true;
    QPointer<FilterPage> self(this);
    // The lambda captures nothing. Its parameters are copied into the coroutine frame and last
    // across the wait, while captures would end with the lambda object when pickDate returns.
    auto run = [](QPointer<FilterPage> page, QString field, QDate start) -> QCoro::Task<void> {
        const PageLife life = page->life;
        QCoro::Task<std::optional<QDate>> picking = ListDatePickers::pickDate(page, start, Util::minDate(), Util::maxDate());
        const std::optional<QDate> date = co_await life(std::move(picking));
        // Reset before the result is looked at, so a cancelled pick also lets the next tap open a
        // picker.
        page->m_picking = false;
        if (date)
            page->m_state->setDateField(field, *date);
    };
    detach(run(self, name, initial));
}
