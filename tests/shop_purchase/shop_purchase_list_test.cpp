// The two shop purchase lists and their filter pages against the sandbox: the first request,
// the header items and their presets, the cards (the open-money tag, money by right), deleting
// drafts, the round trip through the filter page, and the reload after the editor closes.
#include "shop_purchase_fixture.h"

#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// What differs between the two lists. Everything named after the entity is built from kind: the
// route, the .list and .del requests and the app_ permission id.
struct ListKind {
    const char *kind;
    // Called anew for each page or state, so a test never shares one declaration between two of
    // them.
    ShopPurchaseListDecl (*decl)();
    const char *title;
    const char *selectTitle;
    // Header text when state 1 is chosen. For state 0 both lists read 草稿.
    const char *doneName;
    const char *moneyKey;
    const char *owedText;
};

const ListKind kInbound{"shop_purchase_inbound", &ShopPurchaseListPageState::inbound, "店铺采购收货单", "选择店铺采购收货单", "已入库",
                        "paid_money", "还有未付款"};
const ListKind kReturn{"shop_purchase_outbound_return", &ShopPurchaseListPageState::outboundReturn, "店铺采购退货单",
                       "选择店铺采购退货单", "已退货", "received_money", "还有未退款"};
const ListKind *const kBoth[] = {&kInbound, &kReturn};

} // namespace

class ShopPurchaseListTest : public ShopPurchaseTest
{
protected:
    // Sets route and arguments before onReady, so they are in place when the page starts. The
    // first reply may still be under way on return, so callers wait for loaded() or for a row
    // count.
    std::unique_ptr<ListPage> openList(const ListKind &k, const Row &args = Row::object(), int width = 500)
    {
        auto page = std::make_unique<ListPage>(new ShopPurchaseListPageState(k.decl()));
        page->setRoute(QStringLiteral("/client_") + QString::fromLatin1(k.kind) + QStringLiteral("_list"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        return page;
    }
    // The unchecked cast holds because openList gives its pages this state type. Do not use it on
    // a page built in another way.
    static ShopPurchaseListPageState *stateOf(ListPage *page) { return static_cast<ShopPurchaseListPageState *>(page->state()); }
    // Labels in button order: the state item first, then the date item.
    static QStringList headerTexts(ListPage *page)
    {
        QStringList out;
        for (QToolButton *b : page->headerItemButtons())
            out << b->text();
        return out;
    }
    // Both halves matter. Just after a click isLoading() may still be false with nothing sent yet,
    // so the log must show a list request too. Clear the log before the step under test, or an
    // older request satisfies this at once.
    bool loaded(ListPage *page, const ListKind &k)
    {
        return !page->state()->isLoading() && !bodies(std::string(k.kind) + ".list").empty();
    }
};

TEST_F(ShopPurchaseListTest, FirstRequestsHeaderItemsAndPresets)
{
    struct Case {
        const char *name;
        const char *args;
        bool picker;
        const char *filter; // the first request's filter, compared whatever the order of keys
        bool doneHeader;    // the state item reads the kind's final state
        const char *date;
    };
    // Without arguments the list asks for state 0 and this month. Given values replace these, as
    // in the second case, but an empty date_type does not replace month. openType 1 adds _type_ to
    // the filter and switches the title, while the presets stay.
    const Case cases[] = {
        {"browse", "{}", false, R"({"keywords": "", "state": "0", "date_type": "month"})", false, "本月"},
        {"presets", R"({"state": "1", "date_type": "week"})", false, R"({"keywords": "", "state": "1", "date_type": "week"})", true, "本周"},
        {"an empty date type stays on this month", R"({"date_type": ""})", false,
         R"({"keywords": "", "state": "0", "date_type": "month"})", false, "本月"},
        {"picker: the same items, drafts of this month", R"({"openType": 1})", true,
         R"({"keywords": "", "_type_": "select", "state": "0", "date_type": "month"})", false, "本月"},
    };
    for (const ListKind *k : kBoth) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + ": " + c.name);
            // Makes index 0 below the first request of this page and not one left by the case
            // before.
            sandbox().clearRequests();
            auto page = openList(*k, Row::parse(c.args));
            // Waits for both header buttons as well, since headerTexts reads them right after.
            ASSERT_TRUE(waitFor([&] { return loaded(page.get(), *k) && page->headerItemButtons().size() == 2; }));
            EXPECT_EQ(page->title(), QString::fromUtf8(c.picker ? k->selectTitle : k->title));
            EXPECT_EQ(headerTexts(page.get()),
                      (QStringList{QString::fromUtf8(c.doneHeader ? k->doneName : "草稿"), QString::fromUtf8(c.date)}));
            const json sent = bodies(std::string(k->kind) + ".list")[0];
            // nlohmann::json keeps object keys sorted, so parsing both sides again takes key order
            // out of the comparison. A missing or an extra key still fails it.
            EXPECT_EQ(nlohmann::json::parse(sent["filter"].dump()), nlohmann::json::parse(c.filter)) << sent.dump();
            EXPECT_EQ(sent["app_id"], k->kind);
            EXPECT_EQ(sent["nocolumns"], true);
            EXPECT_EQ(page->searchEdit()->placeholderText(), "单据单号、供应商编号、店铺编号");
            // at(0) throws if no permission was requested, which fails the test where plain
            // indexing would read past the end.
            EXPECT_EQ(bodies("app_user_perm.get").at(0)["app_id"], std::string("app_") + k->kind);
        }
    }
}

