#include "pages/account_bind_list/pull_refresh_list.h"

#include "utils/messages/message_util.h"
#include "utils/page_life.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/progress_views.h"
#include "widgets/views/view_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QFocusEvent>
#include <QWheelEvent>

namespace {

// Where a row takes the focus: the row itself when Tab reaches it, else the first of its children
// (in the order they were made) that Tab reaches.
QWidget *rowTabStop(QWidget *row)
{
    if ((row->focusPolicy() & Qt::TabFocus) && row->isEnabled())
        return row;
    for (QWidget *w : row->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(row))
            return w;
    return nullptr;
}

} // namespace

PullRefreshList::PullRefreshList(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("pullRefreshList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("pullRefreshContent"));
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 4, 0, 4);
    m_column->setSpacing(0);
    m_indicator = new QLabel(m_content);
    m_indicator->setObjectName(QStringLiteral("pullRefreshIndicator"));
    m_indicator->setAlignment(Qt::AlignCenter);
    m_indicator->setFont(views::font(12));
    m_indicator->setStyleSheet(QStringLiteral("color:%1;padding:6px;").arg(ctl::css(views::secondaryText())));
    m_indicator->hide();
    m_column->addWidget(m_indicator);
    m_column->addStretch(1);
    setWidget(m_content);
    // F5 is the desktop's pull wherever the keyboard is on the page that shows the list (a row of
    // it, the bottom bar of the main page, its app bar): the key is the window's while the list
    // is shown.
    auto *f5 = new QShortcut(QKeySequence::Refresh, this);
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, &PullRefreshList::beginRefresh);
}

void PullRefreshList::setRows(const QList<QWidget *> &rows)
{
    for (QWidget *w : std::as_const(m_rows))
        w->deleteLater();
    m_rows = rows;
    int at = 1; // after the indicator
    for (QWidget *w : rows) {
        w->setParent(m_content);
        m_column->insertWidget(at++, w);
        w->show();
    }
    // The list holds the focus until it has rows: then the first row takes it, so Enter chooses
    // it and Tab goes on from there.
    if (hasFocus())
        focusFirstRow();
}

void PullRefreshList::focusFirstRow()
{
    for (QWidget *w : std::as_const(m_rows))
        if (QWidget *stop = rowTabStop(w)) {
            stop->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void PullRefreshList::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    if (event->reason() != Qt::BacktabFocusReason)
        focusFirstRow();
}

bool PullRefreshList::atTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }

void PullRefreshList::beginRefresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_pulled = 0;
    m_indicator->setText(QStringLiteral("正在刷新..."));
    m_indicator->show();
    Q_EMIT refreshRequested();
}

void PullRefreshList::finishRefresh(bool success)
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    if (success) {
        m_indicator->hide();
        return;
    }
    m_indicator->setText(QStringLiteral("刷新失败"));
    QTimer::singleShot(1500, this, [this] {
        if (!m_refreshing)
            m_indicator->hide();
    });
}

void PullRefreshList::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    if (dy > 0 && atTop()) {
        m_pulled += dy;
        if (m_pulled >= pullThreshold)
            beginRefresh();
        event->accept();
        return;
    }
    m_pulled = 0;
    QScrollArea::wheelEvent(event);
}

bool PullRefreshList::viewportEvent(QEvent *event)
{
    // A press on a row's empty space reaches the view: dragging down from the top pulls.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        m_dragging = me->button() == Qt::LeftButton && atTop();
        m_dragStartY = int(me->position().y());
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (m_dragging && !m_refreshing && int(me->position().y()) - m_dragStartY >= pullThreshold) {
            m_dragging = false;
            beginRefresh();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}

QCoro::Task<bool> refreshWithPull(QPointer<PullRefreshList> list, QCoro::Task<void> load, bool raise)
{
    // The wait ends with the list; the page's own going comes back from `load` as a cancellation,
    // which goes on up to the page.
    const PageLife life(list.data());
    std::exception_ptr failure;
    try {
        co_await life(load);
    } catch (...) {
        PageLife::rethrowCancelled();
        failure = std::current_exception();
    }
    if (list)
        list->finishRefresh(!failure);
    if (!failure)
        co_return true;
    if (raise)
        std::rethrow_exception(failure);
    if (list)
        MessageUtil::showErrorMessage(failure);
    co_return false;
}

QWidget *firstLoadBusyRow()
{
    auto *box = new QWidget();
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 120, 0, 0);
    l->addWidget(new BusyIndicator(36, box), 0, Qt::AlignHCenter);
    return box;
}

TapLabel *firstLoadFailureRow(const QString &text, std::function<void()> retry)
{
    auto *failure = new TapLabel(std::move(retry));
    failure->setText(text);
    failure->setObjectName(QStringLiteral("loadFailure"));
    failure->setAlignment(Qt::AlignCenter);
    failure->setWordWrap(true);
    failure->setContentsMargins(20, 120, 20, 0);
    return failure;
}
