// Writes on one bill keyed by the bill, on a slow server, in the demo window with the program's own
// dialogs, waits and toasts, as a clerk meets them: a write whose wait was stopped runs on to its
// answer, and every other write on that bill (from its row, a report's row, its own page, its
// print) is refused meanwhile in words that name the write on its way, asks nothing and reaches no
// server, while a write on another bill goes. So are the user's own: 切换界面 is keyed by her user
// record, 绑定邮箱 by her account. A page blanked by such a stop offers nothing that does nothing:
// what it offers works, or says why not.
#include "centre/demo_keys.h"
#include "common/list_card_rows.h"

#include "pages/bind_email/bind_email_page.h"
#include "pages/main/main_page.h"
#include "pages/main/my/my_page.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/simple_list_page.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/small_views.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

using accounttest::waitUntil;
using sandbox::Server;

namespace keyedwrites {

class KeyedWriteTest : public DemoKeysTest
{
protected:
    // The demo window on the main page, with the program's own dialogs and waits, its toasts kept,
    // and a write's delay short enough for a test.
    void openWindow(int width = 1100)
    {
        testsupport::setWriteSilence(300);
        openOnMain(width);
        keepToasts();
    }
    QStringList toasts() const { return m_kept ? m_kept->toasts : QStringList(); }
    // The toasts since the `from`th.
    QStringList toastsSince(qsizetype from) const { return toasts().mid(from); }

    // The 停止等待 of the window's mask clicked, once the wait offers it.
    void stopWaiting()
    {
        ASSERT_TRUE(waitUntil([&] { return app->overlay()->loadingCancelButton() != nullptr; })) << app->overlay()->loadingText().toStdString();
        QTest::mouseClick(app->overlay()->loadingCancelButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); })) << app->overlay()->loadingText().toStdString();
    }
    // The action `label` of the card of `code` on `list` clicked as the pointer shows it; the window
    // takes the keys again after the 更多 menu that may have shown it.
    void clickRowAction(ListPage &list, const char *code, const char *label)
    {
        ASSERT_NO_FATAL_FAILURE(listcards::clickRowAction(list, code, label));
        if (!QApplication::activeWindow()) {
            app->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        }
    }
    // 删除 of the card of `code` on `list` clicked and confirmed, `method` held at the account-set
    // server and its wait stopped: the stop's words, naming `code`, read and put away.
    void deleteHeldAndStopped(ListPage &list, const char *code, const char *method)
    {
        sandbox().setFault(Server::Client, method, sandbox::Fault::heldOnce());
        sandbox().clearRequests();
        ASSERT_NO_FATAL_FAILURE(clickRowAction(list, code, "删除"));
        const QString question = QStringLiteral("确定要删除[%1]吗？").arg(QString::fromLatin1(code));
        ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(question); })) << sheetsSaying().toStdString();
        QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, method) == 1; }));
        ASSERT_NO_FATAL_FAILURE(stopWaiting());
        ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("单据（%1）可能已删除：已停止等待，但删除请求已发给服务器，还没有收到它的回应。\n有了回应会再告诉您。")
                                              .arg(QString::fromLatin1(code))));
    }
    // 出货报表 of this month on a narrow window, settled with its `rows` cards; null after a failed
    // expectation.
    SimpleListPage *openOutboundReport(int rows)
    {
        openWindow(420);
        pushAndSettle(QStringLiteral("/rpt_sale_outbound"),
                      Row::parse(R"({"filterCustomSelectedDatas": {"base": {"date_range": {"dtype": 4}}}, "filterText": "日期:本月"})"));
        auto *report = qobject_cast<SimpleListPage *>(app->currentPage());
        if (!report || !waitUntil([&] { return listcards::settled(*report, rows); }, 15000)) {
            ADD_FAILURE() << "出货报表 not settled with " << rows << " rows: " << (report ? report->simpleState()->rowCount() : -1);
            return nullptr;
        }
        return report;
    }
    // Whether the server holds the bill `id` of `entity` in state `state`.
    bool storedInState(const char *entity, const char *id, int state)
    {
        for (const auto &row : sandbox().rows(entity))
            if (row.value("id", sandbox::json()) == id)
                return row.value("state", sandbox::json()) == state;
        return false;
    }
};

} // namespace keyedwrites

