// The receipt editors against the sandbox: what each opener prefills, the checks in order with
// their texts, the save bodies of 草稿 and 保存 with print or preview afterwards, the company
// variant, the add icon, delete and its report to the list, and the multi-payment receipt's pay
// ways, body and close.
#include "common/money_bill_test_helpers.h"
#include "mixins/detail_change_sink.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"

using json = nlohmann::ordered_json;
using testsupport::runTask;

namespace {

// Each test builds a page state directly, with no window, opens it with initState and drives it
// with header edits and run. It then judges the outcome by the requests the sandbox recorded and
// by the toasts, dialogs and navigation calls caught on the way.
class ReceiptEditorTest : public MoneyBillTest
{
protected:
    void SetUp() override
    {
        // These defaults show up again as expected values below: a receipt opened without
        // arguments starts with customer 4 and salesman 2. Changing them here means changing the
        // opener table and the add icon test too.
        start(R"({"id": "U9", "default_customer_id": "4", "default_customer_name": "上海简衣工作室",
            "bind_pf_salesman_id": "2", "bind_pf_salesman_name": "陈露"})", true);
    }
    // A new receipt with every check passing.
    static void fill(ReceiptDetailPageState &s)
    {
        // The ids are written straight into the row, while amount and remark go through
        // headerTextEdited as if typed. Only the typed path is shown to set dataChanged, and the
        // test of the failing option read relies on that. Call this after initState, so that it
        // replaces the prefilled customer.
        s.dataItem["customer_id"] = "1";
        s.dataItem["customer_name"] = "杭州衣尚服饰店";
        s.dataItem["balance_account_id"] = "1";
        s.dataItem["company_id"] = "1";
        s.headerTextEdited(QStringLiteral("amount"), QStringLiteral("88.5"));
        s.headerTextEdited(QStringLiteral("remark"), QStringLiteral("  年底货款 "));
    }
};

} // namespace

TEST_F(ReceiptEditorTest, EachOpenerPrefillsTheNewReceipt)
{
    // An argument that is present wins even when it is empty; only a missing one falls back to the
    // user's default. The return passes salesman_id "" and keeps it empty, while the distribution
    // passes none and gets 2. The distribution also names customer 3 without a name, and the name
    // then stays empty instead of borrowing the default customer's. An amount of 0 is shown as no
    // text.
    struct Case {
        const char *name;
        const char *args;
        const char *customer;     // id, name
        const char *customerName;
        const char *salesman;
        const char *account;
        const char *link;         // the key of the linked bill, or null
        const char *amountText;
    } cases[] = {
        {"no arguments: the user's defaults", "{}", "4", "上海简衣工作室", "2", "", nullptr, ""},
        {"outbound 收尾款", R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店", "sale_outbound_id": "CK9", "amount": 150,
            "balance_account_id": "1", "balance_account_name": "现金", "salesman_id": "1", "salesman_name": "郑海峰"})",
         "1", "杭州衣尚服饰店", "1", "1", "sale_outbound_id", "150"},
        {"return 付尾款 is negative", R"({"customer_id": "2", "customer_name": "宁波潮流前线", "sale_inbound_return_id": "XT9",
            "amount": -35.5, "salesman_id": "", "salesman_name": ""})",
         "2", "宁波潮流前线", "", "", "sale_inbound_return_id", "-35.5"},
        {"distribution 收尾款", R"({"customer_id": "3", "sale_distribute_id": "PH9", "amount": 0.1})", "3", "", "2", "",
         "sale_distribute_id", "0.1"},
        {"an empty customer is kept empty", R"({"customer_id": "", "amount": 0})", "", "", "2", "", nullptr, ""},
        {"customer page", R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店", "customer_code": "K0001"})", "1", "杭州衣尚服饰店",
         "2", "", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptDetailPageState s(false);
        runTask(s.initState(Row::parse(c.args)));
        ASSERT_TRUE(s.editable);
        EXPECT_EQ(rowText(s.dataItem, "customer_id"), c.customer);
        EXPECT_EQ(rowText(s.dataItem, "customer_name"), QString::fromUtf8(c.customerName));
        EXPECT_EQ(rowText(s.dataItem, "salesman_id"), c.salesman);
        EXPECT_EQ(rowText(s.dataItem, "balance_account_id"), c.account);
        EXPECT_EQ(s.amountText(), c.amountText);
        // The date is shown without being stored: the row has no bill_date key, which fits the
        // null that the draft body in the next test sends for it.
        EXPECT_FALSE(s.dataItem.contains("bill_date"));
        EXPECT_EQ(s.headerText(QStringLiteral("bill_date")), QStringLiteral("2026-12-17"));
        for (const char *key : {"sale_outbound_id", "sale_inbound_return_id", "sale_distribute_id"}) {
            // A field with nothing but its idKey is enough to ask whether a row is shown. Just the
            // link that came with the arguments may appear, so a null link expects all three rows
            // hidden.
            BillHeaderField f;
            f.idKey = QString::fromLatin1(key);
            EXPECT_EQ(s.headerFieldShown(f), c.link && qstrcmp(key, c.link) == 0) << key;
        }
        // Prefilling must not count as an edit, or leaving an untouched receipt would raise a
        // question. With no id in the arguments nothing is read from the server either.
        EXPECT_FALSE(s.dataChanged);
        EXPECT_EQ(count("receipt.get"), 0u);
    }
}

