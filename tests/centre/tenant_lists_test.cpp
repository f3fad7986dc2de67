// The roles list, the users' bindings of the account set and the mini-program binding requests
// against the sandbox: each list's first request (server, keys in order, header and picker
// values), the next page, the footers, the cards, the pickers of the roles list and how each list
// takes what its record page reports.
#include "centre_fixture.h"

#include "mixins/detail_change_sink.h"
#include "pages/client/system/mp_tessary_bind_list_page.h"
#include "pages/client/system/perm_role_list_page.h"
#include "pages/saas_user_bind/saas_user_bind_list_page.h"
#include "utils/platform/url_launcher.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/list/list_card.h"

#include <QLabel>
#include <QToolButton>

using accounttest::click;
using accounttest::waitUntil;

namespace {

// A role row as the sandbox serves it, with the id as a string. Passing std::nullopt leaves the
// "state" key out altogether, which is a different input from state 0; the card test needs both.
Row role(int i, std::optional<int> state = 1)
{
    Row r = Row::object();
    r["id"] = std::to_string(i);
    // The number is padded with zeros to three digits, so role(7) gets the code R007.
    r["code"] = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
    r["name"] = QStringLiteral("角色%1").arg(i).toStdString();
    r["remark"] = QStringLiteral("备注%1").arg(i).toStdString();
    if (state)
        r["state"] = *state;
    r["detail"] = Row::array();
    return r;
}

// Every fifth role is disabled. roles(60) therefore has 12 disabled and 48 enabled roles, roles(6)
// disables role 5 alone and roles(3) disables none; the expected row counts and card positions in
// the tests rest on this.
Row roles(int n)
{
    Row rows = Row::array();
    // Ids start at 1, so card 0 shows role 1 as long as no earlier row is filtered out.
    for (int i = 1; i <= n; ++i)
        rows.push_back(role(i, i % 5 == 0 ? 0 : 1));
    return rows;
}

// A binding request with one of two item texts: item type 0 gives the customer K0009, and every
// other number gives the supplier G0009. That includes numbers the page has no name for, such as
// the 7 in the card test.
Row request(const char *id, int itemType, int state, const char *name)
{
    Row r = Row::object();
    r["id"] = id;
    r["item_type"] = itemType;
    r["item_code"] = itemType == 0 ? "K0009" : "G0009";
    r["item_name"] = itemType == 0 ? "杭州衣尚服饰店" : "广州华纺制衣厂";
    r["bind_name"] = name;
    r["reason"] = "查看对账单";
    r["state"] = state;
    r["message_notify"] = false;
    // The full time with its offset goes in, while the cards are expected to print only the day
    // part.
    r["created_at"] = "2025-03-02T09:15:00+08:00";
    return r;
}

// The three lists: route, list method and server.
struct ListKind {
    // The server belongs with the method here, because faults are registered under the pair: a
    // fault put on the other server would not be the one the list meets.
    const char *route;
    const char *method;
    sandbox::Server server;
};
// Roles come from the client server and the other two lists from the tenant server. Tests that
// loop over this table must hold for all three.
const ListKind kLists[] = {{"/client_perm_role_list", "perm_role.list", sandbox::Server::Client},
                           {"/saas_user_bind_list", "saas_user_bind.list", sandbox::Server::Tenant},
                           {"/client_mptessary_bind_list", "mptessary_bind.list", sandbox::Server::Tenant}};

} // namespace

// Shared ground for the three lists: an account set is selected before each test, and the helpers
// open a list, wait until it rests and read its cards as text.
class TenantListsTest : public CentreTest
{
protected:
    void SetUp() override
    {
        // The order matters: selecting the account set comes before the log is cleared, so that
        // requests made on the way are not counted as the list's own. Recording launches fills
        // `launched`, which the mail action test reads.
        CentreTest::SetUp();
        selectAccount();
        sandbox().clearRequests();
        recordLaunches();
    }

