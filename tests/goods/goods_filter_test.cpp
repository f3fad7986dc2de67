// The goods filter page: what it shows from the opener's map, its pickers, clearing, and what
// 确定 returns.
#include "goods_fixture.h"

#include "pages/client/goods/goods/goods_filter_page.h"

using namespace goodstest;
using testsupport::runTask;

namespace {

// Walks the recorded calls from newest to oldest, so after several pops the latest one counts. An
// empty optional means that no pop was recorded, or that the last one carried no result; callers
// have to test it before dereferencing.
std::optional<Row> lastPop(const RecordingNavigator &nav)
{
    for (auto it = nav.calls().rbegin(); it != nav.calls().rend(); ++it)
        if (it->kind == "pop")
            return it->result;
    return std::nullopt;
}

} // namespace

TEST_F(GoodsTest, GoodsFilterResults)
{
    // One run of the page: `args` opens it, `edit` (skipped when nullptr) changes the state before
    // the confirm, and `result` is the exact JSON text it must pop. Key order is part of the
    // check: keys from `dataItem` keep their place at the front and the missing fields follow in
    // page order. With `brand_id`, `brand_name` and `x` given, the text starts with those three,
    // then `code`, and `brand_name` isn't repeated.
    struct Case {
        const char *name;
        const char *args;
        std::function<void(GoodsFilterPageState &)> edit;
        const char *result;
    } cases[] = {
        // Every field the page shows writes its text, an empty one too (the filter framework's
        // rule); the server takes an empty value as no filter.
        {"nothing given", "{}", nullptr,
         R"({"code":"","name":"","category_name":"","brand_name":"","sex_name":"","year_name":"",)"
         R"("season_name":"","style_name":"","item_name":"","material_name":"","supplier_name":"","created_begin":"","created_end":""})"},
        {"brand passes through", R"({"dataItem": {"brand_id": "1", "brand_name": "岚曜", "x": 5}})", nullptr,
         R"({"brand_id":"1","brand_name":"岚曜","x":5,"code":"","name":"","category_name":"","sex_name":"","year_name":"",)"
         R"("season_name":"","style_name":"","item_name":"","material_name":"","supplier_name":"","created_begin":"","created_end":""})"},
        {"typed number trimmed", "{}",
         [](GoodsFilterPageState &s) { s.setFieldValue(QStringLiteral("code"), QStringLiteral("  LY001 ")); },
         R"({"code":"LY001","name":"","category_name":"","brand_name":"","sex_name":"","year_name":"",)"
         R"("season_name":"","style_name":"","item_name":"","material_name":"","supplier_name":"","created_begin":"","created_end":""})"},
        {"cleared form", R"({"dataItem": {"category_id": "2", "category_name": "裤", "x": 1}})",
         [](GoodsFilterPageState &s) { s.clearForm(); }, R"({"code":"","name":"","created_begin":"","created_end":""})"},
        {"cleared form, four fields shown", R"({"formFields": ["code", "name", "created_begin", "created_end"],
            "dataItem": {"category_id": "2", "category_name": "裤", "code": " A "}})",
         [](GoodsFilterPageState &s) { s.clearForm(); }, R"({"code":"","name":"","created_begin":"","created_end":""})"},
        {"clear icon of a picker", R"({"dataItem": {"category_id": "2", "category_name": "裤"}})",
         [](GoodsFilterPageState &s) { s.clearField(QStringLiteral("category_name")); },
         R"({"category_id":"","category_name":"","code":"","name":"","brand_name":"","sex_name":"","year_name":"",)"
         R"("season_name":"","style_name":"","item_name":"","material_name":"","supplier_name":"","created_begin":"","created_end":""})"},
    };
    for (const Case &c : cases) {
        // Drops the pops of earlier cases; otherwise lastPop could hand back an old result when
        // this case pops nothing.
        nav.clear();
        // A new state for each case keeps one case's edits and clearing out of the next.
        GoodsFilterPageState state;
        state.start(Row::parse(c.args));
        if (c.edit)
            c.edit(state);
        runTask(state.ok());
        const std::optional<Row> result = lastPop(nav);
        // Has to be fatal, since the next line dereferences the optional. The case name tells
        // which row of the table failed.
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->dump(), c.result) << c.name;
    }
}

