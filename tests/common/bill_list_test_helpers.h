#pragma once
// What the bill lists' tests share (purchase bills, outbound and distribution bills): the first
// list request of each opening checked over a table of cases, and the list page opened over every
// bill at several widths and the filter page, each checked and shot as a person sees them.
#include "list/list_fixture.h"
#include "mixins/bill_list_page_state.h"
#include "mixins/filter_page_state_mixin.h"
#include "utils/session/app_util.h"
#include "widgets/list/filter_page.h"


#include <functional>
#include <memory>
#include <string>
#include <vector>

class BillListTest : public listtest::ListTest
{
protected:
    struct FirstRequestCase {
        const char *name;
        const char *args;   // the route's arguments
        const char *filter; // the first request's filter
        QStringList items;  // the header items' ids
        const char *title;  // the page's title, or null where not checked
    };
    struct ListOfKind {
        std::string entity;      // "<entity>.list", app "<entity>", rights of "app_<entity>"
        bool nocolumns;          // asks without the server's columns
        const char *allItemName; // the first header item's name, or null where not checked
    };
    // Each case opens a fresh list and checks its one first request, its title, its rights read and
    // its header items; more checks a case's list further before it goes.
    template<typename State>
    void checkFirstRequests(const ListOfKind &k, const std::vector<FirstRequestCase> &cases,
                            const std::function<void(State &)> &more = {})
    {
        for (const FirstRequestCase &c : cases) {
            SCOPED_TRACE(c.name);
            sandbox().clearRequests();
            State state;
            startAndWait(state, Row::parse(c.args));
            const std::vector<Row> bodies = listBodies(k.entity + ".list");
            ASSERT_EQ(bodies.size(), 1u);
            EXPECT_EQ(bodies[0]["filter"], Row::parse(c.filter));
            EXPECT_EQ(bodies[0]["app_id"], k.entity);
            EXPECT_EQ(bodies[0]["nocolumns"], k.nocolumns);
            if (c.title) {
                EXPECT_EQ(state.appTitle(), QString::fromUtf8(c.title));
            }
            EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], "app_" + k.entity);
            QStringList ids;
            for (const Row &item : state.headerItems())
                ids << rowText(item, "id");
            EXPECT_EQ(ids, c.items);
            if (k.allItemName) {
                EXPECT_EQ(rowText(state.headerItems()[0], "name"), QString::fromUtf8(k.allItemName));
            }
            if (more)
                more(state);
            state.dispose();
        }
    }

    // The list page over every bill (no date span, every state) at each width: its first page of
    // rows in, checked, then shot as "<shot>_<width>".
    template<typename ListPage>
    void shootListAtWidths(const std::function<std::unique_ptr<ListPage>()> &create, const char *route,
                           std::initializer_list<int> widths, size_t rows, const QString &shot,
                           const std::function<void(ListPage *)> &check = {})
    {
        for (const int width : widths) {
            SCOPED_TRACE(width);
            std::unique_ptr<ListPage> page = create();
            Row args = Row::object();
            args["date_type"] = "";
            args["state"] = ListPageStateMixin::allId;
            page->setRoute(QString::fromLatin1(route), args);
            page->resize(width, 640);
            page->show();
            page->onReady();
            ListPageStateMixin *state = page->state();
            ASSERT_TRUE(waitFor([&] { return !state->isLoading() && !state->isLoadingMore() && state->datas().size() == rows; }));
            ASSERT_EQ(state->datas().size(), rows);
            if (check)
                check(page.get());
            EXPECT_FALSE(testsupport::saveScreenshot(page.get(), QStringLiteral("%1_%2").arg(shot).arg(width)).isEmpty());
        }
    }

    // The filter page opened over a filter, with its title, shot as shot.
    void shootFilterPage(BillFilterDecl decl, const char *route, const char *dataItem, const char *title, const QString &shot)
    {
        Row args = Row::object();
        args["dataItem"] = Row::parse(dataItem);
        FilterPage filter(new BillFilterPageState(std::move(decl)));
        filter.setRoute(QString::fromLatin1(route), args);
        filter.resize(700, 640);
        filter.show();
        filter.onReady();
        EXPECT_TRUE(waitFor([&] { return filter.title() == QString::fromUtf8(title); }));
        EXPECT_EQ(filter.title(), QString::fromUtf8(title));
        EXPECT_FALSE(testsupport::saveScreenshot(&filter, shot).isEmpty());
    }
};

// A sales list's user: bound to salesman 3 (周三), whose lists open on his bills.
class BoundSalesmanListTest : public BillListTest
{
protected:
    void SetUp() override
    {
        BillListTest::SetUp();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "9", "bind_pf_salesman_id": "3", "bind_pf_salesman_name": "周三"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        BillListTest::TearDown();
    }
};
