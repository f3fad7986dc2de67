// The two shop bill editors against the sandbox: new-bill defaults, the checks before saving in
// their order, the payment, the exact save and barcode bodies, the keys and the burst of codes.
#include "retail_fixture.h"

#include "widgets/bill/bill_goods_grid_view.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

using testsupport::runTask;

// Each case opens a page with its route arguments and compares the keys it names, so other keys of
// the bill may hold anything. The cases rank the sources of a default: a copied bill or a route
// value comes before the user's own, and a key that is present but empty still counts as given.
TEST_F(RetailTest, NewBillDefaultsFromTheRouteOrTheUser)
{
    struct Case {
        const char *name;
        bool retail;
        Row args;
        Row expect; // keys of the new bill
    };
    const Case cases[] = {
        {"retail, no arguments, user without a default shop", true, Row::object(),
         Row::parse(R"({"shop_id": "", "shop_name": ""})")},
        {"retail, the route's shop wins", true, Row::parse(R"({"shop_id": "2", "shop_code": "MD02", "shop_name": "湖滨银泰店",
            "salesman_id": "3", "salesman_name": "林晓"})"),
         Row::parse(R"({"shop_id": "2", "shop_code": "MD02", "shop_name": "湖滨银泰店", "salesman_id": "3", "salesman_name": "林晓"})")},
        {"retail, a present empty shop gives none", true, Row::parse(R"({"shop_id": ""})"), Row::parse(R"({"shop_id": ""})")},
        {"retail, a copied bill keeps its parties and is unpaid", true,
         Row::parse(R"({"dataItem": {"id": "", "shop_id": "1", "shop_name": "解放路店", "salesman_id": "1", "bill_date": "2020-01-01",
            "pay_datas": [{"id": "1", "amount": 5}]}})"),
         Row::parse(R"({"shop_id": "1", "salesman_id": "1", "pay_datas": []})")},
        {"return, the user's warehouse", false, Row::object(),
         Row::parse(R"({"warehouse_id": "1", "warehouse_name": "总仓", "shop_id": ""})")},
        {"return, the route's warehouse and shop", false,
         Row::parse(R"({"warehouse_id": "2", "warehouse_name": "二号仓", "shop_id": "1", "shop_name": "解放路店"})"),
         Row::parse(R"({"warehouse_id": "2", "warehouse_name": "二号仓", "shop_id": "1"})")},
    };
    // A literal, so the test holds while the pages' clock stands at this day. The copied bill
    // arrives with 2020-01-01 and is still expected to carry this date: a copy takes over its
    // parties but not its day.
    const std::string today = "2026-12-17";
    for (const Case &c : cases) {
        auto page = openPage(c.retail, c.args);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; })) << c.name;
        const Row &bill = page->state()->dataItem;
        // Whole JSON values are compared, so the [] of the copied case proves that the 5 paid on
        // the source bill was dropped.
        for (auto it = c.expect.begin(); it != c.expect.end(); ++it)
            EXPECT_EQ(rowValue(bill, it.key()), it.value()) << c.name << " " << it.key() << " " << bill.dump();
        EXPECT_EQ(rowText(bill, "bill_date").toStdString(), today) << c.name;
        EXPECT_EQ(page->title(), c.retail ? "店铺零售" : "店铺退货") << c.name;
        // The app bar follows the state at the next repaint.
        waitFor([&] { return !page->actionKeys().isEmpty(); });
        // A new bill's app bar has 历史记录 only; 取消 and 保存 are in the wide tool block's strip.
        EXPECT_EQ(page->actionKeys(), (QStringList{"history"})) << c.name;
        // actionButton also finds the buttons in the tool block's strip, which actionKeys leaves
        // out; that is why both can hold at once.
        EXPECT_TRUE(page->actionButton("cancel") && page->actionButton("save")) << c.name;
    }
}

