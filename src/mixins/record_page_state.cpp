#include "mixins/record_page_state.h"

#include "mixins/bill_kind.h"
#include "mixins/bill_save_outcome.h"
#include "mixins/detail_change_sink.h"
#include "mixins/leave_question.h"
#include "mixins/page_post.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/debounce.h"
#include "utils/text/text_editing_controller.h"

#include <QDateTime>
#include <cmath>
#include <map>

namespace {

// By default a notice goes to the list page named by "_fromState"; tests may install their own.
bool notifyOpeningList(const Row &fromState, const Row &change)
{
    Row args = Row::object();
    args[DetailChangeSink::routeArgKey] = fromState;
    return DetailChangeSink::notify(args, change);
}

RecordPageState::ChangeNotifier &changeNotifier()
{
    static RecordPageState::ChangeNotifier n = notifyOpeningList;
    return n;
}

Row idMap(const QString &id)
{
    Row m = Row::object();
    m["id"] = toStd(id);
    return m;
}

Row auditBody(const QString &id)
{
    Row m = idMap(id);
    m["state"] = 1;
    return m;
}

// What the look for an unsure bill needs of its kind: the entity's list and record methods. Kept
// for the program's life, as the look's coroutines hold it.
const BillKind &lookKind(const QString &entity)
{
    static std::map<QString, BillKind> kinds;
    auto it = kinds.find(entity);
    if (it == kinds.end()) {
        BillKind kind;
        kind.appId = entity;
        it = kinds.emplace(entity, std::move(kind)).first;
    }
    return it->second;
}

} // namespace

RecordPageState::RecordPageState(QObject *parent) : QObject(parent) {}

RecordPageState::~RecordPageState()
{
    endLife();
}

// Not a coroutine itself: its frame would hold `this` past the page's end.
QCoro::Task<Row> RecordPageState::post(QString method, Row body) const
{
    return postWithPageToken(m_pageToken, std::move(method), std::move(body));
}

QString RecordPageState::permAppId() const
{
    return QStringLiteral("app_") + entityName();
}

QCoro::Task<void> RecordPageState::initPerms()
{
    if (!perms.empty())
        co_return;
    const PageLife self = life();
    const CancelToken token = m_pageToken;
    Row reply = co_await AppUtil::getClientAppUserPerms(permAppId(), token);
    if (!self)
        throw AppError::cancelled();
    perms = reply.is_object() ? reply : Row::object();
    rebuild();
}

void RecordPageState::setEditable(bool value)
{
    // What the user is about to type must not be replaced by a load that started before.
    if (value)
        ++m_loadGeneration;
    editable = value;
    rebuild();
}

void RecordPageState::setNewState(bool on)
{
    if (on && !mayTurnStateOn()) {
        MessageUtil::showToast(QStringLiteral("没有审核权限"));
        return;
    }
    state = on ? 1 : 0;
    rebuild();
}

QCoro::Task<bool> RecordPageState::onWillPop()
{
    if (!editable)
        co_return true;
    co_return co_await LeaveQuestion::askLeave(LeaveQuestion::Over::Unsaved);
}

bool RecordPageState::canAdd() const { return permCanAdd(perms); }
bool RecordPageState::canEdit() const { return permCanSet(perms); }
bool RecordPageState::canDel() const { return permCanDel(perms); }

QCoro::Task<void> RecordPageState::refresh()
{
    if (!canRefresh())
        co_return;
    co_await reload(false);
}

