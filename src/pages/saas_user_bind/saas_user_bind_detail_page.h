#pragma once
// "/saas_user_bind_detail" (绑定授权详情): one user's binding to the account set. A waiting request
// is passed or deleted; an approved binding is cancelled or has its administrator rights switched.
// The administrator's own binding in use offers no button.
#include "pages/account_bind/tenant_decision_page.h"

class SaasUserBindDetailPage : public TenantDecisionPage
{
    Q_OBJECT
public:
    explicit SaasUserBindDetailPage(QWidget *parent = nullptr);

    QString getMethod() const override { return QStringLiteral("account_bind.get"); }
    QString idKey() const override { return QStringLiteral("account_bind_id"); }
    QList<DecisionField> fields(const Row &record) const override;
    QList<DecisionAction> actions(const Row &record) const override;

private:
    QString m_inUse; // the binding in use when the page was built
};
