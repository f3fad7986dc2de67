// The move-in's link to its move-out: when the choice is offered, the picker's arguments, taking a
// move-out over (with or without its lines), the goods checks against it and the comparison of
// quantities before saving with its dialog.
#include "shop_move_fixture.h"

using testsupport::runTask;

namespace {

bool shown(ShopMoveinDetailPageState *s)
{
    for (const BillHeaderField &f : s->headerFields())
        if (f.idKey == QLatin1String("moveout_id"))
            return s->headerFieldShown(f);
    return false;
}

} // namespace

TEST_F(ShopMoveTest, TheMoveoutChoiceIsOfferedByTheRelateMode)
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
        {"another text, new bill", "none", Row::object(), true, false},
        {"relate_moveout, new bill", "relate_moveout", Row::object(), true, true},
        {"must_relate_moveout, new bill", "must_relate_moveout", Row::object(), true, true},
        {"no mode, a bill holding a move-out shows its number", "", Row::parse(R"({"id": "1"})"), false, true},
        {"relate_moveout, a viewed bill holding one", "relate_moveout", Row::parse(R"({"id": "1"})"), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("shop_movein_relate_mode", c.mode);
        auto page = openPage(true, c.args);
        ASSERT_TRUE(waitFor([&] { return ready(page.get()); }));
        ASSERT_TRUE(waitFor([&] { return movein(page.get())->moveout->relateMode == QString::fromUtf8(c.mode); }));
        EXPECT_EQ(page->state()->editable, c.editing);
        EXPECT_EQ(shown(movein(page.get())), c.offered);
        // The header follows the state when it is repainted, a turn of the loop later.
        EXPECT_TRUE(waitFor([&] {
            QWidget *field = page->headerControl(QStringLiteral("moveout_id"));
            return (field != nullptr && field->isVisible()) == c.offered;
        }));
    }
    // Read once per page: one request for the option among the page's.
    sandbox().clearRequests();
    auto page = openPage(true, Row::object());
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && movein(page.get())->moveout->relateModeRead; }));
    int reads = 0;
    for (const json &b : bodies("option_setting.get"))
        reads += b.dump().find("shop_movein_relate_mode") != std::string::npos;
    EXPECT_EQ(reads, 1);
}

TEST_F(ShopMoveTest, ChoosingAMoveoutTakesItOverByTheImportOption)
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
        sandbox().setOption("shop_movein_relate_mode", "relate_moveout");
        sandbox().setOption("shop_movein_relate_import_detail", c.import);
        auto page = openPage(true, Row::parse(R"({"in_shop_id": "2", "in_shop_name": "湖滨银泰店", "salesman_id": "2", "salesman_name": "吴佳"})"));
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && movein(page.get())->moveout->relate(); }));
        // A line of the bill's own is dropped by the choice.
        runTask(page->state()->goods.submitBarcode(QStringLiteral("6900001")));
        ASSERT_EQ(page->state()->goods.lines().size(), 1);
        page->state()->dataChanged = false;
        nav.clear();
        sandbox().clearRequests();
        nav.scriptResult(Row::parse(R"({"id": "1", "code": "DC0001"})"));
        // A disabled control (the view not yet caught up with editing) drops the click.
        ASSERT_TRUE(waitFor([&] {
            QWidget *control = page->headerControl(QStringLiteral("moveout_id"));
            return control != nullptr && control->isVisible() && control->isEnabled();
        }));
        QTest::mouseClick(page->headerControl(QStringLiteral("moveout_id")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return rowText(page->state()->dataItem, "moveout_code") == "DC0001"; }));
        ASSERT_TRUE(waitFor([&] { return bodies("shop_moveout.get").size() == 2; }));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_shop_moveout_list");
        EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"openType": 1, "selectedItems": [], "filter": {"state": 1, "for": "shop_movein",
            "out_shop_id": "1", "in_shop_id": "2", "exclude_shop_movein_id": ""}})")) << nav.calls()[0].args.dump();
        EXPECT_EQ(bodies("shop_moveout.get")[0], json::parse(R"({"id": "1"})"));
        const Row &bill = page->state()->dataItem;
        for (const char *key : {"out_shop_code", "in_shop_code"})
            EXPECT_EQ(rowText(bill, key), key == std::string("out_shop_code") ? "MD01" : "MD02");
        EXPECT_EQ(rowText(bill, "moveout_id"), "1");
        EXPECT_EQ(rowText(bill, "remark"), "补货");
        EXPECT_EQ(rowText(bill, "in_shop_name"), "湖滨银泰店");
        // The clerk and the date stay the bill's own.
        EXPECT_EQ(rowText(bill, "salesman_id"), "2");
        EXPECT_EQ(rowText(bill, "bill_date").toStdString(), today());
        EXPECT_EQ(page->state()->goods.lines().size(), c.lines);
        EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), c.quantity);
        EXPECT_TRUE(page->state()->dataChanged);
        EXPECT_EQ(rowText(movein(page.get())->moveout->sourceData, "code"), "DC0001");
        // While linked the shops are the move-out's: their pickers do not open; the clerk's does.
        nav.clear();
        for (const BillHeaderField &f : movein(page.get())->headerFields())
            if (f.idKey == QLatin1String("out_shop_id") || f.idKey == QLatin1String("in_shop_id"))
                runTask(movein(page.get())->pickHeaderField(f));
        EXPECT_TRUE(nav.calls().empty());
        for (const BillHeaderField &f : movein(page.get())->headerFields())
            if (f.idKey == QLatin1String("salesman_id"))
                runTask(movein(page.get())->pickHeaderField(f));
        ASSERT_EQ(nav.calls().size(), 1u);
        EXPECT_EQ(nav.calls()[0].route, "/client_salesman_list");
    }
}

