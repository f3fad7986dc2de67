// The wide window of the shop bill editors: the bill's actions, fields and remark in a tool block
// under the app bar, the price button naming the prices shown and sent with the wide window's
// receipts, the summary row under the grid, and the grid turning to sizes across soon after a
// saved bill opened.
#include "retail_fixture.h"

#include "mixins/record_page_state.h"
#include "utils/session/option_util.h"
#include "widgets/bill/bill_goods_grid_view.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testsupport::saveScreenshot;

namespace {

// The strip's shown buttons, left to right.
QStringList stripTexts(BillGoodsEditorPage *page)
{
    QStringList out;
    auto *tools = page->findChild<QWidget *>(QStringLiteral("billTools"));
    if (!tools || !tools->isVisible())
        return out;
    QLayout *row = tools->layout();
    for (int i = 0; i < row->count(); ++i)
        if (auto *b = qobject_cast<QAbstractButton *>(row->itemAt(i)->widget()); b && !b->isHidden())
            out << b->text();
    return out;
}

} // namespace

TEST_F(RetailTest, TheWideToolBlockCarriesTheActionsOfEachStateAndTheAppBarKeepsHistoryCopyAndAdd)
{
    struct Case {
        const char *name;
        bool retail;
        bool saved;
        bool edit; // 编辑 tapped on the saved bill
        QStringList strip;
        QStringList appBar;
    };
    const Case cases[] = {
        {"retail new", true, false, false, {"添加货品", "扫码添加", "条码输入", "取消", "保存"}, {"history"}},
        {"retail viewed", true, true, false, {"编辑", "删除", "审核", "支付信息", "打印小票", "预览小票", "结算价"}, {"copy", "add"}},
        {"retail edited", true, true, true, {"添加货品", "扫码添加", "条码输入", "批量修改", "取消", "保存"}, {}},
        {"return new", false, false, false, {"添加货品", "扫码添加", "条码输入", "取消", "保存"}, {"history"}},
        {"return viewed", false, true, false, {"编辑", "删除", "审核", "打印小票", "预览小票", "结算价"}, {"copy", "add"}},
        {"return edited", false, true, true, {"添加货品", "扫码添加", "条码输入", "批量修改", "取消", "保存"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage(c.retail, c.saved ? Row::parse(R"({"id": "1"})") : Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && (c.saved ? page->actionButton("edit") != nullptr : page->state()->editable); }));
        if (c.edit) {
            QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
        }
        testsupport::spin(50);
        EXPECT_TRUE(page->showsToolBlock());
        EXPECT_EQ(stripTexts(page.get()), c.strip);
        EXPECT_EQ(page->actionKeys(), c.appBar);
        // The print row and the payment lines under the goods belong to the narrow window.
        EXPECT_FALSE(page->printFooter()->isVisible());
        EXPECT_FALSE(page->payInfoLabel()->isVisible());
    }
    // The narrow window keeps the bill's actions in the app bar and has no tool block.
    auto narrow = openPage(true, Row::parse(R"({"id": "1"})"), 500);
    ASSERT_TRUE(waitFor([&] { return narrow->actionButton("edit") != nullptr; }));
    EXPECT_FALSE(narrow->showsToolBlock());
    EXPECT_TRUE(narrow->actionKeys().contains("edit"));
    EXPECT_EQ(narrow->toolButton("print"), nullptr);
    EXPECT_EQ(narrow->toolButton("priceSwitch"), nullptr);
    EXPECT_TRUE(narrow->printFooter()->isVisible());
}

