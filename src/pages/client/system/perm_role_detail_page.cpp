/*
 * Shows one client role with its tree of rules, read-only or as a form, and adds, copies, saves
 * and deletes it through the perm_role calls. The controller holds the state; when it emits
 * changed(), the page throws its content away and builds it anew from that state. Typed text and
 * ticked rules go straight into the controller without that signal, so they outlive a rebuild
 * without causing one. Permissions are read before the role, since they decide which buttons
 * appear. Saving, deleting and leaving run through m_road, which calls back into the road methods
 * here.
 */
#include "pages/client/system/perm_role_detail_page.h"

#include "mixins/detail_change_sink.h"
#include "mixins/leave_question.h"
#include "mixins/record_page_state.h"
#include "pages/account_bind/tenant_record_view.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "utils/text/text_editing_controller.h"
#include "widgets/controls/control_support.h"
#include "widgets/form/form_util.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/kept_beside_note.h"
#include "widgets/views/small_views.h"
#include "widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The parent_path of the top entries, which become tabs. The groups under a tab carry this, a dot
// and the tab's id, so the tab with id "12" owns the entries with parent_path "root.12".
const QString kRoot = QStringLiteral("root");

// An empty id is put in as well: doAdd() reads with it to get the rule tree a new role starts
// from.
Row idBody(const QString &id)
{
    Row body = Row::object();
    body["id"] = toStd(id);
    return body;
}

FieldValidator nameRule()
{
    return [](const QString &text) -> std::optional<QString> {
        // Counted in UTF-16 units after trimming, as saveBody() trims too: three spaces count 0
        // and are refused, "  管理员 " counts 3 and passes.
        const int n = static_cast<int>(text.trimmed().size());
        if (n < 1 || n > 20)
            return QStringLiteral("角色名称长度不能为空且不能大于20");
        return std::nullopt;
    };
}

} // namespace

// ---------------------------------------------------------------- controller

PermRoleDetailController::PermRoleDetailController(Page *page)
    : QObject(page), m_page(page), m_name(new TextEditingController(this)), m_remark(new TextEditingController(this))
{
    // Its waits end as the page leaves the stack, not a turn later with the page's deletion.
    if (page)
        page->holdLife(life);
}

// All three answers come from m_perms, which initPerms() fills; its changed() then makes the page
// draw the buttons again.
bool PermRoleDetailController::canAdd() const { return permCanAdd(m_perms); }
bool PermRoleDetailController::canEdit() const { return permCanSet(m_perms); }
bool PermRoleDetailController::canDel() const { return permCanDel(m_perms); }

// The text controllers belong to this object and not to the form, so what is typed survives the
// page building a new form. An unknown name gives null.
TextEditingController *PermRoleDetailController::fieldController(const QString &name) const
{
    if (name == QLatin1String("name"))
        return m_name;
    if (name == QLatin1String("remark"))
        return m_remark;
    return nullptr;
}

QString PermRoleDetailController::title() const
{
    // Asked before m_editable, since a new role is editable too and would otherwise be titled as
    // an edit.
    if (isAdd())
        return QStringLiteral("新增角色");
    return m_editable ? QStringLiteral("编辑角色") : QStringLiteral("角色详情");
}

// An index out of range gives a shared empty object, so callers can read fields from the result
// without a check. Otherwise the reference points into m_role.detail and must not be kept across
// show() or doAdd(), which replace m_role.
const Row &PermRoleDetailController::entry(int index) const
{
    static const Row none = Row::object();
    if (index < 0 || index >= static_cast<int>(m_role.detail.size()))
        return none;
    return m_role.detail[static_cast<size_t>(index)];
}

namespace {

// Whether the interface shows the entry: everything when it restricts nothing.
bool offered(const Row &entry)
{
    // As soon as either list holds an id the restriction is on for all entries: with appIds
    // holding only "a" and cardIds empty, an entry "b" is hidden.
    if (AppUtil::appIds.isEmpty() && AppUtil::cardIds.isEmpty())
        return true;
    const QString id = rowText(entry, "id");
    return AppUtil::appIds.contains(id) || AppUtil::cardIds.contains(id);
}

} // namespace

// Gives positions in m_role.detail, not copies, so that a tick made on the page can be written
// back to the same entry. The path must match in full: for the tab "12", "root.12" is a group and
// "root.12.7" is not.
QList<int> PermRoleDetailController::groupEntries(int tabEntry) const
{
    QList<int> groups;
    const QString path = kRoot + QLatin1Char('.') + rowText(entry(tabEntry), "id");
    for (int i = 0; i < static_cast<int>(m_role.detail.size()); ++i) {
        const Row &e = m_role.detail[static_cast<size_t>(i)];
        if (rowText(e, "parent_path") == path && offered(e))
            groups.append(i);
    }
    return groups;
}

