#pragma once
// What a failed save means for the bill or record, said so that the user knows what to do next,
// the wait of the save road's requests, and the look on the server for a new one whose save went
// out without an answer: a second 保存 must never make a second one of one that did arrive.
//
//   not sent (no connection)      "单据未保存：无法连接到服务器。" and the cause
//   refused by the server         the server's own words, as before
//   sent, no answer (a silent     "单据可能已保存：…" and the cause; the page then looks for it on
//   server, a dropped connection,  the server before it posts it again
//   a wait the user stopped)
// A record page says "数据" where a bill says "单据" (SaveNoun).
#include "mixins/bill_kind.h"
#include "utils/http/cancel_token.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class SaveRoad;

namespace SaveOutcome {

// How the texts of a save's outcome name what was saved: a bill ("单据", counted "张") on the
// bill editors and the record pages of bills, any other record ("数据", counted "条").
struct SaveNoun {
    QString noun;
    QString measure;
    static SaveNoun bill() { return {QStringLiteral("单据"), QStringLiteral("张")}; }
    static SaveNoun record() { return {QStringLiteral("数据"), QStringLiteral("条")}; }
};

// The text of a failed save; empty for a save whose page went (nothing is shown then).
// `waitStopped`: the user stopped waiting for the answer; `adding`: the bill was new (a second
// post could make a second bill, so the next save looks for it first).
QString failureText(const std::exception_ptr &failure, bool waitStopped, bool adding);
QString failureText(const std::exception_ptr &failure, bool waitStopped, bool adding, const SaveNoun &noun);
// The failure of a bill's read (a new bill's set-up, a saved bill's load) as the user is told it:
// a server that could not be reached says so as a failed save does ("无法连接到服务器。" and the
// cause); any other failure in its own words. Empty for a read whose page went.
QString readFailureText(const std::exception_ptr &failure);
// Whether the server may have taken the bill although the save failed.
bool mayHaveArrived(const std::exception_ptr &failure);
// The server could not be reached: the request never went out (no connection).
bool unreachable(const std::exception_ptr &failure);
// When a failed request that may have arrived went out (AppError::sentAt); none when unknown.
std::optional<qint64> sentAtOf(const std::exception_ptr &failure);
// The server answered and said no, in its own words: it acted on nothing. A session that is gone
// for good is not such a refusal.
bool refusedByServer(const std::exception_ptr &failure);
// The server refused a request for a record because it holds no such one (never stored, or
// deleted): its reply is "数据不存在或已被删除", whole. A read back after a lost delete that meets
// it has its answer: gone. Any other refusal, though it names something missing, tells nothing
// of the record.
bool saysNoSuchRecord(const std::exception_ptr &failure);
// Whether a failed save or delete is told in a dialog that stays until read (it may have reached
// the server, it never did, the session is gone, the user stopped the wait) rather than in the
// toast of a refusal or of the program's own check.
bool toldInADialog(const std::exception_ptr &failure, bool waitStopped);
// A check before the save (an option, the stock, the credit) that failed: the bill was not saved.
// A failure to reach the server, or a session lost for good, says so in a dialog that stays
// until read; any other shows as an error toast, as the check's own refusals do. Nothing for a
// page that went.
void showCheckFailure(const std::exception_ptr &failure);
void showCheckFailure(const std::exception_ptr &failure, const SaveNoun &noun);
// A saved bill whose reply the page cannot use, and one saved whose reading back failed.
QString savedWithoutIdText();
QString savedButNotReadText(const QString &code, const QString &cause);

// A request or a check that runs to its end whether anyone still waits for it or not: its value or
// failure once `done`, and `ended`, cancelled as it ends.
template <class T>
struct RunToEnd {
    T value{};
    std::exception_ptr failure;
    bool done = false;
    CancelToken ended;
};
// Runs `task` to its end into `run`; whoever started it may stop waiting meanwhile. It waits for
// no page: however it ends is told through `run` to whoever still waits (a cancellation as a
// cancellation, which also goes on up from here, to nobody).
template <class T>
QCoro::Task<void> runToEnd(QCoro::Task<T> task, std::shared_ptr<RunToEnd<T>> run)
{
    struct Ending {
        std::shared_ptr<RunToEnd<T>> run;
        ~Ending()
        {
            if (!run->done)
                run->failure = std::make_exception_ptr(AppError::cancelled());
            run->done = true;
            run->ended.cancel();
        }
    };
    const Ending ending{run};
    try {
        run->value = co_await ownerless(std::move(task));
    } catch (...) {
        PageLife::rethrowCancelled();
        run->failure = std::current_exception();
    }
    run->done = true;
}

struct WaitedPost;
struct Settlement;
struct SettleSteps;
struct UnsureAdd;
QCoro::Task<WaitedPost> postUnderWait(WaitText text, CancelToken page, QString method, Row body);
QCoro::Task<bool> countDown(qint64 leftMs, std::function<WaitText(qint64 secondsLeft)> say, CancelToken page);
QCoro::Task<Settlement> settleUnsureAdd(UnsureAdd sent, SettleSteps steps, CancelToken page);

// The loading indicator of a request on the save road (a save, a check before it, the look for a
// lost one, a write to a saved one, its read-back): `text` ("正在保存单据…"), and after
// the server's silence the way out, as every StoppableWait offers it (停止等待, Esc), which aborts
// the request through token(). A question asked over the wait (a check's) stops that count and
// takes the way out back; its answer starts the count anew. The wait ends with the object. It is
// a wait of no kind, whose every stop the road says the meaning of: the road's alone, made by no
// one else (a read or a choice off the road is a StoppableWait of its kind).
class RequestWait : public StoppableWait
{
public:
    // What makes one: the road's alone (RequestWait({}, text) there).
    class Key
    {
        Key() = default;
        friend class ::SaveRoad;
        friend QCoro::Task<WaitedPost> postUnderWait(WaitText text, CancelToken page, QString method, Row body);
        friend QCoro::Task<bool> countDown(qint64 leftMs, std::function<WaitText(qint64 secondsLeft)> say, CancelToken page);
        friend QCoro::Task<Settlement> settleUnsureAdd(UnsureAdd sent, SettleSteps steps, CancelToken page);
    };
    RequestWait(Key, const WaitText &text) : StoppableWait(text) {}

