#pragma once
// Server options ("option_setting.get") with their conversions, and the four local flags.
#include "utils/row.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct HttpOptions;

class OptionSetting
{
public:
    // The option record {content, ...}, or null.
    static QCoro::Task<Row> getOptionSetting(QString id);
    // One value per id, in the order of the ids.
    static QCoro::Task<Row> getOptionSettings(QStringList ids);
    // The contents of several options in one request, by id. The reply may hold the option records
    // {id, content} or the bare contents in the order of the ids; an id without a value is absent.
    static QCoro::Task<QHash<QString, Row>> getOptionContents(QStringList ids);
    static QHash<QString, Row> contentsById(const QStringList &ids, const Row &reply);
    // The record's content, or null without a record.
    static QCoro::Task<Row> getOptionSettingContent(QString id);
    // The content as a boolean, or none without content.
    static QCoro::Task<std::optional<bool>> getOptionSettingContentBool(QString id);
    // `title`: the option as the user knows it, which names the write ("保存选项（允许负库存）").
    static QCoro::Task<Row> setOptionSetting(QString id, QString content, QString title = {});
    // The same as the write `options` name (HttpOptions::write).
    static QCoro::Task<Row> setOptionSetting(QString id, QString content, QString title, HttpOptions options);
    // How a save of the option names it: "选项（打印必须审核）".
    static QString optionNamed(const QString &id, const QString &title);

    // True when the value's text, in lower case, is "true" or "1".
    static bool toBool(const Row &value);
    // The value's text as a decimal number (absent or unparsable: def), at least min, then
    // truncated to an integer.
    static qint64 toNum(const Row &value, double def, double min);
};

class OptionUtil
{
public:
    // Option id -> the last value read.
    static inline QHash<QString, Row> _options;

    // Asks the server every time; the content, or null.
    static QCoro::Task<Row> getOption(QString id);

    // Each getter converts `value` when given, else asks the server for the option.
    static QCoro::Task<int> getAutoSubmitMilliseconds(std::optional<Row> value = std::nullopt);
    static QCoro::Task<int> getDefaultPerPageRecordCount(std::optional<Row> value = std::nullopt);
    static QCoro::Task<bool> getFastInputBillGoods(std::optional<Row> value = std::nullopt);
    static QCoro::Task<bool> getInputGoodsAutoShowIodatas(std::optional<Row> value = std::nullopt);
    static QCoro::Task<bool> getGoodsListManualLoad(std::optional<Row> value = std::nullopt);
    static QCoro::Task<bool> getCustomerListManualLoad(std::optional<Row> value = std::nullopt);
    static QCoro::Task<bool> getSaleDistributeHideExpressMoney(std::optional<Row> value = std::nullopt);
    static QCoro::Task<bool> getSaleOutboundHideExpressMoney(std::optional<Row> value = std::nullopt);
    static QCoro::Task<bool> getSaleDistributeMustGteTodayWhenAdd(std::optional<Row> value = std::nullopt);
    static QCoro::Task<bool> getSaleDistributeChangeToTodayWhenSave(std::optional<Row> value = std::nullopt);

    // The ten common option ids, in the order initCommonOptions asks for them.
    static QStringList commonOptionIds();

    // Started, not awaited, at the end of every account selection: empties _options, then
    // loads the common options and reloads the row state colours side by side.
    static QCoro::Task<void> initOptions();
    static QCoro::Task<bool> initCommonOptions();

    // The row state colours are reloaded by the colour helper, which registers itself here
    // (the helper lives with the views' colours; this keeps the dependency one-way).
    static void setStateColorsReloader(std::function<QCoro::Task<void>()> reload);

    // Local flags (local store): true only for a stored boolean true; absent: the default.
    static bool getNonTipSound();
    static QCoro::Task<void> setNonTipSound(bool value);
    static bool getUseSystemFontScale();
    static QCoro::Task<void> setUseSystemFontScale(bool value);
    static bool getCacheImageEnabled();
    static QCoro::Task<void> setCacheImageEnabled(bool value);
    static bool getClearCacheImageWhenExitEnabled();
    static QCoro::Task<void> setClearCacheImageWhenExitEnabled(bool value);
};
