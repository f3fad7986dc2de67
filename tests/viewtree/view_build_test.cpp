// Building views from trees as a server sends them: the sample trees render offscreen (grabbed to
// PNG under test-output), their taps open routes through the navigator and call the host's
// operations, stateful views keep their state across rebuilds, and broken trees show the
// build-error view.
#include "common/recording_navigator.h"
#include "common/test_support.h"
#include "utils/list/date_range_util.h"
#include "widgets/filter/calendar_picker.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/my_select_date_range_field.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/viewtree/parse_widget.h"
#include "widgets/viewtree/vt_composite.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QFile>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace viewtree;

namespace {

// A file that cannot be opened or parsed is recorded as a failure, but the function goes on and
// returns a null Row. parseWidget turns that into a null view, so callers that go on to use the
// view should check it first.
Row fixture(const char *name)
{
    QFile f(testsupport::fixturesDir() + QStringLiteral("/viewtrees/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    auto parsed = parseJson(f.readAll());
    EXPECT_TRUE(parsed.has_value()) << name;
    return parsed.value_or(Row());
}

Row buildJson(const char *text) { return *parseJson(std::string_view(text)); }

// A window of the given width holding the view, laid out and shown.
struct Shown {
    // Owns the view as well, since the layout makes the view a child of the window. Pointers to
    // the view or its children are valid only while this window lives.
    std::unique_ptr<QWidget> window;
    QWidget *view = nullptr;
};
// Takes over the view and gives it a window of exactly the given width. A height of 0 asks for the
// view's natural height. A null view is allowed and gives an empty window.
Shown show(QWidget *view, int width, int height = 0)
{
    Shown s;
    s.window = std::make_unique<QWidget>();
    // Has to be set before show(): the window is then laid out and counts as visible without
    // appearing on a screen.
    s.window->setAttribute(Qt::WA_DontShowOnScreen);
    auto *l = new QVBoxLayout(s.window.get());
    l->setContentsMargins(0, 0, 0, 0);
    if (view)
        l->addWidget(view);
    s.view = view;
    s.window->setStyleSheet(QString());
    QPalette pal = s.window->palette();
    // A fixed white ground keeps the grabbed pictures independent of the desktop's palette.
    pal.setColor(QPalette::Window, Qt::white);
    s.window->setPalette(pal);
    s.window->setAutoFillBackground(true);
    int h = height;
    // Views that wrap report their height for the given width; for the others the size hint
    // serves. Without a view the height is 10, which is also the smallest height used below.
    if (h <= 0)
        h = view ? (view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height()) : 10;
    s.window->resize(width, std::max(h, 10));
    s.window->show();
    testsupport::spin(30);
    return s;
}

// Looks for an exact match and returns the first one, or null. Hidden text views are found too, so
// a null result means the text was not built, not merely that it is out of sight. The root is
// tested separately because findChildren leaves it out.
TextView *findText(QWidget *root, const QString &text)
{
    for (auto *t : root->findChildren<TextView *>())
        if (t->text() == text)
            return t;
    if (auto *t = dynamic_cast<TextView *>(root); t && t->text() == text)
        return t;
    return nullptr;
}

// The search starts at the widget itself, so a widget that already has the wanted type is
// returned. A null widget gives null, which lets a findText result be passed in directly.
template<class T>
T *ancestor(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *t = dynamic_cast<T *>(p))
            return t;
    return nullptr;
}

// The widget must not be null. The event goes straight to it, and if it ignores the press, Qt
// hands the event on to its parents. That is how a click on a plain text can reach the card or
// gesture area around it.
void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The root must be an ancestor of the widget, as mapTo requires.
QRect geometryIn(QWidget *w, QWidget *root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

} // namespace

TEST(ViewBuild, SampleTreesRenderWithTheirContent)
{
    RecordingNavigator nav;
    struct Case {
        const char *file;
        int width, height;
        std::vector<QString> texts;
    };
    // A height of 0 lets show() work out the natural height; the custom page gets a fixed one
    // instead. The texts must match whole text views, so "款号:" includes its colon.
    const Case cases[] = {
        {"custom_page.json", 420, 760, {QStringLiteral("经营概况"), QStringLiteral("¥ 12,680.00"), QStringLiteral("货品"), QStringLiteral("补货提醒")}},
        {"list_card.json", 420, 0, {QStringLiteral("夏季纯棉短袖T恤（男款）宽松版型"), QStringLiteral("款号:"), QStringLiteral("T2405-018")}},
        {"list_footer.json", 420, 0, {QStringLiteral("记录数:128"), QStringLiteral("金额:¥ 98,213.50")}},
        {"layout_gallery.json", 420, 0, {QStringLiteral("居中"), QStringLiteral("右下角"), QStringLiteral("Box")}},
        {"content_gallery.json", 420, 0, {QStringLiteral("查看库存报表 ›"), QStringLiteral("二维码过长")}},
        {"receipt.json", 324, 0, {QStringLiteral("销售小票"), QStringLiteral("¥457.00"), QStringLiteral("谢谢惠顾")}},
    };
    for (const auto &c : cases) {
        // A fresh store for each tree keeps state from leaking between cases. Declared before the
        // window, it is destroyed after the views that were built with it.
        ViewStateStore store;
        QWidget *v = parseWidget(fixture(c.file), {}, &store);
        ASSERT_NE(v, nullptr) << c.file;
        // A malformed tree also yields a view that is not null, so the null check alone would let
        // the error view pass as a success.
        EXPECT_EQ(dynamic_cast<ViewTreeErrorView *>(v), nullptr) << c.file;
        Shown s = show(v, c.width, c.height);
        // Cutting the last five characters removes ".json", so list_card.json is saved as
        // viewtree_list_card.
        testsupport::saveScreenshot(s.window.get(), QStringLiteral("viewtree_") + QString::fromLatin1(c.file).chopped(5));
        for (const QString &t : c.texts) {
            TextView *tv = findText(v, t);
            ASSERT_NE(tv, nullptr) << c.file << " " << t.toStdString();
            // Being in the tree is not enough: the text must not be hidden by a parent, and the
            // layout must have left it some width.
            EXPECT_TRUE(tv->isVisibleTo(s.window.get())) << t.toStdString();
            EXPECT_GT(tv->width(), 0) << t.toStdString();
        }
    }
    // Building and showing the trees must not run their actions.
    EXPECT_TRUE(nav.calls().empty());
}

TEST(ViewBuild, CustomPageTapsOpenRoutesAndCallTheHostsReload)
{
    RecordingNavigator nav;
    // Puts a page on top as a starting point; the clear that follows keeps this call out of the
    // counts below.
    nav.pushReplacement(QStringLiteral("/custom_main"), Row());
    nav.clear();
    int reloads = 0;
    ActionMap actions{{QStringLiteral("reload"), [&](const Row &arg) {
                           EXPECT_TRUE(arg.is_null());
                           ++reloads;
                       }}};
    QWidget *v = parseWidget(fixture("custom_page.json"), actions);
    Shown s = show(v, 420, 760);

    // The label is a text view inside the button, so the search climbs from the text to the button
    // that takes the click.
    click(ancestor<QAbstractButton>(findText(v, QStringLiteral("货品"))));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, QStringLiteral("push"));
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_goods_list"));
    EXPECT_EQ(nav.calls()[0].args, buildJson(R"({"openType":0})"));

    click(ancestor<QAbstractButton>(findText(v, QStringLiteral("客户"))));
    // The recorded calls are not cleared between taps, so the second route is found at index 1.
    ASSERT_EQ(nav.calls().size(), 2u);
    EXPECT_EQ(nav.calls()[1].route, QStringLiteral("/client_customer_list"));

    click(ancestor<QAbstractButton>(findText(v, QStringLiteral("刷新"))));
    EXPECT_EQ(reloads, 1);

    // The bar's icon button calls the same operation; a button without an action is disabled.
    QAbstractButton *barButton = nullptr;
    // This button is found by its tooltip rather than by a text inside it. Should several match,
    // the last one is kept.
    for (auto *b : v->findChildren<QAbstractButton *>())
        if (b->toolTip() == QStringLiteral("刷新"))
            barButton = b;
    ASSERT_NE(barButton, nullptr);
    click(barButton);
    EXPECT_EQ(reloads, 2);
    auto *disabled = ancestor<QAbstractButton>(findText(v, QStringLiteral("停用")));
    ASSERT_NE(disabled, nullptr);
    EXPECT_FALSE(disabled->isEnabled());
    // A click on the disabled button must change neither count, which the two checks below compare
    // with their values from before.
    click(disabled);
    EXPECT_EQ(nav.calls().size(), 2u);
    EXPECT_EQ(reloads, 2);
}

TEST(ViewBuild, ListCardTapOpensTheRecordAndAnEmptyMapIgnoresHostActions)
{
    RecordingNavigator nav;
    QWidget *v = parseWidget(fixture("list_card.json"), {});
    Shown s = show(v, 420);
    TextView *title = findText(v, QStringLiteral("夏季纯棉短袖T恤（男款）宽松版型"));
    ASSERT_NE(title, nullptr);
    // The click lands on the title, not on the card itself, and still has to open the card's
    // record.
    click(title);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_goods_detail"));
    EXPECT_EQ(nav.calls()[0].args, buildJson(R"({"id":"g-1001"})"));
    // The expanded title takes the free space of its row and ends with an ellipsis on one line.
    EXPECT_LE(title->height(), int(QFontMetrics(title->font()).height() * 1.6));
    // Since findText sees hidden views as well, null here means that no view was built for this
    // text.
    EXPECT_EQ(findText(v, QStringLiteral("停产")), nullptr);

    QWidget *page = parseWidget(fixture("custom_page.json"), {});
    Shown p = show(page, 420, 760);
    // With an empty action map the refresh button leads to nothing. The one recorded call is still
    // the card's.
    click(ancestor<QAbstractButton>(findText(page, QStringLiteral("刷新"))));
    EXPECT_EQ(nav.calls().size(), 1u);
}

TEST(ViewBuild, NothingAndMalformedTrees)
{
    // These four cases yield nothing rather than an error: a null tree, an empty object, a kind
    // spelled "text" instead of "Text", and a kind that is not drawn. An object with a text but no
    // kind does build a view, as the host shows below.
    EXPECT_EQ(parseWidget(Row(), {}), nullptr);
    EXPECT_EQ(parseWidget(buildJson("{}"), {}), nullptr);
    EXPECT_EQ(parseWidget(buildJson(R"({"widget":"text","text":"x"})"), {}), nullptr);
    EXPECT_EQ(parseWidget(buildJson(R"({"widget":"CommonChart"})"), {}), nullptr);

    // Held by a smart pointer until release() passes the view on to the window, so it is freed
    // even if an ASSERT ends the test before that.
    std::unique_ptr<QWidget> bad(parseWidget(fixture("malformed.json"), {}));
    auto *err = dynamic_cast<ViewTreeErrorView *>(bad.get());
    ASSERT_NE(err, nullptr);
    // The message names the offending member, so that the bad value can be found in the tree.
    EXPECT_TRUE(err->message().contains(QStringLiteral("maxLines")));
    Shown s = show(bad.release(), 360);
    testsupport::saveScreenshot(s.window.get(), QStringLiteral("viewtree_malformed"));

    // The host shows an empty box for nothing and the error view for a malformed tree.
    ViewTreeHost host;
    host.setTree(buildJson(R"({"widget":"Nope"})"));
    EXPECT_EQ(host.view(), nullptr);
    host.setTree(fixture("malformed.json"));
    EXPECT_TRUE(host.malformed());
    // A good tree after a malformed one must clear the malformed state, not only replace the view.
    host.setTree(buildJson(R"({"text":"ok"})"));
    EXPECT_FALSE(host.malformed());
    ASSERT_NE(host.view(), nullptr);

    // An entry of an unknown kind is skipped without spoiling its neighbours, so three entries
    // give two views.
    auto list = parseWidgetList(buildJson(R"([{"text":"a"},{"widget":"Nope"},{"text":"b"}])"), {});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    // The views come back without a parent, so the caller has to delete them.
    for (QWidget *w : *list)
        delete w;
    EXPECT_FALSE(parseWidgetList(Row(), {}));
    auto badList = parseWidgetList(buildJson(R"([{"text":"a"},"b"])"), {});
    ASSERT_TRUE(badList);
    // A malformed entry replaces the whole list: the good "a" is gone too, and a single error view
    // stands for both entries.
    ASSERT_EQ(badList->size(), 1u);
    EXPECT_NE(dynamic_cast<ViewTreeErrorView *>(badList->front()), nullptr);
    delete badList->front();
}

TEST(ViewBuild, LayoutRules)
{
    // Padding around an empty column still pads; a hidden only child gives an empty column.
    QWidget *pad = parseWidget(buildJson(R"({"widget":"Padding","padding":{"all":10},"child":{"widget":"Column","children":[]}})"), {});
    ASSERT_NE(pad, nullptr);
    // The empty column adds nothing, so each direction is 10 + 0 + 10 = 20.
    EXPECT_EQ(pad->sizeHint(), QSize(20, 20));
    delete pad;
    QWidget *col = parseWidget(buildJson(R"({"widget":"Column","children":[{"text":"x","hidden":true}]})"), {});
    ASSERT_NE(col, nullptr);
    EXPECT_TRUE(col->findChildren<TextView *>().isEmpty());
    delete col;

    // An expanded text takes the row's free space; with padding it is a padded box instead.
    QWidget *row = parseWidget(buildJson(R"({"widget":"Row","children":[{"text":"A","expanded":true},{"widget":"SizedBox","width":50,"height":10}]})"), {});
    Shown r = show(row, 300);
    // The row is 300 wide and the fixed box takes 50, which leaves 250 for the text.
    EXPECT_EQ(findText(row, QStringLiteral("A"))->width(), 250);
    QWidget *row2 = parseWidget(buildJson(R"({"widget":"Row","children":[{"text":"A","expanded":true,"padding":{"all":2}},{"widget":"SizedBox","width":50,"height":10}]})"), {});
    Shown r2 = show(row2, 300);
    // In the padded form the text keeps about its natural width; a text filling the free space
    // would be far wider than 100.
    EXPECT_LT(findText(row2, QStringLiteral("A"))->width(), 100);

    // Flex shares: 1 and 2.9 (taken as 2).
    QWidget *flex = parseWidget(buildJson(R"({"widget":"Row","children":[
        {"widget":"Expanded","child":{"widget":"Container","height":5,"color":"ff0000"}},
        {"widget":"Expanded","flex":2.9,"child":{"widget":"Container","height":5,"color":"00ff00"}}]})"), {});
    // The shares add up to 1 + 2 = 3, so 300 splits into 100 and 200. An uncut 2.9 would give
    // about 77 and 223, well outside the tolerance of 1.
    Shown f = show(flex, 300);
    auto boxes = flex->findChildren<BoxView *>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_NEAR(boxes[0]->width(), 100, 1);
    EXPECT_NEAR(boxes[1]->width(), 200, 1);

