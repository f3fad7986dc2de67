/*
 * Runs the editor of a request to un-audit one bill, from naming the bill to carrying the request
 * out. Header picks write into dataItem and mark it changed; footer buttons and the add icon
 * arrive as key texts in dispatchAction, which leads to the save, the un-audit or the shared base.
 * Both the save and the un-audit first ask the server through getConfirmMessage which bills hang
 * on the named one and put the answer into their question. Editing, deleting and carrying out are
 * open while the request's state is 0; carrying out sends state 1 and so ends all three.
 */
#include "pages/client/bill/stocktaking/unaudit_apply_detail_page.h"

#include "mixins/leave_question.h"
#include "mixins/page_post.h"
#include "mixins/record_page_state.h"
#include "utils/debounce.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "widgets/bill/bill_money_editor_page.h"

#include <QDate>
#include <QPointer>

namespace {

const QString kTypeRoute = QStringLiteral("/client_unaudit_bill_type_list");

// The ids [12, 15] become "12,15". Anything but an array gives an empty text, which
// getConfirmMessage takes as no related bills.
QString joined(const Row &ids)
{
    QStringList out;
    if (ids.is_array())
        for (const Row &v : ids)
            out << jsonText(v);
    return out.join(QLatin1Char(','));
}

// A right counts when it is the JSON boolean true; a 1 or the text "true" grants nothing. A true
// isadmin grants whatever key is asked for.
bool rightOn(const Row &perms, const char *key)
{
    return (rowValue(perms, "isadmin").is_boolean() && rowValue(perms, "isadmin").get<bool>())
           || (rowValue(perms, key).is_boolean() && rowValue(perms, key).get<bool>());
}

} // namespace

const BillKind &UnauditApplyDetailPageState::kind() const { return BillKinds::get(QStringLiteral("unaudit_apply")); }

// The bill is known by its code alone, so bill_code stands for both id and name. Its picker has no
// route here, because the page to open depends on the chosen kind and is read in selectBillCode.
QList<BillHeaderField> UnauditApplyDetailPageState::headerFields() const
{
    using T = BillHeaderField::Type;
    return {
        {QStringLiteral("单据类型"), T::Picker, QStringLiteral("bill_type_id"), QStringLiteral("bill_type_name"), kTypeRoute, {}},
        {QStringLiteral("单据编号"), T::Picker, QStringLiteral("bill_code"), QStringLiteral("bill_code"), {}, {}},
        {QStringLiteral("申请日期"), T::Shown, QStringLiteral("bill_date"), QStringLiteral("bill_date"), {}, {}},
        {QStringLiteral("申请人"), T::Shown, QStringLiteral("cuser_name"), QStringLiteral("cuser_name"), {}, {}},
        {QStringLiteral("申请单号"), T::Shown, QStringLiteral("code"), QStringLiteral("code"), {}, {}},
        {QStringLiteral("反审核人"), T::Shown, QStringLiteral("upuser_name"), QStringLiteral("upuser_name"), {}, {}},
        {QStringLiteral("反审核日期"), T::Shown, QStringLiteral("unaudited_date"), QStringLiteral("unaudited_date"), {}, {}},
        BillHeaderField::remark(QStringLiteral("备注信息")),
    };
}

bool UnauditApplyDetailPageState::headerFieldShown(const BillHeaderField &field) const
{
    const QString key = field.idKey;
    // A request's own code needs a saved record that has one. The next test keeps who asked, who
    // un-audited and when to reading, and hides each while it is empty, so a request not yet
    // carried out shows no blank rows for them.
    if (key == QLatin1String("code"))
        return !id.isEmpty() && !rowText(dataItem, "code").isEmpty();
    if (key == QLatin1String("cuser_name") || key == QLatin1String("upuser_name") || key == QLatin1String("unaudited_date"))
        return !editable && !rowText(dataItem, toStd(key)).isEmpty();
    return true;
}