using keyedwrites::KeyedWriteTest;

// 审核 held at the server and stopped, on the record page of the draft fee DF0008 and on the bill
// editor of the draft purchase order CG0001: each page shows in place that its bill may be
// audited, with its retry (F5), and the fee's bar still offers 新增. None does nothing: each says
// that the audit on its way has no answer yet, asks nothing and reaches no server; once the answer
// came and was said, the page shows its bill audited, and the fee's 新增 starts a new fee.
TEST_F(KeyedWriteTest, ABlankedPageSaysWhyItsButtonsWaitForTheStoppedWrite)
{
    struct Case {
        const char *name;
        const char *list, *route, *id;
        const char *entity, *code;
        bool offersAdd; // the blank page's bar offers 新增
    };
    const Case cases[] = {
        {"店铺费用 DF0008 on its record page", "/shop_fee_list", "/shop_fee_detail", "8", "shop_fee", "DF0008", true},
        {"采购单 CG0001 on its bill editor", "/client_purchase_list", "/client_purchase_detail", "1", "purchase", "CG0001", false},
    };
    openWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app->replaceAll(QStringLiteral("/main"));
        ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/main"); }));
        pushAndSettle(QString::fromLatin1(c.list));
        Row args = Row::object();
        args["id"] = c.id;
        pushAndSettle(QString::fromLatin1(c.route), args);
        QPointer<Page> page = app->currentPage();
        const auto action = [&](const char *key) { return actionOf(page.data(), QString::fromLatin1(key)); };
        ASSERT_TRUE(waitUntil([&] { return action("audit") && action("audit")->isVisible(); })) << c.route;
        const std::string state = std::string(c.entity) + ".state";
        sandbox().setFault(Server::Client, state, sandbox::Fault::heldOnce());
        sandbox().clearRequests();
        const QString code = QString::fromLatin1(c.code);

        clickAndConfirm(action("audit"), QStringLiteral("确定要审核[%1]吗？").arg(code));
        ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, state) == 1; }))
            << sheetsSaying().toStdString() << " | " << app->overlay()->loadingText().toStdString() << " | " << toasts().join('|').toStdString();
        ASSERT_NO_FATAL_FAILURE(stopWaiting());
        ASSERT_TRUE(waitUntil([&] { return failureShown(page) != nullptr; })) << sheetsSaying().toStdString();
        EXPECT_TRUE(failureShown(page)->text().startsWith(QStringLiteral("单据（%1）可能已审核").arg(code))) << failureShown(page)->text().toStdString();
        EXPECT_TRUE(failureShown(page)->text().endsWith(QStringLiteral("点击重试（F5）"))) << failureShown(page)->text().toStdString();
        EXPECT_EQ(action("audit"), nullptr);
        ASSERT_EQ(action("add") != nullptr, c.offersAdd);

        const QString refused = QStringLiteral("上一次审核单据（%1）还没有收到回应，可能已完成。\n收到回应之前不能%2。");
        qsizetype before = toasts().size();
        if (c.offersAdd) {
            QTest::mouseClick(action("add"), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused.arg(code, QStringLiteral("新增"))); }))
                << toastsSince(before).join('|').toStdString();
            EXPECT_NE(failureShown(page), nullptr) << "新增 left the bill that may be audited unsaid";
            before = toasts().size();
        }
        press(Qt::Key_F5);
        ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused.arg(code, QStringLiteral("重新读取"))); }))
            << toastsSince(before).join('|').toStdString();
        QTest::mouseClick(failureShown(page)->button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return toastsSince(before).count(refused.arg(code, QStringLiteral("重新读取"))) == 2; }))
            << toastsSince(before).join('|').toStdString();
        testsupport::spin(100);
        EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
        const std::string get = std::string(c.entity) + ".get";
        EXPECT_TRUE(sandbox().requests(get).empty()) << "the bill was read before the audit's answer";
        EXPECT_EQ(sandbox().requests(state).size(), 1u);

        sandbox().release(Server::Client, state);
        ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("服务器已回应：这张单据（%1）已审核。").arg(code)));
        ASSERT_TRUE(waitUntil([&] { return failureShown(page) == nullptr && !app->overlay()->isLoadingVisible(); }));
        ASSERT_TRUE(waitUntilNoRequestRuns());
        EXPECT_TRUE(storedInState(c.entity, c.id, 1));
        EXPECT_EQ(sandbox().requests(state).size(), 1u);
        if (auto *record = qobject_cast<DetailPage *>(page.data())) {
            EXPECT_EQ(record->state()->state, 1) << "the page does not show its bill audited";
            ASSERT_TRUE(waitUntil([&] { return action("add") != nullptr; }));
            QTest::mouseClick(action("add"), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return record->state()->editable && record->state()->id.isEmpty(); })) << "新增 started no new fee";
        } else if (auto *bill = qobject_cast<BillGoodsEditorPage *>(page.data())) {
            EXPECT_EQ(rowInt(bill->state()->dataItem, "state"), 1) << "the page does not show its bill audited";
        }
        sandbox().clearFaults();
    }
}