// Calls beforeSave directly, so that its answer can be read and no save follows a pass. Each
// failing case meets the checks that come earlier and breaks the one it names. The first return
// case has neither warehouse, shop nor lines, yet only the warehouse is reported: the checks stop
// at the first failure.
TEST_F(RetailTest, ChecksBeforeSavingInOrderWithTheirTexts)
{
    // 7: the shop's goods on the bill with a quantity; "zero": a line of 0 pieces.
    const Row withGoods = Row::parse(R"({"7": {"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94, "unit_price": 129,
        "detail": [{"color_id": "1", "size_id": "M", "quantity": 1}]}})");
    // This bill does have a line, so it gets past the check for missing lines and is caught by the
    // later one on quantities.
    const Row zero = Row::parse(R"({"7": {"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 94,
        "detail": [{"color_id": "1", "size_id": "M", "quantity": 0}]}})");
    struct Case {
        const char *name;
        bool retail;
        Row bill;
        Row goods;
        const char *mustSalesman;
        const char *toast; // nullptr: passes to the payment (retail) or saves (return)
    };
    const Case cases[] = {
        {"retail, no lines", true, Row::parse(R"({"shop_id": "1"})"), Row::object(), "0", "没有明细数据，不能保存"},
        {"retail, only zero quantities", true, Row::parse(R"({"shop_id": "1"})"), zero, "0", "货品明细不能为空"},
        {"retail, clerk required", true, Row::parse(R"({"shop_id": "1"})"), withGoods, "TRUE", "营业员不能为空"},
        {"retail, clerk not required", true, Row::parse(R"({"shop_id": "1"})"), withGoods, "0", nullptr},
        {"return, warehouse first even with nothing else", false, Row::parse(R"({"warehouse_id": ""})"), Row::object(), "0", "仓库不能为空"},
        {"return, then the shop", false, Row::parse(R"({"warehouse_id": "1"})"), withGoods, "0", "店铺不能为空"},
        {"return, then the lines", false, Row::parse(R"({"warehouse_id": "1", "shop_id": "1"})"), Row::object(), "0", "没有明细数据，不能保存"},
        {"return, then the quantities", false, Row::parse(R"({"warehouse_id": "1", "shop_id": "1"})"), zero, "0", "货品明细不能为空"},
        {"return, saves", false, Row::parse(R"({"warehouse_id": "1", "shop_id": "1"})"), withGoods, "0", nullptr},
    };
    for (const Case &c : cases) {
        sandbox().setOption("shop_retailsale_must_salesman", c.mustSalesman);
        // Option answers are cached across pages. Without clearing them a case could still see the
        // clerk setting of the case before it.
        OptionUtil::_options.clear();
        auto page = openPage(c.retail, Row::object());
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; })) << c.name;
        // Written after the page became editable, on top of the defaults of a new bill. The empty
        // warehouse_id therefore replaces the user's warehouse 1, which would otherwise satisfy
        // the first check.
        for (auto it = c.bill.begin(); it != c.bill.end(); ++it)
            page->state()->dataItem[it.key()] = it.value();
        page->state()->goods.setSelectedDatasMapData(c.goods);
        overlay.clear();
        payCalls.clear();
        payAnswer.reset(); // the payment is cancelled: nothing is saved either way
        sandbox().clearRequests();
        // A return that meets the checks answers true. A retail sale that meets them goes on to
        // the payment, which is cancelled here, and so answers false without a toast.
        const bool passed = runTask(page->state()->beforeSave(Row::object()));
        EXPECT_EQ(passed, c.toast == nullptr && !c.retail) << c.name;
        if (c.toast) {
            // The whole list is compared, so a second message from a later check would fail the
            // case too.
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)}) << c.name;
        } else {
            EXPECT_TRUE(overlay.toasts().isEmpty()) << c.name << overlay.toasts().join(",").toStdString();
        }
        // The payment is asked for after the other checks have passed, and for the retail sale
        // alone; a refused bill must not bring it up.
        EXPECT_EQ(payCalls.size(), c.toast == nullptr && c.retail ? 1u : 0u) << c.name;
        EXPECT_TRUE(sandbox().requests("shop_retailsale.add").empty() && sandbox().requests("shop_return.add").empty()) << c.name;
        testsupport::spin(1100); // past the window after a bill action
    }
}

