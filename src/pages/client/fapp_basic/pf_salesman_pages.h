#pragma once
// The wholesale salesmen ("/pf_salesman_list", "/pf_salesman_detail"): the salesman picker of the
// whole wholesale side and its record page. Both are server-configured: the account-set server's
// configurations give the cards, columns, sort bar, swipe actions and the record's fields; the
// pages only name the methods, which carry the "_v2" of the newer configuration kind.
#include "mixins/simple_detail_page_state_mixin.h"
#include "mixins/simple_list_page_state_mixin.h"

class PfSalesmanListPageState : public SimpleListPageStateMixin
{
    Q_OBJECT
public:
    using SimpleListPageStateMixin::SimpleListPageStateMixin;
    QString appId() const override { return QStringLiteral("pf_salesman"); }
    QString title() const override { return QStringLiteral("销售员"); }
    QString searchHint() const override { return QStringLiteral("姓名"); }
    QString listApiUrl() const override { return QStringLiteral("pf_salesman_v2.list"); }
    // Plain method name: no output items and no app id travel with it.
    QString getUiApiUrl() const override { return QStringLiteral("pf_salesman_ui_v2.get"); }
};

class PfSalesmanDetailPageState : public SimpleDetailPageStateMixin
{
    Q_OBJECT
public:
    using SimpleDetailPageStateMixin::SimpleDetailPageStateMixin;
    QString entityName() const override { return QStringLiteral("pf_salesman"); }
    QString title() const override { return QStringLiteral("销售员"); }
    QString getDetailUiApiUrl() const override { return QStringLiteral("pf_salesman_detail_ui_v2.get"); }
};

void registerPfSalesmanPages();
