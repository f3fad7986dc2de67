/*
 * Fetches the account set's client configuration once and spreads it over the static ClientConfig
 * fields that other code reads. The typed readers share one rule: a null value gives the default,
 * a value of another JSON type raises an error naming the key. initConfig sets the loaded flag
 * only after every field was taken, so a call that raised is followed by a fresh request.
 * customerDisplayName depends on one of these fields, so its result can change once the
 * configuration is in.
 */
#include "utils/session/client_config.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/row.h"

#include <climits>

namespace {

[[noreturn]] void wrongType(const char *key)
{
    throw AppError::text(QStringLiteral("客户端配置格式错误：%1").arg(QLatin1String(key)));
}

QString textOr(const Row &config, const char *key, const QString &def)
{
    const Row &v = rowValue(config, key);
    if (v.is_null())
        return def;
    if (!v.is_string())
        wrongType(key);
    return toQ(v.get<std::string>());
}

bool boolOr(const Row &config, const char *key, bool def)
{
    const Row &v = rowValue(config, key);
    if (v.is_null())
        return def;
    if (!v.is_boolean())
        wrongType(key);
    return v.get<bool>();
}

// One element that is not a string refuses the whole list; nothing is skipped or converted.
QStringList listOrEmpty(const Row &config, const char *key)
{
    const Row &v = rowValue(config, key);
    if (v.is_null())
        return {};
    if (!v.is_array())
        wrongType(key);
    QStringList out;
    for (const Row &item : v) {
        if (!item.is_string())
            wrongType(key);
        out.append(toQ(item.get<std::string>()));
    }
    return out;
}

QMap<QString, QString> mapOrEmpty(const Row &config, const char *key)
{
    const Row &v = rowValue(config, key);
    if (v.is_null())
        return {};
    if (!v.is_object())
        wrongType(key);
    // QMap sorts by key, so the order of the server's object is not kept.
    QMap<QString, QString> out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it.value().is_string())
            wrongType(key);
        out.insert(toQ(it.key()), toQ(it.value().get<std::string>()));
    }
    return out;
}

// Unlike the other readers this one has no default: on null, zero, a negative or a number above
// INT_MAX, `target` keeps the value it had. 360 is taken, 0 is ignored, and 360.5 or "360" raises.
void positiveWidth(const Row &config, const char *key, int *target)
{
    const Row &v = rowValue(config, key);
    if (v.is_null())
        return;
    if (!v.is_number_integer())
        wrongType(key);
    const qint64 w = v.get<qint64>();
    if (w > 0 && w <= INT_MAX)
        *target = static_cast<int>(w);
}

// Assigns in order and stops at the first wrong type; the fields before it already hold the new
// values.
void applyConfig(const Row &c)
{
    ClientConfig::priceNames = mapOrEmpty(c, "price_names");
    ClientConfig::saleOutboundMenuPrices = listOrEmpty(c, "sale_outbound_menu_prices");
    ClientConfig::saleInboundReturnMenuPrices = listOrEmpty(c, "sale_inbound_return_menu_prices");
    ClientConfig::purchaseInboundMenuPrices = listOrEmpty(c, "purchase_inbound_menu_prices");
    ClientConfig::purchaseOutboundReturnMenuPrices = listOrEmpty(c, "purchase_outbound_return_menu_prices");
    ClientConfig::saleOutboundDefaultPrice = textOr(c, "sale_outbound_default_price", QStringLiteral("puprice"));
    ClientConfig::saleInboundReturnDefaultPrice = textOr(c, "sale_inbound_return_default_price", QStringLiteral("puprice"));
    ClientConfig::customerAbbrevAsName = boolOr(c, "customer_abbrev_as_name", false);
    ClientConfig::wxvipQrcodeJumpUrl = textOr(c, "wxvip_qrcodejumpurl", QString());
    ClientConfig::notBalancePriceGetFromGoods = boolOr(c, "not_balance_price_get_from_goods", false);
    positiveWidth(c, "bill_preview_vertical_width", &ClientConfig::billPreviewVerticalWidth);
    positiveWidth(c, "bill_preview_horizontal_width", &ClientConfig::billPreviewHorizontalWidth);
}

} // namespace

QCoro::Task<void> ClientConfig::initConfig()
{
    if (configLoaded)
        co_return;
    const Row config = co_await HttpUtil::apiClientPost(QStringLiteral("config.get"));
    // A null reply leaves the fields and the flag untouched, so the next call asks again.
    if (config.is_null())
        co_return;
    if (!config.is_object())
        throw AppError::text(HttpUtil::badReplyText());
    applyConfig(config);
    configLoaded = true;
}

QString customerDisplayName(const Row &row)
{
    if (ClientConfig::customerAbbrevAsName) {
        // An empty abbreviation falls through to the full name.
        const QString abbrev = rowText(row, "abbrev");
        if (!abbrev.isEmpty())
            return abbrev;
    }
    return rowText(row, "name");
}
