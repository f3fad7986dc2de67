#include "mixins/save_road.h"

#include "mixins/bill_kind.h"
#include "mixins/leave_question.h"
#include "mixins/page_post.h"
#include "utils/http/app_error.h"
#include "utils/http/pending_writes.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/tasks.h"

#include <QCoroSignal>
#include <QScopeGuard>
#include <QTimer>

using namespace SaveOutcome;

// One run of saves and looks, from the first that began to the last that ended: the leaves that
// wait for it, and the answer its user gave to leaving, which they take (an answer belongs to the
// leave it was given for, and to those that joined it, never to a later one).
struct SaveRoad::Round {
    int leavesWaiting = 0;
    std::optional<Leaving> answer;
};

// How many of the road's saves and looks run now; `ended` is cancelled when the last one ends.
struct SaveRoad::BusyState {
    int depth = 0;
    CancelToken ended;
    std::shared_ptr<Round> round = std::make_shared<Round>();
    // What runs now only shows the one the server holds (the page becomes the one found): a
    // leave loses nothing by it, and goes without waiting for that read of the page.
    bool showingFound = false;
    // The one a lost save made, found while the page still holds the new one: from the look's
    // word or question until the page shows it, or the user chose to keep it beside the page's
    // content. `foundTaken`: the page holds no more than was sent, and becomes it.
    Row found;
    bool foundTaken = false;
    // A save's post is on its way: its answer is all that is left of it.
    bool posting = false;
};

// Marks the one found (BusyState::found) for as long as the adopt step deciding about it runs.
struct SaveRoad::FoundPending {
    std::shared_ptr<BusyState> busy;
    FoundPending(std::shared_ptr<BusyState> b, Row found, bool taken) : busy(std::move(b))
    {
        busy->found = std::move(found);
        busy->foundTaken = taken;
    }
    ~FoundPending()
    {
        busy->found = Row();
        busy->foundTaken = false;
    }
    FoundPending(const FoundPending &) = delete;
    FoundPending &operator=(const FoundPending &) = delete;
};

// Held by a save or a look for its whole run. It keeps its state alive by itself: the page, and
// the road with it, may go while a save unwinds.
struct SaveRoad::Busy {
    std::shared_ptr<BusyState> state;
    explicit Busy(std::shared_ptr<BusyState> s) : state(std::move(s))
    {
        if (state->depth++ == 0) {
            state->ended = CancelToken();
            state->round = std::make_shared<Round>();
        }
    }
    ~Busy()
    {
        if (--state->depth == 0)
            state->ended.cancel();
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
};

namespace {

// A logout under way takes the pages: a save does not begin then, nor go on past its questions
// (a payment, the look's) to what it would send once they are answered, as if it were pressed now.
// The user is told why.
bool refusedForLogout()
{
    const QString why = PendingWrites::instance().saveRefusal();
    if (why.isEmpty())
        return false;
    MessageUtil::showErrorMessage(why);
    return true;
}

// A save as whoever says what became of it names it: a new one by its kind and what it is found
// by ("收款单（新单据，客户 杭州衣尚服饰店，金额 30.00）"), a saved one as its changes' outcomes name it
// ("单据（XS0009）"); the page that showed it may go.
HttpOptions saveNamed(const SaveRoadHost &host, bool adding, const SaveNoun &noun, const QString &key);

// The entity of the page's kind, as its methods begin ("shop_fee" of "shop_fee.set").
QString entityOf(const AddFinder &finder) { return finder.kind ? finder.kind->appId : finder.entity; }

// The one found on a page of its own, over the page that asked about it (living by `page`): that
// page's own route with the arguments its opener gave it, the id the found one's, so that what is
// done there (反审核, 删除) reaches the list the page came from as it would from the page. Not the
// route on top when the push runs, which may be another page's by then. Nobody waits for it: the
// page below stays as it was, and the save that asked ends.
void showOnItsOwnPage(const Row &found, const CancelToken &page)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        return;
    const std::optional<std::pair<QString, Row>> asking = nav->routeOf(page);
    if (!asking)
        return;
    Row args = asking->second.is_object() ? asking->second : Row::object();
    args["id"] = toStd(rowText(found, "id"));
    Tasks::detach(nav->push(asking->first, std::move(args)));
}

// Until `a` or `b` is cancelled.
QCoro::Task<void> untilEither(CancelToken a, CancelToken b)
{
    if (a.isCancelled() || b.isCancelled())
        co_return;
    const CancelToken either;
    QObject::connect(a.state(), &CancelTokenState::cancelled, either.state(), [either] { either.cancel(); });
    QObject::connect(b.state(), &CancelTokenState::cancelled, either.state(), [either] { either.cancel(); });
    // Tokens only: its caller awaits it through the page's life.
    co_await ownerless(qCoro(either.state(), &CancelTokenState::cancelled));
}

// What a save's wait says before its post goes out: the page is checked and the server read, and
// nothing has been sent to be saved yet.
WaitText checkingText(const SaveNoun &noun) { return WaitText("正在检查%1…", noun.noun); }

QString stoppedChecksText(const SaveNoun &noun)
{
    return QStringLiteral("%1未保存：已停止等待保存前的检查。").arg(noun.noun);
}

// What a lost save sent, or what the page would send now, as a comparison reads it: the fields an
// upload fills (each upload gives a new file id for the same picture) hold the file picked for
// them, if any.
Row comparable(const Row &envelope, const QStringList &uploadFields, const Row &picked)
{
    Row data = rowValue(envelope, "data");
    if (!data.is_object())
        return data;
    for (const QString &field : uploadFields)
        data.erase(toStd(field));
    if (picked.is_object())
        for (auto it = picked.begin(); it != picked.end(); ++it)
            data[it.key()] = it.value();
    return data;
}

// What differs between what a lost save sent and what the page would send now, as the user is
// told it: a change of the state in the page's own words, where it has any, then the content.
QString changeSinceSent(const SaveRoadHost &host, Row sent, Row present)
{
    const bool stateChanged = rowHas(sent, "state") && rowHas(present, "state") && isAudited(sent) != isAudited(present);
    const QString words = stateChanged ? host.roadStateChange(isAudited(sent)) : QString();
    if (words.isEmpty())
        return changeSince(sent, present);
    sent.erase("state");
    present.erase("state");
    const QString rest = changeSince(sent, present);
    return rest.isEmpty() ? words : words + QStringLiteral("，") + rest;
}

} // namespace

SaveRoad::SaveRoad(SaveRoadHost &host) : m_host(host), m_busy(std::make_shared<BusyState>()) {}

bool SaveRoad::running() const { return m_busy->depth > 0; }

SaveRoad::~SaveRoad() = default;

const CancelToken &SaveRoad::checkToken() const
{
    return m_checkToken ? *m_checkToken : m_host.roadPageToken();
}

void SaveRoad::noteAdded(const QString &id)
{
    if (!id.isEmpty())
        m_addedIds.insert(id);
}

QCoro::Task<void> SaveRoad::joinIdle()
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    // Read anew after every wait: another save may have begun meanwhile (only while the page is
    // there is the road).
    while (!page.isCancelled() && m_busy->depth > 0) {
        const CancelToken ended = m_busy->ended;
        co_await life(untilEither(ended, page));
    }
}

QCoro::Task<std::optional<Row>> SaveRoad::presentEnvelope(Row extra, bool quiet)
{
    const PageLife life(m_host.roadPageToken());
    // What cannot be built cannot be compared: none.
    try {
        QCoro::Task<std::optional<Row>> building = m_host.roadEnvelope(std::move(extra), quiet);
        std::optional<Row> built = co_await life(std::move(building));
        co_return built;
    } catch (...) {
        life.rethrowIfGone();
    }
    co_return std::nullopt;
}

