#pragma once
// The bill editors: a bill of one kind (bill_kind.h) loaded, started, edited, saved, audited,
// deleted, finished and voided. BillCommonCore is what both families share; BillCommonMixinEx is
// the goods bills' road (draft saves, audit apart, the debounced actions, the goods lines of
// BillCommonGoodsMixin). A page is its kind's row plus its hooks:
//
//   class CustomerReturnNoticeDetailPageState : public BillCommonMixinEx {
//       const BillKind &kind() const override { return BillKinds::get("customer_return_notice"); }
//       QCoro::Task<void> initAfterDoAdd() override { ... defaults ... }
//   };
//
// Every action a person starts runs through one gate, so a double click on 保存 posts once and no
// audit runs beside a save; reloads carry a generation, so the reply of an older load never
// replaces what a save, an audit or a cancel loaded after it.
#include "mixins/action_gate.h"
#include "mixins/bill_appbar_mixin.h"
#include "mixins/bill_common_goods_mixin.h"
#include "mixins/bill_header_picks.h"
#include "mixins/bill_kind.h"
#include "mixins/bill_print_actions.h"
#include "mixins/save_outcome.h"
#include "mixins/save_road.h"
#include "utils/http/cancel_token.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/page_life.h"
#include "utils/row.h"
#include "utils/text/typed_number.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPair>
#include <QSet>
#include <functional>
#include <optional>

// A field of a bill's header as the generic editor view shows it.
struct BillHeaderField {
    // Shown: the name key's text, never edited. Choice: one of `choices`, picked in the pick sheet.
    enum class Type { Picker, Date, Text, Shown, Choice };
    QString label;
    Type type = Type::Picker;
    QString idKey;   // the record key written (the id of a picked record, the date, the text, the code)
    QString nameKey; // a picked record's name; of a date, a key shown instead while not editing
    QString route;   // the picker's list page
    // A choice field's codes and texts, in the order offered. The record's value is compared by its
    // text, so a number 2 and the text "2" are one choice; anything else reads as the first.
    QList<QPair<QString, QString>> choices = {};
    // A text field that takes a signed amount of at most two decimals ("-.0123456789"); the
    // page hears of Enter and of leaving the field (headerTextSubmitted).
    bool amountInput = false;
    // A link shown beside the field while its idKey holds a value (the page hears of a tap in
    // headerLinkTapped, also on a bill not being edited).
    QString linkText = {};
    // The most characters of a text field; 0: no limit.
    int maxLength = 0;

    // The choice the record's value stands for (the first when none matches; empty without choices).
    int choiceIndex(const Row &record) const;
    QString choiceText(const Row &record) const;

    // A bill's remark ("remark"): a text field of at most kRemarkMaxLength characters, on every
    // layout.
    static constexpr int kRemarkMaxLength = 200;
    static BillHeaderField remark(const QString &label = QStringLiteral("备注"));
    // The bill's maker (制单人, "cuser_name") and number (单据编号, "code"), shown, never edited.
    static BillHeaderField maker();
    static BillHeaderField number();
};

// An entry of a saved bill's "more" menu.
struct BillMenuItem {
    QString id;
    QString name;
    std::function<void()> onTap;
};

class BillCommonCore : public QObject, private SaveRoadHost
{
    Q_OBJECT
public:
    explicit BillCommonCore(QObject *parent = nullptr);
    ~BillCommonCore() override;

    // ---- settings ----
    virtual const BillKind &kind() const = 0;
    QString appId() const { return kind().appId; }
    QString title() const { return kind().title; }
    QString permAppId() const { return kind().permAppId(); }

    // ---- state ----
    QString id;
    Row dataItem = Row::object();
    bool editable = false;
    bool loading = false;
    // The editor shows its narrow layout (below the wide breakpoint); set by the view at each
    // repaint, read by kinds whose pickers differ between the layouts.
    bool narrowLayout = false;
    Row perms = Row::object();
    bool dataChanged = false;
    Row routeArgs = Row::object();

