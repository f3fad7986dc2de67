// The option settings page against the sandbox, driven by clicks, context menus and scripted
// dialogs: what each kind of option shows, the one option each change sends, refused saves, the
// row colours re-read after a colour change, collapsing groups and a failed first load.
#include "dict_fixture.h"

#include "common/recording_ui.h"
#include "common/widget_test.h"
#include "common/window_mask.h"

#include "app/routes/register_pages.h"
#include "pages/client/system/option_setting_page.h"
#include "pages/routes/route_table.h"
#include "utils/messages/pick_sheets.h"
#include "utils/theme/color_util.h"
#include "widgets/form/form_util.h"
#include "widgets/theme_widgets.h"
#include "widgets/views/auto_size_text.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <deque>

using namespace dicttest;
using testsupport::saveScreenshot;

namespace {

// Answers pick sheets from a script of ids and records the names offered and the id ticked.
class ScriptedSheets : public PickSheets
{
public:
    // PickSheets keeps one installed instance, so this object has to outlive the page that asks
    // it. A test declares it before the page; locals are destroyed in reverse order, so the page
    // goes first.
    ScriptedSheets() { PickSheets::install(this); }
    ~ScriptedSheets() override { PickSheets::install(nullptr); }
    // One entry is used up per sheet, from the front. An entry is the JSON text of an item's id,
    // not its name. With the script empty, a sheet counts as dismissed.
    std::deque<QString> answers;
    std::vector<std::pair<QStringList, QString>> calls;
    // Nothing is awaited here, so the answer is ready as soon as the page asks and no sheet is
    // ever drawn.
    QCoro::Task<std::optional<ListTileItem>> showDialogSheet(QList<ListTileItem> items, std::optional<Row> currentId) override
    {
        QStringList names;
        for (const auto &i : items)
            names << i.name.value_or(QString());
        // Recorded before an answer is looked for, so a test can wait on calls.size() even for a
        // sheet that ends without a choice.
        calls.emplace_back(names, currentId ? jsonText(*currentId) : QStringLiteral("<none>"));
        if (answers.empty())
            co_return std::nullopt;
        const QString want = answers.front();
        answers.pop_front();
        // The ids are compared as JSON text. An answer that matches no item is still taken off the
        // script and then ends like a dismissal.
        for (const auto &i : items)
            if (jsonText(i.id) == want)
                co_return i;
        co_return std::nullopt;
    }
    // Nothing to close: showDialogSheet hands its answer straight back.
    void popDialogSheet(std::optional<ListTileItem>) override {}
};

// Returns the first visible top-level widget of type T, or null. The visibility test matters when
// a second dialog of the same type is opened: a closed one may still be listed until it is
// deleted.
template<typename T>
T *shownOptionDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// The option groups that most tests load. Beside the plain options they hold the edge cases: a
// switch content in capitals and one that is no known "on" word, choices whose item list is an
// object, broken or absent, an unknown content_type, a group with no options and one without the
// children key, and a colour that cannot be parsed.
sandbox::json groups()
{
    // json_items is itself JSON inside a string, so its quotes stay escaped even in this raw
    // literal: the outer parse removes the backslashes and the page has to parse the result again.
    // The list of opt_price also starts with a blank, which must not spoil it.
    return sandbox::json::parse(R"([
        {"id": "common", "title": "常用设置", "children": [
            {"id": "opt_on", "title": "开关一", "content": "TRUE", "content_type": 1},
            {"id": "opt_yes", "title": "开关二", "content": "yes", "content_type": 1},
            {"id": "opt_price", "title": "默认价格", "content": "2", "content_type": 2,
             "json_items": " [{\"id\": \"1\", \"name\": \"零售价\"}, {\"id\": \"2\", \"name\": \"批发价\"}, {\"id\": \"3\", \"name\": \"会员价\"}]"},
            {"id": "opt_lost", "title": "无此选项", "content": "9", "content_type": 2,
             "json_items": "[{\"id\": \"1\", \"name\": \"甲\"}]"},
            {"id": "opt_obj", "title": "坏选项", "content": "1", "content_type": 2, "json_items": "{}"},
            {"id": "opt_bad", "title": "坏JSON", "content": "1", "content_type": 2, "json_items": "[{"},
            {"id": "opt_none", "title": "无选项", "content": "1", "content_type": 2},
            {"id": "opt_odd", "title": "未知类型", "content": "1", "content_type": 7},
            {"id": "opt_text", "title": "尾部文字", "content": "谢谢惠顾", "content_type": 3},
            {"id": "opt_count", "title": "每页记录数", "content": "20", "content_type": 4}
        ]},
        {"id": "empty", "title": "空分组", "children": []},
        {"id": "nokids", "title": "无子项分组"},
        {"id": "colour", "title": "单据行颜色", "children": [
            {"id": "row_color-bg_draft", "title": "草稿背景色", "content": "#FF000080", "content_type": 5},
            {"id": "row_color-text_draft", "title": "草稿文字颜色", "content": "nonsense", "content_type": 5}
        ]}
    ])");
}

