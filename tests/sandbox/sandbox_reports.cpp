#include "sandbox/sandbox_reports.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace sandbox {

namespace {

// Which figure of the period a bill moves.
enum class Bucket { Sales, Paid, Fee };

struct StatementSource {
    const char *kind;     // the bill kind whose stored bills count
    const char *billType; // the row's bill_type, the key into `ui`
    int sign;             // +1 raises the debt, -1 lowers it
    Bucket bucket;
};

struct StatementDecl {
    const char *name;
    const char *title;
    std::vector<const char *> partyKeys; // all must match; the first names the party shown
    const char *partyEntity;
    // The party's debt now; the opening debt is what it was before the period's bills and later
    // ones. Without one the debt is what the bills add up to.
    const char *balanceField;
    const char *salesKey;
    const char *paidKey;
    const char *feeKey;
    const char *salesLabel;
    const char *paidLabel;
    const char *feeLabel;
    std::vector<StatementSource> sources;
};

const std::vector<StatementDecl> &statements()
{
    static const std::vector<StatementDecl> decls = {
        {"receivable_check", "客户对账单", {"customer_id"}, "customer", "receivable_money", "sale_amount", "received_amount",
         "fee_amount", "本期销售", "本期回款", "本期费用",
         {{"sale_outbound", "销售出货", 1, Bucket::Sales},
          {"sale_inbound_return", "销售退货", -1, Bucket::Sales},
          {"receipt", "收款单", -1, Bucket::Paid},
          {"receivable_fee", "应收费用", 1, Bucket::Fee}}},
        {"payable_check", "供应商对账单", {"supplier_id"}, "supplier", "payable_money", "purchase_amount", "paid_amount",
         "fee_amount", "本期采购", "本期付款", "本期费用",
         {{"purchase_inbound", "采购进货", 1, Bucket::Sales},
          {"purchase_outbound_return", "采购退货", -1, Bucket::Sales},
          {"payment", "付款单", -1, Bucket::Paid},
          {"payable_fee", "应付费用", 1, Bucket::Fee}}},
        // What became receivable in the period is the sales and the fees together.
        {"company_receivable_check", "公司客户对账单", {"customer_id", "company_id"}, "customer", "", "current_amount",
         "received_amount", "current_amount", "本期应收", "本期收款", "",
         {{"company_sale_outbound", "销售出货", 1, Bucket::Sales},
          {"company_sale_inbound_return", "销售退货", -1, Bucket::Sales},
          {"receipt", "收款单", -1, Bucket::Paid},
          {"receivable_fee", "应收费用", 1, Bucket::Fee}}},
    };
    return decls;
}

const StatementDecl *statementDecl(const std::string &name)
{
    for (const StatementDecl &d : statements())
        if (name == d.name)
            return &d;
    return nullptr;
}

double numberOf(const json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        try {
            return std::stod(v.get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// Money to the cent, as the servers keep it; whole numbers stay integers.
json money(double v)
{
    const double cents = std::round(v * 100) / 100;
    if (cents == std::floor(cents) && std::fabs(cents) < 1e15)
        return static_cast<long long>(cents);
    return cents;
}

std::string dayOf(const json &row)
{
    return jsonText(row.value("bill_date", json())).substr(0, 10);
}

bool audited(const json &bill)
{
    return jsonText(bill.value("state", json())) == "1";
}

struct Statement {
    const StatementDecl *decl = nullptr;
    json party = json::object();
    std::string begin, end; // "yyyy-MM-dd", empty: open
    json rows = json::array();
    json total = json::object();
    std::vector<json> bills; // the stored bill of each row, in the rows' order
};

json filterOf(const json &body)
{
    return body.is_object() && body.contains("filter") && body["filter"].is_object() ? body["filter"] : json::object();
}

// The statement of the filter's party: its audited bills of the period, oldest first, and the
// debts before and after them.
Statement computeStatement(const StatementDecl &decl, const json &filter, const RowsOf &rowsOf)
{
    Statement s;
    s.decl = &decl;
    s.begin = jsonText(filter.value("date_begin", json())).substr(0, 10);
    s.end = jsonText(filter.value("date_end", json())).substr(0, 10);
    const std::string partyId = jsonText(filter.value(decl.partyKeys.front(), json()));
    for (const auto &p : rowsOf(decl.partyEntity))
        if (p.is_object() && jsonText(p.value("id", json())) == partyId)
            s.party = p;
    // A shop is a customer record too: its statement names the shop.
    if (s.party.empty() && std::string(decl.partyEntity) == "customer")
        for (const auto &p : rowsOf("shop"))
            if (p.is_object() && jsonText(p.value("id", json())) == partyId)
                s.party = p;

    struct Line {
        std::string day, code;
        json row, bill;
        double signedAmount;
    };
    std::vector<Line> inPeriod;
    double sales = 0, paid = 0, fee = 0, fromBegin = 0, all = 0;
    for (const StatementSource &src : decl.sources) {
        for (const auto &bill : rowsOf(src.kind)) {
            if (!bill.is_object() || !audited(bill))
                continue;
            bool mine = true;
            for (const char *key : decl.partyKeys)
                mine = mine && jsonText(bill.value(key, json())) == jsonText(filter.value(key, json()));
            if (!mine)
                continue;
            const std::string day = dayOf(bill);
            const double amount = numberOf(bill.value("amount", json()));
            all += src.sign * amount;
            if (s.begin.empty() || day >= s.begin)
                fromBegin += src.sign * amount;
            if ((!s.begin.empty() && day < s.begin) || (!s.end.empty() && day > s.end))
                continue;
            json row = json::object();
            row["id"] = std::string(src.kind) + "-" + jsonText(bill.value("id", json()));
            for (const char *key : decl.partyKeys)
                row[key] = bill.value(key, json());
            // The row opens its bill by this id (the statement's tap), so it is the bill's id.
            row["bill_id"] = jsonText(bill.value("id", json()));
            row["bill_code"] = bill.value("code", json());
            row["bill_type"] = src.billType;
            row["bill_date"] = bill.value("bill_date", json());
            row["amount"] = money(amount);
            if (bill.contains("quantity"))
                row["quantity"] = bill["quantity"];
            (src.bucket == Bucket::Sales ? sales : src.bucket == Bucket::Paid ? paid : fee) += src.sign * amount;
            inPeriod.push_back({day, jsonText(bill.value("code", json())), std::move(row), bill, src.sign * amount});
        }
    }
    std::stable_sort(inPeriod.begin(), inPeriod.end(),
                     [](const Line &a, const Line &b) { return a.day != b.day ? a.day < b.day : a.code < b.code; });
    // A party's debt now, less what the period's and later bills moved, is its debt at the start.
    const double now = decl.balanceField[0] ? numberOf(s.party.value(decl.balanceField, json())) : all;
    const double begin = now - fromBegin;
    double endDebt = begin;
    for (Line &l : inPeriod) {
        endDebt += l.signedAmount;
        s.rows.push_back(std::move(l.row));
        s.bills.push_back(std::move(l.bill));
    }
    s.total["begin_amount"] = money(begin);
    s.total["end_amount"] = money(endDebt);
    // Two figures may share a key (the company statement's receivable holds sales and fees).
    std::map<std::string, double> figures;
    figures[decl.salesKey] += sales;
    figures[decl.paidKey] -= paid; // what was received, which lowered the debt
    figures[decl.feeKey] += fee;
    for (const auto &[k, v] : figures)
        s.total[k] = money(v);
    return s;
}

// ---------------------------------------------------------------- the wholesale summary

// The bills of the summary's sources that the request's filter keeps (period, customer, group,
// brand, search), without its sort.
json keptBills(const char *kind, const json &body, const std::string &today, const RowsOf &rowsOf)
{
    json filter = filterOf(body);
    std::string brand;
    if (filter.contains("brand_id")) {
        brand = jsonText(filter["brand_id"]);
        filter.erase("brand_id");
    }
    for (const char *k : {"order_type", "display_mode"})
        filter.erase(k);
    json query = json::object();
    query["filter"] = filter;
    QueryResult r = queryRows(rowsOf(kind), query, today, rowsOf, {"customer_code", "customer_name"});
    if (brand.empty() || brand == "^#_all_#^")
        return r.rows;
    // A bill is of a brand when it holds goods of the brand.
    std::set<std::string> goodsOfBrand;
    for (const auto &g : rowsOf("goods"))
        if (g.is_object() && jsonText(g.value("brand_id", json())) == brand)
            goodsOfBrand.insert(jsonText(g.value("id", json())));
    json kept = json::array();
    for (const auto &bill : r.rows) {
        bool of = false;
        for (const auto &g : bill.value("goods", json::array()))
            of = of || (g.is_object() && goodsOfBrand.contains(jsonText(g.value("id", json()))));
        if (of)
            kept.push_back(bill);
    }
    return kept;
}

ReportData wholesalesByCustomer(const json &body, const std::string &today, const RowsOf &rowsOf)
{
    std::map<std::string, json> byCustomer;
    std::vector<std::string> order;
    auto rowOf = [&](const json &bill) -> json & {
        const std::string id = jsonText(bill.value("customer_id", json()));
        auto it = byCustomer.find(id);
        if (it == byCustomer.end()) {
            json r = json::object();
            r["id"] = id;
            r["ordidx"] = 0; // its place, given with the order
            r["customer_id"] = id;
            r["customer_code"] = bill.value("customer_code", json(""));
            r["customer_name"] = bill.value("customer_name", json(""));
            for (const char *k : {"outbound_quantity", "outbound_amount", "inbound_quantity", "inbound_amount"})
                r[k] = 0.0;
            r["first_outbound_date"] = "";
            r["last_outbound_date"] = "";
            r["receivable_money"] = 0;
            for (const auto &c : rowsOf("customer"))
                if (c.is_object() && jsonText(c.value("id", json())) == id)
                    r["receivable_money"] = c.value("receivable_money", json(0));
            order.push_back(id);
            it = byCustomer.emplace(id, std::move(r)).first;
        }
        return it->second;
    };
    for (const auto &bill : keptBills("rpt_wholesales_bill", body, today, rowsOf)) {
        json &r = rowOf(bill);
        r["outbound_quantity"] = r["outbound_quantity"].get<double>() + numberOf(bill.value("quantity", json()));
        r["outbound_amount"] = r["outbound_amount"].get<double>() + numberOf(bill.value("amount", json()));
        const std::string day = dayOf(bill);
        const std::string first = jsonText(r["first_outbound_date"]), last = jsonText(r["last_outbound_date"]);
        if (first.empty() || day < first)
            r["first_outbound_date"] = day;
        if (last.empty() || day > last)
            r["last_outbound_date"] = day;
    }
    for (const auto &bill : keptBills("rpt_wholesales_return_bill", body, today, rowsOf)) {
        json &r = rowOf(bill);
        r["inbound_quantity"] = r["inbound_quantity"].get<double>() + numberOf(bill.value("quantity", json()));
        r["inbound_amount"] = r["inbound_amount"].get<double>() + numberOf(bill.value("amount", json()));
    }
    ReportData out;
    std::vector<json> rows;
    for (const std::string &id : order) {
        json r = byCustomer[id];
        const double q = r["outbound_quantity"].get<double>() - r["inbound_quantity"].get<double>();
        const double a = r["outbound_amount"].get<double>() - r["inbound_amount"].get<double>();
        for (const char *k : {"outbound_quantity", "inbound_quantity"})
            r[k] = static_cast<long long>(std::llround(r[k].get<double>()));
        for (const char *k : {"outbound_amount", "inbound_amount"})
            r[k] = money(r[k].get<double>());
        r["quantity"] = static_cast<long long>(std::llround(q));
        r["amount"] = money(a);
        rows.push_back(std::move(r));
    }
    // The sort the header bar chose, or the grid's header order.
    std::vector<std::pair<std::string, int>> sort;
    if (body.contains("orderby") && body["orderby"].is_array())
        for (const auto &o : body["orderby"])
            if (o.is_object() && o.contains("field") && intOf(o.value("order", json(0)), 0) != 0)
                sort.emplace_back(jsonText(o["field"]), intOf(o["order"], 1) < 0 ? -1 : 1);
    if (sort.empty()) {
        std::string type = jsonText(filterOf(body).value("order_type", json("amount_desc")));
        const bool desc = type.size() > 5 && type.compare(type.size() - 5, 5, "_desc") == 0;
        const auto cut = type.rfind('_');
        sort.emplace_back(cut == std::string::npos ? type : type.substr(0, cut), desc ? -1 : 1);
    }
    std::stable_sort(rows.begin(), rows.end(), [&sort](const json &a, const json &b) {
        for (const auto &[field, dir] : sort) {
            const json &x = a.value(field, json()), &y = b.value(field, json());
            int c = 0;
            if (x.is_number() && y.is_number())
                c = x.get<double>() < y.get<double>() ? -1 : x.get<double>() > y.get<double>() ? 1 : 0;
            else
                c = jsonText(x).compare(jsonText(y));
            if (c != 0)
                return dir > 0 ? c < 0 : c > 0;
        }
        return false;
    });
    double q = 0, a = 0, iq = 0, ia = 0;
    for (const json &r : rows) {
        q += r["quantity"].get<double>();
        a += numberOf(r["amount"]);
        iq += r["inbound_quantity"].get<double>();
        ia += numberOf(r["inbound_amount"]);
    }
    out.rows = json(rows);
    out.total["quantity"] = static_cast<long long>(std::llround(q));
    out.total["amount"] = money(a);
    out.total["inbound_quantity"] = static_cast<long long>(std::llround(iq));
    out.total["inbound_amount"] = money(ia);
    return out;
}

// ---------------------------------------------------------------- the exported file

QString html(const std::string &s)
{
    return QString::fromStdString(s).toHtmlEscaped();
}

std::string amountText(const json &v)
{
    return QString::number(numberOf(v), 'f', 2).toStdString();
}

// The goods lines of a stored bill: {code, name, colour, size, quantity, price}.
struct GoodsLine {
    std::string code, name, color, size;
    double quantity = 0, price = 0;
};

std::vector<GoodsLine> goodsLines(const json &bill)
{
    std::vector<GoodsLine> lines;
    for (const auto &g : bill.value("detail", json::array())) {
        if (!g.is_object())
            continue;
        for (const auto &cs : g.value("detail", json::array()))
            if (cs.is_object())
                lines.push_back({jsonText(g.value("code", json())), jsonText(g.value("name", json())),
                                 jsonText(cs.value("color_name", json())), jsonText(cs.value("size_name", json())),
                                 numberOf(cs.value("quantity", json())), numberOf(g.value("price", json()))});
    }
    return lines;
}

QString statementHtml(const Statement &s, int dataType)
{
    const StatementDecl &d = *s.decl;
    QString h = QStringLiteral("<html><body style=\"font-size:10pt\">");
    h += QStringLiteral("<h2 align=\"center\">%1</h2>").arg(html(d.title));
    h += QStringLiteral("<p>%1 %2<br/>期间: %3 至 %4</p>")
             .arg(html(jsonText(s.party.value("code", json()))), html(jsonText(s.party.value("name", json()))),
                  html(s.begin.empty() ? std::string("最早") : s.begin), html(s.end.empty() ? std::string("今天") : s.end));
    h += QStringLiteral("<p>期初欠款: %1&nbsp;&nbsp;期末欠款: %2<br/>")
             .arg(html(amountText(s.total["begin_amount"])), html(amountText(s.total["end_amount"])));
    h += QStringLiteral("%1: %2&nbsp;&nbsp;%3: %4").arg(html(d.salesLabel), html(amountText(s.total[d.salesKey])),
                                                      html(d.paidLabel), html(amountText(s.total[d.paidKey])));
    if (d.feeLabel[0])
        h += QStringLiteral("&nbsp;&nbsp;%1: %2").arg(html(d.feeLabel), html(amountText(s.total[d.feeKey])));
    h += QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    h += QStringLiteral("<tr><th>单据编号</th><th>单据类型</th><th>日期</th><th>数量</th><th>金额</th></tr>");
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const json &r = s.rows[i];
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td><td align=\"right\">%5</td></tr>")
                 .arg(html(jsonText(r.value("bill_code", json()))), html(jsonText(r["bill_type"])),
                      html(jsonText(r["bill_date"]).substr(0, 10)), html(jsonText(r.value("quantity", json()))),
                      html(amountText(r["amount"])));
        const std::vector<GoodsLine> lines = goodsLines(s.bills[i]);
        if (dataType == 0 || lines.empty())
            continue;
        if (dataType == 1) {
            for (const GoodsLine &l : lines)
                h += QStringLiteral("<tr><td></td><td colspan=\"2\">%1 %2 %3/%4</td><td align=\"right\">%5</td>"
                                    "<td align=\"right\">%6</td></tr>")
                         .arg(html(l.code), html(l.name), html(l.color), html(l.size), QString::number(l.quantity),
                              html(amountText(json(l.quantity * l.price))));
            continue;
        }
        // Sizes across: one line per goods and colour, a column per size of the bill.
        std::vector<std::string> sizes;
        for (const GoodsLine &l : lines)
            if (std::find(sizes.begin(), sizes.end(), l.size) == sizes.end())
                sizes.push_back(l.size);
        std::vector<std::pair<std::string, std::map<std::string, double>>> byColour;
        for (const GoodsLine &l : lines) {
            const std::string key = l.code + " " + l.name + " " + l.color;
            auto it = std::find_if(byColour.begin(), byColour.end(), [&](const auto &p) { return p.first == key; });
            if (it == byColour.end())
                it = byColour.insert(byColour.end(), {key, {}});
            it->second[l.size] += l.quantity;
        }
        QString head;
        for (const std::string &size : sizes)
            head += QStringLiteral(" %1").arg(html(size));
        h += QStringLiteral("<tr><td></td><td colspan=\"4\">尺码:%1</td></tr>").arg(head);
        for (const auto &[key, counts] : byColour) {
            QString cells;
            for (const std::string &size : sizes)
                cells += QStringLiteral(" %1").arg(counts.contains(size) ? QString::number(counts.at(size)) : QStringLiteral("-"));
            h += QStringLiteral("<tr><td></td><td colspan=\"4\">%1:%2</td></tr>").arg(html(key), cells);
        }
    }
    h += QStringLiteral("</table><p>共%1条记录</p></body></html>").arg(s.rows.size());
    return h;
}

} // namespace

json perGoodsReport(const json &templ, const json &goods)
{
    json out = templ;
    out.erase("__per_goods__");
    const double price = numberOf(goods.value(jsonText(templ["__per_goods__"]), json()));
    const json colors = goods.value("colors", json::array());
    const json sizes = goods.value("sizes", json::array());
    // The template's colours and sizes in the order they first appear.
    std::vector<std::string> tColors, tSizes;
    for (const auto &s : templ.value("sizes", json::array()))
        tSizes.push_back(jsonText(s.value("id", json())));
    for (const auto &row : templ.value("detail", json::array())) {
        const std::string c = jsonText(row.value("color_id", json()));
        if (std::find(tColors.begin(), tColors.end(), c) == tColors.end())
            tColors.push_back(c);
    }
    json detail = json::array();
    for (json row : templ.value("detail", json::array())) {
        const auto ci = std::find(tColors.begin(), tColors.end(), jsonText(row.value("color_id", json()))) - tColors.begin();
        const auto si = std::find(tSizes.begin(), tSizes.end(), jsonText(row.value("size_id", json()))) - tSizes.begin();
        if (colors.empty() || si >= static_cast<long>(sizes.size()))
            continue;
        const json &color = colors[static_cast<std::size_t>(ci) % colors.size()];
        row["color_id"] = color.value("id", json());
        row["color_name"] = color.value("name", json());
        row["size_id"] = sizes[static_cast<std::size_t>(si)].value("id", json());
        const char *figure = row.contains("stock") ? "stock" : "quantity";
        row["amount"] = money(numberOf(row.value(figure, json())) * price);
        detail.push_back(std::move(row));
    }
    json outSizes = json::array();
    for (const auto &s : sizes)
        outSizes.push_back(json{{"id", s.value("id", json())}});
    out["sizes"] = std::move(outSizes);
    out["detail"] = std::move(detail);
    for (const char *k : {"goods_id", "goods_code", "goods_name"})
        if (out.contains(k))
            out[k] = goods.value(k == std::string("goods_id") ? "id" : k == std::string("goods_code") ? "code" : "name", json());
    return out;
}

std::optional<ReportData> derivedReport(const std::string &derived, const std::string &entity, const json &body,
                                        const std::string &today, const RowsOf &rowsOf)
{
    if (derived == "statement") {
        const StatementDecl *decl = statementDecl(entity);
        if (!decl)
            return std::nullopt;
        Statement s = computeStatement(*decl, filterOf(body), rowsOf);
        return ReportData{std::move(s.rows), std::move(s.total)};
    }
    if (derived == "wholesales_by_customer")
        return wholesalesByCustomer(body, today, rowsOf);
    return std::nullopt;
}

std::optional<ExportedFile> statementExport(const std::string &statement, const json &body, const RowsOf &rowsOf,
                                            std::string &error)
{
    const StatementDecl *decl = statementDecl(statement);
    if (!decl) {
        error = "不支持导出: " + statement;
        return std::nullopt;
    }
    const json filter = filterOf(body);
    for (const char *key : decl->partyKeys)
        if (jsonText(filter.value(key, json())).empty()) {
            error = "缺少对账对象";
            return std::nullopt;
        }
    const Statement s = computeStatement(*decl, filter, rowsOf);
    const int dataType = std::clamp(intOf(body.value("data_type", json(0)), 0), 0, 2);

    QTextDocument doc;
    doc.setHtml(statementHtml(s, dataType));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QString::fromUtf8(decl->title));
        writer.setCreator(QStringLiteral("corvane-sandbox"));
        doc.print(&writer);
    }
    ExportedFile f;
    f.fileName = std::string(statement) + "_statement.pdf";
    f.content = bytes.toStdString();
    f.text = doc.toPlainText().toStdString();
    return f;
}

} // namespace sandbox
