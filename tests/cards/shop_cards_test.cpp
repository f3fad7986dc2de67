// The shop sales and shop bill cards: ratio texts, exact fund income, folding and the reports
// opened from the card.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include <functional>
#include "common/sandbox_fixture.h"
#include "utils/cards/card_models.h"
#include "utils/http/app_error.h"
#include "widgets/cards/dashboard_cards.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using testsupport::saveScreenshot;
using testsupport::spin;

TEST(ShopSalesDataModel, RatioTexts)
{
    struct C {
        const char *json;
        const char *kedanjia, *liandailv, *jiandanjia, *dongxiaolv, *liandanlv;
    };
    // The quotients behind the texts, from the row with 100, 4, 3 and 1: sales / bills = 33.33,
    // quantity / bills = 1.33, sales / quantity = 25, and bills over one / bills = 33.33%. The
    // fourth ratio is skc_count / total_skc_count, 1 / 3 = 33.33%. A liandailv sent in the row is
    // shown even when bill_count is 0, and a quotient without its inputs shows the dash.
    const C cases[] = {
        {R"({})", "- ", "- ", "- ", "- ", "- "},
        {R"({"bill_count": 0, "liandailv": 2.5})", "- ", "2.5", "- ", "- ", "- "},
        {R"({"sales_amount": 1234.567, "bill_count": 1, "quantity": 3, "bill_over1_count": 1})", "1,234.57", "3", "411.52", "- ", "100%"},
        {R"({"sales_amount": 100, "quantity": 4, "bill_count": 3, "bill_over1_count": 1})", "33.33", "1.33", "25", "- ", "33.33%"},
        {R"({"skc_count": 1, "total_skc_count": 3})", "- ", "- ", "- ", "33.33%", "- "},
        {R"({"skc_count": 5, "total_skc_count": 0})", "- ", "- ", "- ", "- ", "- "}, // no base: no ratio
    };
    for (const auto &c : cases) {
        const auto m = ShopSalesDataModel::fromJson(Row::parse(c.json));
        EXPECT_EQ(m.kedanjiaText(), QString::fromUtf8(c.kedanjia)) << c.json;
        EXPECT_EQ(m.liandailvText(), QString::fromUtf8(c.liandailv)) << c.json;
        EXPECT_EQ(m.jiandanjiaText(), QString::fromUtf8(c.jiandanjia)) << c.json;
        EXPECT_EQ(m.dongxiaolvText(), QString::fromUtf8(c.dongxiaolv)) << c.json;
        EXPECT_EQ(m.liandanlvText(), QString::fromUtf8(c.liandanlv)) << c.json;
    }
}

TEST(ShopSalesDataModel, FundIncomeIsExactAndTypesAreChecked)
{
    // As reals 0.1 + 0.2 would show 0.30000000000000004.
    EXPECT_EQ(ShopSalesDataModel::fromJson(Row::parse(R"({"sales_amount": 0.1, "vip_add_amount": 0.2})")).fundIncomeText(), "0.3");
    // An integer and a real add up to "120": the sum does not keep the ".0" of its real part.
    EXPECT_EQ(ShopSalesDataModel::fromJson(Row::parse(R"({"sales_amount": 100, "vip_add_amount": 20.0})")).fundIncomeText(), "120");
    // Type errors throw instead of falling back to a default: a number for a name, a fraction for
    // the rank, an object where goods must be a list.
    EXPECT_THROW(ShopSalesDataModel::fromJson(Row::parse(R"({"shop_name": 1})")), AppError);
    EXPECT_THROW(ShopSalesDataModel::fromJson(Row::parse(R"({"ordidx": 1.5})")), AppError);
    EXPECT_THROW(ShopBillDataModel::fromJson(Row::parse(R"({"goods": {}})")), AppError);
}

// GoogleTest builds a new fixture for each test, so both recorders start without calls from
// another test. The cards are locals of the test bodies and are destroyed before nav and ui, which
// must outlive them.
class ShopCardsTest : public SandboxTest
{
protected:
    RecordingNavigator nav;
    RecordingUi ui;
    static bool waitFor(const std::function<bool()> &done)
    {
        return testsupport::waitUntil(done);
    }
};

