#pragma once
// What every record page shares, whatever describes its form: the state, the permission rule, the
// one road of loading, saving, deleting and auditing a record, the page-wide action gate, the back
// guard, the change notice and the page's lifetime. The generic record view
// (widgets/detail/detail_page.h) renders it.
//
// DetailPageStateMixin (detail_page_state_mixin.h) is the record kind whose fields the page
// declares itself; SimpleDetailPageStateMixin (simple_detail_page_state_mixin.h) takes them from the
// server's detail UI configuration. A kind supplies the steps that differ (what a load writes into
// the form, the save body, what follows a save or a delete) and inherits the road.
#include "mixins/load_state.h"
#include "mixins/save_road.h"
#include "utils/form/form_field_model.h"
#include "utils/http/cancel_token.h"
#include "utils/messages/wait_text.h"
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class RecordPageState : public QObject, private SaveRoadHost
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
    // The server methods: the entity name followed by ".get", ".add", ".set", ".del", ".state".
    virtual QString getApiUrl() const { return entityName() + QStringLiteral(".get"); }
    virtual QString addApiUrl() const { return entityName() + QStringLiteral(".add"); }
    virtual QString setApiUrl() const { return entityName() + QStringLiteral(".set"); }
    virtual QString delApiUrl() const { return entityName() + QStringLiteral(".del"); }
    virtual QString stateApiUrl() const { return entityName() + QStringLiteral(".state"); }
    // The record key the delete and audit confirmations name.
    virtual QString displayKey() const { return QStringLiteral("name"); }
    // The page holds a bill of the entity (店铺费用, 收款, 采购订单): the server numbers it, so a new
    // one whose save went without an answer is looked for by its content among the entity's
    // bills of its day, and the texts name a bill (单据); any other record is looked for by its
    // code or name and named 数据.
    virtual bool holdsBill() const { return false; }
    // What the page's records are called where the user finds them ("客户", "店铺费用"): by default
    // the page's title without "新增", "编辑" or "详情".
    virtual QString kindName() const;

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
    // What each text field showed once the record was loaded (empty for a new one): a figure the
    // user left as it came is not his to mend.
    QHash<QString, QString> loadedTexts;
    // The fields the page reads as figures and sends as their text (money, prices, discounts; a
    // code of digits is none): a look for a lost save compares them by value, every other text
    // as a text.
    virtual QSet<QString> figureFields() const { return {}; }
    // The fields of `configs` (field name to a config) whose `rule` member reads a figure that is
    // no code.
    template <class Configs, class Rule>
    static QSet<QString> figureFieldsOf(const Configs &configs, Rule rule)
    {
        QSet<QString> out;
        for (auto it = configs.cbegin(); it != configs.cend(); ++it)
            if (const auto &figure = (*it).*rule; figure && !figure->code)
                out.insert(it.key());
        return out;
    }
    std::optional<QString> textAsLoaded(const QString &field) const
    {
        const auto it = loadedTexts.constFind(field);
        return it == loadedTexts.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    // After a load has filled the fields: what each field of `configs` (field name to a config
    // with its `controller`) shows now.
    template <class Configs>
    void rememberLoadedTexts(const Configs &configs)
    {
        loadedTexts.clear();
        for (auto it = configs.cbegin(); it != configs.cend(); ++it)
            if (it->controller)
                loadedTexts.insert(it.key(), it->controller->text());
    }

    // ---- operations ----
    // Opening: reads "id" and "_fromState", runs openSteps, and loads the record or starts adding,
    // under the page's mask from the first read (formOffered() is false meanwhile).
    virtual QCoro::Task<void> open(Row args);
    // Loads the record. Entering edit mode, a save and every newer load make the reply of an
    // older load stale: it is dropped, so a late reply never overwrites what the user typed nor
    // shows the record as it was before a save.
    QCoro::Task<void> reload(bool throwError = false);
    // The same with its awaits through `life` and its request carrying that life's token: the read
    // of the page's wait (readRecordAnew) is cut at its stop.
    QCoro::Task<void> reload(bool throwError, PageLife life);
    // The record read anew under the page's wait, saying readingText() (a read of the page, of one
    // kind wherever it stands); a failure is shown.
    QCoro::Task<void> readRecordAnew();
    QCoro::Task<void> initPerms();
    virtual QCoro::Task<void> doAdd() = 0;
    // Validates, runs the checks and posts ".add" or ".set" on the save road (SaveRoad: its wait
    // with 停止等待 and Esc, the look for a new record whose answer was lost, the question before
    // a found one is taken or written onto), leaves edit mode and reads the record back. A reply
    // that names the record makes the page a loaded record at once: a failed read-back keeps the
    // saved form and says so (LoadState::savedButNotReadText) with a retry. A refusal of the
    // server is a toast.
    QCoro::Task<void> save();
    virtual QCoro::Task<void> cancel();
    // Confirms with the display key's value, posts ".del" on the road (SaveRoad::change), tells
    // what follows and closes the page. A delete that went out without an answer reads the record
    // back: gone, the page closes as after a delete and says so; still there, it stays shown;
    // unknown, the page offers nothing of the record, only the retry of its load, and says that it
    // may be deleted.
    QCoro::Task<void> doDelete();
    // Audit: the page's one-second throttle, a confirmation, beforeAudit, ".state"
    // {id, state: 1} on the road, then the record is reloaded (a lost answer: read back, as a
    // delete is).
    QCoro::Task<void> doAudit();
    virtual QCoro::Task<void> doCopy() { co_return; }
    void setEditable(bool value);
    // The "启用" switch; turning it on is refused (and told) when mayTurnStateOn() says no.
    void setNewState(bool on);
    // Whether the switch may set state 1 (a page whose state 1 is an audit asks for that right).
    virtual bool mayTurnStateOn() const { return true; }
    // The back guard: the save road's leave first (a new record whose last save is unsure is
    // looked for, a save still running is waited for), then in edit mode
    // "数据还没有保存，确定要退出吗？".
    QCoro::Task<bool> onWillPop();
    // What closing the page now would lose, as the sign-in page names it after the server ended
    // the session; empty when nothing would be lost.
    QString unsavedWorkText() const;
    // What a lost save made that the page is about to show, as the sign-in page names it.
    QString savedWorkText() const { return m_road.savedWorkText(); }
    // The page is being edited and holds something else than when editing began.
    bool editsChanged() const;
    // The token of the checks before a save (beforeSave takes it before its first wait): the
    // save's wait's while they are being started, cancelled by its 停止等待; the page's otherwise.
    const CancelToken &checkToken() const { return m_road.checkToken(); }
    // The record a lost save made, kept beside the page's content by the user's choice: the page
    // names it ("服务器上已有 NBCSFL …"); empty otherwise.
    QString keptBesideText() const { return m_road.keptBesideText(); }
    // The body being built is for a comparison only (leaving the page): it uploads nothing and
    // leaves the upload's fields out.
    bool buildingForComparison() const { return m_comparing; }
    // The files the user picked that the next save uploads, by the field their upload fills
    // ({"avatar_url": the picked file}): what a comparison with a lost save reads for them.
    virtual Row pickedUploads() const { return Row::object(); }
    // Whether the page may edit `record` (a found one of a lost save): by default canEdit().
    virtual bool canEditRecord(const Row &record) const { Q_UNUSED(record); return canEdit(); }

    // ---- hooks of the road ----
    virtual QCoro::Task<bool> beforeSave() { co_return true; }
    virtual QCoro::Task<bool> beforeAudit() { co_return true; }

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
    // Pull-to-refresh is off while editing and while an action runs.
    bool canRefresh() const { return !editable && !isBusy(); }
    QCoro::Task<void> refresh();

    // A page opened for a record whose load has not succeeded (it failed, or it is still on its
    // way), or whose opening could not read what it needs first: it holds no record to edit, save,
    // delete, audit or copy, and offers none of these, nor its form; it shows loadFailure() in
    // place of the form with a retry (a tap or F5), and nothing while the load is on its way (the
    // page's mask stands over it then).
    bool recordMissing() const { return !m_load.loaded() && (!id.isEmpty() || m_openStepsFailed); }
    // Whether the page has a form to show: its record came, or its new one began. Not while the
    // opening still reads (a saved record's empty form would read as a new one, and offer fields
    // before they can be typed into), nor for a record that did not load.
    bool formOffered() const { return !m_opening && !recordMissing(); }
    // The failure of the last load of a record that never loaded (empty otherwise).
    const QString &loadFailure() const { return m_load.failure(); }
    // The retry of a failed opening: what the opening could not fetch, then the record, under the
    // page's mask as at the opening. A failure is shown and stays in place.
    QCoro::Task<void> retryOpen();

    // Runs the action of a button or a key. One gate for the whole page: while any action runs
    // (a save, a delete, an audit ...) no other starts, so a double click posts once and a delete
    // cannot run beside an audit of the same record; the answer is false when it was refused (and
    // the user is told that the page is still busy). An action on a record that is not loaded is
    // refused without a word (its button is not offered).
    QCoro::Task<bool> runAction(QString key);
    // The toast of an action refused because another one is still running.
    static QString busyText() { return QStringLiteral("正在处理，请稍候"); }
    // What a press of `key` ("add", "retry" …) is told while the page is at another action:
    // busyText(); on a page blanked by a write whose wait was stopped (`blank`: it shows nothing of
    // the one it holds until the outcome is known), that the write on it has no answer yet, naming
    // it, while it is on `road`'s ledger. A page left with nothing but its 新增 and its retry says
    // why neither goes.
    static QString busyTextOn(const SaveRoad &road, const QString &key, bool blank);
    bool isActionRunning(const QString &key) const { return m_running.contains(key); }
    bool isBusy() const { return !m_running.isEmpty(); }

    // The form's check, installed by the view (it shows each failing field's message). Without a
    // view the fields' validators are run over the models.
    std::function<bool()> formValidator;
    // How a date is chosen; the view installs its calendar dialog. None: nothing is chosen.
    std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)> dateChooser;
    bool validateForm();

    // The text controller of a form field (none when the form has no such field).
    virtual TextEditingController *fieldController(const QString &field) = 0;
    // Fills a field from the name while a new record is entered (a code from the name's pinyin, a
    // short name from the name), only while the field holds nothing the user typed: it is empty,
    // or holds what the name put there last. A code the user typed is the user's.
    void fillFromName(const QString &field, const QString &value);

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

    // ---- lifetime ----
    // The page's life (docs/pages.md): every wait of the page goes through it and every request
    // carries its token. The view ends it as the page goes, before the state is destroyed (the
    // destructor at the latest): the page's open waits end as cancelled then, while it is whole.
    const PageLife life{this};
    const CancelToken &pageToken() const { return life.token(); }
    void endLife() const { life.end(); }
    // Posts to the account-set server with the page's token. Raises AppError::cancelled() when
    // the page went during the wait, whatever the reply was.
    QCoro::Task<Row> post(QString method, Row body) const;

    // The id a save reply carries: a text or a whole number, as text; none when the reply has no
    // usable id.
    static std::optional<QString> savedId(const Row &reply);
    // A record page's state is its "启用" switch: how the question over the one a lost save made
    // names a change of it since (`sentOn`: that save sent it on).
    static QString enabledChangeText(bool sentOn);