    // ---- operations ----
    // Start-up: the route's "id", the page's extraInitState, then load or start a new bill.
    QCoro::Task<void> initState(Row args);
    // A new bill whose set-up failed (its rights or defaults could not be read): the page holds no
    // bill and shows this in place with a retry (empty while there is none).
    const QString &setupFailure() const { return m_setupFailure; }
    // The set-up of the new bill again; a failure stays in place.
    QCoro::Task<void> retrySetup();
    QCoro::Task<void> reload(bool throwError = false);
    // The same with its awaits through `through` and its request carrying that life's token: the
    // read of the page's wait (readBillAnew) is cut at its stop.
    QCoro::Task<void> reload(bool throwError, PageLife through);
    // The bill read anew under the page's wait, "正在读取单据…" (a read of the page, of one kind
    // wherever it stands); a failure is shown.
    QCoro::Task<void> readBillAnew();
    QCoro::Task<void> initPerms();
    void setEditable(bool value);
    bool isDraft() const { return rowInt(dataItem, "state") == 0; }
    bool canAdd() const;
    bool canChangeBillDate() const;
    virtual bool canEdit() const;
    virtual bool canDel() const;
    virtual bool canAudit() const;
    // Whether the user may change a draft of the kind that the server holds, as the kind's own
    // page lets her change a saved draft: a lost save's draft is offered for her edit only then.
    // By default the right to change a saved bill ("set"); a kind whose drafts are saved without
    // it says so.
    virtual bool mayChangeSavedDraft() const;
    // The save: beforeSave, the envelope, ".add" or ".set", all under the save's wait (with a way
    // out once the server is silent); a failure is shown in a text dialog that says whether the
    // bill was saved, was not, or may have been (SaveOutcome), and raised; a check that could
    // not ask the server says so through SaveOutcome::showCheckFailure. After a new bill's
    // save that may have arrived, the next save first looks for it on the server, before the
    // checks (which would count it twice): a bill found there becomes the page's saved bill and
    // is returned as the reply, and no new one is posted until a look made after the server's
    // receive time-out since the post finds nothing, or the user chooses to. std::nullopt when a
    // hook or the user stopped it.
    QCoro::Task<std::optional<Row>> save(Row extra);
    // save() as a press of 保存 takes it: true once it gave a bill and the page is still there,
    // which then holds no unsaved change; false when a hook or the user stopped it, the page went,
    // or it failed (save has shown that).
    QCoro::Task<bool> savePressed(Row extra);
    QCoro::Task<void> cancel();
    // Leaving the page (Esc, the back arrow, the window's ×; 取消 of a new bill): the save road's
    // leave first (SaveRoad::leave: a new bill whose last save is unsure is looked for, a save or
    // a look still running is waited for); then, unless the user chose so already, the family's
    // own question (leaveQuestion).
    QCoro::Task<bool> onWillPop();
    // Leaving for another bill on this page's place (the title's drop-down): the road's leave,
    // then "数据还没有保存，确定要退出吗？" over a changed bill.
    QCoro::Task<bool> mayReplacePage();
    // The family's question before the page closes: while the bill is edited, asks first. A kind
    // that only asks after a change says so (askLeaveAfterChange).
    virtual QCoro::Task<bool> leaveQuestion();
    // Asks "数据还没有保存，确定要退出吗？" only while the bill is edited and changed.
    QCoro::Task<bool> askLeaveAfterChange();
    // Picks the business date (first 1900-01-01, last 9999-01-01).
    QCoro::Task<void> selectFieldDate();
    // A record picked from the list at `route` into idField/nameField (and extraFields); `onSelected`
    // after the page took it, `beforeWrite` just before (what the page holds the moment the pick
    // writes onto it).
    QCoro::Task<void> selectSimpleItem(QString idField, QString nameField, QString route,
                                       std::function<void(const Row &)> onSelected, Row extraFields = Row::object(),
                                       int selectType = 0, Row filter = Row(), std::function<void()> beforeWrite = {});
    void setPayDataAmount(const QString &payWayId, double amount);
    Row getPayDataAmount(const QString &payWayId) const;

    // The record as it leaves the page (copy, preview): the goods lines put back into it.
    virtual Row recordForLeaving() const { return dataItem; }

