#pragma once
// "/client_mptessary_bind_list" (岚曜栖票授权): the requests of mini-program users to be bound to a
// customer or supplier of the account set, kept by the tenant server. A declaration over the list
// behaviour: the tenant server, three header items (type, date with a custom range, state in
// browse mode), its card and no add action. The detail reports what it changed, and the row is put
// in place (a delete reloads).
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_page.h"

class MpTessaryBindListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    QString appId() const override { return QStringLiteral("mptessary_bind"); }
    ListServer listServer() const override { return ListServer::Tenant; }
    QString nodeAppId() const override { return QStringLiteral("app_mptessary_bind"); }
    QString title() const override { return QStringLiteral("岚曜栖票授权"); }
    QString selectTitle() const override { return title(); }
    bool noColumns() const override { return true; }
    QString searchHint() const override { return QStringLiteral("客户、供应商、申请理由"); }
    QString detailPageName() const override { return QStringLiteral("client_mptessary_bind_detail"); }
    std::optional<int> dateTypeItemIndex() const override { return 1; }
    bool offersAdd() const override { return false; }
    QString draftLabel() const override { return QStringLiteral("未授权"); }
    bool replacesRowOnDetailBack() const override { return true; }
    Row defaultDropDownHeaderItemsData() const override;

    static bool isCustomer(const Row &row);
    static bool isSupplier(const Row &row);
    QString itemTitle(const Row &row) const override;
    QString itemSubTitle(const Row &row) const override;
    QList<ListCardTag> itemLeadingTags(const Row &row) const override;
    QList<ListCardTag> itemTrailingTags(const Row &row) const override;
};

class MpTessaryBindListPage : public ListPage
{
    Q_OBJECT
public:
    explicit MpTessaryBindListPage(QWidget *parent = nullptr);
};
