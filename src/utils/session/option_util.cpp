/*
 * Reads and writes options on the server, converts their loosely typed contents to booleans and
 * integers, and keeps a few flags in the local store. A getter either converts a value handed to
 * it or requests the option first, so one batch request can feed all the common getters. The batch
 * matches values to options by position, which ties the id list to the order of the getter calls.
 * initOptions empties the shared _options and then runs the batch next to the registered colour
 * reload.
 */
#include "utils/session/option_util.h"

#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/session/local_store.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace {

std::function<QCoro::Task<void>()> &stateColorsReloader()
{
    // One slot for the process, handed out by reference: setStateColorsReloader assigns it and
    // initOptions calls it. It is empty until something registers.
    static std::function<QCoro::Task<void>()> reload;
    return reload;
}

bool localFlag(const char *key, bool def)
{
    const Row v = LocalStore::instance().value(QString::fromLatin1(key));
    // value() gives null both for an absent key and for a stored null, so contains() decides. With
    // a default of true, an absent key reads true, but a stored null reads false.
    if (v.is_null() && !LocalStore::instance().contains(QString::fromLatin1(key)))
        return def;
    return v.is_boolean() && v.get<bool>();
}

QCoro::Task<void> setLocalFlag(const char *key, bool value)
{
    co_await LocalStore::instance().setValue(QString::fromLatin1(key), Row(value));
}

QCoro::Task<bool> boolOption(QString id, std::optional<Row> value)
{
    // Only the request goes through getOption, which records the content in _options; a given
    // value is just converted.
    if (value)
        co_return OptionSetting::toBool(*value);
    co_return OptionSetting::toBool(co_await OptionUtil::getOption(id));
}

QCoro::Task<int> numOption(QString id, std::optional<Row> value, double def, double min)
{
    // (No co_await inside ?: here: GCC 12 destroys such temporaries twice.)
    Row v;
    if (value)
        v = *value;
    else
        v = co_await OptionUtil::getOption(id);
    // toNum can return up to 9.0e15, so the result is limited to the int range before the cast:
    // 3000000000 becomes 2147483647.
    const int n = static_cast<int>(std::clamp<qint64>(OptionSetting::toNum(v, def, min), INT_MIN, INT_MAX));
    // Replaces the raw content that getOption has just stored, so _options holds the converted
    // number: with a minimum of 50, a content of "30" is kept as 50.
    OptionUtil::_options.insert(id, Row(n));
    co_return n;
}

} // namespace

QCoro::Task<Row> OptionSetting::getOptionSetting(QString id)
{
    Row body = Row::object();
    body["id"] = toStd(id);
    ApiPostArgs args;
    args.data = std::move(body);
    co_return co_await HttpUtil::apiClientPost(QStringLiteral("option_setting.get"), std::move(args));
}

QCoro::Task<Row> OptionSetting::getOptionSettings(QStringList ids)
{
    Row list = Row::array();
    for (const QString &id : ids)
        list.push_back(toStd(id));
    Row body = Row::object();
    body["ids"] = std::move(list);
    ApiPostArgs args;
    args.data = std::move(body);
    co_return co_await HttpUtil::apiClientPost(QStringLiteral("option_setting.get"), std::move(args));
}

QCoro::Task<QHash<QString, Row>> OptionSetting::getOptionContents(QStringList ids)
{
    // The ids are a by-value parameter, so they outlive the wait and can still be matched with the
    // reply.
    const Row reply = co_await getOptionSettings(ids);
    co_return contentsById(ids, reply);
}

// For ids a, b, c and the reply ["1", null, {"id": "c", "content": "x"}] the result is a -> "1"
// and c -> "x"; b is absent. A reply that is not an array gives an empty result.
QHash<QString, Row> OptionSetting::contentsById(const QStringList &ids, const Row &reply)
{
    QHash<QString, Row> contents;
    if (!reply.is_array())
        return contents;
    for (std::size_t i = 0; i < reply.size(); ++i) {
        const Row &item = reply[i];
        // A record names its option; a bare value stands at its id's position.
        if (item.is_object() && item.contains("id")) {
            // A record without content is left out; it does not fall back to its position, because
            // its id has already settled which option it means.
            const Row &content = rowValue(item, "content");
            if (!content.is_null())
                contents.insert(jsonText(item["id"]), content);
        } else if (i < std::size_t(ids.size()) && !item.is_null()) {
            // An object without an "id" also lands here and is stored whole. Items beyond the last
            // id are ignored.
            contents.insert(ids[qsizetype(i)], item);
        }
    }
    return contents;
}

