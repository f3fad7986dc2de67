// The warehouse transfer editors' screens driven as a person would: the header fields of each
// kind (调出单号 only where a move-out may be taken), 刷新价格 while editing, the move-in's
// difference dialog as the framework's grid, the phone layout (goods as cards, the fields in the
// cards' order), and pictures of both editors (new, viewed, edited) and both lists at three widths;
// the price refresh keeping what the reply does not price; the camera's lookup with the out warehouse.
#include "mixins/source_bill_relation.h"
#include "common/screen_fixture.h"
#include "common/widget_test.h"
#include "pages/client/bill/warehouse_move/warehouse_move_detail_page.h"
#include "datasource/json_list_data_grid_source.h"
#include "pages/client/bill/warehouse_move/warehouse_move_list_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/bill/source_difference_grid.h"
#include "widgets/views/small_views.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>

using json = sandbox::json;

namespace {

// Records the dialogs as RecordingDialogs does, and keeps the view a base dialog would show.
class ViewBuildingDialogs : public RecordingDialogs
{
public:
    std::unique_ptr<QObject> lastView;
    QString lastText;
    QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title, BaseDialogOptions options) override
    {
        lastText = content.text;
        lastView.reset(content.view ? content.view() : nullptr);
        co_return co_await RecordingDialogs::showBaseDialog(std::move(content), std::move(okText), std::move(title), std::move(options));
    }
};

} // namespace

class WarehouseMoveViewTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        signInAs(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓",
            "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "王磊"})");
        sandbox().clearRequests();
    }
    static std::unique_ptr<BillGoodsEditorPage> openPage(bool moveIn, const char *id, int width)
    {
        Row args = Row::object();
        if (id)
            args["id"] = id;
        return openAt<BillGoodsEditorPage>(createWarehouseMoveDetailPage(moveIn),
                                           moveIn ? QStringLiteral("/client_warehouse_movein_detail") : QStringLiteral("/client_warehouse_moveout_detail"),
                                           args, width);
    }
    // The texts of the tool strip's shown buttons, left to right.
    static QStringList stripTexts(BillGoodsEditorPage *p)
    {
        QList<QAbstractButton *> shown;
        for (QAbstractButton *b : p->findChild<QWidget *>(QStringLiteral("billTools"))->findChildren<QAbstractButton *>())
            if (b->isVisible())
                shown << b;
        std::sort(shown.begin(), shown.end(), [](QAbstractButton *a, QAbstractButton *b) { return a->x() < b->x(); });
        QStringList texts;
        for (QAbstractButton *b : shown)
            texts << b->text();
        return texts;
    }
    static QStringList columnTitles(BillGoodsEditorPage *p)
    {
        QStringList titles;
        for (const auto &c : p->goodsGrid()->grid()->source()->getGridColumns())
            titles << c.title;
        return titles;
    }
    static QString cell(BillGoodsEditorPage *p, int gridRow, const char *field)
    {
        JsonListDataGridSource *source = p->goodsGrid()->grid()->source();
        return source->cellText(gridRow, source->columnIndexOf(QString::fromLatin1(field)));
    }
    static void editBill(BillGoodsEditorPage *p)
    {
        ASSERT_TRUE(waitFor([&] { return ready(p, false) && p->actionButton(QStringLiteral("edit")) != nullptr; }));
        QTest::mouseClick(p->actionButton(QStringLiteral("edit")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return ready(p, true); }));
    }
    static bool ready(BillGoodsEditorPage *p, bool editable)
    {
        return !p->state()->loading && p->state()->editable == editable && !rowText(p->state()->dataItem, "bill_date").isEmpty()
               && p->actionButton(editable ? QStringLiteral("save") : QStringLiteral("copy")) != nullptr;
    }
};

TEST_F(WarehouseMoveViewTest, HeaderFieldsOfEachKindAndThePriceRefreshWhileEditing)
{
    // The demo lets move-ins be taken from move-outs.
    auto in = openPage(true, nullptr, 1280);
    ASSERT_TRUE(waitFor([&] { return ready(in.get(), true); }));
    // On a wide window the reference is the tool block's button at the strip's end.
    ASSERT_NE(in->headerControl(QStringLiteral("moveout_id")), nullptr);
    ASSERT_TRUE(waitFor([&] { return in->findChild<QPushButton *>(QStringLiteral("tool_moveOutRef"))->isVisible(); }));
    EXPECT_FALSE(in->headerControl(QStringLiteral("moveout_id"))->isVisible());
    EXPECT_EQ(rowText(in->state()->dataItem, "in_warehouse_id"), "1");

    auto out = openPage(false, nullptr, 1280);
    ASSERT_TRUE(waitFor([&] { return ready(out.get(), true); }));
    EXPECT_EQ(out->headerControl(QStringLiteral("moveout_id")), nullptr);
    EXPECT_EQ(rowText(out->state()->dataItem, "out_warehouse_id"), "1");
    // 刷新价格 comes with the first goods line (TheWideBlockOfBothEditors presses it).
    for (BillGoodsEditorPage *page : {in.get(), out.get()}) {
        EXPECT_EQ(page->toolButton(QStringLiteral("refreshPrice")), nullptr);
        EXPECT_EQ(page->actionButton(QStringLiteral("refreshPrice")), nullptr);
    }
}

