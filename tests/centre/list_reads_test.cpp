// A list's or a report's read as a clerk meets it in the demo window, with the program's own
// dialogs, waits and toasts, on a server that holds, refuses or drops what it asks: while its first
// read waits the page says in place that it is reading; a read that failed or was stopped says in
// place why, once, with its way to read again (点击重试（F5）), and never as an empty result ("暂无数据").
// The read a row's stopped write asks for is a read like any other: it offers 停止等待 after the
// write's delay, and stopped, the rows stand as they were and the page says what it did not read.
#include "centre/demo_keys.h"
#include "common/list_card_rows.h"

#include "utils/http/http_util.h"
#include "widgets/list/simple_list_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

using accounttest::waitUntil;
using sandbox::Server;

namespace listreads {

class ListReadsTest : public DemoKeysTest
{
protected:
    // The demo window on the main page at `width`, with the program's own dialogs and waits, its
    // toasts kept, and a write's delay short enough for a test.
    void openWindow(int width)
    {
        testsupport::setWriteSilence(300);
        openOnMain(width);
        keepToasts();
    }
    QStringList toasts() const { return m_kept ? m_kept->toasts : QStringList(); }

    // `route` pushed over the main page as its tile opens it, with `args`; the list page it shows.
    ListPage *openList(const QString &route, const Row &args)
    {
        m_pushed.push_back(app->push(route, args));
        if (!waitUntil([&] { return app->currentRoute() == route; })) {
            ADD_FAILURE() << route.toStdString() << " did not open: " << app->currentRoute().toStdString();
            return nullptr;
        }
        return qobject_cast<ListPage *>(app->currentPage());
    }
    // Back to the main page by Esc, with nothing left on its way.
    void backToMain()
    {
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); })) << app->currentRoute().toStdString();
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    // The page's header bars (search, filter, sort), above its body.
    static QWidget *headerOf(ListPage *list) { return list->findChild<QWidget *>(QStringLiteral("listHeader")); }
    // The top of the page's body, under its header bars.
    static int bodyTop(ListPage *list)
    {
        QWidget *header = headerOf(list);
        return header->mapTo(list, QPoint(0, header->height())).y();
    }
    // The texts the page shows in its body (the part under its header bars), as they stand now:
    // its visible labels and buttons, in the order they lie from the top.
    static QStringList bodyTexts(ListPage *list)
    {
        QList<QPair<int, QString>> shown;
        const int top = bodyTop(list);
        for (QWidget *w : list->findChildren<QWidget *>()) {
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            if (text.isEmpty() || !w->isVisible() || list->appBar()->isAncestorOf(w) || headerOf(list)->isAncestorOf(w))
                continue;
            const QRect at(w->mapTo(list, QPoint(0, 0)), w->size());
            if (at.top() < top)
                continue;
            shown.append({at.top(), text});
        }
        std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList texts;
        for (const auto &s : shown)
            texts << s.second;
        return texts;
    }
    // The visible button of the page's body that says `text`; null when none does.
    static QAbstractButton *bodyButton(ListPage *list, const QString &text)
    {
        for (QAbstractButton *b : list->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == text && !list->appBar()->isAncestorOf(b) && !headerOf(list)->isAncestorOf(b))
                return b;
        return nullptr;
    }
    // `w` lies whole inside the page's body and shows its text whole.
    static void expectWholeInBody(ListPage *list, QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        const QRect at(w->mapTo(list, QPoint(0, 0)), w->size());
        const int top = bodyTop(list);
        EXPECT_GE(at.top(), top);
        EXPECT_GE(at.left(), 0);
        EXPECT_LE(at.right(), list->width() - 1);
        EXPECT_LE(at.bottom(), list->height() - 1);
        EXPECT_GE(w->width(), std::min(w->sizeHint().width(), list->width())) << "its text is cut";
    }
    std::string shown(ListPage *list) const
    {
        return bodyTexts(list).join(QLatin1Char('|')).toStdString() + " | " + sheetsSaying().toStdString() + " | "
            + (app->overlay()->isLoadingVisible() ? app->overlay()->loadingText().toStdString() : std::string("no wait")) + " | "
            + toasts().join(QLatin1Char('|')).toStdString();
    }
};

// 出货报表 of the month, as its filter panel sets it.
Row month() { return Row::parse(R"({"filterCustomSelectedDatas": {"base": {"date_range": {"dtype": 4}}}, "filterText": "日期:本月"})"); }

} // namespace listreads

using listreads::ListReadsTest;
using listreads::month;

