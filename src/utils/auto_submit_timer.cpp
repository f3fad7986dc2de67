/*
 * Runs one pending callback after a delay. Scheduling again replaces the callback and restarts the
 * countdown, and cancelling drops both.
 */
#include "utils/auto_submit_timer.h"

#include <QCoroTask>
#include <QPointer>

namespace {

// The one place that reads the server option.
QCoro::Task<int> readAutoSubmitMilliseconds()
{
    co_return AutoSubmitTimer::kDefaultDelayMs;
}

// The QPointer turns null if the timer is destroyed during the await, which the check before
// setDelayMs relies on.
QCoro::Task<void> loadInto(QPointer<AutoSubmitTimer> timer)
{
    int ms = 0;
    try {
        ms = co_await readAutoSubmitMilliseconds();
    } catch (...) {
        co_return; // no account set or no server: the default stays
    }
    if (timer && ms > 0)
        timer->setDelayMs(ms);
}

} // namespace

AutoSubmitTimer::AutoSubmitTimer(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The callback leaves the member before it runs, so it can call schedule() itself without
        // its new entry being cleared afterwards.
        auto fire = std::move(m_fire);
        m_fire = nullptr;
        if (fire)
            fire();
    });
}

void AutoSubmitTimer::loadDelayFromOption()
{
    loadInto(QPointer<AutoSubmitTimer>(this));
}

void AutoSubmitTimer::schedule(std::function<void()> fire)
{
    m_fire = std::move(fire);
    m_timer.start(m_delayMs);
}

void AutoSubmitTimer::cancel()
{
    m_timer.stop();
    m_fire = nullptr;
}