TEST_F(WarehouseMoveViewTest, PicturesOfBothEditorsAndListsAtThreeWidths)
{
    for (const bool moveIn : {false, true}) {
        const QString kind = moveIn ? QStringLiteral("movein") : QStringLiteral("moveout");
        for (const int width : {400, 800, 1280}) {
            const QString tag = kind + QLatin1Char('_') + QString::number(width);
            auto fresh = openPage(moveIn, nullptr, width);
            ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
            EXPECT_EQ(fresh->title(), moveIn ? "仓库调入" : "仓库调出");
            uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("warehouse_new_") + tag);
            auto viewed = openPage(moveIn, "1", width);
            ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false); }));
            EXPECT_GT(viewed->state()->goods.lines().size(), 0);
            uitest::gallery::grab(viewed.get(), width, 720, QStringLiteral("warehouse_viewed_") + tag);
            auto edited = openPage(moveIn, "2", width);
            ASSERT_TRUE(waitFor([&] { return ready(edited.get(), false); }));
            ASSERT_TRUE(waitFor([&] { return edited->actionButton(QStringLiteral("edit")) != nullptr; }));
            QTest::mouseClick(edited->actionButton(QStringLiteral("edit")), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return ready(edited.get(), true); }));
            const QString shot = uitest::gallery::grab(edited.get(), width, 720, QStringLiteral("warehouse_edited_") + tag);
            EXPECT_FALSE(shot.isEmpty());

            auto list = std::make_unique<WarehouseMoveListPage>(moveIn);
            list->setRoute(moveIn ? QStringLiteral("/client_warehouse_movein_list") : QStringLiteral("/client_warehouse_moveout_list"),
                           Row::parse(R"({"date_type": "", "state": "^#_all_#^"})"));
            list->resize(width, 720);
            list->show();
            list->onReady();
            testsupport::spin(300);
            EXPECT_FALSE(uitest::gallery::grab(list.get(), width, 720, QStringLiteral("warehouse_list_") + tag).isEmpty());
        }
    }
}

TEST_F(WarehouseMoveViewTest, TheMoveInsDifferenceDialogIsTheFrameworksGrid)
{
    // The demo's draft move-in DR0002 lacks the move-out DC0003's 6 white of size 3.
    struct Case {
        int width;
        const char *mustEqual; // "warehouse_movein_relate_check_equal"
        int gridWidth;
        const char *okText;
        const char *cancelText;
    } cases[] = {
        // The refused save first: the saved bill of the other case replaces the draft.
        {1280, "true", 500, "确定", ""},
        {400, "false", 320, "继续保存", "取消"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        sandbox().setOption("warehouse_movein_relate_check_equal", c.mustEqual);
        ViewBuildingDialogs capture;
        capture.script(DialogAnswer::okay());
        auto page = openPage(true, "2", c.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("edit")) != nullptr; }));
        auto *in = static_cast<WarehouseMoveInDetailPageState *>(page->state());
        QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && rowText(in->sourceBill()->sourceData, "code") == QLatin1String("DC0003"); }));
        ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("save")) && page->actionButton(QStringLiteral("save"))->isEnabled(); }));
        Util::debounceReset();
        sandbox().clearRequests();
        QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !capture.calls().empty(); }));
        EXPECT_EQ(capture.calls()[0].title, "调入明细和调出明细不一致");
        EXPECT_EQ(capture.calls()[0].okText, QString::fromUtf8(c.okText));
        EXPECT_EQ(capture.calls()[0].cancelText, QString::fromUtf8(c.cancelText));
        // The grid, not a text table.
        EXPECT_TRUE(capture.lastText.isEmpty());
        auto *grid = dynamic_cast<SourceDifferenceGrid *>(capture.lastView.get());
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->width(), c.gridWidth);
        JsonListDataGridSource *src = grid->source();
        QStringList titles;
        for (int col = 0; col < src->columnCount(); ++col)
            titles << src->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(titles, (QStringList{"", "货号", "颜色", "尺码", "调入", "调出"}));
        ASSERT_EQ(src->gridRowCount(), 1);
        QStringList row;
        for (int col = 0; col < src->columnCount(); ++col)
            row << src->cellText(0, col);
        // A row only the move-out holds shows 调入 as 0.
        EXPECT_EQ(row, (QStringList{"1", "LY25001", "白色", "L", "0", "6"}));
        EXPECT_EQ(src->summaryText({QStringLiteral("quantity"), QStringLiteral("quantity")}), "0");
        EXPECT_EQ(src->summaryText({QStringLiteral("d_quantity"), QStringLiteral("d_quantity")}), "6");
        grid->show();
        ASSERT_TRUE(waitFor([&] { return grid->isVisible(); }));
        EXPECT_TRUE(grab(grid, QStringLiteral("warehouse_movein_difference_grid_") + QString::number(c.width)));
        // 继续保存 saves over the difference; with the must-equal option 确定 only closes it.
        if (QLatin1String(c.mustEqual) == QLatin1String("true")) {
            ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }));
            EXPECT_TRUE(page->state()->editable);
            EXPECT_TRUE(sandbox().requests("warehouse_movein.set").empty());
        } else {
            EXPECT_TRUE(waitFor([&] { return sandbox().requests("warehouse_movein.set").size() == 1u; }));
        }
    }
}

