// The receivable and payable summaries against the sandbox: nothing asked at opening, the default
// dates, the query body and the company gate, the pickers, a row opening its statement, the cards'
// and footer's texts, and the page in its two display modes.
#include "list/simple_list_fixture.h"
#include "pages/client/report/finance/summary_pages.h"
#include "utils/session/client_config.h"
#include "utils/tasks.h"
#include "widgets/controls/field_text_field.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_page.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include "common/json_text.h"

using testsupport::jsonRow;

namespace {

using namespace listtest;
using testsupport::saveScreenshot;

const QDate kToday(2026, 3, 1);

// The tests' day is the first of March: the default period runs across a month's end.
class SummaryTest : public simplelisttest::SimpleListFixture
{
protected:
    void SetUp() override
    {
        simplelisttest::SimpleListFixture::SetUp();
        m_day.emplace(kToday);
    }
    void TearDown() override
    {
        m_day.reset();
        simplelisttest::SimpleListFixture::TearDown();
    }
    std::optional<testsupport::ScopedToday> m_day;
    Row lastBody(const std::string &method)
    {
        const auto rs = sandbox().requests(method);
        return rs.empty() ? Row() : rs.back().jsonBody();
    }
};

TEST_F(SummaryTest, OpeningAsksNothingButThePermissionsUnlessTheRouteSaysAutoReload)
{
    struct Case {
        const char *name;
        SummaryDecl decl;
        Row args;
        QString begin;
        QString end;
        size_t lists;
        QStringList toasts;
    };
    const std::vector<Case> cases{
        {"no arguments: yesterday to today, across a month's end", receivableSumDecl(false), Row::object(), "2026-02-28",
         "2026-03-01", 0, {}},
        {"a begin date only", payableSumDecl(), jsonRow(R"({"begin_date":"2026-01-05"})"), "2026-01-05", "2026-03-01", 0, {}},
        {"auto_reload with both dates", receivableSumDecl(false),
         jsonRow(R"({"begin_date":"2026-01-01","end_date":"2026-01-31","auto_reload":true})"), "2026-01-01", "2026-01-31", 1, {}},
        {"auto_reload in the company variant without a company", receivableSumDecl(true), jsonRow(R"({"auto_reload":true})"),
         "2026-02-28", "2026-03-01", 0, {QStringLiteral("请选择公司后查询")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearRequests();
        ui.overlay.clear();
        SummaryPageState state(c.decl);
        startAndWait(state, c.args);
        EXPECT_EQ(state.beginField()->text(), c.begin);
        EXPECT_EQ(state.endField()->text(), c.end);
        EXPECT_EQ(sandbox().requests(toStd(c.decl.entity) + ".list").size(), c.lists);
        // Only look-ups besides the list (the permission map, kept per app once fetched).
        for (const auto &r : sandbox().requests()) {
            if (r.server == sandbox::Server::Client && r.method != toStd(c.decl.entity) + ".list") {
                EXPECT_TRUE(r.method == "app_user_perm.get" || r.method == "option_setting.get") << r.method;
            }
        }
        EXPECT_EQ(ui.overlay.toasts(), c.toasts);
        state.dispose();
    }
}

TEST_F(SummaryTest, QueryBodiesCarryThePickedPartiesAndDates)
{
    struct Case {
        const char *name;
        SummaryDecl decl;
        std::optional<Row> company; // scripted answer of the company picker (company variant)
        std::optional<Row> party;   // of the party picker; none: left without a choice
        Row filter;
        int rows;
    };
    const std::vector<Case> cases{
        // The customers that owed money on those days (宁波潮流前线 and the shops owed nothing before
        // their December bills); the company's one.
        {"all customers", receivableSumDecl(false), std::nullopt, std::nullopt,
         jsonRow(R"({"company_id":"","customer_id":"","billdate_begin":"2026-02-28","billdate_end":"2026-03-01","keywords":""})"), 4},
        {"one customer", receivableSumDecl(false), std::nullopt, jsonRow(R"({"id":"1","name":"杭州衣尚服饰店","abbrev":"衣尚"})"),
         jsonRow(R"({"company_id":"","customer_id":"1","billdate_begin":"2026-02-28","billdate_end":"2026-03-01","keywords":""})"), 1},
        {"a company, no customer", receivableSumDecl(true), jsonRow(R"({"id":"1","name":"杭州衣尚服饰有限公司"})"), std::nullopt,
         jsonRow(R"({"company_id":"1","customer_id":"","billdate_begin":"2026-02-28","billdate_end":"2026-03-01","keywords":""})"), 1},
        {"one supplier", payableSumDecl(), std::nullopt, jsonRow(R"({"id":"1","name":"广州华纺制衣厂"})"),
         jsonRow(R"({"supplier_id":"1","billdate_begin":"2026-02-28","billdate_end":"2026-03-01","keywords":""})"), 1},
    };
    const std::vector<std::string> keys{"filter", "limit", "offset", "reset", "rpttag", "nocolumns",
                                        "from", "orderby", "outfields", "app_id"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearRequests();
        nav.clear();
        SummaryPageState state(c.decl);
        startAndWait(state);
        if (c.decl.company) {
            nav.scriptResult(c.company);
            testsupport::runTask(state.pickCompany());
        }
        nav.scriptResult(c.party);
        testsupport::runTask(state.pickParty());
        // The pickers: single choice, the held id as the selection, only enabled records.
        for (const auto &call : nav.calls()) {
            EXPECT_EQ(call.args["openType"], 1);
            EXPECT_EQ(call.args["selectType"], 1);
            EXPECT_EQ(call.args["selectedItems"], Row::array());
            EXPECT_EQ(call.args["filter"], jsonRow(R"({"state":1})"));
        }
        EXPECT_EQ(nav.calls().back().route, c.decl.partyRoute);
        testsupport::runTask(state.reloadWithOverlay());
        const Row body = lastBody(toStd(c.decl.entity) + ".list");
        std::vector<std::string> got;
        for (auto it = body.begin(); it != body.end(); ++it)
            got.push_back(it.key());
        EXPECT_EQ(got, keys);
        EXPECT_EQ(body["filter"], c.filter);
        EXPECT_EQ(body["app_id"], toStd(c.decl.entity));
        EXPECT_EQ(body["outfields"], Row::array());
        EXPECT_EQ(state.rowCount(), c.rows);
        EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(';').toStdString();
        state.dispose();
    }
}

TEST_F(SummaryTest, CompanyGateRefusesBeforeAnythingIsClearedAndClearingAPartyAsksForAllAgain)
{
    SummaryPageState state(receivableSumDecl(true));
    startAndWait(state);
    nav.scriptResult(jsonRow(R"({"id":"1","name":"杭州衣尚服饰有限公司"})"));
    testsupport::runTask(state.pickCompany());
    testsupport::runTask(state.reloadWithOverlay());
    ASSERT_EQ(state.rowCount(), 1);
    const size_t sent = sandbox().requests("rpt_receivable_sum.list").size();
    // Emptying the company: "查询" is refused and the rows shown stay.
    state.clearCompany();
    EXPECT_EQ(state.companyField()->text(), QString());
    testsupport::runTask(state.reloadWithOverlay());
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("请选择公司后查询")});
    EXPECT_EQ(sandbox().requests("rpt_receivable_sum.list").size(), sent);
    EXPECT_EQ(state.rowCount(), 1);
    EXPECT_FALSE(state.isLoading());
    state.dispose();

    // A supplier chosen and then emptied: the next query covers all suppliers; a record without
    // a name leaves the field empty while the id is kept.
    SummaryPageState payable(payableSumDecl());
    startAndWait(payable);
    nav.scriptResult(jsonRow(R"({"id":"2"})"));
    testsupport::runTask(payable.pickParty());
    EXPECT_EQ(payable.partyField()->text(), QString());
    EXPECT_EQ(payable.partyId(), QStringLiteral("2"));
    payable.clearParty();
    testsupport::runTask(payable.reloadWithOverlay());
    EXPECT_EQ(lastBody("rpt_payable_sum.list")["filter"]["supplier_id"], "");
    // 广州华纺制衣厂, 杭州锦程服饰 and 东莞牛仔工坊 were owed money then; 绍兴柯桥面料行 never was.
    EXPECT_EQ(payable.rowCount(), 3);
    payable.dispose();
}

TEST_F(SummaryTest, CustomerPickerShowsTheAbbrevWhenTheConfigurationSaysSo)
{
    struct Case {
        bool abbrevAsName;
        Row customer;
        QString shown;
    };
    const std::vector<Case> cases{
        {true, jsonRow(R"({"id":"2","name":"宁波潮流前线","abbrev":"宁波"})"), QStringLiteral("宁波")},
        {true, jsonRow(R"({"id":"2","name":"宁波潮流前线","abbrev":""})"), QStringLiteral("宁波潮流前线")},
        {false, jsonRow(R"({"id":"2","name":"宁波潮流前线","abbrev":"宁波"})"), QStringLiteral("宁波潮流前线")},
    };
    for (const Case &c : cases) {
        ClientConfig::customerAbbrevAsName = c.abbrevAsName;
        SummaryPageState state(receivableSumDecl(false));
        nav.scriptResult(c.customer);
        testsupport::runTask(state.pickParty());
        EXPECT_EQ(state.partyField()->text(), c.shown);
    }
    ClientConfig::customerAbbrevAsName = false;
}

TEST_F(SummaryTest, ARowOpensItsStatementOnTheSummarysDates)
{
    struct Case {
        SummaryDecl decl;
        const char *row;
        const char *route;
        Row args;
    };
    const std::vector<Case> cases{
        {receivableSumDecl(false), R"({"customer_id":"3","customer_code":"K3","customer_name":"广州白马档口"})",
         "/client_receivable_check",
         jsonRow(R"({"company_id":"","company_name":"","customer_id":"3","customer_name":"广州白马档口","date_filter_type":4,
                   "date_begin":"2026-02-28","date_end":"2026-03-01"})")},
        {receivableSumDecl(true), R"({"customer_id":"1","customer_name":"杭州衣尚服饰店"})", "/client_company_receivable_check",
         jsonRow(R"({"company_id":"1","company_name":"杭州衣尚服饰有限公司","customer_id":"1","customer_name":"杭州衣尚服饰店",
                   "date_filter_type":4,"date_begin":"2026-02-28","date_end":"2026-03-01"})")},
        {payableSumDecl(), R"({"supplier_id":"2","supplier_code":"G2","supplier_name":"苏州锦绣丝绸"})", "/client_payable_check",
         jsonRow(R"({"supplier_id":"2","supplier_name":"苏州锦绣丝绸","date_filter_type":4,"date_begin":"2026-02-28",
                   "date_end":"2026-03-01"})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        nav.clear();
        SummaryPageState state(c.decl);
        startAndWait(state);
        if (c.decl.company) {
            nav.scriptResult(jsonRow(R"({"id":"1","name":"杭州衣尚服饰有限公司"})"));
            testsupport::runTask(state.pickCompany());
            nav.clear();
        }
        // The statement covers what the query showed.
        testsupport::runTask(state.reloadWithOverlay());
        testsupport::runTask(state.gotoDetail(QString(), jsonRow(c.row)));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, QString::fromLatin1(c.route));
        EXPECT_EQ(nav.calls()[0].args, c.args);
        state.dispose();
    }
}

