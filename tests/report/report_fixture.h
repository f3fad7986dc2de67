#pragma once
// Report rows in the sandbox: every row carries the fields of every report family (sales figures,
// profit amounts, receipts by pay way), so one generator serves the fourteen reports.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/test_support.h"
#include "mixins/report_page_state.h"
#include "utils/session/local_store.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/list/report_page.h"

#include <QApplication>
#include <QScrollArea>
#include <QToolButton>
#include <QTest>

namespace reporttest {

inline Row reportRows(int n)
{
    Row rows = Row::array();
    for (int i = 1; i <= n; ++i) {
        Row r = Row::object();
        r["id"] = std::to_string(i);
        r["ordidx"] = i;
        const std::string code = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
        r["brand"] = "品牌" + code;
        r["brand_code"] = "B" + code;
        r["brand_name"] = "品牌" + code;
        // The brand reports' drills name a brand by its name.
        r["brand_id"] = "品牌" + code;
        r["shop_id"] = "9";
        r["customer_id"] = "C" + code;
        r["region_id"] = i % 2 ? "R1" : "R2";
        r["customer_code"] = "K" + code;
        r["customer_name"] = "客户" + code;
        r["goods_id"] = "G" + code;
        r["goods_code"] = "A" + code;
        r["goods_name"] = "货品" + code;
        r["salesman_code"] = "S" + code;
        r["salesman_name"] = "店员" + code;
        r["supplier_id"] = "SP" + code;
        r["supplier_code"] = "F" + code;
        r["supplier_name"] = "厂商" + code;
        r["supplier_group_id"] = i % 2 ? "1" : "2";
        r["bill_code"] = "CS" + code;
        r["quantity"] = 10 * i;
        r["bill_date"] = "2026-12-17"; // the sandbox's day: the reports open on 今天
        r["sales_quantity"] = 1000 * i;
        r["sales_amount"] = 1234.5 * i;
        r["return_quantity"] = i;
        r["return_amount"] = 10 * i;
        r["fact_quantity"] = 999 * i;
        r["fact_amount"] = 1224.5 * i;
        r["cost_amount"] = 600 * i;
        r["gross_profit"] = 624.5 * i;
        r["gross_margin"] = "51.0%";
        r["profit"] = 300 * i;
        r["cost_profit_rate"] = 12.5;
        r["sales_profit_rate"] = 8;
        r["purch_received_amount"] = 500 * i;
        r["outbound_amount"] = 400 * i;
        r["purch_return_amount"] = i;
        r["purch_fact_amount"] = 499 * i;
        r["fact_sales_amount"] = 1224.5 * i;
        r["amount"] = 150 * i;
        r["现金"] = 100 * i;
        r["微信"] = i % 2 ? 0 : 50 * i;
        r["支付宝"] = 50 * i;
        rows.push_back(std::move(r));
    }
    return rows;
}

// The entity of a report key: rows, totals of its family in order, show_cost and pay ways.
inline Row reportEntity(const QString &key, int n, bool showCost = true, bool payways = true)
{
    Row e = Row::object();
    Row extra = Row::object();
    extra["show_cost"] = showCost;
    if (payways)
        extra["paywaylist"] = Row::array({"现金", "微信", "支付宝"});
    e["extra"] = extra;
    if (key.startsWith(QLatin1String("rpt_pf_profit")))
        e["sum_fields"] = Row::array({"profit", "fact_sales_amount"});
    else if (key.startsWith(QLatin1String("rpt_pf_receipt")))
        e["sum_fields"] = Row::array({"amount", "现金", "微信", "支付宝"});
    else
        e["sum_fields"] = Row::array({"fact_quantity", "fact_amount", "sales_quantity", "sales_amount", "return_quantity", "return_amount"});
    e["rows"] = reportRows(n);
    return e;
}

class ReportTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
    }

    void load(const QString &key, int n = 3, bool showCost = true, bool payways = true)
    {
        ASSERT_TRUE(sandbox().loadEntity(key.toStdString(), reportEntity(key, n, showCost, payways)));
    }

    std::vector<Row> bodies(const QString &key)
    {
        std::vector<Row> out;
        for (const auto &r : sandbox().requests((key + QStringLiteral(".list")).toStdString()))
            out.push_back(r.jsonBody());
        return out;
    }

    template<typename F>
    bool waitFor(F done, int ms = 20000)
    {
        return testsupport::waitUntil(done, ms);
    }

    void settle(ListPageStateMixin &state)
    {
        ASSERT_TRUE(waitFor([&] { return !state.isLoading() && !state.isLoadingMore(); }));
        QTest::qWait(150); // the load-more indicator is told 100 ms after a load
    }

    RecordingUi ui;
    RecordingNavigator nav;
};

// Report pages on screen: opened at a size, settled, and a header item's option chosen by click.
class ReportPageViewTest : public ReportTest
{
protected:
    template<typename P>
    std::unique_ptr<P> open(const QString &route, QSize size, const Row &args = Row::object())
    {
        auto page = std::make_unique<P>();
        page->setRoute(route, args);
        page->resize(size);
        page->show();
        page->onReady();
        settleView(page.get());
        return page;
    }
    void settleView(ReportListPage *page)
    {
        settle(*page->state());
        QCoreApplication::processEvents();
        // The body follows the rows on a later turn of the loop, later still on a busy machine.
        testsupport::waitUntil([page] { return page->state()->rowCount() == 0 || page->shownBody() != ListPage::Body::Empty; });
        page->cardsArea()->widget()->findChild<QWidget *>(); // layout has run by now
        QTest::qWait(20);
    }
    // Opens header item `item`'s menu and clicks its option `option`.
    void choose(ReportListPage *page, int item, int option)
    {
        QTest::mouseClick(page->headerItemButtons()[item], Qt::LeftButton);
        ChoiceMenu *menu = page->openMenu();
        ASSERT_TRUE(menu);
        QTest::mouseClick(menu->rows()[option], Qt::LeftButton);
        QTest::qWait(30);
        QCoreApplication::processEvents();
    }
};

} // namespace reporttest
