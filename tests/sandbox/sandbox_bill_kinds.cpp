#include "sandbox/sandbox_bill_kinds.h"
#include "sandbox/sandbox_list_query.h"
#include "sandbox/sandbox_number.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace sandbox {

namespace {

// The parties the kinds share. Wholesale staff are the wholesale salesmen; shop clerks are the
// shops' salesmen.
const PartyJoin kWarehouse{"warehouse_id", "warehouse", "warehouse"};
const PartyJoin kCustomer{"customer_id", "customer", "customer"};
const PartyJoin kSupplier{"supplier_id", "supplier", "supplier"};
const PartyJoin kShop{"shop_id", "shop", "shop"};
const PartyJoin kPfSalesman{"salesman_id", "pf_salesman", "salesman"};
const PartyJoin kClerk{"salesman_id", "salesman", "salesman"};
const PartyJoin kFreight{"freight_mode_id", "freight_mode", "freight_mode"};
const PartyJoin kAccount{"balance_account_id", "balance_account", "balance_account"};
const PartyJoin kReturnMode{"return_mode_id", "return_mode", "return_mode"};
const PartyJoin kFeeItem{"item_id", "fee_item", "item"};
const PartyJoin kCompany{"company_id", "company", "company"};

const ChoiceName kPdType{"pdtype", {{"1", "全盘"}, {"2", "抽盘"}}};
const ChoiceName kPdTimes{"pdtimes", {{"1", "一盘"}, {"2", "二盘"}, {"3", "三盘"}}};

std::vector<BillKindDecl> buildKinds()
{
    std::vector<BillKindDecl> t;
    const std::vector<PrintField> wholesaleHead = {{"客户", "customer_name"}, {"仓库", "warehouse_name"},
                                                   {"出货方式", "outbound_mode"}, {"销售员", "salesman_name"}};
    auto wholesale = [&](const char *id, const char *title, std::vector<PartyJoin> extra) {
        BillKindDecl k{id, title, {kWarehouse, kCustomer, kPfSalesman, kFreight, kAccount}, {}, wholesaleHead};
        for (const PartyJoin &j : extra)
            k.parties.push_back(j);
        return k;
    };
    // A company bill and a plain one of its kind are one table on the servers: one id space.
    auto variants = [&](BillKindDecl plain, BillKindDecl company) {
        plain.sharesIdsWith = company.id;
        company.sharesIdsWith = plain.id;
        company.company = true;
        t.push_back(std::move(plain));
        t.push_back(std::move(company));
    };
    variants(wholesale("sale_outbound", "销售出库单", {{"distribute_id", "sale_distribute", "distribute"}}),
             wholesale("company_sale_outbound", "公司出货单", {{"distribute_id", "company_sale_distribute", "distribute"}}));
    variants(wholesale("sale_distribute", "仓库配货单", {{"order_id", "order", "order"}}),
             wholesale("company_sale_distribute", "公司配货单", {{"order_id", "order", "order"}}));
    variants(wholesale("sale_inbound_return", "销售退货单", {kReturnMode}),
             wholesale("company_sale_inbound_return", "公司退货单", {kReturnMode}));
    t.push_back({"customer_return_notice", "退货通知单", {kWarehouse, kCustomer, kPfSalesman, kReturnMode}, {}, wholesaleHead});
    t.push_back({"order", "订货单", {kWarehouse, kCustomer, kPfSalesman}, {},
                 {{"客户", "customer_name"}, {"订货类型", "order_type"}, {"销售员", "salesman_name"}}});

    const std::vector<PrintField> supplierHead = {{"供应商", "supplier_name"}, {"仓库", "warehouse_name"}};
    t.push_back({"purchase", "采购单", {kSupplier}, {}, supplierHead});
    t.push_back({"purchase_inbound", "采购收货单", {kSupplier, kWarehouse, kAccount, {"purchase_id", "purchase", "purchase"}}, {},
                 supplierHead});
    t.push_back({"purchase_outbound_return", "采购退货单", {kSupplier, kWarehouse, kAccount}, {}, supplierHead});
    t.push_back({"shop_purchase_inbound", "店铺采购收货单", {kShop, kSupplier, kAccount}, {},
                 {{"店铺", "shop_name"}, {"供应商", "supplier_name"}}});
    t.push_back({"shop_purchase_outbound_return", "店铺采购退货单", {kShop, kSupplier, kAccount}, {},
                 {{"店铺", "shop_name"}, {"供应商", "supplier_name"}}});

    const std::vector<PrintField> transferHead = {{"调出仓库", "out_warehouse_name"}, {"调入仓库", "in_warehouse_name"},
                                                  {"销售员", "salesman_name"}};
    const std::vector<PartyJoin> transferParties = {{"out_warehouse_id", "warehouse", "out_warehouse"},
                                                    {"in_warehouse_id", "warehouse", "in_warehouse"}, kPfSalesman, kFreight};
    t.push_back({"warehouse_moveout", "仓库调出单", transferParties, {}, transferHead});
    t.push_back({"warehouse_movein", "仓库调入单", transferParties, {}, transferHead});
    t.back().parties.push_back({"moveout_id", "warehouse_moveout", "moveout"});

    t.push_back({"warehouse_pdstock", "仓库盘点单", {kWarehouse}, {kPdType, kPdTimes},
                 {{"盘点仓库", "warehouse_name"}, {"盘点类型", "pdtype_name"}, {"盘次", "pdtimes_name"}}});
    t.push_back({"shop_pdstock", "店铺盘点单", {kShop}, {kPdType, kPdTimes},
                 {{"盘点店铺", "shop_name"}, {"盘点类型", "pdtype_name"}, {"盘次", "pdtimes_name"}}});

    t.push_back({"shop_retailsale", "店铺零售单", {kShop, kClerk}, {}, {{"店铺", "shop_name"}, {"营业员", "salesman_name"}}});
    t.back().costed = true;
    t.push_back({"shop_return", "店铺退货单", {kShop, kWarehouse}, {}, {{"店铺", "shop_name"}, {"仓库", "warehouse_name"}}});
    t.push_back({"shop_receive", "店铺收货单",
                 {kShop, kWarehouse, kClerk, {"outbound_id", "sale_outbound", "outbound"}, {"order_id", "order", "order"}}, {},
                 {{"店铺", "shop_name"}, {"仓库", "warehouse_name"}, {"营业员", "salesman_name"}}});
    const std::vector<PrintField> shopMoveHead = {{"调出店铺", "out_shop_name"}, {"调入店铺", "in_shop_name"},
                                                  {"营业员", "salesman_name"}};
    const std::vector<PartyJoin> shopMoveParties = {{"out_shop_id", "shop", "out_shop"}, {"in_shop_id", "shop", "in_shop"}, kClerk};
    t.push_back({"shop_moveout", "店铺调出单", shopMoveParties, {}, shopMoveHead});
    t.push_back({"shop_movein", "店铺调入单", shopMoveParties, {}, shopMoveHead});
    t.back().parties.push_back({"moveout_id", "shop_moveout", "moveout"});

    // The customer's discount and own-shop mark on the bills of a customer; the supplier's
    // discount on the purchase bills; the money each party has settled.
    const PartyCopy customerDiscount{"customer_id", "customer", "discount", "customer_discount", "1"};
    const PartyCopy selfShop{"customer_id", "customer", "is_self_shop", "is_self_shop", "false"};
    const PartyCopy supplierDiscount{"supplier_id", "supplier", "discount", "supplier_discount", "1"};
    for (BillKindDecl &k : t) {
        const std::string id = k.id;
        for (const PartyJoin &j : k.parties)
            if (std::string(j.idKey) == "customer_id")
                k.copies = {customerDiscount, selfShop};
        if (id == "purchase_inbound" || id == "purchase_outbound_return")
            k.copies = {supplierDiscount};
        if (id == "sale_outbound" || id == "company_sale_outbound" || id == "sale_distribute" || id == "company_sale_distribute"
            || id == "purchase_outbound_return" || id == "shop_purchase_outbound_return")
            k.settledKey = "received_money";
        if (id == "sale_inbound_return" || id == "company_sale_inbound_return" || id == "purchase_inbound"
            || id == "shop_purchase_inbound")
            k.settledKey = "paid_money";
        // The wholesale bills take their money through the pay ways; the purchase bills carry it
        // on their face.
        k.payLines = id == "sale_outbound" || id == "company_sale_outbound" || id == "sale_distribute"
                     || id == "company_sale_distribute" || id == "sale_inbound_return" || id == "company_sale_inbound_return";
        if (id == "sale_inbound_return" || id == "company_sale_inbound_return")
            k.parties.push_back({"return_id", "shop_return", "return"});
        k.retail = id == "shop_retailsale";
        k.auditsApart = id != "purchase_outbound_return" && id != "shop_purchase_inbound" && id != "shop_purchase_outbound_return";
        if (id == "sale_outbound" || id == "company_sale_outbound")
            k.noticeMsgType = "outbound_bill";
        if (id == "sale_distribute" || id == "company_sale_distribute")
            k.noticeMsgType = "distribute_bill";
    }

    // What a goods read for a bill of the kind is priced at, where it is not the Outbound mode's price.
    for (BillKindDecl &k : t) {
        const std::string id = k.id;
        if (id.rfind("shop_", 0) == 0)
            k.priceField = "retail_price";
        if (id.find("purchase") != std::string::npos)
            k.priceField = "purchase_price";
        if (id.size() > 8 && id.compare(id.size() - 8, 8, "_pdstock") == 0)
            k.priceField = "unit_price";
    }

    // Money bills: one amount and no goods lines. The money editors send `bill_date` null until
    // the user picks a date, so these are dated by the server.
    t.push_back({"payable_fee", "应付费用单", {kSupplier, kFeeItem}, {}, {{"供应商", "supplier_name"}, {"费用", "item_name"}}, false});
    t.back().datedByServer = true;
    // The receivable fee is booked to a company as the receipt is.
    t.push_back({"receivable_fee", "应收费用单", {kCustomer, kFeeItem, kCompany}, {}, {{"客户", "customer_name"}, {"费用", "item_name"}}, false});
    t.back().datedByServer = true;
    t.back().draftName = "草稿";
    t.back().auditedName = "已审核";
    t.push_back({"payment", "付款单", {kSupplier, kAccount}, {}, {{"供应商", "supplier_name"}, {"账户", "balance_account_name"}}, false});
    t.back().datedByServer = true;
    t.back().draftName = "草稿";
    t.back().auditedName = "已付款";
    // A payment for a purchase receipt is paid to the supplier; one for a return (a negative
    // amount) is money the supplier paid back.
    t.back().settles = {{"purchase_inbound_id", "purchase_inbound", "paid_money", 1},
                        {"purchase_outbound_return_id", "purchase_outbound_return", "received_money", -1},
                        {"shop_purchase_inbound_id", "shop_purchase_inbound", "paid_money", 1},
                        {"shop_purchase_outbound_return_id", "shop_purchase_outbound_return", "received_money", -1}};
    t.push_back({"receipt", "收款单", {kCustomer, kPfSalesman, kAccount, kCompany}, {},
                 {{"客户", "customer_name"}, {"销售员", "salesman_name"}, {"账户", "balance_account_name"}}, false});
    t.back().datedByServer = true;
    t.back().draftName = "草稿";
    t.back().auditedName = "已审核";
    t.back().settles = {{"sale_outbound_id", "sale_outbound", "received_money", 1},
                        {"sale_distribute_id", "sale_distribute", "received_money", 1},
                        {"sale_inbound_return_id", "sale_inbound_return", "paid_money", -1}};
    // The finance module's record page (收款) sends the amount as the text typed.
    t.back().numberKeys = {"amount"};
    t.push_back({"receipt_multipay", "多支付收款单", {kCustomer, kPfSalesman, kCompany}, {},
                 {{"客户", "customer_name"}, {"销售员", "salesman_name"}}, false});
    t.back().datedByServer = true;
    // Its page saves no state and has no audit: the saved receipt is final. Its money is in its pay
    // ways; an order keeps what was received on it (an advance) and is never collected from.
    t.back().savedAudited = true;
    t.back().paysByWays = true;
    t.back().settles = {{"sale_outbound_id", "sale_outbound", "received_money", 1},
                        {"sale_distribute_id", "sale_distribute", "received_money", 1},
                        {"sale_inbound_return_id", "sale_inbound_return", "paid_money", -1},
                        {"order_id", "order", "received_money", 1}};
    // The shop fee: its list shows the fee item's name as `fee_name`; the amount arrives as text.
    t.push_back({"shop_fee", "店铺费用单", {kShop, {"fee_item_id", "fee_item", "fee_item"}, {"fee_item_id", "fee_item", "fee"}}, {},
                 {{"店铺", "shop_name"}, {"费用", "fee_item_name"}}, false});
    t.back().datedByServer = true;
    t.back().numberKeys = {"amount"};
    // Its pages offer 编辑, 删除 and 审核 on a draft only, and audit it with ".state".
    t.back().auditsApart = true;
    // The un-audit request: its bill kind's name and list route joined from the kind, dated and
    // made by the server; carrying it out is the server's (EntityStore).
    t.push_back({"unaudit_apply", "反审核申请", {{"bill_type_id", "unaudit_bill_type", "bill_type", "route_page_name"}}, {},
                 {{"单据类型", "bill_type_name"}, {"单据编号", "bill_code"}}, false});
    t.back().datedByServer = true;
    return t;
}

// What the servers let a write do to a bill in the state it is in. A kind audited by a step of
// its own takes an edit, a deletion and an audit only as a draft; every kind is finished only
// once audited, and neither a cancelled nor a finished bill again. A body that takes a state back
// (".state" {state: 0}, ".finish" {finish: false}) meets none of these.
struct StateRule {
    const char *verb;
    bool draftsOnly;                  // only the kinds audited apart
    bool (*asked)(const json &body);  // the write is what the rule is about
    bool (*refused)(const json &bill);
    const char *words;                // after "单据[<code>]"
};

bool always(const json &)
{
    return true;
}

bool auditing(const json &body)
{
    return !body.contains("state") || body["state"].is_null() || truthy(body["state"]);
}

bool finishing(const json &body)
{
    return !body.contains("finish") || body["finish"].is_null() || truthy(body["finish"]);
}

bool isAudited(const json &bill)
{
    return truthy(bill.value("state", json()));
}

bool notAudited(const json &bill)
{
    return !isAudited(bill);
}

bool isCanceled(const json &bill)
{
    return truthy(bill.value("canceled", json()));
}

bool isFinished(const json &bill)
{
    return truthy(bill.value("finished", json()));
}

// In the order a server checks them: a draft is refused as not audited, whatever else it carries.
const StateRule kStateRules[] = {
    {"set", true, always, isAudited, "已审核，不能修改"},
    {"del", true, always, isAudited, "已审核，不能删除"},
    {"state", false, auditing, isAudited, "已审核，不能重复审核"},
    {"finish", false, finishing, notAudited, "未审核，不能完成"},
    {"finish", false, finishing, isCanceled, "已作废，不能完成"},
    {"finish", false, finishing, isFinished, "已完成，不能重复完成"},
};

long long cents(double value)
{
    return std::llround(value * 100);
}

// Whole amounts as integers, others with their cents, as the servers send money.
json moneyValue(long long c)
{
    if (c % 100 == 0)
        return c / 100;
    return static_cast<double>(c) / 100;
}

std::string moneyText(long long c)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", c < 0 ? "-" : "", std::llabs(c) / 100, std::llabs(c) % 100);
    return buf;
}

