// The root window's keys as a person presses them: back keys on pushed and root pages, Escape
// and Enter in dialogs and menus, Enter on focused buttons.
#include "app/my_app.h"
#include "common/dialog_checks.h"
#include "common/test_support.h"
#include "utils/messages/dialog_util.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/page.h"
#include "widgets/views/app_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::runTask;
using testsupport::spin;

namespace {

struct KeyboardTest : ::testing::Test {
    std::unique_ptr<MyApp> app;
    std::unique_ptr<QSignalSpy> exits;

    void SetUp() override
    {
        app = std::make_unique<MyApp>();
        app->resize(900, 700);
        // Any unknown name opens the "未知页面" page: a plain page to stand on.
        app->start(QStringLiteral("/root_for_keys"));
        app->show();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        exits = std::make_unique<QSignalSpy>(app.get(), &MyApp::exitRequested);
    }
    void TearDown() override
    {
        // The pushed pages leave first, so their pushes finish before the window goes.
        while (app->depth() > 1)
            app->pop(std::nullopt);
        for (auto &t : m_pending)
            runTask(std::move(t));
        m_pending.clear();
        exits.reset();
        app.reset();
    }

    // A key as the keyboard delivers it: to the widget that has the focus.
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), mods);
        spin(10);
    }

    void pushPage() { m_pending.push_back(app->push(QStringLiteral("/pushed_for_keys"), Row::object())); }

    // The open dialog, checked to show its whole content.
    DialogSheet *sheet() const
    {
        DialogSheet *open = app->findChild<DialogSheet *>();
        if (open && open->isVisible()) {
            EXPECT_TRUE(dialogcheck::showsWhole(open));
        }
        return open;
    }

    std::vector<QCoro::Task<std::optional<Row>>> m_pending;
};

} // namespace

TEST_F(KeyboardTest, BackKeysEachGoBackOnceOnAPushedPage)
{
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
    };
    for (const Case &c : {Case{"Escape", Qt::Key_Escape, Qt::NoModifier}, Case{"Alt+Left", Qt::Key_Left, Qt::AltModifier}}) {
        SCOPED_TRACE(c.name);
        pushPage();
        pushPage();
        ASSERT_EQ(app->depth(), 3);
        press(Qt::Key_Backspace); // deletes text where there is some; never a back key
        ASSERT_EQ(app->depth(), 3);
        press(c.key, c.mods);
        EXPECT_EQ(app->depth(), 2) << "one press goes back one page";
        press(c.key, c.mods);
        EXPECT_EQ(app->depth(), 1);
    }
    // Each back key is held by one shortcut only; two on one key make Qt call it ambiguous.
    QList<QKeySequence> seen;
    for (QShortcut *s : app->findChildren<QShortcut *>()) {
        for (const QKeySequence &k : s->keys()) {
            EXPECT_FALSE(seen.contains(k)) << k.toString().toStdString();
            seen << k;
        }
    }
    EXPECT_TRUE(seen.contains(QKeySequence(Qt::ALT | Qt::Key_Left)));
    EXPECT_EQ(exits->count(), 0);
}

TEST_F(KeyboardTest, BackKeysOnARootPageDoNothing)
{
    for (int i = 0; i < 2; ++i) {
        press(Qt::Key_Escape);
        press(Qt::Key_Left, Qt::AltModifier);
    }
    EXPECT_EQ(app->depth(), 1);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/root_for_keys"));
    EXPECT_EQ(exits->count(), 0);
    EXPECT_TRUE(app->isVisible());
}

TEST_F(KeyboardTest, EscapeInADialogCancelsTheDialogOnly)
{
    for (int depth : {1, 2}) {
        SCOPED_TRACE(depth);
        if (depth == 2)
            pushPage();
        auto answer = DialogUtil::showConfirmDialog(QStringLiteral("确定要删除[A1]吗？"));
        ASSERT_NE(sheet(), nullptr);
        spin(10);
        press(Qt::Key_Escape);
        EXPECT_FALSE(runTask(std::move(answer)));
        spin(10);
        EXPECT_EQ(sheet(), nullptr);
        EXPECT_EQ(app->depth(), depth) << "Escape closed the dialog, not the page";
    }
    EXPECT_EQ(exits->count(), 0);
}

