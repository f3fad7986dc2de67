/*
 * Turns a view tree into Qt widgets. parseWidget and parseWidgetList parse the raw data into
 * nodes, then build picks a builder by node kind; the builder reads properties, fills in defaults
 * and comes back to build for its children. A BuildContext carries the actions and an optional
 * state store through this recursion. Values the user changes are kept in that store under the
 * node's path, and a beginBuild and endBuild pair around each build drops entries no longer used.
 * Some kinds are built by factories from a registry. ViewTreeHost keeps a tree, its actions and a
 * store together and replaces its view on each rebuild.
 */
#include "widgets/viewtree/parse_widget.h"

#include "widgets/filter/my_select_date_range_field.h"
#include "widgets/viewtree/vt_composite.h"

#include <QBoxLayout>
#include <QRegularExpression>
#include <cmath>

namespace viewtree {

namespace {

// A function-local static is constructed on first use, so kinds can be registered from other
// static initialisers whatever order they run in.
std::map<QString, ExtraKindFactory> &registry()
{
    static std::map<QString, ExtraKindFactory> r;
    return r;
}

// Declared ahead because the builders and build call each other.
QWidget *build(const NodePtr &n, const BuildContext &ctx);

// A null list gives an empty result. Nodes that build to nothing are dropped, so the result holds
// no null, but it can be shorter than the list and an index in one need not match the other.
std::vector<QWidget *> buildList(const std::vector<NodePtr> *nodes, const BuildContext &ctx)
{
    std::vector<QWidget *> out;
    if (!nodes)
        return out;
    for (const NodePtr &n : *nodes)
        if (QWidget *w = build(n, ctx))
            out.push_back(w);
    return out;
}

// Since build returns null for a null node, an absent child and one that builds to nothing look
// the same to the caller.
QWidget *child(const Node &n, const char *key, const BuildContext &ctx) { return build(n.child(key), ctx); }

// An absent direction compares unequal to Rtl and so counts as left to right.
bool rtlOf(const Node &n) { return n.named<TextDirection>("textDirection") == TextDirection::Rtl; }

std::optional<TapCallback> tapOf(const Node &n, const char *key, const BuildContext &ctx)
{
    return ParseWidgetHelper::parseOnTap(n.raw(key), ctx.actions);
}

// ---- Layout and containers ---------------------------------------------------------------------------

QWidget *buildScaffold(const Node &n, const BuildContext &ctx)
{
    ScaffoldView::Parts p;
    p.drawer = child(n, "drawer", ctx);
    p.endDrawer = child(n, "endDrawer", ctx);
    if (NodePtr bar = n.child("appBar")) {
        // The page bar offers the drawers when it has no views of its own in their place.
        if (p.drawer || p.endDrawer) {
            // Nodes are shared through NodePtr, so the flags go into a copy; writing them into the
            // original would change the parsed tree. buildAppBar reads both back and takes false
            // when they are missing.
            auto withDrawers = std::make_shared<Node>(*bar);
            withDrawers->props["__drawer"] = bool(p.drawer);
            withDrawers->props["__endDrawer"] = bool(p.endDrawer);
            bar = withDrawers;
        }
        p.appBar = build(bar, ctx);
    }
    p.body = child(n, "body", ctx);
    p.fab = child(n, "floatingActionButton", ctx);
    p.footerButtons = buildList(n.children("persistentFooterButtons"), ctx);
    p.bottomNavigationBar = child(n, "bottomNavigationBar", ctx);
    p.bottomSheet = child(n, "bottomSheet", ctx);
    p.fabLocation = n.named("floatingActionButtonLocation", FloatingActionButtonLocation::EndFloat);
    p.background = n.color("backgroundColor").value_or(themeColor("background"));
    // Assigned only when given, so the default scrim in Parts stands otherwise.
    if (auto c = n.color("drawerScrimColor"))
        p.scrim = *c;
    return new ScaffoldView(p);
}

QWidget *buildAppBar(const Node &n, const BuildContext &ctx)
{
    AppBarView::Parts p;
    p.leading = child(n, "leading", ctx);
    p.title = child(n, "title", ctx);
    p.actions = buildList(n.children("actions"), ctx);
    p.flexibleSpace = child(n, "flexibleSpace", ctx);
    p.bottom = child(n, "bottom", ctx);
    AppBarView::Style s;
    s.implyLeading = n.flag("automaticallyImplyLeading", true);
    s.centerTitle = n.flag("centerTitle", false);
    s.toolbarHeight = n.number("toolbarHeight", 64);
    s.leadingWidth = n.number("leadingWidth", 56);
    s.titleSpacing = n.number("titleSpacing", 16);
    s.elevation = n.number("elevation", 0);
    s.toolbarOpacity = n.number("toolbarOpacity", 1.0);
    s.bottomOpacity = n.number("bottomOpacity", 1.0);
    s.background = n.color("backgroundColor").value_or(themeColor("surface"));
    s.foreground = n.color("foregroundColor").value_or(themeColor("onSurface"));
    s.shadowColor = n.color("shadowColor");
    s.titleStyle = namedTextStyle(QStringLiteral("titleLarge"))->merged(n.value<TextStyle>("titleTextStyle").value_or(TextStyle{}));
    // Replaces the colour left by the merge with the one given in the tree, or with none. A colour
    // that came from titleLarge is therefore not mistaken for one the tree asked for.
    s.titleStyle.color = n.value<TextStyle>("titleTextStyle").value_or(TextStyle{}).color;
    s.toolbarStyle = n.value<TextStyle>("toolbarTextStyle").value_or(TextStyle{});
    s.drawerButton = n.flag("__drawer", false);
    s.endDrawerButton = n.flag("__endDrawer", false);
    return new AppBarView(p, s);
}

// Lays the items out along the axis without gaps, inside the node's padding. If an extent is
// known, every item gets that same fixed height in a vertical list, or width in a horizontal one.
QWidget *listContent(std::vector<QWidget *> items, Qt::Orientation axis, bool reverse, const Node &n, const BuildContext &ctx)
{
    auto *content = new QWidget;
    // Reversal is done by the layout's direction, so the items are added in tree order either way.
    auto *l = new QBoxLayout(axis == Qt::Vertical ? (reverse ? QBoxLayout::BottomToTop : QBoxLayout::TopToBottom)
                                                  : (reverse ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight),
                             content);
    l->setSpacing(0);
    const EdgeInsets pad = n.value<EdgeInsets>("padding").value_or(EdgeInsets{});
    l->setContentsMargins(int(pad.left), int(pad.top), int(pad.right), int(pad.bottom));
    std::optional<double> extent = n.number("itemExtent");
    if (!extent) {
        // Used only when itemExtent is absent. The prototype is built just to measure its size
        // hint and is deleted at once, without ever being shown.
        if (QWidget *proto = child(n, "prototypeItem", ctx)) {
            const QSize s = proto->sizeHint();
            extent = axis == Qt::Vertical ? s.height() : s.width();
            delete proto;
        }
    }
    for (QWidget *w : items) {
        if (extent) {
            // Clamped before the conversion, because converting a double outside the range of int
            // is undefined. An extent of 48.6 becomes 49, and a negative one becomes 0.
            const int e = int(std::lround(std::clamp(*extent, 0.0, 100000.0)));
            if (axis == Qt::Vertical)
                w->setFixedHeight(e);
            else
                w->setFixedWidth(e);
        }
        l->addWidget(w);
    }
    // Takes up leftover length so that the items stay packed at the starting end, which is the
    // bottom or the right in a reversed list.
    l->addStretch(1);
    return content;
}

QWidget *buildListView(const Node &n, const BuildContext &ctx)
{
    const Qt::Orientation axis = n.named("scrollDirection", Axis::Vertical) == Axis::Vertical ? Qt::Vertical : Qt::Horizontal;
    const bool reverse = n.flag("reverse", false);
    QWidget *content = listContent(buildList(n.children("children"), ctx), axis, reverse, n, ctx);
    return new ScrollView(content, axis, n.named<ScrollPhysics>("physics"), n.flag("shrinkWrap", false), reverse);
}

QWidget *buildSingleChildScrollView(const Node &n, const BuildContext &ctx)
{
    const Qt::Orientation axis = n.named("scrollDirection", Axis::Vertical) == Axis::Vertical ? Qt::Vertical : Qt::Horizontal;
    BoxView::Style s;
    s.padding = n.value<EdgeInsets>("padding").value_or(EdgeInsets{});
    QWidget *c = child(n, "child", ctx);
    auto *box = new BoxView(c, s);
    // A box with no child gets Preferred both ways in place of the policy BoxView set up for
    // itself. The coloured box, padding and card builders do the same.
    if (!c)
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return new ScrollView(box, axis, n.named<ScrollPhysics>("physics"), false, n.flag("reverse", false));
}

QWidget *buildStack(const Node &n, const BuildContext &ctx)
{
    const Alignment a = n.value<Alignment>("alignment").value_or(Alignment{-1, -1, true});
    QWidget *stack = new StackView(buildList(n.children("children"), ctx), a, n.named("fit", StackFit::Loose), rtlOf(n));
    const auto w = n.number("width"), h = n.number("height");
    // A given width or height wraps the stack in a box of that size and returns it, so the
    // expanded flag below counts only for a stack with neither.
    if (w || h) {
        BoxView::Style s;
        s.width = w;
        s.height = h;
        return new BoxView(stack, s);
    }
    if (n.flag("expanded", false))
        setFlex(stack, 1);
    return stack;
}

// Creates no widget of its own: the optional edges and sizes are attached to the child, and the
// child itself is returned. Without a child there is nothing to attach them to, so the node
// vanishes.
QWidget *buildPositioned(const Node &n, const BuildContext &ctx)
{
    QWidget *c = child(n, "child", ctx);
    if (!c)
        return nullptr;
    setPositioned(c, Positioned{n.number("left"), n.number("top"), n.number("right"), n.number("bottom"), n.number("width"),
                                n.number("height")});
    return c;
}

QWidget *buildFlex(const Node &n, const BuildContext &ctx, Qt::Orientation dir)
{
    FlexView::Style s;
    s.direction = dir;
    s.main = n.named("mainAxisAlignment", MainAxisAlignment::Start);
    s.cross = n.named("crossAxisAlignment", CrossAxisAlignment::Center);
    s.size = n.named("mainAxisSize", MainAxisSize::Max);
    s.rtl = rtlOf(n);
    // A row is reversed by its text direction and ignores verticalDirection. A column is reversed
    // by verticalDirection, while its text direction still travels in s.rtl.
    s.reversed = dir == Qt::Horizontal ? s.rtl : n.named("verticalDirection", VerticalDirection::Down) == VerticalDirection::Up;
    return new FlexView(buildList(n.children("children"), ctx), s);
}

QWidget *buildWrap(const Node &n, const BuildContext &ctx)
{
    WrapView::Style s;
    // A negative spacing becomes 0 and 20000 becomes 10000.
    s.spacing = std::clamp(n.number("spacing", 0), 0.0, 10000.0);
    s.runSpacing = std::clamp(n.number("runSpacing", 0), 0.0, 10000.0);
    s.alignment = n.named("alignment", WrapAlignment::Start);
    s.runAlignment = n.named("runAlignment", WrapAlignment::Start);
    s.cross = n.named("crossAxisAlignment", WrapCrossAlignment::Start);
    s.rtl = rtlOf(n);
    s.up = n.named("verticalDirection", VerticalDirection::Down) == VerticalDirection::Up;
    return new WrapView(buildList(n.children("children"), ctx), s);
}

QWidget *buildIntrinsic(const Node &n, const BuildContext &ctx, Qt::Orientation o)
{
    QWidget *c = child(n, "child", ctx);
    if (!c)
        return nullptr;
    // The child keeps its natural extent along the axis, so the views in it share that extent.
    auto *box = new BoxView(c, {});
    // Starts from the box's own policy so that only one axis changes. Fixed makes the size hint
    // the only accepted extent there, and the other axis goes on behaving as BoxView set it.
    QSizePolicy sp = box->sizePolicy();
    if (o == Qt::Vertical)
        sp.setVerticalPolicy(QSizePolicy::Fixed);
    else
        sp.setHorizontalPolicy(QSizePolicy::Fixed);
    box->setSizePolicy(sp);
    return box;
}

QWidget *buildExpanded(const Node &n, const BuildContext &ctx)
{
    QWidget *c = child(n, "child", ctx);
    if (!c)
        return nullptr;
    // Like a positioned node, this one only marks its child. A missing flex counts as 1 and a
    // negative one as 0.
    setFlex(c, int(std::max<qint64>(0, n.whole("flex").value_or(1))));
    return c;
}

QWidget *buildContainer(const Node &n, const BuildContext &ctx)
{
    BoxView::Style s;
    s.width = n.number("width");
    s.height = n.number("height");
    s.alignment = n.value<Alignment>("alignment");
    // Follows from the alignment alone; no property of the tree sets it directly.
    s.flexible = s.alignment.has_value();
    s.padding = n.value<EdgeInsets>("padding").value_or(EdgeInsets{});
    s.margin = n.value<EdgeInsets>("margin").value_or(EdgeInsets{});
    s.constraints = n.value<BoxConstraints>("constraints");
    s.fill = n.color("color");
    if (auto d = n.value<BoxDecoration>("decoration")) {
        // The decoration's colour wins over the plain color property, but only if it has one. With
        // color red and a decoration that gives just a border, the fill stays red.
        if (d->color)
            s.fill = d->color;
        s.border = d->border;
        if (d->borderRadius)
            s.radius = *d->borderRadius;
        s.circle = d->shape == BoxShape::Circle;
    }
    // Only whether to clip is kept; the clip behaviours other than None are treated alike.
    s.clip = n.named("clipBehavior", ClipBehavior::None) != ClipBehavior::None;
    return new BoxView(child(n, "child", ctx), s);
}

QWidget *buildColoredBox(const Node &n, const BuildContext &ctx)
{
    BoxView::Style s;
    s.fill = n.color("color");
    QWidget *c = child(n, "child", ctx);
    auto *b = new BoxView(c, s);
    if (!c)
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return b;
}

QWidget *buildPadding(const Node &n, const BuildContext &ctx)
{
    BoxView::Style s;
    s.padding = *n.value<EdgeInsets>("padding");
    QWidget *c = child(n, "child", ctx);
    auto *b = new BoxView(c, s);
    if (!c)
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return b;
}

QWidget *buildCard(const Node &n, const BuildContext &ctx)
{
    BoxView::Style s;
    s.margin = n.value<EdgeInsets>("margin").value_or(EdgeInsets{4, 4, 4, 4});
    s.fill = n.color("color").value_or(QColor(0xF3, 0xF5, 0xFA));
    s.radius = BorderRadius{12, 12, 12, 12};
    // A shape replaces the default corner radius of 12 altogether, even when its own radius is
    // zero.
    if (auto shape = n.value<ShapeBorder>("shape")) {
        s.shape = shape->kind;
        s.radius = shape->borderRadius;
        // This kind has four separate sides and square corners. The other kinds have a single
        // side, which is passed on as the outline.
        if (shape->kind == ShapeKind::Border) {
            s.radius = BorderRadius{};
            Border b{shape->topSide, shape->rightSide, shape->bottomSide, shape->leftSide};
            s.border = b;
        } else {
            s.outline = shape->side;
        }
        if (shape->kind == ShapeKind::ContinuousRectangle) {
            // Continuous corners read a little tighter than circular ones of the same radius.
            s.radius = BorderRadius{shape->borderRadius.topLeft * 0.6, shape->borderRadius.topRight * 0.6,
                                    shape->borderRadius.bottomLeft * 0.6, shape->borderRadius.bottomRight * 0.6};
        }
    }
    s.clip = n.named("clipBehavior", ClipBehavior::None) != ClipBehavior::None;
    QWidget *c = child(n, "child", ctx);
    auto *b = new BoxView(c, s);
    if (!c)
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return b;
}

QWidget *buildSizedBox(const Node &n, const BuildContext &ctx)
{
    BoxView::Style s;
    s.width = n.number("width");
    s.height = n.number("height");
    QWidget *c = child(n, "child", ctx);
    auto *b = new BoxView(c, s);
    if (!c) {
        // An empty sized box serves as a gap. A given dimension is Fixed so that a layout can
        // neither stretch nor squeeze it, and one not given stays Preferred: with only a width of
        // 8, the policy is Fixed across and Preferred down.
        b->setSizePolicy(s.width ? QSizePolicy::Fixed : QSizePolicy::Preferred, s.height ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    }
    return b;
}

QWidget *buildDivider(const Node &n, Qt::Orientation o)
{
    LineView::Style s;
    s.orientation = o;
    // The band is the room reserved across the line, so it is read from height for a horizontal
    // divider and from width for a vertical one. It is separate from the thickness: by default a
    // line of 1 lies in a band of 16.
    s.band = std::clamp(n.number(o == Qt::Horizontal ? "height" : "width", 16), 0.0, 10000.0);
    s.thickness = std::clamp(n.number("thickness", 1), 0.0, 10000.0);
    s.indent = std::clamp(n.number("indent", 0), 0.0, 10000.0);
    s.endIndent = std::clamp(n.number("endIndent", 0), 0.0, 10000.0);
    s.color = n.color("color").value_or(QColor(0xC3, 0xC7, 0xCF));
    return new LineView(s);
}

QWidget *buildSpacer(const Node &n)
{
    auto *w = new QWidget;
    // Ignored tells the layout to disregard the size hint, so the spacer's room comes from its
    // flex share and not from any content.
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The floor is 1 here, where buildExpanded allows 0, because a spacer has nothing to show but
    // its share of the room.
    setFlex(w, int(std::max<qint64>(1, n.whole("flex").value_or(1))));
    return w;
}

// ---- Content and controls ---------------------------------------------------------------------------------

QWidget *buildText(const Node &n, bool autoSize)
{
    TextView::Style s;
    s.text = n.value<TextStyle>("style").value_or(TextStyle{});
    s.align = n.named<TextAlign>("textAlign");
    s.rtl = rtlOf(n);
    s.softWrap = n.flag("softWrap", true);
    s.overflow = n.named<TextOverflow>("overflow");
    s.scale = std::clamp(n.number("textScaleFactor", 1.0), 0.01, 100.0);
    // Left unset when the tree gives no limit. The clamp works on the 64-bit value before it is
    // narrowed, so 5000000000 becomes 100000 and does not wrap.
    if (auto m = n.whole("maxLines"))
        s.maxLines = int(std::clamp<qint64>(*m, 0, 100000));
    s.widthBasis = n.named("textWidthBasis", TextWidthBasis::Parent);
    s.autoSize = autoSize;
    s.minFontSize = n.number("minFontSize", 12);
    s.maxFontSize = n.number("maxFontSize");
    QWidget *text = new TextView(*n.text("text"), s);
    // The box is added only if one of these properties is present. As with a stack, boxed text
    // returns before the expanded flag is read.
    const bool boxed = n.has("width") || n.has("height") || n.has("padding") || n.has("margin");
    if (boxed) {
        BoxView::Style b;
        b.width = n.number("width");
        b.height = n.number("height");
        b.padding = n.value<EdgeInsets>("padding").value_or(EdgeInsets{});
        b.margin = n.value<EdgeInsets>("margin").value_or(EdgeInsets{});
        return new BoxView(text, b);
    }
    if (n.flag("expanded", false))
        setFlex(text, 1);
    return text;
}

QWidget *buildGestureDetector(const Node &n, const BuildContext &ctx)
{
    TapArea::Style s;
    // A plain gesture area stays out of keyboard focus, while the ink variants are focusable
    // unless canRequestFocus says otherwise.
    s.focusable = false;
    return new TapArea(child(n, "child", ctx), tapOf(n, "onTap", ctx), s);
}

QWidget *buildInk(const Node &n, const BuildContext &ctx, bool response)
{
    TapArea::Style s;
    s.ink = true;
    s.hoverColor = n.color("hoverColor");
    s.highlightColor = n.color("highlightColor");
    // There is a single highlight colour here, so the splash colour stands in when no highlight
    // colour is given.
    if (!s.highlightColor)
        s.highlightColor = n.color("splashColor");
    s.radius = n.value<BorderRadius>("borderRadius").value_or(BorderRadius{});
    // Only an InkResponse can be round, and only while containedInkWell is off. An absent
    // highlightShape counts as Circle, so an InkResponse with no settings is round and an InkWell
    // is not.
    s.circle = response && !n.flag("containedInkWell", false) && n.named("highlightShape", HighlightShape::Circle) == HighlightShape::Circle;
    s.focusable = n.flag("canRequestFocus", true);
    auto *t = new TapArea(child(n, "child", ctx), tapOf(n, "onTap", ctx), s);
    // An area that cannot be tapped does not take the focus, even when the tree asks for it.
    if (n.flag("autofocus", false) && t->tappable())
        t->setFocus();
    return t;
}

QWidget *buildButton(const Node &n, const BuildContext &ctx, ButtonView::Variant v)
{
    QWidget *c = child(n, "child", ctx);
    // Only the elevated variant is built without a child. The others return null and so drop out
    // of the list they stand in.
    if (!c && v != ButtonView::Variant::Elevated)
        return nullptr;
    return new ButtonView(v, c, tapOf(n, "onPressed", ctx));
}

QWidget *buildIconButton(const Node &n, const BuildContext &ctx)
{
    NodePtr iconNode = n.child("icon");
    // The button's size reaches the icon through a copy of the icon's node, as nodes are shared. A
    // size on the icon itself wins, and a child of another kind is left alone. With iconSize 32
    // and an icon without a size, buildIcon reads 32 and not its default of 24.
    if (auto size = n.number("iconSize"); size && iconNode && iconNode->kind == Kind::Icon && !iconNode->has("size")) {
        auto copy = std::make_shared<Node>(*iconNode);
        copy->props["size"] = *size;
        iconNode = copy;
    }
    QWidget *icon = build(iconNode, ctx);
    if (!icon)
        return nullptr;
    auto *b = new ButtonView(ButtonView::Variant::Icon, icon, tapOf(n, "onPressed", ctx));
    b->setIconColors(n.color("color"), n.color("disabledColor"));
    b->setContentPadding(n.value<EdgeInsets>("padding").value_or(EdgeInsets{8, 8, 8, 8}));
    if (auto t = n.text("tooltip"))
        b->setToolTip(*t);
    if (auto c = n.value<BoxConstraints>("constraints")) {
        b->setMinimumSize(int(std::clamp(c->minWidth, 0.0, 100000.0)), int(std::clamp(c->minHeight, 0.0, 100000.0)));
        // An infinite maximum means no limit, so the call is skipped and the limit the button
        // already has remains.
        if (!std::isinf(c->maxWidth))
            b->setMaximumWidth(int(std::clamp(c->maxWidth, 0.0, 100000.0)));
        if (!std::isinf(c->maxHeight))
            b->setMaximumHeight(int(std::clamp(c->maxHeight, 0.0, 100000.0)));
    }
    return b;
}

QWidget *buildIcon(const Node &n)
{
    const QString glyph = *iconGlyph(*n.text("icon"));
    auto *icon = new IconView(glyph, n.number("size", 24), n.color("color"));
    // The visible content is only a glyph, so the label gives assistive technology something to
    // read out.
    if (auto label = n.text("semanticLabel"))
        icon->setAccessibleName(*label);
    return icon;
}

QWidget *buildTooltip(const Node &n, const BuildContext &ctx)
{
    // The tooltip goes on a box around the child, so a tooltip the child has set for itself is not
    // overwritten. Where the child has none, Qt passes the tooltip event up to the box.
    auto *w = new BoxView(child(n, "child", ctx), {});
    if (auto m = n.text("message"))
        w->setToolTip(*m);
    return w;
}

QWidget *buildImage(const Node &n)
{
    ImageView::Style s;
    s.width = n.number("width");
    s.height = n.number("height");
    s.fit = n.named<BoxFit>("fit");
    s.alignment = n.value<Alignment>("alignment").value_or(Alignment{});
    s.repeat = n.named("repeat", ImageRepeat::NoRepeat);
    s.color = n.color("color");
    s.opacity = n.number("opacity", 1.0);
    auto *img = new ImageView(*n.text("imageUrl"), s);
    // Each dimension is pinned on its own, so an image with only a width keeps a free height.
    if (s.width)
        img->setFixedWidth(int(std::clamp(*s.width, 0.0, 100000.0)));
    if (s.height)
        img->setFixedHeight(int(std::clamp(*s.height, 0.0, 100000.0)));
    return img;
}

QWidget *buildMarkdown(const Node &n, const BuildContext &ctx)
{
    MarkdownView::Style s;
    s.padding = n.value<EdgeInsets>("padding").value_or(EdgeInsets{16, 16, 16, 16});
    s.selectable = n.flag("selectable", false);
    s.shrinkWrap = n.flag("shrinkWrap", false);
    s.noScroll = n.named<ScrollPhysics>("physics") == ScrollPhysics::Never;
    // Read raw so that only a real boolean true switches links on; a number or the text "true"
    // leaves them off.
    const Row *link = n.raw("enableLink");
    s.enableLink = link && link->is_boolean() && link->get<bool>();
    QString data = n.text("data").value_or(QString());
    if (n.flag("softLineBreak", false)) {
        // A single line break in the source breaks the line.
        static const QRegularExpression single(QStringLiteral("(?<!\\n)\\n(?!\\n)"));
        // Two spaces before a line break make it a hard break in Markdown. The pattern matches
        // only a break with no other break next to it, so the blank line between two paragraphs is
        // left as it is.
        data.replace(single, QStringLiteral("  \n"));
    }
    return new MarkdownView(data, s, tapOf(n, "onTapText", ctx));
}

QWidget *buildDottedLine(const Node &n)
{
    DottedLineView::Style s;
    s.length = n.number("width");
    s.thickness = std::clamp(n.number("lineThickness", 1), 0.0, 1000.0);
    s.dashLength = n.number("dashLength", 4);
    s.dashColor = n.color("dashColor").value_or(QColor(Qt::black));
    s.dashGradient = n.value<std::vector<QColor>>("dashGradient").value_or(std::vector<QColor>{});
    s.dashRadius = std::clamp(n.number("dashRadius", 0), 0.0, 1000.0);
    s.gapLength = n.number("dashGapLength", 4);
    s.gapColor = n.color("dashGapColor").value_or(QColor(Qt::transparent));
    s.gapGradient = n.value<std::vector<QColor>>("dashGapGradient").value_or(std::vector<QColor>{});
    s.gapRadius = std::clamp(n.number("dashGapRadius", 0), 0.0, 1000.0);
    QWidget *line = new DottedLineView(s);
    if (auto pad = n.value<EdgeInsets>("padding")) {
        BoxView::Style b;
        b.padding = *pad;
        auto *box = new BoxView(line, b);
        // The height is fixed so that a layout cannot stretch the padded line. Across, the box
        // expands only when the line has no length of its own.
        box->setSizePolicy(s.length ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Fixed);
        return box;
    }
    return line;
}

QWidget *buildQr(const Node &n, const BuildContext &ctx)
{
    QrView::Style s;
    s.size = n.number("size");
    s.padding = n.value<EdgeInsets>("padding").value_or(EdgeInsets{10, 10, 10, 10});
    s.background = n.color("backgroundColor").value_or(QColor(Qt::transparent));
    s.foreground = n.color("foregroundColor").value_or(QColor(Qt::black));
    s.version = n.named("version", QrVersion::Auto);
    s.level = n.named("errorCorrectionLevel", QrErrorCorrectLevel::L);
    s.eye = n.value<QrEyeStyle>("eyeStyle");
    s.module = n.value<QrDataModuleStyle>("dataModuleStyle");
    s.embeddedImage = n.text("embeddedImage").value_or(QString());
    s.embeddedStyle = n.value<QrEmbeddedImageStyle>("embeddedImageStyle");
    s.embeddedImageEmitsError = n.flag("embeddedImageEmitsError", false);
    s.gapless = n.flag("gapless", true);
    // The error view is built together with the code, whether or not it will be needed.
    return new QrView(*n.text("data"), s, child(n, "errorStateBuilder", ctx), n.flag("constrainErrorBounds", true));
}

QWidget *buildIndexWidget(const Node &n)
{
    const Row *index = n.raw("index");
    // The index can be a number as well as a string, since it is turned into text from its raw
    // value. An absent one gives an empty badge text.
    return new IndexBadge(index ? jsonText(*index) : QString(), n.value<TextStyle>("textStyle").value_or(TextStyle{}), n.color("bgColor"),
                          n.color("textColor"), n.number("width", 60), n.number("height", 24));
}

QWidget *buildAvatar(const Node &n, const BuildContext &ctx)
{
    AvatarView::Style s;
    s.width = n.number("width", 50);
    s.height = n.number("height", 50);
    s.caption = n.text("text").value_or(QString());
    s.alignment = n.named("mainAxisAlignment", MainAxisAlignment::Center);
    s.borderWidth = n.number("borderWidth", 1);
    if (auto c = n.color("borderColor"))
        s.borderColor = *c;
    s.border = n.named("borderStyle", BorderStyle::Solid) == BorderStyle::Solid;
    s.radius = n.value<BorderRadius>("borderRadius").value_or(BorderRadius{5, 5, 5, 5});
    s.preview = n.flag("preview", true);
    return new AvatarView(n.text("imgUrl").value_or(QString()), s, child(n, "topWidget", ctx), tapOf(n, "onTap", ctx));
}

QWidget *buildFold(const Node &n, const BuildContext &ctx)
{
    const bool initial = n.flag("unfolded", false);
    // Held by shared pointer so that the view and the store work on the same flag. With a store,
    // the flag is found by the node's path and the tree's value serves only as the first one: a
    // fold the user opened stays open after a rebuild, even if the tree says it is closed. With
    // uniqueKey set or no store, each build starts a fresh flag.
    std::shared_ptr<bool> state;
    if (ctx.state && !n.flag("uniqueKey", false))
        state = ctx.state->state<bool>(n.path, [initial] { return initial; });
    else
        state = std::make_shared<bool>(initial);
    return new FoldView(child(n, "firstChild", ctx), child(n, "secondChild", ctx), n.flag("divideLine", false),
                        n.value<EdgeInsets>("padding"), n.number("iconSize", 32), tapOf(n, "onTap", ctx), state);
}

QWidget *buildLabelValueRow(const Node &n)
{
    LabelValueRowView::Style s;
    s.lstyle = n.value<TextStyle>("lstyle").value_or(TextStyle{});
    s.vstyle = n.value<TextStyle>("vstyle").value_or(TextStyle{});
    // The separate colours win over the colour inside the matching style, while the rest of that
    // style is kept.
    if (auto c = n.color("lcolor"))
        s.lstyle.color = c;
    if (auto c = n.color("vcolor"))
        s.vstyle.color = c;
    // An absent separator keeps the default in Style, whereas label and value fall back to an
    // empty string.
    if (const Row *d = n.raw("dchar"))
        s.dchar = jsonText(*d);
    s.dwidth = n.number("dwidth", 8);
    s.vexpanded = n.flag("vexpanded", false);
    s.vscrollable = n.flag("vscrollable", false);
    s.voverflow = n.named<TextOverflow>("voverflow");
    const Row *label = n.raw("label");
    const Row *value = n.raw("value");
    return new LabelValueRowView(label ? jsonText(*label) : QString(), value ? jsonText(*value) : QString(), s);
}

// The period field of report filters: the tree gives its first value; the value the user chose
// then lives in the tree's state, so a rebuild keeps it.
QWidget *buildDateRange(const Node &n, const BuildContext &ctx)
{
    MyDateRangeResult initial;
    // A missing type counts as 0, and one outside 0 to 10 is moved to the nearer end, so 25
    // becomes 10.
    initial.dtype = int(std::clamp<qint64>(n.whole("dtype").value_or(0), 0, 10));
    if (auto d = n.value<QDate>("start"))
        initial.start = d->startOfDay();
    if (auto d = n.value<QDate>("end"))
        initial.end = d->startOfDay();
    initial.year = int(n.whole("year").value_or(0));
    initial.month = int(n.whole("month").value_or(0));
    MySelectDateRangeField::Settings settings;
    // Without this list settings.dtypes keeps its default, which is different from handing over an
    // empty list.
    if (const Row *list = n.raw("dtypes")) {
        QList<int> dtypes;
        for (const Row &e : *list)
            dtypes.append(int(e.get<qint64>()));
        settings.dtypes = dtypes;
    }
    // As in buildFold, the tree's value is only the starting point when there is a store. Without
    // one, the state belongs to this field alone and a rebuild begins from the tree's value again.
    std::shared_ptr<MyDateRangeResult> state = ctx.state ? ctx.state->state<MyDateRangeResult>(n.path, [initial] { return initial; })
                                                         : std::make_shared<MyDateRangeResult>(initial);
    settings.value = *state;
    if (auto onChanged = ParseWidgetHelper::parseCustomAction(n.raw("onChanged"), ctx.actions)) {
        // The callback holds its own share of the state, so the state stays alive as long as the
        // callback does, even after the store has dropped the entry.
        settings.onChanged = [state, onChanged = *onChanged](const MyDateRangeResult &value) {
            *state = value;
            onChanged(value.toJson(true));
        };
    }
    return new MySelectDateRangeField(std::move(settings));
}

QWidget *buildExtra(const Node &n, const BuildContext &ctx)
{
    // The factory is looked up by the kind's name during each build, so registering or removing
    // one affects the next build and not views that already exist. With no usable factory the node
    // is left out like an absent child.
    auto it = registry().find(kindName(n.kind));
    if (it == registry().end() || !it->second)
        return nullptr;
    return it->second(n, ctx);
}

// The single point through which nodes become widgets. A null result is normal and means there is
// nothing to show, so callers have to cope with it.
QWidget *build(const NodePtr &np, const BuildContext &ctx)
{
    if (!np)
        return nullptr;
    const Node &n = *np;
    switch (n.kind) {
    case Kind::Scaffold: return buildScaffold(n, ctx);
    case Kind::AppBar: return buildAppBar(n, ctx);
    case Kind::ListView: return buildListView(n, ctx);
    case Kind::SingleChildScrollView: return buildSingleChildScrollView(n, ctx);
    case Kind::GestureDetector: return buildGestureDetector(n, ctx);
    case Kind::Text: return buildText(n, false);
    case Kind::AutoSizeText: return buildText(n, true);
    case Kind::Stack: return buildStack(n, ctx);
    case Kind::Positioned: return buildPositioned(n, ctx);
    case Kind::Column: return buildFlex(n, ctx, Qt::Vertical);
    case Kind::Row: return buildFlex(n, ctx, Qt::Horizontal);
    case Kind::Wrap: return buildWrap(n, ctx);
    case Kind::IntrinsicHeight: return buildIntrinsic(n, ctx, Qt::Vertical);
    case Kind::IntrinsicWidth: return buildIntrinsic(n, ctx, Qt::Horizontal);
    case Kind::Expanded: return buildExpanded(n, ctx);
    case Kind::Container: return buildContainer(n, ctx);
    case Kind::ColoredBox: return buildColoredBox(n, ctx);
    case Kind::Padding: return buildPadding(n, ctx);
    case Kind::Card: return buildCard(n, ctx);
    case Kind::Image: return buildImage(n);
    case Kind::SizedBox: return buildSizedBox(n, ctx);
    case Kind::Divider: return buildDivider(n, Qt::Horizontal);
    case Kind::Spacer: return buildSpacer(n);
    case Kind::VerticalDivider: return buildDivider(n, Qt::Vertical);
    case Kind::InkWell: return buildInk(n, ctx, false);
    case Kind::InkResponse: return buildInk(n, ctx, true);
    case Kind::ElevatedButton: return buildButton(n, ctx, ButtonView::Variant::Elevated);
    case Kind::OutlinedButton: return buildButton(n, ctx, ButtonView::Variant::Outlined);
    case Kind::TextButton: return buildButton(n, ctx, ButtonView::Variant::Text);
    case Kind::IconButton: return buildIconButton(n, ctx);
    case Kind::Icon: return buildIcon(n);
    case Kind::Tooltip: return buildTooltip(n, ctx);
    case Kind::Markdown: return buildMarkdown(n, ctx);
    case Kind::DottedLine: return buildDottedLine(n);
    case Kind::QrImage: return buildQr(n, ctx);
    case Kind::CommonChart: return nullptr;
    // These kinds are drawn by registered factories and show nothing until one has been registered
    // under their name.
    case Kind::CommonFlChart:
    case Kind::GoodsFlodColorSizeDatasWidget: return buildExtra(n, ctx);
    case Kind::IndexWidget: return buildIndexWidget(n);
    case Kind::AvatarImage: return buildAvatar(n, ctx);
    case Kind::FoldWidget: return buildFold(n, ctx);
    case Kind::LabelValueRow: return buildLabelValueRow(n);
    case Kind::MySelectDateRangeField: return buildDateRange(n, ctx);
    }
    // Reached only for a value that has no case above. Leaving out a default label lets compilers
    // warn when a new kind is added without a case.
    return nullptr;
}

// The root of a tree takes the theme's body text and colours, which its views inherit.
void styleRoot(QWidget *w)
{
    // The font and palette are copied, changed in one attribute each and set again, so that
    // family, weight and the other colours stay as they were.
    QFont f = w->font();
    f.setPixelSize(14);
    w->setFont(f);
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, themeColor("onSurface"));
    w->setPalette(pal);
}

} // namespace

// Starts a build pass by clearing the marks. An entry has to be marked again before endBuild, or
// it is dropped there.
void ViewStateStore::beginBuild()
{
    for (auto &[k, e] : m_entries)
        e.touched = false;
}

void ViewStateStore::endBuild()
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.touched ? std::next(it) : m_entries.erase(it);
}