// The steps run on one page and build on each other. Once all states are chosen in the first step,
// state stays out of the filter through the three date steps, which is why they list it as absent.
TEST_F(ShopPurchaseListTest, HeaderChoicesChangeTheRequest)
{
    for (const ListKind *k : kBoth) {
        SCOPED_TRACE(k->kind);
        auto page = openList(*k);
        ASSERT_TRUE(waitFor([&] { return loaded(page.get(), *k) && page->headerItemButtons().size() == 2; }));
        ListPageStateMixin *state = page->state();
        struct Step {
            // Index into headerItems(): 0 is the state item, 1 the date item.
            int item;
            const char *id;
            std::vector<const char *> present;
            std::vector<const char *> absent;
        };
        // Choosing all states removes the state key altogether, whereas a date choice keeps
        // date_type and sends the option's id in it. The step after custom checks that begin_date
        // and end_date disappear again.
        const Step steps[] = {
            {0, "^#_all_#^", {"date_type"}, {"state"}},
            {1, "", {"date_type"}, {"state", "begin_date"}},
            {1, "custom", {"date_type", "begin_date", "end_date"}, {"state"}},
            {1, "week", {"date_type"}, {"begin_date", "end_date"}},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.id);
            sandbox().clearRequests();
            const Row &datas = state->headerItems()[size_t(s.item)]["datas"];
            // Finds the option by id, so the test does not depend on the order of the choices. -1
            // means not found, and the assertion below stops before it could be used as an index.
            int option = -1;
            for (size_t i = 0; i < datas.size(); ++i)
                if (rowText(datas[i], "id") == QString::fromUtf8(s.id))
                    option = int(i);
            ASSERT_GE(option, 0);
            state->chooseHeaderOption(s.item, option);
            ASSERT_TRUE(waitFor([&] { return loaded(page.get(), *k); }));
            const json filter = bodies(std::string(k->kind) + ".list").back()["filter"];
            for (const char *key : s.present)
                EXPECT_TRUE(filter.contains(key)) << key << " " << filter.dump();
            for (const char *key : s.absent)
                EXPECT_FALSE(filter.contains(key)) << key << " " << filter.dump();
            if (s.item == 1) {
                EXPECT_EQ(filter["date_type"], s.id);
            }
            // Wrapped in std::string because == on two char pointers would compare addresses and
            // not text.
            if (std::string(s.id) == "custom") {
                // With no dates picked, a custom range covers one day: begin and end are both
                // 2026-12-17.
                EXPECT_EQ(filter["begin_date"], today());
                EXPECT_EQ(filter["end_date"], today());
            }
        }
    }
}

