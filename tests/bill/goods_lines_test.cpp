// The one store of a bill's goods: its map order and ids, size groups and positions, remarks,
// the save's detail and the totals kept line by line.
#include "mixins/goods_lines.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using json = nlohmann::ordered_json;

namespace {

// A goods of size group `group` with the given sizes and colour/size rows "color:size:quantity".
Row goods(const char *id, const char *group, std::vector<const char *> sizes, std::vector<Row> rows,
          Row price = 0, Row unitPrice = 0)
{
    Row g = Row::object();
    g["id"] = id;
    g["code"] = std::string("C") + id;
    Row s = Row::array();
    for (const char *size : sizes)
        s.push_back(json{{"id", size}, {"name", size}, {"group_id", group}});
    g["sizes"] = s;
    g["size_group_id"] = group;
    g["size_count"] = sizes.size();
    g["price"] = price;
    g["unit_price"] = unitPrice;
    Row d = Row::array();
    for (Row &r : rows)
        d.push_back(r);
    g["detail"] = d;
    return g;
}

Row row(const char *color, const char *size, Row quantity)
{
    Row r = json{{"color_id", color}, {"color_name", color}, {"size_id", size}, {"size_name", size}};
    if (!quantity.is_null())
        r["quantity"] = quantity;
    return r;
}

GoodsTotals fromScratch(const GoodsLines &lines)
{
    GoodsTotals t;
    for (const Row &line : lines.detail())
        for (const Row &r : line["detail"]) {
            const Decimal q = rowDecimal(r, "quantity");
            t.quantity += q;
            if (!q.isZero()) {
                t.amount += q * rowDecimal(line, "price");
                t.unitAmount += q * rowDecimal(line, "unit_price");
            }
        }
    return t;
}

} // namespace

