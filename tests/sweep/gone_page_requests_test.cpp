// What the sweeps count as a gone page's request: one the program began after the page went, never
// one it sent before that the sandbox heard only after (a loaded computer hands a request over
// late, also one the page cut as it went). The cases run in this program over a page of their own
// that does what the case needs.
#include "sweep/sweep_runner.h"

#include "pages/routes/route_table.h"
#include "utils/tasks.h"
#include "widgets/page.h"

#include <functional>
#include <optional>

namespace {

std::string text(const QStringList &failures) { return failures.join(QStringLiteral("; ")).toStdString(); }

// A page of the route table that the cases take over while they run.
const QString kRoute = QStringLiteral("/markdown");

QCoro::Task<Row> clientRead(QString method, std::optional<CancelToken> token)
{
    ApiPostArgs args;
    args.data = Row::object();
    args.cancelToken = std::move(token);
    co_return co_await HttpUtil::apiClientPost(std::move(method), std::move(args));
}

// The page's read through its life, cut as it goes (which ends it as nothing).
QCoro::Task<void> readThroughLife(PageLife life)
{
    try {
        QCoro::Task<Row> reading = clientRead(QStringLiteral("payway.list"), life.token());
        co_await life(std::move(reading));
    } catch (...) {
    }
}

// A page that waits for a read that is no page's, then reads `next` whether or not it went.
QCoro::Task<void> readOnAfterGoing(QString next)
{
    try {
        QCoro::Task<Row> first = clientRead(QStringLiteral("option_setting.get"), std::nullopt);
        co_await std::move(first);
        QCoro::Task<Row> second = clientRead(std::move(next), std::nullopt);
        co_await std::move(second);
    } catch (...) {
    }
}

class ScriptPage : public Page
{
public:
    explicit ScriptPage(std::function<QCoro::Task<void>(const PageLife &)> script) : m_script(std::move(script)) {}
    void onReady() override { Tasks::detach(m_script(life)); }

private:
    std::function<QCoro::Task<void>(const PageLife &)> m_script;
};

class GonePageRequests : public sweep::SweepProgram
{
protected:
    bool isStepProgram() const override { return true; }
    void SetUp() override
    {
        SweepProgram::SetUp();
        m_builder = routes::builderFor(kRoute);
    }
    void TearDown() override
    {
        routes::registerPage(kRoute, m_builder);
        SweepProgram::TearDown();
    }
    // The route opens a page that runs `script` as it opens.
    void scriptPage(std::function<QCoro::Task<void>(const PageLife &)> script)
    {
        routes::registerPage(kRoute, [script] { return static_cast<Page *>(new ScriptPage(script)); });
    }
    // The user leaves the page; empty when it went.
    QString leave()
    {
        QString why;
        if (!leaveToBase(&why))
            return why.isEmpty() ? QStringLiteral("the page stayed") : why;
        return {};
    }

    routes::PageBuilder m_builder;
};

TEST_F(GonePageRequests, ARequestThePageCutAsItWentIsNotItsWhenTheSandboxHearsItAfter)
{
    QString why;
    ASSERT_TRUE(freshSelection(&why)) << why.toStdString();
    // The server takes the page's read up only after the page went.
    sandbox::Fault late;
    late.heardLate = true;
    late.times = 1;
    sandbox().setFault(sandbox::Server::Client, "payway.list", late);
    scriptPage([](const PageLife &life) { return readThroughLife(life); });
    openRoute(kRoute, Row::object());
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().unheard("payway.list") == 1; }));
    ASSERT_EQ(leave(), QString());
    const Marks before = marks();
    ASSERT_TRUE(sandbox().requests("payway.list").empty());
    sandbox().release(sandbox::Server::Client, "payway.list");
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().requests("payway.list").size() == 1; }));
    ASSERT_TRUE(waitQuiet());
    EXPECT_EQ(text(didAfter(before)), "");
    EXPECT_EQ(text(unanswered()), "");
}