std::string numberText(const json &v)
{
    if (v.is_number_float()) {
        const long long c = cents(v.get<double>());
        return c % 100 == 0 ? std::to_string(c / 100) : moneyText(c);
    }
    return jsonText(v);
}

struct SizeOfGoods {
    std::string id;
    std::string name;
    std::string groupId;
};

// A goods' sizes in their order, from its own list (flat, or grouped as {id, sizes: [...]}) or
// else from its size group; a size may be an entry {id, name} or a bare text.
std::vector<SizeOfGoods> goodsSizes(const json &goods, const EntityLookup &lookup)
{
    std::vector<SizeOfGoods> out;
    const std::string groupId = jsonText(goods.value("size_group_id", json()));
    std::function<void(const json &, const std::string &)> walk = [&](const json &list, const std::string &group) {
        if (!list.is_array())
            return;
        for (const auto &s : list) {
            if (s.is_object() && s.contains("sizes") && s["sizes"].is_array()) {
                walk(s["sizes"], jsonText(s.value("id", json())));
            } else if (s.is_object()) {
                const std::string id = jsonText(s.value("id", json()));
                const std::string name = s.contains("name") ? jsonText(s["name"]) : id;
                const std::string g = s.contains("group_id") ? jsonText(s["group_id"]) : group;
                out.push_back({id, name, g});
            } else if (!s.is_null()) {
                out.push_back({jsonText(s), jsonText(s), group});
            }
        }
    };
    walk(goods.value("sizes", json()), groupId);
    if (out.empty() && !groupId.empty())
        if (const json *group = lookup("goods_base_size_group", groupId))
            walk(group->value("sizes", json()), groupId);
    return out;
}