TEST_F(KeyboardTest, EnterPressesTheDefaultButtonOrTheFocusedOne)
{
    auto yes = DialogUtil::showConfirmDialog(QStringLiteral("确定要审核[B2]吗？"));
    ASSERT_NE(sheet(), nullptr);
    spin(10);
    EXPECT_TRUE(sheet()->okButton()->isDefault());
    EXPECT_FALSE(sheet()->cancelButton()->isDefault());
    testsupport::saveScreenshot(app.get(), QStringLiteral("keyboard_confirm_default_button"));
    press(Qt::Key_Return);
    EXPECT_TRUE(runTask(std::move(yes)));

    // Tab to "取消": Enter presses the focused button, not the default one.
    auto no = DialogUtil::showConfirmDialog(QStringLiteral("确定要审核[B3]吗？"));
    spin(10);
    for (int i = 0; i < 4 && QApplication::focusWidget() != sheet()->cancelButton(); ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), sheet()->cancelButton());
    press(Qt::Key_Enter);
    EXPECT_FALSE(runTask(std::move(no)));

    // The consent dialog: "同意" is its default.
    auto consent = DialogUtil::showPrivacyPolicyDialog();
    spin(10);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->okButton()->text(), QStringLiteral("同意"));
    press(Qt::Key_Return);
    EXPECT_TRUE(runTask(std::move(consent)));
    EXPECT_EQ(app->depth(), 1);
}

TEST_F(KeyboardTest, EnterOnAFocusedButtonPressesItLikeSpace)
{
    pushPage();
    Page *page = app->currentPage();
    auto *button = new QPushButton(QStringLiteral("保存"), page);
    auto *tool = new QToolButton(page);
    tool->setText(QStringLiteral("删除"));
    tool->setFocusPolicy(Qt::StrongFocus);
    page->bodyLayout()->addWidget(button);
    page->bodyLayout()->addWidget(tool);
    int saved = 0;
    int deleted = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++saved; });
    QObject::connect(tool, &QToolButton::clicked, [&] { ++deleted; });
    spin(10);
    button->setFocus();
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(deleted, 0);
    // Enter with Ctrl is no activation.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(saved, 3);
    tool->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(app->depth(), 2);
}

TEST_F(KeyboardTest, EscapeInAPopUpMenuClosesTheMenuOnly)
{
    pushPage();
    Page *page = app->currentPage();
    int tapped = 0;
    PopupMenuButtonExOptions options;
    options.icon = QStringLiteral("more_vert");
    auto *more = new PopupMenuButtonEx({{QString(), QStringLiteral("使用说明"), [&] { ++tapped; }},
                                        {QString(), QStringLiteral("重新登录"), [&] { ++tapped; }}},
                                       options);
    page->appBar()->addActionWidget(more);
    spin(10);
    PopupMenuEx *menu = more->showMenu();
    ASSERT_NE(menu, nullptr);
    QPointer<PopupMenuEx> guard(menu);
    spin(20);
    ASSERT_TRUE(menu->isVisible());
    testsupport::saveScreenshot(menu, QStringLiteral("keyboard_popup_menu"));
    press(Qt::Key_Escape);
    spin(20);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_EQ(app->depth(), 2) << "Escape closed the menu, not the page";
    EXPECT_EQ(tapped, 0);

    // Down and Enter run a row.
    more->showMenu();
    spin(20);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(app->depth(), 2);
}

TEST_F(KeyboardTest, FocusComesBackToTheFieldThatOpenedAPickerOrADialog)
{
    enum class Way { PickerByEscape, PickerByBackArrow, PickerChosen, DialogByEnter, DialogByEscape };
    struct Case {
        const char *name;
        Way way;
    };
    const Case cases[] = {
        {"picker left by Escape", Way::PickerByEscape},
        {"picker left by its back arrow", Way::PickerByBackArrow},
        {"picker row chosen", Way::PickerChosen},
        {"dialog answered by Enter", Way::DialogByEnter},
        {"dialog left by Escape", Way::DialogByEscape},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pushPage();
        Page *page = app->currentPage();
        auto *field = new QLineEdit(page);
        field->setObjectName(QStringLiteral("supplierField"));
        page->bodyLayout()->insertWidget(0, field);
        spin(10);
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), field);
        if (c.way == Way::DialogByEnter || c.way == Way::DialogByEscape) {
            auto answer = DialogUtil::showConfirmDialog(QStringLiteral("确定要删除[A1]吗？"));
            ASSERT_NE(sheet(), nullptr);
            spin(10);
            press(c.way == Way::DialogByEnter ? Qt::Key_Return : Qt::Key_Escape);
            EXPECT_EQ(runTask(std::move(answer)), c.way == Way::DialogByEnter);
        } else {
            auto picked = app->push(QStringLiteral("/picker_for_keys"), Row::object());
            ASSERT_EQ(app->depth(), 3);
            spin(10);
            // The picker itself does not start on its back arrow either.
            EXPECT_FALSE(app->currentPage()->appBar()->isAncestorOf(QApplication::focusWidget()));
            if (c.way == Way::PickerByEscape)
                press(Qt::Key_Escape);
            else if (c.way == Way::PickerByBackArrow)
                QTest::mouseClick(app->currentPage()->appBar()->findChild<QToolButton *>(QStringLiteral("appBarBack")), Qt::LeftButton);
            else
                app->currentPage()->finish(Row::parse(R"({"id": "7"})"));
            EXPECT_EQ(runTask(std::move(picked)).has_value(), c.way == Way::PickerChosen);
        }
        spin(10);
        EXPECT_EQ(app->depth(), 2);
        EXPECT_EQ(QApplication::focusWidget(), field);
        // The next Enter is the field's: no question, no page left.
        press(Qt::Key_Return);
        spin(20);
        EXPECT_EQ(sheet(), nullptr);
        EXPECT_EQ(app->depth(), 2);
        app->pop(std::nullopt);
    }
    EXPECT_EQ(exits->count(), 0);
}

