// The goods grid kept up to date line by line: after any run of edits the grid holds exactly the
// rows a build from scratch gives, the serial column counts on, and a page cell view (the remark)
// follows its line when lines before it grow, shrink or go.
#include "bill_test_pages.h"
#include "common/widget_test.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/grid/data_grid_view.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <random>

using json = nlohmann::ordered_json;
namespace G = BillGoodsGrid;

namespace {

Row goodsEntry(int id, int colours, int sizes)
{
    Row g = Row::object();
    g["id"] = std::to_string(id);
    g["code"] = "G" + std::to_string(id);
    g["name"] = "货品" + std::to_string(id);
    g["price"] = 10 + id % 7 + 0.5;
    g["unit_price"] = 99;
    g["size_group_id"] = "SG";
    g["size_count"] = sizes;
    Row sz = Row::array();
    for (int s = 0; s < sizes; ++s)
        sz.push_back(json{{"id", "S" + std::to_string(s)}, {"group_id", "SG"}});
    g["sizes"] = sz;
    Row rows = Row::array();
    for (int c = 0; c < colours; ++c)
        for (int s = 0; s < sizes; ++s)
            rows.push_back(json{{"color_id", "C" + std::to_string(c)}, {"color_name", "色" + std::to_string(c)},
                                {"size_id", "S" + std::to_string(s)}, {"size_name", "S" + std::to_string(s)},
                                {"quantity", (id + c + s) % 3}});
    g["detail"] = rows;
    return g;
}

class GridRowsTest : public ::testing::Test
{
protected:
    TestNoticeState page;
    std::unique_ptr<BillGoodsGridView> view;

    void SetUp() override
    {
        view = std::make_unique<BillGoodsGridView>(&page);
        view->resize(1000, 600);
        view->show();
    }
    GoodsLines &lines() { return page.goods.lines(); }
    void expectFromScratch(const std::string &step)
    {
        view->rebuild();
        const Rows expected = G::vSizeGridRows(lines(), view->settings);
        ASSERT_EQ(view->rows().size(), expected.size()) << step;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(view->rows()[i], expected[i]) << step << " row " << i;
        JsonListDataGridSource *source = view->grid()->source();
        ASSERT_EQ(source->gridRowCount(), int(expected.size())) << step;
        if (!expected.empty()) {
            EXPECT_EQ(source->cellText(int(expected.size()) - 1, 0), QString::number(expected.size())) << step;
        }
    }
};

} // namespace

// Edits of every kind in random order, with and without filler rows (few lines, editing), against
// the rows built from scratch after each one.
TEST_F(GridRowsTest, RowsAfterEveryEditEqualARebuildFromScratch)
{
    std::mt19937 rng(20);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (const bool editable : {true, false}) {
        view->settings.editable = editable;
        lines().clear();
        int nextId = 1;
        for (int step = 0; step < 300; ++step) {
            const int op = lines().isEmpty() ? 0 : pick(8);
            const QString someId = lines().isEmpty() ? QString() : lines().idAt(pick(lines().size()));
            switch (op) {
            case 0: lines().put(QString(), goodsEntry(nextId++, 1 + pick(3), 1 + pick(4))); break;
            case 1: lines().addPiece(someId, json{{"color_id", "C" + std::to_string(pick(5))}, {"color_name", "新"},
                                                  {"size_id", "S" + std::to_string(pick(4))}});
                break;
            case 2: lines().setQuantity(someId, QStringLiteral("C0"), QStringLiteral("S0"), pick(4)); break;
            case 3: lines().clearColor(someId, QStringLiteral("C%1").arg(pick(3))); break;
            case 4: lines().remove(someId); break;
            case 5: lines().setRemark(someId, QStringLiteral("备注%1").arg(step)); break;
            case 6: lines().setField(someId, "price", 5 + pick(20)); break;
            case 7: lines().put(someId, goodsEntry(someId.toInt(), 1 + pick(3), 1 + pick(4))); break;
            }
            // Several edits between two rebuilds too, as a batch edit does.
            if (pick(3) == 0)
                continue;
            expectFromScratch("editable " + std::to_string(editable) + " step " + std::to_string(step) + " op "
                              + std::to_string(op));
            if (HasFatalFailure())
                return;
        }
        lines().replaceAll(Row::object());
        expectFromScratch("emptied");
        lines().loadRecord(json{{"detail", Row::array({goodsEntry(3, 2, 2), goodsEntry(4, 1, 3)})}});
        expectFromScratch("loaded");
    }
}