TEST_F(ShopPurchaseListTest, CardsTagOpenMoneyAndShowAmountsByRight)
{
    struct Case {
        const char *name;
        const char *row;
        bool owed;
    };
    // A tag needs a final bill, an open rest and no finished flag. 100 against 60 leaves 40 open
    // and is tagged; the same sums with finished set, or with state 0, are not. The last case
    // pairs the text "0.3" with the number 0.3, which must count as equal.
    const Case cases[] = {
        {"final, open", R"({"state": 1, "amount": 100, "MONEY": 60})", true},
        {"final, settled", R"({"state": 1, "amount": 100, "MONEY": 100})", false},
        {"final, finished", R"({"state": 1, "amount": 100, "MONEY": 60, "finished": true})", false},
        {"draft", R"({"state": 0, "amount": 100, "MONEY": 60})", false},
        {"no amounts", R"({"state": 1})", false},
        {"decimals compared exactly", R"({"state": 1, "amount": "0.3", "MONEY": 0.3})", false},
    };
    for (const ListKind *k : kBoth) {
        // No page is opened here: the tag methods are called with a row, so the table needs no
        // request and no waiting.
        ShopPurchaseListPageState state(k->decl());
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + ": " + c.name);
            std::string text = c.row;
            // The row without amounts has no mark to replace, hence the npos check. The 5 is the
            // length of MONEY.
            if (const size_t at = text.find("MONEY"); at != std::string::npos)
                text.replace(at, 5, k->moneyKey);
            const Row row = Row::parse(text);
            // At the right end of the title, after a draft's tag.
            EXPECT_TRUE(state.itemLeadingTags(row).isEmpty());
            QList<ListCardTag> tags = state.itemTrailingTags(row);
            // A first tag marked stopped is the draft's own, so it is taken off before the
            // open-money tag is counted.
            if (!tags.isEmpty() && tags.first().stopped)
                tags.removeFirst();
            ASSERT_EQ(tags.size(), c.owed ? 1 : 0);
            if (c.owed) {
                EXPECT_EQ(tags[0].text, QString::fromUtf8(k->owedText));
            }
        }
    }
    // Amounts only for isadmin or show_amount; the card's lines otherwise as the reply gives them.
    struct Right {
        // The three rows keep the rights apart: isadmin gives both money and the add button,
        // show_amount gives money alone, and add with del gives the button but no money.
        const char *perms;
        bool money;
        bool adds;
    } rights[] = {{R"({"isadmin": true})", true, true}, {R"({"show_amount": true})", true, false},
                  {R"({"add": true, "del": true})", false, true}};
    for (const ListKind *k : kBoth) {
        for (const Right &r : rights) {
            SCOPED_TRACE(std::string(k->kind) + " " + r.perms);
            // Set before the page opens, because the page requests its permissions while it
            // starts.
            sandbox().setPerm(std::string("app_") + k->kind, json::parse(r.perms));
            // Asks for all states, since the preset would list drafts only and the final bill is
            // needed below.
            auto page = openList(*k, Row::parse(R"({"state": "^#_all_#^"})"));
            ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() == 3 && page->card(0) != nullptr; }));
            ShopPurchaseListPageState *state = stateOf(page.get());
            EXPECT_EQ(state->canShowMoney(), r.money);
            // Rows come in the order they were loaded, so index 1 is bill 2 and index 2 is bill 3,
            // the one without a state.
            const Row final = state->datas()[1];
            EXPECT_EQ(state->itemTitle(final), "织锦面料");
            const QString sub = state->itemSubTitle(final);
            const QString code = QString::fromLatin1(k == &kInbound ? "DC0002" : "DT0002");
            EXPECT_TRUE(sub.startsWith(code + QStringLiteral("\n解放路店\n2026-12-02"))) << sub.toStdString();
            EXPECT_TRUE(sub.contains(QStringLiteral("数量：15"))) << sub.toStdString();
            // Comparing contains() with the right checks both ways: the amount must show for those
            // allowed to see it and be absent for the others.
            EXPECT_EQ(sub.contains(QStringLiteral("¥300.00")), r.money) << sub.toStdString();
            // A bill without quantity and amount: 0 pieces, and ¥0.00 for who may see money.
            const QString bare = state->itemSubTitle(state->datas()[2]);
            EXPECT_TRUE(bare.contains(QStringLiteral("数量：0"))) << bare.toStdString();
            EXPECT_EQ(bare.contains(QStringLiteral("¥0.00")), r.money);
            EXPECT_EQ(state->draftLabel(), "草稿");
            // A button that was never created and one that is hidden both count as not offered.
            EXPECT_EQ(page->addButton() != nullptr && page->addButton()->isVisible(), r.adds);
        }
    }
}