    // Awaits `check` under this wait: its value, or none once the wait was stopped (the check
    // itself runs to its end unseen, and whatever it yields then is dropped). Its failure is
    // raised.
    QCoro::Task<std::optional<bool>> race(QCoro::Task<bool> check);
};

// How a new one of a page's kind is told apart from the ones the server held before its post, and
// found again after its answer was lost: a bill by its content among the kind's bills of its day
// (the server numbers it), any other record by the code it was sent with, or its name when it went
// without one.
struct AddFinder {
    SaveNoun noun = SaveNoun::bill();
    // A bill: its kind (its list and record methods); the kind's table row lives as long as the
    // program. None for a record.
    const BillKind *kind = nullptr;
    // A record: its entity ("customer": "customer.list", "customer.get").
    QString entity;
    // A found one as the user is shown it.
    std::function<QString(const Row &)> line;
    // The fields the page sends as text that hold figures (a record's money: "88" sent, "88.00"
    // kept): a look compares them by value, as it does what a bill sends as numbers; every other
    // text as a text ("010020" is no "10020").
    QSet<QString> figureFields;

    static AddFinder bills(const BillKind &kind);
    static AddFinder records(const QString &entity);
};

// What the server held before a new one's post, read with one short request whatever the list
// holds: the first page, newest first by id, of the list a later look reads (a bill: its kind's
// bills of the day `first` to `last`; a record: the entity's search for the sent code or name).
// Every id it shows was on the server before the post; `count` is how many the list held (-1: the
// reply did not say), `newestId` its first row, `complete` that the page showed them all.
struct Fence {
    QDate first;
    QDate last;
    int count = 0;
    QString newestId;
    QSet<QString> ids;
    bool complete = false;
};

// A new bill or record whose save went out without an answer: what was sent, and what fences the
// look for it. One that the look may take for it is none of those this page saved before, none
// the server held before the post, and not made by another user where the server names the maker.
struct UnsureAdd {
    Row envelope;
    // What the press that sent it asked for (a bill's state): what the page would send now is
    // built for the same press.
    Row extra = Row::object();
    // The account-set server's own clock (the Date header of its last answer before the post);
    // none when no answer of it was dated. A hint only (the bill's day when it went undated, the
    // time shown beside a bill the client cannot place).
    std::optional<QDateTime> since;
    QString makerId;
    QString makerName;
    QSet<QString> earlierIds;
    // What the server held before the post; none when it could not be read (fenceFailure says why).
    std::optional<Fence> fence;
    QString fenceFailure;
    // When the post that may have arrived went out (AppError::sentAt, on AppError::nowMs()'s
    // clock): the server may still be storing it until its receive time-out has passed since
    // then. A post sent again after a renewed session counts from that second sending.
    qint64 sentAtMs = 0;
    // The files the user had picked for it, by the field their upload fills ({"avatar_url":
    // the picked file}): a comparison tells pictures apart by these, as every upload of one
    // picture gives it a new address and file id.
    Row picked = Row::object();
};

// What fences a later look for the new bill or record `envelope` posted now for the press
// `extra`: the server's clock before the post, the signed-in user, the ones the page added
// before; its receive time-out counts from now.
UnsureAdd unsureAddOf(const Row &envelope, const Row &extra, const QSet<QString> &earlierIds);

// Reads what the server holds before the post of `envelope` (see Fence), and releases the result
// set the read opened. Failures are raised.
QCoro::Task<Fence> readFence(AddFinder finder, Row envelope, CancelToken token);

// A post under the save's wait (`text`, after a silence 停止等待 and Esc) that follows the page's
// token: the reply, or the failure and whether the user stopped the wait.
struct WaitedPost {
    Row reply;
    std::exception_ptr failure;
    bool stopped = false;
};
QCoro::Task<WaitedPost> postUnderWait(WaitText text, CancelToken page, QString method, Row body);

// How long the server may still act on a request that may have arrived, sent at `sentAtMs`
// (AppError::nowMs()'s clock): until its receive time-out has passed since then; 0 once it has.
qint64 stillArrivingMs(qint64 sentAtMs);
// A wait of `leftMs` under the loading indicator, its text `say(seconds left)` read anew every
// second, with 停止等待 (Esc) at once. True: the user stopped it (the page's going ends it too).
QCoro::Task<bool> countDown(qint64 leftMs, std::function<WaitText(qint64 secondsLeft)> say, CancelToken page);

// One found on the server with the sent content. `fenced`: it is surely new since the fence (see
// UnsureAdd); one the client cannot place (the fence could not be read or did not see the whole
// list, a day it did not cover, a list that does not agree with it) is found but not fenced. Only
// one the page saved before, another user made or the fence saw is never found.
struct ArrivedRecord {
    Row record;
    bool fenced = false;
};
// What a look found. `othersNew`: besides the found ones, the server holds other bills of the
// kind made since the fence that may be the signed-in user's (another till of the same login, or
// the user's own on another page): a single fenced one is then not surely this page's.
struct LookResult {
    QList<ArrivedRecord> found;
    bool othersNew = false;
};

// The day a new bill will be dated: its own bill_date, else the server's day (its last dated
// answer, in Beijing time), else the computer's.
QDate billDayOf(const Row &envelope);

// Looks on the server for the one of an unsure save, as its finder finds it. Of a bill: the
// kind's list over the bill's day (date_type "custom", sorted by id, descending, paged to its
// end); the rows whose header agrees with the sent one (ids and texts trimmed, numbers by value,
// dates by day) and that the fence does not exclude are read, several at once, and those whose
// goods lines (goods, colour, size, quantity) are the sent ones are found. Of a record: the
// entity's list searched for the sent code (or name), sorted as the bills' are; the rows that hold
// exactly that code (or name) and that the fence does not exclude are read; one new since the
// fence whose every sent plain value agrees is fenced, the others are found for the user to
// judge; a save sent with neither raises the reason. Every result set the look opens is released.
// Failures are raised.
QCoro::Task<LookResult> findArrived(AddFinder finder, UnsureAdd sent, CancelToken token);

// A found bill as the user is shown it: its code, its state, when and by whom it was made (when
// the server says), its quantity and amount.
QString arrivedBillLine(const Row &record);
// A found record as the user is shown it: its code and name.
QString arrivedRecordLine(const Row &record);
// What the user finds a bill not numbered yet by in its list, from what a page holds: its party
// (the customer, else the supplier, else the shop `record` names) and `amount` as its list shows
// it ("客户 杭州衣尚服饰店，金额 30.00"; none of them: empty).
QString partyAndAmountLine(const Row &record, const QString &amount);

// Whether a bill record (or a save's data) is audited: its state 1 or true.
bool isAudited(const Row &bill);
// What differs between the data a save sent and the data the page would send now, as the user is
// told it: the state ("上次发出的是草稿，这次是保存并审核"), the content ("内容已修改"); empty when
// nothing does.
QString changeSince(const Row &sentData, const Row &presentData);

// What became of a new bill or record whose last save went out without an answer, settled before
// the next save posts anything: it was found on the server (Taken), the user may post it anew
// (PostNew; the unsure save is the caller's to forget), the user leaves not knowing (Leave), or
// the save stops (Stop). Every step says what it does: the look under its wait with 停止等待, a
// failed look with 再查一次, several candidates (or one that may be another) on a sheet to choose
// from, nothing found within the server's receive time-out since the post a wait that says when
// it looks again, a new post only by the user's own choice. A single fenced one is taken without
// a question only when the server holds no other new bill that may be the user's.
enum class Settled { Taken, PostNew, Leave, Stop };
struct Settlement {
    Settled settled = Settled::Stop;
    Row record;          // Taken: the record found on the server
    bool chosen = false; // Taken: the user picked it on the sheet (else nothing was said yet)
};
struct SettleSteps {
    AddFinder finder;
    // The look runs because the user leaves the page, not because it saves: its texts promise
    // nothing of a save, and where the look cannot tell (stopped, failed, none of the found) the
    // user is asked `undecided` (leave knowingly: Leave, or stay: Stop) instead of posting anew.
    bool leaving = false;
    // A save's look that a leave waits for now is asked as a leaving look from then on.
    std::function<bool()> leavingNow;
    std::function<QCoro::Task<Settled>()> undecided;
};
QCoro::Task<Settlement> settleUnsureAdd(UnsureAdd sent, SettleSteps steps, CancelToken page);
// A question whose harmless choice, `safe` ("取消", "留在本页"), is its default: Enter and the
// first focus take it, so that only a deliberate pick of `act` ("另存为新单据", "离开本页") does
// what cannot be taken back. True: the user picked `act`.
QCoro::Task<bool> askSafeByDefault(QString text, QString act, QString safe);
// The same with a third choice, `other`, the button at the card's left (none when empty): Enter,
// Esc and the first focus still take `safe`. It is last in the keys' order, after `act`, and the
// question's text is a stop before the buttons: from `safe`, neither Tab nor Shift+Tab reaches it
// in one key.
enum class Choice { Safe, Act, Other };
QCoro::Task<Choice> askSafeByDefault(QString text, QString act, QString other, QString safe);
// What a found one taken without a choice is said with: the page is that one now, nothing was
// saved a second time.
QString takenText(const QString &line, const SaveNoun &noun);

} // namespace SaveOutcome
