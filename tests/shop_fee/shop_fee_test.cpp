// The shop fee list and record page against the sandbox: what the two declarations ask of the
// server, the list's date default, rights, row actions and totals; the record page's new bill,
// own pickers, save, audit, delete and the "启用" switch.
#include "shop_fee/shop_fee_fixture.h"
#include "common/typed_values.h"
#include "utils/http/http_util.h"
#include "widgets/form/form_util.h"

#include <QLabel>
#include <QLineEdit>

TEST_F(ShopFeeTest, TheListOpensOnTodaysFeesWithItsOwnMethods)
{
    auto page = openList();
    // Today's two fees come; the one of 2020 is not today's.
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_fee.list").empty() && page->simpleState()->rowCount() == 2; }));
    // The non-v2 configuration without output items, the non-v2 filter method, the list body.
    bool uiAsked = false;
    for (const auto &r : sandbox().requests("shop_fee_ui.get"))
        uiAsked = uiAsked || r.query == "outitems=&app_id=shop_fee";
    EXPECT_TRUE(uiAsked);
    EXPECT_EQ(page->simpleState()->getFilterRefreshApiUrl(), "shop_fee_filter.get?open_type=0&select_type=0");
    const json body = bodies("shop_fee.list")[0];
    EXPECT_TRUE(body["extra"].is_null()) << body.dump();
    EXPECT_EQ(body["app_id"], "shop_fee");
    EXPECT_EQ(body["filter"]["bill_begin"], today());
    EXPECT_EQ(body["filter"]["bill_end"], today());
    EXPECT_EQ(page->simpleState()->filterText().toStdString(), "单据开始日期:" + today() + ";单据截止日期:" + today());
    EXPECT_EQ(page->title(), "店铺费用");
    EXPECT_NE(bodies("app_user_perm.get")[0].dump().find("app_shop_fee"), std::string::npos);
    saveScreenshot(page.get(), QStringLiteral("shop_fee_list_grid_1000"));
}

TEST_F(ShopFeeTest, TheListLoadsByItselfOnlyWithTheRight)
{
    struct Case {
        const char *name;
        const char *perms;
        bool loads;
    };
    const Case cases[] = {
        {"admin", R"({"isadmin": true})", true},
        {"auto_reload", R"({"auto_reload": true})", true},
        {"neither", R"({"add": true})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_shop_fee", json::parse(c.perms));
        sandbox().clearRequests();
        auto page = openList();
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("shop_fee_ui.get").empty(); }));
        if (c.loads) {
            EXPECT_TRUE(waitFor([&] { return !bodies("shop_fee.list").empty(); }));
        } else {
            // The start-up ends with the configuration (the loading flag drops) and no load follows.
            ASSERT_TRUE(waitFor([&] { return !page->simpleState()->isLoading() && page->refreshButton()->isEnabled(); }));
            EXPECT_TRUE(bodies("shop_fee.list").empty());
            EXPECT_EQ(page->simpleState()->rowCount(), 0);
            // The user's refresh loads.
            QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] { return !bodies("shop_fee.list").empty() && page->simpleState()->rowCount() == 2; }));
        }
    }
}

