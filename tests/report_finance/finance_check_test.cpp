// The statements: the pure date window, the party gate and the list bodies on the wire, the
// bars, row taps, the statement switch, paging across a changed query, and the export.
#include "common/recording_navigator.h"
#include "common/dialog_checks.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/test_support.h"
#include "pages/client/report/finance/finance_check_pages.h"
#include "utils/list/date_range_util.h"
#include "utils/messages/progress_dialog.h"
#include "utils/platform/file_opener.h"
#include "utils/session/client_config.h"
#include "utils/tasks.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/dropdown_header_widget.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"
#include "widgets/messages/widget_progress_dialog.h"
#include "utils/clock.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using namespace FinanceCheckDates;

// ---------------------------------------------------------------- the date window (pure)

TEST(FinanceCheckDates, WindowsRollOverTheCalendar)
{
    // One row per calendar edge: labels holds the three cell texts expected from left to right,
    // while begin and end are the dates the query is expected to carry for that same window.
    struct Case {
        const char *what;
        int kind;
        QDate today;
        QStringList labels;
        QString begin;
        QString end;
    };
    // In each row the begin and end dates belong to the middle label. For the week row, 2024-05-05
    // is a Sunday, so its week began on Monday 2024-04-29; the cells are that week with the ones
    // starting on 04-22 and 05-06 around it.
    const std::vector<Case> cases = {
        {"month in January", Month, QDate(2024, 1, 15), {"2023.12", "2024.01", "2024.02"}, "2024-01-01", "2024-01-31"},
        {"month in December", Month, QDate(2024, 12, 31), {"2024.11", "2024.12", "2025.01"}, "2024-12-01", "2024-12-31"},
        {"month of a leap February", Month, QDate(2024, 2, 10), {"2024.01", "2024.02", "2024.03"}, "2024-02-01", "2024-02-29"},
        {"week on a Sunday starts on the Monday before", Week, QDate(2024, 5, 5),
         {"2024.04.22-04.28", "2024.04.29-05.05", "2024.05.06-05.12"}, "2024-04-29", "2024-05-05"},
        {"week on a Monday", Week, QDate(2024, 4, 29),
         {"2024.04.22-04.28", "2024.04.29-05.05", "2024.05.06-05.12"}, "2024-04-29", "2024-05-05"},
        {"today on a month's first day", Today, QDate(2024, 3, 1), {"2024.02.29", "2024.03.01", "2024.03.02"}, "2024-03-01",
         "2024-03-01"},
        {"today on New Year's day", Today, QDate(2025, 1, 1), {"2024.12.31", "2025.01.01", "2025.01.02"}, "2025-01-01",
         "2025-01-01"},
        {"year", Year, QDate(2024, 6, 10), {"2023", "2024", "2025"}, "2024-01-01", "2024-12-31"},
    };
    for (const Case &c : cases) {
        // The window is built once and handed to both functions, so the labels and the query dates
        // are proved to come from the same periods. For Month on 2024-01-15 the periods are
        // December, January and February, and the range taken is January, the middle one.
        const QList<Period> w = window(c.kind, c.today);
        QStringList labels;
        for (const Period &p : w)
            labels << cellLabel(c.kind, p);
        EXPECT_EQ(labels, c.labels) << c.what;
        const auto range = queryRange(c.kind, w);
        // This must be an ASSERT: the next lines dereference the optional, which is undefined
        // behaviour when it holds no range.
        ASSERT_TRUE(range.has_value()) << c.what;
        EXPECT_EQ(range->begin.toString("yyyy-MM-dd"), c.begin) << c.what;
        EXPECT_EQ(range->end.toString("yyyy-MM-dd"), c.end) << c.what;
    }
    // 全部 has no window and no dates; a custom range needs both of its dates.
    EXPECT_TRUE(window(All, QDate(2024, 1, 1)).isEmpty());
    EXPECT_FALSE(queryRange(All, {}).has_value());
    // The second QDate() is an invalid date, standing for an end that was not chosen. With only
    // one bound there is no range at all, rather than a half-open one.
    EXPECT_FALSE(queryRange(Custom, {Period{QDate(2024, 1, 1), QDate()}}).has_value());
    EXPECT_EQ(cellLabel(Custom, {QDate(2024, 1, 2), QDate(2024, 2, 3)}), "2024.01.02 - 2024.02.03");
    // The label follows the same rule as the range: with one date invalid the cell text is blank
    // instead of showing half a range.
    EXPECT_EQ(cellLabel(Custom, {QDate(2024, 1, 2), QDate()}), "");
    // Numbers outside their range roll over.
    EXPECT_EQ(ymd(2024, 0, 1), QDate(2023, 12, 1));
    EXPECT_EQ(ymd(2024, 13, 1), QDate(2025, 1, 1));
    // Day 0 is the day before the first of the month, so 2024-03-00 is 29 February in this leap
    // year.
    EXPECT_EQ(ymd(2024, 3, 0), QDate(2024, 2, 29));
    // Month 0 is December of the year before, so counting on down, month -11 of 2024 lies eleven
    // months before December 2023, which is January 2023.
    EXPECT_EQ(ymd(2024, -11, 1), QDate(2023, 1, 1));
}

TEST(FinanceCheckDates, AmountsHaveTwoDecimalsWithoutGrouping)
{
    EXPECT_EQ(FinanceCheckStateMixin::amountText(Row(12.5)), "12.50");
    EXPECT_EQ(FinanceCheckStateMixin::amountText(Row(1234567)), "1234567.00");
    // 0.125 is exact in binary, so this is a true tie. The expected -0.13 rounds it away from
    // zero; rounding ties to the even digit would give -0.12.
    EXPECT_EQ(FinanceCheckStateMixin::amountText(Row(-0.125)), "-0.13");
    // A null value counts as zero, so a total the server leaves out still shows as an amount.
    EXPECT_EQ(FinanceCheckStateMixin::amountText(Row()), "0.00");
    // An amount may arrive as text; it is read as a number and padded to two decimals like the
    // others.
    EXPECT_EQ(FinanceCheckStateMixin::amountText(Row("3.1")), "3.10");
}

TEST(FinanceCheckDates, SavedNamesAreSafePdfNames)
{
    EXPECT_EQ(FinanceCheckStateMixin::safePdfName("客户对账单.pdf"), "客户对账单.pdf");
    // Only the part after the last slash is kept, so a name with directories in it cannot move the
    // file out of the download folder. The result then gets the .pdf ending it lacks.
    EXPECT_EQ(FinanceCheckStateMixin::safePdfName("../../etc/passwd"), "passwd.pdf");
    // A different ending is not replaced but followed by .pdf, so the file's final extension is
    // the same whatever the server sent.
    EXPECT_EQ(FinanceCheckStateMixin::safePdfName("run.sh"), "run.sh.pdf");
    // The characters ; | and $ each become an underscore while the parentheses stay, and the
    // upper-case ending is recognised as .pdf and written in lower case rather than doubled.
    EXPECT_EQ(FinanceCheckStateMixin::safePdfName("a;b|c$(d).PDF"), "a_b_c_(d).pdf");
    EXPECT_EQ(FinanceCheckStateMixin::safePdfName(""), "download.pdf");
    // Two dots name a directory, not a file, so nothing usable is left and the fallback name takes
    // over, as it does for an empty name.
    EXPECT_EQ(FinanceCheckStateMixin::safePdfName(".."), "download.pdf");
}

