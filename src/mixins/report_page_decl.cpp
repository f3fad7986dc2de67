/*
 * Builds the data behind report pages from JSON rows: header filter items, totals, footers, drill
 * arguments and card texts. The item builders produce objects with an id, a label under "name" and
 * a "currentId"; the preset functions then find an item by place or id and overwrite those last
 * two, so they have to run on a list that is already built. The totals strip, the footer and the
 * card figures go through reportNumText, which makes a null value read "0" in all of them. The
 * functions keep no state between calls: results come from the arguments alone, and only the
 * presets change what they are given.
 */
#include "mixins/report_page_decl.h"

#include <algorithm>

#include "utils/cards/num_text.h"
#include "utils/util.h"

namespace {

// Shared by pickerItem and routeShopChoice, so that "nothing chosen" in a picker and the all-shops
// choice carry the same id.
const char *const kAll = "^#_all_#^";

Row choiceRow(const Row &id, const QString &name)
{
    Row o = Row::object();
    o["id"] = id;
    o["name"] = toStd(name);
    return o;
}

// Whatever Util::numValue does not turn into a number counts as 0. paywaySplit relies on this to
// drop a pay way whose value is missing.
double numberOf(const Row &value)
{
    const Row n = Util::numValue(value);
    return n.is_number() ? n.get<double>() : 0;
}

ReportCardLine line(const QString &label, const QString &value) { return ReportCardLine{label, value}; }

ReportCardLine figure(const Row &row, const char *key, const QString &label)
{
    return line(label, reportNumText(rowValue(row, key), ReportNumForm::Comma3));
}

ReportCardBlock block(ReportCardBlock::Layout layout, QList<QList<ReportCardLine>> columns)
{
    ReportCardBlock b;
    b.layout = layout;
    b.columns = std::move(columns);
    return b;
}

} // namespace

QString reportNumText(const Row &value, ReportNumForm form)
{
    // Tested before the form is looked at, so a missing figure reads "0" whichever form the caller
    // asks for.
    if (value.is_null())
        return QStringLiteral("0");
    switch (form) {
    case ReportNumForm::Comma3:
        return Util::formatNumComma3(numberOf(value));
    case ReportNumForm::Raw:
        return NumText::plain(value);
    case ReportNumForm::NumValue:
        return NumText::numValue(value);
    }
    // Reached only with a value outside the three enumerators.
    return {};
}

QStringList totalsStripValues(const TotalsStripDecl &decl, const Row &total)
{
    QStringList out;
    for (const TotalsStripCell &c : decl.cells) {
        const std::string key = toStd(c.key);
        // The key is read only once it is known to be there. A total that is no object, or lacks
        // the key, gives a null Row and so "0"; the result therefore keeps one text per cell, and
        // positions match decl.cells.
        out << reportNumText(total.is_object() && total.contains(key) ? total[key] : Row(), decl.form);
    }
    return out;
}

// ---------------------------------------------------------------- header items

