// The foldable goods card, its detail card and dialog, and the unfolding load against the sandbox.
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/home/custom_page.h"
#include "widgets/bill/goods_detail_views.h"
#include "widgets/bill/goods_size_tables.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"

#include <QCheckBox>
#include <QToolButton>

using json = nlohmann::ordered_json;
using namespace GoodsSizeTables;

namespace {

// Names the method both as the sandbox's key for replies, faults and logged requests and as the
// address given to the cards, so the two cannot drift apart.
const char *kMethod = "rpt_goods_stock_detail.get";

// Size number i has quantity i + 1, and one more S0 row of 2 follows to make a duplicate. With
// three sizes that is 1 + 2 for S0, 2 for S1 and 3 for S2, 8 in all.
json detailReply(int sizes)
{
    json s = json::array();
    json detail = json::array();
    for (int i = 0; i < sizes; ++i) {
        s.push_back(json{{"id", "S" + std::to_string(i)}});
        detail.push_back(json{{"goods_id", "G1"}, {"color_id", "C1"}, {"color_name", "黑色"},
                              {"size_id", "S" + std::to_string(i)}, {"quantity", i + 1}});
    }
    detail.push_back(json{{"goods_id", "G1"}, {"color_id", "C1"}, {"color_name", "黑色"}, {"size_id", "S0"}, {"quantity", 2}});
    return json{{"size_class", "上衣码"}, {"sizes", s}, {"goods_code", "LY001"}, {"goods_name", "羊毛大衣"}, {"detail", detail}};
}

class GoodsDetailViewsTest : public SandboxTest
{
protected:
    // Builds a card over its own fold state and returns a pointer that m_host owns, so a test must
    // not delete it. The default row carries a report tag, which the load sends on as rpttag.
    GoodsFlodColorSizeDatasWidget *card(const QString &url, json row = json{{"goods_id", "G1"}, {"goods_name", "旧名"},
                                                                             {"_rpttag_", "t9"}})
    {
        auto state = std::make_shared<GoodsFoldState>();
        *state->row = row;
        GoodsFlodColorSizeDatasWidget::Settings s;
        s.unfoldDataApiUrl = url;
        s.goods.showAvatar = false;
        auto *w = new GoodsFlodColorSizeDatasWidget(state, s, &m_host);
        m_host.resize(600, 500);
        m_host.show();
        return w;
    }
    // Works in both directions, since it waits for the flag to differ from what it was. The flag
    // flips only after the load has been answered or refused, so callers can check requests,
    // toasts and tables straight away. A failed assertion here leaves only this helper, not the
    // test.
    void clickArrow(GoodsFlodColorSizeDatasWidget *w)
    {
        const bool before = w->isUnfolded();
        QTest::mouseClick(w->foldButton(), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return w->isUnfolded() != before; }));
    }
    QWidget m_host;
};

} // namespace

TEST_F(GoodsDetailViewsTest, UnfoldingLoadsOnceAndShowsTheReplyGrouped)
{
    signInAndSelect();
    RecordingUi ui;
    sandbox().setConfig(kMethod, detailReply(3));
    GoodsFlodColorSizeDatasWidget *w = card(QString::fromLatin1(kMethod));
    EXPECT_EQ(w->goodsCard()->titleText(), "旧名");

    clickArrow(w);
    const auto reqs = sandbox().requests(kMethod);
    ASSERT_EQ(reqs.size(), 1u);
    // The whole body is compared, so the row's other field, goods_name, must not be sent.
    EXPECT_EQ(reqs[0].jsonBody(), (json{{"goods_id", "G1"}, {"rpttag", "t9"}}));
    EXPECT_EQ(w->goodsCard()->titleText(), "羊毛大衣");
    ASSERT_NE(w->detailCard(), nullptr);
    auto tables = w->detailCard()->tables();
    ASSERT_EQ(tables.size(), 1);
    // Row 0 is the header and column 0 the colour, so with three sizes the cells start at (1, 1),
    // the total stands in column 4 and the footer in row 2.
    EXPECT_EQ(tables[0]->cellText(1, 0), "黑色");
    EXPECT_EQ(tables[0]->cellText(1, 1), "3"); // S0: 1 + the repeated row's 2
    EXPECT_EQ(tables[0]->cellText(1, 4), "8");
    EXPECT_EQ(tables[0]->cellText(2, 4), "8");

    // The switch shows one row per size, and the choice outlives folding.
    GoodsColorSizeDatasWidget *before = w->detailCard();
    w->detailCard()->modeSwitch()->click();
    // The switch puts a new detail card in place of the old one. The old pointer is only compared,
    // never followed, as its widget may already be deleted.
    ASSERT_TRUE(uitest::waitUntil([&] { return w->detailCard() != before; }));
    EXPECT_TRUE(w->detailCard()->modeSwitch()->isChecked());
    // Colour, size and quantity, where the other layout had five columns for the same three sizes.
    EXPECT_EQ(w->detailCard()->tables()[0]->columnCount(), 3);
    clickArrow(w);
    // Folding removes the detail card altogether, so the one checked after the next click is newly
    // built and must get its mode from the kept state.
    EXPECT_EQ(w->detailCard(), nullptr);
    clickArrow(w);
    ASSERT_NE(w->detailCard(), nullptr);
    EXPECT_TRUE(w->detailCard()->modeSwitch()->isChecked());
    // Still the first request: the second unfolding uses the rows already loaded.
    EXPECT_EQ(sandbox().requests(kMethod).size(), 1u);
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
}