// 删除 of the draft fee DF0008 from its row on the 店铺费用 list, held at the server and stopped:
// until its answer came, every other write on DF0008 is refused at once, in words that name the
// delete on its way, asking nothing: 审核 on its row, and on its own page 审核, 删除 and the 保存 of
// an edit. 删除 of another draft, DF0006, goes meanwhile. The answer then is said once, and the list
// shows neither fee; DF0008 was never audited nor saved.
TEST_F(KeyedWriteTest, AStoppedRowWriteShutsEveryOtherWriteOnItsBillAndLetsAnotherBillGo)
{
    openWindow(420);
    pushAndSettle(QStringLiteral("/shop_fee_list"),
                  Row::parse(R"({"filterCustomSelectedDatas": {"base": {"bill_begin": "2026-12-01", "bill_end": "2026-12-31"}}})"));
    auto *list = qobject_cast<SimpleListPage *>(app->currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return listcards::settled(*list, 8); }, 15000)) << list->simpleState()->rowCount();
    ASSERT_NO_FATAL_FAILURE(deleteHeldAndStopped(*list, "DF0008", "shop_fee.del"));
    ASSERT_TRUE(waitUntil([&] { return listcards::settled(*list, 8); }, 15000));

    const QString refused = QStringLiteral("上一次删除单据（DF0008）还没有收到回应，可能已完成。\n收到回应之前不能%1。");
    qsizetype before = toasts().size();
    ASSERT_NO_FATAL_FAILURE(clickRowAction(*list, "DF0008", "审核"));
    ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused.arg(QStringLiteral("审核"))); }))
        << toastsSince(before).join('|').toStdString() << " | " << sheetsSaying().toStdString();
    testsupport::spin(100);
    EXPECT_TRUE(openSheets().isEmpty()) << "a refused 审核 asks: " << sheetsSaying().toStdString();

    // Its own page, opened from its card.
    Row args = Row::object();
    args["id"] = "8";
    m_pushed.push_back(app->push(QStringLiteral("/shop_fee_detail"), args));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/shop_fee_detail"); }));
    QPointer<Page> page = app->currentPage();
    auto *detail = qobject_cast<DetailPage *>(page.data());
    ASSERT_NE(detail, nullptr);
    const auto action = [&](const char *key) { return detail->actionButton(QString::fromLatin1(key)); };
    ASSERT_TRUE(waitUntil([&] { return action("audit") && action("delete") && action("edit"); }));
    for (const auto &[key, word] : {std::pair{"audit", "审核"}, std::pair{"delete", "再删除"}}) {
        before = toasts().size();
        QTest::mouseClick(action(key), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused.arg(QString::fromUtf8(word))); }))
            << key << ": " << toastsSince(before).join('|').toStdString() << " | " << sheetsSaying().toStdString();
        testsupport::spin(100);
        EXPECT_TRUE(openSheets().isEmpty()) << key << " asks: " << sheetsSaying().toStdString();
    }
    QTest::mouseClick(action("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return action("save") != nullptr; }));
    before = toasts().size();
    QTest::mouseClick(action("save"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused.arg(QStringLiteral("保存"))); }))
        << toastsSince(before).join('|').toStdString() << " | " << sheetsSaying().toStdString();
    QTest::mouseClick(action("cancel"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return action("edit") != nullptr; })) << sheetsSaying().toStdString();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == list; })) << app->currentRoute().toStdString();
    ASSERT_TRUE(waitUntil([&] { return listcards::settled(*list, 8) && !app->overlay()->isLoadingVisible(); }, 15000));

    // Another bill's write goes.
    ASSERT_NO_FATAL_FAILURE(clickRowAction(*list, "DF0006", "删除"));
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要删除[DF0006]吗？")); }))
        << sheetsSaying().toStdString() << " | " << toasts().join('|').toStdString();
    QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("shop_fee.del") == 1 && listcards::rowOf(*list, "DF0006") < 0; }, 15000))
        << sheetsSaying().toStdString();
    const auto stored = [&](const char *id) {
        for (const auto &row : sandbox().rows("shop_fee"))
            if (row.value("id", sandbox::json()) == id)
                return true;
        return false;
    };
    EXPECT_FALSE(stored("6"));
    EXPECT_TRUE(stored("8")) << "the held delete was carried out before its release";

    sandbox().release(Server::Client, "shop_fee.del");
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("服务器已回应：这张单据（DF0008）已删除。")));
    ASSERT_TRUE(waitUntil([&] { return listcards::settled(*list, 6); }, 15000)) << list->simpleState()->rowCount();
    EXPECT_EQ(listcards::rowOf(*list, "DF0008"), -1);
    EXPECT_FALSE(stored("8"));
    EXPECT_EQ(sandbox().requests("shop_fee.del").size(), 2u);
    EXPECT_TRUE(sandbox().requests("shop_fee.state").empty()) << "DF0008 was audited while its delete was on its way";
    EXPECT_TRUE(sandbox().requests("shop_fee.set").empty()) << "DF0008 was saved while its delete was on its way";
    testsupport::spin(200);
    EXPECT_TRUE(openSheets().isEmpty()) << "said twice: " << sheetsSaying().toStdString();
}

