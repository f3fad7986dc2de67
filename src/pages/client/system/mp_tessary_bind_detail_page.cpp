/*
 * Turns one binding request into the labelled rows and the buttons of a decision page. fields()
 * and actions() work from the record they are given and keep nothing between calls. Type, state
 * and reminder flag are each read leniently, so an incomplete record still gives a full set of
 * rows and one of two button pairs.
 */
#include "pages/client/system/mp_tessary_bind_detail_page.h"

#include "utils/util.h"

namespace {

// True for a JSON number equal to 1 and nothing else: a text "1", a boolean or a null gives false,
// and the state row then reads 等待授权.
bool isOne(const Row &record, const char *key)
{
    const Row &v = rowValue(record, key);
    return v.is_number() && v.get<double>() == 1;
}

} // namespace

MpTessaryBindDetailPage::MpTessaryBindDetailPage(QWidget *parent) : TenantDecisionPage(parent)
{
    setObjectName(QStringLiteral("mpTessaryBindDetailPage"));
    // Called in this constructor, since virtual calls made while the base is being constructed do
    // not reach the overrides of this class.
    rebuild();
}

QList<DecisionField> MpTessaryBindDetailPage::fields(const Row &record) const
{
    // Absent counts as a customer.
    const Row &type = rowValue(record, "item_type");
    // Any number but 0 is a supplier: item_type 1 gives 供应商编号 and 供应商名称 as labels, while 0 or a
    // non-number gives the customer ones.
    const bool customer = !type.is_number() || type.get<double>() == 0;
    return {
        {QStringLiteral("item_type_text"), QStringLiteral("绑定类型"), customer ? QStringLiteral("客户") : QStringLiteral("供应商")},
        {QStringLiteral("bind_name"), QStringLiteral("绑定姓名"), rowText(record, "bind_name")},
        {QStringLiteral("item_code"), customer ? QStringLiteral("客户编号") : QStringLiteral("供应商编号"), rowText(record, "item_code")},
        {QStringLiteral("item_name"), customer ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"), rowText(record, "item_name")},
        {QStringLiteral("reason"), QStringLiteral("申请理由"), rowText(record, "reason")},
        {QStringLiteral("state_name"), QStringLiteral("绑定状态"), isOne(record, "state") ? QStringLiteral("已经授权") : QStringLiteral("等待授权")},
        {QStringLiteral("message_notify"), QStringLiteral("消息提醒"),
         rowIsTrue(record, "message_notify") ? QStringLiteral("已经开启") : QStringLiteral("未开启")},
        {QStringLiteral("created_at"), QStringLiteral("创建时间"),
         Util::formatDateTime(rowValue(record, "created_at"), QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
}

QList<DecisionAction> MpTessaryBindDetailPage::actions(const Row &record) const
{
    // Each decision by the right of "app_mptessary_bind" it stands for: passing is an audit,
    // cancelling an authorisation its undoing, the reminders a change, the request's removal a
    // delete.
    const Row &state = rowValue(record, "state");
    // Null or 0 is a waiting request. Anything else, a text "0" included, falls through to the
    // pair for authorised ones.
    if (state.is_null() || (state.is_number() && state.get<double>() == 0))
        return {{QStringLiteral("授权通过"), QStringLiteral("确认要授权通过？"), QStringLiteral("mptessary_bind.pass"), Row::object(), false,
                 QStringLiteral("state1")},
                {QStringLiteral("删除申请"), QStringLiteral("确认要删除申请？"), QStringLiteral("mptessary_bind.unbind"), Row::object(), true,
                 QStringLiteral("del")}};
    const bool on = rowIsTrue(record, "message_notify");
    Row params = Row::object();
    // Sends the wanted value, not a toggle: with reminders on, message_notify goes out as false
    // under the label 取消消息提醒.
    params["message_notify"] = !on;
    return {{on ? QStringLiteral("取消消息提醒") : QStringLiteral("开启消息提醒"),
             on ? QStringLiteral("确认要取消消息提醒？") : QStringLiteral("确认要开启消息提醒？"), QStringLiteral("mptessary_bind.message_notify"),
             params, false, QStringLiteral("set")},
            {QStringLiteral("取消授权"), QStringLiteral("确认要取消授权？"), QStringLiteral("mptessary_bind.cancel"), Row::object(), false,
             QStringLiteral("state0")}};
}