TEST_F(WarehouseMoveViewTest, ThePhoneLayoutOfBothEditors)
{
    // A widget's top within the page, to compare the order of the header's fields.
    auto top = [](BillGoodsEditorPage *page, const char *key) {
        QWidget *w = page->headerControl(QString::fromLatin1(key));
        return w ? w->mapTo(page, QPoint(0, 0)).y() : -1;
    };
    for (const bool moveIn : {false, true}) {
        SCOPED_TRACE(moveIn ? "move-in" : "move-out");
        // An audited bill on a phone: the goods as cards, the fields in the cards' order, the
        // maker and the number shown, no price mode, printing without it.
        auto viewed = openPage(moveIn, "1", 400);
        ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false) && viewed->showsGoodsCards()
                                         && !viewed->goodsCards()->tileIds().isEmpty(); }));
        EXPECT_EQ(viewed->goodsCards()->tileIds(), (QStringList{"1", "2"}));
        EXPECT_FALSE(viewed->goodsGrid()->isVisible());
        const char *first = moveIn ? "in_warehouse_id" : "out_warehouse_id";
        const char *second = moveIn ? "out_warehouse_id" : "in_warehouse_id";
        EXPECT_LT(top(viewed.get(), first), top(viewed.get(), second));
        EXPECT_LT(top(viewed.get(), second), top(viewed.get(), "outbound_mode"));
        EXPECT_LT(top(viewed.get(), "outbound_mode"), top(viewed.get(), "freight_mode_id"));
        EXPECT_LT(top(viewed.get(), "freight_mode_id"), top(viewed.get(), "salesman_id"));
        EXPECT_LT(top(viewed.get(), "salesman_id"), top(viewed.get(), "bill_date"));
        for (const auto &[key, text] : {std::pair{"cuser_name", "周一鸣"}, std::pair{"code", moveIn ? "DR0001" : "DC0001"}}) {
            auto *shown = qobject_cast<QAbstractButton *>(viewed->headerControl(QString::fromLatin1(key)));
            ASSERT_NE(shown, nullptr) << key;
            EXPECT_TRUE(shown->isVisible()) << key;
            EXPECT_EQ(shown->text(), QString::fromUtf8(text)) << key;
            EXPECT_FALSE(shown->isEnabled()) << key;
        }
        if (moveIn) {
            // The move-out number of the bill, above the warehouses.
            EXPECT_LT(top(viewed.get(), "moveout_id"), top(viewed.get(), "in_warehouse_id"));
            EXPECT_EQ(qobject_cast<QAbstractButton *>(viewed->headerControl(QStringLiteral("moveout_id")))->text(), "DC0001");
        }
        EXPECT_EQ(viewed->actionButton(QStringLiteral("priceSwitch")), nullptr);
        EXPECT_EQ(viewed->toolButton(QStringLiteral("priceSwitch")), nullptr);
        EXPECT_EQ(viewed->state()->getPrintExtra(), Row::object());
        ASSERT_NE(viewed->printFooter(), nullptr);
        EXPECT_TRUE(viewed->printFooter()->isVisible());
        uitest::gallery::grab(viewed.get(), 400, 720, QStringLiteral("warehouse_phone_viewed_") + (moveIn ? "movein" : "moveout"));

        // Widened, the same bill has its grid, the price mode and prints with it.
        viewed->resize(1280, 720);
        ASSERT_TRUE(waitFor([&] { return !viewed->showsGoodsCards() && viewed->goodsGrid()->isVisible()
                                         && viewed->toolButton(QStringLiteral("priceSwitch")) != nullptr; }));
        EXPECT_EQ(viewed->state()->getPrintExtra(), Row::parse(R"({"useUnitPrice": false})"));

        // A draft edited on a phone: 刷新价格 is the move-in's only; the maker goes while editing.
        auto edited = openPage(moveIn, "2", 400);
        ASSERT_TRUE(waitFor([&] { return ready(edited.get(), false) && edited->actionButton(QStringLiteral("edit")) != nullptr; }));
        QTest::mouseClick(edited->actionButton(QStringLiteral("edit")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return ready(edited.get(), true) && edited->showsGoodsCards(); }));
        EXPECT_EQ(edited->actionButton(QStringLiteral("refreshPrice")) != nullptr, moveIn);
        EXPECT_FALSE(edited->headerControl(QStringLiteral("cuser_name"))->isVisible());
        EXPECT_TRUE(edited->headerControl(QStringLiteral("code"))->isVisible());
        EXPECT_TRUE(edited->barcodeBar()->isVisible());
        uitest::gallery::grab(edited.get(), 400, 720, QStringLiteral("warehouse_phone_edited_") + (moveIn ? "movein" : "moveout"));
    }
}

TEST_F(WarehouseMoveViewTest, APhoneNeverWritesTheUserAsSalesman)
{
    // A user bound to no salesman: a new bill keeps its salesman empty on a phone as on a wide window.
    AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
    for (const bool moveIn : {false, true}) {
        for (const int width : {400, 1280}) {
            SCOPED_TRACE(width);
            auto fresh = openPage(moveIn, nullptr, width);
            ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
            ASSERT_TRUE(waitFor([&] { return fresh->headerControl(QStringLiteral("salesman_id")) != nullptr
                                             && fresh->headerControl(QStringLiteral("salesman_id"))->isVisible(); }));
            EXPECT_EQ(rowText(fresh->state()->dataItem, "salesman_id"), "");
            EXPECT_EQ(qobject_cast<QAbstractButton *>(fresh->headerControl(QStringLiteral("salesman_id")))->text(), "请选择");
        }
    }
}