    // Opens a list by route and returns once its loading has ended, including a second page that
    // starts by itself. A test that has to act during the first load calls open() directly
    // instead.
    template<typename P>
    P *openList(const QString &route, const Row &args = Row::object(), int width = 420)
    {
        P *p = open<P>(route, args, width);
        settle(p);
        return p;
    }
    void settle(ListPage *p)
    {
        // Both flags have to be down, since the next page can begin as soon as the first one has
        // arrived. A timeout is recorded as a failure, but the test carries on.
        EXPECT_TRUE(waitUntil([&] { return !p->state()->isLoading() && !p->state()->isLoadingMore(); }));
        testsupport::spin(150); // the load-more indicator is told 100 ms after a load
    }
    // The texts of a card: its labels and tags, in order.
    static QStringList cardTexts(ListPage *p, int index)
    {
        // Tags are written in brackets, so "[管理员]" cannot be mistaken for a plain label. The order
        // follows the tree of child widgets and not their place on the screen, so a card that
        // creates its parts in another order changes the result.
        QStringList texts;
        ListCard *card = p->card(index);
        // An index without a card gives an empty list, which makes the comparison fail with a
        // readable message.
        if (!card)
            return texts;
        // A label whose parent is a TagWidget is skipped, because the tag itself has already
        // supplied that text; otherwise it would be listed twice.
        for (QWidget *w : card->findChildren<QWidget *>()) {
            if (auto *tag = qobject_cast<TagWidget *>(w))
                texts << QStringLiteral("[%1]").arg(tag->text());
            else if (auto *l = qobject_cast<QLabel *>(w); l && !qobject_cast<TagWidget *>(l->parentWidget()))
                texts << l->text();
        }
        return texts;
    }
};

// ---------------------------------------------------------------- the three declarations

TEST_F(TenantListsTest, EachListAsksItsServerWithItsBody)
{
    // firstBody is compared as text, so the order of keys counts as well as their values.
    // "nocolumns" standing after "rpttag" shows that the order is that of insertion and not
    // alphabetical.
    struct Case {
        const char *route;
        const char *method;
        sandbox::Server server;
        const char *firstBody;
        bool asksPermission;
    } cases[] = {
        {"/client_perm_role_list", "perm_role.list", sandbox::Server::Client,
         R"({"filter":{"keywords":""},"limit":20,"offset":0,"reset":true,"rpttag":"","nocolumns":true})", true},
        {"/saas_user_bind_list", "saas_user_bind.list", sandbox::Server::Tenant,
         R"({"filter":{"keywords":""},"limit":20,"offset":0,"reset":true,"rpttag":"","nocolumns":true})", false},
        {"/client_mptessary_bind_list", "mptessary_bind.list", sandbox::Server::Tenant,
         R"({"filter":{"keywords":"","item_type":"0","date_type":"month","state":"0"},"limit":20,"offset":0,"reset":true,)"
         R"("rpttag":"","nocolumns":true,"from":"corvane","orderby":[],"outfields":[],"app_id":"mptessary_bind"})",
         true},
    };
    for (const Case &c : cases) {
        // The log is emptied for each list, so the counts below belong to that list alone.
        sandbox().clearRequests();
        auto *p = openList<ListPage>(QString::fromLatin1(c.route));
        ASSERT_TRUE(p) << c.route;
        const auto requests = sandbox().requests(c.method);
        // Exactly one request also means that no second page was asked for: the sandbox's own rows
        // fit into the first one.
        ASSERT_EQ(requests.size(), 1u) << c.route;
        EXPECT_EQ(requests[0].server, c.server) << c.route;
        EXPECT_EQ(requests[0].jsonBody().dump(), c.firstBody) << c.route;
        // Checked in both directions: the bindings list must not ask for permissions, and the
        // other two must.
        EXPECT_EQ(!sandbox().requests("app_user_perm.get").empty(), c.asksPermission) << c.route;
        EXPECT_GT(p->state()->rowCount(), 0) << c.route;
        // Of the three lists, only the roles list offers the add button.
        EXPECT_EQ(p->addButton()->isVisible(), QLatin1String(c.route) == QLatin1String("/client_perm_role_list")) << c.route;
    }
}

