// Every page of the route table, left while it waits: for every request a page makes while it
// opens, the sandbox holds that request, the user leaves the page, the request is let go and
// answered, and the gone page does nothing more: no crash, no sanitizer's report, no toast, no
// dialog, no navigation, no request, nothing left on its way; the program goes on to the next page.
// While the request is held, a mask that stands once a write's delay has passed says what it
// waits for in words of its own, and one that holds every key (Esc does not leave the page
// through it) offers 停止等待: the case names the route, the request and the mask.
//
// The cases are what the program does, not a list: each route with a page is opened first with no
// arguments, and again with {"id": "1"}; where the second opening asks the server other things
// than the first (it reads a record), it is a page that shows one record and its opening is swept
// too. The sandbox's demo data set holds a record 1 of most kinds (customers, goods, suppliers,
// staff, warehouses, the bills of each kind); where it holds none, the page opens on the server's
// "not found" and is swept so. A request asked more than once while a page opens is held at each
// asking in turn. The routes are shared among shards, each a test of ctest with its program and
// sandbox of its own.
#include "sweep/sweep_runner.h"

#include "app/my_app.h"
#include "pages/routes/route_table.h"

#include <map>
#include <set>

namespace {

constexpr int kRouteShards = CORVANE_SWEEP_SHARDS;
// The write's delay in the step programs: short, so that a case looks at its mask soon.
constexpr int kWriteDelayMs = 300;

// Routes that cannot be opened this way on this machine, with the reason. (None so far: a page
// needing what the machine lacks says so on its page, and is swept as it is.)
const std::map<QString, const char *> kLeftOut = {};

// The routes with a page of this shard, in the table's order.
std::vector<QString> shardRoutes(int shard)
{
    std::vector<QString> out;
    int index = 0;
    for (const routes::RouteName &r : routes::routeNames()) {
        const QString name = QString::fromLatin1(r.name);
        if (!routes::builderFor(name) || kLeftOut.count(name) || !sweep::chosen(name))
            continue;
        if (index++ % kRouteShards == shard)
            out.push_back(name);
    }
    return out;
}

Row withId()
{
    Row args = Row::object();
    args["id"] = "1";
    return args;
}

QString argsText(const Row &args) { return QString::fromStdString(args.dump()); }

std::multiset<sweep::Heard> asSet(const std::vector<sweep::Heard> &heard) { return {heard.begin(), heard.end()}; }

// One case: the opening, and which asking of which request is held.
struct RouteCase {
    QString route;
    Row args;
    sweep::Heard held;
    int nth = 1;   // the nth request of that method while the page opens
    int asked = 1; // how many the opening asked
    QString step() const
    {
        QString which = held.text();
        if (asked > 1)
            which += QStringLiteral(" (%1 of %2)").arg(nth).arg(asked);
        return QStringLiteral("%1 %2: hold %3").arg(route, argsText(args), which);
    }
};

class RouteSweep : public sweep::SweepProgram, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        SweepProgram::SetUp();
        if (isStepProgram())
            testsupport::setWriteSilence(kWriteDelayMs);
    }

    // What an opening asks the server until the page is quiet, and the page left again.
    std::optional<std::vector<sweep::Heard>> listen(const QString &route, const Row &args, QStringList *failures)
    {
        QString why;
        if (!freshSelection(&why)) {
            *failures << why;
            return std::nullopt;
        }
        openRoute(route, args);
        if (!waitQuiet(400, 30000))
            *failures << QStringLiteral("%1 %2 did not come to rest while it opened").arg(route, argsText(args));
        std::vector<sweep::Heard> heard = heardSince();
        if (!leaveToBase(&why)) {
            *failures << QStringLiteral("%1 %2 could not be left: %3").arg(route, argsText(args), why);
            app->replaceAll(sweep::kBaseRoute);
        }
        waitQuiet();
        *failures << unanswered();
        return heard;
    }

    // The case: the request held, the page left, the request let go and answered, and what the
    // program did after that.
    QStringList runCase(const RouteCase &c)
    {
        QStringList out;
        QString why;
        if (!freshSelection(&why))
            return {why};
        holdNth(c.held, c.nth);
        openRoute(c.route, c.args);
        if (!waitAskedOrAtRest(c.held, c.nth)) {
            sandbox().clearFaults();
            QStringList heard;
            for (const sweep::Heard &h : heardSince())
                heard << h.text();
            out << QStringLiteral("the page did not ask it this time (it asked %1 after it: %2)").arg(askedOf(c.held)).arg(heard.join(QLatin1Char(' ')));
            backToBase();
            return out;
        }
        out << maskWhileHeld(kWriteDelayMs, c.route + QStringLiteral(" ") + c.held.text());
        if (!leaveToBase(&why)) {
            out << QStringLiteral("the page could not be left while it waited: ") + why;
            app->replaceAll(sweep::kBaseRoute);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        out << loadingAfterLeave();
        out << releaseAndLook(c.held, marks());
        backToBase();
        return out;
    }
};

} // namespace

TEST_P(RouteSweep, EveryRequestOfEveryOpeningIsHeldWhileThePageIsLeft)
{
    if (startedTheStepPrograms())
        return;
    sweep::StepLog log(sweep::stepRunDir());
    // What each opening asks, once per run: the cases of the programs that follow are the same.
    for (const QString &route : shardRoutes(GetParam()))
        sweep::findOnce(log, QStringLiteral("listen to ") + route, [&](QStringList *failures) {
            const auto plain = listen(route, Row::object(), failures);
            const auto one = listen(route, withId(), failures);
            Row found = Row::object();
            found["route"] = toStd(route);
            found["plain"] = sweep::heardRow(plain.value_or(std::vector<sweep::Heard>{}));
            // The id opening is its own case where it asks other things (it reads the record).
            found["id"] = one && plain && asSet(*one) != asSet(*plain) ? sweep::heardRow(*one) : Row();
            return found;
        });
    std::vector<RouteCase> cases;
    for (const Row &found : log.kept()) {
        for (const bool id : {false, true}) {
            const Row &heardList = found[id ? "id" : "plain"];
            if (heardList.is_null())
                continue;
            const std::vector<sweep::Heard> heard = sweep::heardOf(heardList);
            std::map<sweep::Heard, int> seen;
            for (const sweep::Heard &h : heard) {
                RouteCase c{QString::fromStdString(found["route"].get<std::string>()), id ? withId() : Row::object(), h, ++seen[h], 0};
                c.asked = int(std::count(heard.begin(), heard.end(), h));
                cases.push_back(c);
            }
        }
    }
    runCasesAndEnd(log, cases, [this](const RouteCase &c) { return runCase(c); });
}

INSTANTIATE_TEST_SUITE_P(Shards, RouteSweep, ::testing::Range(0, kRouteShards));
