#pragma once
// Record pages: one record of one entity, shown, added, edited, saved and deleted, with the
// permissions of the entity's app and a change notice to the list page that opened the page.
//
// RecordPageState is what both record behaviours share (and what the generic record view,
// widgets/detail/detail_page.h, renders): the state, the permission rule, the gated actions, the
// back guard and the change notice. DetailPageStateMixin is the behaviour whose fields the page
// declares itself; SimpleDetailPageStateMixin (simple_detail_page_state_mixin.h) takes them from
// the server's detail UI configuration.
//
// A page is a declaration:
//
//   class BrandDetailPageState : public DetailPageStateMixin {
//       QString entityName() const override { return "brand"; }
//       QString addTitle() const override { return "新增品牌"; }
//       ...
//       QList<NamedFieldConfig> fieldConfigList() const override {
//           return {{"code", {.labelText = "编码", .maxLength = 20}}, {"name", {.labelText = "名称"}}};
//       }
//       QStringList formFields() const override { return {"code", "name"}; }
//       QCoro::Task<std::optional<Row>> getSavePostData() override { ... }
//   };
#include "utils/form/form_field_model.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class RecordPageState : public QObject
{
    Q_OBJECT
public:
    explicit RecordPageState(QObject *parent = nullptr);
    ~RecordPageState() override;

    // ---- settings ----
    virtual QString entityName() const = 0;
    // The permission app id: the list page's, "app_" + entity name.
    virtual QString permAppId() const;
    virtual bool showStateWidget() const { return true; }

    // ---- state (read and written by the page's hooks) ----
    QString id;
    Row fromState;             // route argument "_fromState" (null when none)
    bool editable = false;
    Row data = Row::object();  // the record as last loaded, or the one being added
    Row perms = Row::object(); // the permission map of permAppId()
    int state = 0;             // 1 enabled (or audited), 0 disabled (or draft)
    bool openedForAdd = false;
    QHash<QString, QStringList> multiSelectedIds;
    Row routeArgs = Row::object();

    // ---- operations ----
    // Opening: reads "id" and "_fromState" and loads the record or starts adding.
    virtual QCoro::Task<void> open(Row args) = 0;
    virtual QCoro::Task<void> reload(bool throwError = false) = 0;
    QCoro::Task<void> initPerms();
    virtual QCoro::Task<void> doAdd() = 0;
    virtual QCoro::Task<void> save() = 0;
    virtual QCoro::Task<void> cancel();
    virtual QCoro::Task<void> doDelete() = 0;
    virtual QCoro::Task<void> doAudit() { co_return; }
    virtual QCoro::Task<void> doCopy() { co_return; }
    void setEditable(bool value);
    void setNewState(bool on);
    // The back guard: in edit mode asks "数据还没有保存，确定要退出吗？".
    QCoro::Task<bool> onWillPop();

    // An action is allowed when "isadmin" or its flag is exactly true.
    virtual bool canAdd() const;
    virtual bool canEdit() const;
    virtual bool canDel() const;
    virtual bool canAudit() const { return false; }

    // ---- what the view shows ----
    struct Action {
        QString key;  // "cancel", "save", "copy", "add", "edit", "delete", "audit"
        QString text; // caption of the wide layout
        QString icon; // Material icon name of the narrow layout
    };
    virtual QString pageTitle() const = 0;
    // Captions from 720 pixels on (icons below); false: icons at every width.
    virtual bool captionsWhenWide() const { return true; }
    virtual QList<Action> actions() const = 0;
    // The form: one column (flat) or one card per group.
    virtual bool formIsGrouped() const { return false; }
    virtual FormFieldModels formFieldModels() = 0;
    virtual QList<FormFieldModels> formGroupFieldModels() { return {}; }
    // Pull-to-refresh is off while editing.
    bool canRefresh() const { return !editable; }
    QCoro::Task<void> refresh();

    // Runs the action of a button. A button's action cannot start again while it is running
    // (a double click on save posts once); the answer is false when it was refused.
    QCoro::Task<bool> runAction(QString key);
    bool isActionRunning(const QString &key) const { return m_running.contains(key); }

    // The form's check, installed by the view (it shows each failing field's message). Without a
    // view the fields' validators are run over the models.
    std::function<bool()> formValidator;
    bool validateForm();

    // The record save body: {"appkey": "corvane", "fields", "data", "id" only when editing}.
    Row saveBody(const QStringList &fields, const Row &values) const;

    // Change notices to the opening list: {"type", "id", "data"}. Goes through the notifier
    // (installed where list pages live); false when nobody took it.
    bool reportChange(const Row &change);
    using ChangeNotifier = std::function<bool(const Row &fromState, const Row &change)>;
    static void setChangeNotifier(ChangeNotifier notifier);

    // Starts a task nobody awaits (a tap's action); the task deals with its own failures. The
    // coroutine runs on after its handle is dropped.
    template<typename T>
    static void start(QCoro::Task<T> task) { Q_UNUSED(task); }

    // Called by the view when the page goes, before the state is destroyed (a destructor could not
    // reach the page's own release hook).
    virtual void dispose() {}

    // Closes the page (the page's own actions: cancel while adding, after a delete).
    void closePage();

Q_SIGNALS:
    // The page shows something new: the view rebuilds.
    void changed();
    // A refresh ended (true when it succeeded).
    void refreshFinished(bool ok);

protected:
    void rebuild() { Q_EMIT changed(); }
    virtual QCoro::Task<void> dispatchAction(QString key);

private:
    QSet<QString> m_running;
};

