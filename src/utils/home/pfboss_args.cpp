/*
 * Builds the dashboard's request filter and the arguments its targets open with, from the same
 * header choices and dates. The URL arguments start as the plain filter and gain preselections and
 * a readable summary only when the target carries a v2params object. A filter still on its "all"
 * value is left out of both. The functions keep no state, so the caller passes the current items
 * and dates each time.
 */
#include "utils/home/pfboss_args.h"

#include "utils/row.h"

#include <QStringList>

namespace {
// Must equal the default of PfBossFilterItem::currentId, or filters nobody touched would be sent
// as chosen ids.
const char *const kAll = "^#_all_#^";
std::string s(const QString &t) { return t.toStdString(); }
} // namespace

QList<PfBossFilterItem> pfbossFilterItems()
{
    auto item = [](const char *id, const char *nameField, const char *allName, const char *page, const char *listKey) {
        PfBossFilterItem i;
        i.id = QString::fromLatin1(id);
        i.nameField = QString::fromLatin1(nameField);
        i.allName = QString::fromUtf8(allName);
        i.pageName = QString::fromLatin1(page);
        i.listKey = QString::fromLatin1(listKey);
        i.name = i.allName;
        return i;
    };
    return {item("region_id", "region_name", "全部区域", "/client_region_list", "regions"),
            item("customer_id", "customer_name", "全部客户", "/customer_list", "customers"),
            item("goods_id", "goods_name", "全部货品", "/client_goods_list", "goodses"),
            item("supplier_id", "supplier_name", "全部厂商", "/client_supplier_list", "suppliers"),
            item("warehouse_id", "warehouse_name", "全部仓库", "/warehouse_list", "warehouses")};
}

Row pfbossFilter(const QList<PfBossFilterItem> &items, const QDate &begin, const QDate &end, bool ignoreDate)
{
    Row f = Row::object();
    for (const PfBossFilterItem &i : items) {
        // The id and its name are skipped together, so the request has no name without an id. A
        // customer chosen as "12" adds customer_id "12" and customer_name with the name shown.
        if (i.id.isEmpty() || i.currentId == QLatin1String(kAll))
            continue;
        f[s(i.id)] = s(i.currentId);
        f[s(i.nameField)] = s(i.name);
    }
    if (!ignoreDate) {
        f["begin_date"] = s(begin.toString(QStringLiteral("yyyy-MM-dd")));
        f["end_date"] = s(end.toString(QStringLiteral("yyyy-MM-dd")));
        f["date_type"] = "custom";
        f["date_type_name"] = "自定义";
    }
    f["state"] = "1";
    return f;
}

Row pfbossUrlArguments(const QList<PfBossFilterItem> &items, const QDate &begin, const QDate &end, const Row &target)
{
    const bool ignoreDate = target.is_object() && target.value("ignore_date_filter", Row()) == true;
    Row args = pfbossFilter(items, begin, end, ignoreDate);
    args["auto_reload"] = true;
    // Without v2params the plain filter is the whole answer, and filterText is not set at all.
    if (!target.is_object() || !target.contains("v2params") || !target["v2params"].is_object())
        return args;
    const Row &v2 = target["v2params"];
    QStringList texts;
    // The preselections hang on date_range: without it the filters below are not looked at and
    // filterText is empty.
    if (v2.contains("date_range") && !v2["date_range"].is_null()) {
        const QString b = begin.toString(QStringLiteral("yyyy-MM-dd"));
        const QString e = end.toString(QStringLiteral("yyyy-MM-dd"));
        const QString label = v2.contains("date_range-label") && v2["date_range-label"].is_string()
                                  ? QString::fromStdString(v2["date_range-label"].get<std::string>())
                                  : QStringLiteral("日期");
        texts << label + QStringLiteral(":") + b + QStringLiteral("至") + e;
        Row range = Row::object();
        range["dtype"] = 9;
        range["start"] = s(b);
        range["end"] = s(e);
        Row base = Row::object();
        // The value of date_range is itself the key the range is stored under: "bill_date" gives
        // base {"bill_date": {dtype, start, end}}. The range is written even when
        // ignore_date_filter removed the plain dates.
        base[s(jsonText(v2["date_range"]))] = range;
        Row custom = Row::object();
        custom["base"] = base;
        args["filterCustomSelectedDatas"] = custom;
        Row selected = Row::object();
        for (const PfBossFilterItem &i : items) {
            const std::string key = s(i.id);
            // A filter is passed on only if the target names its id with the value true and a
            // record is chosen; an absent key reads as null and is skipped.
            if (v2.value(key, Row()) != true || i.currentId == QLatin1String(kAll))
                continue;
            Row one = Row::object();
            one["id"] = s(i.currentId);
            // The report's chip names the chosen record, as its filter panel would.
            if (!i.name.isEmpty())
                one["name"] = s(i.name);
            // The selection is a list even for one record: customer "12" becomes customers: [{id:
            // "12", name: ...}].
            Row list = Row::array();
            list.push_back(one);
            selected[s(i.listKey)] = list;
            const std::string labelKey = key + "-label";
            const QString label = v2.contains(labelKey) && v2[labelKey].is_string() ? QString::fromStdString(v2[labelKey].get<std::string>()) : QString();
            texts << label + QStringLiteral(":") + rowNameOrId(one);
        }
        args["filterSelectedDatas"] = selected;
    }
    args["filterText"] = s(texts.join(QLatin1Char(';')));
    return args;
}

bool pfbossIsWebUrl(const QString &url)
{
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
}

// A stored 3 or " 3 " gives 5, "7" gives 7, and null, "7.5" or "abc" give 10. The lower bound is
// applied last, so zero and negative numbers also become 5.
int pfbossInterval(const Row &stored)
{
    bool ok = false;
    int v = 0;
    if (stored.is_number_integer()) {
        v = stored.get<int>();
        ok = true;
    } else if (stored.is_string()) {
        v = QString::fromStdString(stored.get<std::string>()).trimmed().toInt(&ok);
    }
    if (!ok)
        v = 10;
    return std::max(v, 5);
}