QCoro::Task<SaveRoad::Saved> SaveRoad::save(SaveSteps steps)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    if (refusedForLogout())
        co_return Saved{};
    // A write on the saved one still on its way (a delete or an audit whose wait was stopped, on
    // this page or from its row): its edit does not go beside it.
    if (refused(refusalOnHeld(QStringLiteral("保存"))))
        co_return Saved{};
    co_await life(joinIdle());
    const Busy busy(m_busy);
    m_lastSaveTook = false;
    m_lastSavePosted = false;
    bool second = false;
    if (m_host.roadAdding() && !m_unsure && !m_keptId.isEmpty()) {
        // The user kept the one found beside the page's content: the server holds it, and the
        // user chooses again what this save does with it.
        QCoro::Task<Beside> asking = besideKept(steps.extra);
        const Beside chosen = co_await life(std::move(asking));
        switch (chosen) {
        case Beside::Stop:
            co_return Saved{};
        case Beside::Onto:
            // The page holds that one's id now: what follows posts the page's content as its edit.
            break;
        case Beside::Second:
            second = true;
            break;
        }
    }
    if (steps.settleFirst && hasUnsureAdd()) {
        // What the page would send now, told apart from what the lost save sent.
        std::optional<Row> present = co_await life(presentEnvelope(steps.extra, false));
        const Outcome settled = co_await life(settle(std::move(present), false));
        if (settled == Outcome::Taken || settled == Outcome::Shown) {
            m_lastSaveTook = true;
            co_return Saved{Saved::Kind::Taken, Row(), true, nullptr};
        }
        // Carry: the page holds the one found and saves onto it as an edit; PostNew: nothing
        // arrived, or the user chose to post anew.
        if (settled != Outcome::Carry && settled != Outcome::PostNew)
            co_return Saved{};
    }
    Saved saved = co_await life(post(std::move(steps), second));
    m_lastSavePosted = saved.kind == Saved::Kind::Posted;
    co_return saved;
}