TEST_F(ShopFeeTest, ColumnActionsAndSwipesByConditionWithTheirConfirmationsAndBodies)
{
    auto page = openList(Row::parse(R"({"filterCustomSelectedDatas": {"base": {"bill_begin": "2020-01-01", "bill_end": "2099-01-01"}}})"));
    ASSERT_TRUE(waitFor([&] { return page->simpleState()->rowCount() == 3; }));
    auto *s = page->simpleState();
    // The route's dates are kept and no filter text is made up.
    EXPECT_EQ(bodies("shop_fee.list")[0]["filter"]["bill_begin"], "2020-01-01");
    auto buttons = [&](int i) {
        QStringList out;
        for (const auto &b : s->columnActionButtons(s->datas()[size_t(i)]))
            out << b.id;
        return out;
    };
    // Audited FY0001: delete only (no finish or detail button in the column); drafts: audit, delete.
    EXPECT_EQ(buttons(0), (QStringList{"delete"}));
    EXPECT_EQ(buttons(1), (QStringList{"audit", "delete"}));
    QStringList swipes;
    for (const auto &a : s->slidableActions(s->datas()[0]))
        swipes << a.type;
    EXPECT_EQ(swipes, (QStringList{"detail", "finish"}));

    struct Case {
        const char *name;
        const char *action;
        bool confirm;
        const char *question;
        const char *method;
        const char *body;
    };
    const Case cases[] = {
        {"audit declined", "audit", false, "确定要审核[FY0002]吗？", "shop_fee.state", nullptr},
        {"audit", "audit", true, "确定要审核[FY0002]吗？", "shop_fee.state", R"({"id": "2", "state": 1})"},
        {"delete", "delete", true, "确定要删除[FY0003]吗？", "shop_fee.del", R"({"id": "3"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int row = std::string(c.action) == "audit" ? 1 : 2;
        dialogs.clear();
        dialogs.script(c.confirm ? DialogAnswer::okay() : DialogAnswer::cancel());
        sandbox().clearRequests();
        s->runColumnAction(QString::fromLatin1(c.action), s->datas()[size_t(row)]);
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
        EXPECT_EQ(dialogs.calls()[0].text, QString::fromUtf8(c.question));
        if (c.body) {
            ASSERT_TRUE(waitFor([&] { return !bodies(c.method).empty() && !bodies("shop_fee.list").empty(); }));
            EXPECT_EQ(bodies(c.method)[0], json::parse(c.body));
            ASSERT_TRUE(waitFor([&] { return !s->isLoading(); }));
        } else {
            // A declined question sends nothing: by the time a reload the user asks for next has
            // come back, neither the action nor a reload of its own has reached the server.
            ASSERT_TRUE(waitFor([&] { return !s->isLoading() && page->refreshButton()->isEnabled(); }));
            QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !bodies("shop_fee.list").empty() && !s->isLoading(); }));
            EXPECT_TRUE(bodies(c.method).empty());
            EXPECT_EQ(bodies("shop_fee.list").size(), 1u);
        }
    }
}

