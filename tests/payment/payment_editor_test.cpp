// The payment and fee editors against the sandbox: what each opener presets, the checks in order
// with their texts, the exact 草稿 and 保存 bodies (add, then set), print or preview after 保存,
// a failed print setting or option read shown, 新增 over unsaved edits, delete, the statement
// links and the company page of the receivable fee.
#include "common/money_bill_test_helpers.h"
#include "pages/client/bill/payable_fee/payable_fee_detail_page.h"
#include "pages/client/bill/payment/money_bill_decls.h"
#include "pages/client/bill/payment/payment_detail_page.h"
#include "pages/client/bill/receivable_fee/receivable_fee_detail_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"

using json = nlohmann::ordered_json;
using testsupport::runTask;

namespace {

// One value for each editor page under test. The last two are the same class built with a
// different flag.
enum class Kind { Payment, PayableFee, ReceivableFee, CompanyReceivableFee };

// Builds the editor behind the base class pointer, so that one table can mix kinds; the caller
// owns it. The switch has no default, which lets a compiler warn when a new kind is not handled.
// The company kind breaks out to the final return, so every path returns an editor.
std::unique_ptr<MoneyBillFormState> make(Kind k)
{
    switch (k) {
    case Kind::Payment:
        return std::make_unique<PaymentDetailPageState>();
    case Kind::PayableFee:
        return std::make_unique<PayableFeeDetailPageState>();
    case Kind::ReceivableFee:
        return std::make_unique<ReceivableFeeDetailPageState>(false);
    case Kind::CompanyReceivableFee:
        break;
    }
    return std::make_unique<ReceivableFeeDetailPageState>(true);
}

// Signs in a user with supplier 2 and customer 4 as defaults. The demo's server user 1 has
// supplier 1 instead, so a preset shows which of the two records it was taken from.
class PaymentEditorTest : public MoneyBillTest
{
protected:
    void SetUp() override
    {
        start(R"({"id": "U9", "default_supplier_id": "2", "default_supplier_name": "杭州锦程服饰",
            "default_customer_id": "4", "default_customer_name": "上海简衣工作室"})", true);
    }
    // Asks the form whether a header row is shown, by its key alone; the other members of the
    // field keep their defaults.
    static bool shown(const MoneyBillFormState &s, const char *key)
    {
        BillHeaderField f;
        f.idKey = QString::fromLatin1(key);
        return s.headerFieldShown(f);
    }
};

} // namespace