    // Runs a person's action ("save", "audit", "delete", "finish", "cancelBill", "cancel", "add",
    // "edit"): false when another action of the page still runs (the user is told so: "正在处理，
    // 请稍候"). Failures are shown by the action.
    QCoro::Task<bool> runAction(QString key);
    bool isBusy() const { return m_gate.isRunning(QStringLiteral("page")); }
    // What the page does now under a wait of its own, as the refusal of a scan sent on to it
    // names it ("保存"): a save on its road (its checks and their questions, its post), a write on
    // the bill (审核, 删除, 完成, 作废) or its print; empty while none runs.
    QString underItsWait() const;
    // Tells why `verb` may not be done on the bill now (a write on it still on the ledger, from
    // this page, its row, a report's row of it or its print) and gives false; asked before the
    // question that precedes the write.
    bool mayWriteBill(const QString &verb) const { return m_road.mayWriteOnHeld(verb); }
    // A page opened for a saved bill whose load has not succeeded (it failed, or is still on its
    // way): it holds no bill to edit, audit, delete, print or copy, offers none of these (every
    // action is refused), and its view shows loadFailure() in place of the bill with a retry (a
    // tap or F5).
    bool billMissing() const { return !id.isEmpty() && !m_billLoaded; }
    // Why the last load of a bill that never loaded failed (empty otherwise).
    const QString &loadFailure() const { return m_loadFailure; }
    // Loads the missing bill again; its failure stays in place.
    QCoro::Task<void> retryLoad();
    // What the view shows in place of the bill, with one retry: the failure of a new bill's
    // set-up, or of a saved bill's load (empty while the bill is there).
    QString failureInPlace() const;
    // The retry of the failure in place: the set-up or the load again.
    QCoro::Task<void> retryFailure();
    // The bill a lost save made, kept beside the page's content by the user's choice: the page
    // names it ("服务器上已有 XS1005 …"); empty otherwise.
    QString keptBesideText() const { return m_road.keptBesideText(); }
    // What closing the page now would lose, as the sign-in page names it after the server ended
    // the session: the bill ("销售出库（新单据）", "销售出库 XS1002") and that its edits were not
    // saved, or that its last save may have arrived; empty when nothing would be lost.
    QString unsavedWorkText() const;
    // The bill a lost save made that the page is about to show, as the sign-in page names what
    // the server holds ("店铺零售 LS0003：…"); empty otherwise.
    QString savedWorkText() const { return m_road.savedWorkText(); }
    // A new bill offers 历史记录 (its kind's list).
    virtual bool offersHistory() const { return true; }
    // The last save() that gave a bill took the bill an earlier save of this page had made on the
    // server (its answer lost) instead of posting one: the page shows that bill as the server
    // holds it, its state included, whatever the press that saved asked for.
    bool lastSaveTookArrivedBill() const { return m_road.lastSaveTook(); }

