// The taps of the pages whose waits run under the mask, pressed as a user presses them, with the
// program's own mask, toasts and entry panel over the window: a row's unfold (a report row's
// detail, a goods card's sizes), the goods entry panel's records (出货记录), 删除 and 审核 of a
// saved record on its page and on a list's row, 打印 of a saved bill, and the 重试 of a record page
// whose record's read was refused. For each, the sandbox holds the wait (a write: the write itself,
// its read-back after a lost answer, or the renewal of a lost session before it is sent again; a
// print: one of its steps), Esc is pressed where the keyboard is, so that it meets the mask, and
// the wait is let go, once answered and once refused.
//
// A read of the page: Esc leaves the page through the mask, whose read ends with it, and nothing
// of the gone page shows on the page below, then or once its answer comes (no mask, toast,
// dialog, navigation, request). A write in any phase and a print: Esc is held (the page stays
// under its mask, no key goes through), and once the wait ended its outcome is said in its own
// words (wordsOf: a dialog or a toast that says it, not any toast) or shown (the page of a deleted
// record closes, an audited one no longer offers 审核, a row deleted is no longer listed, a
// printer's page opens); where the wait offers 停止等待, Esc means that, and that is said. A
// print's mask names the step held, and offers 停止等待 once the server was silent for a write's
// delay: Esc then stops it, and the stop says what became of the job.
//
// A write is also stopped and left (the stop phase): held until its mask offers 停止等待, Esc
// stops it and the page says that nobody knows yet, Esc leaves the page, and the write is let go,
// answered, refused, or done by the server with its answer lost. What became of it is said once
// then, over the window, and agrees with what the sandbox holds after it: gone or audited where
// it is said done, as it was where it is said not done.
//
// The taps come from what the program has: the page kinds of the route table (those of the
// actions' table), each with what it offers on its first record of the demo data set (删除 and
// 审核 on it made a draft, 打印 as the data set holds it, the entry panel's records of a kind that
// has them); every list page of the route table and every page of the app centre opened with its
// arguments, with what their rows offer (a card's 删除 or 审核, a grid cell's button that reads, a
// goods card that unfolds by reading). Shards of their own find them and hear what each tap asks
// the server, once per run, and write it down (TapSweepFind); the shards of cases read what all of
// them found, check that each kind of tap was met as often as the sweep must meet it (its floor in
// the kinds' table), and share each kind's taps among them. A case holds one of a tap's waits; the
// run's cases (all its shards', worked out alike from what was found) must hold each step of a
// print, and stop each answer of a write, as often as their tables' floors say.
#include "sweep/page_kinds.h"
#include "sweep/sweep_runner.h"

#include "mixins/list_page_state_mixin.h"
#include "pages/all_app/app_catalogue.h"
#include "utils/http/pending_writes.h"
#include "utils/printer/printer_util.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/goods_detail_views.h"
#include "widgets/bill/goods_entry_panel.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_grid.h"
#include "widgets/list/list_page.h"
#include "widgets/messages/widget_overlay.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"

#include <QSaveFile>
#include <QScopeGuard>
#include <QTableView>

#include <algorithm>
#include <map>
#include <optional>

namespace {

using sandbox::Server;
using sweep::Heard;
using sweep::PageKind;
using sweep::rowWithId;
using GoodsSizeTables::GoodsFlodColorSizeDatasWidget;

constexpr int kTapShards = CORVANE_SWEEP_TAP_SHARDS;

// ---- the taps ------------------------------------------------------------------------------------

enum class Tap { Delete, Audit, Print, Records, RowDelete, RowAudit, Unfold, Retry };
// What its wait is: a read of the page (Esc leaves), a write or a print (Esc is held).
enum class Wait { Read, Write, Print };
// Where a run meets the tap: on the page of a page kind's first record, or on an opening's rows.
enum class Met { OnRecord, OnRows };

// The kinds of tap, one line each. A write is reached by its `key`, the type of the action (the
// page's action on a record's page, the row action on a list's row), and reads `word` (the row
// action's label, a grid cell's button, what the write is called); the other taps are reached their
// own way (prepare()). A write done shows: its record `goes` (its page closes, its row is listed no
// more), else it no longer offers the tap. `floor` is how many taps of the kind each run (each of
// the CORVANE_SWEEP_TAP_SHARDS shards) must meet: a kind that the pages no longer offer, or that
// the sweep no longer finds, leaves a run below it, and the run fails naming the kind.
struct TapDef {
    Tap tap;
    const char *name;
    Wait wait;
    Met met;
    const char *key;
    const char *word;
    bool goes;
    int floor;
    // What its mask must say, in every phase, to name what the tap does; none: the label pressed.
    const char *says;
};
constexpr TapDef kTaps[] = {
    // tap          name                          wait         met            key       word    goes   floor says
    {Tap::Delete,    "删除",                       Wait::Write, Met::OnRecord, "delete", "删除", true,  40, "删除"},
    {Tap::Audit,     "审核",                       Wait::Write, Met::OnRecord, "audit",  "审核", false, 20, "审核"},
    {Tap::Print,     "打印",                       Wait::Print, Met::OnRecord, nullptr,  nullptr, false, 18, "打印"},
    {Tap::Records,   "the entry panel's records",  Wait::Read,  Met::OnRecord, nullptr,  nullptr, false, 6, nullptr},
    {Tap::RowDelete, "a row's 删除",               Wait::Write, Met::OnRows,   "delete", "删除", true,  32, "删除"},
    {Tap::RowAudit,  "a row's 审核",               Wait::Write, Met::OnRows,   "audit",  "审核", false, 3, "审核"},
    // The unfold shows a row's colours and sizes; its button is an arrow of no words.
    {Tap::Unfold,    "a row's unfold",             Wait::Read,  Met::OnRows,   nullptr,  nullptr, false, 6, "尺码"},
    // 重试 reads again what the page failed to read, and its mask names what that is.
    {Tap::Retry,     "a failed load's 重试",       Wait::Read,  Met::OnRecord, nullptr,  nullptr, false, 12, "正在读取"},
};

// The line of a table of kinds (kTaps, kPrintSteps) whose `key` is `k`.
template<typename Def, size_t N, typename Key>
const Def &lineOf(const Def (&table)[N], Key Def::*key, Key k)
{
    for (const Def &d : table)
        if (d.*key == k)
            return d;
    return table[0];
}

// The kinds of a table met below their floors, each named with how many were met (`said`: the
// kind's name, how many, its floor).
template<typename Def, size_t N, typename Key>
QStringList belowFloors(const Def (&table)[N], Key Def::*key, const std::map<Key, int> &met, const QString &said)
{
    QStringList out;
    for (const Def &d : table) {
        const auto it = met.find(d.*key);
        const int n = it == met.end() ? 0 : it->second;
        if (n < d.floor)
            out << said.arg(QString::fromUtf8(d.name)).arg(n).arg(d.floor);
    }
    return out;
}

const TapDef &defOf(Tap tap) { return lineOf(kTaps, &TapDef::tap, tap); }

// The kinds of tap a run met below their floor.
QStringList belowTheirFloors(const std::map<Tap, int> &met)
{
    return belowFloors(kTaps, &TapDef::tap, met, QStringLiteral("%1: the run met %2, it must meet %3"));
}

// The steps of a print, one wait each under the print's one mask, in the order a print asks them:
// the request of each (printStepOf), the words its mask says while it is held, what 停止等待 says
// at it (`stopped`), and how many of the run's cases must hold it (`floor`; a print asks every
// step, and its cases hold one of them, so the prints that ask a step prove nothing of it).
enum class PrintStep { Option, Setting, Data, Job, Mark };
struct PrintStepDef {
    PrintStep step;
    const char *name;
    const char *mask;
    const char *stopped;
    int floor;
};
constexpr PrintStepDef kPrintSteps[] = {
    // step              name                 mask                  stopped                              floor
    {PrintStep::Option,  "the print's option", "正在获取打印选项…", "没有打印：已停止获取打印选项",       6},
    {PrintStep::Setting, "the print setting",  "正在获取打印设置…", "没有打印：已停止获取打印设置",       12},
    {PrintStep::Data,    "the print data",     "正在获取打印数据…", "没有打印：已停止获取打印数据",       6},
    {PrintStep::Job,     "the job",            "正在发送到打印机…", "可能已打印：打印任务已发出",         4},
    {PrintStep::Mark,    "the 已打印 mark",    "正在标记已打印…",   "已打印，但还没有标记为已打印",       4},
};

// The step of a print that a request is: the bill kind's reads, the job (to the account-set
// server's print service or the cloud's), the bill kind's mark.
std::optional<PrintStep> printStepOf(const Heard &h)
{
    const QString method = QString::fromStdString(h.method);
    if (h.server == Server::Tenant)
        return method == QLatin1String("print") || method == QLatin1String("cloud_print") ? std::optional(PrintStep::Job) : std::nullopt;
    if (method == QLatin1String("option_setting.get"))
        return PrintStep::Option;
    if (method == QLatin1String("print_setting.get"))
        return PrintStep::Setting;
    if (method.endsWith(QLatin1String(".print_data")))
        return PrintStep::Data;
    if (method.endsWith(QLatin1String(".print")))
        return PrintStep::Mark;
    return std::nullopt;
}

const PrintStepDef &stepDefOf(PrintStep step) { return lineOf(kPrintSteps, &PrintStepDef::step, step); }

// The steps of a print that a run's cases held below their floors.
QStringList stepsBelowTheirFloors(const std::map<PrintStep, int> &held)
{
    return belowFloors(kPrintSteps, &PrintStepDef::step, held, QStringLiteral("%1: the run's cases held it %2 times, they must hold it %3"));
}

// How a held wait is let go: answered as the server would, refused in the server's words, done by
// the server with its answer lost on the way (the connection dropped after the work), or lost
// before the server acted on it (the connection dropped, the request never reaching its work).
enum class Answer { Answered, Refused, Lost, Dropped };

// The answers a write stopped and left meets once it is let go, and how many of the run's cases
// must stop a write and meet each (`floor`, as a print step's).
struct StopAnswerDef {
    Answer answer;
    const char *name;
    int floor;
};
constexpr StopAnswerDef kStopAnswers[] = {
    // answer          name                                                        floor
    {Answer::Answered, "a write stopped and left, then answered",                   100},
    {Answer::Refused,  "a write stopped and left, then refused",                    100},
    {Answer::Lost,     "a write stopped and left, then done with its answer lost",  100},
    {Answer::Dropped,  "a write stopped and left, then lost before the server acted", 100},
};

const StopAnswerDef &stopDefOf(Answer answer) { return lineOf(kStopAnswers, &StopAnswerDef::answer, answer); }

// The answers to a stopped write that a run's cases met below their floors.
QStringList stopsBelowTheirFloors(const std::map<Answer, int> &met)
{
    return belowFloors(kStopAnswers, &StopAnswerDef::answer, met, QStringLiteral("%1: the run has %2 such cases, it must have %3"));
}

// How long a stopped write's wait lets the server be silent before it offers 停止等待.
constexpr int kStopSilenceMs = 300;
// The write's delay of every other case: a held wait that holds the keys offers 停止等待 by then.
constexpr int kWriteDelayMs = 500;
// The server's receive time-out of a stopped write lost before the server acted: once it has
// passed, what the server holds is what became of the write, and the program reads it so (a
// write that may still arrive is read again then).
constexpr int kDroppedReceiveMs = 2000;

// The refusal the sandbox answers a held wait with, in the server's words.
constexpr const char *kRefusal = "服务器繁忙，请稍后再试";
// The secret the program and the sandbox's print server sign a job with.
constexpr const char *kPrintServerSalt = "sweep-print-salt";

// A tap found on a page: where it is and what its press asked.
struct Found {
    Tap tap = Tap::Delete;
    QString name; // the page kind's name, or the route
    QString route;
    Row args = Row::object();
    QString entity;    // the records of its page, as the sandbox stores them (a row's write: those it wrote to)
    bool draft = false; // the record it shows is made a draft before it is pressed
    int row = -1;      // a list's card or grid row, a goods card's place among the page's
    int column = -1;   // a grid's column of the cell buttons
    int button = 0;    // which of the cell's buttons
    std::vector<Heard> heard;
    bool opened = false; // the press opened another page (or closed its own)

