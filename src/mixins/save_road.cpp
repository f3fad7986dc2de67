#include "mixins/save_road.h"

#include "mixins/leave_question.h"
#include "mixins/page_post.h"
#include "utils/http/app_error.h"
#include "utils/http/pending_writes.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"

#include <QCoroSignal>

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
HttpOptions saveNamed(const SaveRoadHost &host, bool adding, const SaveNoun &noun);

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
        case Beside::Shown:
            m_lastSaveTook = true;
            co_return Saved{Saved::Kind::Taken, Row(), true, nullptr};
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
    std::optional<RequestWait> wait;
    wait.emplace(steps.waitText);
    wait->follow(page);

    // The checks before the save may ask the server too: the save's wait, its text and way out.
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
        wait.emplace(steps.waitText);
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
    Row reply;
    try {
        QCoro::Task<Row> request = postWithPageToken(wait->token(), steps.method(adding), *envelope, saveNamed(m_host, adding, noun));
        if (adding)
            m_unsure = std::move(unsure);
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
        if (steps.refusalAsToast && !toldInADialog(failure, stopped)) {
            MessageUtil::showErrorMessage(failure);
        } else {
            // Not awaited: the page goes on while the dialog is open, which stays until it is read.
            if (const QString text = failureText(failure, stopped, adding, noun); !text.isEmpty())
                DialogUtil::showTextDialog(text);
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
        co_return co_await life(adopt(std::move(settled.record), sent, std::move(present), !settled.chosen, leaving));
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

QCoro::Task<SaveRoad::Outcome> SaveRoad::adopt(Row found, UnsureAdd sent, std::optional<Row> present, bool announce, bool leaving)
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
    if (change.isEmpty()) {
        QCoro::Task<void> becoming = m_host.roadBecome(std::move(found));
        co_await life(std::move(becoming));
        if (announce) {
            // A leave goes on only once its user read what the look found.
            QCoro::Task<bool> telling = DialogUtil::showTextDialog(takenText(line, noun));
            if (leaving)
                co_await life(std::move(telling));
        }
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
    if (!why.isEmpty()) {
        text = foundText + why + QStringLiteral("，本页的内容不能保存到它上面。\n") + kept
            + QStringLiteral("\n选“显示这%2%1”，本页改为显示服务器上的这%2%1。").arg(noun.noun, noun.measure);
        okText = QStringLiteral("显示这%2%1").arg(noun.noun, noun.measure);
    } else {
        text = foundText + QStringLiteral("要把本页现在的内容保存到这%2%1上吗？\n").arg(noun.noun, noun.measure) + kept;
        okText = QStringLiteral("保存到这%2%1").arg(noun.noun, noun.measure);
    }
    QCoro::Task<bool> asked = askSafeByDefault(text, okText, QStringLiteral("留在本页"));
    const bool ok = co_await life(std::move(asked));
    // Saved onto it as the lost press asked (a leave saves with it), now or after 留在本页.
    m_saveOntoExtra = sent.extra;
    if (!ok) {
        // Both kept: the page names the found one from now on, and the next save offers it again.
        m_keptLine = line;
        m_keptId = rowText(found, "id");
        m_keptFound = found;
        m_host.roadKeptBeside(found);
        m_host.roadRepaint();
        co_return Outcome::Kept;
    }
    if (!why.isEmpty()) {
        QCoro::Task<void> becoming = m_host.roadBecome(std::move(found));
        co_await life(std::move(becoming));
        co_return page.isCancelled() ? Outcome::Stop : Outcome::Shown;
    }
    carryOnto(found);
    co_return Outcome::Carry;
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
    const bool bills = m_host.roadFinder().kind != nullptr;
    return (bills ? QStringLiteral("“%1”的单据列表") : QStringLiteral("“%1”的列表")).arg(m_host.roadKindName());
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
    const SaveNoun noun = m_host.roadFinder().noun;
    return QStringLiteral("服务器上已有 %1（上次保存的这%3%2），本页的内容没有保存到它上面").arg(m_keptLine, noun.noun, noun.measure);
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
        text += why + QStringLiteral("，本页的内容不能保存到它上面；选“显示这%2%1”，本页改为显示它，本页的内容不再保留。\n").arg(noun.noun, noun.measure);
        act = QStringLiteral("显示这%2%1").arg(noun.noun, noun.measure);
    }
    // The second one's sentence begins with its button, as the others do, so that it cannot be
    // read as what any save does; it names what clashes then.
    const QString second = QStringLiteral("另存为新") + noun.noun;
    if (clash)
        text += QStringLiteral("选“%1”，本页的内容另存为一%3新%2，服务器上会有两%3编码都是 %4 的%2：本页的编码就是服务器上这%3%2的编码。")
                    .arg(second, noun.noun, noun.measure, storedCode);
    else
        text += QStringLiteral("选“%1”，本页的内容另存为一%3新%2，服务器上会有两%3%2。").arg(second, noun.noun, noun.measure);
    // The one kept is what the act button, one Tab from the default, goes to: Tab, Enter saves no
    // second one. The second one is the extra at the card's left, picked only on purpose; Enter,
    // Esc and the first focus post nothing.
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
            m_keptLine.clear();
            m_keptId.clear();
            m_keptFound = Row();
            QCoro::Task<void> becoming = m_host.roadBecome(found);
            co_await life(std::move(becoming));
            co_return page.isCancelled() ? Beside::Stop : Beside::Shown;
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

QCoro::Task<SaveRoad::Leaving> SaveRoad::leave(bool forTheWindow)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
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
    QCoro::Task<Leaving> leaving = leave(forTheWindow);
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

HttpOptions saveNamed(const SaveRoadHost &host, bool adding, const SaveNoun &noun)
{
    HttpOptions options;
    options.writeOf = adding ? newOneOf(host, noun) : namedNoun(noun, host.roadNameOf(host.roadHeld()));
    return options;
}

// A write to a saved one, running to its end whether anyone waits for it or not: its own token,
// so that neither 停止等待 nor the page's going cuts it; only its answer, or the HTTP layer's
// time-outs, end it.
QCoro::Task<void> runWrite(QString method, Row body, std::shared_ptr<PendingWrites::Scope> write, std::shared_ptr<RunToEnd<Row>> run)
{
    const CancelToken own;
    HttpOptions options;
    options.write = std::move(write);
    QCoro::Task<Row> request = postWithPageToken(own, std::move(method), std::move(body), std::move(options));
    co_await ownerless(runToEnd(std::move(request), std::move(run)));
}

// What the read back found became of a write whose answer was lost, for whoever names the write
// later (the sign-in page after a logout the server forced), and the write's end: until then it
// was on its way, and the window's close and a logout waited for it as for its request. Done
// overrides what the request said, and not done an answer that did not come; unknown leaves it.
void settleWrite(std::shared_ptr<PendingWrites::Scope> &write, SaveRoad::Fate fate)
{
    using Kind = PendingWrites::Ending::Kind;
    if (!write)
        return;
    if (fate == SaveRoad::Fate::Done)
        write->ended(Kind::Done);
    else if (fate == SaveRoad::Fate::NotDone && write->ending().kind == Kind::NoAnswer)
        write->ended(Kind::Refused);
    write.reset();
}

// What a write's end needs to be told without its page: copies, as the page and its road may be
// gone by then.
struct LateTell {
    QString verb;
    QString getMethod;
    QString recordId;
    std::function<bool(const Row &)> done; // none: a delete
    QString named;
    SaveNoun noun;
    QString where;
    qint64 startedAt = 0;
};

// What became of the write, said over the window once its request ended, when the page that
// waited for it went before (its user stopped waiting and left): the page is not there to say it,
// and an outcome once known is said. Named, as it may come over any page. A logout the server
// forced names the writes on their way on the sign-in page instead.
// `write`: the write, on its way until this read tells what became of it, as the page's own read
// back would have: the window's close and a logout wait for it.
QCoro::Task<void> tellOnceThePageWent(std::shared_ptr<RunToEnd<Row>> run, CancelToken page, LateTell late,
                                      std::shared_ptr<PendingWrites::Scope> write)
{
    if (!run->done) {
        const CancelToken ended = run->ended;
        co_await ownerless(qCoro(ended.state(), &CancelTokenState::cancelled));
    }
    // A page still there when the write ended says it itself.
    if (!page.isCancelled() || PendingWrites::instance().watched())
        co_return;
    const SaveNoun &noun = late.noun;
    QString text;
    if (!run->failure) {
        text = QStringLiteral("服务器已回应：这%1%2已%3。").arg(noun.measure, late.named, late.verb);
    } else if (!mayHaveArrived(run->failure)) {
        if (PageLife::isCancellation(run->failure))
            co_return;
        text = late.named + QStringLiteral("没有%1：").arg(late.verb) + MessageUtil::errorString(run->failure);
    } else {
        // It went out and no answer came: what the server holds now tells, as far as it can.
        const bool deleting = !late.done;
        Row idBody = Row::object();
        idBody["id"] = toStd(late.recordId);
        Row reply;
        std::exception_ptr failure;
        try {
            const CancelToken own;
            QCoro::Task<Row> reading = postWithPageToken(own, late.getMethod, idBody);
            reply = co_await ownerless(std::move(reading));
        } catch (...) {
            PageLife::rethrowCancelled();
            failure = std::current_exception();
        }
        const bool there = !failure && reply.is_object() && rowText(reply, "id") == late.recordId;
        const bool gone = !failure ? !there : saysNoSuchRecord(failure);
        const QString lost = QStringLiteral("%1时服务器没有回应。").arg(late.verb);
        const bool settled = stillArrivingMs(sentAtOf(run->failure).value_or(late.startedAt)) <= 0;
        if (deleting && gone) {
            settleWrite(write, SaveRoad::Fate::Done);
            text = lost + QStringLiteral("这%1%2已经不在服务器上，删除已完成。").arg(noun.measure, late.named);
        } else if (there && !deleting && late.done(reply)) {
            settleWrite(write, SaveRoad::Fate::Done);
            text = lost + QStringLiteral("服务器上这%1%2已%3。").arg(noun.measure, late.named, late.verb);
        } else if (there && settled) {
            settleWrite(write, SaveRoad::Fate::NotDone);
            text = lost + QStringLiteral("服务器上这%1%2没有%3。").arg(noun.measure, late.named, late.verb);
        } else {
            text = late.named + QStringLiteral("可能已%1：%1请求已发给服务器，但没有收到它的回应，也无法确认。\n请稍后到%2里查看。").arg(late.verb, late.where);
        }
    }
    write.reset();
    DialogUtil::showTextDialog(text);
}

} // namespace

QCoro::Task<SaveRoad::Fate> SaveRoad::change(ChangeSteps steps)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    const SaveNoun noun = m_host.roadFinder().noun;
    const QString named = namedNoun(noun, m_host.roadNameOf(steps.record));
    const auto run = std::make_shared<RunToEnd<Row>>();
    // The write from its post to what its read back found, named as its outcomes name it.
    auto write = std::make_shared<PendingWrites::Scope>(steps.verb, named);
    // When it went out, unless the HTTP layer tells it closer.
    const qint64 startedAt = AppError::nowMs();
    bool stopped = false;
    {
        RequestWait wait(QStringLiteral("正在%1%2…").arg(steps.verb, noun.noun));
        wait.follow(page);
        QCoro::Task<void> writing = runWrite(steps.method, steps.body, write, run);
        Q_UNUSED(writing);
        // Should the page go before the write ended, its outcome is said all the same.
        QCoro::Task<void> telling = tellOnceThePageWent(
            run, page, LateTell{steps.verb, steps.getMethod, steps.recordId, steps.done, named, noun, where(), startedAt}, write);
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
        // says that nobody knows yet, and reads what the server holds once the request ended.
        const QString text = named
            + QStringLiteral("可能已%1：已停止等待，但%1请求已发给服务器，还没有收到它的回应。\n请求结束后，本页会再向服务器确认这%2%3。")
                  .arg(steps.verb, noun.measure, noun.noun);
        const QString said = m_host.roadShowsUnknownInPlace() ? QString() : text;
        QCoro::Task<Fate> unknown = settleChange(steps, Fate::Unknown, Row(), text, said);
        co_await life(std::move(unknown));
        if (!run->done) {
            QCoro::Task<void> until = untilEither(run->ended, page);
            co_await life(std::move(until));
        }
        if (page.isCancelled())
            co_return Fate::Failed;
    }
    if (!run->failure) {
        write.reset();
        const QString said = stopped ? QStringLiteral("服务器已回应：这%1%2已%3。").arg(noun.measure, named, steps.verb) : QString();
        co_return co_await life(settleChange(std::move(steps), Fate::Done, Row(), QString(), said));
    }
    QString lost = QStringLiteral("%1时服务器没有回应。").arg(steps.verb);
    std::optional<qint64> sentAt;
    if (mayHaveArrived(run->failure)) {
        sentAt = sentAtOf(run->failure).value_or(startedAt);
    } else {
        // Not done: the server's refusal, or it was never reached.
        if (!stopped) {
            write.reset();
            MessageUtil::showErrorMessage(run->failure);
            co_return Fate::Failed;
        }
        // The page said it did not know: what the server holds is shown again.
        lost = QStringLiteral("服务器没有%1：%2。").arg(steps.verb, MessageUtil::errorString(run->failure));
    }
    // It went out and no answer came, and its request has ended: what the server holds now tells.
    co_return co_await life(readBack(std::move(steps), lost, sentAt, std::move(write)));
}

