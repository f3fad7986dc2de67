// The receipt lists and the finance receipt pages against the sandbox: first requests, header
// items, cards, swipe actions, the filter page, the finance list's configuration chain and delete
// column, the report's footer and row link, and the daily summary's drill-downs and footer.
#include "common/list_card_rows.h"
#include "common/money_list_test.h"
#include "common/recording_navigator.h"
#include "mixins/detail_change_sink.h"
#include "pages/client/bill/receipt/finance_receipt_pages.h"
#include "pages/client/bill/receipt/receipt_list_page.h"
#include "utils/http/http_util.h"
#include "utils/session/app_util.h"

#include <algorithm>
#include <set>
#include "widgets/controls/slidable_action.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/grid/table_widget.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_grid.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>

using testsupport::runTask;
using json = sandbox::json;
using listcards::clickRowAction;
using listcards::rowOf;
using listcards::settled;

namespace {

class ReceiptListTest : public MoneyListTest
{
protected:
    static QStringList itemIds(const ListPageStateMixin &state)
    {
        QStringList ids;
        for (const Row &item : state.headerItems())
            ids << rowText(item, "id");
        return ids;
    }
    static QString today() { return QStringLiteral("2026-12-17"); }
    // 收款报表 as its route opens it with `args`, at a desktop's width unless another is given.
    static std::unique_ptr<finance::ReceiptListPage> openReport(const Row &args = Row::object(), int width = 1024)
    {
        auto page = std::unique_ptr<finance::ReceiptListPage>(finance::createRptReceiptPage(Row::object()));
        page->setRoute(QStringLiteral("/rpt_receipt"), args);
        page->resize(width, 700);
        page->show();
        page->onReady();
        return page;
    }
    // 收款报表 of the month, as its filter panel sets it.
    static Row month() { return Row::parse(R"({"filterCustomSelectedDatas": {"base": {"date_range": {"dtype": 4}}}, "filterText": "日期:本月"})"); }
    // The stored record of `id` of the kind `entity` (null: none).
    json stored(const char *entity, const char *id)
    {
        for (const json &row : sandbox().rows(entity))
            if (row.value("id", std::string()) == id)
                return row;
        return json();
    }
    QStringList textDialogs() const
    {
        QStringList out;
        for (const auto &c : ui.dialogs.calls())
            if (c.kind == QLatin1String("text"))
                out << c.text;
        return out;
    }
};

} // namespace

TEST_F(ReceiptListTest, FirstRequestsOfBothListsAndTheirHeaderItems)
{
    struct Case {
        const char *name;
        bool company;
        const char *user;
        const char *args;
        const char *filter;
        const char *title;
        QStringList items;
        const char *perm;
        bool rows = true;
    } cases[] = {
        {"plain list, no bound salesman", false, R"({"id": "9"})", "{}", R"({"keywords": "", "date_type": "month", "state": "0"})",
         "收款单", {"salesman_id", "date_type", "state"}, "app_receipt"},
        {"bound salesman", false, R"({"id": "9", "bind_pf_salesman_id": "1", "bind_pf_salesman_name": "郑海峰"})", "{}",
         R"({"keywords": "", "salesman_id": "1", "date_type": "month", "state": "0"})", "收款单", {"salesman_id", "date_type", "state"},
         "app_receipt"},
        {"company list with 全部公司", true, R"({"id": "9"})", "{}", R"({"keywords": "", "date_type": "month", "state": "0"})",
         "公司收款单", {"salesman_id", "date_type", "company_id", "state"}, "app_company_receipt"},
        {"for one customer without a name", false, R"({"id": "9"})", R"({"customer_id": "3"})",
         R"({"customer_id": "3", "customer_name": "3", "keywords": "", "date_type": "month", "state": "0"})", "收款单",
         {"salesman_id", "date_type", "state"}, "app_receipt", false},
        {"as a picker", false, R"({"id": "9"})", R"({"openType": 1})",
         R"({"keywords": "", "_type_": "select", "date_type": "month"})", "选择收款单", {"salesman_id", "date_type"}, "app_receipt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppUtil::clientUserInfo = Row::parse(c.user);
        sandbox().clearRequests();
        ReceiptListPageState state(c.company);
        startAndWait(state, Row::parse(c.args));
        const std::vector<Row> bodies = listBodies("receipt.list");
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0]["filter"], Row::parse(c.filter));
        EXPECT_EQ(bodies[0]["app_id"], "receipt");
        EXPECT_EQ(state.appTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], c.perm);
        EXPECT_EQ(itemIds(state), c.items);
        EXPECT_EQ(state.detailPageName(), c.company ? "client_company_receipt_detail" : "client_receipt_detail");
        if (c.rows) {
            EXPECT_GT(state.rowCount(), 0) << state.loadErrorText().toStdString();
        }
        state.dispose();
    }
}

