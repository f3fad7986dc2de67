/*
 * Reads app tiles from JSON strictly and writes them back. The field helpers treat absent and null
 * alike and raise on a wrong type, with badField naming the key at fault. listFromJson runs each
 * entry through fromJson, so one bad tile fails the whole list. moreAppItem builds its tile in
 * code, without JSON.
 */
#include "models/app_item.h"

#include "utils/http/app_error.h"

namespace {

// Returns the error for the caller to throw, so the throw stands visibly at each check.
AppError badField(const char *key)
{
    return AppError::text(QStringLiteral("应用数据格式错误: %1").arg(QLatin1String(key)));
}

QString textField(const Row &json, const char *key)
{
    const Row &v = rowValue(json, key);
    if (v.is_null())
        return {};
    // Nothing is converted: a number 5 under "name" raises instead of becoming "5".
    if (!v.is_string())
        throw badField(key);
    return toQ(v.get<std::string>());
}

// No value stays distinct from 0, so toJson can write null for a size that was not given. Whole
// numbers pass too: 24 is read as 24.0.
std::optional<double> numberField(const Row &json, const char *key)
{
    const Row &v = rowValue(json, key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_number())
        throw badField(key);
    return v.get<double>();
}

} // namespace

AppItem AppItem::fromJson(const Row &json)
{
    // "item" is no key of the tile; it marks in the message that the entry itself isn't an object.
    if (!json.is_object())
        throw badField("item");
    AppItem item;
    item.id = textField(json, "id");
    item.icon_name = textField(json, "icon_name");
    item.icon_color = textField(json, "icon_color");
    item.icon_bk_color = textField(json, "icon_bk_color");
    item.icon_size = numberField(json, "icon_size");
    item.icon_radius = numberField(json, "icon_radius");
    item.name = textField(json, "name");
    item.value = textField(json, "value");
    item.text_color = textField(json, "text_color");
    item.tooltip = textField(json, "tooltip");
    item.app_page_name = textField(json, "app_page_name");
    const Row &args = rowValue(json, "route_arguments");
    // Absent or null arguments leave the member's default, an empty object.
    if (!args.is_null()) {
        if (!args.is_object())
            throw badField("route_arguments");
        item.route_arguments = args;
    }
    const Row &perms = rowValue(json, "perms");
    if (!perms.is_null()) {
        if (!perms.is_array())
            throw badField("perms");
        for (const Row &p : perms) {
            if (!p.is_string())
                throw badField("perms");
            item.perms.append(toQ(p.get<std::string>()));
        }
    }
    const Row &ignore = rowValue(json, "ignore_perm");
    if (!ignore.is_null()) {
        if (!ignore.is_boolean())
            throw badField("ignore_perm");
        item.ignore_perm = ignore.get<bool>();
    }
    return item;
}

// onTap has no key here, so a tile written and read back loses its callback and opens
// app_page_name.
Row AppItem::toJson() const
{
    Row j = Row::object();
    j["id"] = toStd(id);
    j["icon_name"] = toStd(icon_name);
    j["icon_color"] = toStd(icon_color);
    j["icon_bk_color"] = toStd(icon_bk_color);
    j["icon_size"] = icon_size ? Row(*icon_size) : Row();
    j["icon_radius"] = icon_radius ? Row(*icon_radius) : Row();
    j["name"] = toStd(name);
    j["value"] = toStd(value);
    j["text_color"] = toStd(text_color);
    j["tooltip"] = toStd(tooltip);
    j["app_page_name"] = toStd(app_page_name);
    // The member is public and may hold something else by now; writing an empty object then keeps
    // the result readable by fromJson, which refuses other non-null kinds.
    j["route_arguments"] = route_arguments.is_object() ? route_arguments : Row::object();
    Row p = Row::array();
    for (const QString &s : perms)
        p.push_back(toStd(s));
    j["perms"] = std::move(p);
    j["ignore_perm"] = ignore_perm;
    return j;
}

QList<AppItem> AppItem::listFromJson(const Row &json)
{
    QList<AppItem> items;
    // Null has to be let through before the array check, which would raise on it.
    if (json.is_null())
        return items;
    if (!json.is_array())
        throw badField("list");
    for (const Row &entry : json)
        items.append(fromJson(entry));
    return items;
}

AppItem AppItem::moreAppItem()
{
    // The id and the sizes stay unset, and with no onTap a tap opens the page named here.
    AppItem item;
    item.icon_name = QStringLiteral("widgets");
    item.name = QStringLiteral("更多应用");
    item.app_page_name = QStringLiteral("/all_app");
    item.perms = {QStringLiteral("all")};
    return item;
}
