/*
 * Turns the server's description of the main screen into plain tab data and decides where a swipe
 * may land. Reading picks the flat or the keyed form first, then puts both through the same
 * checks, so a malformed list or index raises AppError. The index it yields is -1 when none is
 * given, which the swipe rule takes as no tab to skip.
 */
#include "utils/home/custom_main_ui.h"

#include "utils/http/app_error.h"

namespace {

QStringList textList(const Row &v)
{
    QStringList out;
    if (v.is_array())
        for (const Row &e : v)
            out << jsonText(e);
    return out;
}

} // namespace

CustomMainNavItem CustomMainNavItem::fromJson(const Row &map)
{
    CustomMainNavItem n;
    n.icon = rowText(map, "icon");
    n.name = rowText(map, "name");
    n.page = rowText(map, "page");
    n.use_add_bill_page_id = map.is_object() && map.contains("use_add_bill_page_id") && map["use_add_bill_page_id"] == true;
    if (map.is_object() && map.contains("args") && map["args"].is_object())
        n.args = map["args"];
    return n;
}

CustomMainUi readCustomMainUi(const Row &ui, const QString &customUiId)
{
    CustomMainUi out;
    const Row desc = ui.is_object() ? ui : Row::object();
    Row navItems = desc.value("nav_items", Row::array());
    Row toPage;
    // A top-level value that is empty or not a list also selects the keyed form, where absent
    // parts read as empty.
    if (navItems.is_array() && !navItems.empty()) {
        toPage = desc.value("to_page_index", Row());
    } else {
        out.keyed = true;
        const std::string key = customUiId.isEmpty() ? std::string("default") : customUiId.toStdString();
        const Row entry = desc.contains(key) && desc[key].is_object() ? desc[key] : Row::object();
        out.appIds = textList(entry.value("app_ids", Row::array()));
        out.cardIds = textList(entry.value("card_ids", Row::array()));
        navItems = entry.value("nav_items", Row::array());
        toPage = entry.value("to_page_index", Row());
    }
    // An explicit null counts as no tabs; anything else that is not a list is refused below.
    if (navItems.is_null())
        navItems = Row::array();
    if (!navItems.is_array())
        throw AppError::text(QStringLiteral("界面配置错误: nav_items 应为列表"));
    if (!toPage.is_null() && !toPage.is_number_integer())
        throw AppError::text(QStringLiteral("界面配置错误: to_page_index 应为整数"));
    out.toPageIndex = toPage.is_null() ? -1 : toPage.get<int>();
    for (const Row &m : navItems)
        out.navItems.push_back(CustomMainNavItem::fromJson(m));
    return out;
}

// With to-page tab 2, a swipe from 1 to 2 gives 3 among four tabs, but none among three, since 3
// is then past the end.
std::optional<int> resolveSwipe(int current, int target, int toPageIndex, int count)
{
    int c = target;
    if (toPageIndex >= 0) {
        if (c < current && c == toPageIndex)
            c -= 1;
        else if (c > current && c == toPageIndex)
            c += 1;
    }
    if (c < 0 || c >= count)
        return std::nullopt;
    return c;
}
