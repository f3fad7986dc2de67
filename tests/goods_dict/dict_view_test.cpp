// The dictionary pages as a person sees them, opened by their routes: cards at the three widths,
// more rows at the end of the cards, the colour code typed into being, size group subtitles and a
// server-configured pair. Screens are saved as PNGs.
#include "dict_fixture.h"

#include "common/widget_test.h"

#include "app/routes/register_pages.h"
#include "pages/client/goods/dict/colour_field.h"
#include "pages/client/goods/dict/sizes_editor.h"
#include "pages/routes/route_table.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/field_text_field.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/detail/detail_page.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/form/form_util.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"
#include "widgets/theme_widgets.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QEnterEvent>
#include <QFile>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace dicttest;
using testsupport::runTask;
using testsupport::saveScreenshot;

namespace {

// The three passes group the result by widget type, not by position on the screen, so callers ask
// with contains() unless a single text is expected. isVisibleTo(w) judges visibility relative to w
// itself, so nothing above w affects the answer. Empty QLabels are dropped, while an empty
// TextView or TagWidget still adds an empty string.
QStringList labelTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            out << l->text();
    for (viewtree::TextView *t : w->findChildren<viewtree::TextView *>())
        if (t->isVisibleTo(w))
            out << t->text();
    for (TagWidget *t : w->findChildren<TagWidget *>())
        if (t->isVisibleTo(w))
            out << t->text();
    return out;
}

// Scans the top-level windows and returns the first visible one of type T, or null when there is
// none. The null result lets a test both wait for a dialog to appear and prove that none did. With
// two such dialogs visible the choice between them would be arbitrary.
template<typename T>
T *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Matches the whole label text, so "颜色" does not find "颜色名称", which sits on the same page. A form
// field may have no label, hence the null check. Null is returned when the field is not there yet,
// which makes the call usable inside a wait condition.
FormTextField *field(QWidget *page, const QString &label)
{
    for (FormTextField *f : page->findChildren<FormTextField *>())
        if (f->label() && f->label()->text() == label)
            return f;
    return nullptr;
}

} // namespace

class DictViewTest : public DictTest
{
protected:
    // The base fixture comes up first, then the routes are registered; open() looks pages up by
    // route, so both must be done before a test body starts.
    void SetUp() override
    {
        DictTest::SetUp();
        registerAllPages();
    }

    // Builds the page for a route and hands it over only if it has the type the test asked for. On
    // a mismatch the raw page is deleted, a failure is recorded and null is returned, so callers
    // assert the result before using it. ASSERT macros cannot be used here because the function
    // returns a value.
    template<typename P>
    std::unique_ptr<P> open(const QString &route, QSize size, const Row &args = Row::object())
    {
        Page *raw = routes::buildPageForRoute(route);
        auto *page = qobject_cast<P *>(raw);
        EXPECT_TRUE(page) << route.toStdString();
        if (!page) {
            delete raw;
            return nullptr;
        }
        std::unique_ptr<P> owned(page);
        // The order matters: the page gets its route and arguments before onReady() runs, and its
        // size before it is shown, so the first layout already has the width under test.
        owned->setRoute(route, args);
        owned->resize(size);
        owned->show();
        owned->onReady();
        return owned;
    }
    // Waits until neither the first load nor a further one is running, then lets the event loop
    // turn for another 150 ms so that widgets built after the data can appear. A timeout is
    // recorded as a failure but does not stop the test.
    void settle(ListPage *page)
    {
        EXPECT_TRUE(waitFor([&] { return !page->state()->isLoading() && !page->state()->isLoadingMore(); }));
        testsupport::spin(150);
    }
    // Drags the cards' scroll bar to its end until `total` rows are loaded (a few rounds at most).
    void scrollCardsToTheEnd(ListPage *page, int total)
    {
        // The loop stops as soon as enough rows are there, and the bound of six rounds keeps a
        // list that never loads more from hanging the test. It reports nothing itself, so callers
        // compare the row count afterwards.
        for (int round = 0; round < 6 && page->state()->rowCount() < total; ++round) {
            // The maximum is read again in each round, because newly loaded cards lengthen the
            // content and move the end further down. Setting a scroll bar to the value it already
            // has emits no signal.
            QScrollBar *bar = page->cardsArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
            settle(page);
        }
    }
};

