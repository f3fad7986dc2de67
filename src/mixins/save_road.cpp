#include "mixins/save_road.h"

#include "mixins/page_post.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"

#include <QCoroSignal>

using namespace BillSaveOutcome;

// How many of the road's saves and looks run now; `ended` is cancelled when the last one ends.
struct SaveRoad::BusyState {
    int depth = 0;
    CancelToken ended;
};

// Held by a save or a look for its whole run. It keeps its state alive by itself: the page, and
// the road with it, may go while a save unwinds.
struct SaveRoad::Busy {
    std::shared_ptr<BusyState> state;
    explicit Busy(std::shared_ptr<BusyState> s) : state(std::move(s))
    {
        if (state->depth++ == 0)
            state->ended = CancelToken();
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

// Until `a` or `b` is cancelled.
QCoro::Task<void> untilEither(CancelToken a, CancelToken b)
{
    if (a.isCancelled() || b.isCancelled())
        co_return;
    const CancelToken either;
    QObject::connect(a.state(), &CancelTokenState::cancelled, either.state(), [either] { either.cancel(); });
    QObject::connect(b.state(), &CancelTokenState::cancelled, either.state(), [either] { either.cancel(); });
    co_await qCoro(either.state(), &CancelTokenState::cancelled);
}

QString stoppedChecksText(const SaveNoun &noun)
{
    return QStringLiteral("%1未保存：已停止等待保存前的检查。").arg(noun.noun);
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
    // Read anew after every wait: another save may have begun meanwhile (only while the page is
    // there is the road).
    while (!page.isCancelled() && m_busy->depth > 0) {
        const CancelToken ended = m_busy->ended;
        co_await untilEither(ended, page);
    }
}

QCoro::Task<std::optional<Row>> SaveRoad::presentEnvelope(Row extra, bool quiet)
{
    // What cannot be built cannot be compared: none.
    try {
        QCoro::Task<std::optional<Row>> building = m_host.roadEnvelope(std::move(extra), quiet);
        std::optional<Row> built = co_await std::move(building);
        co_return built;
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<SaveRoad::Saved> SaveRoad::save(SaveSteps steps)
{
    const CancelToken page = m_host.roadPageToken();
    co_await joinIdle();
    if (page.isCancelled())
        co_return Saved{};
    const Busy busy(m_busy);
    // Staying to save again: leaving asks again.
    m_leaveChosen = false;
    m_lastSaveTook = false;
    if (steps.settleFirst && m_host.roadAdding() && m_unsure) {
        // What the page would send now, told apart from what the lost save sent.
        std::optional<Row> present = co_await presentEnvelope(steps.extra, false);
        if (page.isCancelled())
            co_return Saved{};
        const Outcome settled = co_await settle(std::move(present), false);
        if (page.isCancelled())
            co_return Saved{};
        if (settled == Outcome::Taken) {
            m_lastSaveTook = true;
            co_return Saved{Saved::Kind::Taken, Row(), true, nullptr};
        }
        // Carry: the page holds the one found and saves onto it as an edit; PostNew: nothing
        // arrived, or the user chose to post anew.
        if (settled != Outcome::Carry && settled != Outcome::PostNew)
            co_return Saved{};
    }
    co_return co_await post(std::move(steps));
}

QCoro::Task<SaveRoad::Saved> SaveRoad::post(SaveSteps steps)
{
    const CancelToken page = m_host.roadPageToken();
    const AddFinder finder = m_host.roadFinder();
    const SaveNoun noun = finder.noun;
    Saved saved;
    std::optional<WriteWait> wait;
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
            checked = co_await wait->race(std::move(running));
            if (!checked || !*checked)
                break;
        }
    } catch (...) {
        m_checkToken.reset();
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

    std::optional<Row> envelope;
    try {
        QCoro::Task<std::optional<Row>> building = m_host.roadEnvelope(steps.extra, false);
        envelope = co_await std::move(building);
    } catch (...) {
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

    if (!steps.settleFirst && m_host.roadAdding() && m_unsure) {
        // The last save of this one may have arrived: it is looked for before anything is posted,
        // against what the checks let through.
        wait.reset();
        const Outcome settled = co_await settle(envelope, false);
        if (page.isCancelled())
            co_return saved;
        if (settled == Outcome::Taken) {
            m_lastSaveTook = true;
            saved.kind = Saved::Kind::Taken;
            saved.adding = true;
            co_return saved;
        }
        if (settled != Outcome::Carry && settled != Outcome::PostNew)
            co_return saved;
        // Carried onto the one found: the edit names it, as a body made now would.
        if (settled == Outcome::Carry)
            (*envelope)["id"] = toStd(m_carriedOnto);
        wait.emplace(steps.waitText);
        wait->follow(page);
    }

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
            fence = co_await std::move(reading);
        } catch (...) {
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
        unsure.fence = std::move(fence);
        // The post goes all the same; a later look says that it cannot place what it finds, and why.
        if (fenceFailure)
            unsure.fenceFailure = MessageUtil::errorString(fenceFailure);
    }

    Row reply;
    try {
        QCoro::Task<Row> request = postWithPageToken(wait->token(), steps.method(adding), *envelope);
        if (adding)
            m_unsure = std::move(unsure);
        reply = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool stopped = wait->stoppedByUser();
    wait.reset();
    if (page.isCancelled())
        co_return saved;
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
    // A copy: what the look works from stays whatever becomes of the page meanwhile.
    const UnsureAdd sent = *m_unsure;
    SettleSteps steps;
    steps.finder = m_host.roadFinder();
    if (leaving) {
        steps.leaving = true;
        steps.undecided = [this] { return leaveOrStay(); };
    }
    QCoro::Task<Settlement> settling = settleUnsureAdd(sent, std::move(steps), page);
    Settlement settled = co_await std::move(settling);
    if (page.isCancelled())
        co_return Outcome::Stop;
    switch (settled.settled) {
    case Settled::Taken:
        co_return co_await adopt(std::move(settled.record), sent, std::move(present), !settled.chosen);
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
    const AddFinder finder = m_host.roadFinder();
    const SaveNoun noun = finder.noun;
    const QString line = finder.line(found);
    // The lost save is settled: whatever the user chooses below, the one found is known, and never
    // the one of a later look.
    m_unsure.reset();
    noteAdded(rowText(found, "id"));
    const QString change = present ? changeSince(rowValue(sent.envelope, "data"), rowValue(*present, "data")) : QString();
    if (change.isEmpty()) {
        QCoro::Task<void> becoming = m_host.roadBecome(std::move(found));
        co_await std::move(becoming);
        if (page.isCancelled())
            co_return Outcome::Stop;
        if (announce)
            DialogUtil::showTextDialog(takenText(line, noun));
        co_return Outcome::Taken;
    }
    // The page holds more than was sent: the user says what becomes of it. Enter keeps both, the
    // found one untouched and the page's content on the page, unsaved; neither is lost.
    const QString foundText = QStringLiteral("上次保存时服务器没有回应，但%1已经保存在服务器上：\n").arg(noun.noun) + line
        + QLatin1Char('\n') + change + QStringLiteral("。\n");
    const QString kept = QStringLiteral("选“留在本页”，服务器上的这%2%1不作改动，本页的内容留在本页、没有保存，再次保存会另存为一%2新%1。")
                             .arg(noun.noun, noun.measure);
    const QString why = m_host.roadWhyNotEditable(found);
    BaseDialogOptions options;
    options.canCancel = true;
    options.cancelIsDefault = true;
    options.cancelText = QStringLiteral("留在本页");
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
    QCoro::Task<bool> asked = DialogUtil::showBaseDialog(DialogContent::fromText(text), okText, QStringLiteral("提示信息"), options);
    const bool ok = co_await std::move(asked);
    if (page.isCancelled())
        co_return Outcome::Stop;
    if (!ok)
        co_return Outcome::Kept;
    if (!why.isEmpty()) {
        QCoro::Task<void> becoming = m_host.roadBecome(std::move(found));
        co_await std::move(becoming);
        co_return page.isCancelled() ? Outcome::Stop : Outcome::Taken;
    }
    m_carriedOnto = rowText(found, "id");
    m_host.roadCarryOnto(found);
    co_return Outcome::Carry;
}

QCoro::Task<Settled> SaveRoad::leaveOrStay()
{
    const CancelToken page = m_host.roadPageToken();
    const SaveNoun noun = m_host.roadFinder().noun;
    BaseDialogOptions options;
    options.canCancel = true;
    options.cancelText = QStringLiteral("留在本页");
    // Leaving cannot be undone: Enter stays.
    options.cancelIsDefault = true;
    const QString text = QStringLiteral("上次保存时服务器没有回应，这%2%1可能已经保存在服务器上。\n"
                                        "离开后请到%3里查看，不要重新录入；留在本页再次保存时，会先向服务器查询这%2%1。")
                             .arg(noun.noun, noun.measure, m_host.roadWhere());
    QCoro::Task<bool> dialog = DialogUtil::showBaseDialog(DialogContent::fromText(text), QStringLiteral("离开本页"),
                                                          QStringLiteral("提示信息"), options);
    const bool leave = co_await std::move(dialog);
    if (!leave || page.isCancelled())
        co_return Settled::Stop;
    m_leaveChosen = true;
    co_return Settled::Leave;
}

QCoro::Task<SaveRoad::Leaving> SaveRoad::leave()
{
    const CancelToken page = m_host.roadPageToken();
    // A save or a look of this page still runs: its end decides (one look at a time).
    co_await joinIdle();
    if (page.isCancelled())
        co_return Leaving::Stay;
    if (!m_host.roadAdding() || !m_unsure)
        co_return Leaving::Ask;
    if (m_leaveChosen)
        co_return Leaving::Go;
    const Busy busy(m_busy);
    // What the page would send now for the press that was lost: a found one it differs from may
    // take it (the page then stays).
    std::optional<Row> present = co_await presentEnvelope(m_unsure->extra, true);
    if (page.isCancelled())
        co_return Leaving::Stay;
    const Outcome settled = co_await settle(std::move(present), true);
    if (page.isCancelled())
        co_return Leaving::Stay;
    switch (settled) {
    case Outcome::PostNew:
        co_return Leaving::Ask;
    case Outcome::Leave:
        co_return Leaving::Go;
    case Outcome::Taken:
        // The page shows the one that is on the server: leaving it now loses nothing.
    case Outcome::Carry:
        // The page is that one now with the user's later content on it, still to be saved.
    case Outcome::Kept:
    case Outcome::Stop:
        break;
    }
    co_return Leaving::Stay;
}

QString SaveRoad::unsavedWorkText(const QString &which, bool unsaved) const
{
    if (m_host.roadAdding() && m_unsure)
        return which + QStringLiteral("：上次保存没有收到服务器的回应，可能已经保存，请到%1里查看，不要重新录入").arg(m_host.roadWhere());
    if (unsaved)
        return which + QStringLiteral("：修改没有保存");
    return QString();
}

QCoro::Task<SaveRoad::Changed> SaveRoad::change(ChangeSteps steps)
{
    const CancelToken page = m_host.roadPageToken();
    const SaveNoun noun = m_host.roadFinder().noun;
    Changed changed;
    Row idBody = Row::object();
    idBody["id"] = toStd(steps.recordId);
    QCoro::Task<WaitedPost> writing =
        postUnderWait(QStringLiteral("正在%1%2…").arg(steps.verb, noun.noun), page, steps.method, std::move(steps.body));
    const WaitedPost written = co_await std::move(writing);
    if (page.isCancelled())
        co_return changed;
    if (!written.failure) {
        changed.fate = Fate::Done;
        co_return changed;
    }
    if (!mayHaveArrived(written.failure)) {
        // Not done: the server's refusal, or it was never reached.
        if (written.stopped)
            DialogUtil::showTextDialog(QStringLiteral("%1未%2：已停止等待服务器的回应").arg(noun.noun, steps.verb));
        else
            MessageUtil::showErrorMessage(written.failure);
        co_return changed;
    }
    // It went out and no answer came: what the server holds now tells.
    QCoro::Task<WaitedPost> reading = postUnderWait(
        QStringLiteral("正在向服务器确认这%1%2是否已%3…").arg(noun.measure, noun.noun, steps.verb), page, steps.getMethod, idBody);
    const WaitedPost read = co_await std::move(reading);
    if (page.isCancelled())
        co_return changed;
    const bool deleting = !steps.done;
    const QString lost = QStringLiteral("%1时服务器没有回应。").arg(steps.verb);
    const QString gone = lost + QStringLiteral("这%1%2已经不在服务器上，删除已完成。").arg(noun.measure, noun.noun);
    QString cause;
    if (!read.failure) {
        const bool there = read.reply.is_object() && rowText(read.reply, "id") == steps.recordId;
        if (deleting && !there) {
            DialogUtil::showTextDialog(gone);
            changed.fate = Fate::Done;
            co_return changed;
        }
        if (there) {
            changed.record = read.reply;
            if (deleting) {
                changed.fate = Fate::NotDone;
                DialogUtil::showTextDialog(lost + QStringLiteral("服务器上这%1%2现在还在，没有删除；页面显示的是它现在的样子。").arg(noun.measure, noun.noun));
            } else if (steps.done(read.reply)) {
                changed.fate = Fate::Done;
                DialogUtil::showTextDialog(lost + QStringLiteral("服务器上这%1%2已%3。").arg(noun.measure, noun.noun, steps.verb));
            } else {
                changed.fate = Fate::NotDone;
                DialogUtil::showTextDialog(lost + QStringLiteral("服务器上这%1%2没有%3；页面显示的是它现在的样子。").arg(noun.measure, noun.noun, steps.verb));
            }
            co_return changed;
        }
        cause = QStringLiteral("服务器上找不到这%1%2").arg(noun.measure, noun.noun);
    } else if (!read.stopped && refusedByServer(read.failure)) {
        // The server answers, and no longer gives the record: its own words say why.
        cause = MessageUtil::errorString(read.failure);
        if (deleting) {
            DialogUtil::showTextDialog(gone + QStringLiteral("\n服务器的答复：") + cause);
            changed.fate = Fate::Done;
            co_return changed;
        }
    } else {
        cause = read.stopped ? QStringLiteral("已停止等待服务器的回应") : MessageUtil::errorString(read.failure);
    }
    // Neither done nor undone for sure.
    changed.fate = Fate::Unknown;
    changed.text = noun.noun + QStringLiteral("可能已%1：%1请求已发给服务器，但没有收到它的回应，也无法确认。\n原因：").arg(steps.verb) + cause;
    DialogUtil::showTextDialog(changed.text + (deleting ? QStringLiteral("\n刷新页面可查看它是否还在。") : QStringLiteral("\n刷新页面可查看它现在的样子。")));
    co_return changed;
}
