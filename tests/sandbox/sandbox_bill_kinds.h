#pragma once
// What the servers make of a saved bill, declared once per bill kind: the saved body's ids joined
// with the master data's names, goods lines as goods entries keyed by goods id, the totals, and
// the print data of the bill asked for.
#include "sandbox/sandbox_reply.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sandbox {

// An id of the bill joined with a row of another entity: `prefix` + "_name" and + "_code" from
// the row's name and code (a referenced bill has a code only).
struct PartyJoin {
    const char *idKey;
    const char *entity;
    const char *prefix;
    // A key of the joined row the bill also answers with (a bill type's list route); null: none.
    const char *alsoKey = nullptr;
};

// A choice stored as its value, answered with its name beside it (`key` + "_name").
struct ChoiceName {
    const char *key;
    std::vector<std::pair<const char *, const char *>> names; // value, name; the first is the default
};

// A line of the receipt's head: the label and the bill key whose text follows it.
struct PrintField {
    const char *label;
    const char *key;
};

// A value of the party a bill's id names, copied onto the bill under another key: the customer's
// `discount` as `customer_discount`. `absent` (JSON text) stands in when the party has none.
struct PartyCopy {
    const char *idKey;
    const char *entity;
    const char *from;
    const char *to;
    const char *absent;
};

// A goods bill a money bill settles, named by one of its ids: an audited money bill adds its
// amount (times `sign`) to that bill's settled money (`moneyKey`). A receipt of 100 for an
// outbound raises its `received_money` by 100; a refund (a negative receipt for a return) raises
// the return's `paid_money`. On a bill that keeps its money in its pay ways (`payLines`) the money
// goes on the pay line it was taken by as well, so the pay lines still add up to the settled money.
// The bill is found by id in its kind's id space (a company bill by the plain kind's link), and
// once nothing of it is left to collect it is finished.
struct MoneyLink {
    const char *idKey;
    const char *entity;
    const char *moneyKey;
    int sign;
};

struct BillKindDecl {
    const char *id;
    const char *title;
    std::vector<PartyJoin> parties;
    std::vector<ChoiceName> choices;
    std::vector<PrintField> printHead;
    bool goods = true;
    // The goods field a goods read asked with this kind's price type prices at (goodsPrice); null:
    // the field of the bill's Outbound mode (the wholesale kinds).
    const char *priceField = nullptr;
    // A bill saved without a date is dated by the server's day, and a later save that sends no
    // date keeps the one it has (the money bills send `bill_date` null until the user picks one).
    bool datedByServer = false;
    // Keys the server keeps as numbers whatever text the save sends (an amount column).
    std::vector<const char *> numberKeys = {};
    // The server works out the bill's cost (`cost_amount`: each piece at its goods'
    // purchase price) when it stores the bill.
    bool costed = false;
    std::vector<PartyCopy> copies = {};
    // The money a bill's party has settled (received or paid); an audited bill with less than its
    // amount is owed, which its row state says ("debt_printed", "debt_unprinted").
    const char *settledKey = nullptr;
    // The retail sale's server figures: the time of the bill, its cost, its payments' names.
    bool retail = false;
    // The goods bills a money bill of this kind settles.
    std::vector<MoneyLink> settles = {};
    // The text of a money bill's state its list shows as a column (`state_name`): a draft's and an
    // audited bill's; none where the list shows no such column.
    const char *draftName = nullptr;
    const char *auditedName = nullptr;
    // The kind whose bills share this kind's ids: a company variant and its plain kind are one
    // table with a company key on the servers, so a bill's id names one bill of either.
    const char *sharesIdsWith = nullptr;
    // The company variant: a saved bill belongs to its customer's company (`company_id`,
    // `company_name` from the customer record).
    bool company = false;
    // The kind is audited by a step of its own (".state" on a saved draft), as the goods-bill
    // editors' kinds and the shop fee are: the server edits, deletes and audits only its drafts
    // (stateRefusal). The kinds saved and audited in one step (the purchase return, the shop
    // purchase bills) and the money bills, whose pages edit them in every state, are edited and
    // deleted in every state.
    bool auditsApart = false;
    // A save that names no state stores the bill audited: the kind has no audit of its own (the
    // multi-payment receipt, whose page says "保存成功" and closes).
    bool savedAudited = false;
    // The money a bill of this kind moves is in its pay ways (`pay_datas`) rather than its
    // `amount`: the regular ones are received, "-change-" (抹零) is written off the bill it
    // settles, "-express-" moves nothing.
    bool paysByWays = false;
    // The bill's settled money (`settledKey`) is the sum of its regular pay lines (`pay_datas`):
    // the bills whose pages take money through the pay ways and read it back from those lines
    // (the outbound, the distribution, the wholesale return).
    bool payLines = false;
    // The mini-program notice that names a bill of this kind ("mpsendmessage" {msg_type,
    // bill_id}): a company page sends its plain kind's; null: no notice names this kind.
    const char *noticeMsgType = nullptr;
};