TEST_F(DictViewTest, AClassicListAtTheThreeWidths)
{
    // Each case gives a window width, the number of card columns expected there and whether the
    // add button shrinks to its icon. Only the 480 case expects the icon alone; 900 and 1300
    // expect the button in another style.
    struct Case {
        int width;
        int columns;
        bool iconAdd;
    } cases[] = {{480, 1, true}, {900, 2, false}, {1300, 3, false}};
    for (const Case &c : cases) {
        auto page = open<ListPage>(QStringLiteral("/client_goods_base_category_list"), QSize(c.width, 700));
        ASSERT_TRUE(page);
        settle(page.get());
        EXPECT_EQ(page->title(), "货品分类");
        // Without columns the cards show at every width, and there is no toggle.
        EXPECT_EQ(page->shownBody(), ListPage::Body::Cards) << c.width;
        EXPECT_EQ(page->cardColumns(), c.columns) << c.width;
        EXPECT_FALSE(page->toggleButton() && page->toggleButton()->isVisible());
        EXPECT_EQ(page->searchEdit()->placeholderText(), "分类名称");
        // The size is asserted before index 0 is read. The list starts on "已启用", which is why the
        // footer below counts 2 although the table holds a third, disabled record.
        ASSERT_EQ(page->headerItemButtons().size(), 1);
        EXPECT_EQ(page->headerItemButtons()[0]->text(), "已启用");
        EXPECT_EQ(page->footerCountLabel()->text(), "共2条记录");
        EXPECT_EQ(page->addButton()->toolButtonStyle() == Qt::ToolButtonIconOnly, c.iconAdd) << c.width;

        // 全部状态: the disabled record shows with its tag.
        page->state()->chooseHeaderOption(0, 0);
        settle(page.get());
        // Lifting the state filter raises the count from 2 to 3. The assertion is fatal because
        // card(2) is read next and exists only if the disabled record has come in.
        ASSERT_EQ(page->cardCount(), 3);
        ASSERT_TRUE(page->card(2));
        EXPECT_TRUE(labelTexts(page->card(2)).contains("未启用")) << labelTexts(page->card(2)).join('|').toStdString();
        EXPECT_FALSE(labelTexts(page->card(0)).contains("未启用"));
        EXPECT_EQ(page->headerItemButtons()[0]->text(), "全部状态");
        saveScreenshot(page.get(), QStringLiteral("dict_category_list_%1").arg(c.width));

        // A tap on a card opens the record page of its row.
        nav.clear();
        // The second card is tapped, not the first, so the id "2" expected below proves that the
        // arguments come from the tapped card's own row.
        QTest::mouseClick(page->card(1), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls()[0].route, "/client_goods_base_category_detail");
        EXPECT_EQ(rowText(nav.calls()[0].args, "id"), "2");
        testsupport::spin(100);
        settle(page.get());
        // Opening a record runs under the action key "detail". It has to be finished by now, since
        // the same test opens another record from the first card further down.
        EXPECT_FALSE(page->state()->actionGate().isRunning("detail"));

        // "详情" is also in the card's context menu; F5 loads the list again.
        nav.clear();
        // The whole list of entries is compared, so an extra action in the menu would fail the
        // test as well as a missing one.
        QMenu *menu = uitest::openContextMenu(page->cardRow(0));
        ASSERT_TRUE(menu);
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << a->text();
        EXPECT_EQ(entries, QStringList{"详情"});
        menu->close();
        auto *row = qobject_cast<SlidableRow *>(page->cardRow(0));
        ASSERT_TRUE(row);
        // The hover is simulated with a hand-made enter event, so the test does not depend on
        // where the real pointer is. sendEvent() delivers it before returning, which is why
        // actionsShown() can be checked at once without a wait.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(row, &enter);
        ASSERT_TRUE(row->actionsShown());
        ASSERT_EQ(row->actions().size(), 1);
        QTest::mouseClick(row->actions()[0], Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(rowText(nav.calls()[0].args, "id"), "1");
        testsupport::spin(50);
        // The list has already been requested by the opening and by the change of filter, so the
        // count is taken first and F5 is judged by the difference: exactly one request more.
        const size_t before = sandbox().requests("goods_base_category.list").size();
        page->activateWindow();
        page->setFocus();
        QTest::keyClick(page.get(), Qt::Key_F5);
        ASSERT_TRUE(waitFor([&] { return sandbox().requests("goods_base_category.list").size() == before + 1; }));
        settle(page.get());
        page->onClose();
    }
}

TEST_F(DictViewTest, TheEndOfTheCardsLoadsMoreAtEveryWidth)
{
    // 45 rows are used so that the cards have to be filled by further loads from the end of the
    // list. The rows are stored once and serve all three widths.
    sandbox::json many = sandbox::json::array();
    for (int i = 1; i <= 45; ++i)
        many.push_back({{"id", std::to_string(i)}, {"name", "季节 " + std::to_string(i)}, {"state", 1}});
    sandbox().setRows("goods_base_season", many);
    for (int width : {480, 900, 1300}) {
        sandbox().clearRequests();
        // The window is only 500 high because loading more is driven by the scroll bar. Several
        // columns make few rows of cards: 20 cards in three columns need just 7 rows, and the bar
        // still needs something to scroll.
        auto page = open<ListPage>(QStringLiteral("/client_goods_base_season_list"), QSize(width, 500));
        ASSERT_TRUE(page);
        settle(page.get());
        ASSERT_EQ(page->shownBody(), ListPage::Body::Cards);
        scrollCardsToTheEnd(page.get(), 45);
        // Both numbers are checked because they come from different places: the state counts the
        // loaded rows, the page counts the cards made from them.
        EXPECT_EQ(page->state()->rowCount(), 45) << width;
        EXPECT_EQ(page->cardCount(), 45) << width;
        page->onClose();
    }
}

TEST_F(DictViewTest, TheColourCodeIsTypedIntoBeingFromTheName)
{
    // Under this rule the code follows the name as it is typed, taking the first letter of each
    // syllable and keeping digits: 大红 (da hong) gives "DH", and adding "2" gives "DH2".
    sandbox().setOption("goods_base_color_code_rule", "pinyin");
    auto page = open<DetailPage>(QStringLiteral("/client_goods_base_color_detail"), QSize(480, 640));
    ASSERT_TRUE(page);
    // Without an id the page opens as a new record, and the exact pair "cancel", "save" is the
    // sign that it is ready for input. The actions may appear after open() returns, so they are
    // waited for.
    ASSERT_TRUE(waitFor([&] { return page->actionKeys() == QStringList({"cancel", "save"}); }));
    EXPECT_EQ(page->title(), "新增颜色");
    FormTextField *name = field(page.get(), "颜色名称");
    FormTextField *code = field(page.get(), "颜色");
    ASSERT_TRUE(name && code);
    // Chinese text goes through typeText() because QTest::keyClicks() handles Latin characters
    // only. The digit typed afterwards can use keyClicks() and is added behind the name.
    uitest::typeText(name->lineEdit(), QStringLiteral("大红"));
    EXPECT_EQ(code->text(), "DH");
    QTest::keyClicks(name->lineEdit(), "2");
    EXPECT_EQ(code->text(), "DH2");
    saveScreenshot(page.get(), QStringLiteral("dict_colour_new_480"));
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    // The "edit" action appears once the record is saved and the page has switched to viewing, so
    // the wait covers the whole save. Only then is the number of add requests checked, which also
    // catches a doubled one.
    ASSERT_TRUE(waitFor([&] { return page->actionKeys().contains("edit"); }));
    ASSERT_EQ(sandbox().requests("goods_base_color.add").size(), 1u);
    // The data is compared as dumped text, which fixes the order of the keys as well as their
    // values. "state":1 is sent although nothing was entered for it.
    EXPECT_EQ(sandbox().requests("goods_base_color.add")[0].jsonBody()["data"].dump(),
              R"({"code":"DH2","name":"大红2","state":1})");
    EXPECT_EQ(page->title(), "颜色详情");
    // The field is looked up again instead of reusing the pointer from before the save, since
    // switching to view mode may rebuild the form.
    code = field(page.get(), "颜色");
    ASSERT_TRUE(code);
    EXPECT_TRUE(code->lineEdit()->isReadOnly());
    page->resize(1300, 640);
    testsupport::spin(50);
    saveScreenshot(page.get(), QStringLiteral("dict_colour_saved_1300"));
}

TEST_F(DictViewTest, AClassicRecordRefusesABlankNameUnderTheField)
{
    auto page = open<DetailPage>(QStringLiteral("/client_goods_base_material_detail"), QSize(900, 640));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return page->actionKeys() == QStringList({"cancel", "save"}); }));
    EXPECT_EQ(page->title(), "新增面料");
    FormTextField *name = field(page.get(), "面料名称");
    ASSERT_TRUE(name);
    // Three spaces stand for a blank name: the field is not empty, yet the check must treat it as
    // such.
    QTest::keyClicks(name->lineEdit(), "   ");
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    // That no request is sent cannot be waited for, so the test gives the page a fixed 100 ms in
    // which a wrong request would show up, and then checks that none was recorded.
    testsupport::spin(100);
    EXPECT_TRUE(sandbox().requests("goods_base_material.add").empty());
    EXPECT_EQ(name->errorText(), "面料名称长度不能为空且不能大于300");
    saveScreenshot(page.get(), QStringLiteral("dict_material_refused_900"));
}

