#pragma once
// The goods reports as declarations and pure functions, without widgets: the two sales rankings,
// the stock distribution report and its one-warehouse / one-shop drill, the structure analysis
// levels, the detail page's grouping of stock and sales rows, the retail overview's sample
// filter items and the six one-goods pages.
#include "mixins/report_page_decl.h"
#include "utils/row.h"

#include <QString>

namespace GoodsReports {

// ---------------------------------------------------------------- opening one goods

// The report detail on the report interface, the goods overview otherwise; decided when called.
QString goodsRouteByInterface();
// Opens a page without waiting for it.
void openPage(const QString &route, const Row &args);
// Opens the goods (route by goodsRouteByInterface, or the overview when `overview`) with {id}.
void openGoods(const Row &goodsId, bool overview = false);

// ---------------------------------------------------------------- rankings

// The retail ranking; `reportUi` decides the shop item (a drop-down of the preset shop, or none).
ReportPageDecl salesRankDecl();
ReportPageDecl pfSalesRankDecl();
// The header items of the rankings from the route arguments.
Row salesRankItems(const Row &args, bool reportUi);
Row pfSalesRankItems(const Row &args);

// ---------------------------------------------------------------- stock

// "" (warehouses and shops), "warehouse" or "shop".
ReportPageDecl goodsStockDecl(const QString &stockKind);
Row goodsStockItems(const QString &stockKind, const Row &args);
QString goodsStockTitle(const QString &stockKind);
QString goodsStockPermissionKey(const QString &stockKind);
// The card's drill: the one-warehouse or one-shop page, empty for another kind.
QString stockDrillRoute(const Row &row);
Row stockDrillArgs(const Row &row);
// The card's first line: "仓库: " / "店铺: " / nothing, then the name.
QString stockItemTitle(const Row &row);

// "warehouse" or "shop".
ReportPageDecl oneItemStockDecl(const QString &stockKind);
Row oneItemStockItems(const Row &args);
QString oneItemStockTitle(const QString &stockKind);
QString oneItemStockPermissionKey(const QString &stockKind);
QString stockItemLabel(const QString &stockKind);
// The picker of the app bar's filter button ("" for another kind).
QString stockItemPickerRoute(const QString &stockKind);
Row stockItemPickerArgs(const QString &currentItemId);
// The body of "one_goods_stock.get" for a card.
Row oneGoodsStockBody(const Row &row, const QString &stockKind, const QString &itemId);

// ---------------------------------------------------------------- structure analysis

Row initialAnalyseItems();
// The first selected item ({} when none).
Row rootAnalyseItem(const Row &analyseItems);
// "货品结构分析", or "货品结构-" and the parents' values joined by "-".
QString structureTitle(const Row &parentParams);
// The route arguments of the level below a row, none when the row leads nowhere.
std::optional<Row> structureDrillArgs(const Row &analyseItems, const Row &levelArgs, const Row &row);
// The figure rows of a card: caption and value per cell ({caption, value, help}).
struct StructureCell {
    QString caption;
    QString value;
    QString help;
};
QList<QList<StructureCell>> structureCells(const Row &row);
inline const char *structureRoute() { return "/client_rpt_goods_structure_analyse_page"; }

// ---------------------------------------------------------------- detail grouping

// Rows of "rpt_goods_sales.list" by shop, colour and size; shop and size sums in exact decimals
// (whole sums as integers). A present figure that is not a number throws.
Rows parseSalesData(const Row &rows);
// Rows of "rpt_goods_stock.list" by warehouse; a missing figure counts as 0.
Rows parseStockData(const Row &rows);
// A table cell: the colour group's entry for the size, "-" for none or 0.
QString sizeCellText(const Row &colourGroup, const Row &size, const char *field);
// A figure as written by the detail page: whole values without decimals, missing as `missing`.
QString figureText(const Row &value, const QString &missing = QStringLiteral("0"));
// 100 × discount rounded to two decimals, whole values without decimals, then " %".
QString discountText(const Row &sum);

// ---------------------------------------------------------------- retail overview

// The four sample items; a bare text item reads as {id, name} of that text, so the filter map
// names it by that text like any other item.
Row retailOverviewFilterItems();

// ---------------------------------------------------------------- one-goods pages

struct OneGoodsPageDecl {
    QString route;
    QString title;
    enum class View { Purchase, Sales, Stock, WholeSales } view;
    Row params; // null for the stock view
};
const QList<OneGoodsPageDecl> &oneGoodsPages();
Row oneGoodsPickerArgs(const QString &goodsId);

} // namespace GoodsReports
