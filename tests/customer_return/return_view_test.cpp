// The customer-return screens driven as a person would: the wholesale return's pay-way inputs and
// 本单应退/本单实退, 付尾款 under an audited return, a new notice on a phone keeping its empty
// salesman; and pictures of the editors (new, edited, viewed), the lists and the filter pages at
// three widths; the tool block of a wide return.
#include "customer_return/return_screen_fixture.h"
#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"
#include "pages/client/bill/sale_inbound_return/return_detail_view.h"
#include "pages/client/bill/sale_inbound_return/return_list_pages.h"
#include "pages/client/bill/sale_inbound_return/sale_inbound_return_detail_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/bill/bill_goods_card_list.h"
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

class ReturnViewTest : public ReturnScreenTest
{
protected:
    static std::unique_ptr<ReturnDetailPage> openReturn(const Row &args, int width, bool notice = false)
    {
        return openAt<ReturnDetailPage>(notice ? createCustomerReturnNoticeDetailPage() : createSaleInboundReturnDetailPage(false),
                                        notice ? QStringLiteral("/client_customer_return_notice_detail")
                                               : QStringLiteral("/client_sale_inbound_return_detail"),
                                        args, width);
    }
    // Loaded, and its bar built: a phone's new return without goods has no footer to save from
    // yet, only 历史记录.
    static bool ready(ReturnDetailPage *p, bool editable)
    {
        const bool bar = !editable ? p->actionButton(QStringLiteral("copy")) != nullptr
                                   : p->actionButton(QStringLiteral("save")) != nullptr
                                         || (p->state()->id.isEmpty() && p->actionButton(QStringLiteral("history")) != nullptr);
        return !p->state()->loading && p->state()->editable == editable && !rowText(p->state()->dataItem, "bill_date").isEmpty() && bar;
    }
    static SaleInboundReturnDetailPageState *ret(ReturnDetailPage *p)
    {
        return static_cast<SaleInboundReturnDetailPageState *>(p->state());
    }
    // 付尾款 in the wide tool block's strip, clicked: the receipt editor is opened.
    void payRest(ReturnDetailPage *page)
    {
        QAbstractButton *rest = nullptr;
        ASSERT_TRUE(waitFor([&] {
            rest = page->toolButton(QStringLiteral("payRest"));
            return rest != nullptr && rest->isVisible();
        }));
        const size_t opened = nav.calls().size();
        QTest::mouseClick(rest, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return nav.calls().size() > opened; }));
        EXPECT_EQ(nav.calls().back().route, "/client_receipt_detail");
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
    // The tool block's 应付 and 实付.
    EXPECT_TRUE(waitFor([&] { return page->dueField()->isVisible() && page->dueField()->text() == "2091"; }));
    EXPECT_EQ(page->paidField()->text(), "1000");
    // A wide window offers it in the tool block's strip.
    ASSERT_NO_FATAL_FAILURE(payRest(page.get()));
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
    // A third decimal stays as typed, counts nothing and says why; taken back, the amount counts.
    QTest::keyClicks(second, QStringLiteral("91.255"));
    EXPECT_EQ(second->text(), "91.255");
    auto *refusal = draft->findChild<QLabel *>(QStringLiteral("payRefusal_1"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->isVisibleTo(draft.get()));
    EXPECT_EQ(refusal->text(), QStringLiteral("金额最多2位小数，“91.255”有3位"));
    QTest::keyClick(second, Qt::Key_Backspace);
    EXPECT_FALSE(refusal->isVisibleTo(draft.get()));
    EXPECT_EQ(second->text(), "91.25");
    EXPECT_EQ(draft->paidLabel()->text(), "本单实退：91.25");
    EXPECT_EQ(draft->paidField()->text(), "91.25");
    EXPECT_EQ(rowDecimal(draft->state()->dataItem, "paid_money").toString(), "91.25");
    // A click on a pay way's name puts the cursor in its field.
    draft->activateWindow();
    for (QLineEdit *input : {draft->payWayInput(0), draft->payWayInput(1)}) {
        auto *label = draft->findChild<QLabel *>(QStringLiteral("payLabel_%1").arg(input == second ? 1 : 0));
        ASSERT_NE(label, nullptr);
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_TRUE(input->hasFocus()) << label->text().toStdString();
    }
}