// The whole body as text. expectedBody goes through the same dump(), so an extra field or a value
// of another JSON type makes the comparison fail.
QString setBody(const sandbox::RecordedRequest &r) { return QString::fromStdString(r.jsonBody().dump()); }

// The body of a save of one option. For ("opt_on", "0") it has id "opt_on", fields ["content"] and
// data {"content": "0"}. The content is a JSON string for every kind, so a body carrying 0 or
// false would not match.
QString expectedBody(const char *id, const char *content)
{
    sandbox::json b = sandbox::json::object();
    b["id"] = id;
    b["fields"] = sandbox::json::array({"content"});
    b["data"] = sandbox::json::object({{"content", content}});
    return QString::fromStdString(b.dump());
}

} // namespace

class OptionSettingPageTest : public DictTest
{
protected:
    void SetUp() override
    {
        DictTest::SetUp();
        registerAllPages();
        // The state colours are shared by the whole process, so they are cleared on both sides of
        // a test: colours read by one test must not reach the next.
        ColorUtil::clearStateColors();
        sandbox().setOptionGroups(groups());
        // The tests compare absolute request counts, so counting has to start from zero here.
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        ColorUtil::clearStateColors();
        DictTest::TearDown();
    }

    // Builds the page through its route, as the program does, which needs registerAllPages() from
    // SetUp. It returns while the options may still be on their way, so callers wait with
    // loaded(), or with a condition of their own when the load is meant to fail.
    std::unique_ptr<OptionSettingPage> open(int width = 480)
    {
        Page *raw = routes::buildPageForRoute(QStringLiteral("/client_option_setting"));
        auto *page = qobject_cast<OptionSettingPage *>(raw);
        EXPECT_TRUE(page);
        // With another page type under the route, raw has no owner yet, so it is deleted here and
        // the caller gets null.
        if (!page) {
            delete raw;
            return nullptr;
        }
        std::unique_ptr<OptionSettingPage> owned(page);
        owned->setRoute(QStringLiteral("/client_option_setting"), Row::object());
        owned->resize(width, 900);
        owned->show();
        owned->onReady();
        return owned;
    }
    // Both conditions are needed: a failed load also ends isLoading(), and it is the row of opt_on
    // that proves the options of groups() arrived.
    bool loaded(OptionSettingPage *page)
    {
        return waitFor([&] { return !page->isLoading() && page->row(QStringLiteral("opt_on")); });
    }
    // The saves since the last clearRequests(), oldest first. Each call takes a fresh list, so it
    // can be polled inside waitFor.
    std::vector<sandbox::RecordedRequest> sets() { return sandbox().requests("option_setting.set"); }
};

