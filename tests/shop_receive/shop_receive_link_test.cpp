// The shop receipt's link to its outbound bill: when the choice is offered, the picker's arguments,
// taking an outbound bill over (with or without its lines), the goods checks against it, the
// comparison of quantities before saving with its dialog, and failed reads.
#include "shop_receive_fixture.h"

using testsupport::runTask;

namespace {

bool shown(ShopReceiveDetailPageState *s)
{
    for (const BillHeaderField &f : s->headerFields())
        if (f.idKey == QLatin1String("outbound_id"))
            return s->headerFieldShown(f);
    return false;
}

} // namespace

TEST_F(ShopReceiveTest, TheOutboundChoiceIsOfferedByTheRelateMode)
{
    struct Case {
        const char *name;
        const char *mode;
        Row args;
        bool editing;
        bool offered;
    };
    const Case cases[] = {
        {"no mode, new bill", "", Row::object(), true, false},
        {"another text, new bill", "relate_moveout", Row::object(), true, false},
        {"relate_outbound, new bill", "relate_outbound", Row::object(), true, true},
        {"must_relate_outbound, new bill", "must_relate_outbound", Row::object(), true, true},
        {"no mode, a bill holding an outbound bill shows its number", "", Row::parse(R"({"id": "1"})"), false, true},
        {"relate_outbound, a viewed bill without one", "relate_outbound", Row::parse(R"({"id": "2"})"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("shop_receive_relate_mode", c.mode);
        auto page = openPage(c.args);
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && receive(page.get())->outbound->relateModeRead; }));
        EXPECT_EQ(page->state()->editable, c.editing);
        EXPECT_EQ(shown(receive(page.get())), c.offered);
        EXPECT_TRUE(waitFor([&] {
            QWidget *field = page->headerControl(QStringLiteral("outbound_id"));
            return (field != nullptr && field->isVisible()) == c.offered;
        }));
    }
    // Read once per page.
    sandbox().clearRequests();
    auto page = openPage(Row::object());
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && receive(page.get())->outbound->relateModeRead; }));
    int reads = 0;
    for (const json &b : bodies("option_setting.get"))
        reads += b.dump().find("shop_receive_relate_mode") != std::string::npos;
    EXPECT_EQ(reads, 1);
}

TEST_F(ShopReceiveTest, ChoosingAnOutboundBillTakesItOverByTheImportOption)
{
    struct Case {
        const char *name;
        const char *import;
        const char *quantity; // of the bill afterwards
        int lines;
    };
    const Case cases[] = {
        {"import on", "TRUE", "5", 1},
        {"import off", "0", "0", 0},
        {"import without content", "", "0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("shop_receive_relate_mode", "relate_outbound");
        sandbox().setOption("shop_receive_relate_import_detail", c.import);
        auto page = openPage(Row::parse(R"({"shop_id": "2", "shop_name": "湖滨银泰店", "warehouse_id": "2", "warehouse_name": "南仓",
            "salesman_id": "2", "salesman_name": "吴佳"})"));
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && receive(page.get())->outbound->relate(); }));
        // A line of the bill's own is dropped by the choice.
        runTask(page->state()->goods.submitBarcode(QStringLiteral("6900001")));
        ASSERT_EQ(page->state()->goods.lines().size(), 1);
        page->state()->dataChanged = false;
        nav.clear();
        sandbox().clearRequests();
        nav.scriptResult(Row::parse(R"({"id": "11", "code": "XS0011"})"));
        ASSERT_TRUE(waitFor([&] {
            QWidget *control = page->headerControl(QStringLiteral("outbound_id"));
            return control != nullptr && control->isVisible() && control->isEnabled();
        }));
        QTest::mouseClick(page->headerControl(QStringLiteral("outbound_id")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, "outbound_code") == "XS0011"; }));
        ASSERT_TRUE(waitFor([&] { return bodies("sale_outbound.get").size() == 2; }));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_sale_outbound_list");
        EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"openType": 1, "selectedItems": [], "filter": {"state": 1, "for": "shop_receive",
            "warehouse_id": "2", "customer_id": "2", "exclude_shop_receive_id": ""}})")) << nav.calls()[0].args.dump();
        EXPECT_EQ(bodies("sale_outbound.get")[0], json::parse(R"({"id": "11"})"));
        EXPECT_EQ(bodies("sale_outbound.get")[1], json::parse(R"({"id": "11"})"));
        const Row &bill = page->state()->dataItem;
        // The shop is the outbound bill's customer; the warehouse and remark are its own.
        const Row expect = Row::parse(R"({"outbound_id": "11", "shop_id": "1", "shop_code": "MD01", "shop_name": "解放路店",
            "warehouse_id": "1", "warehouse_code": "CK01", "warehouse_name": "总仓", "remark": "周五到店", "salesman_id": "2"})");
        for (auto it = expect.begin(); it != expect.end(); ++it)
            EXPECT_EQ(rowValue(bill, it.key()), it.value()) << it.key();
        EXPECT_EQ(rowText(bill, "bill_date").toStdString(), today());
        EXPECT_EQ(page->state()->goods.lines().size(), c.lines);
        EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), c.quantity);
        EXPECT_TRUE(page->state()->dataChanged);
        EXPECT_EQ(rowText(receive(page.get())->outbound->sourceData, "code"), "XS0011");
        // While linked the shop and the warehouse are the outbound bill's: their pickers stay shut.
        nav.clear();
        for (const BillHeaderField &f : receive(page.get())->headerFields())
            if (f.idKey == QLatin1String("shop_id") || f.idKey == QLatin1String("warehouse_id"))
                runTask(receive(page.get())->pickHeaderField(f));
        EXPECT_TRUE(nav.calls().empty());
        for (const BillHeaderField &f : receive(page.get())->headerFields())
            if (f.idKey == QLatin1String("salesman_id"))
                runTask(receive(page.get())->pickHeaderField(f));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_salesman_list");
    }
}

