// A clerk on a list by keys alone, in the demo window at a phone's width and a tablet's: the cards
// of 付款单 take the keyboard when the list opens, are one Tab stop, move by the arrows along and
// across their columns and open by Enter; back from the bill, after F5 and after 刷新 the keyboard is
// on the card of the bill it opened, found by the record even where the record moved up a place.
// The data grid of 应收费用单 does the same with its rows, also after a local sort.
#include "centre/demo_keys.h"
#include "common/focus_checks.h"

#include "mixins/record_page_state.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/detail/detail_page.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_grid.h"
#include "widgets/list/list_page.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using accounttest::waitUntil;
using focuscheck::chainOf;

namespace {

// A step that waits on the sandbox: on a busy machine far longer than alone.
constexpr int kListServerWait = 60000;

class ListCardKeysTest : public DemoKeysTest
{
protected:
    ListPage *list = nullptr;

    // The list of `route` on the demo road, its rows in and drawn.
    ListPage *openList(const char *route, int width, const Row &args = Row::object())
    {
        list = qobject_cast<ListPage *>(openOnDemoRoad(QString::fromLatin1(route), width, 800, args));
        if (!list)
            return nullptr;
        useProgramsDialogs();
        if (!waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }, kListServerWait)) {
            ADD_FAILURE() << "no rows";
            return nullptr;
        }
        return list;
    }

    // The code of the record on the card the keyboard is on; empty when it is on no card.
    QString focusedCardCode() const
    {
        auto *card = qobject_cast<ListCard *>(focused());
        if (!card || !list->isAncestorOf(card) || card->index() >= list->state()->rowCount())
            return {};
        return rowText(list->state()->datas()[size_t(card->index())], "code");
    }
    int focusedCardIndex() const
    {
        auto *card = qobject_cast<ListCard *>(focused());
        return card ? card->index() : -1;
    }
    // Waits until the list stands with the keyboard on the card of `code`.
    bool keyboardOnCardOf(const QString &code)
    {
        return waitUntil([&] { return !list->state()->isLoading() && focusedCardCode() == code; }, kListServerWait);
    }

    QString codeAtGridRow(int gridRow) const
    {
        const JsonListDataGridSource *source = list->grid()->gridView()->source();
        if (!source || gridRow < 0 || gridRow >= source->rowCount())
            return {};
        return rowText(source->rows()[size_t(source->rowIndexAt(gridRow))], "code");
    }
    QString currentGridCode() const { return codeAtGridRow(list->grid()->gridView()->currentRow()); }

    // Enter on what the keyboard is on opens the bill of `route`: the code it shows once loaded.
    QString openByEnter(const QString &route)
    {
        press(Qt::Key_Return);
        BillMoneyEditorPage *bill = nullptr;
        if (!waitUntil([&] {
                bill = app->currentRoute() == route ? qobject_cast<BillMoneyEditorPage *>(app->currentPage()) : nullptr;
                return bill && !bill->state()->loading && !rowText(bill->state()->dataItem, "code").isEmpty() && bill->isAncestorOf(focused());
            }, kListServerWait)) {
            ADD_FAILURE() << "Enter opened no bill: " << app->currentRoute().toStdString();
            return {};
        }
        return rowText(bill->state()->dataItem, "code");
    }

    // The keyboard's row on the list: the card it is on, or the grid's current row.
    int keyboardRow() const
    {
        if (list->shownBody() == ListPage::Body::Grid)
            return focused() == list->grid()->gridView()->partView(DataGridView::Part::Middle) ? list->grid()->gridView()->currentRow() : -1;
        return focusedCardIndex();
    }
    QString keyboardRowCode() const
    {
        const int row = keyboardRow();
        if (row < 0)
            return {};
        return list->shownBody() == ListPage::Body::Grid ? currentGridCode() : focusedCardCode();
    }
    // Down, row by row, until the keyboard is on row `target`; the pages the list asks for as the
    // rows scroll up are waited for. False when it gets no further.
    bool downTo(int target)
    {
        while (keyboardRow() < target) {
            const int at = keyboardRow();
            press(Qt::Key_Down);
            if (waitUntil([&] { return keyboardRow() == at + 1; }, 1000))
                continue;
            // The last row read: Down again once the next page is in.
            if (!waitUntil([&] { return !list->state()->isLoadingMore() && list->state()->rowCount() > at + 1; }, kListServerWait))
                return false;
        }
        return keyboardRow() == target;
    }

    // Another user deletes a record on the server.
    void removeOnServer(const std::string &entity, const QString &code)
    {
        Row kept = Row::array();
        for (const Row &r : sandbox().rows(entity))
            if (rowText(r, "code") != code)
                kept.push_back(r);
        sandbox().setRows(entity, kept);
    }
};

} // namespace

