#pragma once
// The lists of money bills (receipts, payments, fee bills ...) over the bill list: a card per bill
// with its party as title, the code over the date and "¥" with the amount (two decimals) beside
// them, the amounts (cards and the footer's 金额) only for isadmin or show_amount, 草稿 on drafts.
// The header shapes these lists share are in MoneyListItems.
#include "mixins/bill_list_page_state.h"

namespace MoneyListItems {
// The state item of the lists that start on drafts in every mode: 草稿 at start, the saved state
// under its own name (已付款, 已保存 ...).
Row draftStateItem(const QString &savedName);
// The party a page opens the list with, as every bill list takes it (BillListItems::routeParties).
Row routePartyPreset(const Row &args, const char *idKey, const char *nameKey);
// The salesman item showing the user's bound wholesale salesman; false when the user has none.
bool presetBoundSalesman(Row &item, const Row &user);
} // namespace MoneyListItems

class MoneyBillListPageState : public BillListPageState
{
    Q_OBJECT
public:
    using BillListPageState::BillListPageState;

    QString draftLabel() const override { return QStringLiteral("草稿"); }
    // The number over the date at the left, the amount at the right (an empty line without the
    // money right).
    std::optional<ListCardBody> itemCardBody(const Row &row) const override;
};

// A customer money bill's list of the wholesale side or of the company (receipts, receivable
// fees): the company's list opens the company's editor and shows 全部公司 after the date, which
// stays the second item.
class CompanyMoneyListPageState : public MoneyBillListPageState
{
    Q_OBJECT
public:
    CompanyMoneyListPageState(BillListDecl decl, bool isCompany);

    bool isCompany() const { return m_isCompany; }
    // "client_" ("company_" on the company's list) appId "_detail".
    QString detailPageName() const override;
    Row defaultDropDownHeaderItemsData() const override;

private:
    bool m_isCompany;
};
