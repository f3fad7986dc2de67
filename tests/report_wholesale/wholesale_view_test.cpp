// The wholesale reports and bill pages on screen, driven as a person would: the cards' folds and
// taps, the analysis card's buttons, paging on a wide window without columns, the bill report's
// failed start, the two bill pages, and screenshots at three widths.
#include "wholesale_fixture.h"

#include "common/test_support.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/client/bill/report_detail/rpt_bill_detail_pages.h"
#include "pages/client/report/wholesale/wholesale_cards.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/views/small_views.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace wholesaletest;
using testsupport::saveScreenshot;

namespace {

// Opens wholesale report pages and cards against a sandbox server, sends them mouse events, then
// reads back what the widgets show, which routes were opened and which requests were sent. Two
// logs are shared by the steps of a test, nav for opened pages and sandbox() for requests, and
// both keep growing, so a step that counts or indexes entries clears its log first. Pages load and
// rebuild asynchronously: results are awaited before they are read, and a card is looked up again
// after a tap instead of being kept by pointer.
QStringList labelTexts(QWidget *root, const QString &objectName)
{
    QStringList out;
    // The search is recursive and matches by object name, hidden widgets included, so an entry
    // disappears from the result only when its widget leaves the tree. A match without any text
    // still adds an empty string, which keeps the result's size equal to the number of matches.
    for (QWidget *w : root->findChildren<QWidget *>(objectName)) {
        QStringList parts;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                parts << l->text();
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

// Presses and releases at one point in the widget's own coordinates, then lets queued work run.
// The default point has a negative x, which stands for the centre; only x is tested, so a point
// with a negative x cannot be tapped.
void tapAt(QWidget *w, QPoint at = QPoint(-1, -1))
{
    if (at.x() < 0)
        at = w->rect().center();
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

} // namespace

class WholesaleViewTest : public WholesaleTest
{
protected:
    static DataCardBase *cardAt(ReportListPage *page, int index)
    {
        // The row widget is either the card itself or a container around it, so both are tried.
        // Null means the row is not there yet or holds no card, which lets callers wait on this
        // function until layout is done.
        QWidget *row = page->cardRow(index);
        if (!row)
            return nullptr;
        if (auto *c = qobject_cast<DataCardBase *>(row))
            return c;
        return row->findChild<DataCardBase *>();
    }
};

// The demo's audited wholesale bills are of 8 to 12 December: the month holds them, today none.
TEST_F(WholesaleViewTest, BillCardsFoldOnTheirTitleAndOpenTheirBillElsewhere)
{
    const Row month = Row::parse(R"({"date_type":"month"})");
    auto page = open<RptWholesalesBillListPage>(QStringLiteral("/client_rpt_wholesales_bill_list_page"), QSize(500, 800), month);
    ReportFoldCard *card = page->reportCard(0);
    ASSERT_TRUE(card);
    // The expected texts are taken from the page's own first row, held by value, so the checks do
    // not depend on which bill the demo data puts first.
    const Row row = page->state()->datas()[0];
    EXPECT_EQ(card->titleText(), rowText(row, "code"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("reportCardTitleEnd"))->text(), rowText(row, "customer_name"));
    EXPECT_FALSE(card->findChild<QLabel *>(QStringLiteral("reportCardRank")));
    EXPECT_TRUE(card->isFolded());
    // The comparison skips the first line and covers the whole rest, so a folded card with an
    // extra line fails as well as one with a wrong figure.
    EXPECT_EQ(card->shownLines().mid(1), (QStringList{QStringLiteral("销售数: ") + reportNumText(row["quantity"], ReportNumForm::Comma3),
                                                      QStringLiteral("销售额: ") + reportNumText(row["amount"], ReportNumForm::Comma3)}));

    // The title row folds and unfolds; nothing opens.
    tapAt(card->findChild<QWidget *>(QStringLiteral("cardTitleRow")));
    // The lookup is repeated because the tap may have rebuilt the row.
    card = page->reportCard(0);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isFolded());
    EXPECT_TRUE(nav.calls().empty());
    EXPECT_TRUE(card->findChild<QWidget *>(QStringLiteral("billGoodsStrip")));
    EXPECT_EQ(card->findChildren<QWidget *>(QStringLiteral("goodsMiniPicture")).size(), qsizetype(row["goods"].size()));
    // Without goods the picture count above would hold as 0 equal to 0, so the bill has to have at
    // least one.
    ASSERT_GT(row["goods"].size(), 0u);
    EXPECT_TRUE(card->shownLines().contains(QStringLiteral("共 ") + rowText(row, "quantity") + QStringLiteral(" 件")));

    // The date line opens the bill with only its id, and nothing reloads when it closes.
    sandbox().clearRequests();
    // The rectangle is in the card's coordinates, as the tap below needs. It has to be non-empty,
    // or the tap would land on a point that has nothing to do with the date line.
    const QRect date = card->shownLineRect(rowText(row, "bill_date"));
    ASSERT_FALSE(date.isEmpty());
    tapAt(card, date.center());
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_rpt_wholesales_bill_detail_page");
    // The whole argument text is compared, so an additional key fails. Dumping the id keeps its
    // JSON type: an id held as the string 12 must be passed on with its quotes, not as a number.
    EXPECT_EQ(nav.calls()[0].args.dump(), std::string(R"({"id":)") + row["id"].dump() + "}");
    // A request that must not happen can only be looked for after some time has passed; the log
    // was emptied just before the tap.
    QTest::qWait(50);
    EXPECT_TRUE(bodies(QStringLiteral("rpt_wholesales_bill")).empty());

    // The return list opens the return bill page.
    nav.clear();
    auto ret = open<RptWholesalesReturnBillListPage>(QStringLiteral("/client_rpt_wholesales_return_bill_list_page"), QSize(500, 800), month);
    ReportFoldCard *rc = ret->reportCard(0);
    ASSERT_TRUE(rc);
    EXPECT_TRUE(rc->shownLines().at(1).startsWith(QStringLiteral("退货数: ")));
    const QRect body = rc->shownLineRect(rc->shownLines().value(0));
    ASSERT_FALSE(body.isEmpty());
    tapAt(rc, body.center());
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    EXPECT_EQ(nav.calls()[0].route, "/client_rpt_wholesales_return_bill_detail_page");
}

TEST_F(WholesaleViewTest, AnalysisCardButtonsOpenTheStatementAndTheBillReportsForThePeriod)
{
    // One period as the analysis page receives it, paired with the arguments its bill buttons must
    // pass on.
    struct Case {
        const char *args;
        const char *billArgs; // customer of row 0 filled in below
    };
    // A named period is handed on with both dates present and null, although the page was opened
    // without them; a custom period hands on its two dates unchanged.
    const QList<Case> cases = {
        {R"({"date_type":"month"})", R"({"date_type":"month","customer_id":"%1","customer_code":"%2","begin_date":null,"end_date":null})"},
        {R"({"date_type":"custom","begin_date":"2026-12-01","end_date":"2026-12-31"})",
         R"({"date_type":"custom","customer_id":"%1","customer_code":"%2","begin_date":"2026-12-01","end_date":"2026-12-31"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        auto page = open<RptWholesalesAnalysePage>(QStringLiteral("/client_rpt_wholesales_analyse_page"), QSize(500, 800), Row::parse(c.args));
        // The cast gives null for another kind of card, so the assertion below checks the card's
        // type as well as its presence.
        auto *card = qobject_cast<WholesalesDataCard *>(cardAt(page.get(), 0));
        ASSERT_TRUE(card);
        const Row row = page->state()->datas()[0];
        EXPECT_EQ(card->titleText(), rowText(row, "customer_name"));
        EXPECT_EQ(card->rankText(), "1");
        EXPECT_TRUE(card->isFolded());
        // Its unfolded form may be built already (the page does it while idle), not shown.
        for (QPushButton *b : card->findChildren<QPushButton *>(QStringLiteral("wholesalesCardAction")))
            EXPECT_FALSE(b->isVisibleTo(card));
        // Its title folds (it does not reload: there is no query).
        tapAt(card->findChild<QWidget *>(QStringLiteral("cardTitleRow")));
        card = qobject_cast<WholesalesDataCard *>(cardAt(page.get(), 0));
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->isFolded());
        EXPECT_FALSE(card->isLoading());
        // The order of this list is the order of the clicks, and the recorded calls are read by
        // the same positions: 0 is the statement, 1 the sale bills, 2 the return bills.
        const QList<QPushButton *> buttons = card->findChildren<QPushButton *>(QStringLiteral("wholesalesCardAction"));
        ASSERT_EQ(buttons.size(), 3);
        nav.clear();
        for (QPushButton *b : buttons)
            QTest::mouseClick(b, Qt::LeftButton);
        // All three clicks are sent before any result is read, so the wait is for the full count
        // and not for the first call.
        ASSERT_TRUE(waitFor([&] { return nav.calls().size() == 3u; }));
        EXPECT_EQ(nav.calls()[0].route, "/client_receivable_check");
        // Parsing and dumping the expected text removes differences in spacing. The three-string
        // form of arg fills all markers in one pass, so a customer name that happens to contain a
        // marker is not substituted again.
        EXPECT_EQ(nav.calls()[0].args.dump(), Row::parse(QStringLiteral(R"({"customer_id":"%1","customer_code":"%2","customer_name":"%3"})")
                                                             .arg(rowText(row, "customer_id"), rowText(row, "customer_code"),
                                                                  rowText(row, "customer_name")).toStdString()).dump());
        const std::string billArgs = QString::fromUtf8(c.billArgs).arg(rowText(row, "customer_id"), rowText(row, "customer_code")).toStdString();
        EXPECT_EQ(nav.calls()[1].route, "/client_rpt_wholesales_bill_list_page");
        EXPECT_EQ(nav.calls()[1].args.dump(), Row::parse(billArgs).dump());
        EXPECT_EQ(nav.calls()[2].route, "/client_rpt_wholesales_return_bill_list_page");
        EXPECT_EQ(nav.calls()[2].args.dump(), Row::parse(billArgs).dump());

        // Those arguments open the bill reports on that customer and period.
        for (int which = 1; which <= 2; ++which) {
            sandbox().clearRequests();
            // The arguments are copied out of the log before another page is opened with them.
            const Row args = nav.calls()[size_t(which)].args;
            std::unique_ptr<ReportListPage> list;
            if (which == 1)
                list = open<RptWholesalesBillListPage>(nav.calls()[1].route, QSize(500, 800), args);
            else
                list = open<RptWholesalesReturnBillListPage>(nav.calls()[2].route, QSize(500, 800), args);
            const std::vector<Row> sent = bodies(which == 1 ? QStringLiteral("rpt_wholesales_bill") : QStringLiteral("rpt_wholesales_return_bill"));
            // The log was cleared at the start of this round, so one entry means that the list
            // asked once, already with the customer and period, and did not first load an
            // unfiltered page.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(rowText(sent[0]["filter"], "customer_id"), rowText(row, "customer_id"));
            EXPECT_EQ(rowText(sent[0]["filter"], "date_type"), rowText(args, "date_type"));
            EXPECT_EQ(rowText(sent[0]["filter"], "begin_date"), rowText(args, "begin_date"));
            // Each row that came back has to belong to the customer; a customer without bills of
            // this kind leaves nothing to compare.
            for (const Row &r : list->state()->datas())
                EXPECT_EQ(rowText(r, "customer_id"), rowText(row, "customer_id"));
            EXPECT_TRUE(list->headerItemButtons().size() > 2);
        }
    }
}

TEST_F(WholesaleViewTest, TheAnalysisCardWithAQueryShowsTheNewestReplyAndItsErrors)
{
    // Builds a card that fetches its own figures from the named call and hands ownership to the
    // caller. It starts unfolded, so its buttons and lines can be checked without a tap.
    auto cardWith = [](const char *api) {
        Row s = Row::object();
        s["queryApi"] = api;
        s["queryParams"] = Row::parse(R"({"customer_id":"1"})");
        auto *card = WholesalesDataCard::fromJson(s, Row::parse(R"({"display_mode":"unfold","date_type":"month"})"));
        card->resize(420, 300);
        card->show();
        return std::unique_ptr<WholesalesDataCard>(card);
    };
    // The slow first reply arrives after the second: the second's figures stay and the loading
    // flag holds until the newest reply.
    sandbox::Fault slow;
    slow.data = sandbox::json::parse(R"({"customer_name":"慢","quantity":1})");
    // The delays set the order of arrival: the first reply takes 400 ms, the second 50 ms from its
    // own later request, so the older one comes in last.
    slow.delayMs = 400;
    sandbox().setFault(sandbox::Server::Client, "wholesales_card.get", slow);
    auto card = cardWith("wholesales_card.get");
    // The first request has to be in the log before the fault is replaced below; otherwise it
    // could be answered with the fast reply and the two replies would not cross.
    ASSERT_TRUE(waitFor([&] { return card->isLoading() && sandbox().requests("wholesales_card.get").size() == 1u; }));
    EXPECT_TRUE(card->findChild<QLabel *>(QStringLiteral("cardLoading")));
    EXPECT_EQ(card->findChildren<QPushButton *>(QStringLiteral("wholesalesCardAction")).size(), 3); // also while loading
    sandbox::Fault fast;
    fast.data = sandbox::json::parse(R"({"customer_name":"快","ordidx":2,"quantity":1234})");
    fast.delayMs = 50;
    sandbox().setFault(sandbox::Server::Client, "wholesales_card.get", fast);
    testsupport::runTask(card->reloadData());
    EXPECT_FALSE(card->isLoading());
    EXPECT_EQ(card->titleText(), "快");
    // 600 ms is longer than the first reply's 400 ms delay, so the checks that follow run after it
    // has arrived.
    QTest::qWait(600); // the first, older reply arrives and is dropped
    EXPECT_EQ(card->titleText(), "快");
    // The rank is the reply's ordidx, 2, and the quantity 1234 is shown with a thousands separator
    // as 1,234. Had the late reply been applied, the quantity would be 1.
    EXPECT_EQ(card->rankText(), "2");
    EXPECT_TRUE(card->shownLines().contains(QStringLiteral("净销售数: 1,234")));
    EXPECT_FALSE(card->isLoading());

    // A failure shows its text, the buttons stay, and a tap on the card retries.
    sandbox::Fault fail;
    fail.errcode = 1;
    fail.errmsg = "统计服务繁忙";
    sandbox().setFault(sandbox::Server::Client, "wholesales_card.get", fail);
    testsupport::runTask(card->reloadData());
    ASSERT_TRUE(card->findChild<QLabel *>(QStringLiteral("cardError")));
    EXPECT_EQ(card->errorText(), "统计服务繁忙");
    // A failure also takes away the earlier reply's figures: the rank goes from 2 back to its
    // placeholder.
    EXPECT_EQ(card->rankText(), " - ");
    EXPECT_EQ(card->findChildren<QPushButton *>(QStringLiteral("wholesalesCardAction")).size(), 3);
    sandbox().clearFaults();
    // With the log emptied, the single request counted below can only be the retry.
    sandbox().clearRequests();
    QWidget *err = card->findChild<QLabel *>(QStringLiteral("cardError"));
    // The event is delivered to the card, not to the error label, so the label's centre is
    // converted to the card's coordinates.
    tapAt(card.get(), err->mapTo(card.get(), err->rect().center()));
    // Not loading is also true before the retry has begun, so the wait requires the request to be
    // in the log too.
    ASSERT_TRUE(waitFor([&] { return !card->isLoading() && sandbox().requests("wholesales_card.get").size() == 1u; }));
    // The retry sends the query parameters alone; the period and display mode given to the card
    // are not added to them.
    EXPECT_EQ(sandbox().requests("wholesales_card.get")[0].jsonBody().dump(), R"({"customer_id":"1"})");
}

TEST_F(WholesaleViewTest, AFailedUserRecordShowsItsTextInTheBodyAndATapRetries)
{
    // The binding and the fault are both in place before the page opens, because the page asks for
    // the user record while it starts.
    bindSalesman("1", "郑海峰");
    sandbox::Fault fault;
    fault.errcode = 1;
    fault.errmsg = "用户服务不可用";
    sandbox().setFault(sandbox::Server::Client, "user.get", fault);
    // The month holds 郑海峰's bills XS0002, XS0003 and XS0004.
    auto page = open<RptWholesalesBillListPage>(QStringLiteral("/client_rpt_wholesales_bill_list_page"), QSize(500, 800),
                                                Row::parse(R"({"date_type":"month"})"));
    ASSERT_TRUE(waitFor([&] { return page->emptyView()->text().startsWith(QStringLiteral("用户服务不可用")); }));
    EXPECT_FALSE(page->state()->isLoading());
    // The failed start is shown through the empty view, in the place of the rows, and the page is
    // no longer loading, so the view can take the tap that retries.
    EXPECT_EQ(page->shownBody(), ListPage::Body::Empty);
    saveScreenshot(page.get(), QStringLiteral("wholesale_bill_list_start_error"));

    sandbox().clearFaults();
    tapAt(page->emptyView());
    ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() > 0; }));
    settleView(page.get());
    // The view's text must return to its ordinary wording even though rows now cover it, or a
    // later empty result would still show the old error.
    EXPECT_EQ(page->emptyView()->text(), "暂无数据");
    EXPECT_EQ(page->headerItemButtons()[0]->text().contains(QStringLiteral("郑海峰")), true);
    // The retry has to resume the whole start and not just load the rows: the salesman bound to
    // the user appears in the first header item and limits the month to his three bills.
    EXPECT_EQ(page->state()->rowCount(), 3);
    for (const Row &r : page->state()->datas())
        EXPECT_EQ(rowText(r, "salesman_id"), "1");
}

