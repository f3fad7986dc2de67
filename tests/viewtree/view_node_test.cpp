// Reading whole trees: dispatch by kind, what yields nothing, the malformed-tree rule and the
// bounds that keep hostile trees cheap.
#include "utils/viewtree/view_node.h"

#include <gtest/gtest.h>

using namespace viewtree;

namespace {
// The text must be valid JSON: the optional from parseJson is dereferenced without a check. Text
// that may be refused goes to parseJson directly, as in HostileTreesAreBounded.
Row nodeJson(const char *text) { return *parseJson(std::string_view(text)); }
// Reads under the default ParseLimits; a test that wants other bounds passes its own to
// parseViewTree.
ParsedTree parse(const char *text) { return parseViewTree(nodeJson(text)); }
} // namespace

TEST(ViewNode, KindTableHasTheFortyThreeNamesComparedExactly)
{
    EXPECT_EQ(kindFromName(QStringLiteral("Scaffold")), Kind::Scaffold);
    EXPECT_EQ(kindFromName(QStringLiteral("MySelectDateRangeField")), Kind::MySelectDateRangeField);
    EXPECT_EQ(kindFromName(QStringLiteral("GoodsFlodColorSizeDatasWidget")), Kind::GoodsFlodColorSizeDatasWidget);
    // A small first letter misses and so does one letter too many: neither case folding nor prefix
    // matching is wanted.
    EXPECT_FALSE(kindFromName(QStringLiteral("text")));
    EXPECT_FALSE(kindFromName(QStringLiteral("Texts")));
    // The round trip needs Kind's values to run from 0 to kKindCount - 1 without gaps. A kind
    // added without a name, or with a name another kind already has, fails here.
    for (int i = 0; i < kKindCount; ++i)
        EXPECT_EQ(kindFromName(kindName(Kind(i))), Kind(i));
    EXPECT_TRUE(kindTakesActions(Kind::Column));
    EXPECT_FALSE(kindTakesActions(Kind::Text));
    EXPECT_FALSE(kindTakesActions(Kind::CommonFlChart));
}

// Yielding nothing is not an error: root is null while malformed stays false. That difference lets
// a parent leave out one child and keep the rest of the tree.
TEST(ViewNode, WhatYieldsNothing)
{
    struct Case {
        const char *json;
        bool yields;
    };
    // Two rules are easy to miss. Only a JSON true hides a node, so "true" and 1 leave the column
    // in. And a column is judged by its raw array, not by the children that survive: [] yields
    // nothing, but a list holding one unknown kind yields a column with no children. Other kinds
    // hang on a value they need: Padding wants its padding even when it has a child, and
    // ColoredBox wants a colour that can be read.
    const Case cases[] = {
        {"null", false},
        {"{}", false},
        {R"({"text":"hi"})", true},                                      // "Text" by default
        {R"({"widget":"text","text":"hi"})", false},                      // exact names
        {R"({"widget":5,"text":"hi"})", false},                           // a kind that is not a text
        {R"({"widget":"Column","hidden":true,"children":[{"text":"a"}]})", false},
        {R"({"widget":"Column","hidden":"true","children":[{"text":"a"}]})", true},
        {R"({"widget":"Column","hidden":1,"children":[{"text":"a"}]})", true},
        {R"({"widget":"Column","children":[]})", false},
        {R"({"widget":"Column"})", false},
        {R"({"widget":"Column","children":[{"widget":"Nope"}]})", true}, // a column with no children
        {R"({"widget":"Text"})", false},
        {R"({"widget":"AutoSizeText"})", false},
        {R"({"widget":"Padding","child":{"text":"a"}})", false},
        {R"({"widget":"Padding","padding":{"all":4}})", true},
        {R"({"widget":"ColoredBox","color":"nocolour"})", false},
        {R"({"widget":"ColoredBox","color":"ff0000"})", true},
        {R"({"widget":"Expanded","child":{"widget":"Text"}})", false},
        {R"({"widget":"Positioned"})", false},
        {R"({"widget":"IntrinsicHeight","child":{"text":"a"}})", true},
        {R"({"widget":"TextButton","child":{"widget":"Text"}})", false},
        {R"({"widget":"OutlinedButton"})", false},
        {R"({"widget":"ElevatedButton","child":{"widget":"Text"}})", true},
        {R"({"widget":"IconButton","icon":{"widget":"Icon","icon":"home"}})", true},
        {R"({"widget":"IconButton","icon":{"widget":"Icon","icon":"no_such_icon"}})", false},
        {R"({"widget":"Icon","icon":"scan"})", true},
        {R"({"widget":"Icon"})", false},
        {R"({"widget":"Image"})", false},
        {R"({"widget":"Image","imageUrl":""})", true},
        {R"({"widget":"QrImage","data":""})", false},
        {R"({"widget":"QrImage","data":"x"})", true},
        {R"({"widget":"CommonChart","data":"anything at all"})", false},
        {R"({"widget":"Scaffold"})", true},
        {R"({"widget":"ListView"})", true},
        {R"({"widget":"SizedBox"})", true},
        {R"({"widget":"LabelValueRow"})", true},
        {R"({"widget":"Text","text":"a","mainAxisAlignment":1})", true}, // keys a kind does not read are ignored
    };
    for (const auto &c : cases) {
        const ParsedTree t = parse(c.json);
        // Checked for the rows without a root too; otherwise a type error, which also leaves root
        // null, would pass for a plain absence.
        EXPECT_FALSE(t.malformed) << c.json << " " << t.error.toStdString();
        EXPECT_EQ(t.root != nullptr, c.yields) << c.json;
    }
}

