/*
 * Reads a server's JSON description of a view into a tree of typed nodes. parseViewTree and
 * parseViewTreeList each start a Parser, whose node() picks the kind, walks that kind's schema and
 * has read() convert one property at a time; child views lead back into node() one level deeper. A
 * view that is hidden, unknown or lacks something it needs is left out quietly, while a value of
 * the wrong shape or a passed limit throws MalformedViewTree and gives up the whole result. The
 * entry functions turn that exception into a flag and an error text.
 */
#include "utils/viewtree/view_node.h"

#include <QHash>
#include <QSet>

#ifndef VIEWTREE_STANDALONE
#include "utils/theme/icon_util.h"
#endif

namespace viewtree {

namespace H = ParseWidgetHelper;

namespace {

// The position of a name is the integer value of its Kind, in both directions: kindName indexes
// this array and kindFromName numbers its entries. A new kind must therefore take the same place
// here as in the enum, or the names after it shift to the wrong kinds.
constexpr const char *kKindNames[kKindCount] = {
    "Scaffold", "AppBar", "ListView", "SingleChildScrollView", "GestureDetector", "Text", "AutoSizeText", "Stack",
    "Positioned", "Column", "Row", "Wrap", "IntrinsicHeight", "IntrinsicWidth", "Expanded", "Container", "ColoredBox",
    "Padding", "Card", "Image", "SizedBox", "Divider", "Spacer", "VerticalDivider", "InkWell", "InkResponse",
    "ElevatedButton", "OutlinedButton", "TextButton", "IconButton", "Icon", "Tooltip", "Markdown", "DottedLine",
    "QrImage", "CommonChart", "CommonFlChart", "GoodsFlodColorSizeDatasWidget", "IndexWidget", "AvatarImage",
    "FoldWidget", "LabelValueRow", "MySelectDateRangeField"};

// How one property is read.
enum class F {
    // The forms in these first rows have their own readers in Parser::read. Whole and Integer are
    // separate forms with separate readers, and Shape is the one form that node() handles itself.
    Text, Number, Whole, Integer, Flag, Object, List, Any, Color, ColorList, Alignment, AlignmentDir, EdgeInsets,
    BorderRadius, Border, Shape, Decoration, Constraints, TextStyle, VisualDensity, QrEye, QrData, QrEmbedded, Date,
    IconName, Node, AppBarNode, NodeList, Action, WholeList,
    // From here on each form stands for one enumeration and goes through enumValue. A new form
    // needs its own case in Parser::read; without one the property would be read as having no
    // value and silently vanish.
    Clip, TextDir, Overflow, Axis, Drag, Keyboard, StackFit, MainSize, VertDir, Baseline, WidthBasis, HitTest,
    Highlight, Repeat, BorderStyle, ListItem, WrapCross, QrVersion, QrLevel, MainAlign, CrossAlign, WrapAlign,
    TextAlign, BoxFit, Physics, Fab
};

// One line of a schema: the JSON key, which is also the key in Node::props, and the way its value
// is read. The key is a bare pointer, so it has to be a string literal or something else that
// lives as long as the table.
struct PropRule {
    const char *key;
    F form;
};
using Schema = std::vector<PropRule>;

// Joins shared and own properties in the order given. Repeated keys are not merged, so a key named
// in two parts would be read twice and the later reading would replace the first.
Schema concat(std::initializer_list<Schema> parts)
{
    Schema s;
    for (const auto &p : parts)
        s.insert(s.end(), p.begin(), p.end());
    return s;
}

// Gives the properties a kind understands; node() looks at these keys only, so other keys in the
// JSON have no effect unless node() asks for them by name, as it does with "hidden", "widget" and
// "shape_params". The table is built once, on the first call, and the returned reference stays
// valid for the rest of the run.
const Schema &schemaOf(Kind kind)
{
    static const std::vector<Schema> table = [] {
        // One slot per kind, empty at first. CommonChart gets no entry below and keeps the empty
        // schema, which is never consulted because node() drops that kind earlier.
        std::vector<Schema> t(kKindCount);
        // Shared by Text and AutoSizeText, which differ only in the properties added to it further
        // down. A change here reaches both kinds.
        const Schema textCommon = {{"text", F::Text},          {"style", F::TextStyle},   {"textAlign", F::TextAlign},
                                   {"textDirection", F::TextDir}, {"softWrap", F::Flag},  {"overflow", F::Overflow},
                                   {"textScaleFactor", F::Number}, {"maxLines", F::Whole}, {"width", F::Number},
                                   {"height", F::Number},      {"padding", F::EdgeInsets}, {"margin", F::EdgeInsets},
                                   {"expanded", F::Flag}};
        // InkResponse takes everything InkWell does and adds two properties, so it is built from
        // this list.
        const Schema inkWell = {{"child", F::Node},          {"onTap", F::Action},        {"radius", F::Number},
                                {"borderRadius", F::BorderRadius}, {"customBorder", F::Border}, {"focusColor", F::Color},
                                {"hoverColor", F::Color},    {"highlightColor", F::Color}, {"splashColor", F::Color},
                                {"enableFeedback", F::Flag}, {"excludeFromSemantics", F::Flag},
                                {"canRequestFocus", F::Flag}, {"autofocus", F::Flag}};
        const Schema button = {{"child", F::Node}, {"onPressed", F::Action}, {"autofocus", F::Flag}, {"clipBehavior", F::Clip}};
        const Schema flexBox = {{"children", F::NodeList},     {"mainAxisAlignment", F::MainAlign},
                                {"crossAxisAlignment", F::CrossAlign}, {"mainAxisSize", F::MainSize},
                                {"textDirection", F::TextDir}, {"verticalDirection", F::VertDir},
                                {"textBaseline", F::Baseline}};
        const Schema divider = {{"thickness", F::Number}, {"indent", F::Number}, {"endIndent", F::Number}, {"color", F::Color}};
        // Entries are placed by the kind's number, so the order of the calls below does not
        // matter; a second call for the same kind would replace the first.
        auto set = [&](Kind k, Schema s) { t[int(k)] = std::move(s); };
        set(Kind::Scaffold, {{"appBar", F::AppBarNode}, {"body", F::Node}, {"floatingActionButton", F::Node},
                             {"floatingActionButtonLocation", F::Fab}, {"persistentFooterButtons", F::NodeList},
                             {"drawer", F::Node}, {"endDrawer", F::Node}, {"bottomNavigationBar", F::Node},
                             {"bottomSheet", F::Node}, {"backgroundColor", F::Color}, {"primary", F::Flag},
                             {"drawerDragStartBehavior", F::Drag}, {"extendBody", F::Flag},
                             {"extendBodyBehindAppBar", F::Flag}, {"drawerScrimColor", F::Color},
                             {"drawerEdgeDragWidth", F::Number}, {"drawerEnableOpenDragGesture", F::Flag},
                             {"endDrawerEnableOpenDragGesture", F::Flag}, {"resizeToAvoidBottomInset", F::Flag},
                             {"restorationId", F::Text}});
        set(Kind::AppBar, {{"leading", F::Node}, {"automaticallyImplyLeading", F::Flag}, {"title", F::Node},
                           {"actions", F::NodeList}, {"flexibleSpace", F::Node}, {"bottom", F::AppBarNode},
                           {"elevation", F::Number}, {"scrolledUnderElevation", F::Number}, {"shadowColor", F::Color},
                           {"surfaceTintColor", F::Color}, {"backgroundColor", F::Color}, {"foregroundColor", F::Color},
                           {"primary", F::Flag}, {"centerTitle", F::Flag}, {"excludeHeaderSemantics", F::Flag},
                           {"titleSpacing", F::Number}, {"toolbarOpacity", F::Number}, {"bottomOpacity", F::Number},
                           {"toolbarHeight", F::Number}, {"leadingWidth", F::Number},
                           {"toolbarTextStyle", F::TextStyle}, {"titleTextStyle", F::TextStyle}});
        // The scrolling properties that ListView and SingleChildScrollView have in common; only
        // the first takes a list of children, the second a single child.
        const Schema scrollCommon = {{"scrollDirection", F::Axis}, {"reverse", F::Flag}, {"primary", F::Flag},
                                     {"physics", F::Physics}, {"padding", F::EdgeInsets}, {"dragStartBehavior", F::Drag},
                                     {"keyboardDismissBehavior", F::Keyboard}, {"restorationId", F::Text},
                                     {"clipBehavior", F::Clip}};
        set(Kind::ListView, concat({scrollCommon,
                                    {{"children", F::NodeList}, {"shrinkWrap", F::Flag}, {"itemExtent", F::Number},
                                     {"prototypeItem", F::Node}, {"addAutomaticKeepAlives", F::Flag},
                                     {"addRepaintBoundaries", F::Flag}, {"addSemanticIndexes", F::Flag},
                                     {"cacheExtent", F::Number}, {"semanticChildCount", F::Whole}}}));
        set(Kind::SingleChildScrollView, concat({scrollCommon, {{"child", F::Node}}}));
        set(Kind::GestureDetector, {{"child", F::Node}, {"onTap", F::Action}, {"behavior", F::HitTest},
                                    {"excludeFromSemantics", F::Flag}, {"dragStartBehavior", F::Drag}});
        set(Kind::Text, concat({textCommon, {{"textWidthBasis", F::WidthBasis}}}));
        set(Kind::AutoSizeText, concat({textCommon, {{"minFontSize", F::Number}, {"maxFontSize", F::Number}}}));
        set(Kind::Stack, {{"children", F::NodeList}, {"alignment", F::AlignmentDir}, {"textDirection", F::TextDir},
                          {"fit", F::StackFit}, {"clipBehavior", F::Clip}, {"width", F::Number}, {"height", F::Number},
                          {"expanded", F::Flag}});
        set(Kind::Positioned, {{"child", F::Node}, {"left", F::Number}, {"top", F::Number}, {"right", F::Number},
                               {"bottom", F::Number}, {"width", F::Number}, {"height", F::Number}});
        set(Kind::Column, flexBox);
        set(Kind::Row, flexBox);
        set(Kind::Wrap, {{"children", F::NodeList}, {"spacing", F::Number}, {"runSpacing", F::Number},
                         {"alignment", F::WrapAlign}, {"runAlignment", F::WrapAlign}, {"crossAxisAlignment", F::WrapCross},
                         {"textDirection", F::TextDir}, {"verticalDirection", F::VertDir}});
        set(Kind::IntrinsicHeight, {{"child", F::Node}});
        set(Kind::IntrinsicWidth, {{"child", F::Node}});
        set(Kind::Expanded, {{"child", F::Node}, {"flex", F::Whole}});
        set(Kind::Container, {{"child", F::Node}, {"width", F::Number}, {"height", F::Number}, {"alignment", F::Alignment},
                              {"color", F::Color}, {"decoration", F::Decoration}, {"padding", F::EdgeInsets},
                              {"margin", F::EdgeInsets}, {"constraints", F::Constraints}, {"clipBehavior", F::Clip}});
        set(Kind::ColoredBox, {{"color", F::Color}, {"child", F::Node}});
        set(Kind::Padding, {{"padding", F::EdgeInsets}, {"child", F::Node}});
        set(Kind::Card, {{"child", F::Node}, {"color", F::Color}, {"shadowColor", F::Color}, {"surfaceTintColor", F::Color},
                         {"elevation", F::Number}, {"shape", F::Shape}, {"borderOnForeground", F::Flag},
                         {"margin", F::EdgeInsets}, {"clipBehavior", F::Clip}, {"semanticContainer", F::Flag}});
        set(Kind::Image, {{"imageUrl", F::Text}, {"width", F::Number}, {"height", F::Number}, {"fit", F::BoxFit},
                          {"alignment", F::Alignment}, {"repeat", F::Repeat}, {"color", F::Color}, {"opacity", F::Number}});
        set(Kind::SizedBox, {{"width", F::Number}, {"height", F::Number}, {"child", F::Node}});
        set(Kind::Divider, concat({{{"height", F::Number}}, divider}));
        set(Kind::VerticalDivider, concat({{{"width", F::Number}}, divider}));
        set(Kind::Spacer, {{"flex", F::Whole}});
        set(Kind::InkWell, inkWell);
        set(Kind::InkResponse, concat({inkWell, {{"containedInkWell", F::Flag}, {"highlightShape", F::Highlight}}}));
        set(Kind::ElevatedButton, button);
        set(Kind::OutlinedButton, button);
        set(Kind::TextButton, button);
        set(Kind::IconButton, {{"icon", F::Node}, {"onPressed", F::Action}, {"iconSize", F::Number},
                               {"visualDensity", F::VisualDensity}, {"padding", F::EdgeInsets}, {"alignment", F::Alignment},
                               {"splashRadius", F::Number}, {"color", F::Color}, {"focusColor", F::Color},
                               {"hoverColor", F::Color}, {"highlightColor", F::Color}, {"splashColor", F::Color},
                               {"disabledColor", F::Color}, {"autofocus", F::Flag}, {"tooltip", F::Text},
                               {"enableFeedback", F::Flag}, {"constraints", F::Constraints}});
        set(Kind::Icon, {{"icon", F::IconName}, {"size", F::Number}, {"color", F::Color}, {"semanticLabel", F::Text},
                         {"textDirection", F::TextDir}});
        set(Kind::Tooltip, {{"child", F::Node}, {"message", F::Text}, {"height", F::Number}, {"padding", F::EdgeInsets},
                            {"margin", F::EdgeInsets}, {"verticalOffset", F::Number}, {"preferBelow", F::Flag},
                            {"excludeFromSemantics", F::Flag}, {"decoration", F::Decoration}, {"textStyle", F::TextStyle},
                            {"textAlign", F::TextAlign}, {"enableTapToDismiss", F::Flag}, {"enableFeedback", F::Flag}});
        set(Kind::Markdown, {{"data", F::Text}, {"padding", F::EdgeInsets}, {"physics", F::Physics},
                             {"selectable", F::Flag}, {"shrinkWrap", F::Flag}, {"softLineBreak", F::Flag},
                             {"imageDirectory", F::Text}, {"listItemCrossAxisAlignment", F::ListItem},
                             {"onTapText", F::Action}, {"enableLink", F::Any}});
        set(Kind::DottedLine, {{"width", F::Number}, {"lineThickness", F::Number}, {"dashLength", F::Number},
                               {"dashColor", F::Color}, {"dashGradient", F::ColorList}, {"dashRadius", F::Number},
                               {"dashGapLength", F::Number}, {"dashGapColor", F::Color}, {"dashGapGradient", F::ColorList},
                               {"dashGapRadius", F::Number}, {"padding", F::EdgeInsets}});
        set(Kind::QrImage, {{"data", F::Text}, {"size", F::Number}, {"padding", F::EdgeInsets},
                            {"backgroundColor", F::Color}, {"foregroundColor", F::Color}, {"version", F::QrVersion},
                            {"errorCorrectionLevel", F::QrLevel}, {"eyeStyle", F::QrEye}, {"dataModuleStyle", F::QrData},
                            {"embeddedImage", F::Text}, {"embeddedImageStyle", F::QrEmbedded},
                            {"embeddedImageEmitsError", F::Flag}, {"gapless", F::Flag}, {"errorStateBuilder", F::Node},
                            {"constrainErrorBounds", F::Flag}});
        set(Kind::CommonFlChart, {{"queryApi", F::Text}, {"data", F::List}, {"config", F::Object}});
        set(Kind::GoodsFlodColorSizeDatasWidget,
            {{"data", F::Object}, {"unfolded", F::Flag}, {"divideLine", F::Flag}, {"unfoldDataField", F::Text},
             {"unfoldDataApiUrl", F::Text}, {"isCard", F::Flag}, {"padding", F::EdgeInsets}, {"margin", F::EdgeInsets},
             {"showAvatar", F::Flag}, {"avatarUrlField", F::Text}, {"avatarWidth", F::Number}, {"avatarHeight", F::Number},
             {"title", F::Text}, {"titleField", F::Text}, {"showIndex", F::Flag}, {"indexField", F::Text},
             {"goodsRowDatas", F::List}, {"extraGoodsRowDatas", F::List}, {"goodsColumnDatas", F::List},
             {"useGoodsColumnDatas", F::Flag}, {"onTapGoodsTitle", F::Action}, {"onTapGoodsContent", F::Action}});
        set(Kind::IndexWidget, {{"index", F::Any}, {"textStyle", F::TextStyle}, {"bgColor", F::Color},
                                {"textColor", F::Color}, {"width", F::Number}, {"height", F::Number}});
        set(Kind::AvatarImage, {{"imgUrl", F::Text}, {"width", F::Number}, {"height", F::Number}, {"text", F::Text},
                                {"mainAxisAlignment", F::MainAlign}, {"borderWidth", F::Number}, {"borderColor", F::Color},
                                {"borderStyle", F::BorderStyle}, {"borderRadius", F::BorderRadius},
                                {"topWidget", F::Node}, {"onTap", F::Action}, {"preview", F::Flag}});
        set(Kind::FoldWidget, {{"firstChild", F::Node}, {"secondChild", F::Node}, {"unfolded", F::Flag},
                               {"divideLine", F::Flag}, {"padding", F::EdgeInsets}, {"iconSize", F::Number},
                               {"onTap", F::Action}, {"uniqueKey", F::Flag}});
        set(Kind::LabelValueRow, {{"label", F::Any}, {"value", F::Any}, {"dchar", F::Any}, {"dwidth", F::Number},
                                  {"lstyle", F::TextStyle}, {"vstyle", F::TextStyle}, {"lcolor", F::Color},
                                  {"vcolor", F::Color}, {"vexpanded", F::Flag}, {"vscrollable", F::Flag},
                                  {"voverflow", F::Overflow}});
        set(Kind::MySelectDateRangeField, {{"dtype", F::Integer}, {"start", F::Date}, {"end", F::Date},
                                           {"year", F::Integer}, {"month", F::Integer}, {"dtypes", F::WholeList},
                                           {"onChanged", F::Action}});
        return t;
    }();
    return table[int(kind)];
}

// Whether a JSON value nests deeper than `max` (walked without recursion, so that no input can
// exhaust the stack).
bool nestsDeeperThan(const Row &v, int max)
{
    // Each entry is a value still to visit with its depth, the outermost value being 0. Plain
    // values count as a level too: in [[[1]]] the number sits at depth 3, so a limit of 2 is
    // exceeded and a limit of 3 is not.
    std::vector<std::pair<const Row *, int>> stack{{&v, 0}};
    while (!stack.empty()) {
        // The pair is copied out before it is popped; a reference to the last element would dangle
        // after pop_back.
        auto [p, d] = stack.back();
        stack.pop_back();
        if (d > max)
            return true;
        // Objects and arrays are both walked, and for an object the loop visits the values, not
        // the keys.
        if (p->is_structured())
            for (const Row &e : *p)
                stack.push_back({&e, d + 1});
    }
    return false;
}

// Holds the limits and the running view count of one parse. node(), read() and list() call each
// other down the tree and share that count, so a Parser serves a single tree or list; reusing one
// would carry the old count over.
class Parser
{
public:
    explicit Parser(const ParseLimits &limits) : m_limits(limits) {}

