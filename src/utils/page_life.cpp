#include "utils/page_life.h"

#include <QList>
#include <QMultiHash>
#include <QPointer>

namespace page_life_detail {

void Wait::stopListening()
{
    QObject::disconnect(onCancel);
    QObject::disconnect(onObjectGone);
}

void Wait::wake(bool byCut)
{
    if (woken)
        return;
    woken = true;
    cut = byCut;
    stopListening();
    waiting.resume();
}

Relay relayTo(std::shared_ptr<Wait> wait)
{
    // The awaited thing ended. Its waiter may have been woken already by its page's going; then
    // the end is nobody's.
    wait->wake(false);
    co_return;
}

} // namespace page_life_detail

namespace {

// The lives of every object that has one, by object, so that a page that goes can end those of
// what it holds. Held weakly: a life nobody holds any more is forgotten (its token state is gone),
// and an object's entries go with it.
QMultiHash<const QObject *, QPointer<CancelTokenState>> &livesByObject()
{
    static QMultiHash<const QObject *, QPointer<CancelTokenState>> lives;
    return lives;
}

} // namespace

void PageLife::endWith(const QObject *object, const CancelToken &token)
{
    CancelTokenState *state = token.state();
    QMultiHash<const QObject *, QPointer<CancelTokenState>> &lives = livesByObject();
    if (!lives.contains(object))
        QObject::connect(object, &QObject::destroyed, [object] { livesByObject().remove(object); });
    else
        lives.remove(object, QPointer<CancelTokenState>());
    lives.insert(object, QPointer<CancelTokenState>(state));
    QObject::connect(object, &QObject::destroyed, state, [state] { state->cancel(); });
}

QList<QPointer<CancelTokenState>> PageLife::livesWithin(const QObject *root)
{
    if (!root)
        return {};
    QList<QPointer<CancelTokenState>> lives = livesByObject().values(root);
    const QList<QObject *> held = root->findChildren<QObject *>();
    for (const QObject *o : held)
        lives += livesByObject().values(o);
    return lives;
}

void PageLife::endLivesWithin(const QObject *root)
{
    // Collected first: a life that ends wakes code that may make or delete objects.
    for (const QPointer<CancelTokenState> &state : livesWithin(root))
        if (state)
            state->cancel();
}

void PageLife::rethrowCancelled()
{
    if (isCancellation(std::current_exception()))
        throw;
}

bool PageLife::isCancellation(const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        return e.isCancelled();
    } catch (...) {
    }
    return false;
}
