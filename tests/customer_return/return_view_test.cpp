// The customer-return screens driven as a person would: the wholesale return's pay-way inputs and
// 本单应退/本单实退, 付尾款 under an audited return, a new notice on a phone keeping its empty
// salesman; and pictures of the editors (new, edited, viewed), the lists and the filter pages at
// three widths; the tool block of a wide return.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"
#include "pages/client/bill/sale_inbound_return/return_detail_view.h"
#include "pages/client/bill/sale_inbound_return/return_list_pages.h"
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"
#include "mixins/list_page_state_mixin.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using json = sandbox::json;

class ReturnViewTest : public SandboxTest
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
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        SandboxTest::TearDown();
    }
    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 40000)
    {
        return testsupport::waitUntil(pred, ms);
    }
    static std::unique_ptr<ReturnDetailPage> openReturn(const Row &args, int width, bool notice = false)
    {
        auto page = std::unique_ptr<ReturnDetailPage>(
            static_cast<ReturnDetailPage *>(notice ? createCustomerReturnNoticeDetailPage() : createSaleInboundReturnDetailPage(false)));
        page->resize(width, 720);
        page->setRoute(notice ? QStringLiteral("/client_customer_return_notice_detail") : QStringLiteral("/client_sale_inbound_return_detail"),
                       args);
        page->show();
        page->onReady();
        return page;
    }
    static bool ready(ReturnDetailPage *p, bool editable)
    {
        return !p->state()->loading && p->state()->editable == editable && !rowText(p->state()->dataItem, "bill_date").isEmpty()
               && p->actionButton(editable ? QStringLiteral("save") : QStringLiteral("copy")) != nullptr;
    }
    static SaleInboundReturnDetailPageState *ret(ReturnDetailPage *p)
    {
        return static_cast<SaleInboundReturnDetailPageState *>(p->state());
    }
};

TEST_F(ReturnViewTest, PayWaysShowWhatIsDueAndPaidAndTheRestIsPaidOut)
{
    // The demo's audited return XT0002: 2091 of goods, 1000 paid back.
    auto page = openReturn(Row::parse(R"({"id": "2"})"), 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && !ret(page.get())->payWays.isEmpty(); }));
    EXPECT_EQ(page->payableLabel()->text(), "本单应退：2091.00");
    EXPECT_EQ(page->paidLabel()->text(), "本单实退：1000.00");
    EXPECT_EQ(page->payWayInput(0)->text(), "1000");
    EXPECT_TRUE(page->payWayInput(0)->isReadOnly());
    // A wide window offers it in the tool block's strip.
    QAbstractButton *rest = nullptr;
    ASSERT_TRUE(waitFor([&] {
        rest = page->toolButton(QStringLiteral("payRest"));
        return rest != nullptr && rest->isVisible();
    }));
    QTest::mouseClick(rest, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls().back().route, "/client_receipt_detail");
    EXPECT_EQ(nav.calls().back().args["amount"], -1091.0);

    // A draft edited: typing a pay way moves 本单实退.
    auto draft = openReturn(Row::parse(R"({"id": "1"})"), 1280);
    ASSERT_TRUE(waitFor([&] { return ready(draft.get(), false) && draft->actionButton(QStringLiteral("edit")) != nullptr; }));
    QTest::mouseClick(draft->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ready(draft.get(), true); }));
    QLineEdit *second = draft->payWayInput(1);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isReadOnly());
    second->setFocus();
    QTest::keyClicks(second, QStringLiteral("91.255"));
    EXPECT_EQ(second->text(), "91.25");
    EXPECT_EQ(draft->paidLabel()->text(), "本单实退：91.25");
    EXPECT_EQ(rowDecimal(draft->state()->dataItem, "paid_money").toString(), "91.25");
}

// A phone's new notice leaves an empty salesman empty: the user's own id is no salesman.
TEST_F(ReturnViewTest, ANarrowNewNoticeKeepsAnEmptySalesman)
{
    auto page = openReturn(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), 390, true);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
    testsupport::spin(600);
    EXPECT_EQ(rowText(page->state()->dataItem, "salesman_id"), "");
    EXPECT_EQ(page->title(), "退货通知");
}