    Row toRow() const
    {
        Row r = Row::object();
        r["tap"] = int(tap);
        r["name"] = toStd(name);
        r["route"] = toStd(route);
        r["args"] = args;
        r["entity"] = toStd(entity);
        r["draft"] = draft;
        r["row"] = row;
        r["column"] = column;
        r["button"] = button;
        r["heard"] = sweep::heardRow(heard);
        return r;
    }
    static Found of(const Row &r)
    {
        Found f;
        f.tap = Tap(r["tap"].get<int>());
        f.name = rowText(r, "name");
        f.route = rowText(r, "route");
        f.args = r["args"];
        f.entity = rowText(r, "entity");
        f.draft = r["draft"].get<bool>();
        f.row = r["row"].get<int>();
        f.column = r["column"].get<int>();
        f.button = r["button"].get<int>();
        f.heard = sweep::heardOf(r["heard"]);
        return f;
    }
    QString where() const
    {
        const QString at = row < 0      ? QString()
                         : column < 0 ? QStringLiteral(" row %1").arg(row)
                                      : QStringLiteral(" row %1 column %2 button %3").arg(row).arg(column).arg(button);
        const QString withArgs = args.empty() ? QString() : QLatin1Char(' ') + QString::fromStdString(args.dump());
        return QStringLiteral("%1 (%2%3)%4").arg(name, route, withArgs, at);
    }
};

// Which wait of a tap a case holds. A read or a print: a request it asks (`Held`). A write: the
// write itself (`Sent`), the read-back after its answer was lost (`ReadBack`), the renewal of the
// session the account-set server forgot, before the write goes again (`Renewed`), or the write
// itself once more, stopped and its page left before it is let go (`Stopped`).
enum class Phase { Held, Sent, ReadBack, Renewed, Stopped };

QString phaseName(Phase p)
{
    switch (p) {
    case Phase::Held:
        return {};
    case Phase::Sent:
        return QStringLiteral("sent");
    case Phase::ReadBack:
        return QStringLiteral("read back after a lost answer");
    case Phase::Renewed:
        return QStringLiteral("its lost session renewed");
    case Phase::Stopped:
        return QStringLiteral("stopped waiting and left");
    }
    return {};
}

QString answerName(Answer a)
{
    switch (a) {
    case Answer::Answered:
        return QStringLiteral("answered");
    case Answer::Refused:
        return QStringLiteral("refused");
    case Answer::Lost:
        return QStringLiteral("done and its answer lost");
    case Answer::Dropped:
        return QStringLiteral("lost before the server acted");
    }
    return {};
}

struct TapCase {
    Found found;
    Phase phase = Phase::Held;
    Answer answer = Answer::Answered; // how the held wait is let go
    Heard held;           // the request held
    int nth = 1;          // its nth asking since the press
    Heard write;          // a write's request
    bool refused() const { return answer == Answer::Refused; }
    QString step() const
    {
        QString what = defOf(found.tap).name;
        if (phase != Phase::Held)
            what += QStringLiteral(", ") + phaseName(phase);
        return QStringLiteral("%1 %2, %3: hold %4#%5").arg(found.where(), what, answerName(answer), held.text()).arg(nth);
    }
};

// The wait a case holds, as a failure names it: where, the tap and its phase, the request held.
QString heldName(const TapCase &c)
{
    QString what = defOf(c.found.tap).name;
    if (c.phase != Phase::Held)
        what += QStringLiteral(", ") + phaseName(c.phase);
    return QStringLiteral("%1 %2, holding %3").arg(c.found.where(), what, c.held.text());
}

// What covers the mask shown now where the user looks, the middle of the window (empty: the mask
// is on top there). A mask under a sheet says nothing to the user, whatever its words.
QString overMask(WidgetOverlay *mask)
{
    QWidget *shown = mask->loadingWidget();
    QWidget *host = shown ? shown->parentWidget() : nullptr;
    if (!host || !mask->isLoadingVisible())
        return {};
    QWidget *at = host->childAt(host->rect().center());
    if (!at || at == shown || shown->isAncestorOf(at) || at == mask->toastWidget())
        return {};
    QWidget *top = at;
    while (top->parentWidget() && top->parentWidget() != host)
        top = top->parentWidget();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(top->metaObject()->className()), top->objectName());
}

// What a case's mask must name of what the tap does: its own words (a write's 删除 in every phase
// of it, a print's 打印), else the label it was pressed by (the entry panel's 出货记录).
QStringList namesOf(const TapCase &c, const QWidget *target)
{
    const TapDef &def = defOf(c.found.tap);
    if (def.says)
        return {QString::fromUtf8(def.says)};
    QString label;
    if (const auto *button = qobject_cast<const QAbstractButton *>(target))
        label = button->text();
    else if (const auto *text = qobject_cast<const QLabel *>(target))
        label = text->text();
    return {label.trimmed()};
}

// What a word about a write says became of it (`word`: the write, 删除 or 审核): done ("已删除。",
// "删除已完成"), not done ("没有删除"; also when it adds that the write may still come: not done
// when read), that it may be done ("可能已删除" alone), or neither for sure.
enum class Said { Done, NotDone, MayBe, Neither };
Said saysOf(const QString &text, const QString &word)
{
    const QString mayBe = QStringLiteral("可能已") + word;
    const bool notDone = text.contains(QStringLiteral("没有") + word);
    const bool unknown = text.contains(mayBe);
    const bool done = text.count(QStringLiteral("已") + word) > text.count(mayBe) || text.contains(word + QStringLiteral("已完成"));
    if (notDone && !done)
        return Said::NotDone;
    if (done && !notDone && !unknown)
        return Said::Done;
    if (unknown && !done && !notDone)
        return Said::MayBe;
    return Said::Neither;
}

// The first write among what a press asked (a client call that changes what the server holds).
std::optional<Heard> writeOf(const std::vector<Heard> &heard)
{
    for (const Heard &h : heard)
        if (h.server == Server::Client && !PendingWrites::wordOf(QString::fromStdString(h.method)).isEmpty())
            return h;
    return std::nullopt;
}

// What a write's method names the records of: "<entity>.del" -> "<entity>".
QString entityOfMethod(const Heard &write) { return QString::fromStdString(write.method).section(QLatin1Char('.'), 0, -2); }

// The read of what a write changed, as the program reads its record back: "<entity>.get" of the
// records the write changed, as the sandbox keeps them (a report's row names a bill of its own
// kind, which the write changed), else of those its method names.
Heard readBackOf(const Found &f, const Heard &write)
{
    const QString entity = f.entity.isEmpty() ? entityOfMethod(write) : f.entity;
    return {Server::Client, (entity + QStringLiteral(".get")).toStdString()};
}

// Whether a run takes every wait of every tap (CORVANE_SWEEP_EVERY_WAIT=1), not one of each tap's
// in turn.
bool everyWait() { return qEnvironmentVariable("CORVANE_SWEEP_EVERY_WAIT") == QLatin1String("1"); }