// A setting that can't be read must not pass for "clerk not required". The bill has goods with a
// quantity, so the unread option is what stands between it and the payment.
TEST_F(RetailTest, AFailedMustSalesmanReadIsShownAndNothingSaved)
{
    auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    page->state()->goods.setSelectedDatasMapData(Row::parse(R"({"7": {"id": "7", "price": 94,
        "detail": [{"color_id": "1", "size_id": "M", "quantity": 1}]}})"));
    // Cleared after the page has opened, so that the check has to ask the server and meets the
    // fault set below.
    OptionUtil::_options.clear();
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", refused);
    overlay.clear();
    sandbox().clearRequests();
    // The check raises the failure; the save says it (the server's refusal in its own words).
    EXPECT_ANY_THROW(runTask(page->state()->beforeSave(Row::object())));
    // Lifts the window after a bill action at once, where other tests wait 1100 ms; otherwise the
    // save below could be dropped as a repeat.
    Util::debounceReset();
    // The action answers true although the save failed, so its result says nothing about the bill.
    // The toast, the missing add request and the state still being editable are what show the
    // outcome.
    EXPECT_TRUE(runTask(page->state()->runAction(QStringLiteral("save"))));
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("选项读取失败"))) << overlay.toasts().join(",").toStdString();
    EXPECT_TRUE(payCalls.empty());
    EXPECT_TRUE(sandbox().requests("shop_retailsale.add").empty());
    EXPECT_TRUE(page->state()->editable);
}

// Scans goods into a new bill, saves it, then edits and saves it again. The first save must send
// one add with exactly the expected data, the second a set with the id the bill got from the
// first.
TEST_F(RetailTest, SaveBodiesAreExactAndTheSecondSaveIsASet)
{
    struct Case {
        const char *name;
        bool retail;
        Row args;
        const char *method;
        // The "D" in bill_date is a placeholder, replaced by the day before the comparison.
        json data;
    };
    const Case cases[] = {
        {"retail", true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店", "salesman_id": "1", "salesman_name": "周一鸣"})"),
         "shop_retailsale", json::parse(R"({"shop_id": "1", "bill_date": "D", "salesman_id": "1",
            "detail": [{"goods_id": "9", "price": 120, "unit_price": 239, "discount": null, "delivery_date": null, "remark": "",
                        "detail": [{"color_id": "1", "size_id": "M", "quantity": 2}, {"color_id": "2", "size_id": "L", "quantity": 1}]}],
            "state": 0, "remark": "老顾客", "pay_datas": [{"id": "1", "amount": 400, "balance": 40}]})")},
        {"return", false, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"), "shop_return",
         json::parse(R"({"warehouse_id": "1", "shop_id": "1", "bill_date": "D",
            "detail": [{"goods_id": "9", "price": 120, "unit_price": 239, "discount": null, "delivery_date": null, "remark": "",
                        "detail": [{"color_id": "1", "size_id": "M", "quantity": 2}, {"color_id": "2", "size_id": "L", "quantity": 1}]}],
            "state": 0, "remark": "老顾客"})")},
    };
    const std::string today = "2026-12-17";
    for (const Case &c : cases) {
        // Three pieces at 120 make 360, so 400 paid leaves the 40 of balance. The answer is set
        // for the return as well, though its expected body has no pay_datas.
        payAnswer = Row::parse(R"([{"id": "1", "amount": 400, "balance": 40}])");
        auto page = openPage(c.retail, c.args);
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; })) << c.name;
        // The first code twice must end as one row of quantity 2, black M, and the second as a row
        // of 1, white L, both under goods 9.
        for (const char *code : {"6900001", "6900001", "6900002"}) {
            QTest::keyClicks(page->barcodeInput(), QString::fromLatin1(code));
            QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        }
        // Waits until the lookups have been answered; a save before that would send a bill with
        // pieces missing.
        ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().totals().quantity.toStdString() == "3"; })) << c.name;
        // The blanks around the remark are there on purpose: the expected body has it trimmed.
        page->state()->dataItem["remark"] = "  老顾客 ";
        // Drops the requests made so far, so that the add found below comes from this case's save.
        sandbox().clearRequests();
        testsupport::spin(1100); // past the window after the last case's save
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        // The three conditions together mean that the save was answered, the id taken over and the
        // bill loaded again. Any one alone can hold while the others are still on their way.
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->id.isEmpty() && !page->state()->loading; }))
            << c.name << overlay.toasts().join(",").toStdString() << " " << (dialogs.calls().empty() ? "" : dialogs.calls().back().text.toStdString())
            << " " << sandbox().requests(std::string(c.method) + ".add").size();
        const auto adds = bodies(std::string(c.method) + ".add");
        ASSERT_EQ(adds.size(), 1u) << c.name;
        json expected = c.data;
        expected["bill_date"] = today;
        EXPECT_EQ(adds[0]["appkey"], "corvane");
        EXPECT_EQ(adds[0]["data"], expected) << c.name << "\n" << adds[0]["data"].dump();
        std::vector<std::string> names;
        for (const auto &f : adds[0]["fields"])
            names.push_back(f.get<std::string>());
        // The fields list must name the keys of the sent data one for one. Both are vectors, so
        // the order counts as well.
        EXPECT_EQ(names, keysOf(expected)) << c.name;
        // A new bill has no id to send; its presence is what marks the later set.
        EXPECT_FALSE(adds[0].contains("id")) << c.name;
        if (c.retail) {
            // payCalls is not cleared between the cases. The count of one holds because the retail
            // case runs first and is looked at before its second save.
            ASSERT_EQ(payCalls.size(), 1u);
            EXPECT_EQ(payCalls[0].amount, "360");
            EXPECT_TRUE(payCalls[0].editable);
        }
        // Edited and saved again: ".set" with the id.
        testsupport::spin(1100);
        QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; })) << c.name;
        testsupport::spin(1100);
        // payAnswer still holds the 400, so the retail payment is confirmed again and the second
        // save goes through.
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !bodies(std::string(c.method) + ".set").empty(); })) << c.name;
        EXPECT_EQ(bodies(std::string(c.method) + ".set")[0]["id"], page->state()->id.toStdString()) << c.name;
        // Lets the second save and its reload finish before the page is destroyed at the end of
        // the pass.
        ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; })) << c.name;
    }
}

