// The receipt pages' screens driven as a person would: the editor's header rows by state, the
// amount field rewritten on Enter, the multi-payment receipt's pay-way fields, and pictures of
// every page at three widths.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/widget_test.h"
#include "pages/client/bill/receipt/finance_receipt_pages.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "pages/client/bill/receipt/receipt_list_page.h"
#include "pages/client/bill/receipt/receipt_multipay_view.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/filter_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using json = sandbox::json;

class ReceiptViewTest : public SandboxTest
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
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "default_customer_id": "1", "default_customer_name": "杭州衣尚服饰店"})");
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
    template<typename P>
    static std::unique_ptr<P> open(Page *page, const char *route, const Row &args, int width)
    {
        auto p = std::unique_ptr<P>(static_cast<P *>(page));
        p->resize(width, 720);
        p->setRoute(QString::fromLatin1(route), args);
        p->show();
        p->onReady();
        return p;
    }
};

TEST_F(ReceiptViewTest, TheEditorsRowsFollowTheReceiptAndTheAmountIsRewrittenOnEnter)
{
    auto page = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail",
                                          Row::parse(R"({"sale_outbound_id": "CK9", "amount": 150})"), 800);
    auto *s = static_cast<ReceiptDetailPageState *>(page->state());
    ASSERT_TRUE(waitFor([&] { return s->editable && page->actionButton(QStringLiteral("save")); }));
    auto *amount = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("amount")));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), "150.0");
    EXPECT_TRUE(page->headerControl(QStringLiteral("sale_outbound_id"))->isVisibleTo(page.get()));
    EXPECT_FALSE(page->headerControl(QStringLiteral("sale_distribute_id"))->isVisibleTo(page.get()));
    EXPECT_FALSE(page->headerControl(QStringLiteral("code"))->isVisibleTo(page.get()));
    // The statement link shows while there is a customer.
    auto *form = page->findChild<BillHeaderForm *>();
    ASSERT_NE(form->link(QStringLiteral("customer_id")), nullptr);
    EXPECT_TRUE(form->link(QStringLiteral("customer_id"))->isVisibleTo(page.get()));
    EXPECT_NE(page->kindDropDown(), nullptr);
    // The app bar follows the rights and the bill when it is next rebuilt.
    EXPECT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("history")) != nullptr; }));
    EXPECT_NE(page->actionButton(QStringLiteral("draft")), nullptr);

    // Typing: a third decimal is refused; Enter rewrites the field.
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("-12.345"));
    EXPECT_EQ(amount->text(), "-12.34");
    EXPECT_TRUE(s->dataChanged);
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("7.50"));
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(amount->text(), "7.5");
    EXPECT_EQ(s->dataItem["amount"], 7.5);

    QTest::mouseClick(form->link(QStringLiteral("customer_id")), Qt::LeftButton);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_receivable_check");
}

TEST_F(ReceiptViewTest, TheMultipayCardHasAFieldPerPayWayAndSavesFromTheAppBar)
{
    auto page = open<ReceiptMultipayPage>(createReceiptMultipayPage(), "/client_receipt_multipay",
                                          Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), 800);
    auto *s = page->multipayState();
    ASSERT_TRUE(waitFor([&] { return s->editable && page->payWayFieldCount() > 0; }));
    const int count = page->payWayFieldCount();
    EXPECT_EQ(count, int(s->payWays().entries().size()));
    EXPECT_EQ(page->payWayField(count - 1)->objectName(), "payWay_-change-");
    EXPECT_EQ(page->actionButton(QStringLiteral("history")), nullptr);
    EXPECT_EQ(page->actionButton(QStringLiteral("draft")), nullptr);
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("save")) != nullptr; }));
    QTest::keyClicks(page->payWayField(0), QStringLiteral("100"));
    EXPECT_TRUE(s->dataChanged);
    QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("receipt_multipay.add").empty() && overlay.toasts().contains("保存成功"); }));
    EXPECT_EQ(sandbox().requests("receipt_multipay.add")[0].jsonBody()["data"]["pay_datas"][0]["amount"], 100.0);
}

