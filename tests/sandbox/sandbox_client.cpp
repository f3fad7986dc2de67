// The account-set server's methods: session check, user, options, permissions, configuration
// replies and the generic entity methods.
#include "sandbox/sandbox_bill_kinds.h"
#include "sandbox/sandbox_impl.h"
#include "sandbox/sandbox_list_query.h"
#include "sandbox/sandbox_number.h"
#include "sandbox/sandbox_reports_common.h"
#include "sandbox/sandbox_varying.h"

#include <functional>

namespace sandbox {

namespace {

const char *const kClientCookie = "corvanesession";

bool endsWith(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Server configurations ("customer_ui.get", "goods_filter_v2.get" ...) that have no fixture
// answer with no data, which the client reads as "nothing configured".
bool isConfigMethod(const std::string &m)
{
    for (const char *tail : {"_ui.get", "_ui_v2.get", "_detail_ui.get", "_detail_ui_v2.get", "_filter.get",
                             "_filter_v2.get", "_output.get", ".output"})
        if (endsWith(m, tail))
            return true;
    return false;
}

// The stock of each colour and size of a goods the stock ledger does not know (a test's own), as
// the server sends it with a bill's goods lookup: the goods' figure (physical or usable) over its
// colour x size pairs in order, evenly, the first pairs taking what does not divide.
json goodsStocks(const json &goods, bool usable)
{
    json stocks = json::array();
    const json colors = goods.value("colors", json::array());
    const json sizes = goods.value("sizes", json::array());
    if (!colors.is_array() || !sizes.is_array() || colors.empty() || sizes.empty())
        return stocks;
    const json figure = goods.value(usable ? "usable_stock" : "stock", json(0));
    const long long total = figure.is_number() ? static_cast<long long>(figure.get<double>()) : 0;
    const long long pairs = static_cast<long long>(colors.size() * sizes.size());
    long long index = 0;
    for (const auto &c : colors)
        for (const auto &s : sizes) {
            json one = json::object();
            one["color_id"] = jsonText(c.value("id", json()));
            one["size_id"] = jsonText(s.value("id", json()));
            one["quantity"] = total / pairs + (index++ < total % pairs ? 1 : 0);
            stocks.push_back(std::move(one));
        }
    return stocks;
}

// The stock page of one goods ("one_goods_stock_v2.get") for a goods the stock ledger does not
// know: its colour x size stock (as goodsStocks spreads it) held in the first warehouse.
json oneGoodsStock(const json &goods, const json *warehouse, bool usable)
{
    json out = json::object();
    out["goods_id"] = jsonText(goods.value("id", json()));
    out["goods_code"] = jsonText(goods.value("code", json()));
    out["goods_name"] = jsonText(goods.value("name", json()));
    out["avatar_url"] = jsonText(goods.value("avatar_url", json("")));
    out["sizes"] = json::array();
    for (const auto &s : goods.value("sizes", json::array())) {
        json one = json::object();
        one["id"] = jsonText(s.value("id", json()));
        out["sizes"].push_back(std::move(one));
    }
    out["detail"] = json::array();
    long long total = 0;
    for (const auto &st : goodsStocks(goods, usable)) {
        json row = json::object();
        row["stock_item_id"] = warehouse ? jsonText(warehouse->value("id", json())) : std::string();
        row["stock_item_code"] = warehouse ? jsonText(warehouse->value("code", json())) : std::string();
        row["stock_item_name"] = warehouse ? jsonText(warehouse->value("name", json())) : std::string();
        row["color_id"] = st["color_id"];
        std::string colorName;
        for (const auto &c : goods.value("colors", json::array()))
            if (jsonText(c.value("id", json())) == jsonText(st["color_id"]))
                colorName = jsonText(c.value("name", json()));
        row["color_name"] = colorName;
        row["size_id"] = st["size_id"];
        row["stock"] = st["quantity"];
        total += st["quantity"].get<long long>();
        out["detail"].push_back(std::move(row));
    }
    out["quantity"] = total;
    return out;
}

// A bill list's rows or a bill record as the protocol gives them: without the keys only the sandbox
// stamps on a bill (Options::sandboxBillKeys).
void withoutSandboxBillKeys(json &reply)
{
    json *data = reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
    if (!data)
        return;
    const auto strip = [](json &bill) {
        if (bill.is_object())
            for (const char *key : kSandboxBillKeys)
                bill.erase(key);
    };
    if (data->is_array())
        for (json &row : *data)
            strip(row);
    else
        strip(*data);
}

// A value of a request that asks for nothing in particular: none, an empty text or list, the
// "all" mark, false, a map of such values.
bool asksNothing(const json &v)
{
    if (v.is_null() || (v.is_array() && v.empty()) || (v.is_boolean() && !v.get<bool>()))
        return true;
    if (v.is_object())
        return std::all_of(v.begin(), v.end(), [](const json &x) { return asksNothing(x); });
    return v.is_string() && (v.get<std::string>().empty() || v.get<std::string>() == "^#_all_#^");
}

// The keys of a request that say who asks and how the answer comes rather than what it is about:
// the app's own marks, the asking page's rights (`app_id`), a list's paging and layout, a choice of
// figures to include ("fetch_stock": the answer holds them), and the name shown beside a chosen
// value ("date_type_name" beside "date_type").
bool asksHow(const std::string &key, const json &value, const json &body)
{
    static const std::set<std::string> kHow = {"appkey", "app_id", "limit", "offset", "reset", "rpttag", "nocolumns", "outfields", "orderby"};
    if (kHow.contains(key) || key.rfind("fetch_", 0) == 0)
        return true;
    if (key == "from" && value == json("corvane"))
        return true;
    const std::string tail = "_name";
    return key.size() > tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0
           && body.contains(key.substr(0, key.size() - tail.size()));
}

// The keys of `body` that ask for something and are not among `applied`, in the body's order; a
// list request's filter is read key by key ("filter.date_range"), unless the answer applied the
// whole filter.
std::vector<std::string> keysNotApplied(const json &body, const std::set<std::string> &applied)
{
    std::vector<std::string> out;
    if (!body.is_object())
        return out;
    for (const auto &[k, v] : body.items()) {
        if (applied.contains(k) || asksHow(k, v, body) || asksNothing(v))
            continue;
        if (k == "filter" && v.is_object()) {
            for (const auto &[fk, fv] : v.items())
                if (!applied.contains("filter." + fk) && !asksHow(fk, fv, v) && !asksNothing(fv))
                    out.push_back("filter." + fk);
            continue;
        }
        out.push_back(k);
    }
    return out;
}

// One goods' stock in the shape of the method asked: "rpt_goods_stock.list" (the goods report's
// stock tab) names the warehouse of each row and gives its usable stock; "rpt_goods_stock_detail.get"
// (a stock card unfolded) adds the colour and size stock of every stock item kept; the stock pages
// ("one_goods_stock.get", "one_goods_stock_v2.get") give it per stock item.
json oneGoodsStockAs(const std::string &method, json stock)
{
    if (method == "rpt_goods_stock.list") {
        json rows = json::array();
        for (const auto &r : stock["detail"])
            rows.push_back({{"warehouse_id", r["stock_item_id"]}, {"warehouse_name", r["stock_item_name"]}, {"color_id", r["color_id"]},
                            {"color_name", r["color_name"]}, {"size_id", r["size_id"]}, {"stock", r["stock"]},
                            {"usable_stock", r.value("usable_stock", r["stock"])}});
        json out = json::object();
        out["sizes"] = stock["sizes"];
        out["detail"] = std::move(rows);
        return out;
    }
    if (method == "rpt_goods_stock_detail.get") {
        std::vector<std::pair<std::string, std::string>> order;
        std::map<std::pair<std::string, std::string>, std::pair<std::string, double>> cells;
        for (const auto &r : stock["detail"]) {
            const std::pair<std::string, std::string> at{jsonText(r["color_id"]), jsonText(r["size_id"])};
            if (!cells.contains(at))
                order.push_back(at);
            auto &cell = cells[at];
            cell.first = jsonText(r["color_name"]);
            cell.second += report::numberOf(r["stock"]);
        }
        json rows = json::array();
        for (const auto &at : order)
            rows.push_back({{"goods_id", stock["goods_id"]}, {"color_id", at.first}, {"color_name", cells[at].first},
                            {"size_id", at.second}, {"quantity", report::money(cells[at].second)}});
        json out = json::object();
        for (const char *key : {"goods_id", "goods_code", "goods_name", "sizes", "quantity"})
            out[key] = stock[key];
        out["detail"] = std::move(rows);
        return out;
    }
    return stock;
}

// A reply without the marks the sandbox keeps on its rows for itself (kSandboxMarkPrefix): no
// server speaking the protocol sends them.
void withoutSandboxMarks(json &v)
{
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end();)
            if (it.key().rfind(kSandboxMarkPrefix, 0) == 0)
                it = v.erase(it);
            else
                withoutSandboxMarks(*it++);
    } else if (v.is_array()) {
        for (auto &x : v)
            withoutSandboxMarks(x);
    }
}

} // namespace

