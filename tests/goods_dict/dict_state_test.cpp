// The dictionary table over the generic pages, against the sandbox: list bodies, header values,
// picker titles and results, record save bodies, name messages and change notices, per row.
#include "dict_fixture.h"

#include "app/routes/register_pages.h"
#include "pages/routes/route_table.h"
#include "utils/session/option_util.h"

#include <QFile>

using namespace dicttest;
using testsupport::runTask;

namespace {

// The parsed rows are copied into a vector of their own, in the order requests() gives them, so a
// result stays usable after clearRequests() empties the sandbox's record.
std::vector<Row> bodies(sandbox::SandboxServer &s, const std::string &method)
{
    std::vector<Row> out;
    for (const auto &r : s.requests(method))
        out.push_back(r.jsonBody());
    return out;
}

} // namespace

// ---------------------------------------------------------------- the table

TEST(DictionaryTable, EveryRowOpensBothItsPagesByRoute)
{
    // Registration comes first: builderFor() below looks the routes up in the table that this call
    // fills.
    registerAllPages();
    QStringList entities;
    for (const DictionaryDef &d : dictionaryDefs()) {
        // The entity is the key of the table: dictionaryDef() finds a row by it, and the sandbox
        // methods such as "region.list" are made from it. Two rows with one entity could not be
        // told apart.
        EXPECT_FALSE(entities.contains(d.entity)) << d.entity.toStdString();
        entities << d.entity;
        for (const QString &route : {d.listRoute(), d.detailRoute()}) {
            EXPECT_TRUE(routes::isKnownName(route)) << route.toStdString();
            EXPECT_TRUE(bool(routes::builderFor(route))) << route.toStdString();
        }
    }
    // This counts the rows of both kinds, Classic and Server, so adding or removing a dictionary
    // means changing the number here too.
    EXPECT_EQ(entities.size(), 30);

    // The demo's app centre opens every dictionary list and the size picker.
    QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/apps.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // parseJson gives an optional, and both the parse and the object shape are asserted before the
    // file is indexed with "apps".
    const std::optional<Row> apps = parseJson(file.readAll());
    ASSERT_TRUE(apps && apps->is_object());
    QStringList offered;
    // The apps sit one level down: each group holds its entries under "children", and only an
    // entry's app_page_name is compared with the routes.
    for (const Row &group : (*apps)["apps"])
        for (const Row &app : group["children"])
            offered << rowText(app, "app_page_name");
    // The size picker's route is written out because the loop below adds only the list routes of
    // table rows.
    QStringList wanted{QStringLiteral("/client_goods_base_size")};
    for (const DictionaryDef &d : dictionaryDefs())
        wanted << d.listRoute();
    // The check runs one way only: a wanted route has to be offered and buildable, while further
    // apps in the demo file are ignored.
    for (const QString &route : wanted) {
        EXPECT_TRUE(offered.contains(route)) << route.toStdString();
        EXPECT_TRUE(bool(routes::builderFor(route))) << route.toStdString();
    }
}

