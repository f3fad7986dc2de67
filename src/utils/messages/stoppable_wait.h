#pragma once
// A wait on the server that the user may leave, as a save's wait may be left: `text` under the
// spinner at once and, once the server has been silent for the time-out's silentAfterMs
// (HttpUtil::timeouts(), the same for every such wait), a second line saying so and the way out
// (停止等待, Esc), which cancels token(). A question asked over the wait stops that count and takes
// the line and the way out back until it is answered; the count then starts anew. The wait ends
// with the object. What a stop means (nothing done, or not known) is for its holder to say.
#include "utils/http/cancel_token.h"

#include <QString>
#include <QTimer>
#include <memory>

class LoadingScope;

class StoppableWait
{
public:
    explicit StoppableWait(const QString &text);
    ~StoppableWait();
    StoppableWait(const StoppableWait &) = delete;
    StoppableWait &operator=(const StoppableWait &) = delete;

    // Carried by the waited requests; cancelled by 停止等待 or when `page` is cancelled.
    const CancelToken &token() const { return m_token; }
    void follow(const CancelToken &page);
    bool stoppedByUser() const { return m_stopped; }
    // Shows `text` with the way out at once (a wait that is known to be long).
    void offerStopNow(const QString &text);
    // Names what is waited for now, a request that went out after the server answered the last
    // one (a print's next step): its own text, and the count of the server's silence starts anew,
    // the way out withdrawn until that count has passed again.
    void waitAnew(const QString &text);

private:
    void offerStop();

    std::unique_ptr<LoadingScope> m_scope;
    QString m_text;
    QTimer m_silence;
    int m_silentAfterMs = 2000;
    CancelToken m_token;
    bool m_stopped = false;
    bool m_stopOfferedNow = false;
    bool m_paused = false;
};
