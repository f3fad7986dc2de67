// The sale outbound editor's screen driven as a person would: pay-way inputs in Tab order, typing
// updates 实收 and the receivable, a double click on a pay way's name or Ctrl+Enter in it fills
// what is left, the credit strip while editing, 收尾款 under an audited bill; and pictures of
// both variants (new, edited, viewed) at three widths.
#include "mixins/source_bill_relation.h"
#include "common/bill_editor_test_helpers.h"
#include "common/widget_test.h"
#include "pages/client/bill/receipt_preview/bill_receipt_preview_page.h"
#include "widgets/bill/source_difference_grid.h"
#include "widgets/bill/last_outbound_block.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/controls/slidable_action.h"
#include "datasource/json_list_data_grid_source.h"
#include "widgets/grid/data_grid_view.h"
#include "mixins/record_page_state.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "widgets/views/small_views.h"
#include "widgets/viewtree/parse_widget.h"
#include "widgets/viewtree/vt_widgets.h"
#include "common/batch_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <map>

using json = sandbox::json;

namespace {

const char *const kViewBills = R"({"extra": {"code_prefix": "XS"}, "rows": [
    {"id": "1", "code": "XS0001", "state": 0, "bill_date": "2026-12-15", "cuser_name": "林一", "warehouse_id": "1", "warehouse_name": "总仓",
     "customer_id": "1", "customer_name": "杭州衣尚服饰店", "salesman_id": "1", "salesman_name": "王磊", "outbound_mode": "补货",
     "received_money": 50, "pay_datas": [{"id": "1", "amount": 50}, {"id": "-express-", "amount": 10}],
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]},
    {"id": "2", "code": "XS0002", "state": 1, "bill_date": "2026-12-12", "warehouse_id": "1", "warehouse_name": "总仓",
     "customer_id": "1", "customer_name": "杭州衣尚服饰店", "salesman_id": "1", "salesman_name": "王磊", "outbound_mode": "铺货",
     "received_money": 30, "pay_datas": [{"id": "1", "amount": 30}],
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]}]})";

// The texts of a widget's labels of that object name, in order.
QStringList labelTexts(QWidget *w, const char *name)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->objectName() == QLatin1String(name))
            out << l->text();
    return out;
}

QStringList allLabelTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

// Records the dialogs as RecordingDialogs does and builds the view a base dialog would show.
class ViewBuildingDialogs : public RecordingDialogs
{
public:
    std::unique_ptr<QObject> lastView;
    QString lastText;
    QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title, BaseDialogOptions options) override
    {
        lastText = content.text;
        lastView.reset(content.view ? content.view() : nullptr);
        co_return co_await RecordingDialogs::showBaseDialog(std::move(content), std::move(okText), std::move(title), std::move(options));
    }
};

} // namespace

class OutboundViewTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kViewBills));
        ASSERT_NO_FATAL_FAILURE(loadBills("company_sale_outbound", kViewBills));
        grantAll("app_sale_outbound_detail", R"({"isadmin": true, "receive_money": true})");
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().clearRequests();
    }
    static std::unique_ptr<SaleOutboundDetailPage> openPage(const char *id, int width, bool company = false)
    {
        return openEditor<SaleOutboundDetailPage>(
            createSaleOutboundDetailPage(company),
            company ? QStringLiteral("/client_company_sale_outbound_detail") : QStringLiteral("/client_sale_outbound_detail"), id, width);
    }
    // Loaded (or started) with its pay ways, and its app bar built for that state.
    static bool ready(SaleOutboundDetailPage *p, bool editable)
    {
        return BillEditorTest::ready(p, editable) && !p->outbound()->payWays.isEmpty();
    }
};

