#pragma once
// "/client_mptessary_bind_detail" (绑定授权详情): one request of a mini-program user to be bound to
// a customer or supplier. A waiting request is passed or deleted; an authorised one is cancelled
// or has its message reminders switched. The list that opened it is told of every change, so a
// decided request does not show there as it was.
#include "pages/account_bind/tenant_decision_page.h"

class MpTessaryBindDetailPage : public TenantDecisionPage
{
    Q_OBJECT
public:
    explicit MpTessaryBindDetailPage(QWidget *parent = nullptr);

    QString getMethod() const override { return QStringLiteral("mptessary_bind.get"); }
    QString idKey() const override { return QStringLiteral("id"); }
    QString permAppId() const override { return QStringLiteral("app_mptessary_bind"); }
    bool reportsChanges() const override { return true; }
    QList<DecisionField> fields(const Row &record) const override;
    QList<DecisionAction> actions(const Row &record) const override;
};