// Edits saved bill 1, which already carries a payment, and turns the payment down during the save.
// Nothing may be sent, and the payment stored before must survive the cancel.
TEST_F(RetailTest, CancellingThePaymentLeavesTheBillUnsavedAndEditable)
{
    auto page = openPage(true, Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
    payAnswer.reset();
    // The press on edit was a bill action too; a press on save within its window would be ignored
    // and the payment would not come up.
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !payCalls.empty(); }));
    // An absent request can't be waited for, so a save sent by mistake gets 200 ms to show itself.
    testsupport::spin(200);
    EXPECT_TRUE(page->state()->editable);
    EXPECT_TRUE(sandbox().requests("shop_retailsale.set").empty());
    // The earlier payment was offered, and stays.
    EXPECT_EQ(payCalls[0].amount, "188");
    EXPECT_EQ(rowText(payCalls[0].payDatas[0], "id"), "1");
    // One entry is left: the cancel neither emptied the stored payments nor added to them.
    EXPECT_EQ(rowValue(page->state()->dataItem, "pay_datas").size(), 1u);
}

// Compares the keys of the lookup request for both kinds and both ways of scanning. The retail
// sale sends vip_id, which the return lacks, and the camera adds customer_id to what the bar
// sends.
TEST_F(RetailTest, BarcodeBodiesOfTheBarAndTheCamera)
{
    struct Case {
        const char *name;
        bool retail;
        bool camera;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"retail bar", true, false, {"price_type", "shop_id", "vip_id", "bill_date", "bill_id", "barcode"}},
        {"retail camera", true, true, {"price_type", "customer_id", "shop_id", "vip_id", "bill_date", "bill_id", "barcode"}},
        {"return bar", false, false, {"price_type", "shop_id", "bill_date", "bill_id", "barcode"}},
        {"return camera", false, true, {"price_type", "customer_id", "shop_id", "bill_date", "bill_id", "barcode"}},
    };
    for (const Case &c : cases) {
        auto page = openPage(c.retail, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; })) << c.name;
        sandbox().clearRequests();
        // The camera itself is not run. The two ways differ in the filter they hand to
        // inputByBarcode, so calling it with either filter gives the body that would be sent.
        const Row filter = c.camera ? page->state()->cameraExtraFilter() : page->state()->inputExtraFilter();
        ASSERT_TRUE(runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900001"), filter)).value_or(false)) << c.name;
        const auto sent = bodies("goods.get_by_barcode");
        ASSERT_EQ(sent.size(), 1u) << c.name;
        // Compared as vectors, so a missing key, an extra one or a changed order fails the case.
        EXPECT_EQ(keysOf(sent[0]), c.keys) << c.name << " " << sent[0].dump();
        EXPECT_EQ(sent[0]["price_type"], c.retail ? "shop_retailsale" : "shop_return") << c.name;
        EXPECT_EQ(sent[0]["shop_id"], "1") << c.name;
        // A bill not yet saved sends its bill_id as an empty text and does not leave the key out.
        EXPECT_EQ(sent[0]["bill_id"], "") << c.name;
        if (c.camera) {
            EXPECT_EQ(sent[0]["customer_id"], "1") << c.name;
        }
    }
    // Without a shop nothing is asked. (The bill starts at its shop, the bar hidden: the clerk
    // shows it with 条码输入, which puts the keyboard there.)
    auto page = openPage(true, Row::object());
    // The strip's button may come a moment after the state turns editable, so both are awaited
    // before the click.
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->toolButton(QStringLiteral("barcode")); }));
    sandbox().clearRequests();
    overlay.clear();
    QTest::mouseClick(page->toolButton(QStringLiteral("barcode")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->barcodeInput()->isVisible(); }));
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
    EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("选择店铺后才能录入货品")});
    EXPECT_TRUE(sandbox().requests("goods.get_by_barcode").empty());
}