// 删除 of the draft XS0001 from its row on 出货报表, held at the server and stopped: the report's
// row names its bill, and until the answer came every other write on XS0001 is refused in words,
// asking nothing: 审核 on the report's row and 审核 on the bill's own page. 完成 of another bill,
// XS0003, goes meanwhile.
TEST_F(KeyedWriteTest, AStoppedReportRowWriteShutsTheWritesOnItsBillFromItsOwnPageToo)
{
    SimpleListPage *report = openOutboundReport(4);
    ASSERT_NE(report, nullptr);
    ASSERT_NO_FATAL_FAILURE(deleteHeldAndStopped(*report, "XS0001", "rpt_sale_outbound.del"));
    ASSERT_TRUE(waitUntil([&] { return listcards::settled(*report, 4) && !app->overlay()->isLoadingVisible(); }, 15000));

    const QString refused = QStringLiteral("上一次删除单据（XS0001）还没有收到回应，可能已完成。\n收到回应之前不能审核。");
    qsizetype before = toasts().size();
    ASSERT_NO_FATAL_FAILURE(clickRowAction(*report, "XS0001", "审核"));
    ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused); }))
        << toastsSince(before).join('|').toStdString() << " | " << sheetsSaying().toStdString();
    testsupport::spin(100);
    EXPECT_TRUE(openSheets().isEmpty()) << "a refused 审核 asks: " << sheetsSaying().toStdString();

    Row args = Row::object();
    args["id"] = "1";
    m_pushed.push_back(app->push(QStringLiteral("/client_sale_outbound_detail"), args));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_sale_outbound_detail"); }));
    auto *bill = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
    ASSERT_NE(bill, nullptr);
    const auto audit = [&] { return bill->actionButton(QStringLiteral("audit")); };
    ASSERT_TRUE(waitUntil([&] { return audit() && audit()->isVisible() && !app->overlay()->isLoadingVisible(); }));
    before = toasts().size();
    QTest::mouseClick(audit(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused); }))
        << toastsSince(before).join('|').toStdString() << " | " << sheetsSaying().toStdString();
    testsupport::spin(100);
    EXPECT_TRUE(openSheets().isEmpty()) << "a refused 审核 asks: " << sheetsSaying().toStdString();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == report; })) << app->currentRoute().toStdString();

    // Another bill's write goes (XS0003, audited and not finished: its 完成).
    ASSERT_NO_FATAL_FAILURE(clickRowAction(*report, "XS0003", "完成"));
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要把当前单据设置为完成吗？")); }))
        << sheetsSaying().toStdString() << " | " << toasts().join('|').toStdString();
    QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("rpt_sale_outbound.finish") == 1; }, 15000)) << sheetsSaying().toStdString();

    sandbox().release(Server::Client, "rpt_sale_outbound.del");
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("服务器已回应：这张单据（XS0001）已删除。")));
    ASSERT_TRUE(waitUntil([&] { return listcards::settled(*report, 3); }, 15000)) << report->simpleState()->rowCount();
    EXPECT_EQ(listcards::rowOf(*report, "XS0001"), -1);
    EXPECT_TRUE(sandbox().requests("rpt_sale_outbound.state").empty()) << "XS0001 was audited from its row while its delete was on its way";
    EXPECT_TRUE(sandbox().requests("sale_outbound.state").empty()) << "XS0001 was audited on its page while its delete was on its way";
    EXPECT_EQ(sandbox().requests("rpt_sale_outbound.del").size(), 1u);
}

