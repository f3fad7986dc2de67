#pragma once
// What the search bars know and submit: their search modes and the submitted result.
#include <QList>
#include <QString>
#include <optional>

// One search mode of a search bar: the request filter key that receives the text, the caption
// of the mode drop-down, and the hint shown in the empty field while the mode is current.
struct MenuItemType {
    QString key;
    QString label;
    QString hint;
    bool operator==(const MenuItemType &) const = default;

    // The goods pickers and goods lists: 货号, 货品条码, 通用查询.
    static QList<MenuItemType> goodsSearchTypes();
    // The server-configured goods stock report: 通用, 货号, 条码.
    static QList<MenuItemType> goodsStockReportSearchTypes();
};

// What a search bar submits: the mode current when the text changed or was submitted (none when
// the bar has no modes) and the text.
struct CommonInputBarResult {
    std::optional<MenuItemType> itemType;
    QString text;

    // The filter key the text belongs under: the mode's key, "keywords" without a mode.
    QString filterKey() const;
    // The text alone without a mode, else the mode's key, " = " and the text.
    QString toString() const;
    bool operator==(const CommonInputBarResult &) const = default;
};