// Types faster than the server answers: 5 ms between codes against 60 ms for a lookup. Codes
// entered during a lookup have to wait their turn, so none may be lost, merged or asked out of
// order.
TEST_F(RetailTest, TenCodesTypedDuringSlowLookupsCountInOrder)
{
    auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
    // The clerk shows the bar with 条码输入, which puts the keyboard there, and scans.
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->toolButton(QStringLiteral("barcode")); }));
    QTest::mouseClick(page->toolButton(QStringLiteral("barcode")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->barcodeInput()->isVisible(); }));
    sandbox::Fault slow;
    slow.delayMs = 60;
    sandbox().setFault(sandbox::Server::Client, "goods.get_by_barcode", slow);
    sandbox().clearRequests();
    const char *codes[] = {"6900001", "6900002", "6900001", "6900003", "6900001",
                           "6900002", "6900003", "6900001", "6900001", "6900002"};
    for (const char *code : codes) {
        QTest::keyClicks(page->barcodeInput(), QString::fromLatin1(code));
        QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
        QTest::qWait(5);
    }
    // Ten requests sent does not yet mean ten answers counted. barcodeBusy turning false shows
    // that the last answer has reached the lines too, without which a quantity could be one short.
    ASSERT_TRUE(waitFor([&] { return bodies("goods.get_by_barcode").size() == 10 && !page->state()->goods.barcodeBusy(); }, 8000))
        << bodies("goods.get_by_barcode").size() << " asked; the bar holds \"" << page->barcodeInput()->text().toStdString() << "\"; toasts: "
        << overlay.toasts().join(QLatin1Char(',')).toStdString();
    std::vector<std::string> asked;
    for (const json &b : bodies("goods.get_by_barcode"))
        asked.push_back(b["barcode"].get<std::string>());
    // The server must see the codes in the order typed, repeats included.
    EXPECT_EQ(asked, std::vector<std::string>(std::begin(codes), std::end(codes)));
    const Row map = page->state()->goods.lines().toMap();
    // 9 black M x5, 9 white L x3, 18 blue 29 x2; goods 9 came first.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin().key(), "9");
    // Gives the quantity of the first row with that size, or -1 if there is none, so a missing
    // size can't be taken for 0. Were the five pieces of M split over several rows, the first row
    // would fall short of 5 and fail the check.
    auto qty = [&](const char *goods, const char *size) {
        for (const Row &r : map[goods]["detail"])
            if (rowText(r, "size_id") == QLatin1String(size))
                return int(rowInt(r, "quantity"));
        return -1;
    };
    EXPECT_EQ(qty("9", "M"), 5);
    EXPECT_EQ(qty("9", "L"), 3);
    EXPECT_EQ(qty("18", "29"), 2);
}