Reply SandboxServer::Impl::clientCall(Call &c)
{
    Reply r = clientAnswer(c);
    withoutSandboxMarks(r.body);
    return r;
}

std::optional<Reply> SandboxServer::Impl::refusedForKeys(const std::string &method, const std::vector<std::string> &unapplied)
{
    return sandbox::refusedForKeys(method, unapplied, opt.strictFilters);
}

report::OneGoodsAsk SandboxServer::Impl::oneGoodsAsk(const std::string &method, const json &body, std::uint64_t heardAt,
                                                     std::vector<std::string> &unapplied)
{
    report::OneGoodsAsk ask;
    const auto text = [&body](const char *key) { return body.contains(key) && !asksNothing(body[key]) ? jsonText(body[key]) : std::string(); };
    const auto only = [&ask](const char *kind) { ask.kinds = {kind}; };
    std::set<std::string> applied;
    if (method == "one_goods_stock_v2.get") {
        // item_type 0 every stock item, 1 the warehouses, 2 the shops; stock_type 1 the usable stock.
        applied = {"goods_id", "item_type", "stock_type", "keywords"};
        if (const std::string type = text("item_type"); type == "1")
            only("warehouse");
        else if (type == "2")
            only("shop");
        else if (!type.empty() && type != "0")
            unapplied.push_back("item_type");
        ask.usable = text("stock_type") == "1";
        ask.needle = text("keywords");
    } else if (method == "one_goods_stock.get") {
        // A stock report's card: stock_type 1 a warehouse, 2 a shop, with the stock item's id; the
        // goods overview's tab: the search text, and the usable stock beside the stock.
        applied = {"goods_id", "stock_type", "stock_item_id", "keywords", "out_usable_stock"};
        const std::string type = text("stock_type");
        if (type == "1")
            only("warehouse");
        else if (type == "2")
            only("shop");
        else if (!type.empty())
            unapplied.push_back("stock_type");
        if (const std::string id = text("stock_item_id"); !id.empty()) {
            if (ask.kinds.size() == 1)
                ask.chosen[*ask.kinds.begin()].insert(id);
            else
                unapplied.push_back("stock_item_id");
        }
        ask.needle = text("keywords");
        ask.withUsable = truthy(body.value("out_usable_stock", json()));
    } else if (method == "rpt_goods_stock.list") {
        // The goods report's stock tab: the warehouses, found by their code or name.
        applied = {"id", "keywords", "out_warehouse"};
        only("warehouse");
        ask.needle = text("keywords");
        ask.withUsable = true;
    } else if (method == "rpt_goods_stock_detail.get") {
        // A card of a stock report unfolded: the stock items its report kept (its result tag), every
        // stock item where the card names no report.
        applied = {"goods_id", "rpttag"};
        if (const std::string tag = text("rpttag"); !tag.empty()) {
            const json *asked = entities.resultRequest(tag, heardAt);
            if (asked)
                ask = report::stockItemsAsked(report::filterOf(*asked), unapplied);
            else
                unapplied.push_back("rpttag");
        }
    }
    for (const std::string &k : keysNotApplied(body, applied))
        unapplied.push_back(k);
    return ask;
}