TEST_F(RetailTest, TheWideFieldsStandInOneRowWithTheRemarkUnderThem)
{
    for (bool retail : {true, false}) {
        SCOPED_TRACE(retail ? "retail" : "return");
        auto page = openPage(retail, Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
        testsupport::spin(50);
        const QStringList keys = retail ? QStringList{"shop_id", "salesman_id", "vip_id", "bill_date"}
                                        : QStringList{"shop_id", "warehouse_id", "bill_date"};
        int lastX = -1;
        const int y = page->headerControl(keys.first())->mapTo(page.get(), QPoint(0, 0)).y();
        for (const QString &key : keys) {
            const QPoint at = page->headerControl(key)->mapTo(page.get(), QPoint(0, 0));
            EXPECT_EQ(at.y(), y) << key.toStdString();
            EXPECT_GT(at.x(), lastX) << key.toStdString();
            lastX = at.x();
        }
        // A viewed retail sale shows the stored time as its business date; the shop return its date.
        auto *date = qobject_cast<QAbstractButton *>(page->headerControl("bill_date"));
        ASSERT_TRUE(date);
        EXPECT_EQ(date->text(), retail ? "2026-12-01 10:12:00" : "2026-12-02");
        QLineEdit *remark = page->remarkInput();
        EXPECT_GT(remark->mapTo(page.get(), QPoint(0, 0)).y(), y);
        EXPECT_GT(remark->width(), page->width() / 2);
        // The fields sit under the strip, the grid under the fields.
        auto *tools = page->findChild<QWidget *>(QStringLiteral("billTools"));
        EXPECT_LT(tools->mapTo(page.get(), QPoint(0, 0)).y(), y);
        EXPECT_GT(page->goodsGrid()->mapTo(page.get(), QPoint(0, 0)).y(), remark->mapTo(page.get(), QPoint(0, 0)).y());
        // While editing, the date to change.
        QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
        testsupport::spin(50);
        EXPECT_EQ(date->text(), retail ? "2026-12-01" : "2026-12-02");
    }
}

TEST_F(RetailTest, TheSummaryRowShowsTheBillNumberToCopyTheMakerAndTheTotals)
{
    auto page = openPage(true, Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    testsupport::spin(50);
    ASSERT_TRUE(page->billCodeButton()->isVisible());
    EXPECT_EQ(page->billCodeButton()->text(), "单据编号: LS0001");
    EXPECT_EQ(page->makerLabel()->text(), "制单人: 管理员");
    EXPECT_EQ(page->totalsLabel()->text(), "总数量: 2    总金额: 188");
    // The summary row is under the grid.
    EXPECT_GT(page->totalsLabel()->mapTo(page.get(), QPoint(0, 0)).y(), page->goodsGrid()->mapTo(page.get(), QPoint(0, 0)).y());
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(page->billCodeButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "LS0001");
    saveScreenshot(page.get(), QStringLiteral("retailsale_tool_block_summary_1000"));

    // A new bill without goods: no number, no size switches, no totals.
    auto fresh = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
    ASSERT_TRUE(waitFor([&] { return fresh->state()->editable; }));
    testsupport::spin(50);
    EXPECT_FALSE(fresh->billCodeButton()->isVisible());
    EXPECT_FALSE(fresh->sizeColumnsSwitch()->isVisible());
    EXPECT_FALSE(fresh->totalsLabel()->isVisible());
}

TEST_F(RetailTest, ThePriceButtonNamesThePricesShownAndTheWideReceiptsCarryIt)
{
    struct Case {
        bool retail;
        const char *tagLabel;
    };
    // A receipt setting for each kind (the demo's has the retail sale's only).
    ASSERT_TRUE(sandbox().loadEntity("print_setting", json::parse(R"({"rows": [
        {"id": "shop_retailsale", "name": "零售单", "page_size": 80, "printer_cmd": "esc", "paper_width": 80, "copies": 1},
        {"id": "shop_return", "name": "店铺退货单", "page_size": 80, "printer_cmd": "esc", "paper_width": 80, "copies": 1}]})")));
    for (const Case c : {Case{true, "零售价"}, Case{false, "吊牌价"}}) {
        SCOPED_TRACE(c.tagLabel);
        nav.clear();
        auto page = openPage(c.retail, Row::parse(R"({"id": "1"})"));
        // The bill has arrived: a load starts with the bill's prices, so a press before it is undone.
        ASSERT_TRUE(waitFor([&] {
            return !page->state()->loading && !rowText(page->state()->dataItem, "code").isEmpty()
                   && page->toolButton("priceSwitch") != nullptr;
        }));
        // One row per size, so the vertical grid's price columns show.
        ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
        page->sizeColumnsSwitch()->setChecked(false);
        EXPECT_EQ(page->toolButton("priceSwitch")->text(), "结算价");
        QTest::mouseClick(page->toolButton("priceSwitch"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->toolButton("priceSwitch") && page->toolButton("priceSwitch")->text() == c.tagLabel; }));
        EXPECT_TRUE(page->goodsGrid()->settings.useUnitPrice);
        // 预览小票 of the strip sends the prices shown.
        testsupport::spin(1100);
        overlay.clear();
        QTest::mouseClick(page->toolButton("preview"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); })) << overlay.toasts().join(",").toStdString();
        EXPECT_EQ(nav.calls().back().args["apiParams"]["extra"], Row::parse(R"({"useUnitPrice": true})"));
        // A load starts again with the bill's prices.
        testsupport::spin(1100);
        RecordPageState::start(page->state()->reload(false));
        ASSERT_TRUE(waitFor([&] { return !page->state()->loading && page->toolButton("priceSwitch")
                                         && page->toolButton("priceSwitch")->text() == QStringLiteral("结算价"); }));
        EXPECT_FALSE(page->goodsGrid()->settings.useUnitPrice);
    }
    // The narrow window's print row previews with no extra.
    nav.clear();
    auto narrow = openPage(true, Row::parse(R"({"id": "1"})"), 500);
    ASSERT_TRUE(waitFor([&] { return narrow->printFooter()->isVisible(); }));
    testsupport::spin(1100);
    auto *preview = narrow->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_预览小票"));
    ASSERT_TRUE(preview);
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls().back().args["apiParams"]["extra"], Row::object());
}

