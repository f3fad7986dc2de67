#pragma once
// Waiting for a network reply to finish, once.
#include <QNetworkReply>
#include <QPointer>
#include <coroutine>

// QCoro's wait for a reply stays connected to the reply's finished signal after it has resumed
// the waiting coroutine, and Qt can send finished twice (seen for a reply aborted while its
// answer was on its way): the second signal resumed a coroutine that had already ended, and the
// program jumped into freed memory. This wait takes one signal only, and lets go of the reply
// when the coroutine stops waiting. Keep it in a named local (`ReplyFinished f(reply); co_await f;`):
// GCC 12 can destroy a temporary awaited object twice.
class ReplyFinished
{
public:
    explicit ReplyFinished(QNetworkReply *reply) : m_reply(reply) {}
    ~ReplyFinished() { QObject::disconnect(m_connection); }

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_connection = QObject::connect(
            m_reply.data(), &QNetworkReply::finished, m_reply.data(), [waiting] { waiting.resume(); },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_connection;
};