TEST_F(WarehouseMoveViewTest, ALinkedMoveInsWarehousesShowNoChevronAndOpenNoPicker)
{
    // The draft DR0002 is taken from the move-out DC0003: while it is edited its warehouses are
    // that bill's, on the phone's tiles as in the wide block; the other pickers still pick.
    for (const int width : {400, 1280}) {
        SCOPED_TRACE(width);
        auto page = openPage(true, "2", width);
        editBill(page.get());
        auto *form = qobject_cast<BillHeaderForm *>(page->headerForm());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->tiles(), width == 400);
        nav.clear();
        for (const auto &[key, name] : {std::pair{"in_warehouse_id", "次品仓"}, std::pair{"out_warehouse_id", "总仓"}}) {
            auto *box = qobject_cast<QAbstractButton *>(page->headerControl(QString::fromLatin1(key)));
            ASSERT_NE(box, nullptr) << key;
            EXPECT_TRUE(box->isVisible()) << key;
            EXPECT_EQ(box->text(), QString::fromUtf8(name)) << key;
            EXPECT_FALSE(box->isEnabled()) << key;
            if (form->tiles()) {
                ASSERT_NE(form->chevron(QString::fromLatin1(key)), nullptr) << key;
                EXPECT_FALSE(form->chevron(QString::fromLatin1(key))->isVisible()) << key;
            }
            QTest::mouseClick(box, Qt::LeftButton);
        }
        for (const char *key : {"outbound_mode", "salesman_id", "freight_mode_id"}) {
            EXPECT_TRUE(page->headerControl(QString::fromLatin1(key))->isEnabled()) << key;
            if (form->tiles()) {
                EXPECT_TRUE(form->chevron(QString::fromLatin1(key))->isVisible()) << key;
            }
        }
        // The salesman's picker opens; no warehouse list was asked for before it.
        QTest::mouseClick(qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("salesman_id"))), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.routes().empty(); }));
        EXPECT_EQ(nav.routes(), (std::vector<QString>{QStringLiteral("/pf_salesman_list")}));
    }
    // A move-in taken from no move-out picks its warehouses, with the chevrons that say so.
    auto fresh = openPage(true, nullptr, 400);
    ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
    auto *form = qobject_cast<BillHeaderForm *>(fresh->headerForm());
    ASSERT_TRUE(waitFor([&] { return form->chevron(QStringLiteral("in_warehouse_id"))->isVisible(); }));
    EXPECT_TRUE(form->chevron(QStringLiteral("out_warehouse_id"))->isVisible());
    nav.clear();
    QTest::mouseClick(qobject_cast<QAbstractButton *>(fresh->headerControl(QStringLiteral("out_warehouse_id"))), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.routes().empty(); }));
    EXPECT_EQ(nav.routes(), (std::vector<QString>{QStringLiteral("/warehouse_list")}));
}