QList<int> PermRoleDetailController::tabEntries() const
{
    QList<int> tabs;
    for (int i = 0; i < static_cast<int>(m_role.detail.size()); ++i) {
        const Row &e = m_role.detail[static_cast<size_t>(i)];
        // A top entry without a visible group gets no tab, so no tab opens empty.
        if (rowText(e, "parent_path") == kRoot && offered(e) && !groupEntries(i).isEmpty())
            tabs.append(i);
    }
    return tabs;
}

// One rule that is not true is enough for false: true, true, false gives false. An entry with no
// rules, or with an empty list of them, counts as all granted.
bool PermRoleDetailController::groupAllGranted(int index) const
{
    const Row &rules = rowValue(entry(index), "rules");
    if (!rules.is_array())
        return true;
    for (const Row &rule : rules)
        if (rowValue(rule, "value") != Row(true))
            return false;
    return true;
}

// Writes into the tree that saveBody() sends and editsChanged() compares. It emits no changed(),
// so the tabs are not rebuilt under the user's click and the caller keeps the checkboxes in step.
// Positions out of range are ignored.
void PermRoleDetailController::setRuleValue(int index, int rule, bool value)
{
    if (index < 0 || index >= static_cast<int>(m_role.detail.size()))
        return;
    Row &rules = m_role.detail[static_cast<size_t>(index)]["rules"];
    if (!rules.is_array() || rule < 0 || rule >= static_cast<int>(rules.size()))
        return;
    rules[static_cast<size_t>(rule)]["value"] = value;
}

void PermRoleDetailController::changeGroupRule(int index, bool value)
{
    const Row &rules = rowValue(entry(index), "rules");
    if (!rules.is_array())
        return;
    // The loop may hold `rules` while setRuleValue() writes to the same array, because only values
    // change and never the number of rules.
    for (int r = 0; r < static_cast<int>(rules.size()); ++r)
        setRuleValue(index, r, value);
}

// Built from the whole detail, with the entries offered() hides, so a save also carries the rules
// the user cannot see here.
Row PermRoleDetailController::getRulesMapData() const { return ClientPermRole::rulesObject(m_role.detail); }

// Serves both as the body to send and, through its "data" part, as the picture of the form that
// markEditStart() and editsChanged() compare. A field added to data therefore counts as an edit
// too.
Row PermRoleDetailController::saveBody() const
{
    Row body = Row::object();
    body["appkey"] = "corvane";
    body["fields"] = Row::array({"name", "state", "remark", "rules_object"});
    Row data = Row::object();
    // Because of the trim, a blank typed after the name is no edit: "abc " and "abc" give the same
    // data.
    data["name"] = toStd(m_name->text().trimmed());
    data["state"] = m_roleState;
    data["remark"] = toStd(m_remark->text().trimmed());
    data["rules_object"] = getRulesMapData();
    body["data"] = std::move(data);
    // Kept outside data, so giving the page an id or taking it away does not look like an edit. A
    // new or copied role sends none.
    if (!m_roleId.isEmpty())
        body["id"] = toStd(m_roleId);
    return body;
}

void PermRoleDetailController::report(const Row &c) { DetailChangeSink::notify(m_page->routeArgs(), c); }

// For cases where the page cannot tell the list which role changed or how: a new role whose reply
// had no id, and a delete with an unknown outcome.
void PermRoleDetailController::reportListAnew()
{
    Row change = DetailChangeSink::change(0, QString());
    change["id"] = Row();
    report(change);
}

// The id in the route decides the way: with one the role is read, without one the page starts a
// new role.
QCoro::Task<void> PermRoleDetailController::onReady()
{
    m_roleId = rowText(m_page->routeArgs(), "id");
    // Remembered apart from m_roleId, which is filled once the new role is saved; show() still
    // needs to know then that the role was new.
    m_openedForAdd = m_roleId.isEmpty();
    Q_EMIT changed();
    if (!m_roleId.isEmpty()) {
        co_await life(readUnderItsWait());
        co_return;
    }
    QPointer<PermRoleDetailController> self(this);
    try {
        // Permissions come first and on their own here: if they cannot be read, the message is
        // shown and no form for a new role opens.
        co_await life(initPerms());
    } catch (...) {
        // An end caused by the page going away is passed on, so the message below is only for
        // failures the user can still see.
        life.rethrowIfGone();
        MessageUtil::showErrorMessage(std::current_exception());
        co_return;
    }
    if (self)
        co_await life(self->doAdd());
}

