#pragma once
// Reports the servers compute from their bills rather than keep: the statements of a party and
// the wholesale summary per customer. A report's fixture asks for one by "derived" in its extra;
// a test that loads rows of its own gets those rows as they are.
#include "sandbox/sandbox_bill_kinds.h"
#include "sandbox/sandbox_list_query.h"
#include "sandbox/sandbox_reply.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

struct ReportData {
    json rows = json::array();
    json total = json::object();
    std::vector<std::string> unapplied; // the request's filter keys the report could not apply
    json extra = json::object();         // keys of the first page's extra besides the totals ("footerDatas")
};

// A party's balance that an audited bill of a kind moves, as the party's statement counts the
// bill (a money bill by its amount, a goods bill by what it leaves owed, billMoney): the party's
// record (`entity`, named by the bill's `partyKey`), its balance field and the sign the move
// counts with (+1 raises the debt).
struct BalanceMove {
    const char *entity;
    const char *partyKey;
    const char *field;
    int sign;
};
std::vector<BalanceMove> balanceMoves(const std::string &kind);
// Whether a party's statement lists the bills of `kind` (and so its balance moves with them).
bool listedOnStatements(const BillKindDecl &kind);
// What the money bills the statements list (receipts, payments) brought to the bills they settle:
// the part of a bill's settled money that is no money taken on the bill itself.
MoneyBrought statementMoneyBrought(const RowsOf &rowsOf);

// The bill kinds whose bills are a customer's receipts, in the order her statement lists them,
// with the name a statement line and a report row give the kind: the 收款单 and the multi-payment
// receipt (多支付收款单). The one place that says so: the statements and every receipt report
// count the receipts of these kinds.
struct ReceiptKind {
    const char *kind;
    const char *name;
    // A report that lists the bills of every receipt kind names its row of one by this and the
    // bill's id: the kinds number their bills apart, and a row's actions name it by its id alone.
    const char *rowIdPrefix;
};
const std::vector<ReceiptKind> &customerReceiptKinds();
// The id of a report's row of the bill `billId` of `kind`, and the bill such an id names: its
// kind and its own id (nullopt: a bill of no receipt kind).
std::string receiptRowId(const ReceiptKind &kind, const std::string &billId);
struct NamedReceipt {
    const ReceiptKind *kind;
    std::string billId;
};
std::optional<NamedReceipt> receiptOfRowId(const std::string &rowId);

// A stored bill of a receipt kind as the books count it: what it received and how it came, the
// settlement account's name of a 收款单, each regular pay way's name of a multi-payment receipt
// (its 快递费 and 抹零 are no money received). A draft is listed too (`audited` false): only the
// reports that list drafts show it, none counts it.
struct CustomerReceipt {
    const ReceiptKind *kind = nullptr;
    json bill;
    bool audited = false;
    double amount = 0;
    std::vector<std::pair<std::string, double>> ways; // pay way name, amount
};
// Every stored receipt of the receipt kinds, kind by kind in their stored order.
std::vector<CustomerReceipt> customerReceipts(const RowsOf &rowsOf);

// Whether `entity` is a report (its filter keys are the report forms' and filter panels').
bool isReportEntity(const std::string &entity);

// The rows of a report kept as rows (not computed) that the request `body` asks for: its
// "date_range" and the filter panels' lists of ids ("customers") read as the lists read their
// bounds and ids; the keys it cannot apply are named, a period over rows without a date among them.
QueryResult reportRows(const json &rows, const json &body, const std::string &today, const RowsOf &rowsOf,
                       const std::vector<std::string> &keywordFields = {}, const json &sortColumns = json());

// The rows and totals of report `entity` for the list request `body`, computed as `derived` names
// ("statement", "wholesales_by_customer", "wholesale_by_customer", "wholesale_by_goods",
// "wholesale_lines_by_goods", "wholesale_day_balance"); nullopt when `derived` names none of them.
std::optional<ReportData> derivedReport(const std::string &derived, const std::string &entity, const json &body,
                                        const std::string &today, const RowsOf &rowsOf);

// The stored bill that a row of a computed report names by its id, the bill its row actions
// (".state", ".finish", ".del", ".cancel") act on, as `derived` names its rows: {entity, id};
// nullopt when `derived` names its rows otherwise.
std::optional<std::pair<std::string, std::string>> derivedRowBill(const std::string &derived, const std::string &rowId);

// A record of a computed report ("<report>.get" {id}, "<report>.detail" {goods_id, bill_id,
// bill_type}) as `derived` names it ("wholesale_bill", "wholesale_return_bill",
// "wholesale_goods_track"); nullopt when it names none or not for `verb`.
std::optional<Reply> derivedRecord(const std::string &derived, const std::string &verb, const json &body,
                                   const RowsOf &rowsOf);

// A one-goods report's template ({"__per_goods__": price field, sizes, detail: rows by colour and
// size}) answered for `goods`: its rows' colours and sizes become the goods' own (by their place),
// a size the goods lacks drops its rows, and each amount is the quantity at the goods' price.
json perGoodsReport(const json &templ, const json &goods);

// A dashboard reply with today's wholesale figures (amount, bill_count, quantity, customer_count:
// the audited outbound of the server's day `today`) in place of its marks: an object holding
// "__derived__": "wholesale_today" gets them all as its keys, one that also names a "field" becomes
// that figure; "retail_today" marks today's retail figures, "stock" the stock now (and
// "stock_brand_<id>", "stock_category_<id>" that of a brand's or category's goods).
// `request` may name the period of the wholesale figures (`date_type`, its bounds `begin_date` and
// `end_date`, a `date_range`): the audited outbound of that period then, not of the server's day.
json derivedCard(const json &templ, const std::string &today, const RowsOf &rowsOf, const json &request = json::object());
// Whether a reply holds wholesale figures (which read the request's period).
bool marksWholesale(const json &templ);
bool hasDerivedFigures(const json &reply);

// A statement's export ("<statement>.create_file" {file_type, data_type, filter}): the PDF of the
// statement the filter shows, with its plain text (what a reader of the file sees).
struct ExportedFile {
    std::string fileName; // the name the server gives the file
    std::string content;  // the PDF's bytes
    std::string text;     // the statement as plain text, line by line
};
// nullopt with `error` set when `statement` is not a statement or the party is missing.
std::optional<ExportedFile> statementExport(const std::string &statement, const json &body, const RowsOf &rowsOf,
                                            std::string &error);

} // namespace sandbox