TEST_F(ShopPurchaseListTest, DraftsMayBeDeletedAfterTheQuestion)
{
    // Either del or isadmin offers the action; add alone does not.
    struct Case {
        const char *perms;
        bool offers;
    } cases[] = {{R"({"del": true})", true}, {R"({"isadmin": true})", true}, {R"({"add": true})", false}};
    for (const ListKind *k : kBoth) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + " " + c.perms);
            sandbox().setPerm(std::string("app_") + k->kind, json::parse(c.perms));
            // Each case starts from the three bills again.
            ASSERT_TRUE(sandbox().loadEntity(k->kind, json::parse(bills(k == &kInbound ? "DC" : "DT", k->moneyKey))));
            auto page = openList(*k, Row::parse(R"({"state": "^#_all_#^"})"));
            ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() == 3; }));
            ShopPurchaseListPageState *state = stateOf(page.get());
            const Row draft = state->datas()[0];
            const Row final = state->datas()[1];
            // A final bill has no action under any of these rights, not even for isadmin.
            EXPECT_TRUE(state->slidableActions(final).isEmpty());
            // Stops the test on a wrong count, as the action at index 0 is pressed further down.
            ASSERT_EQ(state->slidableActions(draft).size(), c.offers ? 1 : 0);
            if (!c.offers)
                continue;
            // Cancelling comes first, because it must leave bill 1 in place for the confirmed
            // round to delete. That second round changes the stored bills, which is why each case
            // loads them again.
            for (const bool ok : {false, true}) {
                dialogs.clear();
                sandbox().clearRequests();
                // The answer has to be scripted before the action is pressed, as the question is
                // asked in response to it.
                dialogs.script(ok ? DialogAnswer::okay() : DialogAnswer::cancel());
                state->slidableActions(draft)[0].onPressed();
                ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
                EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("确定要删除[") + rowText(draft, "code") + QStringLiteral("]吗？"));
                if (ok) {
                    // The new list request follows the deletion, so the .del body can be read from
                    // the log once it has arrived. The row count then drops from 3 to 2.
                    ASSERT_TRUE(waitFor([&] { return !bodies(std::string(k->kind) + ".list").empty(); }));
                    EXPECT_EQ(bodies(std::string(k->kind) + ".del").at(0), json::parse(R"({"id": "1"})"));
                    EXPECT_TRUE(waitFor([&] { return page->state()->rowCount() == 2; }));
                } else {
                    // There is no event to wait for when nothing should be sent, so a stray
                    // request gets 100 ms to show up.
                    testsupport::spin(100);
                    EXPECT_TRUE(bodies(std::string(k->kind) + ".del").empty());
                }
            }
        }
    }
}