TEST_F(ReceiptListTest, AFailedUserFetchIsShownAndTheListStaysUnloaded)
{
    RecordingOverlay overlay;
    AppUtil::clientUserInfo.reset();
    AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id": "9"})");
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "用户读取失败";
    sandbox().setFault(sandbox::Server::Client, "user.get", down);
    ReceiptListPageState state(false);
    startAndWait(state);
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("用户读取失败")));
    EXPECT_TRUE(listBodies("receipt.list").empty());
    state.dispose();
    AppUtil::saasUserInfo.reset();
}

TEST_F(ReceiptListTest, CardsShowAmountsByRightAndOnlyDraftsSlideToDelete)
{
    struct Case {
        const char *name;
        json perms;
        bool money;
        bool del;
    } cases[] = {
        {"admin", json{{"isadmin", true}}, true, true},
        {"show_amount only", json{{"show_amount", true}}, true, false},
        {"del only", json{{"del", true}}, false, true},
    };
    const Row draft = Row::parse(R"({"id": "2", "code": "SK0002", "state": 0, "bill_date": "2026-12-16+08:00", "amount": 12.5})");
    const Row audited = Row::parse(R"({"id": "1", "code": "SK0001", "state": 1, "bill_date": "2026-12-15", "amount": 1200})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_receipt", c.perms);
        ReceiptListPageState state(false);
        startAndWait(state);
        EXPECT_EQ(state.canShowMoney(), c.money);
        EXPECT_EQ(state.itemSubTitle(draft), c.money ? "SK0002\n2026-12-16\n¥12.50" : "SK0002\n2026-12-16");
        EXPECT_TRUE(state.itemIsDraft(draft));
        EXPECT_EQ(state.draftLabel(), "草稿");
        EXPECT_EQ(state.slidableActions(draft).size(), c.del ? 1 : 0);
        EXPECT_TRUE(state.slidableActions(audited).isEmpty());
        state.dispose();
    }
}

TEST_F(ReceiptListTest, TheFilterPageHasSevenFieldsAndItsResultReplacesTheFilter)
{
    BillFilterPageState page(receiptFilterDecl());
    EXPECT_EQ(page.title(), "收款单过滤条件");
    EXPECT_EQ(page.formFields(), (QStringList{"code", "customer_name", "balance_account_name", "bill_begin", "bill_end",
                                              "created_begin", "created_end"}));
    const auto settings = page.fieldSettings();
    EXPECT_EQ(settings["customer_name"].tapParams["idField"], "customer_id");
    EXPECT_EQ(settings["customer_name"].tapParams["pageName"], "/customer_list");
    EXPECT_EQ(settings["balance_account_name"].tapParams["idField"], "balance_account_id");
    EXPECT_EQ(settings["balance_account_name"].tapParams["pageName"], "/client_balance_account_list");
    EXPECT_EQ(settings["code"].maxLength, 20);
    EXPECT_TRUE(settings["bill_end"].isDateField);

    // The list opened for a customer hands that customer to the filter page, and the page's
    // result replaces it whole.
    ReceiptListPageState state(false);
    startAndWait(state, Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"));
    nav.scriptResult(Row::parse(R"({"code": "SK0002", "balance_account_id": "2", "balance_account_name": "银行转账"})"));
    sandbox().clearRequests();
    runTask(state.tapFilterButton());
    EXPECT_EQ(nav.calls().back().route, "/client_receipt_filter");
    EXPECT_EQ(nav.calls().back().args["dataItem"], Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"));
    ASSERT_TRUE(waitFor([&] { return !listBodies("receipt.list").empty() && !state.isLoading(); }));
    const Row filter = listBodies("receipt.list").back()["filter"];
    EXPECT_EQ(filter["code"], "SK0002");
    EXPECT_EQ(filter["balance_account_id"], "2");
    EXPECT_FALSE(filter.contains("customer_id"));
    state.dispose();
}

// ---------------------------------------------------------------- finance pages

TEST_F(ReceiptListTest, TheFinanceListAsksItsConfigurationThenTodaysReceipts)
{
    finance::ReceiptListPageState state(finance::receiptListDecl());
    startAndWait(state);
    std::vector<std::string> methods;
    // The page's own chain (other requests, such as option reads, may come between).
    const std::set<std::string> chain{"app_user_perm.get", "receipt_v2.output", "receipt_ui_v2.get", "receipt_v2.list"};
    for (const auto &r : sandbox().requests())
        if (chain.count(r.method))
            methods.push_back(r.method);
    ASSERT_EQ(methods.size(), 4u);
    EXPECT_EQ(methods[0], "app_user_perm.get");
    EXPECT_EQ(methods[1], "receipt_v2.output");
    EXPECT_EQ(methods[2], "receipt_ui_v2.get");
    EXPECT_EQ(methods[3], "receipt_v2.list");
    EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], "app_receipt");
    EXPECT_EQ(state.getUiApiUrl(), "receipt_ui_v2.get?outitems=code&app_id=receipt");
    EXPECT_EQ(state.getFilterRefreshApiUrl(), "receipt_filter_v2.get?open_type=0&select_type=0");
    const Row body = listBodies("receipt_v2.list")[0];
    Row filter = Row::object();
    filter["bill_begin"] = toStd(today());
    filter["bill_end"] = toStd(today());
    filter["keywords"] = "";
    EXPECT_EQ(body["filter"], filter);
    EXPECT_EQ(body["app_id"], "receipt");
    EXPECT_EQ(body["extra"], Row::parse(R"({"outitems": ["code"]})"));
    EXPECT_EQ(state.filterText(), "单据开始日期:" + today() + ";单据截止日期:" + today());
    EXPECT_EQ(state.appTitle(), "收款");
    EXPECT_TRUE(state.offersAdd());
    // The "操作" column offers 删除 on drafts only.
    ASSERT_GT(state.rowCount(), 0);
    for (int i = 0; i < state.rowCount(); ++i) {
        const bool draft = rowInt(state.datas()[size_t(i)], "state") == 0;
        EXPECT_EQ(state.tableCellButtons(i), draft ? QStringList{"删除"} : QStringList{}) << i;
    }
    state.dispose();
}