QCoro::Task<void> PermRoleDetailController::initPerms()
{
    // Asked once per page. An empty answer is not taken as final: the next read of the role asks
    // again, also after a reply that was no object and was stored as an empty one.
    if (!m_perms.empty())
        co_return;
    const Row perms = co_await life(AppUtil::getClientAppUserPerms(QStringLiteral("app_perm_role"), life.token()));
    m_perms = perms.is_object() ? perms : Row::object();
    Q_EMIT changed();
}

// The way to read when the user waits for it: reload() inside a wait with its own text. Cancel,
// retry, refresh and doAdd() all come through here.
QCoro::Task<void> PermRoleDetailController::readUnderItsWait()
{
    // The read gets the life of its wait and not the page's, so stopping the wait ends this read
    // alone.
    auto read = [this](const PageLife &through) { return reload(through); };
    Util::ExecOptions told;
    told.callbackError = [this](const std::exception_ptr &failure) {
        // A failed read for a new role is not kept as a load failure, since there is no role that
        // could be missing; the form stays.
        if (!m_roleId.isEmpty() && m_load.fail(failure))
            Q_EMIT changed();
    };
    co_await life(Util::execRead(life, "正在读取角色权限…", std::move(read), {}, told));
}

// Reads without a wait of its own, bound to the page's life; used to read back what was saved.
QCoro::Task<void> PermRoleDetailController::reload() { co_await life(reload(life)); }

// The parameter hides the member of the same name: `life` is the wait's here, `this->life` the
// page's. A failure is noted in m_load and then thrown on, because telling the user is left to the
// caller.
QCoro::Task<void> PermRoleDetailController::reload(PageLife life)
{
    QPointer<PermRoleDetailController> self(this);
    Row data;
    // Carried out of the catch block so that `self` is checked before the load state is touched.
    std::exception_ptr failure;
    try {
        co_await life(initPerms());
        ApiPostArgs args;
        args.data = idBody(m_roleId);
        args.cancelToken = life.token();
        data = co_await life(HttpUtil::apiClientPost(QStringLiteral("perm_role.get"), std::move(args)));
        // A reply of the wrong shape takes the same way as a failed call, so show() only ever gets
        // an object from here.
        if (!data.is_object())
            throw AppError::text(HttpUtil::badReplyText());
    } catch (...) {
        // A stop of the read's wait ends it here as any failure, the page still standing.
        this->life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!m_roleId.isEmpty() && m_load.fail(failure))
            Q_EMIT changed();
        std::rethrow_exception(failure);
    }
    show(data);
}

// Makes a role from the server the page's state and tells the list. It leaves m_roleId and
// m_editable alone, so callers set them first; changed() comes last so that the page rebuilds from
// the finished state.
void PermRoleDetailController::show(const Row &data)
{
    m_load.succeeded();
    // The whole tree is kept: the interface's restriction only hides entries from view.
    ClientPermRole role = ClientPermRole::fromJson(data);
    m_role = std::move(role);
    // Gives 0 for a role that was new on this page and 1 for one opened by its id, so
    // m_openedForAdd must be right before show() runs.
    report(DetailChangeSink::change(m_openedForAdd ? 0 : 1, m_role.id, m_role.toJson()));
    m_name->setText(rowText(data, "name"));
    m_remark->setText(rowText(data, "remark"));
    m_roleState = m_role.state;
    Q_EMIT changed();
}

// To be called once the fields and the rule tree hold their starting values; anything filled in
// later counts as the user's edit.
void PermRoleDetailController::markEditStart() { m_editStart = rowValue(saveBody(), "data"); }

// Compares content and not clicks: a rule ticked and unticked again leaves nothing changed.
bool PermRoleDetailController::editsChanged() const { return m_editable && rowValue(saveBody(), "data") != m_editStart; }

QString PermRoleDetailController::unsavedWorkText() const
{
    // An existing role is named as it was last loaded, not as the name field reads now.
    const QString which = isAdd() ? m_road.newOneName() : QStringLiteral("角色 ") + m_role.name;
    return m_road.unsavedWorkText(which, editsChanged());
}

QString PermRoleDetailController::roadFoundBy() const
{
    const QString name = m_name->text().trimmed();
    return name.isEmpty() ? QString() : QStringLiteral("名称 ") + name;
}

// Does nothing for a role that failed to load, as the form would then start from content that is
// not the role's.
void PermRoleDetailController::setEditable()
{
    if (recordMissing())
        return;
    m_editable = true;
    markEditStart();
    Q_EMIT changed();
}