// The size ids of a size group in the group's order: the group record's list, else (a group the
// data does not hold) the sizes of that group that the goods carries.
std::vector<std::string> groupSizeIds(const std::string &groupId, const std::vector<SizeOfGoods> &own, const EntityLookup &lookup)
{
    std::vector<std::string> out;
    if (const json *group = groupId.empty() ? nullptr : lookup("goods_base_size_group", groupId))
        if (group->contains("sizes") && (*group)["sizes"].is_array())
            for (const auto &sz : (*group)["sizes"])
                out.push_back(sz.is_object() ? jsonText(sz.value("id", json())) : jsonText(sz));
    if (out.empty())
        for (const auto &sz : own)
            if (sz.groupId == groupId)
                out.push_back(sz.id);
    return out;
}

std::string colorName(const json &goods, const std::string &colorId, const EntityLookup &lookup)
{
    if (goods.contains("colors") && goods["colors"].is_array())
        for (const auto &c : goods["colors"])
            if (c.is_object() && jsonText(c.value("id", json())) == colorId)
                return jsonText(c.value("name", json(colorId)));
    // A line stored before names its colours in its rows.
    if (goods.contains("detail") && goods["detail"].is_array())
        for (const auto &r : goods["detail"])
            if (r.is_object() && jsonText(r.value("color_id", json())) == colorId && r.contains("color_name"))
                return jsonText(r["color_name"]);
    if (const json *c = lookup("goods_base_color", colorId))
        return jsonText(c->value("name", json(colorId)));
    return colorId;
}