TEST_F(ReceiptViewTest, PicturesOfEveryPageAtThreeWidths)
{
    for (const int width : {400, 800, 1280}) {
        const QString w = QString::number(width);
        {
            auto fresh = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail", Row::object(), width);
            ASSERT_TRUE(waitFor([&] { return fresh->state()->editable && fresh->actionButton(QStringLiteral("save")); }));
            EXPECT_FALSE(uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("receipt_new_") + w).isEmpty());
            auto audited = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail",
                                                     Row::parse(R"({"id": "1"})"), width);
            ASSERT_TRUE(waitFor([&] { return !audited->state()->loading && audited->printFooter()->isVisibleTo(audited.get()); }));
            uitest::gallery::grab(audited.get(), width, 720, QStringLiteral("receipt_audited_") + w);
            auto company = open<BillMoneyEditorPage>(createReceiptDetailPage(true), "/client_company_receipt_detail", Row::object(), width);
            ASSERT_TRUE(waitFor([&] { return company->state()->editable; }));
            EXPECT_EQ(company->kindDropDown(), nullptr);
            uitest::gallery::grab(company.get(), width, 720, QStringLiteral("receipt_company_") + w);
            auto multi = open<ReceiptMultipayPage>(createReceiptMultipayPage(), "/client_receipt_multipay", Row::parse(R"({"id": "1"})"), width);
            ASSERT_TRUE(waitFor([&] { return multi->multipayState()->editable && multi->payWayFieldCount() > 0
                                             && !multi->payWayField(0)->text().isEmpty(); }));
            uitest::gallery::grab(multi.get(), width, 720, QStringLiteral("receipt_multipay_") + w);
        }
        for (const bool company : {false, true}) {
            auto list = open<ReceiptListPage>(new ReceiptListPage(company), company ? "/client_company_receipt_list" : "/client_receipt_list",
                                              Row::parse(R"({"date_type": "", "state": "^#_all_#^"})"), width);
            ASSERT_TRUE(waitFor([&] { return list->state()->rowCount() > 0; }));
            uitest::gallery::grab(list.get(), width, 720, QStringLiteral("receipt_list_") + (company ? "company_" : "") + w);
        }
        auto filter = open<FilterPage>(new FilterPage(new BillFilterPageState(receiptFilterDecl())), "/client_receipt_filter",
                                       Row::parse(R"({"dataItem": {"customer_id": "1", "customer_name": "杭州衣尚服饰店"}})"), width);
        testsupport::spin(100);
        uitest::gallery::grab(filter.get(), width, 720, QStringLiteral("receipt_filter_") + w);

        auto finance = open<finance::ReceiptListPage>(new finance::ReceiptListPage(finance::receiptListDecl()), "/receipt_list",
                                                      Row::object(), width);
        ASSERT_TRUE(waitFor([&] { return finance->simpleState()->rowCount() > 0; }));
        uitest::gallery::grab(finance.get(), width, 720, QStringLiteral("receipt_finance_list_") + w);
        auto report = open<finance::ReceiptListPage>(finance::createRptReceiptPage(Row::object()), "/rpt_receipt", Row::object(), width);
        ASSERT_TRUE(waitFor([&] { return report->simpleState()->rowCount() > 0; }));
        uitest::gallery::grab(report.get(), width, 720, QStringLiteral("receipt_report_") + w);
        auto daySum = open<finance::RptReceiptDaySumPage>(new finance::RptReceiptDaySumPage, "/rpt_receipt_day_sum", Row::object(), width);
        ASSERT_TRUE(waitFor([&] { return daySum->simpleState()->rowCount() > 0; }));
        testsupport::spin(100);
        uitest::gallery::grab(daySum.get(), width, 720, QStringLiteral("receipt_day_sum_") + w);
        auto record = open<DetailPage>(new DetailPage(new finance::ReceiptDetailPageState), "/receipt_detail", Row::parse(R"({"id": "1"})"), width);
        ASSERT_TRUE(waitFor([&] { return rowText(record->state()->data, "id") == "1"; }));
        testsupport::spin(100);
        uitest::gallery::grab(record.get(), width, 720, QStringLiteral("receipt_record_") + w);
    }
}