TEST_F(WarehouseMoveViewTest, TheSizesAcrossGridAndTheSummaryRowOfAWideWindow)
{
    for (const bool moveIn : {true, false}) {
        SCOPED_TRACE(moveIn ? "move-in" : "move-out");
        // Opened together: the wide window turns the sizes across half a second after it opens,
        // the one of 719 (a phone) never does.
        auto narrow = openPage(moveIn, "1", 719);
        auto wide = openPage(moveIn, "1", 1280);
        ASSERT_TRUE(waitFor([&] { return ready(wide.get(), false) && ready(narrow.get(), false); }));
        ASSERT_TRUE(waitFor([&] { return wide->goodsGrid()->showsSizeColumns(); }));
        EXPECT_TRUE(wide->sizeColumnsSwitch()->isChecked());
        EXPECT_FALSE(narrow->sizeColumnsSwitch()->isChecked());
        EXPECT_TRUE(narrow->showsGoodsCards());
        EXPECT_FALSE(narrow->showsToolBlock());
        EXPECT_TRUE(wide->showsToolBlock());
        EXPECT_EQ(columnTitles(wide.get()).mid(1), (QStringList{"图片", "货号", "名称", "颜色", "S", "M", "L", "XL", "XXL", "总数", "单价",
                                                               "小计", "备注"}));
        if (moveIn) {
            // DR0001: LY25001 黑色 M 10 and L 8, 白色 L 6; LY25002 白色 M 5, 浅蓝 XL 4. Viewing: no fillers.
            ASSERT_EQ(wide->goodsGrid()->rows().size(), 4u);
            EXPECT_EQ(cell(wide.get(), 0, "goods_code"), "LY25001");
            EXPECT_EQ(cell(wide.get(), 0, "color_name"), "黑色");
            EXPECT_EQ(cell(wide.get(), 0, "-size-2-"), "10");
            EXPECT_EQ(cell(wide.get(), 0, "-size-3-"), "8");
            EXPECT_EQ(rowInt(wide->goodsGrid()->rows()[0], "-size-1-"), 0);
            EXPECT_EQ(cell(wide.get(), 0, "quantity"), "18");
            EXPECT_EQ(cell(wide.get(), 0, "price"), "59");
            EXPECT_EQ(cell(wide.get(), 3, "color_name"), "浅蓝");
            EXPECT_EQ(cell(wide.get(), 3, "-size-4-"), "4");
            EXPECT_EQ(wide->totalsLabel()->text(), "总数量: 33    总金额: 2091");
        }
        // The summary row: the number (a tap copies it), the maker, the switches, the totals.
        const QString code = moveIn ? QStringLiteral("DR0001") : QStringLiteral("DC0001");
        ASSERT_TRUE(wide->billCodeButton()->isVisible());
        EXPECT_EQ(wide->billCodeButton()->text(), QStringLiteral("单据编号: ") + code);
        EXPECT_EQ(wide->makerLabel()->text(), "制单人: 周一鸣");
        EXPECT_TRUE(wide->totalsLabel()->isVisible());
        overlay.clear();
        QTest::mouseClick(wide->billCodeButton(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
        EXPECT_EQ(overlay.toasts(), QStringList{"复制成功"});
        // 折叠尺码 is offered while the sizes are across; switched off, one row per size again.
        EXPECT_TRUE(wide->foldSizesSwitch()->isVisible());
        QTest::mouseClick(wide->sizeColumnsSwitch(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !wide->goodsGrid()->showsSizeColumns(); }));
        EXPECT_FALSE(wide->foldSizesSwitch()->isVisible());
        EXPECT_TRUE(columnTitles(wide.get()).contains(QStringLiteral("尺码")));
    }
    // A new bill: no number, no maker, and without goods no switches or totals.
    auto fresh = openPage(true, nullptr, 1280);
    ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
    EXPECT_FALSE(fresh->billCodeButton()->isVisible());
    EXPECT_FALSE(fresh->makerLabel()->isVisible());
    EXPECT_FALSE(fresh->sizeColumnsSwitch()->isVisible());
    EXPECT_FALSE(fresh->totalsLabel()->isVisible());
}

TEST_F(WarehouseMoveViewTest, TheMoveInsSizeGridOverTwoSizeGroupsWhileEditing)
{
    // A draft of two goods of two size groups, and one whose size is not in its group.
    sandbox().setRows("warehouse_movein", json::parse(R"([
        {"id": "9", "code": "DR0009", "state": 0, "bill_date": "2026-12-17", "out_warehouse_id": "1", "out_warehouse_name": "总仓",
         "in_warehouse_id": "2", "in_warehouse_name": "次品仓", "outbound_mode": "补货", "cuser_name": "林一",
         "detail": [
          {"id": "11", "code": "SZ001", "name": "上衣", "price": 12.0, "unit_price": 30, "size_group_id": "G1", "size_count": 3,
           "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
           "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "quantity": 2},
                      {"color_id": "2", "color_name": "白色", "size_id": "S", "quantity": 1},
                      {"color_id": "2", "color_name": "白色", "size_id": "L", "quantity": 0}]},
          {"id": "12", "code": "KZ001", "name": "长裤", "price": 80.5, "unit_price": 160, "size_group_id": "G2", "size_count": 4,
           "sizes": [{"id": "28", "group_id": "G2"}, {"id": "29", "group_id": "G2"}, {"id": "30", "group_id": "G2"}, {"id": "31", "group_id": "G2"}],
           "detail": [{"color_id": "3", "color_name": "蓝色", "size_id": "29", "quantity": 3},
                      {"color_id": "3", "color_name": "蓝色", "size_id": "31", "quantity": 1}]}]},
        {"id": "10", "code": "DR0010", "state": 0, "bill_date": "2026-12-17", "out_warehouse_id": "1", "out_warehouse_name": "总仓",
         "in_warehouse_id": "2", "in_warehouse_name": "次品仓", "outbound_mode": "补货",
         "detail": [
          {"id": "13", "code": "SZ002", "name": "外套", "price": 100, "size_group_id": "G1", "size_count": 2,
           "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}],
           "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "XXXL", "quantity": 1}]}]}])"));
    auto page = openPage(true, "9", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->goodsGrid()->showsSizeColumns(); }));
    DataGridView *grid = page->goodsGrid()->grid();
    // Unfolded: the first group's sizes in a header row above, the last group's as the titles.
    ASSERT_EQ(grid->stackedHeaderRows().size(), 1);
    QStringList stacked;
    for (const auto &c : grid->stackedHeaderRows()[0])
        stacked << c.text;
    EXPECT_EQ(stacked, (QStringList{"S", "M", "L", ""}));
    EXPECT_EQ(columnTitles(page.get()).mid(5, 4), (QStringList{"28", "29", "30", "31"}));
    // A colour whose sizes are all 0 has no row: 上衣 黑色, 上衣 白色, 长裤 蓝色.
    ASSERT_EQ(page->goodsGrid()->rows().size(), 3u);
    EXPECT_EQ(cell(page.get(), 1, "color_name"), "白色");
    EXPECT_EQ(cell(page.get(), 1, "-size-1-"), "1");
    EXPECT_EQ(cell(page.get(), 2, "-size-2-"), "3");
    EXPECT_EQ(cell(page.get(), 2, "-size-4-"), "1");
    EXPECT_EQ(cell(page.get(), 0, "price"), "12");
    EXPECT_EQ(cell(page.get(), 2, "quantity"), "4");
    EXPECT_EQ(rowDecimal(page->goodsGrid()->rows()[2], "amount").toString(), "322");
    // Folded: neutral titles and no header row above them.
    QTest::mouseClick(page->foldSizesSwitch(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return grid->stackedHeaderRows().isEmpty(); }));
    EXPECT_EQ(columnTitles(page.get()).mid(5, 4), (QStringList{"尺码1", "尺码2", "尺码3", "尺码4"}));

    // Edited: filled up to 20 rows with 操作; a filler opens the move-in's goods picker, 删除 drops
    // one colour of a goods and keeps the other.
    editBill(page.get());
    ASSERT_TRUE(waitFor([&] { return page->goodsGrid()->rows().size() == 20u; }));
    EXPECT_EQ(columnTitles(page.get()).last(), "操作");
    nav.clear();
    const QPoint filler = grid->cellRect(10, 3).center();
    QTest::mouseClick(grid->childAt(filler), Qt::LeftButton, {}, grid->childAt(filler)->mapFrom(grid, filler));
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls().back().route, "/client_bill_select_goods");
    EXPECT_EQ(rowText(nav.calls().back().args, "priceType"), "warehouse_movein");
    EXPECT_EQ(rowText(nav.calls().back().args, "warehouseId"), "1");
    const QList<QRect> buttons = grid->cellButtonRects(0, grid->source()->columnIndexOf(QStringLiteral("-actions-")));
    ASSERT_FALSE(buttons.isEmpty());
    const QPoint deleteAt = buttons.first().center();
    QTest::mouseClick(grid->childAt(deleteAt), Qt::LeftButton, {}, grid->childAt(deleteAt)->mapFrom(grid, deleteAt));
    ASSERT_TRUE(waitFor([&] { return cell(page.get(), 0, "color_name") == QStringLiteral("白色"); }));
    EXPECT_EQ(page->state()->goods.lines().totals().quantity, Decimal(5));
    EXPECT_EQ(cell(page.get(), 0, "goods_code"), "SZ001");
    EXPECT_EQ(cell(page.get(), 1, "goods_code"), "KZ001");

    // A size the bill's group lacks: the message, and the grid falls back to one row per size,
    // so no line leaves the screen.
    overlay.clear();
    auto broken = openPage(true, "10", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(broken.get(), false) && broken->sizeColumnsSwitch()->isChecked(); }));
    ASSERT_TRUE(waitFor([&] {
        return overlay.toasts().contains(QStringLiteral("SZ002的尺码和单据尺码数据不一致，请检查数据") + BillGoodsGridView::mismatchFallbackNote());
    }));
    EXPECT_FALSE(broken->goodsGrid()->showsSizeColumns());
    EXPECT_FALSE(broken->goodsGrid()->rows().empty());
}