// A wrong type differs from a value that cannot be read: the colour "nocolour" merely counts as
// absent, while the colour 255 spoils the tree.
TEST(ViewNode, WrongJsonTypesMakeTheWholeTreeMalformed)
{
    // The fault may sit at any depth: in the row with "ok", the second child's padding is a
    // number, and the good first child is lost with it. GoodsFlodColorSizeDatasWidget without data
    // is malformed, where a Text without text just yields nothing. The last two rows show that a
    // text or a list cannot stand as the root.
    const char *cases[] = {
        R"({"widget":"Text","text":"a","maxLines":"2"})",
        R"({"widget":"Text","text":5})",
        R"({"widget":"Text","text":"a","softWrap":"true"})",
        R"({"widget":"Column","children":{"text":"a"}})",
        R"({"widget":"Column","children":["a"]})",
        R"({"widget":"Column","children":[{"text":"ok"},{"widget":"Padding","padding":8,"child":{"text":"x"}}]})",
        R"({"widget":"Container","child":"text"})",
        R"({"widget":"Container","color":255})",
        R"({"widget":"Container","decoration":{"border":{"top":{"width":"1"}}}})",
        R"({"widget":"Scaffold","appBar":{"widget":"Text","text":"not a bar"}})",
        R"({"widget":"AppBar","bottom":{"widget":"Container"}})",
        R"({"widget":"InkWell","onTap":"routeToNamed"})",
        R"({"widget":"Card","shape":"circle","shape_params":[]})",
        R"({"widget":"MySelectDateRangeField","dtype":1.5})",
        R"({"widget":"MySelectDateRangeField","dtypes":["a"]})",
        R"({"widget":"GoodsFlodColorSizeDatasWidget"})",
        R"({"widget":"GoodsFlodColorSizeDatasWidget","data":[]})",
        R"({"widget":"Text","text":"a","key":"k1"})",
        R"({"widget":"AvatarImage","image":"x.png"})",
        R"({"widget":"Row","children":[{"text":"a"}],"mainAxisAlignment":1})",
        R"("just a text")",
        R"([{"text":"a list at the top"}])",
    };
    for (const char *c : cases) {
        const ParsedTree t = parse(c);
        EXPECT_TRUE(t.malformed) << c;
        // No partial tree is handed out: a malformed result has a null root and an error text that
        // says something.
        EXPECT_FALSE(t.root) << c;
        EXPECT_FALSE(t.error.isEmpty()) << c;
    }
}

TEST(ViewNode, AppBarPlacesAcceptOnlyBarsOrNothing)
{
    // A hidden bar and an unknown kind both yield nothing, so the place stays empty and the
    // Scaffold still reads. A Text in the same place is malformed, as the cases above show.
    EXPECT_FALSE(parse(R"({"widget":"Scaffold","appBar":{"widget":"AppBar","hidden":true}})").malformed);
    EXPECT_FALSE(parse(R"({"widget":"Scaffold","appBar":{"widget":"UnknownBar"}})").malformed);
    const ParsedTree t = parse(R"({"widget":"Scaffold","appBar":{"widget":"AppBar","title":{"text":"T"}}})");
    // ASSERT rather than EXPECT, because the lines after it dereference the root and then the
    // child.
    ASSERT_TRUE(t.root);
    ASSERT_TRUE(t.root->child("appBar"));
    EXPECT_EQ(t.root->child("appBar")->kind, Kind::AppBar);
}