// A server that booked a refund of 500 on XT0002's paid money alone holds 1500 paid while its pay
// line still says 1000: 付尾款 pays out what it holds open, 2091 − max(1000, 1500) = 591, never
// the 1091 its lines alone leave.
TEST_F(ReturnViewTest, TheRestPaidOutIsWhatTheServerHoldsOpen)
{
    json returns = sandbox().rows("sale_inbound_return");
    for (json &r : returns)
        if (r.value("id", std::string()) == "2")
            r["paid_money"] = 1500;
    sandbox().setRows("sale_inbound_return", returns);
    auto page = openReturn(Row::parse(R"({"id": "2"})"), 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && !ret(page.get())->payWays.isEmpty(); }));
    EXPECT_EQ(page->payWayInput(0)->text(), "1000");
    ASSERT_NO_FATAL_FAILURE(payRest(page.get()));
    EXPECT_EQ(nav.calls().back().args["amount"], -591.0);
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
            EXPECT_TRUE(grab(page.get(), QStringLiteral("return_%1_%2").arg(QString::fromLatin1(mode)).arg(width)));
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
            // All the demo's bills, whatever their month and state.
            auto page = openAt<Page>(c.make(), QStringLiteral("/list"), Row::object(), width);
            auto *list = static_cast<ListPage *>(page.get());
            ASSERT_TRUE(waitFor([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }, 30000))
                << list->state()->loadErrorText().toStdString();
            testsupport::spin(300);
            EXPECT_TRUE(grab(page.get(), QStringLiteral("%1_%2").arg(QString::fromLatin1(c.name)).arg(width)));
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
        EXPECT_TRUE(grab(&page, QStringLiteral("%1_800").arg(QString::fromLatin1(name))));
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
        // The pay ways are among the fields, above the goods grid.
        ASSERT_TRUE(waitFor([&] { return page->payWayBox()->parentWidget() == page->headerForm() && page->payWayBox()->isVisible(); }));
        EXPECT_LT(page->payWayBox()->mapTo(page.get(), QPoint(0, 0)).y(), page->goodsGrid()->mapTo(page.get(), QPoint(0, 0)).y());
        if (QByteArray(c.name) == "audited viewed") {
            EXPECT_TRUE(grab(page.get(), QStringLiteral("return_toolblock_1280")));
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

namespace {

QRect placeIn(QWidget *w, QWidget *page) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

} // namespace

// A tablet or desktop return shows its fields in the return's rows: 收货仓库 and 退货客户 over 销售员
// and 退货方式 with the pay-way inputs beside them, then 业务日期, 价格类型 and 手工单号 with 应付 and
// 实付 at the right end, then 备注 across; the shop return is the strip's, not a field's.
TEST_F(ReturnViewTest, TheWideFieldBlockKeepsTheReturnsRows)
{
    for (int width : {900, 1400}) {
        SCOPED_TRACE(width);
        auto page = openReturn(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && !ret(page.get())->payWays.isEmpty(); }));
        ASSERT_TRUE(waitFor([&] { return page->payWayBox()->parentWidget() == page->headerForm() && page->payWayBox()->isVisible(); }));
        auto at = [&](const char *key) {
            QWidget *w = page->headerControl(QString::fromLatin1(key));
            EXPECT_NE(w, nullptr) << key;
            EXPECT_TRUE(w && w->isVisible()) << key;
            return w ? placeIn(w, page.get()) : QRect();
        };
        const QRect warehouse = at("warehouse_id"), customer = at("customer_id");
        const QRect salesman = at("salesman_id"), returnMode = at("return_mode_id");
        const QRect date = at("bill_date"), priceType = at("outbound_mode"), manual = at("manual_code");
        const QRect remark = at("remark");
        // Row by row, each left to right.
        EXPECT_EQ(warehouse.center().y(), customer.center().y());
        EXPECT_LT(warehouse.right(), customer.left());
        EXPECT_EQ(salesman.center().y(), returnMode.center().y());
        EXPECT_GT(salesman.top(), warehouse.bottom());
        EXPECT_EQ(salesman.left(), warehouse.left());
        EXPECT_EQ(date.center().y(), manual.center().y());
        EXPECT_EQ(priceType.center().y(), manual.center().y());
        EXPECT_GT(date.top(), salesman.bottom());
        EXPECT_LT(date.right(), priceType.left());
        EXPECT_LT(priceType.right(), manual.left());
        EXPECT_GT(remark.top(), date.bottom());
        // The remark takes the whole width, the pay ways the rest of the first two rows.
        const QRect pay = placeIn(page->payWayBox(), page.get());
        EXPECT_GE(remark.right(), pay.right() - 2);
        EXPECT_GT(pay.left(), customer.right());
        EXPECT_LT(pay.top(), salesman.top());
        EXPECT_LE(pay.bottom(), date.top());
        EXPECT_GT(pay.width(), width / 3);
        // 应付 and 实付: narrow, read-only, right of 手工单号 on its row.
        const QRect due = placeIn(page->dueField(), page.get());
        const QRect paid = placeIn(page->paidField(), page.get());
        EXPECT_TRUE(page->dueField()->isVisible());
        EXPECT_EQ(due.width(), 68);
        EXPECT_TRUE(page->dueField()->isReadOnly());
        EXPECT_TRUE(page->paidField()->isReadOnly());
        EXPECT_GT(due.left(), manual.right());
        EXPECT_GT(paid.left(), due.right());
        EXPECT_TRUE(due.center().y() >= manual.top() && due.center().y() <= manual.bottom());
        // The shop return, the bill code and the maker are not fields of the block.
        for (const char *key : {"return_id", "code", "cuser_name"}) {
            QWidget *w = page->headerControl(QString::fromLatin1(key));
            EXPECT_TRUE(!w || !w->isVisible()) << key;
        }
        // A pay way typed moves 实付.
        EXPECT_EQ(page->paidField()->text(), "0");
        QLineEdit *first = page->payWayInput(0);
        first->setFocus();
        QTest::keyClicks(first, QStringLiteral("50"));
        EXPECT_EQ(page->paidField()->text(), "50");
        EXPECT_TRUE(grab(page.get(), QStringLiteral("return_block_new_%1").arg(width)));
    }
    // Without pay ways there is nothing beside the fields and no 应付/实付.
    sandbox().setOption("sale_inbound_return_show_payway", json());
    auto page = openReturn(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), 1400);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->headerForm()->isVisible(); }));
    testsupport::spin(300);
    EXPECT_FALSE(page->payWayBox()->isVisible());
    EXPECT_FALSE(page->dueField()->isVisible());
    EXPECT_TRUE(page->headerControl(QStringLiteral("manual_code"))->isVisible());
}