// Opens each editor with the arguments of one opener and checks the new bill before anything is
// typed. Arguments win over the user's defaults, and an argument that is present but empty still
// wins: supplier_id "" stays "" and does not become supplier 2.
TEST_F(PaymentEditorTest, EachOpenerPresetsTheNewBill)
{
    struct Case {
        const char *name;
        Kind kind;
        const char *args;
        // False for the case in which the user record is not there yet and the form has to read
        // it.
        bool userRecord;
        const char *expect; // keys the new bill holds
        // What the amount field shows. A zero amount shows as empty, so a bill with amount 0
        // expects "" here.
        const char *amountText;
        const char *shownSource; // the one source row shown, or null
    } cases[] = {
        {"payment, no arguments: the user's default supplier", Kind::Payment, "{}", true,
         R"({"supplier_id": "2", "supplier_name": "杭州锦程服饰", "balance_account_id": "", "purchase_inbound_id": "", "amount": 0})", "",
         nullptr},
        // Right after signing in, before the user record came: the bill reads it first, and
        // takes the server's user's default supplier.
        {"payment, no arguments, the user record not read yet", Kind::Payment, "{}", false,
         R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂", "balance_account_id": "", "amount": 0})", "", nullptr},
        {"payment from a purchase receipt: no amount", Kind::Payment,
         R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂", "purchase_inbound_id": "CG9"})", true,
         R"({"supplier_id": "1", "purchase_inbound_id": "CG9", "purchase_outbound_return_id": "", "shop_purchase_inbound_id": "",
             "shop_purchase_outbound_return_id": "", "amount": 0})", "", "purchase_inbound_id"},
        {"payment from a purchase return: negative amount and account", Kind::Payment,
         R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂", "purchase_outbound_return_id": "CT9", "amount": -35.5,
             "balance_account_id": "2", "balance_account_name": "银行转账"})", true,
         R"({"purchase_outbound_return_id": "CT9", "balance_account_id": "2", "balance_account_name": "银行转账", "amount": -35.5})",
         "-35.5", "purchase_outbound_return_id"},
        {"payment from a shop purchase receipt, whole amount", Kind::Payment,
         R"({"supplier_id": "3", "shop_purchase_inbound_id": "DC1", "amount": 120})", true,
         R"({"supplier_id": "3", "supplier_name": "", "shop_purchase_inbound_id": "DC1", "amount": 120})", "120",
         "shop_purchase_inbound_id"},
        {"payment from a supplier page: an empty supplier stays empty", Kind::Payment, R"({"supplier_id": "", "supplier_discount": 0.8})",
         true, R"({"supplier_id": "", "supplier_name": ""})", "", nullptr},
        {"payable fee, no arguments", Kind::PayableFee, "{}", true, R"({"supplier_id": "2", "supplier_name": "杭州锦程服饰"})", "", nullptr},
        {"payable fee from a supplier page", Kind::PayableFee, R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂", "amount": 9})",
         true, R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂"})", "", nullptr},
        {"receivable fee, no arguments", Kind::ReceivableFee, "{}", true,
         R"({"customer_id": "4", "customer_name": "上海简衣工作室", "sale_outbound_id": ""})", "", nullptr},
        {"receivable fee of an outbound", Kind::ReceivableFee, R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店", "sale_outbound_id": "CK9"})",
         true, R"({"customer_id": "1", "sale_outbound_id": "CK9"})", "", "sale_outbound_id"},
        {"company receivable fee", Kind::CompanyReceivableFee, "{}", true, R"({"customer_id": "4", "sale_outbound_id": ""})", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bound id stays known while the record itself is cleared, which leaves the form
        // something to look up.
        if (!c.userRecord) {
            // The account-set user the sign-in bound: the demo's user 1.
            AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id": "1"})");
            AppUtil::clientUserInfo.reset();
        }
        // The log is not cleared between cases, so the reads of this case are counted as a
        // difference.
        const size_t usersRead = count("user.get");
        auto s = make(c.kind);
        runTask(s->initState(Row::parse(c.args)));
        ASSERT_TRUE(s->editable);
        // A record already in memory must not be read again; a missing one is read exactly once.
        EXPECT_EQ(count("user.get") - usersRead, c.userRecord ? 0u : 1u);
        // Kept in a variable because items() only refers to the object; looping over the items of
        // a temporary would leave the loop with a dangling reference.
        const Row expect = Row::parse(c.expect);
        for (const auto &[key, value] : expect.items())
            EXPECT_EQ(s->dataItem[key], value) << key;
        EXPECT_EQ(s->amountText(), c.amountText);
        // The server dates a new bill; the form shows today.
        EXPECT_FALSE(s->dataItem.contains("bill_date"));
        // A fixed day, so this check needs the test clock to stand at 2026-12-17.
        EXPECT_EQ(s->headerText(QStringLiteral("bill_date")), QStringLiteral("2026-12-17"));
        // Goes through all source rows of the form, so it also fails when a row other than the
        // expected one is shown. When shownSource is null, none may be shown, and the && keeps the
        // null pointer from being read.
        for (const auto &[label, key] : s->formDecl().sourceRows)
            EXPECT_EQ(shown(*s, key.toLatin1().constData()), c.shownSource && key == QLatin1String(c.shownSource)) << key.toStdString();
        // The code row stays hidden on a new bill; it appears once the bill is stored.
        EXPECT_FALSE(shown(*s, "code"));
        // Presets are not edits, so leaving an untouched new bill has nothing to ask about.
        EXPECT_FALSE(s->dataChanged);
        // Puts the user record back for the next case, since this case may have cleared it or read
        // another one into it.
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "default_supplier_id": "2", "default_supplier_name": "杭州锦程服饰",
            "default_customer_id": "4", "default_customer_name": "上海简衣工作室"})");
    }
    // A new bill is built from arguments and defaults alone; no case may have loaded one from the
    // server.
    EXPECT_EQ(count("payment.get") + count("payable_fee.get") + count("receivable_fee.get"), 0u);

    // A user record that cannot be read leaves the new bill without the defaults, and open.
    AppUtil::saasUserInfo = Row::parse(R"({"bind_user_id": "1"})");
    AppUtil::clientUserInfo.reset();
    const size_t usersRead = count("user.get");
    sandbox::Fault refused;
    refused.errcode = 1;
    refused.errmsg = "服务器忙";
    sandbox().setFault(sandbox::Server::Client, "user.get", refused);
    auto s = make(Kind::Payment);
    runTask(s->initState(Row::object()));
    EXPECT_TRUE(s->editable);
    EXPECT_EQ(rowText(s->dataItem, "supplier_id"), "");
    // The failed read must not leave a half-filled record behind, and the count below shows that
    // it was not repeated.
    EXPECT_FALSE(AppUtil::clientUserInfo.has_value());
    EXPECT_EQ(count("user.get") - usersRead, 1u);
    // The refusal and the bound user would otherwise still apply to whatever runs next.
    sandbox().clearFaults();
    AppUtil::saasUserInfo.reset();
}