TEST_F(ReceiptEditorTest, TheOutboundsReceiptSavesItsLinkAndTheDraftThenTheAuditedBody)
{
    ReceiptDetailPageState s(false);
    // The amount arrives as an argument and is never typed here, so the body below also proves
    // that a prefilled amount is saved as the number 150.
    runTask(s.initState(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店", "sale_outbound_id": "CK9",
        "amount": 150, "balance_account_id": "1", "salesman_id": "1"})")));
    s.dataItem["company_id"] = "1";
    s.headerTextEdited(QStringLiteral("remark"), QStringLiteral(" 尾款 "));
    run(s, "draft");
    // The fields array is compared in order, so a reordered list fails as well as a missing name.
    // Links that were not given go out as empty strings and the untouched date as null, and the
    // remark loses its surrounding blanks.
    EXPECT_EQ(body("receipt.add"), json::parse(R"({"appkey": "corvane",
        "fields": ["customer_id", "salesman_id", "bill_date", "amount", "balance_account_id", "sale_outbound_id",
                   "sale_inbound_return_id", "sale_distribute_id", "state", "remark", "company_id"],
        "data": {"customer_id": "1", "salesman_id": "1", "bill_date": null, "amount": 150, "balance_account_id": "1",
                 "sale_outbound_id": "CK9", "sale_inbound_return_id": "", "sale_distribute_id": "", "state": 0,
                 "remark": "尾款", "company_id": "1"}})"));
    // A draft stays editable, gets its number, and the next save changes it.
    EXPECT_TRUE(s.editable);
    EXPECT_FALSE(s.dataChanged);
    EXPECT_FALSE(s.id.isEmpty());
    EXPECT_FALSE(rowText(s.dataItem, "code").isEmpty());
    BillHeaderField code;
    code.idKey = QStringLiteral("code");
    EXPECT_TRUE(s.headerFieldShown(code));
    // A draft must not even ask for the print setting; what happens after saving belongs to the
    // audited save further down.
    EXPECT_EQ(count("print_setting.get"), 0u);

    // The setting is put in place between the two saves, so it can only affect the second, where
    // "preview" has to lead to the preview route.
    sandbox().setConfig("print_setting.get", json{{"id", "receipt"}, {"exec_after_saved", "preview"}});
    s.headerTextEdited(QStringLiteral("amount"), QStringLiteral("-20.25"));
    run(s, "save");
    ASSERT_EQ(count("receipt.set"), 1u);
    // The id the draft received turns the second save into a change of the same receipt:
    // receipt.set with state 1, where the first was receipt.add with state 0. A negative amount is
    // accepted.
    EXPECT_EQ(body("receipt.set")["id"], s.id.toStdString());
    EXPECT_EQ(body("receipt.set")["data"]["state"], 1);
    EXPECT_EQ(body("receipt.set")["data"]["amount"], -20.25);
    EXPECT_FALSE(s.editable);
    EXPECT_EQ(body("print_setting.get"), (json{{"id", "receipt"}}));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_bill_receipt_preview");
    EXPECT_EQ(nav.calls()[0].args["apiParams"]["extra"], (json{{"isCompany", false}}));
    EXPECT_EQ(nav.calls()[0].args["shareTitle"], "收款单");
}