Q_SIGNALS:
    // The page shows something new: the view rebuilds.
    void changed();
    // A refresh ended (true when it succeeded).
    void refreshFinished(bool ok);

protected:
    void rebuild() { Q_EMIT changed(); }
    virtual QCoro::Task<void> dispatchAction(QString key);

    // ---- the steps each record kind supplies ----
    // After a load has put the reply into `data` and rebuilt: fill the form, tell the list.
    virtual QCoro::Task<void> applyLoaded(Row record) = 0;
    // The body of a save; none when the kind has told the user why not.
    virtual QCoro::Task<std::optional<Row>> savePostBody() = 0;
    // The toast of a form that does not pass its checks (none: the fields show their messages).
    virtual QString invalidFormText() const { return {}; }
    // After a successful save, once edit mode has ended (the record is reloaded next).
    virtual QCoro::Task<void> onSaved() { co_return; }
    // A save has just added the record `newId`: the opening list is told at once (the reload that
    // follows tells it again with the record), so leaving right after the save loses nothing.
    virtual void reportAdded(const QString &newId) { Q_UNUSED(newId); }
    // After a successful delete, before the page closes.
    virtual QCoro::Task<void> onDeleted(Row recordId) { Q_UNUSED(recordId); co_return; }
    // The delete question: "确定要删除[" value "]吗？", without brackets when the value is empty.
    virtual QString deleteConfirmText() const;
    // What the page reads before it can show its record or start a new one (an option, its form's
    // configuration, the rights); a failure raised here stops the opening in place with its retry.
    virtual QCoro::Task<void> openSteps() { co_return; }
    // The opening after the route arguments are read: openSteps, then the record's load (an id) or
    // a new record.
    QCoro::Task<void> openRecord();