TEST_F(ListCardKeysTest, CardsTakeTheArrowsAndEnterAreOneTabStopAndTheKeyboardComesBackToTheRecordItOpened)
{
    // The demo's draft payments of this month, as the list orders them.
    const QStringList drafts{"FK0001", "FK0003", "FK0005", "FK0007", "FK0009"};
    const Row payments = sandbox().rows("payment");
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        sandbox().setRows("payment", payments);
        ASSERT_NE(openList("/client_payment_list", width), nullptr);
        for (int i = 0; i < drafts.size(); ++i)
            ASSERT_EQ(rowText(list->state()->datas()[size_t(i)], "code"), drafts[i]) << i;

        // Opened, the list has the keyboard on its first card, in sight and showing it.
        ASSERT_TRUE(keyboardOnCardOf(drafts[0])) << chainOf(focused()).toStdString();
        EXPECT_TRUE(focuscheck::inSight(focused()));
        EXPECT_TRUE(focuscheck::focusShows(focused()));

        // One Tab stop for all the cards, on the way round the window.
        focuscheck::Round round = focuscheck::round(app.get());
        ASSERT_TRUE(round.cameRound) << round.trail().toStdString();
        const qsizetype cardStops = std::count_if(round.stops.begin(), round.stops.end(),
                                                  [](QWidget *w) { return qobject_cast<ListCard *>(w) != nullptr; });
        EXPECT_EQ(cardStops, 1) << round.trail().toStdString();
        // The round ends on the stop after the card: Shift+Tab is back on it.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(keyboardOnCardOf(drafts[0])) << chainOf(focused()).toStdString();

        // The arrows: along the one column of a phone; across the two of a tablet, where the cards
        // stand by turns (0 and 1 side by side, 2 under 0, 3 under 1).
        QString opened;
        if (width < 720) {
            press(Qt::Key_Down);
            press(Qt::Key_Down);
            EXPECT_EQ(focusedCardIndex(), 2);
            press(Qt::Key_Up);
            EXPECT_EQ(focusedCardIndex(), 1);
            press(Qt::Key_Down);
            opened = drafts[2];
        } else {
            press(Qt::Key_Right);
            EXPECT_EQ(focusedCardIndex(), 1);
            EXPECT_EQ(list->cardColumnOf(1), 1);
            press(Qt::Key_Down);
            EXPECT_EQ(focusedCardIndex(), 3);
            press(Qt::Key_Left);
            EXPECT_EQ(focusedCardIndex(), 2);
            EXPECT_EQ(list->cardColumnOf(2), 0);
            opened = drafts[2];
        }
        ASSERT_EQ(focusedCardCode(), opened);
        EXPECT_TRUE(focuscheck::inSight(focused()));
        testsupport::saveScreenshot(app.get(), QStringLiteral("list_card_keys_moved_%1").arg(width));

        // Enter opens its bill; Esc comes back onto its card.
        ASSERT_EQ(openByEnter(QStringLiteral("/client_payment_detail")), opened);
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == list; }));
        EXPECT_TRUE(keyboardOnCardOf(opened)) << chainOf(focused()).toStdString();

        // The first draft deleted elsewhere: after F5 the record stands a place higher, and the
        // keyboard is on it, not on the card now at its old place.
        removeOnServer("payment", drafts[0]);
        press(Qt::Key_F5);
        EXPECT_TRUE(keyboardOnCardOf(opened)) << "F5: " << chainOf(focused()).toStdString() << " on " << focusedCardCode().toStdString();
        EXPECT_EQ(focusedCardIndex(), 1);
        EXPECT_EQ(rowText(list->state()->datas()[1], "code"), opened);

        // 刷新 by keys (Shift+Tab up to it, Space): the keyboard comes back onto the card.
        ASSERT_TRUE(tabTo(named(QStringLiteral("listRefresh")), true)) << chainOf(focused()).toStdString();
        const size_t lists = sandbox().requests("payment.list").size();
        press(Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("payment.list").size() > lists; }, kListServerWait));
        EXPECT_TRUE(keyboardOnCardOf(opened)) << "刷新: " << chainOf(focused()).toStdString();
        EXPECT_TRUE(focuscheck::inSight(focused()));
        testsupport::saveScreenshot(app.get(), QStringLiteral("list_card_keys_refreshed_%1").arg(width));

        // And Enter still opens that record.
        EXPECT_EQ(openByEnter(QStringLiteral("/client_payment_detail")), opened);
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == list; }));
        app.reset();
    }
}