std::set<std::string> SandboxServer::Impl::printRequestKeys() const
{
    // The print setting's own keys, as the data set keeps the settings (its `id` is the kind's, the
    // request's `id` the bill's), and the signed-in user and account set the print is for.
    std::set<std::string> keys = {"user_id", "account_id"};
    for (const auto &row : entities.rows("print_setting"))
        if (row.is_object())
            for (const auto &[k, v] : row.items())
                if (k != "id")
                    keys.insert(k);
    return keys;
}

Reply SandboxServer::Impl::fixedReply(Call &c, const std::string &m, const json &body, const json &config, json data)
{
    if (isVaryingReply(config) && data.is_null())
        return okNoData();
    // A one-goods report of the data set is a template laid over the goods asked for.
    if (data.is_object() && data.contains("__per_goods__")) {
        const json *goods = entities.find("goods", c.text("goods_id"));
        if (!goods)
            return noSuchRecordReply();
        data = perGoodsReport(data, *goods);
    }
    // A reply keyed by the ids the request lists answers those ids, each false where the data
    // set has nothing for it.
    if (config.is_object() && config.contains("__keyed_by__") && data.is_object()) {
        json keyed = json::object();
        for (const auto &id : body.value(jsonText(config["__keyed_by__"]), json::array()))
            keyed[jsonText(id)] = data.value(jsonText(id), json(false));
        data = std::move(keyed);
    }
    // A dashboard card of the data set adds up the stored bills.
    if (hasDerivedFigures(data))
        data = derivedCard(data, opt.today, [this](const std::string &entity) { return entities.rows(entity); }, body);
    // A fixed receipt answers the printer's data for the printer asked or the preview's view
    // tree, as asked.
    if (endsWith(m, ".print_data"))
        data = printDataForMode(forPrinter(std::move(data), body), body);
    return configuredReply(std::move(data));
}