// A statement's file is named in the screen's words: the statement's title in place of a name
// that is an identifier of programs; any other name of the server's is kept, made safe.
TEST(FinanceCheckDates, ExportedFilesAreNamedByTheStatementsTitle)
{
    // The suffix stands for the party, the part exported and the period. It goes between the base
    // name and .pdf, so the ending has to be taken off the server's name first and put back last.
    const QString suffix = QStringLiteral("_杭州衣尚服饰店_对账明细_20261201-20261231");
    // server is the name the server proposes, title the statement's title on the screen and file
    // the whole name expected on disk. The rows cover an identifier with and without its ending, a
    // name made for readers, one with a path and a foreign ending, and an identifier with no title
    // to take its place.
    struct Case {
        const char *server;
        const char *title;
        const char *file;
    } cases[] = {
        {"receivable_check_statement.pdf", "客户对账单", "客户对账单_杭州衣尚服饰店_对账明细_20261201-20261231.pdf"},
        {"payable_check_statement", "供应商对账单", "供应商对账单_杭州衣尚服饰店_对账明细_20261201-20261231.pdf"},
        {"对账单2026.pdf", "客户对账单", "对账单2026_杭州衣尚服饰店_对账明细_20261201-20261231.pdf"},
        {"../../evil name?.txt", "客户对账单", "evil name_.txt_杭州衣尚服饰店_对账明细_20261201-20261231.pdf"},
        {"receivable_check_statement.pdf", "", "receivable_check_statement_杭州衣尚服饰店_对账明细_20261201-20261231.pdf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FinanceCheckStateMixin::exportFileName(QString::fromUtf8(c.server), QString::fromUtf8(c.title), suffix),
                  QString::fromUtf8(c.file))
            << c.server;
}

// ---------------------------------------------------------------- pages on the sandbox

namespace {

// Stands in for the system's file opener from construction to destruction, reporting success for
// each path and keeping it. Opening goes through one installed instance, so declare a recorder as
// a local in the test: its destructor takes it out again before the next test runs.
class RecordingOpener : public FileOpener
{
public:
    RecordingOpener() { FileOpener::install(this); }
    ~RecordingOpener() override { FileOpener::install(nullptr); }
    bool open(const QString &path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

// A computer without a PDF viewer: a file cannot be opened, a folder can; what was tried is kept.
class NoViewer : public FileOpener
{
public:
    // The constructor installs the object itself, so declaring it is enough to make opens fail; it
    // has to stay in scope for as long as an export may still try to open something.
    NoViewer() { FileOpener::install(this); }
    ~NoViewer() override { FileOpener::install(nullptr); }
    bool open(const QString &path) override
    {
        tried << path;
        // isDir() is true only for an existing directory. An export therefore fails on its file
        // and succeeds on the file's folder, which is why the tests expect the file at index 0 of
        // tried and the folder at index 1.
        return QFileInfo(path).isDir();
    }
    QStringList tried;
};

// Records the opening and closing of the download progress as an ordered list that tests can
// compare whole. isOpen tells whether a progress is still standing at the moment of the check.
class RecordingProgress : public ProgressDialog
{
public:
    RecordingProgress() { ProgressDialog::install(this); }
    ~RecordingProgress() override { ProgressDialog::install(nullptr); }
    void open(const QString &text) override
    {
        calls << QStringLiteral("open:") + text;
        isOpen = true;
    }
    // The percentage is kept apart from calls: how many steps a download reports may vary, and
    // logging them there would break the exact comparisons of the open and close sequence.
    void setPercent(int percent) override { lastPercent = percent; }
    void close() override
    {
        calls << QStringLiteral("close");
        isOpen = false;
    }
    QStringList calls;
    // Starts at -1 so that a percentage that was not reported at all can be told from a reported
    // 0.
    int lastPercent = -1;
    bool isOpen = false;
};

// Builds n bills of one party under the key that statement filters by, such as customer_id. For
// party 7 the first row has id 7-1, bill_id XS70001 and amount 1234.50, and the second has amount
// 2469.00. The default date lies in May 2024, the month the fixture's fixed day falls in, so the
// rows match the default period.
Row statementRows(const char *partyKey, const QString &partyId, int n, const char *billType = "销售出货",
                  const char *billDate = "2024-05-03")
{
    Row rows = Row::array();
    for (int i = 1; i <= n; ++i) {
        Row r = Row::object();
        r["id"] = QStringLiteral("%1-%2").arg(partyId).arg(i).toStdString();
        r[partyKey] = partyId.toStdString();
        // The running number is padded with zeros to four digits, so bill 1 of party 7 is XS70001.
        // The row tap test relies on this exact text.
        r["bill_id"] = QStringLiteral("XS%1%2").arg(partyId).arg(i, 4, 10, QLatin1Char('0')).toStdString();
        r["bill_type"] = billType;
        r["bill_date"] = billDate;
        r["amount"] = 1234.5 * i;
        // Only odd rows carry a quantity; even rows lack the key altogether, so the cards are
        // built both with and without one.
        if (i % 2)
            r["quantity"] = i * 3;
        rows.push_back(std::move(r));
    }
    return rows;
}

// Wraps rows in the shape the sandbox server loads: the bills, and beside them the totals with a
// map from bill type to tag colours and route. Only 销售出货 is in that map, so another bill type
// exercises the fallback. The totals are constants and do not depend on the rows passed in.
Row statementEntity(Row rows)
{
    Row e = Row::object();
    e["rows"] = std::move(rows);
    Row ui = Row::object();
    ui["销售出货"] = Row::object({{"tag_color", "#E53935"}, {"tag_text_color", "#E53935"}, {"route_name", "/client_sale_outbound_detail"}});
    // Only three totals are given. end_amount ends in .125 to show rounding, as 1234567.13 on the
    // page, and the item totals left out have to appear as 0.00.
    Row total = Row::object({{"begin_amount", 12500.5}, {"end_amount", 1234567.125}, {"sale_amount", 3}});
    total["ui"] = ui;
    e["extra"] = Row::object({{"total", total}});
    return e;
}

// Returns the keys in the order the object holds them, so comparing with a list checks the order
// on the wire as well as the set of keys, which comparing the names one by one would not.
std::vector<std::string> keysOf(const Row &o)
{
    std::vector<std::string> keys;
    for (const auto &[k, v] : o.items())
        keys.push_back(k);
    return keys;
}

} // namespace

// Opens the statement pages against the sandbox server on a fixed day, with the user interface and
// the navigator replaced by recorders. Tests open a page with open(), act on it through real mouse
// clicks, wait with settle() and then read either the page or the request bodies.
class FinanceCheckTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        // The expected dates of these tests hang on this day: its month is 2024-05-01 to
        // 2024-05-31 and, being a Sunday, it closes the week that began on 2024-04-29.
        Clock::setToday(QDate(2024, 5, 5)); // a Sunday
        FinanceCheckStateMixin::setDownloadDirectory(m_dir.path());
        // This setting is static and outlives a test, so it is put to a known value before each
        // one; the abbreviation test switches it on.
        ClientConfig::customerAbbrevAsName = false;
    }
    void TearDown() override
    {
        // The pages go first, while the sandbox, the fixed day and the download folder they use
        // are still in place. Only then are the process-wide settings put back for other tests.
        m_pages.clear();
        Clock::setToday(testsupport::testDay());
        FinanceCheckStateMixin::setDownloadDirectory({});
        SandboxTest::TearDown();
    }

    // The customer statement of 杭州衣尚服饰店 at 900 px, with a server that names every export
    // alike, as the demo's does.
    ReceivableCheckPage *openExportingStatement()
    {
        // The address is relative, so the page has to complete it with the account set's server.
        // The file name is an identifier, so the saved file takes the statement's title instead.
        sandbox().setConfig("receivable_check.create_file",
                            Row::object({{"http_web_url", "exports/statement.pdf"}, {"file_name", "receivable_check_statement.pdf"}}));
        return open<ReceivableCheckPage>(
            Row::object({{"customer_id", "1"}, {"customer_code", "K0001"}, {"customer_name", "杭州衣尚服饰店"}}), QSize(900, 700));
    }

    // The export menu the page's 导出 opens, once shown; null when none shows.
    static PopupMenuEx *openExportMenu(ReceivableCheckPage *page)
    {
        click(page->exportButton());
        PopupMenuEx *menu = nullptr;
        // The menu is looked for among the top-level widgets because a popup is a window of its
        // own, not part of the page's layout. Polling allows for its showing after the click has
        // returned; on a timeout menu is still null and the caller's ASSERT reports it.
        testsupport::waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<PopupMenuEx *>(w); m && m->isVisible())
                    menu = m;
            return menu != nullptr;
        });
        return menu;
    }

    // Creates a page, gives it its route arguments, shows it and waits for its first load. m_pages
    // owns the page, so the pointer returned is only borrowed and is dangling once m_pages is
    // cleared.
    template<typename P>
    P *open(Row args = Row::object(), QSize size = QSize(600, 800))
    {
        auto *page = new P();
        // Ownership is taken before anything else is done with the page, so it is deleted in
        // TearDown even if the test stops early.
        m_pages.emplace_back(page);
        // The arguments have to be set before onReady(), which starts the first load: the party
        // and the dates they carry decide whether a list is asked for and with which filter.
        page->setRoute(QStringLiteral("/x"), args);
        page->resize(size);
        page->show();
        page->onReady();
        settle(page);
        return page;
    }

    // Waits until the page's state has stopped loading and the loading overlay is gone. An ASSERT
    // in a helper leaves only the helper, so a timeout marks the test failed but the caller goes
    // on. Right after a click the load may not have begun; tests then wait for the request itself
    // before calling this.
    void settle(FinanceCheckPage *page)
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return !page->state()->isLoading() && ui.overlay.isLoadingVisible() == false; }));
        // Runs the event loop a little longer, so that work queued by the finished load, such as
        // laying out the new cards, is done before the test reads the page.
        QTest::qWait(150);
    }

    // Returns the JSON bodies of the requests recorded for one method since the last
    // clearRequests(). Tests use the size as the number of calls and back() as the latest one, so
    // clear the record first when only new calls should count.
    std::vector<Row> bodies(const std::string &method)
    {
        std::vector<Row> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }

    // Sends a real press and release to the middle of the widget, so the test goes through the
    // same event handling as a user and not through a slot called directly.
    static void click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // The date bar's cells as shown, left to right.
    static QStringList dateCellTexts(const FinanceCheckPage *page)
    {
        QStringList cells;
        for (QAbstractButton *b : page->dateCells())
            cells << b->text();
        return cells;
    }

    RecordingUi ui;
    RecordingNavigator nav;
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so any pages left here go before the temporary
    // folder and the recorders above. Keep this one last. It holds base pointers, since the tests
    // open three kinds of page.
    std::vector<std::unique_ptr<FinanceCheckPage>> m_pages;
};

