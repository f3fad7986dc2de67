#pragma once
// The machinery of the sweeps: pages left while they wait, one case at a time, in a signed-in root
// window that goes on from case to case.
//
// A case that crashes the program must not hide the cases after it, so a sweep runs its steps in
// programs of its own (the test program started again for the same test, a "step program"),
// one after another: each writes the step it begins to a folder of the run before it begins it,
// and a program started after one that died skips every step begun before. The test itself only
// starts them and reads the folder: a step program that died (a crash, a sanitizer's report) is
// a failure of the step it was in, told with its report's top frames, and the next program goes
// on from the step after it. A program started again costs its start (a second or two under the
// sanitizers: the libraries, the sandbox, the sign-in), once per crash; a program of its own for
// every case would cost that start nine hundred times, and a fork of a program whose sandbox and
// network threads run copies one thread of it only.
#include "app/my_app.h"
#include "common/recording_ui.h"
#include "common/root_window.h"
#include "common/sandbox_fixture.h"
#include "utils/http/http_util.h"
#include "utils/session/app_util.h"
#include "utils/session/local_store.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sweep {

// ---- the run's folder, as the step programs and the test share it --------------------------------

// The folder of the run when this program is a step program; empty in the test that starts them.
inline QString stepRunDir() { return qEnvironmentVariable("CORVANE_SWEEP_RUN"); }

inline QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

inline void appendLine(const QString &path, const QString &line)
{
    QFile f(path);
    if (f.open(QIODevice::Append))
        f.write((line + QLatin1Char('\n')).toUtf8());
}

// What a step program writes: the steps it begins, the failures it saw, and records it keeps for
// the programs after it (what a sweep found out before its cases).
class StepLog
{
public:
    explicit StepLog(QString dir) : m_dir(std::move(dir))
    {
        for (const QString &step : readLines(stepsFile()))
            m_begun.insert(step);
    }
    // Begun by an earlier program of the run (ended, or the one it died in).
    bool begun(const QString &step) const { return m_begun.count(step) > 0; }
    void begin(const QString &step)
    {
        m_begun.insert(step);
        appendLine(stepsFile(), step);
    }
    void fail(const QString &step, const QString &what)
    {
        Row line = Row::object();
        line["step"] = toStd(step);
        line["what"] = toStd(what);
        appendLine(m_dir + QStringLiteral("/failures"), QString::fromStdString(line.dump()));
    }
    void keep(const Row &record) { appendLine(m_dir + QStringLiteral("/kept"), QString::fromStdString(record.dump())); }
    std::vector<Row> kept() const
    {
        std::vector<Row> out;
        for (const QString &line : readLines(m_dir + QStringLiteral("/kept")))
            out.push_back(Row::parse(line.toStdString()));
        return out;
    }

private:
    QString stepsFile() const { return m_dir + QStringLiteral("/steps"); }
    QString m_dir;
    std::set<QString> m_begun;
};

// CORVANE_SWEEP_ONLY=text keeps the routes and page kinds whose names hold the text, while one
// of them is looked into.
inline bool chosen(const QString &name)
{
    const QString only = qEnvironmentVariable("CORVANE_SWEEP_ONLY");
    return only.isEmpty() || name.contains(only);
}

// The last step a step program writes once all the others ended.
inline const QString kAllStepsEnded = QStringLiteral("(every step ended)");

// A step that finds out something for the cases, once per run: what `find` returns is kept for the
// programs after it, and what went wrong on its way is the step's failure.
inline void findOnce(StepLog &log, const QString &step, const std::function<Row(QStringList *failures)> &find)
{
    if (log.begun(step))
        return;
    log.begin(step);
    QStringList failures;
    const Row found = find(&failures);
    log.keep(found);
    if (!failures.isEmpty())
        log.fail(step, failures.join(QStringLiteral("; ")));
}