TEST_F(TenantListsTest, RolesPageOnwardsWithTheTagAndAFixedFilter)
{
    // With the filter on state 1 the 60 roles come down to 48, which gives pages of 20, 20 and 8
    // rows.
    sandbox().setRows("perm_role", roles(60));
    Row args = Row::object();
    // openType 2 is the multiple choice. The filter passed as an argument goes into each request,
    // with its keys ahead of "keywords".
    args["openType"] = 2;
    args["filter"] = Row::object({{"state", 1}});
    auto *p = openList<ListPage>(QStringLiteral("/client_perm_role_list"), args);
    auto bodies = this->bodies("perm_role.list");
    ASSERT_EQ(bodies.size(), 2u) << "the page after the first starts at once while rows remain";
    // The mini-program list marks its picker with "_type_":"select" in the filter; the roles list
    // sends nothing of the kind.
    EXPECT_EQ(bodies[0]["filter"].dump(), R"({"state":1,"keywords":""})") << "no picker mark";
    // The tag is issued by the server and not known beforehand, so it is read from the second
    // request and woven into the expected text. The separate check for an empty tag keeps that
    // comparison from passing without one.
    const std::string tag = rowText(bodies[1], "rpttag").toStdString();
    EXPECT_FALSE(tag.empty());
    EXPECT_EQ(bodies[1].dump(), R"({"filter":{"state":1,"keywords":""},"limit":20,"offset":20,"reset":false,"rpttag":")" + tag +
                                    R"(","nocolumns":true})");
    EXPECT_EQ(p->state()->rowCount(), 40) << "60 roles, 48 of them enabled";
    p->state()->loadNextPage();
    // The request is logged before its rows arrive, so the count of requests alone would let the
    // test go on too early.
    ASSERT_TRUE(waitUntil([&] { return this->bodies("perm_role.list").size() == 3 && !p->state()->isLoadingMore(); }));
    // Two pages of 20 are loaded, so the third starts at 40 and adds the last 8 rows: 40 + 8 = 48,
    // the number in the footer.
    EXPECT_EQ(this->bodies("perm_role.list")[2]["offset"], 40);
    EXPECT_EQ(p->state()->rowCount(), 48);
    EXPECT_EQ(p->footerCountLabel()->text(), "共48条记录");

    // A search starts again from the first page.
    p->state()->searchTextSubmittedText(QStringLiteral("角色1"));
    // At least four, because a further page may follow the search at once; just the fourth body is
    // examined.
    ASSERT_TRUE(waitUntil([&] { return this->bodies("perm_role.list").size() >= 4 && !p->state()->isLoading(); }));
    bodies = this->bodies("perm_role.list");
    // Offset 0 and reset true begin a new listing, yet the tag of the previous one is still sent
    // along, and the filter from the arguments stays in force next to the keyword.
    EXPECT_EQ(bodies[3].dump(), R"({"filter":{"state":1,"keywords":"角色1"},"limit":20,"offset":0,"reset":true,"rpttag":")" +
                                    rowText(bodies[2], "rpttag").toStdString() + R"(","nocolumns":true})");
}

TEST_F(TenantListsTest, BindingsPageByTwentyWhateverThePageSizeOption)
{
    // The page size option is set to 7 so that it differs from the expected limit of 20; a list
    // that followed the option would show it in the body.
    sandbox().setOption("default_perpage_record_count", "7");
    // A first reply that counts more rows than one page.
    Row rows = Row::array();
    // Twenty rows fill one page exactly, while rptcount below says 24. This difference is what
    // makes the list ask for the next page.
    for (int i = 1; i <= 20; ++i)
        rows.push_back(Row::object({{"id", std::to_string(100 + i)}, {"bind_user_code", "S" + std::to_string(i)}, {"state", 1}}));
    sandbox::Fault first;
    first.wholeReply = sandbox::json{{"errcode", 0}, {"errmsg", ""}, {"data", sandbox::json::parse(rows.dump())},
                                     {"extra", {{"rpttag", "T-1"}, {"rptcount", 24}, {"max_user_count", 30}, {"authorized_count", 24}}}};
    // Just the first reply is made up. The second request is answered from the sandbox's own
    // bindings, and the row count staying at 20 shows that nothing was added at offset 20.
    first.times = 1;
    sandbox().setFault(sandbox::Server::Tenant, "saas_user_bind.list", first);
    auto *p = openList<ListPage>(QStringLiteral("/saas_user_bind_list"));
    const auto bodies = this->bodies("saas_user_bind.list");
    ASSERT_EQ(bodies.size(), 2u);
    // The tag "T-1" from the made-up reply comes back unchanged in the next request.
    EXPECT_EQ(bodies[1].dump(), R"({"filter":{"keywords":""},"limit":20,"offset":20,"reset":false,"rpttag":"T-1","nocolumns":true})");
    EXPECT_EQ(p->state()->rowCount(), 20);
}