// Takes one bill through the keyboard: F2 for the bar, F9 to save, F8 for the payment, then a new
// bill on the same page. What the first bill leaves behind, the shown bar and the cursor in it, is
// part of what is checked at the end.
TEST_F(RetailTest, KeysF9TwicePostsOneAddAndANewBillRefocusesTheBarcodeBar)
{
    payAnswer = Row::parse(R"([{"id": "1", "amount": 120, "balance": 0}])");
    auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    // Without an active window there is no focus widget to send the keys to, and the focus checks
    // would mean nothing.
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    // The wide shop editors show the bar on request: F2 shows it and puts the cursor there.
    EXPECT_FALSE(page->barcodeBar()->isVisible());
    // Puts the cursor outside the bar, so that F2 has to work from elsewhere on the page and
    // visibly move the focus.
    page->goodsGrid()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(page->barcodeBar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), page->barcodeInput());
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    // The goods must be on the bill before F9, or the save would be refused for having no lines.
    ASSERT_TRUE(waitFor([&] { return page->state()->goods.lines().size() == 1 && !page->state()->goods.barcodeBusy(); }));
    sandbox().clearRequests();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    // Sent straight after the first, before that save is answered. The second press must be
    // dropped, or the bill would be added twice and paid twice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return !page->state()->id.isEmpty() && !page->state()->editable && !page->state()->loading; }));
    // Gives a second add the time to arrive before the requests are counted.
    testsupport::spin(200);
    EXPECT_EQ(sandbox().requests("shop_retailsale.add").size(), 1u);
    EXPECT_EQ(payCalls.size(), 1u);
    // F8 on the saved bill shows its payment read only.
    testsupport::spin(1100);
    ASSERT_TRUE(page->toolButton("pay"));
    EXPECT_EQ(page->toolButton("pay")->text(), "支付信息");
    EXPECT_EQ(page->toolButton("pay")->toolTip(), "支付信息 (F8)");
    page->goodsGrid()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    // The first of the two calls came from the save, so the second one belongs to F8.
    ASSERT_TRUE(waitFor([&] { return payCalls.size() == 2; }));
    EXPECT_FALSE(payCalls[1].editable);
    // 新增 starts the next bill on the page, with the cursor in the barcode bar again.
    testsupport::spin(1100);
    ASSERT_TRUE(page->actionButton("add"));
    QTest::mouseClick(page->actionButton("add"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->state()->id.isEmpty(); }));
    // The focus is checked after a short turn of the event loop, since the page follows its state
    // a little later.
    testsupport::spin(50);
    EXPECT_TRUE(page->barcodeBar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), page->barcodeInput());
    // The goods of the saved bill must not carry over into the next one.
    EXPECT_EQ(page->state()->goods.lines().size(), 0);
}