// The sanitizer's report in a step program's output, shortened to what names the fault: its
// headline and, of each stack it gives (where it happened, where the memory was freed and where it
// was made), the top frame and the top frames in the program's own code, without addresses; the
// program's last words when no sanitizer spoke.
inline QString reportOf(const QString &output, const QString &ending)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    qsizetype first = -1;
    for (qsizetype i = 0; i < lines.size() && first < 0; ++i)
        if (lines[i].contains(QStringLiteral("ERROR: AddressSanitizer")) || lines[i].contains(QStringLiteral("runtime error:"))
            || lines[i].contains(QStringLiteral("ERROR: LeakSanitizer")))
            first = i;
    if (first < 0) {
        QStringList tail;
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - 12); i < lines.size(); ++i)
            if (!lines[i].trimmed().isEmpty())
                tail << QStringLiteral("    ") + lines[i].trimmed().left(240);
        return ending + QStringLiteral("; its last words:\n") + tail.join(QLatin1Char('\n'));
    }
    static const QRegularExpression frame(QStringLiteral(R"(^\s*#(\d+) 0x[0-9a-f]+ in (.*)$)"));
    QStringList out{ending + QStringLiteral(": ") + lines[first].trimmed().section(QStringLiteral(" on address"), 0, 0)};
    int stacks = 0;
    int ownShown = 0;
    for (qsizetype i = first + 1; i < lines.size() && stacks <= 3; ++i) {
        const QString line = lines[i];
        if (line.startsWith(QStringLiteral("SUMMARY:")))
            break;
        const QRegularExpressionMatch m = frame.match(line);
        if (!m.hasMatch()) {
            if (line.contains(QStringLiteral(" by thread ")))
                out << QStringLiteral("  ") + line.trimmed();
            continue;
        }
        const int n = m.captured(1).toInt();
        if (n == 0) {
            ++stacks;
            ownShown = 0;
        }
        const QString where = m.captured(2);
        // The program's own frames: a file under src/ (or tests/), or a library of the program.
        const bool own = where.contains(QStringLiteral("../src/")) || where.contains(QStringLiteral("libcorvane_"));
        if (stacks <= 3 && (n == 0 || (own && ownShown < 6))) {
            ownShown += own;
            QString shown = where;
            if (shown.size() > 200)
                shown = shown.left(120) + QStringLiteral(" … ") + shown.right(60);
            out << QStringLiteral("    #") + m.captured(1) + QLatin1Char(' ') + shown;
        }
    }
    return out.join(QLatin1Char('\n'));
}

struct StepFailure {
    QString step;
    QString what;
};

// What a run's steps name its cases by: a case's step names what it holds.
inline const QString kCaseMark = QStringLiteral(": hold ");