// Each refused case breaks at least one rule, and some break two to show which is named first. For
// a payment the account comes before the amount; for a fee the item comes before the amount, and
// the amount before the company. Negative amounts are accepted, since -50 and -20 go through.
TEST_F(PaymentEditorTest, ChecksRunInOrderAndSendNothing)
{
    struct Case {
        const char *name;
        Kind kind;
        const char *record;
        const char *amount;
        // JSON source for the option, so "true" becomes a boolean. The company page expects a
        // refusal even with "false", so there the option does not decide.
        const char *mustCompany; // the option's content, or null for unset
        const char *toast;       // the refusal, or null when the save goes through
    } cases[] = {
        {"payment: no account comes first", Kind::Payment, "{}", "", nullptr, "付款方式不能为空"},
        {"payment: empty amount", Kind::Payment, R"({"balance_account_id": "1"})", "", nullptr, "金额不能为0"},
        {"payment: zero amount", Kind::Payment, R"({"balance_account_id": "1"})", "0", nullptr, "金额不能为0"},
        // A lone minus is no amount, refused as such (it was taken as nothing typed).
        {"payment: a lone minus is no amount", Kind::Payment, R"({"balance_account_id": "1"})", "-", nullptr, "付款金额：“-”不是金额"},
        {"payment: no supplier is fine", Kind::Payment, R"({"balance_account_id": "1", "supplier_id": ""})", "-50", nullptr, nullptr},
        {"payable fee: no item whatever the amount", Kind::PayableFee, "{}", "20", nullptr, "费用项目不能为空"},
        {"payable fee: an item and an empty amount", Kind::PayableFee, R"({"item_id": "1"})", "", nullptr, "金额不能为0"},
        {"payable fee: negative amount", Kind::PayableFee, R"({"item_id": "1"})", "-20", nullptr, nullptr},
        {"receivable fee: no item", Kind::ReceivableFee, "{}", "5", "true", "费用项目不能为空"},
        {"receivable fee: zero before the company", Kind::ReceivableFee, R"({"item_id": "1"})", "0.00", "true", "金额不能为0"},
        {"receivable fee: company by option", Kind::ReceivableFee, R"({"item_id": "1"})", "5", "true", "公司不能为空"},
        {"receivable fee: option off, no company", Kind::ReceivableFee, R"({"item_id": "1"})", "5", "false", nullptr},
        {"receivable fee: option unset, no company", Kind::ReceivableFee, R"({"item_id": "1"})", "5", nullptr, nullptr},
        {"company receivable fee always needs a company", Kind::CompanyReceivableFee, R"({"item_id": "1"})", "5", "false", "公司不能为空"},
        {"company receivable fee with a company", Kind::CompanyReceivableFee, R"({"item_id": "1", "company_id": "2"})", "5", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox().clearRequests();
        sandbox().setOption("receivable_fee_must_company", c.mustCompany ? json::parse(c.mustCompany) : json());
        // Toasts pile up over the cases. Without this count, last() could return the text of an
        // earlier case.
        const qsizetype toastsBefore = overlay.toasts().size();
        auto s = make(c.kind);
        runTask(s->initState(json::object()));
        const Row record = Row::parse(c.record);
        // Written straight into the bill, as if picked, over the presets of a new bill. This is
        // how the case without a supplier empties the preset supplier 2.
        for (const auto &[key, value] : record.items())
            s->dataItem[key] = value;
        // The amount goes in as typed text, so that input like "-" or "0.00" reaches the check in
        // save unchanged.
        s->headerTextEdited(QStringLiteral("amount"), QString::fromUtf8(c.amount));
        run(*s, "save");
        // The method name is taken from the kind, because the company page posts under
        // receivable_fee like the plain one.
        const size_t posted = count(toStd(s->kind().method(QStringLiteral("add"))));
        if (c.toast) {
            EXPECT_EQ(posted, 0u);
            ASSERT_GT(overlay.toasts().size(), toastsBefore);
            EXPECT_EQ(overlay.toasts().last(), QString::fromUtf8(c.toast));
            // A refused bill stays open for correction, while a saved one becomes read-only.
            EXPECT_TRUE(s->editable);
        } else {
            EXPECT_EQ(posted, 1u);
            EXPECT_FALSE(s->editable);
        }
    }
}

// Follows one bill through both steps. The draft creates it with "add" and state 0 and leaves it
// open. The save then finds an id, so it sends "set" with the same data and state 1, closes the
// bill for editing and acts on the print setting.
TEST_F(PaymentEditorTest, DraftThenSaveSendExactBodiesAndPrintOrPreviewAfterwards)
{
    struct Case {
        const char *name;
        Kind kind;
        const char *args;
        const char *record;
        const char *amount;
        const char *draftBody;
        const char *then; // exec_after_saved
        // The print request expected after the save; empty for the preview case, which opens a
        // page instead.
        const char *afterMethod;
        // Both receivable fees print through the same method, so isCompany is what tells them
        // apart.
        json printExtra;
    } cases[] = {
        {"payment of a purchase receipt", Kind::Payment, R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂", "purchase_inbound_id": "CG9"})",
         R"({"balance_account_id": "1"})", "-50",
         R"({"appkey": "corvane", "fields": ["supplier_id", "bill_date", "amount", "balance_account_id", "purchase_inbound_id",
             "purchase_outbound_return_id", "shop_purchase_inbound_id", "shop_purchase_outbound_return_id", "state", "remark"],
             "data": {"supplier_id": "1", "bill_date": null, "amount": -50, "balance_account_id": "1", "purchase_inbound_id": "CG9",
             "purchase_outbound_return_id": "", "shop_purchase_inbound_id": "", "shop_purchase_outbound_return_id": "", "state": 0,
             "remark": "月底付款"}})",
         "print", "payment.print_data", json::object()},
        {"payable fee", Kind::PayableFee, "{}", R"({"item_id": "2", "bill_date": "2026-12-01"})", "0.1",
         R"({"appkey": "corvane", "fields": ["supplier_id", "bill_date", "amount", "item_id", "state", "remark"],
             "data": {"supplier_id": "2", "bill_date": "2026-12-01", "amount": 0.1, "item_id": "2", "state": 0, "remark": "月底付款"}})",
         "preview", "", json::object()},
        {"receivable fee", Kind::ReceivableFee, R"({"customer_id": "1", "sale_outbound_id": "CK9"})", R"({"item_id": "3", "company_id": "1"})",
         "12.30",
         R"({"appkey": "corvane", "fields": ["customer_id", "bill_date", "amount", "item_id", "sale_outbound_id", "state", "remark",
             "company_id"], "data": {"customer_id": "1", "bill_date": null, "amount": 12.3, "item_id": "3", "sale_outbound_id": "CK9",
             "state": 0, "remark": "月底付款", "company_id": "1"}})",
         "print", "receivable_fee.print_data", json{{"isCompany", false}}},
        {"company receivable fee", Kind::CompanyReceivableFee, "{}", R"({"item_id": "3", "company_id": "2"})", "8",
         R"({"appkey": "corvane", "fields": ["customer_id", "bill_date", "amount", "item_id", "sale_outbound_id", "state", "remark",
             "company_id"], "data": {"customer_id": "4", "bill_date": null, "amount": 8, "item_id": "3", "sale_outbound_id": "",
             "state": 0, "remark": "月底付款", "company_id": "2"}})",
         "print", "receivable_fee.print_data", json{{"isCompany", true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counts and bodies below are read per app id, and two cases share receivable_fee; without
        // clearing, the second would see the requests of the first.
        sandbox().clearRequests();
        nav.clear();
        auto s = make(c.kind);
        const std::string appId = toStd(s->kind().appId);
        // Configured under the app id before the save, as exec_after_saved decides whether the
        // save goes on to print or to preview.
        sandbox().setConfig("print_setting.get", json{{"id", appId}, {"exec_after_saved", c.then}, {"printer_type", 3},
                                                      {"printer_device_id", "YL-1"}, {"printer_cmd", "esc"}, {"paper_width", 80},
                                                      {"copies", 1}});
        sandbox().setConfig(appId + ".print_data",
                            json{{"cmd", "esc"}, {"size", 80}, {"datas", json::array({json{{"data", "付款单\n"}}})}});
        runTask(s->initState(Row::parse(c.args)));
        const Row record = Row::parse(c.record);
        for (const auto &[key, value] : record.items())
            s->dataItem[key] = value;
        // Sent as a number: "-50" becomes -50 and "12.30" becomes 12.3.
        s->headerTextEdited(QStringLiteral("amount"), QString::fromUtf8(c.amount));
        // The blanks around the remark are typed on purpose; the expected bodies hold it trimmed.
        s->headerTextEdited(QStringLiteral("remark"), QStringLiteral("  月底付款 "));
        ASSERT_TRUE(s->dataChanged);
        run(*s, "draft");
        // Where no date was picked, bill_date goes out as null although the form shows today. Only
        // the payable fee case sets one, and that date is sent as it is.
        EXPECT_EQ(body(appId + ".add"), json::parse(c.draftBody));
        EXPECT_TRUE(s->editable);
        EXPECT_FALSE(s->dataChanged);
        // Kept from the draft, to prove that the save and the printing use the same bill.
        const QString id = s->id;
        ASSERT_FALSE(id.isEmpty());
        EXPECT_TRUE(shown(*s, "code"));
        // A draft is neither printed nor previewed, so it must not even ask for the setting.
        EXPECT_EQ(count("print_setting.get"), 0u);

        run(*s, "save");
        ASSERT_EQ(count(appId + ".set"), 1u);
        // Nothing is edited between the two steps, so the second body may differ from the first
        // only in state and the added id.
        json setBody = json::parse(c.draftBody);
        setBody["data"]["state"] = 1;
        setBody["id"] = toStd(id);
        EXPECT_EQ(body(appId + ".set"), setBody);
        EXPECT_FALSE(s->editable);
        // The company fee asks with receivable_fee, so both receivable pages share one print
        // setting.
        EXPECT_EQ(body("print_setting.get"), (json{{"id", appId}}));
        if (QLatin1String(c.then) == QLatin1String("preview")) {
            ASSERT_FALSE(nav.calls().empty());
            EXPECT_EQ(nav.calls().back().route, "/client_bill_receipt_preview");
            // The preview page gets the same extra data that the print request would carry, nested
            // in its apiParams.
            EXPECT_EQ(nav.calls().back().args["apiParams"]["extra"], c.printExtra);
        } else {
            ASSERT_EQ(count(c.afterMethod), 1u);
            EXPECT_EQ(body(c.afterMethod)["extra"], c.printExtra);
            EXPECT_EQ(body(c.afterMethod)["id"], toStd(id));
        }
    }
}