    // A stack with a width is a box of that width and is not flexible; without one it is.
    QWidget *stacks = parseWidget(buildJson(R"({"widget":"Row","children":[
        {"widget":"Stack","width":100,"expanded":true,"children":[{"text":"s1"}]},
        {"widget":"Stack","expanded":true,"children":[{"text":"s2"}]}]})"), {});
    Shown st = show(stacks, 400);
    // The box keeps its 100 although expanded is set, and the stack without a width gets the
    // remaining 400 - 100 = 300.
    EXPECT_EQ(ancestor<BoxView>(findText(stacks, QStringLiteral("s1")))->width(), 100);
    EXPECT_EQ(ancestor<StackView>(findText(stacks, QStringLiteral("s2")))->width(), 300);

    // Wrap: 8 between neighbours, no gap between runs.
    QWidget *wrap = parseWidget(buildJson(R"({"widget":"Wrap","spacing":8,"children":[
        {"widget":"SizedBox","width":60,"height":20},{"widget":"SizedBox","width":60,"height":20},{"widget":"SizedBox","width":60,"height":20}]})"), {});
    // Two boxes need 60 + 8 + 60 = 128 and fit in 140; a third would need 196, so it starts a new
    // run. The second box therefore begins at 60 + 8 = 68, and the third at x 0 and y 20, right
    // below the first run.
    Shown w = show(wrap, 140);
    auto sized = wrap->findChildren<BoxView *>();
    ASSERT_EQ(sized.size(), 3);
    EXPECT_EQ(sized[1]->x() - sized[0]->x(), 68);
    EXPECT_EQ(sized[2]->y(), 20);
    EXPECT_EQ(sized[2]->x(), 0);

    // A list view without children is an empty scrolling list.
    std::unique_ptr<QWidget> list(parseWidget(buildJson(R"({"widget":"ListView"})"), {}));
    EXPECT_NE(dynamic_cast<QScrollArea *>(list.get()), nullptr);

    // maxLines 2.7 shows at most two lines.
    const char *longText = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    // Measures the height the text needs at a width of 80. The limit is passed as JSON text so
    // that a fraction can be tried, and null leaves the member out, which means no limit.
    auto textHeight = [&](const char *maxLines) {
        Row t = buildJson(R"({"widget":"Text"})");
        t["text"] = longText;
        if (maxLines)
            t["maxLines"] = *parseJson(std::string_view(maxLines));
        std::unique_ptr<QWidget> w(parseWidget(t, {}));
        return w->heightForWidth(80);
    };
    const int one = textHeight("1"), two = textHeight("2.7"), all = textHeight(nullptr);
    // Cutting 2.7 down to 2 gives twice the height of one line; the tolerance allows for line
    // spacing. The check below proves that the text really needs more than three lines, so the
    // limit is what stops it at two.
    EXPECT_NEAR(two, 2 * one, 2);
    EXPECT_GT(all, two + one);

    // An auto-sized text shrinks to fit its box, not below its smallest size.
    QWidget *autoText = parseWidget(buildJson(R"({"widget":"Container","width":100,"height":30,"child":
        {"widget":"AutoSizeText","text":"自动缩小字号以适应宽度的文字","maxLines":1,"style":{"fontSize":20},"minFontSize":8}})"), {});
    Shown a = show(autoText, 100);
    auto *at = autoText->findChildren<TextView *>().front();
    // The text has 14 characters of about one em each, so size 20 would need near 280 in a box 100
    // wide and the font has to shrink. Even at 8 it needs about 112, so the lower bound is really
    // put to the test.
    EXPECT_LT(at->drawnFontSize(), 20);
    EXPECT_GE(at->drawnFontSize(), 8);
}