TEST_F(FinanceCheckTest, WithoutAPartyOnlyThePermissionsAreAskedFor)
{
    sandbox().clearRequests();
    // open is a function rather than a ready page, because the page must not be created until the
    // loop has cleared the requests. amounts is the number of balances and item totals together: 2
    // + 3 for the customer statement, and 4 for the company one, whose four are all balances.
    struct Case {
        const char *what;
        std::function<FinanceCheckPage *()> open;
        std::string list;
        std::string permApp;
        QStringList parties;
        int amounts;
    };
    const std::vector<Case> cases = {
        {"customer", [&] { return open<ReceivableCheckPage>(); }, "receivable_check.list", "app_receivable_check", {"点击选择客户"}, 5},
        {"company customer", [&] { return open<CompanyReceivableCheckPage>(); }, "company_receivable_check.list",
         "app_company_receivable_check", {"点击选择客户", "点击选择公司"}, 4},
        {"supplier", [&] { return open<PayableCheckPage>(); }, "payable_check.list", "app_payable_check", {"点击选择供应商"}, 5},
    };
    for (const Case &c : cases) {
        sandbox().clearRequests();
        FinanceCheckPage *page = c.open();
        EXPECT_TRUE(sandbox().requests(c.list).empty()) << c.what;
        const auto perms = bodies("app_user_perm.get");
        // Exactly one request for the rights is allowed, and the next check looks for the
        // statement's own permission name in it, so a page asking with another statement's name
        // fails here.
        ASSERT_EQ(perms.size(), 1u) << c.what;
        EXPECT_EQ(perms[0].dump().find(c.permApp) != std::string::npos, true) << c.what;
        QStringList parties;
        for (QAbstractButton *b : page->partyButtons())
            parties << b->text();
        EXPECT_EQ(parties, c.parties) << c.what;
        QStringList zeros;
        // With nothing loaded each amount shows as 0.00 rather than blank; comparing whole lists
        // checks the number of amounts as well as their texts.
        for (int i = 0; i < c.amounts; ++i)
            zeros << "0.00";
        EXPECT_EQ(page->balanceTexts() + page->itemsTexts(), zeros) << c.what;
        EXPECT_FALSE(page->exportButton()->isVisible()) << c.what;
        EXPECT_TRUE(page->footerText().isEmpty()) << c.what;
        // The month around the fixed Sunday, the current one in the middle.
        EXPECT_EQ(dateCellTexts(page), (QStringList{"2024.04", "2024.05", "2024.06"})) << c.what;
        // Paging without a party ends as "no more" rather than spinning for ever.
        EXPECT_FALSE(testsupport::runTask(page->state()->loadMore())) << c.what;
    }
}

TEST_F(FinanceCheckTest, OpeningWithAPartySendsOneListRequestInTheStatementForm)
{
    // The three bills are dated 2024-05-03, inside the default month, so they survive the date
    // filter the page is expected to send.
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(statementRows("customer_id", "7", 3))));
    sandbox().clearRequests();
    // The code, the name and _fromState are for the page alone. The exact comparison of the filter
    // below fails if any of them leaks into the request.
    Row args = Row::object({{"customer_id", "7"}, {"customer_code", "K7"}, {"customer_name", "七号客户"}, {"_fromState", "x"}});
    ReceivableCheckPage *page = open<ReceivableCheckPage>(args);
    const auto lists = bodies("receivable_check.list");
    ASSERT_EQ(lists.size(), 1u);
    const Row &b = lists[0];
    // This compares the order of the keys too, so adding a field to the request or moving one
    // shows up here.
    EXPECT_EQ(keysOf(b), (std::vector<std::string>{"filter", "limit", "offset", "reset", "rpttag", "nocolumns", "orderby", "extra"}));
    EXPECT_EQ(b["filter"], Row::object({{"customer_id", "7"}, {"date_begin", "2024-05-01"}, {"date_end", "2024-05-31"}}));
    EXPECT_EQ(b["limit"], 20);
    EXPECT_EQ(b["offset"], 0);
    EXPECT_EQ(b["reset"], true);
    EXPECT_EQ(b["rpttag"], "");
    EXPECT_EQ(b["nocolumns"], true);
    EXPECT_EQ(b["orderby"], Row::array());
    EXPECT_EQ(b["extra"], Row::object({{"for_app", true}}));

    EXPECT_EQ(page->partyButtons().at(0)->text(), "K7 七号客户");
    EXPECT_EQ(page->balanceTexts(), (QStringList{"12500.50", "1234567.13"}));
    // Only sale_amount was sent, so the first item total is 3.00 and the two the server left out
    // are zero.
    EXPECT_EQ(page->itemsTexts(), (QStringList{"3.00", "0.00", "0.00"}));
    ASSERT_EQ(page->cards().size(), 3);
    // The second bill's amount is 1234.5 * 2, shown with two decimals and the currency sign.
    EXPECT_EQ(page->cards()[1]->findChild<QLabel *>("cardAmount")->text(), "¥2469.00");
    EXPECT_EQ(page->footerText(), "共3条记录");
    EXPECT_TRUE(page->exportButton()->isVisible());
}

TEST_F(FinanceCheckTest, RouteDatesCountOnlyForTheCustomKind)
{
    // args is what the route brings and dates is the part of the filter that should result; the
    // supplier is added to both in the loop.
    struct Case {
        const char *what;
        Row args;
        Row dates; // the date keys of the filter
    };
    // The numbers used as date_filter_type run from -1 for no dates through 0 today, 1 week, 2
    // month and 3 year to 4 for a custom range. The rows show that dates in the route are believed
    // for kind 4 alone, and only when both are there.
    const std::vector<Case> cases = {
        {"custom range", Row::object({{"date_filter_type", 4}, {"date_begin", "2024-02-03"}, {"date_end", "2024-03-04"}}),
         Row::object({{"date_begin", "2024-02-03"}, {"date_end", "2024-03-04"}})},
        {"month drops the dates", Row::object({{"date_filter_type", 2}, {"date_begin", "2024-02-03"}, {"date_end", "2024-03-04"}}),
         Row::object({{"date_begin", "2024-05-01"}, {"date_end", "2024-05-31"}})},
        {"all sends no dates", Row::object({{"date_filter_type", -1}}), Row::object()},
        {"today", Row::object({{"date_filter_type", 0}}), Row::object({{"date_begin", "2024-05-05"}, {"date_end", "2024-05-05"}})},
        {"week of the Sunday", Row::object({{"date_filter_type", 1}}), Row::object({{"date_begin", "2024-04-29"}, {"date_end", "2024-05-05"}})},
        {"year", Row::object({{"date_filter_type", 3}}), Row::object({{"date_begin", "2024-01-01"}, {"date_end", "2024-12-31"}})},
        {"custom without its end date opens on the month", Row::object({{"date_filter_type", 4}, {"date_begin", "2024-02-03"}}),
         Row::object({{"date_begin", "2024-05-01"}, {"date_end", "2024-05-31"}})},
    };
    for (const Case &c : cases) {
        sandbox().clearRequests();
        Row args = c.args;
        args["supplier_id"] = "1";
        args["supplier_name"] = "华纺";
        PayableCheckPage *page = open<PayableCheckPage>(args);
        const auto lists = bodies("payable_check.list");
        ASSERT_EQ(lists.size(), 1u) << c.what;
        // The expected filter starts with the supplier and takes only the date keys of the case.
        // For the kind without dates it stays at the supplier alone, so a blank date_begin sent by
        // mistake would fail the comparison.
        Row expected = Row::object({{"supplier_id", "1"}});
        for (const auto &[k, v] : c.dates.items())
            expected[k] = v;
        EXPECT_EQ(lists[0]["filter"], expected) << c.what;
        // No code was passed: a blank before the name.
        EXPECT_EQ(page->partyButtons().at(0)->text(), " 华纺") << c.what;
    }
}