    // A node of a property; nothing when it yields nothing.
    NodePtr node(const Row &v, const QString &parentPath, const QString &slot, int depth)
    {
        // Null and, further down, an empty object mean that there is no view, which is no error. A
        // text, number or list in the same place is one and ends the whole parse.
        if (v.is_null())
            return nullptr;
        if (!v.is_object())
            throw MalformedViewTree(QStringLiteral("%1: a view object expected").arg(slot.isEmpty() ? QStringLiteral("tree") : slot));
        if (v.empty())
            return nullptr;
        // Only the boolean true hides a view; "true" or 1 does not. The test stands before the
        // limits and the properties, so nothing inside a hidden view is read, counted or able to
        // fail.
        if (const Row &hidden = rowValue(v, "hidden"); hidden.is_boolean() && hidden.get<bool>())
            return nullptr;
        // A view without "widget" is taken as a Text, so {"text": "a"} is enough for a label.
        Kind kind = Kind::Text;
        if (const Row &w = rowValue(v, "widget"); !w.is_null()) {
            // A "widget" that is no text or names no known kind drops this view with everything in
            // it, while its siblings remain. A description that uses newer kinds thus still shows
            // the parts known here.
            if (!w.is_string())
                return nullptr;
            const auto k = kindFromName(QString::fromStdString(w.get_ref<const std::string &>()));
            if (!k)
                return nullptr;
            kind = *k;
        }
        if (kind == Kind::CommonChart)
            return nullptr;
        // The root has depth 0, so a maxDepth of 3 allows four levels of views and refuses the
        // fifth. Checking before the children are read also bounds the recursion.
        if (depth > m_limits.maxDepth)
            throw MalformedViewTree(QStringLiteral("the view tree nests deeper than %1 levels").arg(m_limits.maxDepth));
        // The count is raised before the comparison, so with maxNodes 100 the hundredth view
        // passes and the next one throws. Views that are dropped later for a missing requirement
        // have been counted all the same.
        if (++m_nodes > m_limits.maxNodes)
            throw MalformedViewTree(QStringLiteral("the view tree has more than %1 views").arg(m_limits.maxNodes));

        auto n = std::make_shared<Node>();
        n->kind = kind;
        // The path names the way from the root by slot and kind, such as
        // Scaffold/body:Column/children.0:Text. At the top the parent path is empty and the slot
        // is left out, so the path is just the kind.
        n->path = (parentPath.isEmpty() ? QString() : parentPath + QLatin1Char('/') + slot + QLatin1Char(':')) + kindName(kind);
        const QString kname = kindName(kind);
        // Identity keys and ready images exist only in trees built in memory.
        if (!rowValue(v, "key").is_null())
            throw MalformedViewTree(kname + QStringLiteral(".key: not a value a server can send"));
        if (kind == Kind::AvatarImage && !rowValue(v, "image").is_null())
            throw MalformedViewTree(kname + QStringLiteral(".image: not a value a server can send"));

        // Remembers how many elements each child list had in the JSON, before hidden and unknown
        // ones were left out. satisfiesRequirements judges by this number, so a Column whose only
        // child is hidden stays, with no children, while a Column with an empty list goes.
        std::map<std::string, size_t, std::less<>> rawListSizes;
        for (const PropRule &desc : schemaOf(kind)) {
            const Row &value = rowValue(v, desc.key);
            // A shape is made from two properties, its own value and "shape_params", so it cannot
            // go through read(), which sees one value. It is also handled ahead of the null test,
            // leaving it to parseShapeBorder what a missing value means.
            if (desc.form == F::Shape) {
                if (auto s = H::parseShapeBorder(value, rowValue(v, "shape_params")))
                    n->props[desc.key] = *s;
                continue;
            }
            if (value.is_null())
                continue;
            // The label Kind.key, such as Text.maxLines, goes into error texts so that they point
            // to the property at fault.
            const std::string what = kname.toStdString() + "." + desc.key;
            PropValue pv = read(desc, value, what, n->path, depth);
            if (desc.form == F::NodeList)
                rawListSizes[desc.key] = value.size();
            // A reader that found no usable value returns the empty alternative. The key is then
            // left out of props, so an unreadable property and an absent one look the same
            // afterwards.
            if (!std::holds_alternative<std::monostate>(pv))
                n->props[desc.key] = std::move(pv);
        }
        // This has to wait until all properties are read, because children may have dropped out
        // meanwhile. The effect climbs: if the Text in an Expanded is hidden, the Expanded has no
        // child and goes, and a Positioned around it goes for the same reason.
        if (!satisfiesRequirements(*n, rawListSizes))
            return nullptr;
        return n;
    }

