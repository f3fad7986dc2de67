#pragma once
// Printing and previewing a bill's receipt, for both families: the print data asked of
// "<appId>.print_data" with the kind's print setting, handed to the printer, and the bill marked
// printed ("<appId>.print", awaited, a failure shown) only after a true print; the preview page opened with
// the same parameters. Goods bills are debounced and refuse a draft while "print_must_audit" is
// on; money bills are not and never ask. A person's print or preview runs through the page's
// action gate (BillCommonCore::runAction "print", "preview"), so a double click prints once.
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <functional>

class BillCommonCore;

class BillPrintActions
{
public:
    explicit BillPrintActions(BillCommonCore &host) : m_host(host) {}

    static constexpr const char *kMustAuditText = "请先审核单据后再打印";
    static constexpr const char *kMarkFailedText = "小票已打印，但未能标记单据为已打印：";

    // The printed mark after a true print, awaited: a failure is shown (unless the page went) and
    // gives false.
    static QCoro::Task<bool> markPrinted(QCoro::Task<Row> request, CancelToken token = {});

    // The print parameters: the kind's print setting with extra, id and, for a print or a goods
    // bill, app_id, user_id and account_id; mode 1 for a print.
    QCoro::Task<Row> printParams(Row extra, bool forPrint) const;
    // The preview page's arguments for those parameters.
    Row previewArgs(Row params, bool denyPrint, QString denyPrintMsg) const;

    QCoro::Task<void> printBill(Row extra);
    QCoro::Task<void> previewBill(Row extra);
    // After a save: "print_setting.get" {id: appId}, then print or preview as its exec_after_saved
    // says. A failure of that request is said (the bill is saved); with quietWithoutSetting a
    // server's refusal (the kind has no print setting) ends quietly.
    QCoro::Task<void> printOrPreviewAfterSave(bool quietWithoutSetting = false);

private:
    bool isGoods() const;
    // Debounced under `key` for goods bills, then behind the loading overlay with its failure shown.
    QCoro::Task<void> runShown(QString key, std::function<QCoro::Task<void>()> action);
    // The print data printed: the parameters of a true print (for its mark), else null.
    QCoro::Task<Row> doPrint(Row extra);
    QCoro::Task<void> doPreview(Row extra);
    BillCommonCore &m_host;
};