    // ---- hooks ----
    virtual QCoro::Task<void> extraInitState() { co_return; }
    virtual QCoro::Task<void> afterReload(Row record) { Q_UNUSED(record); co_return; }
    virtual void beforeDoAdd() {}
    virtual QCoro::Task<void> initAfterDoAdd() { co_return; }
    virtual QCoro::Task<bool> beforeAudit() { co_return true; }
    virtual QCoro::Task<bool> beforeSave(Row extra) { Q_UNUSED(extra); co_return true; }
    // What a save waits for before the kind's checks read the bill (new prices on their way);
    // false when the wait was stopped. Started with checkToken() set, as beforeSave is.
    virtual QCoro::Task<bool> settledBeforeSave() { co_return true; }
    // Whether the figures typed on the bill's face outside its goods are taken; false when one is
    // refused, with its reason said. Read after settledBeforeSave, before beforeSave.
    virtual QCoro::Task<bool> typedFiguresTaken() { co_return true; }
    // The envelope; by default built from the kind's save fields.
    virtual QCoro::Task<Row> getSavePostData(Row extra);
    // The remark field's text (the record's remark unless the page keeps its own field).
    virtual QString remarkText() const { return rowText(dataItem, "remark"); }
    // A value of a save field of source Page; none leaves it out of `data`.
    virtual std::optional<Row> pageSaveValue(const QString &field) const { Q_UNUSED(field); return std::nullopt; }
    // The bill's amount as its list shows it, from what the page holds (a new one is found by it):
    // by default the typed amount a money bill saves; none where the bill holds none.
    virtual std::optional<Decimal> listedAmount() const;
    // The goods detail for saving (families without goods: none).
    virtual std::optional<Row> goodsDetailForSave() const { return std::nullopt; }
    // By default the price mode as the kind's row says (printPriceMode): whether tag prices are
    // shown, by the kind (UnitPricePolicy::Always) or by its own switch (showsUnitPrice).
    virtual Row getPrintExtra() const;
    // Whether the kind's own switch has the goods rows show tag prices instead of the bill's prices.
    virtual bool showsUnitPrice() const { return false; }
    virtual QString shareTitle() const { return kind().shareTitle; }
    virtual QString printTaskName() const { return kind().printTaskName; }
    virtual QCoro::Task<void> changeDetailDataBase(QString goodsId) { Q_UNUSED(goodsId); co_return; }
    // The extra entries of a saved bill's "more" menu (none: no menu).
    virtual QList<BillMenuItem> morePopupMenuButtonExItemModels() { return {}; }
    // The kind's own app-bar buttons, shown after the framework's in the state they are given for.
    virtual QList<BillMenuItem> appBarExtraActions() { return {}; }
    // The kind's own buttons after 打印小票 / 预览小票 under a saved bill.
    virtual QList<BillMenuItem> printRowExtraButtons() { return {}; }
    // The kind's own buttons at the end of the wide tool block's strip (kinds with wideToolBlock).
    virtual QList<BillMenuItem> toolStripExtraButtons() { return {}; }
    // The kind's own entries of a goods grid row's menu, after 复制行数据 and 复制单元格 (the row as
    // the grid shows it: goods_id, goods_code, price ...); none by default.
    virtual QList<BillMenuItem> goodsRowMenuItems(const Row &gridRow) { Q_UNUSED(gridRow); return {}; }
    // The kind's own buttons in the tool strip while the bill is edited, on every window width
    // (刷新价格 of the order), after the framework's tools.
    virtual QList<BillMenuItem> editingToolButtons() { return {}; }
    // After the edit action made a saved bill editable (stock, credit, prices of the kind).
    virtual void afterEditEntered() {}
    // The header of the generic editor view.
    virtual QList<BillHeaderField> headerFields() const { return {}; }
    // Whether a header field is shown now (a field may belong to a mode of the bill only). By
    // default every field, but the maker only on a bill being looked at that names one, and the
    // number only on a saved bill that has one.
    virtual bool headerFieldShown(const BillHeaderField &field) const;
    // A text field of the header submitted (Enter or leaving it), and a tap on a field's link.
    virtual void headerTextSubmitted(const QString &idKey) { Q_UNUSED(idKey); }
    virtual void headerLinkTapped(const QString &idKey) { Q_UNUSED(idKey); }
    // The text a Text field shows, and what typing in it does: by default the record's value under
    // its idKey, written at every keystroke, which marks the bill changed.
    virtual QString headerText(const QString &idKey) const { return rowText(dataItem, toStd(idKey)); }
    // What an amount field of the header (amountInput) takes now: money, below 0 too; a page whose
    // stored figure goes back untouched says so (TypedNumberRule::forText).
    virtual TypedNumberRule headerAmountRule(const QString &idKey) const
    {
        Q_UNUSED(idKey);
        return TypedNumberRule::money(true);
    }
    virtual void headerTextEdited(const QString &idKey, const QString &text)
    {
        dataItem[toStd(idKey)] = toStd(text);
        dataChanged = true;
    }
    // A tap on a picker field of the header while editing: by default the field's list page as a
    // picker; a page with its own rules for a field (a check first, a filter, more keys) says so.
    virtual QCoro::Task<void> pickHeaderField(BillHeaderField field);
    // The page's goods picker (a tap on an empty grid row, 添加货品).
    virtual QCoro::Task<void> selectAddGoods() { co_return; }
    // The kind's payment step (the retail kinds): the editor offers 支付 while editing and
    // 支付信息 on a viewed bill with goods lines, both through the action "pay".
    virtual bool offersPay() const { return false; }
    virtual QCoro::Task<void> showPayInfo() { co_return; }
    // The payment lines and sums the editor shows under the goods (none: nothing shown).
    virtual QStringList payInfoLines() const { return {}; }
    // After every change of the goods lines.
    virtual void goodsChanged() {}
    // Barcode lookups: whether the bill has what a lookup needs (false: the page told the user),
    // the page's lookup filter, and a check of every goods read (raise an AppError to refuse it).
    virtual bool checkBeforeInput() { return true; }
    // What goods wait for: the header field (its idKey) the bill has to name before it takes a
    // scan or a pick of goods, the first one still missing; empty while goods may come in. A kind
    // whose checkBeforeInput refuses until a party is chosen names it here, and its check reads it,
    // so the editor starts a new bill on that field and goes on to the goods once it is filled.
    virtual QString inputWaitsFor() const { return {}; }
    // The header fields the save refuses the bill without, in the order its checks ask for them,
    // each with its refusal: by default those of the kind's row (BillKind::saveRequires). A kind
    // whose checks ask for others names them here and its checks read them (refuseMissing), so
    // the keyboard is taken to what the save will ask for before it asks.
    virtual QList<SaveRequirement> requiredFields() const;
    // Whether the bill holds a required field: by default the record names it.
    virtual bool holdsField(const QString &idKey) const { return !rowText(dataItem, toStd(idKey)).isEmpty(); }
    // What the save says of a required field: its refusal while the bill does not hold it, else
    // nothing.
    virtual QString refusalFor(const SaveRequirement &field) const { return holdsField(field.key) ? QString() : field.refusal; }
    // The save's check of the required fields: the first one missing is said (a toast or an error
    // message) and the editor takes the keyboard to it; true when the bill holds them all.
    enum class Say { Toast, Error };
    bool refuseMissing(Say say);
    // A check of the save refused the bill for what this header field lacks (after saying so):
    // the editor takes the keyboard there.
    void refusedFor(const QString &idKey) { Q_EMIT fieldRefused(idKey); }
    virtual Row inputExtraFilter() const { return Row::object(); }
    // The filter of a code read by the camera (扫码添加); by default the barcode bar's.
    virtual Row cameraExtraFilter() const { return inputExtraFilter(); }
    virtual void checkRelateGoods(const QString &goodsId, const QString &colorId, const QString &sizeId,
                                  const QString &goodsCode)
    {
        Q_UNUSED(goodsId); Q_UNUSED(colorId); Q_UNUSED(sizeId); Q_UNUSED(goodsCode);
    }
    // A goods first added by a barcode comes without its sizes, so the sizes-across grid cannot
    // place its rows (it refuses the whole bill as a size mismatch). With a context here, the
    // context of its "goods.get", the record is fetched once after such a lookup; none: the line
    // stays as read. By default the lookup's filter wherever the kind's bill shows its sizes
    // across on a wide window (every bill, or a saved one being edited); a page whose panel reads
    // goods with other keys gives those.
    virtual std::optional<Row> barcodeGoodsLookupContext() const;
    // The context that read is made with, once it is known; by default barcodeGoodsLookupContext().
    // A kind whose entry panel reads goods with their stock gives the panel's context, so a
    // scanned line shows the stock the panel would.
    virtual QCoro::Task<std::optional<Row>> barcodeGoodsReadContext();
    // Whether prices may be changed on this bill (batch edit, the entry panel).
    virtual bool canEditPrice() const;
    // Whether the batch edit makes prices whole numbers; asked anew before each batch edit, so a
    // kind with such an option reads it again then. None by default.
    virtual QCoro::Task<bool> batchPricesWhole() { co_return false; }
    // The page's 新增 of a saved bill: the next bill on this page where the kind's row says so
    // (newBillInPlace, through the action gate), else the kind's editor page opened anew in its place.
    void startNewBill();