QCoro::Task<Row> OptionSetting::getOptionSettingContent(QString id)
{
    const Row record = co_await getOptionSetting(std::move(id));
    co_return rowValue(record, "content");
}

QCoro::Task<std::optional<bool>> OptionSetting::getOptionSettingContentBool(QString id)
{
    const Row content = co_await getOptionSettingContent(std::move(id));
    // Keeps "not set" apart from false, so the caller can apply its own default.
    if (content.is_null())
        co_return std::nullopt;
    co_return toBool(content);
}

QString OptionSetting::optionNamed(const QString &id, const QString &title) { return QStringLiteral("选项（%1）").arg(title.isEmpty() ? id : title); }

QCoro::Task<Row> OptionSetting::setOptionSetting(QString id, QString content, QString title)
{
    // The header only declares HttpOptions, so it could not be a default argument there; this
    // overload supplies the default options instead.
    return setOptionSetting(std::move(id), std::move(content), std::move(title), HttpOptions{});
}

QCoro::Task<Row> OptionSetting::setOptionSetting(QString id, QString content, QString title, HttpOptions options)
{
    Row body = Row::object();
    body["id"] = toStd(id);
    body["fields"] = Row::array();
    body["fields"].push_back("content");
    body["data"] = Row::object();
    body["data"]["content"] = toStd(content);
    ApiPostArgs args;
    args.data = std::move(body);
    args.options = std::move(options);
    // Set after the caller's options are moved in, so this name replaces a writeOf they may carry.
    args.options.writeOf = optionNamed(id, title);
    co_return co_await HttpUtil::apiClientPost(QStringLiteral("option_setting.set"), std::move(args));
}

bool OptionSetting::toBool(const Row &value)
{
    // Lower-casing accepts "TRUE" as well; texts such as "yes" or "2" give false.
    const QString t = jsonText(value).toLower();
    return t == QLatin1String("true") || t == QLatin1String("1");
}

// With a default of 500 and a minimum of 50, "120.9" gives 120, "abc" gives 500 and "10" gives 50.
// The minimum applies to the default too.
qint64 OptionSetting::toNum(const Row &value, double def, double min)
{
    double n = def;
    bool ok = false;
    const double parsed = jsonText(value).trimmed().toDouble(&ok);
    if (ok && std::isfinite(parsed))
        n = parsed;
    // Clamped so an absurd content cannot overflow the integer.
    return static_cast<qint64>(std::trunc(std::clamp(std::max(min, n), -9.0e15, 9.0e15)));
}

QCoro::Task<Row> OptionUtil::getOption(QString id)
{
    Row content = co_await OptionSetting::getOptionSettingContent(id);
    // A null content is stored too, so an entry means that the option was read, not that it has a
    // value. If the request throws, the earlier entry stays.
    _options.insert(id, content);
    co_return content;
}

QCoro::Task<int> OptionUtil::getAutoSubmitMilliseconds(std::optional<Row> value)
{
    // Without a usable content the result is 500; anything below 50 is raised to 50.
    co_return co_await numOption(QStringLiteral("auto_submit_milliseconds"), std::move(value), 500, 50);
}

QCoro::Task<int> OptionUtil::getDefaultPerPageRecordCount(std::optional<Row> value)
{
    // Without a usable content the result is 20; a content of "3" is raised to 5.
    co_return co_await numOption(QStringLiteral("default_perpage_record_count"), std::move(value), 20, 5);
}

QCoro::Task<bool> OptionUtil::getFastInputBillGoods(std::optional<Row> value)
{
    co_return co_await boolOption(QStringLiteral("fast_input_bill_goods"), std::move(value));
}

QCoro::Task<bool> OptionUtil::getInputGoodsAutoShowIodatas(std::optional<Row> value)
{
    co_return co_await boolOption(QStringLiteral("input_goods_auto_show_iodatas"), std::move(value));
}

QCoro::Task<bool> OptionUtil::getGoodsListManualLoad(std::optional<Row> value)
{
    co_return co_await boolOption(QStringLiteral("goods_list_manual_load"), std::move(value));
}

QCoro::Task<bool> OptionUtil::getCustomerListManualLoad(std::optional<Row> value)
{
    co_return co_await boolOption(QStringLiteral("customer_list_manual_load"), std::move(value));
}

QCoro::Task<bool> OptionUtil::getSaleDistributeHideExpressMoney(std::optional<Row> value)
{
    co_return co_await boolOption(QStringLiteral("sale_distribute_hide_express_money"), std::move(value));
}

QCoro::Task<bool> OptionUtil::getSaleOutboundHideExpressMoney(std::optional<Row> value)
{
    co_return co_await boolOption(QStringLiteral("sale_outbound_hide_express_money"), std::move(value));
}

