// The pick sheet and the labelled field row.
#include "common/widget_test.h"
#include "widgets/controls/field_text_field.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/messages/widget_progress_dialog.h"

#include <QToolButton>
#include <QWindow>
#include <memory>

namespace {

// Opens pick sheets and labelled field rows in a test window and works them with simulated mouse
// and keyboard input. A sheet test shows the window, keeps the task that the opening call returns,
// finds the sheet through the shared current() pointer and sends it input. It then moves the task
// into runTask, which yields the chosen item, or an empty optional when the sheet was dismissed.
// The field row tests build rows from an options struct, mostly tied to a text controller, and
// compare the row's widgets with what the options asked for.
class PickSheetTest : public WidgetTest
{
protected:
    // Lets pending events run before reading current(), so that a sheet whose task has just
    // started has had its turn to appear. The result is null when no sheet is open, which is why
    // most callers assert on it before use.
    static PickSheetDialog *openSheet()
    {
        QApplication::processEvents();
        return PickSheetDialog::current();
    }
    // Finds a row by its exact title and gives the first one if titles repeat. It returns null
    // when nothing matches, and callers use the result directly, so the name must be one of those
    // the test put into the sheet.
    static SheetRow *rowNamed(PickSheetDialog *sheet, const QString &name)
    {
        for (SheetRow *r : sheet->rows())
            if (r->titleText() == name)
                return r;
        return nullptr;
    }
};

TEST_F(PickSheetTest, ChoosingAnItemClosesTheSheetWithIt)
{
    show();
    QStringList tapped;
    // The name of an item is optional, so an unnamed one would be recorded as an empty string. The
    // list is captured by reference and has to outlive the task that may call this.
    const auto onTap = [&tapped](const ListTileItem &item) { tapped.append(item.name.value_or(QString())); };
    Row rows = Row::parse(R"([{"id": 1, "name": "复制行数据"}, {"id": 2, "name": "复制单元格"}])");
    // The second argument is the id of the current item. With 2 given, 复制单元格 is marked and 复制行数据
    // is not.
    auto task = WidgetUtil::showDialogSheet(ListTileItem::fromRows(rows, onTap), Row(2));
    PickSheetDialog *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rows().size(), 2);
    EXPECT_FALSE(rowNamed(sheet, QStringLiteral("复制行数据"))->isCurrent());
    EXPECT_TRUE(rowNamed(sheet, QStringLiteral("复制单元格"))->isCurrent());
    click(rowNamed(sheet, QStringLiteral("复制行数据")));
    // The click above has already settled the choice; running the task to its end only collects
    // it. The task is moved from here and cannot be used again.
    const std::optional<ListTileItem> chosen = testsupport::runTask(std::move(task));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->id, Row(1));
    EXPECT_EQ(tapped, QStringList{QStringLiteral("复制行数据")});
    EXPECT_EQ(PickSheetDialog::current(), nullptr);
    // Being no longer current and being gone from the window are separate checks. Another round of
    // events runs before the window's children are searched.
    QApplication::processEvents();
    EXPECT_TRUE(window->findChildren<PickSheetDialog *>().isEmpty()) << "the sheet is gone from the window";
}

TEST_F(PickSheetTest, CurrentIdIsComparedByValue)
{
    show();
    // The first two ids differ only in type, text "0" against number 0. The last field of an item
    // says whether choosing it closes the sheet.
    QList<ListTileItem> items = {{Row("0"), QStringLiteral("文本零"), [](const ListTileItem &) {}, true},
                                 {Row(0), QStringLiteral("数字零"), [](const ListTileItem &) {}, true},
                                 {Row(1), std::nullopt, [](const ListTileItem &) {}, true}};
    // Number 0 is current, so only 数字零 may be marked. A comparison of the ids as text would mark
    // 文本零 as well.
    auto task = WidgetUtil::showDialogSheet(items, Row(0));
    PickSheetDialog *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(rowNamed(sheet, QStringLiteral("文本零"))->isCurrent());
    EXPECT_TRUE(rowNamed(sheet, QStringLiteral("数字零"))->isCurrent());
    EXPECT_EQ(sheet->rows()[2]->titleText(), QString()) << "an item without a name shows no text";
    // The key goes to whichever widget has the focus, so this also needs the sheet to have taken
    // the keyboard when it opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(testsupport::runTask(std::move(task)).has_value()) << "dismissed: no item";

    // The same items again, now with an id that none of them has: the sheet opens as usual and
    // marks no row.
    auto none = WidgetUtil::showDialogSheet(items, Row(5));
    // The first sheet has finished by now, so the pointer has to be fetched anew before the rows
    // are read.
    sheet = openSheet();
    for (SheetRow *r : sheet->rows())
        EXPECT_FALSE(r->isCurrent());
    // Closing the sheet from code ends the task as Escape does, with no item.
    sheet->dismiss();
    EXPECT_FALSE(testsupport::runTask(std::move(none)).has_value());
}

