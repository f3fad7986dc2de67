// Money taken for a bill of the demo, walked in the root window as a clerk walks it: the bill's
// 收尾款, 收款 or 付款 opens the money page, which saves; back on the bill, it is loaded again and
// offers no second 收尾款; its list shows the new settled money, without the owed tag, in the
// colour of a finished bill, and a plain bill of the same number beside a company one keeps its
// own money.
#include "centre/app_centre_demo.h"

#include "mixins/bill_common_mixin_ex.h"
#include "pages/client/bill/receipt/receipt_multipay_view.h"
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
     {{"/client_company_sale_outbound_list", "GS0002", "未审核", "全部状态", "received_money", "1416", "finished", false, false},
      // XS0002, the plain bill that the company bill's receipt reached while the kinds were numbered apart.
      {"/client_sale_outbound_list", "XS0002", "未审核", "全部状态", "received_money", "2051", "finished", false, false}}},
    {"收尾款 on the company distribution GP0002", "/client_company_sale_distribute_detail", "7", "GP0002", Take::Rest,
     "/client_receipt_detail", nullptr, "receipt.add", "amount", "1591",
     {{"/client_company_sale_distribute_list", "GP0002", "未审核", "全部状态", "received_money", "2091", "finished", true, false},
      // PH0002, the plain distribution of the company bill's old number, still being distributed.
      {"/client_sale_distribute_list", "PH0002", "未审核", "全部状态", "received_money", "500", "distributing", true, true}}},
    // XS0004, today's outbound to 南京紫金服饰: 2259 of goods, 1000 received, 1259 owed.
    {"收款 on the outbound XS0004", "/client_sale_outbound_detail", "6", "XS0004", Take::Receive, "/client_receipt_multipay", "1259",
     "receipt_multipay.add", "sale_outbound_id", R"("6")",
     {{"/client_sale_outbound_list", "XS0004", "未审核", "全部状态", "received_money", "2259", "finished", false, false}}},
    {"收尾款 on the shop purchase receipt MS0002: a payment to its supplier", "/client_shop_purchase_inbound_detail", "2", "MS0002",
     Take::Rest, "/client_payment_detail", nullptr, "payment.add", "amount", "220",
     {{"/client_shop_purchase_inbound_list", "MS0002", "草稿", "已入库", nullptr, nullptr, "finished", false, false}}},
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
};

TEST_F(DemoMoneyTest, MoneyTakenForABillSettlesItAndItsListShowsIt)
{
    openDemoWindow(1280, 800);
    testsupport::runTask(AppUtil::getClientUserInfo(true));
    // Each case in a function of its own, so that one that fails leaves the others to run.
    auto walk = [&](const MoneyCase &c) {
        SCOPED_TRACE(c.name);
        Row args = Row::object();
        args["id"] = c.id;
        app->replaceAll(QString::fromLatin1(c.editor), args);
        ASSERT_TRUE(waitUntil([&] { return showsBill(c.code); })) << app->currentRoute().toStdString();
        // The bill's read: "<kind>.get" of the editor's kind.
        const std::string get = editor()->state()->appId().toStdString() + ".get";
        const size_t reads = sandbox().requests(get).size();

        QAbstractButton *take = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            take = c.take == Take::Rest ? restButton() : editor()->actionButton(QStringLiteral("receipt"));
            return take != nullptr && take->isVisible();
        }));
        click(take);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.moneyRoute); })) << app->currentRoute().toStdString();
        auto *money = qobject_cast<BillMoneyEditorPage *>(app->currentPage());
        ASSERT_NE(money, nullptr);
        ASSERT_TRUE(waitUntil([&] { return money->state()->editable && !money->state()->loading; }));
        if (c.typed) {
            auto *multipay = qobject_cast<ReceiptMultipayPage *>(money);
            ASSERT_TRUE(multipay && waitUntil([&] { return multipay->payWayField(0) && multipay->payWayField(0)->isVisible(); }));
            multipay->payWayField(0)->setFocus();
            QTest::keyClicks(multipay->payWayField(0), QString::fromLatin1(c.typed));
        }
        const size_t saves = sandbox().requests(c.saveMethod).size();
        // The clerk saves and goes back to the bill.
        QAbstractButton *save = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (save = money->actionButton(QStringLiteral("save"))) != nullptr; }));
        click(save);
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests(c.saveMethod).size() > saves; }))
            << ui->overlay.toasts().join(',').toStdString() << " " << ui->dialogs.calls().size() << " "
            << (ui->dialogs.calls().empty() ? std::string() : ui->dialogs.calls().back().text.toStdString()) << " "
            << money->actionKeys().join(',').toStdString();
        const sandbox::json saved = sandbox().requests(c.saveMethod).back().jsonBody()["data"];
        EXPECT_EQ(saved.value(c.saved, sandbox::json()), sandbox::json::parse(c.savedValue)) << saved.dump();
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.editor) || !money->state()->editable; }));
        if (app->currentRoute() != QLatin1String(c.editor))
            Tasks::detach(app->handleBack());
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String(c.editor); })) << app->currentRoute().toStdString();

        // The bill is read again: settled, its print row is drawn for it without 收尾款.
        ASSERT_TRUE(waitUntil([&] { return sandbox().requests(get).size() > reads && showsBill(c.code); }));
        EXPECT_TRUE(waitUntil([&] {
            return OptionSetting::toBool(rowValue(editor()->state()->dataItem, "finished"))
                && footerButton(QStringLiteral("打印小票")) != nullptr && restButton() == nullptr;
        })) << (restButton() ? "收尾款 still offered" : "the print row was not drawn");
        testsupport::saveScreenshot(app.get(), QStringLiteral("demo_money_%1_bill").arg(QLatin1String(c.code)));

        // Its list, and the other bill's.
        for (const ListedBill &l : c.listed) {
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
                EXPECT_EQ(source->cellText(row, source->columnIndexOf(QString::fromLatin1(l.column))), QString::fromLatin1(l.shown));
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
    };
    for (const MoneyCase &c : kCases)
        walk(c);
}
