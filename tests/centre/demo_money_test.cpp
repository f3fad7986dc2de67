// Money taken for a bill of the demo, walked in the root window as a clerk walks it: the bill's
// 收尾款, 收款 or 付款 opens the money page, which saves; back on the bill, it is loaded again and
// offers no second 收尾款; its list shows the new settled money, without the owed tag, in the
// colour of a finished bill, and a plain bill of the same number beside a company one keeps its
// own money. A rest taken in parts: the bill read again shows what was taken and offers what is
// left, by the bill's own figures (goods amount − (received + round-off)), until nothing is.
#include "centre/app_centre_demo.h"

#include "common/widget_test.h"

#include "mixins/bill_common_mixin_ex.h"
#include "pages/client/bill/receipt/receipt_multipay_view.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "pages/client/fapp_retail/shop_purchase_pages.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/list_grid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cmath>

using accounttest::click;
using accounttest::waitUntil;

namespace {

// What the clerk takes the money with: 收尾款 under the bill, or 收款 in its app bar.
enum class Take { Rest, Receive };

// A bill of the demo as its list shows it.
struct ListedBill {
    const char *list;    // its list route
    const char *code;
    const char *states;  // the list's state item as it opens, and the state the clerk picks
    const char *picked;
    const char *column;  // the money column of the list's grid; null: a list of cards only
    const char *shown;   // what it shows
    const char *state;   // the row state the list colours the row by
    bool coloured;       // the list colours its grid rows by their state
    bool owes;           // the row says money is still owed on it (还有未收款)
};

struct MoneyCase {
    const char *name;
    const char *editor; // the bill's editor route, opened with the bill's id
    const char *id;
    const char *code;
    Take take;
    const char *moneyRoute;
    const char *typed;      // typed into the multi-payment receipt's first pay way; null: as prefilled
    const char *saveMethod; // what the money page posts
    const char *saved;      // the figure it posts: a key of its data and its value (JSON)
    const char *savedValue;
    std::vector<ListedBill> listed;
};

const std::vector<MoneyCase> kCases = {
    {"收尾款 on the company outbound GS0002", "/client_company_sale_outbound_detail", "5", "GS0002", Take::Rest,
     "/client_receipt_detail", nullptr, "receipt.add", "amount", "1116",
     {{"/client_company_sale_outbound_list", "GS0002", "未审核", "全部状态", "received_money", "1416", "finished", true, false},
      // XS0002, the plain bill that the company bill's receipt reached while the kinds were numbered apart.
      {"/client_sale_outbound_list", "XS0002", "未审核", "全部状态", "received_money", "2051", "finished", true, false}}},
    {"收尾款 on the company distribution GP0002", "/client_company_sale_distribute_detail", "7", "GP0002", Take::Rest,
     "/client_receipt_detail", nullptr, "receipt.add", "amount", "1591",
     {{"/client_company_sale_distribute_list", "GP0002", "未审核", "全部状态", "received_money", "2091", "finished", true, false},
      // PH0002, the plain distribution of the company bill's old number, still being distributed.
      {"/client_sale_distribute_list", "PH0002", "未审核", "全部状态", "received_money", "500", "distributing", true, true}}},
    // XS0004, today's outbound to 南京紫金服饰: 2259 of goods, 1000 received, 1259 owed.
    {"收款 on the outbound XS0004", "/client_sale_outbound_detail", "6", "XS0004", Take::Receive, "/client_receipt_multipay", "1259",
     "receipt_multipay.add", "sale_outbound_id", R"("6")",
     {{"/client_sale_outbound_list", "XS0004", "未审核", "全部状态", "received_money", "2259", "finished", true, false}}},
    {"收尾款 on the shop purchase receipt MS0002: a payment to its supplier", "/client_shop_purchase_inbound_detail", "2", "MS0002",
     Take::Rest, "/client_payment_detail", nullptr, "payment.add", "amount", "220",
     {{"/client_shop_purchase_inbound_list", "MS0002", "草稿", "已入库", nullptr, nullptr, "finished", false, false}}},
};

} // namespace