TEST_F(ShopFeeTest, TheFooterShowsTheAmountThenTheMarkedTotalsInTheirOrder)
{
    struct Case {
        const char *name;
        const char *total;
        QStringList shown; // label and value, one after the other
    };
    const Case cases[] = {
        {"amount then two fees", R"({"quantity": 3, "amount": 350, "_m_房租_m_": 1200.0, "_m_水电_m_": 80.5})",
         {"金额: ", "350", "房租: ", "1200", "水电: ", "80.5"}},
        {"marked keys read whole", R"({"_m_a_m_b_m_": 1, "_m__m_": null, "x_m_y_m_": 4})", {"a_m_b: ", "1", ": ", "0"}},
        {"a total that is no number shows as its text", R"({"amount": "待核对", "_m_房租_m_": "1,200"})",
         {"金额: ", "待核对", "房租: ", "1,200"}},
        {"nothing to show", R"({"quantity": 3})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setConfig("shop_fee.list", json::parse(std::string(R"({"__envelope__": {"data": [{"id": "1", "code": "FY0001"}],
            "extra": {"rptcount": 1, "total": )") + c.total + R"(, "columns": [{"field": "code", "title": "单据编号"}]}}})"));
        auto page = openList();
        ASSERT_TRUE(waitFor([&] { return page->simpleState()->rowCount() == 1; }));
        QStringList shown;
        for (const auto &[label, value] : page->simpleState()->markedTotals())
            shown << label << value;
        EXPECT_EQ(shown, c.shown);
        // The footer shows the values.
        QStringList values;
        for (int i = 1; i < c.shown.size(); i += 2)
            values << c.shown[i];
        EXPECT_TRUE(waitFor([&] { return page->footerTotals() == values; })) << page->footerTotals().join(",").toStdString();
        if (std::string(c.name) == "amount then two fees")
            saveScreenshot(page.get(), QStringLiteral("shop_fee_list_totals_1000"));
    }
}

TEST_F(ShopFeeTest, CardsEscapeRowValuesAndClosingReleasesTheResultSet)
{
    auto page = openList(Row::object(), 500);
    ASSERT_TRUE(waitFor([&] { return page->simpleState()->rowCount() == 2 && page->card(0) != nullptr; }));
    // The remark "<b>十二月</b>" goes into the card's template as a value and is drawn as typed:
    // neither markup nor a broken template.
    auto cardTexts = [&] {
        QStringList out;
        if (ListCard *card = page->card(0))
            for (const viewtree::TextView *t : card->findChildren<viewtree::TextView *>())
                out << t->text();
        return out;
    };
    EXPECT_SOON_EQ(cardTexts(), QStringList{QStringLiteral("FY0001 房租 <b>十二月</b>")});
    saveScreenshot(page.get(), QStringLiteral("shop_fee_list_cards_500"));
    const json listed = bodies("shop_fee.list").back();
    sandbox().clearRequests();
    page.reset();
    ASSERT_TRUE(waitFor([&] { return !bodies("rpt_table.dispose").empty(); }));
    EXPECT_EQ(bodies("rpt_table.dispose")[0]["app_id"], "shop_fee");
    EXPECT_FALSE(bodies("rpt_table.dispose")[0]["rpttag"].get<std::string>().empty());
    (void)listed;
}

TEST_F(ShopFeeTest, ANewFeeHoldsTodayAsADraftAndSavesThenSets)
{
    // Opened on an audited fee, 新增 starts a draft holding today's date only.
    auto page = openRecord(Row::parse(R"({"id": "1"})"));
    ASSERT_TRUE(waitFor([&] { return loaded(page.get(), "1"); }));
    EXPECT_EQ(page->state()->state, 1);
    EXPECT_SOON_EQ(page->actionKeys(), (QStringList{"add"})); // an audited fee offers 新增 only
    EXPECT_EQ(page->state()->pageTitle(), "店铺费用");
    ASSERT_TRUE(press(page.get(), "add"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    EXPECT_EQ(page->state()->state, 0);
    EXPECT_EQ(page->state()->data, Row::parse(R"({"bill_date": ")" + today() + R"("})"));
    EXPECT_TRUE(page->state()->id.isEmpty());
    EXPECT_EQ(page->state()->pageTitle(), "新增店铺费用");
    EXPECT_EQ(fee(page.get())->fieldController(QStringLiteral("bill_date"))->text().toStdString(), today());

    // The own pickers write ids and names: the demo's 湖滨银泰店 (8) and 包装费 (2).
    struct Pick {
        const char *field;
        const char *route;
        const char *idKey;
        const char *id;
        const char *name;
    };
    for (const Pick &p : {Pick{"shop_name", "/client_shop_list", "shop_id", "8", "湖滨银泰店"},
                          Pick{"fee_item_name", "/client_fee_item_list", "fee_item_id", "2", "包装费"}}) {
        SCOPED_TRACE(p.field);
        nav.clear();
        Row picked = Row::object();
        picked["id"] = p.id;
        picked["name"] = p.name;
        nav.scriptResult(picked);
        const std::optional<FormFieldModel> model = fee(page.get())->formFieldModelByField(QString::fromLatin1(p.field));
        ASSERT_TRUE(model.has_value());
        ASSERT_TRUE(bool(model->onTap));
        model->onTap();
        ASSERT_TRUE(waitFor([&] { return rowText(page->state()->data, p.idKey) == QLatin1String(p.id); }));
        EXPECT_EQ(nav.calls()[0].route, p.route);
        EXPECT_EQ(nav.calls()[0].args["filter"], Row::parse(R"({"state": 1})"));
        EXPECT_EQ(fee(page.get())->fieldController(QString::fromLatin1(p.field))->text(), QString::fromUtf8(p.name));
    }
    fee(page.get())->fieldController(QStringLiteral("amount"))->setText(QStringLiteral(" 300 "));
    ASSERT_TRUE(press(page.get(), "save"));
    // Saved, left editing and read back (the sandbox numbers the bill).
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_fee.add").empty() && !page->state()->editable && loaded(page.get(), page->state()->id); }));
    EXPECT_FALSE(rowText(page->state()->data, "code").isEmpty());
    const json add = bodies("shop_fee.add")[0];
    EXPECT_FALSE(add.contains("id"));
    EXPECT_EQ(add["data"]["shop_id"], "8");
    EXPECT_EQ(add["data"]["fee_item_id"], "2");
    EXPECT_EQ(add["data"]["bill_date"], today());
    EXPECT_EQ(add["data"]["amount"], "300");
    EXPECT_EQ(add["data"]["state"], 0);
    ASSERT_TRUE(press(page.get(), "edit"));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
    Util::debounceReset(); // a second save at once would be dropped as a double press
    ASSERT_TRUE(press(page.get(), "save"));
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_fee.set").empty(); }));
    EXPECT_EQ(bodies("shop_fee.set")[0]["id"], page->state()->id.toStdString());
}

TEST_F(ShopFeeTest, TheSwitchAuditsOnlyForAUserWhoMayAudit)
{
    struct Case {
        const char *name;
        const char *perms;
        int after;
    };
    const Case cases[] = {
        {"admin", R"({"isadmin": true})", 1},
        {"state1", R"({"add": true, "set": true, "state1": true})", 1},
        {"no audit right", R"({"add": true, "set": true})", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_shop_fee", json::parse(c.perms));
        auto page = openRecord(Row::object());
        // The switch as shown: visible and, while the new fee is entered, enabled.
        ASSERT_TRUE(waitFor([&] {
            return page->state()->editable && page->stateSwitch()->isVisible() && page->stateSwitch()->isEnabled();
        }));
        EXPECT_EQ(page->state()->state, 0);
        overlay.clear();
        QTest::mouseClick(page->stateSwitch(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return page->state()->state == c.after && (c.after == 1 || !overlay.toasts().isEmpty()); }));
        EXPECT_EQ(page->state()->state, c.after);
        EXPECT_SOON_EQ(page->stateSwitch()->isChecked(), c.after == 1);
        if (c.after == 0) {
            EXPECT_EQ(overlay.toasts().value(0), QStringLiteral("没有审核权限"));
        }
    }
}

TEST_F(ShopFeeTest, DraftActionsDateRightAndDeleteTexts)
{
    struct Case {
        const char *name;
        const char *perms;
        const char *id;
        QStringList keys;
        bool dateTappable; // while editing
    };
    const Case cases[] = {
        // 删除 first, away from where 保存 stood while editing.
        {"admin on a draft", R"({"isadmin": true})", "2", {"delete", "add", "edit", "audit"}, true},
        {"set and del, no date right", R"({"set": true, "del": true})", "2", {"delete", "edit"}, false},
        {"admin on an audited fee", R"({"isadmin": true})", "1", {"add"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_shop_fee", json::parse(c.perms));
        auto page = openRecord(Row::parse(std::string(R"({"id": ")") + c.id + "\"}"));
        ASSERT_TRUE(waitFor([&] { return loaded(page.get(), c.id); }));
        EXPECT_SOON_EQ(page->actionKeys(), c.keys);
        if (c.keys.contains(QStringLiteral("edit"))) {
            ASSERT_TRUE(press(page.get(), "edit"));
            ASSERT_TRUE(waitFor([&] { return page->state()->editable; }));
            const std::optional<FormFieldModel> date = fee(page.get())->formFieldModelByField(QStringLiteral("bill_date"));
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(bool(date->onTap), c.dateTappable);
            ASSERT_TRUE(press(page.get(), "cancel"));
            ASSERT_TRUE(waitFor([&] { return !page->state()->editable && loaded(page.get(), c.id); }));
            EXPECT_SOON_EQ(page->actionKeys(), c.keys);
        }
    }
    // Delete names the code in brackets, or none without a code.
    for (const char *code : {"FY0002", ""}) {
        SCOPED_TRACE(code);
        sandbox().setPerm("app_shop_fee", json::parse(R"({"isadmin": true})"));
        sandbox().setRows("shop_fee", json::array({json::parse(std::string(R"({"id": "2", "state": 0, "code": ")") + code + "\"}")}));
        auto page = openRecord(Row::parse(R"({"id": "2"})"));
        ASSERT_TRUE(waitFor([&] { return loaded(page.get(), "2"); }));
        Util::debounceReset();
        dialogs.clear();
        nav.clear();
        dialogs.script(DialogAnswer::okay());
        ASSERT_TRUE(press(page.get(), "delete"));
        ASSERT_TRUE(waitFor([&] { return !bodies("shop_fee.del").empty() && !nav.calls().empty(); }));
        EXPECT_EQ(dialogs.calls()[0].text, *code ? QStringLiteral("确定要删除[FY0002]吗？") : QStringLiteral("确定要删除吗？"));
        sandbox().clearRequests();
    }
}

// 新增, 解放路店 and 运费 picked by clicks, 300 typed, 保存: the saved fee shows its number, shop and
// fee item as the server joins them, and the list (today's fees 1200 and 80.5) lists it with its
// fee and counts its 300 in the total, 1580.5.
TEST_F(ShopFeeTest, ASavedFeeShowsItsNumberShopAndFeeItemAndCountsInTheListTotal)
{
    auto page = openRecord(Row::object());
    ASSERT_NO_FATAL_FAILURE(pickShopAndFeeItem(page.get()));
    FormTextField *amount = labelled(page.get(), "金额");
    ASSERT_NE(amount, nullptr);
    amount->lineEdit()->setFocus();
    QTest::keyClicks(amount->lineEdit(), QStringLiteral("300"));
    ASSERT_TRUE(press(page.get(), "save"));
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_fee.add").empty() && !page->state()->editable && loaded(page.get(), page->state()->id); }));
    const QString code = rowText(page->state()->data, "code");
    EXPECT_TRUE(code.startsWith(QStringLiteral("FY"))) << code.toStdString();
    EXPECT_SOON_EQ(fee(page.get())->fieldController(QStringLiteral("code"))->text(), code);
    EXPECT_SOON_EQ(fee(page.get())->fieldController(QStringLiteral("shop_name"))->text(), QStringLiteral("解放路店"));
    EXPECT_SOON_EQ(fee(page.get())->fieldController(QStringLiteral("fee_item_name"))->text(), QStringLiteral("运费"));
    EXPECT_EQ(page->state()->data["amount"], 300);
    EXPECT_EQ(page->state()->data["bill_date"], today());
    saveScreenshot(page.get(), QStringLiteral("shop_fee_walk_saved"));

    auto list = openList();
    ASSERT_TRUE(waitFor([&] { return !list->simpleState()->isLoading() && list->simpleState()->rowCount() == 3; }));
    bool listed = false;
    for (int i = 0; i < list->simpleState()->rowCount(); ++i) {
        const Row &row = list->simpleState()->datas()[size_t(i)];
        if (rowText(row, "code") == code) {
            listed = true;
            EXPECT_EQ(rowText(row, "fee_item_name"), "运费");
            EXPECT_EQ(rowText(row, "shop_name"), "解放路店");
        }
    }
    EXPECT_TRUE(listed);
    EXPECT_SOON_EQ(list->footerTotals(), QStringList{QStringLiteral("1580.5")});
    saveScreenshot(list.get(), QStringLiteral("shop_fee_walk_list"));
}

// 店铺费用's 金额 takes money as typed: each value typed into the field either stands as an amount
// or is said wrong under the field as it is typed, and 保存 then sends nothing (a fee was once
// saved with the amount "abc", listed and left out of the total).
TEST_F(ShopFeeTest, TheAmountTakesMoneyAsTypedOrRefusesIt)
{
    auto page = openRecord(Row::object());
    ASSERT_NO_FATAL_FAILURE(pickShopAndFeeItem(page.get()));
    FormTextField *amount = labelled(page.get(), "金额");
    ASSERT_NE(amount, nullptr);
    for (const typedvalues::Typed &t : typedvalues::kTyped) {
        SCOPED_TRACE(t.text);
        amount->lineEdit()->setFocus();
        amount->lineEdit()->selectAll();
        QTest::keyClicks(amount->lineEdit(), QString::fromUtf8(t.text));
        EXPECT_EQ(amount->lineEdit()->text(), QString::fromUtf8(t.text));
        // Said as it is typed, before any save.
        EXPECT_EQ(amount->errorText(), typedvalues::reason(t.money));
        if (typedvalues::taken(t.money))
            continue;
        overlay.clear();
        Util::debounceReset();
        ASSERT_TRUE(press(page.get(), "save"));
        ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
        EXPECT_EQ(overlay.toasts(), QStringList{"有未填写或不符合规则的数据，请检查!"});
        EXPECT_EQ(amount->errorText(), typedvalues::reason(t.money));
        EXPECT_TRUE(bodies("shop_fee.add").empty());
        EXPECT_TRUE(page->state()->editable);
    }
    saveScreenshot(page.get(), QStringLiteral("shop_fee_amount_typed"));
    // The last value typed is an amount: it is saved as typed, a text.
    Util::debounceReset();
    ASSERT_TRUE(press(page.get(), "save"));
    ASSERT_TRUE(waitFor([&] { return !bodies("shop_fee.add").empty() && !page->state()->editable; }));
    EXPECT_EQ(bodies("shop_fee.add")[0]["data"]["amount"], "500");
}

// A fee audited elsewhere (its list's row, a colleague's page) while its page still shows it as a
// draft: the page's 保存 of an edit and its 删除 reach a fee the server no longer takes either of.
// The server's words say so and the server's fee is as it was; the edit's words say that the page
// kept what was typed and that 取消 shows the fee as the server holds it, which it then does.
TEST_F(ShopFeeTest, AFeeAuditedWhileItsPageShowsADraftTakesNoEditNorDelete)
{
    struct Case {
        const char *name;
        bool editing;
        const char *said;
    };
    const Case cases[] = {
        {"保存 of an edit", true,
         "单据[FY0002]已审核，不能修改\n本页的修改没有保存，仍在本页上。按“取消”显示服务器上现在的这张单据，本页的修改不再保留。"},
        {"删除", false, "单据[FY0002]已审核，不能删除"},
    };
    const auto storedFee = [this] {
        for (const json &row : sandbox().rows("shop_fee"))
            if (row.value("id", json()) == "2")
                return row;
        return json();
    };
    sandbox().setPerm("app_shop_fee", json::parse(R"({"isadmin": true})"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const json fees = sandbox().rows("shop_fee");
        auto page = openRecord(Row::parse(R"({"id": "2"})"));
        ASSERT_TRUE(waitFor([&] { return loaded(page.get(), "2"); }));
        FormTextField *remark = nullptr;
        if (c.editing) {
            ASSERT_TRUE(press(page.get(), "edit"));
            ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->rebuildPending() && labelled(page.get(), "备注"); }));
            remark = labelled(page.get(), "备注");
            remark->lineEdit()->setFocus();
            uitest::typeText(remark->lineEdit(), QStringLiteral("改到下月"));
        }
        // Another hand audits it; the page still shows the draft it read.
        Row audit = Row::parse(R"({"id": "2", "state": 1})");
        runTask(HttpUtil::apiClientPost(QStringLiteral("shop_fee.state"), {.data = audit}));
        const json audited = storedFee();
        ASSERT_EQ(audited.value("state", json()), 1);
        overlay.clear();
        dialogs.clear();
        nav.clear();
        sandbox().clearRequests();
        Util::debounceReset();
        if (!c.editing)
            dialogs.script(DialogAnswer::okay()); // its question
        ASSERT_TRUE(press(page.get(), c.editing ? "save" : "delete"));
        ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty() && !page->state()->isBusy(); }))
            << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(overlay.toasts().join('|').toStdString(), c.said);
        EXPECT_EQ(bodies(c.editing ? "shop_fee.set" : "shop_fee.del").size(), 1u);
        EXPECT_EQ(storedFee(), audited);
        EXPECT_TRUE(nav.calls().empty()) << "the page stays";
        if (c.editing) {
            // What was typed is still there, in editing.
            EXPECT_TRUE(page->state()->editable);
            EXPECT_EQ(remark->lineEdit()->text(), QStringLiteral("改到下月"));
            // 取消, as the words say: the fee as the server holds it, audited, offered 新增 alone.
            ASSERT_TRUE(press(page.get(), "cancel"));
            ASSERT_TRUE(waitFor([&] { return !page->state()->editable && loaded(page.get(), "2"); }));
            EXPECT_EQ(page->state()->state, 1);
            EXPECT_SOON_EQ(fee(page.get())->fieldController(QStringLiteral("remark"))->text(), QString());
            EXPECT_SOON_EQ(page->actionKeys(), QStringList{"add"});
            EXPECT_EQ(bodies("shop_fee.set").size(), 1u);
        }
        page.reset();
        sandbox().setRows("shop_fee", fees);
    }
}