// The expected texts are written out in full instead of being put together from the row, so a
// change in how a title or a route is composed shows up here. The rows are a selection, not the
// whole table. The routes of goods_base_property and goods_base_reserve1 have no "/client_"
// prefix, so a route cannot be derived from the entity by one pattern.
TEST(DictionaryTable, TextsAndRoutesFollowFromTheRow)
{
    struct Case {
        const char *entity;
        const char *listRoute;
        const char *detailRoute;
        const char *selectTitle;
        const char *hint;
        const char *addTitle;
        const char *editTitle;
        const char *viewTitle;
        const char *emptyNameMessage; // nullptr: an empty name passes
    } cases[] = {
        {"goods_base_category", "/client_goods_base_category_list", "/client_goods_base_category_detail", "选择分类",
         "分类名称", "新增分类", "编辑分类", "分类详情", "分类名称长度不能为空且不能大于50"},
        {"goods_base_material", "/client_goods_base_material_list", "/client_goods_base_material_detail", "选择面料",
         "面料名称", "新增面料", "编辑面料", "面料详情", "面料名称长度不能为空且不能大于300"},
        {"goods_base_color", "/client_goods_base_color_list", "/client_goods_base_color_detail", "选择颜色",
         "颜色编号、颜色名称", "新增颜色", "编辑颜色", "颜色详情", nullptr},
        {"goods_base_size_group", "/client_goods_base_size_group_list", "/client_goods_base_size_group_detail",
         "选择尺码组", "尺码组名称、尺码名称", "新增尺码组", "编辑尺码组", "尺码组详情", "尺码组名称长度不能为空且不能大于20"},
        {"goods_base_made_in", "/client_goods_base_made_in_list", "/client_goods_base_made_in_detail", "选择产地",
         "产地名称", "新增产地", "编辑产地", "产地详情", "产地名称长度不能为空且不能大于50"},
        {"goods_base_property", "/goods_base_property_list", "/goods_base_property_detail", "选择货品属性", "货品属性",
         "新增货品属性", "编辑货品属性", "货品属性详情", "货品属性名称长度不能为空且不能大于50"},
        {"goods_base_reserve1", "/goods_base_reserve1_list", "/goods_base_reserve1_detail", "选择折扣类别", "折扣类别",
         "新增折扣类别", "编辑折扣类别", "折扣类别详情", "折扣类别名称长度不能为空且不能大于50"},
        {"customer_base_category", "/client_customer_base_category_list", "/client_customer_base_category_detail",
         "选择分类", "分类名称", "新增分类", "编辑分类", "分类详情", "分类名称长度不能为空且不能大于50"},
        {"customer_base_tag", "/client_customer_base_tag_list", "/client_customer_base_tag_detail", "选择标签",
         "标签名称", "新增标签", "编辑标签", "标签详情", "标签名称长度不能为空且不能大于50"},
        {"customer_group", "/client_customer_group_list", "/client_customer_group_detail", "选择客户组", "客户组名称",
         "新增客户组", "编辑客户组", "客户组详情", "客户组名称长度不能为空且不能大于50"},
        {"customer_sort", "/client_customer_sort_list", "/client_customer_sort_detail", "选择客户类别", "客户类别名称",
         "新增客户类别", "编辑客户类别", "客户类别详情", "客户类别名称长度不能为空且不能大于50"},
        {"balance_account", "/client_balance_account_list", "/client_balance_account_detail", "选择付款方式",
         "付款方式名称", "新增付款方式", "编辑付款方式", "付款方式详情", "付款方式名称长度不能为空且不能大于50"},
        {"fee_item", "/client_fee_item_list", "/client_fee_item_detail", "选择费用项目", "费用项目名称", "新增费用项目",
         "编辑费用项目", "费用项目详情", "费用项目名称长度不能为空且不能大于50"},
        {"freight_mode", "/client_freight_mode_list", "/client_freight_mode_detail", "选择货运方式", "货运方式名称",
         "新增货运方式", "编辑货运方式", "货运方式详情", "货运方式名称长度不能为空且不能大于50"},
        {"region", "/client_region_list", "/client_region_detail", "选择区域", "区域名称", "新增区域", "编辑区域",
         "区域详情", "区域名称长度不能为空且不能大于50"},
        {"supplier_group", "/client_supplier_group_list", "/client_supplier_group_detail", "选择供应商组", "供应商组名称",
         "新增供应商组", "编辑供应商组", "供应商组详情", "供应商组名称长度不能为空且不能大于50"},
        {"return_mode", "/client_return_mode_list", "/client_return_mode_detail", "选择退货方式", "退货方式名称",
         "新增退货方式", "编辑退货方式", "退货方式详情", "退货方式名称长度不能为空且不能大于50"},
    };
    for (const Case &c : cases) {
        const DictionaryDef *d = dictionaryDef(QString::fromUtf8(c.entity));
        // The pointer is dereferenced in the lines that follow, so an entity absent from the table
        // has to end the test here.
        ASSERT_TRUE(d) << c.entity;
        EXPECT_EQ(d->listRoute(), c.listRoute);
        EXPECT_EQ(d->detailRoute(), c.detailRoute);
        EXPECT_EQ(d->selectTitle(), c.selectTitle) << c.entity;
        EXPECT_EQ(d->searchHint(), c.hint) << c.entity;
        if (d->kind == DictionaryDef::Kind::Server)
            continue; // the record texts of server rows come from their configuration
        EXPECT_EQ(d->addTitle(), c.addTitle) << c.entity;
        EXPECT_EQ(d->editTitle(), c.editTitle) << c.entity;
        EXPECT_EQ(d->viewTitle(), c.viewTitle) << c.entity;
        // Three blanks stand for an empty name: checkName() has to judge the text without its
        // surrounding blanks, not its raw length.
        const auto message = d->checkName(QStringLiteral("   "));
        if (c.emptyNameMessage) {
            ASSERT_TRUE(message.has_value()) << c.entity;
            EXPECT_EQ(*message, c.emptyNameMessage);
            // Both sides of the limit are tried: with nameMax 50, 51 letters are refused and 50
            // pass. The refusal for length is the same text as the one for an empty name, which is
            // why it is compared with message.
            EXPECT_EQ(d->checkName(QString(d->nameMax + 1, QLatin1Char('x'))), message) << c.entity;
            EXPECT_FALSE(d->checkName(QString(d->nameMax, QLatin1Char('x'))).has_value()) << c.entity;
        } else {
            EXPECT_FALSE(message.has_value()) << c.entity;
            // Colours accept an empty name, yet the length limit still holds: 21 letters are one
            // over 20, and the message is the usual one that also speaks of emptiness.
            EXPECT_EQ(d->checkName(QString(21, QLatin1Char('x'))), std::optional<QString>("颜色名称长度不能为空且不能大于20"));
        }
    }
    // An entity outside the table gives a null pointer, not a default row, so callers have to
    // check before they dereference.
    EXPECT_EQ(dictionaryDef(QStringLiteral("goods")), nullptr);
}

// ---------------------------------------------------------------- list bodies and headers

TEST_F(DictTest, EveryClassicListSendsItsBodyAndStateHeader)
{
    for (const DictionaryDef &d : classicDefs()) {
        const std::string method = d.entity.toStdString() + ".list";
        // The record is emptied for each dictionary, since the counts below expect exactly one
        // list request and one permission request from this start alone.
        sandbox().clearRequests();
        NameDictListPageState state(d);
        startAndWait(state);
        EXPECT_EQ(state.appTitle(), d.listTitle) << method;
        const auto first = bodies(sandbox(), method);
        ASSERT_EQ(first.size(), 1u) << method;
        // The whole body is compared as text, so the order of the keys counts as well as their
        // values. An ordinary list starts with state "1" as text and asks for 20 rows from offset
        // 0.
        EXPECT_EQ(first[0].dump(), R"({"filter":{"keywords":"","state":"1"},"limit":20,"offset":0,"reset":true,"rpttag":"",)"
                                   R"("nocolumns":true,"from":"corvane","orderby":[],"outfields":[],"app_id":")" +
                                       d.entity.toStdString() + R"("})")
            << method;
        // Two of the fixture's three rows are enabled; the third has state 0 and is held back by
        // the starting filter.
        EXPECT_EQ(state.rowCount(), 2) << method;
        const auto perms = sandbox().requests("app_user_perm.get");
        ASSERT_EQ(perms.size(), 1u);
        // Permissions are asked for under permAppId(), which comes from the row separately from
        // the entity used as app_id in the list body.
        EXPECT_EQ(rowText(perms[0].jsonBody(), "app_id"), d.permAppId());

        // 全部状态 sends no state; 未启用 sends "0" as text.
        struct Choice {
            int option;
            const char *filter;
            int rows;
        } choices[] = {{0, R"({"keywords":""})", 3}, {2, R"({"keywords":"","state":"0"})", 1}};
        // Option 0 drops the state key altogether and brings all 3 rows; option 2 asks for the
        // disabled ones and brings 1. Both are chosen on the same running list, one after the
        // other.
        for (const Choice &c : choices) {
            sandbox().clearRequests();
            state.chooseHeaderOption(0, c.option);
            // Both conditions are needed: before the request goes out the list may not be loading
            // yet, and once it is recorded the rows may still be on their way.
            ASSERT_TRUE(waitFor([&] { return !sandbox().requests(method).empty() && !state.isLoading(); })) << method;
            EXPECT_EQ(bodies(sandbox(), method).front()["filter"].dump(), c.filter) << method;
            EXPECT_EQ(state.rowCount(), c.rows) << method;
        }
    }
}