void PermRoleDetailController::setNewState(bool on)
{
    // The switch follows this signal: rebuild() sets its position from roleState(), which is on
    // only for 1.
    m_roleState = on ? 1 : 0;
    Q_EMIT changed();
}

// Clears the role, then reads with the empty id; show() puts the reply's rule tree and field
// values over the cleared ones.
QCoro::Task<void> PermRoleDetailController::doAdd()
{
    m_role = ClientPermRole();
    m_roleId.clear();
    m_roleState = 1;
    m_name->clear();
    m_remark->clear();
    m_editable = true;
    Q_EMIT changed();
    QPointer<PermRoleDetailController> self(this);
    co_await life(readUnderItsWait());
    // Only now is the rule tree there. Taken before the read, the starting picture would lack it
    // and the untouched form would count as edited.
    if (self)
        markEditStart();
}

// m_role and the remark stay, so the copy starts with the same rules; id and name go, and the copy
// is enabled even if the original was not.
void PermRoleDetailController::doCopy()
{
    m_roleId.clear();
    m_roleState = 1;
    m_name->clear();
    m_editable = true;
    // A copy is new work: what it took from the role counts as unsaved once it is named.
    markEditStart();
    Q_EMIT changed();
}

QCoro::Task<void> PermRoleDetailController::save()
{
    // m_busy keeps a second click from sending the role twice and is shared with doDelete(). The
    // form's check runs only when nothing is under way.
    if (m_busy || (validate && !validate()))
        co_return;
    m_busy = true;
    SaveRoad::SaveSteps steps("正在保存数据…");
    steps.method = [](bool adding) { return adding ? QStringLiteral("perm_role.add") : QStringLiteral("perm_role.set"); };
    steps.refusalAsToast = true;
    QCoro::Task<SaveRoad::Saved> saving = m_road.save(std::move(steps));
    const SaveRoad::Saved saved = co_await life(std::move(saving));
    m_busy = false;
    // Any other outcome ends here without the form being taken as saved.
    if (saved.kind != SaveRoad::Saved::Kind::Posted)
        co_return;
    const QString id = rowText(saved.reply, "id");
    // When an existing role was saved, the form stays open with its id, so saving again changes
    // the same role.
    if (id.isEmpty()) {
        MessageUtil::showErrorMessage(HttpUtil::badReplyText());
        // The server may hold a new role this page cannot address: another save here would add
        // it a second time. The list asks anew and the page closes.
        if (saved.adding) {
            // With editing off, onWillPop() finds no open edit to ask about when the page closes.
            m_editable = false;
            reportListAnew();
            if (Navigator *nav = Navigator::instance())
                nav->pop(std::nullopt);
        }
        co_return;
    }
    // A role added here, also with 新增 on a page opened for another one, is new to the list.
    if (saved.adding) {
        // Set before the read-back, whose show() reports the role as new because of it.
        m_openedForAdd = true;
        m_road.noteAdded(id);
    }
    // The read-back asks by this id, so it must be in place first. changed() below already shows
    // the saved form read-only while that read runs.
    m_roleId = id;
    m_editable = false;
    // The server holds the role: a failed read-back leaves the saved form, not "load failed".
    m_load.succeeded();
    Q_EMIT changed();
    co_await life(readBackSaved());
}

// A failure here is told as "saved but not read" and goes no further, since the save itself
// stands.
QCoro::Task<void> PermRoleDetailController::readBackSaved()
{
    QPointer<PermRoleDetailController> self(this);
    try {
        co_await life(reload());
    } catch (...) {
        life.rethrowIfGone();
        if (self)
            MessageUtil::showErrorMessage(LoadState::savedButNotReadText(MessageUtil::errorString(std::current_exception())));
    }
}

QCoro::Task<void> PermRoleDetailController::doDelete()
{
    if (m_busy)
        co_return;
    QPointer<PermRoleDetailController> self(this);
    const QString question = QStringLiteral("确定要删除[") + m_role.name + QStringLiteral("]吗？");
    const bool ok = co_await life(DialogUtil::showRiskyConfirmDialog(question));
    // m_busy is asked again because a save may have begun while the question was open.
    if (!ok || self->m_busy)
        co_return;
    m_busy = true;
    // A copy of the token, which can still be asked after the delete has closed the page and this
    // object may be gone.
    const CancelToken page = life.token();
    SaveRoad::ChangeSteps steps;
    steps.verb = QStringLiteral("删除");
    steps.method = QStringLiteral("perm_role.del");
    steps.body = idBody(m_roleId);
    steps.getMethod = QStringLiteral("perm_role.get");
    steps.recordId = m_roleId;
    steps.record = m_role.toJson();
    steps.afterDone = [this] { return roleDeleted(); };
    // Matches roleDeleted(), which pops the page once the delete is done.
    steps.closesPage = true;
    QCoro::Task<SaveRoad::Fate> deleting = m_road.change(std::move(steps));
    co_await life(std::move(deleting));
    if (!page.isCancelled())
        m_busy = false;
}