QCoro::Task<SaveRoad::Saved> SaveRoad::post(SaveSteps steps, bool besideKept)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    const AddFinder finder = m_host.roadFinder();
    const SaveNoun noun = finder.noun;
    Saved saved;
    // Until the post goes out nothing is being saved: the wait says what it does then (the checks,
    // the read of what the server held before), and the save's own words only from the post on.
    std::optional<RequestWait> wait;
    wait.emplace(RequestWait::Key{}, checkingText(noun));
    wait->follow(page);

    // The checks before the save may ask the server too: the save's wait, its way out.
    std::optional<bool> checked = true;
    std::exception_ptr failure;
    try {
        for (const auto *step : {&steps.waitsFor, &steps.typedTaken, &steps.checks}) {
            if (!*step)
                continue;
            // A step ends with the wait: it takes its token as it starts.
            m_checkToken = wait->token();
            QCoro::Task<bool> running = (*step)();
            m_checkToken.reset();
            checked = co_await life(wait->race(std::move(running)));
            // Had the page (and this road with it) gone during the check, the wait would have
            // ended the road there.
            if (!checked || !*checked)
                break;
        }
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (page.isCancelled())
        co_return saved;
    if (failure || !checked || !*checked) {
        // A check whose request 停止等待 cut ends as failed: it was the user's stop.
        if (wait->stoppedByUser())
            DialogUtil::showTextDialog(stoppedChecksText(noun));
        else if (failure)
            showCheckFailure(failure, noun);
        co_return saved;
    }

    // The checks may have asked the user (a payment, a sum that differs) for as long as she took.
    if (refusedForLogout())
        co_return saved;

    bool carried = false;
    if (!steps.settleFirst && hasUnsureAdd()) {
        // The last save of this one may have arrived: it is looked for before anything is posted
        // or uploaded, against a body of what the checks let through, built for the comparison.
        wait.reset();
        std::optional<Row> present = co_await life(presentEnvelope(steps.extra, true));
        const Outcome settled = co_await life(settle(std::move(present), false));
        if (settled == Outcome::Taken || settled == Outcome::Shown) {
            m_lastSaveTook = true;
            saved.kind = Saved::Kind::Taken;
            saved.adding = true;
            co_return saved;
        }
        if (settled != Outcome::Carry && settled != Outcome::PostNew)
            co_return saved;
        carried = settled == Outcome::Carry;
        wait.emplace(RequestWait::Key{}, checkingText(noun));
        wait->follow(page);
    }

    std::optional<Row> envelope;
    try {
        QCoro::Task<std::optional<Row>> building = m_host.roadEnvelope(steps.extra, false);
        envelope = co_await life(std::move(building));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (page.isCancelled())
        co_return saved;
    if (failure) {
        // The page cannot make what it would send (no goods lines, an upload that failed).
        if (steps.refusalAsToast)
            MessageUtil::showErrorMessage(failure);
        else if (const QString text = failureText(failure, false, m_host.roadAdding(), noun); !text.isEmpty())
            DialogUtil::showTextDialog(text);
        saved.kind = Saved::Kind::Failed;
        saved.failure = failure;
        co_return saved;
    }
    if (!envelope)
        co_return saved;
    // Carried onto the one found: the edit names it.
    if (carried)
        (*envelope)["id"] = toStd(m_carriedOnto);

    const bool adding = m_host.roadAdding();
    saved.adding = adding;
    UnsureAdd unsure;
    if (adding) {
        // What the server holds before the post, in one short read: should the answer be lost,
        // none of it is taken for this one.
        std::optional<Fence> fence;
        std::exception_ptr fenceFailure;
        try {
            QCoro::Task<Fence> reading = readFence(finder, *envelope, wait->token());
            fence = co_await life(std::move(reading));
        } catch (...) {
            life.rethrowIfGone();
            fenceFailure = std::current_exception();
        }
        if (page.isCancelled())
            co_return saved;
        if (wait->token().isCancelled()) {
            if (wait->stoppedByUser())
                DialogUtil::showTextDialog(QStringLiteral("%1未保存：已停止等待，保存请求没有发出。").arg(noun.noun));
            co_return saved;
        }
        if (fenceFailure && unreachable(fenceFailure)) {
            // The server cannot be reached: the post would not reach it either.
            if (const QString text = failureText(fenceFailure, false, true, noun); !text.isEmpty())
                DialogUtil::showTextDialog(text);
            saved.kind = Saved::Kind::Failed;
            saved.failure = fenceFailure;
            co_return saved;
        }
        unsure = unsureAddOf(*envelope, steps.extra, m_addedIds);
        unsure.picked = m_host.roadPickedFiles();
        unsure.fence = std::move(fence);
        // The post goes all the same; a later look says that it cannot place what it finds, and why.
        if (fenceFailure)
            unsure.fenceFailure = MessageUtil::errorString(fenceFailure);
    }

    // The look and the fence asked and read for a while too.
    if (refusedForLogout())
        co_return saved;
    // The checks asked for a while: a write on the saved one may have begun meanwhile, from its row.
    const QString key = adding ? QString() : BillKinds::recordKey(entityOf(finder), rowText(*envelope, "id"));
    if (refused(Util::writeRefusalOn(key, QStringLiteral("保存"))))
        co_return saved;
    Row reply;
    // The post goes out now: from here the wait is the save's, its count going on from its start.
    wait->waitAnew(steps.waitText);
    try {
        HttpOptions named = saveNamed(m_host, adding, noun, key);
        named.writeFoundIn = where();
        QCoro::Task<Row> request = postWithPageToken(wait->token(), steps.method(adding), *envelope, std::move(named));
        if (adding)
            m_unsure = std::move(unsure);
        m_busy->posting = true;
        const auto posted = qScopeGuard([busy = m_busy] { busy->posting = false; });
        reply = co_await life(std::move(request));
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    const bool stopped = wait->stoppedByUser();
    wait.reset();
    if (page.isCancelled())
        co_return saved;
    if (besideKept && (!failure || mayHaveArrived(failure))) {
        // The second one went out: the page no longer stands beside the one kept.
        m_keptLine.clear();
        m_keptId.clear();
        m_host.roadRepaint();
    }
    if (failure) {
        // Only a post that may have reached the server leaves one to look for, from the time it
        // went out.
        if (adding && !mayHaveArrived(failure))
            m_unsure.reset();
        else if (adding && m_unsure)
            m_unsure->sentAtMs = sentAtOf(failure).value_or(m_unsure->sentAtMs);
        // An edit of a saved bill the server refused (the bill has moved on: another hand audited
        // it): the page keeps what was typed, and the user learns how to see the bill the server
        // holds. A record has no state that refuses its edits: its refusal is of what was typed.
        const bool editRefused = !adding && finder.kind && refusedByServer(failure) && !saysNoSuchRecord(failure);
        if (steps.refusalAsToast && !toldInADialog(failure, stopped)) {
            if (editRefused)
                MessageUtil::showErrorMessage(refusedEditText(MessageUtil::errorString(failure), noun));
            else
                MessageUtil::showErrorMessage(failure);
        } else {
            // Not awaited: the page goes on while the dialog is open, which stays until it is read.
            if (const QString text = failureText(failure, stopped, adding, noun); !text.isEmpty())
                DialogUtil::showTextDialog(editRefused ? refusedEditText(text, noun) : text);
        }
        saved.kind = Saved::Kind::Failed;
        saved.failure = failure;
        co_return saved;
    }
    if (adding)
        m_unsure.reset();
    saved.kind = Saved::Kind::Posted;
    saved.reply = std::move(reply);
    co_return saved;
}

QCoro::Task<SaveRoad::Outcome> SaveRoad::settle(std::optional<Row> present, bool leaving)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    // A copy: what the look works from stays whatever becomes of the page meanwhile.
    const UnsureAdd sent = *m_unsure;
    SettleSteps steps;
    steps.finder = m_host.roadFinder();
    steps.leaving = leaving;
    // A save's look that a leave waits for is the leave's look too: where it cannot tell, the
    // leave's question is asked, and its answer is the leave's.
    const std::shared_ptr<Round> round = m_busy->round;
    steps.leavingNow = [round] { return round->leavesWaiting > 0; };
    steps.undecided = [this] { return leaveOrStay(); };
    QCoro::Task<Settlement> settling = settleUnsureAdd(sent, std::move(steps), page);
    Settlement settled = co_await life(std::move(settling));
    switch (settled.settled) {
    case Settled::Taken:
        co_return co_await life(adopt(std::move(settled.record), sent, std::move(present), !settled.chosen));
    case Settled::PostNew:
        m_unsure.reset();
        co_return Outcome::PostNew;
    case Settled::Leave:
        co_return Outcome::Leave;
    case Settled::Stop:
        break;
    }
    co_return Outcome::Stop;
}

QCoro::Task<SaveRoad::Outcome> SaveRoad::adopt(Row found, UnsureAdd sent, std::optional<Row> present, bool announce)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    const AddFinder finder = m_host.roadFinder();
    const SaveNoun noun = finder.noun;
    const QString line = finder.line(found);
    // The lost save is settled: whatever the user chooses below, the one found is known, and never
    // the one of a later look.
    m_unsure.reset();
    noteAdded(rowText(found, "id"));
    // What the page cannot make into a body (its lines all removed, a picture that failed to
    // upload) is not known to be what was sent: the user is asked, as over any change.
    const QStringList uploads = m_host.roadUploadFields();
    const QString change = present ? changeSinceSent(m_host, comparable(sent.envelope, uploads, sent.picked),
                                                     comparable(*present, uploads, m_host.roadPickedFiles()))
                                   : QStringLiteral("本页现在的内容无法组成要保存的数据，不能和它比较");
    // The server holds it from now on, though the page still holds the new one while the user
    // reads the word or answers the question: whoever names what the page would lose (the sign-in
    // page) names it saved.
    const FoundPending pending(m_busy, found, change.isEmpty());
    if (change.isEmpty()) {
        // Read before the page shows the one found: showing it is a read of the page, which may
        // wait long and which Esc leaves, and the word would go with the page.
        if (announce) {
            QCoro::Task<bool> telling = DialogUtil::showTextDialog(takenText(line, noun));
            co_await life(std::move(telling));
        }
        co_await life(become(std::move(found)));
        co_return page.isCancelled() ? Outcome::Stop : Outcome::Taken;
    }
    // The page holds more than was sent: the user says what becomes of it. Enter keeps both, the
    // found one untouched and the page's content on the page, unsaved; neither is lost.
    const QString foundText = QStringLiteral("上次保存时服务器没有回应，但%1已经保存在服务器上：\n").arg(noun.noun) + line
        + QLatin1Char('\n') + change + QStringLiteral("。\n");
    const QString kept = QStringLiteral("选“留在本页”，服务器上的这%2%1不作改动，本页的内容留在本页、没有保存；再次保存时会再问一次，是保存到这%2%1上，还是另存为一%2新%1。")
                             .arg(noun.noun, noun.measure);
    const QString why = m_host.roadWhyNotEditable(found);
    QString text;
    QString okText;
    QString dropText;
    if (!why.isEmpty()) {
        // As beside a kept one: the act, one Tab from the default, discards nothing (the one found
        // is shown on a page of its own, over this one); the choice that drops the page's content
        // is the extra at the card's left, which no single Tab or Shift+Tab from the default reaches.
        dropText = QStringLiteral("放弃本页的内容");
        text = foundText + why + QStringLiteral("，本页的内容不能保存到它上面。\n") + kept
            + QStringLiteral("\n选“显示这%2%1”，在另一页打开它查看，本页的内容仍留在本页。").arg(noun.noun, noun.measure)
            + QStringLiteral("\n选“%3”，本页改为显示服务器上的这%2%1，本页没有保存的内容不再保留。").arg(noun.noun, noun.measure, dropText);
        okText = QStringLiteral("显示这%2%1").arg(noun.noun, noun.measure);
    } else {
        text = foundText + QStringLiteral("要把本页现在的内容保存到这%2%1上吗？\n").arg(noun.noun, noun.measure) + kept;
        okText = QStringLiteral("保存到这%2%1").arg(noun.noun, noun.measure);
    }
    QCoro::Task<Choice> asked = askSafeByDefault(text, okText, dropText, QStringLiteral("留在本页"));
    const Choice chosen = co_await life(std::move(asked));
    // Saved onto it as the lost press asked (a leave saves with it), now or after 留在本页.
    m_saveOntoExtra = sent.extra;
    const bool shownApart = chosen == Choice::Act && !why.isEmpty();
    if (chosen == Choice::Safe || shownApart) {
        // Both kept: the page names the found one from now on, and the next save offers it again.
        m_keptLine = line;
        m_keptId = rowText(found, "id");
        m_keptFound = found;
        m_host.roadKeptBeside(found);
        m_host.roadRepaint();
        if (shownApart)
            showOnItsOwnPage(found, page);
        co_return Outcome::Kept;
    }
    if (chosen == Choice::Other) {
        co_await life(become(std::move(found)));
        co_return page.isCancelled() ? Outcome::Stop : Outcome::Shown;
    }
    carryOnto(found);
    co_return Outcome::Carry;
}

QCoro::Task<void> SaveRoad::become(Row found)
{
    const PageLife life(m_host.roadPageToken());
    struct Showing {
        std::shared_ptr<BusyState> busy;
        explicit Showing(std::shared_ptr<BusyState> b) : busy(std::move(b)) { busy->showingFound = true; }
        ~Showing() { busy->showingFound = false; }
    };
    const Showing showing(m_busy);
    QCoro::Task<void> becoming = m_host.roadBecome(std::move(found));
    co_await life(std::move(becoming));
}

void SaveRoad::carryOnto(const Row &found)
{
    m_carriedOnto = rowText(found, "id");
    m_keptLine.clear();
    m_keptId.clear();
    m_keptFound = Row();
    m_host.roadCarryOnto(found);
}

QString SaveRoad::where() const
{
    if (const QString reached = m_host.roadWhere(); !reached.isEmpty())
        return reached;
    const bool bills = m_host.roadFinder().kind != nullptr;
    return (bills ? QStringLiteral("“%1”的单据列表") : QStringLiteral("“%1”的列表")).arg(m_host.roadKindName());
}