namespace {

// A bill's rest taken in two parts through 收尾款. The figures are the bill's own: the rest offered
// is goods amount − (received + round-off), received being what the server holds settled
// (received_money, whether it booked the receipts on the pay lines too or not), the express fee
// left out (none on these bills, no round-off either); what is received after each part is what
// was received plus the part.
struct PartsCase {
    const char *name;
    const char *editor;
    const char *id;
    const char *code;
    const char *moneyRoute;
    const char *saveMethod;
    double goods;    // the goods amount
    double received; // settled on the bill before
    double part;     // what the clerk types for the first part
    // What the bill shows it has received: 实收, or the purchase's 本单实付, and the text it shows
    // a settled figure in.
    QString (*shownReceived)(BillGoodsEditorPage *);
    QString (*textOf)(double);
    ListedBill listed; // the bill in its list once all is taken
    bool payLines;     // the bill takes its money through the pay ways
    // The customer who owes the bill and what the customer owed before (应收欠款, receivable_money):
    // each receipt lowers it by its amount. Null: not looked at.
    const char *customer;
    double owedBefore;
    // The money page's row naming the bill (by its code); null: the page has none.
    const char *linkRow = nullptr;
};

QString outboundReceived(BillGoodsEditorPage *page)
{
    auto *outbound = qobject_cast<SaleOutboundDetailPage *>(page);
    return outbound && outbound->receivedLabel() ? outbound->receivedLabel()->text() : QString();
}

QString purchasePaid(BillGoodsEditorPage *page)
{
    auto *purchase = qobject_cast<ShopPurchaseDetailPage *>(page);
    return purchase && purchase->moneyInput() ? purchase->moneyInput()->text() : QString();
}

// The text a figure shows in as 实收 ("实收：1500") and as the purchase's money ("220").
QString paidText(double v) { return QString::number(v, 'f', v == std::floor(v) ? 0 : 2); }
QString receivedText(double v) { return QStringLiteral("实收：") + paidText(v); }

const std::vector<PartsCase> kParts = {
    // XS0004: 2259 of goods, 现金 1000 received on its pay lines.
    {"XS0004, the outbound", "/client_sale_outbound_detail", "6", "XS0004", "/client_receipt_detail", "receipt.add", 2259, 1000, 500,
     outboundReceived, receivedText,
     {"/client_sale_outbound_list", "XS0004", "未审核", "全部状态", "received_money", "2259", "finished", true, false}, true,
     // 南京紫金服饰, owing 8800.
     "6", 8800, "sale_outbound_id"},
    // PH0002: 2091 of goods, 500 received.
    {"PH0002, the distribution", "/client_sale_distribute_detail", "2", "PH0002", "/client_receipt_detail", "receipt.add", 2091, 500, 591,
     outboundReceived, receivedText,
     {"/client_sale_distribute_list", "PH0002", "未审核", "全部状态", "received_money", "2091", "finished", true, false}, true, nullptr, 0, "sale_distribute_id"},
    // MS0002, the shop purchase receipt: 320 of goods, 100 paid to the supplier.
    {"MS0002, the shop purchase receipt", "/client_shop_purchase_inbound_detail", "2", "MS0002", "/client_payment_detail", "payment.add",
     320, 100, 120, purchasePaid, paidText, {"/client_shop_purchase_inbound_list", "MS0002", "草稿", "已入库", nullptr, nullptr, "finished", false, false},
     false, nullptr, 0},
};

} // namespace

class DemoMoneyTest : public AppCentreDemoTest
{
protected:
    BillGoodsEditorPage *editor() const { return qobject_cast<BillGoodsEditorPage *>(app->currentPage()); }

    // The editor on top showing the bill `code`, loaded.
    bool showsBill(const char *code) const
    {
        BillGoodsEditorPage *page = editor();
        return page && !page->state()->loading && rowText(page->state()->dataItem, "code") == QLatin1String(code);
    }