TEST_F(FinanceCheckTest, TheCompanyStatementLoadsOnlyWithBothParties)
{
    // The customer's two bills in company 3.
    Row rows = statementRows("customer_id", "2", 2);
    // The rows need the company's id as well, because the statement filters by both parties;
    // without it the list would not match company 3.
    for (auto &r : rows)
        r["company_id"] = "3";
    ASSERT_TRUE(sandbox().loadEntity("company_receivable_check", statementEntity(rows)));
    sandbox().clearRequests();
    CompanyReceivableCheckPage *page = open<CompanyReceivableCheckPage>(Row::object({{"customer_id", "2"}, {"customer_name", "潮流"}}));
    // One party of the two is not enough: no list may be asked for until the company is chosen
    // too, and the export stays hidden as there is nothing to export yet.
    EXPECT_TRUE(sandbox().requests("company_receivable_check.list").empty());
    EXPECT_FALSE(page->exportButton()->isVisible());
    // The company is at the left of the bar; its picker gets the enabled filter.
    QAbstractButton *companyButton = page->partyButtons().at(1);
    EXPECT_LT(companyButton->mapTo(page, QPoint()).x(), page->partyButtons().at(0)->mapTo(page, QPoint()).x());
    // The result is scripted before the click, because the picker's route is answered by the
    // recording navigator as soon as the page pushes it.
    nav.scriptResult(Row::object({{"id", "3"}, {"code", "C003"}, {"name", "鹿城童装"}}));
    click(companyButton);
    // Waiting for the request comes before settle(): straight after the click the page may not be
    // loading yet, and settle() alone could return on that idle state.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().requests("company_receivable_check.list").size() == 1; }));
    settle(page);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/company_list");
    // No company is held yet, so selectedItems is empty; once a party is held its id is passed
    // there, as the abbreviation test shows for a customer.
    EXPECT_EQ(nav.calls().back().args, Row::object({{"openType", 1}, {"selectedItems", Row::array()}, {"filter", Row::object({{"state", 1}})}}));
    const Row body = bodies("company_receivable_check.list").at(0);
    // Both parties come first, the customer before the company, and then the dates, although on
    // the bar the company stands to the left.
    EXPECT_EQ(keysOf(body["filter"]), (std::vector<std::string>{"customer_id", "company_id", "date_begin", "date_end"}));
    EXPECT_EQ(body["filter"]["company_id"], "3");
    EXPECT_EQ(page->cards().size(), 2);
    EXPECT_EQ(companyButton->text(), "C003 鹿城童装");
    EXPECT_EQ(page->balanceTexts().size(), 4);
    EXPECT_TRUE(page->exportButton()->isVisible());
    // No statement switch: the plain title.
    EXPECT_EQ(page->appBar()->titleWidget(), nullptr);
    EXPECT_EQ(page->title(), "公司客户对账单");
}

TEST_F(FinanceCheckTest, PickingACustomerUsesTheAbbreviationWhenConfigured)
{
    // Switched on before the page is opened, so that it holds both while the page is built and
    // when the picked customer is read.
    ClientConfig::customerAbbrevAsName = true;
    ReceivableCheckPage *page = open<ReceivableCheckPage>();
    sandbox().clearRequests();
    // The customer has both a full name and an abbreviation, with different texts, so the button
    // shows which of the two was used.
    nav.scriptResult(Row::object({{"id", "9"}, {"code", "K9"}, {"name", "全称"}, {"abbrev", "简称"}}));
    click(page->partyButtons().at(0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().requests("receivable_check.list").size() == 1; }));
    settle(page);
    EXPECT_EQ(nav.calls().back().route, "/customer_list");
    EXPECT_EQ(nav.calls().back().args["filter"],
              Row::object({{"state", 1}, {"opn_modes", Row::array({"加盟", "代理", "批发"})}}));
    EXPECT_EQ(page->partyButtons().at(0)->text(), "K9 简称");
    // The picker closed without a choice changes nothing and asks nothing.
    sandbox().clearRequests();
    click(page->partyButtons().at(0));
    // Nothing is expected to happen, so there is no condition to wait for; a fixed wait gives an
    // unwanted request time to show up.
    QTest::qWait(100);
    EXPECT_TRUE(sandbox().requests("receivable_check.list").empty());
    // The customer chosen before is handed to the picker as the current selection.
    EXPECT_EQ(nav.calls().back().args["selectedItems"], Row::array({"9"}));
    EXPECT_EQ(page->partyButtons().at(0)->text(), "K9 简称");
    ClientConfig::customerAbbrevAsName = false;
}

TEST_F(FinanceCheckTest, RowTapsOpenTheRouteOfTheirBillType)
{
    Row rows = statementRows("customer_id", "7", 1);
    // Both calls build a first bill, so the two rows would share the bill id XS70001. The next
    // line renames the second one, so that a tap on the wrong card could not pass unnoticed.
    rows.push_back(statementRows("customer_id", "7", 1, "未知单据")[0]);
    rows[1]["bill_id"] = "ZZ1";
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(rows)));
    ReceivableCheckPage *page = open<ReceivableCheckPage>(Row::object({{"customer_id", "7"}}));
    ASSERT_EQ(page->cards().size(), 2);
    nav.clear();
    click(page->cards()[0]);
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_sale_outbound_detail");
    // The detail page is given the bill's id, XS70001, and not the statement row's own id, which
    // is 7-1.
    EXPECT_EQ(nav.calls()[0].args, Row::object({{"id", "XS70001"}}));
    // A bill type the server's ui map lacks: a blue tag and a tap that does nothing.
    click(page->cards()[1]);
    // The count is still the one from the first tap, so the second tap pushed nothing.
    EXPECT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(page->state()->tagColor("未知单据"), QColor(Qt::blue));
    EXPECT_EQ(page->state()->tagColor("销售出货"), QColor("#E53935"));
}

TEST_F(FinanceCheckTest, TheStatementSwitchReplacesThePage)
{
    ReceivableCheckPage *page = open<ReceivableCheckPage>();
    auto *dropdown = qobject_cast<DropdownHeaderWidget *>(page->appBar()->titleWidget());
    // The cast gives null when the title is not a dropdown; the test has to stop here since the
    // pointer is used next.
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->titleText(), "客户对账单");
    // Its own entry does nothing.
    click(dropdown);
    ASSERT_NE(ChoiceMenu::current(), nullptr);
    click(ChoiceMenu::current()->rows().at(0));
    EXPECT_TRUE(nav.calls().empty());
    click(dropdown);
    ASSERT_NE(ChoiceMenu::current(), nullptr);
    click(ChoiceMenu::current()->rows().at(1));
    ASSERT_EQ(nav.calls().size(), 1u);
    // The kind of call matters: a replacement leaves no customer statement under the supplier one,
    // so going back does not pass through it.
    EXPECT_EQ(nav.calls()[0].kind, "pushReplacement");
    EXPECT_EQ(nav.calls()[0].route, "/client_payable_check");
    EXPECT_EQ(nav.calls()[0].args, Row::object());
}

TEST_F(FinanceCheckTest, ALoadMoreOfAnOlderPartyIsDropped)
{
    // With pages of 20, 45 bills make pages of 20, 20 and 5. Both customers get the same number,
    // so only the customer_id of the rows can tell whose page was shown.
    Row rows = statementRows("customer_id", "7", 45);
    for (Row &r : statementRows("customer_id", "8", 45))
        rows.push_back(r);
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(rows)));
    ReceivableCheckPage *page = open<ReceivableCheckPage>(Row::object({{"customer_id", "7"}}));
    ASSERT_EQ(page->state()->dataList().size(), 20u);
    EXPECT_EQ(page->loadMoreState(), "more");

    // The next page travels slowly; meanwhile another customer is picked.
    sandbox::Fault slow;
    slow.delayMs = 400;
    // Only one request is delayed, the next page of customer 7. The list of customer 8 asked for
    // afterwards is answered at once and so overtakes it.
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "receivable_check.list", slow);
    // Stays empty if loadMore() throws, so that the check further down can tell a thrown error
    // from a returned value.
    std::optional<bool> more;
    std::exception_ptr error;
    QEventLoop loop;
    bool done = false;
    // The coroutine refers to the locals around it, so the test must not leave before done is set;
    // that is also why an exception is caught and kept here instead of leaving the detached task.
    auto task = [&]() -> QCoro::Task<void> {
        try {
            more = co_await page->state()->loadMore();
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    Tasks::detach(task());
    // Lets the slow request leave before the customer is changed. Without this pause the page
    // asked for might already belong to the new customer and nothing would be overtaken.
    QTest::qWait(50);
    nav.scriptResult(Row::object({{"id", "8"}, {"code", "K8"}, {"name", "八"}}));
    click(page->partyButtons().at(0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    settle(page);
    ASSERT_EQ(page->state()->dataList().size(), 20u);
    for (const Row &r : page->state()->dataList())
        EXPECT_EQ(rowText(r, "customer_id"), "8");
    // Either ending of the overtaken call is accepted: a returned false, or an exception. Only a
    // true with no error fails, since that would claim the old page was added.
    EXPECT_FALSE(more.value_or(true) && !error);

    // Paging the new customer appends its next page and ends when all are held.
    page->requestMore();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->state()->dataList().size() == 40u; }));
    QTest::qWait(150);
    // 40 of the 45 bills are held, so there is still a page to come; the next one brings 5 and
    // ends the list.
    EXPECT_EQ(page->loadMoreState(), "more");
    page->requestMore();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->state()->dataList().size() == 45u; }));
    QTest::qWait(150);
    EXPECT_EQ(page->loadMoreState(), "noMore");
    EXPECT_EQ(page->cardRowCount(), 45);
    const auto lists = bodies("receivable_check.list");
    // The offset is the number of rows already held, and reset is false because the page continues
    // the result that the first request opened.
    EXPECT_EQ(lists.back()["offset"], 40);
    EXPECT_EQ(lists.back()["reset"], false);
}