    // How the business date is picked; the view installs the calendar. Tests script it.
    std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)> dateChooser;

    // ---- lifetime ----
    // The page's life (docs/pages.md): every wait of the page goes through it and every request
    // carries its token. The view ends it as the page goes, before the state is destroyed.
    const PageLife life{this};
    const CancelToken &pageToken() const { return life.token(); }
    // The token of the checks before a save: the save's wait's, cancelled by its 停止等待 (and with
    // the page), while beforeSave is being started; the page's token otherwise. A kind's
    // beforeSave takes it before its first co_await and hands it to every check it awaits, so a
    // check that 停止等待 ended asks nothing more, tells nothing and records nothing.
    const CancelToken &checkToken() const { return m_road.checkToken(); }
    void endLife() const { life.end(); }
    bool alive() const { return life.alive(); }
    // Posts with the page's token; raises AppError::cancelled() when the page went meanwhile.
    QCoro::Task<Row> post(QString method, Row body) const;
    void repaint() { Q_EMIT changed(); }
    void closePage();

Q_SIGNALS:
    void changed();
    // A save check refused the bill for lacking the field (its idKey).
    void fieldRefused(const QString &idKey);

protected:
    // What each family does for the actions.
    virtual QCoro::Task<void> dispatchAction(QString key);
    virtual QCoro::Task<void> doAdd(bool startUp) = 0;
    // 保存 as its button runs it for the press `extra` (草稿 {}, 保存 of a money bill {state: 1}),
    // past the button's one-second window: the save, what the family shows after it.
    virtual QCoro::Task<void> saveAsPressed(Row extra) = 0;
    // After the load put the record into dataItem, before afterReload.
    virtual void applyLoaded(Row &record) { Q_UNUSED(record); }
    // A bill found on the server by the look that leaving the page made is shown as the family
    // shows a saved bill: by default no longer being edited.
    virtual void showTakenBill() { setEditable(false); }
    // Confirmed state changes: post {id, key: value} to the verb under the road's wait (`word`:
    // "完成", "作废"; `done` tells it done on a bill read back after a lost answer) and load the
    // bill again.
    QCoro::Task<void> confirmAndPost(QString question, QString verb, QString word, Row body, bool leaveEditing,
                                     std::function<bool(const Row &)> done);
    // 删除 of a saved bill: the question, the post under the road's wait, read back when its
    // answer was lost; the page closes once the bill is gone.
    QCoro::Task<void> deleteBill();
    // A change of the saved bill (审核, 完成, 作废, 反审核, 改价: `method`, said as `word`) under the
    // road's wait; once the server did it (also when learnt only later) the list hears of it and
    // `then` runs (the page loads the bill again as the family does).
    QCoro::Task<SaveRoad::Fate> changeState(QString method, QString word, Row body, std::function<bool(const Row &)> done,
                                            std::function<QCoro::Task<void>()> then);
    // The bill read anew after a change the server did (`leaveEditing`: no longer edited).
    QCoro::Task<void> shownAnew(bool leaveEditing);
    // Tells the list that opened the editor that the bill changed, as far as the kind reports
    // (BillKind::reportsToList): after a save (an add too) or a state change, or (`deleted`) its
    // deletion. What the list does on return otherwise is its own description's.
    void reportToList(bool deleted = false);
    // The same of the bill `billId` (one the server holds beside the page's own).
    void reportToList(const QString &billId, bool deleted);

    // A saved bill the page cannot show as the server holds it (`text` says why: the fate of a
    // write to it was not told, or it was not read again): nothing of it is offered until it
    // loads, and its place says why, with 重试.
    void showBillUnknown(const QString &text);

    quint64 m_loadGeneration = 0;
    int m_loadsRunning = 0;
    bool m_billLoaded = false;
    QString m_loadFailure;

