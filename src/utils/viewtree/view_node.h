#pragma once
// The typed form of a view tree: the JSON of the servers is read once, every property with its
// one JSON type, into nodes that the widget builder turns into views. Reading is pure and never
// throws: a tree with a value of the wrong JSON type comes back as malformed, with a message.
#include "utils/viewtree/view_values.h"

#include <map>
#include <memory>
#include <variant>

namespace viewtree {

// The kinds of the view tree format, in the order of the dispatch table.
enum class Kind {
    Scaffold, AppBar, ListView, SingleChildScrollView, GestureDetector, Text, AutoSizeText, Stack, Positioned,
    Column, Row, Wrap, IntrinsicHeight, IntrinsicWidth, Expanded, Container, ColoredBox, Padding, Card, Image,
    SizedBox, Divider, Spacer, VerticalDivider, InkWell, InkResponse, ElevatedButton, OutlinedButton, TextButton,
    IconButton, Icon, Tooltip, Markdown, DottedLine, QrImage, CommonChart, CommonFlChart,
    GoodsFlodColorSizeDatasWidget, IndexWidget, AvatarImage, FoldWidget, LabelValueRow, MySelectDateRangeField
};
inline constexpr int kKindCount = 43;

// The kind of a name, compared exactly; nothing for a name outside the table.
std::optional<Kind> kindFromName(const QString &name);
QString kindName(Kind kind);
// Whether the dispatcher hands the kind the host's action map.
bool kindTakesActions(Kind kind);

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// An enumerated name, kept as its index in its set.
struct EnumValue {
    int index = 0;
    bool operator==(const EnumValue &) const = default;
};

using PropValue = std::variant<std::monostate, bool, double, qint64, QString, QColor, std::vector<QColor>, Alignment,
                               EdgeInsets, BorderRadius, Border, ShapeBorder, BoxDecoration, BoxConstraints, TextStyle,
                               VisualDensity, QrEyeStyle, QrDataModuleStyle, QrEmbeddedImageStyle, QDate, EnumValue,
                               Row, NodePtr, std::vector<NodePtr>>;

struct Node {
    Kind kind = Kind::Text;
    // Where the node stands in its tree: the kinds and slots from the root ("Column/children.1:Text").
    // Views that keep state across rebuilds key it by this path, so the state stays while the tree
    // keeps its shape.
    QString path;
    std::map<std::string, PropValue, std::less<>> props;

    bool has(std::string_view key) const { return props.find(key) != props.end(); }
    template<class T>
    const T *get(std::string_view key) const
    {
        auto it = props.find(key);
        return it == props.end() ? nullptr : std::get_if<T>(&it->second);
    }
    std::optional<double> number(std::string_view key) const
    {
        const double *d = get<double>(key);
        return d ? std::optional<double>(*d) : std::nullopt;
    }
    double number(std::string_view key, double def) const { return number(key).value_or(def); }
    std::optional<qint64> whole(std::string_view key) const
    {
        const qint64 *i = get<qint64>(key);
        return i ? std::optional<qint64>(*i) : std::nullopt;
    }
    bool flag(std::string_view key, bool def) const
    {
        const bool *b = get<bool>(key);
        return b ? *b : def;
    }
    std::optional<QString> text(std::string_view key) const
    {
        const QString *s = get<QString>(key);
        return s ? std::optional<QString>(*s) : std::nullopt;
    }
    std::optional<QColor> color(std::string_view key) const
    {
        const QColor *c = get<QColor>(key);
        return c ? std::optional<QColor>(*c) : std::nullopt;
    }
    template<class E>
    std::optional<E> named(std::string_view key) const
    {
        const EnumValue *e = get<EnumValue>(key);
        return e ? std::optional<E>(static_cast<E>(e->index)) : std::nullopt;
    }
    template<class E>
    E named(std::string_view key, E def) const
    {
        return named<E>(key).value_or(def);
    }
    template<class T>
    std::optional<T> value(std::string_view key) const
    {
        const T *v = get<T>(key);
        return v ? std::optional<T>(*v) : std::nullopt;
    }
    NodePtr child(std::string_view key) const
    {
        const NodePtr *n = get<NodePtr>(key);
        return n ? *n : nullptr;
    }
    // The nodes of a list property that yield something (nothing when the list is missing).
    const std::vector<NodePtr> *children(std::string_view key) const { return get<std::vector<NodePtr>>(key); }
    // The raw JSON of an object, list, any-value or action property (nothing when absent).
    const Row *raw(std::string_view key) const { return get<Row>(key); }
};

// Bounds that keep a hostile tree from taking unbounded time or memory.
struct ParseLimits {
    int maxDepth = 64;      // nested nodes below the root
    int maxNodes = 20000;   // nodes in one tree
    int maxValueDepth = 64; // nesting inside raw values kept for actions, charts and goods cards
};

struct ParsedTree {
    NodePtr root;            // nothing when the tree yields nothing (or is malformed)
    bool malformed = false;  // a value of the wrong JSON type somewhere in the tree
    QString error;           // what was wrong, for the build-error placeholder
};

// Reads a tree. A missing (null) tree, an empty object, a hidden node, an unknown kind and a
// kind missing what it requires yield nothing; a value of the wrong JSON type, anywhere, makes
// the whole tree malformed.
ParsedTree parseViewTree(const Row &tree, const ParseLimits &limits = {});

// Reads a list of nodes (each element an object); the nodes that yield nothing are left out.
// `list` null gives an empty list and `missing` true.
struct ParsedList {
    std::vector<NodePtr> nodes;
    bool missing = false;
    bool malformed = false;
    QString error;
};
ParsedList parseViewTreeList(const Row &list, const ParseLimits &limits = {});

// The icon an icon name gives: the name itself when the icon table has it, "@scan", "@barcode" or
// "@service" for the application's drawn pictures; nothing for any other name.
std::optional<QString> iconGlyph(const QString &name);

} // namespace viewtree
