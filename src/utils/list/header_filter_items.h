#pragma once
// The quick choices at the top of list and report pages, as the JSON items the pages supply.
//
// Header filter item {id, name, all_name, currentId, datas: [{id, name}], tapParams, nonReload}:
// one filter key of the list request with its current value, chosen from the options in `datas`
// or, without options, on the picker page `tapParams` names. "^#_all_#^" as currentId means no
// restriction and is never sent. Every value is kept as the page gave it (ids as texts).
//
// Title drop-down item {id, name, routeName, arguments}: one report of a family of reports.
#include "utils/row.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace HeaderFilterItems {

inline constexpr char kAllId[] = "^#_all_#^";

// The item's options when `datas` is a non-empty list.
bool hasOptions(const Row &item);
// An item without options opens its picker page when it has `tapParams`.
bool hasPicker(const Row &item);
// Whether choosing an option reloads the list (`nonReload` not true).
bool reloadsOnOption(const Row &item);
// The item with an option chosen: currentId and name become the option's id and name.
Row withOption(Row item, const Row &option);
// Whether an option is the item's current choice (ids compared as texts).
bool isCurrentOption(const Row &item, const Row &option);

// The route arguments of the item's picker page: openType 1, selectType 1, selectedItems
// [currentId] (empty when currentId is empty), filter (tapParams.filter or {}), then every
// entry of tapParams.arguments over them.
Row pickerArguments(const Row &item);
// The item after its picker page closed with `result`: none when nothing changes (closed
// without a result); an empty record resets the item to "all" (currentId "^#_all_#^", name
// all_name); a record sets currentId and name from its resIdField ("id") and resNameField
// ("name") values, as texts.
std::optional<Row> withPickerResult(const Row &item, const std::optional<Row> &result);
// Opens the picker page through the installed Navigator and completes with withPickerResult.
// The item is copied: the caller stores the answer when it is still there to take it.
QCoro::Task<std::optional<Row>> pickValue(Row item);

// The request filter the items contribute: id to currentId for every item with an id whose
// currentId is not "^#_all_#^" (a later item with the same id wins). The caller adds the custom
// dates of its date item.
Row requestFilter(const Rows &items);

// Title drop-down: the index of the item with `id`, -1 when absent.
int titleItemIndex(const Rows &items, const QString &id);
// Opens the chosen report in place of the current page, unless it is the current one; returns
// whether it opened one.
bool openTitleItem(const Row &item, const QString &currentId);

} // namespace HeaderFilterItems