private:
    // ---- what the page declares to its save road ----
    const CancelToken &roadPageToken() const override { return life.token(); }
    SaveOutcome::AddFinder roadFinder() const override { return SaveOutcome::AddFinder::bills(kind()); }
    QString roadKindName() const override { return title(); }
    bool roadAdding() const override { return id.isEmpty(); }
    QCoro::Task<std::optional<Row>> roadEnvelope(Row extra, bool quiet) override;
    QString roadWhyNotEditable(const Row &found) override;
    QCoro::Task<void> roadBecome(Row found) override;
    void roadCarryOnto(const Row &found) override;
    void roadKeptBeside(const Row &found) override;
    QCoro::Task<void> roadSaveNow(Row extra) override;
    void roadRepaint() override { repaint(); }
    QCoro::Task<void> roadShowHeld(Row record) override;
    QCoro::Task<void> roadShowUnknown(QString text, bool deleting) override;
    QString roadNameOf(const Row &record) const override { return rowText(record, "code"); }
    Row roadHeld() const override { return dataItem; }
    QString roadFoundBy() const override;
    QString roadWhere() const override;
    // What follows a change the server did: the list hears of it, then `then`.
    QCoro::Task<void> stateChanged(std::function<QCoro::Task<void>()> then);
    // A bill the server deleted: the list hears of it and the page closes.
    QCoro::Task<void> billDeleted();
    // What the page shows of a bill the server holds (a load's reply, a read back).
    QCoro::Task<void> showBill(Row record);
    QCoro::Task<void> setUpNewBill();
    QString m_setupFailure;

    ActionGate m_gate;
    // The person's action the gate runs now (runAction's key).
    QString m_action;
    SaveRoad m_road{*this};
};