// The caller's filter is passed on with its own types: state stays the number 1, where the
// ordinary list sends "1" as text. The picker then appends keywords and the "_type_" mark after
// the caller's keys.
TEST_F(DictTest, ThePickerOfTheGoodsPageKeepsItsFilterAsNumbers)
{
    for (const DictionaryDef &d : classicDefs()) {
        const std::string method = d.entity.toStdString() + ".list";
        sandbox().clearRequests();
        Row args = Row::object();
        args["openType"] = 1;
        args["selectType"] = 0;
        args["selectedItems"] = Row::array({"2"});
        args["filter"] = Row::object({{"state", 1}});
        // A null title counts as no title, so the picker falls back to the dictionary's own
        // selectTitle().
        args["appTitle"] = nullptr;
        NameDictListPageState state(d);
        startAndWait(state, args);
        EXPECT_EQ(state.appTitle(), d.selectTitle()) << method;
        // Opened this way the list offers no header choices, so the state given by the caller
        // cannot be changed from there.
        EXPECT_TRUE(state.headerItems().empty()) << method;
        // Preselection goes by id: "2" from selectedItems matches the second loaded row.
        EXPECT_TRUE(state.isSelected(state.datas()[1])) << method;
        const auto first = bodies(sandbox(), method);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0]["filter"].dump(), R"({"state":1,"keywords":"","_type_":"select"})") << method;
    }
}

// The cases show how the two numbers work together. With openType 1, selectType 0 closes on the
// first tap, 1 toggles a row and waits for goBack(), and 2 keeps a row chosen when it is tapped
// again. openType 2 returns the differences from the preselection. Closing without a result leaves
// the caller's value alone, whereas "{}" reports that the choice was emptied.
TEST_F(DictTest, PickerResultsOverEveryRow)
{
    struct Case {
        const char *name;
        int openType;
        int selectType;
        std::vector<std::string> preselected;
        std::vector<int> taps;
        bool confirm;
        const char *result; // nullptr: no result (back); "nothing": closed without a result
    } cases[] = {
        {"tap returns the row", 1, 0, {}, {1}, false, "row 2"},
        {"preselected row not loaded: the caller keeps its value", 1, 1, {"9"}, {}, true, "nothing"},
        {"preselected row deselected", 1, 1, {"1"}, {0}, true, "{}"},
        {"preselected row kept", 1, 1, {"2"}, {}, true, "row 2"},
        {"single choice tapped twice", 1, 1, {}, {0, 0}, true, "{}"},
        {"only selected", 1, 2, {}, {0, 0}, true, "row 1"},
        {"several", 2, 0, {"1"}, {0, 1}, true, R"({"selected":{"2":"row"},"removed":{"1":true}})"},
        {"back", 1, 1, {}, {0}, false, nullptr},
    };
    for (const DictionaryDef &d : classicDefs()) {
        for (const Case &c : cases) {
            // Calls from the case before are dropped, because the check below allows exactly one
            // pop per case.
            nav.clear();
            Row args = Row::object();
            args["openType"] = c.openType;
            args["selectType"] = c.selectType;
            args["selectedItems"] = Row(c.preselected);
            NameDictListPageState state(d);
            startAndWait(state, args);
            // A tap is an index into the loaded rows, not an id. In the "several" case tap 0
            // deselects the preselected row 1 and tap 1 selects row 2, which gives one entry in
            // removed and one in selected.
            for (int t : c.taps)
                state.tapItem(t);
            // goBack() is what hands over the choice in the cases that confirm. The first case
            // needs no confirmation, since its tap has already closed the page.
            if (c.confirm)
                state.goBack();
            std::vector<RecordingNavigator::Call> pops;
            for (const auto &call : nav.calls())
                if (call.kind == "pop")
                    pops.push_back(call);
            const std::string where = d.entity.toStdString() + ": " + c.name;
            // A tap that was not confirmed must not close the page, so there is no result to look
            // at.
            if (!c.result) {
                EXPECT_TRUE(pops.empty()) << where;
                continue;
            }
            ASSERT_EQ(pops.size(), 1u) << where;
            const std::string expected = c.result;
            // The page did close here, but with no value at all. This has to be told apart from an
            // empty object, which is a result.
            if (expected == "nothing") {
                EXPECT_FALSE(pops[0].result.has_value()) << where;
                continue;
            }
            ASSERT_TRUE(pops[0].result.has_value()) << where;
            const Row &r = *pops[0].result;
            // The returned row carries further fields, such as created_at, so only its id and name
            // are compared.
            if (expected == "row 1" || expected == "row 2") {
                EXPECT_EQ(rowText(r, "id"), expected == "row 1" ? "1" : "2") << where;
                EXPECT_EQ(rowText(r, "name"), expected == "row 1" ? "大红" : "藏青") << where;
            } else if (c.openType == 2) {
                // The expected text of this case merely writes "row" in place of the full record,
                // so the parts are checked one by one instead of comparing the dump.
                EXPECT_EQ(r["selected"].size(), 1u) << where;
                EXPECT_EQ(rowText(r["selected"]["2"], "name"), "藏青") << where;
                EXPECT_EQ(r["removed"].dump(), R"({"1":true})") << where;
            } else {
                EXPECT_EQ(r.dump(), expected) << where;
            }
        }
    }
}