// An empty id is a new request the server does not know yet. State 0 means not yet carried out:
// afterwards neither a change nor a deletion is offered, whatever the user's rights.
bool UnauditApplyDetailPageState::canEdit() const { return !id.isEmpty() && rightOn(perms, "set") && rowInt(dataItem, "state") == 0; }
bool UnauditApplyDetailPageState::canDel() const { return !id.isEmpty() && rightOn(perms, "del") && rowInt(dataItem, "state") == 0; }
bool UnauditApplyDetailPageState::canUnaudit() const
{
    return !id.isEmpty() && rightOn(perms, "state0") && rowInt(dataItem, "state") == 0;
}

QList<BillMenuItem> UnauditApplyDetailPageState::footerButtons() const
{
    QList<BillMenuItem> out;
    auto button = [this, &out](const char *key, const char *text) {
        const QString k = QString::fromLatin1(key);
        // The click keeps its own copy of the key, since it comes long after this call. `out` is
        // captured by reference, which holds because `button` is used inside this function alone.
        out.append({k, QString::fromUtf8(text), [this, k] { runButton(k); }});
    };
    // No buttons while loading, so no action starts on a record about to be replaced. While
    // editing the list ends with cancel and save; the rights are asked when reading.
    if (loading)
        return out;
    if (editable) {
        button("cancel", "取消");
        button("save", "保存");
        return out;
    }
    if (canEdit())
        button("edit", "编辑");
    if (canDel())
        button("delete", "删除");
    if (canUnaudit())
        button("unaudit", "反审核");
    return out;
}

void UnauditApplyDetailPageState::runButton(const QString &key) const
{
    // footerButtons is const, so its click lambdas hold a const `this` and can call nothing but
    // const methods. The cast gives back the changeable object, which the create function made as
    // non-const.
    auto *self = const_cast<UnauditApplyDetailPageState *>(this);
    RecordPageState::start(self->runAction(key));
}

QCoro::Task<void> UnauditApplyDetailPageState::pickHeaderField(BillHeaderField field)
{
    // Two fields have a picker; any other key does nothing.
    if (field.idKey == QLatin1String("bill_type_id"))
        co_await life(selectBillType());
    else if (field.idKey == QLatin1String("bill_code"))
        co_await life(selectBillCode());
}

QCoro::Task<void> UnauditApplyDetailPageState::selectBillType()
{
    co_await life(selectSimpleItem(QStringLiteral("bill_type_id"), QStringLiteral("bill_type_name"), kTypeRoute, [this](const Row &row) {
        dataChanged = true;
        // The bill stays only while the new kind opens the same list page.
        const Row &route = rowValue(row, "route_page_name");
        if (route != rowValue(dataItem, "route_page_name")) {
            // The route is kept in the record itself, since selectBillCode reads it from there
            // later. Two kinds with the same route keep the chosen bill; otherwise its code would
            // name a bill of another list.
            dataItem["route_page_name"] = route;
            dataItem["bill_code"] = "";
        }
        repaint();
    }));
}

QCoro::Task<void> UnauditApplyDetailPageState::selectBillCode()
{
    if (!editable)
        co_return;
    // The kind has to come first, because it brings the route of the list to open. A kind without
    // a route gets its own message below, as picking the kind again would not help.
    if (rowText(dataItem, "bill_type_id").isEmpty()) {
        MessageUtil::showErrorMessage(QStringLiteral("选择单据类型后才能选择单据"));
        co_return;
    }
    const QString route = rowText(dataItem, "route_page_name");
    if (route.isEmpty()) {
        MessageUtil::showErrorMessage(QStringLiteral("没有配置单据类型路由页面"));
        co_return;
    }
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    Row args = Row::object();
    args["openType"] = 1;
    Row selected = Row::array();
    // The present code is handed over as the one selected item; without a code the list opens with
    // nothing selected.
    if (const QString code = rowText(dataItem, "bill_code"); !code.isEmpty())
        selected.push_back(toStd(code));
    args["selectedItems"] = std::move(selected);
    Row filter = Row::object();
    filter["state"] = 1;
    filter["for"] = "unaudit_apply";
    args["filter"] = std::move(filter);
    // The server's text names a page of the route table (an unknown name opens the not-found
    // page); it is never taken as a path of any kind.
    const std::optional<Row> picked = co_await life(nav->push(route, std::move(args)));
    // Coming back without a choice, or with an empty row, leaves the request as it was and does
    // not mark it changed.
    if (!picked || !picked->is_object() || picked->empty())
        co_return;
    dataChanged = true;
    // From the picked row the code alone is taken: kind and code together name the bill.
    dataItem["bill_code"] = toStd(rowText(*picked, "code"));
    repaint();
}