// Uses two states: `all` opens without `formFields` and gets the full set of 13 fields, while
// `four` names its fields and shows just those, in the given order.
TEST_F(GoodsTest, GoodsFilterFieldsAndPickers)
{
    GoodsFilterPageState all;
    all.start(Row::parse(R"({"dataItem": {"brand_id": "1", "brand_name": "岚曜"}})"));
    EXPECT_EQ(all.title(), "货品过滤条件");
    EXPECT_EQ(all.shownFields().size(), 13);
    EXPECT_EQ(all.fieldController(QStringLiteral("brand_name"))->text(), "岚曜");
    // The icon depends on the field having text: the brand was given by the opener, the category
    // wasn't.
    EXPECT_TRUE(all.showsClearIcon(QStringLiteral("brand_name")));
    EXPECT_FALSE(all.showsClearIcon(QStringLiteral("category_name")));

    // What a tap on a picker field must push. `selectedItems` comes from the id stored beside the
    // name: `brand_id` "1" gives ["1"], and season and supplier, with no id yet, give an empty
    // list. Suppliers are also narrowed to state 1.
    struct Case {
        const char *field;
        const char *route;
        const char *args;
    } cases[] = {
        {"brand_name", "/client_brand_list", R"({"openType":1,"selectedItems":["1"],"filter":{}})"},
        {"season_name", "/client_goods_base_season_list", R"({"openType":1,"selectedItems":[],"filter":{}})"},
        {"supplier_name", "/client_supplier_list", R"({"openType":1,"selectedItems":[],"filter":{"state":1}})"},
    };
    for (const Case &c : cases) {
        // Leaves the tap below as the single recorded call, which the size check relies on.
        nav.clear();
        Row picked = Row::object();
        picked["id"] = "7";
        picked["name"] = "选中";
        // Scripted before the tap, because the picker's answer is taken while tapPickerField runs.
        // The row's `name` becomes the field's text and its `id` goes into the data item.
        nav.scriptResult(picked);
        runTask(all.tapPickerField(QString::fromUtf8(c.field)));
        ASSERT_EQ(nav.calls().size(), 1u) << c.field;
        EXPECT_EQ(nav.calls()[0].route, c.route);
        EXPECT_EQ(nav.calls()[0].args.dump(), c.args) << c.field;
        EXPECT_EQ(all.fieldController(QString::fromUtf8(c.field))->text(), "选中");
    }
    // The picked id is stored under the field's own id key, here `supplier_id` for
    // `supplier_name`, so the popped filter carries the id along with the text.
    EXPECT_EQ(rowText(all.dataItem(), "supplier_id"), "7");

    GoodsFilterPageState four;
    four.start(Row::parse(R"({"formFields": ["code", "name", "created_begin", "created_end"]})"));
    EXPECT_EQ(four.shownFields(), (QStringList{"code", "name", "created_begin", "created_end"}));
    // A date field cleared starts its picker at today.
    four.setDateField(QStringLiteral("created_begin"), QDate(2020, 1, 1));
    // While the field holds a date, the picker starts at that date and not at today.
    EXPECT_EQ(four.dateFieldInitialDate(QStringLiteral("created_begin")), QDate(2020, 1, 1));
    four.clearField(QStringLiteral("created_begin"));
    // The expected today is a fixed day, so this holds only while the page's clock reads
    // 2026-12-17.
    EXPECT_EQ(four.dateFieldInitialDate(QStringLiteral("created_begin")), QDate(2026, 12, 17));
}