TEST_F(RetailTest, ASavedBillOnAWideWindowTurnsToSizesAcrossSoonAfterOpening)
{
    struct Case {
        const char *name;
        bool retail;
        Row args;
        int width;
        bool across;
    };
    const Case cases[] = {
        {"retail saved, wide", true, Row::parse(R"({"id": "1"})"), 1000, true},
        {"return saved, wide", false, Row::parse(R"({"id": "1"})"), 1400, true},
        {"retail saved, narrow", true, Row::parse(R"({"id": "1"})"), 500, false},
        {"retail new, wide", true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), 1000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openPage(c.retail, c.args, c.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        if (c.across) {
            ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }, 3000));
            EXPECT_TRUE(waitFor([&] { return page->goodsGrid()->showsSizeColumns(); }));
        } else {
            testsupport::spin(800);
            EXPECT_FALSE(page->sizeColumnsSwitch()->isChecked());
        }
    }
    // 新增 on the page goes back to one row per size.
    auto page = openPage(true, Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }, 3000));
    testsupport::spin(1100);
    ASSERT_TRUE(page->actionButton("add"));
    QTest::mouseClick(page->actionButton("add"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->state()->id.isEmpty(); }));
    testsupport::spin(50);
    EXPECT_FALSE(page->sizeColumnsSwitch()->isChecked());
    EXPECT_FALSE(page->goodsGrid()->sizesAsColumns);
}

TEST_F(RetailTest, TheWideShopReturnShopPickerListsEveryEnabledShop)
{
    struct Case {
        bool retail;
        int width;
        const char *filter;
    };
    const Case cases[] = {
        {false, 1000, R"({"state": 1})"},
        {false, 500, R"({"state": 1, "pos": true})"},
        {true, 1000, R"({"state": 1, "pos": true})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.retail ? "retail " : "return ") + std::to_string(c.width));
        nav.clear();
        auto page = openPage(c.retail, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), c.width);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        QWidget *shop = page->headerControl("shop_id");
        ASSERT_TRUE(shop && shop->isVisible());
        ASSERT_TRUE(waitFor([&] { return shop->isEnabled(); }));
        QTest::mouseClick(shop, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls().back().args["filter"], Row::parse(c.filter));
    }
}

TEST_F(RetailTest, TheShopReturnsWarehousePickerOpensTheWarehouseList)
{
    // The warehouse list is registered as "/warehouse_list": any other name opens the not-found page.
    for (int width : {500, 1000}) {
        SCOPED_TRACE(width);
        nav.clear();
        auto page = openPage(false, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), width);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        QWidget *warehouse = page->headerControl("warehouse_id");
        ASSERT_TRUE(warehouse && warehouse->isVisible());
        // The form follows the state a turn later: a click before that finds the field disabled.
        ASSERT_TRUE(waitFor([&] { return warehouse->isEnabled(); }));
        QTest::mouseClick(warehouse, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls().back().route, "/warehouse_list");
    }
}

TEST_F(RetailTest, AFailedFixedShopReadIsShownOpensNoPickerAndIsAskedAgain)
{
    AppUtil::clientUserInfo = Row::parse(R"({"default_customer_id": "1", "default_customer_name": "解放路店"})");
    OptionUtil::_options.clear();
    auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
    ASSERT_TRUE(waitFor([&] {
        QWidget *field = page->headerControl("shop_id");
        return page->state()->editable && field && field->isEnabled();
    }));
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", refused);
    nav.clear();
    overlay.clear();
    sandbox().clearRequests();
    for (int tap = 1; tap <= 2; ++tap) {
        QTest::mouseClick(page->headerControl("shop_id"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return overlay.toasts().size() == tap; })) << tap;
        EXPECT_EQ(overlay.toasts().back(), QStringLiteral("选项读取失败"));
    }
    // No answer was kept: each tap asked the server, and neither opened the picker.
    EXPECT_EQ(readsOf("shop_retailsale_fix_shop"), 2u);
    EXPECT_TRUE(nav.calls().empty());
}