TEST_F(ReceiptEditorTest, TheChecksComeInOrderAndOnlyTheFirstFailureIsShown)
{
    // The first row fails every check at once and expects the customer's text, which pins that
    // check ahead of the others. Each other refused row breaks a single rule, so its text shows
    // which check spoke. When adding a row, keep the remaining values valid or the text may come
    // from another check.
    struct Case {
        const char *name;
        bool company;
        const char *customer;
        const char *account;
        const char *amount;
        const char *salesman;
        const char *companyId;
        bool mustSalesman;
        bool mustCompany;
        const char *text; // null: saved
    } cases[] = {
        {"everything missing", false, "", "", "", "", "", true, true, "付款客户不能为空"},
        {"no account", false, "1", "", "5", "1", "1", false, false, "付款方式不能为空"},
        {"empty amount", false, "1", "1", "", "1", "1", false, false, "金额不能为0"},
        // A lone minus or point is no amount, refused as such (it was taken as nothing typed).
        {"only a minus", false, "1", "1", "-", "1", "1", false, false, "收款金额：“-”不是金额"},
        {"only a point", false, "1", "1", ".", "1", "1", false, false, "收款金额：“.”不是金额"},
        {"salesman by option", false, "1", "1", "5", "", "1", true, false, "销售员不能为空"},
        {"salesman not asked", false, "1", "1", "5", "", "", false, false, nullptr},
        {"company by option", false, "1", "1", "5", "1", "", false, true, "公司不能为空"},
        {"company receipt always", true, "1", "1", "5", "1", "", false, false, "公司不能为空"},
        {"company receipt with a company", true, "1", "1", "-5", "1", "2", false, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The two options are deliberately spelled differently, "1" and "0" against "TRUE" and
        // "false", so that both ways of writing a switch are covered.
        sandbox().setOption("receipt_must_salesman", c.mustSalesman ? "1" : "0");
        sandbox().setOption("receipt_must_company", c.mustCompany ? "TRUE" : "false");
        ReceiptDetailPageState s(c.company);
        runTask(s.initState(Row::object()));
        // Opening with empty arguments has already filled in customer 4 and salesman 2. All four
        // ids are overwritten, with empty strings too, because otherwise the rows about a missing
        // customer or salesman would find the defaults.
        s.dataItem["customer_id"] = c.customer;
        s.dataItem["balance_account_id"] = c.account;
        s.dataItem["salesman_id"] = c.salesman;
        s.dataItem["company_id"] = c.companyId;
        s.headerTextEdited(QStringLiteral("amount"), QString::fromUtf8(c.amount));
        // Toasts and requests are cleared after the page has opened, so the expectations below see
        // the save alone. Without this the receipt.add count would also carry over from earlier
        // rows.
        overlay.clear();
        sandbox().clearRequests();
        run(s, "save");
        // A refusal says why; 保存 audits the receipt and says so.
        EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(c.text ? c.text : "保存成功，单据已审核")});
        EXPECT_EQ(count("receipt.add"), c.text ? 0u : 1u);
        // A saved receipt is audited and turns read-only; a refused one has to stay open for
        // correction.
        EXPECT_EQ(s.editable, c.text != nullptr);
        // The company receipt never asks whether the company is required.
        if (c.company) {
            for (const auto &r : sandbox().requests("option_setting.get"))
                EXPECT_NE(r.jsonBody()["id"], "receipt_must_company");
        }
    }
}

TEST_F(ReceiptEditorTest, AnOptionReadFailingInTheChecksIsShownAndNothingIsSaved)
{
    ReceiptDetailPageState s(false);
    runTask(s.initState(Row::object()));
    fill(s);
    // The failure is switched on only after the page was opened and filled, so it strikes the
    // option reads made by the checks and not the opening.
    failOptions("选项读取失败");
    run(s, "save");
    EXPECT_EQ(overlay.toasts(), QStringList{"选项读取失败"});
    EXPECT_EQ(count("receipt.add"), 0u);
    // The user can try again: the page stays editable and the typed values still count as unsaved.
    EXPECT_TRUE(s.editable);
    EXPECT_TRUE(s.dataChanged);
}

