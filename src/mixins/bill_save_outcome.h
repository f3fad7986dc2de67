#pragma once
// What a failed save means for the bill, said so that the user knows what to do next, and the
// look on the server for a bill whose save went out without an answer: a second 保存 must never
// make a second bill of one that did arrive.
//
//   not sent (no connection)      "单据未保存：无法连接到服务器。" and the cause
//   refused by the server         the server's own words, as before
//   sent, no answer (a silent     "单据可能已保存：…" and the cause; the editor then looks for the
//   server, a dropped connection,  bill on the server before it posts it again
//   a wait the user stopped)
#include "mixins/bill_kind.h"
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>

class LoadingScope;

namespace BillSaveOutcome {

// The text of a failed save; empty for a save whose page went (nothing is shown then).
// `waitStopped`: the user stopped waiting for the answer; `adding`: the bill was new (a second
// post could make a second bill, so the next save looks for it first).
QString failureText(const std::exception_ptr &failure, bool waitStopped, bool adding);
// Whether the server may have taken the bill although the save failed.
bool mayHaveArrived(const std::exception_ptr &failure);
// A check before the save (an option, the stock, the credit) that failed: the bill was not saved.
// A failure to reach the server, or a session lost for good, says so in a dialog that stays
// until read; any other shows as an error toast, as the check's own refusals do. Nothing for a
// page that went.
void showCheckFailure(const std::exception_ptr &failure);
// A saved bill whose reply the page cannot use, and one saved whose reading back failed.
QString savedWithoutIdText();
QString savedButNotReadText(const QString &code, const QString &cause);

// The loading indicator of a save: "正在保存单据…"; once the server has been silent for
// `silentAfterMs`, a second line saying so and the way out (停止等待, Esc), which aborts the
// request through token(). The wait ends with the object.
class SaveWait
{
public:
    static inline int silentAfterMs = 2000;

    SaveWait();
    ~SaveWait();
    SaveWait(const SaveWait &) = delete;
    SaveWait &operator=(const SaveWait &) = delete;

    // Carried by the save's request; cancelled by 停止等待 or when `page` is cancelled.
    const CancelToken &token() const { return m_token; }
    void follow(const CancelToken &page);
    bool stoppedByUser() const { return m_stopped; }

private:
    std::unique_ptr<LoadingScope> m_scope;
    QTimer m_silence;
    CancelToken m_token;
    bool m_stopped = false;
};

// Looks on the server for a bill that a save sent as `envelope` ({fields, data}) without an
// answer: the bills of the kind on the bill's date whose header (the sent ids, dates, remark) and
// quantity match are read, and the first whose goods lines (goods, colour, size, quantity) are the
// ones sent is returned. None when no such bill is there. Failures are raised.
// `kind` is the bill kind's table row (which lives as long as the program).
QCoro::Task<std::optional<Row>> findArrivedBill(const BillKind &kind, Row envelope, CancelToken token);

// Whether a bill record holds exactly the goods lines of a sent `detail` (exposed for tests).
bool sameGoodsLines(const Row &sentDetail, const Row &record);

} // namespace BillSaveOutcome
