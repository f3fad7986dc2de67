#pragma once
// The two stocktaking lists ("/client_shop_pdstock_list", "/client_warehouse_pdstock_list") and
// their filter pages: one bill list declaration for both (region, date, 盘点类型, 盘点盘次 and,
// browsing, the audit state; rows coloured by the server's state code; money only for those
// allowed to see it), and a four-field filter per place.
#include "mixins/bill_list_page_state.h"
#include "pages/client/bill/stocktaking/stocktaking_detail_page.h"
#include "widgets/list/list_page.h"

class PdStockListPageState : public BillListPageState
{
    Q_OBJECT
public:
    explicit PdStockListPageState(const PdStockPlace &place, QObject *parent = nullptr);

    QString detailPageName() const override { return QStringLiteral("client_") + appId() + QStringLiteral("_detail"); }
    Row defaultDropDownHeaderItemsData() const override;
    QStringList rowColorStates() const override { return {QStringLiteral("draft")}; }

private:
    const PdStockPlace &m_place;
};

// The filter page of a count list: 单据编号, the place, 创建开始日期, 创建截止日期.
BillFilterDecl pdStockFilterDecl(const PdStockPlace &place);

class Page;
Page *createShopPdStockListPage();
Page *createWarehousePdStockListPage();