QString SaveRoad::refusedEditText(const QString &refusal, const SaveNoun &noun) const
{
    const QString one = QStringLiteral("这%1%2").arg(noun.measure, noun.noun);
    const QString way = m_host.roadHeldWay();
    const QString seeing = way.isEmpty() ? QStringLiteral("要查看服务器上现在的%1，请离开本页后重新打开它。").arg(one)
                                         : QStringLiteral("%1显示服务器上现在的%2，本页的修改不再保留。").arg(way, one);
    return refusal + QStringLiteral("\n本页的修改没有保存，仍在本页上。") + seeing;
}

QString SaveRoad::notEditableText(const SaveNoun &noun, bool audited)
{
    return audited ? QStringLiteral("这%1%2已审核，不能再修改").arg(noun.measure, noun.noun)
                   : QStringLiteral("没有修改这%1%2的权限").arg(noun.measure, noun.noun);
}

QString SaveRoad::keptBesideText() const
{
    if (m_keptId.isEmpty() || !m_host.roadAdding())
        return QString();
    return besideText(m_keptLine);
}

QString SaveRoad::besideText(const QString &line) const
{
    const SaveNoun noun = m_host.roadFinder().noun;
    return QStringLiteral("服务器上已有 %1（上次保存的这%3%2），本页的内容没有保存到它上面").arg(line, noun.noun, noun.measure);
}

QString SaveRoad::savedWorkText() const
{
    // Only while the page holds nothing more than the one found: beside more, its unsaved work
    // names the one found.
    if (m_busy->found.is_null() || !m_busy->foundTaken)
        return QString();
    const QString number = m_host.roadNameOf(m_busy->found);
    const QString which = number.isEmpty() ? m_host.roadFinder().line(m_busy->found) : m_host.roadKindName() + QLatin1Char(' ') + number;
    return which + QStringLiteral("：上次保存时服务器没有回应，之后在服务器上找到了它");
}

QCoro::Task<SaveRoad::Beside> SaveRoad::besideKept(Row extra)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    const SaveNoun noun = m_host.roadFinder().noun;
    const Row found = m_keptFound;
    const QString why = m_host.roadWhyNotEditable(found);
    // A second one of a record the server keeps by its code: the same code twice, where the page
    // still holds the one the server stored.
    std::optional<Row> present = co_await life(presentEnvelope(std::move(extra), true));
    const QString storedCode = rowText(found, "code").trimmed();
    const bool clash = present && !storedCode.isEmpty() && rowText(rowValue(*present, "data"), "code").trimmed() == storedCode;
    QString text = keptBesideText() + QStringLiteral("。\n");
    QString act;
    if (why.isEmpty()) {
        text += QStringLiteral("选“保存到这%2%1”，本页现在的内容保存到它上面，服务器上仍只有这一%2%1。\n").arg(noun.noun, noun.measure);
        act = QStringLiteral("保存到这%2%1").arg(noun.noun, noun.measure);
    } else {
        // The act, one Tab from the default, discards nothing: the one kept is shown on a page of
        // its own, over this one.
        text += why + QStringLiteral("，本页的内容不能保存到它上面；选“显示这%2%1”，在另一页打开它查看，本页的内容仍留在本页。\n").arg(noun.noun, noun.measure);
        act = QStringLiteral("显示这%2%1").arg(noun.noun, noun.measure);
    }
    // The second one's sentence begins with its button, as the others do, so that it cannot be
    // read as what any save does. A server keeps one of a code and refuses a second one of the
    // same (编号[…]已存在): while the page's code is the stored one's, no second one is offered, and
    // the user is told what lets her make one.
    QString second = QStringLiteral("另存为新") + noun.noun;
    if (clash) {
        text += QStringLiteral("本页的编码 %4 就是服务器上这%3%2的编码，服务器不接受编码相同的两%3%2：要%1，请先改本页的编码。")
                    .arg(second, noun.noun, noun.measure, storedCode);
        second.clear();
    } else {
        text += QStringLiteral("选“%1”，本页的内容另存为一%3新%2，服务器上会有两%3%2。").arg(second, noun.noun, noun.measure);
    }
    // The one kept is what the act button, one Tab from the default, goes to: Tab, Enter saves no
    // second one and discards nothing. The second one (none while the codes clash) is the extra at
    // the card's left, picked only on purpose (no single Tab or Shift+Tab from the default reaches
    // it); Enter, Esc and the first focus post nothing.
    QCoro::Task<Choice> dialog = askSafeByDefault(text, act, second, QStringLiteral("取消"));
    const Choice chosen = co_await life(std::move(dialog));
    if (page.isCancelled())
        co_return Beside::Stop;
    switch (chosen) {
    case Choice::Safe:
        break;
    case Choice::Other:
        co_return Beside::Second;
    case Choice::Act:
        if (!why.isEmpty()) {
            showOnItsOwnPage(found, page);
            co_return Beside::Stop;
        }
        carryOnto(found);
        m_host.roadRepaint();
        co_return Beside::Onto;
    }
    co_return Beside::Stop;
}

QCoro::Task<Settled> SaveRoad::leaveOrStay()
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    const SaveNoun noun = m_host.roadFinder().noun;
    const QString text = QStringLiteral("上次保存时服务器没有回应，这%2%1可能已经保存在服务器上。\n"
                                        "离开后请到%3里查看，不要重新录入；留在本页再次保存时，会先向服务器查询这%2%1。")
                             .arg(noun.noun, noun.measure, where());
    // The answer is this run's: the leave that asked and those that joined it take it.
    const std::shared_ptr<Round> round = m_busy->round;
    // Leaving cannot be undone: Enter stays.
    QCoro::Task<bool> dialog = askSafeByDefault(text, QStringLiteral("离开本页"), QStringLiteral("留在本页"));
    const bool leave = co_await life(std::move(dialog));
    round->answer = leave ? Leaving::Go : Leaving::Stay;
    co_return leave ? Settled::Leave : Settled::Stop;
}

QCoro::Task<SaveRoad::Leaving> SaveRoad::leave(bool forTheWindow, bool withoutWaiting)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    // The page only reads the one the server holds, which the user was told of: nothing is lost.
    if (m_busy->depth > 0 && m_busy->showingFound)
        co_return Leaving::Go;
    // The window's close whose user stopped waiting for the writes: the page's save is on its way,
    // its content all sent, and the close's last words say that its outcome is not known.
    if (m_busy->depth > 0 && m_busy->posting && forTheWindow && withoutWaiting)
        co_return Leaving::Go;
    if (m_busy->depth > 0) {
        // A save or a look of this page still runs: its end decides (one look at a time), and
        // what its user answered to leaving answers this leave.
        const std::shared_ptr<Round> round = m_busy->round;
        ++round->leavesWaiting;
        co_await life(joinIdle());
        --round->leavesWaiting;
        if (page.isCancelled())
            co_return Leaving::Stay;
        if (round->answer)
            co_return *round->answer;
    }
    if (!hasUnsureAdd())
        co_return Leaving::Ask;
    const Busy busy(m_busy);
    // What the page would send now for the press that was lost: a found one it differs from may
    // take it (the page then stays).
    std::optional<Row> present = co_await life(presentEnvelope(m_unsure->extra, true));
    const Outcome settled = co_await life(settle(std::move(present), true));
    switch (settled) {
    case Outcome::PostNew:
        // The server does not hold it: said so, where the page's own question would not.
        co_return Leaving::NotHeld;
    case Outcome::Leave:
        co_return Leaving::Go;
    case Outcome::Carry:
        // The page is that one now with the user's later content on it: saved as the user chose.
        co_return Leaving::Save;
    case Outcome::Taken:
        // The page shows the one that is on the server, and said so: leaving it now loses
        // nothing. A back stays to show it; the window's close the user asked for goes on.
        co_return forTheWindow ? Leaving::Go : Leaving::Stay;
    case Outcome::Shown:
    case Outcome::Kept:
    case Outcome::Stop:
        break;
    }
    co_return Leaving::Stay;
}