// With a small page size the first page of a statement does not fill a tall window, which then has
// nothing to scroll: the statement asks for the next pages by itself until every bill is shown.
TEST_F(FinanceCheckTest, AStatementWhoseFirstPageDoesNotFillTheViewLoadsTheRestByItself)
{
    sandbox().setOption("default_perpage_record_count", "5");
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(statementRows("customer_id", "7", 7))));
    sandbox().clearRequests();
    ReceivableCheckPage *page = open<ReceivableCheckPage>(Row::object({{"customer_id", "7"}}), QSize(600, 1000));
    // The page size is 5 and there are 7 bills, so the rest takes one further request, which
    // brings 2. Both conditions are awaited, as the rows and the load-more line need not change at
    // the same moment.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->state()->dataList().size() == 7u && page->loadMoreState() == "noMore"; }))
        << page->state()->dataList().size() << " " << page->loadMoreState().toStdString();
    EXPECT_EQ(page->cardRowCount(), 7);
    QLabel *more = page->listArea()->findChild<QLabel *>(QStringLiteral("loadMore"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("没有更多数据了"));
    std::vector<int> offsets;
    for (const Row &b : bodies("receivable_check.list"))
        offsets.push_back(b.value("offset", -1));
    EXPECT_EQ(offsets, (std::vector<int>{0, 5}));
    // Every card is in the view, the last one above the load-more line.
    QList<QWidget *> shown = page->cards();
    ASSERT_EQ(shown.size(), 7);
    const QRect view = page->listArea()->viewport()->rect();
    // The card's position is converted to the viewport's coordinates, since its own geometry is
    // relative to its parent. The whole rectangle has to fit, not just its top edge.
    const QRect last(shown.last()->mapTo(page->listArea()->viewport(), QPoint(0, 0)), shown.last()->size());
    EXPECT_TRUE(view.contains(last)) << last.y() << "+" << last.height() << " in " << view.height();
    testsupport::saveScreenshot(page, QStringLiteral("statement_short_pages_600"));
}

// A next page that failed is not asked for again by itself; a click on the load-more line asks
// again, as a pull does, and the statement goes on.
TEST_F(FinanceCheckTest, AFailedNextPageIsAskedAgainByAClickOnTheLoadMoreLine)
{
    sandbox().setOption("default_perpage_record_count", "5");
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(statementRows("customer_id", "7", 7))));
    // A short window: the first page fills it, so only the user asks for more.
    ReceivableCheckPage *page = open<ReceivableCheckPage>(Row::object({{"customer_id", "7"}}), QSize(600, 420));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->state()->dataList().size() == 5u && page->loadMoreState() == "more"; }));
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "服务暂不可用";
    // One failure only: the request made by the later click is answered normally.
    down.times = 1;
    sandbox().setFault(sandbox::Server::Client, "receivable_check.list", down);
    QScrollBar *bar = page->listArea()->verticalScrollBar();
    // Scrolling to the end is what asks for the next page here, and that request meets the
    // refusal.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->loadMoreState() == "failed"; })) << page->loadMoreState().toStdString();
    QLabel *more = page->listArea()->findChild<QLabel *>(QStringLiteral("loadMore"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("加载失败"));
    EXPECT_TRUE(ui.overlay.toasts().contains(QStringLiteral("服务暂不可用")));
    // The scroll to the end is repeated in each poll, because the scroll range can still change
    // while the layout settles. The click needs the middle of the line inside the viewport, or it
    // would be aimed at a hidden spot.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        bar->setValue(bar->maximum());
        return more->isVisible() && page->listArea()->viewport()->rect().contains(more->mapTo(page->listArea()->viewport(), more->rect().center()));
    }));
    click(more);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->state()->dataList().size() == 7u && page->loadMoreState() == "noMore"; }))
        << page->state()->dataList().size() << " " << page->loadMoreState().toStdString();
    EXPECT_EQ(more->text(), QStringLiteral("没有更多数据了"));
    std::vector<int> offsets;
    for (const Row &b : bodies("receivable_check.list"))
        offsets.push_back(b.value("offset", -1));
    // The retry asks from offset 5 again: the failed page did not move the position forward, so no
    // bills are skipped.
    EXPECT_EQ(offsets.back(), 5);
}

// 加载更多 while a reload is underway asks nothing: the rows shown are about to give way, and a page
// asked then would be the new query's page under the old result tag, added to the old rows.
TEST_F(FinanceCheckTest, ALoadMoreDuringAReloadAsksNothing)
{
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(statementRows("customer_id", "7", 45))));
    ReceivableCheckPage *page = open<ReceivableCheckPage>(Row::object({{"customer_id", "7"}}));
    ASSERT_EQ(page->state()->dataList().size(), 20u);
    ASSERT_EQ(page->loadMoreState(), "more");
    // The reload's first step (the page size) travels slowly.
    sandbox::Fault slow;
    // Half a second leaves a wide gap after the 50 ms wait below, so the load-more request surely
    // falls while the reload is still on its first step.
    slow.delayMs = 500;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", slow);
    // Taken before the reload starts, so the check can demand exactly one more list request, the
    // reload's own.
    const size_t lists = bodies("receivable_check.list").size();
    bool reloaded = false;
    auto reload = [&]() -> QCoro::Task<void> {
        co_await page->state()->reload();
        reloaded = true;
    };
    Tasks::detach(reload());
    QTest::qWait(50);
    page->requestMore();
    ASSERT_TRUE(testsupport::waitUntil([&] { return reloaded; }));
    settle(page);
    const auto sent = bodies("receivable_check.list");
    ASSERT_EQ(sent.size(), lists + 1) << "a page was asked during the reload";
    EXPECT_EQ(sent.back()["offset"], 0);
    // Still one page: 20 rows of the fresh result, with nothing appended to them.
    EXPECT_EQ(page->state()->dataList().size(), 20u);
}

TEST_F(FinanceCheckTest, ExportDownloadsAPdfAndOpensIt)
{
    RecordingOpener opener;
    RecordingProgress progress;
    // The name has a path, a question mark and a foreign ending, so the test follows the cleaning
    // through to the file on disk. No customer name is passed to the page, so the saved name has
    // no party part.
    sandbox().setConfig("receivable_check.create_file",
                        Row::object({{"http_web_url", "exports/statement.pdf"}, {"file_name", "../../evil name?.txt"}}));
    ReceivableCheckPage *page = open<ReceivableCheckPage>(Row::object({{"customer_id", "1"}}));
    ASSERT_TRUE(page->exportButton()->isVisible());
    ui.overlay.clear();

    click(page->exportButton());
    PopupMenuEx *menu = page->exportButton()->findChild<PopupMenuEx *>();
    // The menu may be a child of the button or a window without that link, so both places are
    // searched before the test gives up.
    if (!menu)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<PopupMenuEx *>(w); m && m->isVisible())
                menu = m;
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (PopupMenuRow *r : menu->rows())
        entries << r->item().text;
    EXPECT_EQ(entries, FinanceCheckStateMixin::exportEntries());
    click(menu->rows().at(1));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !opener.opened.isEmpty(); }));

    const auto exports = bodies("receivable_check.create_file");
    ASSERT_EQ(exports.size(), 1u);
    // The second entry of the menu becomes data_type 1, and the filter is the same party and
    // period the list was asked with, so the file covers what is on the screen.
    EXPECT_EQ(exports[0], Row::object({{"file_type", "pdf"}, {"data_type", 1},
                                       {"filter", Row::object({{"customer_id", "1"}, {"date_begin", "2024-05-01"}, {"date_end", "2024-05-31"}})}}));
    EXPECT_EQ(ui.overlay.calls().at(0).kind, "showLoading");
    EXPECT_EQ(ui.overlay.calls().at(0).text, "正在生成文件...");
    // value(0) gives an empty string when nothing was recorded, so the check fails cleanly where
    // at(0) would stop the program.
    EXPECT_EQ(progress.calls.value(0), "open:文件下载中...");
    EXPECT_EQ(progress.lastPercent, 100);
    // Traced: the directories are dropped, leaving "evil name?.txt", the question mark becomes an
    // underscore, and then the part's name, the period and .pdf are added.
    const QString saved = QDir(m_dir.path()).filePath("evil name_.txt_对账明细_20240501-20240531.pdf");
    EXPECT_EQ(opener.opened, QStringList{QDir::toNativeSeparators(saved)});
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    // The opener may be called before the progress is closed, so the closing is waited for rather
    // than checked at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !progress.isOpen; }));
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
}