namespace ReportItems {

Row choiceItem(const QString &id, const QList<Choice> &choices)
{
    Row item = Row::object();
    item["id"] = toStd(id);
    // The label and the current id both come from the first choice and must stay in step. Without
    // choices both are the empty text rather than null, and "datas" is an empty array.
    item["name"] = choices.isEmpty() ? Row("") : Row(toStd(choices.first().second));
    item["currentId"] = choices.isEmpty() ? Row("") : choices.first().first;
    Row datas = Row::array();
    for (const Choice &c : choices)
        datas.push_back(choiceRow(c.first, c.second));
    item["datas"] = std::move(datas);
    return item;
}

Row dateTypeItem(const QString &allLabel)
{
    // The order matters: choiceItem makes the first entry current, so the period starts as
    // "today". The last entry has a real, empty id, which lets applyDateTypePreset select it when
    // the route passes "".
    return choiceItem(QStringLiteral("date_type"),
                      {{"today", QStringLiteral("今天")},
                       {"yesterday", QStringLiteral("昨天")},
                       {"week", QStringLiteral("本周")},
                       {"month", QStringLiteral("本月")},
                       {"year", QStringLiteral("本年")},
                       {"7days", QStringLiteral("7日内")},
                       {"custom", QStringLiteral("自定义")},
                       {"", allLabel}});
}

Row orderItem(const QList<Choice> &choices) { return choiceItem(QStringLiteral("order_type"), choices); }

Row displayModeItem()
{
    Row item = choiceItem(QStringLiteral("display_mode"), {{"fold", QStringLiteral("折叠显示")}, {"unfold", QStringLiteral("展开显示")}});
    item["nonReload"] = true;
    return item;
}

Row pickerItem(const QString &id, const QString &allName, const QString &pageName, const Row &filter,
               const QString &resNameField, const Row &arguments, const QString &startLabel)
{
    Row item = Row::object();
    item["id"] = toStd(id);
    // Only the label shown at first is replaced by startLabel; "all_name" below keeps allName.
    // With allName "All" and startLabel "Brand", name is "Brand" and all_name is "All".
    item["name"] = toStd(startLabel.isEmpty() ? allName : startLabel);
    item["all_name"] = toStd(allName);
    item["currentId"] = kAll;
    Row tap = Row::object();
    tap["pageName"] = toStd(pageName);
    // Anything but an object becomes {}, so "filter" is an object in each picker. "arguments" is
    // handled differently: the key is left out when there is nothing to pass.
    tap["filter"] = filter.is_object() ? filter : Row::object();
    tap["resNameField"] = toStd(resNameField);
    if (arguments.is_object() && !arguments.empty())
        tap["arguments"] = arguments;
    item["tapParams"] = std::move(tap);
    return item;
}

Row enabledFilter()
{
    Row f = Row::object();
    f["state"] = 1;
    return f;
}

Row routeShopChoice(const Row &args)
{
    const Row &shopId = rowValue(args, "shop_id");
    // The result is then a null Row, not an item, so a caller has to test it before adding it to a
    // header list.
    if (shopId.is_null())
        return Row();
    const QString label = QStringLiteral("店铺:") + rowText(args, "shop_code");
    Row item = choiceItem(QStringLiteral("shop_id"), {{kAll, QStringLiteral("全部店铺")}, {shopId, label}});
    // choiceItem has just made the all-shops choice current. Id and label are both moved to the
    // route's shop; changing one alone would show one shop and filter by another.
    item["currentId"] = shopId;
    item["name"] = toStd(label);
    return item;
}

// The date item goes in first, which fits the dateItemIndex of 0 that ReportPageDecl::named sets.
// Putting an item before it would make applyDateTypePreset look at the wrong one.
std::function<Row()> dateOwnOrderDisplay(std::function<Rows()> own, QList<Choice> orders, int orderDefault)
{
    // Captured by value, because the returned function outlives this call and may run many times.
    // Each run builds its items afresh, so presets applied to one list do not show up in the next.
    return [own, orders, orderDefault] {
        Row list = Row::array();
        list.push_back(dateTypeItem());
        // An empty function means the page has no items of its own. own() returns its list by
        // value and the loop keeps that temporary alive, so the items can be moved out of it.
        if (own)
            for (Row &p : own())
                list.push_back(std::move(p));
        if (!orders.isEmpty()) {
            Row order = orderItem(orders);
            // An index out of range is pulled to the nearest choice: with three orders, 5 becomes
            // 2 and -1 becomes 0. The isEmpty test above is needed, since without choices the
            // upper bound would be -1, below the lower one, which std::clamp does not allow.
            const Choice &current = orders[std::clamp(orderDefault, 0, int(orders.size()) - 1)];
            order["currentId"] = current.first;
            order["name"] = toStd(current.second);
            list.push_back(std::move(order));
        }
        list.push_back(displayModeItem());
        return list;
    };
}

} // namespace ReportItems

// ---------------------------------------------------------------- footer