// A company bill is a row of its plain kind's table (one id space): 出货报表, whose rows are plain
// outbounds, lists the company bill GS0001 (bill 4) as a server keeping both in one table would.
// 审核 of it from the report's row, held at the server and stopped: its own page, the company
// page of the bill, refuses 审核 and 删除 in words that name the audit on its way, asks nothing and
// sends nothing, until the answer came.
TEST_F(KeyedWriteTest, ACompanyBillIsOneBillForItsPageAndAPlainReportsRow)
{
    ASSERT_TRUE(sandbox().loadEntity("rpt_sale_outbound", sandbox::json::parse(R"({
        "rows": [{"id": "4", "bill_id": "4", "code": "GS0001", "name": "GS0001", "customer_name": "苏州绣娘服装",
                  "bill_date": "2026-12-14", "state": 0, "quantity": 10, "amount": 1000}],
        "extra": {"columns": [{"field": "code", "title": "单号"}, {"field": "customer_name", "title": "客户"},
                              {"field": "bill_date", "title": "日期"}],
                  "showSn": true, "bill_id_field": "bill_id", "detail_page": "client_company_sale_outbound_detail",
                  "bills_of": "sale_outbound"}})")));
    SimpleListPage *report = openOutboundReport(1);
    ASSERT_NE(report, nullptr);
    sandbox().setFault(Server::Client, "rpt_sale_outbound.state", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    ASSERT_NO_FATAL_FAILURE(clickRowAction(*report, "GS0001", "审核"));
    ASSERT_TRUE(waitUntil([&] { return sheetsSaying().contains(QStringLiteral("确定要审核[GS0001]吗？")); })) << sheetsSaying().toStdString();
    QTest::mouseClick(sheetButton(QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "rpt_sale_outbound.state") == 1; }));
    ASSERT_NO_FATAL_FAILURE(stopWaiting());
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("单据（GS0001）可能已审核：已停止等待，但审核请求已发给服务器，还没有收到它的回应。\n有了回应会再告诉您。")));
    ASSERT_TRUE(waitUntil([&] { return !app->overlay()->isLoadingVisible(); }, 15000));

    Row args = Row::object();
    args["id"] = "4";
    m_pushed.push_back(app->push(QStringLiteral("/client_company_sale_outbound_detail"), args));
    ASSERT_TRUE(waitUntil([&] { return app->currentRoute() == QLatin1String("/client_company_sale_outbound_detail"); }));
    auto *bill = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
    ASSERT_NE(bill, nullptr);
    for (const char *action : {"audit", "delete"}) {
        SCOPED_TRACE(action);
        const auto button = [&] { return bill->actionButton(QString::fromLatin1(action)); };
        ASSERT_TRUE(waitUntil([&] { return button() && button()->isVisible() && !app->overlay()->isLoadingVisible(); }))
            << bill->actionKeys().join(',').toStdString();
        // (The same verb is refused "again".)
        const QString refused = QStringLiteral("上一次审核单据（GS0001）还没有收到回应，可能已完成。\n收到回应之前不能%1。")
                                    .arg(QString::fromUtf8(std::string_view(action) == "audit" ? "再审核" : "删除"));
        const qsizetype before = toasts().size();
        QTest::mouseClick(button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused); }))
            << toastsSince(before).join('|').toStdString() << " | " << sheetsSaying().toStdString();
        testsupport::spin(100);
        EXPECT_TRUE(openSheets().isEmpty()) << "a refused write asks: " << sheetsSaying().toStdString();
    }
    EXPECT_TRUE(sandbox().requests("company_sale_outbound.state").empty()) << "GS0001 was audited on its page beside the report's audit";
    EXPECT_TRUE(sandbox().requests("company_sale_outbound.del").empty()) << "GS0001 was deleted on its page beside the report's audit";

    sandbox().release(Server::Client, "rpt_sale_outbound.state");
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("服务器已回应：这张单据（GS0001）已审核。")));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    EXPECT_TRUE(storedInState("company_sale_outbound", "4", 1));
    EXPECT_EQ(sandbox().requests("rpt_sale_outbound.state").size(), 1u);
}

