// A page's waits end with the page: a coroutine waiting through a PageLife is resumed as
// cancelled the moment the page goes, whatever it waited for, and never again when that thing
// ends later; a page that went never gets an answer.
#include "common/sandbox_fixture.h"
#include "utils/http/http_util.h"
#include "utils/page_life.h"
#include "widgets/page.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QWidget>

#include <chrono>
#include <vector>

namespace {

// What a page's coroutine did, written by the coroutine: the test reads it after the page went.
struct Trace {
    std::vector<QString> steps;
    bool ended = false;
    bool cancelled = false;
    QString failure;
};

// Tidies up a member of the page on its way out, as a page's scope guards do: it must run while
// the page is still there.
struct Tidy {
    bool *pageWhole;
    Trace *trace;
    ~Tidy() { trace->steps.push_back(*pageWhole ? QStringLiteral("tidied a whole page") : QStringLiteral("tidied a page that went")); }
};

QCoro::Task<void> record(Trace *trace, QCoro::Task<void> task)
{
    try {
        co_await ownerless(std::move(task));
    } catch (const AppError &e) {
        trace->cancelled = e.isCancelled();
        trace->failure = e.message();
    }
    trace->ended = true;
}

QCoro::Task<Row> heldRead(PageLife life, Trace *trace, bool *pageWhole)
{
    const Tidy tidy{pageWhole, trace};
    ApiPostArgs args;
    args.cancelToken = life.token();
    QCoro::Task<Row> request = HttpUtil::apiClientPost(QStringLiteral("customer.get"), std::move(args));
    Row reply = co_await life(request);
    trace->steps.push_back(QStringLiteral("read the answer"));
    co_return reply;
}

// A read that does not carry the page's token (a read shared by pages): it runs on to its end.
QCoro::Task<Row> heldReadOfNoPage(PageLife life, Trace *trace, bool *pageWhole)
{
    const Tidy tidy{pageWhole, trace};
    QCoro::Task<Row> request = HttpUtil::apiClientPost(QStringLiteral("customer.get"));
    Row reply = co_await life(std::move(request));
    trace->steps.push_back(QStringLiteral("read the answer"));
    co_return reply;
}

QCoro::Task<void> pageStep(PageLife life, Trace *trace, bool *pageWhole, bool carriesToken)
{
    try {
        QCoro::Task<Row> reading = carriesToken ? heldRead(life, trace, pageWhole) : heldReadOfNoPage(life, trace, pageWhole);
        const Row reply = co_await life(std::move(reading));
        trace->steps.push_back(QStringLiteral("showed ") + rowText(reply, "name"));
    } catch (...) {
        PageLife::rethrowCancelled();
        trace->steps.push_back(QStringLiteral("said the failure"));
    }
    trace->steps.push_back(QStringLiteral("went on"));
}

QCoro::Task<void> waitForSignal(PageLife life, QObject *emitter, Trace *trace)
{
    const auto heard = co_await life(qCoro(emitter, &QObject::objectNameChanged));
    trace->steps.push_back(QStringLiteral("heard ") + std::get<0>(heard));
}

QCoro::Task<int> answerSoon(int value)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    co_return value;
}

QCoro::Task<int> failSoon()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    throw AppError::text(QStringLiteral("服务器忙"));
}

// A holder of waits (a card, a page's controller): a member its waits read on their way out, and
// its own life declared last.
class Holder : public QObject
{
public:
    Holder() : life(this) {}
    explicit Holder(CancelToken page) : life(this, std::move(page)) {}
    QStringList kept{QStringLiteral("whole")};
    const OwnLife life;
};

// A page's controller: what it awaits is its page's.
class Controller : public QObject
{
public:
    explicit Controller(QObject *parent) : QObject(parent), life(Page::lifeFor(this, parent)) {}
    const OwnLife life;
};

QCoro::Task<void> readOnTheWayOut(Holder *holder, QStringList *seen)
{
    struct Reads {
        Holder *holder;
        QStringList *seen;
        ~Reads() { *seen = holder->kept; }
    } reads{holder, seen};
    co_await holder->life(QCoro::sleepFor(std::chrono::milliseconds(50)));
}

class PageLifeTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
    }
    void holdCustomerGet()
    {
        sandbox::Fault held;
        held.hold = true;
        sandbox().setFault(sandbox::Server::Client, "customer.get", held);
        sandbox().clearRequests();
    }
};

} // namespace

TEST_F(PageLifeTest, APageThatGoesEndsItsWaitsAtOnceWhileItIsWholeAndNeverSeesTheAnswer)
{
    struct Case {
        const char *name;
        bool carriesToken;
    };
    for (const Case c : {Case{"a read cut with the page", true}, Case{"a read that runs on (shared by pages)", false}}) {
        SCOPED_TRACE(c.name);
        holdCustomerGet();
        const size_t mark = callsEnded();
        Trace trace;
        bool pageWhole = true;
        const PageLife life;
        auto run = record(&trace, pageStep(life, &trace, &pageWhole, c.carriesToken));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("customer.get").empty(); }));
        EXPECT_FALSE(trace.ended);
        // The page goes: every wait ends here and now, before its members go.
        life.end();
        pageWhole = false;
        EXPECT_TRUE(trace.ended);
        EXPECT_TRUE(trace.cancelled);
        EXPECT_EQ(trace.steps, std::vector<QString>{QStringLiteral("tidied a whole page")});
        // The server answers afterwards: nothing of the page runs again.
        sandbox().clearFaults();
        sandbox().release(sandbox::Server::Client, "customer.get");
        if (!c.carriesToken) {
            ASSERT_TRUE(waitUntilAnswered(QStringLiteral("customer.get"), mark));
        }
        ASSERT_TRUE(waitUntilNoRequestRuns());
        testsupport::spin(20);
        EXPECT_EQ(trace.steps, std::vector<QString>{QStringLiteral("tidied a whole page")});
    }
}

TEST_F(PageLifeTest, APageThatStaysGetsTheAnswerOrTheFailure)
{
    Trace trace;
    bool pageWhole = true;
    const PageLife life;
    testsupport::runTask(record(&trace, pageStep(life, &trace, &pageWhole, true)));
    EXPECT_TRUE(trace.ended);
    EXPECT_FALSE(trace.cancelled);
    // The sandbox holds no customer 0: the page says the refusal and goes on.
    EXPECT_EQ(trace.steps, (std::vector<QString>{QStringLiteral("tidied a whole page"), QStringLiteral("said the failure"),
                                                 QStringLiteral("went on")}));

    EXPECT_EQ(testsupport::runTask([](PageLife l) -> QCoro::Task<int> { co_return co_await l(answerSoon(7)); }(life)), 7);
    QCoro::Task<int> named = answerSoon(8);
    EXPECT_EQ(testsupport::runTask([](PageLife l, QCoro::Task<int> &t) -> QCoro::Task<int> { co_return co_await l(t); }(life, named)), 8);
    try {
        testsupport::runTask([](PageLife l) -> QCoro::Task<int> { co_return co_await l(failSoon()); }(life));
        ADD_FAILURE() << "the failure was lost";
    } catch (const AppError &e) {
        EXPECT_FALSE(e.isCancelled());
        EXPECT_EQ(e.message(), QStringLiteral("服务器忙"));
    }
}

TEST_F(PageLifeTest, WhatEndsAfterThePageWentIsCancelledWhateverItAnswered)
{
    struct Case {
        const char *name;
        bool fails;
        bool endsBeforeTheWait;
    };
    for (const Case c : {Case{"an answer", false, false}, Case{"a failure", true, false}, Case{"a wait begun after the page went", false, true}}) {
        SCOPED_TRACE(c.name);
        const PageLife life;
        if (c.endsBeforeTheWait)
            life.end();
        Trace trace;
        auto run = [](PageLife l, Trace *t, bool fails) -> QCoro::Task<void> {
            QCoro::Task<int> answering = fails ? failSoon() : answerSoon(3);
            const int v = co_await l(std::move(answering));
            t->steps.push_back(QString::number(v));
        }(life, &trace, c.fails);
        auto recorded = record(&trace, std::move(run));
        if (!c.endsBeforeTheWait)
            life.end();
        ASSERT_TRUE(testsupport::waitUntil([&] { return trace.ended; }));
        testsupport::spin(20);
        EXPECT_TRUE(trace.cancelled);
        EXPECT_TRUE(trace.steps.empty());
    }
}