QCoro::Task<void> PermRoleDetailController::roleDeleted()
{
    // Told before the pop, because report() reads the route arguments from the page.
    report(DetailChangeSink::change(0, m_role.id, std::nullopt));
    if (Navigator *nav = Navigator::instance())
        nav->pop(std::nullopt);
    co_return;
}

QCoro::Task<std::optional<Row>> PermRoleDetailController::roadEnvelope(Row extra, bool quiet)
{
    Q_UNUSED(extra);
    Q_UNUSED(quiet);
    // The body depends only on what the form holds at this moment, so neither argument changes it.
    co_return saveBody();
}

QString PermRoleDetailController::roadStateChange(bool sentOn) const { return RecordPageState::enabledChangeText(sentOn); }

// An empty text means the role may be edited. Only the user's permission counts, whatever role was
// found.
QString PermRoleDetailController::roadWhyNotEditable(const Row &found)
{
    Q_UNUSED(found);
    return canEdit() ? QString() : SaveRoad::notEditableText(SaveOutcome::SaveNoun::record(), false);
}

QCoro::Task<void> PermRoleDetailController::roadSaveNow(Row extra)
{
    Q_UNUSED(extra);
    // Goes through save(), so the form's check and m_busy hold for this way too.
    QCoro::Task<void> saving = save();
    co_await life(std::move(saving));
}

QCoro::Task<void> PermRoleDetailController::roadBecome(Row found)
{
    // The page is the role the lost save made, read as any saved one is.
    m_roleId = rowText(found, "id");
    m_openedForAdd = true;
    m_editable = false;
    // The found role is shown at once; the read-back then replaces it with a fresh one, and if
    // that fails the found one stays.
    show(found);
    co_await life(readBackSaved());
}

// Unlike roadBecome() it calls no show(), which would overwrite the typed text and ticks. The form
// stays open, and with the id set saveBody() addresses the role found.
void PermRoleDetailController::roadCarryOnto(const Row &found)
{
    // What the user typed since goes onto the role found, as its edit.
    m_roleId = rowText(found, "id");
    m_openedForAdd = true;
    Q_EMIT changed();
}

// Only the list hears of the found role; this page keeps its own form and gets no id.
void PermRoleDetailController::roadKeptBeside(const Row &found)
{
    // As a save of a new role tells the list.
    report(DetailChangeSink::change(0, rowText(found, "id"), std::nullopt));
}

QCoro::Task<void> PermRoleDetailController::roadShowHeld(Row record)
{
    show(record);
    co_return;
}

QCoro::Task<void> PermRoleDetailController::roadShowUnknown(QString text, bool deleting)
{
    // Nothing of the role is offered until it loads again; the list asks anew.
    m_editable = false;
    // Clears the earlier success first, as after one a failed read leaves the form standing
    // instead of showing the failure.
    m_load.reset();
    m_load.fail(text);
    if (deleting)
        reportListAnew();
    Q_EMIT changed();
    co_return;
}

// An existing role drops its edits by being read again, so the server's content replaces typed
// text and ticks alike.
QCoro::Task<void> PermRoleDetailController::cancel()
{
    if (m_roleId.isEmpty()) {
        // A new or copied role has nothing to go back to; one whose last save may have arrived is
        // looked for first, as leaving does, and typed work is asked about as Esc asks.
        QCoro::Task<bool> leaving = m_road.mayLeave(typedWorkQuestion());
        const bool mayGo = co_await life(std::move(leaving));
        if (!mayGo)
            co_return;
        if (Navigator *nav = Navigator::instance())
            nav->pop(std::nullopt);
        co_return;
    }
    // Turned off before the read, so nothing can be typed that show() would then overwrite.
    m_editable = false;
    Q_EMIT changed();
    co_await life(readUnderItsWait());
}

QCoro::Task<bool> PermRoleDetailController::onWillPop()
{
    const CancelToken page = life.token();
    // Asks whenever the form is open for editing, even if nothing was changed; cancel() asks only
    // about real changes.
    QCoro::Task<bool> leaving = m_road.mayLeave([this] { return LeaveQuestion::askWhile(m_editable); });
    const bool mayGo = co_await life(std::move(leaving));
    // If the page went away during the question the answer is no, so it is not closed a second
    // time.
    co_return !page.isCancelled() && mayGo;
}

