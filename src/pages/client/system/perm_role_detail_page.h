#pragma once
// "/client_perm_role_detail" (角色详情 / 编辑角色 / 新增角色): one role of the account-set server:
// views, adds, copies, edits and deletes it and sets the rules it grants. The rules tree comes
// with the role: its top entries are the tabs, their children the groups, and each group's rules
// are checkboxes. An interface that offers only some apps and cards shows only their entries; the
// save still sends the rules of every entry received, so hidden grants are kept.
//
// The editor tells the roles list below it what it loaded and deleted through "_fromState".
#include "mixins/load_state.h"
#include "mixins/save_road.h"
#include "utils/page_life.h"
#include "models/client_perm_role.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

class FormView;
class KeptBesideNote;
class LabelCheckbox;
class QLabel;
class QTabWidget;
class SwitchButton;
class TextEditingController;
namespace TenantRecordView {
class Actions;
}

// A role is saved on the save road (SaveRoad): the wait with 停止等待, a new role whose answer was
// lost is looked for by its name before anything is posted again, every way off the page asks it.
class PermRoleDetailController : public QObject, private SaveRoadHost
{
    Q_OBJECT
public:
    explicit PermRoleDetailController(Page *page);

    // ---- state ----
    const QString &roleId() const { return m_roleId; }
    bool isAdd() const { return m_roleId.isEmpty(); }
    bool isEditable() const { return m_editable; }
    const ClientPermRole &role() const { return m_role; }
    int roleState() const { return m_roleState; }
    const Row &perms() const { return m_perms; }
    bool canAdd() const;
    bool canEdit() const;
    bool canDel() const;
    // A role opened by id whose load has not succeeded: nothing of it is offered but 新增, and
    // the page shows loadFailure() with a retry.
    bool recordMissing() const { return !m_roleId.isEmpty() && !m_load.loaded(); }
    const QString &loadFailure() const { return m_load.failure(); }
    TextEditingController *fieldController(const QString &name) const;
    QString title() const;

    // ---- the rules tree ----
    // Indexes into the role's detail: the tabs shown (top entries with groups), and a tab's groups.
    QList<int> tabEntries() const;
    QList<int> groupEntries(int tabEntry) const;
    const Row &entry(int index) const;
    // Every rule of the group is granted (a group without rules counts as granted).
    bool groupAllGranted(int entry) const;
    void setRuleValue(int entry, int rule, bool value);
    // Sets every rule of the group.
    void changeGroupRule(int entry, bool value);
    // rules_object from the whole tree received.
    Row getRulesMapData() const;
    Row saveBody() const;

    // ---- operations ----
    QCoro::Task<void> onReady();
    QCoro::Task<void> initPerms();
    // "perm_role.get" {id}; reports {type, id, data} to the list. Failures are raised.
    QCoro::Task<void> reload();
    // The same with its awaits through `life` and its request carrying that life's token.
    QCoro::Task<void> reload(PageLife life);
    // The role read anew under the page's wait saying "正在读取角色权限…" (a read of the page, cut
    // at its stop); a role never shown says in place what was not read.
    QCoro::Task<void> readUnderItsWait();
    void setEditable();
    void setNewState(bool on);
    QCoro::Task<void> doAdd();
    void doCopy();
    QCoro::Task<void> save();
    QCoro::Task<void> doDelete();
    QCoro::Task<void> cancel();
    QCoro::Task<bool> onWillPop();
    // What closing the page now would lose, as the sign-in page names it; empty when nothing would.
    QString unsavedWorkText() const;
    // What a lost save made that the page is about to show, as the sign-in page names it.
    QString savedWorkText() const { return m_road.savedWorkText(); }
    // The role a lost save made, kept beside the page's content by the user's choice: the page
    // names it ("服务器上已有 …"); empty otherwise.
    QString keptBesideText() const { return m_road.keptBesideText(); }
    // The role is being edited and holds something else than when editing began.
    bool editsChanged() const;