// Runs the steps of the test now running in step programs until every step was begun, and returns
// the failures of every step: those the programs wrote, and the death of a program in the step it
// was in. A program silent for `silentLimitS` seconds (no new step) is stopped as hung in its step.
// The run's cases are the steps whose names hold `caseMark`: a run of none fails.
inline std::vector<StepFailure> runInStepPrograms(const QString &caseMark = kCaseMark, int silentLimitS = 240)
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/corvane-sweep-XXXXXX"));
    std::vector<StepFailure> failures;
    if (!dir.isValid()) {
        failures.push_back({QStringLiteral("(the run)"), QStringLiteral("no folder for the run")});
        return failures;
    }
    const QString stepsFile = dir.path() + QStringLiteral("/steps");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVANE_SWEEP_RUN"), dir.path());
    // A report of undefined behaviour ends the program in its step, so that it is told there.
    QString ubsan = env.value(QStringLiteral("UBSAN_OPTIONS"));
    if (!ubsan.contains(QStringLiteral("halt_on_error")))
        ubsan += QStringLiteral(":halt_on_error=1:print_stacktrace=1");
    env.insert(QStringLiteral("UBSAN_OPTIONS"), ubsan);
    // A program stopped for hanging says where it stood.
    QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    if (!asan.contains(QStringLiteral("handle_abort")))
        asan += QStringLiteral(":handle_abort=1");
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan);
    qsizetype stepsBefore = -1;
    int programs = 0;
    for (int program = 1;; ++program) {
        programs = program;
        const QString output = dir.path() + QStringLiteral("/program%1.log").arg(program);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setStandardOutputFile(output);
        child.start(QCoreApplication::applicationFilePath(), {filter});
        if (!child.waitForStarted(60000)) {
            failures.push_back({QStringLiteral("(the run)"), QStringLiteral("a step program did not start")});
            break;
        }
        QElapsedTimer silent;
        silent.start();
        qsizetype seen = readLines(stepsFile).size();
        bool hung = false;
        while (!child.waitForFinished(1000)) {
            const qsizetype now = readLines(stepsFile).size();
            if (now != seen) {
                seen = now;
                silent.restart();
            } else if (silent.elapsed() > silentLimitS * 1000) {
                hung = true;
                // SIGABRT first: the sanitizer writes where the program stood.
                ::kill(pid_t(child.processId()), SIGABRT);
                if (!child.waitForFinished(20000)) {
                    child.kill();
                    child.waitForFinished(20000);
                }
                break;
            }
        }
        const QStringList steps = readLines(stepsFile);
        for (const QString &line : readLines(dir.path() + QStringLiteral("/failures"))) {
            const Row f = Row::parse(line.toStdString());
            failures.push_back({rowText(f, "step"), rowText(f, "what")});
        }
        QFile::remove(dir.path() + QStringLiteral("/failures"));
        const QString last = steps.isEmpty() ? QStringLiteral("(the program's start)") : steps.constLast();
        const bool ended = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        if (ended && !hung && last == kAllStepsEnded)
            break;
        QFile log(output);
        const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        const QString ending = hung ? QStringLiteral("hung for %1 s, stopped").arg(silentLimitS)
                             : child.exitStatus() == QProcess::CrashExit ? QStringLiteral("the program crashed")
                                                                        : QStringLiteral("the program ended with %1").arg(child.exitCode());
        failures.push_back({last, reportOf(text, ending)});
        // A program that ended in the last step, or that began none, has nothing left after it.
        if (last == kAllStepsEnded || steps.size() == stepsBefore)
            break;
        stepsBefore = steps.size();
    }
    const QStringList steps = readLines(stepsFile);
    const qsizetype cases = steps.filter(caseMark).size();
    const QString counts = QStringLiteral("%1 cases and %2 other steps, run by %3 programs").arg(cases).arg(steps.size() - cases).arg(programs);
    std::printf("[  SWEEP   ] %s\n", qPrintable(counts));
    std::fflush(stdout);
    // A sweep that found nothing to look at proves nothing: its discovery lost its way.
    if (cases == 0)
        failures.push_back({QStringLiteral("(the run)"), QStringLiteral("no case ran")});
    if (!failures.empty())
        failures.push_back({QStringLiteral("(the run)"), QStringLiteral("%1 failures in %2").arg(failures.size()).arg(counts)});
    return failures;
}

// ---- the program the steps run in -----------------------------------------------------------------

// Whether a mask's words say only that something is done, not what ("正在查询…", "正在读取…"):
// its first line is "正在", a verb of two and "…".
inline bool namesNothing(const QString &text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    while (line.endsWith(QChar(0x2026)) || line.endsWith(QLatin1Char('.')))
        line.chop(1);
    return line.isEmpty() || (line.startsWith(QStringLiteral("正在")) && line.size() <= 4);
}

// The route every page of a sweep is opened over: a page that asks nothing of the server, so that
// every request after a page went is the gone page's.
inline const QString kBaseRoute = QStringLiteral("/no_found");

// One request as the sandbox heard it: which server, which method.
struct Heard {
    sandbox::Server server;
    std::string method;
    bool operator==(const Heard &o) const { return server == o.server && method == o.method; }
    bool operator<(const Heard &o) const { return server != o.server ? server < o.server : method < o.method; }
    QString text() const { return QString::fromStdString((server == sandbox::Server::Tenant ? "tenant " : "") + method); }
};

// What a step program found out, kept for the programs after it as JSON: [["client", "user.get"], ...].
inline Row heardRow(const std::vector<Heard> &heard)
{
    Row out = Row::array();
    for (const Heard &h : heard)
        out.push_back(Row::array({h.server == sandbox::Server::Tenant ? "tenant" : "client", h.method}));
    return out;
}

inline std::vector<Heard> heardOf(const Row &row)
{
    std::vector<Heard> out;
    for (const Row &h : row)
        out.push_back({h[0] == "tenant" ? sandbox::Server::Tenant : sandbox::Server::Client, h[1].get<std::string>()});
    return out;
}

// The signed-in program of a step program: the root window, the sandbox, and what a case needs to
// open a page, leave it, let its held request go and see what the gone page did.
class SweepProgram : public RootWindowTest
{
protected:
    // (A test of the machinery itself runs its cases in its own program.)
    virtual bool isStepProgram() const { return !stepRunDir().isEmpty(); }

