/*
 * Maps a card id to everything needed to build its cards. describeCard splits a shop-mode ending
 * off the id, picks the family by comparing the base or the full id, and lets a builder fill one
 * settings row per card. The carousel families loop over the shared period table, and the others
 * produce a single row. An id that matches no branch comes back with family None, no settings and
 * no height.
 */
#include "utils/cards/card_registry.h"

#include <array>

namespace {

// One carousel position. The word goes into titles and help texts, dateType into the request, and
// sum decides whether sum_type is sent with it.
struct Period {
    const char *word;
    const char *dateType;
    bool sum;
    bool nonTarget;
    bool isAll;
};

// The order here is the carousel order. vipTotal() tests positions 0 and 4, and goodsClassSales()
// treats the last row specially, so inserting or moving a row means adjusting those tests.
constexpr std::array<Period, 6> kPeriods{{
    {"今天", "today", false, false, false},
    {"本周", "week", true, false, false},
    {"本月", "month", true, false, false},
    {"本年", "year", true, false, false},
    {"7天内", "7days", true, true, false},
    {"全部", "", true, false, true},
}};

QString q(const char *s) { return QString::fromUtf8(s); }

// The two keys are written only when true; for a reader of the settings a missing key means false.
void flags(Row &s, const Period &p)
{
    if (p.nonTarget)
        s["nonTarget"] = true;
    if (p.isAll)
        s["isAll"] = true;
}

// Arguments for the page a tap opens. They hold only the period and the shop mode; app_id and
// sum_type belong to the card's own query.
Row modeArgs(const char *dateType, int mode)
{
    Row a = Row::object();
    a["date_type"] = dateType;
    a["shop_mode"] = mode;
    return a;
}

Rows salesData(const QString &id, const ShopMode &m)
{
    Rows out;
    for (const Period &p : kPeriods) {
        Row s = Row::object();
        // For the first period and mode 1 the title is "今天零售业绩 - 自营". Without a mode ending the
        // suffix is empty and the title stops after "零售业绩".
        s["title"] = (q(p.word) + QStringLiteral("零售业绩") + m.suffix).toStdString();
        s["helpText"] = (QStringLiteral("显示") + m.word + QStringLiteral("店铺的") + q(p.word)
                         + QStringLiteral("零售业绩，横向滑动可以看其他业绩")).toStdString();
        s["queryApi"] = "rpt_sales_analyse.get";
        Row params = Row::object();
        params["date_type"] = p.dateType;
        if (p.sum)
            params["sum_type"] = "sum";
        // Sent in every case, so a card without a mode ending asks with shop_mode -1.
        params["shop_mode"] = m.value;
        // This is the full card id including any mode ending, not the base that describeCard
        // matched on.
        params["app_id"] = id.toStdString();
        s["queryParams"] = std::move(params);
        s["onTap"] = cardTap(QStringLiteral("/client_rpt_shop_sales_analyse_page"), modeArgs(p.dateType, m.value));
        flags(s, p);
        out.push_back(std::move(s));
    }
    return out;
}

Rows vipTotal()
{
    Rows out;
    for (size_t i = 0; i < kPeriods.size(); ++i) {
        const Period &p = kPeriods[i];
        Row s = Row::object();
        s["title"] = (q(p.word) + QStringLiteral("会员数据")).toStdString();
        // Only "今天" and "7天内" are named in the help text; the other four periods share the wording
        // without a period.
        const QString period = i == 0 || i == 4 ? q(p.word) : QString();
        s["helpText"] = (QStringLiteral("显示") + period + QStringLiteral("会员数据，横向滑动可以看其他数据")).toStdString();
        s["queryApi"] = "vip_total_data.card";
        Row params = Row::object();
        params["date_type"] = p.dateType;
        // Copied, not moved, because the same row is passed on as the tap arguments in the next
        // statement.
        s["queryParams"] = params;
        s["onTap"] = cardTap(QStringLiteral("/client_rpt_shop_vip_sum_page"), params);
        flags(s, p);
        out.push_back(std::move(s));
    }
    return out;
}

// One card over the last seven days; the query and the tap share the same parameters. Without a
// mode, shop_mode is left out altogether, which differs from passing -1: the wholesale trend omits
// it, while the retail trends pass whatever splitMode returned.
Row trend(const QString &title, const QString &help, const char *api, const char *yField, std::optional<int> mode,
          const QString &route)
{
    Row s = Row::object();
    s["title"] = title.toStdString();
    s["helpText"] = help.toStdString();
    s["queryApi"] = api;
    Row params = Row::object();
    params["date_type"] = "7days";
    if (mode)
        params["shop_mode"] = *mode;
    s["queryParams"] = params;
    s["xField"] = "name";
    s["yField"] = yField;
    s["onTap"] = cardTap(route, params);
    return s;
}

// Follows the same scheme as salesData(), with the class kind added to the titles and the query. A
// kind other than "brand" gets the word for category.
Rows goodsClassSales(const QString &id, const QString &kind, const ShopMode &m)
{
    const QString word = kind == QLatin1String("brand") ? QStringLiteral("品牌") : QStringLiteral("类别");
    Rows out;
    for (size_t i = 0; i < kPeriods.size(); ++i) {
        const Period &p = kPeriods[i];
        Row s = Row::object();
        s["className"] = kind.toStdString();
        s["title"] = (q(p.word) + word + QStringLiteral("零售业绩") + m.suffix).toStdString();
        s["helpText"] = (QStringLiteral("显示") + m.word + QStringLiteral("店铺的") + q(p.word) + word
                         + QStringLiteral("零售业绩，横向滑动可以看其他业绩")).toStdString();
        s["queryApi"] = "goods_class_sales_data.card";
        Row params = Row::object();
        params["date_type"] = p.dateType;
        if (p.sum)
            params["sum_type"] = "sum";
        params["shop_mode"] = m.value;
        params["app_id"] = id.toStdString();
        params["class_name"] = kind.toStdString();
        s["queryParams"] = std::move(params);
        s["onTap"] = cardTap(QStringLiteral("/client_rpt_goods_sales_rank_page"), modeArgs(p.dateType, m.value));
        flags(s, p);
        // Only the last period's settings carry class_name at the top level; the other cards have
        // it inside queryParams alone. className is set on all of them.
        if (i + 1 == kPeriods.size())
            s["class_name"] = kind.toStdString();
        out.push_back(std::move(s));
    }
    return out;
}

// Splits a mode ending off an id: "base-self_mode" -> ("base", 1).
std::pair<QString, int> splitMode(const QString &id)
{
    // Both endings are 10 characters long, hence the chop. If an ending changes, its number must
    // change with it, or the base will match no family.
    if (id.endsWith(QLatin1String("-self_mode")))
        return {id.chopped(10), 1};
    if (id.endsWith(QLatin1String("-join_mode")))
        return {id.chopped(10), 2};
    return {id, -1};
}

} // namespace

