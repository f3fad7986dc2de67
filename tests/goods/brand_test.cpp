// The brand list and record page against the sandbox: first requests per mode, card texts, the
// picker's results, the record's save bodies with and without a logo, the name check and the
// change notices.
#include "goods_fixture.h"

#include "pages/client/goods/brand/brand_pages.h"

using namespace goodstest;
using testsupport::runTask;

// Drives the brand list and the brand record page as plain state objects against the sandbox
// server, then reads back what they sent and what they show. A list is started with its page
// arguments and waited for; a record is opened by id, or with an empty id for a new brand, and is
// often handed the list. Saving or deleting then leaves a change notice in that list's
// detailChangeData. The request log is shared by everything in a test, so it is cleared just
// before the step whose requests are checked.
TEST_F(GoodsTest, BrandListFirstRequestPerMode)
{
    // The filters are compared as text, so key order and value type count: the goods picker's own
    // filter comes first with state as the number 1, while browsing sends "1" as a string. The row
    // counts show the filter at work: 2 enabled brands, 1 disabled, and 3 when the header picker
    // sends no state.
    struct Case {
        const char *name;
        const char *args;
        const char *title;
        bool header;
        const char *filter;
        int rows;
    } cases[] = {
        {"browse", "{}", "品牌管理", true, R"({"keywords":"","state":"1"})", 2},
        {"browse, disabled ones", R"({"state": "0"})", "品牌管理", true, R"({"keywords":"","state":"0"})", 1},
        {"goods record picker", R"({"openType": 1, "selectType": 0, "selectedItems": [], "filter": {"state": 1}, "appTitle": null})",
         "选择品牌", false, R"({"state":1,"keywords":"","_type_":"select"})", 2},
        {"header picker", R"({"openType": 1, "selectType": 1, "selectedItems": ["^#_all_#^"], "filter": {}})", "选择品牌",
         false, R"({"keywords":"","_type_":"select"})", 3},
    };
    for (const Case &c : cases) {
        // Cleared before the state starts, so that the one brand.list found below is this case's
        // first load.
        sandbox().clearRequests();
        BrandListPageState state;
        startAndWait(state, Row::parse(c.args));
        EXPECT_EQ(state.appTitle(), c.title) << c.name;
        EXPECT_EQ(state.showDropDownHeader(), c.header) << c.name;
        const auto sent = bodies("brand.list");
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].dump(), std::string(R"({"filter":)") + c.filter +
                                      R"(,"limit":20,"offset":0,"reset":true,"rpttag":"","nocolumns":true,"from":"corvane",)"
                                      R"("orderby":[],"outfields":[],"app_id":"brand"})")
            << c.name;
        EXPECT_EQ(state.rowCount(), c.rows) << c.name;
        // The "^#_all_#^" handed to the header picker may stay among the selected ids, but it must
        // not mark the first row.
        EXPECT_TRUE(state.selectedIds().isEmpty() || !state.isRowSelected(0)) << c.name;
    }
}

TEST_F(GoodsTest, BrandCardsShowRemarkAndDisabledTag)
{
    BrandListPageState state;
    // The all marker lifts the default state filter, so the disabled brand comes too and 3 rows
    // arrive instead of 2.
    startAndWait(state, Row::parse(R"({"state": "^#_all_#^"})"));
    ASSERT_EQ(state.rowCount(), 3);
    EXPECT_EQ(state.itemSubTitle(state.datas()[0]), "主品牌");
    EXPECT_EQ(state.itemSubTitle(state.datas()[1]), "");
    EXPECT_EQ(state.itemSubTitle(state.datas()[2]), "");
    EXPECT_TRUE(state.itemTrailingTags(state.datas()[0]).isEmpty());
    // The third card is the disabled one and carries a single tag, where the enabled first card
    // has none.
    const QList<ListCardTag> tags = state.itemTrailingTags(state.datas()[2]);
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0].text, "未启用");
    EXPECT_TRUE(state.itemShowsPicture());
}

TEST_F(GoodsTest, BrandAddRightAndIgnoredPermissions)
{
    // A right counts when it is the boolean true: "add": 1 gives no button, and neither does a
    // null reply. With ignorePerm the rights are not asked for at all, hence 0 requests, and the
    // button stays hidden even for an admin.
    struct Case {
        const char *perm;
        const char *args;
        bool add;
        size_t permRequests;
    } cases[] = {
        {R"({"isadmin": true})", "{}", true, 1},
        {R"({"isadmin": false, "add": true})", "{}", true, 1},
        {R"({"isadmin": false, "add": 1})", "{}", false, 1},
        {"null", "{}", false, 1},
        {R"({"isadmin": true})", R"({"ignorePerm": true})", false, 0},
    };
    for (const Case &c : cases) {
        // Set before the state starts, because the rights are fetched during its start.
        sandbox().setPerm("app_brand", Row::parse(c.perm));
        sandbox().clearRequests();
        BrandListPageState state;
        startAndWait(state, Row::parse(c.args));
        EXPECT_EQ(state.showAddAction(), c.add) << c.perm << c.args;
        EXPECT_EQ(sandbox().requests("app_user_perm.get").size(), c.permRequests) << c.perm;
    }
}

