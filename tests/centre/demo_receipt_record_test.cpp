// 收款 of the finance module walked in the demo's window as a cashier walks it. On the record page
// (财务 › 收款记录 › 新增) the server's form makes 客户, 付款方式 and 销售员 pickers and 金额 a figure
// that must be given: nothing is sent while 客户 or 金额 is missing; a receipt made there is bound
// to the customer picked, who owes it less, and her 应收汇总 and 客户对账单 count it. On the 收款
// list a receipt saved from its own 新增 is shown on return, without a 刷新, as its description says;
// a list described to keep its rows on return keeps them after an add too.
// The customer: 宁波潮流前线 (K0002), owing 40 (XS0002's 2091 less the 2051 taken on it).
#include "centre/app_centre_demo.h"

#include "common/widget_test.h"

#include "mixins/simple_list_page_state_mixin.h"
#include "pages/client/report/finance/finance_check_pages.h"
#include "utils/debounce.h"
#include "utils/tasks.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <tuple>

using accounttest::click;
using accounttest::waitUntil;

class DemoReceiptRecordTest : public AppCentreDemoTest
{
protected:
    static constexpr const char *kNingboCustomer = "2";

    // What the server's customer row holds as owed.
    double owed(const char *customer)
    {
        for (const sandbox::json &c : sandbox().rows("customer"))
            if (c.value("id", std::string()) == customer)
                return c.value("receivable_money", 0.0);
        ADD_FAILURE() << "no customer " << customer;
        return 0;
    }

    // The demo window at a phone's width with the tile of that name tapped in the app centre; true
    // when its page `route` is shown.
    bool openFromTheCentre(const QString &tile, const QString &route)
    {
        openDemoWindow(600, 900);
        testsupport::runTask(AppUtil::getClientUserInfo(true));
        return openTile(tile, route);
    }
    // The record page on top, as its form shows now: the field of that label (null until shown).
    FormTextField *field(DetailPage *page, const QString &label) const
    {
        if (app->currentPage() != page || !page->form() || page->rebuildPending())
            return nullptr;
        for (FormTextField *f : page->form()->textFields())
            if (f->isVisible() && f->label() && f->label()->text() == label && f->lineEdit())
                return f;
        return nullptr;
    }
    FormTextField *shownField(DetailPage *page, const QString &label) const
    {
        FormTextField *f = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (f = field(page, label)) != nullptr; })) << label.toStdString();
        return f;
    }
    // The record page's picker of that label, the row named `name` picked in `route`; done once the
    // field shows it.
    void pickInto(DetailPage *page, const QString &label, const QString &route, const QString &name)
    {
        FormTextField *f = shownField(page, label);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(pickFrom(f->lineEdit(), route, name));
        ASSERT_TRUE(waitUntil([&] { return field(page, label) && field(page, label)->text() == name; })) << label.toStdString();
    }
    // 保存 pressed as a person presses it.
    static void save(Page *page, QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr) << "no 保存 on " << page->objectName().toStdString();
        Util::debounceReset();
        click(button);
    }
    // The list's own 新增 pressed, a receipt of `amount` from 宁波潮流前线 by 现金 saved on the editor
    // it opens (its number in `code`); the editor stays on top.
    void saveAReceiptFromItsList(ListPage *list, const char *amount, std::string *code)
    {
        const size_t adds = sandbox().requests("receipt.add").size();
        QAbstractButton *add = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QAbstractButton *b : list->findChildren<QAbstractButton *>(QStringLiteral("listAdd")))
                if (b->isVisible())
                    add = b;
            return add != nullptr;
        }));
        click(add);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_receipt_detail"); }));
        auto *editor = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(waitUntil([&] { return editor->state()->editable && !editor->state()->loading && editor->actionButton(QStringLiteral("save")); }));
        const auto control = [&](const char *key) {
            QWidget *w = nullptr;
            EXPECT_TRUE(waitUntil([&] { return (w = editor->headerControl(QString::fromLatin1(key))) != nullptr && w->isVisible(); })) << key;
            return w;
        };
        // Each picker done once its row shows the name picked.
        for (const auto &[key, route, name] : {std::tuple{"customer_id", "/customer_list", "宁波潮流前线"},
                                               std::tuple{"balance_account_id", "/client_balance_account_list", "现金"}}) {
            ASSERT_TRUE(pickFrom(control(key), QString::fromLatin1(route), QString::fromUtf8(name)));
            ASSERT_TRUE(waitUntil([&, key = key, name = name] {
                auto *shown = qobject_cast<QAbstractButton *>(editor->headerControl(QString::fromLatin1(key)));
                return shown && shown->text() == QString::fromUtf8(name);
            })) << key;
        }
        auto *typed = qobject_cast<QLineEdit *>(control("amount"));
        ASSERT_NE(typed, nullptr);
        typed->setFocus();
        typed->selectAll();
        QTest::keyClicks(typed, QString::fromLatin1(amount));
        save(editor, editor->actionButton(QStringLiteral("save")));
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests("receipt.add").size() == adds + 1 && !editor->state()->editable && !editor->state()->isBusy(); }))
            << ui->overlay.toasts().join(',').toStdString();
        *code = sandbox().rows("receipt").back().value("code", std::string());
    }
    // The back arrow's way from the page on top to `route`; true once it shows.
    bool backTo(const QString &route)
    {
        Tasks::detach(app->handleBack());
        return waitUntil([&] { return app->currentRoute() == route; });
    }
};