TEST_F(TenantListsTest, AReplyWithoutATagShowsItsRowsAndStopsPaging)
{
    for (const ListKind &c : kLists) {
        sandbox().clearRequests();
        sandbox::Fault untagged;
        // The rows carry both "name" and "bind_name", so one reply can serve all the lists. The
        // count of 50 against two rows would call for more pages; the missing "rpttag" is the
        // reason paging stops.
        untagged.wholeReply = sandbox::json{{"errcode", 0}, {"errmsg", ""},
                                            {"data", {{{"id", "1"}, {"name", "甲"}, {"bind_name", "甲"}}, {{"id", "2"}, {"name", "乙"}, {"bind_name", "乙"}}}},
                                            {"extra", {{"rptcount", 50}}}};
        sandbox().setFault(c.server, c.method, untagged);
        // Toasts left from the previous list would spoil the check that this reply is taken
        // without a message.
        ui->overlay.clear();
        auto *p = openList<ListPage>(QString::fromLatin1(c.route));
        EXPECT_EQ(p->state()->rowCount(), 2) << c.route;
        EXPECT_TRUE(ui->overlay.toasts().isEmpty()) << c.route << " " << ui->overlay.toasts().join(',').toStdString();
        // Even an explicit call for the next page must send nothing. The short wait gives a
        // wrongly sent request time to reach the log before it is counted.
        p->state()->loadNextPage();
        testsupport::spin(100);
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u) << c.route;
        // The made-up reply has no limit on its uses, so it is removed by hand before the next
        // list.
        sandbox().clearFaults();
    }
}

// ---------------------------------------------------------------- footers and cards

TEST_F(TenantListsTest, BindingsFooterLeavesOutItsPartsAtZero)
{
    // The footer is built from up to three parts, each with its own punctuation. A limit of 10
    // without a granted count therefore ends in a comma, "共有10个授权，", while a granted count alone
    // follows the total directly. The cases leave a part out by omitting its key from `extra`.
    struct Case {
        sandbox::json extra;
        int rows;
        const char *text;
    } cases[] = {
        {{{"rpttag", "T"}, {"rptcount", 0}}, 0, "共0条记录。"},
        {{{"rpttag", "T"}, {"rptcount", 2}, {"max_user_count", 10}}, 2, "共2条记录。共有10个授权，"},
        {{{"rpttag", "T"}, {"rptcount", 2}, {"authorized_count", 1}}, 2, "共2条记录。已授权1个。"},
        {{{"rpttag", "T"}, {"rptcount", 2}, {"max_user_count", 10}, {"authorized_count", 2}}, 2, "共2条记录。共有10个授权，已授权2个。"},
    };
    for (const Case &c : cases) {
        sandbox::json data = sandbox::json::array();
        // As many rows are made as rptcount names, so no second page is requested. Their ids start
        // at 10, which keeps them apart from binding 1, the one in use.
        for (int i = 0; i < c.rows; ++i)
            data.push_back({{"id", std::to_string(i + 10)}, {"bind_user_code", "S"}, {"state", 1}});
        sandbox::Fault f;
        f.wholeReply = sandbox::json{{"errcode", 0}, {"errmsg", ""}, {"data", data}, {"extra", c.extra}};
        sandbox().setFault(sandbox::Server::Tenant, "saas_user_bind.list", f);
        auto *p = openList<ListPage>(QStringLiteral("/saas_user_bind_list"));
        ASSERT_TRUE(p->footerCountLabel()) << c.text;
        EXPECT_EQ(p->footerCountLabel()->text(), QString::fromUtf8(c.text));
        // Without rows the body switches to its empty state, but the footer with its zero count is
        // still there, as the check on the label before this proves.
        EXPECT_EQ(p->shownBody(), c.rows ? ListPage::Body::Cards : ListPage::Body::Empty);
    }
}