// ---------------------------------------------------------------- record pages

TEST_F(DictTest, EveryClassicRecordSavesItsFieldsInOrderAndTellsItsList)
{
    // The path is the same for each Classic dictionary: a running list, a new record opened with
    // that list's token, a save, then an edit of the record just saved. The list has to outlive
    // the page's saves, since the notices are read from it.
    for (const DictionaryDef &d : classicDefs()) {
        const std::string entity = d.entity.toStdString();
        NameDictListPageState list(d);
        startAndWait(list);
        sandbox().clearRequests();
        NameDictRecordPageState page(d);
        // An empty id opens a new record, which starts editable and with state 1, that is,
        // enabled.
        runTask(page.open(recordArgs(QString(), &list)));
        EXPECT_EQ(page.pageTitle(), d.addTitle()) << entity;
        EXPECT_EQ(page.state, 1) << entity;
        EXPECT_TRUE(page.editable) << entity;

        page.setFieldValue(QStringLiteral("name"), QStringLiteral("  新名  "));
        // A size group refuses to save without sizes, so it gets one here; other dictionaries have
        // no such list.
        if (d.hasSizes())
            page.addSize(QStringLiteral("XL"));
        if (d.hasCode())
            page.setFieldValue(QStringLiteral("code"), QStringLiteral(" XM "));
        EXPECT_TRUE(runTask(page.runAction("save"))) << entity;
        const auto adds = bodies(sandbox(), entity + ".add");
        ASSERT_EQ(adds.size(), 1u) << entity;
        // There are four body shapes, by what the row carries: a code, sizes, two colours, or just
        // the name. The blanks around "  新名  " and " XM " are gone in each, and "fields" lists the
        // keys in the same order as "data".
        const std::string expected =
            d.hasCode()    ? R"({"appkey":"corvane","fields":["code","name","state"],"data":{"code":"XM","name":"新名","state":1}})"
            : d.hasSizes() ? R"({"appkey":"corvane","fields":["name","sizes","state"],"data":{"name":"新名","sizes":["XL"],"state":1}})"
            : d.colourFields
                ? R"({"appkey":"corvane","fields":["name","background_color","foreground_color","state"],)"
                  R"("data":{"name":"新名","background_color":"","foreground_color":"","state":1}})"
                : R"({"appkey":"corvane","fields":["name","state"],"data":{"name":"新名","state":1}})";
        EXPECT_EQ(adds[0].dump(), expected) << entity;
        // A successful save turns the same page from adding to viewing, without opening it again.
        EXPECT_EQ(page.pageTitle(), d.viewTitle()) << entity;
        // Type 0 marks an added record. The fixture has ids 1 to 3, so the sandbox gives the new
        // one id 4.
        EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0) << entity;
        EXPECT_EQ(rowText(list.detailChangeData(), "id"), "4") << entity;

        // Editing it again posts ".set" with the id.
        EXPECT_TRUE(runTask(page.runAction("edit")));
        // The state is a plain member of the page, not a form field, and goes out as the number 0.
        page.state = 0;
        EXPECT_TRUE(runTask(page.runAction("save"))) << entity;
        const auto sets = bodies(sandbox(), entity + ".set");
        ASSERT_EQ(sets.size(), 1u) << entity;
        // For ".set" the id stands at the top of the body, beside "data" and not inside it.
        EXPECT_EQ(rowText(sets[0], "id"), "4") << entity;
        EXPECT_EQ(sets[0]["data"]["state"], 0) << entity;
    }
}

