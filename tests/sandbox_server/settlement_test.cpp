// The money the servers move for a bill: a receipt or payment settles the bill it names by id (a
// company bill as well as a plain one: a kind and its company variant are one id space), the
// multi-payment receipt by its pay ways, a bill that takes its money through the pay ways gets the
// money on the pay line it came by (its pay lines add up to its settled money, as its page reads
// them), a bill nothing is left to collect on is finished and settled in every view (its express
// fee owed on top, its round-off written off), and a company bill is its customer's company's.
// A receipt's money comes off the line it was booked on; every change of its audit (.state, an
// un-audit request, a deletion) settles its bill; a party's balance (a customer's receivable, a
// supplier's payable) moves with its audited bills as its statement counts them. A server may
// book a receipt on the bill's received money alone and leave the pay lines as they were.
// Over the demo data set, each case on a fresh server.
#include "wire.h"

#include "sandbox/sandbox_bill_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sandbox::SandboxServer;
using wire::json;

// Named apart: the area's files are compiled as one.
namespace settlementtest {

// A request the case sends, its body as the client posts it ({"data": …} saves get their
// "appkey" and "fields" here).
struct Step {
    const char *method;
    const char *body;
};

struct Case {
    const char *name;
    std::vector<Step> steps;
    std::vector<wire::ReadBack> checks;
    // The server books a receipt on the pay line of the bill it settles as well (Options).
    bool onPayLines = true;
    // The case holds on a server that books it either way (it is run on both).
    bool eitherWay = false;
};

json saveBody(const json &body)
{
    json out = body;
    if (!out.contains("data"))
        return out;
    out["appkey"] = "corvane";
    out["fields"] = json::array();
    for (const auto &[k, v] : out["data"].items())
        out["fields"].push_back(k);
    return out;
}

// The outbound lists of the cases' new bills (numbered from XS1005) by their receipt state:
// 2 已部分收款, 3 已全部收款; and of XS0003's.
const char *const kPartlyReceived = R"({"filter": {"keywords": "XS10", "recv_state": "2"}, "limit": 50, "offset": 0,
    "reset": true, "rpttag": "", "outfields": [], "orderby": []})";
const char *const kAllReceived = R"({"filter": {"keywords": "XS10", "recv_state": "3"}, "limit": 50, "offset": 0,
    "reset": true, "rpttag": "", "outfields": [], "orderby": []})";
const char *const kXS0003Partly = R"({"filter": {"keywords": "XS0003", "recv_state": "2"}, "limit": 50, "offset": 0,
    "reset": true, "rpttag": "", "outfields": [], "orderby": []})";
// 宁波潮流前线's statement and 应收汇总 row of the data set's day; 杭州锦程服饰's 应付汇总 row.
const char *const kNingboToday = R"({"filter": {"customer_id": "2", "date_begin": "2026-12-17", "date_end": "2026-12-17"}, "limit": 20,
    "offset": 0, "reset": true, "rpttag": "", "nocolumns": true, "orderby": [], "extra": {"for_app": true}})";
const char *const kNingboSum = R"({"filter": {"customer_id": "2", "billdate_begin": "2026-12-17", "billdate_end": "2026-12-17",
    "keywords": ""}, "limit": 20, "offset": 0, "reset": true, "rpttag": "", "nocolumns": false, "orderby": [], "outfields": []})";
const char *const kJinchengSum = R"({"filter": {"supplier_id": "2", "billdate_begin": "2026-12-17", "billdate_end": "2026-12-17",
    "keywords": ""}, "limit": 20, "offset": 0, "reset": true, "rpttag": "", "nocolumns": false, "orderby": [], "outfields": []})";
// 南京紫金服饰's statement and 应收汇总 row of the data set's day.
const char *const kZijinToday = R"({"filter": {"customer_id": "6", "date_begin": "2026-12-17", "date_end": "2026-12-17"}, "limit": 20,
    "offset": 0, "reset": true, "rpttag": "", "nocolumns": true, "orderby": [], "extra": {"for_app": true}})";
const char *const kZijinSum = R"({"filter": {"customer_id": "6", "billdate_begin": "2026-12-17", "billdate_end": "2026-12-17",
    "keywords": ""}, "limit": 20, "offset": 0, "reset": true, "rpttag": "", "nocolumns": false, "orderby": [], "outfields": []})";