// Registering a kind a second time replaces the earlier factory.
void ViewKindRegistry::registerKind(const QString &kind, ExtraKindFactory factory) { registry()[kind] = std::move(factory); }
void ViewKindRegistry::unregisterKind(const QString &kind) { registry().erase(kind); }
bool ViewKindRegistry::isRegistered(const QString &kind) { return registry().count(kind) > 0; }
ExtraKindFactory ViewKindRegistry::factory(const QString &kind)
{
    // Uses find because the index operator would add an empty entry, after which isRegistered
    // would report the kind as known.
    auto it = registry().find(kind);
    return it == registry().end() ? ExtraKindFactory() : it->second;
}

// Lets a registered factory build the child nodes of its own node with the context it was given.
// It opens no build pass and catches nothing: it relies on the pass already running, and a
// MalformedViewTree travels up to the function that began the build.
QWidget *buildNode(const NodePtr &node, const BuildContext &context) { return build(node, context); }

// Has three outcomes: the built widget, an error view when the tree or a registered kind's
// settings are malformed, or null when there is nothing to show. The caller places the widget and
// takes care of its lifetime.
QWidget *parseWidget(const Row &tree, const ActionMap &action, ViewStateStore *state)
{
    const ParsedTree parsed = parseViewTree(tree);
    if (parsed.malformed) {
        auto *e = new ViewTreeErrorView(parsed.error);
        return e;
    }
    if (!parsed.root)
        return nullptr;
    BuildContext ctx{action, state};
    // The pass starts only once the tree has parsed, so a malformed or empty tree leaves the
    // stored state as it was.
    if (state)
        state->beginBuild();
    QWidget *w = nullptr;
    try {
        w = build(parsed.root, ctx);
    } catch (const MalformedViewTree &e) {
        // A registered kind found a value of the wrong type in its own settings.
        if (state)
            state->endBuild();
        return new ViewTreeErrorView(e.message());
    }
    if (state)
        state->endBuild();
    // Only the root of a successful build is styled; the error views returned above keep their own
    // look.
    if (w)
        styleRoot(w);
    return w;
}