TEST_F(OutboundViewTest, PayWayInputsTypeFillAndRunInTabOrder)
{
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    SaleOutboundDetailPage *p = page.get();
    // 现金 微信 支付宝 … from the demo's pay ways, then 快递费 and 抹零.
    const int count = int(p->outbound()->payWays.entries().size());
    ASSERT_GE(count, 3);
    EXPECT_EQ(p->payWayLabel(count - 1)->text(), "抹零");
    EXPECT_EQ(p->payWayInput(0)->text(), "50");
    EXPECT_TRUE(p->payWayInput(0)->isReadOnly());
    EXPECT_EQ(p->receivableLabel()->text(), "应收：110");

    clickEdit(p);
    ASSERT_TRUE(waitFor([&] { return p->state()->editable; }));
    testsupport::spin(20);
    QLineEdit *cash = p->payWayInput(0);
    QLineEdit *second = p->payWayInput(1);
    EXPECT_FALSE(cash->isReadOnly());

    // Typing: 实收 follows; a third decimal stays as typed, counts nothing and says why.
    cash->setFocus();
    cash->selectAll();
    QTest::keyClicks(cash, QStringLiteral("40.255"));
    EXPECT_EQ(cash->text(), "40.255");
    EXPECT_EQ(p->receivedLabel()->text(), "实收：0");
    QLabel *refusal = p->findChild<QLabel *>(QStringLiteral("payRefusal_0"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->isVisibleTo(p));
    EXPECT_EQ(refusal->text(), "金额最多2位小数，“40.255”有3位");
    QTest::keyClick(cash, Qt::Key_Backspace);
    EXPECT_FALSE(refusal->isVisibleTo(p));
    EXPECT_EQ(cash->text(), "40.25");
    EXPECT_EQ(p->receivedLabel()->text(), "实收：40.25");

    // Tab runs to the next pay way.
    QTest::keyClick(cash, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());

    // Ctrl+Enter fills what is left of 应收 (100 of goods and 10 of 快递费, owed on top): 110 - 40.25
    // = 69.75.
    QTest::keyClick(second, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(second->text(), "69.75");
    EXPECT_EQ(p->receivedLabel()->text(), "实收：110");

    // A double click on 现金's name fills it instead: 110 - 69.75.
    QTest::mouseDClick(p->payWayLabel(0), Qt::LeftButton);
    EXPECT_EQ(cash->text(), "40.25");
    // On 抹零 it does nothing.
    p->payWayInput(count - 1)->setText(QString());
    QTest::mouseDClick(p->payWayLabel(count - 1), Qt::LeftButton);
    EXPECT_EQ(p->payWayInput(count - 1)->text(), "");

    // A click on a pay way's name puts the cursor in its field.
    p->activateWindow();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(p->payWayLabel(i)->text().toStdString());
        QTest::mouseClick(p->payWayLabel(i), Qt::LeftButton);
        EXPECT_TRUE(p->payWayInput(i)->hasFocus());
    }
}

// XS0001 (100 of goods, 现金 50, 快递费 10) edited: a 快递费 typed, then Ctrl+Enter in a pay way
// fills what is left of 应收, which the save takes as it stands (no question of a sum that differs)
// and the server stores: the pay ways and 抹零 cover the goods and 快递费.
TEST_F(OutboundViewTest, AFillBesideATypedExpressFeeIsSavedAndStoredAsFilled)
{
    struct Case {
        const char *name;
        const char *express, *change; // typed into 快递费 and 抹零
        bool clearCash;               // 现金's 50 typed away first
        int filled;                   // the pay way Ctrl+Enter is pressed in (0 现金, 1 微信)
        const char *fill;             // what it then holds
        std::map<std::string, double> stored; // the bill's pay lines as the server holds them
        double received;                      // and its received money
    } cases[] = {
        {"快递费 15, 现金 filled", "15", "", true, 0, "115", {{"1", 115}, {"-express-", 15}}, 115},
        {"快递费 15 and 抹零 2.5, 微信 filled beside 现金 50", "15", "2.5", false, 1, "62.5",
         {{"1", 50}, {"2", 62.5}, {"-express-", 15}, {"-change-", 2.5}}, 112.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kViewBills));
        dialogs.clear();
        auto page = openPage("1", 1280);
        SaleOutboundDetailPage *p = page.get();
        ASSERT_TRUE(waitFor([&] { return ready(p, false); }));
        const int count = int(p->outbound()->payWays.entries().size());
        ASSERT_EQ(p->payWayLabel(count - 2)->text(), "快递费");
        ASSERT_EQ(p->payWayLabel(1)->text(), "微信");
        clickEdit(p);
        ASSERT_TRUE(waitFor([&] { return p->state()->editable && ready(p, true); }));
        const auto typeInto = [](QLineEdit *input, const char *text) {
            input->setFocus();
            input->selectAll();
            QTest::keyClick(input, Qt::Key_Delete);
            QTest::keyClicks(input, QString::fromUtf8(text));
        };
        typeInto(p->payWayInput(count - 2), c.express);
        typeInto(p->payWayInput(count - 1), c.change);
        if (c.clearCash)
            typeInto(p->payWayInput(0), "");
        QLineEdit *filled = p->payWayInput(c.filled);
        filled->setFocus();
        QTest::keyClick(filled, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(filled->text().toStdString(), c.fill);

        // Saved without a question (one unanswered would hold the save).
        Util::debounceReset();
        QTest::mouseClick(p->actionButton(QStringLiteral("save")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_outbound.set").empty() || !dialogs.calls().empty(); }));
        EXPECT_EQ(dialogTexts(), std::vector<std::string>());
        ASSERT_TRUE(waitFor([&] { return !p->state()->editable && !p->state()->loading; }));
        ASSERT_EQ(sandbox().requests("sale_outbound.set").size(), 1u);
        json held;
        for (const json &bill : sandbox().rows("sale_outbound"))
            if (bill.value("id", std::string()) == "1")
                held = bill;
        std::map<std::string, double> lines;
        for (const json &line : held.value("pay_datas", json::array()))
            lines[line.value("id", std::string())] = line.value("amount", 0.0);
        EXPECT_EQ(lines, c.stored) << held.dump();
        EXPECT_DOUBLE_EQ(held.value("received_money", 0.0), c.received) << held.dump();
        sandbox().clearRequests();
    }
}

TEST_F(OutboundViewTest, CreditStripWhileEditingAndRestReceiptUnderAnAuditedBill)
{
    sandbox().setConfig("customer.credit", json::parse(R"({"credit_total": 5000, "balance": 50, "amount": 4950})"));
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    EXPECT_FALSE(page->creditStrip()->isVisible());
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->creditStrip()->isVisible(); }));
    const QLabel *over = page->creditStrip()->findChild<QLabel *>(QStringLiteral("credit_5"));
    ASSERT_NE(over, nullptr);
    // Owed 100 + 10 - 50 = 60 against a balance of 50.
    EXPECT_EQ(over->text(), "是否超信用额\n是");
    uitest::gallery::grab(page.get(), 1280, 720, QStringLiteral("outbound_edit_credit_1280"));

    auto audited = openPage("2", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(audited.get(), false); }));
    testsupport::spin(30);
    QAbstractButton *rest = audited->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_收尾款"));
    ASSERT_NE(rest, nullptr);
    nav.scriptResult(std::nullopt);
    QTest::mouseClick(rest, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_receipt_detail");
    EXPECT_EQ(nav.calls()[0].args["amount"], 70.0);
    // 收款 and 发送消息 stand in the app bar of the audited bill.
    EXPECT_NE(audited->actionButton(QStringLiteral("receipt")), nullptr);
    EXPECT_NE(audited->actionButton(QStringLiteral("sendMessage")), nullptr);
}

