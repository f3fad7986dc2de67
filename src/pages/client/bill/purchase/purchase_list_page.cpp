/*
 * Declares the purchase order list and its filter as data, leaving the work to BillListPageState
 * and ListPage. The page's constructor creates the state, which passes purchaseDecl to its base.
 */
#include "pages/client/bill/purchase/purchase_list_page.h"


namespace {

BillListDecl purchaseDecl()
{
    BillListDecl d;
    d.appId = QStringLiteral("purchase");
    d.priceRight = QStringLiteral("show_purchase_price");
    d.title = QStringLiteral("采购单");
    d.selectTitle = QStringLiteral("选择采购单");
    d.searchHint = QStringLiteral("单据单号、供应商编号、供应商名称");
    d.parties = {{QStringLiteral("supplier_id"), QStringLiteral("全部供应商"), QStringLiteral("/client_supplier_list"),
                  QStringLiteral("选择供应商")}};
    d.titleKey = QStringLiteral("supplier_name");
    // Goes with rowColorStates, which names the state codes that have a colour.
    d.coloursByStateCode = true;
    return d;
}

} // namespace

PurchaseListPageState::PurchaseListPageState() : BillListPageState(purchaseDecl()) {}

QStringList PurchaseListPageState::rowColorStates() const
{
    return {QStringLiteral("draft"), QStringLiteral("canceled"), QStringLiteral("finished")};
}

PurchaseListPage::PurchaseListPage(QWidget *parent) : ListPage(new PurchaseListPageState(), parent) {}

BillFilterDecl purchaseFilterDecl()
{
    using namespace BillFilterFields;
    BillFilterDecl d;
    d.title = QStringLiteral("采购过滤条件");
    d.fields = {"code"};
    d.settings = {{"code", code()}};
    // Called after the two assignments above, since assigning fields or settings later would
    // discard what it adds.
    addDates(d);
    return d;
}