namespace {

class OpenedReceipt
{
public:
    // The receipt editor deleting the receipt it was opened on: it reports to the list.
    static void deleteIn(RecordingNavigator &nav)
    {
        nav.onPush = [](const RecordingNavigator::Call &call) {
            DetailChangeSink::notify(call.args, DetailChangeSink::change(0, rowText(call.args, "id")));
        };
    }
};

} // namespace

// A receipt opened from a list and deleted in its editor, which tells the list that opened it. The
// 收款单 list reads its rows again on that word (list_requery_when_detailback off); the finance
// 收款 list reads them again as its description says, reloadWhenDetailBack, and else keeps them.
// Both open a receipt by its own id, whatever else its row names (its source bill's bill_id).
TEST_F(ReceiptListTest, AReceiptDeletedInItsEditorIsReadAgainAsEachListSays)
{
    struct Case {
        const char *name;
        bool finance;
        bool described; // the finance list's reloadWhenDetailBack
        bool reloads;
    };
    const Case cases[] = {
        {"收款单", false, false, true},
        {"收款, described to keep its rows", true, false, false},
        {"收款, described to read them again", true, true, true},
    };
    QFile file(testsupport::fixturesDir() + QStringLiteral("/demo/config/receipt_ui_v2.get.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const json demo = json::parse(file.readAll().toStdString());
    // Each receipt names the bill it was taken for.
    json receipts = sandbox().rows("receipt");
    for (json &r : receipts)
        r["bill_id"] = "6";
    sandbox().setRows("receipt", receipts);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        json described = demo;
        described["reloadWhenDetailBack"] = c.described;
        sandbox().setConfig("receipt_ui_v2.get", described);
        sandbox().setOption("list_requery_when_detailback", "0");
        std::unique_ptr<ListPageStateMixin> state;
        if (c.finance)
            state = std::make_unique<finance::ReceiptListPageState>(finance::receiptListDecl());
        else
            state = std::make_unique<ReceiptListPageState>(false);
        startAndWait(*state, Row::parse(R"({"date_type": "", "state": "^#_all_#^"})"));
        ASSERT_GT(state->rowCount(), 0);
        const QString opened = rowText(state->datas()[0], "id");
        ASSERT_NE(opened, "6");
        const std::string method = c.finance ? "receipt_v2.list" : "receipt.list";
        const size_t before = listBodies(method).size();
        OpenedReceipt::deleteIn(nav);
        nav.clear();
        ui.overlay.clear();
        state->tapItem(0);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls()[0].route, "/client_receipt_detail");
        EXPECT_EQ(rowText(nav.calls()[0].args, "id"), opened);
        if (c.reloads) {
            ASSERT_TRUE(waitFor([&] { return listBodies(method).size() > before && !state->isLoading(); }));
        } else {
            testsupport::spin(100);
            EXPECT_FALSE(state->isLoading());
            EXPECT_TRUE(ui.overlay.calls().empty()) << ui.overlay.loadingsText().toStdString();
            EXPECT_EQ(listBodies(method).size(), before);
        }
        nav.onPush = nullptr;
        state->dispose();
        ui.overlay.clear();
    }
}

TEST_F(ReceiptListTest, TheReportOpensTodayAndItsRowsOpenTheReceiptEditor)
{
    auto page = openReport();
    auto *state = static_cast<finance::ReceiptListPageState *>(page->simpleState());
    ASSERT_TRUE(waitFor([&] { return !listBodies("rpt_receipt.list").empty() && !state->isLoading(); }));
    EXPECT_EQ(listBodies("rpt_receipt.list")[0]["filter"], Row::parse(R"({"date_range": {"dtype": 0}, "keywords": ""})"));
    EXPECT_EQ(sandbox().requests("app_user_perm.get")[0].jsonBody()["app_id"], "app_rpt_receipt");
    EXPECT_EQ(state->getUiApiUrl(), "rpt_receipt_ui.get?outitems=code%2Ccustomer&app_id=rpt_receipt");
    EXPECT_EQ(state->filterText(), "日期:今日");
    EXPECT_FALSE(state->offersAdd());
    EXPECT_TRUE(state->tableCellButtons(0).isEmpty());
    // The footer: the count, the amount and one sum per pay way.
    ASSERT_TRUE(waitFor([&] { return page->findChild<QWidget *>(QStringLiteral("billFooterRow")) != nullptr; }));
    QStringList texts;
    for (QLabel *l : page->findChild<QWidget *>(QStringLiteral("billFooterRow"))->findChildren<QLabel *>())
        texts << l->text();
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("记录数:"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("现金: "))) << all.toStdString();
    nav.clear();
    nav.scriptResult(std::nullopt);
    runTask(state->gotoDetail(rowText(state->datas()[0], "id"), state->datas()[0]));
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls()[0].route, "/client_receipt_detail");
    EXPECT_EQ(nav.calls()[0].args["id"], state->datas()[0]["id"]);
}