    // Taps the header item showing `shown` and picks `choice` from its menu; the list asks again.
    void chooseHeaderItem(ListPage *list, const QString &shown, const QString &choice)
    {
        QToolButton *item = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            item = nullptr;
            for (QToolButton *b : list->headerItemButtons())
                if (b->isVisible() && b->text().contains(shown))
                    item = b;
            return item != nullptr && !list->state()->isLoading();
        })) << "no header item " << shown.toStdString();
        click(item);
        ChoiceMenuRow *row = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            row = nullptr;
            if (ChoiceMenu *menu = ChoiceMenu::current())
                for (ChoiceMenuRow *r : menu->rows())
                    if (r->item().text == choice)
                        row = r;
            return row != nullptr;
        })) << "no choice " << choice.toStdString();
        click(row);
        ASSERT_TRUE(waitUntil([&] {
            item = nullptr;
            for (QToolButton *b : list->headerItemButtons())
                if (b->text().contains(shown))
                    return false;
            return !list->state()->isLoading();
        }));
    }

    // The bill's editor from its route, showing the bill loaded.
    void openBill(const char *editor, const char *id, const char *code)
    {
        Row args = Row::object();
        args["id"] = id;
        app->replaceAll(QString::fromLatin1(editor), args);
        ASSERT_TRUE(waitUntil([&] { return showsBill(code); })) << app->currentRoute().toStdString();
        m_billGet = this->editor()->state()->appId().toStdString() + ".get";
    }

    // The bill's read: "<kind>.get" of the kind of the editor openBill opened.
    std::string m_billGet;

    // The money page on top, once it is ready to take the money: set up and offering 保存. Until
    // it offers it the new bill is still being set up, and what is typed waits for the field the
    // page then starts on (a figure typed into a pay way before would land there).
    BillMoneyEditorPage *moneyPage(const char *route) const
    {
        if (!waitUntil([&] { return app->currentRoute() == QLatin1String(route); })) {
            ADD_FAILURE() << app->currentRoute().toStdString();
            return nullptr;
        }
        auto *money = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
        if (!money || !waitUntil([&] {
                return money->state()->editable && !money->state()->loading && money->actionButton(QStringLiteral("save"));
            })) {
            ADD_FAILURE() << "the money page did not open";
            return nullptr;
        }
        return money;
    }

    static QLineEdit *amountField(BillMoneyEditorPage *money) { return qobject_cast<QLineEdit *>(money->headerControl(QStringLiteral("amount"))); }

    // The clerk saves the money page: the data it posted with `saveMethod`; then back on the bill
    // of `editor`, read again.
    sandbox::json saveAndGoBack(BillMoneyEditorPage *money, const char *saveMethod, const char *editor, const char *code)
    {
        const std::string get = m_billGet;
        const size_t reads = sandbox().requests(get).size();
        const size_t saves = sandbox().requests(saveMethod).size();
        QAbstractButton *save = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (save = money->actionButton(QStringLiteral("save"))) != nullptr; }));
        if (!save)
            return {};
        click(save);
        if (!waitUntil([&] { return sandbox().requests(saveMethod).size() > saves; })) {
            ADD_FAILURE() << "not saved: " << ui->overlay.toasts().join(',').toStdString() << " " << ui->dialogs.calls().size() << " "
                          << (ui->dialogs.calls().empty() ? std::string() : ui->dialogs.calls().back().text.toStdString()) << " "
                          << money->actionKeys().join(',').toStdString();
            return {};
        }
        const sandbox::json saved = sandbox().requests(saveMethod).back().jsonBody()["data"];
        EXPECT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(editor) || !money->state()->editable; }));
        if (app->currentRoute() != QLatin1String(editor))
            Tasks::detach(app->handleBack());
        EXPECT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(editor); })) << app->currentRoute().toStdString();
        // The bill is read again.
        EXPECT_TRUE(waitUntil([&] { return sandbox().requests(get).size() > reads && showsBill(code); }));
        return saved;
    }

    // The bill in its list, in the list's table where it has one: the money it shows, the row state
    // it is coloured by and whether it says money is still owed on it.
    void expectListed(const ListedBill &l)
    {
        SCOPED_TRACE(l.code);
        app->replaceAll(QString::fromLatin1(l.list));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(l.list); }));
        auto *list = qobject_cast<ListPage *>(app->currentPage());
        ASSERT_NE(list, nullptr);
        // The list opens on the month's unaudited bills, as cards: the clerk asks for every
        // state and for the table.
        ASSERT_NO_FATAL_FAILURE(chooseHeaderItem(list, QString::fromUtf8(l.states), QString::fromUtf8(l.picked)));
        if (l.column) {
            // The header is built anew after the choice; its toggle shows once it is.
            ASSERT_TRUE(waitUntil([&] {
                return list->shownBody() == ListPage::Body::Grid || (list->toggleButton() && list->toggleButton()->isVisible());
            }));
            if (list->shownBody() != ListPage::Body::Grid)
                click(list->toggleButton());
        }
        int at = -1;
        ASSERT_TRUE(waitUntil([&] {
            at = -1;
            const Rows &rows = list->state()->datas();
            for (int i = 0; !list->state()->isLoading() && i < int(rows.size()); ++i)
                if (rowText(rows[size_t(i)], "code") == QLatin1String(l.code))
                    at = i;
            return at >= 0 && (l.column ? list->shownBody() == ListPage::Body::Grid && list->grid() : list->card(at) != nullptr);
        })) << "no " << l.code << " in " << l.list;
        if (l.column) {
            JsonListDataGridSource *source = list->grid()->gridView()->source();
            const int row = source->gridRowOf(at);
            EXPECT_EQ(source->cellText(row, source->columnIndexOf(QString::fromLatin1(l.column))).toStdString(), l.shown);
            if (l.coloured) {
                EXPECT_EQ(source->rowStyle(row).background, list->state()->getRowStateBgColor(QString::fromLatin1(l.state)));
            }
        }
        // The row state the list colours the row by.
        EXPECT_EQ(rowText(list->state()->datas()[size_t(at)], "state_code"), QString::fromLatin1(l.state));
        bool owes = false;
        for (const ListCardTag &tag : list->state()->itemTrailingTags(list->state()->datas()[size_t(at)]))
            owes = owes || tag.text.startsWith(QStringLiteral("还有未"));
        EXPECT_EQ(owes, l.owes);
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_money_%1_list").arg(QLatin1String(l.code)));
    }

    // The button of the bill's print row with this text, while the row shows it.
    QAbstractButton *footerButton(const QString &text) const
    {
        BillGoodsEditorPage *page = editor();
        if (!page || !page->printFooter() || !page->printFooter()->isVisible())
            return nullptr;
        for (QAbstractButton *b : page->printFooter()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }
    QAbstractButton *restButton() const { return footerButton(QStringLiteral("收尾款")); }

    // The clerk takes the bill's rest in two parts, first the part typed, then what is left as it
    // is offered; the server books each receipt on its pay lines too (`onPayLines`) or on its
    // received money alone, where the lines stay as they were. Either way 实收 shows what the
    // server holds received, the figure the rest is counted from.
    void takeRestInParts(const PartsCase &c, bool onPayLines)
    {
        SCOPED_TRACE(onPayLines ? "booked on the pay lines" : "booked on the received money alone");
        const auto shown = [&] { return c.shownReceived(editor()).toStdString(); };
        ASSERT_NO_FATAL_FAILURE(openBill(c.editor, c.id, c.code));
        double received = c.received;
        const auto shownFor = [&](double settled) { return c.textOf(settled).toStdString(); };
        EXPECT_TRUE(waitUntil([&] { return shown() == shownFor(received); })) << shown();
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE(step == 0 ? "the part" : "the rest");
            const double rest = c.goods - received;
            QAbstractButton *take = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (take = restButton()) != nullptr && take->isVisible(); })) << "no 收尾款";
            click(take);
            BillMoneyEditorPage *money = moneyPage(c.moneyRoute);
            ASSERT_NE(money, nullptr);
            // The page offers what is left; its header may be built anew as its form comes, so
            // the field is looked up until it shows the figure.
            QLineEdit *amount = nullptr;
            EXPECT_TRUE(waitUntil([&] { return (amount = amountField(money)) != nullptr && amount->text().toDouble() == rest; }))
                << (amount ? amount->text().toStdString() : std::string("no amount field"));
            ASSERT_NE(amount, nullptr);
            // Offered as every figure reads ("1259", once "1259.0"), for the bill named by its code
            // (once its id, "6").
            EXPECT_EQ(amount->text(), paidText(rest));
            if (c.linkRow) {
                auto *link = qobject_cast<QAbstractButton *>(money->headerControl(QString::fromLatin1(c.linkRow)));
                ASSERT_NE(link, nullptr);
                EXPECT_TRUE(link->isVisibleTo(money));
                EXPECT_EQ(link->text(), QString::fromLatin1(c.code));
            }
            const double taken = step == 0 ? c.part : rest;
            if (step == 0) {
                amount->setFocus();
                amount->selectAll();
                QTest::keyClicks(amount, QString::number(c.part));
            }
            const sandbox::json saved = saveAndGoBack(money, c.saveMethod, c.editor, c.code);
            ASSERT_FALSE(saved.is_null());
            EXPECT_DOUBLE_EQ(saved.value("amount", 0.0), taken) << saved.dump();
            received += taken;
            // The bill drawn anew shows what it has received now.
            EXPECT_TRUE(waitUntil([&] { return shown() == shownFor(received); })) << shown();
            if (step == 0) {
                EXPECT_FALSE(OptionSetting::toBool(rowValue(editor()->state()->dataItem, "finished")));
                testsupport::saveScreenshot(app.get(), QStringLiteral("demo_money_%1_part%2").arg(QLatin1String(c.code),
                                                                                                onPayLines ? QString() : QStringLiteral("_money_only")));
            }
        }
        // All taken: finished, its print row drawn without 收尾款.
        EXPECT_DOUBLE_EQ(received, c.goods);
        EXPECT_TRUE(waitUntil([&] {
            return OptionSetting::toBool(rowValue(editor()->state()->dataItem, "finished"))
                && footerButton(QStringLiteral("打印小票")) != nullptr && restButton() == nullptr;
        })) << (restButton() ? "收尾款 still offered" : "not finished, or the print row was not drawn");
        // The customer owes what was taken less.
        if (c.customer) {
            double owed = -1;
            for (const sandbox::json &customer : sandbox().rows("customer"))
                if (customer.value("id", std::string()) == c.customer)
                    owed = customer.value("receivable_money", 0.0);
            EXPECT_DOUBLE_EQ(owed, c.owedBefore - (c.goods - c.received));
        }
        expectListed(c.listed);
    }

    // The draft XS0001 (杭州衣尚服饰店, 2091 of goods, 现金 1000 on its pay lines) takes 300 by 收款,
    // a draft taking receipts on this account set. The clerk then edits the draft three times:
    // saved with its pay lines as they are (a remark changed), then with 50 more on 微信, then with
    // 微信 filled by Ctrl+Enter with what is left: 2091 - 1300 = 791, the receipt counted as paid.
    // Each save sends the money the server holds changed by what the clerk changed on the lines
    // (1300, 1350, then the bill's 2091, asked no question of a sum that differs), the server holds
    // it, and the bill read again shows it as 实收, whichever way the server booked the receipt: on
    // 现金's line and the received money, or on the received money alone (an edit once sent the
    // lines' 1000 and the receipt was gone; the fill once left the receipt out and overpaid by it).
    void editAfterAReceipt(bool onPayLines)
    {
        SCOPED_TRACE(onPayLines ? "booked on the pay lines" : "booked on the received money alone");
        sandbox().setOption("sale_outbound_can_receipt_when_nonaudit", "true");
        sandbox().setSettlementOnPayLines(onPayLines);
        openDemoWindow(1280, 800);
        testsupport::runTask(AppUtil::getClientUserInfo(true));
        ASSERT_NO_FATAL_FAILURE(openBill("/client_sale_outbound_detail", "1", "XS0001"));
        const auto received = [&] { return outboundReceived(editor()).toStdString(); };
        EXPECT_TRUE(waitUntil([&] { return received() == "实收：1000"; })) << received();
        QAbstractButton *take = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (take = editor()->actionButton(QStringLiteral("receipt"))) != nullptr && take->isVisible(); }))
            << editor()->actionKeys().join(',').toStdString();
        click(take);
        auto *multipay = qobject_cast<ReceiptMultipayPage *>(moneyPage("/client_receipt_multipay"));
        ASSERT_TRUE(multipay && waitUntil([&] { return multipay->payWayField(0) && multipay->payWayField(0)->isVisible(); }));
        multipay->payWayField(0)->setFocus();
        QTest::keyClicks(multipay->payWayField(0), QStringLiteral("300"));
        const sandbox::json receipt = saveAndGoBack(multipay, "receipt_multipay.add", "/client_sale_outbound_detail", "XS0001");
        ASSERT_EQ(receipt.value("sale_outbound_id", sandbox::json()), sandbox::json("1")) << receipt.dump();
        const auto held = [&] {
            for (const sandbox::json &bill : sandbox().rows("sale_outbound"))
                if (bill.value("id", std::string()) == "1")
                    return bill;
            return sandbox::json();
        };
        ASSERT_DOUBLE_EQ(held().value("received_money", 0.0), 1300) << held().dump();
        EXPECT_TRUE(waitUntil([&] { return received() == "实收：1300"; })) << received();

        struct Edit {
            const char *name;
            const char *wechat;     // typed into 微信's amount; null: the lines as they are
            const char *filled;     // what Ctrl+Enter in 微信 fills it with; null: no fill
            double sent;            // the received_money the save sends and the server then holds
            const char *shown;      // 实收 of the bill read again
        };
        const Edit edits[] = {{"the lines as they are", nullptr, nullptr, 1300, "实收：1300"},
                              {"50 more on 微信", "50", nullptr, 1350, "实收：1350"},
                              {"微信 filled with what is left", nullptr, "791", 2091, "实收：2091"}};
        for (const Edit &e : edits) {
            SCOPED_TRACE(e.name);
            auto *page = qobject_cast<SaleOutboundDetailPage *>(editor());
            ASSERT_NE(page, nullptr);
            if (!page->state()->editable) {
                QAbstractButton *edit = nullptr;
                // Once the last save has run its course (its reading back included).
                ASSERT_TRUE(waitUntil([&] {
                    return !page->state()->isBusy() && !page->state()->loading && (edit = page->actionButton(QStringLiteral("edit"))) != nullptr;
                }));
                Util::debounceReset();
                click(edit);
                ASSERT_TRUE(waitUntil([&] { return page->state()->editable && !page->rebuildPending(); }))
                    << (ui->dialogs.calls().empty() ? std::string() : ui->dialogs.calls().back().text.toStdString()) << " "
                    << ui->overlay.toasts().join(',').toStdString();
            }
            if (e.wechat || e.filled) {
                QLineEdit *wechat = nullptr;
                ASSERT_TRUE(waitUntil([&] { return (wechat = page->payWayInput(1)) != nullptr && wechat->isVisible(); }));
                ASSERT_EQ(page->payWayLabel(1)->text(), QStringLiteral("微信"));
                wechat->setFocus();
                if (e.wechat) {
                    QTest::keyClicks(wechat, QString::fromLatin1(e.wechat));
                } else {
                    QTest::keyClick(wechat, Qt::Key_Return, Qt::ControlModifier);
                    EXPECT_EQ(wechat->text().toStdString(), e.filled);
                }
            } else {
                auto *remark = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("remark")));
                ASSERT_NE(remark, nullptr);
                remark->setFocus();
                uitest::typeText(remark, QStringLiteral("改单"));
            }
            // The questions the save asks (the money is not the bill's amount, the credit) are
            // answered 确定.
            ui->dialogs.onOpen = [this](const RecordingDialogs::Call &) { ui->dialogs.script(DialogAnswer::okay()); };
            const size_t sets = sandbox().requests("sale_outbound.set").size();
            const size_t asked = ui->dialogs.calls().size();
            Util::debounceReset();
            QAbstractButton *save = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (save = page->actionButton(QStringLiteral("save"))) != nullptr; }));
            click(save);
            ASSERT_TRUE(waitUntil([&] { return sandbox().requests("sale_outbound.set").size() > sets; }))
                << ui->overlay.toasts().join(',').toStdString();
            ASSERT_TRUE(waitUntil([&] { return !page->state()->editable && !page->state()->loading && !page->rebuildPending(); }));
            ui->dialogs.onOpen = nullptr;
            if (e.filled) {
                for (size_t i = asked; i < ui->dialogs.calls().size(); ++i)
                    EXPECT_NE(ui->dialogs.calls()[i].text.toStdString(), "支付金额不等于本单金额，是否继续保存？");
            }
            const sandbox::json sent = sandbox().requests("sale_outbound.set").back().jsonBody()["data"];
            EXPECT_DOUBLE_EQ(sent.value("received_money", 0.0), e.sent) << sent.dump();
            EXPECT_DOUBLE_EQ(held().value("received_money", 0.0), e.sent) << held().dump();
            EXPECT_TRUE(waitUntil([&] { return received() == e.shown; })) << received();
            testsupport::saveScreenshot(app.get(), QStringLiteral("demo_money_XS0001_edited%1%2")
                                                       .arg(e.wechat ? QStringLiteral("_wechat") : e.filled ? QStringLiteral("_filled") : QString(),
                                                            onPayLines ? QString() : QStringLiteral("_money_only")));
        }
    }
};