class SourceBillRelation;

class BillCommonMixinEx : public BillCommonCore
{
    Q_OBJECT
public:
    explicit BillCommonMixinEx(QObject *parent = nullptr);

    BillCommonGoodsMixin goods;
    BillAppBarMixin appBar;
    // "print" and "preview" of a saved bill (a draft is refused while "print_must_audit" is on).
    BillPrintActions print;

    // A save pressed while new prices are on their way goes with them (see pricesSettled).
    QCoro::Task<bool> settledBeforeSave() override { return goods.pricesSettled(checkToken()); }
    bool canEdit() const override;
    bool canDel() const override;
    bool canAudit() const override;
    // 完成 is offered: a saved bill of a kind that offers it, not a draft, and, for a kind with a
    // finish right, audited, not finished yet and the right held.
    virtual bool canFinish() const;
    // 作废 is offered: a saved bill of a kind that offers it, not a draft, and, for a kind with a
    // cancel right, audited, not cancelled yet and the right held.
    virtual bool canCancelBill() const;
    // The record says the bill is finished / cancelled (true or 1).
    bool isFinished() const;
    bool isCanceled() const;

    // The debounced actions (a tap within a second after one of them completed is dropped).
    QCoro::Task<void> doSave();
    QCoro::Task<void> doAudit();
    QCoro::Task<void> doDelete();
    QCoro::Task<void> doFinish();
    QCoro::Task<void> doCancel();
    QCoro::Task<void> afterAudit() { co_await life(reload(true)); }
    // What follows an audit the server did (also when learnt only later): the bill read again,
    // under a wait that holds the keys and offers 停止等待; stopped, the bill stays as it was shown
    // and the user is told it was audited but not read again.
    QCoro::Task<void> audited();

    // ---- the choices that reprice the bill (the wholesale bills) ----
    // A choice on the header and what it sets off on the bill, as one step under one wait that
    // holds every key: it names each step and, once it has lasted a write's delay, offers 停止等待
    // (Esc). Stopped, the bill is put back as it stood before the choice (the header, the lines
    // and their prices, and what keptBeforeChoice kept) and the user is told so: never lines
    // priced for one choice on a bill that shows another. A failure of a step is shown; the
    // choice stays.
    //
    // The customer picked (BillHeaderPicks::pickCustomer) and followCustomer: her last outbounds,
    // her prices, her credit.
    QCoro::Task<void> pickCustomerAndFollow(BillHeaderPicks::OwnShop ownShop);
    static QString customerPickStoppedText();
    // The kind's steps once she is on the bill, each awaited through steps.life and named on the
    // wait (steps.begin, or a call given the steps); what they read for another customer is
    // dropped once the bill was put back.
    virtual QCoro::Task<void> followCustomer(WaitSteps steps)
    {
        Q_UNUSED(steps);
        co_return;
    }
    // The price type (出货方式, 订货类型, 价格类型: an Outbound mode) chosen in its sheet while the
    // bill is edited, the same type again included, by a tap on its header field (priceTypeKey),
    // and repriceForType: the lines priced for it. The words name the type by the field's label
    // ("没有更换订货类型…").
    QCoro::Task<void> choosePriceType(QString noun);
    static QString priceTypeStoppedText(const QString &noun);
    // The bill's key of its price type; empty: the kind has none to choose.
    virtual QString priceTypeKey() const { return {}; }
    virtual QCoro::Task<void> repriceForType(WaitSteps steps)
    {
        Q_UNUSED(steps);
        co_return;
    }
    // What the kind's own state a choice's steps change, kept before the choice, and put back at
    // a stop.
    virtual Row keptBeforeChoice() const { return Row(); }
    virtual void restoreBeforeChoice(const Row &kept) { Q_UNUSED(kept); }
    // The price type's field opens its choice; the rest as the core picks them.
    QCoro::Task<void> pickHeaderField(BillHeaderField field) override;