// The rows of a grid built anew under the keyboard (F5, back from a record) keep the keyboard's
// row by its record: after a local sort and a reload the next Enter opens the record the keyboard
// was on, as it does after a record before it went from the server.
TEST_F(ListCardKeysTest, AGridBuiltAnewUnderTheKeyboardKeepsItsRowByRecord)
{
    const Row everything = Row::parse(R"({"date_type": "custom", "begin_date": "2025-01-01", "end_date": "2026-12-17", "state": "^#_all_#^"})");
    ASSERT_NE(openList("/client_receivable_fee_list", 900, everything), nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->shownBody() == ListPage::Body::Grid; }));
    DataGridView *grid = list->grid()->gridView();
    QWidget *rows = grid->partView(DataGridView::Part::Middle);
    // Opened, the keyboard is on the first row.
    ASSERT_TRUE(waitUntil([&] { return focused() == rows && grid->currentRow() == 0; })) << chainOf(focused()).toStdString();
    EXPECT_EQ(currentGridCode(), QStringLiteral("YS0001"));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(currentGridCode(), QStringLiteral("YS0003"));

    // Sorted by 金额 (the header's click, the one thing here not done by key), twice: descending.
    const int amount = grid->source()->columnIndexOf(QStringLiteral("amount"));
    ASSERT_GE(amount, 0);
    QHeaderView *header = grid->partHeader(grid->partOf(amount));
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->viewport()->mapFrom(grid, grid->headerRect(amount).center()));
    ASSERT_EQ(codeAtGridRow(0), QStringLiteral("YS0012"));
    ASSERT_EQ(currentGridCode(), QStringLiteral("YS0003"));
    rows->setFocus(Qt::OtherFocusReason); // as after the click, with no key pressed between
    EXPECT_EQ(openByEnter(QStringLiteral("/client_receivable_fee_detail")), QStringLiteral("YS0003"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == list && !list->state()->isLoading(); }, kListServerWait));
    EXPECT_TRUE(waitUntil([&] { return focused() == rows && currentGridCode() == QStringLiteral("YS0003"); }, kListServerWait))
        << chainOf(focused()).toStdString() << " on " << currentGridCode().toStdString();

    // YS0001 deleted elsewhere, F5: the row of YS0003 moved up; Enter opens YS0003.
    removeOnServer("receivable_fee", QStringLiteral("YS0001"));
    press(Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() == 11; }, kListServerWait));
    EXPECT_TRUE(waitUntil([&] { return focused() == rows && currentGridCode() == QStringLiteral("YS0003"); }, kListServerWait))
        << chainOf(focused()).toStdString() << " on " << currentGridCode().toStdString();
    EXPECT_TRUE(focuscheck::focusShows(rows));
    testsupport::saveScreenshot(app.get(), QStringLiteral("list_card_keys_grid_900"));
    EXPECT_EQ(openByEnter(QStringLiteral("/client_receivable_fee_detail")), QStringLiteral("YS0003"));
}

// Back from a record whose card stood at the foot of a phone's view, the keyboard is on that card
// and the card is in sight, though the footer that comes back with the rows shrinks the view.
TEST_F(ListCardKeysTest, TheCardTheKeyboardComesBackToStandsInSight)
{
    ASSERT_NE(openList("/client_customer_list", 420), nullptr);
    ASSERT_TRUE(waitUntil([&] { return focusedCardIndex() == 0; }, kListServerWait)) << chainOf(focused()).toStdString();
    // The demo's seven customers: the sixth card stands at the foot of the view.
    ASSERT_EQ(list->state()->rowCount(), 7);
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(focusedCardIndex(), 5);
    const QString opened = focusedCardCode();
    EXPECT_TRUE(focuscheck::inSight(focused()));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() != list; }));
    const QPointer<QWidget> footer = list->footer();
    ASSERT_NE(footer, nullptr);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == list; }));
    // The list reads its rows again as it comes back, its footer going meanwhile, and stands with
    // the keyboard on the card under a footer built anew.
    ASSERT_TRUE(waitUntil([&] { return !footer && list->footer() && list->footer()->isVisible(); }, kListServerWait));
    ASSERT_TRUE(keyboardOnCardOf(opened)) << chainOf(focused()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return focuscheck::inSight(focused()); })) << "the card stands at " << focused()->mapTo(app.get(), QPoint(0, 0)).y()
                                                << " of a window of " << app->height();
    testsupport::saveScreenshot(app.get(), QStringLiteral("list_card_keys_back_in_sight_420"));
}