TEST_F(DemoMoneyTest, MoneyTakenForABillSettlesItAndItsListShowsIt)
{
    openDemoWindow(1280, 800);
    testsupport::runTask(AppUtil::getClientUserInfo(true));
    // Each case in a function of its own, so that one that fails leaves the others to run.
    auto walk = [&](const MoneyCase &c) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openBill(c.editor, c.id, c.code));
        QAbstractButton *take = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            take = c.take == Take::Rest ? restButton() : editor()->actionButton(QStringLiteral("receipt"));
            return take != nullptr && take->isVisible();
        }));
        click(take);
        BillMoneyEditorPage *money = moneyPage(c.moneyRoute);
        ASSERT_NE(money, nullptr);
        if (c.typed) {
            auto *multipay = qobject_cast<ReceiptMultipayPage *>(money);
            ASSERT_TRUE(multipay && waitUntil([&] { return multipay->payWayField(0) && multipay->payWayField(0)->isVisible(); }));
            multipay->payWayField(0)->setFocus();
            QTest::keyClicks(multipay->payWayField(0), QString::fromLatin1(c.typed));
        }
        // The clerk saves and goes back to the bill, which is read again: settled, it offers no 收尾款.
        const sandbox::json saved = saveAndGoBack(money, c.saveMethod, c.editor, c.code);
        EXPECT_EQ(saved.value(c.saved, sandbox::json()), sandbox::json::parse(c.savedValue)) << saved.dump();
        EXPECT_TRUE(waitUntil([&] {
            return OptionSetting::toBool(rowValue(editor()->state()->dataItem, "finished"))
                && footerButton(QStringLiteral("打印小票")) != nullptr && restButton() == nullptr;
        })) << (restButton() ? "收尾款 still offered" : "the print row was not drawn");
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_money_%1_bill").arg(QLatin1String(c.code)));

        // Its list, and the other bill's.
        for (const ListedBill &l : c.listed)
            expectListed(l);
    };
    for (const MoneyCase &c : kCases)
        walk(c);
}