TEST_F(OutboundViewTest, PicturesOfBothVariantsAtThreeWidths)
{
    for (const bool company : {false, true}) {
        for (const int width : {400, 800, 1280}) {
            const QString tag = (company ? QStringLiteral("company_") : QString()) + QString::number(width);
            auto fresh = openPage(nullptr, width, company);
            ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
            EXPECT_EQ(fresh->title(), company ? "公司出货" : "销售出库");
            uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("outbound_new_") + tag);
            auto viewed = openPage("2", width, company);
            ASSERT_TRUE(waitFor([&] { return ready(viewed.get(), false); }));
            uitest::gallery::grab(viewed.get(), width, 720, QStringLiteral("outbound_viewed_") + tag);
            auto edited = openPage("1", width, company);
            ASSERT_TRUE(waitFor([&] { return ready(edited.get(), false); }));
            clickEdit(edited.get());
            ASSERT_TRUE(waitFor([&] { return edited->state()->editable; }));
            const QString shot = uitest::gallery::grab(edited.get(), width, 720, QStringLiteral("outbound_edited_") + tag);
            EXPECT_FALSE(shot.isEmpty());
        }
    }
}

TEST_F(OutboundViewTest, ScanAddOpensTheScannerAndRefreshPriceAsksFirst)
{
    sandbox().setOption("input_continue_scan", "0");
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    EXPECT_EQ(page->toolButton(QStringLiteral("scan")), nullptr); // only while editing
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->toolButton(QStringLiteral("scan")) != nullptr; }));
    nav.scriptResult(std::nullopt);
    QTest::mouseClick(page->toolButton(QStringLiteral("scan")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/scanner");

    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("refreshPrice")) != nullptr; }));
    dialogs.clear();
    QTest::mouseClick(page->actionButton(QStringLiteral("refreshPrice")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
    EXPECT_EQ(dialogs.calls()[0].text, "刷新价格会更新当前价格，继续刷新？");
    testsupport::spin(50);
    EXPECT_TRUE(sandbox().requests("goods.prices").empty()); // declined
}

TEST_F(OutboundViewTest, ClearingALineRefreshesTheReceivable)
{
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    EXPECT_EQ(page->receivableLabel()->text(), "应收：110");
    // The swipe (or 删除) clears the line's quantities: only 快递费 is left to receive.
    ASSERT_TRUE(page->state()->goods.lines().clearColor(QStringLiteral("7"), QStringLiteral("1")));
    ASSERT_TRUE(waitFor([&] { return page->receivableLabel()->text() == QStringLiteral("应收：10"); }));
}

TEST_F(OutboundViewTest, PriceSwitchShowsTagPricesOnTheGridAndInTheReceipt)
{
    auto page = openPage("2", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->goodsGrid()->showsSizeColumns(); }));
    page->sizeColumnsSwitch()->setChecked(false);
    ASSERT_TRUE(waitFor([&] { return !page->goodsGrid()->showsSizeColumns(); }));
    JsonListDataGridSource *source = page->goodsGrid()->grid()->source();
    auto cell = [&](const char *field) {
        const int column = source->columnIndexOf(QString::fromLatin1(field));
        return column < 0 ? QStringLiteral("-") : source->cellText(0, column);
    };
    QAbstractButton *sw = page->actionButton(QStringLiteral("priceSwitch"));
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->text(), "结算价");
    EXPECT_EQ(cell("price"), "25");
    EXPECT_EQ(cell("amount"), "100");
    const QString receivable = page->receivableLabel()->text();

    QTest::mouseClick(sw, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        source = page->goodsGrid()->grid()->source();
        return cell("unit_amount") == QStringLiteral("236");
    }));
    EXPECT_EQ(cell("unit_price"), "59");
    EXPECT_EQ(cell("price"), "-");
    EXPECT_EQ(page->actionButton(QStringLiteral("priceSwitch"))->text(), "吊牌价");
    EXPECT_EQ(page->receivableLabel()->text(), receivable);

    // The sizes-as-columns grid keeps the bill's prices.
    page->sizeColumnsSwitch()->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return page->goodsGrid()->showsSizeColumns(); }));
    source = page->goodsGrid()->grid()->source();
    EXPECT_EQ(cell("price"), "25");
    page->sizeColumnsSwitch()->setChecked(false);

    // The receipt follows the switch.
    QAbstractButton *print = page->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_打印小票"));
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_outbound.print_data").empty(); }));
    EXPECT_EQ(sandbox().requests("sale_outbound.print_data")[0].jsonBody()["extra"],
              json::parse(R"({"useUnitPrice": true, "isCompany": false})"));

    // Loading the bill again starts at 结算价.
    ASSERT_TRUE(page->outbound()->useUnitPrice);
    RecordPageState::start(page->state()->reload());
    ASSERT_TRUE(waitFor([&] { return !page->outbound()->useUnitPrice && !page->state()->loading; }));
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("priceSwitch")) != nullptr; }));
    EXPECT_EQ(page->actionButton(QStringLiteral("priceSwitch"))->text(), "结算价");
}

TEST_F(OutboundViewTest, DistributionFieldOnlyWithLinkingOrALinkedBill)
{
    json bills = json::parse(kViewBills);
    json linked = bills["rows"][1];
    linked["id"] = "3";
    linked["code"] = "XS0003";
    linked["distribute_id"] = "5";
    linked["distribute_code"] = "PH0005";
    bills["rows"].push_back(linked);
    ASSERT_TRUE(sandbox().loadEntity("sale_outbound", bills));
    struct Case {
        const char *outMode;
        const char *id; // none: a new bill, being edited
        bool shown;
    } cases[] = {
        {"", nullptr, false},
        {"relate_distribute", nullptr, true},
        {"must_relate_distribute", nullptr, true},
        {"relate_distribute", "2", false}, // viewed, nothing linked
        {"", "3", true},                   // a linked bill shows its distribution bill
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.outMode) + "/" + (c.id ? c.id : "new"));
        sandbox().setOption("sale_outbound_outmode", c.outMode);
        auto page = openPage(c.id, 1280);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), c.id == nullptr) && page->outbound()->outMode == QLatin1String(c.outMode); }));
        testsupport::spin(30);
        QWidget *field = page->headerControl(QStringLiteral("distribute_id"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->isVisible(), c.shown);
        if (c.shown && c.id) {
            EXPECT_EQ(qobject_cast<QAbstractButton *>(field)->text(), "PH0005");
        }
    }
}