TEST_F(GoodsTest, BrandPickerResults)
{
    // Single choice by tap: the row at once.
    {
        BrandListPageState state;
        startAndWait(state, Row::parse(R"({"openType": 1, "selectType": 0})"));
        EXPECT_FALSE(state.needsConfirm());
        // Without a confirm step the tap itself closes the page, so the pop and its row must be
        // there right after it.
        state.tapItem(1);
        ASSERT_FALSE(nav.calls().empty());
        EXPECT_EQ(nav.calls().back().kind, "pop");
        ASSERT_TRUE(nav.calls().back().result);
        EXPECT_EQ(rowText(*nav.calls().back().result, "name"), "风信");
    }
    // Confirmed choice: a second tap clears the mark, nothing marked gives {}.
    nav.clear();
    {
        BrandListPageState state;
        startAndWait(state, Row::parse(R"({"openType": 1, "selectType": 1, "selectedItems": ["^#_all_#^"], "filter": {}})"));
        EXPECT_TRUE(state.needsConfirm());
        for (int i = 0; i < state.rowCount(); ++i)
            EXPECT_FALSE(state.isRowSelected(i));
        state.tapItem(0);
        EXPECT_TRUE(state.isRowSelected(0));
        state.tapItem(0);
        EXPECT_FALSE(state.isRowSelected(0));
        state.goBack();
        // Going back still answers the caller: the result is present and is an empty object, which
        // differs from no result.
        ASSERT_TRUE(nav.calls().back().result);
        EXPECT_EQ(nav.calls().back().result->dump(), "{}");
    }
}

TEST_F(GoodsTest, BrandRecordAddSavesTrimmedFieldsAndViewsTheBrand)
{
    BrandListPageState list;
    startAndWait(list);
    sandbox().clearRequests();
    BrandDetailPageState page;
    // An empty id opens the page for a new brand, with state preset to 1.
    runTask(page.open(recordArgs(QString(), &list)));
    EXPECT_EQ(page.pageTitle(), "新增品牌");
    EXPECT_EQ(page.state, 1);
    EXPECT_TRUE(page.avatarUrl.isEmpty());
    EXPECT_EQ(page.formFields(), (QStringList{"avatar_url", "name", "website", "remark", "order_index", "created_at"}));
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("  新牌 "));
    page.setFieldValue(QStringLiteral("website"), QStringLiteral(" https://x.example "));
    page.setFieldValue(QStringLiteral("remark"), QStringLiteral("备注"));
    runTask(page.runAction("save"));
    const auto adds = bodies("brand.add");
    ASSERT_EQ(adds.size(), 1u);
    // Name and website lose their outer blanks, and the untouched order_index goes out as the
    // number 0. The form shows created_at and avatar_url too, but neither is in the body, since no
    // logo was picked.
    EXPECT_EQ(adds[0].dump(), R"({"appkey":"corvane","fields":["name","website","remark","order_index","state"],)"
                              R"("data":{"name":"新牌","website":"https://x.example","remark":"备注","order_index":0,"state":1}})");
    EXPECT_EQ(page.pageTitle(), "品牌详情");
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
}

TEST_F(GoodsTest, BrandRecordLoadsDatesAsTheyCome)
{
    // Three stored brands: a normal date, a text that is no date and is shown unchanged, and an
    // empty one. A missing order stays an empty text instead of turning into 0.
    struct Case {
        const char *id;
        const char *created;
        const char *order;
    } cases[] = {{"1", "2024-05-01 08:30:00", "3"}, {"2", "not a date", ""}, {"3", "", ""}};
    for (const Case &c : cases) {
        BrandDetailPageState page;
        runTask(page.open(recordArgs(QString::fromUtf8(c.id), nullptr)));
        EXPECT_EQ(page.getFieldValue(QStringLiteral("created_at")), c.created) << c.id;
        EXPECT_EQ(page.getFieldValue(QStringLiteral("order_index")), c.order) << c.id;
        EXPECT_EQ(page.pageTitle(), "品牌详情") << c.id;
    }
}

TEST_F(GoodsTest, BrandNameCheckAndDigitsOnlyOrder)
{
    BrandDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), nullptr)));
    ASSERT_TRUE(runTask(page.runAction("edit")));
    const DetailFieldConfig &name = page.fieldConfigs()[QStringLiteral("name")];
    // The limit sits between 50 and 51 characters. Three blanks are refused although their length
    // is within it, so a blank name counts as empty.
    struct Case {
        QString text;
        bool ok;
    } cases[] = {{QString(50, QChar(u'字')), true}, {QString(51, QChar(u'字')), false}, {QStringLiteral("   "), false},
                 {QStringLiteral(" a "), true}};
    for (const Case &c : cases) {
        const auto message = name.validatorFunc(c.text);
        EXPECT_EQ(!message.has_value(), c.ok) << c.text.size();
        if (message) {
            EXPECT_EQ(*message, "品牌名称长度不能为空且不能大于50");
        }
    }
    page.setFieldValue(QStringLiteral("name"), QString());
    sandbox().clearRequests();
    // The refused name stops the save before anything is sent, and the page stays in edit mode
    // with its input.
    runTask(page.runAction("save"));
    EXPECT_TRUE(page.editable);
    EXPECT_TRUE(sandbox().requests("brand.set").empty());

    const DetailFieldConfig &order = page.fieldConfigs()[QStringLiteral("order_index")];
    ASSERT_EQ(order.inputFormatters.size(), 1);
    // The value before the keystroke is "12" with the cursor behind it; typing "a" must leave
    // "12", typing "3" must give "123".
    const TextEditValue before{QStringLiteral("12"), 2};
    EXPECT_EQ(applyInputFormatters(order.inputFormatters, before, TextEditValue{QStringLiteral("12a"), 3}).text, "12");
    EXPECT_EQ(applyInputFormatters(order.inputFormatters, before, TextEditValue{QStringLiteral("123"), 3}).text, "123");
}