TEST_F(FinanceCheckTest, ExportsOfOtherPartsOrAgainKeepTheirOwnFilesAndTheUserLearnsWhereEachIs)
{
    // A computer without a PDF viewer: the file cannot be opened, but the folder can.
    NoViewer opener;
    RecordingProgress progress;
    ReceivableCheckPage *page = openExportingStatement();
    page->move(0, 0);
    ASSERT_TRUE(page->exportButton()->isVisible());

    // The menu of the button at the window's right edge stays inside the window.
    PopupMenuEx *menu = openExportMenu(page);
    ASSERT_NE(menu, nullptr);
    // Both rectangles are in screen coordinates: a popup's geometry already is, while the window's
    // corner has to be converted.
    const QRect window(page->window()->mapToGlobal(QPoint(0, 0)), page->window()->size());
    // On a real display: the screen as the user sees it, window and menu.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        testsupport::spin(200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(testsupport::outputDir() + QStringLiteral("/statement_export_menu_on_screen.png"));
    }
    EXPECT_TRUE(window.contains(menu->geometry())) << menu->geometry().x() << "+" << menu->geometry().width() << " in "
                                                  << window.x() << "+" << window.width();

    struct Step {
        int entry;       // the menu entry clicked
        bool openFolder; // the answer: 打开所在文件夹, else 关闭
        QString file;    // the file it is kept in
    };
    // The second and third steps export the same part for the same period, so they want the same
    // name. The later one gets (2) before the ending instead of replacing the earlier file.
    const std::vector<Step> steps = {
        {0, true, "客户对账单_杭州衣尚服饰店_对账单据_20240501-20240531.pdf"},
        {1, false, "客户对账单_杭州衣尚服饰店_对账明细_20240501-20240531.pdf"},
        {1, true, "客户对账单_杭州衣尚服饰店_对账明细_20240501-20240531(2).pdf"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.file.toStdString());
        ui.dialogs.clear();
        opener.tried.clear();
        // The answer is scripted before the export starts, because the recording dialogs use it as
        // soon as the question is asked.
        ui.dialogs.script(step.openFolder ? DialogAnswer::okay() : DialogAnswer::cancel());
        // The first step uses the menu already opened for the position check; later steps open a
        // new one, since choosing an entry sets menu back to null.
        if (!menu || !menu->isVisible()) {
            click(page->exportButton());
            menu = nullptr;
            ASSERT_TRUE(testsupport::waitUntil([&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *m = qobject_cast<PopupMenuEx *>(w); m && m->isVisible())
                        menu = m;
                return menu != nullptr;
            }));
        }
        click(menu->rows().at(step.entry));
        menu = nullptr;
        // Two attempts are expected when the folder is wanted, the file and then its folder, and
        // one otherwise. Waiting for the dialog alone could end before the folder was tried.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !ui.dialogs.calls().empty() && opener.tried.size() >= (step.openFolder ? 2 : 1); }));
        const QString path = QDir::toNativeSeparators(QDir(m_dir.path()).filePath(step.file));
        EXPECT_TRUE(QFile::exists(path));
        const auto &dialog = ui.dialogs.calls().back();
        EXPECT_TRUE(dialog.text.contains(path)) << dialog.text.toStdString();
        EXPECT_EQ(dialog.okText, "打开所在文件夹");
        EXPECT_EQ(dialog.cancelText, "关闭");
        EXPECT_EQ(dialog.extraText, "复制路径");
        if (step.openFolder) {
            // Index 0 is the failed attempt on the file itself; index 1 is the directory holding
            // it.
            EXPECT_EQ(opener.tried.value(1), QFileInfo(path).absolutePath());
        } else {
            // Closing copies nothing and opens nothing.
            EXPECT_EQ(opener.tried.size(), 1);
            EXPECT_FALSE(ui.overlay.toasts().contains("复制成功"));
        }
    }
    // Three exports, three files: none replaced another.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(FinanceCheckTest, ExportFailuresKeepNothing)
{
    RecordingOpener opener;
    RecordingProgress progress;
    ReceivableCheckPage *page = open<ReceivableCheckPage>(Row::object({{"customer_id", "1"}}));
    // arrange prepares the server for one kind of failure, and progressOpened says whether the
    // export got as far as the download. That is so for the first two, which received an address,
    // and not for the refused request, which received none.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString toast;
        bool progressOpened;
    };
    const std::vector<Case> cases = {
        {"not a PDF",
         [&] { sandbox().setConfig("receivable_check.create_file", Row::object({{"http_web_url", "exports/statement.html"}, {"file_name", "a.pdf"}})); },
         "文件格式不正确", true},
        {"a local file URL",
         [&] { sandbox().setConfig("receivable_check.create_file", Row::object({{"http_web_url", "file:///etc/passwd"}, {"file_name", "a.pdf"}})); },
         "不支持的文件地址", true},
        {"the export request fails",
         [&] {
             sandbox::Fault f;
             f.errcode = 1;
             f.errmsg = "生成失败";
             sandbox().setFault(sandbox::Server::Client, "receivable_check.create_file", f);
         },
         "生成失败", false},
    };
    for (const Case &c : cases) {
        c.arrange();
        sandbox().clearRequests();
        ui.overlay.clear();
        progress.calls.clear();
        // Calls the export directly, without the menu, and runs it to its end. An empty path is
        // its answer for a file that was not kept.
        const QString path = testsupport::runTask(page->state()->downloadDataFile(0));
        EXPECT_TRUE(path.isEmpty()) << c.what;
        // Comparing the whole list demands exactly one message, so a failure told twice fails as
        // well.
        EXPECT_EQ(ui.overlay.toasts(), QStringList{c.toast}) << c.what;
        // A relative address is fetched from the account-set server.
        for (const auto &r : sandbox().requests()) {
            if (r.httpMethod == "GET") {
                EXPECT_EQ(r.server, sandbox::Server::Client) << c.what;
            }
        }
        EXPECT_EQ(!progress.calls.isEmpty(), c.progressOpened) << c.what;
        EXPECT_FALSE(progress.isOpen) << c.what;
        EXPECT_FALSE(ui.overlay.isLoadingVisible()) << c.what;
        EXPECT_TRUE(opener.opened.isEmpty()) << c.what;
        // Hidden files are listed too, so a partial download left under a dotted name would also
        // be noticed.
        EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.what;
    }
}

// A statement left while its export downloads: the download runs on to its end and the file is
// kept, but the progress goes with the page at once, and nothing is opened or said afterwards.
TEST_F(FinanceCheckTest, AStatementLeftWhileItsExportDownloadsClosesItsProgressAndSaysNothingMore)
{
    RecordingOpener opener;
    RecordingProgress progress;
    ReceivableCheckPage *page = openExportingStatement();
    sandbox::Fault held;
    // A held request gets no answer until it is released, so the test decides exactly when the
    // download can go on. A mere delay could run out before the page is gone.
    held.hold = true;
    sandbox().setFault(sandbox::Server::Client, "exports/statement.pdf", held);
    sandbox().clearRequests();
    ui.overlay.clear();
    ui.dialogs.clear();
    // Detached, because waiting for the export here would block on the held file. The task has to
    // outlive the page, which is destroyed before the download ends.
    Tasks::detach(page->state()->downloadDataFile(1));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("exports/statement.pdf").empty(); }));
    EXPECT_TRUE(progress.isOpen);
    // The page goes while the file is on its way.
    m_pages.clear();
    // Checked with no wait in between: the progress has to be closed by the destruction of the
    // page itself, not by the end of the download.
    EXPECT_FALSE(progress.isOpen);
    EXPECT_EQ(progress.calls, (QStringList{QStringLiteral("open:文件下载中..."), QStringLiteral("close")}));
    // The fault goes first so that it cannot hold anything further; the release then lets the
    // waiting answer out.
    sandbox().clearFaults();
    sandbox().release(sandbox::Server::Client, "exports/statement.pdf");
    const QString kept = QStringLiteral("客户对账单_杭州衣尚服饰店_对账明细_20240501-20240531.pdf");
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(QDir(m_dir.path()).filePath(kept)); }));
    // Gives late effects time to appear, as the checks that follow prove that nothing was opened,
    // shown or said.
    testsupport::spin(200);
    // Exactly one file under its final name also shows that no temporary file stayed behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kept});
    EXPECT_EQ(progress.calls, (QStringList{QStringLiteral("open:文件下载中..."), QStringLiteral("close")}));
    EXPECT_TRUE(opener.opened.isEmpty()) << opener.opened.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.overlay.toasts().isEmpty()) << ui.overlay.toasts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.dialogs.calls().empty());
    EXPECT_FALSE(ui.overlay.isLoadingVisible());
}