TEST_F(DictViewTest, SizeGroupCardsShowTheirSizes)
{
    // The rows cover the four shapes in which sizes may arrive: an array of strings, an array of
    // objects whose "name" is shown, a JSON array packed into a string, and no sizes at all. The
    // first three must come out as the same kind of text, joined with a comma and a space.
    sandbox().setRows("goods_base_size_group", sandbox::json::parse(R"([
        {"id": "1", "name": "上衣码", "state": 1, "sizes": ["S", "M", "L"]},
        {"id": "2", "name": "裤码", "state": 1, "sizes": [{"id": "7", "name": "29"}, {"id": "8", "name": "30"}]},
        {"id": "3", "name": "鞋码", "state": 1, "sizes": "[\"39\",\"40\"]"},
        {"id": "4", "name": "均码", "state": 1}])"));
    auto page = open<ListPage>(QStringLiteral("/client_goods_base_size_group_list"), QSize(900, 600));
    ASSERT_TRUE(page);
    settle(page.get());
    ASSERT_EQ(page->cardCount(), 4);
    // nullptr marks the card that must have no subtitle. For it the full list of texts is compared
    // with the name alone, because contains() could not reveal an additional line, not even an
    // empty one from a TextView.
    const char *subtitles[] = {"S, M, L", "29, 30", "39, 40", nullptr};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(page->card(i));
        const QStringList texts = labelTexts(page->card(i));
        if (subtitles[i])
            EXPECT_TRUE(texts.contains(subtitles[i])) << texts.join('|').toStdString();
        else
            EXPECT_EQ(texts, QStringList{"均码"});
    }
    saveScreenshot(page.get(), QStringLiteral("dict_size_group_list_900"));
}