    // The caller must have checked that v is a list, since a JSON object would be iterated by its
    // values. All elements get the same depth, the one passed in.
    std::vector<NodePtr> list(const Row &v, const QString &parentPath, const QString &slot, int depth)
    {
        std::vector<NodePtr> nodes;
        for (const Row &e : v) {
            // Stricter than a single child property: null is accepted there as no view, but as a
            // list element it is an error.
            if (!e.is_object())
                throw MalformedViewTree(QStringLiteral("%1: a list of view objects expected").arg(slot));
            // The number in the slot is the place among the views kept, not the place in the JSON.
            // If the first of two children is hidden, the second one becomes children.0, which
            // matches its index in the returned vector.
            if (auto n = node(e, parentPath, slot + QLatin1Char('.') + QString::number(nodes.size()), depth))
                nodes.push_back(std::move(n));
        }
        return nodes;
    }

private:
    // For values that are stored as JSON and interpreted later by someone else. Their content is
    // not checked, only their nesting, as later code may walk them recursively. The result is a
    // copy and does not depend on the source document.
    Row keepRaw(const Row &v, const std::string &what)
    {
        if (nestsDeeperThan(v, m_limits.maxValueDepth))
            throw MalformedViewTree(QString::fromStdString(what) + QStringLiteral(": the value nests too deep"));
        return v;
    }