// The returned function looks at the form when it is called, not when it is made. A note about a
// role kept beside this one also makes it ask.
std::function<QCoro::Task<bool>()> PermRoleDetailController::typedWorkQuestion()
{
    return [this] { return LeaveQuestion::askWhile(editsChanged() || !keptBesideText().isEmpty()); };
}

// ---------------------------------------------------------------- page

PermRoleDetailPage::PermRoleDetailPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("permRoleDetailPage"));
    m_controller = new PermRoleDetailController(this);
    m_actions = new TenantRecordView::Actions(this);
    m_keptBeside = new KeptBesideNote(this);
    bodyLayout()->addWidget(m_keptBeside);
    // The button is looked up at each key press, because rebuildActions() replaces the buttons.
    bindSaveKey([this] { return m_actions->button(QStringLiteral("saveAction")); });
    // While the load failure is shown there is no form, and the check then refuses the save.
    m_controller->validate = [this] { return m_form && m_form->validate(); };
    connect(m_controller, &PermRoleDetailController::changed, this, &PermRoleDetailPage::rebuild);

    // A child of the page and not of m_content, which each rebuild deletes. No layout holds it, so
    // placeSwitch() has to move it.
    m_switchBox = new QWidget(this);
    m_switchBox->setObjectName(QStringLiteral("roleStateBox"));
    auto *row = new QHBoxLayout(m_switchBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new QLabel(QStringLiteral("启用"), m_switchBox));
    m_switch = new SwitchButton(m_switchBox);
    m_switch->setObjectName(QStringLiteral("roleStateSwitch"));
    m_switch->setCheckable(true);
    m_switch->setControlled(true);
    connect(m_switch, &SwitchButton::toggleRequested, m_controller, &PermRoleDetailController::setNewState);
    row->addWidget(m_switch);
    // Comes last, as it uses the actions, the note and the switch made above.
    rebuild();
}

void PermRoleDetailPage::onReady() { Tasks::detach(m_controller->onReady()); }

void PermRoleDetailPage::rebuildActions()
{
    PermRoleDetailController *c = m_controller;
    QList<QToolButton *> buttons;
    if (c->isEditable()) {
        buttons << TenantRecordView::iconAction(QStringLiteral("undo"), QStringLiteral("撤销"), QStringLiteral("cancelAction"),
                                                [c] { Tasks::detach(c->cancel()); }, this);
        buttons << TenantRecordView::iconAction(QStringLiteral("save"), QStringLiteral("保存"), QStringLiteral("saveAction"),
                                                [c] { Tasks::detach(c->save()); }, this);
    } else {
        // A role that did not load offers nothing of its own: only a new one may be started.
        if (c->canAdd() && !c->recordMissing())
            buttons << TenantRecordView::iconAction(QStringLiteral("content_copy"), QStringLiteral("复制"), QStringLiteral("copyAction"),
                                                    [c] { c->doCopy(); }, this);
        if (c->canAdd())
            buttons << TenantRecordView::iconAction(QStringLiteral("add"), QStringLiteral("新增"), QStringLiteral("addAction"),
                                                    [c] { Tasks::detach(c->doAdd()); }, this);
        if (c->recordMissing()) {
            // Leaves with what was gathered so far, at most the add button, so no edit or delete
            // is offered.
            m_actions->setButtons(buttons);
            return;
        }
        if (c->canEdit())
            buttons << TenantRecordView::iconAction(QStringLiteral("edit"), QStringLiteral("编辑"), QStringLiteral("editAction"),
                                                    [c] { c->setEditable(); }, this);
        if (c->canDel())
            buttons << TenantRecordView::iconAction(QStringLiteral("delete"), QStringLiteral("删除"), QStringLiteral("deleteAction"),
                                                    [c] { Tasks::detach(c->doDelete()); }, this);
    }
    m_actions->setButtons(buttons);
}