TEST_F(WholesaleViewTest, OnAWideWindowWithoutColumnsScrollingTheCardsLoadsFurtherPages)
{
    loadRows("rpt_wholesales_bill", 95, sandbox::json::array({"quantity", "amount"}));
    auto page = open<RptWholesalesBillListPage>(QStringLiteral("/client_rpt_wholesales_bill_list_page"), QSize(1300, 700));
    // Display mode 1 is the card form here. The width of 1300 changes the number of cards side by
    // side, not the form.
    EXPECT_EQ(page->state()->displayMode(), 1);
    EXPECT_EQ(page->shownBody(), ListPage::Body::Cards);
    EXPECT_EQ(page->cardColumns(), 3);
    // Fewer than 95 rows at first shows that the data came as a page, which gives the scrolling
    // below something to load.
    EXPECT_LT(page->state()->rowCount(), 95);
    // The limit of 40 steps ends the loop when paging stalls, so the failure shows as a wrong row
    // count instead of a hang.
    for (int step = 0; step < 40 && page->state()->rowCount() < 95; ++step) {
        QScrollBar *bar = page->cardsArea()->verticalScrollBar();
        // The maximum is read again at each step because it grows with the added cards; settling
        // afterwards lets one page arrive before the next scroll.
        bar->setValue(bar->maximum());
        settleView(page.get());
    }
    EXPECT_EQ(page->state()->rowCount(), 95);
    EXPECT_EQ(page->footerTexts().first(), "记录数: 95");
}