TEST_F(SummaryTest, CardAndFooterTexts)
{
    SummaryPageState state(receivableSumDecl(false));
    using Lines = QList<QPair<QString, QString>>;
    // Amounts as received, 0 when absent; day counts empty when absent.
    EXPECT_EQ(state.cardTexts(jsonRow(R"({"current_amount":4740.5,"received_amount":0,"end_amount":"4740.50","nonreceipt_days":9})")),
              (Lines{{"上期应收:0", "本期应收:4740.5"}, {"本期回款:0", "累计应收:4740.50"}, {"未拿货天数:", "未回款天数:9"}}));
    EXPECT_EQ(state.itemTitle(jsonRow(R"({"customer_code":"K1","customer_name":"甲"})")), QStringLiteral("K1 甲"));
    SummaryPageState payable(payableSumDecl());
    EXPECT_EQ(payable.cardTexts(jsonRow(R"({"begin_amount":1,"paid_amount":2})")),
              (Lines{{"上期应付:1", "本期应付:0"}, {"本期付款:2", "累计应付:0"}}));
    // No rows: no footer; then the count and the two totals with separators.
    EXPECT_TRUE(state.footerTexts().isEmpty());
    startAndWait(state, jsonRow(R"({"auto_reload":true})"));
    // On 1 March no bill falls in the two days; each customer owed what she owes now less what
    // her December bills left owed: 14489 (杭州衣尚服饰店), 25600, 3500 and 8800 - (2259 - 1000)
    // = 7541 (南京紫金服饰, before XS0004); 宁波潮流前线 (40 less XS0002's 2091 - 2051) and the
    // shop 解放路店 (936 less XS0003's 1416 + 20 - 500) owed nothing and are not listed.
    EXPECT_EQ(state.footerTexts(), (QStringList{"记录数: 4", "本期应收:0", "累计应收:51,130"}));
    state.dispose();
}