// A colour exists in two forms: the stored text, which keeps the alpha pair, and the colour read
// from it, which is always opaque. The picks are written as #rrggbbaa with alpha last: QColor(171,
// 205, 239, 0) becomes ab, cd, ef, 00, and an alpha of 128 becomes 80.
TEST_F(DictTest, CategoriesAndTagsPickTheirColoursOnlyWhileEditing)
{
    struct Pick {
        QColor colour;
        const char *text;
    } picks[] = {
        {QColor(255, 0, 0), "#ff0000ff"},
        {QColor(1, 2, 3, 15), "#0102030f"},
        {QColor(171, 205, 239, 0), "#abcdef00"},
        {QColor(0, 0, 0, 128), "#00000080"},
    };
    const QString bg = QStringLiteral("background_color");
    const QString fg = QStringLiteral("foreground_color");
    for (const char *entity : {"customer_base_category", "customer_base_tag"}) {
        const DictionaryDef &d = *dictionaryDef(QString::fromUtf8(entity));
        ASSERT_TRUE(d.colourFields) << entity;
        // These rows replace the fixture's. The first has no foreground key at all, the second an
        // unreadable background and a null foreground, so absent, null and bad values are all met.
        sandbox().setRows(entity, sandbox::json::parse(R"([
            {"id": "1", "name": "VIP", "state": 1, "background_color": "#11223300"},
            {"id": "2", "name": "旧", "state": 0, "background_color": "不是颜色", "foreground_color": null}])"));
        NameDictListPageState list(d);
        startAndWait(list);
        NameDictRecordPageState page(d);
        runTask(page.open(recordArgs(QStringLiteral("1"), &list)));
        EXPECT_EQ(page.formFields(), (QStringList{"name", "background_color", "foreground_color", "created_at"}));
        EXPECT_EQ(page.colourText(bg), "#11223300") << entity;
        EXPECT_EQ(page.colourText(fg), "") << entity;
        // The stored colour is read opaque: its alpha pair counts for nothing.
        ASSERT_TRUE(page.storedColour(bg).has_value());
        // "#11223300" would be fully transparent if its last pair were used; reading it as alpha
        // 255 keeps the colour visible.
        EXPECT_EQ(page.storedColour(bg)->rgba(), qRgba(0x11, 0x22, 0x33, 255)) << entity;
        EXPECT_FALSE(page.storedColour(fg).has_value());

        // Viewing: a pick changes nothing.
        page.pickColour(bg, Qt::blue);
        EXPECT_EQ(page.colourText(bg), "#11223300") << entity;

        EXPECT_TRUE(runTask(page.runAction("edit")));
        for (const Pick &p : picks) {
            // One editing session takes all four picks, each replacing the one before. A pick is
            // written to page.data at once, not only when the record is saved.
            page.pickColour(fg, p.colour);
            EXPECT_EQ(page.colourText(fg), p.text) << entity;
            EXPECT_EQ(rowText(page.data, "foreground_color"), p.text) << entity;
            ASSERT_TRUE(page.storedColour(fg).has_value());
            EXPECT_EQ(page.storedColour(fg)->alpha(), 255);
            // QColor::rgb() reports an opaque value whatever the alpha is, so this compares red,
            // green and blue alone.
            EXPECT_EQ(page.storedColour(fg)->rgb(), p.colour.rgb()) << entity;
        }
        // Cancel reloads the stored colours.
        EXPECT_TRUE(runTask(page.runAction("cancel")));
        EXPECT_FALSE(page.editable);
        // The last pick, "#00000080", is dropped, and the field is empty again as in the stored
        // row.
        EXPECT_EQ(page.colourText(fg), "") << entity;
        EXPECT_EQ(page.colourText(bg), "#11223300") << entity;

        // A saved pick goes out as shown, beside the untouched colour.
        EXPECT_TRUE(runTask(page.runAction("edit")));
        // Alpha 10 is 0a in hex, which gives the "#ffffff0a" expected in the saved body.
        page.pickColour(fg, QColor(255, 255, 255, 10));
        sandbox().clearRequests();
        EXPECT_TRUE(runTask(page.runAction("save")));
        const auto sets = bodies(sandbox(), std::string(entity) + ".set");
        ASSERT_EQ(sets.size(), 1u) << entity;
        // The untouched background goes out with its original 00 pair, although it is shown
        // opaque: saving uses the stored text, not the colour read from it.
        EXPECT_EQ(sets[0]["data"].dump(),
                  R"({"name":"VIP","background_color":"#11223300","foreground_color":"#ffffff0a","state":1})");

        // An unreadable stored colour stays as text with no colour behind it.
        NameDictRecordPageState old(d);
        runTask(old.open(recordArgs(QStringLiteral("2"), nullptr)));
        EXPECT_EQ(old.colourText(bg), "不是颜色");
        // The text is kept so that the record still shows what is stored, while callers that want
        // a colour have to handle the empty optional.
        EXPECT_FALSE(old.storedColour(bg).has_value());
        // A new record empties both colours, also after showing one that had them.
        EXPECT_TRUE(runTask(page.runAction("add")));
        EXPECT_EQ(page.colourText(bg), "");
        EXPECT_EQ(page.colourText(fg), "");
        EXPECT_FALSE(page.storedColour(bg).has_value());
    }
}

// The limits differ by dictionary: 300 letters pass for materials and 301 do not, 50 pass for
// payment accounts, and an empty name passes for colours only. Blanks around a real name, as in "
// 常客 ", do no harm.
TEST_F(DictTest, AnInvalidNameSendsNothingAndShowsTheRowsMessage)
{
    struct Case {
        const char *entity;
        QString name;
        bool sent;
    } cases[] = {
        {"goods_base_category", QStringLiteral("   "), false},
        {"goods_base_category", QString(51, QLatin1Char('a')), false},
        {"goods_base_material", QString(300, QLatin1Char('a')), true},
        {"goods_base_material", QString(301, QLatin1Char('a')), false},
        {"goods_base_color", QString(), true},
        {"goods_base_color", QString(21, QLatin1Char('a')), false},
        {"goods_base_size_group", QString(21, QLatin1Char('a')), false},
        {"region", QStringLiteral("  "), false},
        {"customer_group", QString(51, QLatin1Char('a')), false},
        {"balance_account", QString(50, QLatin1Char('a')), true},
        {"customer_base_tag", QStringLiteral(" 常客 "), true},
    };
    for (const Case &c : cases) {
        const DictionaryDef *d = dictionaryDef(QString::fromUtf8(c.entity));
        ASSERT_TRUE(d);
        sandbox().clearRequests();
        NameDictRecordPageState page(*d);
        runTask(page.open(recordArgs(QString(), nullptr)));
        page.setFieldValue(QStringLiteral("name"), c.name);
        runTask(page.runAction("save"));
        EXPECT_EQ(sandbox().requests(std::string(c.entity) + ".add").size(), c.sent ? 1u : 0u)
            << c.entity << " " << c.name.size();
        // The page leaves editing only when the save went through. After a refused name it stays
        // editable, so the input can be corrected.
        EXPECT_EQ(page.editable, !c.sent) << c.entity;
    }
}

// A notice reaches a list only if the list that opened the page belongs to the same dictionary.
// The second half follows one page through loading, adding and the return to its list, where each
// notice replaces the one before.
TEST_F(DictTest, NoticesReachOnlyTheDictionarysOwnList)
{
    const DictionaryDef &category = *dictionaryDef(QStringLiteral("goods_base_category"));
    const DictionaryDef &colour = *dictionaryDef(QStringLiteral("goods_base_color"));
    NameDictListPageState categoryList(category);
    NameDictListPageState colourList(colour);
    startAndWait(categoryList);
    startAndWait(colourList);

    // Opened by the colour list, the category page tells nobody.
    {
        NameDictRecordPageState page(category);
        runTask(page.open(recordArgs(QStringLiteral("1"), &colourList)));
        // The name proves that the record did load, so the silence checked next is not just the
        // result of a failed read.
        EXPECT_EQ(page.getFieldValue(QStringLiteral("name")), "大红");
        EXPECT_TRUE(colourList.detailChangeData().empty());
    }
    // Opened by its own list it reports type 1 after loading an existing record...
    NameDictRecordPageState page(category);
    runTask(page.open(recordArgs(QStringLiteral("1"), &categoryList)));
    // Loading an existing record sends type 1 together with the loaded row under "data".
    EXPECT_EQ(rowInt(categoryList.detailChangeData(), "type"), 1);
    EXPECT_EQ(rowText(rowValue(categoryList.detailChangeData(), "data"), "name"), "大红");
    // ...and type 0 once it has added a record with "新增", so the list requeries and shows it.
    EXPECT_TRUE(runTask(page.runAction("add")));
    EXPECT_EQ(page.pageTitle(), "新增分类");
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("外套"));
    EXPECT_TRUE(runTask(page.runAction("save")));
    EXPECT_EQ(rowInt(categoryList.detailChangeData(), "type"), 0);
    EXPECT_EQ(rowText(categoryList.detailChangeData(), "id"), "4");
    // The list requeries on return even with the option off.
    sandbox().setOption("list_requery_when_detailback", "false");
    // Options read earlier are cached, so the cache is emptied; otherwise the "false" just set
    // might never be read.
    OptionUtil::_options.clear();
    sandbox().clearRequests();
    runTask(categoryList.detailBack());
    ASSERT_TRUE(waitFor([&] { return !categoryList.isLoading(); }));
    // The pending type 0 notice outweighs the option: the added record is not in the loaded rows,
    // so the list has to ask again.
    EXPECT_EQ(sandbox().requests("goods_base_category.list").size(), 1u);
    // The two enabled rows plus the new 外套. The disabled row stays out, as the list still filters
    // by state.
    EXPECT_EQ(categoryList.rowCount(), 3);
}