TEST_F(ReceiptEditorTest, TheAmountIsRewrittenOnSubmitAndKeptExact)
{
    // The rows share one page state, so their order matters. "-0" stores 0, and "abc" and "1e3"
    // then expect 0 because the amount was left alone, not because they were turned into 0. In the
    // same way "2.555", with three decimals, expects the -12.05 of the row before it.
    struct Case {
        const char *typed;
        const char *shown;
        json stored;
    } cases[] = {
        // What is no amount stays as typed and leaves the bill's amount as it was (it once became 0).
        {"150", "150", 150}, {"0.10", "0.1", 0.1}, {"-0", "", 0}, {"abc", "abc", 0}, {"1e3", "1e3", 0}, {"", "", 0.0},
        {"-12.05", "-12.05", -12.05}, {"2.555", "2.555", -12.05},
    };
    ReceiptDetailPageState s(false);
    runTask(s.initState(Row::object()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The flag is reset for each row to show that every typed text marks the bill as changed,
        // including text that is refused as an amount.
        s.dataChanged = false;
        s.headerTextEdited(QStringLiteral("amount"), QString::fromUtf8(c.typed));
        EXPECT_TRUE(s.dataChanged);
        // Submitting rewrites the text of a valid amount, "0.10" to "0.1" and a zero to nothing,
        // so the shown text is read only after this call.
        s.headerTextSubmitted(QStringLiteral("amount"));
        EXPECT_EQ(s.amountText(), c.shown);
        EXPECT_EQ(json(s.dataItem["amount"]), c.stored);
    }
    // 0.1 + 0.2 typed as one sum stays 0.3 in the body.
    fill(s);
    s.headerTextEdited(QStringLiteral("amount"), QStringLiteral("0.3"));
    run(s, "draft");
    // The raw text of the body is searched because a parsed number would hide how it was written.
    // The comma closes the pattern, so 0.30000000000000004 would not match.
    EXPECT_NE(sandbox().requests("receipt.add")[0].body.find("\"amount\":0.3,"), std::string::npos);
}

TEST_F(ReceiptEditorTest, TheCompanyReceiptIsItsOwnPageOverTheSameMethods)
{
    // The company page asks for its rights under its own app id, so they are set under that name,
    // and before initState, which reads them.
    sandbox().setPerm("app_company_receipt_detail", json{{"add", true}, {"set", true}});
    ReceiptDetailPageState s(true);
    runTask(s.initState(Row::object()));
    EXPECT_EQ(body("app_user_perm.get")["app_id"], "app_company_receipt_detail");
    EXPECT_EQ(s.title(), "公司收款单");
    EXPECT_FALSE(s.appBar.showsDropDown());
    EXPECT_EQ(s.getPrintExtra(), Row::parse(R"({"isCompany": true})"));
    // List route and receipt.add are the same as for the plain receipt; the app id, the title, the
    // print extra and the missing drop-down set the company page apart.
    EXPECT_EQ(s.kind().listRoute(), "/client_receipt_list");
    fill(s);
    run(s, "draft");
    EXPECT_EQ(count("receipt.add"), 1u);

    ReceiptDetailPageState plain(false);
    runTask(plain.initState(Row::object()));
    EXPECT_TRUE(plain.appBar.showsDropDown());
    QStringList ids;
    for (const Row &item : plain.appBar.dropDownHeaderItems())
        ids << rowText(item, "id");
    EXPECT_EQ(ids, (QStringList{"receipt", "payment", "receivable_fee", "payable_fee"}));
    EXPECT_EQ(rowText(plain.appBar.currentDropDownHeaderItem(), "id"), "receipt");
}

TEST_F(ReceiptEditorTest, TheAddIconNeedsTheRightAndAsksBeforeDroppingEdits)
{
    // State 0 makes the stored receipt a draft, so it opens editable and its amount can be changed
    // in the rows that need an edit.
    ASSERT_TRUE(sandbox().loadEntity("receipt", json::array({json{{"id", "2"}, {"code", "SK0002"}, {"state", 0},
        {"customer_id", "2"}, {"customer_name", "宁波潮流前线"}, {"balance_account_id", "2"}, {"amount", 350.5}}})));
    // The answer matters only in the rows with an edit, since no question is asked otherwise. The
    // last row grants nothing but isadmin and still expects the icon, so an administrator needs no
    // separate add right.
    struct Case {
        const char *name;
        json perms;
        bool edited;
        bool answer;
        bool icon;
        bool started;
    } cases[] = {
        {"no add right", json{{"set", true}}, false, false, false, false},
        {"unchanged", json{{"add", true}}, false, false, true, true},
        {"changed, kept", json{{"add", true}}, true, false, true, false},
        {"changed, dropped", json{{"isadmin", true}}, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().setPerm("app_receipt_detail", c.perms);
        ReceiptDetailPageState s(false);
        runTask(s.initState(Row::parse(R"({"id": "2"})")));
        ASSERT_EQ(s.amountText(), "350.5");
        ASSERT_TRUE(s.editable);
        EXPECT_EQ(s.showsAddIcon(), c.icon);
        if (c.edited)
            s.headerTextEdited(QStringLiteral("amount"), QStringLiteral("351"));
        dialogs.clear();
        if (c.edited)
            dialogs.script(c.answer ? DialogAnswer::okay() : DialogAnswer::cancel());
        // The action is run even where the icon is hidden, which shows that the missing right
        // stops the action itself and not just its button.
        run(s, "add");
        EXPECT_EQ(dialogs.calls().size(), c.edited && c.icon ? 1u : 0u);
        // An empty id means the page has moved on to a new receipt; if the user keeps the edits,
        // or lacks the right, it still holds "2".
        EXPECT_EQ(s.id.isEmpty(), c.started);
        if (c.started) {
            // The new receipt starts from the user's default customer 4, not from customer 2 of
            // the receipt it replaced, and without the old amount.
            EXPECT_EQ(rowText(s.dataItem, "customer_id"), "4");
            EXPECT_EQ(s.amountText(), "");
        }
    }
}

TEST_F(ReceiptEditorTest, DraftAndSaveNeedTheRightToAddOrChange)
{
    // Either right alone is enough to show the save buttons on a new receipt, and so is isadmin. A
    // right must be the boolean true: the string "1" in the last row grants nothing.
    struct Case {
        json perms;
        bool saves;
    } cases[] = {
        {json::object(), false}, {json{{"add", false}, {"set", false}}, false}, {json{{"add", true}}, true},
        {json{{"set", true}}, true}, {json{{"isadmin", true}}, true}, {json{{"set", "1"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perms.dump());
        sandbox().setPerm("app_receipt_detail", c.perms);
        ReceiptDetailPageState s(false);
        runTask(s.initState(Row::object()));
        ASSERT_TRUE(s.editable);
        EXPECT_EQ(s.showsSave(), c.saves);
    }
}

TEST_F(ReceiptEditorTest, TheMultipayFormHasNoAccountAmountMakerOrNumberRows)
{
    ReceiptMultipayPageState s;
    runTask(s.initState(Row::object()));
    QStringList keys;
    for (const BillHeaderField &f : s.headerFields())
        keys << f.idKey;
    EXPECT_EQ(keys, (QStringList{"customer_id", "salesman_id", "company_id", "sale_distribute_id", "sale_outbound_id",
                                 "sale_inbound_return_id", "bill_date", "remark"}));
    // No initState is needed here, because headerFields lists the rows of the form without a
    // loaded bill. Whether a row is visible at the moment is a separate question, answered by
    // headerFieldShown.
    ReceiptDetailPageState receipt(false);
    keys.clear();
    for (const BillHeaderField &f : receipt.headerFields())
        keys << f.idKey;
    EXPECT_EQ(keys, (QStringList{"customer_id", "salesman_id", "balance_account_id", "amount", "company_id", "sale_distribute_id",
                                 "sale_outbound_id", "sale_inbound_return_id", "bill_date", "cuser_name", "code", "remark"}));
}

TEST_F(ReceiptEditorTest, AFailedLoadOffersNoPrintingAndAnAuditedReceiptStaysReadOnly)
{
    // No receipt with this id was loaded into the sandbox, so the read fails: the page must tell
    // the user and offer neither editing nor printing.
    ReceiptDetailPageState missing(false);
    runTask(missing.initState(Row::parse(R"({"id": "404"})")));
    EXPECT_FALSE(missing.editable);
    EXPECT_FALSE(missing.offersReceipt());
    EXPECT_FALSE(overlay.toasts().isEmpty());

    // This audited receipt is stored without an amount, and the page has to show an empty text for
    // it, not a zero.
    ASSERT_TRUE(sandbox().loadEntity("receipt", json::array({json{{"id", "1"}, {"code", "SK0001"}, {"state", 1},
        {"customer_id", "1"}, {"customer_name", "杭州衣尚服饰店"}, {"cuser_name", "林一"}, {"remark", "货款"}}})));
    ReceiptDetailPageState audited(false);
    runTask(audited.initState(Row::parse(R"({"id": "1"})")));
    EXPECT_FALSE(audited.editable);
    EXPECT_TRUE(audited.offersReceipt());
    EXPECT_EQ(audited.amountText(), "");
    BillHeaderField maker;
    maker.idKey = QStringLiteral("cuser_name");
    EXPECT_TRUE(audited.headerFieldShown(maker));
    // A header row of an audited receipt does nothing, the statement link still opens.
    runTask(audited.pickHeaderField({QStringLiteral("客户"), BillHeaderField::Type::Picker, QStringLiteral("customer_id"),
                                     QStringLiteral("customer_name"), QStringLiteral("/customer_list")}));
    EXPECT_TRUE(nav.calls().empty());
    audited.headerLinkTapped(QStringLiteral("customer_id"));
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, "/client_receivable_check");
    // The loaded receipt carries no customer code, and the statement is expected to get the
    // customer's id "1" in that place.
    EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"customer_id": "1", "customer_code": "1", "customer_name": "杭州衣尚服饰店"})"));
}

namespace {

// Stands in for the list page and keeps the reported changes in order of arrival, so that a
// missing, doubled or wrong report can be told apart.
class ListSink : public DetailChangeSink
{
public:
    void setDetailChangeData(const Row &change) override { changes.push_back(change); }
    std::vector<Row> changes;
};

} // namespace

TEST_F(ReceiptEditorTest, ADeletedReceiptIsReportedToItsList)
{
    ASSERT_TRUE(sandbox().loadEntity("receipt", json::array({json{{"id", "2"}, {"state", 0}, {"customer_id", "2"}},
                                                            json{{"id", "3"}, {"code", "SK0003"}, {"state", 0}}})));
    // Declared outside the loop so that one sink serves both pages and outlives them; its count at
    // the end covers the cancelled and the confirmed deletion together.
    ListSink sink;
    struct Case {
        const char *id;
        bool ok;
        const char *question;
    } cases[] = {{"2", false, "确定要删除[]吗？"}, {"3", true, "确定要删除[SK0003]吗？"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ReceiptDetailPageState s(false);
        Row args = Row::object();
        args["id"] = c.id;
        // The token in the route arguments is what ties the page to its list. The page is handed
        // no pointer to the sink, so without this entry it would have no list to report to.
        args[DetailChangeSink::routeArgKey] = toStd(sink.detailChangeToken());
        runTask(s.initState(args));
        dialogs.clear();
        dialogs.script(c.ok ? DialogAnswer::okay() : DialogAnswer::cancel());
        nav.clear();
        run(s, "delete");
        ASSERT_EQ(dialogs.calls().size(), 1u);
        // The question names the receipt by its code; a draft stored without one, like id 2,
        // leaves the brackets empty.
        EXPECT_EQ(dialogs.calls()[0].text, QString::fromUtf8(c.question));
        EXPECT_EQ(count("receipt.del"), c.ok ? 1u : 0u);
        // The last navigation call decides whether the page closed. Calls were cleared just before
        // the action, so a pop here can only come from the deletion.
        const bool closed = !nav.calls().empty() && nav.calls().back().kind == "pop";
        EXPECT_EQ(closed, c.ok);
    }
    // Two deletions were started and one was confirmed, so exactly one report, for id 3, may have
    // arrived.
    ASSERT_EQ(sink.changes.size(), 1u);
    EXPECT_EQ(sink.changes[0], Row::parse(R"({"type": 0, "id": "3"})"));
}

// ---------------------------------------------------------------- multi-payment receipt

TEST_F(ReceiptEditorTest, MultipayShowsTheServersPayWaysThenExpressAndChange)
{
    struct Case {
        int ways;
        bool fails;
    } cases[] = {{3, false}, {10, false}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ways);
        json rows = json::array();
        for (int i = 0; i < c.ways; ++i)
            rows.push_back(json{{"id", std::to_string(i + 1)}, {"name", "方式" + std::to_string(i + 1)}});
        ASSERT_TRUE(sandbox().loadEntity("payway", rows));
        sandbox::Fault down;
        down.errcode = 1;
        down.errmsg = "支付方式读取失败";
        // The fault has to be in place before the page is opened, because initState is what reads
        // the pay ways.
        if (c.fails)
            sandbox().setFault(sandbox::Server::Client, "payway.list", down);
        overlay.clear();
        sandbox().clearRequests();
        ReceiptMultipayPageState s;
        runTask(s.initState(Row::object()));
        if (!c.fails) {
            EXPECT_EQ(body("payway.list"), json::parse(R"({"limit": -1, "reset": true, "from": "corvane", "filter": {"_type_": "select"}})"));
        }
        const auto &entries = s.payWays().entries();
        // When the list cannot be read, the express and change entries are left out as well, so
        // nothing can be entered. Saving is then refused for want of an amount, even with a
        // customer set.
        if (c.fails) {
            EXPECT_TRUE(entries.empty());
            EXPECT_EQ(overlay.toasts(), QStringList{"支付方式读取失败"});
            s.dataItem["customer_id"] = "1";
            overlay.clear();
            run(s, "save");
            EXPECT_EQ(overlay.toasts(), QStringList{"没有付款金额"});
            sandbox().clearFaults();
            continue;
        }
        // The two extra entries follow the server's own: with 3 pay ways, indexes 0 to 2 are the
        // server's, 3 is express and 4 is change. The indexes thus move with the length of the
        // list, while the ids do not.
        ASSERT_EQ(entries.size(), size_t(c.ways + 2));
        EXPECT_EQ(entries[0].id, "1");
        EXPECT_EQ(entries[size_t(c.ways)].name, "快递费");
        EXPECT_EQ(entries[size_t(c.ways) + 1].id, "-change-");
    }
}

TEST_F(ReceiptEditorTest, MultipaySavesTheNonZeroPayWaysAndCloses)
{
    ASSERT_TRUE(sandbox().loadEntity("payway", json::parse(R"([{"id": "1", "name": "现金"}, {"id": "2", "name": "微信"}])")));
    ReceiptMultipayPageState s;
    // Unlike the single receipt, a missing salesman_id is not filled from the user here. The
    // order_id travels on into the saved body, but the amount of 99 does not: what is saved comes
    // from the pay ways alone.
    runTask(s.initState(Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店", "sale_outbound_id": "CK9",
        "order_id": "DD1", "amount": 99})")));
    // The bill had no salesman: the user's bound one is not taken.
    EXPECT_EQ(rowText(s.dataItem, "salesman_id"), "");
    EXPECT_FALSE(s.dataChanged);
    // Typing an amount is an edit the back button asks about.
    s.setPayWayText(0, QStringLiteral("0"));
    EXPECT_TRUE(s.dataChanged);
    // Cancelling the question must keep the page open, which onWillPop reports as false.
    dialogs.script(DialogAnswer::cancel());
    EXPECT_FALSE(runTask(s.onWillPop()));

    // The salesman is required from here on and is missing, yet the first refusal is about the
    // amounts, so that check comes first. The salesman's text appears only once an amount is
    // there.
    sandbox().setOption("receipt_must_salesman", "1");
    run(s, "save");
    EXPECT_EQ(overlay.toasts(), QStringList{"没有付款金额"});
    // With two server pay ways, index 1 is id "2" and index 3 is the change entry. Index 0 still
    // holds the typed "0" and must be absent from the saved pay_datas, as must the untouched
    // express entry at index 2.
    s.setPayWayText(1, QStringLiteral("-10.5"));
    s.setPayWayText(3, QStringLiteral("5"));
    overlay.clear();
    run(s, "save");
    EXPECT_EQ(overlay.toasts(), QStringList{"销售员不能为空"});
    // The option is changed while the page stays open and the next save passes, so the checks have
    // to read it anew at each save.
    sandbox().setOption("receipt_must_salesman", "0");
    overlay.clear();
    s.headerTextEdited(QStringLiteral("remark"), QStringLiteral(" 两种方式 "));
    run(s, "save");
    EXPECT_EQ(body("receipt_multipay.add"), json::parse(R"({"appkey": "corvane",
        "fields": ["customer_id", "salesman_id", "bill_date", "sale_outbound_id", "sale_inbound_return_id", "sale_distribute_id",
                   "order_id", "remark", "pay_datas", "company_id"],
        "data": {"customer_id": "1", "salesman_id": null, "bill_date": null, "sale_outbound_id": "CK9", "sale_inbound_return_id": "",
                 "sale_distribute_id": "", "order_id": "DD1", "remark": "两种方式",
                 "pay_datas": [{"id": "2", "amount": -10.5}, {"id": "-change-", "amount": 5.0}], "company_id": null}})"));
    EXPECT_EQ(overlay.toasts(), QStringList{"保存成功"});
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().kind, "pop");
}