// A reload that reads the list's first page again while the keyboard stood on a record beyond it
// (F5 on it, or back from it): the record is not among the rows read, and the keyboard is on the
// first row, not on the record that now stands at its place; Enter opens the first record. The
// cards of 付款单 on a phone and the grid of 应收费用单 on a tablet, each with 30 bills of the
// month, read 20 a page.
TEST_F(ListCardKeysTest, AReloadWithTheKeyboardBeyondTheFirstPageLeavesItOnTheFirstRow)
{
    struct Case {
        const char *list;
        const char *detail;
        const char *entity;
        const char *prefix;
        int width;
        ListPage::Body body;
        const char *args;
        bool back; // the reload of coming back from the record, else F5 on it
    };
    const char *everything = R"({"date_type": "custom", "begin_date": "2025-01-01", "end_date": "2026-12-17", "state": "^#_all_#^"})";
    const Case cases[] = {
        {"/client_payment_list", "/client_payment_detail", "payment", "FK", 420, ListPage::Body::Cards, "{}", true},
        {"/client_payment_list", "/client_payment_detail", "payment", "FK", 420, ListPage::Body::Cards, "{}", false},
        {"/client_receivable_fee_list", "/client_receivable_fee_detail", "receivable_fee", "YS", 900, ListPage::Body::Grid, everything, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + (c.back ? " back" : " F5"));
        // FK1000 ... FK1029 (YS1000 ...), drafts of 2026-12-10, in this order.
        const Row model = sandbox().rows(c.entity)[0];
        Row bills = Row::array();
        for (int i = 0; i < 30; ++i) {
            Row bill = model;
            bill["id"] = std::to_string(1000 + i);
            bill["code"] = std::string(c.prefix) + std::to_string(1000 + i);
            bill["state"] = 0;
            bill["bill_date"] = "2026-12-10";
            bills.push_back(bill);
        }
        sandbox().setRows(c.entity, bills);
        ASSERT_NE(openList(c.list, c.width, Row::parse(c.args)), nullptr);
        ASSERT_TRUE(waitUntil([&] { return list->shownBody() == c.body; }));
        const QString first = QString::fromLatin1(c.prefix) + QStringLiteral("1000");
        ASSERT_TRUE(waitUntil([&] { return keyboardRowCode() == first; }, kListServerWait)) << chainOf(focused()).toStdString();
        ASSERT_EQ(list->state()->rowCount(), 20);

        // Down to the 23rd bill, on the second page.
        ASSERT_TRUE(downTo(22)) << "at " << keyboardRow() << " of " << list->state()->rowCount();
        const QString far = QString::fromLatin1(c.prefix) + QStringLiteral("1022");
        ASSERT_EQ(keyboardRowCode(), far);
        const size_t reads = sandbox().requests(std::string(c.entity) + ".list").size();
        if (c.back) {
            ASSERT_EQ(openByEnter(QString::fromLatin1(c.detail)), far);
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return app->currentPage() == list; }));
        } else {
            press(Qt::Key_F5);
        }
        ASSERT_TRUE(waitUntil([&] {
            return sandbox().requests(std::string(c.entity) + ".list").size() > reads && !list->state()->isLoading() && keyboardRow() >= 0;
        }, kListServerWait)) << chainOf(focused()).toStdString();
        // The first page again, the keyboard on its first row and in sight.
        EXPECT_EQ(keyboardRow(), 0) << keyboardRowCode().toStdString();
        EXPECT_EQ(keyboardRowCode(), first);
        EXPECT_TRUE(focuscheck::inSight(focused()));
        testsupport::saveScreenshot(app.get(), QStringLiteral("list_keys_reload_beyond_first_page_%1_%2").arg(c.width).arg(c.back ? "back" : "f5"));
        EXPECT_EQ(openByEnter(QString::fromLatin1(c.detail)), first);
        app.reset();
    }
}