    // The form's validation, set by the view.
    std::function<bool()> validate;

Q_SIGNALS:
    // The role, the mode or the permissions changed: the page is built again.
    void changed();

private:
    void report(const Row &change);
    // The role's 启用 as a question of the save road names it.
    QString roadStateChange(bool sentOn) const override;
    // The list asks the server anew (a role that may be gone, or one the page cannot name).
    void reportListAnew();
    // The role as the server holds it, on the page.
    void show(const Row &data);
    // What editing began with: changes are counted from it.
    void markEditStart();
    // The page's question before typed work is dropped (取消 of a new role): asked only while
    // the page holds some.
    std::function<QCoro::Task<bool>()> typedWorkQuestion();

    // ---- what the page declares to its save road ----
    const CancelToken &roadPageToken() const override { return life.token(); }
    SaveOutcome::AddFinder roadFinder() const override { return SaveOutcome::AddFinder::records(QStringLiteral("perm_role")); }
    QString roadKindName() const override { return QStringLiteral("角色"); }
    bool roadAdding() const override { return m_roleId.isEmpty(); }
    QCoro::Task<std::optional<Row>> roadEnvelope(Row extra, bool quiet) override;
    QString roadWhyNotEditable(const Row &found) override;
    QCoro::Task<void> roadBecome(Row found) override;
    void roadCarryOnto(const Row &found) override;
    void roadKeptBeside(const Row &found) override;
    void roadRepaint() override { Q_EMIT changed(); }
    QCoro::Task<void> roadSaveNow(Row extra) override;
    QCoro::Task<void> roadShowHeld(Row record) override;
    QCoro::Task<void> roadShowUnknown(QString text, bool deleting) override;
    QString roadNameOf(const Row &record) const override { return rowText(record, "name"); }
    Row roadHeld() const override { return m_role.toJson(); }
    QString roadFoundBy() const override;
    QCoro::Task<void> roleDeleted();
    // The role read back after a save the server took.
    QCoro::Task<void> readBackSaved();

    Page *m_page;
    QString m_roleId;
    bool m_openedForAdd = false;
    LoadState m_load;
    bool m_editable = false;
    ClientPermRole m_role;
    int m_roleState = 0;
    Row m_perms = Row::object();
    TextEditingController *m_name;
    TextEditingController *m_remark;
    bool m_busy = false;
    Row m_editStart;
    SaveRoad m_road{*this};
    // The page's life (docs/pages.md): every wait of the page goes through it.
    const OwnLife life{this};
};

class PermRoleDetailPage : public Page
{
    Q_OBJECT
public:
    explicit PermRoleDetailPage(QWidget *parent = nullptr);
    void onReady() override;
    QCoro::Task<bool> onWillPop() override { return m_controller->onWillPop(); }
    QString unsavedWork() const override { return m_controller->unsavedWorkText(); }
    QString savedWork() const override { return m_controller->savedWorkText(); }

    PermRoleDetailController *controller() const { return m_controller; }
    class LoadFailureView *loadFailureView() const { return m_failure; }
    TenantRecordView::Actions *actions() const { return m_actions; }
    FormView *form() const { return m_form; }
    QTabWidget *tabs() const { return m_tabs; }
    // The line naming the role on the server that a lost save made, while the user keeps it
    // beside the page's content (留在本页).
    KeptBesideNote *keptBesideNote() const { return m_keptBeside; }
    SwitchButton *stateSwitch() const { return m_switch; }
    // The checkboxes of the tab shown: a group's own (editing only) and its rules'.
    LabelCheckbox *groupCheckbox(int entry) const;
    QList<LabelCheckbox *> ruleCheckboxes(int entry) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void rebuildActions();
    void retryLoad();
    QWidget *buildTab(int tabEntry);
    void placeSwitch();

    PermRoleDetailController *m_controller;
    TenantRecordView::Actions *m_actions;
    KeptBesideNote *m_keptBeside = nullptr;
    QWidget *m_content = nullptr;
    FormView *m_form = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_switchBox = nullptr;
    SwitchButton *m_switch = nullptr;
    QHash<int, QPointer<LabelCheckbox>> m_groupBoxes;
    QHash<int, QList<QPointer<LabelCheckbox>>> m_ruleBoxes;
    int m_currentTab = 0;
    class LoadFailureView *m_failure = nullptr;
};