QCoro::Task<SaveRoad::Fate> SaveRoad::readBack(ChangeSteps steps, QString lost, std::optional<qint64> sentAtMs,
                                               std::shared_ptr<PendingWrites::Scope> write)
{
    const CancelToken page = m_host.roadPageToken();
    const PageLife life(page);
    const SaveNoun noun = m_host.roadFinder().noun;
    const QString named = namedNoun(noun, m_host.roadNameOf(steps.record));
    const bool deleting = !steps.done;
    Row idBody = Row::object();
    idBody["id"] = toStd(steps.recordId);
    QString cause;
    for (;;) {
        QCoro::Task<WaitedPost> reading = postUnderWait(
            QStringLiteral("正在向服务器确认这%1%2是否已%3…").arg(noun.measure, noun.noun, steps.verb), page, steps.getMethod, idBody);
        const WaitedPost read = co_await life(std::move(reading));
        const bool there = !read.failure && read.reply.is_object() && rowText(read.reply, "id") == steps.recordId;
        // The server answered, and holds no such one: that is what gone looks like.
        const bool gone = !read.failure ? !there : !read.stopped && saysNoSuchRecord(read.failure);
        if (deleting && gone) {
            settleWrite(write, Fate::Done);
            const QString said = lost + QStringLiteral("这%1%2已经不在服务器上，删除已完成。").arg(noun.measure, named);
            co_return co_await life(settleChange(std::move(steps), Fate::Done, Row(), QString(), said));
        }
        if (there) {
            const bool done = !deleting && steps.done(read.reply);
            // Not done yet proves nothing while the write may still reach the server: it is read
            // again once it can no longer.
            const qint64 left = done || !sentAtMs ? 0 : stillArrivingMs(*sentAtMs);
            if (left > 0) {
                const QString now = deleting ? QStringLiteral("服务器上这%1%2现在还在").arg(noun.measure, named)
                                             : QStringLiteral("服务器上这%1%2还没有%3").arg(noun.measure, named, steps.verb);
                std::function<QString(qint64)> say = [now, verb = steps.verb](qint64 seconds) {
                    return now + QStringLiteral("，但%1请求可能仍在处理。\n%2 秒后再向服务器确认一次。").arg(verb).arg(seconds);
                };
                QCoro::Task<bool> counting = countDown(left, std::move(say), page);
                const bool stopped = co_await life(std::move(counting));
                if (!stopped) {
                    // The server can no longer act on it: the next read tells.
                    sentAtMs.reset();
                    continue;
                }
                cause = QStringLiteral("已停止等待，%1请求可能仍在处理").arg(steps.verb);
                break;
            }
            if (done) {
                settleWrite(write, Fate::Done);
                const QString said = lost + QStringLiteral("服务器上这%1%2已%3。").arg(noun.measure, named, steps.verb);
                co_return co_await life(settleChange(std::move(steps), Fate::Done, read.reply, QString(), said));
            }
            settleWrite(write, Fate::NotDone);
            const QString said = deleting
                ? lost + QStringLiteral("服务器上这%1%2现在还在，没有删除；页面显示的是它现在的样子。").arg(noun.measure, named)
                : lost + QStringLiteral("服务器上这%1%2没有%3；页面显示的是它现在的样子。").arg(noun.measure, named, steps.verb);
            co_return co_await life(settleChange(std::move(steps), Fate::NotDone, read.reply, QString(), said));
        }
        if (gone) {
            cause = QStringLiteral("服务器上找不到这%1%2").arg(noun.measure, noun.noun);
        } else if (!read.stopped && refusedByServer(read.failure)) {
            // The server said no to the read, in its own words, and not that it holds none: a
            // busy server says no as well, so it tells nothing for sure.
            cause = QStringLiteral("服务器没有给出这%1%2，它的答复：").arg(noun.measure, noun.noun) + MessageUtil::errorString(read.failure);
        } else {
            cause = read.stopped ? QStringLiteral("已停止等待服务器的回应") : MessageUtil::errorString(read.failure);
        }
        break;
    }
    // Neither done nor undone for sure.
    settleWrite(write, Fate::Unknown);
    const QString text = named + QStringLiteral("可能已%1：%1请求已发给服务器，但没有收到它的回应，也无法确认。\n原因：").arg(steps.verb) + cause;
    const QString said = text + (deleting ? QStringLiteral("\n刷新页面可查看它是否还在。") : QStringLiteral("\n刷新页面可查看它现在的样子。"));
    co_return co_await life(settleChange(std::move(steps), Fate::Unknown, Row(), text, said));
}

