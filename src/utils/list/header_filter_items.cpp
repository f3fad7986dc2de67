/*
 * Works on filter and title items as JSON values; changes are returned as new items, which the
 * caller stores. A choice from the options goes through withOption. A choice on a picker page goes
 * through pickValue, which builds the arguments, awaits the page and hands its answer to
 * withPickerResult. requestFilter collects the current ids for the list request. Only pickValue
 * and openTitleItem use the Navigator, and both do nothing when none is installed.
 */
#include "utils/list/header_filter_items.h"

#include "utils/messages/navigator.h"

namespace HeaderFilterItems {

namespace {

// A missing, non-text or empty entry gives `def`, so an item may leave the entry out.
QString keyOr(const Row &obj, const char *key, const char *def)
{
    const Row &v = rowValue(obj, key);
    return v.is_string() && !v.get_ref<const std::string &>().empty() ? toQ(v.get<std::string>()) : QString::fromUtf8(def);
}

} // namespace

bool hasOptions(const Row &item)
{
    const Row &d = rowValue(item, "datas");
    return d.is_array() && !d.empty();
}

// Options win: an item with both `datas` and `tapParams` has no picker.
bool hasPicker(const Row &item) { return !hasOptions(item) && rowValue(item, "tapParams").is_object(); }

bool reloadsOnOption(const Row &item) { return !rowIsTrue(item, "nonReload"); }

Row withOption(Row item, const Row &option)
{
    if (!item.is_object())
        item = Row::object();
    item["currentId"] = rowValue(option, "id");
    item["name"] = rowValue(option, "name");
    return item;
}

bool isCurrentOption(const Row &item, const Row &option)
{
    const Row &cur = rowValue(item, "currentId");
    const Row &id = rowValue(option, "id");
    // Null is settled before the comparison as texts: it matches only another null.
    if (cur.is_null() || id.is_null())
        return cur.is_null() && id.is_null();
    return jsonText(cur) == jsonText(id);
}

Row pickerArguments(const Row &item)
{
    const Row &tap = rowValue(item, "tapParams");
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 1;
    Row selected = Row::array();
    // The text only serves to test for emptiness; the id itself is passed on with its JSON type.
    const QString current = jsonText(rowValue(item, "currentId"));
    if (!current.isEmpty())
        selected.push_back(rowValue(item, "currentId"));
    args["selectedItems"] = selected;
    const Row &filter = rowValue(tap, "filter");
    args["filter"] = filter.is_object() ? filter : Row::object();
    // Merged last, so the page's own entries win: {"selectType": 2} replaces the 1 set above, and
    // a "filter" here replaces tapParams.filter.
    const Row &extra = rowValue(tap, "arguments");
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            args[it.key()] = it.value();
    return args;
}

std::optional<Row> withPickerResult(const Row &item, const std::optional<Row> &result)
{
    if (!result || !result->is_object())
        return std::nullopt;
    Row out = item.is_object() ? item : Row::object();
    if (result->empty()) {
        out["currentId"] = kAllId;
        out["name"] = rowValue(item, "all_name");
        return out;
    }
    const Row &tap = rowValue(item, "tapParams");
    // Held in named strings because the c_str() pointers used below must stay valid during the
    // lookups.
    const std::string idField = keyOr(tap, "resIdField", "id").toStdString();
    const std::string nameField = keyOr(tap, "resNameField", "name").toStdString();
    out["currentId"] = jsonText(rowValue(*result, idField.c_str())).toStdString();
    out["name"] = jsonText(rowValue(*result, nameField.c_str())).toStdString();
    return out;
}

// `item` is taken by value so that the coroutine frame owns it; after the co_await, a reference to
// the caller's item could dangle.
QCoro::Task<std::optional<Row>> pickValue(Row item)
{
    Navigator *nav = Navigator::instance();
    if (!nav || !hasPicker(item))
        co_return std::nullopt;
    const QString route = keyOr(rowValue(item, "tapParams"), "pageName", "");
    if (route.isEmpty())
        co_return std::nullopt;
    // The call is its own statement: GCC 12 destroys temporaries of a co_await twice.
    const Row args = pickerArguments(item);
    QCoro::Task<std::optional<Row>> page = nav->push(route, args);
    const std::optional<Row> result = co_await std::move(page);
    co_return withPickerResult(item, result);
}

Row requestFilter(const Rows &items)
{
    Row filter = Row::object();
    for (const Row &item : items) {
        const Row &id = rowValue(item, "id");
        if (!id.is_string() || id.get_ref<const std::string &>().empty())
            continue;
        const Row &cur = rowValue(item, "currentId");
        if (cur.is_string() && cur.get_ref<const std::string &>() == kAllId)
            continue;
        // Only the "all" text is left out above; a null currentId still goes into the filter, as
        // null.
        filter[id.get<std::string>()] = cur;
    }
    return filter;
}

int titleItemIndex(const Rows &items, const QString &id)
{
    for (int i = 0; i < int(items.size()); ++i)
        if (rowText(items[size_t(i)], "id") == id)
            return i;
    return -1;
}

bool openTitleItem(const Row &item, const QString &currentId)
{
    if (rowText(item, "id") == currentId)
        return false;
    Navigator *nav = Navigator::instance();
    const QString route = rowText(item, "routeName");
    if (!nav || route.isEmpty())
        return false;
    // Anything but an object is replaced by an empty one, so the page gets an object in either
    // case.
    const Row &args = rowValue(item, "arguments");
    nav->pushReplacement(route, args.is_object() ? args : Row::object());
    return true;
}

} // namespace HeaderFilterItems
