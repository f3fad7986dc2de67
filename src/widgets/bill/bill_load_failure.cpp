/*
 * Swaps a page's body for a failure view and back, driven by the text passed to show(). The same
 * text again leaves the view alone, another text replaces it, and an empty one restores the body.
 * m_view doubles as the state: while it is null, F5 does nothing.
 */
#include "widgets/bill/bill_load_failure.h"

#include "widgets/views/small_views.h"

#include <QApplication>
#include <QShortcut>
#include <QVBoxLayout>

BillLoadFailure::BillLoadFailure(QWidget *page, QVBoxLayout *body, std::function<void()> retry)
    : QObject(page), m_body(body), m_retry(std::move(retry))
{
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), page);
    f5->setObjectName(QStringLiteral("key_retryLoad"));
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] {
        if (m_view && m_retry)
            m_retry();
    });
}

bool BillLoadFailure::show(const QString &failure)
{
    // Going from "A" to "B" deletes the view, which nulls m_view, so the block below builds a new
    // one; m_hidden keeps its widgets for the later restore.
    if (m_view && m_view->failure() != failure) {
        QWidget *page = m_body->parentWidget();
        // Read before the delete, which would lose the focus.
        const bool hadFocus = m_view->isAncestorOf(QApplication::focusWidget());
        delete m_view.data();
        if (hadFocus && page)
            page->setFocus(Qt::OtherFocusReason);
    }
    if (failure.isEmpty()) {
        for (const QPointer<QWidget> &w : std::as_const(m_hidden))
            if (w)
                w->show();
        m_hidden.clear();
        return false;
    }
    if (!m_view) {
        for (int i = 0; i < m_body->count(); ++i) {
            QWidget *w = m_body->itemAt(i)->widget();
            // Widgets already hidden are not recorded, so the restore does not reveal them.
            // Spacers have no widget.
            if (w && !w->isHidden() && !m_hidden.contains(w)) {
                m_hidden << w;
                w->hide();
            }
        }
        m_view = new LoadFailureView(failure, m_body->parentWidget());
        // Inserted after the loop, or it would be hidden too.
        m_body->insertWidget(0, m_view, 1);
        connect(m_view, &LoadFailureView::retryRequested, this, [this] {
            if (m_retry)
                m_retry();
        });
        m_view->show();
        // The retry is all the page offers now: Enter runs it, unless the focus is elsewhere.
        QWidget *focus = QApplication::focusWidget();
        QWidget *page = qobject_cast<QWidget *>(parent());
        if (!focus || (page && page->isAncestorOf(focus)))
            m_view->button()->setFocus(Qt::OtherFocusReason);
    }
    return true;
}
