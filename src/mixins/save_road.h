#pragma once
// The one road of every page that adds or changes a bill or a record: the bill editors
// (BillCommonCore) and the record pages (RecordPageState) alike. A page declares what it sends and
// how its kind is found again (SaveRoadHost); the road does the rest, so that a page added later
// cannot miss a part of it:
//  - a save under its wait (its text; after a silence 停止等待 and Esc): the checks, one short read
//    of what the server holds before a new one's post (the fence), the post, and what became of
//    it, said as SaveOutcome says it;
//  - a new one whose answer was lost is never posted again on a guess: the next save and every way
//    off the page (Esc, ×, 取消, the title drop-down, a logout that asks) look for it on the server
//    first, one look at a time; a leave while a save or a look runs waits for it to end;
//  - the adopt step: a found one the page holds no more than is taken; where the page holds more
//    (or what it holds cannot be read out), the user is asked: 保存到这张单据 saves the page's
//    content onto it (the page's own 保存, an edit), Enter keeps both (the found one untouched,
//    the page's content unsaved: the road remembers it, the page names it from then on, and the
//    next save offers it again beside a second one); a found one that takes no edit is never
//    written onto;
//  - an answer given to a leave belongs to that leave alone: a leave that waits on a save's look
//    is asked with the leave's own texts, and takes that answer without a second look;
//  - what the page holds unsaved, as the sign-in page names it after the server ended the session;
//  - the writes to a saved one (删除, 审核, 完成, 作废) under their wait; one whose answer was lost
//    is read back, its outcome said before the page shows what the server holds, and said over
//    the window when the page went before the write ended.
#include "mixins/save_outcome.h"
#include "utils/http/cancel_token.h"
#include "utils/http/pending_writes.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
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
    virtual SaveOutcome::AddFinder roadFinder() const = 0;
    // What the user calls the page's kind where they find it on the server: "店铺零售", "客户".
    virtual QString roadKindName() const = 0;
    // The page holds a new one, never saved.
    virtual bool roadAdding() const = 0;
    // What 保存 would send now for the press `extra`; none when it cannot be made (the page has
    // said why or, `quiet`, says nothing). Failures are raised.
    virtual QCoro::Task<std::optional<Row>> roadEnvelope(Row extra, bool quiet) = 0;
    // The fields an upload fills (a picture's url and file id): a body built `quiet` uploads
    // nothing and leaves them out, and no comparison reads them.
    virtual QStringList roadUploadFields() const { return {}; }
    // The files the user picked that the next save would upload, by the field their upload
    // fills ({"avatar_url": the picked file}): a comparison reads these in their place.
    virtual Row roadPickedFiles() const { return Row::object(); }
    // Why a found one takes no edit from this page (already audited, no right); empty: it does.
    virtual QString roadWhyNotEditable(const Row &found) = 0;
    // How the question over a found one names a change of the state the page sends since the lost
    // save (`sentOn`: that save sent state 1), in the words of what the page saves; empty: a
    // bill's 保存并审核 and 草稿.
    virtual QString roadStateChange(bool sentOn) const { Q_UNUSED(sentOn); return {}; }
    // The page becomes the found one, as the server holds it now: read again, every field shown
    // as a load shows it (what the user typed since is gone; the road asked first where there was any).
    virtual QCoro::Task<void> roadBecome(Row found) = 0;
    // The page keeps its content and holds the found one's id: its next post is an edit of it.
    virtual void roadCarryOnto(const Row &found) = 0;
    // The found one stays beside the page's content: its list learns of it as of any record this
    // page adds, so that the record the server holds is shown there once the page is left.
    virtual void roadKeptBeside(const Row &found) = 0;
    // The page shows anew what the road knows of it (the one kept beside its content).
    virtual void roadRepaint() = 0;
    // The page's own 保存 of the press `extra`, as its button runs it (its checks, its wait, the
    // post, the read-back), for a leave whose user chose to save onto the one found.
    virtual QCoro::Task<void> roadSaveNow(Row extra) = 0;
    // A write to the page's saved one (删除, 审核 ...) was not done: the page shows `record`, as the
    // server holds it now.
    virtual QCoro::Task<void> roadShowHeld(Row record) = 0;
    // The page cannot show its saved one as the server holds it (`text` says why): what became of
    // a write to it is not known, or, after the write was refused, it could not be read. Nothing
    // of it is offered until it is read again. `deleting`: it may be gone, and whoever lists it
    // asks anew.
    virtual QCoro::Task<void> roadShowUnknown(QString text, bool deleting) = 0;
    // Whether the page shows roadShowUnknown's text itself, in place of the saved one; a host
    // without such a place (a list's rows) has the road say it in a dialog.
    virtual bool roadShowsUnknownInPlace() const { return true; }
    // How the user knows `record`, one of the page's kind, where a write's outcome names it: a
    // bill by its number ("DF1010"), a record by its code or name as its kind shows it; empty: it
    // has none. An outcome may come after its page or row went, over another one.
    virtual QString roadNameOf(const Row &record) const = 0;
    // What the user finds the page's new one by in its kind's list, from what the page holds
    // now: a bill's customer or supplier (or shop) and amount ("客户 杭州衣尚服饰店，金额 100.00"),
    // a record's code and name; empty: nothing but its kind. A new one has no number to be named
    // by, and "收款单（新单据）" alone names every receipt not saved yet.
    virtual QString roadFoundBy() const { return {}; }
    // Where the user finds the page's kind on the server, a place the user can reach from the
    // program ("“店铺零售”页面上“历史记录”打开的单据列表"); empty: its list by the kind's name.
    virtual QString roadWhere() const { return {}; }
    // How the user, while editing, has the page show its saved one as the server holds it, in the
    // words of the page's button ("按“取消”"); empty: the page has no such button, and the user
    // opens it again.
    virtual QString roadHeldWay() const { return {}; }
    // The saved one the page holds now, as roadNameOf reads it: its save is named by it where
    // what became of the save is said after the page went (the sign-in page after a logout the
    // server forced). None: it is named by the noun alone.
    virtual Row roadHeld() const { return Row::object(); }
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
        explicit SaveSteps(const WaitText &waitText) : waitText(waitText) {}
        // The wait's text ("正在保存单据…").
        WaitText waitText;
        // Whether a lost add is settled before the checks (a bill: its checks would count the
        // arrived bill twice) or after them (a record): compared then with a body built for the
        // comparison, which uploads nothing; the body that goes, with its uploads, is made only
        // once the post is to go.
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
            Posted,    // the server took the post: `reply`
            Taken,     // the page became the one a lost save had made: nothing was posted
            // Nothing was posted, and the user has been told why or chose it: a check refused or
            // was stopped, the look stopped or could not tell, the user kept the found one beside
            // the page's content or declined a second one. (A page that went ends the save as
            // cancelled.)
            NotPosted,
            Failed,    // the post failed (or its body could not be made), said as SaveOutcome says it: `failure`
        };
        Kind kind = Kind::NotPosted;
        Row reply;
        bool adding = false;
        std::exception_ptr failure;
    };
    QCoro::Task<Saved> save(SaveSteps steps);
    // The token the checks before a post take: the save's wait's (cancelled by its 停止等待 and
    // with the page) while they are being started; the page's otherwise.
    const CancelToken &checkToken() const;

    // ---- leaving ----
    // Every way off the page (Esc, ×, 取消, the title drop-down, a logout that asks) asks here:
    // the road's own look and question first (a new one whose last save is unsure is looked for,
    // a save or a look still running is waited for and its answer taken), then, where the road
    // has nothing to say, `pageQuestion` (the page's own "数据还没有保存…"). True: the page may go.
    QCoro::Task<bool> mayLeave(std::function<QCoro::Task<bool>()> pageQuestion);

    // ---- what the road knows ----
    // A save or a look of the page runs now, from its start to its end, the checks and their
    // questions included.
    bool running() const;
    // The one a lost save made, which the user chose to keep beside the page's content (留在本页):
    // "服务器上已有 XS1005 草稿…，本页的内容没有保存到它上面"; empty otherwise.
    QString keptBesideText() const;
    // The ones this page added: never the one of a later unsure save.
    void noteAdded(const QString &id);
    // The last save() took the one an earlier save had made on the server instead of posting.
    bool lastSaveTook() const { return m_lastSaveTook; }
    // Where the user finds the page's kind on the server: "“店铺零售”的单据列表", "“客户”的列表".
    QString where() const;
    // Why a found one takes no edit from the page, as both hosts say it: it is audited, or the
    // user has no right to change it.
    static QString notEditableText(const SaveOutcome::SaveNoun &noun, bool audited);
    // What closing the page now would lose, as the sign-in page names it: `which` ("销售出库（新单
    // 据）") and that its last save may have arrived and where to look, or (`unsaved`) that its
    // edits were not saved; empty when nothing would be lost.
    QString unsavedWorkText(const QString &which, bool unsaved) const;
    // What a lost save made that the page is about to show, named by its number, as the sign-in
    // page names what the server holds ("店铺零售 LS0003：…"); empty when there is none.
    QString savedWorkText() const;
    // The page's new one as whoever says what became of it names it: its kind, and what it is
    // found by ("收款单（新单据，客户 杭州衣尚服饰店，金额 100.00）").
    QString newOneName() const;
    // The sign-in page's word for edits not saved, of a page off the road too.
    static QString notSavedText(const QString &which);

    // ---- writes to a saved one ----
    struct ChangeSteps {
        QString verb;      // "删除", "审核", "完成", "作废"
        QString method;    // "shop_fee.del"
        Row body;
        QString getMethod; // the read back after a lost answer
        QString recordId;
        // The one written to, as the page or the row holds it: every outcome names it
        // (SaveRoadHost::roadNameOf).
        Row record;
        // A change of state: whether the record read back shows it done. None: a delete (gone is
        // done).
        std::function<bool(const Row &)> done;
        // What the page does once the server did it, also when that is learnt only later: a delete
        // closes the page, a change of state shows the record anew. Run only while the page is there.
        std::function<QCoro::Task<void>()> afterDone;
        // afterDone closes the page (a delete on its own page): the word of a late outcome is said
        // after it, over the page left for. Any other is said before afterDone runs.
        bool closesPage = false;
    };
    enum class Fate {
        Done,     // the server did it (said so when the answer was lost); afterDone ran
        NotDone,  // the answer was lost and the server did not: the page shows what it holds
        Unknown,  // neither done nor undone for sure: said so, and the page offers nothing of it
        Failed,   // refused or never sent: told (a page that went ends the change as cancelled)
    };
    // The write under its wait, with 停止等待. Its request runs to its end whatever the wait: cut,
    // nobody could learn whether the server did it. Where its answer was lost, what the server
    // holds is read back and the page shows it (SaveRoadHost::roadShowHeld, roadShowUnknown);
    // only a read made after the write's request ended tells that it was not done. A wait
    // stopped while the write is on its way says that the outcome is unknown, and the read follows
    // once the request ended.
    QCoro::Task<Fate> change(ChangeSteps steps);
    // What one write shares between the road and the teller that says what became of it.
    struct ChangeTold;

    // ---- one thing, one write ----
    // What a write of `steps` changes, as the ledger keys it (BillKinds::recordKey): the one
    // its lost answer is read back from (a report's row: the bill the row names), else the one its
    // own method and body name. change() holds it so from its post until its outcome is said.
    static QString keyOf(const ChangeSteps &steps);
    // Tells why `steps` may not go now and gives false: a write on the same one is still on the
    // ledger (from this page, a list's or a report's row, its print), its answer not come or not
    // said yet. Asked before the question that precedes the write, so that nobody answers it for a
    // write that will be refused; change() asks again.
    static bool mayChange(const ChangeSteps &steps);
    // Says `why` a write may not go and gives true; false for an empty `why`.
    static bool refused(const QString &why);
    // The saved one the page holds, as the ledger keys the writes on it; empty for a new one.
    QString heldKey() const;
    // Why `action` ("保存", "新增", "重新读取") may not be done on the page now: a write on the one
    // it holds is still on the ledger; empty: it may.
    QString refusalOnHeld(const QString &action) const;
    // Tells refusalOnHeld(verb) and gives false, or gives true: asked before the question that
    // precedes a write on the one the page holds (删除, 审核 …).
    bool mayWriteOnHeld(const QString &verb) const { return !refused(refusalOnHeld(verb)); }