// A receipt made on the record page: refused while 客户 or 金额 is missing, then picked, typed and
// saved; she owes 32 less, and what the server answers for her books counts it.
TEST_F(DemoReceiptRecordTest, AReceiptMadeOnTheRecordPageIsBookedToTheCustomerPicked)
{
    ASSERT_TRUE(openFromTheCentre(QStringLiteral("收款记录"), QStringLiteral("/receipt_detail")));
    auto *page = qobject_cast<DetailPage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    // The tile opens SK0001; 新增 starts a new receipt.
    QAbstractButton *add = nullptr;
    ASSERT_TRUE(waitUntil([&] { return rowText(page->state()->data, "code") == QLatin1String("SK0001") && (add = page->actionButton(QStringLiteral("add"))); }));
    Util::debounceReset();
    click(add);
    ASSERT_TRUE(waitUntil([&] { return page->state()->editable && page->actionButton(QStringLiteral("save")) && field(page, QStringLiteral("客户")); }));
    ASSERT_DOUBLE_EQ(owed(kNingboCustomer), 40);

    // The pickers are chosen from, never typed into.
    for (const char *label : {"客户", "付款方式", "销售员"}) {
        FormTextField *f = shownField(page, QString::fromUtf8(label));
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->lineEdit()->isReadOnly()) << label;
    }

    // Nothing given: refused before anything is sent, each field saying why.
    struct Refusal {
        const char *what;
        const char *customer; // picked first (null: none)
        const char *typed;    // typed into 金额 (null: nothing)
        QStringList said;     // 客户, 付款方式, 金额
    };
    const std::vector<Refusal> refusals = {
        {"nothing given", nullptr, nullptr, {"请选择客户", "请选择付款方式", "金额不能为空"}},
        {"a 金额 and no 客户", nullptr, "32", {"请选择客户", "请选择付款方式", ""}},
        {"a 客户 and no 金额", "宁波潮流前线", "", {"", "请选择付款方式", "金额不能为空"}},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        if (r.customer) {
            ASSERT_NO_FATAL_FAILURE(pickInto(page, QStringLiteral("客户"), QStringLiteral("/customer_list"), QString::fromUtf8(r.customer)));
        }
        if (r.typed) {
            QLineEdit *amount = shownField(page, QStringLiteral("金额"))->lineEdit();
            amount->setFocus();
            QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(amount, Qt::Key_Backspace);
            QTest::keyClicks(amount, QString::fromLatin1(r.typed));
        }
        ui->overlay.clear();
        save(page, page->actionButton(QStringLiteral("save")));
        ASSERT_TRUE(waitUntil([&] { return !ui->overlay.toasts().isEmpty(); }));
        EXPECT_EQ(ui->overlay.toasts(), QStringList{"有未填写或不符合规则的数据，请检查!"});
        QStringList said;
        for (const char *label : {"客户", "付款方式", "金额"})
            said << shownField(page, QString::fromUtf8(label))->errorText();
        EXPECT_EQ(said, r.said);
        EXPECT_TRUE(sandbox().requests("receipt.add").empty());
        EXPECT_TRUE(page->state()->editable);
    }
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_receipt_record_refused"));

    ASSERT_NO_FATAL_FAILURE(pickInto(page, QStringLiteral("付款方式"), QStringLiteral("/client_balance_account_list"), QStringLiteral("现金")));
    ASSERT_NO_FATAL_FAILURE(pickInto(page, QStringLiteral("销售员"), QStringLiteral("/pf_salesman_list"), QStringLiteral("陈露")));
    QLineEdit *amount = shownField(page, QStringLiteral("金额"))->lineEdit();
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("32"));
    save(page, page->actionButton(QStringLiteral("save")));
    ASSERT_TRUE(waitUntil([&] { return sandbox().requests("receipt.add").size() == 1 && !page->state()->editable && !page->state()->isBusy(); }))
        << ui->overlay.toasts().join(',').toStdString();
    const sandbox::json sent = sandbox().requests("receipt.add")[0].jsonBody()["data"];
    EXPECT_EQ(sent.value("customer_id", sandbox::json()), sandbox::json(kNingboCustomer)) << sent.dump();
    EXPECT_EQ(sent.value("balance_account_id", sandbox::json()), sandbox::json("1")) << sent.dump();
    EXPECT_EQ(sent.value("salesman_id", sandbox::json()), sandbox::json("2")) << sent.dump();
    EXPECT_EQ(sent.value("amount", sandbox::json()), sandbox::json("32")) << sent.dump();
    // Shown as the server holds it: her receipt, by its number.
    const std::string code = sandbox().rows("receipt").back().value("code", std::string());
    ASSERT_TRUE(waitUntil([&] { return rowText(page->state()->data, "code").toStdString() == code && field(page, QStringLiteral("客户")); }));
    EXPECT_EQ(field(page, QStringLiteral("客户"))->text(), QStringLiteral("宁波潮流前线"));
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_receipt_record_saved"));
    // She owes it less.
    EXPECT_DOUBLE_EQ(owed(kNingboCustomer), 8);

    // Her statement of the day, as the customer pages open it: 40 before, the receipt's 32
    // received, 8 after.
    app->replaceAll(QStringLiteral("/client_receivable_check"), Row::object({{"customer_id", kNingboCustomer}, {"customer_code", "K0002"},
                                                                               {"customer_name", "宁波潮流前线"}, {"date_filter_type", 0}}));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_receivable_check"); }));
    auto *statement = qobject_cast<FinanceCheckPage *>(app->currentPage());
    ASSERT_NE(statement, nullptr);
    QStringList bills;
    ASSERT_TRUE(waitUntil([&] {
        bills.clear();
        for (QWidget *card : statement->cards())
            if (const auto *bill = card->findChild<QLabel *>(QStringLiteral("cardBill")))
                bills << bill->text();
        return !statement->state()->isLoading() && !bills.isEmpty();
    }));
    EXPECT_EQ(bills, QStringList{QString::fromStdString(code)});
    EXPECT_EQ(statement->balanceTexts(), (QStringList{"40.00", "8.00"}));
    EXPECT_EQ(statement->itemsTexts(), (QStringList{"0.00", "32.00", "0.00"}));
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_receipt_record_statement"));

    // 应收汇总 of its opening period (yesterday and today), 查询 pressed: she owed 40 before, 32
    // came back, 8 is owed.
    app->replaceAll(QStringLiteral("/client_rpt_receivable_sum_page"));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_rpt_receivable_sum_page"); }));
    auto *sums = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_NE(sums, nullptr);
    QPushButton *query = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (query = sums->findChild<QPushButton *>(QStringLiteral("summaryQuery"))) && query->isVisible(); }));
    click(query);
    int at = -1;
    ASSERT_TRUE(waitUntil([&] {
        at = -1;
        for (int i = 0; !sums->state()->isLoading() && i < sums->state()->rowCount(); ++i)
            if (rowText(sums->state()->datas()[size_t(i)], "customer_code") == QLatin1String("K0002"))
                at = i;
        return at >= 0 && sums->card(at) != nullptr;
    }));
    QStringList lines;
    for (QLabel *l : sums->card(at)->findChildren<QLabel *>())
        lines << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
    EXPECT_TRUE(lines.contains(QStringLiteral("上期应收:40"))) << lines.join(' ').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("本期回款:32"))) << lines.join(' ').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("累计应收:8"))) << lines.join(' ').toStdString();
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_receipt_record_receivable_sum"));
}