TEST_F(PickSheetTest, AnItemThatDoesNotCloseRunsItsActionAndMayCloseTheSheetItself)
{
    show();
    int taps = 0;
    // With false in the last place, a click runs the action and leaves the sheet open, so the same
    // item could be tapped again.
    ListTileItem stay{Row("pick"), QStringLiteral("选择日期"), [&taps](const ListTileItem &) { ++taps; }, false};
    // This item does not close the sheet by its flag either. Its action passes the item to
    // popDialogSheet, which closes the sheet and makes that item the result.
    ListTileItem closer{Row("clear"), QStringLiteral("清空数据"),
                        [](const ListTileItem &item) { WidgetUtil::popDialogSheet(item); }, false};
    // Created without a parent and handed to the sheet; the test does not delete it. Its being
    // visible further down shows that the sheet took it in.
    auto *footer = new QLabel(QStringLiteral("底部说明"));
    auto task = WidgetUtil::showDialogSheet({stay, closer}, std::nullopt, footer);
    PickSheetDialog *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(footer->isVisible());
    click(rowNamed(sheet, QStringLiteral("选择日期")));
    EXPECT_EQ(taps, 1);
    // Checked between the two clicks: the first must have run its action without ending the sheet,
    // or there would be no row left for the second.
    EXPECT_TRUE(sheet->isVisible());
    click(rowNamed(sheet, QStringLiteral("清空数据")));
    const auto chosen = testsupport::runTask(std::move(task));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->id, Row("clear"));
}

TEST_F(PickSheetTest, AClickBesideTheSheetDismissesIt)
{
    show();
    Row rows = Row::parse(R"([{"id": "a", "name": "甲"}])");
    auto task = WidgetUtil::showDialogSheet(ListTileItem::fromRows(rows, [](const ListTileItem &) {}));
    ASSERT_NE(openSheet(), nullptr);
    // The sheet covers the window; its corner is the dimmed barrier beside the card.
    QWidget *barrier = openSheet()->window()->childAt(2, 2);
    // childAt gives null where no child widget lies, so this check has to come before the click.
    ASSERT_NE(barrier, nullptr);
    // mouseClick expects a position inside the target widget, so the window's point (2, 2) is
    // translated into the barrier's own coordinates first.
    QTest::mouseClick(barrier, Qt::LeftButton, Qt::NoModifier, barrier->mapFrom(window, QPoint(2, 2)));
    EXPECT_FALSE(testsupport::runTask(std::move(task)).has_value());
}

TEST_F(PickSheetTest, LogicOpensTheSheetThroughTheInstalledService)
{
    show();
    // With no service installed the task ends at once with an empty result and does not wait for a
    // user. This has to run before install() below.
    EXPECT_FALSE(testsupport::runTask(PickSheets::show({})).has_value()) << "none installed: no choice";
    WidgetPickSheets::install();
    Row rows = Row::parse(R"([{"id": 0, "name": "今日"}, {"id": 4, "name": "本月"}])");
    // The same steps as with a direct call, but through PickSheets: id 4 is current, so 本月 is
    // marked, and the click on 今日 brings back id 0.
    auto task = PickSheets::show(ListTileItem::fromRows(rows, [](const ListTileItem &) {}), Row(4));
    PickSheetDialog *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(rowNamed(sheet, QStringLiteral("本月"))->isCurrent());
    click(rowNamed(sheet, QStringLiteral("今日")));
    const auto chosen = testsupport::runTask(std::move(task));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->id, Row(0));
    // The installed service outlives the test, so it is taken out again. Another test that expects
    // none would otherwise find this one.
    PickSheets::install(nullptr);
}

TEST_F(PickSheetTest, KeyboardMovesAndChooses)
{
    show();
    Row rows = Row::parse(R"([{"id": "a", "name": "甲"}, {"id": "b", "name": "乙"}])");
    // 甲 is the current item. From there one Tab leads to 乙 and Space chooses it, which is how the
    // result comes to be id "b".
    auto task = WidgetUtil::showDialogSheet(ListTileItem::fromRows(rows, [](const ListTileItem &) {}), Row("a"));
    PickSheetDialog *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focus widget is asked for again, because Tab has just moved the focus to another row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    const auto chosen = testsupport::runTask(std::move(task));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->id, Row("b"));
}

