// A list scrolled down to its last row and then reloaded, in the root window over the sandbox:
// 刷新, F5, coming back from a bill by Esc, and a filter chosen in the header. The reload brings
// fewer rows than were shown, so the rows the view was scrolled among are gone when it goes back
// to the top; it shows the new rows from the top, and never builds a card or a grid row from a
// row that went (under the sanitizers a read of a gone row ends the program).
#include "centre/app_centre_demo.h"

#include "datasource/json_list_data_grid_source.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_grid.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace reloadtest {

using accounttest::waitUntil;

struct Kind {
    const char *name;
    const char *route;
    const char *entity;
    const char *permApp;
    const char *detailRoute; // where a tap on a row goes
    const char *savedOption; // the state item's choice that keeps the rows below
    bool grid;               // the list shows its rows in a grid too (its reply names columns)
};

const Kind kKinds[] = {
    {"payments", "/client_payment_list", "payment", "app_payment", "/client_payment_detail", "已付款", false},
    {"sale outbound", "/client_sale_outbound_list", "sale_outbound", "app_sale_outbound",
     "/client_sale_outbound_detail", "已审核", true},
    {"purchase receiving", "/client_purchase_inbound_list", "purchase_inbound", "app_purchase_inbound",
     "/client_purchase_inbound_detail", "已审核", true},
};

enum class Way { Refresh, F5, BackFromABill, Filter };

const char *nameOf(Way w)
{
    switch (w) {
    case Way::Refresh:
        return "刷新";
    case Way::F5:
        return "F5";
    case Way::BackFromABill:
        return "back from a bill";
    case Way::Filter:
        return "a filter";
    }
    return "";
}

// `n` audited bills whose titles read "<prefix> <i>", every one a party of its own.
Row bills(const char *prefix, int n)
{
    Row e = Row::object();
    Row rows = Row::array();
    for (int i = 1; i <= n; ++i) {
        const std::string title = std::string(prefix) + " " + std::to_string(i);
        Row r = Row::object();
        r["id"] = std::to_string(i);
        r["code"] = QStringLiteral("BL%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        r["state"] = 1;
        r["bill_date"] = "2026-12-05+08:00";
        r["supplier_id"] = "1";
        r["supplier_name"] = title;
        r["customer_id"] = "1";
        r["customer_name"] = title;
        r["warehouse_name"] = "一号仓";
        r["quantity"] = i;
        r["amount"] = i * 10;
        r["paid_money"] = i * 10;
        r["received_money"] = i * 10;
        rows.push_back(r);
    }
    e["rows"] = rows;
    e["sum_fields"] = Row::array({"quantity", "amount"});
    e["extra"] = Row::parse(R"({"columns": [{"field": "code", "title": "单据编号"}, {"field": "supplier_name", "title": "供应商"},
        {"field": "customer_name", "title": "客户"}, {"field": "quantity", "title": "数量", "numeric": true},
        {"field": "amount", "title": "金额", "numeric": true}]})");
    return e;
}

constexpr int kShownBefore = 30; // more than a page, more than the window holds
constexpr int kLeftAfter = 3;

QStringList shownTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

} // namespace reloadtest

using namespace reloadtest;

class ListReloadScrolledTest : public AppCentreDemoTest
{
protected:
    ListPage *list() const { return qobject_cast<ListPage *>(app->currentPage()); }

    QScrollBar *shownBar(ListPage *l) const
    {
        return l->shownBody() == ListPage::Body::Grid ? l->grid()->verticalScrollBar() : l->cardsArea()->verticalScrollBar();
    }
    QWidget *wheelTarget(ListPage *l) const
    {
        if (l->shownBody() == ListPage::Body::Grid)
            return l->grid()->gridView()->partView(l->grid()->gridView()->partOf(1))->viewport();
        return l->cardsArea()->viewport();
    }

