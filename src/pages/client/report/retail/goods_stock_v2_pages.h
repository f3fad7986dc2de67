#pragma once
// The goods stock report: one server-configured report list ("rpt_goods_stock_v2.list") for the
// physical and the usable stock, over warehouses and shops (the stock items). Six routes preset
// it; the customer and warehouse lists open it on one shop or warehouse, and a server-described
// main screen builds it from a JSON description (fromJson).
//
//   GoodsStockV2Decl d = GoodsStockV2Decl::forRoute(1, true, false); // usable, warehouses only
//   new RptGoodsStockV2Page(d);
#include "mixins/simple_list_page_state_mixin.h"
#include "widgets/list/simple_list_page.h"

#include <optional>

class QComboBox;
class QToolButton;

namespace stock_report {

// The immutable description of one opening.
struct GoodsStockV2Decl {
    std::optional<QString> title;
    int stockType = 0; // 0 stock, 1 usable stock; sent as "stock_type"
    bool containWarehouse = true;
    bool containShop = true;
    QString appId = QStringLiteral("rpt_goods_stock_v2");
    QString listApi = QStringLiteral("rpt_goods_stock_v2.list");
    QString filterApi = QStringLiteral("rpt_goods_stock_filter_v2.get");
    QString uiApi = QStringLiteral("rpt_goods_stock_ui_v2.get");
    std::optional<bool> autoReload;
    std::optional<int> initStockItemType;
    bool initFilterDefaultShop = false;
    bool initFilterDefaultWarehouse = false;

    // A route's preset: the app id follows the stock type.
    static GoodsStockV2Decl forRoute(int stockType, bool containWarehouse, bool containShop);
    // A main-screen tab's description. A value of the wrong type throws ServerError.
    static GoodsStockV2Decl fromJson(const Row &map);
};

// Stock item types: 0 全部, 1 仓库, 2 店铺.
struct ItemType {
    int id = 0;
    QString name;
    bool operator==(const ItemType &) const = default;
};

// The stock item types the permission map offers on a route that holds these kinds.
QList<ItemType> offeredItemTypes(const Row &perms, bool containWarehouse, bool containShop);
// The query of the UI configuration and filter methods: "?stock_type=…&app_id=…" and the
// "contain_…=true" of the kinds the selected type covers on this route.
QString stockQuery(const GoodsStockV2Decl &decl, int itemType);

class RptGoodsStockV2PageState : public SimpleListPageStateMixin
{
    Q_OBJECT
public:
    explicit RptGoodsStockV2PageState(GoodsStockV2Decl decl, QObject *parent = nullptr);

    const GoodsStockV2Decl &decl() const { return m_decl; }
    // The route arguments of this page (never those of another page on the stack).
    const Row &pageContext() const { return m_args; }

    QString appId() const override { return m_decl.appId; }
    QString title() const override;
    QString listApiUrl() const override { return m_decl.listApi; }
    QString getUiApiUrl() const override { return m_decl.uiApi + stockQuery(m_decl, selectedItemTypeId()); }
    QString getFilterRefreshApiUrl() const override { return m_decl.filterApi + stockQuery(m_decl, selectedItemTypeId()); }
    bool offersAdd() const override { return false; }
    QList<MenuItemType> searchItemTypes() const override { return MenuItemType::goodsStockReportSearchTypes(); }
    bool autoReload() const override;
    Row getRequestFilter() const override;
    std::optional<ListTableConfig> initDataTableConfig() const override;
    QStringList tableCellButtons(int rowIndex) override;
    void tableCellButtonPressed(int rowIndex, int buttonIndex) override;
    void tapItem(int index) override;

    Row getRequestExtraFilter() const;
    const QList<ItemType> &itemTypeMaps() const { return m_itemTypes; }
    int selectedItemTypeId() const { return m_selected ? m_selected->id : 0; }
    const std::optional<ItemType> &selectedItemType() const { return m_selected; }
    // The selector: the configuration is asked anew without waiting, and the list reloads.
    void selectItemType(int index);

    // The switch to the twin report: {label, route}, none without the permission.
    std::optional<std::pair<QString, QString>> switchTarget() const;
    Row getPageArgs() const;
    void switchStock();
    // "onTapGoodsContent": opens the one-goods stock page of this stock type.
    void onTapGoodsContent(const Row &params);
    // "明细" of a row: fetches its colour-by-size rows when it has none, then shows them.
    QCoro::Task<void> showRowDetail(int rowIndex);

protected:
    void commonInitState(const Row &args) override;
    QCoro::Task<void> extraInitState() override;
    // The item type too; put back, its configuration is asked for again, as a choice of it asks.
    PutBack choicesKept() override;

private:
    void initItemTypeMaps();
    void initDefaultFilters();
    std::string detailField() const;

    GoodsStockV2Decl m_decl;
    Row m_args = Row::object();
    QList<ItemType> m_itemTypes;
    std::optional<ItemType> m_selected;
};

} // namespace stock_report

class RptGoodsStockV2Page : public SimpleListPage
{
    Q_OBJECT
public:
    explicit RptGoodsStockV2Page(stock_report::GoodsStockV2Decl decl, QWidget *parent = nullptr);
    static RptGoodsStockV2Page *fromJson(const Row &map, QWidget *parent = nullptr);

    stock_report::RptGoodsStockV2PageState *stockState() const;
    QToolButton *switchButton() const { return m_switch; }
    QComboBox *itemTypeBox() const { return m_itemBox; }

protected:
    viewtree::ActionMap widgetAction() override;

private:
    void refreshBar();

    QToolButton *m_switch = nullptr;
    QComboBox *m_itemBox = nullptr;
};

#define CORVANE_GOODS_STOCK_PAGE(Name)                                                                                 \
    class Name : public RptGoodsStockV2Page                                                                            \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(QWidget *parent = nullptr);                                                                      \
    };

CORVANE_GOODS_STOCK_PAGE(RptGoodsUsableStockV2Page)
CORVANE_GOODS_STOCK_PAGE(RptShopGoodsStockV2Page)
CORVANE_GOODS_STOCK_PAGE(RptWarehouseGoodsStockV2Page)
CORVANE_GOODS_STOCK_PAGE(RptShopGoodsUsableStockV2Page)
CORVANE_GOODS_STOCK_PAGE(RptWarehouseGoodsUsableStockV2Page)

#undef CORVANE_GOODS_STOCK_PAGE

// The six goods stock report routes.
void registerGoodsStockV2Pages();