// The strip's shop-return button: shown with a reference, or while editing where the relate mode
// offers one; picks only while editing; a phone has the 退货单号 field instead.
TEST_F(ReturnViewTest, TheStripPicksTheShopReturn)
{
    struct Case {
        const char *name;
        const char *id; // none: a new bill
        bool edit;      // 编辑 pressed first
        const char *relateMode;
        const char *text; // none: not shown
        bool enabled;
    } cases[] = {
        {"new, offered", nullptr, false, "relate_return", "选择退货单", true},
        {"new, required", nullptr, false, "must_relate_return", "选择退货单", true},
        {"new, not used", nullptr, false, "", nullptr, false},
        {"saved without one", "2", false, "relate_return", nullptr, false},
        {"draft without one, edited", "1", true, "relate_return", "选择退货单", true},
        {"referencing, viewed", "4", false, "", "退货单号:DT0002", false},
        {"referencing, edited", "4", true, "relate_return", "退货单号:DT0002", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("sale_inbound_return_relate_mode", *c.relateMode ? json(c.relateMode) : json());
        const Row args = c.id ? Row::parse(std::string(R"({"id": ")") + c.id + "\"}")
                              : Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})");
        auto page = openReturn(args, 1400);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), !c.id) && (!c.id || page->toolButton(QStringLiteral("print"))); }));
        if (c.edit) {
            QTest::mouseClick(page->toolButton(QStringLiteral("edit")), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
        }
        // The option is read as the page opens.
        ASSERT_TRUE(waitFor([&] { return ret(page.get())->relateMode == QLatin1String(c.relateMode); }));
        if (!c.text) {
            testsupport::spin(200);
            EXPECT_EQ(page->returnButton(), nullptr);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return page->returnButton() && page->returnButton()->text() == QString::fromUtf8(c.text); }));
        EXPECT_EQ(page->returnButton()->isEnabled(), c.enabled);
        // At the right end of the strip, after every other button.
        for (QAbstractButton *b : page->findChild<QWidget *>(QStringLiteral("billTools"))->findChildren<QAbstractButton *>())
            if (b != page->returnButton() && b->isVisible()) {
                EXPECT_LT(b->x(), page->returnButton()->x()) << b->objectName().toStdString();
            }
        // While it is referenced, customer and warehouse are the shop return's.
        const bool linked = QByteArray(c.text).startsWith("退货单号");
        for (const char *key : {"customer_id", "warehouse_id"})
            EXPECT_EQ(page->headerControl(QString::fromLatin1(key))->isEnabled(), c.enabled && !linked) << key;
        if (!c.enabled) {
            // A disabled button picks nothing.
            QTest::mouseClick(page->returnButton(), Qt::LeftButton);
            testsupport::spin(200);
            EXPECT_TRUE(nav.calls().empty());
        }
    }
}

