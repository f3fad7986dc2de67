#include "mixins/bill_print_actions.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/bill_kind.h"
#include "mixins/page_post.h"
#include "mixins/save_outcome.h"
#include "utils/debounce.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/messages/message_util.h"
#include "utils/printer/printer_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>

namespace {

using Step = BillPrintActions::Step;

QString bindText(const char *key)
{
    return AppUtil::accountBindInfo ? rowText(*AppUtil::accountBindInfo, key) : QString();
}

// The print's one wait, from its first read to its mark: it names the step under way; the count
// of the server's silence before 停止等待 runs from the print's start, whatever step it is at. It
// follows the page: its token, which the reads carry, is cancelled by 停止等待 and by the page's
// going.
class PrintWait
{
public:
    // Its reads are steps of it, cut by its stop; the job and its mark have their place on the
    // ledger (PrintTeller::job), which its stop leaves running.
    explicit PrintWait(const PageLife &page) : m_wait(WaitKind::ReadOrChoice(), BillPrintActions::stepText(Step::Data)) { m_wait.follow(page.token()); }
    void begin(Step step)
    {
        m_step = step;
        m_wait.waitAnew(BillPrintActions::stepText(step));
    }
    // Names a phase of the mark on the wait ("正在向服务器确认…"); `now`: one known to be long (a
    // count of seconds), shown with the way out at once.
    void say(const WaitText &text, bool now)
    {
        if (now)
            m_wait.offerStopNow(text);
        else
            m_wait.waitAnew(text);
    }
    Step step() const { return m_step; }
    const CancelToken &token() const { return m_wait.token(); }
    bool stoppedByUser() const { return m_wait.stoppedByUser(); }

private:
    StoppableWait m_wait;
    Step m_step = Step::Data;
};

// What the job and its mark share with the print that waits for them.
struct PrintRun {
    bool marking = false;             // the job printed; its mark is on its way
    std::function<void()> markBegins; // names the mark on the print's wait, while there is one
    // Names a phase of the mark after its answer was lost (PrintWait::say), while there is a wait.
    std::function<void(const WaitText &text, bool now)> markSays;
    CancelToken stopped;              // the user stopped waiting (the teller's)
    bool stoppedWhileMarking = false; // and was told that the bill was not marked yet
};

// What a read stopped (停止等待) had asked for.
QString stoppedReadText(Step step)
{
    switch (step) {
    case Step::Option:
        return QStringLiteral("获取打印选项");
    case Step::Setting:
        return QStringLiteral("获取打印设置");
    default:
        return QStringLiteral("获取打印数据");
    }
}

// A job that failed, told to nobody who waits for it (its page went, or its user stopped waiting):
// whether it may still have printed, which a failure after it went out cannot rule out.
QString unattendedJobFailure(const std::exception_ptr &failure)
{
    const QString why = MessageUtil::errorString(failure);
    bool unknown = false;
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        unknown = e.delivery() == AppError::Delivery::Unknown;
    } catch (...) {
    }
    return unknown ? QStringLiteral("打印任务没有得到回应，不知道是否已打印，单据没有标记为已打印。原因：") + why
                   : QStringLiteral("没有打印。原因：") + why;
}

// The prints on their way, from their job's send to their mark's end, by the bill they print (its
// mark's method and its id), and whether each is at its mark: a second print of the same bill
// meanwhile would print a second receipt, and mark it twice.
QHash<QString, std::shared_ptr<PrintRun>> &printsOnTheirWay()
{
    static QHash<QString, std::shared_ptr<PrintRun>> prints;
    return prints;
}

QString printedBill(const BillPrintActions::PrintJob &job)
{
    const QString id = rowText(job.params, "id");
    return id.isEmpty() ? QString() : job.markMethod + QLatin1Char('#') + id;
}

// The bill of `job` as the ledger keys every write on it (its delete, its audit from its row).
QString printedKey(const BillPrintActions::PrintJob &job) { return BillKinds::recordKey(job.markMethod, rowText(job.params, "id")); }

// Holds a print on its way (above) for the life of its job and its mark.
class PrintOnItsWay
{
public:
    PrintOnItsWay(QString bill, std::shared_ptr<PrintRun> run) : m_bill(std::move(bill))
    {
        if (!m_bill.isEmpty())
            printsOnTheirWay().insert(m_bill, std::move(run));
    }
    ~PrintOnItsWay()
    {
        if (!m_bill.isEmpty())
            printsOnTheirWay().remove(m_bill);
    }
    PrintOnItsWay(const PrintOnItsWay &) = delete;
    PrintOnItsWay &operator=(const PrintOnItsWay &) = delete;

private:
    QString m_bill;
};