TEST_F(OutboundViewTest, WideWindowsTurnToSizeColumnsSoonAfterOpening)
{
    struct Case {
        int width;
        const char *id;
        bool switchedOn;
        bool sizeColumns; // what the grid shows then
    } cases[] = {
        {400, "2", false, false},
        {800, "2", true, true},
        {1280, "2", true, true},
        {1280, nullptr, true, false}, // a new bill without quantities keeps one row per size
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.id ? " saved" : " new"));
        auto page = openPage(c.id, c.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), c.id == nullptr); }));
        if (c.switchedOn)
            ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
        else
            testsupport::spin(700);
        EXPECT_EQ(page->sizeColumnsSwitch()->isChecked(), c.switchedOn);
        testsupport::spin(30);
        EXPECT_EQ(page->goodsGrid()->showsSizeColumns(), c.sizeColumns);
    }
}

// The demo's receipts: 预览小票 of each demo bill finds its own print data, at the prices shown.
TEST_F(OutboundViewTest, DemoReceiptsFollowTheBillAndThePriceSwitch)
{
    auto demo = [](const QString &path) {
        QFile f(testsupport::fixturesDir() + QStringLiteral("/demo/") + path);
        return f.open(QIODevice::ReadOnly) ? json::parse(f.readAll().toStdString()) : json();
    };
    for (const bool company : {false, true}) {
        const std::string kind = company ? "company_sale_outbound" : "sale_outbound";
        SCOPED_TRACE(kind);
        ASSERT_TRUE(sandbox().loadEntity(kind, demo(QString::fromStdString("entities/" + kind + ".json"))));
        const json printData = demo(QString::fromStdString("config/" + kind + ".print_data.json"));
        ASSERT_TRUE(printData.is_object());
        sandbox().setConfig(kind + ".print_data", printData);
        for (const bool tag : {false, true}) {
            SCOPED_TRACE(tag);
            nav.clear();
            Util::debounceReset();
            auto page = openPage("2", 1280, company);
            ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && page->actionButton(QStringLiteral("priceSwitch")); }));
            if (tag)
                QTest::mouseClick(page->actionButton(QStringLiteral("priceSwitch")), Qt::LeftButton);
            QAbstractButton *preview = page->printFooter()->findChild<QAbstractButton *>(QStringLiteral("footerPrint_预览小票"));
            ASSERT_NE(preview, nullptr);
            QTest::mouseClick(preview, Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
            ASSERT_EQ(nav.calls()[0].route, "/client_bill_receipt_preview");

            // What the program's start installs: the receipt is a view tree.
            DisplayView::setParser([](const Row &data, const viewtree::ActionMap &action) {
                return viewtree::parseWidget(data, action);
            });
            ClientConfig::billPreviewVerticalWidth = 380;
            BillReceiptPreviewPage receipt;
            receipt.setRoute(QStringLiteral("/client_bill_receipt_preview"), nav.calls()[0].args);
            receipt.resize(600, 700);
            receipt.show();
            receipt.onReady();
            ASSERT_TRUE(waitFor([&] { return receipt.previewData().contains("widget"); }));
            testsupport::spin(30);
            QStringList shown;
            for (const auto *t : receipt.captureArea()->findChildren<viewtree::TextView *>())
                shown << t->text();
            const QString code = rowText(page->state()->dataItem, "code");
            EXPECT_TRUE(shown.contains(QStringLiteral("单号: ") + code)) << shown.join('|').toStdString();
            EXPECT_EQ(shown.contains(QStringLiteral("货品  颜色/尺码  数量 x 吊牌价 = 金额")), tag) << shown.join('|').toStdString();
            // 宁波潮流前线 (plain) and 上海简衣工作室 (company) took 10 black M T-shirts at 59, tag 129.
            EXPECT_TRUE(shown.contains(tag ? QStringLiteral("    10 x 129 = 1290.00") : QStringLiteral("    10 x 59 = 590.00")))
                << shown.join('|').toStdString();
            if (!company && tag)
                testsupport::saveScreenshot(&receipt, QStringLiteral("outbound_receipt_tag_prices"));
            if (!company && !tag)
                testsupport::saveScreenshot(&receipt, QStringLiteral("outbound_receipt"));
            ClientConfig::billPreviewVerticalWidth = 0;
        }
    }
}

