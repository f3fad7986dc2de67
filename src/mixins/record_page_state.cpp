#include "mixins/record_page_state.h"

#include "mixins/bill_kind.h"
#include "mixins/save_outcome.h"
#include "mixins/detail_change_sink.h"
#include "mixins/leave_question.h"
#include "mixins/page_post.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/debounce.h"
#include "utils/text/text_editing_controller.h"
#include "utils/text/typed_number.h"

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
    return postWithPageToken(life.token(), std::move(method), std::move(body));
}

QString RecordPageState::permAppId() const
{
    return QStringLiteral("app_") + entityName();
}

QCoro::Task<void> RecordPageState::initPerms()
{
    if (!perms.empty())
        co_return;
    const CancelToken token = life.token();
    Row reply = co_await life(AppUtil::getClientAppUserPerms(permAppId(), token));
    perms = reply.is_object() ? reply : Row::object();
    rebuild();
}

void RecordPageState::setEditable(bool value)
{
    // What the user is about to type must not be replaced by a load that started before.
    if (value)
        ++m_loadGeneration;
    editable = value;
    if (value)
        m_editStart = editedContent();
    rebuild();
}

Row RecordPageState::editedContent() const
{
    // What the user changes on the page: the fields' texts, the pickers' choices in the record,
    // the switch, the multiple choices and a picture picked (the sign-in page names a record whose
    // picture was not saved as it names one whose text was not).
    Row content = Row::object();
    content["data"] = data;
    content["state"] = state;
    content["picked"] = pickedUploads();
    Row texts = Row::array();
    for (const TextEditingController *field : findChildren<TextEditingController *>())
        texts.push_back(toStd(field->text()));
    content["texts"] = std::move(texts);
    Row chosen = Row::object();
    for (auto it = multiSelectedIds.constBegin(); it != multiSelectedIds.constEnd(); ++it) {
        Row ids = Row::array();
        for (const QString &one : it.value())
            ids.push_back(toStd(one));
        chosen[toStd(it.key())] = std::move(ids);
    }
    content["chosen"] = std::move(chosen);
    return content;
}

bool RecordPageState::editsChanged() const { return editable && editedContent() != m_editStart; }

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
    return m_road.mayLeave([this] { return LeaveQuestion::askWhile(editable); });
}

QString RecordPageState::kindName() const
{
    QString name = pageTitle();
    for (const QString &prefix : {QStringLiteral("新增"), QStringLiteral("编辑"), QStringLiteral("修改")})
        if (name.startsWith(prefix) && name.size() > prefix.size())
            name = name.mid(prefix.size());
    if (name.endsWith(QStringLiteral("详情")) && name.size() > 2)
        name.chop(2);
    return name;
}

QString RecordPageState::unsavedWorkText() const
{
    const QString key = rowText(data, toStd(displayKey())).trimmed();
    const QString which = id.isEmpty() ? m_road.newOneName() : (key.isEmpty() ? kindName() : kindName() + QLatin1Char(' ') + key);
    return m_road.unsavedWorkText(which, editsChanged());
}

QString RecordPageState::roadFoundBy() const
{
    // What a field shows now: its text as typed, else the record's value (a picker's choice).
    // The form's controllers are built at its first use: finding one changes nothing shown.
    auto *self = const_cast<RecordPageState *>(this);
    const auto shown = [this, self](const QString &field) {
        const TextEditingController *typed = self->fieldController(field);
        return (typed ? typed->text() : rowText(data, toStd(field))).trimmed();
    };
    if (holdsBill()) {
        Row parties = Row::object();
        for (const char *key : {"customer_name", "supplier_name", "shop_name"})
            parties[key] = toStd(shown(QString::fromLatin1(key)));
        // The amount read as the figure it is; a text that is none shows as typed.
        const QString typed = shown(QStringLiteral("amount"));
        const TypedNumber amount = readTypedNumber(typed, TypedNumberRule::figure());
        return SaveOutcome::partyAndAmountLine(parties, amount.taken() && !amount.blank ? amount.value->toStringAsFixed(2) : typed);
    }
    // A record is found by its code or name, as the look for a lost one searches.
    QStringList parts;
    const QString code = shown(QStringLiteral("code"));
    const QString key = shown(displayKey());
    if (!code.isEmpty())
        parts << QStringLiteral("编码 ") + code;
    if (!key.isEmpty() && displayKey() != QLatin1String("code"))
        parts << (displayKey() == QLatin1String("name") ? QStringLiteral("名称 ") + key : key);
    return parts.join(QStringLiteral("，"));
}