TEST_F(DemoMoneyTest, ARestTakenInPartsIsOfferedWhatIsLeftUntilTheBillIsSettled)
{
    openDemoWindow(1280, 800);
    testsupport::runTask(AppUtil::getClientUserInfo(true));
    for (const PartsCase &c : kParts) {
        SCOPED_TRACE(c.name);
        takeRestInParts(c, true);
    }
}

// A server that books a receipt on the bill's received money alone: the pay lines still hold what
// the bill was saved with, and the rest offered is what the server holds open, never the lines'.
// XS0004: 1259 open, 500 taken, then 1259 − 500 = 759 offered.
TEST_F(DemoMoneyTest, ARestBookedOnTheReceivedMoneyAloneIsOfferedWhatIsLeft)
{
    sandbox().setSettlementOnPayLines(false);
    openDemoWindow(1280, 800);
    testsupport::runTask(AppUtil::getClientUserInfo(true));
    for (const PartsCase &c : kParts) {
        if (!c.payLines)
            continue;
        SCOPED_TRACE(c.name);
        takeRestInParts(c, false);
    }
}

TEST_F(DemoMoneyTest, AnEditAfterAReceiptSendsTheMoneyTheServerHoldsBookedOnThePayLines)
{
    editAfterAReceipt(true);
}