// Two reads fail at opposite ends of a save. The print setting is read after the bill is stored,
// so its failure must not look like a failed save. The company option is read before, so its
// failure must stop the save.
TEST_F(PaymentEditorTest, AFailedReadAfterOrBeforeTheSaveIsShown)
{
    sandbox::Fault down;
    down.errcode = 1;
    down.errmsg = "打印设置读取失败";
    // Only this method fails; the "add" itself still succeeds.
    sandbox().setFault(sandbox::Server::Client, "print_setting.get", down);
    PayableFeeDetailPageState fee;
    runTask(fee.initState(json::object()));
    fee.dataItem["item_id"] = "1";
    fee.headerTextEdited(QStringLiteral("amount"), QStringLiteral("10"));
    run(fee, "save");
    // Saved all the same: read-only, numbered, nothing printed.
    EXPECT_EQ(count("payable_fee.add"), 1u);
    EXPECT_FALSE(fee.editable);
    EXPECT_FALSE(fee.id.isEmpty());
    // Said with what it means for the saved bill, and the server's own reason.
    EXPECT_TRUE(overlay.toasts().contains(
        QStringLiteral("单据已保存，但读取打印设置失败，没有按打印设置打印或预览。\n原因：打印设置读取失败")))
        << overlay.toasts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count("payable_fee.print_data"), 0u);

    // The company option cannot be read: shown, and the fee is not sent.
    down.errmsg = "选项读取失败";
    sandbox().setFault(sandbox::Server::Client, "option_setting.get", down);
    // Built with false, the page needs a company only when the option says so, and therefore has
    // to know the option. With an unreadable option it must not guess and send the fee.
    ReceivableFeeDetailPageState receivable(false);
    runTask(receivable.initState(json::object()));
    receivable.dataItem["item_id"] = "1";
    receivable.headerTextEdited(QStringLiteral("amount"), QStringLiteral("10"));
    run(receivable, "save");
    EXPECT_EQ(count("receivable_fee.add"), 0u);
    EXPECT_TRUE(receivable.editable);
    EXPECT_EQ(overlay.toasts().last(), QStringLiteral("选项读取失败"));
}