// Only the widgets are new each time: text lives in the controller's text controllers, ticks in
// its role and the open tab in m_currentTab.
void PermRoleDetailPage::rebuild()
{
    setTitle(m_controller->title());
    rebuildActions();
    m_keptBeside->say(m_controller->keptBesideText());
    const bool editing = m_controller->isEditable();
    m_switch->setChecked(m_controller->roleState() == 1);
    m_switch->setEnabled(editing);

    // Read before the old content goes. While a load failure is shown there are no tabs, so the
    // last position is kept until the role is back.
    if (m_tabs)
        m_currentTab = m_tabs->currentIndex();
    if (m_content) {
        bodyLayout()->removeWidget(m_content);
        // Deleted later and not at once, because a rebuild can start from a signal of a widget
        // inside this content, such as the retry.
        m_content->deleteLater();
    }
    // These maps point at boxes of the old content and are filled again by buildTab().
    m_groupBoxes.clear();
    m_ruleBoxes.clear();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("roleContent"));
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 10, 0, 0);
    col->setSpacing(0);
    m_failure = nullptr;
    // A role that did not load shows why, with its retry, instead of an empty form.
    if (m_controller->recordMissing() && !m_controller->loadFailure().isEmpty()) {
        // Cleared because both went with the old content; the next rebuild would otherwise ask a
        // deleted tab widget for its index.
        m_form = nullptr;
        m_tabs = nullptr;
        m_switchBox->hide();
        m_failure = new LoadFailureView(m_controller->loadFailure(), m_content);
        connect(m_failure, &LoadFailureView::retryRequested, this, &PermRoleDetailPage::retryLoad);
        col->addWidget(m_failure);
        col->addStretch(1);
        bodyLayout()->addWidget(m_content, 1);
        return;
    }
    m_switchBox->show();

    FormFieldModels models;
    const std::pair<const char *, const char *> fields[] = {{"name", "角色名称"}, {"remark", "角色备注"}};
    for (const auto &[name, label] : fields) {
        FormFieldModel m;
        m.controller = m_controller->fieldController(QString::fromLatin1(name));
        m.labelText = QString::fromUtf8(label);
        // The 20 for the name is the same limit nameRule() checks, so the two must change
        // together.
        m.maxLength = QLatin1String(name) == QLatin1String("name") ? 20 : 50;
        m.maxLines = std::nullopt;
        m.minLines = 1;
        m.readOnly = !editing;
        if (QLatin1String(name) == QLatin1String("name"))
            m.validatorFunc = nameRule();
        models.append(m);
    }
    m_form = new FormView(m_content);
    m_form->setObjectName(QStringLiteral("roleForm"));
    m_form->setContentsMargins(20, 0, 20, 0);
    m_form->setFields(models);
    col->addWidget(m_form);
    col->addSpacing(20);

    m_tabs = new QTabWidget(m_content);
    m_tabs->setObjectName(QStringLiteral("roleTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->tabBar()->setUsesScrollButtons(true);
    for (int tab : m_controller->tabEntries())
        m_tabs->addTab(buildTab(tab), rowText(m_controller->entry(tab), "name"));
    // There may be fewer tabs than before: with position 3 kept and only 2 tabs now, the first one
    // stays open.
    if (m_currentTab >= 0 && m_currentTab < m_tabs->count())
        m_tabs->setCurrentIndex(m_currentTab);
    auto *tabBox = new QWidget(m_content);
    auto *tabCol = new QVBoxLayout(tabBox);
    tabCol->setContentsMargins(20, 0, 20, 0);
    tabCol->addWidget(m_tabs);
    col->addWidget(tabBox, 1);
    bodyLayout()->addWidget(m_content, 1);
    // The new content was created after the switch and would lie over it.
    m_switchBox->raise();
    placeSwitch();
    // The content has its place only once the layout has run.
    QTimer::singleShot(0, this, [this] { placeSwitch(); });
}

// Builds one tab, a row for each group with its rules at the right. Boxes are filed under the
// group's position in the role's detail, the same number the controller's methods take. The area
// has no parent until addTab() takes it.
QWidget *PermRoleDetailPage::buildTab(int tabEntry)
{
    const bool editing = m_controller->isEditable();
    auto *area = new QScrollArea();
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 10, 0, 10);
    col->setSpacing(0);
    const QList<int> groups = m_controller->groupEntries(tabEntry);
    for (int gi = 0; gi < groups.size(); ++gi) {
        const int group = groups[gi];
        const Row &g = m_controller->entry(group);
        if (gi > 0) {
            auto *line = new QFrame(content);
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: %1;").arg(ctl::css(ctl::borderColor())));
            col->addWidget(line);
        }
        auto *rowWidget = new QWidget(content);
        rowWidget->setObjectName(QStringLiteral("roleGroup"));
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(0);
        QWidget *first = nullptr;
        if (editing) {
            LabelCheckbox::Settings s;
            s.label = rowText(g, "name");
            s.value = m_controller->groupAllGranted(group);
            s.padding = QMargins(10, 5, 10, 5);
            s.autoSize = true;
            QPointer<PermRoleDetailPage> self(this);
            s.onChanged = [self, group](bool v) {
                if (!self)
                    return;
                self->m_controller->changeGroupRule(group, v);
                // The boxes are looked up at the click, since they are made and filed only further
                // down, after this function.
                for (const QPointer<LabelCheckbox> &box : self->m_ruleBoxes.value(group))
                    if (box)
                        box->setValue(v, false);
            };
            auto *box = new LabelCheckbox(s, rowWidget);
            box->setObjectName(QStringLiteral("groupCheckbox"));
            m_groupBoxes.insert(group, box);
            first = box;
            // The same width in each row, so the rules of all groups start at the same place.
            first->setFixedWidth(130);
        } else {
            auto *label = new QLabel(rowText(g, "name"), rowWidget);
            label->setObjectName(QStringLiteral("groupName"));
            label->setWordWrap(true);
            first = label;
            first->setFixedWidth(90);
        }
        row->addWidget(first, 0, Qt::AlignTop);
        auto *rulesBox = new QWidget(rowWidget);
        auto *wrap = new WrapLayout(rulesBox, 0, 6);
        wrap->setContentsMargins(0, 0, 0, 0);
        const Row &rules = rowValue(g, "rules");
        QList<QPointer<LabelCheckbox>> boxes;
        if (rules.is_array()) {
            for (int r = 0; r < static_cast<int>(rules.size()); ++r) {
                const Row &rule = rules[static_cast<size_t>(r)];
                LabelCheckbox::Settings s;
                s.label = rowText(rule, "name");
                s.value = rowValue(rule, "value") == Row(true);
                s.margin = QMargins(5, 0, 0, 0);
                s.padding = QMargins(10, 5, 10, 5);
                s.readOnly = !editing;
                PermRoleDetailController *c = m_controller;
                // Keeps the two positions and not a reference to the rule, which would dangle once
                // show() replaces the role.
                s.onChanged = [c, group, r](bool v) { c->setRuleValue(group, r, v); };
                auto *box = new LabelCheckbox(s, rulesBox);
                box->setObjectName(QStringLiteral("ruleCheckbox"));
                wrap->addWidget(box);
                boxes.append(box);
            }
        }
        m_ruleBoxes.insert(group, boxes);
        row->addWidget(rulesBox, 1);
        col->addWidget(rowWidget);
    }
    col->addStretch(1);
    area->setWidget(content);
    return area;
}