Reply SandboxServer::Impl::clientAnswer(Call &c)
{
    const std::string &m = c.method;
    const json body = c.body.is_object() ? c.body : json::object();
    const RowsOf rowsOf = [this](const std::string &entity) { return entities.rows(entity); };

    const auto cookie = c.cookies.find(kClientCookie);
    const auto sit = cookie == c.cookies.end() ? clientSessions.end() : clientSessions.find(cookie->second);
    if (sit == clientSessions.end())
        return failReply(clientNoSessionErrcode, "会话已失效，请重新选择账套");
    const ClientSession &session = sit->second;

    if (m == "session.check") {
        json data = json::object();
        data["client_session_id"] = sit->first;
        data["account_bind_id"] = session.accountBindId;
        if (exitTimeout)
            data["exit_timeout"] = *exitTimeout;
        return okReply(std::move(data));
    }
    // A reply fixed by a test or a fixture file wins over everything generic.
    if (auto it = configs.find(m); it != configs.end() && !varyingFallsThrough(it->second, body)) {
        const bool varying = isVaryingReply(it->second);
        json data = varying ? varyingReply(it->second, body) : it->second;
        // A reply of the data set applies what its cases compare and what it is laid over; a key it
        // was given that it cannot apply fails the request, as a list's does, or, where the reply
        // falls through, leaves the request to the generic answer (a test's own reply is the test's
        // to answer).
        bool generic = false;
        if (!testConfigs.contains(m)) {
            const std::vector<std::string> answeredBy = keysAnsweredBy(it->second, body);
            std::set<std::string> applied(answeredBy.begin(), answeredBy.end());
            if (data.is_object() && data.contains("__per_goods__"))
                applied.insert("goods_id");
            if (it->second.is_object() && it->second.contains("__keyed_by__"))
                applied.insert(jsonText(it->second["__keyed_by__"]));
            // Wholesale figures are the audited outbound of the period asked.
            if (marksWholesale(data)) {
                for (const char *key : {"date_type", "date_range", "begin_date", "end_date"})
                    applied.insert(key);
                if (jsonText(body.value("state", json())) == "1")
                    applied.insert("state");
            }
            // A receipt is printed with the setting the client sends, and for whom it asks; it is
            // the printer's data or the preview's as `mode` asks (printDataForMode).
            if (endsWith(m, ".print_data")) {
                for (const std::string &k : printRequestKeys())
                    applied.insert(k);
                applied.insert("mode");
            }
            const std::vector<std::string> unapplied = keysNotApplied(body, applied);
            generic = !unapplied.empty() && it->second.is_object() && it->second.value("__fallthrough__", false) == true;
            if (!generic)
                if (const std::optional<Reply> refused = refusedForKeys(m, unapplied))
                    return *refused;
        }
        if (!generic)
            return fixedReply(c, m, body, it->second, std::move(data));
    }
    // A goods' or one of its colours' picture: the picture list's row of that goods and colour (a
    // goods row has no colour) takes the uploaded address, and so does the goods record (its own
    // picture, or the colour's among its colours), so the goods list and page show it too.
    if (m == "goods_picture.set") {
        if (const std::optional<Reply> refused = refusedForKeys(
                m, keysNotApplied(body, {"appkey", "goods_id", "color_id", "avatar_url", "static_file_id"})))
            return *refused;
        const std::string goodsId = c.text("goods_id");
        const std::string colourId = c.text("color_id");
        json pictures = entities.rows("goods_picture");
        bool found = false;
        for (auto &row : pictures) {
            if (jsonText(row.value("id", json())) != goodsId || jsonText(row.value("color_id", json())) != colourId)
                continue;
            row["avatar_url"] = body.value("avatar_url", json(""));
            row["static_file_id"] = body.value("static_file_id", json(""));
            found = true;
        }
        json *goods = entities.find("goods", goodsId);
        if (!found && !goods)
            return failReply(1, "数据不存在或已被删除");
        entities.setRows("goods_picture", std::move(pictures));
        if (goods && colourId.empty()) {
            (*goods)["avatar_url"] = body.value("avatar_url", json(""));
            (*goods)["static_file_id"] = body.value("static_file_id", json(""));
        } else if (goods && goods->contains("colors") && (*goods)["colors"].is_array()) {
            for (auto &colour : (*goods)["colors"])
                if (jsonText(colour.value("id", json())) == colourId)
                    colour["avatar_url"] = body.value("avatar_url", json(""));
        }
        json data = json::object();
        data["avatar_url"] = body.value("avatar_url", json(""));
        return okReply(std::move(data));
    }
    // A customer's credit is read off her record as the customer list shows it: the limit, what
    // she owes (the receivable her audited bills and receipts move) and what is left of the limit.
    if (m == "customer.credit") {
        if (const std::optional<Reply> refused
            = refusedForKeys(m, keysNotApplied(body, {"customer_id", "company_id", "warehouse_id", "is_company"})))
            return *refused;
        const json *customer = entities.find("customer", c.text("customer_id"));
        if (!customer)
            return okReply(json::object());
        const double limit = report::numberOf(customer->value("credit_money", json(0)));
        const double owed = report::numberOf(customer->value("receivable_money", json(0)));
        json data = json::object();
        data["credit_total"] = report::money(limit);
        data["balance"] = report::money(limit - owed);
        data["amount"] = report::money(owed);
        return okReply(std::move(data));
    }

    // A notice of a bill to its customer's mini-program: sent when she follows the account set's
    // mini-program with its reminders on (an authorised binding of hers, message_notify true), else
    // the message service refuses her as one who has not subscribed, in its own words.
    if (m == "mpsendmessage") {
        if (const std::optional<Reply> refused = refusedForKeys(m, keysNotApplied(body, {"msg_type", "bill_id"})))
            return *refused;
        // The message type names the kinds it is sent for, the company variant with its plain
        // kind: one table on the servers, so the bill's id names one bill of either.
        bool known = false;
        const json *bill = nullptr;
        for (const BillKindDecl &kind : billKindDecls())
            if (kind.noticeMsgType && c.text("msg_type") == kind.noticeMsgType) {
                known = true;
                if (!bill)
                    bill = entities.find(kind.id, c.text("bill_id"));
            }
        if (!known)
            return failReply(1, "未知的消息类型: " + c.text("msg_type"));
        if (!bill)
            return noSuchRecordReply();
        const json *customer = entities.find("customer", jsonText(bill->value("customer_id", json())));
        const std::string code = customer ? jsonText(customer->value("code", json())) : std::string();
        bool subscribed = false;
        for (const auto &binding : tenantEntities.rows("mptessary_bind"))
            subscribed = subscribed
                || (jsonText(binding.value("item_type", json(0))) == "0" && !code.empty() && jsonText(binding.value("item_code", json())) == code
                    && jsonText(binding.value("state", json(0))) == "1" && truthy(binding.value("message_notify", json(false))));
        if (!subscribed)
            return failReply(1, "user refuse to accept the msg rid: " + c.text("bill_id"));
        return okNoData();
    }

    if (m == "option_setting.get") {
        if (body.contains("ids") && body["ids"].is_array()) {
            json list = json::array();
            for (const auto &id : body["ids"]) {
                const auto it = optionContents.find(jsonText(id));
                list.push_back(it == optionContents.end() ? json() : it->second);
            }
            return okReply(std::move(list));
        }
        const std::string id = c.text("id");
        const auto it = optionContents.find(id);
        if (it == optionContents.end())
            return okNoData();
        json data = json::object();
        data["id"] = id;
        data["content"] = it->second;
        return okReply(std::move(data));
    }
    if (m == "option_setting.list") {
        json groups = optionGroups;
        for (auto &group : groups) {
            if (!group.is_object() || !group.contains("children") || !group["children"].is_array())
                continue;
            for (auto &option : group["children"])
                if (option.is_object() && option.contains("id"))
                    if (const auto it = optionContents.find(jsonText(option["id"])); it != optionContents.end())
                        option["content"] = it->second.is_string() || it->second.is_null() ? it->second : json(jsonText(it->second));
        }
        return okReply(std::move(groups));
    }
    if (m == "option_setting.set") {
        const std::string id = c.text("id");
        if (id.empty())
            return failReply(1, "缺少选项编号");
        json content;
        if (body.contains("data") && body["data"].is_object() && body["data"].contains("content"))
            content = body["data"]["content"];
        else if (body.contains("content"))
            content = body["content"];
        optionContents[id] = content;
        json data = json::object();
        data["id"] = id;
        data["content"] = content;
        return okReply(std::move(data));
    }
    if (m == "app_user_perm.get") {
        const std::string appId = c.text("app_id");
        if (auto it = perms.find(appId); it != perms.end())
            return okReply(it->second);
        if (auto it = perms.find("default"); it != perms.end())
            return okReply(it->second);
        json admin = json::object();
        admin["isadmin"] = true;
        return okReply(std::move(admin));
    }
    if (m == "user.get") {
        std::string id = c.text("id");
        if (id.empty())
            if (const json *b = findBinding(session.accountBindId))
                id = jsonText(b->value("bind_user_id", json("")));
        if (const json *row = entities.find("user", id))
            return okReply(*row);
        // A user asked by id that the server does not hold is answered as every record's read is.
        if (!c.text("id").empty())
            return noSuchRecordReply();
        return failReply(1, "用户不存在");
    }
    // The price refresh: each goods of the lines at the price the server gives the asking bill (its
    // kind's price field or the Outbound mode's, the customer's own where it prices by the party).
    if (m == "goods.prices") {
        if (const std::optional<Reply> refused = refusedForKeys(m, keysNotApplied(body, {"from", "detail", "mode", "customer_id"})))
            return *refused;
        json asking = json::object();
        asking["price_type"] = body.value("from", json());
        asking["mode"] = body.value("mode", json());
        asking["customer_id"] = body.value("customer_id", json());
        const EntityLookup lookup = [this](const std::string &entity, const std::string &id) -> const json * {
            return entities.find(entity, id);
        };
        json prices = json::array();
        for (const auto &line : body.value("detail", json::array()))
            if (const json *goods = line.is_object() ? entities.find("goods", jsonText(line.value("goods_id", json()))) : nullptr) {
                json one = json::object();
                one["goods_id"] = jsonText(goods->value("id", json()));
                one["price"] = goodsPrice(*goods, asking, lookup);
                prices.push_back(std::move(one));
            }
        return okReply(std::move(prices));
    }
    if (m == "goods.get_by_barcode") {
        const json goods = barcodeGoods(body, [this](const std::string &entity, const std::string &id) -> const json * {
            return entities.find(entity, id);
        });
        return goods.is_null() ? okNoData() : okReply(goods);
    }
    if (m == "goods.get") {
        std::optional<Reply> r = entities.call("goods", "get", body, nullptr);
        const json extra = body.value("extra", json::object());
        const bool usable = extra.is_object() && truthy(extra.value("show_usable_stock", json()));
        const bool stock = extra.is_object() && truthy(extra.value("show_stock", json()));
        if (r && r->body.value("errcode", 1) == 0 && r->body.contains("data") && r->body["data"].is_object()
            && (usable || stock) && !r->body["data"].contains("stocks")) {
            // The stock of the bill's warehouse or shop, as the ledger holds it; a goods it does not
            // know (a test's own) spreads its record's figure.
            json &data = r->body["data"];
            const report::StockBook book = report::stockBook(rowsOf);
            if (const std::string id = jsonText(data.value("id", json())); book.knows(id)) {
                std::string item, itemId;
                if (const std::string w = jsonText(extra.value("warehouse_id", json())); !w.empty())
                    item = "warehouse", itemId = w;
                else if (const std::string s = jsonText(extra.value("shop_id", json())); !s.empty())
                    item = "shop", itemId = s;
                data["stocks"] = report::goodsStockCells(book, data, item, itemId, usable);
                data["stock"] = report::money(book.total(id, item, itemId, false));
                data["usable_stock"] = report::money(book.total(id, item, itemId, true));
            } else {
                data["stocks"] = goodsStocks(data, usable);
            }
        } else if (r && r->body.value("errcode", 1) == 0 && r->body.contains("data") && r->body["data"].is_object()) {
            // Read without a stock context, the goods' stock is that of every stock item, as the
            // ledger holds it (a goods it does not know keeps its record's figures).
            json &data = r->body["data"];
            const report::StockBook book = report::stockBook(rowsOf);
            if (const std::string id = jsonText(data.value("id", json())); book.knows(id))
                for (const auto &[key, isUsable] : {std::pair{"stock", false}, std::pair{"usable_stock", true}})
                    if (data.contains(key))
                        data[key] = report::money(book.total(id, "", "", isUsable));
        }
        // Read for a bill, the goods carries its prices as the list's rows and the barcode's goods do.
        if (r && r->body.value("errcode", 1) == 0 && r->body.contains("data") && r->body["data"].is_object() && body.contains("extra")
            && extra.is_object())
            priceGoodsRead(r->body["data"], extra, [this](const std::string &entity, const std::string &id) -> const json * {
                return entities.find(entity, id);
            });
        return *r;
    }
    // The stock pages of one goods: its stock per stock item, colour and size, as the ledger holds it.
    if (m == "one_goods_stock_v2.get" || m == "one_goods_stock.get" || m == "rpt_goods_stock_detail.get"
        || (m == "rpt_goods_stock.list" && truthy(body.value("out_warehouse", json())))) {
        std::vector<std::string> unapplied;
        const report::OneGoodsAsk ask = oneGoodsAsk(m, body, c.heardAt, unapplied);
        if (const std::optional<Reply> refused = refusedForKeys(m, unapplied))
            return *refused;
        const std::string goodsId = m == "rpt_goods_stock.list" ? c.text("id") : c.text("goods_id");
        const json *goods = entities.find("goods", goodsId);
        if (!goods)
            return noSuchRecordReply();
        if (!report::stockBook(rowsOf).knows(goodsId)) {
            const json warehouses = entities.rows("warehouse");
            const json *first = warehouses.is_array() && !warehouses.empty() ? &warehouses[0] : nullptr;
            return okReply(oneGoodsStockAs(m, oneGoodsStock(*goods, first, ask.usable)));
        }
        return okReply(oneGoodsStockAs(m, report::oneGoodsStock(*goods, ask, rowsOf)));
    }
    if (m == "goods_warehouse_stock.get")
        return okReply(report::warehouseStock(body, rowsOf));
    // A retail sale's detail is the stored sale, unless the detail itself was stored.
    if (m == "rpt_shop_bill_sales_detail.get" && !entities.find("rpt_shop_bill_sales_detail", c.text("id"))) {
        const json *bill = entities.find("shop_retailsale", c.text("id"));
        if (!bill)
            return noSuchRecordReply();
        return okReply(report::retailBillDetail(*bill, [this](const std::string &entity) { return entities.rows(entity); }));
    }
    // A shop's day: its closing records the day as closed, once; its overview adds up the shop's
    // sales of the day and says whether it is closed.
    if (m == "shop_daybalance.overview" || m == "shop_daybalance.set") {
        if (const std::optional<Reply> refused = refusedForKeys(m, keysNotApplied(body, {"shop_id", "balance_date"})))
            return *refused;
        const std::string shopId = c.text("shop_id");
        const std::string text = c.text("balance_date");
        if (shopId.empty())
            return failReply(1, "店铺不能为空");
        if (text.empty())
            return failReply(1, "日期不能为空");
        const std::optional<std::chrono::year_month_day> day = parseDay(text);
        if (!day || text.size() != 10)
            return failReply(1, "日期格式不正确: " + text);
        const json *shop = entities.find("shop", shopId);
        if (!shop)
            return noSuchRecordReply();
        const std::pair<std::string, std::string> key{shopId, dayText(*day)};
        if (m == "shop_daybalance.overview")
            return okReply(report::shopDayOverview(*shop, key.second, closedShopDays.contains(key), rowsOf));
        if (!closedShopDays.insert(key).second)
            return failReply(1, "该日已日结");
        return okNoData();
    }
    if (m == "rpt_shop_sales_analyse.pay_info") {
        std::vector<std::string> unapplied;
        json data = report::retailPayInfo(body, opt.today, [this](const std::string &entity) { return entities.rows(entity); }, unapplied);
        if (const std::optional<Reply> refused = refusedForKeys(m, unapplied))
            return *refused;
        return okReply(std::move(data));
    }
    if (m == "rpt_table.dispose") {
        entities.dispose(c.text("rpttag"), c.heardAt);
        return okNoData();
    }
    if (m == "file.upload")
        return fileUpload(c);
    if (endsWith(m, ".create_file")) {
        std::string error;
        const auto file = statementExport(m.substr(0, m.size() - 12), body, [this](const std::string &entity) { return entities.rows(entity); }, error);
        if (!file)
            return failReply(1, error);
        const std::string name = m.substr(0, m.size() - 12) + "_" + std::to_string(exportOrder.size() + 1) + ".pdf";
        exports[name] = *file;
        exportOrder.push_back(name);
        json data = json::object();
        data["http_web_url"] = "exports/" + name;
        data["file_name"] = file->fileName;
        return okReply(std::move(data));
    }
    if (m == "app.list" || m == "home_app.list" || m == "home_app_card.list" || m == "home_app.set"
        || m == "home_app_card.set")
        return appCall(m, c.body);
    if (m == "config.get" || isConfigMethod(m))
        return okNoData();

    const auto dot = m.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        // The signed-in user of the session's binding makes the bills it adds.
        const json *caller = nullptr;
        if (const json *b = findBinding(session.accountBindId))
            caller = entities.find("user", jsonText(b->value("bind_user_id", json(""))));
        const std::string entity = m.substr(0, dot);
        const std::string verb = m.substr(dot + 1);
        if (auto r = entities.call(entity, verb, body, caller)) {
            // Whatever a bill kind's method answers with (a list, a record, the record saved or
            // audited) carries the bill as the protocol gives it.
            if (!opt.sandboxBillKeys && billKindDecl(entities.storageName(entity)))
                withoutSandboxBillKeys(r->body);
            return *r;
        }
    }
    return unansweredReply("未知的方法: " + m);
}