// Picking from the strip takes the shop return over: the shop becomes the customer (then locked),
// its warehouse and goods come along, and the button names it.
TEST_F(ReturnViewTest, AShopReturnPickedFromTheStripIsTakenOver)
{
    auto page = openReturn(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), 1400);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->returnButton() && page->returnButton()->isEnabled(); }));
    EXPECT_EQ(page->returnButton()->text(), "选择退货单");
    nav.scriptResult(Row::parse(R"({"id": "2", "code": "DT0002"})"));
    QTest::mouseClick(page->returnButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->returnButton() && page->returnButton()->text() == "退货单号:DT0002"; }));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_shop_return_list");
    EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"openType": 1, "selectedItems": [], "filter": {"state": 1,
        "for": "sale_inbound_return", "warehouse_id": "1", "customer_id": "1", "shop_id": "1", "exclude_sale_inbound_return_id": ""}})"));
    auto *customer = qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("customer_id")));
    ASSERT_NE(customer, nullptr);
    EXPECT_TRUE(waitFor([&] { return customer->text() == "解放路店" && !customer->isEnabled(); }));
    EXPECT_FALSE(page->headerControl(QStringLiteral("warehouse_id"))->isEnabled());
    // The demo imports the shop return's goods.
    EXPECT_TRUE(waitFor([&] { return page->state()->goods.lines().size() > 0; }));
    EXPECT_TRUE(grab(page.get(), QStringLiteral("return_block_linked_1400")));
    // A phone names it on the 退货单号 row instead; the strip has no button.
    auto phone = openReturn(Row::parse(R"({"id": "4"})"), 420);
    ASSERT_TRUE(waitFor([&] { return ready(phone.get(), false); }));
    EXPECT_EQ(phone->returnButton(), nullptr);
    auto *row = qobject_cast<QAbstractButton *>(phone->headerControl(QStringLiteral("return_id")));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(waitFor([&] { return row->isVisible() && row->text() == "DT0002"; }));
}