QCoro::Task<bool> RecordPageState::runAction(QString key)
{
    // Nothing of a record that is not there can be edited, saved, deleted, audited or copied.
    static const QSet<QString> needRecord{QStringLiteral("edit"), QStringLiteral("save"), QStringLiteral("delete"),
                                          QStringLiteral("audit"), QStringLiteral("copy")};
    if (recordMissing() && needRecord.contains(key))
        co_return false;
    if (!m_running.isEmpty()) {
        MessageUtil::showToast(busyText());
        co_return false;
    }
    m_running.insert(key);
    const PageLife self = life();
    std::exception_ptr failure;
    try {
        co_await dispatchAction(key);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        m_running.remove(key);
    if (failure)
        MessageUtil::showErrorMessage(failure);
    co_return true;
}

QCoro::Task<void> RecordPageState::dispatchAction(QString key)
{
    if (key == QLatin1String("cancel"))
        co_await cancel();
    else if (key == QLatin1String("save"))
        co_await save();
    else if (key == QLatin1String("add"))
        co_await doAdd();
    else if (key == QLatin1String("edit"))
        setEditable(true);
    else if (key == QLatin1String("delete"))
        co_await doDelete();
    else if (key == QLatin1String("audit"))
        co_await doAudit();
    else if (key == QLatin1String("copy"))
        co_await doCopy();
}

bool RecordPageState::validateForm()
{
    if (formValidator)
        return formValidator();
    bool ok = true;
    auto check = [&](const FormFieldModels &models) {
        for (const FormFieldModel &m : models)
            if (m.validatorFunc && m.effectiveType() == QLatin1String("TextFormField") &&
                m.validatorFunc(m.controller ? m.controller->text() : QString()))
                ok = false;
    };
    if (formIsGrouped()) {
        for (const FormFieldModels &g : formGroupFieldModels())
            check(g);
    } else {
        check(formFieldModels());
    }
    return ok;
}

Row RecordPageState::saveBody(const QStringList &fields, const Row &values) const
{
    Row body = Row::object();
    body["appkey"] = "corvane";
    Row names = Row::array();
    for (const QString &f : fields)
        names.push_back(toStd(f));
    body["fields"] = names;
    body["data"] = values.is_object() ? values : Row::object();
    if (!id.isEmpty())
        body["id"] = toStd(id);
    return body;
}

void RecordPageState::fillFromName(const QString &field, const QString &value)
{
    TextEditingController *c = fieldController(field);
    if (!c)
        return;
    const QString current = c->text();
    const auto filled = m_filledFromName.constFind(field);
    if (!current.trimmed().isEmpty() && (filled == m_filledFromName.constEnd() || current != *filled))
        return;
    m_filledFromName.insert(field, value);
    c->setText(value);
}

bool RecordPageState::reportChange(const Row &change)
{
    if (fromState.is_null() || !changeNotifier())
        return false;
    return changeNotifier()(fromState, change);
}

void RecordPageState::setChangeNotifier(ChangeNotifier notifier)
{
    changeNotifier() = notifier ? std::move(notifier) : ChangeNotifier(notifyOpeningList);
}

void RecordPageState::closePage()
{
    if (auto *nav = Navigator::instance())
        nav->pop(std::nullopt);
}

// Undoing an edit goes back to the stored record; undoing an add closes the page.
QCoro::Task<void> RecordPageState::cancel()
{
    if (id.isEmpty()) {
        closePage();
        co_return;
    }
    setEditable(false);
    co_await Util::execFuture(reload(true));
}


std::optional<QString> RecordPageState::savedId(const Row &reply)
{
    const Row &v = rowValue(reply, "id");
    if (v.is_string()) {
        const QString text = toQ(v.get<std::string>());
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    // Some servers send the new id as a number: the record exists, so that is a success too.
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    if (v.is_number_unsigned())
        return QString::number(v.get<quint64>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return QString::number(qint64(d));
    }
    return std::nullopt;
}

QCoro::Task<void> RecordPageState::reload(bool throwError)
{
    const PageLife self = life();
    const quint64 generation = ++m_loadGeneration;
    try {
        co_await initPerms();
        QCoro::Task<Row> request = post(getApiUrl(), idMap(id));
        Row reply = co_await std::move(request);
        if (!reply.is_object())
            throw AppError::text(HttpUtil::badReplyText());
        if (generation != m_loadGeneration) {
            // Edit mode, a save or a newer load began meanwhile: this record is not to be shown.
            Q_EMIT refreshFinished(true);
            co_return;
        }
        co_await showLoaded(std::move(reply));
        if (self)
            Q_EMIT refreshFinished(true);
    } catch (...) {
        if (self) {
            if (!id.isEmpty() && m_load.fail(std::current_exception()))
                rebuild();
            Q_EMIT refreshFinished(false);
        }
        if (throwError)
            throw;
        MessageUtil::showErrorMessage(std::current_exception());
    }
}

QCoro::Task<void> RecordPageState::showLoaded(Row reply)
{
    data = std::move(reply);
    m_load.succeeded();
    rebuild();
    co_await applyLoaded(data);
}

QCoro::Task<void> RecordPageState::open(Row args)
{
    routeArgs = args.is_object() ? args : Row::object();
    id = rowText(routeArgs, "id");
    fromState = rowValue(routeArgs, "_fromState");
    openedForAdd = id.isEmpty();
    QCoro::Task<void> opening = openRecord();
    co_await std::move(opening);
}

QCoro::Task<void> RecordPageState::openRecord()
{
    const PageLife self = life();
    try {
        QCoro::Task<void> steps = openSteps();
        co_await std::move(steps);
    } catch (...) {
        if (!self)
            co_return;
        // Without what it reads first the page cannot show the record (nor start one): the failure
        // stays in place with its retry, as a failed load of the record does.
        m_openStepsFailed = true;
        m_load.fail(std::current_exception());
        rebuild();
        MessageUtil::showErrorMessage(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    if (m_openStepsFailed) {
        m_openStepsFailed = false;
        rebuild();
    }
    if (!id.isEmpty()) {
        QCoro::Task<bool> load = Util::execFuture(reload(true));
        co_await std::move(load);
    } else {
        QCoro::Task<void> adding = doAdd();
        co_await std::move(adding);
    }
}

QCoro::Task<void> RecordPageState::retryOpen()
{
    if (!recordMissing() || isBusy())
        co_return;
    QCoro::Task<void> again = m_openStepsFailed ? openRecord() : reload(false);
    co_await std::move(again);
}

QCoro::Task<void> RecordPageState::readBackSaved()
{
    const PageLife self = life();
    for (;;) {
        std::exception_ptr failure;
        std::optional<LoadingScope> loading;
        loading.emplace();
        try {
            QCoro::Task<void> load = reload(true);
            co_await std::move(load);
        } catch (...) {
            failure = std::current_exception();
        }
        loading.reset();
        if (!failure || !self)
            co_return;
        // The saved record stands on the page, as it was typed, while the question is open.
        rebuild();
        BaseDialogOptions options;
        options.canCancel = true;
        options.cancelText = QStringLiteral("关闭");
        QCoro::Task<bool> asking = DialogUtil::showBaseDialog(
            DialogContent::fromText(LoadState::savedButNotReadText(MessageUtil::errorString(failure))), QStringLiteral("重试"),
            QStringLiteral("提示信息"), options);
        const bool retry = co_await std::move(asking);
        if (!retry || !self || editable)
            co_return;
    }
}

BillSaveOutcome::SaveNoun RecordPageState::saveNoun() const
{
    return holdsBill() ? BillSaveOutcome::SaveNoun::bill() : BillSaveOutcome::SaveNoun::record();
}

QCoro::Task<std::optional<Row>> RecordPageState::checkedSaveBody()
{
    const PageLife self = life();
    const BillSaveOutcome::SaveNoun noun = saveNoun();
    // The checks may ask the server too (an option, the rights): the save's wait from the press.
    BillSaveOutcome::WriteWait wait(QStringLiteral("正在保存%1…").arg(noun.noun));
    wait.follow(m_pageToken);
    std::optional<bool> checked;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> checks = beforeSave();
        checked = co_await wait.race(std::move(checks));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        BillSaveOutcome::showCheckFailure(failure, noun);
        co_return std::nullopt;
    }
    if (!checked) {
        if (wait.stoppedByUser())
            DialogUtil::showTextDialog(QStringLiteral("%1未保存：已停止等待保存前的检查。").arg(noun.noun));
        co_return std::nullopt;
    }
    if (!*checked)
        co_return std::nullopt;
    std::optional<Row> body = co_await savePostBody();
    if (!self)
        co_return std::nullopt;
    co_return body;
}

QCoro::Task<std::optional<Row>> RecordPageState::postSave(Row body, bool adding)
{
    const PageLife self = life();
    const BillSaveOutcome::SaveNoun noun = saveNoun();
    BillSaveOutcome::WaitedPost posted;
    {
        BillSaveOutcome::WriteWait wait(QStringLiteral("正在保存%1…").arg(noun.noun));
        wait.follow(m_pageToken);
        try {
            std::unique_ptr<BillSaveOutcome::UnsureAdd> unsure;
            if (adding) {
                // What fences a later look: the server's clock before the post, the maker, the
                // records this page added before.
                unsure = std::make_unique<BillSaveOutcome::UnsureAdd>(BillSaveOutcome::unsureAddOf(body, m_addedIds));
            }
            if (adding && holdsBill()) {
                // The day's bills before the post, none of which a later look takes for this
                // one; without them (the list failed) the post goes all the same.
                try {
                    QCoro::Task<BillSaveOutcome::DayFence> listing =
                        BillSaveOutcome::readDayFence(lookKind(entityName()), body, wait.token());
                    unsure->fence = co_await std::move(listing);
                } catch (...) {
                }
                if (wait.token().isCancelled())
                    throw AppError::cancelled();
                unsure->sentAtMs = AppError::nowMs();
            }
            QCoro::Task<Row> request = postWithPageToken(wait.token(), adding ? addApiUrl() : setApiUrl(), body);
            if (adding)
                m_unsureAdd = std::move(unsure);
            posted.reply = co_await std::move(request);
        } catch (...) {
            posted.failure = std::current_exception();
        }
        posted.stopped = wait.stoppedByUser();
    }
    if (!self)
        co_return std::nullopt;
    if (!posted.failure) {
        if (adding)
            m_unsureAdd.reset();
        co_return std::move(posted.reply);
    }
    // Only a post that may have reached the server leaves a record to look for, from the time it
    // went out.
    if (adding && !BillSaveOutcome::mayHaveArrived(posted.failure))
        m_unsureAdd.reset();
    else if (adding && m_unsureAdd)
        m_unsureAdd->sentAtMs = BillSaveOutcome::sentAtOf(posted.failure).value_or(m_unsureAdd->sentAtMs);
    if (!BillSaveOutcome::toldInADialog(posted.failure, posted.stopped)) {
        MessageUtil::showErrorMessage(posted.failure);
        co_return std::nullopt;
    }
    const QString text = BillSaveOutcome::failureText(posted.failure, posted.stopped, adding, noun);
    // Not awaited: the page goes on while the dialog is open, which stays until it is read.
    if (!text.isEmpty())
        DialogUtil::showTextDialog(text);
    co_return std::nullopt;
}

BillSaveOutcome::SettleSteps RecordPageState::settleSteps() const
{
    BillSaveOutcome::SettleSteps steps;
    steps.noun = saveNoun();
    const BillSaveOutcome::UnsureAdd sent = *m_unsureAdd;
    const QString entity = entityName();
    if (holdsBill()) {
        const BillKind *kind = &lookKind(entity);
        steps.look = [kind, sent](CancelToken token) { return BillSaveOutcome::findArrivedBills(*kind, sent, std::move(token)); };
        steps.line = BillSaveOutcome::arrivedBillLine;
    } else {
        steps.look = [entity, sent](CancelToken token) { return BillSaveOutcome::findArrivedRecords(entity, sent, std::move(token)); };
        steps.line = BillSaveOutcome::arrivedRecordLine;
    }
    return steps;
}

void RecordPageState::adoptAdded(const QString &newId)
{
    id = newId;
    m_addedIds.insert(id);
    // A record added here, also with 新增 on a page opened for another record, is new to the list
    // that opened the page: it finds no row of its id to replace and must requery to show it.
    openedForAdd = true;
    reportAdded(id);
    if (data.is_object())
        data["id"] = toStd(id);
    // The server holds the record under this id: the page is a record from now on, whatever the
    // read-back brings. Shown as "not loaded" it would offer only 新增, and the user would type
    // the record again and add it twice.
    m_load.succeeded();
}

QCoro::Task<void> RecordPageState::becomeSaved(QString newId, bool adding)
{
    const PageLife self = life();
    if (adding)
        adoptAdded(newId);
    else
        id = newId;
    m_load.succeeded();
    // Out of edit mode at once (no second save), but the page offers the saved record's actions
    // only once it has read the record back: until then the save is still running, and a 删除
    // or 编辑 shown then would answer only that the page is busy.
    editable = false;
    co_await onSaved();
    if (self) {
        QCoro::Task<void> readBack = readBackSaved();
        co_await std::move(readBack);
    }
}

QCoro::Task<void> RecordPageState::save()
{
    // Only a record being edited or added is saved (a key or a late click after the save).
    if (!editable)
        co_return;
    if (!validateForm()) {
        const QString text = invalidFormText();
        if (!text.isEmpty())
            MessageUtil::showToast(text);
        co_return;
    }
    const PageLife self = life();
    std::optional<Row> body = co_await checkedSaveBody();
    if (!body || !self)
        co_return;
    bool adding = id.isEmpty();
    QString carriedOnto;
    if (adding && m_unsureAdd) {
        // The last save of this record may have arrived: it is looked for before anything is
        // posted.
        const BillSaveOutcome::UnsureAdd sent = *m_unsureAdd;
        const BillSaveOutcome::SettleSteps steps = settleSteps();
        QCoro::Task<BillSaveOutcome::Settlement> settling = BillSaveOutcome::settleUnsureAdd(sent, steps, m_pageToken);
        const BillSaveOutcome::Settlement settled = co_await std::move(settling);
        if (!self || settled.settled == BillSaveOutcome::Settled::Stop)
            co_return;
        m_unsureAdd.reset();
        if (settled.settled == BillSaveOutcome::Settled::Taken) {
            const QString takenId = rowText(settled.record, "id");
            const QString line = steps.line(settled.record);
            if (rowValue(*body, "data") == rowValue(sent.envelope, "data")) {
                if (!settled.chosen)
                    DialogUtil::showTextDialog(BillSaveOutcome::takenText(line, saveNoun()));
                co_await becomeSaved(takenId, true);
                co_return;
            }
            // What the user typed since that save goes onto the record found, as its edit.
            adoptAdded(takenId);
            (*body)["id"] = toStd(takenId);
            adding = false;
            carriedOnto = line;
        }
    }
    // A load that began before this save would show the record as it was.
    ++m_loadGeneration;
    std::optional<Row> reply = co_await postSave(std::move(*body), adding);
    if (!reply || !self)
        co_return;
    const std::optional<QString> newId = savedId(*reply);
    if (!newId) {
        MessageUtil::showErrorMessage(HttpUtil::badReplyText());
        if (adding) {
            // The server has created the record, but this page cannot address it: another save
            // here would add it a second time. The list is told to requery and the page closes.
            editable = false;
            Row change = Row::object();
            change["type"] = 0;
            change["id"] = Row();
            reportChange(change);
            closePage();
        }
        co_return;
    }
    if (!carriedOnto.isEmpty()) {
        const BillSaveOutcome::SaveNoun noun = saveNoun();
        DialogUtil::showTextDialog(QStringLiteral("上次保存时服务器没有回应，但%1已经保存在服务器上：\n").arg(noun.noun) + carriedOnto
                                   + QStringLiteral("\n之后在本页改动的内容已作为修改保存到这%1%2上，没有多出一%1。").arg(noun.measure, noun.noun));
    }
    co_await becomeSaved(*newId, adding);
}

QString RecordPageState::deleteConfirmText() const
{
    const QString name = rowText(data, toStd(displayKey()));
    return name.isEmpty() ? QStringLiteral("确定要删除吗？") : QStringLiteral("确定要删除[") + name + QStringLiteral("]吗？");
}

QCoro::Task<RecordPageState::DeleteFate> RecordPageState::readBackDeleted(QString recordId, QString *cause)
{
    const PageLife self = life();
    const BillSaveOutcome::SaveNoun noun = saveNoun();
    QCoro::Task<BillSaveOutcome::WaitedPost> reading = BillSaveOutcome::postUnderWait(
        QStringLiteral("正在向服务器确认这%1%2是否已删除…").arg(noun.measure, noun.noun), m_pageToken, getApiUrl(), idMap(recordId));
    BillSaveOutcome::WaitedPost read = co_await std::move(reading);
    if (!self)
        co_return DeleteFate::Unknown;
    if (!read.failure) {
        if (!read.reply.is_object() || rowText(read.reply, "id") != recordId)
            co_return DeleteFate::Gone;
        ++m_loadGeneration;
        co_await showLoaded(std::move(read.reply));
        co_return DeleteFate::Still;
    }
    // The server answers, and no longer gives the record: its own words say why.
    if (!read.stopped && BillSaveOutcome::refusedByServer(read.failure)) {
        *cause = MessageUtil::errorString(read.failure);
        co_return DeleteFate::Gone;
    }
    *cause = read.stopped ? QStringLiteral("已停止等待服务器的回应") : MessageUtil::errorString(read.failure);
    co_return DeleteFate::Unknown;
}

QCoro::Task<void> RecordPageState::doDelete()
{
    const PageLife self = life();
    if (!(co_await DialogUtil::showRiskyConfirmDialog(deleteConfirmText())) || !self)
        co_return;
    const Row recordId = rowValue(data, "id");
    const QString recordKey = rowText(data, "id");
    const BillSaveOutcome::SaveNoun noun = saveNoun();
    QCoro::Task<BillSaveOutcome::WaitedPost> deleting =
        BillSaveOutcome::postUnderWait(QStringLiteral("正在删除%1…").arg(noun.noun), m_pageToken, delApiUrl(), idMap(recordKey));
    const BillSaveOutcome::WaitedPost deleted = co_await std::move(deleting);
    if (!self)
        co_return;
    const std::exception_ptr failure = deleted.failure;
    const bool stopped = deleted.stopped;
    if (failure && !BillSaveOutcome::mayHaveArrived(failure)) {
        // Not deleted: the server's refusal, or it was never reached.
        if (stopped)
            DialogUtil::showTextDialog(QStringLiteral("%1未删除：已停止等待服务器的回应").arg(noun.noun));
        else
            MessageUtil::showErrorMessage(failure);
        co_return;
    }
    if (failure) {
        // The delete went out and no answer came: what the server holds now tells.
        QString cause;
        QCoro::Task<DeleteFate> reading = readBackDeleted(recordKey, &cause);
        const DeleteFate fate = co_await std::move(reading);
        if (!self)
            co_return;
        const QString lost = QStringLiteral("删除时服务器没有回应。");
        if (fate == DeleteFate::Still) {
            DialogUtil::showTextDialog(lost + QStringLiteral("服务器上这%1%2现在还在，没有删除；页面显示的是它现在的样子。")
                                                  .arg(noun.measure, noun.noun));
            co_return;
        }
        if (fate == DeleteFate::Unknown) {
            // Neither deleted nor there for sure: nothing of it is offered (no 编辑, no 删除)
            // until its load succeeds again; the list asks the server anew.
            const QString text = noun.noun + QStringLiteral("可能已删除：删除请求已发给服务器，但没有收到它的回应，也无法确认。\n原因：") + cause;
            m_load.reset();
            m_load.fail(text);
            rebuild();
            DialogUtil::showTextDialog(text + QStringLiteral("\n刷新页面可查看它是否还在。"));
            co_await onDeleted(recordId);
            co_return;
        }
        QString text = lost + QStringLiteral("这%1%2已经不在服务器上，删除已完成。").arg(noun.measure, noun.noun);
        if (!cause.isEmpty())
            text += QStringLiteral("\n服务器的答复：") + cause;
        DialogUtil::showTextDialog(text);
    }
    co_await onDeleted(recordId);
    if (self)
        closePage();
}

QCoro::Task<void> RecordPageState::doAudit()
{
    // The page's one-second window, as on the bill editors.
    if (!Util::debounceAllows(QStringLiteral("audit"), m_pageToken))
        co_return;
    const Util::DebounceScope end(QStringLiteral("audit"), m_pageToken);
    const PageLife self = life();
    const QString text = QStringLiteral("确定要审核[") + rowText(data, toStd(displayKey())) + QStringLiteral("]吗？");
    if (!(co_await DialogUtil::showConfirmDialog(text)) || !self)
        co_return;
    if (!(co_await beforeAudit()) || !self)
        co_return;
    QCoro::Task<Row> request = post(stateApiUrl(), auditBody(rowText(data, "id")));
    const std::optional<Row> done = co_await Util::execFuture(std::move(request));
    if (!done || !self)
        co_return;
    co_await Util::execFuture(reload(true));
}
