#pragma once
// The server calls on their way that change data (a save, an audit, a delete ...). Whoever ends
// the program or the session asks here first: a write stopped half-way leaves the user not
// knowing whether the bill was stored, which is worse than waiting for its answer.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class PendingWrites : public QObject
{
    Q_OBJECT
public:
    static PendingWrites &instance();

    // The word of what a method does when it writes ("保存", "删除", "审核" ...), empty for a
    // call that is no write (see the .cpp for what a write is). The verb is the method's last
    // part ("sale_outbound.add" -> "add"), query cut off.
    static QString wordOf(const QString &method);
    // What a write on one record of the account set changes, as the ledger keys it (Scope::keyedBy):
    // the record's entity, as the methods that read and write it begin ("sale_outbound" of
    // "sale_outbound.del" and of "sale_outbound.get"), and its id: "sale_outbound（9）". Every write
    // on a bill is keyed so, from its row, a report's row, its page or its print, so that each
    // of them meets the others (a bill's writes key it through BillKinds::recordKey, which names a
    // company bill by its plain kind's table). Empty without an id.
    static QString recordKey(const QString &method, const QString &id);
    // The entity a method reads or writes, as recordKey takes it ("sale_outbound" of
    // "corvane/sale_outbound.del?x=1").
    static QString entityOf(const QString &method);

    // How a write ended: the server did it, or said no (`why`: its words); it went out and no
    // answer came (cut, silent until its time-out, the connection dropped), so the server may
    // have done it; no answer came and a read of the server afterwards found it not done, which
    // tells only how the server stood then (the request may still reach it); it never reached
    // the server; or the server refused it for a lost session and a logout or a switch of account
    // set that began meanwhile refused to send it again (`why`).
    struct Ending {
        enum class Kind { Done, Refused, NoAnswer, NotDoneWhenRead, NotSent, NotResent };
        QString word;
        QString what; // what it wrote to ("单据（DF0002）"); may be empty
        Kind kind = Kind::NoAnswer;
        QString why;
        // Nobody has told the user what became of it: the page that waited for it went before it
        // ended, and a logout under way took the word that would have been said over the window.
        // The sign-in page says it, after any logout (the user's own names only these); a logout
        // that leaves the user signed in says `overWindow` instead, as the teller would have.
        bool untold = false;
        QString overWindow;
        // A forced logout named it on the sign-in page as it stood, known but not said yet:
        // whoever would say it later (its page went with the rest) says nothing more.
        bool namedOnSignIn = false;
        // The wait for the pages' words (the window's close, the user's own logout) said it over
        // the window, as it stood, when its holder could not in time: its holder says nothing more,
        // but its page, should it stay, still does what the outcome means (a row deleted leaves its
        // list, a bill deleted closes its page, one not done shows as the server holds it).
        bool saidOverWindow = false;
        // Where its user finds the one it wrote to ("“店铺费用”的单据列表"); may be empty.
        QString where;
        // Its holder says what became of it, an answer lost included (a save's "可能已保存" and
        // its look, a change read back, a print's words): the window's close does not name it.
        bool toldByHolder = false;
        // What became of it in its own words, where its kind's would not say it (a print: what its
        // printer and then its mark did); the sign-in page says these instead.
        QString outcome;
        // The write as the user is told of it: its verb once, and what it wrote to ("审核单据（DF0002）").
        QString named() const { return word + what; }
        // Its last word where nobody knows yet what became of it and the program will not learn it
        // in time (the window closes, the session ends): sent, with no answer yet (`stillOnItsWay`:
        // the user stopped waiting for it) or none at all, so it may have been done; where to look
        // `after` ("重新打开程序后", "重新登录后"), and not to do it again meanwhile.
        QString notKnownLine(bool stillOnItsWay, const QString &after) const;
    };

    // Held for the life of one write; the last one to end emits settled(). Unless told otherwise
    // (ended), it ended without an answer. A write whose outcome is learnt only after its request
    // (a change whose answer was lost, read back) is held by whoever learns it, and its requests
    // take it (HttpOptions::write) instead of one of their own.
    class Scope
    {
    public:
        explicit Scope(QString word, QString what = {});
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        void ended(Ending::Kind kind, QString why = {});
        const Ending &ending() const { return m_ending; }
        // What became of it is left to the logout under way (see Ending::untold): the sign-in page
        // names it, or, should the user stay signed in, the logout says `overWindow` (what would
        // have been said over the window now).
        void leaveUntold(QString overWindow)
        {
            m_ending.untold = true;
            m_ending.overWindow = std::move(overWindow);
        }
        // Its holder says what became of it, whatever it was (see Ending::toldByHolder).
        void toldByHolder() { m_ending.toldByHolder = true; }
        // What became of it so far, in its own words (see Ending::outcome).
        void setOutcome(QString words) { m_ending.outcome = std::move(words); }
        // Where its user finds the one it wrote to (see Ending::where).
        void foundIn(QString where) { m_ending.where = std::move(where); }
        // What it changes, as a refusal of another write on the same thing knows it (see
        // unresolvedOn): unless told otherwise, what it writes to (Ending::what).
        void keyedBy(QString thing) { m_key = std::move(thing); }
        const QString &key() const { return m_key; }
        // It began while writes were closed (a logout or a switch under way): none of its calls
        // may go out. One begun before goes on to its end through every call of it (a printed
        // job's mark), as the close waits for it.
        bool begunClosed() const { return m_begunClosed; }

        // The server refused it for a lost session, and it waits for a new session to go once
        // more: no longer on its way (nothing waits for the renewal, which may ask the user to sign
        // in again), and refused the resend by a logout or a switch that begins meanwhile
        // (Closed), which it would outlive. Until it goes again (resend) or ends, a Watch names it
        // as not sent again.
        void awaitResend();
        // Why it may not go again now; empty: it may.
        QString resendRefusal() const;
        // It goes again: on its way once more.
        void resend();

        // What became of it is known (its answer came, or a read back told), though it is not
        // said yet: its holder keeps it until whoever says it has (its page, once the user read
        // the page's word). No longer on its way, but not said either: a way off the pages that
        // waits until the pages said what became of their writes (the window's close, the user's
        // own logout) waits for it too, while one that waits for the writes alone (a forced
        // logout) does not; a Watch lists it as it stands. goOn(): somebody works on it again (a
        // read back of a lost answer).
        void standBy();
        void goOn();

    private:
        friend class PendingWrites;
        Ending m_ending;
        bool m_begunClosed = false;
        bool m_waiting = false;
        bool m_standing = false;
        QString m_resendRefusal;
        QString m_key;
    };

    // While one is held, the end of every write is noted in it, oldest first: a logout holds one
    // from its start, so that the sign-in page can name what became of the writes on their way
    // when the pages went with the dialogs that told it (a logout the server forced).
    class Watch
    {
    public:
        Watch();
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;
        // The ends noted, then the writes whose end is known but not said yet (as they stand),
        // then the writes that wait to be sent again and were refused it (as they will end: not
        // sent again; their renewal may outlast the logout).
        QList<Ending> endings() const;
        // The sign-in page names endings() now: a write known but not said yet is said there,
        // and by nobody after (Ending::namedOnSignIn).
        void namedOnSignIn() const;
        // What the teller left to this logout (Ending::untold), oldest first, to be said over the
        // window when the logout leaves the user signed in.
        QStringList overWindow() const;

    private:
        friend class Scope;
        QList<Ending> m_endings;
    };
    // Whether a Watch notes the writes' ends now.
    bool watched() const { return !m_watches.isEmpty(); }
    // Whether the window's close waits for the writes now (an Unanswered is held): a word said
    // from now on is read before it closes, or it goes unread with the window.
    bool closing() const { return !m_unanswered.isEmpty(); }

    // While one is held (the window's close waits for the writes), the writes that end without an
    // answer and whose holder says nothing of it (Ending::toldByHolder) are noted: a toast that
    // said the time-out is gone with the window, and the close says that they may have been done.
    class Unanswered
    {
    public:
        Unanswered();
        ~Unanswered();
        Unanswered(const Unanswered &) = delete;
        Unanswered &operator=(const Unanswered &) = delete;
        QList<Ending> endings() const { return m_endings; }

    private:
        friend class Scope;
        QList<Ending> m_endings;
    };

    // While one is held no write starts: a call that would write is refused before anything of it
    // goes out, with `why` as its reason, unless it is part of a write begun before (its Scope's).
    // A logout holds one from its first wait until the pages have gone, so that no write begun
    // meanwhile is cut by their going.
    class Closed
    {
    public:
        explicit Closed(QString why);
        ~Closed();
        Closed(const Closed &) = delete;
        Closed &operator=(const Closed &) = delete;
    };
    // Why writes are refused now; empty while they are not.
    QString refusal() const { return m_refusals.isEmpty() ? QString() : m_refusals.constLast(); }

    // While one is held no save begins: one pressed is refused at once, before its checks ask
    // anything, with `why`, and one already asking (a payment, the look's question) goes no
    // further once answered, as if it had been pressed then. A logout holds one from its start
    // until the pages have gone.
    class NoNewSaves
    {
    public:
        explicit NoNewSaves(QString why);
        ~NoNewSaves();
        NoNewSaves(const NoNewSaves &) = delete;
        NoNewSaves &operator=(const NoNewSaves &) = delete;
    };
    // Why a save is refused now; empty while it is not.
    QString saveRefusal() const { return m_saveRefusals.isEmpty() ? QString() : m_saveRefusals.constLast(); }

    bool any() const { return !m_words.isEmpty(); }
    // Whether a write's outcome is known but not said yet (Scope::standBy); allSaid() is emitted
    // when the last such is said.
    bool unsaid() const { return !m_standing.isEmpty(); }
    // The writes whose outcome is known but not said yet (Scope::standBy), as they stand, but for
    // those that a wait which could not wait longer for their holders said itself (saidByTheWait)
    // and those a forced logout named on the sign-in page.
    QList<Ending> unsaidEndings() const;
    // The wait for the pages' words (the window's close, the user's own logout) said what became
    // of unsaidEndings() itself, over the window: their holders say nothing more, but their pages
    // still do their part should the window stay (Ending::saidOverWindow, which they heed).
    void saidByTheWait();
    // The window's close named in its last words every write held now, on its way or known and not
    // said yet: their holders say nothing more (Ending::saidOverWindow), for the window goes.
    void namedByTheClose();
    // The writes on their way now (neither standing by nor waiting to be sent again), oldest
    // first, as they stand: what a close that stopped waiting leaves unknown.
    QList<Ending> onItsWay() const;
    // Whether the write so named (Ending::named) is on the ledger: on its way, waiting to be sent
    // again, or ended with its outcome not told yet. Its action is refused meanwhile (a notice to a
    // customer, a binding), lest one sent twice reach the server twice.
    bool unresolved(const QString &named) const;
    // The oldest write on the ledger (as unresolved() counts them) that changes `thing`
    // (Scope::key): while it is, no other action on that thing may go either (a request decided
    // on may not be decided otherwise, a record saved may not be saved with other words), lest
    // the server get both and the older land last. None for an empty `thing`.
    std::optional<Ending> unresolvedOn(const QString &thing) const;
    // The writes on their way, oldest first, each named by its verb and what it writes to
    // ("审核单据（DF0002）", "保存").
    QStringList words() const { return m_words; }

Q_SIGNALS:
    void settled();
    void allSaid();

private:
    PendingWrites() = default;
    QStringList m_words;
    QStringList m_refusals;
    QStringList m_saveRefusals;
    QList<Watch *> m_watches;
    QList<Unanswered *> m_unanswered;
    QList<Scope *> m_resends;
    QList<Scope *> m_standing;
    // Every write held now, oldest first: on its way, waiting to be sent again, or standing by.
    QList<Scope *> m_held;
};