struct LineTotals {
    long long quantity = 0;
    long long amountCents = 0;
    long long costCents = 0; // at the goods' purchase price
};

// A saved line {goods_id, price, unit_price, discount, delivery_date, remark, detail} as the goods
// entry the servers answer with.
json goodsEntry(const json &saved, const json &stored, const EntityLookup &lookup, LineTotals &totals)
{
    const std::string goodsId = jsonText(saved.value("goods_id", saved.value("id", json())));
    const json *found = lookup("goods", goodsId);
    // Goods the data does not know are read as the bill stored them before.
    const json &goods = found ? *found : stored;

    json entry = json::object();
    entry["id"] = goodsId;
    for (const char *key : {"code", "name", "avatar_url", "year_name", "season_name", "brand_name"})
        if (goods.contains(key))
            entry[key] = goods[key];
    for (const auto &[key, value] : saved.items())
        if (key != "goods_id" && key != "detail")
            entry[key] = value;
    // The tag price is the line's own: a line saved without one has none (the server does not
    // fill it in from the goods).

    const std::vector<SizeOfGoods> sizes = goodsSizes(goods, lookup);
    const std::string groupId = sizes.empty() ? jsonText(goods.value("size_group_id", json())) : sizes.front().groupId;
    json sizeList = json::array();
    for (const auto &s : sizes) {
        json one = json::object();
        one["id"] = s.id;
        one["name"] = s.name;
        one["group_id"] = s.groupId;
        sizeList.push_back(std::move(one));
    }
    const std::vector<std::string> group = groupSizeIds(groupId, sizes, lookup);
    entry["size_group_id"] = groupId;
    // The size slots of the line are its group's: a goods that carries part of its group still
    // places its sizes by their position in the group.
    entry["size_count"] = static_cast<int>(group.size());
    entry["sizes"] = std::move(sizeList);

    const double price = numberOf(entry.value("price", json(0)));
    const double cost = numberOf(goods.value("purchase_price", json(0)));
    json rows = json::array();
    LineTotals line;
    if (saved.contains("detail") && saved["detail"].is_array()) {
        for (const auto &r : saved["detail"]) {
            if (!r.is_object())
                continue;
            const std::string colorId = jsonText(r.value("color_id", json()));
            const std::string sizeId = jsonText(r.value("size_id", json()));
            json row = json::object();
            row["color_id"] = colorId;
            row["color_name"] = colorName(goods, colorId, lookup);
            row["size_id"] = sizeId;
            std::string sizeName = sizeId;
            bool carried = sizes.empty();
            for (const auto &sz : sizes)
                if (sz.id == sizeId) {
                    sizeName = sz.name;
                    carried = true;
                }
            row["size_name"] = sizeName;
            const long long quantity = std::llround(numberOf(r.value("quantity", json(0))));
            row["quantity"] = quantity;
            // The 1-based position in the size group; a size the goods lacks has none.
            for (std::size_t i = 0; carried && i < group.size(); ++i)
                if (group[i] == sizeId)
                    row["size_ordidx"] = static_cast<int>(i) + 1;
            line.quantity += quantity;
            line.amountCents += cents(price) * quantity;
            line.costCents += cents(cost) * quantity;
            rows.push_back(std::move(row));
        }
    }
    entry["detail"] = std::move(rows);
    entry["quantity"] = line.quantity;
    entry["amount"] = moneyValue(line.amountCents);
    totals.quantity += line.quantity;
    totals.amountCents += line.amountCents;
    totals.costCents += line.costCents;
    return entry;
}

std::string htmlEscaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c != '\n')
            out += c;
    }
    return out;
}

bool isSavedLine(const json &line)
{
    return line.is_object() && line.contains("goods_id");
}

// The retail sale's figures the server keeps: the bill's time (its date at the time it was saved)
// and its payments under their methods' names.
void completeRetailSale(json &bill, const std::set<std::string> &saved, const EntityLookup &lookup)
{
    if (saved.count("bill_date")) {
        const std::string date = jsonText(bill.value("bill_date", json())).substr(0, 10);
        // The server's time of day (Beijing time, as every time it writes).
        bill["bill_time"] = date.empty() ? std::string() : date + serverNow(std::string()).substr(10);
    }
    if (saved.count("pay_datas") && bill.contains("pay_datas") && bill["pay_datas"].is_array())
        for (auto &pay : bill["pay_datas"])
            if (pay.is_object())
                if (const json *method = lookup("retailpayment", jsonText(pay.value("id", json()))))
                    pay["name"] = jsonText(method->value("name", json()));
}

} // namespace

const std::vector<BillKindDecl> &billKindDecls()
{
    static const std::vector<BillKindDecl> kinds = buildKinds();
    return kinds;
}

std::string stateRefusal(const BillKindDecl &kind, const std::string &verb, const json &bill, const json &body)
{
    for (const StateRule &rule : kStateRules)
        if (verb == rule.verb && (!rule.draftsOnly || kind.auditsApart) && rule.asked(body) && rule.refused(bill))
            return "单据[" + jsonText(bill.value("code", json())) + "]" + rule.words;
    return {};
}

const BillKindDecl *billKindDecl(const std::string &entity)
{
    for (const auto &k : billKindDecls())
        if (entity == k.id)
            return &k;
    return nullptr;
}

