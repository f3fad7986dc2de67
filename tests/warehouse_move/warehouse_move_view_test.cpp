// The warehouse transfer editors' screens driven as a person would: the header fields of each
// kind (调出单号 only where a move-out may be taken), 刷新价格 while editing, and pictures of both
// editors (new, viewed, edited) and both lists at three widths.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/bill/warehouse_move/warehouse_move_detail_page.h"
#include "pages/client/bill/warehouse_move/warehouse_move_list_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QAbstractButton>
#include <QTest>

using json = sandbox::json;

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