TEST_F(OutboundViewTest, LastSaleBlockLoadsOnATapForTheBillsCustomer)
{
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::parse(R"({"__cases__": [
        {"when": {"goods_id": "7"}, "data": {"bill_code": "XS0100", "bill_date": "2026-11-20", "salesman_name": "王磊",
                                            "quantity": 12, "amount": 684, "price": 57}},
        {"when": {"goods_id": "8"}, "data": {"bill_date": ""}}], "__default__": {}})"));
    auto page = openPage("1", 1280);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    SaleOutboundDetailPageState *s = page->outbound();
    const QString hint = QStringLiteral("点击查看最后发货信息");
    struct Case {
        const char *goodsId;
        QStringList shown;
        const char *mark; // the line's corner mark afterwards
    } cases[] = {
        {"7", {"最后发货单号:XS0100", "最后发货日期:2026-11-20", "销售员:王磊", "出货数:12", "金额:684"}, "补货"},
        {"8", {"还未发过货"}, "上新"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.goodsId);
        LastOutboundBlock block(s, s->lastOutbound, QString::fromLatin1(c.goodsId));
        block.resize(380, 40);
        block.show();
        EXPECT_EQ(block.texts(), QStringList{hint});
        Row entry = Row::object();
        entry["id"] = c.goodsId;
        entry["first_outbound"] = std::string(c.mark) == "补货"; // the loaded information wins
        EXPECT_EQ(s->lastOutbound.mark(entry), std::string(c.mark) == "补货" ? "上新" : "补货");
        sandbox().clearRequests();
        QTest::mouseClick(&block, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return block.texts() != QStringList{hint}; }));
        EXPECT_EQ(block.texts(), c.shown);
        ASSERT_EQ(sandbox().requests("goods_last_sale_outbound_info.get").size(), 1u);
        EXPECT_EQ(sandbox().requests("goods_last_sale_outbound_info.get")[0].jsonBody(),
                  json({{"customer_id", "1"}, {"goods_id", c.goodsId}, {"exclude_bill_id", "1"}}));
        EXPECT_EQ(s->lastOutbound.mark(entry), c.mark);
        testsupport::spin(30);
        if (std::string(c.goodsId) == "7")
            testsupport::saveScreenshot(&block, QStringLiteral("outbound_last_sale_block"));
    }
    // Outside editing only the line's own mark counts; without one there is none.
    Row plain = Row::object();
    plain["id"] = "7";
    s->editable = false;
    EXPECT_EQ(s->lastOutbound.mark(plain), "");
    s->editable = true;

    // Without a customer a tap asks for one and asks the server nothing.
    s->dataItem["customer_id"] = "";
    LastOutboundBlock block(s, s->lastOutbound, QStringLiteral("9"));
    block.resize(380, 40);
    block.show();
    sandbox().clearRequests();
    overlay.clear();
    QTest::mouseClick(&block, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
    EXPECT_EQ(overlay.toasts(), QStringList{"请选择客户后再查询"});
    EXPECT_EQ(block.texts(), QStringList{hint});
    EXPECT_TRUE(sandbox().requests("goods_last_sale_outbound_info.get").empty());
}

TEST_F(OutboundViewTest, PhoneShowsTheGoodsAsCardsWithTheMarkTheLastSaleBlockAndStock)
{
    sandbox().setConfig("goods_last_sale_outbound_info.get", json::parse(R"({"bill_code": "XS0100", "bill_date": "2026-11-20",
        "salesman_name": "王磊", "quantity": 12, "amount": 684, "price": 57})"));
    auto page = openPage("1", 400);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    testsupport::spin(30);
    BillGoodsCardList *cards = page->goodsCards();
    ASSERT_TRUE(cards);
    ASSERT_TRUE(page->showsGoodsCards());
    EXPECT_FALSE(page->goodsGrid()->isVisible());
    EXPECT_EQ(cards->tileIds(), QStringList{"7"});
    EXPECT_EQ(cards->headerCount()->text(), "货品明细（4）");
    EXPECT_EQ(cards->headerAmount()->text(), "¥ 100.00");
    // Viewing: no mark without first_outbound, no last-sale block, no stock lines.
    QWidget *tile = cards->tile("7");
    EXPECT_TRUE(labelTexts(tile, "goodsTileMark").isEmpty());
    EXPECT_EQ(tile->findChild<LastOutboundBlock *>(), nullptr);
    EXPECT_EQ(tile->findChild<QWidget *>(QStringLiteral("goodsTileStock")), nullptr);
    // The cards show settlement prices only: no 结算价/吊牌价 switch on a phone.
    EXPECT_EQ(page->actionButton(QStringLiteral("priceSwitch")), nullptr);
    EXPECT_NE(page->actionButton(QStringLiteral("copy")), nullptr);
    testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_cards_viewed_400"));

    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && cards->tile("7") && cards->tile("7")->findChild<LastOutboundBlock *>(); }));
    tile = cards->tile("7");
    auto *block = tile->findChild<LastOutboundBlock *>();
    EXPECT_EQ(block->texts(), QStringList{"点击查看最后发货信息"});
    // Under the row of 4 pieces: its stock (none yet) and 库存不足.
    QWidget *stock = tile->findChild<QWidget *>(QStringLiteral("goodsTileStock"));
    ASSERT_TRUE(stock);
    EXPECT_EQ(allLabelTexts(stock), (QStringList{"库存: 0", "库存不足"}));

    // A tap on the block loads the last outbound; the tile then marks the goods 补货.
    sandbox().clearRequests();
    QTest::mouseClick(block, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        return cards->tile("7") && labelTexts(cards->tile("7"), "goodsTileMark") == QStringList{"补货"};
    }));
    EXPECT_EQ(sandbox().requests("goods_last_sale_outbound_info.get").size(), 1u);
    tile = cards->tile("7");
    ASSERT_TRUE(tile->findChild<LastOutboundBlock *>());
    EXPECT_EQ(tile->findChild<LastOutboundBlock *>()->texts(),
              (QStringList{"最后发货单号:XS0100", "最后发货日期:2026-11-20", "销售员:王磊", "出货数:12", "金额:684"}));

    // Enough stock: the line has no 库存不足.
    page->state()->goods.lines().setStock(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("M"), 9);
    page->state()->repaint();
    ASSERT_TRUE(waitFor([&] {
        QWidget *t = cards->tile("7");
        QWidget *st = t ? t->findChild<QWidget *>(QStringLiteral("goodsTileStock")) : nullptr;
        return st && allLabelTexts(st) == QStringList{"库存: 9"};
    }));
    testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_cards_edited_400"));
    // The header and the money scroll with the cards, above them; no tile is squeezed to fit.
    QWidget *column = cards->parentWidget();
    EXPECT_TRUE(column->isAncestorOf(page->headerForm()));
    EXPECT_TRUE(column->isAncestorOf(page->receivableLabel()));
    EXPECT_LT(page->headerForm()->y(), cards->y());
    EXPECT_GE(cards->tile("7")->height(), cards->tile("7")->sizeHint().height());
    if (auto *area = page->findChild<QScrollArea *>(QStringLiteral("billGoodsCardsArea"))) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        testsupport::spin(30);
        testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_cards_edited_400_goods"));
    }

    // 删除 by slide empties the goods, and the receivable follows.
    EXPECT_EQ(page->receivableLabel()->text(), "应收：110");
    SlidableRow *row = cards->slidableTile("7");
    ASSERT_TRUE(row);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->actionsShown());
    QTest::mouseClick(row->actions()[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return cards->tileIds().isEmpty(); }));
    EXPECT_EQ(page->receivableLabel()->text(), "应收：10");

    // A wide window puts them back above the grid, in their order.
    page->resize(1280, 720);
    ASSERT_TRUE(waitFor([&] { return page->goodsGrid()->isVisible(); }));
    EXPECT_FALSE(column->isAncestorOf(page->headerForm()));
    EXPECT_FALSE(column->isAncestorOf(page->receivableLabel()));
    EXPECT_EQ(page->headerForm()->parentWidget(), page->receivableLabel()->parentWidget()->parentWidget());
    EXPECT_LT(page->headerForm()->y(), page->receivableLabel()->parentWidget()->y());
}