TEST_F(OptionSettingPageTest, EachKindShowsItsValueAndHiddenOnesStayOut)
{
    auto page = open();
    ASSERT_TRUE(loaded(page.get()));
    EXPECT_EQ(page->title(), "选项设置");
    EXPECT_EQ(sandbox().requests("option_setting.list").size(), 1u);

    // Shown rows: known kinds, choices with readable items; groups without options are left out.
    QStringList shown;
    for (const auto &g : page->model().groups())
        for (const auto &o : g.options)
            shown << o.id;
    // Left out are opt_obj (items are an object), opt_bad (items do not parse), opt_none (no
    // items) and opt_odd (kind 7). opt_lost stays: its items are readable, only its content "9" is
    // not among them.
    EXPECT_EQ(shown, (QStringList{"opt_on", "opt_yes", "opt_price", "opt_lost", "opt_text", "opt_count",
                                  "row_color-bg_draft", "row_color-text_draft"}));
    EXPECT_TRUE(page->groupHeader("common"));
    EXPECT_FALSE(page->groupHeader("empty"));
    EXPECT_FALSE(page->groupHeader("nokids"));
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("optionRow_opt_odd")));

    struct Case {
        const char *id;
        const char *text; // the value shown (switches: "on"/"off")
    };
    // "TRUE" counts as on whatever its case, while "yes" does not. A choice shows the name of its
    // item, so content "2" reads 批发价, and nothing when no item matches. Colours show their stored
    // text, even one that cannot be parsed.
    const Case cases[] = {
        {"opt_on", "on"},       {"opt_yes", "off"},       {"opt_price", "批发价"},          {"opt_lost", ""},
        {"opt_text", "谢谢惠顾"}, {"opt_count", "20"},      {"row_color-bg_draft", "#FF000080"},
        {"row_color-text_draft", "nonsense"},
    };
    for (const Case &c : cases) {
        OptionRow *row = page->row(QString::fromLatin1(c.id));
        ASSERT_TRUE(row) << c.id;
        // A row has either a switch or a value text; switchButton() is null for the other kinds
        // and so tells which one to read.
        if (row->switchButton())
            EXPECT_EQ(row->switchButton()->isChecked() ? "on" : "off", QString::fromLatin1(c.text)) << c.id;
        else
            EXPECT_EQ(row->valueText()->text(), QString::fromUtf8(c.text)) << c.id;
    }
    // The swatch shows the stored colour opaque; a content that is no colour leaves it empty.
    auto swatchOf = [&](const char *id) {
        // The middle pixel is read from a rendered image, so a border or rounded corner cannot
        // affect the result.
        QWidget *s = page->row(QString::fromLatin1(id))->swatch();
        return s->grab().toImage().pixelColor(s->width() / 2, s->height() / 2);
    };
    // "#FF000080" is read as RRGGBBAA: red ff, green 00, blue 00, alpha 80, with the alpha dropped
    // for the swatch. Read in Qt's own #AARRGGBB order it would be a dark blue.
    EXPECT_EQ(swatchOf("row_color-bg_draft").rgba(), qRgba(255, 0, 0, 255));
    EXPECT_NE(swatchOf("row_color-text_draft").rgb(), qRgb(255, 0, 0));
    for (int width : {480, 900, 1300}) {
        page->resize(width, 900);
        testsupport::spin(50);
        saveScreenshot(page.get(), QStringLiteral("option_setting_%1").arg(width));
    }
}

