/*
 * Lays an opaque panel with a message and a retry button over a page's body. showFailure decides
 * its state: a text places, shows and raises the panel, an empty text hides it. No layout manages
 * the panel, so an event filter on the page repeats the placement on resize while it is visible.
 */
#include "widgets/bill/bill_failure_cover.h"

#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

BillFailureCover::BillFailureCover(QWidget *page, QWidget *above, std::function<void()> retry)
    : QWidget(page), m_page(page), m_above(above)
{
    setObjectName(QStringLiteral("billFailure"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("billFailureText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    m_retry = new QPushButton(QStringLiteral("重试"), this);
    m_retry->setObjectName(QStringLiteral("billFailureRetry"));
    m_retry->setToolTip(QStringLiteral("重试 (F5)"));
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_retry, &QPushButton::clicked, this, [retry] { retry(); });
    // Only while the cover is shown (a hidden widget's shortcut does not fire).
    auto *f5 = new QShortcut(QKeySequence::Refresh, this);
    connect(f5, &QShortcut::activated, this, [retry] { retry(); });
    page->installEventFilter(this);
    hide();
}

void BillFailureCover::showFailure(const QString &text)
{
    m_text->setText(text);
    if (text.isEmpty()) {
        hide();
        return;
    }
    place();
    // Read before show(), so that only a real appearance moves the focus; a new text on a cover
    // already shown leaves the focus alone.
    const bool wasHidden = isHidden();
    show();
    raise();
    if (wasHidden)
        m_retry->setFocus(Qt::OtherFocusReason);
}

void BillFailureCover::place()
{
    // QRect::bottom() is top + height - 1, hence the + 1: a bar at 0 with height 56 has bottom 55,
    // and the cover starts at 56.
    const int top = m_above && m_above->isVisible() ? m_above->geometry().bottom() + 1 : 0;
    setGeometry(0, top, m_page->width(), m_page->height() - top);
}

bool BillFailureCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}