// The 收款 list's own 新增 opens the receipt editor; the receipt saved there is in the list when
// the clerk comes back, without a 刷新.
TEST_F(DemoReceiptRecordTest, AReceiptSavedFromTheListsOwnAddIsShownOnReturn)
{
    ASSERT_TRUE(openFromTheCentre(QStringLiteral("收款"), QStringLiteral("/receipt_list")));
    auto *list = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }, 15000));
    const int before = list->state()->rowCount();
    const size_t loads = sandbox().requests("receipt_v2.list").size();

    std::string code;
    ASSERT_NO_FATAL_FAILURE(saveAReceiptFromItsList(list, "45", &code));
    ASSERT_TRUE(backTo(QStringLiteral("/receipt_list")));
    // The list asked again and shows it.
    int at = -1;
    ASSERT_TRUE(waitUntil([&] {
        at = -1;
        for (int i = 0; !list->state()->isLoading() && i < list->state()->rowCount(); ++i)
            if (rowText(list->state()->datas()[size_t(i)], "code").toStdString() == code)
                at = i;
        return at >= 0 && list->card(at) != nullptr;
    })) << code;
    EXPECT_EQ(list->state()->rowCount(), before + 1);
    EXPECT_GT(sandbox().requests("receipt_v2.list").size(), loads);
    EXPECT_TRUE(list->card(at)->isVisible());
    testsupport::saveScreenshot(app.get(), QStringLiteral("demo_receipt_list_after_add"));
}