// The file made on a silent server: "正在生成文件..." offers 停止等待 once the server has been
// silent a write's delay, as every wait that holds the keys; the stop cuts the export: the file
// the server makes then is neither downloaded nor saved nor opened.
TEST_F(FinanceCheckTest, AnExportStoppedWhileItsFileIsMadeSavesNothingAfter)
{
    RecordingOpener opener;
    RecordingProgress progress;
    ReceivableCheckPage *page = openExportingStatement();
    // The real overlay takes the place of the recording one, because the test needs an actual
    // button to click. It is a local object, so the recording overlay is installed again at the
    // end, before this one is destroyed.
    WidgetOverlay overlay(page);
    Overlay::install(&overlay);
    sandbox().setFault(sandbox::Server::Client, "receivable_check.create_file", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    PopupMenuEx *menu = openExportMenu(page);
    ASSERT_NE(menu, nullptr);
    click(menu->rows().at(1));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("receivable_check.create_file").empty(); }));
    EXPECT_EQ(overlay.loadingText(), QStringLiteral("正在生成文件..."));
    // The button is absent at first and appears only after the server has been silent for a while,
    // so it is waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return overlay.loadingCancelButton() != nullptr; })) << overlay.loadingText().toStdString();
    click(overlay.loadingCancelButton());
    // The loading state ends with the click itself; the server's answer is still being held at
    // this point.
    EXPECT_FALSE(overlay.isLoadingVisible());
    EXPECT_EQ(overlay.toastText(), QStringLiteral("没有生成文件：已停止等待服务器的回应。"));

    // The count is read before the release, so the wait below ends only when the held request
    // itself has been answered.
    const size_t answered = sandbox().answered("receivable_check.create_file");
    sandbox().release(sandbox::Server::Client, "receivable_check.create_file");
    ASSERT_TRUE(testsupport::waitUntil([&] { return sandbox().answered("receivable_check.create_file") > answered; }));
    // Once no request is running, a download started by the late answer would already have left
    // its trace; the short spin then covers what is still queued in the event loop.
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(200);
    EXPECT_TRUE(sandbox().requests("exports/statement.pdf").empty()) << "the file was downloaded";
    EXPECT_TRUE(progress.calls.isEmpty()) << progress.calls.join('|').toStdString();
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
    // Puts the fixture's recorder back while the local overlay still exists, so the installed
    // pointer does not outlive its object.
    Overlay::install(&ui.overlay);
}

TEST_F(FinanceCheckTest, Screens)
{
    const QString out = testsupport::outputDir();
    for (int width : {600, 1000, 1300}) {
        Row args = Row::object({{"customer_id", "1"}, {"customer_code", "K0001"}, {"customer_name", "杭州衣尚服饰店"}});
        Row company = args;
        company["company_id"] = "1";
        company["company_code"] = "C001";
        company["company_name"] = "杭州衣尚服饰有限公司";
        // All three pages of a width are opened, one over the other, before the first picture is
        // taken, which is why the loop raises each page before using it.
        const std::vector<std::pair<FinanceCheckPage *, QString>> pages{
            {open<ReceivableCheckPage>(args, QSize(width, 800)), QStringLiteral("receivable")},
            {open<CompanyReceivableCheckPage>(company, QSize(width, 800)), QStringLiteral("company")},
            {open<PayableCheckPage>(Row::object({{"supplier_id", "1"}, {"supplier_code", "G001"}, {"supplier_name", "广州华纺制衣厂"}}), QSize(width, 800)),
             QStringLiteral("payable")},
        };
        for (const auto &[page, name] : pages) {
            page->raise();
            testsupport::saveScreenshot(page, QStringLiteral("statement_%1_%2").arg(name).arg(width));
            // Each statement with its export menu open.
            click(page->exportButton());
            QTest::qWait(50);
            bool shown = false;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<PopupMenuEx *>(w); m && m->isVisible()) {
                    testsupport::saveScreenshot(m, QStringLiteral("statement_%1_export_menu_%2").arg(name).arg(width));
                    // The menu is closed before the next page is handled, or the next search
                    // through the windows would find this one as well. topLevelWidgets() returns
                    // its own list, so closing a window during the loop does not disturb it.
                    m->close();
                    shown = true;
                }
            EXPECT_TRUE(shown) << name.toStdString() << " " << width;
        }
    }
    // Two names taken from different widths stand for the set: three widths and three statements
    // give nine pages and nine menus.
    EXPECT_TRUE(QFile::exists(out + "/statement_payable_1300.png"));
    EXPECT_TRUE(QFile::exists(out + "/statement_company_export_menu_1000.png"));
}

TEST(FinanceCheckProgress, EscapeAndCloseCannotEndTheDownloadDialog)
{
    QWidget host;
    host.resize(400, 300);
    host.show();
    WidgetProgressDialog progress(&host);
    progress.open(QStringLiteral("文件下载中..."));
    // The pointer stays usable only until progress.close(), which drops the dialog and has it
    // deleted; the QPointer below is there to observe that.
    ProgressDialogWidget *dialog = progress.dialog();
    ASSERT_NE(dialog, nullptr);
    progress.setPercent(42);
    EXPECT_EQ(dialog->percentText(), "42/100");
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // close() sends a close event, as the window's own close button does. The dialog has to refuse
    // it, for the download goes on and only progress.close() may end it.
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    QPointer<ProgressDialogWidget> guard(dialog);
    progress.close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(progress.dialog(), nullptr);
    QTest::qWait(10);
    // A widget given to deleteLater() is destroyed when its deferred delete event is handled.
    // Sending those events explicitly makes the check independent of how deeply the event loop is
    // nested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(FinanceCheckTest, DateCellsMoveTheWindowAndTheKindBringsItBack)
{
    ReceivableCheckPage *page = open<ReceivableCheckPage>(Row::object({{"customer_id", "1"}}));
    // Reads the two dates from the latest list request, so each step below is checked against what
    // went to the server as well as against the cells.
    const auto lastDates = [&] {
        const Row f = bodies("receivable_check.list").back()["filter"];
        return QStringList{jsonText(rowValue(f, "date_begin")), jsonText(rowValue(f, "date_end"))};
    };
    // The month before becomes the middle of the window.
    click(page->dateCells().at(0));
    // The cells are waited for as a sign that the click was taken up; settle() then waits for the
    // load it started.
    ASSERT_TRUE(testsupport::waitUntil([&] { return dateCellTexts(page) == QStringList{"2024.03", "2024.04", "2024.05"}; }));
    settle(page);
    EXPECT_EQ(lastDates(), (QStringList{"2024-04-01", "2024-04-30"}));
    // 本月 again returns to the current month.
    testsupport::runTask(page->state()->chooseKind(Month));
    settle(page);
    EXPECT_EQ(dateCellTexts(page), (QStringList{"2024.04", "2024.05", "2024.06"}));
    EXPECT_EQ(lastDates(), (QStringList{"2024-05-01", "2024-05-31"}));
    // 全部: one cell, no dates in the filter; tapping it reloads the same.
    testsupport::runTask(page->state()->chooseKind(All));
    settle(page);
    EXPECT_EQ(dateCellTexts(page), QStringList{"全部"});
    EXPECT_EQ(bodies("receivable_check.list").back()["filter"], Row::object({{"customer_id", "1"}}));
    // The filter does not change when the single cell is tapped, so only the number of requests
    // can show that a reload took place.
    const size_t before = bodies("receivable_check.list").size();
    click(page->dateCells().at(0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return bodies("receivable_check.list").size() == before + 1; }));
    settle(page);
    // A custom range from the picker; the picker opens on the current month whatever is held.
    EXPECT_EQ(page->state()->customPickerInitialRange(), std::make_pair(QDate(2024, 5, 1), QDate(2024, 5, 31)));
    testsupport::runTask(page->state()->setCustomRange(QDate(2024, 1, 2), QDate(2024, 2, 3)));
    settle(page);
    EXPECT_EQ(dateCellTexts(page), QStringList{"2024.01.02 - 2024.02.03"});
    EXPECT_EQ(lastDates(), (QStringList{"2024-01-02", "2024-02-03"}));
    EXPECT_EQ(page->state()->customPickerInitialRange(), std::make_pair(QDate(2024, 5, 1), QDate(2024, 5, 31)));
}