QCoro::Task<bool> SaveRoad::mayLeave(std::function<QCoro::Task<bool>()> pageQuestion)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    // Read before anything waits: the close asks while it calls this.
    const bool forTheWindow = LeaveQuestion::forTheWindow();
    QCoro::Task<Leaving> leaving = leave(forTheWindow, LeaveQuestion::withoutWaiting());
    const Leaving left = co_await life(std::move(leaving));
    switch (left) {
    case Leaving::Go:
        co_return true;
    case Leaving::Stay:
        co_return false;
    case Leaving::NotHeld: {
        const SaveNoun noun = m_host.roadFinder().noun;
        const QString text = QStringLiteral("上次保存的这%2%1，服务器上没有：已向服务器查询过，它不会再到达了。\n"
                                            "本页的内容还没有保存。留在本页再保存，会保存一次；离开后本页的内容不再保留。")
                                 .arg(noun.noun, noun.measure);
        // What was typed goes with the page: Enter stays.
        QCoro::Task<bool> asking = askSafeByDefault(text, QStringLiteral("离开本页"), QStringLiteral("留在本页"));
        const bool go = co_await life(std::move(asking));
        co_return go && !page.isCancelled();
    }
    case Leaving::Save: {
        // The page's own 保存 saves onto the one found. A back stays to show what became of it;
        // the window's close the user asked for goes on once the server took the save, as
        // nothing is then left unsaid (a save that failed or was lost again keeps the page).
        m_lastSavePosted = false; // a check of the page may refuse before the road is asked
        QCoro::Task<void> saving = m_host.roadSaveNow(m_saveOntoExtra);
        co_await life(std::move(saving));
        co_return forTheWindow && m_lastSavePosted && !hasUnsureAdd() && keptBesideText().isEmpty() && !page.isCancelled();
    }
    case Leaving::Ask:
        break;
    }
    if (!pageQuestion)
        co_return true;
    QCoro::Task<bool> asking = pageQuestion();
    const bool go = co_await life(std::move(asking));
    co_return go && !page.isCancelled();
}

QString SaveRoad::unsavedWorkText(const QString &which, bool unsaved) const
{
    if (!m_busy->found.is_null()) {
        // Decided now: the server holds what was sent (named saved, savedWorkText), and the page
        // what it holds beside it, unsaved.
        if (m_busy->foundTaken)
            return QString();
        return which + QStringLiteral("：修改没有保存（") + besideText(m_host.roadFinder().line(m_busy->found)) + QStringLiteral("）");
    }
    if (hasUnsureAdd())
        return which + QStringLiteral("：上次保存没有收到服务器的回应，可能已经保存，请到%1里查看，不要重新录入").arg(where());
    if (const QString kept = keptBesideText(); !kept.isEmpty())
        return which + QStringLiteral("：修改没有保存（") + kept + QStringLiteral("）");
    if (unsaved)
        return notSavedText(which);
    return QString();
}

QString SaveRoad::notSavedText(const QString &which) { return which + QStringLiteral("：修改没有保存"); }

namespace {

// A new one as the user finds it in its list: by what it holds, as it has no number yet.
QString newOneOf(const SaveRoadHost &host, const SaveNoun &noun)
{
    const QString foundBy = host.roadFoundBy();
    return host.roadKindName() + QStringLiteral("（新") + noun.noun + (foundBy.isEmpty() ? QString() : QStringLiteral("，") + foundBy)
        + QStringLiteral("）");
}

} // namespace

QString SaveRoad::newOneName() const { return newOneOf(m_host, m_host.roadFinder().noun); }

namespace {

// The one a write goes to, as its outcomes name it: "单据（DF1010）"; the noun alone for one
// without a name. The outcome may be said long after the press, over another page or row.
QString namedNoun(const SaveNoun &noun, const QString &name)
{
    return name.isEmpty() ? noun.noun : noun.noun + QStringLiteral("（") + name + QStringLiteral("）");
}

HttpOptions saveNamed(const SaveRoadHost &host, bool adding, const SaveNoun &noun, const QString &key)
{
    HttpOptions options;
    options.writeOf = adding ? newOneOf(host, noun) : namedNoun(noun, host.roadNameOf(host.roadHeld()));
    // An edit is a write on the saved one: no change of it (a delete, an audit from its row) goes
    // beside it.
    options.writeKey = key;
    // The road says what a lost answer may have saved, and looks for it.
    options.toldByCaller = true;
    return options;
}

} // namespace

// What one write to a saved one shares between the page's road and the teller of the window, so
// that what became of it is said once, whatever the order of Esc, reload, answer and logout. The
// page says it while it stands, and marks it (claimed) as it begins to. A page that stopped
// waiting hands it over (handedOver): the teller learns it and gives it back (known), which the
// page, while it still stands, takes and says; a page that went without taking it, or whose road
// ended without (released), leaves it to the teller, over the window or on the sign-in page.
struct SaveRoad::ChangeTold {
    CancelToken handedOver;
    CancelToken known;
    CancelToken claimed;
    CancelToken released;
    // The page's read back of the server on its way: whoever learns what became of the write
    // takes its answer, never cut by the page's stop or going.
    std::shared_ptr<RunToEnd<Row>> read;
    // The write on the ledger while its teller holds it.
    std::weak_ptr<PendingWrites::Scope> write;
    // A forced logout named it on the sign-in page as it stood: its page, about to go, says it no
    // more (the session's end cut what the page was reading, which lets the page go on to it).
    bool namedOnSignIn() const
    {
        const std::shared_ptr<PendingWrites::Scope> held = write.lock();
        return held && held->ending().namedOnSignIn;
    }
    // The wait for the pages' words (the window's close, a logout) said it over the window, as
    // the page did not in time: the page says it no more, but still does its part, should the
    // window stay.
    bool saidOverWindow() const
    {
        const std::shared_ptr<PendingWrites::Scope> held = write.lock();
        return held && held->ending().saidOverWindow;
    }
    // Known: what the page makes of it, and says.
    Fate fate = Fate::Unknown;
    Row record;
    QString said;
    QString inPlace;
};