// The cases of a tap found, the `index`th of the run (the `ordinal`th of its kind). A read's
// request is held on every tap, once answered and once refused. Every wait of a write (sent, read
// back, renewed) is held on every tap and answered, and one of them refused, the taps of a kind
// taking them in turn (each refused too with everyWait()). The requests of a print go through one
// framework whichever page presses them: a run holds one of them per print, the prints taking
// them in turn (every one with everyWait()), once answered and once refused. Every write is also stopped and left, and
// let go with each answer: what is said of it then, once the page went, is the window's, but how
// the page hands it over and goes is each page's own.
std::vector<TapCase> casesOf(const Found &f, size_t index, int ordinal)
{
    std::vector<TapCase> waits;
    const Wait wait = defOf(f.tap).wait;
    const std::optional<Heard> write = wait == Wait::Write ? writeOf(f.heard) : std::nullopt;
    if (wait != Wait::Write) {
        std::map<Heard, int> seen;
        for (const Heard &h : f.heard) {
            const int nth = ++seen[h];
            // A failed load's 重试 waits under the mask for the record's read alone; what the
            // page reads once it shows the record (its jumps' rights) holds no key.
            if (f.tap == Tap::Retry && h.method != toStd(f.entity + QStringLiteral(".get")))
                continue;
            waits.push_back({f, Phase::Held, Answer::Answered, h, nth, {}});
        }
    } else if (write) {
        const Heard back = readBackOf(f, *write);
        // The read-back is the first of its method after the write.
        int backNth = 1;
        for (const Heard &h : f.heard) {
            if (h == *write)
                break;
            backNth += h == back;
        }
        waits.push_back({f, Phase::Sent, Answer::Answered, *write, 1, *write});
        waits.push_back({f, Phase::ReadBack, Answer::Answered, back, backNth, *write});
        waits.push_back({f, Phase::Renewed, Answer::Answered, {Server::Tenant, "account.select"}, 1, *write});
    }
    std::vector<TapCase> out;
    if (write && !everyWait()) {
        // Every phase of every write is held, answered; one of them, the taps of a kind taking
        // them in turn, is refused too, so that each phase of each kind meets the refusal in a run.
        for (const TapCase &c : waits)
            out.push_back(c);
        out.push_back(waits[size_t(ordinal) % waits.size()]);
        out.back().answer = Answer::Refused;
        for (const StopAnswerDef &a : kStopAnswers)
            out.push_back({f, Phase::Stopped, a.answer, *write, 1, *write});
        return out;
    }
    if (wait == Wait::Print && !everyWait() && !waits.empty()) {
        // The run's prints take the steps in turn (the `ordinal`th print the step of that place,
        // or the next one it asks), so that each step is held on some prints of every run.
        const size_t steps = std::size(kPrintSteps);
        std::optional<TapCase> chosen;
        for (size_t k = 0; k < steps && !chosen; ++k)
            for (const TapCase &c : waits)
                if (!chosen && printStepOf(c.held) == kPrintSteps[(size_t(ordinal) + k) % steps].step)
                    chosen = c;
        waits = {chosen.value_or(waits[index % waits.size()])};
    }
    for (const TapCase &c : waits)
        for (const Answer answer : {Answer::Answered, Answer::Refused}) {
            out.push_back(c);
            out.back().answer = answer;
        }
    if (write)
        for (const StopAnswerDef &a : kStopAnswers)
            out.push_back({f, Phase::Stopped, a.answer, *write, 1, *write});
    return out;
}

// The cases of the run's shard `shard`, from what all its shards found: each kind's taps shared
// among the shards in turn.
std::vector<TapCase> shardCasesOf(const std::vector<Found> &found, int shard)
{
    std::vector<TapCase> cases;
    std::map<Tap, int> ofKind;
    size_t index = 0;
    for (const Found &f : found) {
        const int ordinal = ofKind[f.tap]++;
        if (ordinal % kTapShards == shard)
            for (const TapCase &c : casesOf(f, index++, ordinal))
                cases.push_back(c);
    }
    return cases;
}

// How many of the run's cases, all its shards', hold each step of a print, and stop a write and
// let it go with each answer.
struct CaseCounts {
    std::map<PrintStep, int> steps;
    std::map<Answer, int> stops;
};
CaseCounts countCases(const std::vector<Found> &found)
{
    CaseCounts n;
    for (int shard = 0; shard < kTapShards; ++shard)
        for (const TapCase &c : shardCasesOf(found, shard)) {
            if (c.phase == Phase::Stopped)
                ++n.stops[c.answer];
            else if (defOf(c.found.tap).wait == Wait::Print)
                if (const std::optional<PrintStep> step = printStepOf(c.held))
                    ++n.steps[*step];
        }
    return n;
}

// What the run's cases hold below their floors.
QStringList casesBelowTheirFloors(const std::vector<Found> &found)
{
    const CaseCounts n = countCases(found);
    return stepsBelowTheirFloors(n.steps) + stopsBelowTheirFloors(n.stops);
}

// What a shard of the sweep found, where its runs of cases read it: the test's folder (ctest runs
// the sweep in its build folder).
QString foundFile(int shard) { return QDir::current().filePath(QStringLiteral("tap-sweep-found-%1.json").arg(shard)); }

// What the steps that look at a page for its taps are named by.
const QString kLookMark = QStringLiteral("look at ");

// ---- the user's ways to the taps -----------------------------------------------------------------

void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

// A click at the centre of a grid's cell, on the view that shows it.
void clickCell(DataGridView *grid, int row, int column, const QRect &within = {})
{
    QTableView *view = grid->partView(grid->partOf(column));
    const QRect at = within.isNull() ? grid->cellRect(row, column) : within;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->mapFrom(grid, at.center()));
}

// The 打印 of a saved bill, as its page shows it.
QAbstractButton *printButtonOf(Page *page)
{
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && (b->text() == QStringLiteral("打印小票") || b->text() == QStringLiteral("打印")))
            return b;
    return nullptr;
}

// The 重试 of a page whose record did not load, as its page shows it.
QAbstractButton *retryButtonOf(Page *page)
{
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && b->text().endsWith(QStringLiteral("点击重试（F5）")))
            return b;
    return nullptr;
}

// The action of a list's card row labelled `label`, its row's actions shown as the pointer over it
// shows them; null where the row offers none.
SlidableActionButton *rowActionOf(ListPage *list, int row, const QString &label)
{
    auto *slidable = qobject_cast<SlidableRow *>(list->cardRow(row));
    if (!slidable)
        return nullptr;
    for (SlidableActionButton *b : slidable->actions())
        if (b->action().label == label) {
            slidable->setActionsShown(true);
            return b->isVisible() ? b : nullptr;
        }
    return nullptr;
}

QString rowLabelOf(Tap tap) { return QString::fromUtf8(defOf(tap).word); }

// The goods cards of a page that unfold by reading, in their order on the page.
QList<GoodsFlodColorSizeDatasWidget *> foldCardsOf(Page *page)
{
    QList<GoodsFlodColorSizeDatasWidget *> out;
    for (GoodsFlodColorSizeDatasWidget *w : page->findChildren<GoodsFlodColorSizeDatasWidget *>())
        if (w->isVisible() && !w->isUnfolded() && w->foldButton() && w->foldButton()->isVisible())
            out << w;
    return out;
}

// The goods entry panel shown over the window, if one is.
GoodsEntryPanelView *shownPanel(QWidget *window)
{
    for (GoodsEntryPanelView *p : window->findChildren<GoodsEntryPanelView *>())
        if (p->isVisible())
            return p;
    return nullptr;
}