void completeSavedBill(const BillKindDecl &kind, json &bill, const json &before, const std::set<std::string> &saved,
                       const EntityLookup &lookup)
{
    // The party a saved id names; false when the bill keeps what it was stored with (an id
    // not saved now, or one the data does not know that the bill already had).
    auto savedParty = [&](const char *idKey, const char *entity, const json *&party) {
        if (!saved.count(idKey))
            return false;
        const std::string id = jsonText(bill.value(idKey, json()));
        party = id.empty() ? nullptr : lookup(entity, id);
        return party || id.empty() || jsonText(before.value(idKey, json())) != id;
    };
    for (const PartyJoin &j : kind.parties) {
        const json *party = nullptr;
        if (!savedParty(j.idKey, j.entity, party))
            continue;
        const std::string prefix = j.prefix;
        if (!party || party->contains("name"))
            bill[prefix + "_name"] = party ? jsonText((*party)["name"]) : std::string();
        if (!party || party->contains("code"))
            bill[prefix + "_code"] = party ? jsonText((*party)["code"]) : std::string();
        if (j.alsoKey)
            bill[j.alsoKey] = party ? party->value(j.alsoKey, json("")) : json("");
    }
    for (const ChoiceName &c : kind.choices) {
        if (!saved.count(c.key))
            continue;
        const std::string value = jsonText(bill.value(c.key, json()));
        const char *name = c.names.front().second;
        for (const auto &[v, n] : c.names)
            if (value == v)
                name = n;
        bill[std::string(c.key) + "_name"] = name;
    }

    for (const PartyCopy &c : kind.copies) {
        const json *party = nullptr;
        if (!savedParty(c.idKey, c.entity, party))
            continue;
        const bool has = party && party->contains(c.from) && !(*party)[c.from].is_null();
        bill[c.to] = has ? (*party)[c.from] : json::parse(c.absent);
    }
    if (kind.retail)
        completeRetailSale(bill, saved, lookup);
    // A company bill is its customer's company's: the customer record names the company.
    if (kind.company && saved.count("customer_id") && !saved.count("company_id")) {
        const json *customer = lookup("customer", jsonText(bill.value("customer_id", json())));
        const std::string companyId = customer ? jsonText(customer->value("company_id", json())) : std::string();
        const json *company = companyId.empty() ? nullptr : lookup("company", companyId);
        bill["company_id"] = companyId;
        bill["company_name"] = company ? jsonText(company->value("name", json()))
                               : customer && !companyId.empty() ? jsonText(customer->value("company_name", json()))
                                                                : std::string();
    }

    if (!kind.goods || !saved.count("detail") || !bill.contains("detail") || !bill["detail"].is_array())
        return;
    bool savedForm = false;
    for (const auto &line : bill["detail"])
        savedForm = savedForm || isSavedLine(line);
    if (!savedForm)
        return;

    LineTotals totals;
    json lines = json::array();
    json groups = json::array();
    int sizeCount = 0;
    const json beforeLines = before.value("detail", json::array());
    for (const auto &line : bill["detail"]) {
        if (!line.is_object())
            continue;
        static const json kNone = json::object();
        const json *stored = &kNone;
        const std::string goodsId = jsonText(line.value("goods_id", json()));
        if (beforeLines.is_array())
            for (const auto &b : beforeLines)
                if (b.is_object() && jsonText(b.value("id", json())) == goodsId)
                    stored = &b;
        json entry = goodsEntry(line, *stored, lookup, totals);
        sizeCount = std::max(sizeCount, entry.value("size_count", 0));
        // The bill's size groups, each with its sizes in order, once per group.
        const std::string groupId = jsonText(entry["size_group_id"]);
        bool known = false;
        for (const auto &g : groups)
            known = known || jsonText(g["id"]) == groupId;
        if (!known) {
            json group = json::object();
            group["id"] = groupId;
            group["sizes"] = json::array();
            for (const std::string &sizeId : groupSizeIds(groupId, {}, lookup))
                group["sizes"].push_back(sizeId);
            // A group the data does not hold lists the sizes its goods carry.
            if (group["sizes"].empty())
                for (const auto &s : entry["sizes"])
                    group["sizes"].push_back(s["id"]);
            groups.push_back(std::move(group));
        }
        lines.push_back(std::move(entry));
    }
    bill["detail"] = std::move(lines);
    bill["sizes"] = std::move(groups);
    bill["size_count"] = sizeCount;
    bill["quantity"] = totals.quantity;
    bill["amount"] = moneyValue(totals.amountCents);
    if (kind.costed)
        bill["cost_amount"] = moneyValue(totals.costCents);
}

namespace {

bool isAudited(const json &bill);

// The amount of the pay_datas line `id` of a bill, in cents (0 without one).
long long payLineCents(const json &bill, const std::string &id)
{
    long long sum = 0;
    if (bill.contains("pay_datas") && bill["pay_datas"].is_array())
        for (const auto &line : bill["pay_datas"])
            if (line.is_object() && jsonText(line.value("id", json())) == id)
                sum += cents(numberOf(line.value("amount", json(0))));
    return sum;
}

// The regular pay ways of a bill's pay_datas (all but 快递费 and 抹零), in cents.
long long regularPayCents(const json &bill)
{
    long long sum = 0;
    if (bill.contains("pay_datas") && bill["pay_datas"].is_array())
        for (const auto &line : bill["pay_datas"])
            if (line.is_object()) {
                const std::string id = jsonText(line.value("id", json()));
                if (id != "-express-" && id != "-change-")
                    sum += cents(numberOf(line.value("amount", json(0))));
            }
    return sum;
}

// Adds `change` cents to the amount of the pay_datas line `id` (a new line when it has none); a
// line that comes to nothing goes, as a save sends only the lines that hold money.
void addToPayLine(json &bill, const std::string &id, long long change)
{
    if (change == 0)
        return;
    if (!bill.contains("pay_datas") || !bill["pay_datas"].is_array())
        bill["pay_datas"] = json::array();
    json &lines = bill["pay_datas"];
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].is_object() && jsonText(lines[i].value("id", json())) == id) {
            const long long now = cents(numberOf(lines[i].value("amount", json(0)))) + change;
            if (now == 0)
                lines.erase(i);
            else
                lines[i]["amount"] = moneyValue(now);
            return;
        }
    json line = json::object();
    line["id"] = id;
    line["amount"] = moneyValue(change);
    lines.push_back(std::move(line));
}

bool activeRow(const json &row)
{
    return row.is_object() && (!row.contains("state") || truthy(row["state"]));
}

// A bill whose rest its money bills have settled is finished, as the servers mark it (it offers no
// 收尾款 any more); one they finished that is owed again (a receipt deleted) is open again. A
// bill finished otherwise (完成) stays finished.
void followSettlement(json &bill, const BillKindDecl &kind, const std::string &key, Settlements &settlements)
{
    if (!kind.settledKey)
        return;
    const bool settled = isAudited(bill) && restCents(bill, kind.settledKey) <= 0;
    if (settled && !truthy(bill.value("finished", json()))) {
        bill["finished"] = true;
        settlements.finished.insert(key);
    } else if (!settled && settlements.finished.erase(key)) {
        bill["finished"] = false;
    }
}

} // namespace