TEST_F(ShopMoveTest, AnImportedMoveoutSavedUnchangedAsksNothing)
{
    sandbox().setOption("shop_movein_relate_mode", "must_relate_moveout");
    sandbox().setOption("shop_movein_relate_import_detail", "1");
    auto page = openPage(true, Row::object());
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && movein(page.get())->moveout->mustRelate(); }));
    nav.scriptResult(Row::parse(R"({"id": "1"})"));
    runTask(movein(page.get())->moveout->select());
    ASSERT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "5");
    EXPECT_TRUE(movein(page.get())->moveout->differingRows().empty());
    Util::debounceReset();
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page->state()->id.isEmpty() && !page->state()->editable && !page->state()->loading; }));
    EXPECT_TRUE(dialogs.calls().empty());
    const auto adds = bodies("shop_movein.add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]["data"]["moveout_id"], "1");
    EXPECT_EQ(adds[0]["data"]["out_shop_id"], "1");
    EXPECT_EQ(adds[0]["data"]["detail"][0]["detail"].size(), 2u);
}

TEST_F(ShopMoveTest, DifferingQuantitiesAreShownAndDecideTheSave)
{
    // The bill: 5 black M (the move-out has 3) and nothing of the move-out's 2 white L.
    struct Case {
        const char *name;
        const char *checkEqual;
        bool answer;
        bool saved;
        const char *okText;
        const char *cancelText;
    };
    const Case cases[] = {
        {"check on: only 确定, nothing saved", "TRUE", true, false, "确定", ""},
        {"check off: 继续保存 saves", "0", true, true, "继续保存", "取消"},
        {"check off: 取消 does not", "", false, false, "继续保存", "取消"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("shop_movein_relate_check_equal", c.checkEqual);
        loadMoveins();
        auto page = openPage(true, Row::parse(R"({"id": "1"})"));
        ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
        sandbox().clearRequests();
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
        // Editing a bill with a reference loads its move-out.
        ASSERT_TRUE(waitFor([&] { return !rowValue(movein(page.get())->moveout->sourceData, "detail").is_null(); }));
        EXPECT_EQ(bodies("shop_moveout.get")[0], json::parse(R"({"id": "1"})"));
        page->state()->goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("M"), 5);
        const std::vector<Row> rows = movein(page.get())->moveout->differingRows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], Row::parse(R"({"goods_id": "7", "goods_code": "LY25001", "color_id": "1", "color_name": "黑色",
            "size_id": "M", "quantity": 5, "d_quantity": 3})"));
        EXPECT_EQ(rows[1], Row::parse(R"({"goods_id": "7", "goods_code": "LY25001", "color_id": "2", "color_name": "白色",
            "size_id": "L", "quantity": 0, "d_quantity": 2})"));
        dialogs.clear();
        dialogs.script(c.answer ? DialogAnswer::okay() : DialogAnswer::cancel());
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
        const auto &call = dialogs.calls()[0];
        EXPECT_EQ(call.kind, "base");
        EXPECT_EQ(call.title, "店铺调入明细和店铺调出明细不一致");
        EXPECT_EQ(call.okText, QString::fromUtf8(c.okText));
        EXPECT_EQ(call.cancelText, QString::fromUtf8(c.cancelText));
        EXPECT_FALSE(call.barrierDismissible);
        if (c.saved) {
            ASSERT_TRUE(waitFor([&] { return !bodies("shop_movein.set").empty(); }));
            EXPECT_EQ(bodies("shop_movein.set")[0]["data"]["detail"][0]["detail"][0]["quantity"], 5);
            EXPECT_TRUE(waitFor([&] { return !page->state()->editable; }));
        } else {
            // The save ends at the dialog: nothing is posted.
            ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }));
            EXPECT_TRUE(bodies("shop_movein.set").empty());
            EXPECT_TRUE(page->state()->editable);
        }
    }
}

