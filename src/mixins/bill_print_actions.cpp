#include "mixins/bill_print_actions.h"

#include "mixins/bill_common_mixin_ex.h"
#include "utils/debounce.h"
#include "utils/http/app_error.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/printer/printer_util.h"
#include "utils/session/app_util.h"
#include "utils/session/option_util.h"

namespace {

QString bindText(const char *key)
{
    return AppUtil::accountBindInfo ? rowText(*AppUtil::accountBindInfo, key) : QString();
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
    Row params = co_await m_host.life(PrinterUtil::loadPrintSetting(appId));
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

QCoro::Task<Row> BillPrintActions::doPrint(Row extra)
{
    BillCommonCore &host = m_host;
    const CancelToken token = host.pageToken();
    const PageLife life = host.life;
    if (isGoods() && rowInt(host.dataItem, "state") != 1) {
        const std::optional<bool> mustAudit = co_await life(OptionSetting::getOptionSettingContentBool(QStringLiteral("print_must_audit")));
        // The page may have been closed while the option was read: nothing of it is touched then.
        if (token.isCancelled())
            co_return Row();
        if (mustAudit.value_or(false))
            throw AppError::text(QString::fromUtf8(kMustAuditText));
    }
    Row params = co_await life(printParams(std::move(extra), true));
    if (token.isCancelled())
        co_return Row();
    QCoro::Task<Row> dataRequest = host.post(host.kind().method(QStringLiteral("print_data")), params);
    Row printData = co_await life(std::move(dataRequest));
    const QString taskName = isGoods() ? host.printTaskName() : QStringLiteral("打印任务");
    const bool printed = co_await life(PrinterUtil::printReceipt(printData, params, taskName));
    co_return printed && !token.isCancelled() ? params : Row();
}

QCoro::Task<bool> BillPrintActions::markPrinted(QCoro::Task<Row> request, CancelToken token)
{
    const PageLife life(token);
    try {
        co_await life(std::move(request));
        co_return true;
    } catch (...) {
        life.rethrowIfGone();
        // The receipt is out of the printer, but the bill does not say so: the user must know.
        if (!token.isCancelled())
            MessageUtil::showErrorMessage(QString::fromUtf8(kMarkFailedText) + MessageUtil::errorString(std::current_exception()));
    }
    co_return false;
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
    QCoro::Task<Row> printing = doPrint(std::move(extra));
    const std::optional<Row> params = co_await life(Util::execFuture(std::move(printing)));
    if (!params || !params->is_object() || token.isCancelled())
        co_return;
    // The paper is out and the overlay gone; the mark still runs inside the page's action, so a
    // second 打印 meanwhile is refused rather than printed again.
    QCoro::Task<Row> mark = m_host.post(m_host.kind().method(QStringLiteral("print")), *params);
    co_await life(markPrinted(std::move(mark), token));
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