namespace {

// Every entry of a catalogue tree, depth first.
void forEachEntry(json &nodes, const std::function<void(json &)> &fn)
{
    if (!nodes.is_array())
        return;
    for (auto &node : nodes) {
        if (node.contains("children") && node["children"].is_array())
            forEachEntry(node["children"], fn);
        else
            fn(node);
    }
}

} // namespace

Reply SandboxServer::Impl::appCall(const std::string &method, const json &body)
{
    const bool cards = method.rfind("home_app_card", 0) == 0
        || (method == "app.list" && body.is_object() && body.value("app_sub_type", json(0)) == json(1));
    json &catalogue = cards ? cardCatalogue : appCatalogue;
    json &homeIds = cards ? homeCardIds : homeAppIds;

    if (method == "app.list") {
        json tree = catalogue;
        forEachEntry(tree, [&](json &entry) {
            const std::string id = jsonText(entry.value("id", json("")));
            int index = -1;
            for (std::size_t i = 0; i < homeIds.size(); ++i)
                if (jsonText(homeIds[i]) == id)
                    index = static_cast<int>(i);
            entry["is_home_app"] = index >= 0;
            entry["home_app_order_index"] = index >= 0 ? index : 0;
        });
        return okReply(std::move(tree));
    }
    if (method == "home_app.list" || method == "home_app_card.list") {
        json items = json::array();
        for (const auto &id : homeIds)
            forEachEntry(catalogue, [&](json &entry) {
                if (jsonText(entry.value("id", json(""))) == jsonText(id))
                    items.push_back(entry);
            });
        return okReply(std::move(items));
    }
    // The setters take the whole list of ids, in the user's order; only catalogue ids are kept.
    if (!body.is_array())
        return failReply(1, "应用列表格式不正确");
    json kept = json::array();
    for (const auto &id : body) {
        bool known = false;
        forEachEntry(catalogue, [&](json &entry) { known = known || entry.value("id", json("")) == id; });
        if (known && id.is_string())
            kept.push_back(id);
    }
    homeIds = std::move(kept);
    return okNoData();
}

} // namespace sandbox