// 出货报表 opened on a server that holds one read of its opening and then refuses it, or drops its
// connection: while it waits the body says that the report is being read (no blank page, no
// "暂无数据"); refused, the body says the server's words once (no toast over them) with
// 点击重试（F5）, never "暂无数据"; F5 then reads the report and its four bills of the month show.
TEST_F(ListReadsTest, AReportsFailedOpeningReadSaysWhyInPlaceWithItsRetry)
{
    struct Case {
        const char *name;
        const char *method; // the read of the opening held and refused
        const char *errmsg; // the server's words; none: its connection dropped
        const char *said;   // what the body says of it
    };
    const Case cases[] = {
        {"its layout refused", "rpt_sale_outbound_ui.get", "报表配置读取失败", "报表配置读取失败"},
        {"its rows refused", "rpt_sale_outbound.list", "报表查询失败", "报表查询失败"},
        {"its rows' connection dropped", "rpt_sale_outbound.list", nullptr, "与服务器的连接在回应前断开"},
    };
    openWindow(1100);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox::Fault fault = sandbox::Fault::heldOnce();
        if (c.errmsg) {
            fault.errcode = 1;
            fault.errmsg = c.errmsg;
        } else {
            fault.dropConnection = true;
        }
        sandbox().setFault(Server::Client, c.method, fault);
        const qsizetype toastsBefore = toasts().size();
        ListPage *report = openList(QStringLiteral("/rpt_sale_outbound"), month());
        ASSERT_NE(report, nullptr);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, c.method) == 1; })) << shown(report);
        const QString reading = QStringLiteral("正在查询“出货报表”…");
        ASSERT_TRUE(waitUntil([&] { return bodyTexts(report).contains(reading); })) << "no word of the read: " << shown(report);
        EXPECT_FALSE(bodyTexts(report).contains(QStringLiteral("暂无数据"))) << shown(report);
        for (QLabel *l : report->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == reading)
                expectWholeInBody(report, l);
        testsupport::saveScreenshot(app.get(), QStringLiteral("list_reads_report_reading"));

        ASSERT_TRUE(sandbox().release(Server::Client, c.method));
        const QString retry = QStringLiteral("点击重试（F5）");
        ASSERT_TRUE(waitUntil([&] { return bodyButton(report, retry) != nullptr && !app->overlay()->isLoadingVisible(); }))
            << "no way to read again: " << shown(report);
        const QStringList body = bodyTexts(report);
        EXPECT_FALSE(body.contains(QStringLiteral("暂无数据"))) << "a failed read shown as an empty report: " << shown(report);
        EXPECT_FALSE(body.contains(reading)) << shown(report);
        ASSERT_FALSE(body.isEmpty());
        EXPECT_TRUE(body.first().startsWith(QString::fromUtf8(c.said))) << shown(report);
        EXPECT_EQ(body.indexOf(retry), 1) << "the retry is not under the words: " << shown(report);
        EXPECT_TRUE(toasts().mid(toastsBefore).filter(QString::fromUtf8(c.said)).isEmpty()) << "said twice: " << shown(report);
        expectWholeInBody(report, bodyButton(report, retry));
        testsupport::saveScreenshot(app.get(), QStringLiteral("list_reads_report_failed"));

        // F5 reads the report, as it opens.
        sandbox().clearRequests();
        press(Qt::Key_F5);
        ASSERT_TRUE(waitUntil([&] { return report->state()->rowCount() == 4 && !report->state()->isLoading() && !app->overlay()->isLoadingVisible(); }))
            << shown(report);
        EXPECT_EQ(bodyButton(report, retry), nullptr) << shown(report);
        ASSERT_FALSE(sandbox().requests("rpt_sale_outbound.list").empty());
        EXPECT_EQ(sandbox().requests("rpt_sale_outbound.list").back().jsonBody()["filter"]["date_range"]["dtype"], 4)
            << "read again without the month it opened with";
        ASSERT_NO_FATAL_FAILURE(backToMain());
    }
}