TEST(ViewBuild, ContentKindsFollowTheirRules)
{
    RecordingNavigator nav;
    // A text button whose child yields nothing yields nothing; an elevated one is an empty button.
    EXPECT_EQ(parseWidget(buildJson(R"({"widget":"TextButton","child":{"widget":"Text"}})"), {}), nullptr);
    std::unique_ptr<QWidget> elevated(parseWidget(buildJson(R"({"widget":"ElevatedButton","child":{"widget":"Text"}})"), {}));
    ASSERT_NE(dynamic_cast<ButtonView *>(elevated.get()), nullptr);
    // The empty button has no onPressed action either, and a button without an action is disabled.
    EXPECT_FALSE(static_cast<ButtonView *>(elevated.get())->isEnabled());

    // Label 3 and value true.
    QWidget *lv = parseWidget(buildJson(R"({"widget":"LabelValueRow","label":3,"value":true})"), {});
    Shown s = show(lv, 200);
    // The label gets its colon from the row, and numbers and booleans are turned into text: 3
    // becomes "3:" and true becomes "true".
    EXPECT_NE(findText(lv, QStringLiteral("3:")), nullptr);
    EXPECT_NE(findText(lv, QStringLiteral("true")), nullptr);

    // An index badge without colours uses the secondary container at 70 %.
    std::unique_ptr<QWidget> badge(parseWidget(buildJson(R"({"widget":"IndexWidget","index":3})"), {}));
    auto *b = dynamic_cast<IndexBadge *>(badge.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QStringLiteral("3"));
    EXPECT_EQ(b->size(), QSize(60, 24));
    // 70 % of the full alpha 255 is 178.5, which rounds to 179.
    EXPECT_EQ(b->background().alpha(), 179);

    // A QR code whose text does not fit version 1 shows its error view.
    std::unique_ptr<QWidget> qr(parseWidget(buildJson(R"({"widget":"QrImage","version":"min","data":"a text far too long for the smallest QR symbol at all",
        "errorStateBuilder":{"text":"too long"}})"), {}));
    auto *q = dynamic_cast<QrView *>(qr.get());
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->encoded());
    EXPECT_NE(findText(q, QStringLiteral("too long")), nullptr);
    std::unique_ptr<QWidget> qr2(parseWidget(buildJson(R"({"widget":"QrImage","data":"short","version":"min"})"), {}));
    // A version 1 QR symbol has 21 modules on each side, so this also shows that "min" selects
    // version 1.
    EXPECT_EQ(static_cast<QrView *>(qr2.get())->moduleCount(), 21);

    // Markdown links: tel goes to the URL launcher, a web address to the web page route.
    QStringList launched;
    // The launcher is global and this one captures a local list by reference, so it has to be
    // reset before the test ends; the setUrlLauncher(nullptr) below does that.
    setUrlLauncher([&](const QString &u) { launched << u; });
    std::unique_ptr<QWidget> md(parseWidget(buildJson(R"J({"widget":"Markdown","enableLink":true,"data":"[call](tel:123)"})J"), {}));
    auto *m = dynamic_cast<MarkdownView *>(md.get());
    ASSERT_NE(m, nullptr);
    m->openLink(QStringLiteral("tel:123"), QString());
    // An empty address is ignored: it reaches neither the launcher nor the navigator, as the two
    // checks below confirm.
    m->openLink(QString(), QString());
    m->openLink(QStringLiteral("https://example.invalid/doc"), QStringLiteral("文档"));
    EXPECT_EQ(launched, QStringList{QStringLiteral("tel:123")});
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/web"));
    EXPECT_EQ(nav.calls()[0].args, buildJson(R"({"url":"https://example.invalid/doc","title":"文档","is_saas":false})"));
    // Here enableLink is the text "true", not a boolean, and does not switch links on. The
    // launcher's count therefore stays at 1.
    std::unique_ptr<QWidget> mdOff(parseWidget(buildJson(R"J({"widget":"Markdown","enableLink":"true","data":"[call](tel:123)"})J"), {}));
    static_cast<MarkdownView *>(mdOff.get())->openLink(QStringLiteral("tel:9"), QString());
    EXPECT_EQ(launched.size(), 1);
    setUrlLauncher(nullptr);

    // An avatar without a tap action previews a non-empty picture address; with one it runs it.
    std::unique_ptr<QWidget> avatar(parseWidget(buildJson(R"({"widget":"AvatarImage","imgUrl":"https://example.invalid/a.png"})"), {}));
    // The tap is called directly, so the avatar needs neither a window nor a mouse event.
    static_cast<AvatarView *>(avatar.get())->tap();
    EXPECT_TRUE(static_cast<AvatarView *>(avatar.get())->previewOpened());
    // The preview is a top-level window of its own, so it is found by its title and closed here to
    // keep it from staying open during the checks that follow.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowTitle() == QStringLiteral("预览图片"))
            top->close();
    std::unique_ptr<QWidget> avatar2(parseWidget(buildJson(R"({"widget":"AvatarImage","imgUrl":"x.png","onTap":{"actionName":"routeToNamed","actionParams":{"pageName":"/p"}}})"), {}));
    static_cast<AvatarView *>(avatar2.get())->tap();
    // This avatar has a picture address too, so the check shows that the tap action takes the
    // place of the preview.
    EXPECT_FALSE(static_cast<AvatarView *>(avatar2.get())->previewOpened());
    EXPECT_EQ(nav.calls().back().route, QStringLiteral("/p"));

    // A gesture area taps through to the navigator.
    QWidget *g = parseWidget(buildJson(R"({"widget":"GestureDetector","onTap":{"actionName":"routeToNamed","actionParams":{"pageName":"/g"}},"child":{"text":"tap me"}})"), {});
    Shown gs = show(g, 200);
    // The click goes to the text inside, and the gesture area around it has to pick it up.
    click(findText(g, QStringLiteral("tap me")));
    EXPECT_EQ(nav.calls().back().route, QStringLiteral("/g"));

    // Server addresses of local files are never opened.
    std::unique_ptr<QWidget> img(parseWidget(buildJson(R"({"widget":"Image","imageUrl":"/etc/hostname"})"), {}));
    EXPECT_FALSE(static_cast<ImageView *>(img.get())->loaded());
    // An empty address differs from a refused one: it reports loaded, while the local path above
    // does not.
    std::unique_ptr<QWidget> empty(parseWidget(buildJson(R"({"widget":"Image","imageUrl":""})"), {}));
    EXPECT_TRUE(static_cast<ImageView *>(empty.get())->loaded());
}

TEST(ViewBuild, FoldViewsKeepTheirStateAcrossRebuildsUnlessUniqueKey)
{
    const Row tree = buildJson(R"({"widget":"Column","children":[
        {"widget":"FoldWidget","divideLine":true,"firstChild":{"text":"head"},"secondChild":{"text":"body"}},
        {"widget":"FoldWidget","uniqueKey":true,"unfolded":true,"firstChild":{"text":"head2"},"secondChild":{"text":"body2"}}]})");
    ViewTreeHost host;
    host.setTree(tree);
    host.resize(300, 200);
    host.show();
    testsupport::spin(20);
    auto folds = host.findChildren<FoldView *>();
    ASSERT_EQ(folds.size(), 2);
    EXPECT_FALSE(folds[0]->unfolded());
    // The folded body is built but hidden, so findText returns it and visibility is the thing to
    // check.
    EXPECT_FALSE(findText(&host, QStringLiteral("body"))->isVisibleTo(&host));
    EXPECT_EQ(folds[0]->toggleButton()->toolTip(), QStringLiteral("展开"));
    click(folds[0]->toggleButton());
    EXPECT_TRUE(folds[0]->unfolded());
    EXPECT_TRUE(findText(&host, QStringLiteral("body"))->isVisibleTo(&host));
    EXPECT_EQ(folds[0]->toggleButton()->toolTip(), QStringLiteral("折叠"));
    // This view starts unfolded, so it is folded here. Otherwise a kept view and a new one would
    // look the same after the rebuild.
    folds[1]->toggle();
    EXPECT_FALSE(folds[1]->unfolded());

    host.rebuild();
    // The rebuild replaces the views, so the old pointers must not be used again and the list is
    // fetched anew. The size check also shows that no old views are left in the host.
    folds = host.findChildren<FoldView *>();
    ASSERT_EQ(folds.size(), 2);
    EXPECT_TRUE(folds[0]->unfolded());  // kept
    EXPECT_TRUE(folds[1]->unfolded());  // a new view on every build

    // A tree of another shape starts anew.
    host.setTree(buildJson(R"({"widget":"Column","children":[{"text":"x"},
        {"widget":"FoldWidget","firstChild":{"text":"head"},"secondChild":{"text":"body"}}]})"));
    // The fold view has moved from first to second child, and the unfolded state of the earlier
    // one does not follow it.
    folds = host.findChildren<FoldView *>();
    ASSERT_EQ(folds.size(), 1);
    EXPECT_FALSE(folds[0]->unfolded());
}

// The tree's period field is the program's MySelectDateRangeField, driven through its menu and
// its range picker; the value the user chose survives a rebuild.
TEST(ViewBuild, PeriodFieldKeepsItsValueAndReportsChanges)
{
    // Pins the program's idea of today for the whole test, because the texts and calendar days
    // below are fixed dates in January 2024.
    const testsupport::ScopedToday day(QDate(2024, 1, 15));
    std::vector<Row> events;
    ActionMap actions{{QStringLiteral("onPeriod"), [&](const Row &arg) { events.push_back(arg); }}};
    ViewTreeHost host;
    // The operations are supplied before the tree, since a custom action gets no callback when its
    // operation is missing from the map.
    host.setActions(actions);
    host.setTree(buildJson(R"({"widget":"MySelectDateRangeField","dtypes":[0,4,9],"onChanged":{"actionName":"onPeriod","actionParams":{"field":"bill_date"}}})"));
    host.resize(480, 560);
    host.show();
    // The menu and the picker are driven by real mouse clicks, so the host has to be exposed on
    // the platform first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto *field = host.findChild<MySelectDateRangeField *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->kindText(), QStringLiteral("今日")); // no dtype: today
    EXPECT_EQ(field->dateText(), QStringLiteral("2024-01-15"));

    // Clicks near the left edge of the button at half its height, then returns the open menu, or
    // null if none opened.
    auto openMenu = [&] {
        QTest::mouseClick(field->kindButton(), Qt::LeftButton, {}, QPoint(5, field->kindButton()->height() / 2));
        QApplication::processEvents();
        return ChoiceMenu::current();
    };
    // ASSERT and FAIL leave only this lambda, not the test around it. The checks after each call
    // have to notice that a choice was not made.
    auto choose = [&](const QString &name) {
        ChoiceMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        for (ChoiceMenuRow *r : menu->rows())
            if (r->item().text == name) {
                QTest::mouseClick(r, Qt::LeftButton, {}, r->rect().center());
                QApplication::processEvents();
                // Leaves the loop at once, since the choice may close the menu and take the
                // remaining rows with it.
                return;
            }
        FAIL() << name.toStdString();
    };
    ChoiceMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    for (ChoiceMenuRow *r : menu->rows())
        offered << r->item().text;
    // The tree's dtypes 0, 4 and 9 limit the menu to these three kinds, in that order.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("今日"), QStringLiteral("本月"), QStringLiteral("自定义")}));
    // Closing the menu without a choice must not report a change; the count of exactly one event
    // after the next choice proves it.
    menu->close();
    QApplication::processEvents();

    choose(QStringLiteral("本月"));
    ASSERT_EQ(events.size(), 1u);
    // The event is merged over the action's parameters: field comes from the tree and dtype from
    // the choice. A kind with fixed meaning is reported without its dates.
    EXPECT_EQ(events[0], buildJson(R"({"field":"bill_date","dtype":4})"));
    choose(QStringLiteral("自定义"));
    // Choosing the custom kind alone sets no range yet, so the date part shows a prompt.
    EXPECT_EQ(field->dateText(), QStringLiteral("点击选择日期范围"));

    // The range picker: two days, then confirm.
    QTest::mouseClick(field->dateButton(), Qt::LeftButton, {}, QPoint(5, field->dateButton()->height() / 2));
    QApplication::processEvents();
    // The picker is searched from the host's window because it need not be a child of the host
    // itself.
    auto *picker = host.window()->findChild<CalendarPicker *>();
    ASSERT_NE(picker, nullptr);
    // The first click sets the start and the second the end. Each day must have a cell in the
    // picker; both lie in the pinned month.
    for (const QDate &d : {QDate(2024, 1, 1), QDate(2024, 1, 31)}) {
        const QRect r = picker->cellRect(d);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(picker, Qt::LeftButton, {}, r.center());
    }
    auto *sheet = host.window()->findChild<DialogSheet *>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton, {}, sheet->okButton()->rect().center());
    QApplication::processEvents();
    QApplication::processEvents();
    // Only the latest event is compared, so the test does not depend on whether picking the custom
    // kind raised one of its own. For this kind the chosen start and end are part of the report.
    EXPECT_EQ(events.back(), buildJson(R"({"field":"bill_date","dtype":9,"start":"2024-01-01","end":"2024-01-31"})"));

    host.rebuild();
    // The field is a new object after the rebuild, so it is looked up again; the range it shows
    // must come from the kept state.
    field = host.findChild<MySelectDateRangeField *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->dateText(), QStringLiteral("2024-01-01 至 2024-01-31"));

    // Without its operation the field cannot change anything.
    ViewTreeHost plain;
    plain.setTree(buildJson(R"({"widget":"MySelectDateRangeField","dtype":6,"onChanged":{"actionName":"missing"}})"));
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    auto *f2 = plain.findChild<MySelectDateRangeField *>();
    ASSERT_NE(f2, nullptr);
    QTest::mouseClick(f2->kindButton(), Qt::LeftButton, {}, QPoint(5, f2->kindButton()->height() / 2));
    QApplication::processEvents();
    // The action names an operation that is not in the map, so the click opens no menu and the
    // field keeps the kind given by dtype 6.
    EXPECT_EQ(ChoiceMenu::current(), nullptr);
    EXPECT_EQ(f2->kindText(), QStringLiteral("今年"));
}