long long restCents(const json &bill, const char *settledKey)
{
    const long long settled = settledKey ? cents(numberOf(bill.value(settledKey, json(0)))) : 0;
    return cents(numberOf(bill.value("amount", json(0)))) - (settled + payLineCents(bill, "-change-"));
}

void addMoneyBrought(MoneyBrought &brought, const BillKindDecl &kind, const json &money, int direction)
{
    if (!money.is_object() || !isAudited(money))
        return;
    // As settleLinkedBills adds it to the bill's settled money.
    const long long received = kind.paysByWays ? regularPayCents(money) : cents(numberOf(money.value("amount", json(0))));
    for (const MoneyLink &link : kind.settles)
        if (const std::string id = jsonText(money.value(link.idKey, json())); !id.empty())
            brought[Settlements::key(link.entity, id)] += received * link.sign * direction;
}

MoneyBrought moneyBroughtBy(const std::function<bool(const BillKindDecl &)> &counted,
                            const std::function<json(const std::string &entity)> &rowsOf)
{
    MoneyBrought brought;
    for (const BillKindDecl &kind : billKindDecls()) {
        if (kind.settles.empty() || !counted(kind))
            continue;
        for (const auto &money : rowsOf(kind.id))
            addMoneyBrought(brought, kind, money, 1);
    }
    return brought;
}

BillMoney billMoney(const BillKindDecl &kind, const json &bill, const MoneyBrought &brought)
{
    BillMoney m;
    // A money bill paid in several ways received what its regular pay ways hold.
    m.amount = kind.paysByWays ? regularPayCents(bill) : cents(numberOf(bill.value("amount", json(0))));
    if (!kind.settledKey)
        return m;
    m.express = payLineCents(bill, "-express-");
    m.roundOff = payLineCents(bill, "-change-");
    // A kind and its company variant are one id space: a money bill names the bill by either.
    const std::string id = jsonText(bill.value("id", json()));
    long long byMoneyBills = 0;
    for (const char *named : {kind.id, kind.sharesIdsWith})
        if (named)
            if (const auto it = brought.find(Settlements::key(named, id)); it != brought.end())
                byMoneyBills += it->second;
    m.settledOnBill = cents(numberOf(bill.value(kind.settledKey, json(0)))) - byMoneyBills;
    return m;
}

std::string payWayOfAccount(const json *account, const json &payWays)
{
    if (!payWays.is_array())
        return {};
    const std::string name = account ? jsonText(account->value("name", json())) : std::string();
    if (!name.empty())
        for (const auto &way : payWays)
            if (activeRow(way) && jsonText(way.value("name", json())) == name)
                return jsonText(way.value("id", json()));
    for (const auto &way : payWays)
        if (activeRow(way))
            return jsonText(way.value("id", json()));
    return {};
}

void settleLinkedBills(const BillKindDecl &kind, const json &before, const json *after, const MutableLookup &find,
                       const json &payWays, Settlements &settlements)
{
    for (const MoneyLink &link : kind.settles) {
        // What one state of the money bill adds to its linked bill.
        auto apply = [&](const json &money, int direction) {
            if (!money.is_object() || !isAudited(money))
                return;
            const std::string id = jsonText(money.value(link.idKey, json()));
            json *bill = id.empty() ? nullptr : find(link.entity, id);
            if (!bill)
                return;
            const int sign = link.sign * direction;
            const long long received = kind.paysByWays ? regularPayCents(money) : cents(numberOf(money.value("amount", json(0))));
            (*bill)[link.moneyKey] = moneyValue(cents(numberOf(bill->value(link.moneyKey, json(0)))) + received * sign);
            // A company bill found in the plain kind's id space follows the same rules.
            const BillKindDecl *billKind = billKindDecl(link.entity);
            // The bill's pay lines take the money by the ways it came: the multi-payment
            // receipt's own, a receipt's by its balance account, on the line it was booked on
            // when it is taken back.
            if (billKind && billKind->payLines && settlements.onPayLines) {
                if (kind.paysByWays) {
                    for (const auto &line : money.value("pay_datas", json::array()))
                        if (line.is_object())
                            if (const std::string way = jsonText(line.value("id", json())); way != "-express-" && way != "-change-")
                                addToPayLine(*bill, way, cents(numberOf(line.value("amount", json(0)))) * sign);
                } else {
                    const std::string booking = Settlements::key(kind.id, jsonText(money.value("id", json()))) + "#" + link.idKey;
                    std::string way;
                    if (const auto booked = settlements.bookedLines.find(booking); direction < 0 && booked != settlements.bookedLines.end()) {
                        way = booked->second;
                        settlements.bookedLines.erase(booked);
                    } else {
                        // Booked now on the line its account names; a receipt of the data set,
                        // booked before the server ran, is taken back from that line too.
                        way = payWayOfAccount(find("balance_account", jsonText(money.value("balance_account_id", json()))), payWays);
                        if (direction > 0 && !way.empty())
                            settlements.bookedLines[booking] = way;
                    }
                    if (!way.empty())
                        addToPayLine(*bill, way, received * sign);
                }
            }
            if (const long long writtenOff = kind.paysByWays && settlements.onPayLines ? payLineCents(money, "-change-") : 0;
                writtenOff != 0)
                addToPayLine(*bill, "-change-", writtenOff * sign);
            if (billKind) {
                followSettlement(*bill, *billKind, Settlements::key(link.entity, id), settlements);
                refreshStateCode(*bill, *billKind);
            }
        };
        apply(before, -1);
        if (after)
            apply(*after, 1);
    }
}

std::string changeLinePrice(json &bill, const json &body)
{
    const std::string goodsId = jsonText(body.value("goods_id", json()));
    const json price = body.value("price", json());
    if (goodsId.empty() || !numberIn(price))
        return "缺少货品或价格";
    if (!bill.contains("detail") || !bill["detail"].is_array())
        return "货品[" + goodsId + "]不在单据中";
    bool found = false;
    long long amount = 0;
    for (auto &line : bill["detail"]) {
        if (!line.is_object())
            continue;
        if (jsonText(line.value("id", line.value("goods_id", json()))) == goodsId) {
            found = true;
            line["price"] = moneyValue(cents(numberOf(price)));
            long long lineAmount = 0;
            for (const auto &r : line.value("detail", json::array()))
                if (r.is_object())
                    lineAmount += cents(numberOf(line["price"])) * std::llround(numberOf(r.value("quantity", json(0))));
            line["amount"] = moneyValue(lineAmount);
        }
        amount += cents(numberOf(line.value("amount", json(0))));
    }
    if (!found)
        return "货品[" + goodsId + "]不在单据中";
    bill["amount"] = moneyValue(amount);
    return {};
}