// Visits the filter page three times on one list: closed without a result, closed with a map, then
// opened again to see what it is given.
TEST_F(ShopPurchaseListTest, TheFilterPagesResultGoesIntoEveryLaterRequest)
{
    for (const ListKind *k : kBoth) {
        SCOPED_TRACE(k->kind);
        auto page = openList(*k);
        ASSERT_TRUE(waitFor([&] { return loaded(page.get(), *k) && page->searchFilterButton() != nullptr; }));
        EXPECT_EQ(page->searchFilterButton()->toolTip(), "选择过滤条件");
        // Backing out of the filter page changes nothing and does not reload.
        nav.clear();
        sandbox().clearRequests();
        // nullopt plays a filter page that was closed without a result.
        nav.scriptResult(std::nullopt);
        QTest::mouseClick(page->searchFilterButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return nav.calls().size() == 1u; }));
        EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_") + QString::fromLatin1(k->kind) + QStringLiteral("_filter"));
        // Nothing filtered yet: the page starts from an empty map.
        const Row &first = rowValue(nav.calls()[0].args, "dataItem");
        // Null and an empty object both pass, since either one means that no filter has been set.
        EXPECT_TRUE(first.is_null() || (first.is_object() && first.empty())) << first.dump();
        testsupport::spin(100);
        EXPECT_TRUE(bodies(std::string(k->kind) + ".list").empty());
        // A returned map is kept, handed back next time and sent with every request.
        const Row map = Row::parse(R"({"code": "DC", "shop_id": "S1", "shop_name": "解放路店", "supplier_id": "P1",
            "supplier_name": "织锦面料", "bill_begin": "", "bill_end": "", "created_begin": "", "created_end": ""})");
        nav.scriptResult(map);
        // Calls the state directly where the first visit clicked the button; the click path is
        // already covered above.
        runTask(page->state()->tapFilterButton());
        ASSERT_TRUE(waitFor([&] { return loaded(page.get(), *k); }));
        json filter = bodies(std::string(k->kind) + ".list").back()["filter"];
        // Compares key by key and not as a whole, because the filter also carries the list's own
        // entries such as keywords.
        for (auto it = map.begin(); it != map.end(); ++it)
            EXPECT_EQ(json::parse(filter[it.key()].dump()), json::parse(it.value().dump())) << it.key();
        // Cleared again, so that loaded() waits for the search request and not for the one just
        // checked.
        sandbox().clearRequests();
        QLineEdit *search = page->searchEdit();
        search->setText(QStringLiteral("织锦"));
        QTest::keyClick(search, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return loaded(page.get(), *k); }));
        filter = bodies(std::string(k->kind) + ".list").back()["filter"];
        // The search must add its keywords without losing the supplier chosen on the filter page.
        EXPECT_EQ(filter["supplier_id"], "P1");
        EXPECT_EQ(filter["keywords"], "织锦");
        nav.clear();
        nav.scriptResult(std::nullopt);
        runTask(page->state()->tapFilterButton());
        ASSERT_EQ(nav.calls().size(), 1u);
        // The third visit gets exactly the map that the second returned, so the search text must
        // not have been mixed into it.
        EXPECT_EQ(json::parse(rowValue(nav.calls()[0].args, "dataItem").dump()), json::parse(map.dump()));
    }
}

TEST_F(ShopPurchaseListTest, ReturningFromTheEditorReloadsOnlyWhenTheOptionSaysSo)
{
    struct Case {
        const char *option; // nullptr: none
        bool reloads;
    } cases[] = {{"true", true}, {"false", false}, {nullptr, false}};
    for (const ListKind *k : kBoth) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k->kind) + " " + (c.option ? c.option : "(none)"));
            // A default json() is null and plays an option without a value, which must act like
            // "false".
            sandbox().setOption("list_requery_when_detailback", c.option ? json(c.option) : json());
            // Forgets the value remembered from the case before. Otherwise the page could act on
            // it without asking, and the wait for option_setting.get below would time out.
            OptionUtil::_options.clear();
            auto page = openList(*k, Row::parse(R"({"state": "^#_all_#^"})"));
            ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() == 3 && page->card(0) != nullptr; }));
            nav.clear();
            sandbox().clearRequests();
            page->state()->tapItem(0);
            ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
            EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_") + QString::fromLatin1(k->kind) + QStringLiteral("_detail"));
            EXPECT_EQ(rowText(nav.calls()[0].args, "id"), "1");
            // Waits until this option has been asked for, matching by name because other options
            // use the same method. Checking for silence any earlier would prove nothing, as the
            // choice to reload depends on the answer.
            ASSERT_TRUE(waitFor([&] {
                for (const json &b : bodies("option_setting.get"))
                    if (b.dump().find("list_requery_when_detailback") != std::string::npos)
                        return true;
                return false;
            }));
            if (c.reloads) {
                EXPECT_TRUE(waitFor([&] { return loaded(page.get(), *k); }));
            } else {
                // Leaves 200 ms for a reload that should not come before the log is checked.
                testsupport::spin(200);
                EXPECT_TRUE(bodies(std::string(k->kind) + ".list").empty());
            }
        }
    }
}