// Two ways of leaving a save or an edit unfinished. A reply that reports success but has no id
// must not make the bill count as saved, and a cancelled edit must return to what the server
// holds.
TEST_F(RetailTest, ASaveReplyWithoutIdOrACancelLeaveTheBillSound)
{
    // A new bill whose save reply carries no id: said so, still editing, nothing to address twice.
    payAnswer = Row::parse(R"([{"id": "1", "amount": 120, "balance": 0}])");
    auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    ASSERT_TRUE(runTask(page->state()->goods.inputByBarcode(QStringLiteral("6900001"))).value_or(false));
    sandbox::Fault noId;
    // No error code, so the reply passes as a success; what it lacks is the id among its data.
    noId.errcode = 0;
    noId.data = json::parse(R"({"code": "LS0009"})");
    // The fault answers a single request, so it does not reach into the rest of the test.
    noId.times = 1;
    sandbox().setFault(sandbox::Server::Client, "shop_retailsale.add", noId);
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
    testsupport::spin(100);
    EXPECT_EQ(dialogs.calls().back().kind, "text");
    EXPECT_TRUE(page->state()->editable);
    // The code LS0009 of the reply is no substitute for the id: the bill stays a new one.
    EXPECT_TRUE(page->state()->id.isEmpty());

    // A saved bill edited, a goods scanned in, then 取消: the bill as saved, without that goods.
    auto saved = openPage(true, Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return saved->actionButton("edit") != nullptr; }));
    testsupport::spin(1100);
    QTest::mouseClick(saved->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return saved->actionButton("cancel") != nullptr; }));
    ASSERT_TRUE(runTask(saved->state()->goods.inputByBarcode(QStringLiteral("6900001"))).value_or(false));
    // The bill's own goods plus the one just scanned; this makes sure there is something for the
    // cancel to take back.
    EXPECT_EQ(saved->state()->goods.lines().size(), 2);
    testsupport::spin(1100);
    QTest::mouseClick(saved->actionButton("cancel"), Qt::LeftButton);
    // A cancel loads the bill again, so leaving the editable state is not enough: the lines are
    // right once loading has ended as well.
    ASSERT_TRUE(waitFor([&] { return !saved->state()->editable && !saved->state()->loading; }));
    testsupport::spin(100);
    EXPECT_EQ(saved->state()->goods.lines().size(), 1);
    EXPECT_EQ(saved->totalsLabel()->text(), "总数量: 2    总金额: 188");
}

// The shop is locked when the option is on and the user has a default shop; lacking either, a tap
// opens the picker. Each case taps twice to see that the second tap behaves like the first without
// asking the server again.
TEST_F(RetailTest, AFixedShopStaysAndTheAnswerIsKept)
{
    struct Case {
        const char *name;
        const char *userShop;
        const char *option;
        bool opensPicker;
    };
    const Case cases[] = {
        {"fixed shop on", "1", "true", false},
        {"fixed shop off", "1", "false", true},
        {"no default shop", "", "true", true},
    };
    for (const Case &c : cases) {
        // The %1 takes the case's shop id. An empty one stands for a user without a default shop,
        // for whom the option has no effect even when on.
        AppUtil::clientUserInfo = Row::parse(QStringLiteral(R"({"default_customer_id": "%1", "default_customer_name": "解放路店"})")
                                                 .arg(QString::fromLatin1(c.userShop)).toStdString());
        sandbox().setOption("shop_retailsale_fix_shop", c.option);
        OptionUtil::_options.clear();
        auto page = openPage(true, Row::parse(R"({"shop_id": "1", "shop_name": "解放路店"})"));
        ASSERT_TRUE(waitFor([&] { return page->state()->editable; })) << c.name;
        nav.clear();
        overlay.clear();
        // Drops what was sent while the page opened, so that the reads counted at the end belong
        // to the two taps.
        sandbox().clearRequests();
        for (int tap = 0; tap < 2; ++tap) {
            // The header enables its controls at its next refresh; a disabled one drops the click.
            ASSERT_TRUE(waitFor([&] {
                // Looked up again at each poll and not kept from before, so a control that is not
                // there yet is waited for.
                QWidget *control = page->headerControl("shop_id");
                return control != nullptr && control->isVisible() && control->isEnabled();
            })) << c.name;
            QTest::mouseClick(page->headerControl("shop_id"), Qt::LeftButton);
            // Each tap ends in a picker or a toast before the next one (a loaded machine is slow).
            waitFor([&] { return nav.calls().size() + size_t(overlay.toasts().size()) > size_t(tap); });
            testsupport::spin(50);
        }
        // Both taps must open the picker, or neither; a count of one would mean that the taps were
        // treated differently.
        EXPECT_EQ(nav.calls().size(), c.opensPicker ? 2u : 0u) << c.name;
        if (c.opensPicker) {
            EXPECT_EQ(nav.calls()[0].args["filter"], Row::parse(R"({"state": 1, "pos": true})")) << c.name;
        } else {
            EXPECT_EQ(overlay.toasts(), (QStringList{QStringLiteral("开启固定默认店铺选项后不允许修改店铺"),
                                                     QStringLiteral("开启固定默认店铺选项后不允许修改店铺")})) << c.name;
        }
        // The option is read at most once per page.
        EXPECT_LE(readsOf("shop_retailsale_fix_shop"), 1u) << c.name;
    }
}

