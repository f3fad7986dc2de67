#pragma once
// The view interpreter: server view trees (screens, list cards, list footers) become Qt views
// with their layout, styles and actions. Reading the JSON is the pure step of
// utils/viewtree/view_node.h; this is the building step.
#include "utils/viewtree/view_actions.h"
#include "utils/viewtree/view_node.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace viewtree {

// State of the views that keep some (fold views, period fields, charts ...), kept by the view that
// hosts a tree across its rebuilds. A state is keyed by the node's path, so it stays while the tree
// keeps its shape; a build drops the states of nodes that are gone.
class ViewStateStore
{
public:
    // The state under `key`, made by `init` when there is none (or it was of another type).
    template<class T>
    std::shared_ptr<T> state(const QString &key, const std::function<T()> &init)
    {
        auto &e = m_entries[key];
        e.touched = true;
        if (!e.value || e.type != std::type_index(typeid(T))) {
            e.value = std::make_shared<T>(init());
            e.type = std::type_index(typeid(T));
        }
        return std::static_pointer_cast<T>(e.value);
    }
    bool contains(const QString &key) const { return m_entries.count(key) > 0; }
    size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }
    // A build marks the states it uses; the others are dropped at its end.
    void beginBuild();
    void endBuild();

private:
    struct Entry {
        std::shared_ptr<void> value;
        std::type_index type = std::type_index(typeid(void));
        bool touched = false;
    };
    std::map<QString, Entry> m_entries;
};

// What every builder gets besides its node.
struct BuildContext {
    ActionMap actions;
    ViewStateStore *state = nullptr; // none: views start anew on every build
};

// Kinds of the format that are drawn by views written elsewhere ("CommonFlChart",
// "GoodsFlodColorSizeDatasWidget"): their authors register a factory. Until a kind is registered
// its nodes yield nothing, like kinds this build does not know.
using ExtraKindFactory = std::function<QWidget *(const Node &node, const BuildContext &context)>;
class ViewKindRegistry
{
public:
    // Registers (or replaces) the factory of a kind name. Only kinds of the format's kind table
    // are dispatched; a factory may throw MalformedViewTree for a value of the wrong type.
    static void registerKind(const QString &kind, ExtraKindFactory factory);
    static void unregisterKind(const QString &kind);
    static bool isRegistered(const QString &kind);
    static ExtraKindFactory factory(const QString &kind);
};

// The view of a tree, or nothing (null) when the tree is missing, empty, hidden, of an unknown
// kind or lacks what its kind requires. A malformed tree (a value of the wrong JSON type) gives
// the build-error view (ViewTreeErrorView) instead. The caller owns the view.
QWidget *parseWidget(const Row &tree, const ActionMap &action, ViewStateStore *state = nullptr);
// The views of a list of nodes in order, without the nodes that yield nothing; nothing when the
// list is missing. A malformed list gives one build-error view.
std::optional<std::vector<QWidget *>> parseWidgetList(const Row &list, const ActionMap &action, ViewStateStore *state = nullptr);

// Builds one parsed node (used by extra kinds for their nested nodes).
QWidget *buildNode(const NodePtr &node, const BuildContext &context);

// A view that shows a tree and keeps the state of its stateful views across rebuilds: the
// screen hosts and list cards put it where the tree goes. It shows an empty box when the tree
// yields nothing.
class ViewTreeHost : public QWidget
{
public:
    explicit ViewTreeHost(QWidget *parent = nullptr);
    void setActions(ActionMap actions);
    // Interprets the tree (again) and shows it.
    void setTree(const Row &tree);
    void rebuild();
    QWidget *view() const { return m_view; }
    ViewStateStore &stateStore() { return m_store; }
    bool malformed() const;

private:
    Row m_tree;
    ActionMap m_actions;
    ViewStateStore m_store;
    QPointer<QWidget> m_view;
};

} // namespace viewtree