TEST_F(OptionSettingPageTest, EveryChangeSendsOneOptionAndShowsIt)
{
    RecordingUi ui;
    ScriptedSheets sheets;
    auto page = open();
    ASSERT_TRUE(loaded(page.get()));

    // Switches send "1"/"0", never true/false, and follow the server's answer.
    QTest::mouseClick(page->row(QStringLiteral("opt_on"))->switchButton(), Qt::LeftButton);
    // The request is recorded before its answer has been handled, so the count alone is too early;
    // isSaving() going false marks the point where the row can be checked.
    ASSERT_TRUE(waitFor([&] { return sets().size() == 1 && !page->isSaving(); }));
    EXPECT_EQ(setBody(sets()[0]), expectedBody("opt_on", "0"));
    EXPECT_FALSE(page->row(QStringLiteral("opt_on"))->switchButton()->isChecked());
    QTest::mouseClick(page->row(QStringLiteral("opt_yes"))->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sets().size() == 2 && !page->isSaving(); }));
    EXPECT_EQ(setBody(sets()[1]), expectedBody("opt_yes", "1"));
    EXPECT_TRUE(page->row(QStringLiteral("opt_yes"))->switchButton()->isChecked());

    // A choice: the current item is ticked; taking it again sends nothing, another one is sent.
    sheets.answers = {QStringLiteral("2"), QStringLiteral("3")};
    // The first scripted answer, "2", is the content already stored, so this sheet must end
    // without a save.
    QTest::mouseClick(page->row(QStringLiteral("opt_price")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheets.calls.size() == 1; }));
    // There is no event to wait for when nothing should be sent. The pause gives a wrong save time
    // to appear before the count below.
    testsupport::spin(50);
    EXPECT_EQ(sheets.calls[0].first, (QStringList{"零售价", "批发价", "会员价"}));
    EXPECT_EQ(sheets.calls[0].second, "2");
    EXPECT_EQ(sets().size(), 2u);
    // The second scripted answer, "3", differs from the stored "2" and is sent.
    QTest::mouseClick(page->row(QStringLiteral("opt_price")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sets().size() == 3 && !page->isSaving(); }));
    EXPECT_EQ(setBody(sets()[2]), expectedBody("opt_price", "3"));
    EXPECT_EQ(page->row(QStringLiteral("opt_price"))->valueText()->text(), "会员价");
    // A content that matches no choice ticks none.
    QTest::mouseClick(page->row(QStringLiteral("opt_lost")), Qt::LeftButton);
    // Both answers are used up, so this third sheet is dismissed. The count of four saves awaited
    // below also shows that the dismissal sent nothing.
    ASSERT_TRUE(waitFor([&] { return sheets.calls.size() == 3; }));
    // The page passes the stored "9" on as it is, although no item offered has that id.
    EXPECT_EQ(sheets.calls[2].second, "9");

    // Text: titled "输入"+title, starts with the content, saves blanks as typed.
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("  欢迎光临  ")));
    QTest::mouseClick(page->row(QStringLiteral("opt_text")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sets().size() == 4 && !page->isSaving(); }));
    EXPECT_EQ(setBody(sets()[3]), expectedBody("opt_text", "  欢迎光临  "));
    EXPECT_EQ(page->row(QStringLiteral("opt_text"))->valueText()->text(), "  欢迎光临  ");
    ASSERT_GE(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.dialogs.calls().back().title, "输入尾部文字");
    EXPECT_EQ(ui.dialogs.calls().back().text, "谢谢惠顾");
    EXPECT_TRUE(ui.dialogs.calls().back().barrierDismissible);
    // Free text gets no input filter, unlike the number field below.
    EXPECT_TRUE(ui.dialogs.calls().back().input.inputFormatters.empty());

    // Number: digits only (no minus, no decimals); an emptied field is saved as empty.
    ui.dialogs.script(DialogAnswer::input(QString()));
    QTest::mouseClick(page->row(QStringLiteral("opt_count")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sets().size() == 5 && !page->isSaving(); }));
    // The empty text is sent as "" and not turned into 0 or left out.
    EXPECT_EQ(setBody(sets()[4]), expectedBody("opt_count", ""));
    const auto &number = ui.dialogs.calls().back();
    EXPECT_EQ(number.title, "输入每页记录数");
    EXPECT_EQ(number.input.keyboardType, KeyboardType::Number);
    ASSERT_EQ(number.input.inputFormatters.size(), 1u);
    // Typing "-1.52" one key at a time: no minus, nothing after the point.
    TextEditValue typed;
    for (const QChar ch : QStringLiteral("-1.52")) {
        // What the field would hold if the key were accepted, with the cursor behind the new
        // character.
        const TextEditValue next{typed.text + ch, int(typed.text.size()) + 1};
        // The filter gets the old and the proposed value and returns the one to keep, which is the
        // start for the next key. The text goes "" (minus refused), "1", "1.", and stays "1." for
        // the 5 and the 2.
        typed = number.input.inputFormatters.front()(typed, next);
    }
    EXPECT_EQ(typed.text, "1.");

    // Nothing is fetched again after the changes.
    EXPECT_EQ(sandbox().requests("option_setting.list").size(), 1u);
}