// Null while the page is read-only, when groups have plain labels instead of checkboxes.
LabelCheckbox *PermRoleDetailPage::groupCheckbox(int entry) const { return m_groupBoxes.value(entry).data(); }

QList<LabelCheckbox *> PermRoleDetailPage::ruleCheckboxes(int entry) const
{
    QList<LabelCheckbox *> out;
    for (const QPointer<LabelCheckbox> &b : m_ruleBoxes.value(entry))
        if (b)
            out.append(b.data());
    return out;
}

void PermRoleDetailPage::retryLoad()
{
    // Does nothing once the role is there, so a late retry cannot read over a form in use.
    if (m_controller->recordMissing())
        Tasks::detach(m_controller->readUnderItsWait());
}

void PermRoleDetailPage::keyPressEvent(QKeyEvent *event)
{
    // The desktop's pull-to-refresh, as on the other record pages (off while editing).
    if (LoadFailureView::handleRefreshKey(event, m_controller->recordMissing(), [this] { retryLoad(); }, [this] {
            // Reading again would overwrite typed work, and a role not yet saved has no id to read
            // by.
            if (!m_controller->isEditable() && !m_controller->isAdd())
                Tasks::detach(m_controller->readUnderItsWait());
        }))
        return;
    Page::keyPressEvent(event);
}

void PermRoleDetailPage::placeSwitch()
{
    if (!m_content)
        return;
    m_switchBox->adjustSize();
    // The switch is a child of the page, so the content's corner is converted to the page's
    // coordinates.
    const QPoint topRight = m_content->mapTo(this, QPoint(m_content->width(), 0));
    int top = topRight.y() + 16;
    // Beside the name's label, never over its box: the box's frame, shown while it has the
    // keyboard, would cut the switch.
    if (const FormTextField *name = m_form ? m_form->textFields().value(0) : nullptr; name && name->input())
        top = std::max(topRight.y(), std::min(top, name->input()->mapTo(this, QPoint(0, 0)).y() - 4 - m_switchBox->height()));
    // Worked through with the content's top at 50 and a switch 24 high: the wish is 66. An input
    // at 100 allows up to 72, so 66 stays; one at 80 allows 52, so 52; one at 70 would give 42,
    // which is raised to 50.
    m_switchBox->move(topRight.x() - 16 - m_switchBox->width(), top);
}

void PermRoleDetailPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    placeSwitch();
}