// Why `job` may not print now: a print of its bill is still on its way. Empty: it may.
QString secondPrintRefusal(const QString &bill, const BillPrintActions::PrintJob &job)
{
    const std::shared_ptr<PrintRun> earlier = printsOnTheirWay().value(printedBill(job));
    if (!earlier)
        return {};
    if (earlier->marking)
        return QStringLiteral("%1 没有再次打印：上一次已打印，正在标记为已打印，还没有收到服务器的回应。\n请等它有了回应再打印。").arg(bill);
    return QStringLiteral("%1 没有再次打印：上一次的打印任务已发出，还没有收到回应，不知道是否已打印。\n"
                          "为免打印两张，请等它有了回应再打印；有了回应会再告诉您。")
        .arg(bill);
}

// What a job's failure says became of it, for the ledger: never sent, refused, or (left as it
// was) sent without an answer.
void noteJobFailure(PendingWrites::Scope &writing, const std::exception_ptr &failure)
{
    using Kind = PendingWrites::Ending::Kind;
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        if (e.delivery() == AppError::Delivery::NotSent)
            writing.ended(Kind::NotSent);
        else if (e.delivery() == AppError::Delivery::Answered)
            writing.ended(Kind::Refused, e.message());
    } catch (...) {
        writing.ended(Kind::NotSent);
    }
}

// A wait of `ms`, no page's, not ended before the time (a coarse timer may ring a little early).
QCoro::Task<void> sleepFor(qint64 ms)
{
    const CancelToken rang;
    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(1, ms)), Qt::PreciseTimer, rang.state(), [rang] { rang.cancel(); });
    co_await ownerless(qCoro(rang.state(), &CancelTokenState::cancelled));
}

// Whether the bill of `job` is marked printed, as the server holds it now: its kind's ".get" by
// id, read with a token of its own (nothing of the page cuts it, as nothing cut the mark). A goods
// bill's row state says it once audited ("unprinted", "debt_unprinted": not marked; "debt_printed"
// or no state: marked); a draft's, a finished or cancelled or distributing bill's, and a money
// bill's say nothing of it. None: the read failed, or the bill does not say.
QCoro::Task<std::optional<bool>> markReadBack(BillPrintActions::PrintJob job)
{
    const QString id = rowText(job.params, "id");
    const QString suffix = QStringLiteral(".print");
    if (id.isEmpty() || !job.markMethod.endsWith(suffix))
        co_return std::nullopt;
    const BillKind *kind = BillKinds::find(job.markMethod.chopped(suffix.size()));
    if (!kind || kind->family != BillFamily::Goods)
        co_return std::nullopt;
    Row body = Row::object();
    body["id"] = toStd(id);
    Row bill;
    try {
        const CancelToken own;
        QCoro::Task<Row> reading = postWithPageToken(own, kind->method(QStringLiteral("get")), std::move(body));
        bill = co_await ownerless(std::move(reading));
    } catch (...) {
        PageLife::rethrowCancelled();
        co_return std::nullopt;
    }
    if (!bill.is_object() || rowText(bill, "id") != id || rowInt(bill, "state") != 1 || !bill.contains("state_code"))
        co_return std::nullopt;
    const QString code = rowText(bill, "state_code");
    if (code == QLatin1String("unprinted") || code == QLatin1String("debt_unprinted"))
        co_return false;
    if (code.isEmpty() || code == QLatin1String("debt_printed"))
        co_return true;
    co_return std::nullopt;
}

// The read of a lost mark back through its bill, named on the print's wait as the save road names
// its own ("正在向服务器确认…").
QCoro::Task<std::optional<bool>> confirmMark(BillPrintActions::PrintJob job, std::shared_ptr<PrintRun> run)
{
    if (run->markSays)
        run->markSays("正在向服务器确认单据是否已标记为已打印…", false);
    QCoro::Task<std::optional<bool>> reading = markReadBack(std::move(job));
    co_return co_await ownerless(std::move(reading));
}