// A saved bill's rows come without stock. Edited straight after it opened, before anything read the
// stock type, the cards still show the warehouse's stock (6 of the 4 pieces' colour and size), not
// 库存: 0 and 库存不足.
TEST_F(OutboundViewTest, ABillEditedOnAPhoneStraightAfterOpeningShowsItsRowsStock)
{
    sandbox().setOption("sale_outbound_input_stock_type", "stock");
    sandbox().setConfig("goods_warehouse_stock.get",
                        json::parse(R"([{"goods_id": "7", "color_id": "1", "size_id": "M", "quantity": 6}])"));
    auto page = openPage("1", 420);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    BillGoodsCardList *cards = page->goodsCards();
    ASSERT_TRUE(cards);
    sandbox().clearRequests();
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] {
        QWidget *tile = cards->tile("7");
        QWidget *stock = tile ? tile->findChild<QWidget *>(QStringLiteral("goodsTileStock")) : nullptr;
        return page->state()->editable && stock && allLabelTexts(stock) == QStringList{"库存: 6"};
    })) << overlay.toasts().join(QLatin1Char(',')).toStdString();
    const json asked = body("goods_warehouse_stock.get");
    EXPECT_EQ(asked["stock_type"], 0);
    EXPECT_EQ(asked["goods_ids"], json::parse(R"(["7"])"));
    EXPECT_EQ(asked["bill_id"], "1");
    testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_cards_edited_420_stock"));
}

// The bill's stock is read as its edit begins; a line scanned onto it while that read is on its way
// was not asked for, and keeps the stock it came with when the answer comes (总仓 holds 9 of
// 牛津纺长袖衬衫 白色/M): it showed 库存: 0 and 库存不足 once the answer cleared every row.
TEST_F(OutboundViewTest, ALineScannedWhileTheBillsStockIsReadKeepsItsOwnStock)
{
    auto page = openPage("1", 420);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    sandbox().clearRequests();
    sandbox().setFault(sandbox::Server::Client, "goods_warehouse_stock.get", sandbox::Fault::heldOnce());
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] {
        return page->state()->editable && page->barcodeInput() && page->barcodeInput()->isVisible()
            && !sandbox().requests("goods_warehouse_stock.get").empty();
    }));
    BillGoodsCardList *cards = page->goodsCards();
    ASSERT_TRUE(cards);
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900000003100"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    const auto stockOf3 = [&] {
        QWidget *tile = cards->tile(QStringLiteral("3"));
        QStringList out;
        if (tile)
            for (QWidget *w : tile->findChildren<QWidget *>(QStringLiteral("goodsTileStock")))
                out << allLabelTexts(w).join(QLatin1Char(' '));
        return out.join(QLatin1Char('|')).toStdString();
    };
    ASSERT_TRUE(waitFor([&] { return !page->state()->goods.barcodeBusy() && stockOf3() == "库存: 9"; })) << stockOf3();
    sandbox().release(sandbox::Server::Client, "goods_warehouse_stock.get");
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(100);
    EXPECT_EQ(stockOf3(), "库存: 9");
    sandbox().clearFaults();
}

// A code's reply carries no stock; the line it adds shows the stock of its colour and size as the
// entry panel would. 总仓 holds 9 of the demo's 牛津纺长袖衬衫 白色/M and 20 of 白色/L, 27 of
// 修身直筒牛仔裤 藏青/30.
TEST_F(OutboundViewTest, AScannedLineOnAPhoneShowsTheStockOfItsColourAndSize)
{
    auto page = openPage("1", 420);
    ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
    clickEdit(page.get());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->barcodeInput() && page->barcodeInput()->isVisible(); }));
    BillGoodsCardList *cards = page->goodsCards();
    ASSERT_TRUE(cards);
    const struct {
        const char *code;
        const char *goodsId;
        int rows; // the stock lines the goods' card shows then
    } scans[] = {
        {"6900000003100", "3", 1}, // 牛津纺长袖衬衫 白色 M
        {"6900000003101", "3", 2}, // and 白色 L, a new row of the same line
        {"6900000000048", "4", 1}, // 修身直筒牛仔裤 藏青 30
    };
    for (const auto &scan : scans) {
        SCOPED_TRACE(scan.code);
        QTest::keyClicks(page->barcodeInput(), QString::fromLatin1(scan.code));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] {
            QWidget *tile = cards->tile(QString::fromLatin1(scan.goodsId));
            return tile && !page->state()->goods.barcodeBusy()
                && tile->findChildren<QWidget *>(QStringLiteral("goodsTileStock")).size() == scan.rows;
        })) << overlay.toasts().join(QLatin1Char(',')).toStdString();
    }
    auto stockLines = [&](const char *goodsId) {
        QStringList out;
        for (QWidget *w : cards->tile(QString::fromLatin1(goodsId))->findChildren<QWidget *>(QStringLiteral("goodsTileStock")))
            out << allLabelTexts(w).join(QLatin1Char(' '));
        return out.join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(stockLines("3"), "库存: 9|库存: 20");
    EXPECT_EQ(stockLines("4"), "库存: 27");
    EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(QLatin1Char(',')).toStdString();
    if (auto *area = page->findChild<QScrollArea *>(QStringLiteral("billGoodsCardsArea"))) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        testsupport::spin(30);
    }
    testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_cards_scanned_420"));
}