namespace {

using ChangeTold = SaveRoad::ChangeTold;

// Until any of `tokens` is cancelled.
QCoro::Task<void> untilAny(QList<CancelToken> tokens)
{
    for (const CancelToken &t : tokens)
        if (t.isCancelled())
            co_return;
    const CancelToken any;
    for (const CancelToken &t : tokens)
        QObject::connect(t.state(), &CancelTokenState::cancelled, any.state(), [any] { any.cancel(); });
    // Tokens only: its caller awaits it through its own life, if any.
    co_await ownerless(qCoro(any.state(), &CancelTokenState::cancelled));
}

// A write to a saved one, running to its end whether anyone waits for it or not: its own token,
// so that neither 停止等待 nor the page's going cuts it; only its answer, or the HTTP layer's
// time-outs, end it. The write stays on its way after its answer until whoever says what became
// of it has learnt it: a refusal the teller says is first read back, to show the record as the
// server holds it, and a logout waiting for the word must not go on during that read.
QCoro::Task<void> runWrite(QString method, Row body, std::shared_ptr<PendingWrites::Scope> write, std::shared_ptr<RunToEnd<Row>> run)
{
    const CancelToken own;
    HttpOptions options;
    options.write = std::move(write);
    QCoro::Task<Row> request = postWithPageToken(own, std::move(method), std::move(body), std::move(options));
    co_await ownerless(runToEnd(std::move(request), run));
}

// What the read back found became of a write whose answer was lost, for whoever names the write
// later (the sign-in page after a logout), and the write's end: until then it was on its way, and
// the window's close and a logout waited for it as for its request. Done overrides what the
// request said; not done, where no answer came, is what the server showed when it was read (the
// request may still reach it); unknown leaves it.
void settleWrite(PendingWrites::Scope &write, SaveRoad::Fate fate)
{
    using Kind = PendingWrites::Ending::Kind;
    if (fate == SaveRoad::Fate::Done)
        write.ended(Kind::Done);
    else if (fate == SaveRoad::Fate::NotDone && write.ending().kind == Kind::NoAnswer)
        write.ended(Kind::NotDoneWhenRead);
    write.standBy();
}

// How the outcomes of one write name it, copied: the page and its road may be gone by the time
// it is said.
struct ChangeWords {
    QString verb;
    QString getMethod;
    QString recordId;
    std::function<bool(const Row &)> done; // none: a delete
    QString named;
    SaveNoun noun;
    QString where;
    bool deleting() const { return !done; }
};

// One read of the server about the one written to.
struct Reading {
    Row reply;
    std::exception_ptr failure;
    bool stopped = false;
};

// What a read back tells, and what each of those who may say it says. `early`: the server shows
// it not done yet while the write may still reach it (leftMs): it is read again once it can no
// longer.
struct Verdict {
    SaveRoad::Fate fate = SaveRoad::Fate::Unknown;
    Row record;
    bool early = false;
    qint64 leftMs = 0;
    QString said;    // by the page, which shows the one written to as the server holds it
    QString inPlace; // Unknown: the page's word in place of the one written to
    QString late;    // over the window: the page is not there to show it
};

// Why a read of the one written to did not show it (`gone`: the server answered that it holds
// none), in the words a page shows in its place.
QString unreadCause(const SaveNoun &noun, const Reading &read, bool gone)
{
    if (gone)
        return QStringLiteral("服务器上找不到这%1%2").arg(noun.measure, noun.noun);
    // The server said no to the read, in its own words, and not that it holds none: a busy
    // server says no as well, so it tells nothing for sure.
    if (!read.stopped && refusedByServer(read.failure))
        return QStringLiteral("服务器没有给出这%1%2，它的答复：").arg(noun.measure, noun.noun) + MessageUtil::errorString(read.failure);
    return read.stopped ? QStringLiteral("已停止等待服务器的回应") : MessageUtil::errorString(read.failure);
}

// Why nothing was read of the one written to: nothing names it to read it by (a report's row that
// names no bill of its own). Guessing another would tell what became of a stranger.
QString unnamedCause(const SaveNoun &noun)
{
    return QStringLiteral("没有指明是哪%1%2，无法向服务器查询").arg(noun.measure, noun.noun);
}

// `lost`: how the write's end is said before what the server holds ("删除时服务器没有回应。");
// `sentAtMs`: when it went out, while it may still reach the server.
Verdict judge(const ChangeWords &w, const Reading &read, const QString &lost, std::optional<qint64> sentAtMs)
{
    const SaveNoun &noun = w.noun;
    Verdict v;
    // Nothing was read: neither done nor undone is known, whatever the empty reading looks like.
    const bool readable = !w.getMethod.isEmpty();
    const bool there = !read.failure && read.reply.is_object() && rowText(read.reply, "id") == w.recordId;
    // The server answered, and holds no such one: that is what gone looks like.
    const bool gone = readable && (!read.failure ? !there : !read.stopped && saysNoSuchRecord(read.failure));
    if (w.deleting() && gone) {
        v.fate = SaveRoad::Fate::Done;
        v.said = lost + QStringLiteral("这%1%2已经不在服务器上，删除已完成。").arg(noun.measure, w.named);
        v.late = v.said;
        return v;
    }
    if (there) {
        const bool done = !w.deleting() && w.done(read.reply);
        // Not done yet proves nothing while the write may still reach the server.
        v.leftMs = done || !sentAtMs ? 0 : stillArrivingMs(*sentAtMs);
        if (v.leftMs > 0) {
            v.early = true;
            return v;
        }
        v.record = read.reply;
        if (done) {
            v.fate = SaveRoad::Fate::Done;
            v.said = lost + QStringLiteral("服务器上这%1%2已%3。").arg(noun.measure, w.named, w.verb);
            v.late = v.said;
            return v;
        }
        v.fate = SaveRoad::Fate::NotDone;
        v.said = w.deleting() ? lost + QStringLiteral("服务器上这%1%2现在还在，没有删除；页面显示的是它现在的样子。").arg(noun.measure, w.named)
                              : lost + QStringLiteral("服务器上这%1%2没有%3；页面显示的是它现在的样子。").arg(noun.measure, w.named, w.verb);
        // Read once the write could no longer reach the server, as far as the program knows; a
        // slow server may still carry it out.
        v.late = lost + QStringLiteral("查询时服务器上这%1%2还没有%3，但%3请求也可能稍后才到达服务器。\n请稍后到%4里查看。")
                            .arg(noun.measure, w.named, w.verb, w.where);
        return v;
    }
    const QString cause = readable ? unreadCause(noun, read, gone) : unnamedCause(noun);
    // Neither done nor undone for sure.
    v.fate = SaveRoad::Fate::Unknown;
    v.inPlace = w.named + QStringLiteral("可能已%1：%1请求已发给服务器，但没有收到它的回应，也无法确认。\n原因：").arg(w.verb) + cause;
    v.said = v.inPlace + (w.deleting() ? QStringLiteral("\n刷新页面可查看它是否还在。") : QStringLiteral("\n刷新页面可查看它现在的样子。"));
    v.late = v.inPlace + QStringLiteral("\n请稍后到%1里查看。").arg(w.where);
    // While the window closes its page is about to go with it: no page to refresh, but the list
    // to look in once the program is open again.
    if (PendingWrites::instance().closing())
        v.said = v.late;
    return v;
}

// One read of the one written to, waiting for no page and cut by nothing but the HTTP layer's
// time-outs: whoever stopped waiting for it hears what it found.
std::shared_ptr<RunToEnd<Row>> readToEnd(const QString &getMethod, const QString &recordId)
{
    // Nothing names the one written to: nothing is asked, and the reading ends at once.
    if (getMethod.isEmpty()) {
        auto none = std::make_shared<RunToEnd<Row>>();
        none->done = true;
        none->ended.cancel();
        return none;
    }
    Row idBody = Row::object();
    idBody["id"] = toStd(recordId);
    auto run = std::make_shared<RunToEnd<Row>>();
    const CancelToken own;
    QCoro::Task<Row> request = postWithPageToken(own, getMethod, std::move(idBody));
    QCoro::Task<void> reading = runToEnd(std::move(request), run);
    Q_UNUSED(reading);
    return run;
}

QCoro::Task<Reading> readingOf(std::shared_ptr<RunToEnd<Row>> run)
{
    if (!run->done) {
        QCoro::Task<void> ending = untilAny({run->ended});
        co_await ownerless(std::move(ending));
    }
    co_return Reading{run->value, run->failure, false};
}

QCoro::Task<void> sleepMs(qint64 ms)
{
    // Not before the time said: a coarse timer may end a little early.
    const CancelToken rang;
    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(1, ms)), Qt::PreciseTimer, rang.state(), [rang] { rang.cancel(); });
    co_await ownerless(qCoro(rang.state(), &CancelTokenState::cancelled));
}

// What became of the write, learnt without its page: its answer or refusal, or, its answer lost,
// what the server holds once the write can no longer reach it. The one it was written to is read
// however it ended, so that a page that still stands shows it as the server holds it.
QCoro::Task<Verdict> learn(std::shared_ptr<RunToEnd<Row>> run, ChangeWords w, qint64 startedAt, std::shared_ptr<ChangeTold> told)
{
    const SaveNoun &noun = w.noun;
    if (!run->failure) {
        Verdict v;
        v.fate = SaveRoad::Fate::Done;
        v.said = QStringLiteral("服务器已回应：这%1%2已%3。").arg(noun.measure, w.named, w.verb);
        v.late = v.said;
        co_return v;
    }
    if (PageLife::isCancellation(run->failure)) {
        Verdict cut;
        cut.fate = SaveRoad::Fate::Failed;
        co_return cut;
    }
    std::optional<qint64> sentAt;
    QString lost;
    QString refusal;
    if (mayHaveArrived(run->failure)) {
        lost = QStringLiteral("%1时服务器没有回应。").arg(w.verb);
        sentAt = sentAtOf(run->failure).value_or(startedAt);
    } else {
        // Not done: the server's refusal, or it was never reached.
        refusal = w.named + QStringLiteral("没有%1：").arg(w.verb) + MessageUtil::errorString(run->failure);
        lost = QStringLiteral("服务器没有%1：%2。").arg(w.verb, MessageUtil::errorString(run->failure));
    }
    for (;;) {
        // The page's read on its way, if any, else one of its own.
        std::shared_ptr<RunToEnd<Row>> asked = std::exchange(told->read, nullptr);
        if (!asked)
            asked = readToEnd(w.getMethod, w.recordId);
        QCoro::Task<Reading> readingTask = readingOf(std::move(asked));
        const Reading reading = co_await ownerless(std::move(readingTask));
        Verdict v = judge(w, reading, lost, sentAt);
        if (v.early) {
            QCoro::Task<void> sleeping = sleepMs(v.leftMs);
            co_await ownerless(std::move(sleeping));
            sentAt.reset();
            continue;
        }
        if (!refusal.isEmpty()) {
            // Refused: not done, whatever the read shows (the one written to may be read by
            // another road, or not at all). Where the read found it undone, that is what the page
            // shows and says; else the refusal is said as it came, and the page shows the one
            // written to as the read found it or, where the read did not show it, says why in its
            // place (its load failed), never that the write may have been done.
            v.late = refusal;
            if (v.fate != SaveRoad::Fate::NotDone) {
                const bool read = !reading.failure && reading.reply.is_object() && rowText(reading.reply, "id") == w.recordId;
                v.fate = SaveRoad::Fate::Failed;
                v.record = read ? reading.reply : Row();
                v.said = refusal;
                v.inPlace = read                     ? QString()
                            : w.getMethod.isEmpty() ? unnamedCause(noun)
                                                    : unreadCause(noun, reading, !reading.failure || saysNoSuchRecord(reading.failure));
            }
        }
        co_return v;
    }
}