TEST_F(TenantListsTest, CardsShowTheirTagsAndLines)
{
    // Roles: the name with "未启用" for state 0 and for no state at all, the remark below.
    sandbox().setRows("perm_role", Row::array({role(1, 1), role(2, 0), role(3, std::nullopt)}));
    // A role without a state is shown as disabled, just like state 0; a missing value must not
    // pass for an enabled role.
    auto *roles = openList<ListPage>(QStringLiteral("/client_perm_role_list"));
    EXPECT_EQ(cardTexts(roles, 0), (QStringList{"角色1", "备注1"}));
    EXPECT_EQ(cardTexts(roles, 1), (QStringList{"角色2", "[未启用]", "备注2"}));
    EXPECT_EQ(cardTexts(roles, 2), (QStringList{"角色3", "[未启用]", "备注3"}));
    EXPECT_EQ(roles->footerCountLabel()->text(), "共3条记录");
    shoot(QStringLiteral("perm_role_list"));

    // Bindings of the demo account set: the binding in use, waiting ones and administrators.
    auto *binds = openList<ListPage>(QStringLiteral("/saas_user_bind_list"));
    // The expected texts are worked out from the loaded rows and not written down, so the demo
    // bindings can change without touching this loop.
    const Rows &rows = binds->state()->datas();
    ASSERT_FALSE(rows.empty());
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row &r = rows[size_t(i)];
        // The string lists are compared in order, so the sequence of the pushes below is part of
        // the check: code and name first, then in use, waiting and administrator, and the details
        // last.
        QStringList want{rowText(r, "bind_user_code") + " " + rowText(r, "bind_user_name")};
        if (rowText(r, "id") == "1")
            want << "[当前使用]";
        if (rowValue(r, "state") == Row(0))
            want << "[等待授权]";
        if (rowIsTrue(r, "is_admin"))
            want << "[管理员]";
        // The three details form one label with line breaks, so they count as a single text.
        want << "姓名: " + rowText(r, "user_name") + "\n邮箱: " + rowText(r, "user_email") + "\n申请时间: " + rowText(r, "created_at");
        EXPECT_EQ(cardTexts(binds, i), want) << i;
    }
    // This pins one tag to a known row. Without it the loop could pass although no card carried
    // the mark of the binding in use.
    EXPECT_TRUE(cardTexts(binds, 0).contains("[当前使用]")) << "binding 1 is the one in use";
    shoot(QStringLiteral("saas_user_bind_list"));

    // Mini-program requests: the kind's tag, "未授权" on waiting ones, three lines.
    sandbox().setTenantRows("mptessary_bind", Row::array({request("1", 0, 0, "王丽"), request("2", 1, 1, "黄伟"), request("3", 7, 0, "李四")}));
    auto *mp = openList<ListPage>(QStringLiteral("/client_mptessary_bind_list"));
    // By default the list asks for item type 0 and state 0, which would leave request 1 alone out
    // of the three. Both header pickers are opened up to get all the cards.
    mp->state()->chooseHeaderOption(0, 2); // 全部 kinds
    mp->state()->chooseHeaderOption(2, 0); // 全部状态
    // Each choice reloads the list, so the cards are read only after it has come to rest again.
    settle(mp);
    ASSERT_EQ(mp->state()->rowCount(), 3);
    EXPECT_EQ(cardTexts(mp, 0), (QStringList{"[客户]", "王丽", "[未授权]", "客户: K0009 杭州衣尚服饰店\n申请日期: 2025-03-02\n申请理由: 查看对账单"}));
    EXPECT_EQ(cardTexts(mp, 1), (QStringList{"[供应商]", "黄伟", "供应商: G0009 广州华纺制衣厂\n申请日期: 2025-03-02\n申请理由: 查看对账单"}));
    EXPECT_EQ(cardTexts(mp, 2), (QStringList{"[]", "李四", "[未授权]", "G0009 广州华纺制衣厂\n申请日期: 2025-03-02\n申请理由: 查看对账单"}));
    shoot(QStringLiteral("mptessary_bind_list"));
}

