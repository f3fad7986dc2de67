#pragma once
// The one pending auto-submission of an input or search bar: every change replaces it, a
// submission with the keyboard or disposal cancels it. The delay is 500 ms until the option
// "auto_submit_milliseconds" has been read, then the option's value.
#include <QObject>
#include <QTimer>
#include <functional>

class AutoSubmitTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultDelayMs = 500;

    explicit AutoSubmitTimer(QObject *parent = nullptr);

    int delayMs() const { return m_delayMs; }
    void setDelayMs(int ms) { m_delayMs = ms; }
    // Asks the option once; when it answers (and this timer still exists) its value becomes the
    // delay. A failed read keeps the delay as it is.
    void loadDelayFromOption();

    // Cancels what is pending and runs `fire` once after the delay.
    void schedule(std::function<void()> fire);
    void cancel();
    bool isPending() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
    int m_delayMs = kDefaultDelayMs;
    std::function<void()> m_fire;
};