TEST_F(KeyboardTest, APageWhoseOpenerIsGoneTakesTheFocusAtItsRestingPlace)
{
    // The bill editors rest in their barcode bar; a page that names no place keeps the focus off
    // its app bar all the same.
    class RestingPage : public Page
    {
    public:
        RestingPage()
        {
            bar = new QLineEdit(this);
            bodyLayout()->addWidget(bar);
            appBar()->addTextAction(QStringLiteral("删除"));
            setProperty("restingFocus", QVariant::fromValue<QWidget *>(bar));
        }
        QLineEdit *bar;
    };
    auto *resting = new RestingPage;
    m_pending.push_back(app->pushPage(QStringLiteral("/resting_for_keys"), [resting] { return resting; }));
    spin(10);
    // The opener is a button that hides once it was pressed.
    auto *opener = new QPushButton(QStringLiteral("选择"), resting);
    resting->bodyLayout()->addWidget(opener);
    spin(10);
    opener->setFocus();
    auto picked = app->push(QStringLiteral("/picker_for_keys"), Row::object());
    opener->hide();
    spin(10);
    press(Qt::Key_Escape);
    runTask(std::move(picked));
    spin(10);
    EXPECT_EQ(app->currentPage(), resting);
    EXPECT_EQ(QApplication::focusWidget(), resting->bar);
}

// Alt+Tab to another program and back: the window's focus stays where the user put it (保存 in
// the app bar, reached by Tab), so Enter presses 保存 and not the barcode bar.
TEST_F(KeyboardTest, WindowActivationKeepsTheFocusTheWindowHad)
{
    class EditorPage : public Page
    {
    public:
        EditorPage()
        {
            bar = new QLineEdit(this);
            bodyLayout()->addWidget(bar);
            save = appBar()->addTextAction(QStringLiteral("保存"));
            setProperty("restingFocus", QVariant::fromValue<QWidget *>(bar));
        }
        QLineEdit *bar;
        QAbstractButton *save;
    };
    auto *editor = new EditorPage;
    m_pending.push_back(app->pushPage(QStringLiteral("/editor_for_keys"), [editor] { return editor; }));
    spin(10);
    ASSERT_EQ(QApplication::focusWidget(), editor->bar);
    editor->save->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), editor->save);

    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    spin(30);
    EXPECT_EQ(QApplication::focusWidget(), editor->save) << "the activation moved the focus";
}

