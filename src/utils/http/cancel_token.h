#pragma once
// A page cancels its running request (a list reload replacing the previous one) through a
// token it handed to HttpUtil. Tokens are cheap handles sharing one state: copy them freely.
#include <QObject>
#include <memory>

class CancelTokenState : public QObject
{
    Q_OBJECT
public:
    bool isCancelled() const { return m_cancelled; }
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        Q_EMIT cancelled();
    }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

class CancelToken
{
public:
    CancelToken() : d(std::make_shared<CancelTokenState>()) {}

    // Aborts every request that carries this token; requests started with it afterwards fail
    // at once. A cancelled request raises AppError::cancelled().
    void cancel() const { d->cancel(); }
    bool isCancelled() const { return d->isCancelled(); }
    CancelTokenState *state() const { return d.get(); }

private:
    std::shared_ptr<CancelTokenState> d;
};