TEST_F(TenantListsTest, MiniProgramHeaderAndPickerFilters)
{
    // `act` may be null, meaning that the header stays as it opened. Picking removes the state
    // picker, so two header items remain and "state" is missing from the filter. Choosing all
    // kinds still sends item_type as an empty string, whereas choosing all states drops its key.
    // Values given as arguments replace the defaults.
    struct Case {
        const char *name;
        Row args;
        std::function<void(ListPageStateMixin *)> act;
        const char *filter;
        int headerItems;
    } cases[] = {
        {"browse", Row::object(), nullptr, R"({"keywords":"","item_type":"0","date_type":"month","state":"0"})", 3},
        {"pick one", Row::object({{"openType", 1}}), nullptr, R"({"keywords":"","_type_":"select","item_type":"0","date_type":"month"})", 2},
        {"all kinds, all states", Row::object(),
         [](ListPageStateMixin *s) {
             s->chooseHeaderOption(0, 2);
             s->chooseHeaderOption(2, 0);
         },
         R"({"keywords":"","item_type":"","date_type":"month"})", 3},
        {"week by argument", Row::object({{"date_type", "week"}, {"state", "1"}}), nullptr,
         R"({"keywords":"","item_type":"0","date_type":"week","state":"1"})", 3},
    };
    for (const Case &c : cases) {
        sandbox().clearRequests();
        auto *p = openList<ListPage>(QStringLiteral("/client_mptessary_bind_list"), c.args);
        EXPECT_EQ(p->title(), "岚曜栖票授权") << c.name;
        EXPECT_EQ(int(p->state()->headerItems().size()), c.headerItems) << c.name;
        if (c.act) {
            c.act(p->state());
            settle(p);
        }
        const auto bodies = this->bodies("mptessary_bind.list");
        ASSERT_FALSE(bodies.empty()) << c.name;
        // Two choices can send two requests; the last one is compared because it is the one that
        // holds both.
        EXPECT_EQ(bodies.back()["filter"].dump(), c.filter) << c.name;
    }
    // The custom range sends today's dates until one is picked.
    sandbox().clearRequests();
    auto *p = openList<ListPage>(QStringLiteral("/client_mptessary_bind_list"));
    EXPECT_EQ(p->headerItemButtons().at(1)->text().contains("本月"), true);
    // Option 6 of the second picker is the custom range. It puts begin_date and end_date at the
    // front of the filter, before the keywords.
    p->state()->chooseHeaderOption(1, 6);
    settle(p);
    // The expected day is a literal, so the test depends on the application being given exactly
    // this day as today.
    const QString today = QStringLiteral("2026-12-17");
    EXPECT_EQ(bodies("mptessary_bind.list").back()["filter"].dump(),
              R"({"begin_date":")" + today.toStdString() + R"(","end_date":")" + today.toStdString() +
                  R"(","keywords":"","item_type":"0","date_type":"custom","state":"0"})");
}

// ---------------------------------------------------------------- picking roles

TEST_F(TenantListsTest, RolePickersChooseByTapAndReturnByTheCheckButton)
{
    sandbox().setRows("perm_role", roles(6));
    // Single choice: a tap only chooses; the check button returns the row.
    Row single = Row::object();
    single["openType"] = 1;
    // Preselected roles are passed by id, as strings like the ids in the rows.
    single["selectedItems"] = Row::array({"3"});
    auto *p = openList<ListPage>(QStringLiteral("/client_perm_role_list"), single);
    EXPECT_EQ(p->title(), "选择角色");
    ASSERT_TRUE(p->confirmButton()->isVisible());
    // In single choice each tap replaces the choice before it: after cards 0 and 1 only role 2 is
    // left, and the preselected role 3 is gone too.
    click(p->card(0));
    click(p->card(1));
    EXPECT_TRUE(nav->calls().empty()) << "a tap never opens or closes anything";
    EXPECT_EQ(p->state()->selectedIds(), QStringList{"2"});
    // The picker hands back the chosen row itself, not a list or a map of ids.
    click(p->confirmButton());
    ASSERT_EQ(navCalls("pop").size(), 1u);
    EXPECT_EQ(rowText(*navCalls("pop")[0].result, "name"), "角色2");

    // Single choice with nothing tapped: the first preselected role that is loaded; with none loaded
    // the picker closes without a result, so the opener keeps its role.
    nav->clear();
    // Role 99 is not among the loaded rows and is passed over, so the next preselected id, 4, is
    // returned.
    single["selectedItems"] = Row::array({"99", "4"});
    p = openList<ListPage>(QStringLiteral("/client_perm_role_list"), single);
    click(p->confirmButton());
    EXPECT_EQ(rowText(*navCalls("pop")[0].result, "id"), "4");
    // Clearing the recorded calls makes entry 0 of the pops belong to the picker opened next.
    nav->clear();
    single["selectedItems"] = Row::array({"99"});
    p = openList<ListPage>(QStringLiteral("/client_perm_role_list"), single);
    click(p->confirmButton());
    // Closing without a result is still one pop; the opener tells the two apart by whether the
    // result holds a value.
    ASSERT_EQ(navCalls("pop").size(), 1u);
    EXPECT_FALSE(navCalls("pop")[0].result.has_value());

    // Multiple choice: un-choosing a preselected role reports it removed; choosing another adds it.
    nav->clear();
    Row multi = Row::object();
    multi["openType"] = 2;
    multi["selectedItems"] = Row::array({"1", "2"});
    multi["filter"] = Row::object({{"state", 1}});
    // Roles 1 to 3 are enabled, so the filter leaves them on cards 0 to 2. The first tap drops
    // role 1, the second adds role 3, and the two taps on card 1 drop role 2 and choose it again.
    // The result must therefore report role 1 as removed and roles 2 and 3 as selected.
    p = openList<ListPage>(QStringLiteral("/client_perm_role_list"), multi);
    click(p->card(0));
    click(p->card(2));
    click(p->card(1));
    click(p->card(1));
    shoot(QStringLiteral("perm_role_picker"));
    click(p->confirmButton());
    ASSERT_EQ(navCalls("pop").size(), 1u);
    // Both halves of the result are keyed by id. The selected half holds whole rows, so the opener
    // can read a name without another request.
    const Row result = *navCalls("pop")[0].result;
    EXPECT_EQ(result["removed"].dump(), R"({"1":true})");
    EXPECT_EQ(result["selected"].size(), 2u);
    EXPECT_EQ(rowText(result["selected"]["3"], "name"), "角色3");
    EXPECT_EQ(rowText(result["selected"]["2"], "name"), "角色2");
}