TEST_F(WarehouseMoveViewTest, TheWideBlockOfBothEditors)
{
    // The fields' rows of the block: the warehouses (the editor's own first), then the salesman
    // and the freight mode, then the date, the outbound mode and the remark to the right edge.
    auto place = [](BillGoodsEditorPage *page, const char *key) {
        QWidget *w = page->headerControl(QString::fromLatin1(key));
        if (w && w->parentWidget() != page->headerForm())
            w = w->parentWidget();
        // The left edge and the middle's height, so a text field and a box of one row agree.
        return w && w->isVisible() ? w->mapTo(page, QPoint(0, w->height() / 2)) : QPoint(-1, -1);
    };
    for (const bool moveIn : {false, true}) {
        SCOPED_TRACE(moveIn ? "move-in" : "move-out");
        auto fresh = openPage(moveIn, nullptr, 1280);
        ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
        BillGoodsEditorPage *p = fresh.get();
        const char *own = moveIn ? "in_warehouse_id" : "out_warehouse_id";
        const char *other = moveIn ? "out_warehouse_id" : "in_warehouse_id";
        // The strip above the fields, both under the app bar and above the grid.
        QWidget *strip = p->findChild<QWidget *>(QStringLiteral("billTools"));
        EXPECT_LT(strip->mapTo(p, QPoint(0, 0)).y(), place(p, own).y());
        EXPECT_LT(place(p, "remark").y(), p->goodsGrid()->mapTo(p, QPoint(0, 0)).y());
        EXPECT_EQ(place(p, own).y(), place(p, other).y());
        EXPECT_LT(place(p, own).x(), place(p, other).x());
        EXPECT_EQ(place(p, "salesman_id").y(), place(p, "freight_mode_id").y());
        EXPECT_GT(place(p, "salesman_id").y(), place(p, own).y());
        EXPECT_EQ(place(p, "salesman_id").x(), place(p, own).x());
        EXPECT_EQ(place(p, "bill_date").y(), place(p, "outbound_mode").y());
        // A box and a text field of unlike heights (30 and 25) share their middle to the half pixel.
        auto middleTwice = [p](const char *key) {
            QWidget *w = p->headerControl(QString::fromLatin1(key));
            return w && w->isVisible() ? 2 * w->mapTo(p, QPoint(0, 0)).y() + w->height() : -1;
        };
        EXPECT_LE(std::abs(middleTwice("bill_date") - middleTwice("remark")), 1);
        EXPECT_GT(place(p, "bill_date").y(), place(p, "salesman_id").y());
        EXPECT_LT(place(p, "outbound_mode").x(), place(p, "remark").x());
        // The remark runs to the block's right edge, past the second warehouse's box.
        QWidget *remark = p->headerControl(QStringLiteral("remark"));
        QWidget *otherBox = p->headerControl(QString::fromLatin1(other));
        EXPECT_GT(remark->mapTo(p, QPoint(remark->width(), 0)).x(), otherBox->mapTo(p, QPoint(otherBox->width(), 0)).x() - 2);
        // The move-out number, the maker and the bill number are not in the block.
        for (const char *key : {"moveout_id", "cuser_name", "code"})
            EXPECT_EQ(place(p, key), QPoint(-1, -1)) << key;
        // A new bill: the editing strip (the move-in's reference at the right end), 历史记录 above.
        const QStringList editing{"添加货品", "扫码添加", "条码输入", "取消", "保存"};
        EXPECT_EQ(stripTexts(p), moveIn ? editing + QStringList{"选择调出单"} : editing);
        EXPECT_EQ(p->actionKeys(), QStringList{"history"});
        // The barcode bar shows once asked for.
        EXPECT_FALSE(p->barcodeBar()->isVisible());
        QTest::mouseClick(p->toolButton(QStringLiteral("barcode")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return p->barcodeBar()->isVisible(); }));
        uitest::gallery::grab(p, 1280, 720, QStringLiteral("warehouse_block_new_") + (moveIn ? "movein" : "moveout"));

        // A saved draft being looked at: its actions, the prints and the price mode last.
        auto viewed = openPage(moveIn, "2", 1280);
        ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false) && viewed->toolButton(QStringLiteral("priceSwitch")) != nullptr; }));
        QStringList viewing{"编辑", "删除", "审核", "打印小票", "预览小票", "结算价"};
        if (moveIn)
            viewing << "调出单号:DC0003";
        EXPECT_EQ(stripTexts(viewed.get()), viewing);
        EXPECT_EQ(viewed->actionKeys(), (QStringList{"copy", "add"}));
        if (moveIn) {
            EXPECT_FALSE(viewed->findChild<QPushButton *>(QStringLiteral("tool_moveOutRef"))->isEnabled());
        }
        QTest::mouseClick(viewed->toolButton(QStringLiteral("priceSwitch")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return viewed->toolButton(QStringLiteral("priceSwitch"))
                                         && viewed->toolButton(QStringLiteral("priceSwitch"))->text() == QStringLiteral("吊牌价"); }));
        EXPECT_EQ(viewed->state()->getPrintExtra(), Row::parse(R"({"useUnitPrice": true})"));
        uitest::gallery::grab(viewed.get(), 1280, 720, QStringLiteral("warehouse_block_viewed_") + (moveIn ? "movein" : "moveout"));

        // The same draft edited: 刷新价格 with its goods, before 取消 and 保存.
        editBill(viewed.get());
        QStringList edited{"添加货品", "扫码添加", "条码输入", "批量修改", "刷新价格", "取消", "保存"};
        if (moveIn)
            edited << "调出单号:DC0003";
        ASSERT_TRUE(waitFor([&] { return stripTexts(viewed.get()) == edited; })) << stripTexts(viewed.get()).join(u',').toStdString();
        if (moveIn) {
            EXPECT_TRUE(viewed->findChild<QPushButton *>(QStringLiteral("tool_moveOutRef"))->isEnabled());
        }
        // 刷新价格 asks first; refused, nothing is asked of the server.
        dialogs.script(DialogAnswer::cancel());
        sandbox().clearRequests();
        QTest::mouseClick(viewed->toolButton(QStringLiteral("refreshPrice")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
        EXPECT_EQ(dialogs.calls().back().text, "刷新价格会更新当前价格，继续刷新？");
        EXPECT_TRUE(sandbox().requests("goods.prices").empty());
        dialogs.clear();
        uitest::gallery::grab(viewed.get(), 1280, 720, QStringLiteral("warehouse_block_edited_") + (moveIn ? "movein" : "moveout"));
    }
}