TEST_F(OptionSettingPageTest, ColoursArePickedOrTypedAndTheRowColoursAreReadAgain)
{
    RecordingUi ui;
    // An open list takes the new row colour as soon as it is read again.
    listtest::TestBillListPageState list;
    // The list has to be open before the colour changes; the test is about a list that is already
    // showing rows.
    startAndWait(list);
    auto page = open();
    ASSERT_TRUE(loaded(page.get()));
    // Starting the list and the page has already sent requests, which would upset the counts
    // below.
    sandbox().clearRequests();

    // Click: the picker starts at the stored colour, opaque; the pick is saved "#rrggbbaa".
    QTest::mouseClick(page->row(QStringLiteral("row_color-bg_draft")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return shownOptionDialog<ColorPickerDialog>() != nullptr; }));
    ColorPickerDialog *dialog = shownOptionDialog<ColorPickerDialog>();
    // The stored alpha 80 is not handed to the picker, which starts at alpha 255.
    EXPECT_EQ(dialog->picker()->color().rgba(), qRgba(255, 0, 0, 255));
    // The field already holds the current colour; with everything selected, the typed keys replace
    // it.
    dialog->picker()->hexField()->selectAll();
    QTest::keyClicks(dialog->picker()->hexField(), QStringLiteral("#00FF0040"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // The re-read follows the save, so both requests are awaited before anything is compared.
    ASSERT_TRUE(waitFor([&] { return sets().size() == 1 && !sandbox().requests("option_setting.get").empty(); }));
    // A picked colour is written in lower case with the alpha last: 40 stays at the end. A typed
    // HEX text keeps its case, as the cases further down show.
    EXPECT_EQ(setBody(sets()[0]), expectedBody("row_color-bg_draft", "#00ff0040"));
    EXPECT_EQ(page->row(QStringLiteral("row_color-bg_draft"))->valueText()->text(), "#00ff0040");
    // One request re-reads the fourteen row colours, and the open list has the new one.
    EXPECT_EQ(sandbox().requests("option_setting.get").size(), 1u);
    // The loaded groups hold just two colour options, so the ids asked for do not come from the
    // rows on the page.
    EXPECT_EQ(sandbox().requests("option_setting.get")[0].jsonBody()["ids"].size(), 14u);
    // The recorded request does not mean that its answer has arrived, so the list is polled. rgb()
    // ignores the alpha, so just the green is compared, not the 40.
    EXPECT_TRUE(waitFor([&] {
        const auto c = list.getRowStateBgColor(QStringLiteral("draft"));
        return c && c->rgb() == qRgb(0, 255, 0);
    }));

    // A cancelled picker saves and re-reads nothing.
    sandbox().clearRequests();
    QTest::mouseClick(page->row(QStringLiteral("row_color-bg_draft")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return shownOptionDialog<ColorPickerDialog>() != nullptr; }));
    QTest::mouseClick(shownOptionDialog<ColorPickerDialog>()->cancelButton(), Qt::LeftButton);
    testsupport::spin(100);
    EXPECT_TRUE(sets().empty());
    EXPECT_TRUE(sandbox().requests("option_setting.get").empty());

    // The context menu (the long press) takes a HEX text: trimmed, otherwise as typed; a text
    // that is no colour is refused and the dialog stays for another try; an empty one clears.
    struct Case {
        // One entry per press of OK in the same dialog; an entry after the first is used because
        // the one before it was refused.
        std::vector<QString> typed;
        const char *saved;
    };
    // "zz" is refused, then the three blanks are trimmed to "" and saved, which clears the colour.
    const Case cases[] = {
        {{QStringLiteral("  #AbCdEf  ")}, "#AbCdEf"},
        {{QStringLiteral("zz"), QStringLiteral("   ")}, ""},
    };
    for (const Case &c : cases) {
        // Requests and toasts are counted afresh for each case.
        sandbox().clearRequests();
        ui.overlay.clear();
        for (const QString &t : c.typed)
            ui.dialogs.script(DialogAnswer::input(t));
        OptionRow *row = page->row(QStringLiteral("row_color-text_draft"));
        // The event is built by hand and delivered directly to the row, with the same point in row
        // and screen coordinates.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), row->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(row, &menu);
        ASSERT_TRUE(waitFor([&] { return sets().size() == 1 && !sandbox().requests("option_setting.get").empty(); }))
            << c.saved;
        EXPECT_EQ(setBody(sets()[0]), expectedBody("row_color-text_draft", c.saved));
        EXPECT_EQ(ui.dialogs.calls().back().title, "输入HEX颜色编码");
        // One dialog took all the tries: one OK for the first case, two for the second.
        EXPECT_EQ(ui.dialogs.calls().back().okValues.size(), c.typed.size());
        // One toast per refused try, so none for "#AbCdEf" and one for "zz".
        EXPECT_EQ(ui.overlay.toasts().size(), c.typed.size() - 1) << ui.overlay.toasts().join('|').toStdString();
        // row was looked up before the save, so this also relies on the row being updated in place
        // and not replaced.
        EXPECT_EQ(row->valueText()->text(), QString::fromLatin1(c.saved));
    }
    // Only colour rows answer the long press.
    sandbox().clearRequests();
    // Counted first, because the dialogs of the cases above are still in the record.
    const size_t dialogs = ui.dialogs.calls().size();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
    QApplication::sendEvent(page->row(QStringLiteral("opt_text")), &menu);
    testsupport::spin(50);
    EXPECT_EQ(ui.dialogs.calls().size(), dialogs);
    list.dispose();
}