// Each odd form has a defined reading. A state given as text is turned into a number, and a
// missing one counts as 0. "2024-05-01T08:30:00+08:00" loses the T and the offset, a date that
// cannot be read is shown as it stands, and null becomes empty text.
TEST_F(DictTest, AStateOrDateInAnotherFormStillOpensTheRecord)
{
    struct Case {
        const char *id;
        int state;
        const char *created;
    } cases[] = {{"1", 1, "2024-05-01 08:30:00"}, {"2", 0, "去年"}, {"3", 0, ""}, {"4", 1, "2024-05-01 08:30:00"}};
    for (const char *entity : {"goods_base_season", "region"}) {
        sandbox().setRows(entity, sandbox::json::parse(R"([
            {"id": "1", "name": "春", "state": "1", "created_at": "2024-05-01T08:30:00+08:00"},
            {"id": "2", "name": "夏", "created_at": "去年"},
            {"id": "3", "name": "秋", "state": "0", "created_at": null},
            {"id": "4", "name": "冬", "state": 1, "created_at": "2024-05-01 08:30:00+08:00"}])"));
        const DictionaryDef &d = *dictionaryDef(QString::fromUtf8(entity));
        for (const Case &c : cases) {
            NameDictRecordPageState page(d);
            runTask(page.open(recordArgs(QString::fromUtf8(c.id), nullptr)));
            EXPECT_EQ(page.pageTitle(), d.viewTitle()) << entity << c.id;
            EXPECT_EQ(page.state, c.state) << entity << c.id;
            EXPECT_EQ(page.getFieldValue(QStringLiteral("created_at")), c.created) << entity << c.id;
        }
    }
    EXPECT_EQ(dictionaryDef(QStringLiteral("region"))->viewTitle(), "区域详情");
    // None of these forms counts as an error, so no message may appear.
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DictTest, ASizeGroupKeepsItsNameOnceSaved)
{
    const DictionaryDef &group = *dictionaryDef(QStringLiteral("goods_base_size_group"));
    NameDictRecordPageState page(group);
    runTask(page.open(recordArgs(QString(), nullptr)));
    auto name = page.formFieldModelByField(QStringLiteral("name"));
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->readOnly.value_or(false));
    // The field's own limit is the same 20 that the name check uses for size groups.
    EXPECT_EQ(name->maxLength, 20);
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("童装码"));
    // Without sizes nothing is saved.
    EXPECT_TRUE(runTask(page.runAction("save")));
    // runAction() returned true although the save was refused, so its result does not tell whether
    // anything was stored. The absent request, the toast and the page still being editable do.
    EXPECT_TRUE(sandbox().requests("goods_base_size_group.add").empty());
    EXPECT_TRUE(ui.overlay.toasts().contains("尺码明细不能为空"));
    EXPECT_TRUE(page.editable);
    EXPECT_EQ(page.addSize(QStringLiteral("110")), SizeListModel::Added::Added);
    EXPECT_EQ(page.addSize(QStringLiteral("120")), SizeListModel::Added::Added);
    // The sizes are 110 and 120 at this point; moving index 1 to 0 puts 120 first, and the saved
    // body has to keep that order.
    page.moveSize(1, 0);
    EXPECT_TRUE(runTask(page.runAction("save")));
    // The record was not emptied after the refused attempt, so a count of one also covers that
    // attempt.
    ASSERT_EQ(sandbox().requests("goods_base_size_group.add").size(), 1u);
    EXPECT_EQ(sandbox().requests("goods_base_size_group.add")[0].jsonBody()["data"].dump(),
              R"({"name":"童装码","sizes":["120","110"],"state":1})");
    EXPECT_TRUE(runTask(page.runAction("edit")));
    // The model is fetched again because the one above described the name of a new record; the
    // rules for a saved record are different.
    name = page.formFieldModelByField(QStringLiteral("name"));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->readOnly.value_or(false));
    // A name that can no longer be changed needs no check, so the field carries no validator.
    EXPECT_FALSE(name->validatorFunc);
    // The sizes as loaded are edited and sent with the id; nothing changes while viewing.
    EXPECT_EQ(page.sizes().sizes(), (QStringList{"120", "110"}));
    // From 120, 110 the first is removed and 130 is appended, which leaves 110, 130 for the body
    // below.
    page.removeSize(QStringLiteral("120"));
    EXPECT_EQ(page.addSize(QStringLiteral("130")), SizeListModel::Added::Added);
    EXPECT_TRUE(runTask(page.runAction("save")));
    const auto sets = sandbox().requests("goods_base_size_group.set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].jsonBody().dump(),
              R"({"appkey":"corvane","fields":["name","sizes","state"],"data":{"name":"童装码","sizes":["110","130"],"state":1},"id":"4"})");
    EXPECT_FALSE(page.editable);
    page.removeSize(QStringLiteral("110"));
    // While viewing, addSize() answers Blank even for real text such as "140", and removeSize()
    // does nothing. Blank therefore means "not added", not necessarily "empty input".
    EXPECT_EQ(page.addSize(QStringLiteral("140")), SizeListModel::Added::Blank);
    EXPECT_EQ(page.sizes().sizes(), (QStringList{"110", "130"}));
}