TEST_F(WholesaleViewTest, GoodsCardsShowTheirPictureAndTheMoneyBlockOnlyWithThePermission)
{
    for (bool money : {true, false}) {
        SCOPED_TRACE(money);
        // The permission is set before the page opens. isadmin is false in both rounds, so
        // show_amount alone makes the difference.
        sandbox().setPerm("app_rpt_pf_goods_psi", sandbox::json::parse(money ? R"({"isadmin":false,"show_amount":true})" : R"({"isadmin":false})"));
        auto page = open<RptPfGoodsPsiPage>(QStringLiteral("/client_rpt_pf_goods_psi_page"), QSize(500, 900));
        choose(page.get(), 3, 1); // 展开显示
        ReportFoldCard *card = page->reportCard(0);
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->isFolded());
        EXPECT_TRUE(card->findChild<QWidget *>(QStringLiteral("reportGoodsPicture")));
        // This looks for a line that is exactly the heading, while the filter below matches part
        // of a line, since the cost label is followed by its figure.
        EXPECT_EQ(card->shownLines().contains(QStringLiteral("金额")), money);
        EXPECT_EQ(card->shownLines().filter(QStringLiteral("库存成本:")).size(), money ? 1 : 0);
    }
}

TEST_F(WholesaleViewTest, TheBillPagesShowTheirRecordFoldOnTheTitleAndUnfoldOnRefresh)
{
    // The record carries the edge cases checked below: a size with quantity 0.0, a size with no
    // quantity at all, a remark made of spaces, and a bill amount of 77.5 that differs from its
    // goods lines, 30.6 + 31 = 61.6.
    const Row bill = Row::parse(R"({"id":"7","code":"PF0007","bill_date":"2025-06-18","customer_code":"K0002","customer_name":"宁波潮流前线",
        "customer_group":"华东客户","warehouse_code":"W01","warehouse_name":"总仓","quantity":5,"amount":77.5,"remark":"  ",
        "detail":[{"goods_id":"1","goods_code":"LY1","goods_name":"T恤","price":12,"quantity":3.0,"discount":0.85,"amount":30.6,
                   "detail":[{"color_name":"黑","size_id":"M","quantity":2},{"color_name":"黑","size_id":"L","quantity":0.0},
                             {"color_name":"白","size_id":"S"}]},
                  {"goods_id":"2","goods_code":"LY2","goods_name":"衬衫","price":15.5,"quantity":2,"discount":1,"amount":31,
                   "detail":[{"color_name":"蓝","size_id":"L","quantity":2}]}]})");
    // What differs between the two bill pages: the function that creates the page, the server
    // entity it reads, its title, and the line naming the warehouse, which is labelled as sending
    // or as receiving.
    struct Case {
        Page *(*create)();
        const char *entity;
        const char *title;
        const char *place;
    };
    const QList<Case> cases = {
        {createRptWholesalesBillDetailPage, "rpt_wholesales_bill_detail", "批发销售单详情", "出货仓库: W01 总仓"},
        {createRptWholesalesReturnBillDetailPage, "rpt_wholesales_return_bill_detail", "批发退货单详情", "收货仓库: W01 总仓"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        sandbox().setRows(c.entity, sandbox::json::array({bill}));
        sandbox().clearRequests();
        // The creator returns the base type and the cast is unchecked, so both creators have to
        // return a BillGoodsDetailPage. The pointer takes ownership of the page.
        std::unique_ptr<BillGoodsDetailPage> page(static_cast<BillGoodsDetailPage *>(c.create()));
        page->setRoute(QStringLiteral("/x"), Row::parse(R"({"id":"7"})"));
        page->resize(600, 900);
        page->show();
        page->onReady();
        // The list may not exist yet when onReady returns, so nothing inside the page is read
        // before it does.
        ASSERT_TRUE(waitFor([&] { return page->list() != nullptr; }));
        EXPECT_EQ(page->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(sandbox().requests(std::string(c.entity) + ".get")[0].jsonBody().dump(), R"({"id":"7"})");
        const QStringList cards = labelTexts(page.get(), QStringLiteral("billDetailCard"));
        ASSERT_FALSE(cards.isEmpty());
        EXPECT_EQ(cards[0], QStringLiteral("K0002 宁波潮流前线|华东客户|单据编号: PF0007|2025-06-18|") + QString::fromUtf8(c.place));
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("billDetailQuantity"))->text(), "数量:5");
        // The amount is the record's own 77.5 and not the 61.6 the goods lines add up to.
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("billDetailAmount"))->text(), "¥ 77.50");
        const QStringList entries = labelTexts(page.get(), QStringLiteral("billGoodsEntry"));
        ASSERT_EQ(entries.size(), 2);
        EXPECT_TRUE(entries[0].contains(QStringLiteral("价格: 12.00|数量: 3|折扣: 0.85|金额: 30.60"))) << entries[0].toStdString();
        // A size's amount is its quantity times the undiscounted price: 2 x 12 = 24.00, where the
        // discount of 0.85 would give 20.40. The size with quantity 0.0 is left out, but the one
        // without a quantity stays as 0 and ¥0.00, so four sizes give three lines.
        EXPECT_EQ(labelTexts(page.get(), QStringLiteral("billSizeLine")), (QStringList{"黑|M|2|¥24.00", "白|S|0|¥0.00", "蓝|L|2|¥31.00"}));
        // The remark is shown as stored, its two spaces untrimmed.
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("billDetailRemark"))->text(), "  ");
        for (int width : {480, 900, 1300}) {
            page->resize(width, 900);
            QTest::qWait(30);
            saveScreenshot(page.get(), QStringLiteral("wholesale_%1_%2").arg(QLatin1String(c.entity)).arg(width));
        }
        page->resize(600, 900);

        // Both titles fold their blocks; a refresh unfolds every block.
        for (QWidget *name : page->findChildren<QWidget *>(QStringLiteral("billGoodsName")))
            QTest::mouseClick(name, Qt::LeftButton);
        // Folding must take the size lines out of the widget tree, since hidden ones would still
        // be found here.
        ASSERT_TRUE(waitFor([&] { return labelTexts(page.get(), QStringLiteral("billSizeLine")).isEmpty(); }));
        saveScreenshot(page.get(), QStringLiteral("wholesale_%1_folded").arg(QLatin1String(c.entity)));
        page->list()->beginRefresh();
        ASSERT_TRUE(waitFor([&] { return labelTexts(page.get(), QStringLiteral("billSizeLine")).size() == 3; }));
        // The two requests are the start and the refresh, so neither resizing nor folding asked
        // the server again.
        EXPECT_EQ(sandbox().requests(std::string(c.entity) + ".get").size(), 2u);
    }
}