TEST_F(ShopReceiveTest, DifferingQuantitiesAreShownAndDecideTheSave)
{
    // The bill: 5 black M (the outbound bill has 3) and nothing of its 2 white L.
    struct Case {
        const char *name;
        const char *checkEqual;
        bool answer;
        bool saved;
        const char *okText;
        const char *cancelText;
    };
    const Case cases[] = {
        {"check on: only 确定, nothing saved", "1", true, false, "确定", ""},
        {"check off: 继续保存 saves", "false", true, true, "继续保存", "取消"},
        {"check off: 取消 does not", "", false, false, "继续保存", "取消"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("shop_receive_relate_check_equal", c.checkEqual);
        loadReceipts();
        auto page = openPage(Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
        sandbox().clearRequests();
        testsupport::spin(1100);
        QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
        // Editing a bill with a source loads it again.
        ASSERT_TRUE(waitFor([&] { return !rowValue(receive(page.get())->outbound->sourceData, "detail").is_null(); }));
        EXPECT_EQ(bodies("sale_outbound.get")[0], json::parse(R"({"id": "11"})"));
        page->state()->goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("M"), 5);
        const std::vector<Row> rows = receive(page.get())->outbound->differingRows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], Row::parse(R"({"goods_id": "7", "goods_code": "LY25001", "color_id": "1", "color_name": "黑色",
            "size_id": "M", "quantity": 5, "d_quantity": 3})"));
        EXPECT_EQ(rows[1], Row::parse(R"({"goods_id": "7", "goods_code": "LY25001", "color_id": "2", "color_name": "白色",
            "size_id": "L", "quantity": 0, "d_quantity": 2})"));
        dialogs.clear();
        dialogs.script(c.answer ? DialogAnswer::okay() : DialogAnswer::cancel());
        testsupport::spin(1100);
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
        const auto &call = dialogs.calls()[0];
        EXPECT_EQ(call.kind, "base");
        EXPECT_EQ(call.title, "店铺收货明细和仓库出货明细不一致");
        EXPECT_EQ(call.okText, QString::fromUtf8(c.okText));
        EXPECT_EQ(call.cancelText, QString::fromUtf8(c.cancelText));
        EXPECT_FALSE(call.barrierDismissible);
        if (c.saved) {
            ASSERT_TRUE(waitFor([&] { return !bodies("shop_receive.set").empty(); }));
            const json data = bodies("shop_receive.set")[0]["data"];
            EXPECT_EQ(data["detail"][0]["detail"][0]["quantity"], 5);
            EXPECT_EQ(data["outbound_id"], "11");
            // The order link is sent back as the bill holds it.
            EXPECT_EQ(data["order_id"], "5");
            EXPECT_TRUE(waitFor([&] { return !page->state()->editable; }));
        } else {
            EXPECT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->isBusy(); }));
            EXPECT_TRUE(bodies("shop_receive.set").empty());
        }
    }
}

