#pragma once
// The server-configured company list ("/company_list"): the basic-data module's company page and
// the company picker of the bill pages. Everything but its names comes from the account-set
// server: card template, sort entries, output items (编号 required), filter items, the "操作"
// column and the footer.
#include "mixins/simple_list_page_state_mixin.h"

class CompanyListPageState : public SimpleListPageStateMixin
{
public:
    QString appId() const override { return QStringLiteral("company"); }
    QString title() const override { return QStringLiteral("公司"); }
    QString searchHint() const override { return QStringLiteral("输入编号、名称"); }
    QString listApiUrl() const override { return QStringLiteral("company_v2.list"); }
    QString getUiApiUrl() const override { return uiApiUrlWithOutputs(true); }
    QString getOutputApiUrl() const override { return QStringLiteral("company_v2.output"); }
    QString getFilterRefreshApiUrl() const override { return v2FilterApiUrl(); }
    RowOperation columnActionFn(const QString &id) override;
};

// The routes of the basic-data module's server-configured lists (the page is the generic view).
void registerBasicDataListPages();