TEST_F(GoodsDetailViewsTest, AFailedOrRefusedLoadStillFlipsWithEmptyTables)
{
    signInAndSelect();
    RecordingUi ui;
    // An address of another server is refused before anything is posted.
    GoodsFlodColorSizeDatasWidget *w = card(QStringLiteral("http://127.0.0.1:9/corvane/steal"));
    clickArrow(w);
    EXPECT_EQ(ui.overlay.toasts(), QStringList{"明细地址无效"});
    ASSERT_NE(w->detailCard(), nullptr);
    EXPECT_EQ(w->detailCard()->tables()[0]->rowCount(), 2); // header and footer only
    // Signing in may have logged requests of its own, so the log need not be empty; its last entry
    // just must not be for the refused address.
    EXPECT_TRUE(sandbox().requests().empty() || sandbox().requests().back().method != "steal");

    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "没有数据";
    sandbox().setFault(sandbox::Server::Client, kMethod, fault);
    GoodsFlodColorSizeDatasWidget *failing = card(QString::fromLatin1(kMethod));
    clickArrow(failing);
    // The list still holds the refusal from the first card, so only the last toast belongs to this
    // one.
    EXPECT_EQ(ui.overlay.toasts().last(), "没有数据");
    EXPECT_EQ(failing->goodsCard()->titleText(), "旧名");
    // A row whose load gave nothing is asked again at the next toggle.
    clickArrow(failing);
    // The second click folds the card, yet it asks the server too: one request for unfolding and
    // one for folding.
    EXPECT_EQ(sandbox().requests(kMethod).size(), 2u);
}

TEST_F(GoodsDetailViewsTest, ViewTreeNodeBuildsTheCardAndRoutesTheTitleTap)
{
    RecordingUi ui;
    // The parser finds the widget by its name in the tree, so it has to be registered before
    // parseWidget runs.
    registerGoodsFlodColorSizeDatasWidget();
    // Already in the grouped shape, item then colour then size, so the card can show it without a
    // load. That is also why this test does not sign in.
    json grouped = json::array({json{{"detail", json::array({json{{"color_name", "红"},
                                                                  {"detail", json::array({json{{"size_id", "M"}, {"quantity", 4}}})}}})}}});
    json tree = {{"widget", "GoodsFlodColorSizeDatasWidget"},
                 {"data", {{"goods_id", "G7"}, {"goods_code", "C7"}, {"goods_name", "衬衫"}, {"sizes", json::array({json{{"id", "M"}}})},
                           {"detail", grouped}, {"price", 59}}},
                 {"showAvatar", false},
                 {"goodsRowDatas", json::array({json::array({json{{"label", "价格"}, {"field", "price"}}, json{{"spacer", true}},
                                                             json{{"label", "备注"}}})})},
                 {"onTapGoodsTitle", {{"actionName", "open"}, {"actionParams", {{"from", "tree"}}}}}};
    Row tapped;
    viewtree::ActionMap actions{{"open", [&](const Row &arg) { tapped = arg; }}};
    // The unique_ptr owns the built tree; w below is only a typed view of the same widget.
    std::unique_ptr<QWidget> built(viewtree::parseWidget(tree, actions));
    auto *w = qobject_cast<GoodsFlodColorSizeDatasWidget *>(built.get());
    ASSERT_NE(w, nullptr);
    built->resize(500, 300);
    built->show();
    // A cell without a field keeps its label with nothing after the colon, and the spacer adds no
    // text.
    EXPECT_EQ(w->goodsCard()->lineTexts(), QStringList({"价格:59", "备注:"}));
    QTest::mouseClick(w->goodsCard()->titleLine(), Qt::LeftButton);
    // The action gets one object that holds both the row's fields and the node's actionParams.
    EXPECT_EQ(tapped["goods_id"], "G7");
    EXPECT_EQ(tapped["goods_name"], "衬衫");
    EXPECT_EQ(tapped["from"], "tree");
    EXPECT_FALSE(w->isUnfolded());
    // The arrow still folds; the row's own detail needs no request.
    QTest::mouseClick(w->foldButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return w->isUnfolded(); }));
    EXPECT_EQ(w->detailCard()->tables()[0]->cellText(1, 1), "4");
}