// The steps run on one model, each starting from the list the step before left behind, so
// inserting or reordering a step changes what the later ones expect. Sizes are compared exactly: a
// second "M" is refused while " M" is a different size, yet text made of blanks alone is refused.
TEST(SizeListModel, AddRemoveMoveAndReadFromRows)
{
    struct Step {
        const char *op; // "add", "remove", "move"
        QString text;
        int from;
        int to;
        bool changed;
        QStringList after;
    } steps[] = {
        {"add", "S", 0, 0, true, {"S"}},
        {"add", "M", 0, 0, true, {"S", "M"}},
        {"add", "L", 0, 0, true, {"S", "M", "L"}},
        {"add", "M", 0, 0, false, {"S", "M", "L"}},
        {"add", " M", 0, 0, true, {"S", "M", "L", " M"}},
        {"add", "   ", 0, 0, false, {"S", "M", "L", " M"}},
        {"add", "", 0, 0, false, {"S", "M", "L", " M"}},
        {"remove", " M", 0, 0, true, {"S", "M", "L"}},
        {"remove", "XL", 0, 0, false, {"S", "M", "L"}},
        {"move", {}, 0, 2, true, {"M", "L", "S"}},
        {"move", {}, 2, 0, true, {"S", "M", "L"}},
        {"move", {}, 1, 3, false, {"S", "M", "L"}},
        {"move", {}, -1, 0, false, {"S", "M", "L"}},
    };
    SizeListModel model;
    for (const Step &s : steps) {
        bool changed = false;
        // The operation names are plain char pointers; wrapping them compares the text, where ==
        // on the pointers would compare addresses.
        if (QLatin1String(s.op) == QLatin1String("add"))
            changed = model.add(s.text) == SizeListModel::Added::Added;
        else if (QLatin1String(s.op) == QLatin1String("remove"))
            changed = model.remove(s.text);
        else
            changed = model.move(s.from, s.to);
        // A move takes the size out and puts it at the target index: 0 to 2 turns S, M, L into M,
        // L, S. An index outside 0 to 2, such as 3 or -1, changes nothing and returns false.
        EXPECT_EQ(changed, s.changed) << s.op << " " << s.text.toStdString() << s.from << s.to;
        EXPECT_EQ(model.sizes(), s.after) << s.op << " " << s.text.toStdString();
    }
    EXPECT_EQ(model.toRow().dump(), R"(["S","M","L"])");

    // A stored value may be an array of texts, an array of objects whose "name" is the size, or a
    // string that itself contains a JSON array. Anything else, a single object included, reads as
    // no sizes and raises no error.
    struct Read {
        const char *json;
        QStringList sizes;
    } reads[] = {
        {R"(["S","M"])", {"S", "M"}},
        {R"([{"id":"1","name":"28"},{"id":"2","name":"29"}])", {"28", "29"}},
        {R"("[\"39\",\"40\"]")", {"39", "40"}},
        {R"("not a list")", {}},
        {R"(null)", {}},
        {R"({"name":"S"})", {}},
    };
    for (const Read &r : reads)
        EXPECT_EQ(SizeListModel::fromValue(Row::parse(r.json)), r.sizes) << r.json;
}

// Server dictionaries follow the same rule as the Classic ones: only a list of the same dictionary
// is told. The last part covers the lifetime, where a reply arrives for a page that no longer
// exists.
TEST_F(DictTest, ServerRecordsTellOnlyTheirOwnListAndLateLoadsNobody)
{
    const DictionaryDef &property = *dictionaryDef(QStringLiteral("goods_base_property"));
    const DictionaryDef &nature = *dictionaryDef(QStringLiteral("goods_base_xingzhi"));
    sandbox().setConfig("goods_base_property_detail_ui.get", sandbox::json::parse(R"({
        "canUpdateListDataWhenReload": true, "formFieldsGrouped": true, "fromGroupFieldsList": [["name"]],
        "fieldsConfig": {"name": {"labelText": "名称"}}, "saveFieldMaps": [{"field": "name", "type": 1}]})"));
    NameDictServerListPageState propertyList(property);
    NameDictServerListPageState natureList(nature);
    startAndWait(propertyList);
    startAndWait(natureList);
    {
        NameDictServerRecordPageState page(property);
        runTask(page.open(recordArgs(QStringLiteral("1"), &natureList)));
        // The record has loaded, so the empty notice checked next comes from the list being
        // another dictionary's.
        EXPECT_EQ(rowText(page.data, "name"), "大红");
        EXPECT_TRUE(natureList.detailChangeData().empty());
    }
    {
        NameDictServerRecordPageState page(property);
        runTask(page.open(recordArgs(QStringLiteral("1"), &propertyList)));
        EXPECT_EQ(rowInt(propertyList.detailChangeData(), "type"), 1);
    }

    // A load that ends after its page has gone tells the list nothing.
    NameDictListPageState list(*dictionaryDef(QStringLiteral("goods_base_unit")));
    startAndWait(list);
    sandbox::Fault slow;
    // The delay leaves time to destroy the page between its request and the reply.
    slow.delayMs = 300;
    sandbox().setFault(sandbox::Server::Client, "goods_base_unit.get", slow);
    // The page is made on the heap so that it can be deleted in the middle of its load.
    auto *page = new NameDictRecordPageState(list.def());
    // The load is started without waiting; runTask() would return only after the reply, too late
    // for this case.
    RecordPageState::start(page->open(recordArgs(QStringLiteral("1"), &list)));
    // The request has to have reached the sandbox first, or the page would be gone before there
    // was any load to outlive it.
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("goods_base_unit.get").empty(); }));
    // endLife() runs while the object still exists, and only then is it deleted, with the load
    // still pending.
    page->endLife();
    delete page;
    // The wait has to be longer than the 300 ms delay. With a shorter one the check would pass
    // simply because the reply had not come yet.
    testsupport::spin(500);
    EXPECT_TRUE(list.detailChangeData().empty());
}