TEST_F(DemoMoneyTest, AnEditAfterAReceiptSendsTheMoneyTheServerHoldsBookedOnTheReceivedMoneyAlone)
{
    editAfterAReceipt(false);
}

// 收款 on XS0004 whose 保存 loses its answer after the server stored the multi-payment receipt: the
// clerk is told it may be saved; her next 保存 finds it on the server and says that the page now
// shows it, and the page does: the saved receipt, with its print row and no 保存, nothing posted a
// second time. Back on the bill, it is read again and settled.
TEST_F(DemoMoneyTest, AMultipaySaveWhoseAnswerWasLostShowsTheReceiptItFoundOnItsPage)
{
    openDemoWindow(1280, 800);
    testsupport::runTask(AppUtil::getClientUserInfo(true));
    ASSERT_NO_FATAL_FAILURE(openBill("/client_sale_outbound_detail", "6", "XS0004"));
    QAbstractButton *take = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (take = editor()->actionButton(QStringLiteral("receipt"))) != nullptr && take->isVisible(); }));
    click(take);
    auto *multipay = qobject_cast<ReceiptMultipayPage *>(moneyPage("/client_receipt_multipay"));
    ASSERT_TRUE(multipay && waitUntil([&] { return multipay->payWayField(0) && multipay->payWayField(0)->isVisible(); }));
    multipay->payWayField(0)->setFocus();
    QTest::keyClicks(multipay->payWayField(0), QStringLiteral("1259"));
    const size_t stored = sandbox().rows("receipt_multipay").size();
    sandbox().setFault(sandbox::Server::Client, "receipt_multipay.add", sandbox::Fault::answerLostOnce());
    const auto said = [&](const QString &part) {
        for (const auto &c : ui->dialogs.calls())
            if (c.text.contains(part))
                return true;
        return false;
    };
    ui->dialogs.clear();
    click(multipay->actionButton(QStringLiteral("save")));
    ASSERT_TRUE(waitUntil([&] { return said(QStringLiteral("单据可能已保存：")) && !multipay->state()->isBusy(); }))
        << (ui->dialogs.calls().empty() ? std::string() : ui->dialogs.calls().back().text.toStdString());
    ASSERT_EQ(sandbox().rows("receipt_multipay").size(), stored + 1);
    const std::string code = sandbox().rows("receipt_multipay").back().value("code", std::string());

    // 保存 again: the look finds the receipt, and the page becomes it.
    Util::debounceReset();
    ui->dialogs.clear();
    click(multipay->actionButton(QStringLiteral("save")));
    ASSERT_TRUE(waitUntil([&] { return said(QStringLiteral("本页改为显示这张已保存的单据")); }))
        << (ui->dialogs.calls().empty() ? std::string() : ui->dialogs.calls().back().text.toStdString());
    // (The page closed, it is gone: the clerk was told of a page she no longer sees.)
    const QPointer<ReceiptMultipayPage> shown = multipay;
    ASSERT_TRUE(waitUntil([&] { return !shown || (!shown->state()->isBusy() && !shown->state()->loading); }));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(100);
    ASSERT_TRUE(shown && app->currentPage() == static_cast<Page *>(multipay)) << app->currentRoute().toStdString();
    EXPECT_EQ(rowText(multipay->state()->dataItem, "code").toStdString(), code);
    EXPECT_FALSE(multipay->state()->editable);
    EXPECT_EQ(multipay->actionButton(QStringLiteral("save")), nullptr);
    EXPECT_TRUE(waitUntil([&] {
        for (QAbstractButton *b : multipay->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("打印小票"))
                return true;
        return false;
    })) << "no print row";
    EXPECT_FALSE(ui->overlay.toasts().contains(QStringLiteral("保存成功"))) << ui->overlay.toasts().join(',').toStdString();
    EXPECT_EQ(sandbox().requests("receipt_multipay.add").size(), 1u);
    EXPECT_EQ(sandbox().rows("receipt_multipay").size(), stored + 1);
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_money_multipay_found"));

    // Back on the bill, read again: it has received what the receipt took.
    const size_t reads = sandbox().requests(m_billGet).size();
    Tasks::detach(app->handleBack());
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_sale_outbound_detail"); })) << app->currentRoute().toStdString();
    EXPECT_TRUE(waitUntil([&] { return sandbox().requests(m_billGet).size() > reads && showsBill("XS0004"); }));
}