class TapSweep : public sweep::SweepProgram, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        sweep::SweepProgram::SetUp();
        if (!isStepProgram())
            return;
        // The program's own mask and toasts over the window (recorded as they show), so that a key
        // meets what a user's key meets, and its own entry panel.
        m_shown.emplace(overlay, *app->overlay());
        GoodsEntryPanelView::install();
        // Server screens are view trees, with the goods cards that unfold, as the program's start
        // installs them.
        GoodsSizeTables::registerGoodsFlodColorSizeDatasWidget();
        DisplayView::setParser([](const Row &data, const viewtree::ActionMap &action) { return viewtree::parseWidget(data, action); });
        // The print server signs with the secret the program signs with, so that a print that goes
        // there prints, as on a computer set up for it, and its mark is made (or refused) after.
        PrinterUtil::setPrintServerSalt(QString::fromLatin1(kPrintServerSalt));
        sandbox().setPrintServerSalt(kPrintServerSalt);
        // The data set's print server is the sandbox's (it serves "/print" on its tenant port).
        Row settings = sandbox().rows("print_setting");
        for (Row &setting : settings)
            if (rowInt(setting, "printer_type") == 2) {
                setting["printer_server_ip"] = "127.0.0.1";
                setting["printer_server_port"] = sandbox().tenantPort();
            }
        sandbox().setRows("print_setting", settings);
        m_dataSet.takeAll(sandbox());
        testsupport::setWriteSilence(kWriteDelayMs);
    }
    void TearDown() override
    {
        if (isStepProgram()) {
            m_shown.reset();
            GoodsEntryPanel::install({});
            DisplayView::setParser({});
            PrinterUtil::setPrintServerSalt(std::nullopt);
        }
        sweep::SweepProgram::TearDown();
    }

    // ---- opening a page at the point of the tap ----

    // The state of the data set for the tap, the selection fresh, and its page opened and at rest;
    // null, with why, when it did not open.
    Page *openFor(const Found &f, QString *why)
    {
        if (!freshSelection(why))
            return nullptr;
        m_dataSet.restoreAll(sandbox(), f.draft ? f.entity : QString(), rowText(f.args, "id"));
        forgetRequests();
        // A failed load's 重试: the record's read refused once, as a busy server refuses it.
        if (f.tap == Tap::Retry) {
            sandbox::Fault refused;
            refused.times = 1;
            refused.errcode = 1;
            refused.errmsg = kRefusal;
            sandbox().setFault(Server::Client, toStd(f.entity + QStringLiteral(".get")), refused);
        }
        openRoute(f.route, f.args);
        const bool rested = waitQuiet(300, 30000);
        sandbox().clearFaults();
        if (!rested) {
            *why = QStringLiteral("the page did not come to rest while it opened");
            return nullptr;
        }
        Page *page = app->currentPage();
        if (!page || page->routeName() != f.route) {
            *why = QStringLiteral("the page did not open (on top: %1)").arg(app->currentRoute());
            return nullptr;
        }
        return page;
    }

    // The goods entry panel of the first goods of a saved bill, opened in its 编辑 as a user opens
    // it (a tap on the goods' line); null, with why, when it did not open.
    GoodsEntryPanelView *openPanel(Page *page, QString *why)
    {
        auto *editor = qobject_cast<BillGoodsEditorPage *>(page);
        // (A loaded computer shows the page's actions a while after its reads came to rest.)
        testsupport::waitUntil([&] { return sweep::actionOf(page, QStringLiteral("edit")) != nullptr; }, 5000);
        QAbstractButton *edit = sweep::actionOf(page, QStringLiteral("edit"));
        if (!editor || !edit) {
            *why = QStringLiteral("no 编辑 (the page shows %1)").arg(sweep::shownButtons(page));
            return nullptr;
        }
        click(edit);
        if (!waitQuiet() || !editor->state()->editable) {
            *why = QStringLiteral("编辑 did not make the bill editable");
            return nullptr;
        }
        DataGridView *grid = editor->goodsGrid()->grid();
        if (!grid->isVisible() || editor->goodsGrid()->rows().empty()) {
            *why = QStringLiteral("no goods line shown");
            return nullptr;
        }
        // A cell of the line that opens it on a tap: not its buttons' column, not its remark.
        for (int column = 0; column < grid->source()->columnCount() && !shownPanel(app.get()); ++column) {
            if (!grid->cellButtonRects(0, column).isEmpty() || grid->cellWidgetAt(0, column) || grid->cellRect(0, column).isEmpty())
                continue;
            clickCell(grid, 0, column);
            testsupport::waitUntil([&] { return shownPanel(app.get()) != nullptr; }, 3000);
        }
        GoodsEntryPanelView *panel = shownPanel(app.get());
        if (!panel) {
            *why = QStringLiteral("a tap on the goods line opened no entry panel");
            return nullptr;
        }
        waitQuiet();
        return panel;
    }

    // A list's rows shown as cards, whose row actions show under the pointer: a list shown as a
    // grid is switched as a user switches it.
    void showCards(ListPage *list)
    {
        // Rows read are shown a while after their read on a loaded computer: the body that shows
        // them is the one switched.
        testsupport::waitUntil([&] { return list->shownBody() != ListPage::Body::Empty || list->state()->rowCount() == 0; }, 5000);
        if (list->shownBody() != ListPage::Body::Grid)
            return;
        QToolButton *toggle = nullptr;
        for (QToolButton *b : {list->toggleButton(), list->searchToggleButton()})
            if (b && b->isVisible() && b->isEnabled())
                toggle = b;
        if (!toggle)
            return;
        click(toggle);
        testsupport::waitUntil([&] { return list->shownBody() != ListPage::Body::Grid; }, 5000);
        waitQuiet();
    }

    // The page of the tap opened and brought to where the user's press comes, and the widget the
    // press is on; null, with why, when it is not offered there. A tap the page was seen to offer
    // is waited for (a loaded computer shows a list's rows, or a page's actions, a while after
    // its reads came to rest).
    QWidget *prepare(const Found &f, QString *why, bool seenOffered = false)
    {
        Page *page = openFor(f, why);
        if (!page)
            return nullptr;
        const TapDef &def = defOf(f.tap);
        auto *list = qobject_cast<ListPage *>(page);
        QWidget *panelLink = nullptr;
        if (f.tap == Tap::Records) {
            GoodsEntryPanelView *panel = openPanel(page, why);
            if (!panel)
                return nullptr;
            panelLink = panel->recordLink();
        } else if (list && f.column < 0 && def.word) {
            showCards(list);
        }
        const auto find = [&]() -> QWidget * {
            if (def.met == Met::OnRecord && def.key)
                return sweep::actionOf(page, QString::fromUtf8(def.key));
            if (f.tap == Tap::Print)
                return printButtonOf(page);
            if (f.tap == Tap::Records)
                return panelLink;
            if (f.tap == Tap::Retry)
                return retryButtonOf(page);
            if (f.column >= 0) {
                // A grid cell's button (an unfold, a row's write).
                if (list && list->grid() && list->shownBody() == ListPage::Body::Grid
                    && f.button < list->grid()->gridView()->cellButtonRects(f.row, f.column).size())
                    return list->grid()->gridView();
                return nullptr;
            }
            if (list && def.word)
                return rowActionOf(list, f.row, rowLabelOf(f.tap));
            if (const QList<GoodsFlodColorSizeDatasWidget *> cards = foldCardsOf(page); f.tap == Tap::Unfold && f.row < cards.size())
                return cards[f.row]->foldButton();
            return nullptr;
        };
        const auto usable = [](QWidget *w) { return w && w->isVisible() && w->isEnabled(); };
        QWidget *target = find();
        if (!usable(target) && seenOffered && testsupport::waitUntil([&] {
                // The rows may come in the grid only now: switched to cards as a user switches it.
                if (list && f.column < 0 && def.word)
                    showCards(list);
                return usable(find());
            }, 5000))
            target = find();
        if (!usable(target)) {
            *why = QStringLiteral("%1 is not offered (the page shows %2; %3)")
                       .arg(defOf(f.tap).name, sweep::shownButtons(page), sweep::shownTexts(page));
            // A row's tap: what that row offers, and the record it shows.
            if (list && f.row >= 0 && size_t(f.row) < list->state()->datas().size()) {
                QStringList offers;
                if (auto *slidable = qobject_cast<SlidableRow *>(list->cardRow(f.row)))
                    for (SlidableActionButton *b : slidable->actions())
                        offers << b->action().label + (b->isVisible() ? QString() : QStringLiteral("(hidden)"));
                QWidget *card = list->cardRow(f.row);
                QStringList hidden;
                for (QWidget *w = card; w && w != page; w = w->parentWidget())
                    if (w->isHidden())
                        hidden << QString::fromLatin1(w->metaObject()->className()) + "#" + w->objectName();
                *why += QStringLiteral("; row %1 offers [%2] (the list shows its %3, the card %4 wide, hidden: %5) and shows %6")
                            .arg(f.row)
                            .arg(offers.join(','), list->shownBody() == ListPage::Body::Grid ? QStringLiteral("grid") : QStringLiteral("cards"))
                            .arg(card ? card->width() : -1)
                            .arg(hidden.join(','), QString::fromStdString(list->state()->datas()[size_t(f.row)].dump()).left(200));
            }
            return nullptr;
        }
        forgetRequests();
        return target;
    }

    // The user's press of the tap; what a write asks first is agreed to until the case's wait is
    // heard (or the press came to rest).
    void press(const Found &f, QWidget *target)
    {
        m_agreeing = true;
        if (f.column >= 0) {
            auto *grid = static_cast<DataGridView *>(target);
            clickCell(grid, f.row, f.column, grid->cellButtonRects(f.row, f.column).at(f.button));
        } else {
            click(target);
        }
    }

    // ---- what a tap asks ----

    // The tap pressed on its page and heard until the program rests. False, with why, where the
    // page does not offer it (`seenOffered`: it was seen on the page, and a loaded computer may
    // show it a while after the page came to rest); a press that did not come to rest is a failure.
    bool listen(Found &f, QString *notOffered, QStringList *failures, bool seenOffered = false)
    {
        QWidget *target = prepare(f, notOffered, seenOffered);
        if (!target) {
            backToBase();
            return false;
        }
        const QPointer<Page> page = app->currentPage();
        const int depth = app->depth();
        press(f, target);
        const bool rested = waitQuiet(300, 40000);
        m_agreeing = false;
        f.heard = heardSince();
        f.opened = !page || app->currentPage() != page || app->depth() != depth;
        // A row's write: the records the sandbox keeps of what it wrote to (the list's own, or the
        // bills a report lists), as the write left them.
        if (f.entity.isEmpty())
            if (const std::optional<Heard> write = writeOf(f.heard))
                f.entity = m_dataSet.changedAt(sandbox(), writtenIdOf(*write), entityOfMethod(*write));
        if (!rested)
            *failures << QStringLiteral("%1 %2: the program did not come to rest after the press").arg(f.where(), defOf(f.tap).name);
        backToBase();
        // What the press wrote is put back for the next one.
        m_dataSet.restoreAll(sandbox());
        return true;
    }

    // What a page kind offers on its first record and what each asks.
    std::vector<Found> lookAtKind(const PageKind &kind, QStringList *failures)
    {
        std::vector<Found> out;
        for (const TapDef &def : kTaps) {
            const Tap tap = def.tap;
            if (def.met != Met::OnRecord)
                continue;
            // Only a kind whose goods have records to show offers them; a failed load's 重试 is
            // held on the record pages (a bill page's is its framework's).
            if ((tap == Tap::Records && !kind.records) || (tap == Tap::Retry && kind.holdsBill))
                continue;
            Found f;
            f.tap = tap;
            f.name = kind.name;
            f.route = kind.route;
            f.args = Row::object();
            f.args["id"] = toStd(m_dataSet.firstId(kind.entity));
            f.entity = kind.entity;
            f.draft = tap != Tap::Print && kind.holdsBill;
            QString notOffered;
            if (!listen(f, &notOffered, failures)) {
                if (tap == Tap::Records)
                    *failures << QStringLiteral("the entry panel's records: ") + notOffered;
                continue;
            }
            if (!f.heard.empty())
                out.push_back(f);
            else if (tap == Tap::Records)
                *failures << QStringLiteral("the entry panel's records asked nothing");
        }
        return out;
    }

    // What the rows of an opening offer (a card's 删除 or 审核, a grid cell's button, a goods card
    // that unfolds) and what each asks; a press that asks nothing is no wait.
    std::vector<Found> lookAtOpening(const QString &route, const Row &args, QStringList *failures)
    {
        std::vector<Found> candidates;
        QString why;
        Page *page = openFor(Found{Tap::Unfold, route, route, args, {}, false, -1, -1, 0, {}}, &why);
        if (!page) {
            *failures << why;
            backToBase();
            return {};
        }
        auto *list = qobject_cast<ListPage *>(page);
        const auto found = [&](Tap tap, int row, int column, int button) {
            Found f{tap, route, route, args, {}, false, row, column, button, {}};
            candidates.push_back(f);
        };
        if (list) {
            // A grid cell's buttons, each on the first few rows that show it: a press that reads
            // (a row's detail, which a row that holds it shows at once) or writes (a row's 审核).
            if (list->grid() && list->shownBody() == ListPage::Body::Grid) {
                DataGridView *grid = list->grid()->gridView();
                std::map<int, int> rowsOf; // per button
                for (int row = 0; row < std::min(list->state()->rowCount(), 12); ++row)
                    for (int column = 0; column < grid->source()->columnCount(); ++column)
                        for (int button = 0; button < grid->cellButtonRects(row, column).size(); ++button)
                            if (rowsOf[button]++ < 3)
                                found(Tap::Unfold, row, column, button);
            }
            showCards(list);
            for (const TapDef &def : kTaps) {
                if (def.met != Met::OnRows || !def.word)
                    continue;
                for (int row = 0; row < list->builtCardCount(); ++row)
                    if (rowActionOf(list, row, rowLabelOf(def.tap))) {
                        found(def.tap, row, -1, 0);
                        break;
                    }
            }
        }
        if (!foldCardsOf(page).isEmpty())
            found(Tap::Unfold, 0, -1, 0);
        backToBase();
        std::vector<Found> out;
        std::set<int> buttonsFound; // a grid cell's buttons whose press was seen to wait or open a page
        for (Found &f : candidates) {
            if (f.column >= 0 && buttonsFound.count(f.button))
                continue;
            QString notOffered;
            if (!listen(f, &notOffered, failures, true))
                *failures << QStringLiteral("%1: offered as the page opened, then not: %2").arg(f.where(), notOffered);
            // A press that asks nothing has no wait, and one that opens a page reads for that page
            // (the route sweep's). A cell's button that writes is the row's 删除 or 审核 (another
            // write, 完成 …, is none of the taps).
            if (f.column >= 0 && f.opened)
                buttonsFound.insert(f.button);
            if (f.heard.empty() || (f.tap == Tap::Unfold && f.opened))
                continue;
            if (f.column >= 0) {
                if (const std::optional<Heard> write = writeOf(f.heard)) {
                    const QString word = PendingWrites::wordOf(QString::fromStdString(write->method));
                    const TapDef *row = nullptr;
                    for (const TapDef &def : kTaps)
                        if (def.met == Met::OnRows && def.word && word == QString::fromUtf8(def.word))
                            row = &def;
                    if (!row)
                        continue;
                    f.tap = row->tap;
                }
                buttonsFound.insert(f.button);
            }
            out.push_back(f);
        }
        return out;
    }

    // The openings whose rows are looked at: every list page of the route table with no
    // arguments, and every page of the app centre with the arguments its tile opens it with.
    static std::vector<std::pair<QString, Row>> findOpenings(QStringList *failures)
    {
        std::vector<std::pair<QString, Row>> out;
        std::set<QString> seen;
        const auto add = [&](const QString &route, const Row &args) {
            if (routes::builderFor(route) && seen.insert(route + QString::fromStdString(args.dump())).second)
                out.emplace_back(route, args);
        };
        sweep::forEachRoutePage([&](const QString &route, Page *page) {
            if (qobject_cast<ListPage *>(page))
                add(route, Row::object());
        });
        try {
            const Row groups = testsupport::runTask(AppCatalogue::load(AppCatalogue::Kind::Apps));
            for (const Row &group : groups)
                for (const Row &tile : rowValue(group, "children"))
                    if (const Row &args = rowValue(tile, "route_arguments"); args.is_object() && !args.empty())
                        add(rowText(tile, "app_page_name"), args);
        } catch (const std::exception &e) {
            *failures << QStringLiteral("the app centre's tiles could not be read: ") + QString::fromUtf8(e.what());
        }
        return out;
    }

    // ---- a case ----

    // The sandbox's faults for the case's wait, set before the press.
    void setFaults(const TapCase &c)
    {
        sandbox::Fault held;
        held.hold = true;
        held.times = 1;
        held.letBy = c.nth - 1;
        if (c.refused()) {
            held.errcode = 1;
            held.errmsg = kRefusal;
        }
        if (c.phase == Phase::ReadBack) {
            sandbox::Fault lost;
            lost.afterHandling = true;
            lost.dropConnection = true;
            lost.times = 1;
            sandbox().setFault(c.write.server, c.write.method, lost);
        }
        if (c.answer == Answer::Lost) {
            held.afterHandling = true;
            held.dropConnection = true;
        }
        if (c.answer == Answer::Dropped)
            held.dropConnection = true;
        if (c.phase == Phase::Renewed)
            sandbox().restart(Server::Client);
        sandbox().setFault(c.held.server, c.held.method, held);
    }

    // The held wait let go; true once the sandbox answered every request of its method that came
    // in, and the program came to rest after.
    bool release(const TapCase &c, QStringList *out)
    {
        const bool answered = letGoAndAnswered(c.held, out);
        const bool rested = waitQuiet(300, 60000);
        if (!rested)
            *out << QStringLiteral("the program did not come to rest after the answer");
        return answered && rested;
    }

    // The program's requests on their way now, for a failure's message: a case that meets a
    // server that answers nothing says what it waits for.
    static QString onTheirWay()
    {
        QStringList running;
        for (const QNetworkReply *reply : HttpUtil::httpClient()->findChildren<QNetworkReply *>())
            if (reply->isRunning())
                running << QStringLiteral("%1:%2").arg(reply->url().port()).arg(QString::fromStdString(methodOf(reply)));
        return running.isEmpty() ? QString() : QStringLiteral(" (on their way: %1)").arg(running.join(QLatin1Char(' ')));
    }

    // The id that the last write of `write`'s method named, as the sandbox heard it.
    QString writtenIdOf(const Heard &write)
    {
        const std::vector<sandbox::RecordedRequest> heard = sandbox().requests(write.method);
        return heard.empty() ? QString() : rowText(heard.back().jsonBody(), "id");
    }

    // Esc where the keyboard is: on the mask while it is up.
    void pressEsc()
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == app.get() ? focus : static_cast<QWidget *>(app.get()), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }

    // What a user hears of a wait's end after `since`: the toasts and dialogs.
    QStringList saidAfter(const Marks &since) const
    {
        QStringList out;
        for (size_t i = since.overlay; i < overlay.calls().size(); ++i)
            if (overlay.calls()[i].kind == QLatin1String("showToast"))
                out << QStringLiteral("toast \"%1\"").arg(overlay.calls()[i].text);
        for (size_t i = since.dialogs; i < dialogs.calls().size(); ++i)
            out << QStringLiteral("%1 \"%2\"").arg(dialogs.calls()[i].kind, dialogs.calls()[i].text);
        return out;
    }

    // The record the tap was pressed on (its page's record, a list row's), by id.
    QString recordIdOf(const Found &f, Page *page) const
    {
        if (defOf(f.tap).met == Met::OnRows && defOf(f.tap).wait == Wait::Write)
            if (auto *list = qobject_cast<ListPage *>(page); list && f.row < list->state()->rowCount())
                return rowText(list->state()->datas()[size_t(f.row)], "id");
        return rowText(f.args, "id");
    }

    // How the page shows a write done once its answer came, where nothing is said of it: a record
    // that goes, gone (its page closed, its row listed no more), any other no longer offering the
    // tap (an audited one offers 审核 no more, on its page or its row).
    bool showsDone(const TapCase &c, Page *page, const QString &recordId)
    {
        const TapDef &def = defOf(c.found.tap);
        if (def.wait != Wait::Write)
            return false;
        const QString key = QString::fromUtf8(def.key);
        if (def.met == Met::OnRecord)
            return def.goes ? !page || app->currentPage() != page : page && !sweep::actionOf(page, key);
        auto *list = qobject_cast<ListPage *>(page);
        if (!list)
            return false;
        ListPageStateMixin *state = list->state();
        for (int i = 0; i < state->rowCount(); ++i) {
            const Row &row = state->datas()[size_t(i)];
            if (rowText(row, "id") != recordId)
                continue;
            if (def.goes || state->tableCellButtons(i).contains(QString::fromUtf8(def.word)))
                return false;
            for (const SlidableActionDesc &a : state->slidableActions(row))
                if (a.type == key)
                    return false;
            return true;
        }
        return def.goes;
    }

    // The words the program says of a case's outcome, one of which it must say where it does not
    // show it: a refused wait in the server's own words, a refused renewal of the lost session as
    // such (the write did not go again); a write done, as done ("已删除。", "删除已完成"; never
    // "可能已删除"); a print done, its job's words (a print whose job went and whose mark was
    // refused says the job's words too, and must say the refusal's).
    static QStringList wordsOf(const TapCase &c, std::optional<PrintStep> stoppedAt = std::nullopt)
    {
        // A print stopped at a read: the read ends there, and the stop's words are all there is
        // to say. Stopped at its mark, the mark's answer is said when it comes.
        if (stoppedAt && *stoppedAt < PrintStep::Job)
            return {};
        if (c.refused())
            return {c.phase == Phase::Renewed ? HttpUtil::sessionLostText() : QString::fromUtf8(kRefusal)};
        const TapDef &def = defOf(c.found.tap);
        if (def.wait == Wait::Print && stoppedAt == PrintStep::Mark)
            return {QStringLiteral("已标记为已打印")};
        if (def.wait == Wait::Print)
            return {PrinterUtil::sentToPrinterText(), PrinterUtil::sentToPrintServerText(), PrinterUtil::sentToCloudText()};
        if (def.wait == Wait::Write) {
            const QString word = QString::fromUtf8(def.word);
            return {QStringLiteral("已") + word + QStringLiteral("。"), word + QStringLiteral("已完成")};
        }
        return {};
    }

    // What a page shows in its labels and on its buttons, whole.
    static QStringList shownWords(QWidget *page)
    {
        QStringList out;
        if (!page)
            return out;
        for (QLabel *l : page->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().trimmed().isEmpty())
                out << l->text();
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
            if (b->isVisible() && !b->text().trimmed().isEmpty())
                out << b->text();
        return out;
    }

    // A write stopped and left: held by the sandbox until its mask offers 停止等待 (after the
    // write's silence, short here: the write is held, so nothing but the case's time hangs on
    // it), Esc stops it and the page says that nobody knows yet, Esc leaves the page, and the
    // write is let go with the case's answer. What became of it is said once then, over the
    // window, and says what the sandbox holds after it.
    // `target`: what the press is on, its page opened (prepare()).
    QStringList runStopCase(const TapCase &c, QWidget *target)
    {
        QStringList out;
        const QPointer<Page> page = app->currentPage();
        const int depth = app->depth();
        const TapDef &def = defOf(c.found.tap);
        const QString word = QString::fromUtf8(def.word);
        const Row rowsBefore = sandbox().rows(toStd(c.found.entity));
        const HttpTimeouts timeouts = HttpUtil::timeouts();
        testsupport::setWriteSilence(kStopSilenceMs);
        if (c.answer == Answer::Dropped) {
            HttpTimeouts dropped = HttpUtil::timeouts();
            dropped.receiveMs = kDroppedReceiveMs;
            HttpUtil::setTimeouts(dropped);
        }
        const auto silence = qScopeGuard([timeouts] { HttpUtil::setTimeouts(timeouts); });
        setFaults(c);
        const Marks atPress = marks();
        m_caseWrite = c.write;
        const auto agreed = qScopeGuard([this] {
            m_agreeing = false;
            m_caseWrite.reset();
        });
        press(c.found, target);
        WidgetOverlay *mask = app->overlay();
        const auto letGo = [&] {
            letGoWhateverIsHeld(c.held);
            backToBase();
            return out;
        };
        if (!testsupport::waitUntil([&] { return askedOf(c.held) >= 1; }, 15000)) {
            out << QStringLiteral("the tap did not send its write this time") + onTheirWay();
            return letGo();
        }
        if (const QStringList held = maskWhileHeld(kStopSilenceMs, heldName(c), false, namesOf(c, target));
            !held.isEmpty() || !mask->loadingCancelButton()) {
            out << held;
            if (held.isEmpty())
                out << QStringLiteral("the write's mask offered no 停止等待 after the write's silence (%1 ms; it says \"%2\")")
                           .arg(kStopSilenceMs)
                           .arg(mask->loadingText());
            return letGo();
        }
        // The record written to, as the sandbox held it before, and what it is named by.
        const QString id = writtenIdOf(c.write);
        const Row *before = rowWithId(rowsBefore, id);
        const QString name = !before                              ? QString()
                           : !rowText(*before, "code").isEmpty() ? rowText(*before, "code")
                                                                  : rowText(*before, "name");
        if (!before) {
            out << QStringLiteral("the sandbox's %1 held no record %2 before the write (what the sweep found it wrote to)")
                       .arg(c.found.entity.isEmpty() ? QStringLiteral("(no entity)") : c.found.entity, id);
            return letGo();
        }
        // 停止等待: the page says that nobody knows yet, in a dialog or in place of the record, and
        // stays.
        const Marks beforeStop = marks();
        pressEsc();
        QString stopWord;
        const auto stopSaid = [&] {
            QStringList said;
            for (size_t i = beforeStop.dialogs; i < dialogs.calls().size(); ++i)
                said << dialogs.calls()[i].text;
            said << shownWords(page);
            for (const QString &text : said)
                if (text.contains(QStringLiteral("已停止等待")))
                    stopWord = text;
            return !stopWord.isEmpty();
        };
        if (!testsupport::waitUntil(stopSaid, 5000))
            out << QStringLiteral("Esc under 停止等待 said nothing");
        else if (!stopWord.contains(QStringLiteral("可能已") + word))
            out << QStringLiteral("停止等待 said \"%1\", not that the write may be done").arg(stopWord);
        // What is said of the write from here on: its outcome (a write lost before the server
        // acted may be read as not done once it can no longer arrive, also before its release).
        const Marks afterStop = marks();
        if (!page || app->currentPage() != page || m_moves != beforeStop.moves) {
            out << QStringLiteral("停止等待 left the page (on top: %1)").arg(app->currentRoute());
            return letGo();
        }
        // Esc leaves the page as a user leaves it, before the answer, right after the stop's word:
        // also through the read a list makes of its rows again then (the write on its way has no
        // wait on the screen any more, and holds no key of it).
        m_leaving = true;
        const QString masked = mask->isLoadingVisible() ? QStringLiteral(" under the mask \"%1\"").arg(mask->loadingText()) : QString();
        pressEsc();
        const bool left = testsupport::waitUntil([&] { return !page || app->currentPage() != page; }, 5000);
        m_leaving = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!left) {
            out << QStringLiteral("Esc%1 did not leave the page after 停止等待 (on top: %2)").arg(masked, app->currentRoute());
            return letGo();
        }
        if (app->depth() != depth - 1)
            out << QStringLiteral("Esc left more than the page (on top: %1, %2 pages)").arg(app->currentRoute()).arg(app->depth());
        // The write let go; what became of it is said once it is known (at once, or after the
        // read of a lost answer), and then nothing more, since the stop's word.
        const Marks atRelease = marks();
        const QString below = app->currentRoute();
        const int belowDepth = app->depth();
        release(c, &out);
        const auto naming = [&] {
            QStringList said;
            for (const QString &text : saidAfter(afterStop))
                if (text.contains(word) || (!name.isEmpty() && text.contains(name)))
                    said << text;
            return said;
        };
        testsupport::waitUntil([&] { return !naming().isEmpty(); }, 10000);
        waitQuiet(300);
        const QStringList said = naming();
        if (said.isEmpty())
            out << QStringLiteral("what became of the write was never said");
        else if (said.size() > 1)
            out << QStringLiteral("what became of the write was said %1 times").arg(said.size());
        // What the sandbox holds of it now, and what the answer made it hold.
        const Row rowsAfter = sandbox().rows(toStd(c.found.entity));
        const Row *after = rowWithId(rowsAfter, id);
        if (!def.goes && !after)
            out << QStringLiteral("the sandbox no longer holds %1 %2 after its %3").arg(c.found.entity, id, word);
        const bool done = def.goes ? !after : after && rowBool(*after, "state");
        const QString holds = def.goes ? (done ? QStringLiteral("deleted") : QStringLiteral("still there"))
                                       : (done ? QStringLiteral("audited") : QStringLiteral("not audited"));
        const bool staged = c.answer == Answer::Answered || c.answer == Answer::Lost;
        if (done != staged)
            out << QStringLiteral("the sandbox holds %1 %2 %3 after the write was %4").arg(c.found.entity, id, holds, answerName(c.answer));
        // Said done only when it is, not done only when it is not; never that it may be done: the
        // read back is not held here, and what the server holds can be read once the write was let
        // go (a word that it was not done when read may add that it could still come).
        for (const QString &text : said) {
            const Said says = saysOf(text, word);
            if (says == Said::MayBe)
                out << QStringLiteral("%1 says it may be done, where the program can read what the server holds: %2 %3 %4").arg(text, c.found.entity, id, holds);
            else if (says == Said::Neither || (says == Said::Done) != done)
                out << QStringLiteral("%1 says otherwise than the sandbox holds: %2 %3 %4").arg(text, c.found.entity, id, holds);
        }
        if (m_moves != atRelease.moves || app->currentRoute() != below || app->depth() != belowDepth)
            out << QStringLiteral("the answer moved the window (on top: %1, %2 pages)").arg(app->currentRoute()).arg(app->depth());
        if (mask->isLoadingVisible())
            out << QStringLiteral("the mask \"%1\" stayed up after the outcome").arg(mask->loadingText());
        if (anyRequestRuns())
            out << QStringLiteral("a request was left on its way");
        out << unanswered();
        if (!out.isEmpty())
            out << QStringLiteral("(said since the press: %1)").arg(saidAfter(atPress).join(QStringLiteral(", ")));
        backToBase();
        return out;
    }

    QStringList runCase(const TapCase &c)
    {
        QStringList out;
        QString why;
        QWidget *target = prepare(c.found, &why, true);
        if (!target) {
            backToBase();
            return {QStringLiteral("the case could not be set up: ") + why + onTheirWay()};
        }
        if (c.phase == Phase::Stopped)
            return runStopCase(c, target);
        const QStringList names = namesOf(c, target);
        const QPointer<Page> page = app->currentPage();
        const int depth = app->depth();
        const QString route = app->currentRoute();
        const QString recordId = recordIdOf(c.found, page);
        setFaults(c);
        const Marks atPress = marks();
        // What a write asks before it goes is agreed to, also after the held wait: a write whose
        // lost session was renewed may ask it (a shortage found by the read before it) only then.
        if (defOf(c.found.tap).wait == Wait::Write)
            m_caseWrite = c.write;
        const auto agreed = qScopeGuard([this] {
            m_agreeing = false;
            m_caseWrite.reset();
        });
        press(c.found, target);
        const bool asked = testsupport::waitUntil([&] { return askedOf(c.held) >= c.nth; }, 15000);
        if (!m_caseWrite)
            m_agreeing = false;
        if (!asked) {
            letGoWhateverIsHeld(c.held);
            QStringList heard;
            for (const Heard &h : heardSince())
                heard << h.text();
            out << QStringLiteral("the tap did not ask it this time (it asked %1 of it: %2)").arg(askedOf(c.held)).arg(heard.join(QLatin1Char(' '))) + onTheirWay();
            backToBase();
            return out;
        }
        WidgetOverlay *mask = app->overlay();
        if (!mask->isLoadingVisible())
            out << QStringLiteral("no mask over the wait");
        else if (const QString over = overMask(mask); !over.isEmpty())
            out << QStringLiteral("its mask \"%1\" stands under %2, out of sight").arg(mask->loadingText(), over);
        // A print's step, whose words its mask says.
        const std::optional<PrintStep> step = defOf(c.found.tap).wait == Wait::Print ? printStepOf(c.held) : std::nullopt;
        if (step && !mask->loadingText().contains(QString::fromUtf8(stepDefOf(*step).mask)))
            out << QStringLiteral("the print's mask says \"%1\" while %2 is held, not \"%3\"")
                       .arg(mask->loadingText(), QString::fromUtf8(stepDefOf(*step).name), QString::fromUtf8(stepDefOf(*step).mask));
        if (defOf(c.found.tap).wait == Wait::Read) {
            // Its mask says what it waits for, once the wait has lasted a write's delay.
            out << maskWhileHeld(kWriteDelayMs, heldName(c), true, names);
            // Esc leaves the page, its read and its mask with it (the entry panel's records: the
            // panel, which they are read for); what is left shows nothing of it.
            m_leaving = true;
            pressEsc();
            const bool left = testsupport::waitUntil(
                [&] { return c.found.tap == Tap::Records ? shownPanel(app.get()) == nullptr : !page || app->currentPage() != page; }, 5000);
            m_leaving = false;
            if (!left) {
                out << QStringLiteral("Esc did not leave %1 under its read's mask (on top: %2, mask \"%3\")")
                           .arg(c.found.tap == Tap::Records ? QStringLiteral("the panel") : QStringLiteral("the page"), app->currentRoute(),
                                mask->loadingText());
                backToBase();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (left && mask->isLoadingVisible())
                out << QStringLiteral("the gone page's mask \"%1\" stands over the page below").arg(mask->loadingText());
            out << loadingAfterLeave();
            const Marks before = marks();
            const QString below = app->currentRoute();
            const int belowDepth = app->depth();
            release(c, &out);
            out << didAfter(before, below, belowDepth);
            if (anyRequestRuns())
                out << QStringLiteral("a request was left on its way");
            out << unanswered();
            backToBase();
            return out;
        }
        // A write or a print: Esc is held, or means 停止等待 where the wait offers it.
        bool stopOffered = mask->loadingCancelButton() != nullptr;
        const Marks beforeEsc = marks();
        // Said in a dialog, or on the page in place of what it no longer knows.
        const auto stopSaid = [&](const Marks &since) {
            return testsupport::waitUntil(
                [&] {
                    return dialogs.calls().size() > since.dialogs
                        || (page && (sweep::shownTexts(page, 100) + sweep::shownButtons(page)).contains(QStringLiteral("已停止等待")));
                },
                5000);
        };
        pressEsc();
        testsupport::spin(50);
        if (stopOffered) {
            if (!stopSaid(beforeEsc))
                out << QStringLiteral("Esc under 停止等待 said nothing");
        } else {
            if (!mask->isLoadingVisible())
                out << QStringLiteral("the mask went at Esc");
            if (const QStringList said = saidAfter(beforeEsc); !said.isEmpty())
                out << QStringLiteral("Esc under the wait's mask went through: ") + said.join(QStringLiteral(", "));
        }
        if (!stopOffered) {
            // Every wait of a write (its read back, its renewal of a lost session) and every step
            // of a print holds the keys: it says what it waits for and offers 停止等待 once the
            // server was silent for a write's delay. A print's step is stopped there (Esc means
            // 停止等待); a write is let go with its wait offering it.
            out << maskWhileHeld(HttpUtil::timeouts().silentAfterMs, heldName(c), false, names);
            if (step && mask->loadingCancelButton()) {
                const Marks beforeStop = marks();
                pressEsc();
                stopOffered = true;
                if (!stopSaid(beforeStop))
                    out << QStringLiteral("Esc under 停止等待 said nothing");
            }
        }
        if (m_moves != beforeEsc.moves || !page || app->currentPage() != page)
            out << QStringLiteral("Esc under the wait's mask left the page (on top: %1)").arg(app->currentRoute());
        const Marks atRelease = marks();
        release(c, &out);
        // Where it ended: the page, unless a delete done closed it or a print opened a printer's
        // page over it.
        const bool deleted = c.found.tap == Tap::Delete && !c.refused();
        const bool closed = !page || app->currentPage() != page;
        if (closed && deleted) {
            if (app->depth() != depth - 1)
                out << QStringLiteral("more than the deleted record's page closed (on top: %1, %2 pages)").arg(app->currentRoute()).arg(app->depth());
        } else if (closed) {
            const bool printerPage = c.found.tap == Tap::Print && app->depth() == depth + 1 && page && app->isAncestorOf(page);
            if (!printerPage)
                out << QStringLiteral("%1 did not stay after Esc (on top: %2, %3 pages)").arg(route, app->currentRoute()).arg(app->depth());
        }
        // (A print says what became of it as it goes: its job's word may come before the mark. A
        // wait stopped says what is known then.)
        const QStringList said = saidAfter(c.found.tap == Tap::Print ? atPress : stopOffered ? beforeEsc : atRelease);
        const bool shown = !c.refused() && (showsDone(c, page, recordId) || (c.found.tap == Tap::Print && closed && page));
        const auto saidOneOf = [&](const QStringList &words) {
            return std::any_of(said.begin(), said.end(), [&](const QString &text) {
                return std::any_of(words.begin(), words.end(), [&](const QString &w) { return text.contains(w); });
            });
        };
        // (A write's read-back stopped ends there: what is known then is all there is to say, that
        // it may be done. A busy computer looks at the mask after it offered 停止等待.)
        const QStringList words = stopOffered && c.phase == Phase::ReadBack
            ? QStringList{QStringLiteral("可能已") + QString::fromUtf8(defOf(c.found.tap).word)}
            : wordsOf(c, step && stopOffered ? step : std::nullopt);
        if (!words.isEmpty() && !saidOneOf(words) && !shown)
            out << QStringLiteral("the outcome neither shown nor said in its words (\"%1\")").arg(words.join(QStringLiteral("\" or \"")));
        if (step && stopOffered) {
            // A print stopped says what became of its job there: not sent, sent with its outcome
            // unknown, printed and not yet marked.
            const QString stopped = QString::fromUtf8(stepDefOf(*step).stopped);
            if (!saidOneOf({stopped}))
                out << QStringLiteral("停止等待 at %1 did not say \"%2\"").arg(QString::fromUtf8(stepDefOf(*step).name), stopped);
        }
        // Nothing is marked that was not printed: a print stopped before its job, or whose job
        // was refused, asks no mark.
        if (step && ((stopOffered && *step < PrintStep::Job) || (c.refused() && *step == PrintStep::Job)))
            for (const Heard &h : heardSince())
                if (printStepOf(h) == PrintStep::Mark)
                    out << QStringLiteral("the bill was marked as printed (%1) though nothing was printed").arg(h.text());
        // (What was said, for a failure's message.)
        if (!out.isEmpty() && !said.isEmpty())
            out << QStringLiteral("(said: %1)").arg(said.join(QStringLiteral(", ")));
        if (mask->isLoadingVisible())
            out << QStringLiteral("the mask \"%1\" stayed up after the outcome").arg(mask->loadingText());
        if (anyRequestRuns())
            out << QStringLiteral("a request was left on its way");
        out << unanswered();
        backToBase();
        return out;
    }

    bool agreesNow() override { return m_caseWrite ? m_agreeing && askedOf(*m_caseWrite) == 0 : SweepProgram::agreesNow(); }

    std::optional<RecordingOverlay::ShowingOn> m_shown;
    sweep::DataSetRows m_dataSet;
    // The write of the case that runs, while it runs.
    std::optional<Heard> m_caseWrite;
};

