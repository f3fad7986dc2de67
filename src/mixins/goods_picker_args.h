#pragma once
// What a goods bill hands the goods picker ("/client_bill_select_goods") besides the lines it
// holds. Every kind sends the same keys in the same order; a key the kind has no value for is not
// sent. The bill's part (`of`) is alike for every kind; a kind sets what only it knows: the place
// whose stock shows, whether stock shows, the stock input type, its party's discount.
#include "utils/row.h"

#include <QString>
#include <QStringList>
#include <optional>

class BillCommonCore;

struct GoodsPickerArgs {
    QString priceField;
    QStringList priceFields;
    bool priceEditable = false;
    std::optional<Row> discount;
    // The place whose stock shows: "warehouseId" (or "shopId") and its record's value.
    QString placeArg = QStringLiteral("warehouseId");
    std::optional<Row> place;
    std::optional<QString> customerId;
    std::optional<QString> supplierId;
    QString priceType;
    std::optional<bool> showNonSupplier;
    bool showStock = false;
    std::optional<int> inputStockType;
    std::optional<QString> billId;
    // The entry's title link (the kind's record link); sent when it has a label.
    QString titleActionLabel;
    QString titleActionQueryApi;
    QString titleActionDetailApi;
    std::optional<QString> mode;
    std::optional<bool> mustPositive;
    std::optional<bool> mustPriceInteger;
    bool showDeliveryDate = false; // sent when true
    // The picker's stock filter starts on 全部 ("stockFilterType": "") instead of its own default.
    bool allStockFilter = false;

    // The bill's part: its price fields, the price right, its id, the kind's record link and
    // delivery date, and what the bill's goods lookup asks prices with (inputExtraFilter): the
    // price type, the mode, the customer or the supplier with the party's discount, and whether
    // other suppliers' goods show.
    static GoodsPickerArgs of(const BillCommonCore &page, const QString &priceField, const QStringList &priceFields);

    // The keys after what `args` already holds, in their order.
    Row into(Row args = Row::object()) const;
};