TEST_F(ReturnViewTest, PicturesOfTheEditorsAtThreeWidths)
{
    for (int width : {390, 800, 1280}) {
        for (const char *mode : {"new", "edited", "viewed", "notice_new", "notice_viewed"}) {
            SCOPED_TRACE(std::string(mode) + "@" + std::to_string(width));
            const QByteArray m(mode);
            const bool notice = m.startsWith("notice");
            const Row args = m.endsWith("new") ? Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})")
                                               : Row::parse(m == "edited" ? R"({"id": "1"})" : notice ? R"({"id": "1"})" : R"({"id": "2"})");
            auto page = openReturn(args, width, notice);
            const bool startsEditing = m.endsWith("new");
            ASSERT_TRUE(waitFor([&] { return ready(page.get(), startsEditing); }));
            if (m == "edited") {
                ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) != nullptr; }));
                QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
            }
            EXPECT_EQ(page->title(), notice ? QStringLiteral("退货通知") : QStringLiteral("销售退货"));
            if (!m.endsWith("new")) {
                ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().size() > 0; }));
            }
            testsupport::spin(700);
            EXPECT_FALSE(testsupport::saveScreenshot(page.get(), QStringLiteral("return_%1_%2").arg(QString::fromLatin1(mode)).arg(width)).isEmpty());
        }
    }
}

TEST_F(ReturnViewTest, PicturesOfTheListsAndFilters)
{
    struct Case {
        const char *name;
        std::function<Page *()> make;
    } cases[] = {
        {"return_list", [] { return createSaleInboundReturnListPage(false); }},
        {"company_return_list", [] { return createSaleInboundReturnListPage(true); }},
        {"notice_list", [] { return createCustomerReturnNoticeListPage(); }},
    };
    for (const Case &c : cases) {
        for (int width : {390, 800, 1280}) {
            SCOPED_TRACE(std::string(c.name) + "@" + std::to_string(width));
            std::unique_ptr<Page> page(c.make());
            auto *list = static_cast<ListPage *>(page.get());
            page->resize(width, 720);
            // All the demo's bills, whatever their month and state.
            page->setRoute(QStringLiteral("/list"), Row::object());
            page->show();
            page->onReady();
            ASSERT_TRUE(waitFor([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }, 30000))
                << list->state()->loadErrorText().toStdString();
            testsupport::spin(300);
            EXPECT_FALSE(testsupport::saveScreenshot(page.get(), QStringLiteral("%1_%2").arg(QString::fromLatin1(c.name)).arg(width)).isEmpty());
        }
    }
    for (const auto &[name, decl] : {std::pair{"return_filter", saleInboundReturnFilterDecl()},
                                     std::pair{"notice_filter", customerReturnNoticeFilterDecl()}}) {
        FilterPage page(new BillFilterPageState(decl));
        page.resize(800, 720);
        page.setRoute(QStringLiteral("/filter"), Row::parse(R"({"dataItem": {"code": "XT0001", "customer_name": "杭州衣尚服饰店"}})"));
        page.show();
        page.onReady();
        testsupport::spin(300);
        EXPECT_TRUE(waitFor([&] {
            for (QLineEdit *e : page.findChildren<QLineEdit *>())
                if (e->text() == QStringLiteral("杭州衣尚服饰店"))
                    return true;
            return false;
        })) << name;
        EXPECT_FALSE(testsupport::saveScreenshot(&page, QStringLiteral("%1_800").arg(QString::fromLatin1(name))).isEmpty());
    }
}