// The shards that find the taps and the shards that run their cases: one program's two tests.
class TapSweepFind : public TapSweep
{
};

} // namespace

// What a run of the sweep finds, shard by shard: the page kinds and the openings of the shard
// looked at, and what each offers and asks, written for the sweep's runs of cases.
TEST_P(TapSweepFind, EachPageIsLookedAtForItsTaps)
{
    if (!isStepProgram())
        QFile::remove(foundFile(GetParam()));
    if (startedTheStepPrograms(kLookMark))
        return;
    sweep::StepLog log(sweep::stepRunDir());
    sweep::findOnce(log, QStringLiteral("find the page kinds and the openings"), [](QStringList *failures) {
        Row found = Row::object();
        found["kinds"] = sweep::pageKindsRow(sweep::findPageKinds(failures));
        Row openings = Row::array();
        for (const auto &[route, args] : findOpenings(failures))
            openings.push_back(Row::array({toStd(route), args}));
        found["openings"] = openings;
        return found;
    });
    // This shard's page kinds and openings.
    std::vector<PageKind> kinds;
    std::vector<std::pair<QString, Row>> openings;
    for (const Row &kept : log.kept()) {
        if (!kept.contains("kinds"))
            continue;
        int index = 0;
        for (const PageKind &kind : sweep::pageKindsOf(kept["kinds"]))
            if (sweep::chosen(kind.name + QLatin1Char(' ') + kind.route) && index++ % kTapShards == GetParam())
                kinds.push_back(kind);
        index = 0;
        for (const Row &o : kept["openings"]) {
            const QString route = QString::fromStdString(o[0].get<std::string>());
            if (sweep::chosen(route) && index++ % kTapShards == GetParam())
                openings.emplace_back(route, o[1]);
        }
    }
    // What each offers and asks.
    const auto taps = [&](const std::vector<Found> &found) {
        Row kept = Row::object();
        kept["taps"] = Row::array();
        for (const Found &f : found)
            kept["taps"].push_back(f.toRow());
        return kept;
    };
    for (const PageKind &kind : kinds)
        sweep::findOnce(log, kLookMark + QStringLiteral("%1 (%2)").arg(kind.name, kind.route), [&](QStringList *failures) {
            const Row kept = taps(lookAtKind(kind, failures));
            *failures << unanswered();
            return kept;
        });
    for (const auto &[route, args] : openings)
        sweep::findOnce(log, kLookMark + QStringLiteral("the rows of %1 %2").arg(route, QString::fromStdString(args.dump())), [&](QStringList *failures) {
            const Row kept = taps(lookAtOpening(route, args, failures));
            *failures << unanswered();
            return kept;
        });
    const QString write = QStringLiteral("write what was found");
    if (!log.begun(write)) {
        log.begin(write);
        Row found = Row::array();
        for (const Row &kept : log.kept())
            if (kept.contains("taps"))
                for (const Row &t : kept["taps"])
                    found.push_back(t);
        QSaveFile file(foundFile(GetParam()));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(found.dump())) < 0 || !file.commit())
            log.fail(write, QStringLiteral("%1 could not be written").arg(foundFile(GetParam())));
    }
    opensAPageAfterTheLastCase(log);
    log.begin(sweep::kAllStepsEnded);
}