TEST_F(OptionSettingPageTest, ARefusedSaveKeepsTheOldValueAndAnEmptyYesIsTaken)
{
    RecordingUi ui;
    auto page = open();
    ASSERT_TRUE(loaded(page.get()));

    sandbox::Fault refuse;
    refuse.errcode = 1;
    refuse.errmsg = "无权修改选项";
    // The fault stays in force for later calls as well: the text save further down is refused by
    // it too, until another fault replaces it.
    sandbox().setFault(sandbox::Server::Client, "option_setting.set", refuse);
    QTest::mouseClick(page->row(QStringLiteral("opt_on"))->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sets().size() == 1 && !page->isSaving(); }));
    // opt_on was on before the click, so the refused "0" must leave it on.
    EXPECT_TRUE(page->row(QStringLiteral("opt_on"))->switchButton()->isChecked());
    EXPECT_EQ(ui.overlay.toasts(), QStringList{"无权修改选项"});
    EXPECT_TRUE(ui.sounds.plays().empty());
    // The text dialog closes after the refusal (one OK, no second try), the text unchanged.
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("新文字")));
    QTest::mouseClick(page->row(QStringLiteral("opt_text")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sets().size() == 2 && !page->isSaving(); }));
    testsupport::spin(50);
    EXPECT_EQ(ui.dialogs.calls().back().okValues.size(), 1u);
    EXPECT_EQ(page->row(QStringLiteral("opt_text"))->valueText()->text(), "谢谢惠顾");
    EXPECT_EQ(ui.overlay.toasts().size(), 2);

    // errcode 0 without data is the server's yes: the change is shown.
    sandbox::Fault emptyYes;
    // This replaces the refusal. Without data in the reply the new value can come only from what
    // was sent, so the row has to take the text from there.
    emptyYes.errcode = 0;
    sandbox().setFault(sandbox::Server::Client, "option_setting.set", emptyYes);
    ui.dialogs.script(DialogAnswer::input(QStringLiteral("新文字")));
    QTest::mouseClick(page->row(QStringLiteral("opt_text")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sets().size() == 3 && !page->isSaving(); }));
    EXPECT_EQ(page->row(QStringLiteral("opt_text"))->valueText()->text(), "新文字");
    // Still the two toasts of the refusals: the accepted save adds none.
    EXPECT_EQ(ui.overlay.toasts().size(), 2);
}