TEST_F(WarehouseMoveViewTest, TheMoveOutReferenceOfTheWideBlockFollowsTheRelateMode)
{
    struct Case {
        const char *mode;
        bool shown;
    } cases[] = {{"relate_moveout", true}, {"must_relate_moveout", true}, {"", false}, {"none", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        sandbox().setOption("warehouse_movein_relate_mode", c.mode);
        auto fresh = openPage(true, nullptr, 1280);
        ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
        auto *ref = fresh->findChild<QPushButton *>(QStringLiteral("tool_moveOutRef"));
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->isVisible(), c.shown);
        // A bill with its move-out's number shows it only where the mode offers the reference.
        auto viewed = openPage(true, "1", 1280);
        ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false); }));
        auto *viewedRef = viewed->findChild<QPushButton *>(QStringLiteral("tool_moveOutRef"));
        EXPECT_EQ(viewedRef->isVisible(), c.shown);
        EXPECT_EQ(viewedRef->text(), "调出单号:DC0001");
        if (!c.shown)
            continue;
        // Pressed while editing: the move-out list as a picker with the bill's warehouses.
        nav.clear();
        QTest::mouseClick(ref, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls().back().route, "/client_warehouse_moveout_list");
        EXPECT_EQ(rowInt(nav.calls().back().args, "openType"), 1);
        EXPECT_EQ(rowText(rowValue(nav.calls().back().args, "filter"), "in_warehouse_id"), "1");
        // Narrowed to a phone the reference is the 调出单号 tile's, not the strip's.
        fresh->resize(400, 720);
        ASSERT_TRUE(waitFor([&] { return !ref->isVisible() && fresh->headerControl(QStringLiteral("moveout_id"))->isVisible(); }));
    }
}

