#pragma once
// The sale outbound lists ("/client_sale_outbound_list", and "/client_company_sale_outbound_list"
// with the company methods and a company item): a declaration over the list behaviour with the
// bound salesman first, the date, audit and receipt items, the row-state colours, the draft tag
// "未审核", a delete on drafts, money only for those allowed to see it, and the filter page.
#include "mixins/list_page_state_mixin.h"
#include "widgets/list/list_page.h"

class SaleOutboundListPageState : public ListPageStateMixin
{
    Q_OBJECT
public:
    explicit SaleOutboundListPageState(bool isCompany = false) : m_company(isCompany) {}

    bool isCompany() const { return m_company; }
    QString billWord() const { return m_company ? QStringLiteral("company_sale_outbound") : QStringLiteral("sale_outbound"); }
    QString appId() const override { return billWord(); }
    QString title() const override { return m_company ? QStringLiteral("公司出货单") : QStringLiteral("销售出库单"); }
    QString selectTitle() const override { return QStringLiteral("选择销售出库单"); }
    QString detailPageName() const override { return QStringLiteral("client_") + billWord() + QStringLiteral("_detail"); }
    QString filterPageName() const override { return QStringLiteral("/client_sale_outbound_filter"); }
    std::optional<int> dateTypeItemIndex() const override { return 1; }
    QString draftLabel() const override { return QStringLiteral("未审核"); }
    QStringList rowColorStates() const override;
    bool canShowMoney() const override;
    Row defaultDropDownHeaderItemsData() const override;
    void commonInitState(const Row &args) override { m_args = args; }
    QCoro::Task<void> extraInitState() override;

    QString itemTitle(const Row &row) const override;
    QString itemSubTitle(const Row &row) const override;
    QList<SlidableActionDesc> slidableActions(const Row &row) override;

private:
    bool m_company;
    Row m_args = Row::object();
};

class SaleOutboundListPage : public ListPage
{
    Q_OBJECT
public:
    explicit SaleOutboundListPage(bool isCompany, QWidget *parent = nullptr);
};
