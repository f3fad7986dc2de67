#pragma once
// The one road of every page that adds or changes a bill or a record: the bill editors
// (BillCommonCore) and the record pages (RecordPageState) alike. A page declares what it sends and
// how its kind is found again (SaveRoadHost); the road does the rest, so that a page added later
// cannot miss a part of it:
//  - a save under its wait (its text; after a silence 停止等待 and Esc): the checks, one short read
//    of what the server holds before a new one's post (the fence), the post, and what became of
//    it, said as BillSaveOutcome says it;
//  - a new one whose answer was lost is never posted again on a guess: the next save and every way
//    off the page (Esc, ×, 取消, the title drop-down, a logout that asks) look for it on the server
//    first, one look at a time; a leave while a save or a look runs waits for it to end;
//  - the adopt step: a found one the page holds no more than is taken; where the page holds more,
//    the user is asked, Enter keeping both (the found one untouched, the page's content unsaved);
//    a found one that takes no edit is never written onto;
//  - what the page holds unsaved, as the sign-in page names it after the server ended the session;
//  - the writes to a saved one (删除, 审核, 完成, 作废) under their wait; one whose answer was lost
//    is read back, and the page shows what the server holds.
#include "mixins/bill_save_outcome.h"
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// What a page declares to its road.
class SaveRoadHost
{
public:
    virtual ~SaveRoadHost() = default;
    // Cancelled as the page goes.
    virtual const CancelToken &roadPageToken() const = 0;
    // How a new one of the page's kind is fenced before its post and found again.
    virtual BillSaveOutcome::AddFinder roadFinder() const = 0;
    // Where the user finds the page's kind on the server: "“店铺零售”的单据列表", "“客户”的列表".
    virtual QString roadWhere() const = 0;
    // The page holds a new one, never saved.
    virtual bool roadAdding() const = 0;
    // What 保存 would send now for the press `extra`; none when it cannot be made (the page has
    // said why or, `quiet`, says nothing). Failures are raised.
    virtual QCoro::Task<std::optional<Row>> roadEnvelope(Row extra, bool quiet) = 0;
    // Why a found one takes no edit from this page (already audited, no right); empty: it does.
    virtual QString roadWhyNotEditable(const Row &found) = 0;
    // The page becomes the found one, as the server holds it.
    virtual QCoro::Task<void> roadBecome(Row found) = 0;
    // The page keeps its content and holds the found one's id: its next post is an edit of it.
    virtual void roadCarryOnto(const Row &found) = 0;
};

class SaveRoad
{
public:
    explicit SaveRoad(SaveRoadHost &host);
    ~SaveRoad();
    SaveRoad(const SaveRoad &) = delete;
    SaveRoad &operator=(const SaveRoad &) = delete;

    // ---- saving ----
    struct SaveSteps {
        // What the press asks for (a bill's state).
        Row extra = Row::object();
        // The wait's text ("正在保存单据…").
        QString waitText;
        // Whether a lost add is settled before the checks (a bill: its checks would count the
        // arrived bill twice) or after them, with the body they let through (a record, whose body
        // may upload its pictures first).
        bool settleFirst = true;
        // What the page waits for before its checks can read it (new prices on their way); as
        // the checks, under the save's wait, taking checkToken() before its first wait.
        std::function<QCoro::Task<bool>()> waitsFor;
        // The figures typed on the page's face, read before any check (the purchase card's
        // money): one refused stops the save with its reason.
        std::function<QCoro::Task<bool>()> typedTaken;
        // The checks before the post; they take checkToken() before their first wait.
        std::function<QCoro::Task<bool>()> checks;
        // The post's method, for a new one or an edit.
        std::function<QString(bool adding)> method;
        // A refusal of the server is an error toast (the record pages), not a dialog.
        bool refusalAsToast = false;
    };
    struct Saved {
        enum class Kind {
            Posted,  // the server took the post: `reply`
            Taken,   // the page became the one a lost save had made: nothing was posted
            Stopped, // a check, the user or the look stopped it; the user was told
            Failed,  // the post failed, said as BillSaveOutcome says it: `failure`
        };
        Kind kind = Kind::Stopped;
        Row reply;
        bool adding = false;
        std::exception_ptr failure;
    };
    QCoro::Task<Saved> save(SaveSteps steps);
    // The token the checks before a post take: the save's wait's (cancelled by its 停止等待 and
    // with the page) while they are being started; the page's otherwise.
    const CancelToken &checkToken() const;

    // ---- leaving ----
    // Every way off the page asks here first. Ask: nothing unsure, the page's own question
    // follows; Go: the user chose to leave knowing (or nothing was found within the server's
    // time); Stay: the page stays (it shows what was found, or the user chose to stay).
    enum class Leaving { Ask, Go, Stay };
    QCoro::Task<Leaving> leave();

    // ---- what the road knows ----
    bool hasUnsureAdd() const { return m_unsure.has_value(); }
    // The ones this page added: never the one of a later unsure save.
    void noteAdded(const QString &id);
    // The last save() took the one an earlier save had made on the server instead of posting.
    bool lastSaveTook() const { return m_lastSaveTook; }
    // What closing the page now would lose, as the sign-in page names it: `which` ("销售出库（新单
    // 据）") and that its last save may have arrived and where to look, or (`unsaved`) that its
    // edits were not saved; empty when nothing would be lost.
    QString unsavedWorkText(const QString &which, bool unsaved) const;

    // ---- writes to a saved one ----
    struct ChangeSteps {
        QString verb;      // "删除", "审核", "完成", "作废"
        QString method;    // "shop_fee.del"
        Row body;
        QString getMethod; // the read back after a lost answer
        QString recordId;
        // A change of state: whether the record read back shows it done. None: a delete (gone is
        // done).
        std::function<bool(const Row &)> done;
    };
    enum class Fate {
        Done,     // the server did it (said so when the answer was lost)
        NotDone,  // the answer was lost and the server did not: `record` is what it holds
        Unknown,  // the answer was lost and the read back failed too: `text` says so
        Failed,   // refused, never sent or stopped before it went: told
    };
    struct Changed {
        Fate fate = Fate::Failed;
        Row record;
        QString text;
    };
    QCoro::Task<Changed> change(ChangeSteps steps);

private:
    enum class Outcome { Taken, Carry, Kept, PostNew, Leave, Stop };
    QCoro::Task<Outcome> settle(std::optional<Row> present, bool leaving);
    QCoro::Task<Outcome> adopt(Row found, BillSaveOutcome::UnsureAdd sent, std::optional<Row> present, bool announce);
    QCoro::Task<BillSaveOutcome::Settled> leaveOrStay();
    QCoro::Task<void> joinIdle();
    QCoro::Task<std::optional<Row>> presentEnvelope(Row extra, bool quiet);
    QCoro::Task<Saved> post(SaveSteps steps);

    struct Busy;
    struct BusyState;

    SaveRoadHost &m_host;
    std::shared_ptr<BusyState> m_busy;
    std::optional<BillSaveOutcome::UnsureAdd> m_unsure;
    QSet<QString> m_addedIds;
    std::optional<CancelToken> m_checkToken;
    QString m_carriedOnto;
    bool m_leaveChosen = false;
    bool m_lastSaveTook = false;
};