TEST_F(SummaryTest, PageShowsItsFieldsAndSwitchesBetweenTableAndCards)
{
    struct Case {
        SummaryDecl decl;
        int width;
        ListPage::Body first;
    };
    const std::vector<Case> cases{
        {receivableSumDecl(true), 420, ListPage::Body::Cards},
        {receivableSumDecl(false), 1000, ListPage::Body::Grid},
        {payableSumDecl(), 1300, ListPage::Body::Grid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        nav.clear();
        sandbox().clearRequests();
        std::unique_ptr<ListPage> page(makeSummaryPage(c.decl));
        page->setRoute(c.decl.route, Row::object());
        page->resize(c.width, 720);
        page->show();
        page->onReady();
        ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
        testsupport::spin(100);
        // Nothing asked, no switch before rows, the labelled fields in their order.
        EXPECT_TRUE(sandbox().requests(toStd(c.decl.entity) + ".list").empty());
        EXPECT_EQ(page->findChild<QToolButton *>(QStringLiteral("summaryMode")), nullptr);
        QStringList labels;
        for (FieldTextField *f : page->findChildren<FieldTextField *>())
            labels << f->label()->text();
        QStringList expected;
        if (c.decl.company)
            expected << QStringLiteral("公司");
        expected << c.decl.partyLabel << QStringLiteral("开始日期") << QStringLiteral("截止日期");
        EXPECT_EQ(labels, expected);
        if (c.decl.company) {
            // The company picked through its field, as a person would.
            nav.scriptResult(jsonRow(R"({"id":"1","name":"杭州衣尚服饰有限公司"})"));
            auto *company = page->findChild<FieldTextField *>(QStringLiteral("summaryField_公司"));
            ASSERT_NE(company, nullptr);
            QTest::mouseClick(company->lineEdit(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
            EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/company_list"));
            ASSERT_TRUE(waitFor([&] { return company->lineEdit()->text() == QStringLiteral("杭州衣尚服饰有限公司"); }));
        }
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("summaryQuery")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() > 0 && !page->state()->isLoading(); }));
        testsupport::spin(150);
        EXPECT_EQ(page->shownBody(), c.first);
        saveScreenshot(page.get(), QStringLiteral("summary_%1_%2").arg(c.decl.entity).arg(c.width));
        auto *mode = page->findChild<QToolButton *>(QStringLiteral("summaryMode"));
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->text(), c.first == ListPage::Body::Grid ? QStringLiteral("卡片样式") : QStringLiteral("表格样式"));
        QTest::mouseClick(mode, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return page->shownBody() != c.first; }));
        // The footer built for the other body; the old one's labels go at the next turns.
        const auto footerTexts = [&] {
            QStringList texts;
            for (QLabel *l : page->findChildren<QLabel *>(QStringLiteral("summaryFooterItem")))
                texts << l->text();
            return texts;
        };
        waitFor([&] { return footerTexts().size() == 3; });
        saveScreenshot(page.get(), QStringLiteral("summary_%1_%2_switched").arg(c.decl.entity).arg(c.width));
        const QStringList footer = footerTexts();
        ASSERT_EQ(footer.size(), 3) << footer.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(footer[0].startsWith(QStringLiteral("记录数: ")));
        page->close();
        testsupport::spin(50);
    }
}

} // namespace