TEST_F(DictViewTest, AServerPairOpensInOrderAndReleasesItsResultSet)
{
    // One row is enabled and one disabled. Both are expected as cards below, so no state filter
    // may be applied to this list.
    ASSERT_TRUE(sandbox().loadEntity("goods_base_property", sandbox::json::parse(R"({"rows": [
        {"id": "1", "code": "P01", "name": "常规款", "state": 1},
        {"id": "2", "code": "P02", "name": "停产款", "state": 0}]})")));
    // itemWidget is JSON held inside a JSON string, hence the escaped quotes. Its {{name}} and
    // {{code}} are filled from each row, so the first row reads "常规款 / P01".
    sandbox().setConfig("goods_base_property_ui.get", sandbox::json::parse(R"({
        "itemWidget": "{\"widget\":\"Text\",\"text\":\"{{name}} / {{code}}\"}",
        "orderby": [{"field": "code", "name": "编号"}],
        "endSlidables": [{"type": "detail", "label": "详情"}]})"));
    // Clearing the log here makes it start with the first opening of the page. The comparison of
    // call order further down covers the whole log and relies on this.
    sandbox().clearRequests();
    for (int width : {480, 900, 1300}) {
        auto page = open<ListPage>(QStringLiteral("/goods_base_property_list"), QSize(width, 600));
        ASSERT_TRUE(page);
        settle(page.get());
        EXPECT_EQ(page->title(), "货品属性");
        EXPECT_EQ(page->searchEdit()->placeholderText(), "货品属性");
        ASSERT_EQ(page->cardCount(), 2);
        EXPECT_TRUE(labelTexts(page->card(0)).contains("常规款 / P01")) << labelTexts(page->card(0)).join('|').toStdString();
        saveScreenshot(page.get(), QStringLiteral("dict_property_list_%1").arg(width));
        page->onClose();
    }
    // Each closing releases its result set without waiting for the reply.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("rpt_table.dispose").size() >= 3; }));
    // Gathers the calls to the client server in the order they were recorded. rfind(..., 0) != 0
    // is a "does not start with" test and leaves out the session calls, which have no part in the
    // order being checked.
    std::vector<std::string> methods;
    for (const auto &r : sandbox().requests())
        if (r.server == sandbox::Server::Client && r.method.rfind("session", 0) != 0)
            methods.push_back(r.method);
    ASSERT_GE(methods.size(), 3u);
    // The configuration comes before the first list request, and each closing releases its set once.
    const auto uiAt = std::find(methods.begin(), methods.end(), "goods_base_property_ui.get");
    const auto list = std::find(methods.begin(), methods.end(), "goods_base_property.list");
    // Both searches are checked against end() first: a missing list call would give the largest
    // position and let the comparison below pass without proving anything.
    ASSERT_NE(uiAt, methods.end());
    ASSERT_NE(list, methods.end());
    EXPECT_LT(uiAt - methods.begin(), list - methods.begin());
    // The wait above is content with three or more releases; this count demands exactly three, one
    // for each width, so a set released twice would fail here.
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "rpt_table.dispose"), 3);
    const auto listBodies = sandbox().requests("goods_base_property.list");
    ASSERT_FALSE(listBodies.empty());
    EXPECT_EQ(rowText(listBodies[0].jsonBody(), "app_id"), "goods_base_property");

    // The form shows only code and name, while saveFieldMaps also names "state". That is why the
    // saved body below carries the state although the form has no field for it.
    sandbox().setConfig("goods_base_property_detail_ui.get", sandbox::json::parse(R"({
        "formFieldsGrouped": true, "fromGroupFieldsList": [["code", "name"]],
        "fieldsConfig": {"code": {"labelText": "编号", "readOnlyBySet": true},
                         "name": {"labelText": "属性名称", "validatorFunc": {"type": "isLengthBetween", "min": 1, "max": 50}}},
        "saveFieldMaps": [{"field": "code", "type": 1}, {"field": "name", "type": 1}, {"field": "state", "type": 1}]})"));
    Row args = Row::object();
    args["id"] = "1";
    auto record = open<DetailPage>(QStringLiteral("/goods_base_property_detail"), QSize(900, 600), args);
    ASSERT_TRUE(record);
    // The outcome is kept in a variable so that the screenshot is taken even when the record never
    // appears; the assertion after it then prints the toasts as a hint to the cause. The field is
    // looked up on every poll because it may not exist yet.
    const bool shown = waitFor([&] { return field(record.get(), "属性名称") && field(record.get(), "属性名称")->text() == "常规款"; });
    saveScreenshot(record.get(), QStringLiteral("dict_property_record_900"));
    ASSERT_TRUE(shown) << ui.overlay.toasts().join('|').toStdString();
    EXPECT_EQ(record->title(), "货品属性");
    // 编辑 comes with the rights, which may arrive after the record.
    ASSERT_TRUE(waitFor([&] { return record->actionButton("edit") != nullptr; }));
    QTest::mouseClick(record->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return record->actionKeys().contains("save"); }));
    // The line edit is fetched only after "save" has appeared, so it belongs to the form in edit
    // mode. Selecting all the text first makes the typing replace 常规款; otherwise the new text
    // would be added to it.
    QLineEdit *name = field(record.get(), "属性名称")->lineEdit();
    name->selectAll();
    uitest::typeText(name, QStringLiteral("常规"));
    QTest::mouseClick(record->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods_base_property.set").empty(); }));
    // The id travels beside the data, not within it. "fields" has the order of saveFieldMaps, and
    // the unchanged code is sent along with the edited name.
    EXPECT_EQ(sandbox().requests("goods_base_property.set")[0].jsonBody().dump(),
              R"({"appkey":"corvane","fields":["code","name","state"],"data":{"code":"P01","name":"常规","state":1},"id":"1"})");
}

