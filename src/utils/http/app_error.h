#pragma once
// Every failure the program raises is an AppError, so one place (MessageUtil::errorString)
// can turn any of them into the user's text.
#include "utils/row.h"

#include <QDeadlineTimer>
#include <QString>
#include <exception>
#include <optional>
#include <string>

class AppError : public std::exception
{
public:
    enum class Kind {
        Text,           // a plain text failure raised by the program itself
        Server,         // errcode != 0: message is the server's errmsg
        ServerNoText,   // errcode != 0 and no errmsg in the reply
        Transport,      // refused connection, DNS, TLS, malformed reply ...
        ConnectTimeout,
        SendTimeout,
        ReceiveTimeout,
        HttpStatus,     // status outside 200..299
        Cancelled,      // cancelled by its page: shown as nothing
        Map,            // a reply object raised as it is
    };

    // Whether a request that failed reached the server: the one thing a user must know about a
    // failed save. NotSent: the server never got it (no connection, a check of the program's
    // own); Answered: the server got it and said no; Unknown: it went out and no answer came
    // (a silent server, a connection dropped after sending, a wait the user stopped), so the
    // server may have acted on it.
    enum class Delivery { NotSent, Unknown, Answered };

    AppError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message))
    {
        m_what = m_message.toStdString();
        m_delivery = defaultDelivery(kind);
    }

    static AppError text(const QString &message) { return AppError(Kind::Text, message); }
    // A server's refusal keeps its code and text only, never the reply: a failure is copied
    // as it travels up, and a hostile reply may be huge.
    static AppError server(int errcode, const QString &errmsg)
    {
        AppError e(Kind::Server, errmsg);
        e.m_errcode = errcode;
        return e;
    }
    static AppError serverNoText(int errcode)
    {
        AppError e(Kind::ServerNoText, QStringLiteral("服务器返回错误[%1]").arg(errcode));
        e.m_errcode = errcode;
        return e;
    }
    static AppError transport(const QString &message) { return AppError(Kind::Transport, message); }
    // The time-outs and a bad HTTP status are said in the user's language, with the time waited
    // (a program in Chinese must not show "Receiving data timeout[30000ms]").
    static AppError connectTimeout(int ms) { return AppError(Kind::ConnectTimeout, QStringLiteral("连接服务器超时（%1）").arg(waitedText(ms))); }
    static AppError sendTimeout(int ms) { return AppError(Kind::SendTimeout, QStringLiteral("向服务器发送数据超时（%1）").arg(waitedText(ms))); }
    static AppError receiveTimeout(int ms) { return AppError(Kind::ReceiveTimeout, QStringLiteral("等待服务器回应超时（%1）").arg(waitedText(ms))); }
    // The whole request took longer than its overall deadline (a reply that never ends).
    static AppError overallTimeout(int ms) { return AppError(Kind::ReceiveTimeout, QStringLiteral("服务器响应超时（%1）").arg(waitedText(ms))); }
    static AppError httpStatus(int status)
    {
        AppError e(Kind::HttpStatus, QStringLiteral("服务器返回错误（HTTP %1）").arg(status));
        e.m_httpStatus = status;
        // A server error page may come from a gateway whose server did the work and then failed.
        e.m_delivery = status >= 500 ? Delivery::Unknown : Delivery::Answered;
        return e;
    }
    static AppError cancelled() { return AppError(Kind::Cancelled, QString()); }
    // A call the account-set server refused because it no longer knew the session, which could
    // not be renewed: the server acted on nothing, and the user must sign in again.
    static AppError sessionLost(const QString &message)
    {
        AppError e(Kind::Server, message);
        e.m_sessionLost = true;
        return e;
    }
    static AppError map(const Row &m)
    {
        AppError e(Kind::Map, QString());
        e.m_reply = m;
        return e;
    }

    Kind kind() const { return m_kind; }
    // The raw message: the server's errmsg, or the program's own reason (the time-out, the
    // transport failure), in Chinese.
    const QString &message() const { return m_message; }
    int errcode() const { return m_errcode; }
    int httpStatus() const { return m_httpStatus; }
    const Row &reply() const { return m_reply; }
    Delivery delivery() const { return m_delivery; }
    // The same failure with what is known of its delivery.
    AppError withDelivery(Delivery delivery) const
    {
        AppError e = *this;
        e.m_delivery = delivery;
        return e;
    }
    // A request that may have arrived: when it went out (the last of its body handed to the
    // network), on the monotonic clock of nowMs(). The server may act on it until its receive
    // time-out has passed since then.
    std::optional<qint64> sentAt() const { return m_sentAt; }
    AppError withSentAt(qint64 atMs) const
    {
        AppError e = *this;
        e.m_sentAt = atMs;
        return e;
    }
    // The monotonic clock sentAt() is read on, in milliseconds.
    static qint64 nowMs() { return QDeadlineTimer::current().deadline(); }
    bool isCancelled() const { return m_kind == Kind::Cancelled; }
    bool isSessionLost() const { return m_sessionLost; }
    // The server answered and said no (whatever its reason): it acted on nothing.
    bool isRefusal() const { return m_kind == Kind::Server || m_kind == Kind::ServerNoText; }
    bool isTransport() const
    {
        return m_kind == Kind::Transport || m_kind == Kind::ConnectTimeout || m_kind == Kind::SendTimeout
            || m_kind == Kind::ReceiveTimeout || m_kind == Kind::HttpStatus || m_kind == Kind::Cancelled;
    }
    const char *what() const noexcept override { return m_what.c_str(); }

    // A wait as the user reads it: whole seconds as seconds ("30秒"), anything else in
    // milliseconds ("300毫秒").
    static QString waitedText(int ms)
    {
        return ms % 1000 == 0 ? QStringLiteral("%1秒").arg(ms / 1000) : QStringLiteral("%1毫秒").arg(ms);
    }

private:
    static Delivery defaultDelivery(Kind kind)
    {
        switch (kind) {
        case Kind::Text:
        case Kind::ConnectTimeout:
        case Kind::Cancelled:
            return Delivery::NotSent;
        case Kind::Server:
        case Kind::ServerNoText:
        case Kind::HttpStatus:
        case Kind::Map:
            return Delivery::Answered;
        case Kind::Transport:
        case Kind::SendTimeout:
        case Kind::ReceiveTimeout:
            break;
        }
        // Not known to have stayed unsent: the HTTP layer says NotSent where it knows.
        return Delivery::Unknown;
    }

    Kind m_kind;
    QString m_message;
    std::string m_what;
    int m_errcode = 0;
    int m_httpStatus = 0;
    Delivery m_delivery = Delivery::Unknown;
    bool m_sessionLost = false;
    std::optional<qint64> m_sentAt;
    Row m_reply;
};