// 刷新价格 gives each line the price the reply has for its goods; a goods the reply leaves out, or
// gives no price, keeps its own price and is saved with it, never at 0.
TEST_F(WarehouseMoveViewTest, ThePriceRefreshKeepsThePriceOfAGoodsTheReplyDoesNotPrice)
{
    struct Case {
        const char *name;
        const char *reply;
    } cases[] = {
        {"no price", R"([{"goods_id": "1", "price": 61}, {"goods_id": "2", "price": null}])"},
        {"left out", R"([{"goods_id": "1", "price": 61}])"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setConfig("goods.prices", json::parse(c.reply));
        // Draft DC0002: LY25001 at 59, LY25002 at 75.
        auto page = openPage(false, "2", 1280);
        editBill(page.get());
        ASSERT_TRUE(waitFor([&] { return page->toolButton(QStringLiteral("refreshPrice")) != nullptr; }));
        dialogs.script(DialogAnswer::okay());
        sandbox().clearRequests();
        QTest::mouseClick(page->toolButton(QStringLiteral("refreshPrice")), Qt::LeftButton);
        const GoodsLines &lines = page->state()->goods.lines();
        ASSERT_TRUE(waitFor([&] { return rowNum(*lines.entry(QStringLiteral("1")), "price") == 61 && !page->state()->isBusy(); }));
        EXPECT_EQ(rowNum(*lines.entry(QStringLiteral("2")), "price"), 75);
        dialogs.script(DialogAnswer::okay());
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("warehouse_moveout.set").empty(); }));
        const json detail = sandbox().requests("warehouse_moveout.set")[0].jsonBody()["data"]["detail"];
        ASSERT_EQ(detail.size(), 2u);
        EXPECT_EQ(detail[0]["price"], 61);
        EXPECT_EQ(detail[1]["price"], 75);
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
    }
}

// A code read by the camera (扫码添加) is looked up with the out warehouse, as a typed one is: the
// stock and price it brings are that warehouse's.
TEST_F(WarehouseMoveViewTest, ACameraScanIsLookedUpWithTheOutWarehouseAsATypedCode)
{
    sandbox().setOption("input_continue_scan", "0");
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"id": "1", "code": "LY25001", "name": "圆领纯棉T恤", "price": 59,
        "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"})"));
    for (const bool moveIn : {false, true}) {
        SCOPED_TRACE(moveIn ? "move-in" : "move-out");
        // The drafts DC0002 and DR0002 (taken from DC0003, which has the goods read).
        auto page = openPage(moveIn, "2", 1280);
        editBill(page.get());
        const qint64 before = page->state()->goods.totalDatas().quantity;
        QTest::mouseClick(page->toolButton(QStringLiteral("barcode")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->barcodeBar()->isVisible(); }));
        sandbox().clearRequests();
        QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return sandbox().requests("goods.get_by_barcode").size() == 1 && !page->state()->goods.barcodeBusy(); }));
        nav.scriptResult(Row("6900001"));
        QTest::mouseClick(page->toolButton(QStringLiteral("scan")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return sandbox().requests("goods.get_by_barcode").size() == 2; }));
        const json typed = sandbox().requests("goods.get_by_barcode")[0].jsonBody();
        const json scanned = sandbox().requests("goods.get_by_barcode")[1].jsonBody();
        EXPECT_EQ(scanned.value("out_warehouse_id", json()), "1");
        EXPECT_EQ(scanned, typed);
        ASSERT_TRUE(waitFor([&] { return page->state()->goods.totalDatas().quantity == before + 2; }));
    }
}

// 选择调出单 of a move-in whose warehouses no audited move-out joins (总仓 to 次品仓 reversed) shows no
// rows and says what the list is narrowed by; the move-out list opened by itself keeps 暂无数据.
TEST_F(WarehouseMoveViewTest, TheMoveOutPickerSaysWhatItIsFilteredByWhenItHasNoRows)
{
    struct Case {
        const char *args;
        const char *text;
    };
    const Case cases[] = {
        {R"({"openType": 1, "selectedItems": [], "filter": {"state": 1, "for": "warehouse_movein", "out_warehouse_id": "9",
             "in_warehouse_id": "8", "exclude_warehouse_movein_id": ""}})",
         "暂无数据\n只列出调出仓库、调入仓库与调入单相同的已审核调出单"},
        {R"({"filter": {"out_warehouse_id": "9"}})", "暂无数据"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto list = openAt<WarehouseMoveListPage>(new WarehouseMoveListPage(false), QStringLiteral("/client_warehouse_moveout_list"),
                                                  Row::parse(c.args), 800);
        ASSERT_TRUE(waitFor([&] { return !list->state()->isLoading() && list->shownBody() == ListPage::Body::Empty; }));
        EXPECT_SOON_EQ(list->emptyView()->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(list->emptyView()->isVisibleTo(list.get()));
    }
}