// ---------------------------------------------------------------- coming back from the record page

TEST_F(TenantListsTest, EachListTakesWhatItsRecordPageReports)
{
    sandbox().setRows("perm_role", roles(3));
    sandbox().setTenantRows("mptessary_bind", Row::array({request("1", 0, 0, "王丽"), request("2", 0, 0, "陈静")}));
    // Type 0 leads to a reload although the option is "false". Type 1 replaces the row of the same
    // id in place and sends no request, even with the option at "true"; an id that is not in the
    // list, such as 99, changes nothing. With nothing reported, the mini-program list reloads
    // because the option is "true", and the bindings list reloads although it is "false".
    struct Case {
        const char *route;
        const char *listMethod;
        Row change;  // what the record page reports before it closes (null: nothing)
        const char *requery; // the option "list_requery_when_detailback"
        int reloads; // list requests after the return
        const char *firstTitle;
    } cases[] = {
        {"/client_perm_role_list", "perm_role.list", Row::object({{"type", 0}, {"id", "2"}}), "false", 1, "角色1"},
        {"/client_perm_role_list", "perm_role.list",
         Row::object({{"type", 1}, {"id", "1"}, {"data", Row::object({{"id", "1"}, {"name", "改过的角色"}, {"state", 1}})}}), "true", 0,
         "改过的角色"},
        {"/client_perm_role_list", "perm_role.list", Row::object({{"type", 1}, {"id", "99"}, {"data", Row::object({{"id", "99"}})}}),
         "false", 0, "角色1"},
        {"/client_mptessary_bind_list", "mptessary_bind.list",
         Row::object({{"type", 1}, {"id", "1"}, {"data", request("1", 0, 1, "王丽已授权")}}), "false", 0, "王丽已授权"},
        {"/client_mptessary_bind_list", "mptessary_bind.list", Row(), "true", 1, "王丽"},
        {"/client_mptessary_bind_list", "mptessary_bind.list", Row::object({{"type", 0}, {"id", "1"}}), "false", 1, "王丽"},
        {"/saas_user_bind_list", "saas_user_bind.list", Row(), "false", 1, nullptr},
    };
    for (const Case &c : cases) {
        nav->clear();
        sandbox().setOption("list_requery_when_detailback", c.requery);
        auto *p = openList<ListPage>(QString::fromLatin1(c.route));
        const Row change = c.change;
        // The recording navigator stands in for the record page: while the push is handled, the
        // change is reported through the arguments the list gave to that page. The handler holds
        // its own copy of the change, so it does not depend on the loop variable.
        nav->onPush = [change](const RecordingNavigator::Call &call) {
            if (!change.is_null())
                DetailChangeSink::notify(call.args, change);
        };
        // Taken after the list has opened, so the difference below counts just the requests caused
        // by the return.
        const size_t before = sandbox().requests(c.listMethod).size();
        click(p->card(0));
        ASSERT_TRUE(waitUntil([&] { return !nav->calls().empty(); })) << c.route;
        // The reload may start a moment after the push has returned, when the list still looks
        // idle. Settling twice with a pause between them catches such a late start.
        settle(p);
        testsupport::spin(50);
        settle(p);
        EXPECT_EQ(int(sandbox().requests(c.listMethod).size() - before), c.reloads) << c.route << " " << change.dump();
        // The bindings case has no expected title, because its rows are the sandbox's own.
        if (c.firstTitle) {
            EXPECT_EQ(p->state()->itemTitle(p->state()->datas()[0]), QString::fromUtf8(c.firstTitle)) << c.route;
        }
        nav->onPush = nullptr;
    }
}