// A switch turned on while the server is slow, and the wait stopped: the switch stays as the page
// last knew it, with the clerk told that it may have been saved. When the answer comes (the
// server stored it), it is said once and the page reads its options again: the switch shows on,
// as the server holds it.
TEST_F(OptionSettingPageTest, AStoppedSaveAnsweredLaterShowsTheOptionAsTheServerHoldsIt)
{
    RecordingUi ui;
    testsupport::setWriteSilence(200);
    auto page = open();
    ASSERT_TRUE(loaded(page.get()));
    // The mask works on both ui and page, so it is declared after them and destroyed before them.
    const testsupport::WindowMask mask(ui.overlay, page.get());
    OptionRow *row = page->row(QStringLiteral("opt_on"));
    // With groups() this is true, so the click asks for off. The checks compare with before and
    // !before and do not depend on that.
    const bool before = row->switchButton()->isChecked();
    // The reply is held back until release() below, which leaves the save open long enough to stop
    // waiting for it.
    sandbox().setFault(sandbox::Server::Client, "option_setting.set", sandbox::Fault::heldOnce());
    // A baseline, so the later check counts just the extra read.
    const size_t lists = sandbox().requests("option_setting.list").size();
    QTest::mouseClick(row->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sets().size() == 1 && ui.overlay.loadingCancelText() == QStringLiteral("停止等待"); }));
    // A failed ASSERT inside a helper ends only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(mask.clickStop());
    ASSERT_TRUE(waitFor([&] { return !page->isSaving(); }));
    EXPECT_EQ(page->row(QStringLiteral("opt_on"))->switchButton()->isChecked(), before);

    // The result is checked because the rest makes sense only if a held reply was really let go.
    ASSERT_TRUE(sandbox().release(sandbox::Server::Client, "option_setting.set"));
    const QString done = QStringLiteral("保存选项（开关一）：服务器已完成");
    // Counts the recorded dialogs with exactly this text, so that "told" and "told once" can be
    // checked apart.
    const auto said = [&ui, &done] {
        int times = 0;
        for (const auto &call : ui.dialogs.calls())
            times += call.text == done;
        return times;
    };
    ASSERT_TRUE(waitFor([&] { return said() > 0; })) << ui.overlay.toasts().join('|').toStdString();
    // The message alone is too early for the switch: the second list request must also have been
    // answered.
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("option_setting.list").size() == lists + 1 && !page->isLoading(); }));
    // The row is looked up again and not taken from row, as the page has read its options anew in
    // between.
    EXPECT_EQ(page->row(QStringLiteral("opt_on"))->switchButton()->isChecked(), !before);
    EXPECT_EQ(said(), 1);
    EXPECT_FALSE(ui.overlay.toasts().contains(done));
    // The late answer settles the first save; the option is not sent a second time.
    EXPECT_EQ(sets().size(), 1u);
}

TEST_F(OptionSettingPageTest, CollapsedGroupsStayCollapsedWhileOptionsChange)
{
    auto page = open(900);
    ASSERT_TRUE(loaded(page.get()));
    QAbstractButton *header = page->groupHeader(QStringLiteral("colour"));
    ASSERT_TRUE(header);
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(page->isCollapsed(QStringLiteral("colour")));
    // A collapsed group keeps its rows and hides them, so row() still finds this one.
    // isVisibleTo() asks about the row within the page, whatever the state of the window itself.
    EXPECT_FALSE(page->row(QStringLiteral("row_color-bg_draft"))->isVisibleTo(page.get()));
    EXPECT_TRUE(header->isVisibleTo(page.get()));
    EXPECT_TRUE(header->findChild<QLabel *>(QStringLiteral("groupArrow"))->property("open") == false);
    // The change is made in another group, to show that a save does not rebuild the page with
    // everything open.
    QTest::mouseClick(page->row(QStringLiteral("opt_on"))->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sets().size() == 1 && !page->isSaving(); }));
    EXPECT_TRUE(page->isCollapsed(QStringLiteral("colour")));
    EXPECT_TRUE(page->row(QStringLiteral("opt_on"))->isVisibleTo(page.get()));
    saveScreenshot(page.get(), QStringLiteral("option_setting_collapsed_900"));
    // Keyboard: Enter on the header opens it again.
    header->setFocus();
    QTest::keyClick(header, Qt::Key_Return);
    EXPECT_FALSE(page->isCollapsed(QStringLiteral("colour")));
    EXPECT_TRUE(page->row(QStringLiteral("row_color-bg_draft"))->isVisibleTo(page.get()));

    // A new page opens with every group expanded.
    page.reset();
    // The first page is gone by now, so this shows that the collapsed state lives in the page and
    // is not kept between pages.
    auto again = open(900);
    ASSERT_TRUE(loaded(again.get()));
    EXPECT_FALSE(again->isCollapsed(QStringLiteral("colour")));
}