TEST_F(GoodsDetailViewsTest, DetailCardScrollsFromSevenSizesAndDialogIsDismissible)
{
    RecordingUi ui;
    // Six and seven are the two sides of the limit at which the size columns no longer share the
    // width.
    for (int n : {6, 7}) {
        Row row = Row::object();
        applyUnfoldReply(row, detailReply(n), "detail");
        for (int mode : {0, 1, 2}) {
            GoodsColorSizeDatasWidget card(row, mode, {});
            // At seven sizes modes 0 and 2 scroll and mode 1 does not; at six none does.
            EXPECT_EQ(card.scrollsSideways(), n == 7 && mode != 1) << n << " " << mode;
        }
    }
    Row empty = json{{"goods_name", "空"}, {"detail", json::array()}};
    GoodsColorSizeDatasWidget none(empty, 0, {});
    // A row without any detail still gets one table, in which the footer directly follows the
    // header.
    ASSERT_EQ(none.tables().size(), 1);
    EXPECT_EQ(none.tables()[0]->cellText(1, 0), "合计");

    // The answer is queued before the dialog opens, because runTask returns only once the dialog
    // has been answered.
    ui.dialogs.script(DialogAnswer::okay());
    auto row = std::make_shared<Row>(empty);
    EXPECT_TRUE(testsupport::runTask(showGoodsColorSizeDatasDialog(row)));
    ASSERT_EQ(ui.dialogs.calls().size(), 1u);
    EXPECT_EQ(ui.dialogs.calls()[0].title, "明细数据");
    EXPECT_EQ(ui.dialogs.calls()[0].okText, "确定");
    EXPECT_TRUE(ui.dialogs.calls()[0].barrierDismissible);
    // No cancel text means a single button.
    EXPECT_TRUE(ui.dialogs.calls()[0].cancelText.isEmpty());
}

TEST_F(GoodsDetailViewsTest, TheDemoStockScreenShowsFoldableCardsThatUnfoldFromTheServer)
{
    signInAndSelect();
    RecordingUi ui;
    // Both registrations come before onReady, since the page builds its widgets from the tree the
    // server sends.
    registerGoodsFlodColorSizeDatasWidget();
    // What the program's start installs: server screens are view trees.
    DisplayView::setParser([](const Row &data, const viewtree::ActionMap &action) { return viewtree::parseWidget(data, action); });
    CustomPage page;
    page.setRoute(QStringLiteral("/client_custom_page"), json{{"apiUrl", "goods_stock_fold_demo.get"}});
    page.resize(1000, 700);
    page.show();
    page.onReady();
    // The cards exist only once the reply has been parsed, so the search is repeated until both
    // are there.
    ASSERT_TRUE(uitest::waitUntil([&] { return page.findChildren<GoodsFlodColorSizeDatasWidget *>().size() == 2; }));
    GoodsFlodColorSizeDatasWidget *first = page.findChildren<GoodsFlodColorSizeDatasWidget *>()[0];
    // LY25001's stock as the demo's stock ledger holds it, over every stock item: 314 in 总仓, 27
    // in 次品仓, 110 in 解放路店, 33 in 湖滨银泰店.
    QStringList lines;
    for (QLabel *l : first->goodsCard()->findChildren<QLabel *>())
        lines << l->text();
    // 314 + 27 + 110 + 33 = 484. On failure all the labels found are printed.
    EXPECT_TRUE(lines.contains(QStringLiteral("库存:484"))) << lines.join(QLatin1Char('|')).toStdString();
    QTest::mouseClick(first->foldButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return first->isUnfolded(); }));
    EXPECT_EQ(sandbox().requests("rpt_goods_stock_detail.get").size(), 1u);
    ASSERT_NE(first->detailCard(), nullptr);
    EXPECT_FALSE(first->detailCard()->scrollsSideways()); // LY25001 has the five sizes S–XXL
}