TEST_F(WholesaleViewTest, ScreenshotsOfEveryReportAtThreeWidthsFoldedAndUnfolded)
{
    // One report to draw: its key goes into the route and the screenshot names, make creates the
    // page, and displayItem is the position of the header item that holds the display choice, 3 or
    // 4 depending on the report.
    struct Shot {
        const char *key;
        std::function<ReportListPage *()> make;
        int displayItem;
    };
    const QList<Shot> shots = {
        {"rpt_pf_goods_best_sellers", [] { return static_cast<ReportListPage *>(new RptPfGoodsBestSellersPage()); }, 3},
        {"rpt_pf_goods_unsalable", [] { return static_cast<ReportListPage *>(new RptPfGoodsUnsalablePage()); }, 3},
        {"rpt_pf_goods_psi", [] { return static_cast<ReportListPage *>(new RptPfGoodsPsiPage()); }, 3},
        {"rpt_wholesales_analyse", [] { return static_cast<ReportListPage *>(new RptWholesalesAnalysePage()); }, 4},
        {"rpt_wholesales_bill", [] { return static_cast<ReportListPage *>(new RptWholesalesBillListPage()); }, 4},
        {"rpt_wholesales_return_bill", [] { return static_cast<ReportListPage *>(new RptWholesalesReturnBillListPage()); }, 3},
    };
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.key);
        for (int width : {480, 900, 1300}) {
            // Each width gets a page of its own, owned here, so the unfolding chosen at one width
            // is not left over in the widget used for the next.
            std::unique_ptr<ReportListPage> page(s.make());
            // The month holds the demo's audited bills (8 to 12 December).
            page->setRoute(QStringLiteral("/client_%1_page").arg(QLatin1String(s.key)), Row::parse(R"({"date_type":"month"})"));
            page->resize(width, 760);
            page->show();
            page->onReady();
            settleView(page.get());
            ASSERT_TRUE(waitFor([&] { return cardAt(page.get(), 0) != nullptr; })) // placed once laid out
                << width << " rows " << page->state()->rowCount() << " body " << int(page->shownBody()) << " built " << page->builtCardCount()
                << " toasts " << ui.overlay.toasts().join(QLatin1Char(';')).toStdString();
            // A new page starts folded even after the previous one was switched to the unfolded
            // form.
            EXPECT_TRUE(cardAt(page.get(), 0)->isFolded());
            EXPECT_FALSE(page->footerTexts().isEmpty());
            EXPECT_FALSE(saveScreenshot(page.get(), QStringLiteral("wholesale_%1_%2_folded").arg(QLatin1String(s.key)).arg(width)).isEmpty());
            sandbox().clearRequests();
            choose(page.get(), s.displayItem, 1);
            // The pause gives an unwanted request time to reach the log, which was emptied just
            // before the choice.
            QTest::qWait(60);
            EXPECT_TRUE(sandbox().requests().empty()); // 展开显示 only redraws
            // Changing the display form may rebuild the cards, so the first one is awaited again
            // before its fold is read.
            ASSERT_TRUE(waitFor([&] { return cardAt(page.get(), 0) != nullptr; }));
            EXPECT_FALSE(cardAt(page.get(), 0)->isFolded());
            EXPECT_FALSE(saveScreenshot(page.get(), QStringLiteral("wholesale_%1_%2_unfolded").arg(QLatin1String(s.key)).arg(width)).isEmpty());
        }
    }
}
