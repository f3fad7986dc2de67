// The entry panel's quantity table over one goods: its pairs, typed cells, fills and batches.
#include "mixins/goods_entry_model.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using Fill = GoodsEntryModel::Fill;

namespace {

Row shirt()
{
    return json::parse(R"({"id": "7", "code": "A7",
        "colors": [{"id": "r", "name": "红"}, {"id": "b", "name": "蓝"}],
        "sizes": [{"id": "S", "name": "S"}, {"id": "M", "name": "M"}],
        "stocks": [{"color_id": "r", "size_id": "M", "quantity": 4}, {"color_id": "b", "size_id": "S", "quantity": 9}],
        "detail": [{"color_id": "b", "size_id": "M", "quantity": 7, "note": "kept"},
                   {"color_id": "g", "size_id": "S", "quantity": 2},
                   {"color_id": "g", "size_id": "M", "quantity": 0}]})");
}

} // namespace

TEST(GoodsEntryModelTest, EveryPairGetsARowInColourAndSizeOrder)
{
    GoodsEntryModel m(shirt(), 0);
    const Row &d = m.goodsItemData()["detail"];
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[0], json::parse(R"({"color_id": "r", "size_id": "S", "quantity": 0, "stock": 0, "color_name": "红", "size_name": "S"})"));
    EXPECT_EQ(d[1]["stock"], 4);
    EXPECT_EQ(d[3]["quantity"], 7);
    EXPECT_EQ(d[3]["note"], "kept");
    // A colour the goods no longer offers keeps what was entered; an empty one goes.
    EXPECT_EQ(d[4]["color_id"], "g");
    EXPECT_EQ(d[4]["quantity"], 2);
    EXPECT_EQ(m.totalQuantity(), 9);
    const Rows t = m.tableRows();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1], json::parse(R"({"color_id": "b", "color_name": "蓝", "S": 0, "-S-stock-": 9, "M": 7, "-M-stock-": 0,
        "-sum-qty-": 7, "-sum-stock-qty-": 9})"));
}

TEST(GoodsEntryModelTest, GoodsWithoutColoursOrSizesKeepsItsRows)
{
    Row g = shirt();
    g["sizes"] = Row::array();
    GoodsEntryModel m(g);
    EXPECT_FALSE(m.hasTable());
    EXPECT_EQ(m.goodsItemData()["detail"], g["detail"]);
    EXPECT_EQ(m.totalQuantity(), 9);
}