bool RecordPageState::canAdd() const { return permCanAdd(perms); }
bool RecordPageState::canEdit() const { return permCanSet(perms); }
bool RecordPageState::canDel() const { return permCanDel(perms); }

QCoro::Task<void> RecordPageState::refresh()
{
    if (!canRefresh())
        co_return;
    co_await life(reload(false));
}

QString RecordPageState::busyTextOn(const SaveRoad &road, const QString &key, bool blank)
{
    if (!blank)
        return busyText();
    static const QHash<QString, QString> words = {
        {QStringLiteral("add"), QStringLiteral("新增")},    {QStringLiteral("edit"), QStringLiteral("编辑")},
        {QStringLiteral("save"), QStringLiteral("保存")},   {QStringLiteral("delete"), QStringLiteral("删除")},
        {QStringLiteral("audit"), QStringLiteral("审核")},  {QStringLiteral("finish"), QStringLiteral("完成")},
        {QStringLiteral("cancelBill"), QStringLiteral("作废")}, {QStringLiteral("copy"), QStringLiteral("复制")},
        {QStringLiteral("print"), QStringLiteral("打印")},  {QStringLiteral("retry"), QStringLiteral("重新读取")},
    };
    const QString why = road.refusalOnHeld(words.value(key, QStringLiteral("操作")));
    return why.isEmpty() ? busyText() : why;
}