    // Turns the wheel over the rows until the last row is seen and the view is at its end. The
    // bar alone is not enough: the rows of a page that just came are laid out a moment later, and
    // until then the bar's end is the end of the rows before.
    bool scrollToTheEnd(ListPage *l)
    {
        return waitUntil([&] {
            QScrollBar *bar = shownBar(l);
            if (!l->state()->isLoading() && l->state()->rowCount() == kShownBefore && bar->maximum() > 0
                && bar->value() == bar->maximum() && lastRowShown(l))
                return true;
            QWidget *over = wheelTarget(l);
            const QPointF at(over->width() / 2.0, over->height() / 2.0);
            QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120 * 3), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(over, &wheel);
            return false;
        });
    }

    // The row shown lowest in the view, as a person finds it to tap.
    QWidget *lowestShownRow(ListPage *l, QPoint *at)
    {
        if (l->shownBody() == ListPage::Body::Grid) {
            const int last = kShownBefore - 1;
            const QRect cell = l->grid()->cellRect(last, 1);
            if (cell.isEmpty())
                return nullptr;
            QWidget *viewport = l->grid()->cellViewport(1);
            *at = viewport->mapFrom(l->grid(), cell.center());
            return viewport;
        }
        QWidget *lowest = nullptr;
        for (int row : builtRows(l))
            if (ListCard *c = l->card(row); c && c->isVisible()
                && c->mapTo(l->cardsArea()->viewport(), QPoint(0, c->height())).y() <= l->cardsArea()->viewport()->height()
                && (!lowest || c->mapTo(l, QPoint()).y() > lowest->mapTo(l, QPoint()).y()))
                lowest = c;
        *at = lowest ? QPoint(lowest->width() / 2, lowest->height() / 2) : QPoint();
        return lowest;
    }

    bool lastRowShown(ListPage *l) const
    {
        if (l->shownBody() == ListPage::Body::Grid)
            return !l->grid()->cellRect(kShownBefore - 1, 1).isEmpty();
        ListCard *c = l->card(kShownBefore - 1);
        if (!c || !c->isVisible())
            return false;
        const QWidget *viewport = l->cardsArea()->viewport();
        return c->mapTo(viewport, QPoint(0, c->height())).y() <= viewport->height() && c->mapTo(viewport, QPoint()).y() >= 0;
    }

    static QList<int> builtRows(ListPage *l)
    {
        QList<int> rows;
        for (int i = 0; i < l->cardCount(); ++i)
            if (l->cardRow(i))
                rows << i;
        return rows;
    }

    void reload(const Kind &k, Way way, ListPage *l)
    {
        switch (way) {
        case Way::Refresh:
            ASSERT_TRUE(sandbox().loadEntity(k.entity, bills("新", kLeftAfter)));
            accounttest::click(l->refreshButton());
            return;
        case Way::F5:
            ASSERT_TRUE(sandbox().loadEntity(k.entity, bills("新", kLeftAfter)));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(l), Qt::Key_F5);
            return;
        case Way::BackFromABill: {
            QPoint at;
            QWidget *row = lowestShownRow(l, &at);
            ASSERT_TRUE(row) << "no row shown at the end";
            QTest::mouseClick(row, Qt::LeftButton, {}, at);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(k.detailRoute); }))
                << app->currentRoute().toStdString();
            ASSERT_TRUE(sandbox().loadEntity(k.entity, bills("新", kLeftAfter)));
            testsupport::spin(50);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(app.get()),
                            Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(k.route); }))
                << app->currentRoute().toStdString();
            return;
        }
        case Way::Filter: {
            QToolButton *state = nullptr;
            for (QToolButton *b : l->headerItemButtons())
                if (!state && b->text() == QStringLiteral("全部状态"))
                    state = b;
            ASSERT_TRUE(state) << "no state item";
            ASSERT_TRUE(sandbox().loadEntity(k.entity, bills("新", kLeftAfter)));
            accounttest::click(state);
            ASSERT_TRUE(waitUntil([&] { return l->openMenu() != nullptr; }));
            QWidget *choice = nullptr;
            QStringList offered;
            for (auto *r : l->openMenu()->rows()) {
                offered << r->item().text;
                if (r->item().text == QString::fromUtf8(k.savedOption))
                    choice = r;
            }
            ASSERT_TRUE(choice) << k.savedOption << " among " << offered.join('|').toStdString();
            accounttest::click(choice);
            return;
        }
        }
    }

    // The reloaded rows from the top: in the body the list showed, nothing of the rows before.
    void checkShowsTheNewRows(ListPage *l, ListPage::Body body)
    {
        ASSERT_TRUE(waitUntil([&] {
            return !l->state()->isLoading() && l->state()->rowCount() == kLeftAfter && l->shownBody() == body
                && (body == ListPage::Body::Grid ? l->grid()->hasTable() && l->grid()->gridView()->source()
                                                       && l->grid()->gridView()->source()->rowCount() == kLeftAfter
                                                 : l->cardCount() == kLeftAfter && l->card(kLeftAfter - 1));
        })) << "rows " << l->state()->rowCount() << ", cards " << l->cardCount();
        testsupport::spin(50);
        EXPECT_EQ(shownBar(l)->value(), 0);
        for (int i = 0; i < kLeftAfter; ++i) {
            const QString title = QStringLiteral("新 %1").arg(i + 1);
            if (body == ListPage::Body::Grid) {
                JsonListDataGridSource *source = l->grid()->gridView()->source();
                QStringList cells;
                for (int c = 0; c < source->columnCount(); ++c)
                    cells << source->data(source->index(source->gridRowOf(i), c)).toString();
                EXPECT_TRUE(cells.contains(title)) << i << ": " << cells.join('|').toStdString();
                EXPECT_FALSE(l->grid()->cellRect(i, 0).isEmpty()) << i;
            } else {
                ASSERT_TRUE(l->card(i)) << i;
                EXPECT_TRUE(shownTexts(l->card(i)).contains(title)) << i << ": " << shownTexts(l->card(i)).join('|').toStdString();
            }
        }
        if (body == ListPage::Body::Cards) {
            for (int row : builtRows(l))
                EXPECT_LT(row, kLeftAfter);
            for (ListCard *c : l->findChildren<ListCard *>()) {
                if (!c->isVisible())
                    continue;
                for (const QString &t : shownTexts(c))
                    EXPECT_FALSE(t.startsWith(QStringLiteral("旧 "))) << t.toStdString();
            }
        }
    }
};