// The main page's 货品 tab by keys, at a phone's width and a tablet's: 货品 chosen on the tab bar,
// Tab into the cards, Down, Enter opens the goods; back from it (Esc) the keyboard is on the card
// of the goods opened, not on the tab bar, and there F5 reads the list again with the keyboard on
// that card. F5 pressed with the keyboard on the tab bar takes it to that card as well.
TEST_F(ListCardKeysTest, TheMainPagesGoodsTabKeepsTheKeyboardOnTheCardOfTheGoodsOpened)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        MainPage *main = openMain(width, 800);
        ASSERT_NE(main, nullptr);
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        useProgramsDialogs();
        ASSERT_TRUE(tabTo(named(QStringLiteral("mainNav1")))) << chainOf(focused()).toStdString();
        press(Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] {
            list = qobject_cast<ListPage *>(main->tabPage(1));
            return list && list->isVisible() && !list->state()->isLoading() && list->state()->rowCount() > 1;
        }, kListServerWait));
        ASSERT_TRUE(tabTo([](QWidget *w) { return qobject_cast<ListCard *>(w) != nullptr; })) << chainOf(focused()).toStdString();
        ASSERT_EQ(focusedCardIndex(), 0);
        press(Qt::Key_Down);
        ASSERT_GT(focusedCardIndex(), 0);
        const QString opened = focusedCardCode();
        ASSERT_FALSE(opened.isEmpty());
        // F5 on the card: read again, the keyboard on it; Enter opens its goods.
        const size_t before = sandbox().requests("goods.list").size();
        press(Qt::Key_F5);
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods.list").size() > before; }, kListServerWait));
        ASSERT_TRUE(keyboardOnCardOf(opened)) << "F5: " << chainOf(focused()).toStdString();
        // Enter opens the goods, shown once read (the list then takes the row as read there).
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            auto *goods = app->currentRoute() == QLatin1String("/client_goods_detail") ? qobject_cast<DetailPage *>(app->currentPage()) : nullptr;
            return goods && rowText(goods->state()->data, "code") == opened && goods->isAncestorOf(focused());
        }, kListServerWait)) << app->currentRoute().toStdString() << "; the keyboard on " << chainOf(focused()).toStdString() << "; waiting: " << app->overlay()->loadingText().toStdString() << "; shown: " << (qobject_cast<DetailPage *>(app->currentPage()) ? rowText(qobject_cast<DetailPage *>(app->currentPage())->state()->data, "code").toStdString() : std::string("-"));
        const size_t beforeBack = sandbox().requests("goods.list").size();
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentPage() == main; }));
        // Back, the list read again: the keyboard ends on the card, and stays there. The read may
        // begin only after the page is back, and its wait holds the keyboard while it lasts.
        ASSERT_TRUE(waitUntil([&] {
            return sandbox().requests("goods.list").size() > beforeBack && !list->state()->isLoading() && !app->overlay()->isLoadingVisible();
        }, kListServerWait)) << chainOf(focused()).toStdString();
        EXPECT_TRUE(keyboardOnCardOf(opened)) << "back: " << chainOf(focused()).toStdString();
        testsupport::spin(300);
        EXPECT_EQ(focusedCardCode(), opened) << "back: " << chainOf(focused()).toStdString();
        EXPECT_TRUE(focuscheck::inSight(focused()));
        EXPECT_TRUE(focuscheck::focusShows(focused()));
        testsupport::saveScreenshot(app.get(), QStringLiteral("goods_tab_keys_back_%1").arg(width));

        // F5 on the card, and on the tab bar: the list read again, the keyboard on the card.
        for (const char *from : {"the card", "the tab bar"}) {
            SCOPED_TRACE(from);
            if (QLatin1String(from) == QLatin1String("the tab bar")) {
                ASSERT_TRUE(tabTo(named(QStringLiteral("mainNav1")))) << chainOf(focused()).toStdString();
            }
            const size_t reads = sandbox().requests("goods.list").size();
            press(Qt::Key_F5);
            ASSERT_TRUE(waitUntil([&] { return sandbox().requests("goods.list").size() > reads; }, kListServerWait));
            EXPECT_TRUE(keyboardOnCardOf(opened)) << "F5: " << chainOf(focused()).toStdString();
        }
        testsupport::saveScreenshot(app.get(), QStringLiteral("goods_tab_keys_f5_%1").arg(width));
        app.reset();
    }
}