// 删除 of a draft from its row on 收款 and on 收退货报表, held at the server and stopped; the stop's
// word read with 确定, the page reads its rows again, which the server holds too: that read offers
// 停止等待 after a write's delay, as any wait does, and the rows stay shown under it. Stopped, the rows
// stand as they were, the page says above them what it did not read, once, with its way to read
// again, and its row actions answer (a second 删除 of the bill says why it waits). The held read's
// answer changes nothing; the delete's answer, when it comes, is said, and the rows then show
// without the bill.
TEST_F(ListReadsTest, TheReadAfterAStoppedRowWriteOffersItsStopAndKeepsTheRows)
{
    struct Case {
        const char *name;
        const char *route;
        bool month;       // opened on the month (else on today, as its tile opens it)
        const char *list; // its list method
        const char *del;  // its rows' delete
        const char *code; // the draft deleted
        const char *title;
    };
    const Case cases[] = {
        {"收款", "/receipt_list", false, "receipt_v2.list", "receipt.del", "SK0003", "收款"},
        {"收退货报表", "/rpt_sale_inbound_return", true, "rpt_sale_inbound_return.list", "rpt_sale_inbound_return.del", "XT0004",
         "收退货报表"},
    };
    openWindow(420);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *list = qobject_cast<SimpleListPage *>(openList(QString::fromLatin1(c.route), c.month ? month() : Row::object()));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && listcards::rowOf(*list, c.code) >= 0; }, 15000)) << shown(list);
        const int rows = list->state()->rowCount();
        ASSERT_TRUE(waitUntil([&] { return listcards::settled(*list, rows); }, 15000)) << shown(list);
        const qsizetype toastsBefore = toasts().size();

        // 删除, confirmed, held and stopped; the list's read after it held as well.
        const QString code = QString::fromLatin1(c.code);
        sandbox().setFault(Server::Client, c.del, sandbox::Fault::heldOnce());
        sandbox().setFault(Server::Client, c.list, sandbox::Fault::heldOnce());
        sandbox().clearRequests();
        ASSERT_NO_FATAL_FAILURE(listcards::clickRowAction(*list, c.code, "删除"));
        if (!QApplication::activeWindow()) {
            app->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        }
        const QString question = QStringLiteral("确定要删除[%1]吗？").arg(code);
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(question); })) << shown(list);
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, c.del) == 1; })) << shown(list);
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << shown(list);
        QTest::mouseClick(app->overlay()->loadingCancelButton(), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(
            readSheet(QStringLiteral("单据（%1）可能已删除：已停止等待，但删除请求已发给服务器，还没有收到它的回应。\n有了回应会再告诉您。").arg(code)));

        // Its read again: the words of the read, the rows under them, and 停止等待 in time.
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, c.list) == 1; })) << shown(list);
        const QString reading = QStringLiteral("正在查询“%1”…").arg(QString::fromUtf8(c.title));
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->isLoadingVisible(); })) << shown(list);
        EXPECT_TRUE(app->overlay()->loadingText().startsWith(reading)) << shown(list);
        EXPECT_EQ(list->state()->rowCount(), rows) << "the rows went while they were read again";
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; }, HttpUtil::timeouts().silentAfterMs + 2000))
            << "no 停止等待 within the write's delay: " << shown(list);
        testsupport::saveScreenshot(app.get(), QStringLiteral("list_reads_after_write_waiting"));
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << shown(list);
        ASSERT_EQ(app->currentPage(), list) << "停止等待 left the page";

        // The rows as they were, with the word of what was not read above them, once.
        const QString notRead = QStringLiteral("没有查询“%1”：已停止等待服务器的回应。").arg(QString::fromUtf8(c.title));
        ASSERT_TRUE(waitUntil([&] { return listcards::settled(*list, rows); })) << shown(list);
        EXPECT_GE(listcards::rowOf(*list, c.code), 0);
        const QString retry = QStringLiteral("点击重试（F5）");
        ASSERT_TRUE(waitUntil([&] { return bodyTexts(list).contains(notRead); })) << shown(list);
        const QStringList body = bodyTexts(list);
        EXPECT_EQ(body.indexOf(retry), body.indexOf(notRead) + 1) << shown(list);
        EXPECT_EQ(body.indexOf(notRead), 0) << "not above the rows: " << shown(list);
        EXPECT_TRUE(toasts().mid(toastsBefore).filter(notRead).isEmpty()) << "said twice: " << shown(list);
        for (QLabel *l : list->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == notRead)
                expectWholeInBody(list, l);
        testsupport::saveScreenshot(app.get(), QStringLiteral("list_reads_after_write_stopped"));
        // Its row answers: a second 删除 of the bill says why it waits.
        const qsizetype before = toasts().size();
        ASSERT_NO_FATAL_FAILURE(listcards::clickRowAction(*list, c.code, "删除"));
        const QString refused = QStringLiteral("上一次删除单据（%1）还没有收到回应，可能已完成。\n收到回应之前不能再删除。").arg(code);
        ASSERT_TRUE(waitUntil([&] { return toasts().mid(before).contains(refused); })) << shown(list);

        // The held read's answer changes nothing; the delete's is said, then the rows show without it.
        ASSERT_TRUE(sandbox().release(Server::Client, c.list));
        ASSERT_TRUE(waitUntil([&] { return sandbox().answered(c.list) >= 1; })) << shown(list);
        ASSERT_TRUE(waitUntilEnded(QString::fromLatin1(c.list)));
        EXPECT_EQ(list->state()->rowCount(), rows);
        EXPECT_TRUE(bodyTexts(list).contains(notRead)) << shown(list);
        ASSERT_TRUE(sandbox().release(Server::Client, c.del));
        ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("服务器已回应：这张单据（%1）已删除。").arg(code)));
        ASSERT_TRUE(waitUntil([&] { return listcards::settled(*list, rows - 1) && !app->overlay()->isLoadingVisible(); }, 15000))
            << shown(list);
        EXPECT_EQ(listcards::rowOf(*list, c.code), -1);
        EXPECT_FALSE(bodyTexts(list).contains(notRead)) << shown(list);
        EXPECT_EQ(sandbox().requests(c.del).size(), 1u);
        ASSERT_NO_FATAL_FAILURE(backToMain());
    }
}