// A wait of `ms` before the bill is read back again, which the print's wait counts down in
// seconds, as the save road counts down its own.
QCoro::Task<void> countDownToConfirm(qint64 ms, std::shared_ptr<PrintRun> run)
{
    QElapsedTimer waited;
    waited.start();
    const auto tell = [&waited, ms, run] {
        const qint64 left = std::max<qint64>(1, (ms - waited.elapsed() + 999) / 1000);
        if (run->markSays)
            run->markSays(WaitText("服务器上单据还没有标记为已打印，但标记请求可能仍在处理。\n%1 秒后再向服务器确认一次。", QString::number(left)),
                          true);
    };
    tell();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, tell);
    tick.start(1000);
    QCoro::Task<void> sleeping = sleepFor(ms);
    co_await ownerless(std::move(sleeping));
}

// The job and its mark, waiting for no page: the page that asked may go meanwhile, or its user
// stop waiting, and what they say then goes to the window by the bill's name. True once the
// receipt printed. From the job's send to the mark's end the print is on the ledger of writes,
// named by its bill: the window's close and a logout wait for it and the session's end cuts none
// of its requests, and what became of it is noted there at every step, in words true if it ended
// then, for the sign-in page to name.
QCoro::Task<bool> printAndMark(BillPrintActions::PrintJob job, PrintTeller teller, std::shared_ptr<PrintRun> run)
{
    using Kind = PendingWrites::Ending::Kind;
    const PrintOnItsWay onItsWay(printedBill(job), run);
    const auto writing = std::make_shared<PendingWrites::Scope>(QStringLiteral("打印"), QStringLiteral("单据（%1）").arg(teller.bill));
    // A write on its bill, as the bill's other writes are keyed: no delete or audit of it goes
    // while its job and its mark are on their way.
    if (const QString key = printedKey(job); !key.isEmpty())
        writing->keyedBy(key);
    // Its teller says every step of it, a job or a mark left unanswered included.
    writing->toldByHolder();
    teller.job = writing;
    // What became of it, should it be cut before its printer's answer; the printer's words
    // replace it (PrintTeller::tell).
    const QString unanswered = QStringLiteral("打印任务已发出，但没有收到回应，不知道是否已打印，单据没有标记为已打印");
    writing->setOutcome(unanswered);
    bool printed = false;
    try {
        // A logout or a switch under way: no job starts (a printer out of our servers' reach would
        // take it all the same).
        if (const QString refusal = PendingWrites::instance().refusal(); !refusal.isEmpty())
            throw AppError::text(refusal);
        QCoro::Task<bool> printing = PrinterUtil::printReceipt(std::move(job.data), job.params, job.taskName, teller);
        printed = co_await ownerless(std::move(printing));
    } catch (...) {
        PageLife::rethrowCancelled();
        const std::exception_ptr failure = std::current_exception();
        noteJobFailure(*writing, failure);
        teller.tell(unattendedJobFailure(failure), true, MessageUtil::errorString(failure));
        co_return false;
    }
    // What the printer said of it (its own words, or none for one in sight).
    const QString heard = writing->ending().outcome == unanswered ? QString() : writing->ending().outcome;
    if (!printed) {
        writing->ended(Kind::NotSent);
        writing->setOutcome(heard.isEmpty() ? QStringLiteral("没有打印") : QStringLiteral("没有打印：") + heard);
        co_return false;
    }
    writing->ended(Kind::Done);
    const QString took = heard.isEmpty() ? QStringLiteral("已打印") : heard;
    if (job.markMethod.isEmpty()) {
        writing->setOutcome(took);
        co_return true;
    }
    run->marking = true;
    if (run->markBegins)
        run->markBegins();
    writing->setOutcome(took + QStringLiteral("，但没有确认单据已标记为已打印"));
    std::exception_ptr markFailure;
    const qint64 markSentAt = AppError::nowMs();
    try {
        // A token of its own: nothing cuts the mark half-way, neither the page's going, nor a
        // read of the page ending, nor 停止等待; only its answer or the HTTP layer's time-outs.
        // It is the print's write going on, which a logout begun since lets go out.
        const CancelToken own;
        HttpOptions onTheLedger;
        onTheLedger.write = writing;
        QCoro::Task<Row> marking = postWithPageToken(own, job.markMethod, job.params, std::move(onTheLedger));
        co_await ownerless(std::move(marking));
        // Told at the stop that the bill was not marked yet: now it is.
        if (run->stoppedWhileMarking)
            teller.tell(QStringLiteral("已标记为已打印"));
        writing->setOutcome(took + QStringLiteral("，单据已标记为已打印"));
    } catch (...) {
        PageLife::rethrowCancelled();
        markFailure = std::current_exception();
    }
    if (!markFailure)
        co_return true;
    // The receipt is out of the printer, but the bill may not say so: the user must know.
    const QString why = MessageUtil::errorString(markFailure);
    if (!SaveOutcome::mayHaveArrived(markFailure)) {
        teller.tell(QString::fromUtf8(BillPrintActions::kMarkFailedText) + why, true);
        co_return true;
    }
    // An answer lost may have left the server after it marked the bill: the bill tells, as a
    // lost write is read back through its bill before anyone is told that it is not known.
    QCoro::Task<std::optional<bool>> reading = confirmMark(job, run);
    std::optional<bool> marked = co_await ownerless(std::move(reading));
    // Not marked yet proves nothing while the mark may still reach the server: once it no longer
    // can, the bill is read again, and that read tells.
    if (marked && !*marked) {
        if (const qint64 left = SaveOutcome::stillArrivingMs(SaveOutcome::sentAtOf(markFailure).value_or(markSentAt)); left > 0) {
            QCoro::Task<void> counting = countDownToConfirm(left, run);
            co_await ownerless(std::move(counting));
            QCoro::Task<std::optional<bool>> again = confirmMark(job, run);
            marked = co_await ownerless(std::move(again));
        }
    }
    if (marked && *marked) {
        writing->setOutcome(took + QStringLiteral("，单据已标记为已打印"));
        teller.tell(QString::fromUtf8(BillPrintActions::kMarkFoundText));
    } else if (marked) {
        writing->setOutcome(took + QStringLiteral("，但单据没有标记为已打印"));
        teller.tell(QString::fromUtf8(BillPrintActions::kMarkNotFoundText) + why, true);
    } else {
        teller.tell(QString::fromUtf8(BillPrintActions::kMarkUnknownText) + why, true);
    }
    co_return true;
}

} // namespace