TEST_F(DictViewTest, TheSizesEditorAddsRemovesAndDragsChips)
{
    auto page = open<DetailPage>(QStringLiteral("/client_goods_base_size_group_detail"), QSize(480, 640));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return page->actionKeys() == QStringList({"cancel", "save"}); }));
    EXPECT_EQ(page->title(), "新增尺码组");
    // A lambda looks the editor up on every use, because adding, moving or removing a size may
    // replace the widget. For the same reason the waits below test it for null before reading its
    // chips.
    auto editor = [&] { return page->findChild<SizesEditor *>(); };
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->heading()->text(), "尺码明细，长按可以拖动排序");
    ASSERT_TRUE(editor()->addLink());

    // One opening of the dialog takes S, M, L; a repeated M and a blank text add nothing; 退出 closes.
    for (const char *text : {"S", "M", "L", "M", "  "})
        ui.dialogs.script(DialogAnswer::input(QString::fromUtf8(text)));
    // The answers are queued before the click and taken in turn: five inputs, then the cancel that
    // ends the dialog's repetition. Without the last one nothing would answer the dialog after the
    // blank text.
    ui.dialogs.script(DialogAnswer::cancel());
    QTest::mouseClick(editor()->addLink(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return editor() && editor()->chips().size() == 3; }));
    testsupport::spin(50);
    // All six answers must have been used up by one call. A dialog opened anew for each size would
    // leave several calls here.
    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.dialogs.calls()[0].title, "新增尺码");
    EXPECT_EQ(ui.dialogs.calls()[0].input.okText, "确定并新增");
    EXPECT_EQ(ui.dialogs.calls()[0].input.cancelText, "退出");
    QStringList shown;
    for (int i = 0; i < editor()->chips().size(); ++i)
        shown << editor()->chipText(i);
    EXPECT_EQ(shown, (QStringList{"S", "M", "L"}));
    saveScreenshot(page.get(), QStringLiteral("dict_size_group_new_480"));

    // Dragging S onto L's place puts it last.
    {
        // The raw pointers are valid only for this one drag, so they are confined to this block
        // and the chips are looked up again afterwards.
        SizesEditor *e = editor();
        QWidget *from = e->chips().at(0)->findChild<QLabel *>();
        QWidget *to = e->chips().at(2)->findChild<QLabel *>();
        // All three mouse events go to the label that was pressed, as Qt keeps sending them there
        // while the button is held. The centre of the other label therefore has to be converted,
        // through global coordinates, into those of the dragged one.
        const QPoint target = from->mapFromGlobal(to->mapToGlobal(to->rect().center()));
        QTest::mousePress(from, Qt::LeftButton, {}, from->rect().center());
        QTest::mouseMove(from, target);
        QTest::mouseRelease(from, Qt::LeftButton, {}, target);
    }
    ASSERT_TRUE(waitFor([&] { return editor() && editor()->chipText(2) == "S"; }));
    // This tells a move from a swap: S, M, L becomes M, L, S when S is moved and the others close
    // up, whereas exchanging S and L would leave L in first place.
    EXPECT_EQ(editor()->chipText(0), "M");
    // The badge removes its chip.
    QTest::mouseClick(editor()->removeBadge(1), Qt::LeftButton);
    // Badge 1 belongs to L after the drag, so M and S remain, in the order the saved data must
    // show.
    ASSERT_TRUE(waitFor([&] { return editor() && editor()->chips().size() == 2; }));

    FormTextField *name = field(page.get(), "尺码组名称");
    ASSERT_TRUE(name);
    QTest::keyClicks(name->lineEdit(), "Kids");
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->actionKeys().contains("edit"); }));
    ASSERT_EQ(sandbox().requests("goods_base_size_group.add").size(), 1u);
    // The sizes are sent as plain strings in the order of the chips, so this line also proves that
    // the drag and the removal reached the data and not just the screen.
    EXPECT_EQ(sandbox().requests("goods_base_size_group.add")[0].jsonBody()["data"].dump(),
              R"({"name":"Kids","sizes":["M","S"],"state":1})");
    // Viewing: the plain heading, no link, no badges, the name locked.
    ASSERT_TRUE(editor());
    // In view mode addLink() and removeBadge() return null, so the controls are absent instead of
    // being merely disabled, and the heading drops its hint about dragging.
    EXPECT_EQ(editor()->heading()->text(), "尺码明细");
    EXPECT_FALSE(editor()->addLink());
    EXPECT_FALSE(editor()->removeBadge(0));
    page->resize(1300, 640);
    testsupport::spin(50);
    saveScreenshot(page.get(), QStringLiteral("dict_size_group_saved_1300"));

    // Editing a saved group: the name stays read-only; removing every size refuses the save.
    QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->actionKeys().contains("save"); }));
    EXPECT_TRUE(field(page.get(), "尺码组名称")->lineEdit()->isReadOnly());
    // Index 0 is clicked twice because the remaining chip moves up after the first removal. The
    // wait between the clicks makes sure that the second badge is taken from the updated editor.
    QTest::mouseClick(editor()->removeBadge(0), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return editor() && editor()->chips().size() == 1; }));
    QTest::mouseClick(editor()->removeBadge(0), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return editor() && editor()->chips().isEmpty(); }));
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    // As with the refused name, a fixed pause gives a wrong request time to appear. The refusal is
    // shown as a toast here, not as an error under a field.
    testsupport::spin(100);
    EXPECT_TRUE(sandbox().requests("goods_base_size_group.set").empty());
    EXPECT_TRUE(ui.overlay.toasts().contains("尺码明细不能为空"));
}

TEST_F(DictViewTest, EveryServerDictionaryShowsItsRowsWithTheDemoConfiguration)
{
    for (const DictionaryDef &d : dictionaryDefs()) {
        if (d.kind != DictionaryDef::Kind::Server)
            continue;
        // Toasts left by the previous dictionary are dropped, so the check at the end of the round
        // speaks only for the current one.
        ui.overlay.clear();
        auto page = open<ListPage>(d.listRoute(), QSize(900, 600));
        ASSERT_TRUE(page);
        settle(page.get());
        // The first reload may start after the page settles on a busy machine.
        waitFor([&] { return page->cardCount() == 3; });
        EXPECT_EQ(page->title(), d.listTitle);
        EXPECT_EQ(page->cardCount(), 3) << d.entity.toStdString();
        QStringList shown;
        for (int i = 0; i < page->cardCount(); ++i)
            if (page->card(i))
                shown << labelTexts(page->card(i)).join(' ');
        // The loop passes over missing cards without failing; a card that was counted but not
        // built shows up here as fewer than three texts.
        EXPECT_EQ(shown.size(), 3);
        EXPECT_TRUE(shown.join('|').contains("大红")) << shown.join('|').toStdString();
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << d.entity.toStdString() << ui.overlay.toasts().join('|').toStdString();
        page->onClose();
    }
}