TEST_F(OutboundViewTest, ThePhoneNeverMakesTheUserTheSalesman)
{
    // The signed-in user (U9 林一) is bound to no salesman: a new bill on a phone keeps the salesman
    // empty however often the page is drawn, and the wide layout does the same.
    for (const int width : {400, 1280}) {
        SCOPED_TRACE(width);
        auto page = openPage(nullptr, width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
        page->resize(width, 700);
        page->rebuildNow();
        testsupport::spin(30);
        EXPECT_EQ(rowText(page->state()->dataItem, "salesman_id"), "");
        EXPECT_EQ(rowText(page->state()->dataItem, "salesman_name"), "");
    }
}

TEST_F(OutboundViewTest, TheDifferenceDialogShowsAGridWithSums)
{
    ViewBuildingDialogs capture;
    struct Case {
        int width;
        const char *mustEqual; // "sale_outbound_relate_check_equal"
        QSize size;
        const char *okText;
        bool goesOn;
    } cases[] = {
        {400, "0", QSize(320, 144), "继续保存", true},
        {1280, "1", QSize(500, 144), "确定", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        sandbox().setOption("sale_outbound_relate_check_equal", c.mustEqual);
        auto page = openPage("1", c.width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
        SaleOutboundDetailPageState *s = page->outbound();
        // The bill holds 4 black M of goods 7; the distribution bill 3 of them and 2 black L.
        s->dataItem["distribute_id"] = "D1";
        s->sourceBill()->sourceData = Row::parse(R"({"id": "D1", "detail": [{"id": "7", "code": "LY25001", "detail": [
            {"color_id": "1", "color_name": "黑色", "size_id": "M", "quantity": 3},
            {"color_id": "1", "color_name": "黑色", "size_id": "L", "quantity": 2}]}]})");
        capture.clear();
        capture.script(DialogAnswer::okay());
        EXPECT_EQ(testsupport::runTask(s->sourceBill()->compare(s->pageToken())), c.goesOn);
        ASSERT_EQ(capture.calls().size(), 1u);
        EXPECT_EQ(capture.calls()[0].title, "出货明细和配货明细不一致");
        EXPECT_EQ(capture.calls()[0].okText, QString::fromUtf8(c.okText));
        EXPECT_EQ(capture.calls()[0].cancelText, c.goesOn ? "取消" : "");
        auto *grid = dynamic_cast<SourceDifferenceGrid *>(capture.lastView.get());
        ASSERT_TRUE(grid);
        EXPECT_TRUE(capture.lastText.isEmpty());
        EXPECT_EQ(grid->size(), c.size);
        JsonListDataGridSource *src = grid->source();
        QStringList titles;
        for (int col = 0; col < src->columnCount(); ++col)
            titles << src->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(titles, (QStringList{"", "货号", "颜色", "尺码", "出货", "配货"}));
        ASSERT_EQ(src->gridRowCount(), 2);
        const QStringList first{src->cellText(0, 0), src->cellText(0, 1), src->cellText(0, 2), src->cellText(0, 3),
                                src->cellText(0, 4), src->cellText(0, 5)};
        EXPECT_EQ(first, (QStringList{"1", "LY25001", "黑色", "M", "4", "3"}));
        // A row the bill lacks shows 出货 0.
        EXPECT_EQ(src->cellText(1, 3), "L");
        EXPECT_EQ(src->cellText(1, 4), "0");
        EXPECT_EQ(src->cellText(1, 5), "2");
        EXPECT_EQ(src->summaryText({QStringLiteral("quantity"), QStringLiteral("quantity")}), "4");
        EXPECT_EQ(src->summaryText({QStringLiteral("d_quantity"), QStringLiteral("d_quantity")}), "5");
        if (c.width == 1280) {
            grid->show();
            testsupport::spin(30);
            testsupport::saveScreenshot(grid, QStringLiteral("outbound_difference_grid"));
        }
    }
}

TEST_F(OutboundViewTest, MakerWhileViewingAndTheNumberOfASavedBill)
{
    for (const int width : {400, 1280}) {
        SCOPED_TRACE(width);
        auto label = [](SaleOutboundDetailPage *p, const char *key) {
            auto *b = qobject_cast<QAbstractButton *>(p->headerControl(QString::fromLatin1(key)));
            return b && b->isVisible() ? b->text() : QStringLiteral("<hidden>");
        };
        auto fresh = openPage(nullptr, width);
        ASSERT_TRUE(waitFor([&] { return ready(fresh.get(), true); }));
        EXPECT_EQ(label(fresh.get(), "code"), "<hidden>");
        EXPECT_EQ(label(fresh.get(), "cuser_name"), "<hidden>");

        auto saved = openPage("1", width);
        ASSERT_TRUE(waitFor([&] { return ready(saved.get(), false); }));
        EXPECT_EQ(label(saved.get(), "code"), "XS0001");
        EXPECT_EQ(label(saved.get(), "cuser_name"), "林一");
        clickEdit(saved.get());
        ASSERT_TRUE(waitFor([&] { return saved->state()->editable && label(saved.get(), "cuser_name") == "<hidden>"; }));
        EXPECT_EQ(label(saved.get(), "code"), "XS0001");
        QLineEdit *remark = saved->remarkInput();
        ASSERT_TRUE(remark);
        remark->setFocus();
        remark->setText(QString(210, QLatin1Char('x')));
        EXPECT_EQ(remark->text().size(), 200);

        // A bill without a maker does not show an empty row.
        auto other = openPage("2", width);
        ASSERT_TRUE(waitFor([&] { return ready(other.get(), false); }));
        EXPECT_EQ(label(other.get(), "cuser_name"), "<hidden>");
        EXPECT_EQ(label(other.get(), "code"), "XS0002");
    }
}

