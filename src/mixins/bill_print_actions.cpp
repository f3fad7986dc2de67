#include "mixins/bill_print_actions.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/page_post.h"
#include "mixins/save_outcome.h"
#include "utils/debounce.h"
#include "utils/http/app_error.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/printer/printer_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"

#include <QCoroSignal>

namespace {

QString bindText(const char *key)
{
    return AppUtil::accountBindInfo ? rowText(*AppUtil::accountBindInfo, key) : QString();
}

// The job and its mark, waiting for no page: the page that asked may go meanwhile, and what
// they say then goes to the window by the bill's name. True once the receipt printed.
QCoro::Task<bool> printAndMark(BillPrintActions::PrintJob job, PrintTeller teller)
{
    bool printed = false;
    try {
        QCoro::Task<bool> printing = PrinterUtil::printReceipt(std::move(job.data), job.params, job.taskName, teller);
        printed = co_await ownerless(std::move(printing));
    } catch (...) {
        PageLife::rethrowCancelled();
        MessageUtil::showErrorMessage(teller.words(MessageUtil::errorString(std::current_exception())));
    }
    if (!printed || job.markMethod.isEmpty())
        co_return printed;
    try {
        // A token of its own: nothing cuts the mark half-way, neither the page's going nor a
        // read of the page ending; only its answer or the HTTP layer's time-outs end it.
        const CancelToken own;
        // Named by its bill, as whoever says what became of it after the page went names it.
        HttpOptions named;
        named.writeOf = QStringLiteral("单据（%1）").arg(job.bill);
        QCoro::Task<Row> marking = postWithPageToken(own, job.markMethod, job.params, std::move(named));
        co_await ownerless(std::move(marking));
    } catch (...) {
        PageLife::rethrowCancelled();
        // The receipt is out of the printer, but the bill does not say so: the user must know.
        MessageUtil::showErrorMessage(
            teller.words(QString::fromUtf8(BillPrintActions::kMarkFailedText) + MessageUtil::errorString(std::current_exception())));
    }
    co_return true;
}

} // namespace

bool BillPrintActions::isGoods() const
{
    return m_host.kind().family == BillFamily::Goods;
}

QCoro::Task<Row> BillPrintActions::printParams(Row extra, bool forPrint) const
{
    const QString appId = m_host.appId();
    const bool goods = isGoods();
    const QString id = m_host.id;
    Row params = co_await m_host.life(PrinterUtil::loadPrintSetting(appId, m_host.life.token()));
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

QCoro::Task<BillPrintActions::PrintJob> BillPrintActions::readJob(Row extra)
{
    BillCommonCore &host = m_host;
    const PageLife life = host.life;
    if (isGoods() && rowInt(host.dataItem, "state") != 1) {
        const std::optional<bool> mustAudit = co_await life(OptionSetting::getOptionSettingContentBool(QStringLiteral("print_must_audit")));
        if (mustAudit.value_or(false))
            throw AppError::text(QString::fromUtf8(kMustAuditText));
    }
    PrintJob job;
    job.params = co_await life(printParams(std::move(extra), true));
    QCoro::Task<Row> dataRequest = host.post(host.kind().method(QStringLiteral("print_data")), job.params);
    job.data = co_await life(std::move(dataRequest));
    if (isGoods())
        job.taskName = host.printTaskName();
    job.markMethod = host.kind().method(QStringLiteral("print"));
    job.bill = billName();
    co_return job;
}

QCoro::Task<void> BillPrintActions::printToEnd(PrintJob job, PageLife life)
{
    PrintTeller teller;
    teller.page = life;
    teller.bill = job.bill;
    const auto run = std::make_shared<SaveOutcome::RunToEnd<bool>>();
    QCoro::Task<bool> printing = printAndMark(std::move(job), std::move(teller));
    QCoro::Task<void> running = SaveOutcome::runToEnd(std::move(printing), run);
    Q_UNUSED(running);
    if (!run->done)
        co_await life(qCoro(run->ended.state(), &CancelTokenState::cancelled));
}

QCoro::Task<void> BillPrintActions::print(std::function<QCoro::Task<PrintJob>()> read, PageLife life)
{
    // One mask from the first read to the mark, which keeps every key: the page stays until the
    // user has heard what became of the print.
    const LoadingScope mask;
    Util::ExecOptions shown;
    shown.nonLoading = true;
    QCoro::Task<PrintJob> reading = read();
    std::optional<PrintJob> job = co_await life(Util::execFuture(std::move(reading), std::move(shown)));
    if (!job)
        co_return;
    QCoro::Task<void> printing = printToEnd(std::move(*job), life);
    co_await life(std::move(printing));
}

QCoro::Task<void> BillPrintActions::runShown(QString key, std::function<QCoro::Task<void>()> action)
{
    // Goods bills share the editor's one-second window; money bills are not debounced.
    std::optional<Util::DebounceScope> window;
    if (isGoods()) {
        if (!Util::debounceAllows(key, m_host.pageToken()))
            co_return;
        window.emplace(key, m_host.pageToken());
    }
    QCoro::Task<void> task = action();
    co_await m_host.life(Util::execFuture(std::move(task)));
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
    std::function<QCoro::Task<PrintJob>()> read = [this, extra = std::move(extra)]() mutable { return readJob(std::move(extra)); };
    QCoro::Task<void> printing = print(std::move(read), life);
    co_await life(std::move(printing));
}

QCoro::Task<void> BillPrintActions::doPreview(Row extra)
{
    BillCommonCore &host = m_host;
    const CancelToken token = host.pageToken();
    const PageLife life = host.life;
    bool denyPrint = false;
    QString denyPrintMsg;
    if (isGoods() && rowInt(host.dataItem, "state") != 1) {
        const std::optional<bool> mustAudit = co_await life(OptionSetting::getOptionSettingContentBool(QStringLiteral("print_must_audit")));
        // As for printing: a page closed meanwhile is left alone.
        if (token.isCancelled())
            co_return;
        denyPrint = mustAudit.value_or(false);
        denyPrintMsg = QString::fromUtf8(kMustAuditText);
    }
    Row params = co_await life(printParams(std::move(extra), false));
    if (token.isCancelled())
        co_return;
    PrinterUtil::printPreview(previewArgs(std::move(params), denyPrint, denyPrintMsg));
}

QCoro::Task<void> BillPrintActions::previewBill(Row extra)
{
    return runShown(QStringLiteral("preview"), [this, extra = std::move(extra)]() mutable { return doPreview(std::move(extra)); });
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