// Checks the declaration of each filter page first, then opens the page built from it and compares
// the map that its OK button returns.
TEST_F(ShopPurchaseListTest, TheFilterPagesFieldsAndTheirMap)
{
    struct Page {
        BillFilterDecl (*decl)();
        const char *title;
        const char *shopLabel;
    } pages[] = {{&shopPurchaseInboundFilterDecl, "店铺采购收货过滤条件", "收货店铺"},
                 {&shopPurchaseOutboundReturnFilterDecl, "店铺采购退货过滤条件", "店铺"}};
    for (const Page &p : pages) {
        SCOPED_TRACE(p.title);
        const BillFilterDecl d = p.decl();
        EXPECT_EQ(d.title, QString::fromUtf8(p.title));
        EXPECT_EQ(d.fields, (QStringList{"code", "shop_name", "supplier_name", "bill_begin", "bill_end", "created_begin", "created_end"}));
        EXPECT_EQ(d.settings.value(QStringLiteral("shop_name")).labelText, QString::fromUtf8(p.shopLabel));
        EXPECT_EQ(d.settings.value(QStringLiteral("code")).maxLength, 20);
        // Both sides are parsed JSON, so spacing in the expected text does not matter. idField and
        // nameField name the two keys that a picked shop fills.
        EXPECT_EQ(json::parse(d.settings.value(QStringLiteral("shop_name")).tapParams.dump()),
                  json::parse(R"({"idField": "shop_id", "nameField": "shop_name", "pageName": "/client_shop_list", "filter": {}})"));
        EXPECT_EQ(json::parse(d.settings.value(QStringLiteral("supplier_name")).tapParams.dump()),
                  json::parse(R"({"idField": "supplier_id", "nameField": "supplier_name", "pageName": "/client_supplier_list", "filter": {}})"));

        struct Case {
            const char *name;
            const char *dataItem; // nullptr: none
            std::function<void(FilterPage *)> act;
            const char *expect;
        };
        // An untouched page returns all seven fields. Keys it has no field for, such as other,
        // pass through, and " DC01 " comes back as "DC01". After the clear button shop_name and
        // supplier_name are gone as well, which leaves five keys.
        const Case cases[] = {
            {"nothing handed in: the seven keys, empty", nullptr, [](FilterPage *) {},
             R"({"code": "", "shop_name": "", "supplier_name": "", "bill_begin": "", "bill_end": "", "created_begin": "", "created_end": ""})"},
            {"the map handed in comes back with the code trimmed", R"({"shop_id": "S1", "shop_name": "解放路店", "other": "x", "code": " DC01 "})",
             [](FilterPage *) {},
             R"({"shop_id": "S1", "shop_name": "解放路店", "other": "x", "code": "DC01", "supplier_name": "", "bill_begin": "",
                 "bill_end": "", "created_begin": "", "created_end": ""})"},
            {"清空 drops every key handed in", R"({"shop_id": "S1", "shop_name": "解放路店", "other": "x"})",
             [](FilterPage *f) { QTest::mouseClick(f->clearButton(), Qt::LeftButton); },
             R"({"code": "", "bill_begin": "", "bill_end": "", "created_begin": "", "created_end": ""})"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            auto page = std::make_unique<FilterPage>(new BillFilterPageState(p.decl()));
            Row args = Row::object();
            // With nothing to hand in, the dataItem key is left out of the arguments and not set
            // to null.
            if (c.dataItem)
                args["dataItem"] = Row::parse(c.dataItem);
            // One route serves both kinds here, because the title checked below comes from the
            // declaration and not from the route.
            page->setRoute(QStringLiteral("/client_shop_purchase_inbound_filter"), args);
            page->resize(500, 700);
            page->show();
            page->onReady();
            ASSERT_TRUE(waitFor([&] { return page->okButton() != nullptr && page->okButton()->isVisible(); }));
            EXPECT_EQ(page->title(), QString::fromUtf8(p.title));
            // Clears the record so that the pop awaited below can only come from this case's OK
            // click.
            nav.clear();
            c.act(page.get());
            QTest::mouseClick(page->okButton(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && nav.calls().back().kind == "pop"; }));
            // Closing without a result would leave this empty, so it must be checked before the
            // result is dereferenced.
            ASSERT_TRUE(nav.calls().back().result.has_value());
            EXPECT_EQ(json::parse(nav.calls().back().result->dump()), json::parse(c.expect)) << nav.calls().back().result->dump();
        }
    }
}