ReportFooterDecl ReportFooterDecl::fromCells(QList<ReportFooterCell> cells)
{
    ReportFooterDecl d;
    // Has to be set, as a fresh declaration starts as Kind::Count.
    d.kind = Kind::Cells;
    d.cells = std::move(cells);
    return d;
}

ReportFooterDecl ReportFooterDecl::plainCells(QList<ReportFooterCell> cells)
{
    ReportFooterDecl d = fromCells(std::move(cells));
    d.plain = true;
    return d;
}

ReportFooterDecl ReportFooterDecl::replyTotals(ReportFooterCell first, ReportNumForm others)
{
    ReportFooterDecl d;
    d.kind = Kind::ReplyTotals;
    // Only this one cell has a label of its own; reportFooterEntries uses its key to keep the same
    // figure from being listed again among the others.
    d.cells = {std::move(first)};
    d.totalsForm = others;
    return d;
}

QList<ReportFooterEntry> reportFooterEntries(const ReportFooterDecl &decl, const Row &total, int rptcount)
{
    QList<ReportFooterEntry> out;
    if (rptcount < 1)
        return out;
    // Here a cell whose key is absent from the total is left out, while the other kinds below show
    // it as "0". A key that is present but null still gives "0". With rptcount 3 the first entry
    // reads "共3条记录".
    if (decl.kind == ReportFooterDecl::Kind::Count) {
        out.append({QStringLiteral("共%1条记录").arg(rptcount), QString(), false});
        for (const ReportFooterCell &c : decl.cells)
            if (total.is_object() && total.contains(toStd(c.key)))
                out.append({c.label, reportNumText(total[toStd(c.key)], c.form), false});
        return out;
    }
    out.append({QStringLiteral("记录数: "), QString::number(rptcount), false});
    // Runs for Cells and ReplyTotals alike. For ReplyTotals it writes the one declared cell,
    // before the remaining keys are added.
    for (const ReportFooterCell &c : decl.cells)
        out.append({c.label, reportNumText(rowValue(total, toStd(c.key)), c.form), !decl.plain});
    if (decl.kind == ReportFooterDecl::Kind::ReplyTotals && total.is_object()) {
        // The declared cell is already in the list, so its key is skipped below. With first key
        // "amount" and a total of {amount: 10, cash: 4}, the entries are the record count, amount
        // under its declared label, and cash under its raw key.
        const std::string first = decl.cells.isEmpty() ? std::string() : toStd(decl.cells.first().key);
        for (auto it = total.begin(); it != total.end(); ++it)
            if (it.key() != first)
                out.append({toQ(it.key()), reportNumText(it.value(), decl.totalsForm), true});
    }
    return out;
}

// ---------------------------------------------------------------- drills

ReportDrill ReportDrill::periodAnd(QString label, QString route, const QList<std::pair<QString, QString>> &rowArgs)
{
    ReportDrill d;
    d.label = std::move(label);
    d.route = std::move(route);
    // Each period argument keeps its name: it is read from the header filter and passed to the
    // target report under the same key.
    for (const char *k : {"date_type", "begin_date", "end_date"})
        d.args.append({QString::fromLatin1(k), ReportDrillArg::From::Filter, QString::fromLatin1(k)});
    for (const auto &[name, key] : rowArgs)
        d.args.append({name, ReportDrillArg::From::Row, key});
    return d;
}

Row reportDrillArguments(const ReportDrill &drill, const Row &headerFilter, const Row &row)
{
    Row args = Row::object();
    for (const ReportDrillArg &a : drill.args) {
        const Row &source = a.from == ReportDrillArg::From::Filter ? headerFilter : row;
        // A key the source lacks is passed as null, not dropped, so each declared name is present
        // in the result. When two arguments share a name the later one wins; a row argument called
        // "date_type" would thus replace the one from the filter.
        args[toStd(a.name)] = rowValue(source, toStd(a.key));
    }
    return args;
}

