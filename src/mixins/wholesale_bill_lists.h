#pragma once
// Parts the wholesale bill lists (outbound, distribution, orders, warehouse moves, receipts,
// receivable fees) share over the bill-list pieces: the salesman picker that starts on the user's bound salesman, the company
// picker of a company page, and the customer bills' filter fields.
#include "mixins/bill_list_page_state.h"

#include <optional>

namespace WholesaleBillLists {

// A user bound to a wholesale salesman sees that salesman's bills first: the first header item
// (the salesman picker) starts on the user's bound salesman; nothing changes without one.
void presetBoundSalesman(Row &headerItems, const std::optional<Row> &user);

// The header items with 全部公司 (the company picker) after the date, the second item, on a
// company page; as they are otherwise.
Row withCompanyAfterDate(const Row &base, bool company);

// A customer bill's filter page: 单据编号, 仓库, 客户, 客户区域, 货运方式 and 货号 (picked goods
// shown by their code), in this order; a list adds its date fields.
BillFilterDecl customerBillFilter(const QString &title);

} // namespace WholesaleBillLists
