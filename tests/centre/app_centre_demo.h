#pragma once
// The demo tests of the app centre: the root window with the demo data, signed in and on the
// account set, opened at "更多应用" (the app centre) from the home grid.
#include "centre/centre_fixture.h"

#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "mixins/list_page_state_mixin.h"
#include "pages/all_app/all_app_page.h"
#include "pages/main/home/home_page.h"
#include "pages/main/main_page.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_grid.h"
#include "widgets/list/list_page.h"
#include "widgets/views/app_grid.h"

#include <QTableView>
#include <QTest>

class AppCentreDemoTest : public CentreTest
{
protected:
    void TearDown() override
    {
        app.reset();
        m_pushed.clear();
        CentreTest::TearDown();
    }

    // The root window over the demo data, signed in and on the account set with its user read, on
    // the main page at the given size; null (after a failed expectation) when it did not open.
    MainPage *openMain(int width, int height)
    {
        registerAllPages();
        selectAccount();
        testsupport::runTask(AppUtil::getClientUserInfo(true));
        app = std::make_unique<MyApp>();
        app->resize(width, height);
        app->show();
        ui = std::make_unique<RecordingUi>();
        app->replaceAll(QStringLiteral("/main"));
        EXPECT_TRUE(accounttest::waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        return qobject_cast<MainPage *>(app->currentPage());
    }

    // Null (after a failed expectation) when the app centre did not open.
    AllAppPage *openAppCentre(int width = 900, int height = 760)
    {
        auto *main = openMain(width, height);
        auto *home = main ? qobject_cast<HomePage *>(main->currentTabPage()) : nullptr;
        if (!home || !accounttest::waitUntil([&] { return home->grid() != nullptr; })) {
            ADD_FAILURE() << "no home grid";
            return nullptr;
        }
        accounttest::click(home->grid()->tiles().last()); // 更多应用
        if (!accounttest::waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); })) {
            ADD_FAILURE() << "the app centre did not open";
            return nullptr;
        }
        auto *all = qobject_cast<AllAppPage *>(app->currentPage());
        EXPECT_TRUE(all && accounttest::waitUntil([&] { return all->loaded(); }));
        return all;
    }

    // The root window over the demo data, signed in and on the account set, at the given size.
    void openDemoWindow(int width, int height)
    {
        registerAllPages();
        selectAccount();
        app = std::make_unique<MyApp>();
        app->resize(width, height);
        app->show();
        ui = std::make_unique<RecordingUi>();
    }

    // The page of `route` as the demo reaches it: the main page first at the given size, the
    // window active, then the page pushed over it (so its back arrow takes its room in the app
    // bar, as in the demo). Null (after a failed expectation) when it did not open.
    Page *openOnDemoRoad(const QString &route, int width, int height = 800, const Row &args = Row::object())
    {
        if (!app) {
            if (!openMain(width, height))
                return nullptr;
            app->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(app.get()));
        } else {
            app->resize(width, height);
            app->replaceAll(QStringLiteral("/main"));
            EXPECT_TRUE(accounttest::waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        }
        m_pushed.push_back(app->push(route, args));
        if (!accounttest::waitUntil([&] { return app->currentRoute() == route; })) {
            ADD_FAILURE() << route.toStdString() << " did not open: " << app->currentRoute().toStdString();
            return nullptr;
        }
        return app->currentPage();
    }

    // Opens the app centre as the only page and taps the tile of that name; true when the tile's
    // page `route` is shown. The centre reads the whole app list, which is slow on a loaded machine.
    bool openTile(const QString &name, const QString &route)
    {
        app->replaceAll(QStringLiteral("/all_app"));
        auto *all = accounttest::waitUntil([&] { return app->currentRoute() == QLatin1String("/all_app"); })
                        ? qobject_cast<AllAppPage *>(app->currentPage())
                        : nullptr;
        if (!all || !accounttest::waitUntil([&] { return all->loaded(); }, 15000)) {
            ADD_FAILURE() << "the app centre did not open";
            return false;
        }
        AppTile *tile = nullptr;
        for (AppTile *t : all->findChildren<AppTile *>())
            if (t->item().name == name)
                tile = t;
        if (!tile) {
            ADD_FAILURE() << "no tile " << name.toStdString();
            return false;
        }
        accounttest::click(tile);
        return accounttest::waitUntil([&] { return app->currentRoute() == route; }, 15000);
    }

    // Taps the first card (top, then left) of the list shown once it has rows; true when `route` opens.
    bool openFirstCard(const QString &route)
    {
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        if (!list || !accounttest::waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }, 15000)) {
            ADD_FAILURE() << "no list rows"
                          << (list ? (list->state()->isLoading() ? ": still reading" : ": at rest, saying " + list->state()->loadErrorText().toStdString())
                                   : std::string(": no list page"));
            return false;
        }
        testsupport::spin(150);
        ListCard *first = nullptr;
        for (ListCard *card : list->findChildren<ListCard *>())
            if (card->isVisible() && (!first || card->y() < first->y() || (card->y() == first->y() && card->x() < first->x())))
                first = card;
        if (!first) {
            ADD_FAILURE() << "no card shown";
            return false;
        }
        accounttest::click(first);
        return accounttest::waitUntil([&] { return app->currentRoute() == route; });
    }

    // Picks the record named `name` in the picker `route` that a click on `field` opens, as a
    // person picks it: the click, then, once the picker lists its rows, a click on that row's card
    // or grid row. True when the picker closed on it, back on the page it was opened from.
    bool pickFrom(QWidget *field, const QString &route, const QString &name)
    {
        const QString from = app->currentRoute();
        accounttest::click(field);
        if (!accounttest::waitUntil([&] { return app->currentRoute() == route; })) {
            ADD_FAILURE() << route.toStdString() << " did not open: " << app->currentRoute().toStdString();
            return false;
        }
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        int at = -1;
        if (!list || !accounttest::waitUntil([&] {
                at = -1;
                for (int i = 0; !list->state()->isLoading() && i < list->state()->rowCount(); ++i)
                    if (rowText(list->state()->datas()[size_t(i)], "name") == name)
                        at = i;
                return at >= 0 && (list->shownBody() == ListPage::Body::Grid ? list->grid() != nullptr : list->card(at) != nullptr);
            }, 15000)) {
            ADD_FAILURE() << "no " << name.toStdString() << " in " << route.toStdString();
            return false;
        }
        if (list->shownBody() == ListPage::Body::Grid) {
            DataGridView *grid = list->grid()->gridView();
            const int row = grid->source()->gridRowOf(at);
            grid->scrollToRow(row);
            QTableView *view = grid->partView(grid->partOf(0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->mapFrom(grid, grid->cellRect(row, 0).center()));
        } else {
            accounttest::click(list->card(at));
        }
        return accounttest::waitUntil([&] { return app->currentRoute() == from; });
    }

    std::unique_ptr<MyApp> app;
    // Pushes under way, ended with their window.
    std::vector<QCoro::Task<std::optional<Row>>> m_pushed;
};
