// The distribution editor's screen driven as a person would: 作废 and 完成 of an audited bill
// (gone once it is closed), the order number in the header, and pictures of the editor new,
// edited and viewed at three widths, both variants; the price-change icon of a narrow saved bill.
#include "common/bill_editor_test_helpers.h"
#include "common/widget_test.h"
#include "pages/client/bill/sale_distribute/sale_distribute_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "utils/debounce.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "utils/session/app_util.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTest>

using json = sandbox::json;

namespace {

json demo(const QString &path)
{
    QFile f(testsupport::fixturesDir() + QStringLiteral("/demo/") + path);
    if (!f.open(QIODevice::ReadOnly))
        return json();
    return json::parse(f.readAll().toStdString(), nullptr, false);
}

bool shows(QWidget *w, const QString &text)
{
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisible() && l->text() == text)
            return true;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text() == text)
            return true;
    return false;
}

} // namespace

class DistributeViewTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        for (const char *kind : {"sale_distribute", "company_sale_distribute"})
            ASSERT_TRUE(sandbox().loadEntity(kind, demo(QStringLiteral("entities/%1.json").arg(QLatin1String(kind)))));
        sandbox().setOption("sale_distribute_show_payway", "true");
        sandbox().setOption("sale_distribute_import_mode", "relate_order");
        for (const char *node : {"app_sale_distribute_detail", "app_company_sale_distribute_detail"})
            sandbox().setPerm(node, json::parse(R"({"isadmin": true})"));
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().clearRequests();
    }
    static std::unique_ptr<SaleOutboundDetailPage> openPage(const char *id, int width, bool company = false)
    {
        return openEditor<SaleOutboundDetailPage>(
            createSaleDistributeDetailPage(company),
            company ? QStringLiteral("/client_company_sale_distribute_detail") : QStringLiteral("/client_sale_distribute_detail"), id, width);
    }
    // Loaded (or started) with its pay ways, and its app bar built for that state.
    static bool ready(SaleOutboundDetailPage *p, bool editable)
    {
        return BillEditorTest::ready(p, editable) && !p->outbound()->payWays.isEmpty();
    }
};

TEST_F(DistributeViewTest, CancelAndFinishOfAnAuditedBillAreGoneOnceItIsClosed)
{
    struct Case {
        const char *action;
        const char *question;
    } cases[] = {{"cancelBill", "确定要把当前单据设置为作废吗？"}, {"finish", "确定要把当前单据设置为完成吗？"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_TRUE(sandbox().loadEntity("sale_distribute", demo(QStringLiteral("entities/sale_distribute.json"))));
        auto page = openPage("2", 1280);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("finish")); }));
        QAbstractButton *cancel = page->actionButton(QStringLiteral("cancelBill"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "作废");
        EXPECT_EQ(page->actionButton(QStringLiteral("finish"))->text(), "完成");
        dialogs.clear();
        dialogs.script(DialogAnswer::okay());
        sandbox().clearRequests();
        QTest::mouseClick(page->actionButton(QString::fromLatin1(c.action)), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] {
            return !sandbox().requests("sale_distribute.get").empty() && !page->state()->loading
                   && page->actionButton(QStringLiteral("copy")) && !page->actionButton(QStringLiteral("finish"));
        }));
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].text, QString::fromUtf8(c.question));
        EXPECT_EQ(page->actionButton(QStringLiteral("cancelBill")), nullptr);
    }
}

TEST_F(DistributeViewTest, PicturesOfBothVariantsAtThreeWidths)
{
    for (const bool company : {false, true})
        for (const int width : {400, 800, 1280}) {
            SCOPED_TRACE(std::to_string(width) + (company ? " company" : ""));
            const QString name = QStringLiteral("distribute_%1%2").arg(company ? QStringLiteral("company_") : QString()).arg(width);
            {
                auto page = openPage(nullptr, width, company);
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
                EXPECT_EQ(page->state()->title(), company ? "公司配货" : "仓库配货");
                // Orders are offered: 订货单号 is there while editing.
                ASSERT_TRUE(waitFor([&] { return shows(page.get(), QStringLiteral("订货单号")); }));
                testsupport::saveScreenshot(page.get(), name + QStringLiteral("_new"));
            }
            {
                // The draft taken from order DH0002, being edited.
                auto page = openPage("1", width, company);
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("edit")); }));
                QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
                EXPECT_TRUE(waitFor([&] { return shows(page.get(), QStringLiteral("DH0002")); }));
                testsupport::saveScreenshot(page.get(), name + QStringLiteral("_edited"));
            }
            {
                auto page = openPage("2", width, company);
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
                testsupport::saveScreenshot(page.get(), name + QStringLiteral("_viewed"));
            }
        }
}

TEST_F(DistributeViewTest, ANarrowSavedBillOffersThePriceChangeOnItsGoodsTilesByRight)
{
    sandbox().setConfig("sale_distribute.change_price", json::object());
    struct Case {
        const char *name;
        const char *perms;
        bool offered;
    } cases[] = {
        {"super check", R"({"super_check": true})", true},
        {"admin", R"({"isadmin": true})", true},
        // The grid's right is not the tile's.
        {"edit price when checked", R"({"edit_price_when_checked": true, "set": true})", false},
        {"no right", R"({"set": true})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_sale_distribute_detail", json::parse(c.perms));
        auto page = openPage("2", 400);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->goodsCards() && page->goodsCards()->tile(QStringLiteral("2")); }));
        QWidget *tile = page->goodsCards()->tile(QStringLiteral("2"));
        ASSERT_TRUE(waitFor([&] { return !page->state()->perms.empty(); }));
        const auto icon = [&] { return tile->findChild<QAbstractButton *>(QStringLiteral("goodsTileSavedAction")); };
        if (!c.offered) {
            EXPECT_EQ(icon(), nullptr);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { tile = page->goodsCards()->tile(QStringLiteral("2")); return tile && icon() && icon()->isVisible(); }));
        testsupport::saveScreenshot(page.get(), QStringLiteral("distribute_400_price_change_icon"));
        dialogs.clear();
        dialogs.script(DialogAnswer::input(QStringLiteral("81")));
        sandbox().clearRequests();
        QTest::mouseClick(icon(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_distribute.change_price").empty(); }));
        ASSERT_FALSE(dialogs.calls().empty());
        EXPECT_EQ(dialogs.calls().front().title, "输入[LY25002]的新价格");
        EXPECT_EQ(dialogs.calls().front().text, "75");
        EXPECT_EQ(sandbox().requests("sale_distribute.change_price")[0].jsonBody(), (json{{"id", "2"}, {"goods_id", "2"}, {"price", 81.0}}));
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_distribute.get").empty() && !page->state()->loading; }));
    }
    // While the bill is edited a tile has the entry panel's pencil instead.
    sandbox().setPerm("app_sale_distribute_detail", json::parse(R"({"isadmin": true})"));
    auto page = openPage("1", 400);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("edit")); }));
    QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->goodsCards()->tile(QStringLiteral("2")); }));
    ASSERT_TRUE(waitFor([&] { return page->goodsCards()->tile(QStringLiteral("2"))->findChild<QAbstractButton *>(QStringLiteral("goodsTileEdit")); }));
    EXPECT_EQ(page->goodsCards()->tile(QStringLiteral("2"))->findChild<QAbstractButton *>(QStringLiteral("goodsTileSavedAction")), nullptr);
}
