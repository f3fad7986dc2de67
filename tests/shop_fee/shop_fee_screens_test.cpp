// The shop fee screens at three widths, as a person sees them: the list (cards when narrow, the
// grid otherwise) with its footer, the filter panel over it, a fee viewed and a new fee.
#include "shop_fee/shop_fee_fixture.h"
#include "widgets/filter/filter_panel.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/list/list_grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QStringList lineTexts(QWidget *page)
{
    QStringList out;
    for (const QLineEdit *e : page->findChildren<QLineEdit *>())
        if (e->isVisible())
            out << e->text();
    return out;
}

bool showsLabel(QWidget *page, const QString &text)
{
    for (const QLabel *l : page->findChildren<QLabel *>())
        if (l->isVisible() && l->text().contains(text))
            return true;
    return false;
}

} // namespace

TEST_F(ShopFeeTest, TheScreensAtThreeWidths)
{
    struct Case {
        int width;
        bool cards;  // the list starts as cards
        bool dialog; // the filter panel is a dialog (a sheet when narrow)
    };
    for (const Case &c : {Case{500, true, false}, Case{1000, false, true}, Case{1400, false, true}}) {
        SCOPED_TRACE(c.width);
        auto list = openList(Row::object(), c.width);
        // Today's two fees.
        ASSERT_TRUE(waitFor([&] { return list->simpleState()->rowCount() == 2; }));
        EXPECT_SOON_EQ(list->footerCountLabel() ? list->footerCountLabel()->text() : QString(), QStringLiteral("共2条记录"));
        EXPECT_EQ(list->simpleState()->displayMode() == 0, c.cards);
        if (c.cards) {
            EXPECT_SOON_EQ(list->card(0) != nullptr && list->card(0)->isVisible(), true);
        } else {
            EXPECT_SOON_EQ(list->grid() != nullptr && list->grid()->isVisible(), true);
        }
        saveScreenshot(list.get(), QStringLiteral("shop_fee_list_%1").arg(c.width));

        // The filter panel over the list, with the server's items.
        // The search bar's filter button (the page has no header items of its own).
        ASSERT_TRUE(waitFor([&] { return list->searchFilterButton() && list->searchFilterButton()->isVisible(); }));
        QTest::mouseClick(list->searchFilterButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return FilterPanelHost::openPanel() && FilterPanelHost::openPanel()->isVisible(); }));
        FilterPanel *panel = FilterPanelHost::openPanel();
        auto chips = [&] {
            QStringList out;
            for (QPushButton *b : panel->offeredChips(QStringLiteral("shops")))
                out << b->text();
            return out;
        };
        // The items come with "shop_fee_filter.get".
        EXPECT_SOON_EQ(chips().contains(QStringLiteral("S01 杭州店")), true);
        EXPECT_SOON_EQ(panel->button(QStringLiteral("确定")) != nullptr, true);
        EXPECT_FALSE(sandbox().requests("shop_fee_filter.get").empty());
        EXPECT_EQ(panel->button(QStringLiteral("取消")) != nullptr, c.dialog);
        saveScreenshot(panel->window(), QStringLiteral("shop_fee_filter_panel_%1").arg(c.width));
        sandbox().clearRequests();
        ASSERT_NE(panel->button(QStringLiteral("确定")), nullptr);
        QTest::mouseClick(panel->button(QStringLiteral("确定")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([] { return !FilterPanelHost::openPanel(); }));
        EXPECT_TRUE(waitFor([&] { return !bodies("shop_fee.list").empty(); })); // confirming reloads

        // A fee viewed: its values in the form, the actions of a viewed audited fee.
        auto viewed = openRecord(Row::parse(R"({"id": "1"})"), c.width);
        ASSERT_TRUE(waitFor([&] { return loaded(viewed.get(), QStringLiteral("1")); }));
        EXPECT_SOON_EQ(viewed->actionKeys(), QStringList{QStringLiteral("add")});
        EXPECT_SOON_EQ(lineTexts(viewed.get()).contains(QStringLiteral("解放路店")), true);
        EXPECT_TRUE(lineTexts(viewed.get()).contains(QStringLiteral("FY0001")));
        EXPECT_TRUE(lineTexts(viewed.get()).contains(QStringLiteral("房租")));
        EXPECT_TRUE(showsLabel(viewed.get(), QStringLiteral("单据编号")));
        EXPECT_SOON_EQ(viewed->stateSwitch()->isChecked(), true);
        saveScreenshot(viewed.get(), QStringLiteral("shop_fee_record_viewed_%1").arg(c.width));

        // A new fee: editing at once, today's date, the code (hidden when adding) not shown.
        auto fresh = openRecord(Row::object(), c.width);
        ASSERT_TRUE(waitFor([&] { return fresh->state()->editable; }));
        EXPECT_SOON_EQ(fresh->actionKeys(), (QStringList{QStringLiteral("cancel"), QStringLiteral("save")}));
        EXPECT_SOON_EQ(lineTexts(fresh.get()).contains(QString::fromStdString(today())), true);
        EXPECT_FALSE(showsLabel(fresh.get(), QStringLiteral("单据编号")));
        EXPECT_TRUE(showsLabel(fresh.get(), QStringLiteral("费用项目")));
        EXPECT_EQ(fresh->state()->pageTitle(), QStringLiteral("新增店铺费用"));
        saveScreenshot(fresh.get(), QStringLiteral("shop_fee_record_new_%1").arg(c.width));
    }
}
