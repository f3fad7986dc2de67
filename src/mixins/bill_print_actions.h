#pragma once
// Printing and previewing a bill's receipt, for both families: the print data asked of
// "<appId>.print_data" with the kind's print setting, handed to the printer, and the bill marked
// printed ("<appId>.print", a failure shown) only after a true print; the preview page opened with
// the same parameters. Goods bills are debounced and refuse a draft while "print_must_audit" is
// on; money bills are not and never ask. A person's print or preview runs through the page's
// action gate (BillCommonCore::runAction "print", "preview"), so a double click prints once.
//
// A print, from its first read to its mark, runs under one wait that keeps every key but its way
// out: it names the step under way and, once the server has been silent as long as a write's wait
// allows, offers 停止等待 (Esc). Stopped, it says what became of the job: not sent (the reads are
// cut), sent with its outcome unknown, or printed and not yet marked. Its reads are the page's; the
// job once sent and the mark after it are not, so that a receipt that came out of the printer is
// marked, and said, also after a stop or once the page went. The job and its mark are one write
// on the ledger (PendingWrites), named by the bill: the window's close and a logout wait for it
// and hear what became of it, and a second print of the bill meanwhile is refused before its job.
#include "utils/messages/wait_text.h"
#include "utils/page_life.h"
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
    // A mark whose answer was lost, read back through its bill: marked, or not.
    static constexpr const char *kMarkFoundText = "小票已打印，单据已标记为已打印（标记时没有收到服务器的回应，已向服务器确认）";
    static constexpr const char *kMarkNotFoundText = "小票已打印，但单据没有标记为已打印：标记时没有收到服务器的回应，向服务器确认后单据仍未标记为已打印。原因：";
    static constexpr const char *kMarkUnknownText = "小票已打印，但标记为已打印时没有收到服务器的回应，不知道单据是否已标记为已打印。原因：";

    // What a print hands the printer, and what it marks after.
    struct PrintJob {
        Row data;   // the print data
        Row params; // the print parameters: the printer's setting, and the mark's body
        QString taskName = QStringLiteral("打印任务");
        QString markMethod; // "<appId>.print"; none: nothing is marked
    };
    // The steps of a print, in the order it takes them; its wait names the one under way.
    enum class Step { Option, Setting, Data, Job, Mark };
    static WaitText stepText(Step step);
    // What a print's reads are handed: the life they wait through, which ends at 停止等待 as at the
    // page's going (their requests carry its token, so a stop cuts them and asks nothing more), and
    // the naming of the step they begin.
    struct Steps {
        PageLife life;
        std::function<void(Step)> begin;
    };
    using ReadJob = std::function<QCoro::Task<PrintJob>(Steps steps)>;
    // A print of both roads, of `bill` as the user knows it ("销售出库 XS0009"): `read` (the page's
    // reads, which yield the job; a failure is shown and nothing printed), then the job and, once
    // it printed, the mark, under one wait from the first read to the mark (above). The job and the
    // mark are no page's: the job once sent runs to its end, and the mark posts after it with its
    // own token, whether the page of `life` still stands or its user stopped waiting. What became of
    // them (the job's word, its failure, a failed mark) is told to the page while it waits, else in
    // words that name the bill.
    static QCoro::Task<void> print(QString bill, ReadJob read, PageLife life);

    // The print parameters: the kind's print setting with extra, id and, for a print or a goods
    // bill, app_id, user_id and account_id; mode 1 for a print. The setting's read waits through
    // `life` and carries its token.
    QCoro::Task<Row> printParams(Row extra, bool forPrint, PageLife life) const;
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
    // The print's reads: the refusal of a draft, the parameters and the print data.
    QCoro::Task<PrintJob> readJob(Row extra, Steps steps);
    // The bill as the user knows it: its kind's title and its code.
    QString billName() const;
    BillCommonCore &m_host;
};
