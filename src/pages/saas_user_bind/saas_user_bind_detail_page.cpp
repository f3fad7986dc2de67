/*
 * Turns one binding record into the labelled rows and the buttons that TenantDecisionPage shows.
 * The constructor notes which binding is in use, and actions() compares the record with it. Both
 * overrides work only from the record passed in and that noted id, so they send nothing
 * themselves.
 */
#include "pages/saas_user_bind/saas_user_bind_detail_page.h"

#include "utils/session/app_util.h"
#include "utils/util.h"

SaasUserBindDetailPage::SaasUserBindDetailPage(QWidget *parent) : TenantDecisionPage(parent)
{
    setObjectName(QStringLiteral("saasUserBindDetailPage"));
    // Taken before rebuild(), because actions() needs it. With no binding in use it stays empty,
    // and actions() then skips the comparison.
    if (AppUtil::accountBindInfo)
        m_inUse = rowText(*AppUtil::accountBindInfo, "account_bind_id");
    rebuild();
}

QList<DecisionField> SaasUserBindDetailPage::fields(const Row &record) const
{
    const Row &state = rowValue(record, "bind_state");
    // The number check comes first because get<double>() on a JSON value of another type throws.
    const bool approved = state.is_number() && state.get<double>() == 1;
    return {
        {QStringLiteral("user_name"), QStringLiteral("用户姓名"), rowText(record, "user_name")},
        {QStringLiteral("user_email"), QStringLiteral("用户邮箱"), rowText(record, "user_email")},
        {QStringLiteral("bind_user_code"), QStringLiteral("绑定的员工编号"), rowText(record, "bind_user_code")},
        {QStringLiteral("bind_user_name"), QStringLiteral("绑定的员工姓名"), rowText(record, "bind_user_name")},
        {QStringLiteral("bind_reason"), QStringLiteral("绑定申请理由"), rowText(record, "bind_reason")},
        {QStringLiteral("state_name"), QStringLiteral("绑定状态"), approved ? QStringLiteral("已经授权") : QStringLiteral("等待授权")},
        {QStringLiteral("admin_name"), QStringLiteral("帐套员工类型"),
         rowIsTrue(record, "is_admin") ? QStringLiteral("帐套管理员") : QStringLiteral("普通员工")},
        {QStringLiteral("created_at"), QStringLiteral("申请时间"),
         Util::formatDateTime(rowValue(record, "created_at"), QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
}

QList<DecisionAction> SaasUserBindDetailPage::actions(const Row &record) const
{
    // An administrator never acts on the binding they are using.
    if (record.empty() || (!m_inUse.isEmpty() && rowText(record, "account_bind_id") == m_inUse))
        return {};
    const Row &state = rowValue(record, "bind_state");
    // A waiting request (bind_state 0) returns here, so the administrator switch is not offered
    // before the binding is passed.
    if (state.is_number() && state.get<double>() == 0)
        return {{QStringLiteral("授权通过"), QStringLiteral("确认要授权通过？"), QStringLiteral("account_bind.pass")},
                {QStringLiteral("删除申请"), QStringLiteral("确认要删除申请？"), QStringLiteral("account.unbind"), Row::object(), true}};
    const bool admin = rowIsTrue(record, "is_admin");
    Row params = Row::object();
    // The value sent is the wanted one, not the present one: for an administrator the button reads
    // "取消管理员" and is_admin goes out as false.
    params["is_admin"] = !admin;
    return {{admin ? QStringLiteral("取消管理员") : QStringLiteral("设置为管理员"),
             admin ? QStringLiteral("确认要取消管理员权限？") : QStringLiteral("确认要设置为管理员？"), QStringLiteral("account_bind.admin"),
             params},
            {QStringLiteral("取消授权"), QStringLiteral("确认要取消授权？"), QStringLiteral("account_bind.cancel")}};
}
