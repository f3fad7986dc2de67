#pragma once
// What a goods entry panel is opened with, and the one way logic opens it. The panel edits a
// working copy of one goods entry and completes with the confirmed copy (none when the sheet was
// closed otherwise). The root window installs the widget panel; logic never includes a widget.
#include "utils/row.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct GoodsEntryPanelArgs {
    Row goodsItem = Row::object();
    QString priceField;
    QStringList priceFields;
    bool priceEditable = false;
    std::optional<double> discount;
    int inputStockType = -1;
    QString customerId;
    QString shopId;
    QString supplierId;
    bool showDeliveryDate = false;
    bool mustPositive = false;
    bool mustPriceInteger = false;
    // The record link of the title row (none when the label is empty) and its two methods.
    QString titleActionLabel;
    QString titleActionQueryApi;
    QString titleActionDetailApi;
    // A tap on the title: the caller fetches the goods again and answers with the new entry
    // (none: the panel keeps its copy).
    std::function<QCoro::Task<std::optional<Row>>()> reloadData;
    // Asked at 确认 with the entry as confirmed, before the panel closes: the rows (colour id, size
    // id) the bill refuses, which the check has told the user; the panel then stays open with
    // those cells marked, so nothing typed is lost. None, or nothing refused: the entry is taken.
    std::function<QList<QPair<QString, QString>>(const Row &entry)> checkEntry;
};

namespace GoodsEntryPanel {

using Opener = std::function<QCoro::Task<std::optional<Row>>(GoodsEntryPanelArgs)>;

// Opens the panel; without an installed panel nothing opens and the result is none.
QCoro::Task<std::optional<Row>> open(GoodsEntryPanelArgs args);
// The installer keeps the panel; an empty opener uninstalls.
void install(Opener opener);

// The unit price the panel starts from: the entry's `price`, else its value of `priceField`, or
// for "discount_price" the tag price times the discount rounded to 2 decimals; 0 when none; a
// whole number with mustPriceInteger (halves away from zero).
double startPrice(const Row &entry, const QString &priceField, std::optional<double> discount, bool mustPriceInteger);

// A party's discount as a bill holds it (customer_discount, supplier_discount, discount) for the
// panel and the picker: a value that is no number (absent, null, empty) is no discount, 1.
double partyDiscount(const Row &bill, const char *key);

// The title of the goods: name(code) with its year and season on one line while that has at most
// 18 characters; else two lines, the name and then the code, year and season.
QStringList titleLines(const Row &entry);

} // namespace GoodsEntryPanel
