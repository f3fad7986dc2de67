// The warehouse transfer editors' screens driven as a person would: the header fields of each
// kind (调出单号 only where a move-out may be taken), 刷新价格 while editing, the move-in's
// difference dialog as the framework's grid, the phone layout (goods as cards, the fields in the
// cards' order), and pictures of both editors (new, viewed, edited) and both lists at three widths.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/bill/warehouse_move/warehouse_move_detail_page.h"
#include "datasource/json_list_data_grid_source.h"
#include "pages/client/bill/warehouse_move/warehouse_move_list_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/source_difference_grid.h"

#include <QAbstractButton>
#include <QTest>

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

class WarehouseMoveViewTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        Util::debounceReset();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓",
            "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "王磊"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        SandboxTest::TearDown();
    }
    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }
    static std::unique_ptr<BillGoodsEditorPage> openPage(bool moveIn, const char *id, int width)
    {
        auto page = std::unique_ptr<BillGoodsEditorPage>(static_cast<BillGoodsEditorPage *>(createWarehouseMoveDetailPage(moveIn)));
        page->resize(width, 720);
        Row args = Row::object();
        if (id)
            args["id"] = id;
        page->setRoute(moveIn ? QStringLiteral("/client_warehouse_movein_detail") : QStringLiteral("/client_warehouse_moveout_detail"), args);
        page->show();
        page->onReady();
        return page;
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
    ASSERT_TRUE(waitFor([&] { return in->headerControl(QStringLiteral("moveout_id")) != nullptr
                                     && in->headerControl(QStringLiteral("moveout_id"))->isVisible(); }));
    EXPECT_EQ(rowText(in->state()->dataItem, "in_warehouse_id"), "1");
    EXPECT_NE(in->actionButton(QStringLiteral("refreshPrice")), nullptr);

    auto out = openPage(false, nullptr, 1280);
    ASSERT_TRUE(waitFor([&] { return ready(out.get(), true); }));
    EXPECT_EQ(out->headerControl(QStringLiteral("moveout_id")), nullptr);
    EXPECT_EQ(rowText(out->state()->dataItem, "out_warehouse_id"), "1");
    ASSERT_NE(out->actionButton(QStringLiteral("refreshPrice")), nullptr);
    // 刷新价格 asks first; refused, nothing is asked of the server.
    dialogs.script(DialogAnswer::cancel());
    sandbox().clearRequests();
    QTest::mouseClick(out->actionButton(QStringLiteral("refreshPrice")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
    EXPECT_EQ(dialogs.calls().back().text, "刷新价格会更新当前价格，继续刷新？");
    EXPECT_TRUE(sandbox().requests("goods.prices").empty());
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
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && rowText(in->moveOutRecord, "code") == QLatin1String("DC0003"); }));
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
        EXPECT_EQ(row, (QStringList{"1", "LY25001", "白色", "3", "0", "6"}));
        EXPECT_EQ(src->summaryText({QStringLiteral("quantity"), QStringLiteral("quantity")}), "0");
        EXPECT_EQ(src->summaryText({QStringLiteral("d_quantity"), QStringLiteral("d_quantity")}), "6");
        grid->show();
        ASSERT_TRUE(waitFor([&] { return grid->isVisible(); }));
        testsupport::saveScreenshot(grid, QStringLiteral("warehouse_movein_difference_grid_") + QString::number(c.width));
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
        for (const auto &[key, text] : {std::pair{"cuser_name", "林一"}, std::pair{"code", moveIn ? "DR0001" : "DC0001"}}) {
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
        EXPECT_EQ(viewed->state()->getPrintExtra(), Row::object());
        ASSERT_NE(viewed->printFooter(), nullptr);
        EXPECT_TRUE(viewed->printFooter()->isVisible());
        uitest::gallery::grab(viewed.get(), 400, 720, QStringLiteral("warehouse_phone_viewed_") + (moveIn ? "movein" : "moveout"));

        // Widened, the same bill has its grid, the price mode and prints with it.
        viewed->resize(1280, 720);
        ASSERT_TRUE(waitFor([&] { return !viewed->showsGoodsCards() && viewed->goodsGrid()->isVisible()
                                         && viewed->actionButton(QStringLiteral("priceSwitch")) != nullptr; }));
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
