#include "utils/text/auto_submit_timer.h"

#include "utils/session/option_util.h"

#include <QCoroTask>
#include <QPointer>

namespace {

// The one place that reads the server option: the value the account's options already hold,
// else the server's answer.
QCoro::Task<int> readAutoSubmitMilliseconds()
{
    const QString id = QStringLiteral("auto_submit_milliseconds");
    std::optional<Row> atHand;
    if (auto it = OptionUtil::_options.constFind(id); it != OptionUtil::_options.constEnd())
        atHand = *it;
    const int ms = co_await OptionUtil::getAutoSubmitMilliseconds(atHand);
    co_return ms;
}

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
    // A coarse timer may fire up to 5 % early; the delay is a promise to the typist.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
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