// On a tablet or desktop the wholesale return keeps its bill actions, 付尾款 and the price switch
// in the tool block's strip (the app bar keeps 历史记录, 复制到 and 新增), with the money right under
// the fields; a phone has none of it and pays the rest from the print footer.
TEST_F(ReturnViewTest, AWideReturnKeepsItsActionsInTheToolBlock)
{
    struct Case {
        const char *name;
        const char *id; // none: a new bill
        bool edit;      // 编辑 pressed first
        QStringList strip;
        QStringList appBar;
    } cases[] = {
        {"draft viewed", "1", false, {"edit", "delete", "audit", "print", "preview", "priceSwitch"}, {"copy", "add"}},
        {"audited viewed", "2", false, {"print", "preview", "payRest", "priceSwitch"}, {"copy", "add"}},
        {"draft edited", "1", true, {"addGoods", "scan", "barcode", "cancel", "save", "refreshPrice"}, {}},
        {"new", nullptr, false, {"addGoods", "scan", "barcode", "cancel", "save"}, {"history"}},
    };
    const QStringList every{"addGoods", "scan", "barcode", "cancel", "save", "edit", "delete", "audit", "print", "preview",
                            "payRest", "priceSwitch", "refreshPrice"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Row args = c.id ? Row::parse(std::string(R"({"id": ")") + c.id + "\"}")
                              : Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})");
        auto page = openReturn(args, 1280);
        const bool editing = !c.id;
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), editing) && (editing || page->toolButton(QStringLiteral("print"))); }));
        if (c.edit) {
            ASSERT_TRUE(waitFor([&] { return page->toolButton(QStringLiteral("edit")) != nullptr; }));
            QTest::mouseClick(page->toolButton(QStringLiteral("edit")), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->toolButton(QStringLiteral("refreshPrice")); }));
        }
        if (c.strip.contains(QStringLiteral("payRest"))) {
            ASSERT_TRUE(waitFor([&] { return page->toolButton(QStringLiteral("payRest")) != nullptr; }));
        }
        for (const QString &key : every) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(page->toolButton(key) != nullptr, c.strip.contains(key));
        }
        EXPECT_EQ(page->actionKeys(), c.appBar);
        EXPECT_FALSE(page->printFooter() && page->printFooter()->isVisible());
        // The strip, then the fields, then the money, then the goods grid.
        QWidget *strip = page->findChild<QWidget *>(QStringLiteral("billTools"));
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(waitFor([&] { return strip->mapTo(page.get(), QPoint(0, 0)).y() < page->headerForm()->mapTo(page.get(), QPoint(0, 0)).y(); }));
        const int moneyY = page->payableLabel()->mapTo(page.get(), QPoint(0, 0)).y();
        EXPECT_GT(moneyY, page->headerForm()->mapTo(page.get(), QPoint(0, 0)).y());
        EXPECT_LT(moneyY, page->goodsGrid()->mapTo(page.get(), QPoint(0, 0)).y());
        if (QByteArray(c.name) == "audited viewed") {
            testsupport::saveScreenshot(page.get(), QStringLiteral("return_toolblock_1280"));
            QAbstractButton *prices = page->toolButton(QStringLiteral("priceSwitch"));
            EXPECT_EQ(prices->text(), "结算价");
            QTest::mouseClick(prices, Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] {
                return page->toolButton(QStringLiteral("priceSwitch")) && page->toolButton(QStringLiteral("priceSwitch"))->text() == "吊牌价";
            }));
            EXPECT_TRUE(page->state()->showsUnitPrice());
            QTest::mouseClick(page->toolButton(QStringLiteral("payRest")), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
            EXPECT_EQ(nav.calls().back().route, "/client_receipt_detail");
            EXPECT_EQ(nav.calls().back().args["amount"], -1091.0);
        }
    }
    // A phone: no tool block; 付尾款 under the bill.
    auto phone = openReturn(Row::parse(R"({"id": "2"})"), 390);
    ASSERT_TRUE(waitFor([&] { return ready(phone.get(), false); }));
    EXPECT_EQ(phone->toolButton(QStringLiteral("print")), nullptr);
    ASSERT_TRUE(waitFor([&] {
        QAbstractButton *rest = phone->printFooter() ? phone->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_付尾款")) : nullptr;
        return rest && rest->isVisible();
    }));
}
