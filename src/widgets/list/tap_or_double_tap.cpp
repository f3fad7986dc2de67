/*
 * Sorts left-button events of the watched widgets into taps and double taps. A release starts the
 * timer and its timeout is the tap; a double click arriving first stops it and runs the other
 * callback. Timer and flag are shared by all watched widgets.
 */
#include "widgets/list/tap_or_double_tap.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

TapOrDoubleTap::TapOrDoubleTap(std::function<void()> onTap, std::function<void()> onDoubleTap, QObject *parent)
    : QObject(parent), m_onTap(std::move(onTap)), m_onDoubleTap(std::move(onDoubleTap))
{
    m_timer.setSingleShot(true);
    // The platform's own limit: at 400 ms, a tap acts 400 ms after its release.
    m_timer.setInterval(QApplication::doubleClickInterval());
    connect(&m_timer, &QTimer::timeout, this, [this] { m_onTap(); });
}

void TapOrDoubleTap::watch(QWidget *widget)
{
    widget->setCursor(Qt::PointingHandCursor);
    widget->installEventFilter(this);
}

bool TapOrDoubleTap::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_timer.stop();
        m_afterDouble = true; // the release that ends the double tap is no tap
        m_onDoubleTap();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || !w->rect().contains(e->position().toPoint()))
            return false;
        if (m_afterDouble) {
            m_afterDouble = false;
            return true;
        }
        // A second release during the wait does not prolong it.
        if (!m_timer.isActive())
            m_timer.start();
        return true;
    }
    return false;
}