std::string missingGoodsLine(const BillKindDecl &kind, const json &data)
{
    if (!kind.goods || !data.contains("detail") || !data["detail"].is_array())
        return {};
    for (const auto &line : data["detail"])
        if (!line.is_object() || jsonText(line.value("goods_id", json())).empty())
            return "货品明细缺少货品编号";
    return {};
}

namespace {

// The price the server gives the asking party, where it prices by the party; null where the
// goods' own price field stands (see goodsPrice).
json partyPrice(const json &goods, const json &filter, const EntityLookup &lookup)
{
    const BillKindDecl *kind = billKindDecl(jsonText(filter.value("price_type", json())));
    if (!kind || kind->priceField || !kind->goods)
        return json();
    const json *customer = lookup("customer", jsonText(filter.value("customer_id", json())));
    if (!customer || !customer->contains("balance_price_get_from_goods")
        || jsonText((*customer)["balance_price_get_from_goods"]) != "0")
        return json();
    static const std::pair<const char *, const char *> kModeDiscounts[] = {
        {"补货", "discount"}, {"期货", "qi_discount"}, {"铺货", "pu_discount"}, {"买断", "mai_discount"}};
    const std::string mode = jsonText(filter.value("mode", json()));
    const char *discountKey = "discount";
    for (const auto &[name, key] : kModeDiscounts)
        if (mode == name)
            discountKey = key;
    const json discount = customer->value(discountKey, json());
    const double factor = discount.is_null() || jsonText(discount).empty() ? 1.0 : numberOf(discount);
    return moneyValue(std::llround(numberOf(goods.value("unit_price", json(0))) * factor * 100));
}

} // namespace

json goodsPrice(const json &goods, const json &filter, const EntityLookup &lookup)
{
    // The price of the asking bill: its kind's field, else the Outbound mode's (补货 when none).
    const BillKindDecl *kind = billKindDecl(jsonText(filter.value("price_type", json())));
    std::string field = kind && kind->priceField ? kind->priceField : "buprice";
    if (!kind || !kind->priceField) {
        const std::string mode = jsonText(filter.value("mode", json()));
        static const std::pair<const char *, const char *> kModes[] = {
            {"期货", "qiprice"}, {"补货", "buprice"}, {"铺货", "puprice"}, {"买断", "whole_price"}};
        for (const auto &[name, modeField] : kModes)
            if (mode == name)
                field = modeField;
    }
    if (const json byParty = partyPrice(goods, filter, lookup); !byParty.is_null())
        return byParty;
    return goods.value(field, goods.value("whole_price", json(0)));
}

void priceGoodsRead(json &goods, const json &asking, const EntityLookup &lookup)
{
    if (!goods.is_object())
        return;
    if (goods.contains("unit_price"))
        goods["unitprice"] = goods["unit_price"];
    if (asking.is_object() && !jsonText(asking.value("price_type", json())).empty())
        goods["price"] = goodsPrice(goods, asking, lookup);
}

json barcodeGoods(const json &filter, const EntityLookup &lookup)
{
    const json *code = lookup("goods_barcode", jsonText(filter.value("barcode", json())));
    const json *goods = code ? lookup("goods", jsonText(code->value("goods_id", json()))) : nullptr;
    if (!goods)
        return json();
    json out = json::object();
    out["id"] = jsonText(goods->value("id", json()));
    for (const char *key : {"code", "name", "avatar_url", "static_file_id", "unit_price", "purchase_price", "whole_price"})
        if (goods->contains(key))
            out[key] = (*goods)[key];
    out["price"] = goodsPrice(*goods, filter, lookup);
    const std::string colorId = jsonText(code->value("color_id", json()));
    const std::string sizeId = jsonText(code->value("size_id", json()));
    out["color_id"] = colorId;
    out["color_name"] = colorName(*goods, colorId, lookup);
    out["size_id"] = sizeId;
    std::string sizeName = sizeId;
    for (const auto &sz : goodsSizes(*goods, lookup))
        if (sz.id == sizeId)
            sizeName = sz.name;
    out["size_name"] = sizeName;
    return out;
}

void refreshStateCode(json &bill)
{
    const std::string code = jsonText(bill.value("state_code", json()));
    if (truthy(bill.value("canceled", json())))
        bill["state_code"] = "canceled";
    else if (truthy(bill.value("finished", json())))
        bill["state_code"] = "finished";
    else if (!truthy(bill.value("state", json())))
        bill["state_code"] = "draft";
    else if (code == "draft" || !bill.contains("state_code"))
        bill["state_code"] = "";
}

void refreshStateCode(json &bill, const BillKindDecl &kind)
{
    if (!kind.goods) {
        refreshStateCode(bill);
        if (kind.draftName && kind.auditedName)
            bill["state_name"] = truthy(bill.value("state", json())) ? kind.auditedName : kind.draftName;
        return;
    }
    std::string code;
    if (truthy(bill.value("canceled", json())))
        code = "canceled";
    else if (truthy(bill.value("finished", json())))
        code = "finished";
    else if (!truthy(bill.value("state", json())))
        code = "draft";
    else if (truthy(bill.value(kDistributingMark, json())))
        code = "distributing";
    else {
        const bool printed = truthy(bill.value(kPrintedMark, json()));
        const bool owed = kind.settledKey && restCents(bill, kind.settledKey) > 0;
        if (owed)
            code = printed ? "debt_printed" : "debt_unprinted";
        else if (!printed)
            code = "unprinted";
    }
    bill["state_code"] = code;
}

json stateValue(const json &sent)
{
    return truthy(sent) ? 1 : 0;
}