QCoro::Task<bool> RecordPageState::runAction(QString key)
{
    // Nothing of a record that is not there can be edited, saved, deleted, audited or copied.
    static const QSet<QString> needRecord{QStringLiteral("edit"), QStringLiteral("save"), QStringLiteral("delete"),
                                          QStringLiteral("audit"), QStringLiteral("copy")};
    if (recordMissing() && needRecord.contains(key))
        co_return false;
    if (!m_running.isEmpty()) {
        MessageUtil::showToast(busyTextOn(m_road, key, recordMissing()));
        co_return false;
    }
    m_running.insert(key);
    const PageLife self = life;
    std::exception_ptr failure;
    try {
        co_await life(dispatchAction(key));
    } catch (...) {
        life.rethrowIfGone();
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
        co_await life(cancel());
    else if (key == QLatin1String("save"))
        co_await life(save());
    else if (key == QLatin1String("add"))
        co_await life(startAdding());
    else if (key == QLatin1String("edit"))
        setEditable(true);
    else if (key == QLatin1String("delete"))
        co_await life(doDelete());
    else if (key == QLatin1String("audit"))
        co_await life(doAudit());
    else if (key == QLatin1String("copy"))
        co_await life(doCopy());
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
        nav->closePageOf(life.token());
}

// Undoing an edit goes back to the stored record; undoing an add closes the page, once the save
// road's leave let it (a record whose last save is unsure is looked for first) and the user, over
// what she typed, said so.
QCoro::Task<void> RecordPageState::cancel()
{
    if (id.isEmpty()) {
        const PageLife self = life;
        // Typed work is asked about as Esc asks; nothing else is asked of a new one given up.
        QCoro::Task<bool> leaving = m_road.mayLeave([this] { return LeaveQuestion::askWhile(editsChanged() || !keptBesideText().isEmpty()); });
        if (co_await life(std::move(leaving)) && self)
            closePage();
        co_return;
    }
    setEditable(false);
    co_await life(readRecordAnew());
}


QString RecordPageState::enabledChangeText(bool sentOn)
{
    return sentOn ? QStringLiteral("上次发出时“启用”打开，这次关闭") : QStringLiteral("上次发出时“启用”关闭，这次打开");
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

QCoro::Task<void> RecordPageState::readRecordAnew()
{
    auto read = [this](const PageLife &through) { return reload(true, through); };
    // A record never shown says in place what was not read, the stop's words included.
    Util::ExecOptions told;
    told.callbackError = [this](const std::exception_ptr &failure) {
        if (!id.isEmpty() && m_load.fail(failure))
            rebuild();
    };
    co_await life(Util::execRead(life, readingText(), std::move(read), {}, told));
}

QCoro::Task<void> RecordPageState::reload(bool throwError) { co_await life(reload(throwError, life)); }

QCoro::Task<void> RecordPageState::reload(bool throwError, PageLife life)
{
    const PageLife self = this->life;
    const quint64 generation = ++m_loadGeneration;
    try {
        co_await life(initPerms());
        QCoro::Task<Row> request = postWithPageToken(life.token(), getApiUrl(), idMap(id));
        Row reply = co_await life(std::move(request));
        if (!reply.is_object())
            throw AppError::text(HttpUtil::badReplyText());
        if (generation != m_loadGeneration) {
            // Edit mode, a save or a newer load began meanwhile: this record is not to be shown.
            Q_EMIT refreshFinished(true);
            co_return;
        }
        co_await life(showLoaded(std::move(reply)));
        if (self)
            Q_EMIT refreshFinished(true);
    } catch (...) {
        // A stop of the read's wait ends it here as any failure, the page still standing.
        this->life.rethrowIfGone();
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
    co_await life(applyLoaded(data));
}

QCoro::Task<void> RecordPageState::open(Row args)
{
    routeArgs = args.is_object() ? args : Row::object();
    id = rowText(routeArgs, "id");
    fromState = rowValue(routeArgs, "_fromState");
    openedForAdd = id.isEmpty();
    // From the first read of the opening (what the page reads first, the rights, a saved record)
    // until its record came or its new one began, the page waits under its mask, named as what it
    // opens (a saved record is no new one), and offers no form: none of it could be typed into or
    // tapped yet. The mask is a read of the page: Esc leaves through it.
    m_opening = true;
    const LoadingScope reading(readingText(), life);
    rebuild();
    QCoro::Task<void> opening = openRecord();
    co_await life(std::move(opening));
    m_opening = false;
    rebuild();
}

QCoro::Task<void> RecordPageState::openRecord()
{
    const PageLife self = life;
    try {
        QCoro::Task<void> steps = openSteps();
        co_await life(std::move(steps));
    } catch (...) {
        life.rethrowIfGone();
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
        QCoro::Task<void> load = reload(false);
        co_await life(std::move(load));
    } else {
        QCoro::Task<void> adding = startAdding();
        co_await life(std::move(adding));
    }
}

QCoro::Task<void> RecordPageState::startAdding()
{
    QCoro::Task<void> adding = doAdd();
    co_await life(std::move(adding));
    // A new one counts as changed from what its set-up filled in (a code, the defaults).
    if (editable)
        m_editStart = editedContent();
}

QCoro::Task<void> RecordPageState::retryOpen()
{
    if (!recordMissing())
        co_return;
    // A write still on its way (a delete whose wait was stopped) reads the record itself once it
    // ended: the tap is not dropped without a word.
    if (isBusy()) {
        MessageUtil::showToast(busyTextOn(m_road, QStringLiteral("retry"), recordMissing()));
        co_return;
    }
    // Under the mask, as at the opening.
    const LoadingScope reading(readingText(), life);
    QCoro::Task<void> again = m_openStepsFailed ? openRecord() : reload(false);
    co_await life(std::move(again));
}

WaitText RecordPageState::readingText() const
{
    if (id.isEmpty())
        return WaitText("正在准备新增%1…", kindName());
    return WaitText("正在读取%1…", kindName());
}

QCoro::Task<void> RecordPageState::readBackSaved()
{
    const PageLife self = life;
    for (;;) {
        // After a write, which the page must not be left in the middle of: the keys are held but
        // 停止等待, which leaves the saved record on the page as it was typed.
        std::function<QCoro::Task<void>(WaitSteps)> reading = [this](WaitSteps) { return reload(true); };
        QCoro::Task<StepEnd<void>> waiting = waitForStep(WaitText("已保存，正在重新读取%1…", kindName()), life,
                                                         std::move(reading));
        const StepEnd<void> end = co_await life(std::move(waiting));
        const std::exception_ptr failure = end.failure;
        const bool stopped = end.stopped;
        if (!failure || !self)
            co_return;
        // The saved record stands on the page, as it was typed, while the question is open.
        // What a stopped read brings later is not shown: the page stays as it was before it.
        if (stopped)
            ++m_loadGeneration;
        rebuild();
        if (stopped) {
            MessageUtil::showToast(QStringLiteral("%1已保存，但没有重新读取：已停止等待服务器的回应。\n页面显示的是保存时填写的内容。").arg(saveNoun().noun));
            co_return;
        }
        BaseDialogOptions options;
        options.canCancel = true;
        options.cancelText = QStringLiteral("关闭");
        QCoro::Task<bool> asking = DialogUtil::showBaseDialog(
            DialogContent::fromText(LoadState::savedButNotReadText(MessageUtil::errorString(failure))), QStringLiteral("重试"),
            QStringLiteral("提示信息"), options);
        const bool retry = co_await life(std::move(asking));
        if (!retry || editable)
            co_return;
    }
}

SaveOutcome::SaveNoun RecordPageState::saveNoun() const
{
    return holdsBill() ? SaveOutcome::SaveNoun::bill() : SaveOutcome::SaveNoun::record();
}

SaveOutcome::AddFinder RecordPageState::roadFinder() const
{
    SaveOutcome::AddFinder finder =
        holdsBill() ? SaveOutcome::AddFinder::bills(lookKind(entityName())) : SaveOutcome::AddFinder::records(entityName());
    finder.figureFields = figureFields();
    return finder;
}

QCoro::Task<std::optional<Row>> RecordPageState::roadEnvelope(Row extra, bool quiet)
{
    Q_UNUSED(extra);
    const PageLife self = life;
    // A load that began before this save would show the record as it was.
    if (!quiet)
        ++m_loadGeneration;
    // A body for a comparison uploads nothing (a write the close would not wait for, and a new
    // file id for the same picture).
    m_comparing = quiet;
    std::optional<Row> body;
    std::exception_ptr failure;
    try {
        body = co_await life(savePostBody());
    } catch (...) {
        life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    m_comparing = false;
    if (failure)
        std::rethrow_exception(failure);
    co_return body;
}

QStringList RecordPageState::roadUploadFields() const
{
    return {QStringLiteral("avatar_url"), QStringLiteral("static_file_id")};
}

QCoro::Task<void> RecordPageState::roadSaveNow(Row extra)
{
    Q_UNUSED(extra);
    QCoro::Task<void> saving = save();
    co_await life(std::move(saving));
}

QString RecordPageState::roadWhyNotEditable(const Row &found)
{
    if (canEditRecord(found))
        return QString();
    return SaveRoad::notEditableText(saveNoun(), holdsBill() && SaveOutcome::isAudited(found));
}

QCoro::Task<void> RecordPageState::roadBecome(Row found)
{
    QCoro::Task<void> becoming = becomeSaved(rowText(found, "id"), true);
    co_await life(std::move(becoming));
}

void RecordPageState::roadCarryOnto(const Row &found)
{
    // What the user typed since that save goes onto the record found, as its edit.
    adoptAdded(rowText(found, "id"));
    rebuild();
}

void RecordPageState::roadKeptBeside(const Row &found)
{
    // As an add of this page would have told it; the page stays the new record it was.
    reportAdded(rowText(found, "id"));
}

void RecordPageState::adoptAdded(const QString &newId)
{
    id = newId;
    m_road.noteAdded(id);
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
    const PageLife self = life;
    if (adding)
        adoptAdded(newId);
    else
        id = newId;
    m_load.succeeded();
    // Out of edit mode at once (no second save), but the page offers the saved record's actions
    // only once it has read the record back: until then the save is still running, and a 删除
    // or 编辑 shown then would answer only that the page is busy.
    editable = false;
    co_await life(onSaved());
    if (self) {
        QCoro::Task<void> readBack = readBackSaved();
        co_await life(std::move(readBack));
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
    SaveRoad::SaveSteps steps(WaitText("正在保存%1…", saveNoun().noun));
    // The body is made after the checks (a kind's body may upload its pictures): a lost add is
    // looked for with the body they let through.
    steps.settleFirst = false;
    steps.checks = [this] { return beforeSave(); };
    const QString addMethod = addApiUrl();
    const QString setMethod = setApiUrl();
    steps.method = [addMethod, setMethod](bool adding) { return adding ? addMethod : setMethod; };
    steps.refusalAsToast = true;
    QCoro::Task<SaveRoad::Saved> saving = m_road.save(std::move(steps));
    const SaveRoad::Saved saved = co_await life(std::move(saving));
    if (saved.kind != SaveRoad::Saved::Kind::Posted)
        co_return;
    const bool adding = saved.adding;
    const std::optional<QString> newId = savedId(saved.reply);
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
    co_await life(becomeSaved(*newId, adding));
}

QString RecordPageState::deleteConfirmText() const
{
    const QString name = rowText(data, toStd(displayKey()));
    return name.isEmpty() ? QStringLiteral("确定要删除吗？") : QStringLiteral("确定要删除[") + name + QStringLiteral("]吗？");
}

QCoro::Task<SaveRoad::Fate> RecordPageState::changeOnRoad(QString verb, QString method, Row body, std::function<bool(const Row &)> done,
                                                          std::function<QCoro::Task<void>()> afterDone)
{
    SaveRoad::ChangeSteps steps;
    steps.verb = std::move(verb);
    steps.method = std::move(method);
    steps.body = std::move(body);
    steps.getMethod = getApiUrl();
    steps.recordId = rowText(data, "id");
    steps.record = data;
    steps.done = std::move(done);
    steps.afterDone = std::move(afterDone);
    // A delete done closes the page.
    steps.closesPage = !steps.done;
    QCoro::Task<SaveRoad::Fate> changing = m_road.change(std::move(steps));
    co_return co_await life(std::move(changing));
}

QString RecordPageState::roadNameOf(const Row &record) const
{
    return rowText(record, holdsBill() ? "code" : toStd(displayKey())).trimmed();
}

QCoro::Task<void> RecordPageState::roadShowHeld(Row record)
{
    // The answer was lost and the server did not do it: the page shows what it holds.
    ++m_loadGeneration;
    co_await life(showLoaded(std::move(record)));
}

QCoro::Task<void> RecordPageState::roadShowUnknown(QString text, bool deleting)
{
    // Neither done nor undone for sure: nothing of the record is offered (no 编辑, no 删除) until
    // its load succeeds again.
    const Row recordId = rowValue(data, "id");
    m_load.reset();
    m_load.fail(text);
    rebuild();
    // Perhaps deleted: the list asks the server anew.
    if (deleting)
        co_await life(onDeleted(recordId));
}

QCoro::Task<void> RecordPageState::recordDeleted(Row recordId)
{
    const PageLife self = life;
    co_await life(onDeleted(recordId));
    if (self)
        closePage();
}

QCoro::Task<void> RecordPageState::shownAnew()
{
    co_await life(readRecordAnew());
}

QCoro::Task<void> RecordPageState::doDelete()
{
    const PageLife self = life;
    if (!m_road.mayWriteOnHeld(QStringLiteral("删除")))
        co_return;
    if (!(co_await life(DialogUtil::showRiskyConfirmDialog(deleteConfirmText()))) || !self)
        co_return;
    const Row recordId = rowValue(data, "id");
    QCoro::Task<SaveRoad::Fate> deleting = changeOnRoad(QStringLiteral("删除"), delApiUrl(), idMap(rowText(data, "id")), {},
                                                        [this, recordId] { return recordDeleted(recordId); });
    co_await life(std::move(deleting));
}

QCoro::Task<void> RecordPageState::doAudit()
{
    // The page's one-second window, as on the bill editors.
    if (!Util::debounceAllows(QStringLiteral("audit"), life.token()))
        co_return;
    const Util::DebounceScope end(QStringLiteral("audit"), life.token());
    const PageLife self = life;
    if (!m_road.mayWriteOnHeld(QStringLiteral("审核")))
        co_return;
    const QString text = QStringLiteral("确定要审核[") + rowText(data, toStd(displayKey())) + QStringLiteral("]吗？");
    if (!(co_await life(DialogUtil::showConfirmDialog(text))) || !self)
        co_return;
    if (!(co_await life(beforeAudit())) || !self)
        co_return;
    QCoro::Task<SaveRoad::Fate> auditing = changeOnRoad(QStringLiteral("审核"), stateApiUrl(), auditBody(rowText(data, "id")),
                                                       [](const Row &record) { return SaveOutcome::isAudited(record); },
                                                       [this] { return shownAnew(); });
    co_await life(std::move(auditing));
}