// The report lists every receipt of the customers, a multi-payment receipt too: a tap on its grid
// row opens it in its own page, a 收款单's in the receipt editor, each by its own id (the kinds
// number their bills apart: DZF0007 is 7, SK0003 is 3).
TEST_F(ReceiptListTest, TheReportOpensEachReceiptInItsKindsPage)
{
    ASSERT_TRUE(sandbox().loadEntity("receipt_multipay", json::parse(R"({"extra": {"code_prefix": "DZF"}, "rows": [
        {"id": "7", "code": "DZF0007", "state": 1, "customer_id": "6", "customer_name": "南京紫金服饰", "bill_date": "2026-12-17",
         "pay_datas": [{"id": "1", "amount": 100}, {"id": "2", "amount": 20}]}]})")));
    auto page = openReport();
    auto *state = static_cast<finance::ReceiptListPageState *>(page->simpleState());
    ASSERT_TRUE(waitFor([&] { return !state->isLoading() && state->rowCount() == 2 && page->shownBody() == ListPage::Body::Grid; }));
    struct Case {
        const char *code, *route, *id;
    } cases[] = {{"DZF0007", "/client_receipt_multipay", "7"}, {"SK0003", "/client_receipt_detail", "3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        int at = -1;
        for (int i = 0; i < state->rowCount(); ++i)
            if (rowText(state->datas()[size_t(i)], "code") == QLatin1String(c.code))
                at = i;
        ASSERT_GE(at, 0);
        DataGridView *grid = page->grid()->gridView();
        const int row = grid->source()->gridRowOf(at);
        QTableView *view = grid->partView(grid->partOf(0));
        nav.clear();
        nav.scriptResult(std::nullopt);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->mapFrom(grid, grid->cellRect(row, 0).center()));
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls()[0].route, QString::fromLatin1(c.route));
        EXPECT_EQ(nav.calls()[0].args["id"], c.id);
        ASSERT_TRUE(waitFor([&] { return !state->isLoading(); }));
    }
    // The footer counts what its pay ways received, under each: 120 beside SK0003's -80 of 微信.
    QStringList footer;
    ASSERT_TRUE(waitFor([&] {
        footer.clear();
        if (QWidget *row = page->findChild<QWidget *>(QStringLiteral("billFooterRow")))
            for (QLabel *l : row->findChildren<QLabel *>())
                footer << l->text();
        return !footer.isEmpty();
    }));
    const QString shown = footer.join(QLatin1Char('|'));
    for (const char *part : {"记录数:|2", "金额: |40", "现金: |100", "微信: |-60"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << part << " not in " << shown.toStdString();
}

// 收款报表 of the month over the demo's receipts, at a phone's width: DZF0001 (a draft multi-payment
// receipt of 杭州衣尚服饰店, 现金 500 and 微信 300.5) and SK0001 (an audited 收款单 of hers, 1200) are
// both bill 1 of their kinds, yet each row is its own. Picked, DZF0001's card alone is marked; its
// 审核 and 完成 audit and finish that receipt on the server, SK0001 staying as it was, and she owes
// 800.5 less; 删除 on the draft SK0002 deletes it.
TEST_F(ReceiptListTest, TheReportsRowsAreEachTheirOwnAndTheirActionsChangeTheirBill)
{
    {
        SCOPED_TRACE("picking");
        Row args = month();
        args["openType"] = 2;
        auto page = openReport(args, 600);
        ASSERT_TRUE(waitFor([&] { return settled(*page, 4); }));
        QSet<QString> ids;
        for (const Row &row : page->simpleState()->datas())
            ids << rowText(row, "id");
        EXPECT_EQ(ids.size(), 4) << "two rows share an id";
        const int at = rowOf(*page, "DZF0001");
        ASSERT_GE(at, 0);
        ASSERT_TRUE(waitFor([&] { return page->card(at) && page->card(at)->isVisible(); }));
        QTest::mouseClick(page->card(at), Qt::LeftButton);
        // Once every card shows the marks the pick holds.
        QStringList marked;
        ASSERT_TRUE(waitFor([&] {
            marked.clear();
            bool shown = true;
            for (int i = 0; i < page->builtCardCount(); ++i) {
                const bool ribbon = page->card(i) && page->card(i)->ribbonText() == QStringLiteral("已选中");
                if (ribbon)
                    marked << rowText(page->simpleState()->datas()[size_t(i)], "code");
                shown = shown && ribbon == page->simpleState()->isRowSelected(i);
            }
            return shown && !marked.isEmpty();
        }));
        EXPECT_EQ(marked.join(',').toStdString(), "DZF0001");
    }

    auto page = openReport(month(), 600);
    ASSERT_TRUE(waitFor([&] { return settled(*page, 4); }));
    struct Case {
        const char *code, *label, *question, *method;
        int rowsAfter;
    };
    const Case cases[] = {
        {"DZF0001", "审核", "确定要审核[DZF0001]吗？", "rpt_receipt.state", 4},
        {"DZF0001", "完成", "确定要把当前单据设置为完成吗？", "rpt_receipt.finish", 4},
        {"SK0002", "删除", "确定要删除[SK0002]吗？", "rpt_receipt.del", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const size_t sent = sandbox().requests(c.method).size();
        const size_t loads = listBodies("rpt_receipt.list").size();
        ui.dialogs.clear();
        ui.overlay.clear();
        ui.dialogs.script(DialogAnswer::okay());
        ASSERT_NO_FATAL_FAILURE(clickRowAction(*page, c.code, c.label));
        // Done once the list read its rows again, or refused once its refusal is said.
        ASSERT_TRUE(waitFor([&] {
            return sandbox().requests(c.method).size() == sent + 1
                && ((listBodies("rpt_receipt.list").size() > loads && settled(*page, c.rowsAfter)) || !ui.overlay.toasts().isEmpty());
        }));
        ASSERT_EQ(ui.overlay.toasts().join(',').toStdString(), "");
        ASSERT_FALSE(ui.dialogs.calls().empty());
        EXPECT_EQ(ui.dialogs.calls()[0].text, QString::fromUtf8(c.question));
        ASSERT_TRUE(waitFor([&] { return listBodies("rpt_receipt.list").size() > loads && settled(*page, c.rowsAfter); }));
    }
    // DZF0001 audited and finished; SK0001, bill 1 of the other kind, audited as it was and not
    // finished; SK0002 gone. 杭州衣尚服饰店 owes 12800 less DZF0001's 800.5.
    EXPECT_EQ(stored("receipt_multipay", "1").value("state", json()), 1);
    EXPECT_EQ(stored("receipt_multipay", "1").value("finished", json()), true);
    EXPECT_EQ(stored("receipt", "1").value("state", json()), 1);
    EXPECT_FALSE(stored("receipt", "1").contains("finished"));
    EXPECT_TRUE(stored("receipt", "2").is_null());
    EXPECT_EQ(stored("customer", "1").value("receivable_money", json()), 11999.5);
    // The report shows it: DZF0001 offers no 审核 any more, SK0002 is not listed.
    EXPECT_EQ(rowOf(*page, "SK0002"), -1);
    const int dzf = rowOf(*page, "DZF0001");
    ASSERT_GE(dzf, 0);
    EXPECT_EQ(rowInt(page->simpleState()->datas()[size_t(dzf)], "state"), 1);
}

// 收款报表's row writes whose answer is lost, before or after the server acted on them: what the
// server holds is read back from the bill the row names, by its kind's own read and the bill's id
// (the report holds no record of any bill), and what is said agrees with the sandbox: the draft
// 收款单 SK0002 still there or gone, the draft 多支付收款单 DZF0001 audited or not. The report then
// lists its rows as the server holds them.
TEST_F(ReceiptListTest, AReportRowsLostWriteIsReadBackThroughTheBillItNames)
{
    struct Case {
        const char *name;
        const char *code, *label, *method;
        const char *kind, *billId; // the bill the row names
        bool acted;                // the answer was lost after the server did it
        const char *said;
    };
    const Case cases[] = {
        {"删除 of SK0002, never done", "SK0002", "删除", "rpt_receipt.del", "receipt", "2", false,
         "删除时服务器没有回应。服务器上这张单据（SK0002）现在还在，没有删除；页面显示的是它现在的样子。"},
        {"删除 of SK0002, done", "SK0002", "删除", "rpt_receipt.del", "receipt", "2", true,
         "删除时服务器没有回应。这张单据（SK0002）已经不在服务器上，删除已完成。"},
        {"审核 of DZF0001, never done", "DZF0001", "审核", "rpt_receipt.state", "receipt_multipay", "1", false,
         "审核时服务器没有回应。服务器上这张单据（DZF0001）没有审核；页面显示的是它现在的样子。"},
        {"审核 of DZF0001, done", "DZF0001", "审核", "rpt_receipt.state", "receipt_multipay", "1", true,
         "审核时服务器没有回应。服务器上这张单据（DZF0001）已审核。"},
    };
    // A write whose answer was lost may reach the server until the receive time-out: short here.
    HttpTimeouts timeouts = HttpUtil::timeouts();
    timeouts.receiveMs = 3000;
    HttpUtil::setTimeouts(timeouts);
    testsupport::setWriteSilence(300);
    const json receipts = sandbox().rows("receipt");
    const json multipays = sandbox().rows("receipt_multipay");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setRows("receipt", receipts);
        sandbox().setRows("receipt_multipay", multipays);
        ASSERT_TRUE(stored(c.kind, c.billId).is_object());
        ASSERT_EQ(stored(c.kind, c.billId).value("state", json()), 0);
        auto page = openReport(month(), 600);
        ASSERT_TRUE(waitFor([&] { return settled(*page, 4); }));
        // The answer lost after the server did it, or before it got it.
        sandbox::Fault lost = sandbox::Fault::answerLostOnce();
        lost.afterHandling = c.acted;
        sandbox().setFault(sandbox::Server::Client, c.method, lost);
        sandbox().clearRequests();
        ui.dialogs.clear();
        ui.overlay.clear();
        ui.dialogs.script(DialogAnswer::okay()); // its question
        ASSERT_NO_FATAL_FAILURE(clickRowAction(*page, c.code, c.label));
        ASSERT_TRUE(waitFor([&] { return textDialogs().size() == 1 && !page->simpleState()->isLoading() && !ui.overlay.isLoadingVisible(); },
                            20000))
            << textDialogs().join('|').toStdString();
        EXPECT_EQ(textDialogs()[0].toStdString(), c.said);
        EXPECT_EQ(sandbox().requests(c.method).size(), 1u);
        // Read back from the bill, never from the report.
        const std::string read = std::string(c.kind) + ".get";
        ASSERT_FALSE(sandbox().requests(read).empty());
        for (const auto &r : sandbox().requests(read))
            EXPECT_EQ(r.jsonBody().value("id", json()), c.billId) << r.body;
        EXPECT_TRUE(sandbox().requests("rpt_receipt.get").empty());
        // The server holds it so, and the report lists it so.
        const json bill = stored(c.kind, c.billId);
        const bool deleting = std::string(c.label) == "删除";
        if (deleting) {
            EXPECT_EQ(bill.is_null(), c.acted);
        } else {
            ASSERT_TRUE(bill.is_object());
            EXPECT_EQ(bill.value("state", json()), c.acted ? 1 : 0);
        }
        ASSERT_TRUE(waitFor([&] { return settled(*page, deleting && c.acted ? 3 : 4); }));
        if (!deleting || !c.acted) {
            const int at = rowOf(*page, c.code);
            ASSERT_GE(at, 0);
            EXPECT_EQ(rowInt(page->simpleState()->datas()[size_t(at)], "state"), !deleting && c.acted ? 1 : 0);
        } else {
            EXPECT_EQ(rowOf(*page, c.code), -1);
        }
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join('|').toStdString();
        page.reset();
        sandbox().clearFaults();
    }
    HttpUtil::resetTimeouts();
}

// A row of 收款报表 that names no bill (a server giving the row its own id only): a lost 删除 is not
// read back by a guess (a 收款单 of the row's id), the page says it does not know what became of it
// and reads the report again.
TEST_F(ReceiptListTest, AReportRowNamingNoBillIsNotReadBackByAGuess)
{
    ASSERT_TRUE(sandbox().loadEntity("rpt_receipt", json::parse(R"({"rows": [{"id": "R2", "code": "SK0002", "name": "SK0002",
        "customer_name": "宁波潮流前线", "bill_date": "2026-12-16", "state": 0, "amount": 350.5, "_m_银行转账_m_": 350.5}],
        "extra": {"columns": [{"field": "code", "title": "单据编号"}, {"field": "customer_name", "title": "客户"},
        {"field": "bill_date", "title": "业务日期"}, {"field": "amount", "title": "金额", "numeric": true}]}, "sum_fields": ["amount"]})")));
    HttpTimeouts timeouts = HttpUtil::timeouts();
    timeouts.receiveMs = 3000;
    HttpUtil::setTimeouts(timeouts);
    testsupport::setWriteSilence(300);
    auto page = openReport(month(), 600);
    ASSERT_TRUE(waitFor([&] { return settled(*page, 1); }));
    // Lost before the server took it up: the report's row stays.
    sandbox::Fault lost = sandbox::Fault::answerLostOnce();
    lost.afterHandling = false;
    sandbox().setFault(sandbox::Server::Client, "rpt_receipt.del", lost);
    sandbox().clearRequests();
    ui.dialogs.clear();
    ui.dialogs.script(DialogAnswer::okay()); // its question
    ASSERT_NO_FATAL_FAILURE(clickRowAction(*page, "SK0002", "删除"));
    ASSERT_TRUE(waitFor([&] { return textDialogs().size() == 1; })) << textDialogs().join('|').toStdString();
    EXPECT_EQ(textDialogs()[0].toStdString(),
              "单据（SK0002）可能已删除：删除请求已发给服务器，但没有收到它的回应，也无法确认。\n原因：没有指明是哪张单据，无法向服务器查询\n"
              "刷新页面可查看它是否还在。");
    // Read again since the click.
    ASSERT_TRUE(waitFor([&] { return !listBodies("rpt_receipt.list").empty() && settled(*page, 1); }));
    EXPECT_EQ(sandbox().requests("rpt_receipt.del").size(), 1u);
    for (const char *read : {"receipt.get", "receipt_multipay.get", "rpt_receipt.get"})
        EXPECT_TRUE(sandbox().requests(read).empty()) << read;
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join('|').toStdString();
    page.reset();
    HttpUtil::resetTimeouts();
}