// One field of a page-declared record form.
struct DetailFieldConfig {
    QString labelText;
    std::optional<int> maxLength;
    bool readOnly = false;
    // Editable only while the record has no id; then read-only and unchecked.
    bool readOnlyBySet = false;
    FieldValidator validatorFunc;
    InputFormatters inputFormatters;
    std::optional<KeyboardType> keyboardType;
    std::optional<TextCapitalization> textCapitalization;
    // A field filled by a picker: {"idField", "nameField", "pageName"}.
    Row tapParams;
    // The page's own keys ("clearable", ...).
    Row extra = Row::object();
    bool hasController = true;
    // Created by the framework with the table; owned by the page state.
    TextEditingController *controller = nullptr;
};
using NamedFieldConfig = std::pair<QString, DetailFieldConfig>;

class DetailPageStateMixin : public RecordPageState
{
    Q_OBJECT
public:
    explicit DetailPageStateMixin(QObject *parent = nullptr);
    ~DetailPageStateMixin() override;

    // ---- settings ----
    virtual QString addTitle() const = 0;
    virtual QString setTitle() const = 0;
    virtual QString viewTitle() const = 0;
    virtual bool offersCopy() const { return false; }
    // The page's fields, built once (the framework adds the controllers).
    virtual QList<NamedFieldConfig> fieldConfigList() const = 0;
    // Whether `fromState` is this page's own list (notices go only there).
    virtual bool acceptsFromState(const Row &fromState) const { return !fromState.is_null(); }

    // ---- hooks ----
    virtual QCoro::Task<void> extraInitState() { co_return; }
    virtual QStringList formFields() const { return {}; }
    virtual std::optional<FormFieldModel> formFieldModelByField(const QString &field) { return getFormFieldModel(field); }
    virtual QList<QStringList> fromGroupFieldsList() const { return {}; }
    virtual QCoro::Task<void> afterReload(Row record) { Q_UNUSED(record); co_return; }
    virtual QCoro::Task<void> beforeDoAdd();
    virtual QCoro::Task<bool> beforeSave() { co_return true; }
    // The body to post; none when the hook has told the user why not; a raised failure is shown.
    virtual QCoro::Task<std::optional<Row>> getSavePostData() = 0;
    virtual QCoro::Task<void> afterSave() { co_return; }
    virtual QCoro::Task<void> afterDelete() { co_return; }
    virtual void extraDispose() {}
    void dispose() override { extraDispose(); }

    // ---- operations ----
    QCoro::Task<void> open(Row args) override;
    QCoro::Task<void> reload(bool throwError = false) override;
    QCoro::Task<void> doAdd() override;
    QCoro::Task<void> save() override;
    QCoro::Task<void> doDelete() override;

    QString pageTitle() const override;
    bool captionsWhenWide() const override { return false; }
    QList<Action> actions() const override;
    FormFieldModels formFieldModels() override;

    // ---- fields ----
    QHash<QString, DetailFieldConfig> &fieldConfigs();
    std::optional<FormFieldModel> getFormFieldModel(const QString &field, std::function<void(const Row &)> onChanged = {},
                                                    FormSuffix suffixWidget = {}, bool required = false);
    QStringList fromGroupFields() const;
    QStringList formFieldList() const { return fromGroupFields(); }
    TextEditingController *fieldController(const QString &field);
    void setFieldValue(const QString &field, const QString &text);
    QString getFieldValue(const QString &field);
    void setRowWidgetValue(const Row &record, const QStringList &fields);
    // The trimmed texts of the fields as a "data" map.
    Row fieldTexts(const QStringList &fields);

    // ---- pickers ----
    QCoro::Task<void> selectSimpleItem(QString idKey, QString nameKey, QString route, int selectType = 0,
                                       std::optional<QString> appTitle = std::nullopt);
    QCoro::Task<void> multiSelectSimpleItem(QString idListKey, QString listKey, QString route, QString namesField = {});
    // The clear icon of a field with text; empty without text.
    FormSuffix clearSuffixIcon(const QString &field);
    // The scan icon: "/scanner" and the action with what it read.
    FormSuffix scannerIcon(std::function<void(const QString &)> action);

    // ---- picture ----
    QString avatarUrl;
    // The preview address: the server address made absolute, or "assets/empty.png".
    QString avatarPreviewUrl() const;
    // While editing: a new picture from the picker becomes avatarUrl; while viewing: the preview.
    QCoro::Task<void> tapAvatarImage();
    // How a picture is chosen; the view installs its choice sheet (a text result replaces the
    // address). Default: the gallery through ImageUtil::pickImage.
    std::function<QCoro::Task<std::optional<QString>>(QString previewUrl)> avatarChooser;
    // For getSavePostData: when avatarUrl is a picture the user picked, checks its size
    // ("头像文件大小不能超过1M", false), uploads it and appends "avatar_url" and "static_file_id".
    // A server address is never read; then nothing is appended.
    QCoro::Task<bool> appendAvatar(QStringList &fields, Row &values);

protected:
    QCoro::Task<void> dispatchAction(QString key) override;
    void notifyList(const Row &change);
    Row reloadNotice() const;

private:
    QHash<QString, DetailFieldConfig> m_fieldConfigs;
    bool m_fieldsBuilt = false;
};