private:
    // The page holds a new one whose last save went out without an answer: the next save and
    // every leave look for it first, and the sign-in page names it.
    bool hasUnsureAdd() const { return m_host.roadAdding() && m_unsure.has_value(); }
    // Ask: nothing unsure, the page's own question follows; Go: the user chose to leave knowing
    // (or nothing was found within the server's time); Stay: the page stays (it shows what was
    // found, or the user chose to stay); Save: the user chose to save onto the one found.
    // NotHeld: the look found nothing, and the server can no longer store it: the road asks.
    enum class Leaving { Ask, Go, Stay, Save, NotHeld };
    // `forTheWindow`: the window's close asks; a page that became the one the look found lets it
    // close (the user asked to close, and nothing is left unsaid). `withoutWaiting`: its user
    // stopped waiting for the writes, and a save on its way lets it close too.
    QCoro::Task<Leaving> leave(bool forTheWindow, bool withoutWaiting);
    // Shown: the found one takes no edit and the user chose to see it (显示这张单据).
    enum class Outcome { Taken, Shown, Carry, Kept, PostNew, Leave, Stop };
    QCoro::Task<Outcome> settle(std::optional<Row> present, bool leaving);
    // `announce`: the page becomes the found one unasked, and says so first (a leave goes on only
    // once its user read it).
    QCoro::Task<Outcome> adopt(Row found, SaveOutcome::UnsureAdd sent, std::optional<Row> present, bool announce);
    QCoro::Task<SaveOutcome::Settled> leaveOrStay();
    // A 保存 beside the one kept (留在本页), which the road remembers: the user chooses again to
    // save onto it (or, where it takes no edit, to see it on a page of its own, this page kept as
    // it is), to post a second one, or nothing. The one kept stays named until a second one's
    // post goes (a check may still refuse it).
    enum class Beside { Stop, Onto, Second };
    QCoro::Task<Beside> besideKept(Row extra);
    // The page becomes the found one (roadBecome); a leave meanwhile goes at once.
    QCoro::Task<void> become(Row found);
    // The page holds the found one's id from now on: its next post is an edit of it.
    void carryOnto(const Row &found);
    QCoro::Task<void> joinIdle();
    QCoro::Task<std::optional<Row>> presentEnvelope(Row extra, bool quiet);
    // `besideKept`: the user asked for a second one beside the one kept; that one stays named
    // until this post has gone out.
    QCoro::Task<Saved> post(SaveSteps steps, bool besideKept);
    // `sentAtMs`: the write may have reached the server, sent then: what still shows it undone
    // is read again once the server can no longer act on it.
    // `write`: the write, on its way until the read tells what became of it.
    // A stop of its wait hands the rest over to the write's teller (handOver).
    QCoro::Task<Fate> readBack(ChangeSteps steps, QString lost, std::optional<qint64> sentAtMs,
                               std::shared_ptr<PendingWrites::Scope> write, std::shared_ptr<ChangeTold> told);
    // The user stopped waiting: the page says `text` (nobody knows yet) and shows nothing of the
    // one written to; the write's teller learns what became of it, and the page shows that once
    // it is known, while it stands.
    QCoro::Task<Fate> handOver(ChangeSteps steps, std::shared_ptr<ChangeTold> told, QString text);
    // `said`: what the user is told of it, read before the page does anything of it (shows it
    // anew, closes, reloads its rows), so that nothing the page does next can hide it;
    // `inPlace`: Unknown, what the page says in place of the one written to. `told`: the outcome
    // is the write's own (not a stopped wait's word): the page says it, and its teller does not.
    QCoro::Task<Fate> settleChange(ChangeSteps steps, Fate fate, Row record, QString inPlace, QString said,
                                   std::shared_ptr<ChangeTold> told);

    struct Round;
    struct Busy;
    struct BusyState;
    struct FoundPending;
    // "服务器上已有 <line>（上次保存的这张单据），本页的内容没有保存到它上面".
    QString besideText(const QString &line) const;
    // The server's refusal of an edit of the saved one, and that the page kept what was typed and
    // how to see what the server holds (SaveRoadHost::roadHeldWay).
    QString refusedEditText(const QString &refusal, const SaveOutcome::SaveNoun &noun) const;

    SaveRoadHost &m_host;
    std::shared_ptr<BusyState> m_busy;
    std::optional<SaveOutcome::UnsureAdd> m_unsure;
    QSet<QString> m_addedIds;
    std::optional<CancelToken> m_checkToken;
    QString m_carriedOnto;
    // The press a leave's user chose to save onto the one found with.
    Row m_saveOntoExtra;
    // The one kept beside the page's content: its line as the look showed it, its id, the record
    // found.
    QString m_keptLine;
    QString m_keptId;
    Row m_keptFound;
    bool m_lastSaveTook = false;
    bool m_lastSavePosted = false; // the last save's post was taken by the server
};
