#pragma once
// The wholesale goods and bill reports, each a declaration on the report kit: best and slow
// sellers (twins behind one title drop-down), goods purchase-sales-stock (the only one that asks
// for permissions: money shows for admins or with "show_amount"), the per-customer analysis and
// the bill and return bill lists. The last three send an empty app id and so share one stored
// sort type, "__list_order_type_": a sort chosen on one opens the others on it where they have it.
#include "widgets/list/report_page.h"

namespace rpt_pf_goods {
// 批发畅销款 and 批发滞销款, in this order.
Rows getDropDownHeaderItems();
int getDropDownHeaderItemIndex(const QString &id);
ReportPageDecl bestSellersDecl();
ReportPageDecl unsalableDecl();
} // namespace rpt_pf_goods

namespace rpt_pf_goods_psi {
ReportPageDecl psiDecl();
// Admins and users with "show_amount" (each the JSON true) see the money block.
bool canShowMoney(const Row &perms);
} // namespace rpt_pf_goods_psi

namespace rpt_wholesales_analyse {
ReportPageDecl analyseDecl();
} // namespace rpt_wholesales_analyse

namespace rpt_wholesales_bill {
ReportPageDecl billListDecl();
ReportPageDecl returnBillListDecl();
} // namespace rpt_wholesales_bill

// The bill lists: a customer handed over by the route ("customer_id" with "customer_code") starts
// the customer item; the sales list also starts its salesman item on the user's bound wholesale
// salesman. When the user record cannot be fetched the page says so in its body, as any list
// whose start failed, and its retry (F5, or a tap on the text) fetches it again before loading.
class RptWholesalesBillListPageState : public ReportPageState
{
    Q_OBJECT
public:
    RptWholesalesBillListPageState(ReportPageDecl decl, bool salesmanPreset, QObject *parent = nullptr);

    // Read before the header items are built.
    void readPresetCustomer(const Row &args);
    const Row &presetCustomer() const { return m_presetCustomer; }
    // The failure of the user record's fetch while it stands in the way of loading.
    QString startError() const { return m_startError; }
    // The start failure, in the body where the rows would be (the body offers the way out).
    QString loadErrorText() const override { return m_startError.isEmpty() ? ReportPageState::loadErrorText() : m_startError; }

    Row defaultDropDownHeaderItemsData() const override;

protected:
    QCoro::Task<void> asyncPresets(const Row &args) override;
    QCoro::Task<bool> beforeReload() override;

private:
    QCoro::Task<void> applySalesmanPreset();

    bool m_salesmanPreset;
    bool m_userPending;
    Row m_presetCustomer = Row::object();
    QString m_startError;
};

class RptPfGoodsBestSellersPage : public ReportListPage
{
public:
    explicit RptPfGoodsBestSellersPage(QWidget *parent = nullptr);
};

class RptPfGoodsUnsalablePage : public ReportListPage
{
public:
    explicit RptPfGoodsUnsalablePage(QWidget *parent = nullptr);
};

class RptPfGoodsPsiPage : public ReportListPage
{
public:
    explicit RptPfGoodsPsiPage(QWidget *parent = nullptr);
};

class RptWholesalesAnalysePage : public ReportListPage
{
public:
    explicit RptWholesalesAnalysePage(QWidget *parent = nullptr);

protected:
    DataCardBase *buildCard(int index, const Row &headerFilter, std::optional<bool> folded) override;
};

class RptWholesalesBillListPage : public ReportListPage
{
    Q_OBJECT
public:
    explicit RptWholesalesBillListPage(QWidget *parent = nullptr);
    RptWholesalesBillListPageState *billState() const;
    void onReady() override;

protected:
    RptWholesalesBillListPage(RptWholesalesBillListPageState *state, bool isReturn, QWidget *parent);
};

class RptWholesalesReturnBillListPage : public RptWholesalesBillListPage
{
    Q_OBJECT
public:
    explicit RptWholesalesReturnBillListPage(QWidget *parent = nullptr);
};

void registerWholesaleReportPages();