// A list whose description keeps its rows on return keeps them after an add too: the finance 收款
// list described with reloadWhenDetailBack false, the 收款单 list with the account set's
// "list_requery_when_detailback" off. The receipt is on the server; the list does not ask again.
TEST_F(DemoReceiptRecordTest, AListDescribedToKeepItsRowsKeepsThemAfterAnAdd)
{
    struct Case {
        const char *what;
        const char *route;
        const char *listMethod;
    };
    const Case cases[] = {
        {"the finance 收款 list, reloadWhenDetailBack false", "/receipt_list", "receipt_v2.list"},
        {"the 收款单 list, list_requery_when_detailback off", "/client_receipt_list", "receipt.list"},
    };
    // The demo's description of the finance list, made to keep its rows.
    QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/config/receipt_ui_v2.get.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    sandbox::json described = sandbox::json::parse(file.readAll().toStdString());
    described["reloadWhenDetailBack"] = false;
    sandbox().setConfig("receipt_ui_v2.get", described);
    sandbox().setOption("list_requery_when_detailback", "false");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *list = qobject_cast<ListPage *>(openOnDemoRoad(QString::fromLatin1(c.route), 600, 900));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && list->state()->rowCount() > 0; }, 15000));
        QStringList shown;
        for (const Row &row : list->state()->datas())
            shown << rowText(row, "code");
        const size_t receipts = sandbox().rows("receipt").size();

        std::string code;
        ASSERT_NO_FATAL_FAILURE(saveAReceiptFromItsList(list, "27", &code));
        EXPECT_EQ(sandbox().rows("receipt").size(), receipts + 1);
        // Back from the editor (whose save read the day's receipts too), once the list did what it
        // does on return: it asked nothing, its rows as they were.
        const size_t loads = sandbox().requests(c.listMethod).size();
        ASSERT_TRUE(backTo(QString::fromLatin1(c.route)));
        ASSERT_TRUE(waitUntil([&] { return !list->state()->actionGate().isRunning(QStringLiteral("detail")) && !list->state()->isLoading(); }));
        EXPECT_EQ(sandbox().requests(c.listMethod).size(), loads);
        QStringList after;
        for (const Row &row : list->state()->datas())
            after << rowText(row, "code");
        EXPECT_EQ(after, shown);
        EXPECT_FALSE(after.contains(QString::fromStdString(code))) << code;
    }
}