WaitText BillPrintActions::stepText(Step step)
{
    switch (step) {
    case Step::Option:
        return "正在获取打印选项…";
    case Step::Setting:
        return "正在获取打印设置…";
    case Step::Data:
        return "正在获取打印数据…";
    case Step::Job:
        return "正在发送到打印机…";
    case Step::Mark:
        break;
    }
    return "正在标记已打印…";
}

bool BillPrintActions::isGoods() const
{
    return m_host.kind().family == BillFamily::Goods;
}

QCoro::Task<Row> BillPrintActions::printParams(Row extra, bool forPrint, PageLife life) const
{
    const QString appId = m_host.appId();
    const bool goods = isGoods();
    const QString id = m_host.id;
    Row params = co_await life(PrinterUtil::loadPrintSetting(appId, life.token()));
    if (!params.is_object())
        params = Row::object();
    params["extra"] = extra.is_object() ? std::move(extra) : Row::object();
    params["id"] = toStd(id);
    if (forPrint || goods) {
        params["app_id"] = toStd(appId);
        if (forPrint)
            params["mode"] = 1;
        params["user_id"] = toStd(bindText("saas_user_id"));
        params["account_id"] = toStd(bindText("account_id"));
    }
    co_return params;
}

Row BillPrintActions::previewArgs(Row params, bool denyPrint, QString denyPrintMsg) const
{
    const QString appId = m_host.appId();
    Row args = Row::object();
    args["appId"] = toStd(appId);
    args["shareApiUrl"] = toStd(m_host.kind().method(QStringLiteral("get")));
    args["apiUrl"] = toStd(m_host.kind().method(QStringLiteral("print_data")));
    args["printApiUrl"] = toStd(m_host.kind().method(QStringLiteral("print")));
    args["apiParams"] = std::move(params);
    args["dataItem"] = m_host.recordForLeaving();
    const QString title = isGoods() ? m_host.shareTitle() : m_host.title();
    args["shareTitle"] = toStd(title);
    args["shareDescription"] = toStd(title);
    if (isGoods()) {
        args["denyPrint"] = denyPrint;
        args["denyPrintMsg"] = toStd(denyPrintMsg);
    }
    return args;
}