// A tap on a row of 收款报表 opens the bill the row names, of its kind, by the bill's id: a row
// that names none (no bill id, or no kind the program knows) opens nothing, not a 收款单 of the
// report row's own id (here "1", SK0001, another customer's receipt). Tapped in turn, the rows
// that name no bill leave the one that does to open the only page.
TEST_F(ReceiptListTest, AReportRowOpensOnlyTheBillItNames)
{
    ASSERT_TRUE(sandbox().loadEntity("rpt_receipt", json::parse(R"({"rows": [
        {"id": "1", "code": "SK0002", "name": "SK0002", "customer_name": "宁波潮流前线", "bill_date": "2026-12-16", "state": 0, "amount": 350.5},
        {"id": "R7", "code": "SK0007", "name": "SK0007", "bill_id": "1", "customer_name": "宁波潮流前线", "bill_date": "2026-12-16",
         "state": 0, "amount": 20},
        {"id": "R3", "code": "SK0003", "name": "SK0003", "bill_id": "3", "bill_type": "receipt", "customer_name": "苏州绣娘服装",
         "bill_date": "2026-12-17", "state": 0, "amount": -80}],
        "extra": {"columns": [{"field": "code", "title": "单据编号"}, {"field": "customer_name", "title": "客户"},
        {"field": "bill_date", "title": "业务日期"}, {"field": "amount", "title": "金额", "numeric": true}]}, "sum_fields": ["amount"]})")));
    auto page = openReport(month(), 600);
    ASSERT_TRUE(waitFor([&] { return settled(*page, 3); }));
    nav.clear();
    nav.scriptResult(std::nullopt);
    for (const char *code : {"SK0002", "SK0007", "SK0003"}) {
        SCOPED_TRACE(code);
        const int at = rowOf(*page, code);
        ASSERT_GE(at, 0);
        ASSERT_TRUE(waitFor([&] { return page->card(at) && page->card(at)->isVisible(); }));
        QTest::mouseClick(page->card(at), Qt::LeftButton);
    }
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_receipt_detail");
    EXPECT_EQ(nav.calls()[0].args["id"], "3");
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join('|').toStdString();
    page.reset();
}