namespace {

// Says its word as it goes, however the step it outlives ended: the page's going ends that step
// as cancelled, and the word still has to be said, over the page left for.
struct SaidOnTheWayOut {
    QString said;
    ~SaidOnTheWayOut()
    {
        if (!said.isEmpty())
            DialogUtil::showTextDialog(said);
    }
};

} // namespace

QCoro::Task<SaveRoad::Fate> SaveRoad::settleChange(ChangeSteps steps, Fate fate, Row record, QString inPlace, QString said)
{
    // What each outcome makes of the page, for every host alike. Nothing of the road is touched
    // after the page's own step: a delete done closes the page.
    if (m_host.roadPageToken().isCancelled())
        co_return Fate::Failed;
    const PageLife life(m_host.roadPageToken());
    // A page that closes once it is done says the word over the page left for, after it went;
    // every other word is read first, with the page as it stands: what the page does next (shows
    // it anew, reads its rows again) may wait long or be left by Esc, and would take it along.
    const bool after = fate == Fate::Done && steps.closesPage;
    if (!said.isEmpty() && !after) {
        QCoro::Task<bool> telling = DialogUtil::showTextDialog(said);
        co_await life(std::move(telling));
    }
    switch (fate) {
    case Fate::Done:
        if (steps.afterDone) {
            // The page's own step waits through the page's life itself. A delete done closes the
            // page, its life ending inside the step: nothing of the page or the road is touched
            // after it, and the word is said over what stands then, however the step ended.
            QCoro::Task<void> step = steps.afterDone();
            const SaidOnTheWayOut saying{after ? said : QString()};
            co_await ownerless(std::move(step));
        } else if (after && !said.isEmpty()) {
            DialogUtil::showTextDialog(said);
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
