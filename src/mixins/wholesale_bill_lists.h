#pragma once
// Pieces the wholesale bill lists (outbound, distribution, orders, warehouse moves, receipts,
// receivable fees) share over the bill-list pieces: the salesman picker that starts on the user's bound salesman, the company
// picker of a company page, and the customer bills' filter fields.
#include "mixins/bill_list_page_state.h"

#include <QCoroTask>
#include <optional>

namespace WholesaleBillLists {

// The salesman picker that heads the customer bills' lists.
BillListParty salesmanParty();
// A customer bill's list (orders, receipts, receivable fees): the salesman picker first, the
// customer as the card's title, searched by 单据单号、客户编号、客户名称.
BillListDecl customerBillDecl(const QString &appId, const QString &title, const QString &selectTitle);
// A customer bill that moves goods (outbound, distribution, returns and their notices): as a
// customer bill, with the warehouse on the card's line and among what is searched.
BillListDecl customerGoodsBillDecl(const QString &appId, const QString &title, const QString &selectTitle);
// The user record for the bound salesman: a failed read is told and gives none, so the list loads
// without the preset rather than not at all; told only while the page whose life is `life` is there.
QCoro::Task<std::optional<Row>> userOrTold(PageLife life);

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