private:
    // Reads the saved record back behind the overlay until it comes or the user stops retrying,
    // or stops waiting for it (停止等待).
    QCoro::Task<void> readBackSaved();
    // What the page's opening mask says it waits for: the record read ("正在读取客户…"), or a
    // new one set up.
    WaitText readingText() const;
    // What a load puts on the page once its reply came.
    QCoro::Task<void> showLoaded(Row reply);
    SaveOutcome::SaveNoun saveNoun() const;
    // ---- what the page declares to its save road ----
    const CancelToken &roadPageToken() const override { return life.token(); }
    SaveOutcome::AddFinder roadFinder() const override;
    QString roadKindName() const override { return kindName(); }
    bool roadAdding() const override { return id.isEmpty(); }
    QCoro::Task<std::optional<Row>> roadEnvelope(Row extra, bool quiet) override;
    QStringList roadUploadFields() const override;
    Row roadPickedFiles() const override { return pickedUploads(); }
    QString roadWhyNotEditable(const Row &found) override;
    QString roadStateChange(bool sentOn) const override { return enabledChangeText(sentOn); }
    QCoro::Task<void> roadBecome(Row found) override;
    void roadCarryOnto(const Row &found) override;
    void roadKeptBeside(const Row &found) override;
    QCoro::Task<void> roadSaveNow(Row extra) override;
    void roadRepaint() override { rebuild(); }
    // The server holds the record `newId` this page added: the list hears of it, the page is
    // that record from now on.
    void adoptAdded(const QString &newId);
    // After a save the server took: the record, out of edit mode, read back.
    QCoro::Task<void> becomeSaved(QString newId, bool adding);
    QCoro::Task<void> roadShowHeld(Row record) override;
    QCoro::Task<void> roadShowUnknown(QString text, bool deleting) override;
    // A bill kept as a record by its number; a record by the field its questions name it by.
    QString roadNameOf(const Row &record) const override;
    Row roadHeld() const override { return data; }
    QString roadFoundBy() const override;
    // Its 取消 of an edit of a saved record reads it anew.
    QString roadHeldWay() const override { return QStringLiteral("按“取消”"); }
    // A write to the record that is no save (删除, 审核) on the road; `afterDone` once the server
    // did it.
    QCoro::Task<SaveRoad::Fate> changeOnRoad(QString verb, QString method, Row body, std::function<bool(const Row &)> done,
                                             std::function<QCoro::Task<void>()> afterDone);
    // A record the server deleted: the list hears of it and the page closes.
    QCoro::Task<void> recordDeleted(Row recordId);
    // The record read anew after a change the server did.
    QCoro::Task<void> shownAnew();

    // What the page held when editing began (editedContent).
    Row editedContent() const;
    // doAdd, and what the new one holds from then on counts as unchanged.
    QCoro::Task<void> startAdding();
    Row m_editStart;
    QSet<QString> m_running;
    quint64 m_loadGeneration = 0;
    LoadState m_load;
    bool m_opening = false;
    bool m_openStepsFailed = false;
    QHash<QString, QString> m_filledFromName;
    bool m_comparing = false;
    SaveRoad m_road{*this};
};