TEST_F(PageLifeTest, ASignalsWaitEndsWithThePageAndTheSignalAfterwardsReachesNothing)
{
    QObject emitter;
    {
        const PageLife life;
        Trace trace;
        auto run = record(&trace, waitForSignal(life, &emitter, &trace));
        emitter.setObjectName(QStringLiteral("1"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return trace.ended; }));
        EXPECT_EQ(trace.steps, std::vector<QString>{QStringLiteral("heard 1")});
    }
    const PageLife life;
    Trace trace;
    auto run = record(&trace, waitForSignal(life, &emitter, &trace));
    life.end();
    EXPECT_TRUE(trace.ended);
    EXPECT_TRUE(trace.cancelled);
    emitter.setObjectName(QStringLiteral("2"));
    testsupport::spin(20);
    EXPECT_TRUE(trace.steps.empty());
}

TEST_F(PageLifeTest, ALifeOfAnObjectEndsWhenTheObjectIsDestroyed)
{
    auto *page = new QObject;
    const PageLife life(page);
    Trace trace;
    auto run = record(&trace, [](PageLife l, Trace *t) -> QCoro::Task<void> {
        co_await l(QCoro::sleepFor(std::chrono::milliseconds(50)));
        t->steps.push_back(QStringLiteral("woke"));
    }(life, &trace));
    EXPECT_TRUE(life.alive());
    delete page;
    EXPECT_FALSE(life.alive());
    EXPECT_TRUE(trace.ended);
    EXPECT_TRUE(trace.cancelled);
    // The sleep ends later, to nobody.
    testsupport::spin(100);
    EXPECT_TRUE(trace.steps.empty());
}

TEST_F(PageLifeTest, AnObjectThatServesAPageEndsItsOwnLifeAloneAndIsGoneForItsCatchesAsItIsDestroyed)
{
    const PageLife page;
    // A widget sends its destroyed signal while half gone: a catch woken by it must already read
    // the life as ended, or it would go on into what is left of the widget.
    auto *widget = new QWidget;
    const PageLife served(widget, page.token());
    QString caughtAs;
    auto run = [](PageLife l, QString *caught) -> QCoro::Task<void> {
        try {
            co_await l(QCoro::sleepFor(std::chrono::milliseconds(50)));
        } catch (...) {
            l.rethrowIfGone();
            *caught = QStringLiteral("handled on a live object");
        }
    }(served, &caughtAs);
    QObject::connect(widget, &QObject::destroyed, [&] { caughtAs += served.alive() ? QStringLiteral("alive") : QStringLiteral("gone"); });
    delete widget;
    EXPECT_EQ(caughtAs, QStringLiteral("gone"));
    EXPECT_FALSE(served.alive());
    // The page it served lives on; its token was not cut.
    EXPECT_TRUE(page.alive());
    EXPECT_FALSE(page.token().isCancelled());
    testsupport::spin(100);
    EXPECT_EQ(caughtAs, QStringLiteral("gone"));

    // Its owner ends it in its destructor: the object's part only.
    QObject other;
    const PageLife ended(&other, page.token());
    ended.end();
    EXPECT_FALSE(ended.alive());
    EXPECT_TRUE(page.alive());
    // The page's going ends the served life too.
    QObject third;
    const PageLife servesThePage(&third, page.token());
    page.end();
    EXPECT_FALSE(servesThePage.alive());
}

TEST_F(PageLifeTest, AHoldersOwnLifeEndsItsWaitsWhileTheRestOfItIsThereAndLeavesItsPageBe)
{
    const PageLife page;
    struct Case {
        const char *name;
        bool servesAPage;
    };
    for (const Case &c : {Case{"a life of its own", false}, Case{"serving a page", true}}) {
        SCOPED_TRACE(c.name);
        auto *holder = c.servesAPage ? new Holder(page.token()) : new Holder;
        const PageLife copy = holder->life;
        QStringList seen;
        Trace trace;
        auto run = record(&trace, readOnTheWayOut(holder, &seen));
        delete holder;
        EXPECT_TRUE(trace.cancelled);
        EXPECT_EQ(seen, QStringList{QStringLiteral("whole")}) << "the wait ended after the holder's members went";
        EXPECT_FALSE(copy.alive());
        testsupport::spin(100);
        EXPECT_TRUE(trace.steps.empty());
    }
    EXPECT_TRUE(page.alive()) << "a holder that went cut the page it served";
    // A copy of the life is a plain one: its going ends nothing.
    Holder holder;
    {
        const PageLife copy = holder.life;
    }
    EXPECT_TRUE(holder.life.alive());
}