QString BillPrintActions::billName() const
{
    const QString code = rowText(m_host.dataItem, "code");
    return code.isEmpty() ? m_host.title() : m_host.title() + QLatin1Char(' ') + code;
}

QCoro::Task<BillPrintActions::PrintJob> BillPrintActions::readJob(Row extra, Steps steps)
{
    BillCommonCore &host = m_host;
    // The print's wait's: it ends at 停止等待 as at the page's going.
    const PageLife life = steps.life;
    if (isGoods() && rowInt(host.dataItem, "state") != 1) {
        steps.begin(Step::Option);
        const std::optional<bool> mustAudit = co_await life(OptionSetting::getOptionSettingContentBool(QStringLiteral("print_must_audit")));
        if (mustAudit.value_or(false))
            throw AppError::text(QString::fromUtf8(kMustAuditText));
    }
    PrintJob job;
    steps.begin(Step::Setting);
    job.params = co_await life(printParams(std::move(extra), true, life));
    steps.begin(Step::Data);
    QCoro::Task<Row> dataRequest = postWithPageToken(life.token(), host.kind().method(QStringLiteral("print_data")), job.params);
    job.data = co_await life(std::move(dataRequest));
    if (isGoods())
        job.taskName = host.printTaskName();
    job.markMethod = host.kind().method(QStringLiteral("print"));
    co_return job;
}

QCoro::Task<void> BillPrintActions::print(QString bill, ReadJob read, PageLife life)
{
    // One wait from the first read to the mark, which keeps every key but its way out: the page
    // stays until the user has heard what became of the print, or stopped waiting for it.
    auto wait = std::make_shared<PrintWait>(life);
    const std::weak_ptr<PrintWait> shown = wait;
    Steps steps{PageLife(wait->token()), [shown](Step step) {
                    if (const std::shared_ptr<PrintWait> w = shown.lock())
                        w->begin(step);
                }};
    std::optional<PrintJob> job;
    std::exception_ptr failure;
    try {
        QCoro::Task<PrintJob> reading = read(std::move(steps));
        job = co_await life(std::move(reading));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!job) {
        const bool stopped = wait->stoppedByUser();
        const Step step = wait->step();
        wait.reset();
        if (stopped)
            DialogUtil::showTextDialog(
                QStringLiteral("%1 没有打印：已停止%2，打印任务没有发出，单据没有标记为已打印。").arg(bill, stoppedReadText(step)));
        else
            MessageUtil::showErrorMessage(failure);
        co_return;
    }

    // One print of a bill at a time from its job's send to its mark's end.
    if (const QString refusal = secondPrintRefusal(bill, *job); !refusal.isEmpty()) {
        wait.reset();
        DialogUtil::showTextDialog(refusal);
        co_return;
    }
    // Nor while another write on the bill has no answer yet (a delete whose wait was stopped):
    // printed then, the receipt may be of a bill that is no more.
    if (const QString refusal = Util::writeRefusalOn(printedKey(*job), QStringLiteral("打印")); !refusal.isEmpty()) {
        wait.reset();
        DialogUtil::showTextDialog(refusal);
        co_return;
    }

    // The job and its mark run to their end, whoever still waits for them.
    wait->begin(Step::Job);
    const auto run = std::make_shared<PrintRun>();
    run->markBegins = [shown] {
        if (const std::shared_ptr<PrintWait> w = shown.lock())
            w->begin(Step::Mark);
    };
    run->markSays = [shown](const WaitText &text, bool now) {
        if (const std::shared_ptr<PrintWait> w = shown.lock())
            w->say(text, now);
    };
    PrintTeller teller;
    teller.page = life;
    teller.bill = bill;
    teller.stopped = run->stopped;
    const auto end = std::make_shared<SaveOutcome::RunToEnd<bool>>();
    QCoro::Task<bool> printing = printAndMark(std::move(*job), std::move(teller), run);
    QCoro::Task<void> running = SaveOutcome::runToEnd(std::move(printing), end);
    Q_UNUSED(running);
    if (!end->done) {
        // Woken by the end of the job and its mark, or by 停止等待; the page's going ends the
        // wait too, so that nothing is left waiting for a signal that no longer can come.
        const CancelToken over;
        for (const CancelToken &either : {end->ended, wait->token(), life.token()})
            QObject::connect(either.state(), &CancelTokenState::cancelled, over.state(), [over] { over.cancel(); });
        co_await ownerless(qCoro(over.state(), &CancelTokenState::cancelled));
    }
    if (end->done || !wait->stoppedByUser())
        co_return;
    // Stopped: the job, or its mark, runs on; what it says from now on names the bill.
    run->stoppedWhileMarking = run->marking;
    run->stopped.cancel();
    wait.reset();
    DialogUtil::showTextDialog(run->marking
                                   ? QStringLiteral("%1 已打印，但还没有标记为已打印：已停止等待服务器的回应。\n标记请求仍在处理，有了回应会再告诉您。").arg(bill)
                                   : QStringLiteral("%1 可能已打印：打印任务已发出，但已停止等待它的回应。\n有了回应会再告诉您；打印成功的，单据会标记为已打印。").arg(bill));
}