TEST_F(OptionSettingPageTest, AFailedFirstLoadShowsItsErrorAndAClickRetries)
{
    RecordingUi ui;
    sandbox::Fault down;
    down.errcode = 500;
    down.errmsg = "选项服务暂不可用";
    // Set before open(), so that the first load already meets it.
    sandbox().setFault(sandbox::Server::Client, "option_setting.list", down);
    auto page = open();
    // loaded() would never come true here, as no rows are built; the label is what marks the end
    // of the failed load.
    ASSERT_TRUE(waitFor([&] { return page->errorLabel()->isVisible(); }));
    EXPECT_EQ(page->errorLabel()->text(), "选项服务暂不可用");
    // A failed retry toasts and keeps the text.
    QTest::mouseClick(page->errorLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("option_setting.list").size() == 2 && !page->isLoading(); }));
    // Exactly one toast after two failures: the first load reported its error in the label alone.
    EXPECT_EQ(ui.overlay.toasts(), QStringList{"选项服务暂不可用"});
    EXPECT_TRUE(page->errorLabel()->isVisible());
    // A reply whose data is no list is a failure too.
    sandbox::Fault notAList;
    notAList.errcode = 0;
    // errcode 0 says success, but data is an object where a list is expected.
    notAList.data = sandbox::json::object();
    sandbox().setFault(sandbox::Server::Client, "option_setting.list", notAList);
    QTest::mouseClick(page->errorLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sandbox().requests("option_setting.list").size() == 3 && !page->isLoading(); }));
    EXPECT_EQ(ui.overlay.toasts().size(), 2);
    EXPECT_FALSE(page->row(QStringLiteral("opt_on")));

    // Faults last until they are cleared, so without this the next click would fail like the ones
    // before.
    sandbox().clearFaults();
    QTest::mouseClick(page->errorLabel(), Qt::LeftButton);
    ASSERT_TRUE(loaded(page.get()));
    EXPECT_FALSE(page->errorLabel()->isVisible());
    EXPECT_TRUE(page->row(QStringLiteral("opt_on"))->isVisible());
}

// The demo's option groups: every kind of option appears on the page.
TEST_F(OptionSettingPageTest, TheDemoGroupsShowEveryKindOfOption)
{
    QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/option_groups.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Replaces the groups set in SetUp, which must happen before the page loads.
    sandbox().setOptionGroups(sandbox::json::parse(file.readAll().toStdString()));
    auto page = open(1000);
    // loaded() looks for an id from groups(), so this test waits for any group in the model
    // instead.
    ASSERT_TRUE(waitFor([&] { return !page->isLoading() && !page->model().groups().isEmpty(); }));
    QSet<int> kinds;
    int rows = 0;
    for (const auto &g : page->model().groups())
        for (const auto &o : g.options) {
            kinds.insert(int(o.kind));
            // Counts an option only when the page has a row for it, so the total checks the
            // widgets and not just the model.
            rows += page->row(o.id) ? 1 : 0;
        }
    EXPECT_EQ(kinds, (QSet<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rows, 28); // 5 common, 6 bill (one reserved), 3 purchase receipt, 14 row colours
    EXPECT_FALSE(page->groupHeader(QStringLiteral("reserved")));
    saveScreenshot(page.get(), QStringLiteral("option_setting_demo_1000"));
}