    std::optional<Row> goodsDetailForSave() const override { return goods.getDetailForSave(); }
    // The goods lines' amount; none without a line.
    std::optional<Decimal> listedAmount() const override;
    Row recordForLeaving() const override;

    // The supplier picker of a purchase bill ("/client_supplier_list" while editing, with the
    // extra fields): a choice marks the bill changed. With a lookup context, another supplier
    // taken for a bill with goods asks kRepriceQuestion and, agreed, prices the goods anew from
    // their records read for the new supplier (the kind's price field); a refresh that failed is
    // said and tried again when the same supplier is picked again. True when a supplier was chosen.
    QCoro::Task<bool> pickSupplier(Row extraFields, std::function<Row()> lookupContext);
    static constexpr const char *kRepriceQuestion = "按新供应商的价格刷新货品价格吗？";

    // The new-bill steps a kind may share (from beforeDoAdd / initAfterDoAdd):
    // an empty bill with no id and no goods lines, repainted;
    void clearForNewBill();
    // the bill handed in by 复制到 (the route's "dataItem") as today's bill: its goods come as the
    // route's "selectedDatasMap", the kind's copyClearKeys start empty. False (nothing changed)
    // when the route hands no bill.
    bool takeCopiedBill();

    // ---- a bill taken from a source bill of another kind ----
    // The kind's source relation (SourceBills::of the kind the options are named after), made at
    // first use; nullptr for a kind that takes from none. It picks, reads and takes over the
    // source, checks goods against it and compares before saving.
    SourceBillRelation *sourceBill() const;
    // The relate mode, where the page reads it with its other opening options; none: the
    // relation reads "<kind>_relate_mode" itself.
    virtual std::optional<QString> sourceRelateMode() const { return std::nullopt; }
    // After a source was taken over into the bill (its keys and lines are in): what else follows
    // on the kind's page (its money fields, the customer's credit).
    virtual QCoro::Task<void> afterSourceTaken() { co_return; }
    // Goods entered on a linked bill must be in its source's lines.
    void checkRelateGoods(const QString &goodsId, const QString &colorId, const QString &sizeId,
                          const QString &goodsCode) override;

protected:
    QCoro::Task<void> dispatchAction(QString key) override;
    QCoro::Task<void> doAdd(bool startUp) override;
    QCoro::Task<void> saveAsPressed(Row extra) override;
    void applyLoaded(Row &record) override;
    // A check of beforeAudit that asks the server (the customer's credit, the stock), run with the
    // token it is given under a wait that says `text` and, once the server is silent, offers
    // 停止等待, as a save's checks run. True when it lets the audit go on; stopped, the user is told
    // that nothing was audited. Its failure is raised.
    QCoro::Task<bool> checkBeforeAudit(WaitText text, std::function<QCoro::Task<bool>(CancelToken)> check);
    // The relation of that kind, for a page whose kind() cannot be asked yet (its constructor).
    SourceBillRelation *sourceBillOf(const QString &kindId);

private:
    // The bill as it stands before a choice, and what follows the choice under its wait saying
    // `words`; stopped, the bill is put back to `before` and `stoppedText` said.
    struct BeforeChoice {
        Row bill;
        bool changed = false;
        Row lines;
        Row kept;
    };
    BeforeChoice beforeChoice() const;
    QCoro::Task<void> followChoice(WaitText words, BeforeChoice before, std::function<QCoro::Task<void>(WaitSteps)> step,
                                   QString stoppedText);

    // Its 取消 of an edit of a saved bill shows the bill as the server holds it.
    QString roadHeldWay() const override { return QStringLiteral("按“取消”"); }

    QString m_unpricedSupplier; // the supplier whose prices could not be read for the lines
    mutable SourceBillRelation *m_sourceBill = nullptr;
    mutable bool m_sourceBillMade = false;
};
