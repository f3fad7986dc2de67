#include "utils/page_life.h"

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