// Wherever the keyboard puts the focus on a long page at 420 px, the page scrolls it into view:
// tiles moved through by Down below the fold (Enter would open a tile nobody sees) and back up.
TEST_F(KeyboardTest, TheFocusMovedByKeysBelowTheFoldIsScrolledIntoView)
{
    app->resize(420, 600);
    pushPage();
    Page *page = app->currentPage();
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    QList<AppItem> items;
    for (int i = 0; i < 48; ++i) {
        AppItem a;
        a.name = QStringLiteral("应用%1").arg(i + 1);
        a.icon_name = QStringLiteral("storefront");
        items << a;
    }
    AppItemsGridOptions options;
    options.crossAxisCount = 4;
    AppItemsGridCard *grid = WidgetUtil::appItemsGridViewCard(items, QColor(0x12, 0x34, 0x56), options, body);
    column->addWidget(grid);
    column->addStretch(1);
    scroll->setWidget(body);
    page->bodyLayout()->insertWidget(0, scroll, 1);
    spin(30);
    ASSERT_GT(body->height(), scroll->viewport()->height()) << "the tiles fit: nothing to scroll";
    grid->tiles()[0]->setFocus(Qt::TabFocusReason);
    spin(10);
    const auto inView = [&](QWidget *w) {
        const QRect at(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        return scroll->viewport()->rect().contains(at);
    };
    for (int row = 1; row < 12; ++row) {
        press(Qt::Key_Down);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_EQ(focus, grid->tiles()[row * 4]);
        EXPECT_TRUE(inView(focus)) << "row " << row << " is below the fold";
    }
    for (int row = 10; row >= 0; --row) {
        press(Qt::Key_Up);
        EXPECT_TRUE(inView(QApplication::focusWidget())) << "row " << row << " is above the fold";
    }
    app->pop(std::nullopt);
}

// A sheet keeps the keyboard while it is open: a field behind it that takes the focus, or a field
// of its own deleted with the focus (its rows rebuilt), hands it back into the sheet; no shortcut
// of the page behind (F5) or of the window (Alt+Left) takes a key, while the sheet's own do; Tab
// goes round its card in the order its controls stand, rows rebuilt after it opened included. It
// stays with its page: a page opened over that one (the page a save behind it opened) hides it
// with the keyboard on the new page; back on its page it shows again with the keyboard where it
// was; its page replaced, it is answered as cancelled and goes.
TEST_F(KeyboardTest, ASheetKeepsTheKeyboardAndGoesWithThePageItOpenedOver)
{
    pushPage();
    Page *page = app->currentPage();
    auto *behind = new QLineEdit(page);
    behind->setObjectName(QStringLiteral("behind"));
    page->bodyLayout()->addWidget(behind);
    int refreshed = 0;
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), page); // a list's F5: a window shortcut
    QObject::connect(f5, &QShortcut::activated, [&] { ++refreshed; });
    spin(10);
    behind->setFocus();

    // The card: rows (rebuilt below), then a button.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *rows = new QWidget(content);
    auto *rowsLayout = new QVBoxLayout(rows);
    auto addRow = [&](const QString &name) {
        auto *row = new QLineEdit(rows);
        row->setObjectName(name);
        rowsLayout->addWidget(row);
        row->show();
        return row;
    };
    QLineEdit *first = addRow(QStringLiteral("row1"));
    column->addWidget(rows);
    auto *after = new QPushButton(QStringLiteral("之后"), content);
    after->setObjectName(QStringLiteral("after"));
    column->addWidget(after);
    int ownKey = 0;
    auto *own = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), content);
    own->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(own, &QShortcut::activated, [&] { ++ownKey; });
    DialogSheet::Setup setup;
    setup.cancelText = QStringLiteral("取消");
    QPointer<DialogSheet> open = new DialogSheet(app.get(), setup, content);
    open->setInitialFocus(first);
    auto answered = [](QPointer<DialogSheet> s) -> QCoro::Task<int> {
        const DialogSheet::Answer answer = co_await s->nextAnswer();
        co_return answer.kind == DialogSheet::AnswerKind::Cancel ? 0 : 1;
    };
    auto answer = answered(open);
    ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == first; }));

    behind->setFocus();
    EXPECT_SOON_EQ(QApplication::focusWidget(), static_cast<QWidget *>(first));
    // The rows built anew with the focus in one: the keyboard stays in the card.
    delete first;
    QLineEdit *again = addRow(QStringLiteral("row1"));
    QLineEdit *second = addRow(QStringLiteral("row2"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return open->isAncestorOf(QApplication::focusWidget()); }))
        << QApplication::focusWidget()->objectName().toStdString();
    again->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "the rows made after it opened stand before it";
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), second);

    press(Qt::Key_F5);
    press(Qt::Key_Left, Qt::AltModifier);
    press(Qt::Key_Return, Qt::ControlModifier);
    spin(20);
    EXPECT_EQ(refreshed, 0) << "the page behind took F5";
    EXPECT_EQ(app->depth(), 2) << "Alt+Left went back behind the sheet";
    EXPECT_EQ(ownKey, 1) << "the sheet's own shortcut";
    EXPECT_TRUE(open->isVisible());

    // A page opened over its page: the sheet goes with it, the keyboard is the new page's.
    auto pushed = app->push(QStringLiteral("/pushed_for_keys"), Row::object());
    ASSERT_EQ(app->depth(), 3);
    EXPECT_FALSE(open->isVisible()) << "the sheet stayed over another page";
    EXPECT_SOON_EQ(app->currentPage()->isAncestorOf(QApplication::focusWidget()), true);
    press(Qt::Key_Escape);
    runTask(std::move(pushed));
    ASSERT_EQ(app->depth(), 2);
    EXPECT_TRUE(open->isVisible()) << "back on its page";
    EXPECT_SOON_EQ(QApplication::focusWidget(), static_cast<QWidget *>(second));

    // Its page replaced: answered as cancelled, and gone.
    app->pushReplacement(QStringLiteral("/replaced_for_keys"), Row::object());
    EXPECT_EQ(runTask(std::move(answer)), 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return open.isNull(); }));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(exits->count(), 0);
}
