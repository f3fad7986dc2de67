/*
 * Holds the one function that opens the entry panel, and works out the price, discount and title
 * it starts with. install stores the opener and open awaits it, so callers need no knowledge of
 * the widget behind it.
 */
#include "mixins/goods_entry_panel_args.h"

#include "utils/page_life.h"
#include "utils/text/decimal.h"

#include <cmath>

namespace GoodsEntryPanel {

namespace {

// Built on first use, so install may run at any point of start-up.
Opener &installed()
{
    static Opener opener;
    return opener;
}

} // namespace

void install(Opener opener)
{
    installed() = std::move(opener);
}

QCoro::Task<std::optional<Row>> open(GoodsEntryPanelArgs args)
{
    if (!installed())
        co_return std::nullopt;
    // A copy: the panel may install another opener while it runs.
    Opener opener = installed();
    std::optional<Row> confirmed = co_await ownerless(opener(std::move(args)));
    co_return confirmed;
}

double startPrice(const Row &entry, const QString &priceField, std::optional<double> discount, bool mustPriceInteger)
{
    std::optional<Decimal> p;
    // A null price counts as absent, but a price of 0 is kept.
    if (rowHas(entry, "price") && !rowValue(entry, "price").is_null()) {
        p = rowDecimal(entry, "price");
    } else if (priceField != QLatin1String("discount_price")) {
        if (rowHas(entry, toStd(priceField)))
            p = rowDecimal(entry, toStd(priceField));
    } else if (discount) {
        // Multiplied as decimals: 19.99 at 0.85 is 16.9915, giving 16.99.
        p = (rowDecimal(entry, "unit_price") * Decimal::fromDouble(*discount)).rounded(2);
    }
    Decimal value = p.value_or(Decimal());
    if (mustPriceInteger)
        value = value.rounded(0);
    return value.toDouble();
}

double partyDiscount(const Row &bill, const char *key)
{
    return rowDecimal(bill, key, Decimal(1)).toDouble();
}

QStringList titleLines(const Row &entry)
{
    QString one = rowText(entry, "name") + QLatin1Char('(') + rowText(entry, "code") + QLatin1Char(')');
    QStringList second{rowText(entry, "code")};
    for (const char *key : {"year_name", "season_name"})
        if (!rowText(entry, key).isEmpty()) {
            one += QLatin1Char(' ') + rowText(entry, key);
            second << rowText(entry, key);
        }
    // "Coat(A12) 2024 Summer" has 21 characters, so it becomes "Coat" and "A12 2024 Summer".
    if (one.size() <= 18)
        return {one};
    return {rowText(entry, "name"), second.join(QLatin1Char(' '))};
}

} // namespace GoodsEntryPanel