TEST_F(GoodsTest, BrandLogoUploadsOnlyAPickedFileUpToOneMiB)
{
    BrandListPageState list;
    startAndWait(list);
    BrandDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("1"), &list)));
    page.setFieldValue(QStringLiteral("name"), QStringLiteral("岚曜"));
    struct Case {
        const char *name;
        qint64 bytes; // < 0: the server's own address stays
        // The order matters: the upload comes first because brand.set carries the file id it
        // returns, and brand.get then loads the saved record. The refused size sends nothing.
        std::vector<std::string> methods;
        const char *fields;
    } cases[] = {
        {"untouched", -1, {"brand.set", "brand.get"}, R"(["name","website","remark","order_index","state"])"},
        {"exactly 1 MiB", 1048576, {"file.upload", "brand.set", "brand.get"},
         R"(["name","website","remark","order_index","state","avatar_url","static_file_id"])"},
        {"one byte more", 1048577, {}, nullptr},
    };
    for (const Case &c : cases) {
        // A successful save leaves edit mode, so each round enters it again. The refused case
        // stands last because it leaves the page editable.
        ASSERT_TRUE(runTask(page.runAction("edit"))) << c.name;
        if (c.bytes >= 0)
            page.avatarUrl = pickedFile(QStringLiteral("logo%1.png").arg(c.bytes), c.bytes);
        sandbox().clearRequests();
        ui.overlay.clear();
        runTask(page.runAction("save"));
        EXPECT_EQ(page.editable, c.fields == nullptr) << c.name;
        EXPECT_EQ(methods(), c.methods) << c.name;
        if (!c.fields) {
            EXPECT_TRUE(ui.overlay.toasts().contains("头像文件大小不能超过1M")) << c.name;
            EXPECT_TRUE(page.editable) << c.name;
            // Nothing was sent in this case, so reading the first brand.set below would throw.
            continue;
        }
        const Row set = bodies("brand.set").at(0);
        EXPECT_EQ(set["fields"].dump(), c.fields) << c.name;
        EXPECT_EQ(rowText(set, "id"), "1");
        // The form holds the order as text, but it is sent as the number 3.
        EXPECT_EQ(set["data"]["order_index"], 3) << c.name;
        if (c.bytes >= 0) {
            EXPECT_FALSE(rowText(set["data"], "static_file_id").isEmpty()) << c.name;
        }
    }
}

TEST_F(GoodsTest, BrandDeleteTellsTheListToRequery)
{
    BrandListPageState list;
    startAndWait(list);
    BrandDetailPageState page;
    runTask(page.open(recordArgs(QStringLiteral("2"), &list)));
    // Opening an existing brand leaves type 1 in the notice, so the 0 after the delete comes from
    // the delete itself.
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 1);
    DialogAnswer yes;
    yes.ok = true;
    // The answer is queued beforehand, as the delete asks for it while it runs.
    ui.dialogs.script(yes);
    ASSERT_TRUE(runTask(page.runAction("delete")));
    EXPECT_EQ(ui.dialogs.calls().back().text, "确定要删除[风信]吗？");
    EXPECT_EQ(rowInt(list.detailChangeData(), "type"), 0);
    EXPECT_EQ(rowText(list.detailChangeData(), "id"), "2");
    EXPECT_EQ(sandbox().requests("brand.del").size(), 1u);
}