// A cell's text is committed as the panel reads a typed quantity: what is no quantity is refused
// and leaves the cell as it was (it once kept the whole part: "2.9" became 2, "abc" 0).
TEST(GoodsEntryModelTest, TypedTextCommitsOnlyWhatIsAQuantity)
{
    struct Case {
        const char *text;
        bool mustPositive;
        bool taken;
        qint64 stored; // the red S cell after it (it holds 0 before)
    } cases[] = {{"5.", false, true, 5},  {"-", false, false, 0},    {"", false, true, 0},      {"abc", false, false, 0},
                 {"-3", false, true, -3}, {"-3", true, false, 0},     {"007", true, true, 7},    {"2.9", false, false, 0},
                 {"-2.9", false, false, 0}, {"1e3", false, false, 0}, {"1000000000", false, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        GoodsEntryModel m(shirt(), -1, c.mustPositive);
        EXPECT_EQ(m.commitText("r", "S", c.text), c.taken);
        EXPECT_EQ(m.quantity("r", "S"), c.stored);
        EXPECT_EQ(m.totalQuantity(), 9 + c.stored);
    }
    // A refused text leaves a quantity already there as it was.
    GoodsEntryModel kept(shirt());
    ASSERT_TRUE(kept.commitText("r", "S", "4"));
    EXPECT_FALSE(kept.commitText("r", "S", "4.5"));
    EXPECT_EQ(kept.quantity("r", "S"), 4);
    GoodsEntryModel m(shirt());
    EXPECT_FALSE(m.commitText("x", "S", "3"));
}

// What the panel takes as typed: a whole figure of up to nine digits, or a refusal that names why,
// never another number made of it.
TEST(GoodsEntryModelTest, ATypedQuantityIsReadAsItStandsOrRefused)
{
    struct Case {
        const char *text;
        bool mustPositive;
        std::optional<qint64> value;
        const char *refusal;
    } cases[] = {
        {"12", false, 12, ""},        {" 7 ", false, 7, ""},         {"007", true, 7, ""},
        {"5.", false, 5, ""},         {"5.00", false, 5, ""},        {"", false, 0, ""},
        {"-", false, std::nullopt, "“-”不是数量，只能输入整数"},       {"-3", false, -3, ""},         {"-0", true, 0, ""},
        {"999999999", false, 999999999, ""},
        {"2.5", false, std::nullopt, "数量只能是整数，“2.5”有小数"},
        {".5", false, std::nullopt, "数量只能是整数，“.5”有小数"},
        {"1e12", false, std::nullopt, "“1e12”不是数量，只能输入整数"},
        {"abc", false, std::nullopt, "“abc”不是数量，只能输入整数"},
        {"1,000", false, std::nullopt, "“1,000”不是数量，只能输入整数"},
        {"1234567890123", false, std::nullopt, "数量最多9位数"},
        {"1000000000", false, std::nullopt, "数量最多9位数"},
        {"-3", true, std::nullopt, "数量不能小于0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const GoodsEntryModel::TypedQuantity t = GoodsEntryModel::readTyped(QString::fromUtf8(c.text), c.mustPositive);
        EXPECT_EQ(t.value, c.value);
        EXPECT_EQ(t.refusal, QString::fromUtf8(c.refusal));
    }
}

TEST(GoodsEntryModelTest, FillsReachEveryPairOfTheirRowColumnOrTable)
{
    struct Case {
        const char *name;
        std::function<void(GoodsEntryModel &)> fill;
        bool mustPositive;
        qint64 rS, rM, bS, bM;
    } cases[] = {
        {"divide cuts toward zero", [](GoodsEntryModel &m) { m.fillCell("b", "M", 2, Fill::Divide); }, false, 0, 0, 0, 3},
        {"divide by zero", [](GoodsEntryModel &m) { m.fillAll(0, Fill::Divide); }, false, 0, 0, 0, 0},
        {"minus one on a row", [](GoodsEntryModel &m) { m.fillRow("r", 1, Fill::Subtract); }, false, -1, -1, 0, 7},
        {"minus one kept at zero", [](GoodsEntryModel &m) { m.fillRow("r", 1, Fill::Subtract); }, true, 0, 0, 0, 7},
        {"add on a column", [](GoodsEntryModel &m) { m.fillColumn("M", 2, Fill::Add); }, false, 0, 2, 0, 9},
        {"multiply the table", [](GoodsEntryModel &m) { m.fillAll(3, Fill::Multiply); }, false, 0, 0, 0, 21},
        {"set the table", [](GoodsEntryModel &m) { m.fillAll(1, Fill::Set); }, false, 1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsEntryModel m(shirt(), -1, c.mustPositive);
        c.fill(m);
        EXPECT_EQ(m.quantity("r", "S"), c.rS);
        EXPECT_EQ(m.quantity("r", "M"), c.rM);
        EXPECT_EQ(m.quantity("b", "S"), c.bS);
        EXPECT_EQ(m.quantity("b", "M"), c.bM);
        // The pair the goods no longer offers is never filled.
        EXPECT_EQ(m.totalQuantity(), c.rS + c.rM + c.bS + c.bM + 2);
    }
}

TEST(GoodsEntryModelTest, BatchRefusesValuesThatAreNoWholeNumber)
{
    struct Case {
        const char *op, *value;
        bool accepted;
        qint64 bM;
    } cases[] = {{"quantity", "1.5", false, 7}, {"add", ".", false, 7}, {"add", "-", false, 7}, {"add", "", true, 7},
                 {"unknown", "3", true, 7},    {"subtract", "5", true, 2}, {"quantity", " 4 ", true, 4},
                 // A divisor of 0 is refused (it once set every quantity to 0); what would carry a
                 // quantity (7 here) past nine digits is refused too.
                 {"divide", "0", false, 7}, {"divide", "2", true, 3},
                 {"multiply", "142857143", false, 7}, {"multiply", "142857142", true, 999999994},
                 {"multiply", "-142857143", false, 7}, {"add", "999999993", false, 7}, {"add", "999999992", true, 999999999},
                 {"subtract", "-999999993", false, 7}, {"subtract", "999999999", true, -999999992}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.value);
        GoodsEntryModel m(shirt());
        EXPECT_EQ(m.batch(c.op, c.value, QStringLiteral("b"), std::nullopt), c.accepted);
        EXPECT_EQ(m.quantity("b", "M"), c.bM);
        // Only the colour's row is touched.
        EXPECT_EQ(m.quantity("r", "M"), 0);
    }
    GoodsEntryModel m(shirt(), -1, true);
    EXPECT_TRUE(m.batch("subtract", "5", std::nullopt, QStringLiteral("M")));
    EXPECT_EQ(m.quantity("b", "M"), 2);
    EXPECT_EQ(m.quantity("r", "M"), 0);
}

TEST(GoodsEntryModelTest, ConfirmCommitsTheCellBeingTyped)
{
    GoodsEntryModel m(shirt());
    m.setPendingText("r", "M", "6");
    EXPECT_EQ(m.quantity("r", "M"), 0);
    const Row result = m.confirm();
    EXPECT_EQ(result["detail"][1]["quantity"], 6);
    // A cell committed before confirming is not committed again from older text.
    m.setPendingText("r", "S", "1");
    m.commitText("r", "S", "8");
    EXPECT_EQ(m.confirm()["detail"][0]["quantity"], 8);
}