// Why the server refuses a write to a stored bill of the kind in the state the bill is in, in its
// words ("单据[XS0003]已审核，不能修改"); empty when the write goes. `verb` is the method's ("set",
// "del", "state", "finish"), `body` the request's. Declared once for every road to the bill: its
// own methods and a report's rows alike.
std::string stateRefusal(const BillKindDecl &kind, const std::string &verb, const json &bill, const json &body);

// The declared kind of an entity, or null.
const BillKindDecl *billKindDecl(const std::string &entity);
const std::vector<BillKindDecl> &billKindDecls();

// A row of another entity by id, or null.
using EntityLookup = std::function<const json *(const std::string &entity, const std::string &id)>;

// Completes a bill that has just taken the keys `saved` of a save body: those keys' parties and
// choices are joined anew, goods lines sent as {goods_id, price, detail: [{color_id, size_id,
// quantity}]} become goods entries and the bill's size groups and totals are counted from them.
// Lines already in the reply's shape (a data set's sample bills) stay as they are. What the master
// data does not know (a party or goods of a test's own) is kept from the bill as it was `before`.
void completeSavedBill(const BillKindDecl &kind, json &bill, const json &before, const std::set<std::string> &saved,
                       const EntityLookup &lookup);

// A row of another entity by id that the server changes (the bill a receipt settles), or null.
using MutableLookup = std::function<json *(const std::string &entity, const std::string &id)>;

// What the server remembers of settlements besides the bills: the bills its money bills finished,
// so that one owed again (a receipt deleted) opens again while a bill finished by 完成 stays
// finished. Kept apart from the bills: a mark of the server's own is no key of a bill's reply.
struct Settlements {
    std::set<std::string> finished; // settlementKey() of each bill finished by its money bills
    // The pay line each audited receipt's money went on, by key(receipt kind, id) and the link's
    // id key: its deletion or un-audit takes the money off that line, whatever its account or the
    // pay ways are named by then.
    std::map<std::string, std::string> bookedLines;
    // Whether a receipt's money goes on the settled bill's pay line as well as on its settled
    // money (Options::settlementOnPayLines).
    bool onPayLines = true;
    static std::string key(const std::string &kind, const std::string &id) { return kind + "#" + id; }
};

// What a money bill's save or deletion does to the bills it settles: the money of the bill as it
// was (`before`, an empty object for a new one) is taken back from its linked bill and that of
// the bill as it is now (`after`, null when deleted) is added to its linked bill; those bills' row
// states follow. `payWays` are the account set's pay ways ("payway" rows, in their order): a
// receipt's money goes on the pay line of the pay way its balance account is named by.
void settleLinkedBills(const BillKindDecl &kind, const json &before, const json *after, const MutableLookup &find,
                       const json &payWays, Settlements &settlements);

// The pay way a receipt of `account` (a balance account row, or null) is booked under on the bill
// it settles: the active pay way of the account's name, else the first active pay way; empty when
// the account set has none.
std::string payWayOfAccount(const json *account, const json &payWays);

// "sale_distribute.change_price" {id, goods_id, price}: the line of that goods takes the new
// price and the line's and the bill's amounts follow. The refusal text, or empty when done.
std::string changeLinePrice(json &bill, const json &body);

// Why a save of the kind is refused for its goods lines: a line that names no goods (a server
// cannot store it); empty when the lines are sound.
std::string missingGoodsLine(const BillKindDecl &kind, const json &data);

// What the server sets on a bill it creates: a draft (state 0) unless the save named a state,
// made by `caller` (the signed-in user's row; null: no maker) at `now` (the server's clock).
void startNewBill(json &bill, const json *caller, const std::string &now);

// What the server makes of a save's values before it stores them: a null or empty date of a kind
// dated by the server becomes `day` on a new bill and the stored date on a saved one; a number key
// sent as text becomes the number.
void normalizeSavedValues(const BillKindDecl &kind, json &bill, const json &before, bool adding, const std::string &day);

// Whether a list asked for bills to take another bill from (its filter's "for") offers `row`: the
// distribution takes only an audited order that is neither finished nor cancelled.
bool offersForTaking(const std::string &entity, const json &row, const json &filter);

// The refusal of "<entity>.get" asked for taking a bill over (its "extra" {for}), when the server
// refuses that bill (a cancelled order for a distribution); empty when it gives the bill.
std::string takeOverRefusal(const std::string &entity, const json &row, const json &extra);