// ---------------------------------------------------------------- title drop-down

Rows reportSiblingItems(const QList<ReportSibling> &family)
{
    Rows items;
    for (const ReportSibling &s : family) {
        Row e = Row::object();
        e["id"] = toStd(s.id);
        e["name"] = toStd(s.name);
        // The route is derived from the id: "rpt_x" gives "/client_rpt_x_page". A family member
        // therefore needs a page registered under that pattern.
        e["routeName"] = toStd(QStringLiteral("/client_") + s.id + QStringLiteral("_page"));
        e["arguments"] = Row::object();
        items.push_back(std::move(e));
    }
    return items;
}

int reportSiblingIndex(const Rows &items, const QString &id)
{
    // The first entry with the id wins; -1 tells the caller that the page is not in its family.
    for (size_t i = 0; i < items.size(); ++i)
        if (rowText(items[i], "id") == id)
            return int(i);
    return -1;
}

// The rest keeps its defaults: requests use the key as app id, and the footer is a plain record
// count until the page sets another.
ReportPageDecl ReportPageDecl::named(QString key, QString title, QString searchHint)
{
    ReportPageDecl d;
    d.key = std::move(key);
    d.title = std::move(title);
    d.searchHint = std::move(searchHint);
    d.dateItemIndex = 0;
    return d;
}

// ---------------------------------------------------------------- presets

void applyDateTypePreset(Row &items, int dateItemIndex, const Row &args)
{
    // Null counts as not given, but "" goes on and selects the choice with the empty id.
    if (!args.is_object() || !args.contains("date_type") || args["date_type"].is_null())
        return;
    // The index is checked as a signed int before the cast below, since a negative one would turn
    // into a huge size_t.
    if (!items.is_array() || dateItemIndex < 0 || dateItemIndex >= int(items.size()))
        return;
    // Compared as text, so the argument and the id need not have the same JSON type.
    // applyChoicePresets is stricter and compares the JSON values themselves.
    const QString wanted = jsonText(args["date_type"]);
    Row &item = items[size_t(dateItemIndex)];
    const Row &datas = rowValue(item, "datas");
    if (!datas.is_array())
        return;
    for (const Row &choice : datas) {
        if (jsonText(rowValue(choice, "id")) != wanted)
            continue;
        // Taken from the choice rather than from the argument, so the current id keeps the JSON
        // type the item was declared with.
        item["currentId"] = rowValue(choice, "id");
        item["name"] = rowValue(choice, "name");
        return;
    }
}

void applyArgPresets(Row &items, const QList<ReportArgPreset> &presets, const Row &args)
{
    if (!args.is_object() || !items.is_array())
        return;
    // Presets run in list order, so when two of them name the same item the later one with a given
    // argument decides. The value is not looked up in "datas": a picker has no choices to check it
    // against.
    for (const ReportArgPreset &p : presets) {
        const Row &value = rowValue(args, toStd(p.idArg));
        if (value.is_null())
            continue;
        // The conditional yields a temporary Row, which this reference keeps alive to the end of
        // the loop body.
        const Row &name = p.nameArg.isEmpty() ? Row() : rowValue(args, toStd(p.nameArg));
        for (Row &item : items) {
            if (rowText(item, "id") != p.itemId)
                continue;
            item["currentId"] = value;
            // The name argument comes first, then the id itself, then the text of a null Row when
            // idAsLabel is off. With id 7 and no name the label is "7".
            item["name"] = toStd(jsonText(name.is_null() ? (p.idAsLabel ? value : Row()) : name));
        }
    }
}