void startNewBill(json &bill, const json *caller, const std::string &now)
{
    if (!bill.contains("state") || bill["state"].is_null())
        bill["state"] = 0;
    refreshStateCode(bill);
    if (caller && caller->is_object()) {
        bill["cuser_id"] = jsonText(caller->value("id", json()));
        bill["cuser_name"] = jsonText(caller->value("name", json()));
    }
    bill["created_at"] = now;
}

void normalizeSavedValues(const BillKindDecl &kind, json &bill, const json &before, bool adding, const std::string &day)
{
    if (kind.datedByServer && jsonText(bill.value("bill_date", json())).empty()) {
        const std::string stored = jsonText(before.value("bill_date", json()));
        bill["bill_date"] = adding || stored.empty() ? day : stored;
    }
    for (const char *key : kind.numberKeys) {
        const json v = bill.value(key, json());
        if (v.is_string() && numberIn(v))
            bill[key] = moneyValue(cents(numberOf(v)));
    }
}

bool offersForTaking(const std::string &entity, const json &row, const json &filter)
{
    if (entity != "order" || jsonText(filter.value("for", json())) != "sale_distribute")
        return true;
    return truthy(row.value("state", json())) && !truthy(row.value("finished", json())) && !truthy(row.value("canceled", json()));
}

std::string takeOverRefusal(const std::string &entity, const json &row, const json &extra)
{
    if (entity != "order" || !extra.is_object() || jsonText(extra.value("for", json())) != "sale_distribute")
        return {};
    // A finished order is still read for the bills already taken from it; a cancelled one is not delivered.
    if (truthy(row.value("canceled", json())))
        return "订货单[" + jsonText(row.value("code", json())) + "]已作废，不能配货";
    return {};
}

json billPrintData(const BillKindDecl &kind, const json &bill, const json &extra, const json &request)
{
    const bool tagPrices = extra.is_object() && extra.value("useUnitPrice", json(false)) == json(true);
    json datas = json::array();
    json children = json::array();
    auto text = [&](const std::string &line, bool heading = false) {
        json d = json::object();
        d["data"] = line + "\n";
        json c = json::object();
        c["widget"] = "Text";
        c["text"] = line;
        if (heading) {
            d["align"] = 1;
            d["size"] = 2;
            json style = json::object();
            style["fontSize"] = 18;
            style["fontWeight"] = "w600";
            c["style"] = std::move(style);
        }
        datas.push_back(std::move(d));
        children.push_back(std::move(c));
    };
    auto rule = [&] {
        json d = json::object();
        d["data"] = "--------------------------------\n";
        datas.push_back(std::move(d));
        json c = json::object();
        c["widget"] = "Divider";
        children.push_back(std::move(c));
    };

    text(kind.title, true);
    text("单号: " + jsonText(bill.value("code", json())));
    text("日期: " + jsonText(bill.value("bill_date", json())));
    for (const PrintField &f : kind.printHead) {
        const std::string value = jsonText(bill.value(f.key, json()));
        if (!value.empty())
            text(std::string(f.label) + ": " + value);
    }
    rule();
    if (kind.goods) {
        text(tagPrices ? "货品  颜色/尺码  数量 x 吊牌价 = 金额" : "货品  颜色/尺码  数量 x 单价 = 金额");
        long long quantity = 0, amount = 0;
        const json lines = bill.value("detail", json::array());
        for (const auto &line : lines) {
            if (!line.is_object())
                continue;
            const json price = line.value(tagPrices ? "unit_price" : "price", json(0));
            const json rows = line.value("detail", json::array());
            for (const auto &r : rows) {
                if (!r.is_object())
                    continue;
                const long long q = std::llround(numberOf(r.value("quantity", json(0))));
                if (q == 0)
                    continue;
                const long long a = cents(numberOf(price)) * q;
                quantity += q;
                amount += a;
                text(jsonText(line.value("code", json())) + " " + jsonText(line.value("name", json())) + "  "
                     + jsonText(r.value("color_name", json())) + "/" + jsonText(r.value("size_name", json())));
                text("    " + std::to_string(q) + " x " + numberText(price) + " = " + moneyText(a));
            }
        }
        rule();
        text("合计数量: " + std::to_string(quantity));
        text("合计金额: " + moneyText(amount));
    } else {
        text("金额: " + moneyText(cents(numberOf(bill.value("amount", json(0))))));
    }
    const std::string remark = jsonText(bill.value("remark", json()));
    if (!remark.empty())
        text("备注: " + remark);

    json feed = json::object();
    feed["type"] = "feed";
    feed["size"] = 3;
    datas.push_back(std::move(feed));
    json cut = json::object();
    cut["type"] = "cut";
    datas.push_back(std::move(cut));

    json out = json::object();
    out["datas"] = std::move(datas);
    out["widget"] = "Column";
    out["crossAxisAlignment"] = "start";
    out["children"] = std::move(children);
    return printDataForMode(forPrinter(std::move(out), request), request);
}

json forPrinter(json data, const json &request)
{
    if (!data.is_object() || !data.contains("datas"))
        return data;
    // The printer's commands follow the print setting the request carries: its command set and
    // paper width (58 or 80), and an HTML page where the setting prints HTML.
    const std::string cmd = jsonText(request.value("printer_cmd", json()));
    const int pageSize = intOf(request.value("page_size", json(0)), 0);
    data["cmd"] = cmd == "html" || cmd == "tsc" ? cmd : std::string("esc");
    data["size"] = pageSize == 58 ? 58 : 80;
    data.erase("html");
    if (cmd == "html") {
        std::string html = "<html><body>";
        for (const auto &d : data["datas"])
            if (d.is_object() && d.contains("data"))
                html += "<p>" + htmlEscaped(jsonText(d["data"])) + "</p>";
        data["html"] = html + "</body></html>";
    }
    return data;
}

json printDataForMode(json data, const json &request)
{
    if (!data.is_object())
        return data;
    static const char *const kPrinterKeys[] = {"datas", "base64Datas", "cmd", "size", "html"};
    const bool printing = request.is_object() && intOf(request.value("mode", json(0)), 0) == 1;
    if (printing) {
        json out = json::object();
        for (const char *key : kPrinterKeys)
            if (data.contains(key))
                out[key] = data[key];
        return out;
    }
    for (const char *key : kPrinterKeys)
        data.erase(key);
    return data;
}

} // namespace sandbox