// A scan into a line in the middle of a long bill hands the grid that line's rows only: the rows
// before and after are neither replaced nor rebuilt.
TEST_F(GridRowsTest, AScanChangesOnlyTheRowsOfItsLine)
{
    view->settings.editable = true;
    Row map = Row::object();
    for (int i = 1; i <= 100; ++i)
        map[std::to_string(i)] = goodsEntry(i, 2, 3);
    page.goods.setSelectedDatasMapData(map);
    view->rebuild();
    JsonListDataGridSource *source = view->grid()->source();
    const Rows before = view->rows();
    QSignalSpy reset(source, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(source, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(source, &QAbstractItemModel::dataChanged);
    QSignalSpy replaced(source, &JsonListDataGridSource::rowsReplaced);

    // Line 50 gains a row: one row inserted after line 50's first rows, those rows changed.
    ASSERT_TRUE(lines().addPiece(QStringLiteral("50"), json{{"color_id", "C9"}, {"color_name", "新"}, {"size_id", "S1"}}));
    expectFromScratch("scan");
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(inserted.count(), 1);
    ASSERT_EQ(replaced.count(), 1);
    int from = 0;
    for (const Row &r : before)
        from += rowText(r, "goods_id").toInt() < 50 && !G::isFiller(r);
    EXPECT_EQ(replaced.at(0).at(0).toInt(), from);
    ASSERT_EQ(changed.count(), 1);
    const int lastChanged = changed.at(0).at(1).value<QModelIndex>().row();
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), from);
    // The line's rows that were there are changed in place, its new row inserted after them.
    EXPECT_EQ(rowText(view->rows()[size_t(lastChanged)], "goods_id"), QStringLiteral("50"));
    EXPECT_EQ(rowText(view->rows()[size_t(lastChanged) + 1], "goods_id"), QStringLiteral("50"));
    EXPECT_EQ(rowText(view->rows()[size_t(lastChanged) + 1], "color_id"), QStringLiteral("C9"));
    EXPECT_EQ(inserted.at(0).at(1).toInt(), lastChanged + 1);
    EXPECT_EQ(rowText(view->rows()[size_t(lastChanged) + 2], "goods_id"), QStringLiteral("51"));
    // The rows after the line are the rows of before, one place on, but for their number.
    Row moved = view->rows().back();
    moved["-sn-"] = before.back()["-sn-"];
    EXPECT_EQ(moved, before.back());

    // Another piece of the same colour and size: the line's rows change in place.
    reset.clear();
    inserted.clear();
    QSignalSpy removed(source, &QAbstractItemModel::rowsRemoved);
    ASSERT_TRUE(lines().addPiece(QStringLiteral("50"), json{{"color_id", "C9"}, {"size_id", "S1"}}));
    expectFromScratch("same size again");
    EXPECT_EQ(reset.count() + inserted.count() + removed.count(), 0);
}

// The remark editor shown in a row belongs to that row's line: when a line above it loses its
// rows the editors below are built again for the lines now there.
TEST_F(GridRowsTest, RemarkEditorsFollowTheirLinesWhenRowsMove)
{
    view->settings.editable = true;
    Row map = Row::object();
    for (int i = 1; i <= 4; ++i)
        map[std::to_string(i)] = goodsEntry(i, 1, 2);
    page.goods.setSelectedDatasMapData(map);
    lines().setRemark(QStringLiteral("3"), QStringLiteral("三号"));
    view->rebuild();
    QTest::qWait(20);
    auto remarkAt = [&](int gridRow) {
        JsonListDataGridSource *source = view->grid()->source();
        auto *edit = qobject_cast<QLineEdit *>(view->grid()->cellWidgetAt(gridRow, source->columnIndexOf(QStringLiteral("remark"))));
        return edit ? edit->objectName() + QLatin1Char('=') + edit->text() : QStringLiteral("none");
    };
    int line3 = -1;
    for (size_t i = 0; i < view->rows().size(); ++i)
        if (rowText(view->rows()[i], "goods_id") == QLatin1String("3") && line3 < 0)
            line3 = int(i);
    ASSERT_GT(line3, 0);
    EXPECT_EQ(remarkAt(line3), QStringLiteral("remark_3=三号"));

    ASSERT_TRUE(lines().remove(QStringLiteral("1")));
    view->rebuild();
    QTest::qWait(20);
    int moved = -1;
    for (size_t i = 0; i < view->rows().size(); ++i)
        if (rowText(view->rows()[i], "goods_id") == QLatin1String("3") && moved < 0)
            moved = int(i);
    ASSERT_LT(moved, line3);
    EXPECT_EQ(remarkAt(moved), QStringLiteral("remark_3=三号"));
    EXPECT_NE(remarkAt(line3), QStringLiteral("remark_3=三号"));
}