// 杭州锦程服饰's statement of the data set's day.
const char *const kJinchengToday = R"({"filter": {"supplier_id": "2", "date_begin": "2026-12-17", "date_end": "2026-12-17"}, "limit": 20,
    "offset": 0, "reset": true, "rpttag": "", "nocolumns": true, "orderby": [], "extra": {"for_app": true}})";
const char *const kXS0003All = R"({"filter": {"keywords": "XS0003", "recv_state": "3"}, "limit": 50, "offset": 0,
    "reset": true, "rpttag": "", "outfields": [], "orderby": []})";

// The demo's bills these cases settle: XS0002 (id 2, 2091, 2051 received, finished), XS0003 (id 3,
// 1416, 500 received, a 20 express fee), XS0004 (id 6, 2259, 1000 received in 现金, pay way 1;
// balance account 1 现金), GS0002 (company, id 5, 1416, 300 received), PH0002 (id 2,
// 2091, 500 received), GP0002 (company, id 7, 2091, 500 received), XT0002 (id 2, 2091, 1000 paid
// back), CS0002 (id 2, 640, 300 paid), DH0004 (id 4, an audited order); the receipts SK0001-3
// (ids 1-3) and the multi-payment receipt DZF0001 (id 1). The outbounds and the company outbounds
// share ids 1-6 (XS0004 is id 6): a new bill of either kind is id 7 and on.
std::vector<Case> cases()
{
    return {
        {"收尾款 on the company outbound GS0002 settles that bill and no plain bill",
         {{"receipt.add", R"({"data": {"customer_id": "4", "amount": 1116, "balance_account_id": "1", "sale_outbound_id": "5",
             "sale_distribute_id": "", "sale_inbound_return_id": "", "state": 1}})"}},
         {{"company_sale_outbound.get", R"({"id": "5"})", "/received_money", "1416"},
          {"company_sale_outbound.get", R"({"id": "5"})", "/finished", "true"},
          {"company_sale_outbound.get", R"({"id": "5"})", "/state_code", R"("finished")"},
          {"sale_outbound.get", R"({"id": "2"})", "/received_money", "2051"},
          {"sale_outbound.get", R"({"id": "3"})", "/received_money", "500"}}},
        {"a part of the rest leaves the bill owing and open",
         {{"receipt.add", R"({"data": {"customer_id": "4", "amount": 100, "balance_account_id": "1", "sale_outbound_id": "5", "state": 1}})"}},
         {{"company_sale_outbound.get", R"({"id": "5"})", "/received_money", "400"},
          {"company_sale_outbound.get", R"({"id": "5"})", "/finished", "null"},
          {"company_sale_outbound.get", R"({"id": "5"})", "/state_code", R"("debt_unprinted")"}}},
        {"a draft receipt settles nothing",
         {{"receipt.add", R"({"data": {"customer_id": "4", "amount": 1116, "sale_outbound_id": "5", "state": 0}})"}},
         {{"company_sale_outbound.get", R"({"id": "5"})", "/received_money", "300"},
          {"company_sale_outbound.get", R"({"id": "5"})", "/finished", "null"}}},
        {"a deleted receipt opens the bill it finished again",
         {{"receipt.add", R"({"data": {"customer_id": "4", "amount": 1116, "sale_outbound_id": "5", "state": 1}})"},
          {"receipt.del", R"({"id": "4"})"}},
         {{"company_sale_outbound.get", R"({"id": "5"})", "/received_money", "300"},
          {"company_sale_outbound.get", R"({"id": "5"})", "/finished", "false"},
          {"company_sale_outbound.get", R"({"id": "5"})", "/state_code", R"("debt_unprinted")"}}},
        {"收款 on XS0003: the multi-payment receipt is stored final, its pay ways received, its 抹零 written off",
         {{"receipt_multipay.add", R"({"data": {"customer_id": "7", "salesman_id": "1", "bill_date": null, "sale_outbound_id": "3",
             "sale_inbound_return_id": "", "sale_distribute_id": "", "remark": "", "pay_datas": [{"id": "1", "amount": 600},
             {"id": "2", "amount": 300}, {"id": "-express-", "amount": 20}, {"id": "-change-", "amount": 16}], "company_id": ""}})"}},
         {{"receipt_multipay.get", R"({"id": "2"})", "/state", "1"},
          {"receipt_multipay.get", R"({"id": "2"})", "/bill_date", R"("2026-12-17")"},
          {"sale_outbound.get", R"({"id": "3"})", "/received_money", "1400"},
          {"sale_outbound.get", R"({"id": "3"})", "/pay_datas", R"([{"id": "1", "amount": 1100}, {"id": "-express-", "amount": 20},
             {"id": "2", "amount": 300}, {"id": "-change-", "amount": 16}])"},
          {"sale_outbound.get", R"({"id": "3"})", "/finished", "true"},
          {"sale_outbound.get", R"({"id": "3"})", "/state_code", R"("finished")"}}},
        {"收款 on an order keeps what was received on it, and the order stays open",
         {{"receipt_multipay.add", R"({"data": {"customer_id": "1", "order_id": "4", "pay_datas": [{"id": "1", "amount": 300}]}})"}},
         {{"order.get", R"({"id": "4"})", "/received_money", "300"}, {"order.get", R"({"id": "4"})", "/finished", "null"}}},
        {"收尾款 on the company distribution GP0002 settles that bill, not PH0002",
         {{"receipt.add", R"({"data": {"customer_id": "2", "amount": 1591, "sale_distribute_id": "7", "state": 1}})"}},
         {{"company_sale_distribute.get", R"({"id": "7"})", "/received_money", "2091"},
          {"company_sale_distribute.get", R"({"id": "7"})", "/finished", "true"},
          {"sale_distribute.get", R"({"id": "2"})", "/received_money", "500"},
          {"sale_distribute.get", R"({"id": "2"})", "/finished", "false"}}},
        {"a distribution finished by 完成 stays finished when its receipt goes",
         {{"sale_distribute.finish", R"({"id": "2", "finish": true})"},
          {"receipt.add", R"({"data": {"customer_id": "2", "amount": 100, "sale_distribute_id": "2", "state": 1}})"},
          {"receipt.del", R"({"id": "4"})"}},
         {{"sale_distribute.get", R"({"id": "2"})", "/received_money", "500"}, {"sale_distribute.get", R"({"id": "2"})", "/finished", "true"}}},
        {"付尾款 on the return XT0002: the refund is paid back on its pay line and the return finished",
         {{"receipt.add", R"({"data": {"customer_id": "1", "amount": -1091, "balance_account_id": "1", "sale_inbound_return_id": "2",
             "state": 1}})"}},
         {{"sale_inbound_return.get", R"({"id": "2"})", "/paid_money", "2091"},
          {"sale_inbound_return.get", R"({"id": "2"})", "/pay_datas", R"([{"id": "1", "amount": 2091}])"},
          {"sale_inbound_return.get", R"({"id": "2"})", "/state_code", R"("finished")"}}},
        {"付款 on the purchase receipt CS0002 pays its rest and finishes it; 广州华纺制衣厂 is owed 18000 − 340",
         {{"payment.add", R"({"data": {"supplier_id": "1", "amount": 340, "balance_account_id": "1", "purchase_inbound_id": "2", "state": 1}})"}},
         {{"purchase_inbound.get", R"({"id": "2"})", "/paid_money", "640"},
          {"purchase_inbound.get", R"({"id": "2"})", "/finished", "true"},
          {"supplier.get", R"({"id": "1"})", "/payable_money", "17660"}}},
        {"a new company bill and a new plain one take ids neither kind has",
         {{"company_sale_outbound.add", R"({"data": {"customer_id": "1", "warehouse_id": "1", "state": 0}})"},
          {"sale_outbound.add", R"({"data": {"customer_id": "1", "warehouse_id": "1", "state": 0}})"}},
         {{"company_sale_outbound.get", R"({"id": "7"})", "/customer_id", R"("1")"},
          {"sale_outbound.get", R"({"id": "8"})", "/customer_id", R"("1")"},
          {"company_sale_outbound.get", R"({"id": "5"})", "/code", R"("GS0002")"}}},
        {"a saved company bill is its customer's company's",
         {{"company_sale_outbound.add", R"({"data": {"customer_id": "1", "warehouse_id": "1", "state": 0}})"},
          {"company_sale_outbound.add", R"({"data": {"customer_id": "2", "warehouse_id": "1", "state": 0}})"}},
         {{"company_sale_outbound.get", R"({"id": "7"})", "/company_id", R"("1")"},
          {"company_sale_outbound.get", R"({"id": "7"})", "/company_name", R"("杭州衣尚服饰有限公司")"},
          {"company_sale_outbound.get", R"({"id": "8"})", "/company_id", R"("")"},
          {"company_sale_outbound.list", R"({"filter": {"company_id": "1", "keywords": "GS10"}, "limit": 50, "offset": 0, "reset": true})",
           "/0/id", R"("7")"}}},
        {"what is left to collect leaves the express fee out and the round-off off, in the row state and the receipt state alike",
         {{"sale_outbound.add", R"({"data": {"customer_id": "1", "warehouse_id": "1", "amount": 500, "received_money": 500,
             "pay_datas": [{"id": "1", "amount": 500}, {"id": "-express-", "amount": 20}], "state": 1}})"},
          {"sale_outbound.add", R"({"data": {"customer_id": "1", "warehouse_id": "1", "amount": 500, "received_money": 484,
             "pay_datas": [{"id": "1", "amount": 484}, {"id": "-change-", "amount": 16}], "state": 1}})"},
          {"sale_outbound.add", R"({"data": {"customer_id": "1", "warehouse_id": "1", "amount": 500, "received_money": 300,
             "pay_datas": [{"id": "1", "amount": 300}, {"id": "-change-", "amount": 16}], "state": 1}})"}},
         {{"sale_outbound.get", R"({"id": "7"})", "/state_code", R"("unprinted")"},
          {"sale_outbound.get", R"({"id": "8"})", "/state_code", R"("unprinted")"},
          {"sale_outbound.get", R"({"id": "9"})", "/state_code", R"("debt_unprinted")"},
          {"sale_outbound.list", kPartlyReceived, "/0/code", R"("XS1007")"},
          {"sale_outbound.list", kPartlyReceived, "/1", "null"},
          {"sale_outbound.list", kAllReceived, "/0/code", R"("XS1005")"},
          {"sale_outbound.list", kAllReceived, "/1/code", R"("XS1006")"},
          {"sale_outbound.list", kAllReceived, "/2", "null"}}},
        // XS0004: 2259 of goods, 现金 1000 on its pay lines. The rest, 1259, taken in two parts.
        {"收尾款 of part of XS0004 goes on its 现金 line; the rest taken next finishes it",
         {{"receipt.add", R"({"data": {"customer_id": "4", "amount": 500, "balance_account_id": "1", "sale_outbound_id": "6", "state": 1}})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "1500"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 1500}])"},
          {"sale_outbound.get", R"({"id": "6"})", "/finished", "null"},
          {"sale_outbound.get", R"({"id": "6"})", "/state_code", R"("debt_unprinted")"}}},
        {"收尾款 of XS0004 in two parts: 500, then the 759 left",
         {{"receipt.add", R"({"data": {"customer_id": "4", "amount": 500, "balance_account_id": "1", "sale_outbound_id": "6", "state": 1}})"},
          {"receipt.add", R"({"data": {"customer_id": "4", "amount": 759, "balance_account_id": "1", "sale_outbound_id": "6", "state": 1}})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "2259"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 2259}])"},
          {"sale_outbound.get", R"({"id": "6"})", "/finished", "true"},
          {"sale_outbound.get", R"({"id": "6"})", "/state_code", R"("finished")"}}},
        {"a receipt goes on the pay way its account is named by, else on the first pay way",
         {{"receipt.add", R"({"data": {"customer_id": "4", "amount": 200, "balance_account_id": "3", "sale_outbound_id": "6", "state": 1}})"},
          {"receipt.add", R"({"data": {"customer_id": "4", "amount": 100, "balance_account_id": "2", "sale_outbound_id": "6", "state": 1}})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "1300"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 1100}, {"id": "2", "amount": 200}])"}}},
        {"a deleted receipt takes its money off the pay line it went on",
         {{"receipt.add", R"({"data": {"customer_id": "4", "amount": 200, "balance_account_id": "3", "sale_outbound_id": "6", "state": 1}})"},
          {"receipt.del", R"({"id": "4"})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "1000"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 1000}])"}}},
        // The line a receipt was booked on is the one its deletion or un-audit takes it off: 微信
        // (account 3) is booked on the pay way 微信 (2), whatever they are named or marked later.
        {"a deleted receipt takes its money off the line it was booked on, its account renamed since",
         {{"receipt.add", R"({"data": {"customer_id": "6", "amount": 200, "balance_account_id": "3", "sale_outbound_id": "6", "state": 1}})"},
          {"balance_account.set", R"({"data": {"id": "3", "name": "微信支付"}})"},
          {"receipt.del", R"({"id": "4"})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "1000"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 1000}])"}}},
        {"a deleted receipt takes its money off the line it was booked on, that pay way stopped since",
         {{"receipt.add", R"({"data": {"customer_id": "6", "amount": 200, "balance_account_id": "3", "sale_outbound_id": "6", "state": 1}})"},
          {"payway.set", R"({"data": {"id": "2", "state": 0}})"},
          {"receipt.del", R"({"id": "4"})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "1000"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 1000}])"}}},
        {"a receipt un-audited (.state) no longer settles its bill: XS0004 and 南京紫金服饰 as before it",
         {{"receipt.add", R"({"data": {"customer_id": "6", "amount": 1259, "balance_account_id": "3", "sale_outbound_id": "6", "state": 1}})"},
          {"receipt.state", R"({"id": "4", "state": 0})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "1000"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 1000}])"},
          {"sale_outbound.get", R"({"id": "6"})", "/finished", "false"},
          {"sale_outbound.get", R"({"id": "6"})", "/state_code", R"("debt_unprinted")"},
          {"customer.get", R"({"id": "6"})", "/receivable_money", "8800"}}},
        {"a draft receipt audited (.state) settles its bill: XS0004 finished, 南京紫金服饰 owes 8800 − 1259",
         {{"receipt.add", R"({"data": {"customer_id": "6", "amount": 1259, "balance_account_id": "1", "sale_outbound_id": "6", "state": 0}})"},
          {"receipt.state", R"({"id": "4", "state": 1})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "2259"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 2259}])"},
          {"sale_outbound.get", R"({"id": "6"})", "/finished", "true"},
          {"customer.get", R"({"id": "6"})", "/receivable_money", "7541"},
          // A bill picking 南京紫金服饰 next brings what she owes now, and what is left of her limit.
          {"customer.credit", R"({"customer_id": "6"})", "", R"({"credit_total": 60000, "balance": 52459, "amount": 7541})"},
          {"customer.credit", R"({"customer_id": "6", "company_id": "", "warehouse_id": "1", "is_company": true})", "/amount", "7541"}}},
        {"a receipt un-audited by an un-audit request no longer settles its bill",
         {{"receipt.add", R"({"data": {"customer_id": "6", "amount": 1259, "balance_account_id": "1", "sale_outbound_id": "6", "state": 1}})"},
          {"unaudit_bill_type.add", R"({"data": {"name": "收款单", "state": 1, "route_page_name": "/client_receipt_list"}})"},
          {"unaudit_apply.add", R"({"data": {"bill_type_id": "7", "bill_code": "SK1004", "remark": ""}})"},
          {"unaudit_apply.state", R"({"id": "3"})"}},
         {{"receipt.get", R"({"id": "4"})", "/state", "0"},
          {"sale_outbound.get", R"({"id": "6"})", "/received_money", "1000"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 1000}])"},
          {"sale_outbound.get", R"({"id": "6"})", "/finished", "false"},
          {"customer.get", R"({"id": "6"})", "/receivable_money", "8800"}}},
        // 南京紫金服饰 owes 8800, what XS0004 left owed (2259, 1000 received on it) among it: what a
        // customer owes moves with each audited bill as its statement counts it, sales and fees up,
        // returns and receipts down.
        {"a customer's receivable moves with its audited bills and receipts",
         {{"sale_outbound.add", R"({"data": {"customer_id": "6", "warehouse_id": "1", "amount": 500, "state": 1}})"},
          {"sale_outbound.add", R"({"data": {"customer_id": "6", "warehouse_id": "1", "amount": 70, "state": 0}})"},
          {"sale_inbound_return.add", R"({"data": {"customer_id": "6", "warehouse_id": "1", "amount": 120, "state": 1}})"},
          {"receivable_fee.add", R"({"data": {"customer_id": "6", "amount": 30, "state": 1}})"},
          {"receipt.add", R"({"data": {"customer_id": "6", "amount": 300, "balance_account_id": "1", "state": 1}})"}},
         {{"customer.get", R"({"id": "6"})", "/receivable_money", "8910"},
          {"customer.credit", R"({"customer_id": "6"})", "", R"({"credit_total": 60000, "balance": 51090, "amount": 8910})"}}},
        {"an outbound un-audited by an un-audit request is owed no more: 8800 − (2259 − 1000 received on it)",
         {{"unaudit_apply.add", R"({"data": {"bill_type_id": "1", "bill_code": "XS0004", "remark": ""}})"},
          {"unaudit_apply.state", R"({"id": "3"})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/state", "0"}, {"customer.get", R"({"id": "6"})", "/receivable_money", "7541"}}},
        // A server that keeps a settlement on the bill's received money alone: the pay lines stay
        // as XS0004 was saved (现金 1000), and what is left is 2259 − received_money.
        {"收尾款 of part of XS0004 on a server that books it on the received money alone",
         {{"receipt.add", R"({"data": {"customer_id": "6", "amount": 500, "balance_account_id": "1", "sale_outbound_id": "6", "state": 1}})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "1500"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 1000}])"},
          {"sale_outbound.get", R"({"id": "6"})", "/finished", "null"},
          {"sale_outbound.get", R"({"id": "6"})", "/state_code", R"("debt_unprinted")"}},
         false},
        {"收尾款 of XS0004 in two parts on a server that books them on the received money alone: 500, then 759",
         {{"receipt.add", R"({"data": {"customer_id": "6", "amount": 500, "balance_account_id": "1", "sale_outbound_id": "6", "state": 1}})"},
          {"receipt.add", R"({"data": {"customer_id": "6", "amount": 759, "balance_account_id": "1", "sale_outbound_id": "6", "state": 1}})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "2259"},
          {"sale_outbound.get", R"({"id": "6"})", "/pay_datas", R"([{"id": "1", "amount": 1000}])"},
          {"sale_outbound.get", R"({"id": "6"})", "/finished", "true"},
          {"customer.get", R"({"id": "6"})", "/receivable_money", "7541"},
          {"customer.credit", R"({"customer_id": "6"})", "/amount", "7541"}},
         false},
        // 宁波潮流前线 owes 40. XS1005 (id 7): 268 with 现金 100 taken on the bill, then the 168 left
        // by 收尾款; XS1006: 75 with 200 taken on the bill. A bill moves what she owes by what it
        // leaves owed, the money taken on it received in the same stroke: 40 + 168 - 168 - 125.
        {"money taken on an outbound is received with it",
         {{"sale_outbound.add", R"({"data": {"customer_id": "2", "warehouse_id": "1", "bill_date": "2026-12-17", "amount": 268, "pay_datas": [{"id": "1", "amount": 100}],
              "received_money": 100, "state": 1}})"},
          {"receipt.add", R"({"data": {"customer_id": "2", "amount": 168, "balance_account_id": "1", "sale_outbound_id": "7", "state": 1}})"},
          {"sale_outbound.add", R"({"data": {"customer_id": "2", "warehouse_id": "1", "bill_date": "2026-12-17", "amount": 75, "pay_datas": [{"id": "1", "amount": 200}],
              "received_money": 200, "state": 1}})"}},
         {{"sale_outbound.get", R"({"id": "7"})", "/received_money", "268"},
          {"customer.get", R"({"id": "2"})", "/receivable_money", "-85"},
          {"customer.credit", R"({"customer_id": "2"})", "/amount", "-85"},
          // Her statement of the day lists the three bills, and 应收汇总 adds them up to what she
          // owes: 40 + (268 + 75) - (100 + 168 + 200).
          {"receivable_check.list", kNingboToday, "/0/bill_code", R"("SK1004")"},
          {"receivable_check.list", kNingboToday, "/1/amount", "268"},
          {"receivable_check.list", kNingboToday, "/2/amount", "75"},
          {"rpt_receivable_sum.list", kNingboSum, "/0/begin_amount", "40"},
          {"rpt_receivable_sum.list", kNingboSum, "/0/current_amount", "343"},
          {"rpt_receivable_sum.list", kNingboSum, "/0/received_amount", "468"},
          {"rpt_receivable_sum.list", kNingboSum, "/0/end_amount", "-85"}},
         true, true},
        // 杭州锦程服饰 is owed nothing. CS1004 (id 4): 500 with 200 paid on the bill, then 付款 of the
        // 300 left: owed nothing again; 应付汇总 of the day holds FK0016 (1600) as well.
        {"money paid on a purchase receipt is paid with it",
         {{"purchase_inbound.add", R"({"data": {"supplier_id": "2", "warehouse_id": "1", "bill_date": "2026-12-17", "amount": 500, "paid_money": 200, "state": 1}})"},
          {"payment.add", R"({"data": {"supplier_id": "2", "amount": 300, "balance_account_id": "1", "purchase_inbound_id": "4", "state": 1}})"}},
         {{"purchase_inbound.get", R"({"id": "4"})", "/paid_money", "500"},
          {"supplier.get", R"({"id": "2"})", "/payable_money", "0"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/begin_amount", "1600"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/current_amount", "500"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/paid_amount", "2100"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/end_amount", "0"}},
         true, true},
        // XS0004 (2259, 1000 received on it) leaves 南京紫金服饰 owing 1259 of her 8800. The
        // multi-payment receipt is a line of her statement, as a receipt is: she owes 8800 − 1259,
        // XS0004 still leaves 1259 owed, the receipt takes it off, and her day still begins at 7541.
        {"收款 on XS0004 by the multi-payment receipt lowers what 南京紫金服饰 owes, and her day begins as before",
         {{"receipt_multipay.add", R"({"data": {"customer_id": "6", "salesman_id": "1", "bill_date": null, "sale_outbound_id": "6",
             "sale_inbound_return_id": "", "sale_distribute_id": "", "remark": "", "pay_datas": [{"id": "1", "amount": 1000},
             {"id": "2", "amount": 259}], "company_id": ""}})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "2259"},
          {"customer.get", R"({"id": "6"})", "/receivable_money", "7541"},
          {"customer.credit", R"({"customer_id": "6"})", "/amount", "7541"},
          {"receivable_check.list", kZijinToday, "/0/bill_type", R"("多支付收款单")"},
          {"receivable_check.list", kZijinToday, "/0/amount", "1259"},
          {"receivable_check.list", kZijinToday, "/1/bill_code", R"("XS0004")"},
          {"receivable_check.list", kZijinToday, "/2", "null"},
          {"rpt_receivable_sum.list", kZijinSum, "/0/begin_amount", "7541"},
          {"rpt_receivable_sum.list", kZijinSum, "/0/current_amount", "2259"},
          {"rpt_receivable_sum.list", kZijinSum, "/0/received_amount", "2259"},
          {"rpt_receivable_sum.list", kZijinSum, "/0/end_amount", "7541"}},
         true, true},
        {"a multi-payment receipt with a round-off: what it writes off the bill is owed no more",
         {{"receipt_multipay.add", R"({"data": {"customer_id": "6", "sale_outbound_id": "6", "pay_datas": [{"id": "1", "amount": 1250},
             {"id": "-change-", "amount": 9}]}})"}},
         {{"customer.get", R"({"id": "6"})", "/receivable_money", "7541"},
          {"rpt_receivable_sum.list", kZijinSum, "/0/begin_amount", "7541"},
          {"rpt_receivable_sum.list", kZijinSum, "/0/end_amount", "7541"}}},
        {"a multi-payment receipt deleted: 南京紫金服饰 owes the 8800 she owed before it",
         {{"receipt_multipay.add", R"({"data": {"customer_id": "6", "sale_outbound_id": "6", "pay_datas": [{"id": "1", "amount": 1259}]}})"},
          {"receipt_multipay.del", R"({"id": "2"})"}},
         {{"sale_outbound.get", R"({"id": "6"})", "/received_money", "1000"},
          {"customer.get", R"({"id": "6"})", "/receivable_money", "8800"},
          {"rpt_receivable_sum.list", kZijinSum, "/0/begin_amount", "7541"},
          {"rpt_receivable_sum.list", kZijinSum, "/0/end_amount", "8800"}},
         true, true},
        // A shop's purchase is owed to its supplier, and paid to it, as the warehouse's is.
        // 杭州锦程服饰 is owed nothing: MS1005 (id 5), 500 with 200 paid on the bill, raises it by
        // 300, which 付款 of the rest takes off again; MT1004 (id 4), a return of 100 with 40 paid
        // back on it, lowers it by 60, which the refund of the rest by a payment of −60 makes up.
        {"a shop's purchase and return are owed to the supplier until paid",
         {{"shop_purchase_inbound.add", R"({"data": {"supplier_id": "2", "shop_id": "1", "bill_date": "2026-12-17", "amount": 500, "paid_money": 200, "state": 1}})"},
          {"shop_purchase_outbound_return.add", R"({"data": {"supplier_id": "2", "shop_id": "1", "bill_date": "2026-12-17", "amount": 100, "received_money": 40, "state": 1}})"}},
         {{"supplier.get", R"({"id": "2"})", "/payable_money", "240"},
          {"payable_check.list", kJinchengToday, "/0/bill_code", R"("FK0016")"},
          {"payable_check.list", kJinchengToday, "/1/bill_code", R"("MS1005")"},
          {"payable_check.list", kJinchengToday, "/1/bill_type", R"("店铺采购收货")"},
          {"payable_check.list", kJinchengToday, "/2/bill_code", R"("MT1004")"},
          {"payable_check.list", kJinchengToday, "/2/bill_type", R"("店铺采购退货")"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/begin_amount", "1600"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/current_amount", "400"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/paid_amount", "1760"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/end_amount", "240"}},
         true, true},
        {"money paid on a shop's purchase and refunded on its return is paid with them",
         {{"shop_purchase_inbound.add", R"({"data": {"supplier_id": "2", "shop_id": "1", "bill_date": "2026-12-17", "amount": 500, "paid_money": 200, "state": 1}})"},
          {"shop_purchase_outbound_return.add", R"({"data": {"supplier_id": "2", "shop_id": "1", "bill_date": "2026-12-17", "amount": 100, "received_money": 40, "state": 1}})"},
          {"payment.add", R"({"data": {"supplier_id": "2", "amount": 300, "balance_account_id": "1", "shop_purchase_inbound_id": "5", "state": 1}})"},
          {"payment.add", R"({"data": {"supplier_id": "2", "amount": -60, "balance_account_id": "1", "shop_purchase_outbound_return_id": "4", "state": 1}})"}},
         {{"shop_purchase_inbound.get", R"({"id": "5"})", "/paid_money", "500"},
          {"shop_purchase_inbound.get", R"({"id": "5"})", "/finished", "true"},
          {"shop_purchase_outbound_return.get", R"({"id": "4"})", "/received_money", "100"},
          {"supplier.get", R"({"id": "2"})", "/payable_money", "0"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/begin_amount", "1600"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/current_amount", "400"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/paid_amount", "2000"},
          {"rpt_payable_sum.list", kJinchengSum, "/0/end_amount", "0"}},
         true, true},
        {"收尾款 of XS0003's rest finishes it with its express fee owed on top: finished, received in full",
         {{"receipt.add", R"({"data": {"customer_id": "7", "amount": 916, "balance_account_id": "1", "sale_outbound_id": "3", "state": 1}})"}},
         {{"sale_outbound.get", R"({"id": "3"})", "/state_code", R"("finished")"},
          {"sale_outbound.get", R"({"id": "3"})", "/pay_datas", R"([{"id": "1", "amount": 1416}, {"id": "-express-", "amount": 20}])"},
          {"sale_outbound.list", kXS0003All, "/0/code", R"("XS0003")"},
          {"sale_outbound.list", kXS0003Partly, "/0", "null"}}},
    };
}

} // namespace settlementtest

