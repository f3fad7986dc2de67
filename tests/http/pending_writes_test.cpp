// The ledger of writes on their way: a write whose outcome is known stands by until whoever says it
// has (nothing waits for it then), a logout's watch names it as it stands and once as it ends,
// and one that nobody said is marked for the sign-in page.
#include "utils/http/pending_writes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Kind = PendingWrites::Ending::Kind;

TEST(PendingWritesLedger, AKnownWriteStandsByUntilItIsSaidAndAWatchNamesItOnce)
{
    PendingWrites &w = PendingWrites::instance();
    ASSERT_FALSE(w.any());
    QSignalSpy settled(&w, &PendingWrites::settled);
    const PendingWrites::Watch watch;
    auto write = std::make_unique<PendingWrites::Scope>(QStringLiteral("删除"), QStringLiteral("单据（DF0004）"));
    EXPECT_EQ(w.words(), QStringList{QStringLiteral("删除单据（DF0004）")});

    // Its answer came: known, not said yet. Nothing waits for it.
    write->ended(Kind::Done);
    write->standBy();
    EXPECT_FALSE(w.any());
    EXPECT_EQ(settled.count(), 1);
    ASSERT_EQ(watch.endings().size(), 1);
    EXPECT_EQ(watch.endings()[0].named(), QStringLiteral("删除单据（DF0004）"));
    EXPECT_EQ(watch.endings()[0].kind, Kind::Done);
    EXPECT_FALSE(watch.endings()[0].untold);

    // A read back of it goes on its way again, and stands by once it told.
    write->goOn();
    EXPECT_TRUE(w.any());
    write->standBy();
    EXPECT_EQ(settled.count(), 2);

    // Its page went, under a logout: the sign-in page says it, once, or the logout over the
    // window should it leave the user signed in.
    QSignalSpy said(&w, &PendingWrites::allSaid);
    EXPECT_TRUE(w.unsaid());
    write->leaveUntold(QStringLiteral("服务器已回应：这张单据（DF0004）已删除。"));
    write.reset();
    EXPECT_FALSE(w.unsaid());
    EXPECT_EQ(said.count(), 1);
    const QList<PendingWrites::Ending> ended = watch.endings();
    ASSERT_EQ(ended.size(), 1);
    EXPECT_TRUE(ended[0].untold);
    EXPECT_EQ(watch.overWindow(), QStringList{QStringLiteral("服务器已回应：这张单据（DF0004）已删除。")});
    EXPECT_EQ(settled.count(), 2) << "a write that stood by settled again as it ended";
}

// Two writes of one name (审核 of DF0002 from its page, then again from its list): the first's
// outcome is known and stands by, the second is on its way. The first goes to be sent again after
// a lost session: the second stays on its way, and whoever waits for the writes still waits for it.
TEST(PendingWritesLedger, AStandingWriteGoingToBeSentAgainLeavesAnotherOfItsNameOnItsWay)
{
    PendingWrites &w = PendingWrites::instance();
    ASSERT_FALSE(w.any());
    QSignalSpy settled(&w, &PendingWrites::settled);
    PendingWrites::Scope first(QStringLiteral("审核"), QStringLiteral("单据（DF0002）"));
    first.standBy();
    PendingWrites::Scope second(QStringLiteral("审核"), QStringLiteral("单据（DF0002）"));
    settled.clear();
    first.awaitResend();
    EXPECT_TRUE(w.any());
    EXPECT_EQ(w.words(), QStringList{QStringLiteral("审核单据（DF0002）")});
    EXPECT_EQ(settled.count(), 0);
    EXPECT_FALSE(w.unsaid());
}

// The window's close notes the writes that end without an answer while it waits, but only those
// whose holder says nothing of it: a save road's write or a print says its own.
TEST(PendingWritesLedger, TheCloseNotesTheUnansweredWritesNobodyElseSays)
{
    const PendingWrites::Unanswered unanswered;
    {
        PendingWrites::Scope option(QStringLiteral("保存"), QStringLiteral("选项（货品列表手动加载）"));
        PendingWrites::Scope told(QStringLiteral("删除"), QStringLiteral("单据（DF0004）"));
        told.toldByHolder();
        PendingWrites::Scope answered(QStringLiteral("保存"), QStringLiteral("选项（打印前必须审核）"));
        answered.ended(Kind::Done);
        PendingWrites::Scope refused(QStringLiteral("审核"), QStringLiteral("单据（DF0002）"));
        refused.ended(Kind::Refused, QStringLiteral("单据已被其他用户修改"));
    }
    const QList<PendingWrites::Ending> noted = unanswered.endings();
    ASSERT_EQ(noted.size(), 1);
    EXPECT_EQ(noted[0].named(), QStringLiteral("保存选项（货品列表手动加载）"));
}

// A write standing by that goes to be sent again after a lost session is on the resend list alone:
// it ends once, named as it ended.
TEST(PendingWritesLedger, AStandingWriteAwaitingItsResendEndsOnce)
{
    const PendingWrites::Watch watch;
    {
        PendingWrites::Scope write(QStringLiteral("审核"), QStringLiteral("单据（DF0002）"));
        write.standBy();
        write.awaitResend();
        EXPECT_FALSE(PendingWrites::instance().any());
        write.ended(Kind::Refused, QStringLiteral("账套会话已失效"));
    }
    const QList<PendingWrites::Ending> ended = watch.endings();
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended[0].kind, Kind::Refused);
}

} // namespace
