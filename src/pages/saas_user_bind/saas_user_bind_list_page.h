#pragma once
// "/saas_user_bind_list" (绑定授权): the users' bindings to the selected account set, for its
// administrator. A declaration over the list behaviour: the tenant server's "saas_user_bind.list"
// with the paging keys only and pages of 20, no header items, a card with the binding's marks, the
// "详情" and "邮件" row actions, and a footer with the account set's authorisations. Whatever the
// detail did, the list reloads when it closes.
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_page.h"

class SaasUserBindListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    QString routeName() const override { return QStringLiteral("saas_user_bind_list"); }
    QString listApiUrl() const override { return QStringLiteral("saas_user_bind.list"); }
    ListServer listServer() const override { return ListServer::Tenant; }
    ListBodyShape listBodyShape() const override { return ListBodyShape::Paging; }
    std::optional<int> fixedPageSize() const override { return 20; }
    bool hasPermApp() const override { return false; }
    QString title() const override { return QStringLiteral("绑定授权"); }
    bool noColumns() const override { return true; }
    bool canShowTable() const override { return false; }
    QString searchHint() const override { return QStringLiteral("姓名、邮箱、绑定编号、绑定姓名"); }
    QString detailPageName() const override { return QStringLiteral("/saas_user_bind_detail"); }
    bool offersAdd() const override { return false; }
    Row defaultDropDownHeaderItemsData() const override { return Row::array(); }
    QString draftLabel() const override { return QStringLiteral("等待授权"); }
    QString footerCountText() const override;
    bool footerShownWithoutRows() const override { return true; }

    QString itemTitle(const Row &row) const override;
    QString itemSubTitle(const Row &row) const override;
    QList<ListCardTag> itemTrailingTags(const Row &row) const override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;
    QCoro::Task<void> detailBack() override;
};

class SaasUserBindListPage : public ListPage
{
    Q_OBJECT
public:
    explicit SaasUserBindListPage(QWidget *parent = nullptr);
};