// Values other than 1 and 2 get an empty word, and the suffix then stays empty too, so titles have
// no dangling dash.
ShopMode shopModeOf(int mode)
{
    ShopMode m;
    m.value = mode;
    m.word = mode == 1 ? QStringLiteral("自营") : mode == 2 ? QStringLiteral("加盟") : QString();
    m.suffix = m.word.isEmpty() ? QString() : QStringLiteral(" - ") + m.word;
    return m;
}

Row cardTap(const QString &route, Row arguments)
{
    Row t = Row::object();
    t["route"] = route.toStdString();
    t["arguments"] = std::move(arguments);
    return t;
}

CardDescription describeCard(const QString &id, std::optional<double> height)
{
    CardDescription described;
    // Branches that compare base accept a mode ending; those that compare id do not.
    // "app_card_sales_trend-join_mode" becomes a trend with mode 2, while
    // "app_card_vip_total_data-self_mode" matches nothing and stays an unknown card.
    const auto [base, mode] = splitMode(id);
    const ShopMode m = shopModeOf(mode);
    if (base == QLatin1String("app_card_sales_data_card")) {
        described.family = CardFamily::SalesData;
        described.settings = salesData(id, m);
        described.height = height.value_or(230);
    } else if (id == QLatin1String("app_card_vip_total_data")) {
        described.family = CardFamily::VipTotal;
        described.settings = vipTotal();
        described.height = height.value_or(250);
    } else if (id == QLatin1String("app_card_sale_outbound_total_data")) {
        described.family = CardFamily::WholesaleTotals;
        Row s = Row::object();
        s["queryApi"] = "sales_total_data.card";
        s["helpText"] = "显示批发销售数据";
        Row args = Row::object();
        args["date_type"] = "today";
        s["onTap"] = cardTap(QStringLiteral("/client_rpt_wholesales_analyse_page"), args);
        // The height enters the settings only if the caller gave one. Otherwise described.height
        // stays unset as well and the card decides for itself.
        if (height)
            s["height"] = *height;
        described.settings.push_back(std::move(s));
        described.height = height;
    } else if (id == QLatin1String("app_card_sale_outbound_trend")) {
        described.family = CardFamily::Trend;
        described.settings.push_back(trend(QStringLiteral("近七天批发销售额"), QStringLiteral("显示近七天批发销售额"),
                                      "rpt_sale_outbound_trend.get", "amount", std::nullopt,
                                      QStringLiteral("/client_rpt_wholesales_analyse_page")));
        described.height = height.value_or(210);
    } else if (base == QLatin1String("app_card_sales_trend")) {
        described.family = CardFamily::Trend;
        // The mode goes in as a plain number here, so shop_mode is present even when it is -1.
        described.settings.push_back(trend(QStringLiteral("近七天零售额") + m.suffix,
                                      QStringLiteral("显示") + m.word + QStringLiteral("店铺的近七天零售额"),
                                      "rpt_sales_trend.get", "amount", mode,
                                      QStringLiteral("/client_rpt_shop_sales_analyse_page")));
        described.height = height.value_or(210);
    } else if (base == QLatin1String("app_card_sales_discount_trend")) {
        described.family = CardFamily::Trend;
        described.settings.push_back(trend(QStringLiteral("近七天零售折扣") + m.suffix,
                                      QStringLiteral("显示") + m.word + QStringLiteral("店铺的近七天零售折扣"),
                                      "rpt_sales_discount_trend.get", "discount", mode,
                                      QStringLiteral("/client_rpt_shop_sales_analyse_page")));
        described.height = height.value_or(210);
    } else if (base == QLatin1String("app_card_goods_class_sales_data-brand")
               || base == QLatin1String("app_card_goods_class_sales_data-category")) {
        described.family = CardFamily::GoodsClassSales;
        // The mode ending is already gone from base, so
        // "app_card_goods_class_sales_data-brand-join_mode" is still recognised as "brand", with
        // mode 2.
        const QString kind = base.endsWith(QLatin1String("brand")) ? QStringLiteral("brand") : QStringLiteral("category");
        described.settings = goodsClassSales(id, kind, m);
        described.height = height.value_or(230);
    } else if (id == QLatin1String("app_card_goods_stock") || id == QLatin1String("app_card_goods_stock-category")
               || id == QLatin1String("app_card_goods_stock-brand")) {
        described.family = CardFamily::GoodsStock;
        // The bare id has no kind: className and class_name are then empty and the title is just
        // "货品库存".
        const QString kind = id.endsWith(QLatin1String("-category")) ? QStringLiteral("category")
                             : id.endsWith(QLatin1String("-brand"))  ? QStringLiteral("brand")
                                                                     : QString();
        const QString word = kind == QLatin1String("brand")      ? QStringLiteral("品牌")
                             : kind == QLatin1String("category") ? QStringLiteral("类别")
                                                                 : QString();
        Row s = Row::object();
        s["className"] = kind.toStdString();
        s["title"] = (word + QStringLiteral("货品库存")).toStdString();
        s["queryApi"] = "goods_stock_data.card";
        Row params = Row::object();
        params["app_id"] = id.toStdString();
        params["class_name"] = kind.toStdString();
        s["queryParams"] = std::move(params);
        described.settings.push_back(std::move(s));
        described.height = 250; // the caller's height does not reach this family
    }
    return described;
}
