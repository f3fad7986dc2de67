// Waiting for a reply: one finished signal resumes the waiting coroutine once. Qt can send a
// reply's finished twice (a reply aborted while its answer is on its way); the second signal must
// not reach a coroutine that has moved on, or ended.
#include "common/test_support.h"

#include "utils/http/reply_finished.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

// A reply with no network under it, whose finished the test sends itself.
class StandInReply : public QNetworkReply
{
public:
    StandInReply() { open(QIODevice::ReadOnly); }
    void abort() override {}
    int finishedListeners() const { return receivers(SIGNAL(finished())); }
    void finishNow()
    {
        setFinished(true);
        Q_EMIT finished();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

// Waits for the reply, then for a second one (the gate), counting what it passed.
QCoro::Task<void> waitForReplyThenGate(QNetworkReply *reply, QNetworkReply *gate, int *passed)
{
    ReplyFinished finished(reply);
    co_await finished;
    ++*passed;
    ReplyFinished opened(gate);
    co_await opened;
    ++*passed;
}

} // namespace

TEST(ReplyFinishedTest, ASecondFinishedDoesNotResumeACoroutineThatMovedOn)
{
    StandInReply reply;
    StandInReply gate;
    int passed = 0;
    QCoro::Task<void> task = waitForReplyThenGate(&reply, &gate, &passed);
    EXPECT_EQ(passed, 0);
    reply.finishNow();
    EXPECT_EQ(passed, 1);
    // Now waiting on the gate: another finished must leave it there.
    Q_EMIT reply.finished();
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(task.isReady());
    gate.finishNow();
    EXPECT_EQ(passed, 2);
    EXPECT_TRUE(task.isReady());
}

TEST(ReplyFinishedTest, AFinishedReplyIsNotWaitedForAndAWaitHoldsItsReplyOnlyUntilTheSignal)
{
    StandInReply done;
    done.finishNow();
    int passed = 0;
    StandInReply gate;
    QCoro::Task<void> straight = waitForReplyThenGate(&done, &gate, &passed);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(done.finishedListeners(), 0);

    StandInReply pending;
    QCoro::Task<void> waiting = waitForReplyThenGate(&pending, &gate, &passed);
    EXPECT_EQ(pending.finishedListeners(), 1);
    pending.finishNow();
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(pending.finishedListeners(), 0);
    gate.finishNow();
    EXPECT_EQ(passed, 4);
}