// The opener's arguments outlive the first bill. The next one gets receipt CG9 and amount 80
// again, not the 99 typed later, and the account picked by hand is gone.
TEST_F(PaymentEditorTest, AddOverUnsavedEditsAsksAndTheNewBillStartsUnchanged)
{
    PaymentDetailPageState s;
    runTask(s.initState(Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂", "purchase_inbound_id": "CG9", "amount": 80})")));
    s.dataItem["balance_account_id"] = "1";
    // Stores the bill and clears the changed mark, so the question below is caused by the new
    // amount alone.
    run(s, "draft");
    ASSERT_FALSE(s.id.isEmpty());
    s.headerTextEdited(QStringLiteral("amount"), QStringLiteral("99"));
    ASSERT_TRUE(s.dataChanged);

    // 取消 keeps the bill and its input.
    dialogs.script(DialogAnswer::cancel());
    run(s, "add");
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, "数据还没有保存，确定要退出吗？");
    EXPECT_FALSE(s.id.isEmpty());
    EXPECT_EQ(s.amountText(), "99");

    // 确定 starts the next payment with the same presets, unchanged.
    dialogs.script(DialogAnswer::okay());
    run(s, "add");
    EXPECT_TRUE(s.id.isEmpty());
    EXPECT_TRUE(s.editable);
    EXPECT_FALSE(s.dataChanged);
    EXPECT_EQ(rowText(s.dataItem, "purchase_inbound_id"), "CG9");
    EXPECT_EQ(s.amountText(), "80");
    EXPECT_EQ(rowText(s.dataItem, "balance_account_id"), "");

    // Unchanged: no question; without the right to add: nothing at all.
    const size_t asked = dialogs.calls().size();
    run(s, "draft");
    // These rights hold "set" but not "add", which hides the icon and also makes the action itself
    // do nothing.
    sandbox().setPerm("app_payment_detail", json{{"set", true}});
    PaymentDetailPageState noAdd;
    runTask(noAdd.initState(json{{"id", "1"}}));
    EXPECT_FALSE(noAdd.showsAddIcon());
    run(noAdd, "add");
    // Still the loaded bill; a started new one would have an empty id.
    EXPECT_EQ(noAdd.id, "1");
    EXPECT_EQ(dialogs.calls().size(), asked);
}

