#include "utils/messages/stoppable_wait.h"

#include "utils/http/http_util.h"
#include "utils/messages/message_util.h"

StoppableWait::StoppableWait(const WaitText &text) : StoppableWait(text, std::unique_ptr<LoadingScope>(new LoadingScope(text))) {}

StoppableWait::StoppableWait(WaitKind::ReadOrChoice, const WaitText &text) : StoppableWait(text) {}

StoppableWait::StoppableWait(const PendingWrites::Scope &, const WaitText &text) : StoppableWait(text) {}

StoppableWait::StoppableWait(const WaitText &text, const PageLife &readOf)
    : StoppableWait(text, std::make_unique<LoadingScope>(text, readOf))
{
    follow(readOf.token());
    if (const std::optional<CancelToken> &gone = readOf.objectGone())
        follow(*gone);
}

StoppableWait::StoppableWait(const WaitText &text, std::unique_ptr<LoadingScope> scope)
    : m_scope(std::move(scope)), m_text(text), m_silentAfterMs(HttpUtil::timeouts().silentAfterMs),
      m_self(std::make_shared<StoppableWait *>(this))
{
    m_scope->serves(m_token);
    m_silence.setSingleShot(true);
    QObject::connect(&m_silence, &QTimer::timeout, [this] {
        m_scope->setText(silentText());
        if (!m_stopOffered)
            offerStop();
    });
    // The silence is the server's only while a request is on its way: while a question asks the
    // user over the wait nothing is waited for from the server, and once it is answered the count
    // starts again for what goes out next.
    m_scope->onPaused([this](bool paused) {
        m_paused = paused;
        if (m_stopOfferedNow)
            return;
        m_silence.stop();
        if (paused) {
            m_stopOffered = false;
            m_scope->setText(m_text);
            m_scope->offerCancel(QString(), {});
        } else {
            m_silence.start(m_silentAfterMs);
        }
    });
    m_silence.start(m_silentAfterMs);
}

StoppableWait::~StoppableWait() { *m_self = nullptr; }

WaitText StoppableWait::silentText() const { return WaitText("%1\n服务器还没有回应，仍在等待", m_text.text()); }

void StoppableWait::offerStop()
{
    m_stopOffered = true;
    m_scope->offerCancel(QStringLiteral("停止等待"), [this] {
        m_stopped = true;
        m_token.cancel();
    });
}

void StoppableWait::offerStopNow(const WaitText &text)
{
    m_stopOfferedNow = true;
    m_silence.stop();
    m_scope->setText(text);
    offerStop();
}

void StoppableWait::waitAnew(const WaitText &text)
{
    if (m_stopped)
        return;
    m_text = text;
    m_stopOfferedNow = false;
    // The way out already offered stays, and so does the count still running. The server answered
    // the last step: the new one is said silent only once it has been waited for as long itself.
    m_scope->setText(text);
    if (m_stopOffered && !m_paused)
        m_silence.start(m_silentAfterMs);
}

WaitSteps StoppableWait::steps() const
{
    const std::weak_ptr<StoppableWait *> wait = m_self;
    return {PageLife(m_token),
            [wait](const WaitText &text) {
                if (const std::shared_ptr<StoppableWait *> w = wait.lock(); w && *w)
                    (*w)->waitAnew(text);
            },
            [wait](const WaitText &text, const QString &stopped) {
                if (const std::shared_ptr<StoppableWait *> w = wait.lock(); w && *w && !(*w)->m_stopped) {
                    (*w)->m_afterDone = stopped;
                    (*w)->waitAnew(text);
                }
            }};
}

void StoppableWait::follow(const CancelToken &page)
{
    const CancelToken mine = m_token;
    if (page.isCancelled())
        mine.cancel();
    QObject::connect(page.state(), &CancelTokenState::cancelled, &m_silence, [mine] { mine.cancel(); });
}