TEST_F(ReceiptEditorTest, MultipayOpenedByIdShowsItsPayWaysAndSavesOnlyADraft)
{
    ASSERT_TRUE(sandbox().loadEntity("payway", json::parse(R"([{"id": "1", "name": "现金"}, {"id": "2", "name": "微信"}])")));
    ASSERT_TRUE(sandbox().loadEntity("receipt_multipay", json::parse(R"([
        {"id": "1", "code": "DZF1", "state": 0, "customer_id": "1", "remark": "货款",
         "pay_datas": [{"id": "2", "amount": 300.5}, {"id": "-express-", "amount": 12}]},
        {"id": "2", "code": "DZF2", "state": 1, "customer_id": "1", "pay_datas": [{"id": "1", "amount": 10}]}])")));
    ReceiptMultipayPageState draft;
    runTask(draft.initState(Row::parse(R"({"id": "1"})")));
    EXPECT_TRUE(draft.editable);
    // Saved amounts find their entry by id, not by position: the first stored one belongs to id
    // "2" and lands at index 1, and "-express-" lands at index 2, after the two server pay ways.
    // Index 0 has no stored amount and stays empty.
    EXPECT_EQ(draft.payWays().entries()[1].text, "300.5");
    EXPECT_EQ(draft.payWays().entries()[2].text, "12");
    EXPECT_EQ(draft.payWays().entries()[0].text, "");
    ASSERT_EQ(draft.appBarExtraActions().size(), 1);
    run(draft, "save");
    ASSERT_EQ(count("receipt_multipay.set"), 1u);
    // Amounts that were loaded and never touched must be sent again in full, or saving an opened
    // draft would lose them.
    EXPECT_EQ(body("receipt_multipay.set")["data"]["pay_datas"],
              json::parse(R"([{"id": "2", "amount": 300.5}, {"id": "-express-", "amount": 12.0}])"));

    ReceiptMultipayPageState done;
    runTask(done.initState(Row::parse(R"({"id": "2"})")));
    EXPECT_FALSE(done.editable);
    EXPECT_EQ(done.payWays().entries()[0].text, "10");
    EXPECT_TRUE(done.appBarExtraActions().isEmpty());
    run(done, "save");
    // The count is still the 1 from the draft above: running save on an audited bill sends
    // nothing, even though the action is called directly.
    EXPECT_EQ(count("receipt_multipay.set"), 1u);
    EXPECT_TRUE(done.offersReceipt());
}

TEST_F(ReceiptEditorTest, PressingSaveTwiceWhileItRunsPostsOnce)
{
    ReceiptDetailPageState s(false);
    runTask(s.initState(Row::object()));
    fill(s);
    // Debouncing is shared state outside the page, so it is reset first; otherwise a recent action
    // could swallow the first save.
    Util::debounceReset();
    // A QCoro task starts running as soon as it is created, up to its first suspension. The first
    // save is therefore already under way when the second is created, and awaiting them afterwards
    // in turn does not make them sequential.
    QCoro::Task<bool> first = s.runAction(QStringLiteral("draft"));
    QCoro::Task<bool> second = s.runAction(QStringLiteral("draft"));
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_FALSE(runTask(std::move(second)));
    EXPECT_EQ(count("receipt.add"), 1u);
    // The second press must not slip through as a change of the draft that the first has just
    // created, so receipt.set is counted as well.
    EXPECT_EQ(count("receipt.set"), 0u);
    EXPECT_TRUE(s.editable);
}