TEST_F(ShopReceiveTest, GoodsNotInTheReferencedOutboundBillAreRefused)
{
    auto page = openPage(Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !rowValue(receive(page.get())->outbound->sourceData, "detail").is_null(); }));
    auto *s = receive(page.get());

    struct Case {
        const char *name;
        const char *goods, *color, *size;
        const char *error; // nullptr: passes
    };
    const Case cases[] = {
        {"in the outbound bill", "7", "1", "M", nullptr},
        {"colour and size each on its own", "7", "1", "L", nullptr},
        {"another goods", "9", "1", "M", "货号LY25001在引用的出货单明细中不存在"},
        {"another colour", "7", "3", "M", "货品LY25001的颜色3在引用的出货单明细中不存在"},
        {"another size", "7", "1", "S", "货品LY25001的尺码S在引用的出货单明细中不存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        try {
            s->checkRelateGoods(QString::fromLatin1(c.goods), QString::fromLatin1(c.color), QString::fromLatin1(c.size),
                                QStringLiteral("LY25001"));
        } catch (const std::exception &e) {
            error = MessageUtil::errorString(e);
        }
        EXPECT_EQ(error, c.error ? QString::fromUtf8(c.error) : QString());
    }

    // From the picker: a pick with one row outside the outbound bill is dropped whole.
    ASSERT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "4");
    struct Pick {
        const char *name;
        std::string picked;
        const char *error; // nullptr: taken
        const char *quantity;
    };
    const Pick picks[] = {
        {"a colour outside", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 2},
            {"color_id": "3", "size_id": "M", "quantity": 1}])") + "}", "货品LY25001的颜色3在引用的出货单明细中不存在", "4"},
        {"a goods outside", R"({"7": )" + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 4}])")
             + R"(, "9": {"id": "9", "code": "LY25009", "detail": [{"color_id": "1", "size_id": "M", "quantity": 1}]}})",
         "货号LY25009在引用的出货单明细中不存在", "4"},
        {"inside: taken", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 3},
            {"color_id": "2", "size_id": "L", "quantity": 2}])") + "}", nullptr, "5"},
    };
    int errorSounds = sounds.count(Sounds::Sound::Error);
    for (const Pick &p : picks) {
        SCOPED_TRACE(p.name);
        overlay.clear();
        nav.scriptResult(Row::parse(p.picked));
        runTask(s->selectAddGoods());
        if (p.error) {
            ++errorSounds;
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(p.error)});
        } else {
            EXPECT_TRUE(overlay.toasts().isEmpty()) << overlay.toasts().join(",").toStdString();
        }
        EXPECT_EQ(sounds.count(Sounds::Sound::Error), errorSounds);
        EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), p.quantity);
    }
    // From the barcode bar: the goods read is refused the same way, a goods of the source taken.
    overlay.clear();
    runTask(page->state()->goods.submitBarcode(QStringLiteral("6900008")));
    EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "5");
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("货品LY25001的颜色3在引用的出货单明细中不存在")))
        << overlay.toasts().join(",").toStdString();
    runTask(page->state()->goods.submitBarcode(QStringLiteral("6900007")));
    EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "6");
    // Raised by a code, the received quantity now differs from the kept source.
    EXPECT_EQ(s->outbound->differingRows().size(), 1u);
}

TEST_F(ShopReceiveTest, AnUnreadRelateModeIsShownAndReadAgainBeforeTheSaveChecks)
{
    sandbox().setOption("shop_receive_relate_mode", "must_relate_outbound");
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", down);
    auto page = openPage(Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(QStringLiteral("选项读取失败")); }));
    auto *s = receive(page.get());
    EXPECT_FALSE(s->outbound->relateModeRead);
    page->state()->goods.setSelectedDatasMapData(
        Row::parse("{\"7\": " + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "M", "quantity": 1}])") + "}"));
    struct Case {
        const char *name;
        bool readFails;
        const char *toast;
    };
    const Case cases[] = {
        {"still unreadable: the save stops with the read's error", true, "选项读取失败"},
        {"readable now: must_relate_outbound holds", false, "必须引用出货单"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.readFails)
            sandbox().clearFaults();
        sandbox().clearRequests();
        overlay.clear();
        testsupport::spin(1100);
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty() && !page->state()->isBusy(); }));
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        EXPECT_TRUE(sandbox().requests("shop_receive.add").empty());
        EXPECT_TRUE(page->state()->editable);
    }
    EXPECT_TRUE(s->outbound->mustRelate());
}

TEST_F(ShopReceiveTest, AFailedSourceReadLeavesTheBillAsItWas)
{
    struct Case {
        const char *name;
        const char *method; // the read that fails
    };
    const Case cases[] = {
        {"the outbound bill", "sale_outbound.get"},
        {"the import option", "option_setting.get"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("shop_receive_relate_mode", "relate_outbound");
        sandbox().setOption("shop_receive_relate_import_detail", "1");
        auto page = openPage(Row::parse(R"({"shop_id": "2", "shop_name": "湖滨银泰店"})"));
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && receive(page.get())->outbound->relateModeRead; }));
        page->state()->goods.setSelectedDatasMapData(
            Row::parse("{\"7\": " + line7(R"([{"color_id": "3", "color_name": "藏青", "size_id": "S", "quantity": 6}])") + "}"));
        page->state()->dataChanged = false;
        const Row before = page->state()->dataItem;
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "读取失败";
        sandbox().setFault(sandbox::Server::Client, c.method, down);
        overlay.clear();
        nav.scriptResult(Row::parse(R"({"id": "11", "code": "XS0011"})"));
        runTask(receive(page.get())->outbound->select());
        EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("读取失败"))) << overlay.toasts().join(",").toStdString();
        EXPECT_EQ(page->state()->dataItem, before);
        EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "6");
        EXPECT_FALSE(page->state()->dataChanged);
        sandbox().clearFaults();
        nav.scriptResult(Row::parse(R"({"id": "11", "code": "XS0011"})"));
        runTask(receive(page.get())->outbound->select());
        EXPECT_EQ(rowText(page->state()->dataItem, "outbound_code"), "XS0011");
        EXPECT_EQ(rowText(page->state()->dataItem, "shop_id"), "1");
        EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "5");
    }
}