// The teller of one write, from its post until what became of it is said: by the page while it
// stands and says it (it marks it claimed), else here, over the window, or on the sign-in page
// when a logout is under way (the logout waited for it). A page that stopped waiting hands it
// over, and is given it back once it is known, while it stands. Whoever learns what became of it
// holds the write on its way meanwhile.
QCoro::Task<void> tell(std::shared_ptr<RunToEnd<Row>> run, CancelToken page, ChangeWords w, qint64 startedAt,
                       std::shared_ptr<PendingWrites::Scope> write, std::shared_ptr<ChangeTold> told)
{
    if (!run->done) {
        QCoro::Task<void> ending = untilAny({run->ended});
        co_await ownerless(std::move(ending));
    }
    // The page learns it itself while it waits for it; the teller, once the page stopped
    // waiting, went, or ended its road without it.
    {
        QCoro::Task<void> until = untilAny({told->claimed, told->handedOver, told->released, page});
        co_await ownerless(std::move(until));
    }
    if (told->claimed.isCancelled())
        co_return;
    // What the server holds tells what became of one whose answer was lost: the window's close
    // and a logout wait for that read as for the write.
    if (run->failure && mayHaveArrived(run->failure))
        write->goOn();
    QCoro::Task<Verdict> learning = learn(run, w, startedAt, told);
    const Verdict v = co_await ownerless(std::move(learning));
    if (v.fate == SaveRoad::Fate::Done || v.fate == SaveRoad::Fate::NotDone)
        settleWrite(*write, v.fate);
    const bool pageStands = !page.isCancelled() && !told->released.isCancelled();
    // Known, not said yet: the window's close and the user's own logout wait for its word.
    write->standBy();
    told->fate = v.fate;
    told->record = v.record;
    told->said = v.said;
    told->inPlace = v.inPlace;
    told->known.cancel();
    if (pageStands) {
        // The page that stopped waiting takes it; one that goes before it did leaves it here.
        QCoro::Task<void> until = untilAny({told->claimed, told->released, page});
        co_await ownerless(std::move(until));
        if (told->claimed.isCancelled())
            co_return;
    }
    // A forced logout named it as it stood, on the sign-in page the user is on now, or the wait
    // for the pages' words said it over the window.
    if (write->ending().namedOnSignIn || write->ending().saidOverWindow)
        co_return;
    // Under a logout it is said where the user ends up: on the sign-in page, or over the window
    // once more should the logout leave the user signed in.
    if (PendingWrites::instance().watched()) {
        write->leaveUntold(v.late);
        co_return;
    }
    if (!v.late.isEmpty())
        DialogUtil::sayByItself(v.late);
}

// Ends the road's part in a write as its change() ends: what it did not say is the teller's.
struct Releasing {
    std::shared_ptr<ChangeTold> told;
    ~Releasing() { told->released.cancel(); }
};

} // namespace

QString SaveRoad::keyOf(const ChangeSteps &steps)
{
    if (!steps.getMethod.isEmpty() && !steps.recordId.isEmpty())
        return BillKinds::recordKey(steps.getMethod, steps.recordId);
    const QString id = steps.recordId.isEmpty() ? rowText(steps.body, "id") : steps.recordId;
    return BillKinds::recordKey(steps.method, id);
}

bool SaveRoad::refused(const QString &why)
{
    if (why.isEmpty())
        return false;
    MessageUtil::showErrorMessage(why);
    return true;
}

bool SaveRoad::mayChange(const ChangeSteps &steps) { return !refused(Util::writeRefusalOn(keyOf(steps), steps.verb)); }

QString SaveRoad::heldKey() const
{
    if (m_host.roadAdding())
        return {};
    return BillKinds::recordKey(entityOf(m_host.roadFinder()), rowText(m_host.roadHeld(), "id"));
}

QString SaveRoad::refusalOnHeld(const QString &action) const { return Util::writeRefusalOn(heldKey(), action); }

QCoro::Task<SaveRoad::Fate> SaveRoad::change(ChangeSteps steps)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    // Its question may have been open while a write on the same one began elsewhere.
    if (!mayChange(steps))
        co_return Fate::Failed;
    const SaveNoun noun = m_host.roadFinder().noun;
    const QString named = namedNoun(noun, m_host.roadNameOf(steps.record));
    const auto run = std::make_shared<RunToEnd<Row>>();
    const auto told = std::make_shared<ChangeTold>();
    const Releasing releasing{told};
    // The write from its post to what its read back found, named as its outcomes name it. What
    // became of it is said by the page or its teller, an answer lost included.
    auto write = std::make_shared<PendingWrites::Scope>(steps.verb, named);
    if (const QString key = keyOf(steps); !key.isEmpty())
        write->keyedBy(key);
    write->toldByHolder();
    write->foundIn(where());
    told->write = write;
    // When it went out, unless the HTTP layer tells it closer.
    const qint64 startedAt = AppError::nowMs();
    bool stopped = false;
    {
        RequestWait wait({}, WaitText("正在%1%2…", steps.verb, noun.noun));
        wait.follow(page);
        QCoro::Task<void> writing = runWrite(steps.method, steps.body, write, run);
        Q_UNUSED(writing);
        // Whatever the page does next (its user stops waiting, leaves, reloads), what became of
        // the write is said once.
        QCoro::Task<void> telling =
            tell(run, page, ChangeWords{steps.verb, steps.getMethod, steps.recordId, steps.done, named, noun, where()}, startedAt, write, told);
        Q_UNUSED(telling);
        if (!run->done) {
            QCoro::Task<void> until = untilEither(run->ended, wait.token());
            co_await life(std::move(until));
        }
        stopped = !run->done && wait.stoppedByUser();
    }
    if (page.isCancelled())
        co_return Fate::Failed;
    if (stopped) {
        // Whatever the server shows while the write may still reach it proves nothing: the page
        // says that nobody knows yet; the teller learns what became of it once the request ended
        // and the page shows it then.
        const QString text = named + QStringLiteral("可能已%1：已停止等待，但%1请求已发给服务器，还没有收到它的回应。").arg(steps.verb);
        write.reset();
        co_return co_await life(handOver(std::move(steps), told, text));
    }
    if (!run->failure) {
        write.reset();
        co_return co_await life(settleChange(std::move(steps), Fate::Done, Row(), QString(), QString(), told));
    }
    if (!mayHaveArrived(run->failure)) {
        // Not done: the server's refusal, or it was never reached.
        told->claimed.cancel();
        write.reset();
        MessageUtil::showErrorMessage(run->failure);
        co_return Fate::Failed;
    }
    // It went out and no answer came, and its request has ended: what the server holds now tells.
    const QString lost = QStringLiteral("%1时服务器没有回应。").arg(steps.verb);
    const qint64 sentAt = sentAtOf(run->failure).value_or(startedAt);
    co_return co_await life(readBack(std::move(steps), lost, sentAt, std::move(write), told));
}