TEST(ViewNode, ListsCloseUpAroundNodesThatYieldNothing)
{
    const ParsedTree t = parse(R"({"widget":"Column","children":[
        {"widget":"Nope"},{"widget":"Text","text":"a","hidden":true},{"widget":"Text","text":"shown"}]})");
    ASSERT_TRUE(t.root);
    const auto *kids = t.root->children("children");
    ASSERT_TRUE(kids);
    ASSERT_EQ(kids->size(), 1u);
    EXPECT_EQ((*kids)[0]->text("text"), QStringLiteral("shown"));
    // The index counts the nodes kept, not the JSON elements: "shown" is the third element but
    // gets children.0, since the two before it yield nothing.
    EXPECT_EQ((*kids)[0]->path, QStringLiteral("Column/children.0:Text"));
}

TEST(ViewNode, ValuesAreReadWithTheirDefaultsAndNamesOutsideTheirSetsAreAbsent)
{
    const ParsedTree t = parse(R"({"widget":"Text","text":"x","maxLines":2.7,"overflow":"wrap","textAlign":"center",
        "style":{"fontSize":18},"padding":{"all":4},"unknownKey":{"any":"thing"}})");
    ASSERT_TRUE(t.root);
    const Node &n = *t.root;
    // The fraction is cut off, not rounded: 2.7 gives 2.
    EXPECT_EQ(n.whole("maxLines"), 2);
    // "wrap" is a text, so its type is right, but it is no TextOverflow name; the value is absent
    // and the tree still reads.
    EXPECT_FALSE(n.named<TextOverflow>("overflow"));
    EXPECT_EQ(n.named<TextAlign>("textAlign"), TextAlign::Center);
    EXPECT_EQ(n.value<TextStyle>("style")->fontSize, 18);
    EXPECT_EQ(n.value<EdgeInsets>("padding"), (EdgeInsets{4, 4, 4, 4}));
    // A key the kind does not read is not stored, whatever it holds.
    EXPECT_FALSE(n.has("unknownKey"));

    const ParsedTree e = parse(R"({"widget":"Expanded","flex":2.9,"child":{"text":"a"}})");
    EXPECT_EQ(e.root->whole("flex"), 2);

    // One node shows three outcomes: "start" is read as a date, "end" is a text that is no date
    // and so is absent, and "dtypes" is kept raw with its three numbers, the 9 included.
    const ParsedTree d = parse(R"({"widget":"MySelectDateRangeField","start":"2024-01-05","end":"not a date","dtypes":[0,4,9]})");
    ASSERT_TRUE(d.root);
    // A missing dtype stays absent; no default number is put in its place.
    EXPECT_FALSE(d.root->whole("dtype"));
    EXPECT_EQ(d.root->value<QDate>("start"), QDate(2024, 1, 5));
    EXPECT_FALSE(d.root->has("end"));
    EXPECT_EQ(d.root->raw("dtypes")->size(), 3u);

    // Two keys make one value: shape names the form, shape_params fills it, and the result is
    // stored under "shape". The corner of 3 comes from shape_params.
    const ParsedTree c = parse(R"({"widget":"Card","shape":"roundedRectangle","shape_params":{"borderRadius":{"topLeft":3}}})");
    ASSERT_TRUE(c.root->value<ShapeBorder>("shape"));
    EXPECT_EQ(c.root->value<ShapeBorder>("shape")->borderRadius.topLeft, 3);

    const ParsedTree m = parse(R"({"widget":"Markdown","data":"# T","enableLink":"yes"})");
    ASSERT_TRUE(m.root);
    // A raw value keeps its JSON type, so "yes" stays a text and does not make the tree malformed.
    EXPECT_TRUE(m.root->raw("enableLink")->is_string());
}

TEST(ViewNode, PathsFollowTheShapeOfTheTree)
{
    const ParsedTree t = parse(R"({"widget":"Scaffold","body":{"widget":"Column","children":[
        {"widget":"FoldWidget","firstChild":{"text":"a"}},{"widget":"FoldWidget","firstChild":{"text":"b"}}]}})");
    ASSERT_TRUE(t.root);
    const auto *kids = t.root->child("body")->children("children");
    ASSERT_EQ(kids->size(), 2u);
    // Each step below the root is the place, a dot and index if the place is a list, then a colon
    // and the kind. The root is its kind alone.
    EXPECT_EQ((*kids)[0]->path, QStringLiteral("Scaffold/body:Column/children.0:FoldWidget"));
    // Two siblings of the same kind differ by their index alone; without it both would have one
    // path.
    EXPECT_EQ((*kids)[1]->path, QStringLiteral("Scaffold/body:Column/children.1:FoldWidget"));
}