QCoro::Task<QString> UnauditApplyDetailPageState::getConfirmMessage(std::optional<CancelToken> saveChecks)
{
    Row body = Row::object();
    body["bill_type_id"] = rowValue(dataItem, "bill_type_id");
    body["bill_code"] = rowValue(dataItem, "bill_code");
    std::optional<Row> reply;
    // With the save's token the request is posted directly, as the save already has its wait and
    // tells its failures. Without one, as in doUnaudit, the read brings its own wait text.
    if (saveChecks) {
        QCoro::Task<Row> request = postWithPageToken(*saveChecks, QStringLiteral("unaudit_bill_detail.get"), std::move(body));
        reply = co_await life(std::move(request));
    } else {
        Util::ExecOptions options;
        // A failure has to be raised here: swallowed, it would end as an empty text, and doUnaudit
        // would ask its plain question as if nothing hung on the bill.
        options.throwError = true;
        const WaitText words("正在读取反审核明细…");
        auto read = [body](const PageLife &through) { return postWithPageToken(through.token(), QStringLiteral("unaudit_bill_detail.get"), body); };
        reply = co_await life(Util::execRead(life, words, std::move(read), {}, options));
    }
    const Row related = reply ? *reply : Row::object();
    QString text;
    // A group without ids is left out. With receipts [7, 9] and no fees the text is "回款单:[7,9]";
    // with neither it is empty, and the callers choose their question by that.
    if (const QString r = joined(rowValue(related, "receipt_ids")); !r.isEmpty())
        text += QStringLiteral("回款单:[") + r + QLatin1Char(']');
    if (const QString f = joined(rowValue(related, "fee_ids")); !f.isEmpty())
        text += QStringLiteral("费用单:[") + f + QLatin1Char(']');
    co_return text;
}

QCoro::Task<bool> UnauditApplyDetailPageState::beforeSave(Row extra)
{
    Q_UNUSED(extra);
    if (rowText(dataItem, "bill_type_id").isEmpty()) {
        MessageUtil::showMessage(QStringLiteral("没有选择单据类型，不能保存"));
        co_return false;
    }
    // Both parts are needed before the server is asked, as the question about related bills is put
    // by kind and code.
    const QString code = rowText(dataItem, "bill_code");
    if (code.isEmpty()) {
        MessageUtil::showMessage(QStringLiteral("没有选择单据编号，不能保存"));
        co_return false;
    }
    const CancelToken token = checkToken();
    const QString related = co_await life(getConfirmMessage(token));
    // One exit for two cases: a cancelled check gives false, and a bill without related ones gives
    // true, so the save goes on with no question.
    if (related.isEmpty() || token.isCancelled())
        co_return !token.isCancelled();
    co_return co_await life(DialogUtil::showConfirmDialog(QStringLiteral("存在关联单据(") + related
                                                           + QStringLiteral(")，反审核会删除关联单据，确定要提交反审核申请[")
                                                           + rowText(dataItem, "bill_type_name") + code + QStringLiteral("]吗？")));
}