QCoro::Task<void> BillPrintActions::printBill(Row extra)
{
    const CancelToken token = m_host.pageToken();
    std::optional<Util::DebounceScope> window;
    if (isGoods()) {
        if (!Util::debounceAllows(QStringLiteral("print"), token))
            co_return;
        window.emplace(QStringLiteral("print"), token);
    }
    const PageLife life = m_host.life;
    ReadJob read = [this, extra = std::move(extra)](Steps steps) mutable { return readJob(std::move(extra), std::move(steps)); };
    QCoro::Task<void> printing = print(billName(), std::move(read), life);
    co_await life(std::move(printing));
}

QCoro::Task<void> BillPrintActions::previewBill(Row extra)
{
    BillCommonCore &host = m_host;
    // Goods bills share the editor's one-second window; money bills are not debounced.
    std::optional<Util::DebounceScope> window;
    if (isGoods()) {
        if (!Util::debounceAllows(QStringLiteral("preview"), host.pageToken()))
            co_return;
        window.emplace(QStringLiteral("preview"), host.pageToken());
    }
    const PageLife life = host.life;
    // The preview's reads are the page's: their mask names them, goes with the page, and lets the
    // back keys leave it; the preview then opens over a page that went never.
    LoadingScope mask(stepText(Step::Setting), life);
    try {
        bool denyPrint = false;
        QString denyPrintMsg;
        if (isGoods() && rowInt(host.dataItem, "state") != 1) {
            mask.setText(stepText(Step::Option));
            const std::optional<bool> mustAudit =
                co_await life(OptionSetting::getOptionSettingContentBool(QStringLiteral("print_must_audit")));
            denyPrint = mustAudit.value_or(false);
            denyPrintMsg = QString::fromUtf8(kMustAuditText);
        }
        mask.setText(stepText(Step::Setting));
        Row params = co_await life(printParams(std::move(extra), false, life));
        mask.release();
        PrinterUtil::printPreview(previewArgs(std::move(params), denyPrint, denyPrintMsg));
    } catch (...) {
        life.rethrowIfGone();
        mask.release();
        MessageUtil::showErrorMessage(std::current_exception());
    }
}

QCoro::Task<void> BillPrintActions::printOrPreviewAfterSave(bool quietWithoutSetting)
{
    BillCommonCore &host = m_host;
    const CancelToken token = host.pageToken();
    const PageLife life = host.life;
    Row body = Row::object();
    body["id"] = toStd(host.appId());
    Row reply;
    try {
        QCoro::Task<Row> request = host.post(QStringLiteral("print_setting.get"), std::move(body));
        reply = co_await life(std::move(request));
    } catch (const AppError &e) {
        life.rethrowIfGone();
        // The bill is saved; the user still hears why it was not printed. Only a server's refusal
        // is quiet where the kind may have no print setting at all: the server answered that it
        // holds none. A read that failed on its way is said; one ended with the session (a
        // logout that waited for this save) has nobody left to tell.
        if (!token.isCancelled() && !e.isCancelled() && !(quietWithoutSetting && e.isRefusal()))
            MessageUtil::showErrorMessage(QStringLiteral("单据已保存，但读取打印设置失败，没有按打印设置打印或预览。\n原因：")
                                          + MessageUtil::errorString(e));
        co_return;
    }
    if (token.isCancelled())
        co_return;
    const QString then = rowText(reply, "exec_after_saved");
    if (then == QLatin1String("print"))
        co_await life(printBill(host.getPrintExtra()));
    else if (then == QLatin1String("preview"))
        co_await life(previewBill(host.getPrintExtra()));
}
