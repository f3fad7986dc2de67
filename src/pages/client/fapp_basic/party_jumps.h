#pragma once
// The jumps from a customer or warehouse row to the pages about it: the goods stock report with
// the party preset as its shop or warehouse filter, the customer's statement, and a new outbound
// bill or receipt for the customer. Each opens its page by route with the page's settings as
// arguments and returns at once; the opened page's result is not read.
#include "utils/row.h"

namespace PartyJumps {

// The stock report's shop (customer rows) or warehouse filter preset to the row.
enum class StockItem { Warehouse = 1, Shop = 2 };
Row stockPageArgs(const Row &row, StockItem item);
Row receivableCheckArgs(const Row &row);
Row outboundArgs(const Row &row);
Row receiptArgs(const Row &row);

void gotoStockPage(const Row &row, StockItem item);
void gotoReceivableCheckPage(const Row &row);
void gotoOutboundPage(const Row &row);
void gotoReceiptPage(const Row &row);

inline constexpr const char *stockRoute = "/client_rpt_goods_stock_v2";
inline constexpr const char *receivableCheckRoute = "/client_receivable_check";
inline constexpr const char *outboundRoute = "/client_sale_outbound_detail";
inline constexpr const char *receiptRoute = "/client_receipt_detail";

} // namespace PartyJumps
