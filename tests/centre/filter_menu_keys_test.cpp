// A list's header filter by keyboard in the demo window, at a phone's width and a tablet's: Space
// on the item opens its menu with the current choice marked, the arrows move the mark, Enter
// chooses and the keyboard is on the item again (built anew by the choice) with its focus shown;
// Escape closes the menu with the keyboard where it was. While the row is built anew the keyboard
// goes from the old item straight to the new one.
#include "centre/app_centre_demo.h"
#include "common/focus_checks.h"

#include "widgets/filter/choice_menu.h"
#include "widgets/list/list_page.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>

using accounttest::waitUntil;
using focuscheck::describe;
using focuscheck::press;

namespace {

QString itemTexts(ListPage *list)
{
    QStringList out;
    for (QToolButton *b : list->headerItemButtons())
        out << b->text() + (b->isVisible() ? QString() : QStringLiteral("(hidden)"));
    return out.join(QLatin1Char('|'));
}

QToolButton *headerButtonReading(ListPage *list, const QString &text)
{
    for (QToolButton *b : list->headerItemButtons())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// The list has its answer and nothing more is on its way: no menu, no load and no next page, and
// a turn of the event loop builds the header row no more (a refresh the answer left for it).
bool atRest(ListPage *list)
{
    if (list->openMenu() || list->state()->isLoading() || list->state()->isLoadingMore())
        return false;
    const QPointer<QWidget> row = list->headerRow();
    QCoreApplication::processEvents();
    return row && row == list->headerRow() && !list->openMenu() && !list->state()->isLoading()
           && !list->state()->isLoadingMore();
}

// The texts of the menu's rows, the marked one in brackets.
QString menuMarks(ChoiceMenu *menu)
{
    QStringList out;
    for (ChoiceMenuRow *row : menu->rows())
        out << (row->isHighlighted() ? QLatin1Char('[') + row->item().text + QLatin1Char(']') : row->item().text);
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST_F(AppCentreDemoTest, AHeaderFilterIsChosenByKeysAndTheKeyboardStaysOnIt)
{
    struct Case {
        const char *route;
        int width;
        const char *draft;  // the item's name as the list opens
        const char *saved;  // the choice above it
    };
    const Case cases[] = {
        {"/client_sale_outbound_list", 420, "未审核", "已审核"},
        {"/client_sale_outbound_list", 900, "未审核", "已审核"},
        {"/client_payment_list", 420, "草稿", "已付款"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + std::to_string(c.width));
        auto *list = qobject_cast<ListPage *>(openOnDemoRoad(QString::fromLatin1(c.route), c.width));
        ASSERT_NE(list, nullptr);
        const QString draft = QString::fromUtf8(c.draft), saved = QString::fromUtf8(c.saved);
        // Every widget of the header row is held through a guard and found again by its text:
        // the row is built anew whenever the list's state changes.
        QPointer<QToolButton> item;
        ASSERT_TRUE(waitUntil([&] { return atRest(list) && (item = headerButtonReading(list, draft)) != nullptr; }))
            << itemTexts(list).toStdString();
        item->setFocus(Qt::TabFocusReason);

        // Escape: the menu closes, the keyboard is on the item as before.
        press(app.get(), Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return list->openMenu() != nullptr && list->openMenu()->isVisible(); }));
        EXPECT_EQ(menuMarks(list->openMenu()), QStringLiteral("全部状态 %1 [%2]").arg(saved, draft));
        press(list->openMenu(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return atRest(list); }));
        EXPECT_EQ(QApplication::focusWidget(), headerButtonReading(list, draft)) << describe(QApplication::focusWidget()).toStdString();

        // Up to the saved bills and Enter: the list asks for them, the item reads the choice and
        // has the keyboard.
        press(app.get(), Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return list->openMenu() != nullptr && list->openMenu()->isVisible(); }));
        ChoiceMenu *menu = list->openMenu();
        press(menu, Qt::Key_Up);
        EXPECT_EQ(menuMarks(menu), QStringLiteral("全部状态 [%1] %2").arg(saved, draft));
        testsupport::saveScreenshot(menu, QStringLiteral("filter_menu_keys_%1_%2").arg(c.width).arg(QString::fromLatin1(c.route).mid(8)));
        // Every widget the keyboard is on from the choice until the list has its rows: the item,
        // old and new, and the menu; never the back arrow or nothing, where a key typed then goes.
        const QPointer<QWidget> header = list->findChild<QWidget *>(QStringLiteral("listHeader"));
        ASSERT_NE(header, nullptr);
        QStringList elsewhere;
        const QMetaObject::Connection watch = QObject::connect(qApp, &QApplication::focusChanged, list, [&](QWidget *, QWidget *now) {
            const bool inMenu = now && list->openMenu() && (now == list->openMenu() || list->openMenu()->isAncestorOf(now));
            if (!inMenu && !(now && header && header->isAncestorOf(now) && now->objectName() == QLatin1String("listHeaderItem")))
                elsewhere << describe(now);
        });
        press(menu, Qt::Key_Return);
        // The header row is built anew at the choice and again as the list's answers to it come
        // (how often depends on how they come); what is read is the item standing once the list
        // is at rest.
        QPointer<QToolButton> chosen;
        const bool settled = waitUntil([&] {
            if (!atRest(list))
                return false;
            chosen = headerButtonReading(list, saved);
            return chosen && QApplication::focusWidget() == chosen.data();
        });
        QObject::disconnect(watch);
        ASSERT_TRUE(settled) << "the keyboard is on " << describe(QApplication::focusWidget()).toStdString() << ", the items "
                             << itemTexts(list).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), chosen.data()) << describe(QApplication::focusWidget()).toStdString();
        EXPECT_TRUE(elsewhere.isEmpty()) << "while the row was built anew the keyboard was on " << elsewhere.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(focuscheck::inSight(chosen));
        EXPECT_TRUE(focuscheck::focusShows(chosen));
        EXPECT_TRUE(chosen) << "the header row was built anew after the list came to rest";
        testsupport::saveScreenshot(app.get(), QStringLiteral("filter_menu_keys_after_%1_%2").arg(c.width).arg(QString::fromLatin1(c.route).mid(8)));
    }
}