TEST_F(ShopMoveTest, GoodsNotInTheReferencedMoveoutAreRefused)
{
    sandbox().setOption("shop_movein_relate_mode", "relate_moveout");
    auto page = openPage(true, Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
    Util::debounceReset();
    QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !rowValue(movein(page.get())->moveout->sourceData, "detail").is_null(); }));
    auto *s = movein(page.get());

    struct Case {
        const char *name;
        const char *goods, *color, *size;
        const char *error; // nullptr: passes
    };
    const Case cases[] = {
        {"in the move-out", "7", "1", "M", nullptr},
        {"colour and size each on its own", "7", "1", "L", nullptr},
        {"another goods", "9", "1", "M", "货号LY25001在引用的店铺调出单明细中不存在"},
        {"another colour", "7", "3", "M", "货品LY25001的颜色3在引用的店铺调出单明细中不存在"},
        {"another size", "7", "1", "S", "货品LY25001的尺码S在引用的店铺调出单明细中不存在"},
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

    // From the picker: a pick with one row outside the move-out is dropped whole, with the error
    // sound; colour and size are each looked up on their own.
    const int before = int(page->state()->goods.lines().totals().quantity.toStdString() == "4");
    ASSERT_EQ(before, 1);
    struct Pick {
        const char *name;
        std::string picked;
        const char *error; // nullptr: taken
        const char *quantity;
    };
    const Pick picks[] = {
        {"a colour outside", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 4},
            {"color_id": "3", "size_id": "M", "quantity": 1}])") + "}", "货品LY25001的颜色3在引用的店铺调出单明细中不存在", "4"},
        {"a size outside", "{\"7\": " + line7(R"([{"color_id": "2", "size_id": "S", "quantity": 1}])") + "}",
         "货品LY25001的尺码S在引用的店铺调出单明细中不存在", "4"},
        {"a goods outside", R"({"7": )" + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 4}])")
             + R"(, "9": {"id": "9", "code": "LY25009", "detail": [{"color_id": "1", "size_id": "M", "quantity": 1}]}})",
         "货号LY25009在引用的店铺调出单明细中不存在", "4"},
        {"a row of quantity 0 outside is not checked", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 4},
            {"color_id": "3", "size_id": "S", "quantity": 0}])") + "}", nullptr, "4"},
        {"colour and size in different rows", "{\"7\": " + line7(R"([{"color_id": "1", "size_id": "M", "quantity": 3},
            {"color_id": "1", "size_id": "L", "quantity": 1}])") + "}", nullptr, "4"},
    };
    int errorSounds = 0;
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
    // From the barcode bar: the goods read is refused the same way.
    overlay.clear();
    runTask(page->state()->goods.submitBarcode(QStringLiteral("6900008")));
    EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "4");
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("货品LY25001的颜色3在引用的店铺调出单明细中不存在")))
        << overlay.toasts().join(",").toStdString();
    runTask(page->state()->goods.submitBarcode(QStringLiteral("6900007")));
    EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "5");
}