QCoro::Task<void> UnauditApplyDetailPageState::doSaveRequest()
{
    if (!Util::debounceAllows(QStringLiteral("save"), pageToken()))
        co_return;
    // The scope lives in the coroutine's frame, so it lasts over the save and the reload and ends
    // on each way out. The test above must come before it is opened.
    const Util::DebounceScope window(QStringLiteral("save"), pageToken());
    // When the save does not go through, the page stays in editing with its entries. Otherwise
    // editing ends first and the record is then loaded as the server holds it.
    if (!(co_await life(savePressed(Row::object()))))
        co_return;
    setEditable(false);
    co_await life(reload(false));
}

QCoro::Task<void> UnauditApplyDetailPageState::doUnaudit()
{
    const QString name = rowText(dataItem, "bill_type_name");
    const QString code = rowText(dataItem, "bill_code");
    // A request that does not name its bill cannot be carried out; the user is told which part is missing.
    if (name.isEmpty() || code.isEmpty()) {
        MessageUtil::showErrorMessage(name.isEmpty() ? QStringLiteral("申请没有单据类型，不能反审核")
                                                     : QStringLiteral("申请没有单据编号，不能反审核"));
        co_return;
    }
    if (!Util::debounceAllows(QStringLiteral("unaudit"), pageToken()))
        co_return;
    const Util::DebounceScope window(QStringLiteral("unaudit"), pageToken());
    // Taken before the first wait, so that after the question it still tells whether the page was
    // left meanwhile.
    const CancelToken token = pageToken();
    if (!mayWriteBill(QStringLiteral("反审核")))
        co_return;
    const QString related = co_await life(getConfirmMessage());
    const QString question = related.isEmpty()
        ? QStringLiteral("确定要反审核[") + name + code + QStringLiteral("]吗？")
        : QStringLiteral("存在关联单据(") + related + QStringLiteral(")，反审核会删除关联单据，确定要反审核[") + name + code
            + QStringLiteral("]吗？");
    // The related bills it deletes do not come back: Enter in haste keeps them.
    QCoro::Task<bool> asked = related.isEmpty() ? DialogUtil::showConfirmDialog(question) : DialogUtil::showRiskyConfirmDialog(question);
    // A yes counts only while the page is still there; otherwise nothing is sent.
    if (!(co_await life(std::move(asked))) || token.isCancelled())
        co_return;
    // On the road, as every change of a saved bill: its wait with 停止等待, and a read back when
    // its answer was lost (the request carried out shows state 1).
    Row body = Row::object();
    body["id"] = toStd(rowText(dataItem, "id"));
    body["state"] = 1;
    QCoro::Task<SaveRoad::Fate> carrying =
        changeState(kind().method(QStringLiteral("state")), QStringLiteral("反审核"), std::move(body),
                    [](const Row &request) { return rowInt(request, "state") == 1; }, [this] { return shownAnew(false); });
    co_await life(std::move(carrying));
}

QCoro::Task<void> UnauditApplyDetailPageState::addFromIcon()
{
    // Starting anew over unsaved edits would drop them without a word.
    if (editable && dataChanged) {
        // The token is taken before the question: a page left while it stands open must not begin
        // a new request.
        const CancelToken token = pageToken();
        if (!(co_await life(LeaveQuestion::askLeave(LeaveQuestion::Over::Unsaved))) || token.isCancelled())
            co_return;
    }
    co_await life(doAdd(false));
}

QCoro::Task<void> UnauditApplyDetailPageState::dispatchAction(QString key)
{
    // Catches the keys this page treats in its own way. The footer's "edit", "delete" and "cancel"
    // fall through to the base, while the draft and print keys end here so that they never reach
    // it.
    if (key == QLatin1String("save"))
        co_await life(doSaveRequest());
    else if (key == QLatin1String("unaudit"))
        co_await life(doUnaudit());
    else if (key == QLatin1String("add"))
        co_await life(addFromIcon());
    else if (key == QLatin1String("draft") || key == QLatin1String("print") || key == QLatin1String("preview"))
        co_return; // a request has neither drafts nor a receipt
    else
        co_await life(BillCommonMixin::dispatchAction(key));
}

Page *createUnauditApplyDetailPage() { return new BillMoneyEditorPage(new UnauditApplyDetailPageState()); }