    // In the test itself: runs the step programs and tells their failures, and the test is done
    // (true). In a step program: false, the steps run here. The run's cases are its steps whose
    // names hold `caseMark`.
    bool startedTheStepPrograms(const QString &caseMark = kCaseMark)
    {
        if (isStepProgram())
            return false;
        for (const StepFailure &f : runInStepPrograms(caseMark))
            ADD_FAILURE() << f.step.toStdString() << "\n" << f.what.toStdString();
        return true;
    }

    // Each case an earlier program of the run did not begin, as a step of its own (`run` returns
    // its failures), and then the run's last steps.
    template<typename Case, typename Run>
    void runCasesAndEnd(StepLog &log, const std::vector<Case> &cases, Run run)
    {
        for (const Case &c : cases) {
            const QString step = c.step();
            if (log.begun(step))
                continue;
            log.begin(step);
            if (const QStringList failures = run(c); !failures.isEmpty())
                log.fail(step, failures.join(QStringLiteral("; ")));
        }
        opensAPageAfterTheLastCase(log);
        log.begin(kAllStepsEnded);
    }

    void SetUp() override
    {
        if (!isStepProgram())
            return;
        SandboxTest::SetUp();
        // Signed in as the program signs in: the login, then the account set chosen.
        selectAsTheProgramDoes();
        for (const QString &key : LocalStore::instance().keys())
            m_storedAfterSignIn[key] = LocalStore::instance().value(key);
        AppUtil::stopSessionWatch();
        Util::debounceReset();
        registerAllPages();
        open(1280, 800, true);
        // The question a page asks before it goes over its edits is answered to leave while a case
        // leaves it, and what a save asks before its write is agreed to while a case saves (to go
        // on saving); any other dialog is recorded and closed.
        dialogs.onOpen = [this](const RecordingDialogs::Call &call) {
            if (agreesNow() || (m_leaving && (call.text == QStringLiteral("当前处于编辑状态，确定要退出吗？")
                                             || call.text == QStringLiteral("数据还没有保存，确定要退出吗？"))))
                dialogs.script(DialogAnswer::okay());
        };
        QObject::connect(app.get(), &MyApp::routeChanged, &m_watch, [this] { ++m_moves; });
        QObject::connect(HttpUtil::httpClient(), &QNetworkAccessManager::finished, &m_watch, [this](QNetworkReply *reply) {
            if (mayHaveGoneOut(reply))
                ++m_ended[methodOf(reply)];
        });
        app->replaceAll(kBaseRoute);
    }
    void TearDown() override
    {
        if (!isStepProgram())
            return;
        for (QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
            if (reply->isRunning())
                reply->abort();
        sandbox().forgetUnansweredRequests();
        sandbox().forgetUnmetReleases();
        RootWindowTest::TearDown();
    }

    // Whether what is asked now is agreed to: while a case saves, until its write was heard.
    virtual bool agreesNow() { return m_agreeing && !writeHeard(); }

    // Whether the sandbox heard a write (".set", ".add") since the requests were last cleared.
    bool writeHeard()
    {
        for (const sandbox::RecordedRequest &r : sandbox().requests())
            if (r.method.ends_with(".set") || r.method.ends_with(".add"))
                return true;
        return false;
    }

    static bool anyRequestRuns()
    {
        for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
            if (reply->isRunning())
                return true;
        return false;
    }
    // Turns the event loop until nothing happened for `idleMs`: no request of the program on its
    // way, none new at the sandbox, the deletions the pages asked for done. False after `limitMs`.
    bool waitQuiet(int idleMs = 150, int limitMs = 20000)
    {
        QElapsedTimer total;
        total.start();
        QElapsedTimer idle;
        idle.start();
        size_t heard = sandbox().requests().size();
        while (total.elapsed() < testsupport::waitLimit(limitMs)) {
            testsupport::spin(10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const size_t now = sandbox().requests().size();
            if (now != heard || anyRequestRuns()) {
                heard = now;
                idle.restart();
            } else if (idle.elapsed() >= idleMs) {
                return true;
            }
        }
        return false;
    }

    // The state a user has right after signing in and choosing the account set, before each
    // opening: what the pages before read and kept (the user record, rights, options,
    // configuration) is forgotten with the selection, and what they kept on the computer (a bill
    // kind's print setting ...) with the local store as the sign-in left it, so every page meets
    // the reads of a first opening, in every program of the run alike.
    bool freshSelection(QString *why)
    {
        LocalStore &store = LocalStore::instance();
        for (const QString &key : store.keys())
            if (!m_storedAfterSignIn.contains(key))
                testsupport::runTask(store.remove(key));
        for (auto it = m_storedAfterSignIn.cbegin(); it != m_storedAfterSignIn.cend(); ++it)
            if (store.value(it.key()) != it.value())
                testsupport::runTask(store.setValue(it.key(), it.value()));
        try {
            testsupport::runTask(AppUtil::selectAccount(QStringLiteral("1")));
        } catch (const std::exception &e) {
            *why = QStringLiteral("the account set could not be chosen again: ") + QString::fromUtf8(e.what());
            return false;
        }
        // Its watch polls the server on a timer: no request of a page.
        AppUtil::stopSessionWatch();
        Util::debounceReset();
        if (!waitQuiet()) {
            *why = QStringLiteral("the program did not come to rest after choosing the account set");
            return false;
        }
        forgetRequests();
        return true;
    }

    // The requests the sandbox heard and those the program saw end are counted from here on.
    void forgetRequests()
    {
        sandbox().clearRequests();
        m_ended.clear();
    }
    static std::string methodOf(const QNetworkReply *reply) { return reply->url().path().section(QLatin1Char('/'), -1).toStdString(); }
    // A request that ended answered, or cut or failed once something of it had gone to the network.
    static bool mayHaveGoneOut(const QNetworkReply *reply)
    {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() || HttpUtil::sentOf(reply) != HttpUtil::Sent::Nothing;
    }

    // The requests the sandbox heard since they were last cleared.
    std::vector<Heard> heardSince()
    {
        std::vector<Heard> out;
        for (const sandbox::RecordedRequest &r : sandbox().requests())
            out.push_back({r.server, r.method});
        return out;
    }

    // Opens `route` with `args` as the program's navigation opens it, over the base page.
    void openRoute(const QString &route, const Row &args) { m_pushed.push_back(app->push(route, args)); }

    // Leaves every page over the base page as a user does: back (the app bar's arrow, or Esc where
    // the page shows none), the question over edits answered to leave. False, with why, when a
    // page stayed.
    bool leaveToBase(QString *why)
    {
        m_leaving = true;
        bool left = true;
        // (A page may have put others in the place of every page, the base too: a start page that
        // signed in and opened the main page.)
        const auto atBase = [this] { return app->depth() == 1 && app->currentRoute() == kBaseRoute; };
        for (int round = 0; round < 8 && !atBase() && left; ++round) {
            QPointer<Page> top = app->currentPage();
            if (!top) {
                *why = QStringLiteral("no page on top");
                left = false;
                break;
            }
            // A page back never pops (a main page), or one alone on the stack, goes as every
            // page goes at a logout: replaced.
            if (!top->canPopByBack() || app->depth() == 1) {
                app->replaceAll(kBaseRoute);
                break;
            }
            auto *back = top->appBar()->findChild<QToolButton *>(QStringLiteral("appBarBack"));
            if (back && back->isVisible() && back->isEnabled()) {
                QTest::mouseClick(back, Qt::LeftButton);
            } else {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus && app->isAncestorOf(focus) ? focus : static_cast<QWidget *>(app.get()), Qt::Key_Escape);
            }
            if (!testsupport::waitUntil([&] { return !top || app->currentPage() != top.data(); }, 5000)) {
                *why = QStringLiteral("%1 stayed after back (dialogs: %2)").arg(top ? top->routeName() : QString(), dialogKinds());
                left = false;
            }
        }
        m_leaving = false;
        if (left && !atBase()) {
            *why = QStringLiteral("%1 stayed after back").arg(app->currentRoute());
            left = false;
        }
        // The gone pages are deleted, as the program's next turn of its loop deletes them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return left;
    }

    // The last dialogs the program asked, for a failure's message.
    QString dialogKinds() const
    {
        QStringList out;
        const auto &calls = dialogs.calls();
        for (size_t i = calls.size() > 3 ? calls.size() - 3 : 0; i < calls.size(); ++i)
            out << calls[i].kind + QLatin1Char(':') + calls[i].text;
        return out.join(QLatin1Char('|'));
    }

    // What the program showed, asked, opened and sent so far, to compare before and after a gone
    // page's answer.
    struct Marks {
        size_t overlay = 0;
        size_t dialogs = 0;
        int moves = 0;
        size_t requests = 0;
        // The requests the program had sent by then that the sandbox had not heard yet, by method:
        // a loaded computer hands a request over late, even one that the page cut as it went
        // (something of it had gone out), and the sandbox hears it after. Its answer is dropped:
        // what is looked for is a request begun after.
        std::multiset<std::string> onTheirWay;
    };
    Marks marks()
    {
        const std::vector<sandbox::RecordedRequest> heard = sandbox().requests();
        Marks m{overlay.calls().size(), dialogs.calls().size(), m_moves, heard.size(), {}};
        // Those that ended and those on their way, less those heard.
        std::map<std::string, int> unheard = m_ended;
        for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
            if (reply->isRunning())
                ++unheard[methodOf(reply)];
        for (const sandbox::RecordedRequest &r : heard)
            --unheard[r.method];
        for (const auto &[method, n] : unheard)
            for (int i = 0; i < n; ++i)
                m.onTheirWay.insert(method);
        return m;
    }
    // A loading a page showed stays up after the page went: the page below is masked until the
    // gone page's answer comes.
    QStringList loadingAfterLeave() const
    {
        if (!overlay.isLoadingVisible())
            return {};
        return {QStringLiteral("its loading \"%1\" stayed up after it went").arg(overlay.loadingText())};
    }

    // What the program did after `before`, as failures: a toast or a loading, a dialog, a page
    // opened or closed, a request, a loading left up, another page than `top` (of `depth` pages)
    // on top.
    QStringList didAfter(const Marks &before, const QString &top = kBaseRoute, int depth = 1)
    {
        QStringList out;
        // (A loading hidden is a loading that stayed up after its page went: told at the leave.)
        for (size_t i = before.overlay; i < overlay.calls().size(); ++i)
            if (overlay.calls()[i].kind != QLatin1String("hideLoading"))
                out << QStringLiteral("showed %1 \"%2\"").arg(overlay.calls()[i].kind, overlay.calls()[i].text);
        for (size_t i = before.dialogs; i < dialogs.calls().size(); ++i)
            out << QStringLiteral("asked %1 \"%2\"").arg(dialogs.calls()[i].kind, dialogs.calls()[i].text);
        if (m_moves != before.moves)
            out << QStringLiteral("navigated (%1 times; on top now %2)").arg(m_moves - before.moves).arg(app->currentRoute());
        const auto all = sandbox().requests();
        // The one request owed after a page went: the release of a result set that its late answer
        // made, which the server keeps until it is told (the lists release it so, needing no page).
        std::multiset<std::string> onTheirWay = before.onTheirWay;
        for (size_t i = before.requests; i < all.size(); ++i) {
            if (const auto sent = onTheirWay.find(all[i].method); sent != onTheirWay.end()) {
                onTheirWay.erase(sent);
                continue;
            }
            if (all[i].method != "rpt_table.dispose")
                out << QStringLiteral("sent %1").arg(Heard{all[i].server, all[i].method}.text());
        }
        if (overlay.isLoadingVisible())
            out << QStringLiteral("left the loading \"%1\" up").arg(overlay.loadingText());
        if (app->currentRoute() != top || app->depth() != depth)
            out << QStringLiteral("%1 is not on top alone over the base (on top: %2, %3 pages)").arg(top, app->currentRoute()).arg(app->depth());
        return out;
    }

    // A failure of the sandbox to answer a request as a server would (a filter it cannot apply,
    // a method it lacks), or a release of the case that met no held request: the test equipment's
    // gap, told with the case and forgotten after it.
    QStringList unanswered()
    {
        QStringList out;
        for (const std::string &r : sandbox().unansweredRequests())
            out << QStringLiteral("the sandbox could not answer ") + QString::fromStdString(r);
        sandbox().forgetUnansweredRequests();
        for (const std::string &r : sandbox().unmetReleases())
            out << QStringLiteral("a release met no held request: ") + QString::fromStdString(r);
        sandbox().forgetUnmetReleases();
        return out;
    }

    // How many requests `heard` names since the requests were last cleared.
    int askedOf(const Heard &heard)
    {
        int n = 0;
        for (const Heard &h : heardSince())
            n += h == heard;
        return n;
    }
    // Waits until the `nth` request of `heard` was asked, or the program came to rest without it:
    // none of its requests on its way, none new heard, and its event loop idle, waiting for work,
    // for a good while. It ends on what the program did, not on a time given to it: a loaded
    // computer opens a page slower, but every step of the opening is a request the sandbox hears,
    // one on its way, or work the event loop is doing, and only a program that stopped asking is
    // done without the request. (A fixed 10 s for it, or a time of no request that counted the
    // loop's work too, failed cases on a loaded computer whose page was still opening.) True when
    // it was asked.
    bool waitAskedOrAtRest(const Heard &heard, int nth)
    {
        const qint64 restMs = testsupport::waitLimit(2000);
        // The time the event loop spent blocked, with nothing to do, since something last happened.
        qint64 idleMs = 0;
        QElapsedTimer blocked;
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        QObject watch;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &watch, [&] { blocked.start(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &watch, [&] {
            if (blocked.isValid())
                idleMs += blocked.elapsed();
            blocked.invalidate();
        });
        size_t seen = sandbox().requests().size();
        testsupport::waitUntil([&] {
            if (askedOf(heard) >= nth)
                return true;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const size_t now = sandbox().requests().size();
            if (now != seen || anyRequestRuns()) {
                seen = now;
                idleMs = 0;
                return false;
            }
            return idleMs >= restMs;
        }, 120000);
        return askedOf(heard) >= nth;
    }
    // The sandbox holds the `nth` request of `heard` from now on (the ones before it answered).
    void holdNth(const Heard &heard, int nth)
    {
        sandbox::Fault held;
        held.hold = true;
        held.letBy = nth - 1;
        held.times = 1;
        sandbox().setFault(heard.server, heard.method, held);
    }
    // The held request let go, and every request of its method that came in answered by the
    // sandbox: false, said in `out`, when one was not. (A count of the answers since the fault was
    // set cannot tell: a request of the method on its way then, heard after the requests were
    // cleared and answered before the count began, was counted as sent and never as answered.)
    bool letGoAndAnswered(const Heard &heard, QStringList *out)
    {
        sandbox().clearFaults();
        const bool released = sandbox().release(heard.server, heard.method);
        if (testsupport::waitUntil([&] { return sandbox().pending(heard.method) == 0; }))
            return released;
        *out << QStringLiteral("the sandbox never answered the held request (%1 of %2 not answered, %3 of them held%4)")
                    .arg(sandbox().pending(heard.method))
                    .arg(heard.text())
                    .arg(sandbox().held(heard.server, heard.method))
                    .arg(released ? QString() : QStringLiteral("; the release met none held"));
        return false;
    }
    // A case's end that lets go whatever its fault may have held, waiting for nothing: the case
    // failed before its wait was met, and its request may never come.
    void letGoWhateverIsHeld(const Heard &heard)
    {
        sandbox().clearFaults();
        sandbox().releaseAll(heard.server, heard.method);
    }
    // The mask the user meets while a request is held, once the wait has lasted a write's delay
    // (`delayMs`, counted from now): it says what it waits for in words of its own, and one that
    // holds every key (Esc does not leave the page through it) offers 停止等待 by then. `what`: the
    // wait, as the failure names it (the route and the request held). `escLeaves`: the case itself
    // leaves through the mask with Esc next (a read of what the mask covers), so only its words are
    // looked at, at once: a wait's words are given as it is made.
    // `names`: words one of which the mask must say, naming what it waits for (a tap's label, the
    // write's word); given or not, its words must name something ("正在查询…" names nothing, nor
    // does "正在读取…", which says the 重试's own word).
    QStringList maskWhileHeld(int delayMs, const QString &what, bool escLeaves = false, const QStringList &names = {})
    {
        if (!overlay.isLoadingVisible())
            return {};
        const auto holdsKeys = [&] { return !escLeaves && !MyApp::backLeavesAWait(QKeySequence(Qt::Key_Escape), app->currentPage()); };
        QElapsedTimer waited;
        waited.start();
        // (A loaded computer shows 停止等待 a while after the delay: a wait that holds the keys is
        // given some time more for it, a read's mask is looked at once the delay has passed.)
        if (!escLeaves)
            testsupport::waitUntil(
                [&] {
                    if (!overlay.isLoadingVisible())
                        return true;
                    if (waited.elapsed() < delayMs + 150)
                        return false;
                    return !holdsKeys() || overlay.loadingCancelText() == QStringLiteral("停止等待");
                },
                delayMs + 2000);
        if (!overlay.isLoadingVisible())
            return {};
        QStringList out;
        const QString text = overlay.loadingText();
        const auto named = [&] {
            for (const QString &name : names)
                if (!name.isEmpty() && text.contains(name))
                    return true;
            return false;
        };
        if (text.trimmed().isEmpty() || namesNothing(text))
            out << QStringLiteral("%1: its mask shows no words of its own (\"%2\")").arg(what, text);
        else if (!names.isEmpty() && !named())
            out << QStringLiteral("%1: its mask \"%2\" does not name what it waits for (%3)").arg(what, text, names.join(QStringLiteral(" or ")));
        if (holdsKeys() && overlay.loadingCancelText() != QStringLiteral("停止等待"))
            out << QStringLiteral("%1: its mask \"%2\" held every key past the write's delay (%3 ms) without 停止等待").arg(what, text).arg(delayMs);
        return out;
    }
    // The held request is let go and answered, the program takes the answer (or had cut the request
    // with its page), and the event loop turns until the program rests: what it did after `before`
    // and what it left behind, as failures, `top` being the page that should be on top then.
    QStringList releaseAndLook(const Heard &heard, const Marks &before, const QString &top = kBaseRoute, int depth = 1)
    {
        QStringList out;
        // The server answers every request of that method it heard ...
        letGoAndAnswered(heard, &out);
        // ... and the program takes the answer.
        if (!waitQuiet())
            out << QStringLiteral("the program did not come to rest after the answer");
        out << didAfter(before, top, depth);
        if (anyRequestRuns()) {
            out << QStringLiteral("a request was left on its way");
            for (QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
                if (reply->isRunning())
                    reply->abort();
        }
        out << unanswered();
        return out;
    }
    // The last step of a run: the program is used on after the last case, a page opens and shows
    // what the server holds (the customer list, the demo data set's first customer).
    void opensAPageAfterTheLastCase(StepLog &log)
    {
        const QString step = QStringLiteral("open the customer list after the last case");
        if (log.begun(step))
            return;
        log.begin(step);
        QString why;
        if (!freshSelection(&why))
            log.fail(step, why);
        openRoute(QStringLiteral("/client_customer_list"), Row::object());
        const QString name = QStringLiteral("杭州衣尚服饰店");
        if (!testsupport::waitUntil([&] { return app->currentRoute() == QLatin1String("/client_customer_list") && shows(app->currentPage(), name); }))
            log.fail(step, QStringLiteral("the customer list did not show %1 (on top: %2)").arg(name, app->currentRoute()));
        backToBase();
    }
    // Whether a visible label or list cell of `page` shows `text`.
    static bool shows(QWidget *page, const QString &text)
    {
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(text))
                return true;
        for (QAbstractItemView *view : page->findChildren<QAbstractItemView *>()) {
            const QAbstractItemModel *model = view->model();
            if (!view->isVisible() || !model)
                continue;
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    if (model->data(model->index(r, c)).toString().contains(text))
                        return true;
        }
        return false;
    }

    // Back to the base page alone after a case, whatever the case left.
    void backToBase()
    {
        QString why;
        if (!(app->depth() == 1 && app->currentRoute() == kBaseRoute) && !leaveToBase(&why))
            app->replaceAll(kBaseRoute);
        waitQuiet();
    }

    QHash<QString, Row> m_storedAfterSignIn;
    bool m_leaving = false;
    bool m_agreeing = false;
    int m_moves = 0;
    // The program's requests that ended since the requests were last forgotten and may have gone
    // out, by method.
    std::map<std::string, int> m_ended;
    QObject m_watch;
    std::vector<QCoro::Task<std::optional<Row>>> m_pushed;
};

} // namespace sweep