TEST_F(PageLifeTest, APagesControllerLivesAsLongAsThePageAndItself)
{
    struct Case {
        const char *name;
        bool onAPage;
        bool pageGoes; // else the controller goes
    };
    const Case cases[] = {
        {"its page goes", true, true},
        {"it goes before its page", true, false},
        {"it has no page", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *page = new Page;
        QObject notAPage;
        auto *controller = new Controller(c.onAPage ? static_cast<QObject *>(page) : &notAPage);
        const PageLife copy = controller->life;
        // A page's controller cuts its requests with the page; one without a page has its own.
        EXPECT_EQ(copy.token().state() == page->life.token().state(), c.onAPage);
        Trace trace;
        auto run = record(&trace, [](PageLife l) -> QCoro::Task<void> {
            co_await l(QCoro::sleepFor(std::chrono::milliseconds(50)));
        }(copy));
        if (c.pageGoes)
            Page::endLives(page);
        else
            delete controller;
        EXPECT_TRUE(trace.cancelled);
        EXPECT_FALSE(copy.alive());
        EXPECT_EQ(page->life.alive(), !c.pageGoes) << "a controller that went cut its page";
        if (!c.onAPage) {
            EXPECT_TRUE(copy.token().isCancelled()) << "the requests of a controller of no page outlive it";
        }
        delete page;
    }
}

TEST_F(PageLifeTest, APageThatGoesEndsTheLivesOfWhatItHoldsAndOnlyThose)
{
    QObject page;
    auto *state = new QObject(&page);
    auto *card = new QObject(state);
    QObject elsewhere;
    const PageLife pageLife(&page), stateLife(state), cardLife(card), otherLife(&elsewhere);
    Trace trace;
    auto run = record(&trace, [](PageLife l, Trace *t) -> QCoro::Task<void> {
        co_await l(QCoro::sleepFor(std::chrono::milliseconds(50)));
        t->steps.push_back(QStringLiteral("the card woke"));
    }(cardLife, &trace));
    PageLife::endLivesWithin(&page);
    // Ended here, with every object still whole.
    EXPECT_TRUE(trace.ended);
    EXPECT_TRUE(trace.cancelled);
    EXPECT_FALSE(pageLife.alive());
    EXPECT_FALSE(stateLife.alive());
    EXPECT_FALSE(cardLife.alive());
    EXPECT_TRUE(otherLife.alive());
    testsupport::spin(100);
    EXPECT_TRUE(trace.steps.empty());
}

TEST_F(PageLifeTest, ACatchPassesTheCancellationOnAndKeepsEveryOtherFailure)
{
    const auto caught = [](std::exception_ptr failure) {
        try {
            try {
                std::rethrow_exception(failure);
            } catch (...) {
                PageLife::rethrowCancelled();
                return QStringLiteral("kept");
            }
        } catch (const AppError &e) {
            return e.isCancelled() ? QStringLiteral("passed on") : QStringLiteral("lost");
        }
    };
    EXPECT_EQ(caught(std::make_exception_ptr(AppError::cancelled())), QStringLiteral("passed on"));
    EXPECT_EQ(caught(std::make_exception_ptr(AppError::text(QStringLiteral("x")))), QStringLiteral("kept"));
    EXPECT_EQ(caught(std::make_exception_ptr(std::runtime_error("x"))), QStringLiteral("kept"));
    EXPECT_TRUE(PageLife::isCancellation(std::make_exception_ptr(AppError::cancelled())));
    EXPECT_FALSE(PageLife::isCancellation(std::make_exception_ptr(AppError::receiveTimeout(30000))));
    EXPECT_FALSE(PageLife::isCancellation(nullptr));
}
