// The bill report's period and sort choices, chosen on screen as a person would: the sandbox
// answers with the bills of the chosen period in the chosen order, and the cards show them so.
#include "wholesale_fixture.h"

#include "common/test_support.h"

#include <QPushButton>

using namespace wholesaletest;

namespace {

class WholesalePeriodViewTest : public WholesaleTest
{
protected:
    // The bill codes the cards show, top to bottom, with each card below the one before.
    static QStringList shownCodes(ReportListPage *page)
    {
        QStringList codes;
        int lastTop = -1;
        for (int i = 0; i < page->state()->rowCount(); ++i) {
            ReportFoldCard *card = page->reportCard(i);
            if (!card)
                return codes << QStringLiteral("<no card %1>").arg(i);
            const int top = card->mapTo(page, QPoint(0, 0)).y();
            if (top <= lastTop)
                return codes << QStringLiteral("<card %1 not below>").arg(i);
            lastTop = top;
            codes << card->titleText();
        }
        return codes;
    }
};

} // namespace

TEST_F(WholesalePeriodViewTest, ThePeriodAndSortChoicesShowTheBillsOfThePeriodInTheirOrder)
{
    // Bills of the sandbox's day (17 December 2026), of earlier days of its month and of the year before.
    sandbox::json e = sandbox::json::object();
    e["rows"] = sandbox::json::parse(R"([
        {"id": "1", "code": "PF1001", "bill_date": "2026-12-03", "customer_name": "客户甲", "quantity": 5, "amount": 500, "goods": []},
        {"id": "2", "code": "PF1002", "bill_date": "2026-12-17", "customer_name": "客户乙", "quantity": 2, "amount": 90, "goods": []},
        {"id": "3", "code": "PF1003", "bill_date": "2025-06-18", "customer_name": "客户甲", "quantity": 9, "amount": 800, "goods": []},
        {"id": "4", "code": "PF1004", "bill_date": "2026-12-17", "customer_name": "客户丙", "quantity": 3, "amount": 300, "goods": []},
        {"id": "5", "code": "PF1005", "bill_date": "2026-12-16", "customer_name": "客户乙", "quantity": 1, "amount": 40, "goods": []}])");
    e["sum_fields"] = sandbox::json::array({"quantity", "amount"});
    // The report sorts by sales (销售额) its rows keep as the bill's amount.
    e["extra"] = sandbox::json::parse(R"({"sort_columns": {"sales_amount": "amount", "bill_code": "code"}})");
    ASSERT_TRUE(sandbox().loadEntity("rpt_wholesales_bill", e));

    // It opens on 今天, newest first: the day's two bills.
    auto page = open<RptWholesalesBillListPage>(QStringLiteral("/client_rpt_wholesales_bill_list_page"), QSize(500, 900));
    ASSERT_EQ(page->headerItemButtons().size(), 5);
    EXPECT_EQ(page->headerItemButtons()[1]->text(), "今天");
    EXPECT_EQ(page->headerItemButtons()[3]->text(), "开单日期降序");
    EXPECT_EQ(shownCodes(page.get()), (QStringList{"PF1002", "PF1004"}));
    EXPECT_EQ(page->footerTexts().first(), "记录数: 2");

    // 本月: the month's bills, newest first; last year's bill stays out.
    choose(page.get(), 1, 3);
    settleView(page.get());
    EXPECT_EQ(page->headerItemButtons()[1]->text(), "本月");
    EXPECT_EQ(shownCodes(page.get()), (QStringList{"PF1002", "PF1004", "PF1005", "PF1001"}));
    EXPECT_EQ(page->footerTexts().first(), "记录数: 4");

    // 销售额降序: the same bills by their amount.
    choose(page.get(), 3, 2);
    settleView(page.get());
    EXPECT_EQ(page->headerItemButtons()[3]->text(), "销售额降序");
    EXPECT_EQ(shownCodes(page.get()), (QStringList{"PF1001", "PF1004", "PF1002", "PF1005"}));
    testsupport::saveScreenshot(page.get(), QStringLiteral("wholesale_bill_report_month_by_amount"));
}