// Each server dictionary as a person meets it: its list of cards from the server's template, "新增"
// opening its record page, the form typed into and saved, and the saved record in view mode. Goods
// nature also refuses an empty remark under its "lengthMax" check.
TEST_F(DictViewTest, EveryServerDictionaryListsAddsAndShowsARecord)
{
    // The widths are handed out in rotation, one for each server dictionary: the first gets 480,
    // the second 900, the third 1300 and the fourth 480 again. The turn advances after the kind
    // check, so skipped dictionaries do not use up a width.
    const int widths[] = {480, 900, 1300};
    int turn = 0;
    for (const DictionaryDef &d : dictionaryDefs()) {
        if (d.kind != DictionaryDef::Kind::Server)
            continue;
        // Adds the entity name to every failure inside this round; the assertions are the same for
        // each dictionary and could not be told apart otherwise.
        SCOPED_TRACE(d.entity.toStdString());
        const std::string entity = d.entity.toStdString();
        const int width = widths[turn++ % 3];
        sandbox().setConfig(entity + "_ui.get", sandbox::json::parse(R"({
            "itemWidget": "{\"widget\":\"Text\",\"text\":\"{{name}} · {{code}}\"}"})"));
        sandbox().setConfig(entity + "_detail_ui.get", sandbox::json::parse(R"({
            "formFieldsGrouped": true, "fromGroupFieldsList": [["code", "name", "remark"]],
            "fieldsConfig": {"code": {"labelText": "编号", "readOnlyBySet": true},
                             "name": {"labelText": "名称", "validatorFunc": {"type": "isLengthBetween", "min": 1, "max": 50}},
                             "remark": {"labelText": "备注", "validatorFunc": {"type": "lengthMax", "max": 10}}},
            "saveFieldMaps": [{"field": "code", "type": 1}, {"field": "name", "type": 1},
                              {"field": "remark", "type": 1}, {"field": "state", "type": 1}]})"));
        nav.clear();
        sandbox().clearRequests();

        auto list = open<ListPage>(d.listRoute(), QSize(width, 600));
        ASSERT_TRUE(list);
        settle(list.get());
        EXPECT_EQ(list->title(), d.listTitle);
        EXPECT_EQ(list->searchEdit()->placeholderText(), d.listTitle);
        // From tablet widths the server's columns show as a grid; the toggle turns it into cards.
        EXPECT_EQ(list->shownBody() == ListPage::Body::Grid, width >= 720);
        // The checks that follow read cards, so a list that starts as a grid is switched over
        // first. At 480 the cards are already showing and this block is skipped.
        if (list->shownBody() == ListPage::Body::Grid) {
            saveScreenshot(list.get(), QStringLiteral("dict_%1_grid_%2").arg(d.entity).arg(width));
            ASSERT_TRUE(list->searchToggleButton());
            QTest::mouseClick(list->searchToggleButton(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return list->shownBody() == ListPage::Body::Cards; }));
        }
        ASSERT_EQ(list->cardCount(), 3);
        EXPECT_TRUE(list->card(0)->isVisible());
        EXPECT_TRUE(labelTexts(list->card(0)).contains("大红 · DH")) << labelTexts(list->card(0)).join('|').toStdString();
        saveScreenshot(list.get(), QStringLiteral("dict_%1_list_%2").arg(d.entity).arg(width));
        ASSERT_TRUE(list->addButton() && list->addButton()->isVisible());
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls().back().kind, "push");
        EXPECT_TRUE(nav.calls().back().route.endsWith(d.entity + QStringLiteral("_detail")))
            << nav.calls().back().route.toStdString();
        // An empty id in the recorded push stands for a new record.
        EXPECT_EQ(rowText(nav.calls().back().args, "id"), "");

        // The recorded push is only inspected, and the test opens the record page itself with
        // matching arguments: the empty id and the token taken from the list's state.
        Row args = Row::object();
        args["id"] = "";
        args["_fromState"] = toStd(list->state()->detailChangeToken());
        auto record = open<DetailPage>(d.detailRoute(), QSize(width, 600), args);
        ASSERT_TRUE(record);
        ASSERT_TRUE(waitFor([&] { return record->actionKeys() == QStringList({"cancel", "save"}); }));
        EXPECT_EQ(record->title(), QStringLiteral("新增") + d.listTitle);
        ASSERT_TRUE(field(record.get(), "编号") && field(record.get(), "名称") && field(record.get(), "备注"));
        uitest::typeText(field(record.get(), "编号")->lineEdit(), QStringLiteral("N1"));
        uitest::typeText(field(record.get(), "名称")->lineEdit(), QStringLiteral("新项"));
        const bool nature = d.entity == QLatin1String("goods_base_xingzhi");
        // Every dictionary receives the same "lengthMax" setting, yet only this one is expected to
        // stop at an empty remark. The save is therefore tried once in vain, and the remark is
        // filled in before the common save below.
        if (nature) {
            QTest::mouseClick(record->actionButton("save"), Qt::LeftButton);
            testsupport::spin(100);
            EXPECT_TRUE(sandbox().requests(entity + ".add").empty());
            EXPECT_EQ(field(record.get(), "备注")->errorText(), "备注长度不能为空且不能大于10");
            saveScreenshot(record.get(), QStringLiteral("dict_%1_refused_%2").arg(d.entity).arg(width));
            uitest::typeText(field(record.get(), "备注")->lineEdit(), QStringLiteral("备"));
        }
        QTest::mouseClick(record->actionButton("save"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests(entity + ".add").empty(); }))
            << ui.overlay.toasts().join('|').toStdString();
        // The expected body is put together around the remark: "remark":"备" for the entity that
        // requires one and "remark":"" for the others, whose empty field is still sent.
        EXPECT_EQ(sandbox().requests(entity + ".add")[0].jsonBody().dump(),
                  std::string(R"({"appkey":"corvane","fields":["code","name","remark","state"],"data":{"code":"N1","name":"新项","remark":")")
                      + (nature ? "备" : "") + R"(","state":1}})");
        ASSERT_TRUE(waitFor([&] { return record->actionKeys().contains("edit"); }));
        EXPECT_EQ(record->title(), d.listTitle);
        EXPECT_TRUE(field(record.get(), "编号")->lineEdit()->isReadOnly());
        EXPECT_EQ(field(record.get(), "名称")->text(), "新项");
        saveScreenshot(record.get(), QStringLiteral("dict_%1_record_%2").arg(d.entity).arg(width));
        // The record is closed before the list, in the reverse order of opening, as it was given a
        // token from the state of that list.
        record->onClose();
        list->onClose();
    }
}

