#pragma once
// Tells a tap from a double tap on the widgets it watches (a filter bar and its texts): a tap
// waits for the double tap's time to pass, a double tap runs instead of it. The page owns it, so a
// bar built anew while a tap waits loses nothing.
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

class TapOrDoubleTap : public QObject
{
public:
    TapOrDoubleTap(std::function<void()> onTap, std::function<void()> onDoubleTap, QObject *parent);
    void watch(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onTap;
    std::function<void()> m_onDoubleTap;
    QTimer m_timer;
    bool m_afterDouble = false;
};