// A missing list gives nullopt, so callers can tell it from a list that is present but builds to
// nothing, which gives an empty vector. A malformed list gives a vector holding one error view.
std::optional<std::vector<QWidget *>> parseWidgetList(const Row &list, const ActionMap &action, ViewStateStore *state)
{
    const ParsedList parsed = parseViewTreeList(list);
    if (parsed.missing)
        return std::nullopt;
    if (parsed.malformed)
        return std::vector<QWidget *>{new ViewTreeErrorView(parsed.error)};
    BuildContext ctx{action, state};
    if (state)
        state->beginBuild();
    std::vector<QWidget *> out;
    try {
        out = buildList(&parsed.nodes, ctx);
    } catch (const MalformedViewTree &e) {
        for (QWidget *w : out)
            delete w;
        out = {new ViewTreeErrorView(e.message())};
    }
    if (state)
        state->endBuild();
    // Each widget is a root of its own here, with no common parent to inherit from, so each is
    // styled separately. An error view put in the list by the handler above is styled as well,
    // unlike in parseWidget.
    for (QWidget *w : out)
        styleRoot(w);
    return out;
}

// ---- ViewTreeHost ---------------------------------------------------------------------------------------------

ViewTreeHost::ViewTreeHost(QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

// Only stores the actions. The current view keeps those it was built with until the next rebuild,
// so set the actions before the tree.
void ViewTreeHost::setActions(ActionMap actions) { m_actions = std::move(actions); }

void ViewTreeHost::setTree(const Row &tree)
{
    // Kept so that rebuild can build again from the same tree, for instance after the actions have
    // changed.
    m_tree = tree;
    rebuild();
}

void ViewTreeHost::rebuild()
{
    // The old view goes before the new one is built, so the layout never holds both. What the user
    // changed survives because it lives in m_store and not in the view.
    if (m_view)
        delete m_view;
    m_view = parseWidget(m_tree, m_actions, &m_store);
    if (m_view) {
        layout()->addWidget(m_view);
        // The host takes over the view's size policy so that the layout around it treats the host
        // as it would treat the view itself.
        setSizePolicy(m_view->sizePolicy());
    }
}

// Recognises the error view by its type, whether parsing or a registered kind caused it. A host
// with no view does not count as malformed.
bool ViewTreeHost::malformed() const { return m_view && dynamic_cast<ViewTreeErrorView *>(m_view.data()); }

} // namespace viewtree