TEST_F(TenantListsTest, BindingRowActionsOpenTheDetailAndMail)
{
    auto *p = openList<ListPage>(QStringLiteral("/saas_user_bind_list"), Row::object(), 700);
    // A copy and not a reference: closing the detail reloads the list, and the ids compared
    // afterwards must be those of the rows that were clicked.
    const Rows rows = p->state()->datas();
    // Ends as the last row with an address, or stays -1 if there is none, which stops the test
    // before a wrong index is used.
    int withMail = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        if (!rowText(rows[size_t(i)], "user_email").isEmpty())
            withMail = i;
    ASSERT_GE(withMail, 0);
    auto *row = qobject_cast<SlidableRow *>(p->cardRow(withMail));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->actions().size(), 2);
    EXPECT_EQ(row->actions()[0]->action().label, "详情");
    EXPECT_EQ(row->actions()[1]->action().label, "邮件");
    QTest::mouseClick(row->actions()[1], Qt::LeftButton);
    // The whole list is compared, so a second launch would fail here as well.
    EXPECT_EQ(launched, QStringList{"mailto:" + rowText(rows[size_t(withMail)], "user_email")});
    QTest::mouseClick(row->actions()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !navCalls("push").empty(); }));
    EXPECT_EQ(navCalls("push")[0].route, "/saas_user_bind_detail");
    EXPECT_EQ(rowText(navCalls("push")[0].args, "id"), rowText(rows[size_t(withMail)], "id"));
    // The list reloads when the detail closes.
    ASSERT_TRUE(waitUntil([&] { return this->bodies("saas_user_bind.list").size() == 2; }));
    settle(p);

    // A binding without an address says so.
    sandbox::Fault f;
    // The row has no "user_email" key. The mail action is still offered for it, but a tap answers
    // with a message.
    f.wholeReply = sandbox::json{{"errcode", 0}, {"errmsg", ""}, {"data", {{{"id", "7"}, {"bind_user_code", "S7"}, {"state", 1}}}},
                                 {"extra", {{"rpttag", "T"}, {"rptcount", 1}}}};
    sandbox().setFault(sandbox::Server::Tenant, "saas_user_bind.list", f);
    p = openList<ListPage>(QStringLiteral("/saas_user_bind_list"), Row::object(), 700);
    row = qobject_cast<SlidableRow *>(p->cardRow(0));
    ASSERT_TRUE(row);
    ui->overlay.clear();
    QTest::mouseClick(row->actions()[1], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
    EXPECT_EQ(ui->overlay.toasts().last(), "没有配置电子邮箱");
    // Still the one launch from the first half: no "mailto:" without an address was opened.
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(TenantListsTest, AListRequestCancelledByANewerReloadEndsSilently)
{
    for (const ListKind &c : kLists) {
        sandbox().clearRequests();
        ui->overlay.clear();
        sandbox::Fault slow;
        slow.delayMs = 400;
        // Only the first request is held back, so the reload gets its answer at once and overtakes
        // it.
        slow.times = 1;
        sandbox().setFault(c.server, c.method, slow);
        // openList() would wait until the slow load had ended, and there would be nothing left to
        // cancel.
        auto *p = open<ListPage>(QString::fromLatin1(c.route));
        ASSERT_TRUE(waitUntil([&] { return p->state()->isLoading(); })) << c.route;
        // The first request has reached the server (which holds its reply 400 ms) before the reload.
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests(c.method).size() == 1; })) << c.route;
        // Submitting an empty search starts the list again with the same filter, which replaces
        // the load under way.
        p->state()->searchTextSubmittedText(QString());
        settle(p);
        // Waits beyond the delay of the held reply, so that a late answer or a cancellation
        // message would have shown up before the checks.
        testsupport::spin(400);
        EXPECT_EQ(sandbox().requests(c.method).size(), 2u) << c.route;
        EXPECT_TRUE(ui->overlay.toasts().isEmpty()) << c.route << " " << ui->overlay.toasts().join(',').toStdString();
        EXPECT_GT(p->state()->rowCount(), 0) << c.route;
    }
}