TEST_F(ShopCardsTest, ShopSalesCardFromRowFoldsAndOpensReports)
{
    // The values are picked for the texts checked below: a cost of 600 on sales of 1000 makes a
    // margin of 40.0%, a total_skc_count of 0 leaves a ratio without a base, and the negative
    // same_compare brings the down arrow.
    Row settings = Row::parse(R"({"data": {"shop_id": "s1", "shop_code": "001", "shop_name": "岚曜一店", "shop_type": "自营",
        "quantity": 12, "bill_count": 4, "bill_over1_count": 2, "skc_count": 3, "total_skc_count": 0, "sales_amount": 1000,
        "cost_amount": 600, "vip_add_amount": 0.2, "same_compare": -3.5, "ordidx": 1},
        "showGrossProfit": true, "reloadWhenTapTitle": false})");
    // The filter does two jobs: display_mode decides that the card starts folded, and the date
    // fields travel on to the report opened later.
    Row filter = Row::parse(R"({"display_mode": "fold", "date_type": "month", "begin_date": "2026-12-01", "end_date": "2026-12-31"})");
    // fromJson hands back a raw pointer that the test owns; the card has no parent widget to
    // delete it.
    std::unique_ptr<ShopSalesDataCard> card(ShopSalesDataCard::fromJson("k1", settings, filter));
    card->resize(420, 300);
    card->show();
    spin(50);
    EXPECT_TRUE(card->isFolded());
    EXPECT_EQ(card->findChild<QLabel *>("foldSales")->text(), "销售额: 1,000");
    EXPECT_EQ(card->findChild<QLabel *>("cardTitle")->text(), "岚曜一店(自营)  #1");
    // findChild also finds hidden children, so this checks that the report button does not exist
    // while the card is folded, not merely that it is out of sight.
    EXPECT_FALSE(card->findChild<QToolButton *>("货品零售排名"));
    saveScreenshot(card.get(), "card_shop_sales_folded_420");
    QTest::mouseClick(card->findChild<QLabel *>("cardTitle"), Qt::LeftButton); // the title folds
    EXPECT_FALSE(card->isFolded());
    EXPECT_EQ(card->findChild<QLabel *>("marginLine")->text(), "销售毛利(元) 毛利率: 40.0%");
    EXPECT_EQ(card->findChild<QLabel *>("figure_1_2")->text(), "动销率: - ");
    EXPECT_EQ(card->findChild<QLabel *>("figure_3_0")->text(), "同比:-3.5%↓");
    // 1000 + 0.2, without the thousands comma that the folded sales line uses.
    EXPECT_EQ(card->findChild<QLabel *>("figure_5_2")->text(), "资金收入:1000.2元");
    saveScreenshot(card.get(), "card_shop_sales_unfolded_420");
    QTest::mouseClick(card->findChild<QLabel *>("figure_1_2"), Qt::LeftButton);
    // The dialog may be recorded some time after the click, and the next line reads the first
    // call, so the test must stop here if none came.
    ASSERT_TRUE(waitFor([&] { return !ui.dialogs.calls().empty(); }));
    // The explanation gives the raw counts, including the zero base that made the figure itself a
    // dash.
    EXPECT_EQ(ui.dialogs.calls().at(0).text, "动销率 = 销售SKC个数(3) / 总SKC个数(0)。");
    QTest::mouseClick(card->findChild<QToolButton *>("店铺零售单"), Qt::LeftButton);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_rpt_shop_bill_sales_list_page");
    // The whole argument row is compared, so an extra key would fail too: shop_id and shop_code
    // come from the card's data, the date fields from the filter, and display_mode is not passed
    // on.
    EXPECT_EQ(nav.calls().back().args, Row::parse(R"({"date_type": "month", "shop_id": "s1", "shop_code": "001",
        "begin_date": "2026-12-01", "end_date": "2026-12-31"})"));
    EXPECT_TRUE(sandbox().requests().empty()); // a card given its row never loads
}

TEST_F(ShopCardsTest, ShopBillCardShowsBillAndFolds)
{
    Row settings = Row::parse(R"({"data": {"tag": "零售", "code": "LS001", "bill_date": "2026-12-17", "vip_id": "", "vip_code": "V1",
        "shop_name": "岚曜一店", "sales_amount": 1234.5, "quantity": 3, "goods": [{"code": "A01", "id": "g1"}]},
        "onTap": {"route": "/client_rpt_shop_bill_sales_detail_page", "arguments": {"id": "b1"}}})");
    // Without a filter row the card starts unfolded, unlike the sales card above.
    std::unique_ptr<ShopBillDataCard> card(ShopBillDataCard::fromJson("k", settings));
    card->resize(420, 160);
    card->show();
    spin(50);
    EXPECT_FALSE(card->isFolded());
    // The unfolded amount is plain, while the folded line checked further down groups the same
    // 1234.5 as "1,234.5".
    EXPECT_EQ(card->findChild<QLabel *>("billAmount")->text(), "¥ 1234.5");
    EXPECT_EQ(card->findChild<QLabel *>("billCustomer")->text(), "散客");
    saveScreenshot(card.get(), "card_shop_bill_unfolded_420");
    // A click on a label inside the card follows the onTap route from the settings. The call is
    // read straight away, so the navigation has to be recorded within the click itself.
    QTest::mouseClick(card->findChild<QLabel *>("billQuantity"), Qt::LeftButton);
    EXPECT_EQ(nav.calls().back().route, "/client_rpt_shop_bill_sales_detail_page");
    QTest::mouseClick(card->findChild<QToolButton *>("cardFold"), Qt::LeftButton);
    EXPECT_TRUE(card->isFolded());
    EXPECT_EQ(card->findChild<QLabel *>("foldAmount")->text(), "销售额: 1,234.5");
    // Settings with neither data nor onTap must still build a card that can be shown, with the
    // missing quantity read as 0.
    std::unique_ptr<ShopBillDataCard> empty(ShopBillDataCard::fromJson("k2", Row::object(), Row::parse(R"({"display_mode": "fold"})")));
    empty->show();
    spin(20);
    EXPECT_EQ(empty->findChild<QLabel *>("foldQuantity")->text(), "销售数: 0");
}