TEST_F(ShopMoveTest, AnUnreadRelateModeIsShownAndReadAgainBeforeTheSaveChecks)
{
    sandbox().setOption("shop_movein_relate_mode", "must_relate_moveout");
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", down);
    auto page = openPage(true, Row::parse(R"({"in_shop_id": "2", "in_shop_name": "湖滨银泰店"})"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    // The failed read at opening is told, not swallowed.
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().contains(QStringLiteral("选项读取失败")); }));
    auto *s = movein(page.get());
    EXPECT_FALSE(s->moveout->relateModeRead);
    page->state()->goods.setSelectedDatasMapData(
        Row::parse("{\"7\": " + line7(R"([{"color_id": "1", "color_name": "黑色", "size_id": "M", "quantity": 1}])") + "}"));

    struct Case {
        const char *name;
        bool readFails;
        const char *toast;
    };
    const Case cases[] = {
        {"still unreadable: the save stops with the read's error", true, "选项读取失败"},
        {"readable now: must_relate_moveout holds", false, "必须引用调出单"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.readFails)
            sandbox().clearFaults();
        sandbox().clearRequests();
        overlay.clear();
        Util::debounceReset();
        QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
        // The save stops with one message.
        ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty() && !page->state()->isBusy(); }));
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.toast)});
        EXPECT_FALSE(sandbox().requests("option_setting.get").empty());
        EXPECT_TRUE(sandbox().requests("shop_movein.add").empty());
        EXPECT_TRUE(page->state()->editable);
    }
    EXPECT_TRUE(s->moveout->relateModeRead);
    EXPECT_TRUE(s->moveout->mustRelate());
    // Once known it is not read again.
    sandbox().clearRequests();
    Util::debounceReset();
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return overlay.toasts().size() == 2; }));
    for (const json &b : bodies("option_setting.get"))
        EXPECT_EQ(b.dump().find("shop_movein_relate_mode"), std::string::npos) << b.dump();
}

TEST_F(ShopMoveTest, AFailedMoveoutReadLeavesTheBillAsItWas)
{
    struct Case {
        const char *name;
        const char *method; // the read that fails
    };
    const Case cases[] = {
        {"the move-out", "shop_moveout.get"},
        {"the import option", "option_setting.get"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setOption("shop_movein_relate_mode", "relate_moveout");
        sandbox().setOption("shop_movein_relate_import_detail", "1");
        auto page = openPage(true, Row::parse(R"({"out_shop_id": "3", "out_shop_name": "西湖店", "in_shop_id": "2", "in_shop_name": "湖滨银泰店"})"));
        ASSERT_TRUE(waitFor([&] { return page->state()->editable && movein(page.get())->moveout->relateModeRead; }));
        page->state()->goods.setSelectedDatasMapData(
            Row::parse("{\"7\": " + line7(R"([{"color_id": "3", "color_name": "藏青", "size_id": "S", "quantity": 6}])") + "}"));
        page->state()->dataChanged = false;
        const Row before = page->state()->dataItem;
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "读取失败";
        sandbox().setFault(sandbox::Server::Client, c.method, down);
        overlay.clear();
        nav.scriptResult(Row::parse(R"({"id": "1", "code": "DC0001"})"));
        runTask(movein(page.get())->moveout->select());
        EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("读取失败"))) << overlay.toasts().join(",").toStdString();
        EXPECT_EQ(page->state()->dataItem, before);
        EXPECT_EQ(page->state()->goods.lines().size(), 1);
        EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "6");
        EXPECT_FALSE(page->state()->dataChanged);
        EXPECT_TRUE(rowText(movein(page.get())->moveout->sourceData, "id").isEmpty());
        sandbox().clearFaults();
        // Read again, it is taken over whole.
        nav.scriptResult(Row::parse(R"({"id": "1", "code": "DC0001"})"));
        Util::debounceReset();
        runTask(movein(page.get())->moveout->select());
        EXPECT_EQ(rowText(page->state()->dataItem, "moveout_code"), "DC0001");
        EXPECT_EQ(rowText(page->state()->dataItem, "out_shop_id"), "1");
        EXPECT_EQ(page->state()->goods.lines().totals().quantity.toStdString(), "5");
        Util::debounceReset();
    }
}