// 我的 › 切换界面 to 销售界面 with "user.set" held at the server and stopped: a second 切换界面 before
// its answer came is refused at once, in words that name the switch on its way, and offers no
// choice (the interface is one field of the user's record, whichever interface is chosen); when the
// server then does it, its word waits to be read and the interface chosen opens, as an awaited
// switch opens it.
TEST_F(KeyedWriteTest, AStoppedInterfaceSwitchShutsTheNextAndOpensTheChosenOneWhenDone)
{
    openWindow(420);
    WidgetPickSheets::install();
    auto *main = qobject_cast<MainPage *>(app->currentPage());
    ASSERT_NE(main, nullptr);
    accounttest::click(main->bottomBar()->button(4));
    auto *my = qobject_cast<MyPage *>(main->tabPage(3));
    ASSERT_NE(my, nullptr);
    ASSERT_TRUE(waitUntil([&] { return my->loaded() && !app->overlay()->isLoadingVisible(); }, 15000));
    ASSERT_NO_FATAL_FAILURE(settle());
    const QPointer<MainPage> oldMain = main;

    accounttest::click(my->tile(QStringLiteral("切换界面")));
    PickSheetDialog *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = PickSheetDialog::current()) != nullptr && sheet->rows().size() == 2; }));
    SheetRow *sales = nullptr;
    for (SheetRow *row : sheet->rows())
        if (row->titleText() == QStringLiteral("销售界面"))
            sales = row;
    ASSERT_NE(sales, nullptr);
    sandbox().setFault(Server::Client, "user.set", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    accounttest::click(sales);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Client, "user.set") == 1; }));
    ASSERT_NO_FATAL_FAILURE(stopWaiting());
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("保存界面（销售界面）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。")));

    const qsizetype before = toasts().size();
    accounttest::click(my->tile(QStringLiteral("切换界面")));
    const QString refused = QStringLiteral("上一次保存界面（销售界面）还没有收到回应，可能已完成。\n收到回应之前不能切换界面。");
    ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused); })) << toastsSince(before).join('|').toStdString();
    testsupport::spin(100);
    EXPECT_EQ(PickSheetDialog::current(), nullptr) << "a refused switch offers its choice";
    EXPECT_EQ(sandbox().requests("user.set").size(), 1u);
    EXPECT_TRUE(sandbox().requests("account.select").empty());

    sandbox().release(Server::Client, "user.set");
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("保存界面（销售界面）：服务器已完成")));
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("account.select").empty(); }, 15000))
        << "the interface the server now holds is not opened: " << app->currentRoute().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !oldMain && app->currentRoute() == QLatin1String("/main") && !app->overlay()->isLoadingVisible(); }, 15000))
        << app->currentRoute().toStdString() << " | " << sheetsSaying().toStdString();
    ASSERT_TRUE(waitUntilNoRequestRuns());
    sandbox::json chosen;
    for (const auto &row : sandbox().rows("user"))
        if (row.value("id", sandbox::json()) == "1")
            chosen = row.value("custom_ui_id", sandbox::json());
    EXPECT_EQ(chosen, "sales");
    EXPECT_EQ(sandbox().requests("user.set").size(), 1u);
    EXPECT_TRUE(openSheets().isEmpty()) << sheetsSaying().toStdString();
    // The interface that opened is the one chosen: the new main page's 我的 names it.
    auto *opened = qobject_cast<MainPage *>(app->currentPage());
    ASSERT_NE(opened, nullptr);
    accounttest::click(opened->bottomBar()->button(4));
    auto *myNow = qobject_cast<MyPage *>(opened->tabPage(3));
    ASSERT_NE(myNow, nullptr);
    ASSERT_TRUE(waitUntil([&] { return myNow->loaded() && !app->overlay()->isLoadingVisible(); }, 15000));
    auto *ui = qobject_cast<CustomTile *>(myNow->tile(QStringLiteral("切换界面")));
    ASSERT_NE(ui, nullptr) << myNow->tileLabels().join('|').toStdString();
    EXPECT_EQ(ui->settings().value, QStringLiteral("销售界面"));
}