// Follows one draft of each kind in an order that matters: printing is refused while it is a
// draft, the audit then takes away edit, delete and audit, and the copy is made from the audited
// bill. A separate draft is deleted at the end, since bill 1 can't be deleted any more.
TEST_F(RetailTest, AuditDeletePrintRefusalAndCopyOnBothKinds)
{
    for (bool retail : {true, false}) {
        const std::string kind = retail ? "shop_retailsale" : "shop_return";
        SCOPED_TRACE(kind);
        nav.clear();
        sandbox().setOption("print_must_audit", "true");
        OptionUtil::_options.clear();
        auto page = openPage(retail, Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return page->actionButton("audit") != nullptr; }));
        // A draft may not be printed while the option says so.
        overlay.clear();
        testsupport::spin(1100);
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        // Ctrl+P goes to the widget that has the focus, so the focus is first put on a known part
        // of the page.
        page->goodsGrid()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(QStringLiteral("请先审核单据后再打印")); }));
        EXPECT_TRUE(sandbox().requests(kind + ".print_data").empty());
        // Audit: confirmed, ".state" {id, state 1}, reloaded without edit, delete or audit.
        testsupport::spin(1100);
        // The answer is laid ready before the click, because the confirmation asks for it as soon
        // as it comes up.
        dialogs.script(DialogAnswer::okay());
        QTest::mouseClick(page->actionButton("audit"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !bodies(kind + ".state").empty(); }));
        EXPECT_EQ(bodies(kind + ".state")[0], json::parse(R"({"id": "1", "state": 1})"));
        // The request alone doesn't show the new state; the audit button goes once the bill has
        // been loaded again.
        ASSERT_TRUE(waitFor([&] { return !page->state()->loading && page->actionButton("audit") == nullptr; }));
        EXPECT_EQ(page->actionButton("edit"), nullptr);
        EXPECT_EQ(page->actionButton("delete"), nullptr);
        EXPECT_EQ(dialogs.calls().back().text, QStringLiteral("确定要审核[%1]吗？").arg(retail ? "LS0001" : "DT0001"));
        // Copy (the bill is audited now): the server's targets, the chosen one replaces this page with the bill.
        testsupport::spin(1100);
        // Stands in for the choice a clerk would make among the targets: it takes the first one,
        // or gives no choice when the list is empty. The list is taken by value, so the coroutine
        // owns its copy.
        page->state()->goods.copyTargetChooser = [](Rows targets) -> QCoro::Task<std::optional<Row>> {
            std::optional<Row> first;
            if (!targets.empty())
                first = targets.front();
            co_return first;
        };
        QTest::mouseClick(page->actionButton("copy"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls().back().kind, "pushReplacement");
        // An empty id makes the copy a new bill, so that saving it can't overwrite the one it came
        // from, while the shop is kept.
        EXPECT_EQ(rowText(nav.calls().back().args["dataItem"], "id"), "");
        EXPECT_EQ(rowText(nav.calls().back().args["dataItem"], "shop_id"), "1");
    }
    // Delete of a draft: confirmed, ".del" {id}, the page closes.
    ASSERT_TRUE(sandbox().loadEntity("shop_return", json::parse(R"({"rows": [{"id": "5", "code": "DT0005", "state": 0,
        "warehouse_id": "1", "shop_id": "1", "bill_date": "2026-12-02", "detail": []}]})")));
    // The copy in the last pass left its call in the record. Without clearing it the wait for a
    // call below would end at once, before the page had closed.
    nav.clear();
    auto page = openPage(false, Row::parse(R"({"id": "5"})"));
    ASSERT_TRUE(waitFor([&] { return page->actionButton("delete") != nullptr; }));
    testsupport::spin(1100);
    dialogs.script(DialogAnswer::okay());
    QTest::mouseClick(page->actionButton("delete"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_return.del").empty(); }));
    // The body holds the id and nothing else.
    EXPECT_EQ(bodies("shop_return.del")[0], json::parse(R"({"id": "5"})"));
    ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
    // The page of a deleted bill has nothing left to show, so it goes back and does not load
    // again.
    EXPECT_EQ(nav.calls().back().kind, "pop");
}