// The figures above and beside the goods are never cut: 应收, 实收 and the totals line each show
// their whole text at every width, on a bill viewed and while it is edited.
TEST_F(OutboundViewTest, TheMoneyAndTotalsLinesShowTheirWholeTextAtEveryWidth)
{
    // 4 at 180 and an express fee of 5: 725 receivable, 500 received.
    ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", R"({"extra": {"code_prefix": "XS"}, "rows": [
        {"id": "9", "code": "XS0009", "state": 0, "bill_date": "2026-12-15", "cuser_name": "林一", "warehouse_id": "1",
         "warehouse_name": "总仓", "customer_id": "1", "customer_name": "杭州衣尚服饰店", "salesman_id": "1", "salesman_name": "王磊",
         "outbound_mode": "补货", "received_money": 500, "pay_datas": [{"id": "1", "amount": 500}, {"id": "-express-", "amount": 5}],
         "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
         "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 180, "unit_price": 199, "size_count": 3,
                     "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                     "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]}]})"));
    auto fits = [](QLabel *label) {
        if (!label || !label->isVisible())
            return QStringLiteral("hidden");
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        const int room = label->contentsRect().width();
        return needed <= room ? QStringLiteral("fits") : QStringLiteral("%1 needs %2 px, has %3").arg(label->text()).arg(needed).arg(room);
    };
    for (const int width : {420, 900, 1400}) {
        SCOPED_TRACE(width);
        auto page = openPage("9", width);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
        for (const bool editing : {false, true}) {
            SCOPED_TRACE(editing ? "editing" : "viewed");
            if (editing) {
                clickEdit(page.get());
                ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
            }
            testsupport::spin(30);
            QLabel *totals = page->findChild<QLabel *>(QStringLiteral("billTotals"));
            EXPECT_EQ(page->receivableLabel()->text(), "应收：725");
            EXPECT_EQ(page->receivedLabel()->text(), "实收：500");
            EXPECT_EQ(fits(page->receivableLabel()), "fits");
            EXPECT_EQ(fits(page->receivedLabel()), "fits");
            ASSERT_NE(totals, nullptr);
            EXPECT_EQ(totals->text(), "数量：4    金额：720.00");
            // A phone's cards carry their own figures; where the totals line shows, it is whole.
            EXPECT_EQ(fits(totals), page->showsGoodsCards() && !totals->isVisible() ? QStringLiteral("hidden") : QStringLiteral("fits"));
        }
    }
}

// 批量修改折扣 on a draft outbound, wide and on a phone, through the real dialog opened with F4:
// "1e12" and "0.855" stay in the field as typed with their reason under it, and 确定 leaves every
// price as it was (a key filter once made them 112 and 0.85); 0.8 then makes the tag price 59 a
// price of 47.2, which the server stores.
TEST_F(OutboundViewTest, TheBatchDiscountIsReadWholeInItsDialogAndSavedAsTyped)
{
    sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "1", "size_id": "M", "quantity": 50}])"));
    for (int width : {1400, 420}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kViewBills));
        auto page = openPage("1", width);
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false); }));
        clickEdit(page.get());
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), true); }));
        const auto price = [&] { return rowText(*page->state()->goods.lines().entry(QStringLiteral("7")), "price"); };
        ASSERT_EQ(price(), "25");
        WidgetDialogs sheets(page.get());
        Dialogs::install(&sheets);
        Util::debounceReset();
        QTest::keyClick(page.get(), Qt::Key_F4);
        const std::optional<batchdialog::Shown> d = batchdialog::waitShown(sheets);
        ASSERT_TRUE(d);
        ASSERT_TRUE(batchdialog::choose(*d, 1, QStringLiteral("批量修改折扣")));
        for (const auto &[typed, why] : batchdialog::kRefusedFigures) {
            SCOPED_TRACE(typed);
            ASSERT_NO_FATAL_FAILURE(batchdialog::expectRefused(sheets, *d, typed, why));
            // Whole under the field, inside the card.
            EXPECT_GE(d->reason->geometry().top(), d->edit->geometry().bottom());
            EXPECT_TRUE(d->sheet->rect().contains(QRect(d->reason->mapTo(d->sheet, QPoint(0, 0)), d->reason->size())));
            testsupport::saveScreenshot(page.get(), QStringLiteral("outbound_batch_discount_%1_%2").arg(QString::fromUtf8(typed)).arg(width));
            EXPECT_EQ(price(), "25") << "no price changed";
        }
        batchdialog::typeOver(*d, QStringLiteral("0.8"));
        EXPECT_FALSE(d->reason->isVisibleTo(d->sheet));
        QTest::mouseClick(d->sheet->okButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return sheets.topSheet() == nullptr && price() == "47.2"; })) << price().toStdString();
        Dialogs::install(&dialogs);

        // Saved: what is paid differs from the goods, the question is answered 确定.
        dialogs.clear();
        dialogs.script(DialogAnswer::okay());
        sandbox().clearRequests();
        Util::debounceReset();
        QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_outbound.set").empty() && !page->state()->editable; }))
            << overlay.toasts().join(',').toStdString();
        const json stored = sandbox().rows("sale_outbound").at(0);
        ASSERT_EQ(stored["detail"].size(), 1u) << stored["detail"].dump();
        EXPECT_EQ(stored["detail"][0]["price"], 47.2) << stored["detail"].dump();
    }
}