// A sheet asked by the program while the user is not in its window (another program has the
// keyboard, a wait window of its own is in front, another main window is open) stands over the
// window the user works in and waits there; what took the front going away leaves it be, and the
// user's choice comes back when the user returns.
TEST_F(PickSheetTest, ASheetAskedWhileTheUserIsElsewhereWaitsOverTheMainWindow)
{
    // One way of being elsewhere. The name labels failures, and the objects returned by the
    // function keep the situation going for as long as they live.
    struct Case {
        const char *name;
        // Puts the user elsewhere; gives what goes away when the user comes back.
        std::function<std::vector<std::unique_ptr<QObject>>(QWidget *main)> elsewhere;
        // Set for the case with a second main window. With two of them open and none active, the
        // active window cannot tell where the sheet belongs, so the fixture's window is registered
        // as the root beforehand.
        bool mainIsRoot = false;
    };
    using Front = std::vector<std::unique_ptr<QObject>>;
    // A window of another program takes the keyboard: none of this program's is active.
    const auto anotherProgram = [](Front &front) {
        // A bare QWindow is used because QApplication::activeWindow() knows only widgets. While
        // this window is active that call gives null, just as when another program has the
        // keyboard.
        auto other = std::make_unique<QWindow>();
        other->resize(200, 120);
        other->show();
        other->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(other.get()));
        EXPECT_EQ(QApplication::activeWindow(), nullptr);
        // Ownership moves to the caller's list, so the window stays open until that list is
        // cleared.
        front.push_back(std::move(other));
    };
    const std::vector<Case> cases = {
        {"another program has the keyboard",
         [&](QWidget *) {
             Front front;
             anotherProgram(front);
             return front;
         }},
        {"the program's wait window is in front",
         [&](QWidget *main) {
             auto wait = std::make_unique<ProgressDialogWidget>(main);
             wait->show();
             wait->activateWindow();
             // Tells Qt directly which window is active, besides asking the window system through
             // activateWindow(). The check after the wait confirms that the wait window really is
             // the active one.
             QApplication::setActiveWindow(wait.get());
             EXPECT_TRUE(QTest::qWaitForWindowActive(wait.get()));
             EXPECT_EQ(QApplication::activeWindow(), wait.get());
             Front front;
             // The list holds plain QObject pointers, so windows and widgets can share it.
             // Deleting through that base is valid because QObject has a virtual destructor.
             front.push_back(std::move(wait));
             return front;
         }},
        {"another main window is open, none active",
         [&](QWidget *) {
             Front front;
             auto second = std::make_unique<QWidget>();
             second->resize(200, 120);
             second->show();
             // Being exposed is enough here. The next window takes the activation away anyway, and
             // it has to come last so that none of the widgets' windows is active at the end.
             EXPECT_TRUE(QTest::qWaitForWindowExposed(second.get()));
             front.push_back(std::move(second));
             anotherProgram(front);
             return front;
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show();
        if (c.mainIsRoot)
            ctl::setRootWindow(window);
        // Comes after show(), so that whatever it opens ends up in front of the main window. The
        // returned objects must stay alive while the sheet is being opened.
        auto front = c.elsewhere(window);
        Row rows = Row::parse(R"([{"id": "a", "name": "甲"}, {"id": "b", "name": "乙"}])");
        auto task = WidgetUtil::showDialogSheet(ListTileItem::fromRows(rows, [](const ListTileItem &) {}));
        PickSheetDialog *sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->window(), window) << "over the window the user works in";
        EXPECT_TRUE(sheet->isVisible());
        // The sheet's rectangle is translated into window coordinates, then has to lie wholly
        // inside the window.
        EXPECT_TRUE(window->rect().contains(QRect(sheet->mapTo(window, QPoint(0, 0)), sheet->size())));
        // What stood in front goes; the sheet still waits for the user.
        front.clear();
        // Several rounds, because handling one event, such as a change of activation, can post
        // others that are only seen in a later round.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        // Compared before the sheet is used again: had it closed along with the front window, the
        // old pointer might no longer be valid.
        ASSERT_EQ(PickSheetDialog::current(), sheet);
        ASSERT_TRUE(sheet->isVisible());
        // The user comes back: the keyboard is on the sheet's first row; Down and Enter take 乙.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The focus may arrive some time after the window becomes active. Sending keys before that
        // could reach the wrong widget or none.
        ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::focusWidget() == rowNamed(sheet, QStringLiteral("甲")); }));
        // Down moves from 甲 to 乙. The next line asks for the focus widget again, so Enter lands on
        // 乙.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const auto chosen = testsupport::runTask(std::move(task));
        // Reset before the assertion, because a failed ASSERT leaves the test at once and the root
        // window would stay set.
        ctl::setRootWindow(nullptr);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->id, Row("b"));
    }
}

