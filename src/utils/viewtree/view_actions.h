#pragma once
// Actions of server-described views: the route actions that open pages through the Navigator,
// and the named operations of the page that shows the tree (its action map).
#include "utils/row.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace viewtree {

// One operation of the hosting page. Tap actions call it with null (no argument); custom actions
// with one object: the action's parameters with the event's entries laid over them.
using ViewAction = std::function<void(const Row &argument)>;
using ActionMap = std::map<QString, ViewAction>;

// A tap callback; a failure (an action object of the wrong shape) is reported through the
// returned flag instead of opening or calling anything.
using TapCallback = std::function<bool()>;
using EventCallback = std::function<bool(const Row &event)>;

namespace ParseWidgetHelper {

// Runs one action. Returns false when the parameters have the wrong JSON types (nothing is
// opened or called then); a missing or empty name, a route action without its page names and
// a name the map does not hold do nothing and return true.
bool execAction(const QString &name, const ActionMap &action, const Row &params);

// The tap callback of an action property, or nothing when the property is absent. The action
// object is read when the tap happens.
std::optional<TapCallback> parseOnTap(const Row *actionObject, const ActionMap &action);

// The event callback of a custom action property, or nothing when the property is absent, its
// "actionName" is missing or empty, or the map has no operation of that name.
std::optional<EventCallback> parseCustomAction(const Row *actionObject, const ActionMap &action);

// The route arguments of an opened page: the action's "arguments" with its "parameters" (texts)
// among them. The route table knows bare page names only, so parameters cannot ride on the name;
// a key that "arguments" holds itself keeps the argument's value. A page's route arguments are a
// map: arguments that are none (a list, a text) reach no page, and the parameters alone do.
Row routeArguments(const Row &arguments, const Row &parameters);

} // namespace ParseWidgetHelper

} // namespace viewtree