// A phone's return acts from the footer under its goods: 数量 and 金额, then 刷新价格/取消/保存 while
// editing, else 编辑/删除/审核 as the user may; the app bar keeps 历史记录, 复制到 and 新增.
TEST_F(ReturnViewTest, APhoneReturnActsFromItsFooter)
{
    struct Case {
        const char *name;
        const char *id; // none: a new bill
        const char *perms;
        bool footer;
        QStringList buttons;
        QStringList appBar;
    } cases[] = {
        // A new bill is saved from its footer too, before its first line.
        {"new", nullptr, R"({"isadmin": true})", true, {"cancel", "save"}, {"history"}},
        {"draft", "1", R"({"isadmin": true})", true, {"edit", "delete", "audit"}, {"copy", "add"}},
        {"draft, no set right", "1", R"({"isadmin": false, "add": true, "del": true, "state1": true})", true, {"delete", "audit"}, {"copy", "add"}},
        {"draft, view right only", "1", R"({"isadmin": false})", true, {}, {"copy"}},
        {"audited", "2", R"({"isadmin": true})", true, {}, {"copy", "add"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_sale_inbound_return_detail", json::parse(c.perms));
        const Row args = c.id ? Row::parse(std::string(R"({"id": ")") + c.id + "\"}")
                              : Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})");
        auto page = openReturn(args, 420);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), !c.id) && (!c.id || page->footer()->isVisible()); }));
        testsupport::spin(200);
        EXPECT_EQ(page->footer()->isVisible(), c.footer);
        for (const char *key : {"edit", "delete", "audit", "refreshPrice", "cancel", "save"}) {
            QWidget *b = page->footer()->findChild<QWidget *>(QStringLiteral("footer_") + QLatin1String(key));
            EXPECT_EQ(b && b->isVisible(), c.buttons.contains(QLatin1String(key))) << key;
        }
        QStringList bar = page->actionKeys();
        bar.removeAll(QStringLiteral("more"));
        EXPECT_EQ(bar, c.appBar);
        if (!c.footer)
            continue;
        const BillTotals t = page->state()->goods.totalDatas();
        EXPECT_EQ(page->footerQuantity()->text(), QStringLiteral("数量: <span style=\"color:%1; font-size:16px;\">%2</span>")
                                                      .arg(ThemeUtil::currentThemeData().primaryColor().name())
                                                      .arg(t.quantity));
        EXPECT_TRUE(page->footerAmount()->text().contains(QStringLiteral("¥") + QString::number(t.amount, 'f', 2)));
        // A new bill's footer stands before its first line.
        EXPECT_EQ(t.quantity > 0, c.id != nullptr);
        // Under the goods.
        EXPECT_GT(placeIn(page->footer(), page.get()).top(), page->goodsCards()->mapTo(page.get(), QPoint(0, 0)).y());
    }
    // 编辑 from the footer, then 保存 from it: the bill is posted and viewed again.
    sandbox().setPerm("app_sale_inbound_return_detail", json::parse(R"({"isadmin": true})"));
    auto page = openReturn(Row::parse(R"({"id": "1"})"), 420);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("edit")); }));
    EXPECT_EQ(page->actionButton(QStringLiteral("edit"))->parentWidget(), page->footer());
    QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->actionButton(QStringLiteral("save")); }));
    for (const char *key : {"refreshPrice", "cancel", "save"}) {
        EXPECT_TRUE(waitFor([&] {
            QWidget *b = page->footer()->findChild<QWidget *>(QStringLiteral("footer_") + QLatin1String(key));
            return b && b->isVisible();
        })) << key;
    }
    // 刷新价格 is the footer's, not the strip's; the app bar saves nothing.
    EXPECT_TRUE(waitFor([&] { return page->actionKeys().isEmpty(); })) << page->actionKeys().join(',').toStdString();
    EXPECT_EQ(page->toolButton(QStringLiteral("refreshPrice")), nullptr);
    // The money card shows while the bill has goods.
    EXPECT_TRUE(page->moneyCard()->isVisible());
    testsupport::spin(300); // the picture shows the laid-out page, not the turn of the switch
    EXPECT_TRUE(grab(page.get(), QStringLiteral("return_footer_edited_420")));
    Util::debounceReset();
    sandbox().clearRequests();
    // The payments differ from the amount due: the question is answered with 确定.
    dialogs.script(DialogAnswer::okay());
    dialogs.script(DialogAnswer::okay());
    QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_inbound_return.set").empty(); }));
    // Saved, and what its print setting says after a save looked up.
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && page->actionButton(QStringLiteral("edit")) && !page->state()->isBusy(); }));
    EXPECT_EQ(page->actionButton(QStringLiteral("edit"))->parentWidget(), page->footer());
    // 取消 from the footer leaves editing without saving.
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->actionButton(QStringLiteral("cancel")); }));
    sandbox().clearRequests();
    Util::debounceReset();
    QTest::mouseClick(page->actionButton(QStringLiteral("cancel")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->state()->editable && page->actionButton(QStringLiteral("edit")); }));
    EXPECT_TRUE(sandbox().requests("sale_inbound_return.set").empty());
}

// Pictures at 420, 900 and 1400: a new return, a saved one, one that references a shop return
// (being edited).
TEST_F(ReturnViewTest, PicturesOfTheReturnsLayouts)
{
    struct Case {
        const char *name;
        const char *args;
        bool edit;
    } cases[] = {
        {"new", R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})", false},
        {"saved", R"({"id": "2"})", false},
        {"linked", R"({"id": "4"})", true},
    };
    for (int width : {420, 900, 1400}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + "@" + std::to_string(width));
            auto page = openReturn(Row::parse(c.args), width);
            const bool isNew = QByteArray(c.name) == "new";
            ASSERT_TRUE(waitFor([&] { return ready(page.get(), isNew) && (isNew || page->state()->goods.lines().size() > 0); }));
            if (c.edit) {
                ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) != nullptr; }));
                QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
                ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
            }
            if (width > 720) {
                ASSERT_TRUE(waitFor([&] { return page->returnButton() || !c.edit; }));
            } else if (!isNew) {
                ASSERT_TRUE(waitFor([&] { return page->footer()->isVisible(); }));
            }
            testsupport::spin(600);
            // Going from viewing to editing leaves the window as wide as it was.
            EXPECT_EQ(page->width(), width);
            EXPECT_TRUE(grab(page.get(), QStringLiteral("return_layout_%1_%2").arg(QString::fromLatin1(c.name)).arg(width)));
        }
    }
}