TEST_F(PaymentEditorTest, LoadedBillsDeleteLinksAndSavingWithoutRights)
{
    // A draft opens editable with its stored amount; a paid bill read-only.
    sandbox().setPerm("app_payment_detail", json::object());
    PaymentDetailPageState draft;
    runTask(draft.initState(json{{"id", "1"}}));
    EXPECT_TRUE(draft.editable);
    EXPECT_EQ(draft.amountText(), "1280");
    EXPECT_TRUE(shown(draft, "purchase_inbound_id"));
    EXPECT_FALSE(shown(draft, "cuser_name")); // not while editing
    // 草稿 and 保存 need no right on these pages; 删除 does.
    EXPECT_TRUE(draft.showsSave());
    EXPECT_FALSE(draft.showsDelete());
    PaymentDetailPageState paid;
    runTask(paid.initState(json{{"id", "2"}}));
    EXPECT_FALSE(paid.editable);
    EXPECT_TRUE(shown(paid, "cuser_name"));

    // Delete asks with the code, posts the id and closes.
    sandbox().setPerm("app_payment_detail", json{{"del", true}});
    PaymentDetailPageState gone;
    // Bill 3 is opened after "del" is granted, so the right is there when the delete button is
    // checked.
    runTask(gone.initState(json{{"id", "3"}}));
    ASSERT_TRUE(gone.showsDelete());
    dialogs.script(DialogAnswer::okay());
    run(gone, "delete");
    EXPECT_EQ(dialogs.calls().back().text, "确定要删除[FK0003]吗？");
    // Only the id is posted; the code serves the question to the user.
    EXPECT_EQ(body("payment.del"), (json{{"id", "3"}}));

    // The statement links: the party's code, else its id; the company fee opens the customer's.
    struct Link {
        Kind kind;
        const char *record;
        const char *key;
        const char *route;
        const char *args;
    } links[] = {
        {Kind::Payment, R"({"supplier_id": "1", "supplier_code": "G001", "supplier_name": "广州华纺制衣厂"})", "supplier_id",
         "/client_payable_check", R"({"supplier_id": "1", "supplier_code": "G001", "supplier_name": "广州华纺制衣厂"})"},
        {Kind::PayableFee, R"({"supplier_id": "3", "supplier_name": "东莞牛仔工坊"})", "supplier_id", "/client_payable_check",
         R"({"supplier_id": "3", "supplier_code": "3", "supplier_name": "东莞牛仔工坊"})"},
        {Kind::CompanyReceivableFee, R"({"customer_id": "2", "customer_code": "K0002", "customer_name": "宁波潮流前线", "company_id": "1"})",
         "customer_id", "/client_receivable_check", R"({"customer_id": "2", "customer_code": "K0002", "customer_name": "宁波潮流前线"})"},
    };
    // Each link starts from a new form whose record is then replaced as a whole, so only the
    // listed keys exist. The second record has no supplier_code, and its id "3" takes that place
    // in the arguments. The company fee passes its customer on and leaves company_id out.
    for (const Link &l : links) {
        auto s = make(l.kind);
        runTask(s->initState(json::object()));
        s->dataItem = Row::parse(l.record);
        // The wait below ends at the first recorded call, so calls of an earlier link must be
        // gone.
        nav.clear();
        s->headerLinkTapped(QString::fromLatin1(l.key));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls().back().route, l.route);
        EXPECT_EQ(nav.calls().back().args, Row::parse(l.args));
    }
}