QCoro::Task<SaveRoad::Fate> SaveRoad::readBack(ChangeSteps steps, QString lost, std::optional<qint64> sentAtMs,
                                               std::shared_ptr<PendingWrites::Scope> write, std::shared_ptr<ChangeTold> told)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    const SaveNoun noun = m_host.roadFinder().noun;
    const ChangeWords w{steps.verb, steps.getMethod, steps.recordId, steps.done, namedNoun(noun, m_host.roadNameOf(steps.record)), noun, where()};
    for (;;) {
        // The read runs to its end whatever the wait: should the page stop waiting for it or go,
        // its answer is the one said.
        const std::shared_ptr<RunToEnd<Row>> asked = readToEnd(steps.getMethod, steps.recordId);
        told->read = asked;
        bool stopped = false;
        {
            RequestWait wait({}, WaitText("正在向服务器确认这%1%2是否已%3…", noun.measure, noun.noun, steps.verb));
            wait.follow(page);
            if (!asked->done) {
                QCoro::Task<void> until = untilEither(asked->ended, wait.token());
                co_await life(std::move(until));
            }
            stopped = !asked->done && wait.stoppedByUser();
        }
        if (stopped) {
            // The read goes on without the page's wait: what it finds is said when it comes.
            write.reset();
            const QString text = w.named + QStringLiteral("可能已%1：%1请求已发给服务器，但没有收到它的回应，也无法确认。\n原因：已停止等待服务器的回应").arg(steps.verb);
            co_return co_await life(handOver(std::move(steps), told, text));
        }
        told->read.reset();
        const Verdict v = judge(w, Reading{asked->value, asked->failure, false}, lost, sentAtMs);
        if (v.early) {
            const QString now = w.deleting() ? QStringLiteral("服务器上这%1%2现在还在").arg(noun.measure, w.named)
                                             : QStringLiteral("服务器上这%1%2还没有%3").arg(noun.measure, w.named, steps.verb);
            std::function<WaitText(qint64)> say = [now, verb = steps.verb](qint64 seconds) {
                return WaitText("%1，但%2请求可能仍在处理。\n%3 秒后再向服务器确认一次。", now, verb, QString::number(seconds));
            };
            QCoro::Task<bool> counting = countDown(v.leftMs, std::move(say), page);
            const bool stopped = co_await life(std::move(counting));
            if (stopped) {
                write.reset();
                const QString text = w.named + QStringLiteral("可能已%1：%1请求已发给服务器，但没有收到它的回应，也无法确认。\n原因：已停止等待，%1请求可能仍在处理").arg(steps.verb);
                co_return co_await life(handOver(std::move(steps), told, text));
            }
            // The server can no longer act on it: the next read tells.
            sentAtMs.reset();
            continue;
        }
        if (v.fate == Fate::Done || v.fate == Fate::NotDone)
            settleWrite(*write, v.fate);
        else
            write->standBy();
        write.reset();
        co_return co_await life(settleChange(std::move(steps), v.fate, v.record, v.inPlace, v.said, told));
    }
}

QCoro::Task<SaveRoad::Fate> SaveRoad::handOver(ChangeSteps steps, std::shared_ptr<ChangeTold> told, QString text)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    // The teller learns it from now on; the page says that nobody knows yet, and that it will be
    // told: a host without a place for it says it in a dialog.
    told->handedOver.cancel();
    text += QStringLiteral("\n有了回应会再告诉您。");
    const QString said = m_host.roadShowsUnknownInPlace() ? QString() : text;
    QCoro::Task<Fate> unknown = settleChange(steps, Fate::Unknown, Row(), text, said, nullptr);
    co_await life(std::move(unknown));
    if (!told->known.isCancelled()) {
        QCoro::Task<void> until = untilEither(told->known, page);
        co_await life(std::move(until));
    }
    if (page.isCancelled())
        co_return Fate::Failed;
    if (told->fate == Fate::Failed) {
        // Refused or never sent: said as a refusal. The page no longer says that nobody knows
        // yet: it shows the one written to as the read found it, or says in its place why it
        // could not be read, as a load that failed, with its 重试.
        told->claimed.cancel();
        if (!told->said.isEmpty() && !told->saidOverWindow())
            DialogUtil::sayByItself(told->said);
        if (told->record.is_object()) {
            QCoro::Task<void> showing = m_host.roadShowHeld(told->record);
            co_await life(std::move(showing));
        } else if (!told->inPlace.isEmpty()) {
            QCoro::Task<void> showing = m_host.roadShowUnknown(told->inPlace, false);
            co_await life(std::move(showing));
        }
        co_return Fate::Failed;
    }
    co_return co_await life(settleChange(std::move(steps), told->fate, told->record, told->inPlace, told->said, told));
}

namespace {

// A word said now, or (`late`) one that comes by itself, long after the user's act: what became
// of a write she stopped waiting for.
void sayWord(const QString &said, bool late)
{
    if (late)
        DialogUtil::sayByItself(said);
    else
        DialogUtil::showTextDialog(said);
}

// Says its word as it goes, however the step it outlives ended: the page's going ends that step
// as cancelled, and the word still has to be said, over the page left for.
struct SaidOnTheWayOut {
    QString said;
    bool late = false;
    ~SaidOnTheWayOut()
    {
        if (!said.isEmpty())
            sayWord(said, late);
    }
};

} // namespace

QCoro::Task<SaveRoad::Fate> SaveRoad::settleChange(ChangeSteps steps, Fate fate, Row record, QString inPlace, QString said,
                                                   std::shared_ptr<ChangeTold> told)
{
    // What each outcome makes of the page, for every host alike. Nothing of the road is touched
    // after the page's own step: a delete done closes the page.
    if (m_host.roadPageToken().isCancelled())
        co_return Fate::Failed;
    // The page says what became of the write from here: the teller of the window does not. Named
    // on the sign-in page by a forced logout, the page goes with the rest; said over the window by
    // the wait for the pages' words, it is not said again, but the page, which may stay (a page
    // kept the window, the logout did not go), shows what the server holds.
    if (told) {
        if (told->namedOnSignIn())
            co_return Fate::Failed;
        if (told->saidOverWindow())
            said.clear();
        told->claimed.cancel();
    }
    const PageLife life(m_host.roadPageToken());
    // A page that closes once it is done says the word over the page left for, after it went;
    // every other word is read first, with the page as it stands: what the page does next (shows
    // it anew, reads its rows again) may wait long or be left by Esc, and would take it along.
    const bool after = fate == Fate::Done && steps.closesPage;
    // Known after the user stopped waiting for it: the word comes by itself.
    const bool late = told && told->handedOver.isCancelled();
    if (!said.isEmpty() && !after) {
        QCoro::Task<bool> telling = late ? DialogUtil::sayByItself(said) : DialogUtil::showTextDialog(said);
        co_await life(std::move(telling));
    }
    switch (fate) {
    case Fate::Done:
        if (steps.afterDone) {
            // The page's own step waits through the page's life itself. A delete done closes the
            // page, its life ending inside the step: nothing of the page or the road is touched
            // after it, and the word is said over what stands then, however the step ended.
            QCoro::Task<void> step = steps.afterDone();
            const SaidOnTheWayOut saying{after ? said : QString(), late};
            co_await ownerless(std::move(step));
        } else if (after && !said.isEmpty()) {
            sayWord(said, late);
        }
        break;
    case Fate::NotDone: {
        QCoro::Task<void> showing = m_host.roadShowHeld(std::move(record));
        co_await life(std::move(showing));
        break;
    }
    case Fate::Unknown: {
        QCoro::Task<void> showing = m_host.roadShowUnknown(std::move(inPlace), !steps.done);
        co_await life(std::move(showing));
        break;
    }
    case Fate::Failed:
        break;
    }
    co_return fate;
}