TEST(SandboxSettlement, MoneyBillsSettleTheBillTheyNameAndFinishWhatIsSettled)
{
    for (const settlementtest::Case &c : settlementtest::cases()) {
        for (const bool onPayLines : c.eitherWay ? std::vector<bool>{true, false} : std::vector<bool>{c.onPayLines}) {
            SCOPED_TRACE(std::string(c.name) + (onPayLines ? "" : " (booked on the received money alone)"));
            sandbox::Options options;
            options.settlementOnPayLines = onPayLines;
            SandboxServer server(options);
            ASSERT_TRUE(server.start()) << server.lastError();
            const wire::Session s = wire::login(server);
            bool sent = true;
            for (const settlementtest::Step &step : c.steps) {
                const json reply = s.client(step.method, settlementtest::saveBody(json::parse(step.body)));
                EXPECT_EQ(reply.value("errcode", -1), 0) << step.method << ": " << reply.dump();
                sent = sent && reply.value("errcode", -1) == 0;
            }
            if (!sent)
                continue;
            for (const wire::ReadBack &check : c.checks)
                wire::expectReadBack(s, check);
        }
    }
}

// The demo's bills that take their money through the pay ways read back as their pages read them:
// the regular pay lines add up to the money settled on the bill.
TEST(SandboxSettlement, TheDemosPayLinesAddUpToWhatEachBillSettled)
{
    SandboxServer server;
    ASSERT_TRUE(server.start()) << server.lastError();
    int bills = 0;
    for (const sandbox::BillKindDecl &kind : sandbox::billKindDecls()) {
        if (!kind.payLines)
            continue;
        for (const json &bill : server.rows(kind.id)) {
            SCOPED_TRACE(kind.id + std::string(" ") + bill.value("code", std::string()));
            double lines = 0;
            for (const json &line : bill.value("pay_datas", json::array()))
                if (line.value("id", std::string()) != "-express-" && line.value("id", std::string()) != "-change-")
                    lines += line.value("amount", 0.0);
            EXPECT_DOUBLE_EQ(lines, bill.value(kind.settledKey, 0.0));
            ++bills;
        }
    }
    EXPECT_GT(bills, 20);
}
