#pragma once
// The dashboard card registry's pure half: from a card id, the card family, the settings maps
// of its cards in carousel order and the box height. The widget half (cardWidget) only builds
// these. A tap is described, not bound: settings "onTap" is {"route", "arguments"}.
#include "utils/row.h"

#include <QString>
#include <optional>

enum class CardFamily {
    None,            // unknown id: an empty box
    SalesData,       // SalesDataCard, six periods
    VipTotal,        // VipTotalDataCard, six periods
    WholesaleTotals, // AnalysisCard1, bare (no box, no carousel)
    Trend,           // LineChartCard, one card
    GoodsClassSales, // GoodsClassSalesDataCard, six periods
    GoodsStock,      // GoodsStockDataCard, one card, always 250 high
};

struct CardDescription {
    CardFamily family = CardFamily::None;
    Rows settings;                 // one map per card, in carousel order
    std::optional<double> height;  // the box height (none: the card's own, wholesale totals only)
};

// Shop mode from the end of a card id: "" -> -1, "-self_mode" -> 1, "-join_mode" -> 2.
struct ShopMode {
    int value = -1;
    QString word;   // "", "自营", "加盟"
    QString suffix; // "" or " - " + word
};
ShopMode shopModeOf(int mode);

// `height`: the caller's height, else the family default.
CardDescription describeCard(const QString &id, std::optional<double> height = std::nullopt);

// Settings "onTap" of a route with arguments.
Row cardTap(const QString &route, Row arguments);