TEST_F(ListReloadScrolledTest, AListScrolledToItsEndReloadsFromTheTopWithOnlyTheNewRows)
{
    struct Case {
        int width;
        ListPage::Body body;
    };
    const Case shapes[] = {{420, ListPage::Body::Cards}, {900, ListPage::Body::Cards}, {900, ListPage::Body::Grid}};
    for (const Kind &k : kKinds) {
        sandbox().setPerm(k.permApp, Row::parse(R"({"show_amount": true, "del": true, "add": true, "set": true})"));
        for (const Case &shape : shapes) {
            if (shape.body == ListPage::Body::Grid && !k.grid)
                continue;
            for (const Way way : {Way::Refresh, Way::F5, Way::BackFromABill, Way::Filter}) {
                SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(shape.width)
                             + (shape.body == ListPage::Body::Grid ? " (grid)" : " (cards)") + ", " + nameOf(way));
                ASSERT_TRUE(sandbox().loadEntity(k.entity, bills("旧", kShownBefore)));
                Row args = Row::object();
                args["date_type"] = "";
                args["state"] = ListPageStateMixin::allId;
                ASSERT_TRUE(openOnDemoRoad(QString::fromLatin1(k.route), shape.width, 700, args));
                ListPage *l = list();
                ASSERT_TRUE(l);
                // Keys go to the window in front (a menu closed in the case before may have left
                // none active).
                app->activateWindow();
                QApplication::setActiveWindow(app.get());
                ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
                ASSERT_TRUE(waitUntil([&] { return !l->state()->isLoading() && l->state()->rowCount() > 0; }));
                if ((l->state()->displayMode() == 1) != (shape.body == ListPage::Body::Grid))
                    accounttest::click(l->searchToggleButton());
                ASSERT_TRUE(waitUntil([&] { return l->shownBody() == shape.body; }));
                ASSERT_TRUE(scrollToTheEnd(l)) << "rows " << l->state()->rowCount();
                if (shape.body == ListPage::Body::Cards) {
                    // Scrolled far: the first cards are gone, but for the first card, which holds
                    // the keyboard since the list opened: it stays out of sight, where it stands.
                    ASSERT_FALSE(l->cardRow(1)) << "the second card is still built: the view was not scrolled far";
                    if (QWidget *first = l->cardRow(0)) {
                        QWidget *view = l->cardsArea()->viewport();
                        EXPECT_TRUE(first == QApplication::focusWidget() || first->isAncestorOf(QApplication::focusWidget()));
                        EXPECT_FALSE(view->rect().intersects(QRect(first->mapTo(view, QPoint(0, 0)), first->size())));
                    }
                }
                ASSERT_NO_FATAL_FAILURE(reload(k, way, l));
                ASSERT_NO_FATAL_FAILURE(checkShowsTheNewRows(l, shape.body));
            }
        }
    }
}