    // Stores an enumeration as a plain int, which forgets its type. Whoever reads the property
    // must cast it back to the enumeration that read() names for its form; nothing in the stored
    // value tells a wrong one.
    template<class E>
    PropValue enumValue(const Row &v, const std::string &what)
    {
        if (auto e = H::parseEnum<E>(v, what))
            return EnumValue{int(*e)};
        return {};
    }

    // Bridges the readers, which return an optional, to PropValue: no value becomes the empty
    // alternative that node() leaves out.
    template<class T>
    static PropValue opt(const std::optional<T> &o)
    {
        if (o)
            return *o;
        return {};
    }

    // Converts one property according to its form. The value is not null, as node() has filtered
    // that, and depth is the level of the view that owns the property, so child views are read at
    // depth + 1.
    PropValue read(const PropRule &desc, const Row &v, const std::string &what, const QString &path, int depth)
    {
        switch (desc.form) {
        case F::Text: return opt(H::readText(v, what));
        case F::Number: return opt(H::readNumber(v, what));
        case F::Whole: return opt(H::readWhole(v, what));
        case F::Integer: return opt(H::readInteger(v, what));
        case F::Flag: return opt(H::readFlag(v, what));
        // readObject is called only for its check; what is stored is the untouched JSON. The List
        // and Action forms work the same way.
        case F::Object: H::readObject(v, what); return keepRaw(v, what);
        case F::List: H::readList(v, what); return keepRaw(v, what);
        case F::Any: return keepRaw(v, what);
        // An action is kept as it came: its name is not looked up here, so an action unknown to
        // the page does not affect the parse.
        case F::Action: H::readObject(v, what); return keepRaw(v, what);
        // A null element becomes 0 before it is read, so that readWhole has a number to return and
        // the positions are kept: [1, null, 3] becomes [1, 0, 3].
        case F::WholeList: {
            H::readList(v, what);
            Row out = Row::array();
            for (const Row &e : v)
                out.push_back(*H::readWhole(e.is_null() ? Row(0) : e, what));
            return out;
        }
        case F::Color: return opt(H::parseColor(v, what));
        case F::ColorList: return opt(H::parseColorList(v, what));
        case F::Alignment: return opt(H::parseAlignment(v, what));
        case F::AlignmentDir: return opt(H::parseAlignmentDirectional(v, what));
        case F::EdgeInsets: return opt(H::parseEdgeInsets(v, what));
        case F::BorderRadius: return opt(H::parseBorderRadius(v, what));
        case F::Border: return opt(H::parseBorder(v, what));
        // Not reached from node(), which deals with shapes before it calls read(); the case keeps
        // the switch complete.
        case F::Shape: return {};
        case F::Decoration: return opt(H::parseBoxDecoration(v, what));
        case F::Constraints: return opt(H::parseBoxConstraints(v, what));
        case F::TextStyle: return opt(H::parseTextStyle(v, what));
        case F::VisualDensity: return opt(H::parseVisualDensity(v));
        case F::QrEye: return opt(H::parseQrEyeStyle(v));
        case F::QrData: return opt(H::parseQrDataModuleStyle(v));
        case F::QrEmbedded: return opt(H::parseQrEmbeddedImageStyle(v));
        case F::Date: return opt(H::parseDate(v, what));
        // The name is stored, not the glyph; iconGlyph only decides whether it is known. An
        // unknown name leaves the property out, and since an Icon needs its icon, the view
        // disappears with it.
        case F::IconName: {
            const auto name = H::readText(v, what);
            if (name && iconGlyph(*name))
                return *name;
            return {};
        }
        case F::Node: {
            if (auto n = node(v, path, QString::fromUtf8(desc.key), depth + 1))
                return n;
            return {};
        }
        // Used where only an AppBar fits: the appBar of a Scaffold and the bottom of an AppBar. A
        // hidden or unknown view there simply counts as absent, but a readable view of another
        // kind is an error for the whole tree.
        case F::AppBarNode: {
            auto n = node(v, path, QString::fromUtf8(desc.key), depth + 1);
            if (!n)
                return {};
            if (n->kind != Kind::AppBar)
                throw MalformedViewTree(QString::fromStdString(what) + QStringLiteral(": an AppBar expected"));
            return n;
        }
        case F::NodeList: {
            // The check comes first because list() iterates whatever it is given.
            H::readList(v, what);
            return list(v, path, QString::fromUtf8(desc.key), depth + 1);
        }
        case F::Clip: return enumValue<ClipBehavior>(v, what);
        case F::TextDir: return enumValue<TextDirection>(v, what);
        case F::Overflow: return enumValue<TextOverflow>(v, what);
        case F::Axis: return enumValue<Axis>(v, what);
        case F::Drag: return enumValue<DragStartBehavior>(v, what);
        case F::Keyboard: return enumValue<KeyboardDismissBehavior>(v, what);
        case F::StackFit: return enumValue<StackFit>(v, what);
        case F::MainSize: return enumValue<MainAxisSize>(v, what);
        case F::VertDir: return enumValue<VerticalDirection>(v, what);
        case F::Baseline: return enumValue<TextBaseline>(v, what);
        case F::WidthBasis: return enumValue<TextWidthBasis>(v, what);
        case F::HitTest: return enumValue<HitTestBehavior>(v, what);
        case F::Highlight: return enumValue<HighlightShape>(v, what);
        case F::Repeat: return enumValue<ImageRepeat>(v, what);
        case F::BorderStyle: return enumValue<BorderStyle>(v, what);
        case F::ListItem: return enumValue<ListItemCrossAxisAlignment>(v, what);
        case F::WrapCross: return enumValue<WrapCrossAlignment>(v, what);
        case F::QrVersion: return enumValue<QrVersion>(v, what);
        case F::QrLevel: return enumValue<QrErrorCorrectLevel>(v, what);
        case F::MainAlign: return enumValue<MainAxisAlignment>(v, what);
        case F::CrossAlign: return enumValue<CrossAxisAlignment>(v, what);
        case F::WrapAlign: return enumValue<WrapAlignment>(v, what);
        case F::TextAlign: return enumValue<TextAlign>(v, what);
        case F::BoxFit: return enumValue<BoxFit>(v, what);
        case F::Physics: return enumValue<ScrollPhysics>(v, what);
        case F::Fab: return enumValue<FloatingActionButtonLocation>(v, what);
        }
        // Every form has a case above. The switch has no default, so a compiler that warns about
        // unhandled enumerators can point out a new form that was forgotten.
        return {};
    }