TEST_F(DictTest, AFailedReadOfTheRequeryOptionOnReturnIsShown)
{
    NameDictListPageState list(*dictionaryDef(QStringLiteral("goods_base_year")));
    startAndWait(list);
    // The list has just started and may have left options in the cache; without this the return
    // might not read the option and would never meet the fault.
    OptionUtil::_options.clear();
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", fault);
    sandbox().clearRequests();
    runTask(list.detailBack());
    EXPECT_TRUE(ui.overlay.toasts().contains("选项读取失败")) << ui.overlay.toasts().join('|').toStdString();
    // When the option cannot be read, the list does not requery: the error is shown and the two
    // loaded rows stay as they are.
    EXPECT_TRUE(sandbox().requests("goods_base_year.list").empty());
    EXPECT_EQ(list.rowCount(), 2);
}

// The reply counts as a success but brings no id, so the page cannot go on to show the new record.
// It tells the list, stops editing and closes instead.
TEST_F(DictTest, AnAddReplyWithoutIdLeavesTheServerRecordOnceAndTellsTheList)
{
    const DictionaryDef &discount = *dictionaryDef(QStringLiteral("goods_base_reserve1"));
    // saveFieldMaps decides what is sent: name and state are listed, so the body's "data" holds
    // exactly those two.
    sandbox().setConfig("goods_base_reserve1_detail_ui.get", sandbox::json::parse(R"({
        "formFieldsGrouped": true, "fromGroupFieldsList": [["name"]],
        "fieldsConfig": {"name": {"labelText": "名称"}},
        "saveFieldMaps": [{"field": "name", "type": 1}, {"field": "state", "type": 1}]})"));
    NameDictServerListPageState list(discount);
    startAndWait(list);
    NameDictServerRecordPageState page(discount);
    runTask(page.open(recordArgs(QString(), &list)));
    ASSERT_TRUE(page.editable);
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("七折"));
    sandbox::Fault reply;
    // Code 0 with an empty object is a successful reply without an id. It is given once, so a
    // second add would get the sandbox's ordinary answer and show up in the count below.
    reply.errcode = 0;
    reply.data = sandbox::json::object();
    reply.times = 1;
    sandbox().setFault(sandbox::Server::Client, "goods_base_reserve1.add", reply);
    // Earlier navigation is dropped, so the pop found at the end belongs to the saves.
    nav.clear();
    runTask(page.runAction("save"));
    runTask(page.runAction("save")); // a second press finds nothing to save
    EXPECT_EQ(sandbox().requests("goods_base_reserve1.add").size(), 1u);
    EXPECT_EQ(sandbox().requests("goods_base_reserve1.add")[0].jsonBody()["data"].dump(), R"({"name":"七折","state":1})");
    EXPECT_FALSE(page.editable);
    // The list is told of an addition even though the id is unknown.
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().kind, "pop");
}

TEST_F(DictTest, EachServerDictionaryKeepsItsSortChoiceUnderItsOwnKey)
{
    for (const DictionaryDef &d : dictionaryDefs()) {
        if (d.kind != DictionaryDef::Kind::Server)
            continue;
        const std::string entity = d.entity.toStdString();
        // Both sort fields come from the server's configuration, which is read under the entity's
        // own "_ui.get" method and so has to be set before the list starts.
        sandbox().setConfig(entity + "_ui.get", sandbox::json::parse(R"({"orderby": [{"field": "code", "name": "编号"},
                                                                           {"field": "name", "name": "名称"}]})"));
        NameDictServerListPageState state(d);
        startAndWait(state);
        ASSERT_EQ(state.orderItems().size(), 2) << entity;
        // Requests are not cleared here, so the count before the tap is what tells the new query
        // from the one made at the start.
        const size_t before = sandbox().requests(entity + ".list").size();
        // Index 1 is the "name" field; its first tap sends order 1.
        state.tapOrderItem(1);
        ASSERT_TRUE(waitFor([&] { return sandbox().requests(entity + ".list").size() > before && !state.isLoading(); }));
        EXPECT_EQ(sandbox().requests(entity + ".list").back().jsonBody()["orderby"].dump(), R"([{"field":"name","order":1}])");
        // The key is built around the entity, for example "_goods_base_property_orderitem_", so a
        // choice made in one dictionary does not carry over to the next one in this loop.
        EXPECT_EQ(LocalStore::instance().value(QStringLiteral("_") + d.entity + QStringLiteral("_orderitem_")).dump(),
                  R"({"name":1})")
            << entity;
        // Each list is disposed of before its turn in the loop ends and the object is destroyed.
        state.dispose();
    }
}