namespace {

// "清空数据" from a summary field's context menu, as a person clears it.
void clearField(ListPage *page, const QString &label)
{
    auto *field = page->findChild<FieldTextField *>(QStringLiteral("summaryField_") + label);
    ASSERT_NE(field, nullptr);
    QLineEdit *edit = field->lineEdit();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, edit->rect().center(), edit->mapToGlobal(edit->rect().center()));
    QApplication::sendEvent(edit, &menu);
    QMenu *popup = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 3000));
    QAction *clear = popup->findChild<QAction *>(QStringLiteral("clearData"));
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    popup->close();
    QCoreApplication::processEvents();
}

TEST_F(SummaryTest, ClearedDatesLeaveTheWireAndTheStatementCoversWhatTheSummaryShows)
{
    const SummaryDecl decl = receivableSumDecl(false);
    std::unique_ptr<ListPage> page(makeSummaryPage(decl));
    page->setRoute(decl.route, jsonRow(R"({"begin_date":"2026-01-01","end_date":"2026-01-31"})"));
    page->resize(420, 720);
    page->show();
    page->onReady();
    ASSERT_TRUE(waitFor([&] { return !page->state()->isLoading(); }));
    testsupport::spin(100);
    auto query = [&] {
        sandbox().clearRequests();
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("summaryQuery")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->state()->rowCount() > 0 && !page->state()->isLoading(); }));
        testsupport::spin(150);
    };
    auto tapFirstRow = [&]() -> Row {
        nav.clear();
        ListCard *card = page->card(0);
        EXPECT_NE(card, nullptr);
        if (!card)
            return Row();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
        EXPECT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        return nav.calls().empty() ? Row() : nav.calls()[0].args;
    };

    // The begin date cleared: the summary runs from the start, and no empty date is sent.
    clearField(page.get(), QStringLiteral("开始日期"));
    query();
    Row filter = lastBody(toStd(decl.entity) + ".list")["filter"];
    EXPECT_FALSE(filter.contains("billdate_begin")) << filter.dump();
    EXPECT_EQ(filter["billdate_end"], "2026-01-31");
    Row opened = tapFirstRow();
    EXPECT_EQ(opened["date_filter_type"], 4) << opened.dump();
    EXPECT_EQ(opened["date_begin"], "1900-01-01");
    EXPECT_EQ(opened["date_end"], "2026-01-31");

    // A field changed after the query does not change what the shown rows' statement covers.
    clearField(page.get(), QStringLiteral("截止日期"));
    opened = tapFirstRow();
    EXPECT_EQ(opened["date_begin"], "1900-01-01");
    EXPECT_EQ(opened["date_end"], "2026-01-31");

    // Both cleared and asked: every date, on the wire and in the statement.
    query();
    filter = lastBody(toStd(decl.entity) + ".list")["filter"];
    EXPECT_FALSE(filter.contains("billdate_begin")) << filter.dump();
    EXPECT_FALSE(filter.contains("billdate_end")) << filter.dump();
    opened = tapFirstRow();
    EXPECT_EQ(opened["date_filter_type"], -1) << opened.dump();
    EXPECT_FALSE(opened.contains("date_begin"));
    EXPECT_FALSE(opened.contains("date_end"));
    page->close();
}

} // namespace
