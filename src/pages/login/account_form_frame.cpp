#include "pages/login/account_form_frame.h"

#include "widgets/views/small_views.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

AccountFormFrame::AccountFormFrame(QWidget *column, bool showBack, QWidget *parent)
    : QWidget(parent), m_column(column), m_showBack(showBack)
{
    setObjectName(QStringLiteral("accountFormFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_column->setParent(this);
    build(width() >= wideMinWidth);
}

QScrollArea *AccountFormFrame::scrollArea() const { return m_overlay ? m_overlay->scrollArea() : nullptr; }

void AccountFormFrame::build(bool wide)
{
    // The column moves into the new layout; whoever had the focus in it keeps it.
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !m_column->isAncestorOf(focused))
        focused = nullptr;
    m_column->setParent(this);
    m_column->hide();
    if (OverlayPage *old = m_overlay) {
        // Gone from view at once, deleted later: this may run inside one of its own events.
        m_overlay = nullptr;
        m_holder = nullptr;
        if (QScrollArea *scroll = old->scrollArea())
            scroll->viewport()->removeEventFilter(this);
        layout()->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_wide = wide;
    m_built = true;

    auto *holder = new QWidget();
    holder->setObjectName(wide ? QStringLiteral("accountFormWide") : QStringLiteral("accountFormNarrow"));
    if (wide) {
        auto *grid = new QGridLayout(holder);
        grid->setContentsMargins(0, 0, 0, 0);
        m_column->setFixedWidth(columnWidth);
        grid->addWidget(m_column, 0, 0, Qt::AlignCenter);
    } else {
        auto *col = new QVBoxLayout(holder);
        col->setContentsMargins(20, 100, 20, 0);
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
        col->addWidget(m_column);
    }
    m_column->show();
    m_holder = holder;
    m_overlay = new OverlayPage(holder, m_showBack, wide, this);
    layout()->addWidget(m_overlay);
    if (QScrollArea *scroll = m_overlay->scrollArea()) {
        scroll->viewport()->installEventFilter(this);
        holder->setFixedWidth(std::max(0, scroll->viewport()->width()));
    }
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

void AccountFormFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= wideMinWidth;
    if (wide != m_wide)
        build(wide);
}

bool AccountFormFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The padded column fills the scroll view's width (the view centres its content otherwise).
    QScrollArea *scroll = scrollArea();
    if (scroll && watched == scroll->viewport() && event->type() == QEvent::Resize && m_holder)
        m_holder->setFixedWidth(static_cast<QResizeEvent *>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}
