#pragma once
// The price part of the goods picker's arguments, which every goods bill hands over alike.
#include "utils/row.h"

#include <QString>
#include <QStringList>

namespace GoodsPickerArgs {

// "priceField", "priceFields" and "priceEditable", in that order, after what args already holds.
inline void putPrices(Row &args, const QString &priceField, const QStringList &priceFields, bool priceEditable)
{
    args["priceField"] = toStd(priceField);
    Row fields = Row::array();
    for (const QString &f : priceFields)
        fields.push_back(toStd(f));
    args["priceFields"] = std::move(fields);
    args["priceEditable"] = priceEditable;
}

} // namespace GoodsPickerArgs