TEST(ViewBuild, PeriodKindsWorkOutTheirDates)
{
    const QDate sunday(2024, 5, 5), monday(2024, 5, 6), jan(2024, 1, 15), feb(2024, 2, 10);
    // Passes today in as an argument, so these cases need no pinned clock. Only the date parts are
    // compared; the times of day are left out.
    auto range = [](int kind, QDate today) {
        const MyDateRangeResult v = DateRangeUtil::getResult(kind, {}, true, today);
        return std::make_pair(v.start.date(), v.end.date());
    };
    // Weeks run from Monday to Sunday. Sunday 5 May 2024 is thus the last day of the week that
    // began on 29 April, while the Monday after it starts a new week ending on 12 May.
    EXPECT_EQ(range(2, sunday), std::make_pair(QDate(2024, 4, 29), sunday));
    EXPECT_EQ(range(2, monday), std::make_pair(monday, QDate(2024, 5, 12)));
    // The previous week is counted from the Monday of the current one: 6 May less seven days is 29
    // April, and it ends on 5 May.
    EXPECT_EQ(range(3, monday), std::make_pair(QDate(2024, 4, 29), QDate(2024, 5, 5)));
    // The previous month seen from January falls in the year before, so both year and month have
    // to change.
    EXPECT_EQ(range(5, jan), std::make_pair(QDate(2023, 12, 1), QDate(2023, 12, 31)));
    // 2024 is a leap year, so the month must end on the 29th.
    EXPECT_EQ(range(4, feb), std::make_pair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(range(1, jan), std::make_pair(QDate(2024, 1, 14), QDate(2024, 1, 14)));
    const MyDateRangeResult chosen = DateRangeUtil::getResult(4, {}, false, feb);
    // The JSON form holds just what identifies the period: kind 4 needs nothing more, kind 7 adds
    // the year, and kind 8 adds year and month.
    EXPECT_EQ(chosen.toJson(true), buildJson(R"({"dtype":4})"));
    EXPECT_EQ(DateRangeUtil::getResult(7, {}, false, feb).toJson(true), buildJson(R"({"dtype":7,"year":2024})"));
    EXPECT_EQ(DateRangeUtil::getResult(8, {}, false, feb).toJson(true), buildJson(R"({"dtype":8,"year":2024,"month":2})"));
}

TEST(ViewBuild, ExtraKindsAreDrawnOnlyOnceRegistered)
{
    const Row tree = buildJson(R"({"widget":"Column","children":[{"text":"before"},
        {"widget":"CommonFlChart","queryApi":"sale.chart","data":[{"x":1}],"config":{"type":"bar"}},{"text":"after"}]})");
    // The chart view of the program registers itself; this test puts it back when done.
    struct Restore {
        // Saved when the object is created, so it must be declared before the kind is unregistered
        // below. The destructor puts the factory back on every way out of the test, and does
        // nothing if none was registered.
        ExtraKindFactory saved = ViewKindRegistry::factory(QStringLiteral("CommonFlChart"));
        ~Restore()
        {
            if (saved)
                ViewKindRegistry::registerKind(QStringLiteral("CommonFlChart"), saved);
        }
    } restore;
    ViewKindRegistry::unregisterKind(QStringLiteral("CommonFlChart"));
    ViewTreeHost host;
    host.setTree(tree);
    // The unregistered kind is left out without an error, and the texts before and after it are
    // still built.
    EXPECT_EQ(host.findChildren<TextView *>().size(), 2);
    EXPECT_FALSE(ViewKindRegistry::isRegistered(QStringLiteral("CommonFlChart")));

    QString seenApi;
    Row seenConfig;
    // The factory writes to local variables by reference, so it must not stay registered after
    // this test; the second registration below replaces it.
    ViewKindRegistry::registerKind(QStringLiteral("CommonFlChart"), [&](const Node &n, const BuildContext &ctx) -> QWidget * {
        seenApi = n.text("queryApi").value_or(QString());
        seenConfig = *n.raw("config");
        // The state is looked up by the node's path in the tree. The first build creates the
        // counter at 0 and later builds get the same one back, so the object name tells how many
        // builds have shared it: chart1, then chart2.
        auto counter = ctx.state->state<int>(n.path, [] { return 0; });
        ++*counter;
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("chart%1").arg(*counter));
        return w;
    });
    // The tree is unchanged, but it has to be built again for the new factory to be used.
    host.rebuild();
    EXPECT_EQ(seenApi, QStringLiteral("sale.chart"));
    EXPECT_EQ(seenConfig, buildJson(R"({"type":"bar"})"));
    EXPECT_NE(host.findChild<QWidget *>(QStringLiteral("chart1")), nullptr);
    host.rebuild(); // the state of the registered kind is kept across builds too
    EXPECT_NE(host.findChild<QWidget *>(QStringLiteral("chart2")), nullptr);

    // A factory that finds a value of the wrong type makes the tree malformed.
    ViewKindRegistry::registerKind(QStringLiteral("CommonFlChart"), [](const Node &, const BuildContext &) -> QWidget * {
        // The exception must not escape from rebuild(): the build catches it and shows the host as
        // malformed.
        throw MalformedViewTree(QStringLiteral("config.type: a text expected"));
    });
    host.rebuild();
    EXPECT_TRUE(host.malformed());
    ViewKindRegistry::unregisterKind(QStringLiteral("CommonFlChart"));
    // With the kind unregistered the node is skipped again, and the malformed state has to go with
    // it.
    host.rebuild();
    EXPECT_FALSE(host.malformed());
}