// A server list without columns shows cards at every width, also where it would start as a grid;
// the end of those cards loads the rest.
TEST_F(DictViewTest, ServerCardsWithoutColumnsLoadMoreAtEveryWidth)
{
    sandbox::json many = sandbox::json::array();
    for (int i = 1; i <= 45; ++i)
        many.push_back({{"id", std::to_string(i)}, {"name", "折扣 " + std::to_string(i)}, {"state", 1}});
    // The nested braces build an object with the single key "rows", the same form in which the
    // other tests load an entity.
    ASSERT_TRUE(sandbox().loadEntity("goods_base_reserve1", sandbox::json{{"rows", many}}));
    sandbox().setConfig("goods_base_reserve1_ui.get", sandbox::json::parse(R"({
        "itemWidget": "{\"widget\":\"Text\",\"text\":\"{{name}}\"}"})"));
    for (int width : {480, 900, 1300}) {
        sandbox().clearRequests();
        auto page = open<ListPage>(QStringLiteral("/goods_base_reserve1_list"), QSize(width, 500));
        ASSERT_TRUE(page);
        settle(page.get());
        ASSERT_EQ(page->shownBody(), ListPage::Body::Cards) << width;
        scrollCardsToTheEnd(page.get(), 45);
        EXPECT_EQ(page->state()->rowCount(), 45) << width;
        EXPECT_EQ(page->cardCount(), 45) << width;
        // The offsets show how the 45 rows were fetched: 20 from 0, 20 from 20 and the last 5 from
        // 40. Comparing the full list rules out a repeated batch, a gap and a needless request
        // after the end.
        std::vector<int> offsets;
        for (const auto &r : sandbox().requests("goods_base_reserve1.list"))
            offsets.push_back(r.jsonBody()["offset"].get<int>());
        EXPECT_EQ(offsets, (std::vector<int>{0, 20, 40})) << width;
        if (width == 1300)
            saveScreenshot(page.get(), QStringLiteral("dict_reserve1_more_%1").arg(width));
        page->onClose();
    }
}

TEST_F(DictViewTest, ACategorysColoursArePickedByClickOrEnterWhileEditing)
{
    // The stored colours have eight digits with the alpha in the last two. #e5393580 is thus red
    // 0xe5, green 0x39 and blue 0x35, with an alpha of 0x80 that the field text keeps and the
    // swatch leaves out.
    sandbox().setRows("customer_base_category", sandbox::json::parse(R"([
        {"id": "1", "name": "VIP客户", "state": 1, "background_color": "#e5393580", "foreground_color": "#ffffffff"}])"));
    for (int width : {480, 900, 1300}) {
        sandbox().clearRequests();
        auto page = open<DetailPage>(QStringLiteral("/client_customer_base_category_detail"), QSize(width, 640),
                                     recordArgs(QStringLiteral("1"), nullptr));
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitFor([&] { return page->actionKeys().contains("edit"); }));
        EXPECT_EQ(page->title(), "分类详情");
        // Finds a colour field by its object name, which is a fixed prefix plus the data key. It
        // is called anew each time because the form may be rebuilt when the page changes between
        // viewing and editing.
        auto colour = [&](const char *key) { return page->findChild<ColourField *>(QStringLiteral("colourField_") + key); };
        // The "edit" action alone does not prove that the values have arrived, so the test also
        // waits for the stored text to be in the field.
        ASSERT_TRUE(waitFor([&] {
            return colour("background_color") && colour("background_color")->field()->text() == "#e5393580";
        }));
        ASSERT_TRUE(colour("foreground_color"));
        EXPECT_EQ(colour("background_color")->field()->label()->text(), "背景色");
        EXPECT_EQ(colour("foreground_color")->field()->label()->text(), "前景色");
        EXPECT_EQ(colour("background_color")->field()->text(), "#e5393580");
        // The swatch is opaque whatever the stored alpha.
        EXPECT_EQ(colour("background_color")->swatchColour().rgba(), qRgba(0xe5, 0x39, 0x35, 255));
        ASSERT_TRUE(colour("background_color")->swatch());
        EXPECT_TRUE(colour("background_color")->field()->lineEdit()->isReadOnly());

        // Viewing: a click opens no picker.
        QTest::mouseClick(colour("background_color")->field()->lineEdit(), Qt::LeftButton);
        testsupport::spin(50);
        EXPECT_EQ(shownDialog<ColorPickerDialog>(), nullptr);

        QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->actionKeys().contains("save"); }));
        EXPECT_EQ(page->title(), "编辑分类");
        // A click opens the picker at the stored colour, read opaque; typing a colour and OK writes it.
        QTest::mouseClick(colour("foreground_color")->field()->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return shownDialog<ColorPickerDialog>() != nullptr; }));
        ColorPickerDialog *dialog = shownDialog<ColorPickerDialog>();
        EXPECT_EQ(dialog->picker()->color().rgba(), qRgba(255, 255, 255, 255));
        // The old value is selected so that typing replaces it. The new one, #0000ff0a, is nearly
        // transparent: the field must keep these digits, while the swatch shows plain opaque blue.
        dialog->picker()->hexField()->selectAll();
        QTest::keyClicks(dialog->picker()->hexField(), QStringLiteral("#0000ff0a"));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return colour("foreground_color") && colour("foreground_color")->field()->text() == "#0000ff0a"; }));
        EXPECT_EQ(colour("foreground_color")->swatchColour().rgba(), qRgba(0, 0, 255, 255));

        // Enter opens it too; cancelling the dialog changes nothing.
        colour("background_color")->field()->lineEdit()->setFocus();
        QTest::keyClick(colour("background_color")->field()->lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([] { return shownDialog<ColorPickerDialog>() != nullptr; }));
        // The pointer is fetched again because the earlier dialog was closed with OK and this is a
        // new opening.
        dialog = shownDialog<ColorPickerDialog>();
        EXPECT_EQ(dialog->picker()->color().rgba(), qRgba(0xe5, 0x39, 0x35, 255));
        if (width == 480)
            saveScreenshot(dialog, QStringLiteral("dict_customer_category_picker"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        testsupport::spin(50);
        EXPECT_EQ(colour("background_color")->field()->text(), "#e5393580");
        saveScreenshot(page.get(), QStringLiteral("dict_customer_category_edit_%1").arg(width));

        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->actionKeys().contains("edit"); }));
        const auto sets = sandbox().requests("customer_base_category.set");
        // Exactly one save is expected although the loop runs three times, since the request log
        // is cleared at the start of each width.
        ASSERT_EQ(sets.size(), 1u);
        // The background still has its original digits, including the alpha, which shows that
        // opening the picker and cancelling wrote nothing back. The foreground carries the colour
        // as it was typed.
        EXPECT_EQ(sets[0].jsonBody()["data"].dump(),
                  R"({"name":"VIP客户","background_color":"#e5393580","foreground_color":"#0000ff0a","state":1})");
        EXPECT_EQ(colour("foreground_color")->field()->text(), "#0000ff0a");
        // Put the stored row back for the next width.
        sandbox().setRows("customer_base_category", sandbox::json::parse(R"([
            {"id": "1", "name": "VIP客户", "state": 1, "background_color": "#e5393580", "foreground_color": "#ffffffff"}])"));
        page->onClose();
    }
}