TEST_F(FinanceCheckTest, WhatWasShownStaysWhileAReloadRunsAndAfterItFails)
{
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(statementRows("customer_id", "7", 3))));
    ReceivableCheckPage *page = open<ReceivableCheckPage>(Row::object({{"customer_id", "7"}, {"customer_name", "七号客户"}}));
    ASSERT_EQ(page->cards().size(), 3);
    // Kept to compare with later. statementEntity gives the same totals to each set of bills, so
    // these texts are right for the April load too.
    const QStringList balances = page->balanceTexts();
    ASSERT_EQ(balances, (QStringList{"12500.50", "1234567.13"}));
    ASSERT_EQ(page->footerText(), "共3条记录");

    // The server is slow: while the month before (April, its five bills) loads, the rows, totals
    // and count stay.
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(statementRows("customer_id", "7", 5, "销售出货", "2024-04-10"))));
    sandbox::Fault slow;
    // Long enough that the 300 ms wait below ends with the request still unanswered; the checks
    // that follow are about the time in between.
    slow.delayMs = 1500;
    slow.times = 1;
    sandbox().setFault(sandbox::Server::Client, "receivable_check.list", slow);
    click(page->dateCells().at(0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return ui.overlay.isLoadingVisible(); }));
    QTest::qWait(300);
    EXPECT_TRUE(page->state()->isLoading());
    EXPECT_EQ(page->balanceTexts(), balances);
    EXPECT_EQ(page->cards().size(), 3);
    EXPECT_EQ(page->footerText(), "共3条记录");
    testsupport::saveScreenshot(page, QStringLiteral("statement_slow_reload"));
    settle(page);
    // The cells moved on with the rows: April is now the middle month, and it is the state the
    // failed reload further down has to return to.
    EXPECT_EQ(dateCellTexts(page), (QStringList{"2024.03", "2024.04", "2024.05"}));
    EXPECT_EQ(page->cards().size(), 5);
    EXPECT_EQ(page->footerText(), "共5条记录");

    // A reload that fails: the error is told, and the statement shows what it showed, with the
    // period those rows belong to.
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "对账单查询失败";
    refused.times = 1;
    sandbox().setFault(sandbox::Server::Client, "receivable_check.list", refused);
    ui.overlay.clear();
    click(page->dateCells().at(0));
    settle(page);
    EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("对账单查询失败")});
    EXPECT_EQ(page->cards().size(), 5);
    EXPECT_EQ(page->balanceTexts(), balances);
    EXPECT_EQ(page->footerText(), "共5条记录");
    // The refused click asked for March. Had the cells kept that choice they would read 2024.02 to
    // 2024.04 above rows that belong to April.
    EXPECT_EQ(dateCellTexts(page), (QStringList{"2024.03", "2024.04", "2024.05"}));
    // The next choice loads as ever: May, its three bills.
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(statementRows("customer_id", "7", 3))));
    // The third cell of a window around April is May, so this also shows that the next choice
    // starts from the period restored after the failure.
    click(page->dateCells().at(2));
    settle(page);
    EXPECT_EQ(dateCellTexts(page), (QStringList{"2024.04", "2024.05", "2024.06"}));
    EXPECT_EQ(page->cards().size(), 3);
}

// A new period or customer whose read fails at any of its steps (the rights, the page size, the
// rows): the failure is told, the statement shows what it showed with the period and the customer
// those rows belong to, and the next choice is made from them.
TEST_F(FinanceCheckTest, AReadFailedAtAnyStepShowsThePeriodAndPartyOfItsRowsAgain)
{
    enum class Change { Period, Party };
    struct Case {
        const char *step;
        Change change;
    };
    // Three steps of a read times two kinds of change: a failure at any step must put back both
    // the period and the party, whichever of them was being changed.
    const Case cases[] = {
        {"app_user_perm.get", Change::Period}, {"app_user_perm.get", Change::Party},
        {"option_setting.get", Change::Period}, {"option_setting.get", Change::Party},
        {"receivable_check.list", Change::Period}, {"receivable_check.list", Change::Party},
    };
    ASSERT_TRUE(sandbox().loadEntity("receivable_check", statementEntity(statementRows("customer_id", "7", 3))));
    // Rights that grant nothing are asked for again at every read.
    sandbox().setPerm("app_receivable_check", Row::object());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.change == Change::Period ? ", the month before" : ", another customer"));
        ReceivableCheckPage *page = open<ReceivableCheckPage>(
            Row::object({{"customer_id", "7"}, {"customer_code", "K7"}, {"customer_name", "七号客户"}}));
            ASSERT_EQ(page->cards().size(), 3);
        ASSERT_EQ(dateCellTexts(page), (QStringList{"2024.04", "2024.05", "2024.06"}));

        // The refusal is set only after the page has opened, so the first load succeeds and there
        // is something to go back to. It strikes once, leaving the second choice to load normally.
        sandbox().setFault(sandbox::Server::Client, c.step, sandbox::Fault::refusedOnce("对账单查询失败"));
        sandbox().clearRequests();
        ui.overlay.clear();
        if (c.change == Change::Period) {
            click(page->dateCells().at(0));
        } else {
            nav.scriptResult(Row::object({{"id", "9"}, {"code", "K9"}, {"name", "九号客户"}}));
            click(page->partyButtons().at(0));
        }
        // The failing step's request is waited for first, because settle() could return before the
        // click has started the read.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests(c.step).empty(); }));
        settle(page);
        EXPECT_EQ(ui.overlay.toasts(), QStringList{QStringLiteral("对账单查询失败")});
        EXPECT_EQ(dateCellTexts(page), (QStringList{"2024.04", "2024.05", "2024.06"}));
        EXPECT_EQ(page->partyButtons().at(0)->text(), "K7 七号客户");
        EXPECT_EQ(page->cards().size(), 3);

        // The month after the one shown, for the customer shown.
        sandbox().clearRequests();
        // The third cell is June only if the window is back around May. Had it stayed on April
        // after the failure, the same click would ask for May, and a customer not restored would
        // show as id 9 in the filter.
        click(page->dateCells().at(2));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sandbox().requests("receivable_check.list").empty(); }));
        settle(page);
        EXPECT_EQ(bodies("receivable_check.list").back()["filter"],
                  Row::object({{"customer_id", "7"}, {"date_begin", "2024-06-01"}, {"date_end", "2024-06-30"}}));
        EXPECT_EQ(dateCellTexts(page), (QStringList{"2024.05", "2024.06", "2024.07"}));
        EXPECT_EQ(page->partyButtons().at(0)->text(), "K7 七号客户");
        // Each case starts with a page of its own; clearing here also keeps the earlier pages from
        // reacting during the next one.
        m_pages.clear();
    }
}

TEST_F(FinanceCheckTest, WithoutAViewerTheExportDialogShowsWhereTheFileIsAndItsButtonsWork)
{
    NoViewer opener;
    RecordingProgress progress;
    ReceivableCheckPage *page = openExportingStatement();
    // Real dialogs are installed in place of the recording ones, since the buttons, the keys and
    // the clipboard are what is tested. The object is local, so the fixture's recorder is put back
    // on the last line, before it is destroyed.
    WidgetDialogs sheets(page);
    Dialogs::install(&sheets);
    Tasks::detach(page->state()->downloadDataFile(1));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheets.topSheet() != nullptr; }));
    DialogSheet *sheet = sheets.topSheet();
    EXPECT_TRUE(dialogcheck::showsWhole(sheet));
    const QString path = QDir::toNativeSeparators(
        QDir(m_dir.path()).filePath("客户对账单_杭州衣尚服饰店_对账明细_20240501-20240531.pdf"));
    // The path may be in any label of the sheet, so the texts of all of them are joined and
    // searched together.
    QStringList texts;
    for (QLabel *l : sheet->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(path)) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sheet->okButton()->text(), "打开所在文件夹");
    EXPECT_EQ(sheet->cancelButton()->text(), "关闭");
    ASSERT_NE(sheet->extraButton(), nullptr);
    EXPECT_EQ(sheet->extraButton()->text(), "复制路径");
    testsupport::spin(100);
    testsupport::saveScreenshot(page, QStringLiteral("statement_export_where_the_file_is"));
    // 复制路径 copies and leaves the dialog open; Escape then closes it and copies nothing more.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(sheet->extraButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return QGuiApplication::clipboard()->text() == path; }));
    testsupport::spin(50);
    ASSERT_EQ(sheets.topSheet(), sheet) << "复制路径 closed the dialog";
    // The clipboard is overwritten after the copy, so a second copy caused by Escape would replace
    // this text and be noticed.
    QGuiApplication::clipboard()->setText(QStringLiteral("after"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheets.topSheet() == nullptr; }));
    testsupport::spin(50);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("after")) << "Escape copied the path";
    // The one attempt is the file itself, made before the dialog came up; closing with Escape adds
    // none for the folder.
    EXPECT_TRUE(opener.tried.size() == 1) << "Escape opened the folder";

    // Again, and 打开所在文件夹 opens the folder the file is in.
    Tasks::detach(page->state()->downloadDataFile(1));
    // The second export finds the first file in place and so is kept under another name, but in
    // the same folder. The folder taken from the first path is therefore still the one to expect.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheets.topSheet() != nullptr; }));
    QTest::mouseClick(sheets.topSheet()->okButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return opener.tried.contains(QFileInfo(path).absolutePath()); }));
    Dialogs::install(&ui.dialogs);
}