// A sheet asked while the program's wait window (a download's progress) holds its window back is
// asked in the middle of that wait: the wait steps aside while the sheet is open, the user answers
// it with a click, and the wait comes back in front of the window until it ends.
TEST_F(PickSheetTest, ASheetAskedOverTheWaitWindowIsAnsweredAndTheWaitComesBack)
{
    show();
    auto wait = std::make_unique<ProgressDialogWidget>(window);
    wait->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wait.get()));
    // The wait window is modal, so Qt keeps mouse and keyboard input from the main window. The
    // click on the sheet below depends on this window stepping aside.
    ASSERT_EQ(QApplication::activeModalWidget(), wait.get());
    Row rows = Row::parse(R"([{"id": "a", "name": "甲"}, {"id": "b", "name": "乙"}])");
    auto task = WidgetUtil::showDialogSheet(ListTileItem::fromRows(rows, [](const ListTileItem &) {}));
    PickSheetDialog *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->window(), window);
    // Polled for up to three seconds, since the wait window need not have gone by the time the
    // sheet is found. Only its visibility changes; the object still belongs to the test.
    ASSERT_TRUE(uitest::waitUntil([&] { return !wait->isVisible(); }, 3000)) << "the wait window stayed in front of the question";
    EXPECT_NE(QApplication::activeModalWidget(), wait.get());
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_TRUE(window->rect().contains(QRect(sheet->mapTo(window, QPoint(0, 0)), sheet->size())));
    click(rowNamed(sheet, QStringLiteral("乙")));
    const auto chosen = testsupport::runTask(std::move(task));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->id, Row("b"));
    // The wait returns only after the answer has been given, and it has to be modal again as well
    // as visible.
    ASSERT_TRUE(uitest::waitUntil([&] { return wait->isVisible(); }, 3000)) << "the wait did not come back";
    EXPECT_EQ(QApplication::activeModalWidget(), wait.get());
}

// ---------------------------------------------------------------- field row