// 绑定邮箱 of one address with "bind_by_email" held at the server and stopped, then another address
// typed and sent: the second is refused in words that name the mail on its way (one binding of the
// account at a time, whatever address is typed), and one mail goes, the first.
TEST_F(KeyedWriteTest, AStoppedBindingMailShutsTheNextOfTheAccountWhateverItsAddress)
{
    openWindow();
    pushAndSettle(QStringLiteral("/bind_email"));
    auto *page = qobject_cast<BindEmailPage *>(app->currentPage());
    ASSERT_NE(page, nullptr);
    const auto typeAddress = [&](const QString &address) {
        QLineEdit *edit = page->emailEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return focused() == edit; }));
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        QTest::keyClicks(edit, address);
        ASSERT_EQ(edit->text(), address);
    };
    ASSERT_NO_FATAL_FAILURE(typeAddress(QStringLiteral("lan@corvane.test")));
    sandbox().setFault(Server::Tenant, "bind_by_email", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, "bind_by_email") == 1; }));
    ASSERT_NO_FATAL_FAILURE(stopWaiting());
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("绑定邮箱（lan@corvane.test）可能已完成：已停止等待服务器的回应。\n有了回应会再告诉您。")));

    ASSERT_NO_FATAL_FAILURE(typeAddress(QStringLiteral("yao@corvane.test")));
    const qsizetype before = toasts().size();
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    const QString refused = QStringLiteral("上一次绑定邮箱（lan@corvane.test）还没有收到回应，可能已完成。\n收到回应之前不能再绑定。");
    ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(refused); })) << toastsSince(before).join('|').toStdString();
    testsupport::spin(100);
    EXPECT_EQ(sandbox().requests("bind_by_email").size(), 1u) << "a second mail went out";

    sandbox().release(Server::Tenant, "bind_by_email");
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("绑定邮箱（lan@corvane.test）：服务器已完成")));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    const auto sent = sandbox().requests("bind_by_email");
    ASSERT_EQ(sent.size(), 1u) << "a second mail went out";
    EXPECT_EQ(sent[0].jsonBody().value("email", std::string()), "lan@corvane.test");
}