TEST(ViewNode, HostileTreesAreBounded)
{
    // Deep nesting of views: beyond the view tree's own bound (text nested thousands deep is
    // already refused when parsed).
    auto nestedViews = [](int levels) {
        // Wraps a text in the given number of Paddings. Each has a padding value because a Padding
        // without one yields nothing, which would blur what is being tested.
        std::string deep;
        for (int i = 0; i < levels; ++i)
            deep += R"({"widget":"Padding","padding":{"all":1},"child":)";
        deep += R"({"text":"x"})";
        for (int i = 0; i < levels; ++i)
            deep += "}";
        return deep;
    };
    // At 5000 levels parseJson itself gives no value; at 200 it does, so there the refusal has to
    // come from parseViewTree.
    EXPECT_FALSE(parseJson(std::string_view(nestedViews(5000))).has_value());
    const auto deep = parseJson(std::string_view(nestedViews(200)));
    ASSERT_TRUE(deep.has_value());
    const ParsedTree t = parseViewTree(*deep);
    EXPECT_TRUE(t.malformed);
    // Ties the failure to the depth bound rather than to some other fault; rewording that error
    // text means changing this line.
    EXPECT_TRUE(t.error.contains(QStringLiteral("deeper")));

    // Many views.
    Row big = Row::object();
    big["widget"] = "Column";
    big["children"] = Row::array();
    // Built in memory, not parsed, so the refusal is parseViewTree's own. The tree is just two
    // levels deep, with 30001 views counting the column, so its number of views is what fails it.
    for (int i = 0; i < 30000; ++i)
        big["children"].push_back(Row{{"text", "x"}});
    const ParsedTree b = parseViewTree(big);
    EXPECT_TRUE(b.malformed);

    // Deep raw values kept for actions and charts.
    std::string deepArgs = R"({"widget":"InkWell","onTap":{"actionName":"routeToNamed","actionParams":{"arguments":)";
    // The view tree here is a single InkWell; the 200 nested lists lie inside its arguments.
    // Values that are kept rather than read as views are bounded in depth as well.
    for (int i = 0; i < 200; ++i)
        deepArgs += "[";
    for (int i = 0; i < 200; ++i)
        deepArgs += "]";
    deepArgs += "}}}";
    const auto args = parseJson(std::string_view(deepArgs));
    ASSERT_TRUE(args.has_value());
    const ParsedTree a = parseViewTree(*args);
    EXPECT_TRUE(a.malformed);

    // Within the bounds a tree reads.
    ParseLimits small;
    // A Padding around a text is two views deep and fits a bound of 3.
    small.maxDepth = 3;
    EXPECT_FALSE(parseViewTree(nodeJson(R"({"widget":"Padding","padding":{"all":1},"child":{"text":"x"}})"), small).malformed);
}

TEST(ViewNode, NodeListsReadLikeChildren)
{
    // Of four entries the unknown kind and the hidden text drop out, leaving "a" and "c".
    const ParsedList l = parseViewTreeList(nodeJson(R"([{"text":"a"},{"widget":"Nope"},{"text":"b","hidden":true},{"text":"c"}])"));
    EXPECT_FALSE(l.malformed);
    EXPECT_EQ(l.nodes.size(), 2u);
    // A null list is reported as missing, a state apart from malformed. A number among the
    // entries, or an object where the list should be, is malformed.
    EXPECT_TRUE(parseViewTreeList(Row()).missing);
    EXPECT_TRUE(parseViewTreeList(nodeJson(R"([{"text":"a"}, 3])")).malformed);
    EXPECT_TRUE(parseViewTreeList(nodeJson(R"({"text":"a"})")).malformed);
    EXPECT_TRUE(parseViewTreeList(nodeJson("[]")).nodes.empty());
}

TEST(ViewNode, IconNamesOfTheTableAndTheDrawnPictures)
{
    EXPECT_EQ(iconGlyph(QStringLiteral("_goods")), QStringLiteral("_goods"));
    EXPECT_EQ(iconGlyph(QStringLiteral("shopping_bag")), QStringLiteral("shopping_bag"));
    EXPECT_EQ(iconGlyph(QStringLiteral("pie_chart_outline")), QStringLiteral("pie_chart_outline"));
    // One letter more than the name above and there is no glyph: near names are not matched.
    EXPECT_FALSE(iconGlyph(QStringLiteral("pie_chart_outlined")));
    // "barcode" comes back with an @ in front while the names above come back unchanged, so the
    // two sorts can be told apart by the result.
    EXPECT_EQ(iconGlyph(QStringLiteral("barcode")), QStringLiteral("@barcode"));
    EXPECT_FALSE(iconGlyph(QStringLiteral("menu")));
}