// The demo's own data and configurations: every server dictionary's list shows the demo rows as
// cards and its record page shows the demo record in the configured fields.
TEST_F(DictViewTest, TheDemoShowsEveryServerDictionaryWithItsOwnConfiguration)
{
    for (const DictionaryDef &d : dictionaryDefs()) {
        if (d.kind != DictionaryDef::Kind::Server)
            continue;
        SCOPED_TRACE(d.entity.toStdString());
        QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/entities/") + d.entity + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const sandbox::json demo = sandbox::json::parse(file.readAll().toStdString());
        ASSERT_TRUE(sandbox().loadEntity(d.entity.toStdString(), demo));
        // This is a reference into the parsed document, so demo has to live until the end of the
        // round.
        const sandbox::json &first = demo["rows"][0];

        auto list = open<ListPage>(d.listRoute(), QSize(480, 640));
        ASSERT_TRUE(list);
        settle(list.get());
        // The cards follow the rows on a later turn of the loop.
        testsupport::waitUntil([&] { return list->cardCount() == int(demo["rows"].size()); });
        // The result of the wait above is not used; this fatal check decides, and it comes before
        // the loop that reads every card.
        ASSERT_EQ(list->cardCount(), int(demo["rows"].size()));
        // The demo's sort bar puts the newest first: every demo name is on some card.
        QStringList shown;
        for (int i = 0; i < list->cardCount(); ++i)
            shown << labelTexts(list->card(i));
        // Each name is searched for among the texts of all cards, because the order of the file
        // need not be the order on the screen. The record below is likewise opened by the id of
        // the first row in the file, not by tapping the first card.
        for (const auto &row : demo["rows"])
            EXPECT_TRUE(shown.contains(QString::fromStdString(row["name"].get<std::string>()))) << shown.join('|').toStdString();
        saveScreenshot(list.get(), QStringLiteral("dict_demo_%1_list_480").arg(d.entity));

        Row args = Row::object();
        args["id"] = first["id"];
        args["_fromState"] = toStd(list->state()->detailChangeToken());
        auto record = open<DetailPage>(d.detailRoute(), QSize(480, 640), args);
        ASSERT_TRUE(record);
        // The form can be built before its record is loaded, so the wait asks for the field and
        // for text in it. If it times out, the toasts are printed as a hint to the cause.
        ASSERT_TRUE(waitFor([&] { return field(record.get(), "编号") && !field(record.get(), "编号")->text().isEmpty(); }))
            << ui.overlay.toasts().join('|').toStdString();
        EXPECT_EQ(field(record.get(), "编号")->text().toStdString(), first["code"].get<std::string>());
        EXPECT_EQ(record->title(), d.listTitle);
        saveScreenshot(record.get(), QStringLiteral("dict_demo_%1_record_480").arg(d.entity));
        record->onClose();
        list->onClose();
    }
}

TEST_F(DictViewTest, TheRegionPickerMarksTheCallersRegionAndReturnsTheConfirmedOne)
{
    for (int width : {480, 900, 1300}) {
        // With these arguments the list opens as a picker: it has its own title, no header choices
        // and a confirm button. selectedItems holds ids, so "2" marks the second card, and the
        // filter limits the rows to state 1.
        Row args = Row::object();
        args["openType"] = 1;
        args["selectType"] = 1;
        args["selectedItems"] = Row::array({"2"});
        args["filter"] = Row::object({{"state", 1}});
        auto page = open<ListPage>(QStringLiteral("/client_region_list"), QSize(width, 600), args);
        ASSERT_TRUE(page);
        settle(page.get());
        EXPECT_EQ(page->title(), "选择区域");
        EXPECT_TRUE(page->headerItemButtons().isEmpty());
        ASSERT_EQ(page->cardCount(), 2);
        ASSERT_TRUE(page->card(1));
        EXPECT_EQ(page->card(1)->ribbonText(), "已选中");
        EXPECT_EQ(page->card(0)->ribbonText(), "");
        ASSERT_TRUE(page->confirmButton() && page->confirmButton()->isVisible());
        saveScreenshot(page.get(), QStringLiteral("dict_region_picker_%1").arg(width));

        // A tap moves the mark; the check button returns that row.
        nav.clear();
        QTest::mouseClick(page->card(0), Qt::LeftButton);
        // Both sides of the move are checked: the tapped card gains the ribbon and the other one
        // loses it, so just one row stays marked. The card is fetched again on each poll because
        // it may be rebuilt.
        ASSERT_TRUE(waitFor([&] { return page->card(0) && page->card(0)->ribbonText() == "已选中"; }));
        EXPECT_EQ(page->card(1)->ribbonText(), "");
        // In a picker a tap only marks the row. Unlike in the category list, nothing may be opened
        // or returned before the confirm button is pressed.
        EXPECT_TRUE(nav.calls().empty());
        QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        ASSERT_EQ(nav.calls().back().kind, "pop");
        // The result is optional and is dereferenced on the next line, so its presence is asserted
        // first. It is a single row, the one just tapped and not the one the caller had passed in.
        ASSERT_TRUE(nav.calls().back().result.has_value());
        EXPECT_EQ(rowText(*nav.calls().back().result, "name"), "大红");
        page->onClose();
    }
}