// 打印小票 (Ctrl+P) of the draft 订货 DH0001, its job to the cloud printer held and stopped: until the
// job and its mark have their answer, 审核 on the bill's page and 删除 from its row on the 订货 list
// are refused in words that name the print on its way, and ask nothing. The other way round, 删除
// of DH0001 from its row held and stopped: its page's 打印小票 reads the print's data, says why it
// prints nothing, and sends no job.
TEST_F(KeyedWriteTest, APrintOnItsWayAndTheBillsOtherWritesShutEachOther)
{
    openWindow(420);
    pushAndSettle(QStringLiteral("/client_order_list"));
    auto *list = qobject_cast<ListPage *>(app->currentPage());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && listcards::rowOf(*list, "DH0001") >= 0; }, 15000));
    const auto openOrder = [&]() -> BillGoodsEditorPage * {
        m_pushed.push_back(app->push(QStringLiteral("/client_order_detail"), Row::parse(R"({"id": "1"})")));
        BillGoodsEditorPage *bill = nullptr;
        const bool shown = waitUntil([&] {
            bill = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
            return bill && bill->actionButton(QStringLiteral("audit")) && !bill->state()->isBusy() && !app->overlay()->isLoadingVisible();
        });
        return shown ? bill : nullptr;
    };
    BillGoodsEditorPage *bill = openOrder();
    ASSERT_NE(bill, nullptr);
    ASSERT_NO_FATAL_FAILURE(settle());
    sandbox().setFault(Server::Tenant, "cloud_print", sandbox::Fault::heldOnce());
    sandbox().clearRequests();
    Util::debounceReset();
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return sandbox().held(Server::Tenant, "cloud_print") == 1; }, 15000)) << app->overlay()->loadingText().toStdString();
    ASSERT_NO_FATAL_FAILURE(stopWaiting());
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("订货 DH0001 可能已打印：打印任务已发出，但已停止等待它的回应。\n有了回应会再告诉您；打印成功的，单据会标记为已打印。")));

    const QString printing = QStringLiteral("上一次打印单据（订货 DH0001）还没有收到回应，可能已完成。\n收到回应之前不能%1。");
    qsizetype before = toasts().size();
    QTest::mouseClick(bill->actionButton(QStringLiteral("audit")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(printing.arg(QStringLiteral("审核"))); }))
        << toastsSince(before).join('|').toStdString() << " | " << sheetsSaying().toStdString();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == list; })) << app->currentRoute().toStdString();
    before = toasts().size();
    ASSERT_NO_FATAL_FAILURE(clickRowAction(*list, "DH0001", "删除"));
    ASSERT_TRUE(waitUntil([&] { return toastsSince(before).contains(printing.arg(QStringLiteral("删除"))); }))
        << toastsSince(before).join('|').toStdString() << " | " << sheetsSaying().toStdString();
    testsupport::spin(100);
    EXPECT_TRUE(openSheets().isEmpty()) << "a refused write asks: " << sheetsSaying().toStdString();
    EXPECT_TRUE(sandbox().requests("order.state").empty());
    EXPECT_TRUE(sandbox().requests("order.del").empty());

    sandbox().release(Server::Tenant, "cloud_print");
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("订货 DH0001：已发送到云打印机")));
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("order.print") == 1; }, 15000));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && !app->overlay()->isLoadingVisible(); }, 15000));

    // The other way round.
    ASSERT_NO_FATAL_FAILURE(deleteHeldAndStopped(*list, "DH0001", "order.del"));
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && !app->overlay()->isLoadingVisible(); }, 15000));
    bill = openOrder();
    ASSERT_NE(bill, nullptr);
    Util::debounceReset();
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("上一次删除单据（DH0001）还没有收到回应，可能已完成。\n收到回应之前不能打印。")));
    EXPECT_TRUE(sandbox().requests("cloud_print").empty()) << "a job went out for a bill whose delete is on its way";
    EXPECT_TRUE(sandbox().requests("order.print").empty());
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->currentPage() == list; })) << app->currentRoute().toStdString();
    sandbox().release(Server::Client, "order.del");
    ASSERT_NO_FATAL_FAILURE(readSheet(QStringLiteral("服务器已回应：这张单据（DH0001）已删除。")));
    ASSERT_TRUE(waitUntil([&] { return !list->state()->isLoading() && listcards::rowOf(*list, "DH0001") < 0; }, 15000));
    EXPECT_TRUE(sandbox().requests("cloud_print").empty());
}