TEST_F(PickSheetTest, LabelWidthFollowsItsBounds)
{
    // One controller serves all three rows, since only their geometry is compared here.
    TextEditingController c;
    FieldTextFieldOptions fixed;
    fixed.label = QStringLiteral("客户");
    // A lower bound: the two characters of 客户 need less room, so the label is widened to exactly
    // 60 and its text is set to the right.
    fixed.minLabelWidth = 60;
    auto *a = add(WidgetUtil::fieldTextField(&c, fixed));
    FieldTextFieldOptions capped;
    capped.label = QStringLiteral("一个很长很长很长很长的标签");
    // An upper bound: the long label may not exceed 80. No lower bound is given, so its minimum
    // width stays 0.
    capped.maxLabelWidth = 80;
    auto *b = add(WidgetUtil::fieldTextField(&c, capped));
    FieldTextFieldOptions plain;
    auto *p = add(WidgetUtil::fieldTextField(&c, plain));
    show();
    EXPECT_EQ(a->label()->width(), 60);
    // The mask drops the vertical part of the alignment, so only the horizontal one is compared.
    EXPECT_EQ(a->label()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_LE(b->label()->width(), 80);
    EXPECT_EQ(b->label()->minimumWidth(), 0);
    EXPECT_EQ(p->label()->text(), QString());
    EXPECT_EQ(p->layout()->spacing(), 0) << "no gap without a label";
    EXPECT_EQ(a->layout()->spacing(), 4);
    EXPECT_EQ(a->lineEdit()->width(), 136);
}

TEST_F(PickSheetTest, PickerFieldShowsAnArrowAndOpensOnClick)
{
    TextEditingController c(QStringLiteral("总仓"));
    int taps = 0;
    FieldTextFieldOptions o;
    o.label = QStringLiteral("仓库");
    // These settings together make a picker: typing is kept out, a click runs onTap and an arrow
    // is shown. The row below is only read-only and gets no arrow.
    o.readOnly = true;
    o.editable = true;
    o.onTap = [&taps] { ++taps; };
    auto *picker = add(WidgetUtil::fieldTextField(&c, o));
    FieldTextFieldOptions ro;
    ro.readOnly = true;
    auto *readOnly = add(WidgetUtil::fieldTextField(&c, ro));
    show();
    ASSERT_NE(picker->arrow(), nullptr);
    EXPECT_EQ(readOnly->arrow(), nullptr);
    EXPECT_TRUE(picker->lineEdit()->isReadOnly());
    EXPECT_EQ(picker->lineEdit()->text(), QStringLiteral("总仓"));
    click(picker->lineEdit());
    click(picker->arrow());
    // One tap from the text and one from the arrow: both parts open the picker, and neither click
    // is counted twice.
    EXPECT_EQ(taps, 2);
    // The picker's fill is lighter (3 %) than a plain read-only field's (10 %).
    EXPECT_TRUE(picker->lineEdit()->styleSheet().contains(QStringLiteral(",8)")));
    // The searched text is the alpha value that ends a colour. Of 255, 3 % is 7.65, rounded to 8,
    // and 10 % is 25.5, rounded to 26.
    EXPECT_TRUE(readOnly->lineEdit()->styleSheet().contains(QStringLiteral(",26)")));
}

TEST_F(PickSheetTest, ClearableFieldOffersClearDataInItsContextMenu)
{
    TextEditingController c(QStringLiteral("张三"));
    int cleared = 0;
    FieldTextFieldOptions o;
    o.label = QStringLiteral("业务员");
    o.clearable = true;
    o.clearCallback = [&cleared] { ++cleared; };
    auto *field = add(WidgetUtil::fieldTextField(&c, o));
    // The same options without a controller. The context menu still opens, but the entry for
    // clearing is left out although the field is marked clearable.
    auto *noController = add(WidgetUtil::fieldTextField(nullptr, o));
    show();
    QMenu *menu = openContextMenu(field->lineEdit());
    ASSERT_NE(menu, nullptr);
    QAction *clear = actionByText(menu, QStringLiteral("清空数据"));
    ASSERT_NE(clear, nullptr);
    // Triggers the action without a mouse click. It must empty the controller, with the line edit
    // following, and run the callback once.
    clear->trigger();
    menu->close();
    EXPECT_EQ(c.text(), QString());
    EXPECT_EQ(field->lineEdit()->text(), QString());
    EXPECT_EQ(cleared, 1);

    QMenu *other = openContextMenu(noController->lineEdit());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(actionByText(other, QStringLiteral("清空数据")), nullptr);
    other->close();
}

TEST_F(PickSheetTest, TypingGoesThroughTheControllerAndTheInputRule)
{
    TextEditingController c;
    FieldTextFieldOptions o;
    o.label = QStringLiteral("数量");
    // An input rule gets the value before and after an edit and refuses the edit by returning the
    // old one. It looks at the whole text, so a paste with a single letter in it would be refused
    // entirely.
    o.inputFormatters = {[](const TextEditValue &old, const TextEditValue &now) {
        for (QChar ch : now.text)
            if (!ch.isDigit())
                return old;
        return now;
    }};
    int doubleTaps = 0;
    o.onDoubleTapLabel = [&doubleTaps] { ++doubleTaps; };
    auto *field = add(WidgetUtil::fieldTextField(&c, o));
    show();
    field->lineEdit()->setFocus();
    // Typed one key at a time: "1" is kept, "1a" falls back to "1", "12" is kept and "12b" falls
    // back to "12".
    QTest::keyClicks(field->lineEdit(), QStringLiteral("1a2b"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("12"));
    EXPECT_EQ(c.text(), QStringLiteral("12"));
    // The other direction: text set on the controller has to appear in the line edit.
    c.setText(QStringLiteral("30"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("30"));
    QTest::mouseClick(field->label(), Qt::LeftButton);
    EXPECT_EQ(doubleTaps, 0);
    // A double click is made of several mouse events, yet the callback may run only once for it.
    QTest::mouseDClick(field->label(), Qt::LeftButton);
    EXPECT_EQ(doubleTaps, 1);
}

// Uses no fixture, because a border side is a plain value that needs no window.
TEST(BorderSide, DefaultsToTheBorderColourAtWidthOne)
{
    const auto side = WidgetUtil::defaultBorderSide();
    EXPECT_EQ(side.width, 1);
    EXPECT_GT(side.color.alpha(), 0);
    // The first argument is the opacity and the second the width. Leaving out the width, as in the
    // next check, changes only the colour.
    EXPECT_EQ(WidgetUtil::defaultBorderSide(0.3, 2).width, 2);
    EXPECT_LT(WidgetUtil::defaultBorderSide(0.3).color.alpha(), 255);
}

} // namespace