// A read begun after the page went is told, also one of the method of the request the page waited
// for as it went (that one is on its way, and heard).
TEST_F(GonePageRequests, AReadBegunAfterThePageWentIsTold)
{
    for (const char *next : {"payway.list", "option_setting.get"}) {
        SCOPED_TRACE(next);
        QString why;
        ASSERT_TRUE(freshSelection(&why)) << why.toStdString();
        const sweep::Heard held{sandbox::Server::Client, "option_setting.get"};
        holdNth(held, 1);
        const QString method = QString::fromLatin1(next);
        scriptPage([method](const PageLife &) { return readOnAfterGoing(method); });
        openRoute(kRoute, Row::object());
        ASSERT_TRUE(testsupport::waitUntil([&] { return askedOf(held) == 1; }));
        ASSERT_EQ(leave(), QString());
        EXPECT_EQ(text(releaseAndLook(held, marks())), "sent " + std::string(next));
        backToBase();
    }
}

// A page that reads `first` as it opens, then waits for a read that is no page's, then reads
// `first` again whether or not it went.
QCoro::Task<void> readAgainAfterGoing(QString first)
{
    try {
        QCoro::Task<Row> opening = clientRead(first, std::nullopt);
        co_await std::move(opening);
        QCoro::Task<Row> held = clientRead(QStringLiteral("option_setting.get"), std::nullopt);
        co_await std::move(held);
        QCoro::Task<Row> again = clientRead(std::move(first), std::nullopt);
        co_await std::move(again);
    } catch (...) {
    }
}

// The record is cleared after the page opened and before it is left, as a sweep clears it before a
// press: a read the page made while it opened, made again after it went, is the gone page's, not
// one on its way (the program's tally of ended requests goes with the record).
TEST_F(GonePageRequests, AReadMadeAgainAfterTheRecordWasClearedIsTold)
{
    QString why;
    ASSERT_TRUE(freshSelection(&why)) << why.toStdString();
    const sweep::Heard held{sandbox::Server::Client, "option_setting.get"};
    holdNth(held, 1);
    scriptPage([](const PageLife &) { return readAgainAfterGoing(QStringLiteral("payway.list")); });
    openRoute(kRoute, Row::object());
    ASSERT_TRUE(testsupport::waitUntil([&] { return askedOf(held) == 1; }));
    ASSERT_EQ(sandbox().requests("payway.list").size(), 1u);
    forgetRequests();
    ASSERT_EQ(leave(), QString());
    EXPECT_EQ(text(releaseAndLook(held, marks())), "sent payway.list");
    backToBase();
}

// A page that reads `method` as it opens, and does nothing with what comes.
QCoro::Task<void> readOnce(QString method)
{
    try {
        QCoro::Task<Row> reading = clientRead(std::move(method), std::nullopt);
        co_await std::move(reading);
    } catch (...) {
    }
}

// A request of the held method that the sandbox heard after the record was cleared, and answered
// before the hold was set (a loaded computer hands a read over late, after the sweep cleared the
// record before its press), is no held request left unanswered: the case waits for the requests
// that came in to be answered, not for a count of answers begun after that one was.
TEST_F(GonePageRequests, ARequestAnsweredBeforeTheHoldWasSetIsNoHeldRequestLeftUnanswered)
{
    QString why;
    ASSERT_TRUE(freshSelection(&why)) << why.toStdString();
    const sweep::Heard held{sandbox::Server::Client, "payway.list"};
    testsupport::runTask(clientRead(QStringLiteral("payway.list"), std::nullopt));
    ASSERT_EQ(askedOf(held), 1);
    holdNth(held, 1);
    scriptPage([](const PageLife &) { return readOnce(QStringLiteral("payway.list")); });
    openRoute(kRoute, Row::object());
    ASSERT_TRUE(testsupport::waitUntil([&] { return askedOf(held) == 2; }));
    ASSERT_EQ(leave(), QString());
    EXPECT_EQ(text(releaseAndLook(held, marks())), "");
    backToBase();
}

} // namespace