    // Decides whether a finished view has what it cannot do without. False drops the view quietly;
    // the goods view is the exception and throws. Kinds that are not named are kept even when they
    // have no properties at all.
    static bool satisfiesRequirements(const Node &n, const std::map<std::string, size_t, std::less<>> &rawListSizes)
    {
        // Looks at the size in the JSON rather than at the nodes that were kept. A missing list is
        // not in the map and counts as empty.
        auto nonEmptyList = [&](const char *key) {
            auto it = rawListSizes.find(key);
            return it != rawListSizes.end() && it->second > 0;
        };
        switch (n.kind) {
        case Kind::Text:
        case Kind::AutoSizeText: return n.has("text");
        case Kind::Stack:
        case Kind::Column:
        case Kind::Row:
        case Kind::Wrap: return nonEmptyList("children");
        case Kind::Positioned:
        case Kind::IntrinsicHeight:
        case Kind::IntrinsicWidth:
        case Kind::Expanded:
        case Kind::OutlinedButton:
        // These kinds exist only around their child. ElevatedButton is not among them and stays
        // without one, although it shares its schema with the other two buttons.
        case Kind::TextButton: return n.child("child") != nullptr;
        case Kind::ColoredBox: return n.has("color");
        case Kind::Padding: return n.has("padding");
        case Kind::IconButton: return n.child("icon") != nullptr;
        case Kind::Icon: return n.has("icon");
        case Kind::Image: return n.has("imageUrl");
        // Here presence is not enough: an empty text also drops the view.
        case Kind::QrImage: return n.text("data").value_or(QString()).size() > 0;
        case Kind::GoodsFlodColorSizeDatasWidget:
            // A missing goods row is treated as a broken description instead of a view to leave
            // out, so the whole parse fails with this text.
            if (!n.has("data"))
                throw MalformedViewTree(QStringLiteral("GoodsFlodColorSizeDatasWidget.data: the goods row is required"));
            return true;
        default: return true;
        }
    }