// Typing alone does not tidy the field; submitting it does. "-7.50" becomes "-7.5" with amount
// -7.5, and "0" empties the field while the amount is 0.
TEST_F(PaymentEditorTest, TheAmountFieldIsRewrittenWhenSubmitted)
{
    struct Case {
        const char *typed;
        const char *shown;
        json amount;
    } cases[] = {
        {"120", "120", 120}, {"-7.50", "-7.5", -7.5}, {"", "", 0}, {"0", "", 0},
        // What is no amount stays as typed for the save to refuse, the amount unset.
        {"-", "-", json()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        PayableFeeDetailPageState s;
        runTask(s.initState(json::object()));
        s.headerTextEdited(QStringLiteral("amount"), QString::fromUtf8(c.typed));
        // Holds for the empty text as well: typing nothing into an empty field still counts as an
        // edit.
        EXPECT_TRUE(s.dataChanged);
        s.headerTextSubmitted(QStringLiteral("amount"));
        EXPECT_EQ(s.amountText(), c.shown);
        // The lone minus is compared with JSON null, so no earlier or zero amount may remain under
        // a text that is no figure.
        EXPECT_EQ(s.dataItem["amount"], c.amount);
    }
}

// The company page is a variant of the receivable fee. It has its own title and rights id but
// shares the app id, and with it the server methods, and the list route. A change to the shared
// app id would reach both pages.
TEST_F(PaymentEditorTest, TheTitleDropDownOffersTheFourMoneyKindsExceptOnTheCompanyPage)
{
    const QStringList four{"receipt", "payment", "receivable_fee", "payable_fee"};
    EXPECT_EQ(make(Kind::Payment)->kind().dropDownKinds, four);
    EXPECT_EQ(make(Kind::PayableFee)->kind().dropDownKinds, four);
    EXPECT_EQ(make(Kind::ReceivableFee)->kind().dropDownKinds, four);
    const auto company = make(Kind::CompanyReceivableFee);
    EXPECT_TRUE(company->kind().dropDownKinds.isEmpty());
    EXPECT_EQ(company->kind().title, "公司应收费用单");
    EXPECT_EQ(company->kind().permAppId(), "app_company_receivable_fee_detail");
    EXPECT_EQ(company->kind().appId, "receivable_fee");
    EXPECT_EQ(company->kind().listRoute(), "/client_receivable_fee_list");
}

// All cases run on one form, in order. Clearing company 1 in the first case is why the second
// expects an empty selection.
TEST_F(PaymentEditorTest, PickersWriteTheirRowAndTheCompanyIsConfirmedAndCanBeCleared)
{
    ReceivableFeeDetailPageState s(true);
    runTask(s.initState(json::object()));
    s.dataItem["company_id"] = "1";
    s.dataItem["company_name"] = "杭州衣尚服饰有限公司";
    struct Case {
        BillHeaderField field;
        // An empty object means confirmed without a choice. That differs from no answer at all,
        // which is tested after the loop and must leave the bill alone.
        const char *picked; // the picker's answer
        // 1 for the company and 0 for the fee item; in this table the clearing answer is given
        // only to the company picker.
        int selectType;
        json selected;
        const char *id, *name;
    } cases[] = {
        // Confirmed with nothing marked: the company is cleared.
        {MoneyBillDecls::companyPicker(), "{}", 1, json::array({"1"}), "", ""},
        {MoneyBillDecls::companyPicker(), R"({"id": "2", "name": "宁波潮流前线贸易公司"})", 1, json::array(), "2", "宁波潮流前线贸易公司"},
        {MoneyBillDecls::feeItemPicker(), R"({"id": "2", "name": "包装费"})", 0, json::array(), "2", "包装费"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.idKey.toStdString() + " " + c.picked);
        // Reset for each case, so that the pick itself has to set the mark, not the one before it.
        s.dataChanged = false;
        nav.scriptResult(Row::parse(c.picked));
        runTask(s.pickHeaderField(c.field));
        ASSERT_FALSE(nav.calls().empty());
        EXPECT_EQ(nav.calls().back().route, c.field.route);
        EXPECT_EQ(nav.calls().back().args["selectType"], c.selectType);
        EXPECT_EQ(nav.calls().back().args["selectedItems"], c.selected);
        // The pickers are asked for rows with state 1 only.
        EXPECT_EQ(nav.calls().back().args["filter"], (json{{"state", 1}}));
        EXPECT_EQ(rowText(s.dataItem, toStd(c.field.idKey)), c.id);
        EXPECT_EQ(rowText(s.dataItem, toStd(c.field.nameKey)), QString::fromUtf8(c.name));
        EXPECT_TRUE(s.dataChanged);
    }
    // Closing a picker without an answer changes nothing; a bill not being edited opens none.
    nav.scriptResult(std::nullopt);
    s.dataChanged = false;
    runTask(s.pickHeaderField(MoneyBillDecls::feeItemPicker()));
    // Still the item from the last case, as closing the picker gave no answer.
    EXPECT_EQ(rowText(s.dataItem, "item_id"), "2");
    EXPECT_FALSE(s.dataChanged);
    const size_t opened = nav.calls().size();
    s.setEditable(false);
    runTask(s.pickHeaderField(MoneyBillDecls::feeItemPicker()));
    EXPECT_EQ(nav.calls().size(), opened);
}

// Separates three conditions. Editing depends on the state of the bill, deleting needs both an
// editable bill and the right, and printing needs only a bill that was loaded. That is why an
// admin gets no delete on a paid payment.
TEST_F(PaymentEditorTest, DeleteBelongsToTheEditFooterAndOnlyALoadedBillPrints)
{
    struct Case {
        const char *name;
        Kind kind;
        const char *id;
        json perms;
        bool editable;
        bool deletes; // 删除 offered
        bool prints;  // the print bar offered
    } cases[] = {
        {"payment draft, may delete", Kind::Payment, "1", json{{"del", true}}, true, true, true},
        {"payment draft, no right", Kind::Payment, "1", json::object(), true, false, true},
        {"paid payment, admin", Kind::Payment, "2", json{{"isadmin", true}}, false, false, true},
        {"audited receivable fee, may delete", Kind::ReceivableFee, "3", json{{"del", true}}, false, false, true},
        {"receivable fee draft, may delete", Kind::ReceivableFee, "1", json{{"del", true}}, true, true, true},
        {"a payment that fails to load", Kind::Payment, "404", json{{"isadmin", true}}, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rights are set for both apps, whichever one the case opens, so none are left over from
        // the case before.
        sandbox().setPerm("app_payment_detail", c.perms);
        sandbox().setPerm("app_receivable_fee_detail", c.perms);
        // The last check asks for no toasts at all, so those of earlier cases must be gone.
        overlay.clear();
        auto s = make(c.kind);
        runTask(s->initState(json{{"id", c.id}}));
        EXPECT_EQ(s->editable, c.editable);
        EXPECT_EQ(s->showsDelete(), c.deletes);
        EXPECT_EQ(s->offersReceipt(), c.prints);
        // Only the failed load says anything.
        EXPECT_EQ(overlay.toasts().isEmpty(), c.prints);
    }
}