TEST_F(ReceiptListTest, TheDailySummaryDrillsIntoTheReportWithItsSelections)
{
    finance::RptReceiptDaySumPageState state;
    startAndWait(state, Row::parse(R"({"filter": {"shop_id": "S1"}, "filterSelectedDatas": {"customers": [{"id": "1", "name": "杭州衣尚服饰店"},
        {"id": "2", "name": "宁波潮流前线"}], "payways": [{"id": "现金"}]}})"));
    const Row body = listBodies("rpt_receipt_day_sum.list")[0];
    EXPECT_EQ(body["filter"], Row::parse(R"({"customers": ["1", "2"], "payways": ["现金"], "date_range": {"dtype": 0}, "keywords": "",
        "shop_id": "S1"})"));
    EXPECT_EQ(body["app_id"], "rpt_receipt_day_sum");
    EXPECT_TRUE(body["extra"].is_null());
    EXPECT_TRUE(sandbox().requests("rpt_receipt_day_sum_ui.get").empty());
    const Row day = Row::parse(R"({"date": "2026-12-17", "items": [["现金", 300, 2], ["微信", 150.5, 1]]})");
    struct Case {
        const char *name;
        Row args;
        const char *payWays;
        const char *text;
    } cases[] = {
        {"the day keeps the summary's pay ways", state.dayDrillArgs(day), R"([{"id": "现金"}])",
         "日期:2026-12-17;客户:杭州衣尚服饰店,宁波潮流前线;支付方式:现金;审核状态:已审核"},
        {"a pay-way line narrows to that pay way", state.payWayDrillArgs(day["items"][1], day), R"([{"id": "微信"}])",
         "日期:2026-12-17;客户:杭州衣尚服饰店,宁波潮流前线;支付方式:微信;审核状态:已审核"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.args["filterCustomSelectedDatas"],
                  Row::parse(R"({"base": {"date_range": {"dtype": 9, "start": "2026-12-17", "end": "2026-12-17"}, "state": "1"}})"));
        EXPECT_EQ(c.args["filterSelectedDatas"]["customers"].size(), 2u);
        EXPECT_EQ(c.args["filterSelectedDatas"]["payways"], Row::parse(c.payWays));
        EXPECT_EQ(rowText(c.args, "filterText"), QString::fromUtf8(c.text));
        // The hidden conditions hold for the report as well.
        EXPECT_EQ(c.args["filter"], Row::parse(R"({"shop_id": "S1"})"));
    }
    // The report built from these arguments asks with them.
    nav.clear();
    runTask(state.gotoDetail(QString(), day));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, "pushPage");
    ASSERT_TRUE(nav.lastPage);
    nav.lastPage->resize(1024, 700);
    nav.lastPage->show();
    sandbox().clearRequests();
    nav.lastPage->onReady();
    auto *report = static_cast<finance::ReceiptListPage *>(nav.lastPage.get());
    ASSERT_TRUE(waitFor([&] { return !report->simpleState()->isLoading() && !listBodies("rpt_receipt.list").empty(); }));
    EXPECT_EQ(listBodies("rpt_receipt.list")[0]["filter"],
              Row::parse(R"({"customers": ["1", "2"], "payways": ["现金"], "date_range": {"dtype": 9, "start": "2026-12-17",
                  "end": "2026-12-17"}, "state": "1", "keywords": "", "shop_id": "S1"})"));
    EXPECT_EQ(report->simpleState()->filterText(), "日期:2026-12-17;客户:杭州衣尚服饰店,宁波潮流前线;支付方式:现金;审核状态:已审核");
    nav.lastPage.reset();
    state.dispose();
}

