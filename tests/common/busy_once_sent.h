#pragma once
// A computer too busy to hear Qt's network thread in time, made on purpose. From the moment the
// body of a request to `method` has been handed to the network, the program's thread handles
// nothing (none of Qt's reports of the sending, no timer, no click) until the sandbox has done
// that request's work, such as storing the bill; then `then` runs, still before any of those
// reports. A test stops a save's wait with it at the moment the server has stored the bill:
//
//   BusyOnceSent busy(sandbox(), "sale_outbound.add", [&] { QTest::mouseClick(stopButton(), ...); });
//   pressSave(page);
//   ASSERT_TRUE(waitFor([&] { return busy.fired(); }));
//
// How: Qt's network thread takes a request's body through the program's thread (an event to the
// reply), and the program knows at once how much of it went (HttpUtil::sentOf). After every event
// to the reply a check is posted at high priority, so it runs before any later report; once the
// whole body is gone it blocks the thread on the sandbox until the work is done.
#include "sandbox/sandbox_server.h"
#include "utils/http/http_util.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
#include <QPointer>
#include <functional>
#include <string>

class BusyOnceSent : public QObject
{
public:
    BusyOnceSent(sandbox::SandboxServer &server, std::string method, std::function<void()> then)
        : m_server(server), m_method(std::move(method)), m_then(std::move(then)), m_before(server.handled(m_method))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BusyOnceSent() override { QCoreApplication::instance()->removeEventFilter(this); }

    // `then` ran.
    bool fired() const { return m_fired; }
    // The server never did the work while the thread was held (the test's fault: it said so).
    bool serverTimedOut() const { return m_timedOut; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_fired || event->type() == kCheck)
            return false;
        auto *reply = qobject_cast<QNetworkReply *>(watched);
        if (!reply || !reply->url().path().endsWith(QString::fromStdString("/" + m_method)))
            return false;
        m_reply = reply;
        if (!m_checkPosted) {
            m_checkPosted = true;
            QCoreApplication::postEvent(this, new QEvent(kCheck), Qt::HighEventPriority);
        }
        return false;
    }
    void customEvent(QEvent *event) override
    {
        if (event->type() != kCheck)
            return;
        m_checkPosted = false;
        if (m_fired || !m_reply)
            return;
        if (HttpUtil::sentOf(m_reply) != HttpUtil::Sent::Whole)
            return;
        m_fired = true;
        m_timedOut = !m_server.waitUntilHandled(m_method, m_before + 1, 30000);
        m_then();
    }

private:
    static constexpr QEvent::Type kCheck = QEvent::Type(QEvent::User + 0x5e1);
    sandbox::SandboxServer &m_server;
    std::string m_method;
    std::function<void()> m_then;
    std::size_t m_before;
    QPointer<QNetworkReply> m_reply;
    bool m_checkPosted = false;
    bool m_fired = false;
    bool m_timedOut = false;
};