    ParseLimits m_limits;
    // Views counted so far over the whole tree, or over all trees of a list together. It only
    // grows during a parse.
    int m_nodes = 0;
};

} // namespace

// The name must match exactly, including upper and lower case: "Text" is found and "text" is not.
// The hash is filled once, on the first call, and only read afterwards. CommonChart is found like
// the others and is left out by node(), not here.
std::optional<Kind> kindFromName(const QString &name)
{
    static const QHash<QString, Kind> table = [] {
        QHash<QString, Kind> h;
        for (int i = 0; i < kKindCount; ++i)
            h.insert(QString::fromLatin1(kKindNames[i]), Kind(i));
        return h;
    }();
    auto it = table.find(name);
    if (it == table.end())
        return std::nullopt;
    return *it;
}

// The kind is used as an index without a range check, so it must be one of the enumerators counted
// by kKindCount.
QString kindName(Kind kind) { return QString::fromLatin1(kKindNames[int(kind)]); }

// Lists the kinds that take no actions and answers true for the rest, so a newly added kind counts
// as taking actions until it is named here.
bool kindTakesActions(Kind kind)
{
    switch (kind) {
    case Kind::Text:
    case Kind::AutoSizeText:
    case Kind::Image:
    case Kind::Divider:
    case Kind::Spacer:
    case Kind::VerticalDivider:
    case Kind::Icon:
    case Kind::DottedLine:
    case Kind::CommonChart:
    case Kind::CommonFlChart:
    case Kind::IndexWidget:
    case Kind::LabelValueRow: return false;
    default: return true;
    }
}

// There are three outcomes. A root means success; no root with malformed unset means that there
// was nothing to show, as for null or a hidden or unknown top view; malformed set means that the
// description was refused, with the reason in error. Exceptions other than MalformedViewTree pass
// through to the caller.
ParsedTree parseViewTree(const Row &tree, const ParseLimits &limits)
{
    ParsedTree result;
    try {
        Parser p(limits);
        // Empty path and slot mark the top view, and depth counting starts at 0.
        result.root = p.node(tree, QString(), QString(), 0);
    } catch (const MalformedViewTree &e) {
        result.root = nullptr;
        result.malformed = true;
        result.error = e.message();
    }
    return result;
}

// Reads several separate trees, each of them starting at depth 0 but all drawing on one view
// count, so maxNodes limits the list as a whole. One malformed tree refuses the entire list.
ParsedList parseViewTreeList(const Row &list, const ParseLimits &limits)
{
    ParsedList result;
    // Null is reported as missing, so the caller can tell it from an empty list, which gives no
    // nodes and sets no flag.
    if (list.is_null()) {
        result.missing = true;
        return result;
    }
    try {
        Parser p(limits);
        H::readList(list, "list");
        result.nodes = p.list(list, QString(), QStringLiteral("list"), 0);
    } catch (const MalformedViewTree &e) {
        // The clearing keeps the promise that a refused list comes with no nodes at all.
        result.nodes.clear();
        result.malformed = true;
        result.error = e.message();
    }
    return result;
}

// Tells whether an icon name is known and returns its text form. The reader of the icon property
// uses only the first part of that answer and stores the name itself.
std::optional<QString> iconGlyph(const QString &name)
{
    // These three names do not come from the icon table. They are returned with a leading "@", so
    // "scan" becomes "@scan", and are tested first so that the table is not asked about them.
    if (name == QLatin1String("scan") || name == QLatin1String("barcode") || name == QLatin1String("service"))
        return QLatin1Char('@') + name;
#ifndef VIEWTREE_STANDALONE
    if (IconUtil::getIconData(name))
        return name;
    return std::nullopt;
#else
    // The fuzzer's build of the reader: the names of the icon table without the icon helper.
    static const QSet<QString> table = [] {
        QSet<QString> h;
        const char *names[] = {
            "_report", "_saas_customer", "_account", "_account_list", "_bill", "_customer", "_supplier", "_shop",
            "_staff", "_warehouse", "_perm_role", "_goods", "account_box", "account_box_outlined", "add",
            "add_outlined", "admin_panel_settings", "admin_panel_settings_outlined", "apartment", "apartment_outlined",
            "apps", "apps_outlined", "area_chart", "area_chart_outlined", "assignment", "assignment_outlined",
            "attach_money", "attach_money_outlined", "business", "business_outlined", "category", "category_outlined",
            "cloud_done", "cloud_done_outlined", "domain", "domain_outlined", "filter_list_outlined", "filter_list_alt",
            "filter_list_off", "filter_list_off_outlined", "group", "group_outlined", "help", "home", "home_outlined",
            "image", "image_outlined", "insert_chart", "insert_chart_outlined", "insert_chart_outlined_outlined",
            "insert_drive_file", "insert_drive_file_outlined", "insert_link", "insert_link_outlined", "insert_photo",
            "insert_photo_outlined", "inventory", "inventory_outlined", "inventory_2", "inventory_2_outlined",
            "library_books", "library_books_outlined", "list", "list_outlined", "list_alt", "list_alt_outlined",
            "person", "person_outlined", "pie_chart", "pie_chart_outline", "print", "print_outlined", "qr_code",
            "qr_code_rounded", "qr_code_outlined", "qr_code_scanner", "receipt_long", "receipt_long_outlined",
            "settings", "settings_outlined", "shopping_bag", "shopping_bag_outlined", "stacked_line_chart",
            "stacked_line_chart_outlined", "storefront", "storefront_outlined", "tag", "tag_outlined", "unpublished",
            "unpublished_outlined"};
        for (const char *n : names)
            h.insert(QString::fromLatin1(n));
        return h;
    }();
    // As in the other branch, a known name comes back unchanged and an unknown one gives no value.
    if (table.contains(name))
        return name;
    return std::nullopt;
#endif
}

} // namespace viewtree