TEST(GoodsLinesTest, IdsAreTrimmedAndKeepTheirFirstPlace)
{
    GoodsLines lines;
    lines.put(QStringLiteral(" 7 "), goods("7", "G1", {"S"}, {row("red", "S", 1)}));
    lines.put(QString(), goods("8", "G1", {"S"}, {row("red", "S", 2)}));
    Row again = goods("7", "G1", {"S"}, {row("red", "S", 5)});
    lines.put(QStringLiteral("7\t"), again);
    EXPECT_EQ(lines.ids(), (QStringList{"7", "8"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("  8")));
    EXPECT_EQ(rowInt((*lines.entry(QStringLiteral("7")))["detail"][0], "quantity"), 5);
    EXPECT_EQ(lines.totals().quantity, Decimal(7));
    EXPECT_TRUE(lines.remove(QStringLiteral(" 7")));
    EXPECT_FALSE(lines.remove(QStringLiteral("7")));
    EXPECT_EQ(lines.ids(), (QStringList{"8"}));
    EXPECT_EQ(lines.totals().quantity, Decimal(2));
}

TEST(GoodsLinesTest, SizePositionsFollowTheFirstGoodsOfEachGroup)
{
    GoodsLines lines;
    lines.put(QString(), goods("1", "G1", {"S", "M", "L"}, {row("red", "L", 1)}));
    // Same group, other order: positions by the first goods' order.
    lines.put(QString(), goods("2", "G1", {"L", "M", "S"}, {row("red", "S", 1), row("red", "M", 1)}));
    // A size the group's list lacks joins it after the sizes the goods has before it.
    lines.put(QString(), goods("3", "G1", {"S", "XL"}, {row("red", "XL", 1)}));
    lines.put(QString(), goods("4", "G2", {"28", "29"}, {row("blue", "29", 1)}));
    EXPECT_EQ(lines.sizes(), json::parse(R"([{"id": "G1", "sizes": ["S", "M", "L", "XL"]}, {"id": "G2", "sizes": ["28", "29"]}])"));
    EXPECT_EQ(lines.entry("1")->at("detail")[0].value("size_ordidx", json()), 3);
    EXPECT_EQ(lines.entry("2")->at("detail")[0].value("size_ordidx", json()), 1);
    EXPECT_EQ(lines.entry("2")->at("detail")[1].value("size_ordidx", json()), 2);
    EXPECT_EQ(lines.entry("3")->at("detail")[0].value("size_ordidx", json()), 4);
    EXPECT_EQ(lines.entry("4")->at("detail")[0].value("size_ordidx", json()), 2);
    EXPECT_EQ(lines.sizeCount(), 4);
    // Groups stay when the goods change; a new record replaces them.
    lines.replaceAll(Row::object());
    EXPECT_EQ(lines.sizes().size(), 2u);
    EXPECT_EQ(lines.sizeCount(), 0);
}

// Goods that each carry part of one group (28-33) where the server gives no order of it: the
// guess from the sizes each goods has around the new ones gives the group's list whichever came
// first, and the lines already there move to their place in it.
TEST(GoodsLinesTest, WithoutTheGroupsOrderGoodsCarryingPartOfItGiveItsSizesInAnyOrder)
{
    struct Goods {
        const char *id;
        std::vector<const char *> sizes;
        const char *size; // the size of its one row
    };
    const Goods wide{"4", {"28", "29", "30", "31", "32", "33"}, "28"}, middle{"5", {"29", "30", "31", "32"}, "29"},
        low{"6", {"28", "29"}, "29"}, high{"7", {"32", "33"}, "33"};
    struct Case {
        const char *name;
        std::vector<Goods> order;
    } cases[] = {
        {"the goods of the whole group first", {wide, middle}},
        {"the goods of the middle sizes first", {middle, wide}},
        {"both ends before the middle", {low, high, middle}},
        {"the middle, then the ends", {middle, high, low}},
    };
    const std::map<std::string, int> positionOf{{"4", 1}, {"5", 2}, {"6", 2}, {"7", 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsLines lines;
        for (const Goods &g : c.order)
            lines.put(QString(), goods(g.id, "G2", g.sizes, {row("blue", g.size, 1)}));
        EXPECT_EQ(lines.sizes(), json::parse(R"([{"id": "G2", "sizes": ["28", "29", "30", "31", "32", "33"]}])"));
        EXPECT_EQ(lines.sizeCount(), 6);
        for (const Goods &g : c.order)
            EXPECT_EQ(lines.entry(g.id)->at("detail")[0].value("size_ordidx", json()), positionOf.at(g.id)) << g.id;
    }
    // A piece of a size the first goods lacked, added after the second came, takes the group's place.
    GoodsLines lines;
    lines.put(QString(), goods("5", "G2", middle.sizes, {row("blue", "30", 1)}));
    lines.put(QString(), goods("4", "G2", wide.sizes, {row("blue", "33", 1)}));
    ASSERT_TRUE(lines.addPiece(QStringLiteral("4"), row("blue", "28", 1)));
    EXPECT_EQ(lines.entry("4")->at("detail")[1].value("size_ordidx", json()), 1);
    EXPECT_EQ(lines.entry("4")->at("detail")[0].value("size_ordidx", json()), 6);
    EXPECT_EQ(lines.entry("5")->at("detail")[0].value("size_ordidx", json()), 3);
}

// Goods carrying parts of one group (28-33) that no guess can place: apart from each other, or
// single sizes at both ends. Once the server gives the group's order (its record, asked for when
// a goods brings sizes other than the list's) the columns are the group's and every line stands
// under its size; a later bill of the same store starts from that order without asking again.
TEST(GoodsLinesTest, TheGroupsOrderFromTheServerPlacesGoodsCarryingPartsOfIt)
{
    struct Goods {
        const char *id;
        std::vector<const char *> sizes;
        const char *size; // the size of its one row
    };
    const Goods low{"1", {"28", "29"}, "29"}, high{"2", {"30", "31"}, "30"}, middle{"3", {"29", "30", "31", "32"}, "32"},
        first{"4", {"28"}, "28"}, last{"5", {"33"}, "33"};
    struct Case {
        const char *name;
        std::vector<Goods> order;
        const char *guessed; // the columns before the group's order came
    } cases[] = {
        {"apart, the higher sizes first", {high, low}, R"(["30", "31", "28", "29"])"},
        {"apart, the lower sizes first", {low, high}, R"(["28", "29", "30", "31"])"},
        {"the middle, then the single ends", {middle, first, last}, R"(["29", "30", "31", "32", "28", "33"])"},
        {"the single ends, then the middle", {last, first, middle}, R"(["33", "28", "29", "30", "31", "32"])"},
    };
    const Row group = json::parse(R"(["28", "29", "30", "31", "32", "33"])");
    const std::map<std::string, int> positionOf{{"1", 2}, {"2", 3}, {"3", 5}, {"4", 1}, {"5", 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsLines lines;
        QStringList asked;
        lines.onGroupInDoubt = [&asked](const QString &groupId) { asked << groupId; };
        lines.put(QString(), goods(c.order[0].id, "G2", c.order[0].sizes, {row("blue", c.order[0].size, 1)}));
        EXPECT_TRUE(asked.isEmpty()) << "one goods puts nothing in doubt";
        for (size_t i = 1; i < c.order.size(); ++i)
            lines.put(QString(), goods(c.order[i].id, "G2", c.order[i].sizes, {row("blue", c.order[i].size, 1)}));
        EXPECT_EQ(asked, QStringList{"G2"});
        EXPECT_EQ(lines.sizes()[0]["sizes"], json::parse(c.guessed));
        lines.takeGroupOrder(QStringLiteral("G2"), group);
        EXPECT_EQ(lines.sizes(), json::parse(R"([{"id": "G2", "sizes": ["28", "29", "30", "31", "32", "33"]}])"));
        EXPECT_EQ(lines.sizeCount(), 6);
        for (const Goods &g : c.order)
            EXPECT_EQ(lines.entry(g.id)->at("detail")[0].value("size_ordidx", json()), positionOf.at(g.id)) << g.id;
        // A new bill of the same page: the order is known.
        lines.clear();
        for (const Goods &g : c.order)
            lines.put(QString(), goods(g.id, "G2", g.sizes, {row("blue", g.size, 1)}));
        EXPECT_EQ(asked, QStringList{"G2"});
        EXPECT_EQ(lines.sizes()[0]["sizes"], group);
        for (const Goods &g : c.order)
            EXPECT_EQ(lines.entry(g.id)->at("detail")[0].value("size_ordidx", json()), positionOf.at(g.id)) << g.id;
    }
}

// Nothing is asked where nothing is in doubt: goods of one group with the same sizes, and the
// lines of a saved record, whose list of the group is the server's.
TEST(GoodsLinesTest, GoodsOfTheListsOwnSizesOrOfASavedRecordAskNothing)
{
    GoodsLines lines;
    QStringList asked;
    lines.onGroupInDoubt = [&asked](const QString &groupId) { asked << groupId; };
    lines.put(QString(), goods("1", "G1", {"S", "M", "L"}, {row("red", "S", 1)}));
    lines.put(QString(), goods("2", "G1", {"S", "M", "L"}, {row("red", "L", 1)}));
    lines.loadRecord(json::parse(R"({
        "sizes": [{"id": "G2", "sizes": ["28", "29", "30", "31", "32", "33"]}],
        "detail": [{"id": "3", "sizes": [{"id": "30", "group_id": "G2"}, {"id": "31", "group_id": "G2"}],
                    "detail": [{"color_id": "blue", "size_id": "31", "quantity": 2}]},
                   {"id": "4", "sizes": [{"id": "28", "group_id": "G2"}], "detail": [{"color_id": "blue", "size_id": "28", "quantity": 1}]}]
    })"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(lines.entry("3")->at("detail")[0].value("size_ordidx", json()), 4);
    EXPECT_EQ(lines.entry("4")->at("detail")[0].value("size_ordidx", json()), 1);
    EXPECT_EQ(lines.sizeCount(), 6);
}

// A bill's groups given whole (a source bill's `sizes`) are the server's lists: a guessed list of
// the same group gives way to it (a size it lacks stays after it), the other groups join, and the
// lines there take their new places.
TEST(GoodsLinesTest, AGroupListTakenFromASourceReplacesTheGuess)
{
    GoodsLines lines;
    lines.put(QString(), goods("5", "G2", {"30", "31"}, {row("blue", "30", 2)}));
    lines.put(QString(), goods("6", "G2", {"28", "29", "34"}, {row("blue", "34", 1)}));
    ASSERT_EQ(lines.sizes()[0]["sizes"], json::parse(R"(["30", "31", "28", "29", "34"])"));
    lines.takeSizes(json::parse(R"([{"id": "G2", "sizes": ["28", "29", "30", "31", "32", "33"]}, {"id": "G1", "sizes": ["S", "M"]}])"));
    EXPECT_EQ(lines.sizes(), json::parse(R"([{"id": "G2", "sizes": ["28", "29", "30", "31", "32", "33", "34"]}, {"id": "G1", "sizes": ["S", "M"]}])"));
    EXPECT_EQ(lines.entry("5")->at("detail")[0].value("size_ordidx", json()), 3);
    EXPECT_EQ(lines.entry("6")->at("detail")[0].value("size_ordidx", json()), 7);
    EXPECT_EQ(lines.sizeCount(), 7);
}

TEST(GoodsLinesTest, LoadedRecordReplacesEarlierPicksAndBringsItsOwnSizeOrder)
{
    GoodsLines lines;
    lines.put(QString(), goods("9", "G1", {"S", "M"}, {row("red", "S", 4)}));
    const Row record = json::parse(R"({
        "sizes": [{"id": "G1", "sizes": ["M", "S"]}],
        "detail": [{"id": " 5 ", "price": 10, "remark": " as typed ", "size_count": 2,
                    "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}],
                    "detail": [{"color_id": "red", "size_id": "S", "quantity": 2}]}]
    })");
    lines.loadRecord(record);
    EXPECT_EQ(lines.ids(), QStringList{"5"});
    EXPECT_EQ(lines.entry("5")->at("detail")[0]["size_ordidx"], 2);
    EXPECT_EQ(lines.remark("5"), " as typed ");
    EXPECT_EQ(lines.totals().amount, Decimal(20));
    EXPECT_EQ(lines.sizes(), record["sizes"]);
}

TEST(GoodsLinesTest, DetailForSaveKeepsRowsWithAWholeQuantity)
{
    struct Case {
        const char *name;
        Row quantity;
        bool kept;
        qint64 saved;
    } cases[] = {
        {"minus one", -1, true, -1},
        {"zero", 0, false, 0},
        {"missing", Row(), false, 0},
        {"fraction cut", 1.7, true, 1},
        {"below one", 0.4, false, 0},
        {"text", "3", true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsLines lines;
        lines.put(QString(), goods("1", "G1", {"S", "M"}, {row("red", "S", c.quantity), row("red", "M", 0)}, 12.5, 20));
        const Row save = lines.detailForSave();
        if (!c.kept) {
            EXPECT_EQ(save, Row::array());
            continue;
        }
        ASSERT_EQ(save.size(), 1u);
        EXPECT_EQ(save[0]["detail"], (json::array({json{{"color_id", "red"}, {"size_id", "S"}, {"quantity", c.saved}}})));
    }
}

TEST(GoodsLinesTest, SavedLineCarriesPricesAndTheRemarkAsTyped)
{
    GoodsLines lines;
    Row noDetail = goods("0", "G1", {"S"}, {});
    noDetail.erase("detail");
    lines.put(QString(), noDetail);
    Row g = goods("1", "G1", {"S"}, {row("red", "S", 2)}, 12.5, 20);
    g["discount"] = 0.8;
    g["delivery_date"] = "2026-01-02";
    lines.put(QString(), g);
    lines.put(QString(), goods("2", "G1", {"S"}, {row("red", "S", 0)}));
    lines.setRemark(QStringLiteral("1"), QStringLiteral("  加急  "));
    EXPECT_EQ(lines.lineCount(), 2);
    EXPECT_EQ(lines.detailForSave(), json::parse(R"([{"goods_id": "1", "price": 12.5, "unit_price": 20, "discount": 0.8,
        "delivery_date": "2026-01-02", "remark": "  加急  ", "detail": [{"color_id": "red", "size_id": "S", "quantity": 2}]}])"));
    // The record's detail: lines only, with their remark.
    const Row detail = lines.detail();
    ASSERT_EQ(detail.size(), 2u);
    EXPECT_EQ(detail[0]["remark"], "  加急  ");
}

TEST(GoodsLinesTest, TotalsAreExactDecimals)
{
    GoodsLines lines;
    lines.put(QString(), goods("1", "G1", {"S"}, {row("red", "S", 1)}, 0.1, 0.3));
    lines.put(QString(), goods("2", "G1", {"S"}, {row("red", "S", 1)}, 0.2, 0));
    EXPECT_EQ(lines.totals().amount.toString(), "0.3");
    EXPECT_EQ(lines.totals().unitAmount.toString(), "0.3");
    EXPECT_EQ(lines.lineTotals("2").amount.toString(), "0.2");
}

TEST(GoodsLinesTest, TotalsKeptByEachChangeEqualASumFromScratch)
{
    GoodsLines lines;
    std::mt19937 rng(42);
    const char *colors[] = {"red", "blue"};
    const char *sizes[] = {"S", "M", "L"};
    for (int step = 0; step < 400; ++step) {
        const std::string id = std::to_string(rng() % 12);
        const QString qid = QString::fromStdString(id);
        switch (rng() % 7) {
        case 0:
            lines.put(qid, goods(id.c_str(), "G1", {"S", "M", "L"}, {row("red", "S", int(rng() % 5))},
                                 double(rng() % 1000) / 100, double(rng() % 500) / 10));
            break;
        case 1:
            lines.setQuantity(qid, "red", "S", qint64(rng() % 9) - 3);
            break;
        case 2:
            lines.addPiece(qid, row(colors[rng() % 2], sizes[rng() % 3], Row()));
            break;
        case 3:
            lines.setField(qid, "price", double(rng() % 1000) / 100);
            break;
        case 4:
            lines.clearColor(qid, colors[rng() % 2]);
            break;
        case 5:
            lines.remove(qid);
            break;
        case 6:
            lines.forEachEntry([&](const QString &, Row &e) { e["unit_price"] = double(rng() % 300) / 100; });
            break;
        }
        ASSERT_EQ(lines.totals(), fromScratch(lines)) << "step " << step;
    }
}

TEST(GoodsLinesTest, AddPieceAppendsARowOfOneOrCountsUp)
{
    GoodsLines lines;
    EXPECT_FALSE(lines.addPiece(QStringLiteral("1"), row("red", "M", Row())));
    lines.put(QString(), goods("1", "G1", {"S", "M"}, {row("red", "S", 1)}, 10));
    EXPECT_TRUE(lines.addPiece(QStringLiteral("1"), row("red", "S", Row())));
    EXPECT_TRUE(lines.addPiece(QStringLiteral("1"), row("blue", "M", Row())));
    const Row &d = lines.entry("1")->at("detail");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["quantity"], 2);
    EXPECT_EQ(d[1]["quantity"], 1);
    EXPECT_EQ(d[1]["size_ordidx"], 2);
    EXPECT_EQ(lines.totals().amount, Decimal(30));
    // A goods known without lines becomes one with its first piece.
    Row bare = goods("2", "G1", {"S"}, {});
    bare.erase("detail");
    lines.put(QString(), bare);
    EXPECT_EQ(lines.lineCount(), 1);
    lines.addPiece(QStringLiteral("2"), row("red", "S", Row()));
    EXPECT_EQ(lines.lineCount(), 2);
}

TEST(GoodsLinesTest, HasQuantitiesCountsAMissingQuantity)
{
    struct Case {
        const char *name;
        std::vector<Row> rows;
        bool expected;
    } cases[] = {
        {"no rows", {}, false},
        {"all zero", {row("red", "S", 0), row("red", "M", 0.0)}, false},
        {"one set", {row("red", "S", 0), row("red", "M", 2)}, true},
        {"missing", {row("red", "S", Row())}, true},
        {"negative", {row("red", "S", -1)}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsLines lines;
        lines.put(QString(), goods("1", "G1", {"S", "M"}, c.rows));
        EXPECT_EQ(lines.hasQuantities(), c.expected);
    }
}

TEST(GoodsLinesTest, StockOfAnEarlierCheckIsDropped)
{
    GoodsLines lines;
    Row g = goods("1", "G1", {"S", "M"}, {row("red", "S", 1), row("red", "M", 1)});
    g["detail"][1]["stock"] = 9;
    lines.put(QString(), g);
    // A goods the lookup did not ask for keeps its own.
    Row other = goods("2", "G2", {"S"}, {row("red", "S", 1)});
    other["detail"][0]["stock"] = 7;
    lines.put(QString(), other);
    lines.clearStocks({QStringLiteral("1")});
    EXPECT_TRUE(lines.setStock(QStringLiteral("1"), "red", "S", 4));
    EXPECT_FALSE(lines.setStock(QStringLiteral("1"), "blue", "S", 4));
    EXPECT_EQ(lines.entry("1")->at("detail")[0]["stock"], 4);
    EXPECT_EQ(lines.entry("1")->at("detail")[1]["stock"], 0);
    EXPECT_EQ(lines.entry("2")->at("detail")[0]["stock"], 7);
}

TEST(GoodsLinesTest, EveryChangeIsTold)
{
    GoodsLines lines;
    int told = 0;
    lines.onChanged = [&] { ++told; };
    lines.put(QString(), goods("1", "G1", {"S"}, {row("red", "S", 1)}));
    lines.setQuantity(QStringLiteral("1"), "red", "S", 3);
    lines.setRemark(QStringLiteral("1"), QStringLiteral("x"));
    lines.setRemark(QStringLiteral("1"), QStringLiteral("x")); // no change
    lines.replaceAll(lines.toMap());
    lines.loadRecord(Row::object());
    EXPECT_EQ(told, 5);
    // The map handed out keeps the remark that was typed.
    lines.put(QString(), goods("2", "G1", {"S"}, {row("red", "S", 1)}));
    lines.setRemark(QStringLiteral("2"), QStringLiteral("y"));
    EXPECT_EQ(lines.toMap()["2"]["remark"], "y");
}