QCoro::Task<bool> OptionUtil::getSaleDistributeMustGteTodayWhenAdd(std::optional<Row> value)
{
    co_return co_await boolOption(QStringLiteral("sale_distribute_must_gte_today_when_add"), std::move(value));
}

QCoro::Task<bool> OptionUtil::getSaleDistributeChangeToTodayWhenSave(std::optional<Row> value)
{
    co_return co_await boolOption(QStringLiteral("sale_distribute_change_to_today_when_save"), std::move(value));
}

QStringList OptionUtil::commonOptionIds()
{
    // The order is a contract with initCommonOptions, which reads the reply by index:
    // "goods_list_manual_load" stands at index 4 and is read with at(4). An id added or moved here
    // needs the same change there.
    return {QStringLiteral("auto_submit_milliseconds"),
            QStringLiteral("default_perpage_record_count"),
            QStringLiteral("fast_input_bill_goods"),
            QStringLiteral("input_goods_auto_show_iodatas"),
            QStringLiteral("goods_list_manual_load"),
            QStringLiteral("customer_list_manual_load"),
            QStringLiteral("sale_distribute_hide_express_money"),
            QStringLiteral("sale_outbound_hide_express_money"),
            QStringLiteral("sale_distribute_must_gte_today_when_add"),
            QStringLiteral("sale_distribute_change_to_today_when_save")};
}

QCoro::Task<bool> OptionUtil::initCommonOptions()
{
    const Row values = co_await OptionSetting::getOptionSettings(commonOptionIds());
    if (!values.is_array())
        throw AppError::text(HttpUtil::badReplyText());
    // A reply shorter than the id list yields null for the missing positions. Even that null
    // counts as a given value, so no getter sends a request of its own.
    auto at = [&values](size_t i) { return i < values.size() ? values[i] : Row(); };
    co_await getAutoSubmitMilliseconds(at(0));
    co_await getDefaultPerPageRecordCount(at(1));
    co_await getFastInputBillGoods(at(2));
    co_await getInputGoodsAutoShowIodatas(at(3));
    co_await getGoodsListManualLoad(at(4));
    co_await getCustomerListManualLoad(at(5));
    co_await getSaleDistributeHideExpressMoney(at(6));
    co_await getSaleOutboundHideExpressMoney(at(7));
    co_await getSaleDistributeMustGteTodayWhenAdd(at(8));
    co_await getSaleDistributeChangeToTodayWhenSave(at(9));
    co_return true;
}

QCoro::Task<void> OptionUtil::initOptions()
{
    // Emptied before the new requests start, so that no value read earlier remains if loading
    // fails.
    _options.clear();
    // Both start at once; each is awaited, so neither is left running unobserved.
    auto common = initCommonOptions();
    std::optional<QCoro::Task<void>> colors;
    // Calling the reloader already starts its task; without a registered one, only the common
    // options are loaded.
    if (stateColorsReloader())
        colors.emplace(stateColorsReloader()());
    std::exception_ptr failure;
    try {
        co_await common;
    } catch (...) {
        // Held back rather than thrown here, so that the colour reload is still awaited to its
        // end.
        failure = std::current_exception();
    }
    if (colors) {
        try {
            co_await *colors;
        } catch (...) {
            // When both fail, the failure of the common options is the one raised.
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void OptionUtil::setStateColorsReloader(std::function<QCoro::Task<void>()> reload)
{
    // Replaces an earlier registration. initOptions reads the slot as it starts, so a later
    // registration takes part only from the next call.
    stateColorsReloader() = std::move(reload);
}

bool OptionUtil::getNonTipSound() { return localFlag("non_tip_sound", false); }
QCoro::Task<void> OptionUtil::setNonTipSound(bool value) { return setLocalFlag("non_tip_sound", value); }
// The one flag here that is on when nothing is stored; the other three default to false.
bool OptionUtil::getUseSystemFontScale() { return localFlag("use_system_font_scale", true); }
QCoro::Task<void> OptionUtil::setUseSystemFontScale(bool value) { return setLocalFlag("use_system_font_scale", value); }
bool OptionUtil::getCacheImageEnabled() { return localFlag("cache_image_enabled", false); }
QCoro::Task<void> OptionUtil::setCacheImageEnabled(bool value) { return setLocalFlag("cache_image_enabled", value); }
bool OptionUtil::getClearCacheImageWhenExitEnabled() { return localFlag("clear_cache_image_when_exit_enabled", false); }
QCoro::Task<void> OptionUtil::setClearCacheImageWhenExitEnabled(bool value)
{
    return setLocalFlag("clear_cache_image_when_exit_enabled", value);
}