// The company variant (公司退货) has the same block, strip button and footer, from its own options.
TEST_F(ReturnViewTest, TheCompanyReturnHasTheSameBlockStripAndFooter)
{
    sandbox().setOption("company_sale_inbound_return_show_payway", "1");
    sandbox().setOption("company_sale_inbound_return_relate_mode", "relate_return");
    auto open = [](const Row &args, int width) {
        auto page = std::unique_ptr<ReturnDetailPage>(static_cast<ReturnDetailPage *>(createSaleInboundReturnDetailPage(true)));
        page->resize(width, 720);
        page->setRoute(QStringLiteral("/client_company_sale_inbound_return_detail"), args);
        page->show();
        page->onReady();
        return page;
    };
    auto wide = open(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), 1400);
    ASSERT_TRUE(waitFor([&] { return ready(wide.get(), true) && wide->returnButton() && wide->payWayBox()->isVisible(); }));
    EXPECT_EQ(wide->title(), "公司退货");
    EXPECT_EQ(wide->kindDropDown(), nullptr);
    EXPECT_EQ(wide->returnButton()->text(), "选择退货单");
    EXPECT_EQ(wide->payWayBox()->parentWidget(), wide->headerForm());
    const QRect customer = placeIn(wide->headerControl(QStringLiteral("customer_id")), wide.get());
    const QRect warehouse = placeIn(wide->headerControl(QStringLiteral("warehouse_id")), wide.get());
    EXPECT_EQ(customer.center().y(), warehouse.center().y());
    EXPECT_GT(placeIn(wide->payWayBox(), wide.get()).left(), customer.right());
    EXPECT_TRUE(wide->dueField()->isVisible());

    auto phone = open(Row::parse(R"({"id": "1"})"), 420);
    ASSERT_TRUE(waitFor([&] { return ready(phone.get(), false) && phone->footer()->isVisible(); }));
    for (const char *key : {"edit", "delete", "audit"}) {
        EXPECT_TRUE(waitFor([&] {
            QWidget *b = phone->footer()->findChild<QWidget *>(QStringLiteral("footer_") + QLatin1String(key));
            return b && b->isVisible();
        })) << key;
    }
    EXPECT_EQ(phone->returnButton(), nullptr);
    testsupport::spin(600);
    EXPECT_TRUE(grab(wide.get(), QStringLiteral("company_return_block_new_1400")));
    EXPECT_TRUE(grab(phone.get(), QStringLiteral("company_return_footer_420")));
}

// 退货方式 opens the return modes' own list (not the freight modes, whose ids are another
// dictionary's) with the bill's mode marked and only enabled modes asked for; the mode tapped
// there (换季退货, id 2) is the bill's and shows by its name.
TEST_F(ReturnViewTest, TheReturnModeIsPickedFromTheReturnModesList)
{
    for (bool notice : {false, true}) {
        SCOPED_TRACE(notice ? "notice" : "return");
        auto page = openReturn(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), 1400, notice);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
        auto *mode = qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("return_mode_id")));
        ASSERT_NE(mode, nullptr);
        for (const char *expectedSelected : {"[]", R"(["2"])"}) {
            nav.clear();
            nav.scriptResult(Row::parse(R"({"id": "2", "name": "换季退货"})"));
            QTest::mouseClick(mode, Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !nav.calls().empty() && mode->text() == QStringLiteral("换季退货"); }));
            EXPECT_EQ(nav.calls()[0].route, "/client_return_mode_list");
            EXPECT_EQ(nav.calls()[0].args["selectType"], 0);
            EXPECT_EQ(nav.calls()[0].args["selectedItems"], Row::parse(expectedSelected));
            EXPECT_EQ(nav.calls()[0].args["filter"], Row::parse(R"({"state": 1})"));
        }
        EXPECT_TRUE(page->state()->dataChanged);
        EXPECT_EQ(rowText(page->state()->dataItem, "return_mode_id"), "2");
    }
}
