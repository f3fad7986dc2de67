#pragma once
// Lookups about customers and shops that several bill and record pages need: a customer's
// credit figures ({credit_total, balance, amount}) and three fixed pick lists.
#include "utils/row.h"

#include <QCoroTask>
#include <QStringList>

// "customer.credit" {customer_id} on the account-set server: the reply's data (null for none).
// Failures are raised.
QCoro::Task<Row> getCustomerCredit(QString customerId);
// The company variant, with the bill's warehouse: {customer_id, company_id: "", warehouse_id,
// is_company: true}.
QCoro::Task<Row> getCompanyCustomerCredit(QString customerId, QString warehouseId);

// The twelve tag-price names "吊牌价", "吊牌价2" … "吊牌价12".
QCoro::Task<QStringList> getDpPrices();
// "自营", "专柜", "加盟", "代理", "批发".
QCoro::Task<QStringList> getCustomerOpnModes();
// The customer's modes without "批发".
QCoro::Task<QStringList> getShopOpnModes();
