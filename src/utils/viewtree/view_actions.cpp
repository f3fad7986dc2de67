/*
 * Turns the action objects of a server-described view into callbacks and runs them. parseOnTap
 * puts off reading the object until the tap, then passes it to execAction, which opens a page for
 * the five route names and otherwise calls the hosting page's own operation. parseCustomAction
 * looks its operation up at once and reaches the action map only, not the routes. Wrong JSON types
 * end in false before anything is opened or called.
 */
#include "utils/viewtree/view_actions.h"

#include "utils/messages/navigator.h"

namespace viewtree::ParseWidgetHelper {

namespace {

// A text parameter: missing counts as empty; another JSON type is a failure.
bool textParam(const Row &params, const char *key, QString &out)
{
    const Row &v = rowValue(params, key);
    if (v.is_null()) {
        out.clear();
        return true;
    }
    if (!v.is_string())
        return false;
    out = QString::fromStdString(v.get_ref<const std::string &>());
    return true;
}

// Null or missing takes the default; a value other than a JSON boolean, even "true" or 1, is
// refused.
bool flagParam(const Row &params, const char *key, bool def, bool &out)
{
    const Row &v = rowValue(params, key);
    if (v.is_null()) {
        out = def;
        return true;
    }
    if (!v.is_boolean())
        return false;
    out = v.get<bool>();
    return true;
}

// Accepts an object of texts only. One number or null among its entries refuses the whole object,
// and out is then left as it was.
bool parametersParam(const Row &params, Row &out)
{
    const Row &v = rowValue(params, "parameters");
    if (v.is_null()) {
        out = Row::object();
        return true;
    }
    if (!v.is_object())
        return false;
    for (const auto &[k, e] : v.items())
        if (!e.is_string())
            return false;
    out = v;
    return true;
}

QString stripQuery(const QString &route)
{
    const int q = route.indexOf(QLatin1Char('?'));
    return q < 0 ? route : route.left(q);
}

// Both names lose their query before they are compared, so a page opened as "/goods?id=1" counts
// as the same page as "/goods".
bool isCurrentRoute(Navigator *nav, const QString &pageName)
{
    return normalizeRouteName(stripQuery(nav->currentRoute())) == normalizeRouteName(stripQuery(pageName));
}

} // namespace

Row routeArguments(const Row &arguments, const Row &parameters)
{
    // Without parameters the arguments pass through unchanged, whatever their JSON type.
    if (!parameters.is_object() || parameters.empty())
        return arguments;
    Row merged = arguments.is_object() ? arguments : Row::object();
    for (const auto &[k, v] : parameters.items())
        if (!merged.contains(k))
            merged[k] = v;
    return merged;
}

bool execAction(const QString &name, const ActionMap &action, const Row &params)
{
    if (name.isEmpty())
        return true;
    const bool isRoute = name == QLatin1String("routeToNamed") || name == QLatin1String("routeOffAndToNamed")
        || name == QLatin1String("routeOffAllNamed") || name == QLatin1String("routeOffNamed")
        || name == QLatin1String("routeOffNamedUntil");
    if (!isRoute) {
        auto it = action.find(name);
        // An entry may hold an empty std::function; calling that would throw, so it is skipped
        // like an unknown name.
        if (it != action.end() && it->second)
            it->second(Row());
        return true;
    }

    QString pageName, untilPageName;
    Row parameters;
    bool preventDuplicates = true;
    // All four parameters are checked before anything happens, so a wrong type fails the action
    // even where the value is not used, such as untilPageName in routeToNamed.
    if (!textParam(params, "pageName", pageName) || !textParam(params, "untilPageName", untilPageName)
        || !flagParam(params, "preventDuplicates", true, preventDuplicates) || !parametersParam(params, parameters))
        return false;
    const Row arguments = routeArguments(rowValue(params, "arguments"), parameters);
    if (pageName.isEmpty())
        return true;
    Navigator *nav = Navigator::instance();
    // The page is the server's word: one this program has not is told rather than opened.
    if (!nav || !serverNamedRouteOpens(pageName))
        return true;
    const QString &route = pageName;

    if (name == QLatin1String("routeToNamed")) {
        if (preventDuplicates && isCurrentRoute(nav, pageName))
            return true;
        // The page is opened and not waited for; its result is not used.
        auto task = nav->push(route, arguments);
        Q_UNUSED(task);
    } else if (name == QLatin1String("routeOffAndToNamed")) {
        // The pop must come before the push; in the other order it would take away the page just
        // opened.
        nav->pop(std::nullopt);
        auto task = nav->push(route, arguments);
        Q_UNUSED(task);
    } else if (name == QLatin1String("routeOffAllNamed")) {
        nav->pushAndRemoveUntil(route, arguments, QString());
    } else if (name == QLatin1String("routeOffNamed")) {
        if (preventDuplicates && isCurrentRoute(nav, pageName))
            return true;
        nav->pushReplacement(route, arguments);
    } else { // routeOffNamedUntil
        // routeOffAllNamed calls the same method with an empty name, so an empty one must not get
        // through here: this action would turn into that one.
        if (untilPageName.isEmpty())
            return true;
        nav->pushAndRemoveUntil(route, arguments, untilPageName);
    }
    return true;
}

std::optional<TapCallback> parseOnTap(const Row *actionObject, const ActionMap &action)
{
    if (!actionObject || actionObject->is_null())
        return std::nullopt;
    // The callback outlives this call, so it owns copies of the object and the map instead of the
    // caller's pointer and reference.
    Row value = *actionObject;
    ActionMap map = action;
    return TapCallback([value = std::move(value), map = std::move(map)]() -> bool {
        const Row &nameValue = rowValue(value, "actionName");
        const Row &paramsValue = rowValue(value, "actionParams");
        if (!value.is_object() || !(nameValue.is_null() || nameValue.is_string()) || !(paramsValue.is_null() || paramsValue.is_object()))
            return false;
        const QString name = nameValue.is_string() ? QString::fromStdString(nameValue.get_ref<const std::string &>()) : QString();
        return execAction(name, map, paramsValue.is_null() ? Row::object() : paramsValue);
    });
}

std::optional<EventCallback> parseCustomAction(const Row *actionObject, const ActionMap &action)
{
    if (!actionObject || !actionObject->is_object())
        return std::nullopt;
    const Row &nameValue = rowValue(*actionObject, "actionName");
    if (!nameValue.is_string() || nameValue.get_ref<const std::string &>().empty())
        return std::nullopt;
    auto it = action.find(QString::fromStdString(nameValue.get_ref<const std::string &>()));
    if (it == action.end() || !it->second)
        return std::nullopt;
    Row params = rowValue(*actionObject, "actionParams");
    // The operation is copied into the callback, so later changes to the map do not reach it.
    ViewAction op = it->second;
    return EventCallback([params = std::move(params), op = std::move(op)](const Row &event) -> bool {
        if (!params.is_null() && !params.is_object())
            return false;
        Row merged = params.is_object() ? params : Row::object();
        // Event entries are written last and replace parameters of the same key: {"id": 1, "a": 2}
        // with the event {"id": 5} gives {"id": 5, "a": 2}.
        if (event.is_object())
            for (const auto &[k, v] : event.items())
                merged[k] = v;
        op(merged);
        return true;
    });
}

} // namespace viewtree::ParseWidgetHelper
