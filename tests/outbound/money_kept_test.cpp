// A bill whose money came from the server as text ("500.00", as some servers write money) and
// whose editor shows no pay ways (the kind's option off) is saved with that money as a number:
// the editor opened from its route, 编辑, 保存 by F9, and the body the sandbox received read.
#include "common/bill_round_trip.h"

using MoneyKeptTest = BillRoundTripTest;

TEST_F(MoneyKeptTest, MoneyThatCameAsTextIsSavedAsItsNumberWithoutPayWays)
{
    struct Case {
        const char *kind;     // its editor's route, entity and option prefix
        const char *moneyKey; // the money the bill took or paid back
        const char *stored;   // as the stored bill holds it
        sandbox::json saved;  // what its save sends
    };
    const Case cases[] = {
        {"sale_outbound", "received_money", "500.00", 500},
        {"sale_outbound", "received_money", "  80.5 ", 80.5},
        {"sale_inbound_return", "paid_money", "500.00", 500},
        {"sale_distribute", "received_money", "1416", 1416},
        // What is no number goes as null, as before.
        {"sale_outbound", "received_money", "五百", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.stored);
        const std::string kind = c.kind;
        sandbox().setOption(kind + "_show_payway", "false");
        // The demo's draft of the kind, its money as text and no pay-way lines.
        sandbox::json rows = sandbox::json::array();
        for (sandbox::json row : sandbox().rows(kind)) {
            if (sandbox::jsonText(row.value("id", sandbox::json())) == "1") {
                row[c.moneyKey] = c.stored;
                row["pay_datas"] = sandbox::json::array();
            }
            rows.push_back(std::move(row));
        }
        sandbox().setRows(kind, rows);
        sandbox().clearRequests();

        const RoundTripKind k{.kind = QString::fromLatin1(c.kind), .parties = {}};
        auto page = openEditor(k, Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return !page->state()->loading && rowText(page->state()->dataItem, "id") == "1"; }));
        // The page knows it shows no pay ways (an option it reads without being waited for).
        ASSERT_TRUE(waitForOptionAnswered(kind + "_show_payway"));
        if (!page->state()->editable) {
            ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) != nullptr; }));
            Util::debounceReset();
            QTest::mouseClick(page->actionButton(QStringLiteral("edit")), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
        }
        // Whatever the save asks (the money differs from the bill's amount) is answered 确定.
        for (int i = 0; i < 4; ++i)
            dialogs.script(DialogAnswer::okay());
        ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("save")) != nullptr; }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        Util::debounceReset();
        QTest::keyClick(page.get(), Qt::Key_F9);
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests(kind + ".set").empty() && !page->state()->loading; }))
            << overlay.toasts().join(QLatin1Char(',')).toStdString() << " " << dialogTexts().toStdString();
        const sandbox::json data = sandbox().requests(kind + ".set").front().jsonBody()["data"];
        EXPECT_EQ(data[c.moneyKey], c.saved) << data.dump();
        EXPECT_EQ(data[c.moneyKey].is_null(), c.saved.is_null()) << data.dump();
        page.reset();
    }
}