INSTANTIATE_TEST_SUITE_P(Shards, TapSweepFind, ::testing::Range(0, kTapShards));

// The cases of a run of the sweep, from what all its shards found: each kind of tap met as often as
// the sweep must meet it, and the taps of each kind shared among the shards in turn, so that each
// runs cases of every kind.
TEST_P(TapSweep, EachTapIsLeftWithEscWhileItsWaitIsHeld)
{
    if (startedTheStepPrograms())
        return;
    sweep::StepLog log(sweep::stepRunDir());
    std::vector<Found> found;
    QStringList missing;
    for (int shard = 0; shard < kTapShards; ++shard) {
        QFile file(foundFile(shard));
        if (!file.open(QIODevice::ReadOnly)) {
            missing << foundFile(shard);
            continue;
        }
        for (const Row &t : Row::parse(file.readAll().toStdString()))
            found.push_back(Found::of(t));
    }
    const QString read = QStringLiteral("read what the sweep found");
    if (!log.begun(read)) {
        log.begin(read);
        if (!missing.isEmpty())
            log.fail(read, QStringLiteral("not found (sweep/TapSweepFind<shard> writes them, as ctest runs it before): ") + missing.join(QStringLiteral(", ")));
    }
    // Each kind of tap met as often as the sweep must (a run narrowed to some pages need not),
    // and each step of a print held, each answer to a stopped write met, by the run's cases.
    std::map<Tap, int> met;
    for (const Found &f : found)
        ++met[f.tap];
    const QString floors = QStringLiteral("count the taps of each kind");
    if (!log.begun(floors)) {
        log.begin(floors);
        const QStringList below = belowTheirFloors(met) + casesBelowTheirFloors(found);
        if (!below.isEmpty() && missing.isEmpty() && qEnvironmentVariableIsEmpty("CORVANE_SWEEP_ONLY"))
            log.fail(floors, below.join(QStringLiteral("; ")));
    }
    runCasesAndEnd(log, shardCasesOf(found, GetParam()), [this](const TapCase &c) { return runCase(c); });
}