void applyChoicePresets(Row &items, const QList<ReportChoicePreset> &presets, const Row &args)
{
    if (!args.is_object() || !items.is_array())
        return;
    for (const ReportChoicePreset &p : presets) {
        const Row &value = rowValue(args, toStd(p.arg));
        // An argument that is not given leaves the item on the choice it already has.
        if (value.is_null())
            continue;
        for (Row &item : items) {
            if (rowText(item, "id") != p.itemId)
                continue;
            const Row &datas = rowValue(item, "datas");
            if (!datas.is_array())
                continue;
            // A value that matches no choice changes nothing, so an unknown route argument cannot
            // leave the item on an id it does not offer. The break ends only the search through
            // the choices; later items with the same id are still preset.
            for (const Row &choice : datas)
                if (rowValue(choice, "id") == value) {
                    item["currentId"] = value;
                    item["name"] = rowValue(choice, "name");
                    break;
                }
        }
    }
}

// ---------------------------------------------------------------- card content

namespace ReportCardTexts {

QString codeNameTitle(const Row &row, const QString &codeField, const QString &nameField)
{
    // The blank is added together with the name, so a title without a name field does not end in
    // one. Code "A01" and name "Shirt" give "A01 Shirt".
    QString title = codeField.isEmpty() ? QString() : jsonText(rowValue(row, toStd(codeField)));
    if (!nameField.isEmpty())
        title += QLatin1Char(' ') + jsonText(rowValue(row, toStd(nameField)));
    return title;
}

QString rankText(const Row &row, bool emptyWhenMissing)
{
    // Null covers both a row without the key and an explicit null; only then does emptyWhenMissing
    // matter. A rank that is present is shown either way.
    const Row &v = rowValue(row, "ordidx");
    if (v.is_null())
        return emptyWhenMissing ? QString() : QStringLiteral("0");
    return jsonText(v);
}

namespace {

// The unfolded sales figures in two columns, under a first line of each column when given:
// sold, returned and net, then with `showCost` the cost and the margin (left) and the profit.
ReportCardContent salesColumns(const Row &row, bool showCost, QList<ReportCardLine> left, QList<ReportCardLine> right)
{
    // Quantities go left and the matching amounts right in the same order, so line n of one column
    // belongs to line n of the other. A change to one side needs its counterpart. Lines passed in
    // stay on top because the figures are appended.
    left << figure(row, "sales_quantity", QStringLiteral("销售数: ")) << figure(row, "return_quantity", QStringLiteral("退货数: "))
         << figure(row, "fact_quantity", QStringLiteral("实销数: "));
    right << figure(row, "sales_amount", QStringLiteral("销售额: ")) << figure(row, "return_amount", QStringLiteral("退货额: "))
          << figure(row, "fact_amount", QStringLiteral("实销额: "));
    if (showCost) {
        // The left column gains two lines and the right one, so the margin has nothing beside it.
        // The margin is shown as the row holds it, without the number formatting of the other
        // figures.
        left << figure(row, "cost_amount", QStringLiteral("成本额: "))
             << line(QStringLiteral("毛利率: "), jsonText(rowValue(row, "gross_margin")));
        right << figure(row, "gross_profit", QStringLiteral("毛利: "));
    }
    return {block(ReportCardBlock::Layout::Ends, {left, right})};
}

} // namespace

ReportCardContent salesAnalyse(const Row &row, bool showCost, bool folded)
{
    // The folded card ignores showCost: cost, margin and profit appear only when unfolded.
    if (folded)
        return {block(ReportCardBlock::Layout::Ends, {{figure(row, "sales_quantity", QStringLiteral("销售数: "))},
                                                      {figure(row, "sales_amount", QStringLiteral("销售额: "))}})};
    return salesColumns(row, showCost, {}, {});
}

ReportCardContent salesDetail(const Row &row, bool showCost, bool folded, const QString &titleField,
                              const QString &titleLabel)
{
    // Both lines are built before the branch because both layouts use them: folded they sit above
    // the quantity and the amount, unfolded they head the left and the right column.
    const ReportCardLine date = line(QStringLiteral("日期: "), jsonText(rowValue(row, "bill_date")));
    const ReportCardLine key = line(titleLabel + QStringLiteral(": "), jsonText(rowValue(row, toStd(titleField))));
    if (folded)
        return {block(ReportCardBlock::Layout::TwoData, {{date, figure(row, "sales_quantity", QStringLiteral("销售数: "))},
                                                         {key, figure(row, "sales_amount", QStringLiteral("销售额: "))}})};
    return salesColumns(row, showCost, {date}, {key});
}

ReportCardContent profit(const Row &row, bool folded)
{
    using L = ReportCardBlock::Layout;
    // Every text ends with the empty suffix, so plain amounts get nothing added. With "%", 12.5
    // becomes "12.5%", a text already ending in "%" stays as it is, and a missing rate reads "0%".
    auto raw = [&](const char *key, const char *label, const char *suffix = "") {
        QString value = reportNumText(rowValue(row, key), ReportNumForm::Raw);
        // A rate that comes with its sign keeps one.
        if (!value.endsWith(QString::fromUtf8(suffix)))
            value += QString::fromUtf8(suffix);
        return line(QString::fromUtf8(label), value);
    };
    ReportCardContent out{block(L::Equal, {{raw("profit", "利润:")},
                                           {raw("cost_profit_rate", "成本利润率:", "%")},
                                           {raw("sales_profit_rate", "销售利润率:", "%")}})};
    // The second block repeats the three equal columns of the first, so the amounts line up under
    // the profit and the two rates.
    if (!folded)
        out.append(block(L::Equal, {{raw("purch_received_amount", "采购收货:"), raw("outbound_amount", "仓库出货:")},
                                    {raw("purch_return_amount", "采购退货:"), raw("return_amount", "收退货额:")},
                                    {raw("purch_fact_amount", "实际进货:"), raw("fact_sales_amount", "实际销售:")}}));
    return out;
}

std::pair<QList<ReportCardLine>, QList<ReportCardLine>> paywaySplit(const Row &row, const Row &paywaylist)
{
    std::pair<QList<ReportCardLine>, QList<ReportCardLine>> out;
    if (!paywaylist.is_array())
        return out;
    // Flips only after a pay way is really added, so skipped ones leave no gap. With cash 10, card
    // 0 and bank 5, cash goes left and bank goes right.
    bool left = true;
    for (const Row &way : paywaylist) {
        // Each list entry is both the key of the value in the row and the label shown.
        const QString name = jsonText(way);
        const Row &value = rowValue(row, toStd(name));
        if (numberOf(value) == 0)
            continue;
        (left ? out.first : out.second).append(line(name + QStringLiteral(": "), reportNumText(value, ReportNumForm::Comma3)));
        left = !left;
    }
    // The left side is filled first, so it is at most one line longer and a single empty line
    // evens the columns out. Three pay ways give two on the left and one plus the empty line on
    // the right.
    if (out.first.size() > out.second.size())
        out.second.append(line(QString(), QString()));
    return out;
}

namespace {

// Common body of receiptSum and receiptDetail, which differ only in withDate.
ReportCardContent receipt(const Row &row, const Row &paywaylist, bool folded, bool withDate)
{
    using L = ReportCardBlock::Layout;
    const ReportCardLine total = figure(row, "amount", QStringLiteral("总金额: "));
    // The date takes the left column and moves the total to the right one; without it the total is
    // the block's only column.
    ReportCardBlock head = withDate ? block(L::Ends, {{line(QStringLiteral("日期: "), jsonText(rowValue(row, "bill_date")))}, {total}})
                                    : block(L::Ends, {{total}});
    if (folded)
        return {head};
    // The pay ways are split only for an unfolded card. When none has a value, the second block is
    // still added, with two empty columns.
    auto [left, right] = paywaySplit(row, paywaylist);
    return {head, block(L::Ends, {left, right})};
}

} // namespace

ReportCardContent receiptSum(const Row &row, const Row &paywaylist, bool folded)
{
    return receipt(row, paywaylist, folded, false);
}

ReportCardContent receiptDetail(const Row &row, const Row &paywaylist, bool folded)
{
    return receipt(row, paywaylist, folded, true);
}

} // namespace ReportCardTexts