TEST_F(ReceiptListTest, TheDailySummaryCardsSumExactlyAndTheFooterReadsTheServersFigures)
{
    // Days as a server sends them: amounts that add up exactly only as decimals, a pay way that
    // took nothing, a day without items, and footer entries of every shape. What is tested is how
    // the page adds up and shows the days it is sent, not the server's period: the server answers
    // the lenient lists, which send the three days whatever the period.
    sandbox().setToday("");
    ASSERT_TRUE(sandbox().loadEntity("rpt_receipt_day_sum", Row::parse(R"({"rows": [
        {"id": "2026-12-17", "date": "2026-12-17", "items": [["现金", 300, 2], ["微信", 150.5, 1], ["支付宝", 0, 0]]},
        {"id": "2026-12-16", "date": "2026-12-16", "items": [["现金", 0.1, 1], ["微信", 0.2, 1]]},
        {"id": "2026-12-15", "date": "2026-12-15"}],
        "extra": {"footerDatas": [["收款合计", "450.8"], ["现金", "300.1", "元"], null, ["单数"]]}})")));
    finance::RptReceiptDaySumPage page;
    page.setRoute(QStringLiteral("/rpt_receipt_day_sum"), Row::object());
    page.resize(800, 700);
    page.show();
    page.onReady();
    auto *state = page.daySumState();
    ASSERT_TRUE(waitFor([&] { return !state->isLoading() && state->rowCount() == 3; }));
    EXPECT_EQ(state->filterText(), "日期:今日");
    // The second day: 0.1 + 0.2 is 0.3.
    std::unique_ptr<QWidget> card(page.cardWidget(1));
    auto *table = card->findChild<PlainTableView *>(QStringLiteral("daySumTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->table().footer.has_value());
    EXPECT_EQ((*table->table().footer)[1].text, "0.3");
    EXPECT_EQ((*table->table().footer)[2].text, "2");
    // A tap on the title drills into the day; a tap on a pay-way line into that pay way alone.
    card->resize(400, 200);
    card->show();
    testsupport::spin(20);
    nav.clear();
    QTest::mouseClick(card->findChild<QLabel *>(QStringLiteral("daySumDate")), Qt::LeftButton);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].kind, "pushPage");
    EXPECT_EQ(nav.calls()[0].route, "/rpt_receipt");
    QTest::mouseClick(table, Qt::LeftButton, {}, table->cellRect(1, 1).center());
    ASSERT_EQ(nav.calls().size(), 2u);
    ASSERT_TRUE(nav.lastPage);
    nav.lastPage.reset();
    // A day without items: the header and the 合计 row only.
    std::unique_ptr<QWidget> empty(page.cardWidget(2));
    EXPECT_TRUE(empty->findChild<PlainTableView *>(QStringLiteral("daySumTable"))->table().body.empty());
    ASSERT_TRUE(waitFor([&] { return page.findChild<QLabel *>(QStringLiteral("daySumFooter")) != nullptr; }));
    const QString footer = QTextDocumentFragment::fromHtml(page.findChild<QLabel *>(QStringLiteral("daySumFooter"))->text()).toPlainText();
    EXPECT_EQ(footer.simplified(), "记录数:3 收款合计:450.8 现金(元):300.1 单数:");
}