// The row state a bill's list row is coloured by (`state_code`) after its state, finish or
// cancel changed: "canceled", "finished", "draft" while unaudited; an audited draft loses its
// code, other codes (printed, owed) stay. A goods bill's audited state follows from its figures:
// "distributing" (an order being distributed), "debt_unprinted"/"debt_printed" (owed),
// "unprinted", or no code once printed.
void refreshStateCode(json &bill);
void refreshStateCode(json &bill, const BillKindDecl &kind);

// The audit state as the servers keep it: the integer 0 or 1, whatever form a save sent it in.
json stateValue(const json &sent);

// What is left to collect on a bill, in cents, as its pages count it for 收尾款 and 付尾款 and its
// list for 还有未收款: goods amount − (settled money (`settledKey`) + round-off ("-change-" of its
// pay_datas)). The express fee is owed on top (the customer's credit counts it) but is no part of
// what the bill waits for: a bill with nothing left to collect is settled in every view (its row
// state, its list's receipt state, finished once its money bills settled it).
long long restCents(const json &bill, const char *settledKey);

// What the money bills of the kinds `counted` picks (those a party's statement lists itself: a
// receipt, a payment) brought to the bills they settle, in cents, by Settlements::key(the
// link's kind, the settled bill's id). `rowsOf` gives an entity's stored rows.
using MoneyBrought = std::map<std::string, long long>;
MoneyBrought moneyBroughtBy(const std::function<bool(const BillKindDecl &)> &counted,
                            const std::function<json(const std::string &entity)> &rowsOf);
// Adds (`direction` 1) or takes off (-1) what one money bill of `kind` brought, when it is audited.
void addMoneyBrought(MoneyBrought &brought, const BillKindDecl &kind, const json &money, int direction);

// An audited goods bill's money as its party's books count it, in cents: its goods amount, the
// express fee owed on top, the round-off written off and the money settled on the bill itself (its
// settled money less what `brought` says the party's own money bills brought to it, which those
// bills count for themselves). It leaves owed goods amount + express fee − settled on the bill −
// round-off, as the bill's page counts what it owes; a bill of a kind that settles nothing owes
// its amount (a money bill's: a multi-payment receipt's is what its regular pay ways received).
struct BillMoney {
    long long amount = 0, express = 0, roundOff = 0, settledOnBill = 0;
    long long owed() const { return amount + express - settledOnBill - roundOff; }
};
BillMoney billMoney(const BillKindDecl &kind, const json &bill, const MoneyBrought &brought);

// What a ".print_data" reply holds for the request: with "mode" 1 the printer's data {datas or
// base64Datas, cmd, size, html}; without it the preview's view tree. Never both.
json printDataForMode(json data, const json &request);
// Print data ({datas: lines, ...}) for the printer of the print setting `request` carries: its
// command set ("printer_cmd": esc, tsc or html, with the HTML page of the lines) and paper width
// ("page_size" 58 or 80). Data without lines is left as it is.
json forPrinter(json data, const json &request);

// "goods.get_by_barcode": the goods, colour and size a barcode row {id: code, goods_id, color_id,
// size_id} names, priced for the kind of the request's "price_type" (and its "mode"); null when
// the code or its goods is unknown.
json barcodeGoods(const json &filter, const EntityLookup &lookup);
// The price of `goods` for the asking bill ({price_type, mode, customer_id}), the one price every
// goods read asked with a price type gives ("goods.list", "goods.get", "goods.get_by_barcode",
// "goods.prices"): on a wholesale kind (one priced by the Outbound mode) for a customer whose
// settlement price is not taken from the goods record (`balance_price_get_from_goods` 0), the tag
// price times the customer's discount of the mode (`discount` 补货, `qi_discount` 期货,
// `pu_discount` 铺货, `mai_discount` 买断), to the cent; else the bill kind's price field or the
// Outbound mode's (补货 when none).
json goodsPrice(const json &goods, const json &filter, const EntityLookup &lookup);
// The prices a goods record read for a bill carries ("goods.list"'s rows, "goods.get"): `price`,
// goodsPrice's, where the read names a price type; and `unitprice`, the price a count takes (the
// tag price), which the counts read without a price type.
void priceGoodsRead(json &goods, const json &asking, const EntityLookup &lookup);

// The print data of one bill: the printer's commands ("datas") and the preview's view tree; with
// the extra {"useUnitPrice": true} the lines are priced at the tag price.
// `request` carries the print setting (printer_cmd, page_size) the data is for.
json billPrintData(const BillKindDecl &kind, const json &bill, const json &extra, const json &request = json::object());

} // namespace sandbox