TEST(ViewBuild, ScaffoldFrameAndDrawers)
{
    QWidget *v = parseWidget(buildJson(R"({"widget":"Scaffold","appBar":{"widget":"AppBar","title":{"text":"标题"}},
        "drawer":{"widget":"Column","children":[{"text":"抽屉菜单"}]},
        "body":{"widget":"Center","text":"x"},
        "persistentFooterButtons":[{"widget":"TextButton","child":{"text":"确定"},"onPressed":{"actionName":"ok"}}],
        "bottomNavigationBar":{"widget":"Container","height":48,"color":"surfaceVariant","alignment":"center","child":{"text":"底部栏"}}})"),
                             {});
    Shown s = show(v, 400, 500);
    auto *scaffold = dynamic_cast<ScaffoldView *>(v);
    ASSERT_NE(scaffold, nullptr);
    EXPECT_FALSE(scaffold->drawerOpen());
    TextView *bottom = findText(v, QStringLiteral("底部栏"));
    ASSERT_NE(bottom, nullptr);
    // In a frame 500 high, a bar of 48 at the bottom begins at about 452, so its text must lie
    // below 400.
    EXPECT_GT(geometryIn(bottom, v).top(), 400);
    // The bar offers the drawer through its menu button.
    QAbstractButton *menu = nullptr;
    // The drawer's menu button is recognised by its icon variant, as it has no text to search for.
    // The footer's text button is passed over by this test.
    for (auto *b : v->findChildren<ButtonView *>())
        if (b->variant() == ButtonView::Variant::Icon)
            menu = b;
    ASSERT_NE(menu, nullptr);
    // Nothing in the tree declares this button or its action; the bar adds it because the scaffold
    // has a drawer.
    click(menu);
    EXPECT_TRUE(scaffold->drawerOpen());
    EXPECT_TRUE(findText(v, QStringLiteral("抽屉菜单"))->isVisibleTo(v));
    testsupport::saveScreenshot(s.window.get(), QStringLiteral("viewtree_scaffold_drawer"));
    scaffold->closeDrawer();
    EXPECT_FALSE(scaffold->drawerOpen());
}