INSTANTIATE_TEST_SUITE_P(Shards, TapSweep, ::testing::Range(0, kTapShards));

// A run that meets a kind of tap less often than its floor fails naming the kind: one kind gone
// (the pages no longer offer it, or the sweep no longer finds it), one kind short by one.
TEST(TapSweepFloors, ARunBelowAKindsFloorFailsNamingTheKind)
{
    std::map<Tap, int> met;
    for (const TapDef &d : kTaps)
        met[d.tap] = d.floor + 2;
    EXPECT_EQ(belowTheirFloors(met), QStringList());
    met.erase(Tap::RowAudit);
    met[Tap::Audit] = defOf(Tap::Audit).floor - 1;
    const QStringList below = belowTheirFloors(met);
    ASSERT_EQ(below.size(), 2) << below.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(below[0].startsWith(QStringLiteral("审核: the run met %1,").arg(defOf(Tap::Audit).floor - 1))) << below[0].toStdString();
    EXPECT_TRUE(below[1].startsWith(QStringLiteral("a row's 审核: the run met 0,"))) << below[1].toStdString();
}

// The steps of the prints and the answers to a stopped write are counted over the run's cases,
// all its shards', not over the prints that ask a step: each print's cases hold one of its steps,
// the prints taking them in turn, and every write found is stopped and let go with each answer.
TEST(TapSweepFloors, TheRunsCasesAreCountedNotThePrintsThatAskAStep)
{
    const std::vector<Heard> allSteps{{Server::Client, "option_setting.get"},
                                      {Server::Client, "print_setting.get"},
                                      {Server::Client, "sale_outbound.print_data"},
                                      {Server::Tenant, "print"},
                                      {Server::Client, "sale_outbound.print"}};
    const auto prints = [](int n, const std::vector<Heard> &heard) {
        std::vector<Found> out(static_cast<size_t>(n));
        for (Found &f : out) {
            f.tap = Tap::Print;
            f.heard = heard;
        }
        return out;
    };
    const auto deletes = [](int n, bool sent) {
        std::vector<Found> out(static_cast<size_t>(n));
        for (Found &f : out) {
            f.tap = Tap::Delete;
            f.heard = {{Server::Client, "shop_fee.get"}};
            if (sent)
                f.heard.push_back({Server::Client, "shop_fee.del"});
        }
        return out;
    };

    // Ten prints that ask every step hold each on two of them, once answered and once refused;
    // three deletes are each stopped and let go with each answer.
    std::vector<Found> found = prints(10, allSteps);
    for (const Found &f : deletes(3, true))
        found.push_back(f);
    const CaseCounts n = countCases(found);
    for (const PrintStepDef &d : kPrintSteps)
        EXPECT_EQ(n.steps.count(d.step) ? n.steps.at(d.step) : 0, 4) << d.name;
    for (const StopAnswerDef &d : kStopAnswers)
        EXPECT_EQ(n.stops.count(d.answer) ? n.stops.at(d.answer) : 0, 3) << d.name;

    // As many prints as a step's floor, each asking every step: the step was asked by enough
    // prints, and held by too few cases.
    int most = 0;
    for (const PrintStepDef &d : kPrintSteps) {
        most = std::max(most, d.floor);
        const QStringList few = stepsBelowTheirFloors(countCases(prints(d.floor, allSteps)).steps);
        const QString named = QString::fromUtf8(d.name) + QStringLiteral(": the run's cases held it ");
        EXPECT_TRUE(std::any_of(few.begin(), few.end(), [&](const QString &line) { return line.startsWith(named); }))
            << d.name << ": " << few.join(QLatin1Char('|')).toStdString();
    }

    // Enough prints, none of which asks the mark: its turn goes to the next step it asks, and the
    // mark alone is held by none.
    std::vector<Heard> noMark = allSteps;
    noMark.pop_back();
    const QStringList marks = stepsBelowTheirFloors(countCases(prints(5 * most, noMark)).steps);
    ASSERT_EQ(marks.size(), 1) << marks.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(marks[0].startsWith(QStringLiteral("the 已打印 mark: the run's cases held it 0 times,"))) << marks[0].toStdString();

    // The stopped writes: as many as their floor pass; one fewer, and a delete that sent nothing
    // (no write, no case), fails naming each answer.
    const int floor = stopDefOf(Answer::Answered).floor;
    EXPECT_EQ(stopsBelowTheirFloors(countCases(deletes(floor, true)).stops), QStringList());
    std::vector<Found> fewer = deletes(floor - 1, true);
    fewer.push_back(deletes(1, false).front());
    const QStringList stops = stopsBelowTheirFloors(countCases(fewer).stops);
    ASSERT_EQ(stops.size(), qsizetype(std::size(kStopAnswers))) << stops.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(stops[2].startsWith(QStringLiteral("a write stopped and left, then done with its answer lost: the run has %1 such cases,").arg(floor - 1)))
        << stops[2].toStdString();
}
