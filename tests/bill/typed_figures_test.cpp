// What a clerk types into each kind of field that takes a figure, against the sandbox: the reason
// under the field for a text the field does not take (the save then posts nothing and says it
// again), and for a figure the value the server stored, read back from the server. The kinds:
// a field of the server's form without an input limit that its page names money (收款's 金额 on
// "/receipt_detail"), one with the server's NumberInputLimit that must be filled (店铺费用's 金额),
// the money cards of a purchase return (本单实收) and of the two shop purchases, and the pay-way
// grid of an outbound (现金). A record sends its fields as their texts; a bill sends its money as
// numbers. Then what the server's form gives only a number keyboard, and a stored figure nobody
// touched.
#include "common/bill_editor_test_helpers.h"
#include "common/widget_test.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_page.h"
#include "pages/client/bill/purchase_inbound/purchase_outbound_return_detail_view.h"
#include "pages/client/bill/receipt/finance_receipt_pages.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "pages/client/bill/receipt/receipt_multipay_view.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_page.h"
#include "pages/client/bill/sale_outbound/sale_outbound_detail_view.h"
#include "pages/client/customer/customer_detail_page.h"
#include "pages/client/fapp_basic/basic_detail_pages.h"
#include "pages/client/fapp_retail/shop_fee_pages.h"
#include "pages/client/fapp_retail/shop_purchase_pages.h"
#include "utils/session/store.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

using json = sandbox::json;

namespace {

// Per text, what each kind makes of it: "=" and the JSON the server stores, or the reason shown.
struct Typed {
    const char *text;
    const char *receipt; // named money by its page, no limit, required: cents, below 0 allowed; sent as text,
                         // which the server reads as the figure
    const char *fee;     // the server's limit {digit: 2} (no minus), and required
    const char *card;    // 本单实收: cents, never below 0
    const char *payWay;  // 现金: cents, below 0 allowed; nothing typed is no pay line (null)
};

const Typed kTyped[] = {
    {"abc", "“abc”不是金额", "“abc”不是金额", "“abc”不是金额", "现金：“abc”不是金额"},
    {"1e12", "“1e12”不是金额", "“1e12”不是金额", "“1e12”不是金额", "现金：“1e12”不是金额"},
    {"-5", "=-5", "金额不能小于0", "金额不能小于0", "=-5"},
    // A lone minus or point is no figure (it was saved as no amount: an audited receipt of "").
    {"-", "“-”不是金额", "“-”不是金额", "“-”不是金额", "现金：“-”不是金额"},
    {".", "“.”不是金额", "“.”不是金额", "“.”不是金额", "现金：“.”不是金额"},
    // The server's form makes both 金额 required (one was saved as no amount: an audited receipt of "").
    {"", "金额不能为空", "金额不能为空", "=null", "=null"},
    {"2.555", "金额最多2位小数，“2.555”有3位", "金额最多2位小数，“2.555”有3位", "金额最多2位小数，“2.555”有3位",
     "现金：金额最多2位小数，“2.555”有3位"},
    {"12.5", "=12.5", "=12.5", "=12.5", "=12.5"},
    {"500", "=500", "=500", "=500", "=500"},
    // A Chinese input method in full-width mode: its digits, point and minus are the figure's.
    {"１２．５", "=12.5", "=12.5", "=12.5", "=12.5"},
    {"－５", "=-5", "金额不能小于0", "金额不能小于0", "=-5"},
    {"１，０００", "“１，０００”不是金额", "“１，０００”不是金额", "“１，０００”不是金额", "现金：“１，０００”不是金额"},
};

bool taken(const char *outcome) { return outcome[0] == '='; }
json storedOf(const char *outcome) { return json::parse(outcome + 1); }

const char *const kReturns = R"({"extra": {"code_prefix": "CT"}, "rows": [
    {"id": "1", "code": "CT0001", "state": 0, "bill_date": "2026-12-15", "warehouse_id": "1", "warehouse_name": "总仓",
     "supplier_id": "1", "supplier_name": "广州华纺制衣厂", "received_money": 0, "remark": "",
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 32, "unit_price": 129, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4, "size_ordidx": 2}]}]}]})";

const char *const kOutbounds = R"({"extra": {"code_prefix": "XS"}, "rows": [
    {"id": "1", "code": "XS0001", "state": 0, "bill_date": "2026-12-15", "warehouse_id": "1", "warehouse_name": "总仓",
     "customer_id": "1", "customer_name": "杭州衣尚服饰店", "salesman_id": "1", "salesman_name": "王磊", "outbound_mode": "补货",
     "received_money": 0, "pay_datas": [],
     "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
     "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                 "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                 "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]}]})";

// The shop fee's form as the demo's server gives it, its 金额 with the server's input limit of
// `digits` decimals.
json feeForm(int digits = 2)
{
    json form = json::parse(R"({"formFieldsGrouped": true, "fromGroupFieldsList": [["code", "shop_name", "fee_item_name", "bill_date"], ["amount", "remark"]],
        "fieldsConfig": {
            "code": {"labelText": "单据编号", "readOnly": true, "hideWhenAdd": true},
            "shop_name": {"labelText": "店铺", "readOnly": true, "required": true},
            "fee_item_name": {"labelText": "费用项目", "readOnly": true, "required": true},
            "bill_date": {"labelText": "业务日期", "readOnly": true, "type": "date"},
            "amount": {"labelText": "金额", "keyboardType": "number", "required": true,
                       "inputFormatters": [{"type": "NumberInputLimit", "digit": 2}]},
            "remark": {"labelText": "备注", "maxLength": 200}},
        "saveFieldMaps": [{"field": "shop_id", "type": 0}, {"field": "fee_item_id", "type": 0}, {"field": "bill_date", "type": 0},
                          {"field": "amount", "type": 1}, {"field": "state", "type": 0}, {"field": "remark", "type": 1}]})");
    form["fieldsConfig"]["amount"]["inputFormatters"][0]["digit"] = digits;
    return form;
}

// The company form as the demo's server gives it, with what a server may add: a postal code and a
// bank account number with the number keyboard only, and a rate with a limit of any decimals.
json companyForm()
{
    return json::parse(R"({"formFieldsGrouped": true, "fromGroupFieldsList": [["code", "name"], ["zip_code", "bank_account_no", "rate"]],
        "fieldsConfig": {
            "code": {"labelText": "编号", "readOnlyBySet": true, "validatorFunc": {"type": "isLengthBetween", "min": 1, "max": 20}},
            "name": {"labelText": "公司名称", "validatorFunc": {"type": "isLengthBetween", "min": 1, "max": 50}},
            "zip_code": {"labelText": "邮政编码", "keyboardType": "number"},
            "bank_account_no": {"labelText": "银行账号", "keyboardType": "number", "validatorFunc": {"type": "lengthMax", "max": 30}},
            "rate": {"labelText": "费率", "keyboardType": "number", "inputFormatters": [{"type": "NumberInputLimit"}]}},
        "saveFieldMaps": [{"field": "code", "type": 1}, {"field": "name", "type": 1}, {"field": "zip_code", "type": 1},
                          {"field": "bank_account_no", "type": 1}, {"field": "rate", "type": 1}, {"field": "state", "type": 1}]})");
}

// A customer whose discounts another client set: 补货折扣 with three decimals.
const char *const kCustomer = R"([{"id": "1", "code": "K0001", "name": "杭州衣尚服饰店", "abbrev": "衣尚", "contact": "王丽",
    "mobile": "13900000001", "state": 1, "credit": 5000, "discount": 0.855, "qi_discount": 0.8, "pu_discount": 0.9,
    "mai_discount": 0.7, "opn_mode": "批发", "balance_price_get_from_goods": 1, "dp_price_type": "吊牌价",
    "balance_price_type": "吊牌价", "tags": []}])";

// Types into a line edit as a person does: everything selected, then the keys (none: emptied).
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    uitest::typeText(edit, text);
}

// Whether the whole of `w` is drawn: no scroll area, window edge or widget over it hides a part.
bool inSight(QWidget *w)
{
    return w->isVisible() && QRegion(w->rect()).subtracted(w->visibleRegion()).isEmpty();
}

// What the label right under `field` says (its top within 8 px of the field's foot, across the
// field) when the whole of it is in sight; else what the user sees there instead.
QString reasonUnder(QWidget *window, QWidget *field)
{
    const QRect at(field->mapTo(window, QPoint(0, 0)), field->size());
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        const QRect r(l->mapTo(window, QPoint(0, 0)), l->size());
        if (r.top() <= at.bottom() || r.top() > at.bottom() + 8 || r.left() >= at.right() || r.right() <= at.left())
            continue;
        return inSight(l) ? l->text() : QStringLiteral("out of sight: ") + l->text();
    }
    return QStringLiteral("no word under the field");
}

} // namespace

class TypedFiguresTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        // The server-configured record pages fetch their forms for the selected account set.
        AppUtil::accountBindInfo = Row::parse(R"({"account_bind_id": "1", "account_id": "101"})");
        clearCacheStoredData();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        for (const char *app : {"app_shop_fee", "app_receipt", "app_purchase_outbound_return_detail"})
            grantAll(app);
        grantAll("app_sale_outbound_detail", R"({"isadmin": true, "receive_money": true})");
        sandbox().setConfig("shop_fee_detail_ui.get", feeForm());
        sandbox().setConfig("goods_warehouse_stock.get", json::parse(R"([{"goods_id": "7", "color_id": "1", "size_id": "M", "quantity": 50}])"));
        sandbox().setConfig("print_setting.get", json::parse(R"({"exec_after_saved": ""})"));
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::accountBindInfo.reset();
        clearCacheStoredData();
        BillEditorTest::TearDown();
    }

    template<typename P>
    static std::unique_ptr<P> show(P *page, const char *route, const Row &args, int width = 1000, int height = 720)
    {
        std::unique_ptr<P> owned(page);
        owned->resize(width, height);
        owned->setRoute(QString::fromLatin1(route), args);
        owned->show();
        QApplication::setActiveWindow(owned.get());
        owned->onReady();
        return owned;
    }
    static FormTextField *field(DetailPage *page, const char *label)
    {
        for (FormTextField *f : page->findChildren<FormTextField *>())
            if (f->label() && f->label()->text() == QString::fromUtf8(label) && f->isVisible())
                return f;
        return nullptr;
    }
    // A new record entered: editing, nothing running, the form built, 保存 offered.
    static bool adding(DetailPage *page, const char *label)
    {
        return page->state()->editable && !page->state()->isBusy() && !page->rebuildPending()
               && page->actionButton(QStringLiteral("save")) && field(page, label);
    }
    static bool press(QAbstractButton *button)
    {
        if (!button)
            return false;
        Util::debounceReset();
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // A new record of a server-configured page with its pickers answered (label, row), its 金额
    // still to type.
    void openNew(std::unique_ptr<DetailPage> &page, DetailPage *created, const char *route,
                 std::initializer_list<std::pair<const char *, const char *>> picks)
    {
        sandbox().clearRequests();
        page = show(created, route, Row::object());
        ASSERT_TRUE(waitFor([&] { return adding(page.get(), picks.begin()->first); }));
        for (const auto &[label, row] : picks) {
            nav.scriptResult(Row::parse(row));
            QTest::mouseClick(field(page.get(), label)->lineEdit(), Qt::LeftButton);
            // (The form is built anew with the picked value.)
            ASSERT_TRUE(waitFor([&, label = label] {
                FormTextField *now = field(page.get(), label);
                return now && !now->text().isEmpty() && !page->rebuildPending();
            })) << label;
        }
    }
    // A new shop fee with its shop and fee item picked.
    void openNewFee(std::unique_ptr<DetailPage> &page)
    {
        openNew(page, new DetailPage(new ShopFeeDetailPageState()), "/shop_fee_detail",
                {{"店铺", R"({"id": "2", "name": "湖滨银泰店"})"}, {"费用项目", R"({"id": "2", "name": "房租"})"}});
    }

    // A record page's 金额 typed and saved: the reason under the field, or the amount stored.
    void checkRecordField(DetailPage *page, const std::string &entity, const char *outcome, const char *text)
    {
        FormTextField *amount = field(page, "金额");
        ASSERT_NE(amount, nullptr);
        typeInto(amount->lineEdit(), QString::fromUtf8(text));
        EXPECT_EQ(amount->lineEdit()->text(), QString::fromUtf8(text)) << "kept as typed";
        // Said as it is typed; nothing typed is said by the save.
        const bool typed = text[0] != '\0';
        EXPECT_EQ(amount->errorText(), taken(outcome) || !typed ? QString() : QString::fromUtf8(outcome));
        const size_t before = sandbox().rows(entity).size();
        overlay.clear();
        ASSERT_TRUE(press(page->actionButton(QStringLiteral("save"))));
        if (!taken(outcome)) {
            ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
            EXPECT_EQ(overlay.toasts(), QStringList{"有未填写或不符合规则的数据，请检查!"});
            EXPECT_EQ(amount->errorText(), QString::fromUtf8(outcome));
            EXPECT_TRUE(sandbox().requests(entity + ".add").empty());
            EXPECT_TRUE(page->state()->editable);
            return;
        }
        ASSERT_TRUE(waitFor([&] { return sandbox().rows(entity).size() == before + 1 && !page->state()->editable; }))
            << overlay.toasts().join(',').toStdString();
        EXPECT_EQ(sandbox().rows(entity).back()["amount"], storedOf(outcome));
    }
};

TEST_F(TypedFiguresTest, TheServersNumberFieldWithoutALimit)
{
    ASSERT_TRUE(sandbox().loadEntity("receipt", json::parse(R"({"extra": {"code_prefix": "SK"}, "rows": []})")));
    for (const Typed &t : kTyped) {
        SCOPED_TRACE(t.text);
        std::unique_ptr<DetailPage> page;
        ASSERT_NO_FATAL_FAILURE(openNew(page, new DetailPage(new finance::ReceiptDetailPageState()), "/receipt_detail",
                                        {{"客户", R"({"id": "1", "name": "杭州衣尚服饰店"})"}, {"付款方式", R"({"id": "1", "name": "现金"})"}}));
        ASSERT_NO_FATAL_FAILURE(checkRecordField(page.get(), "receipt", t.receipt, t.text));
        if (std::string(t.text) == "2.555")
            testsupport::saveScreenshot(page.get(), QStringLiteral("typed_receipt_record_refused"));
    }
}

TEST_F(TypedFiguresTest, TheServersNumberFieldWithItsLimitThatMustBeFilled)
{
    ASSERT_TRUE(sandbox().loadEntity("shop_fee", json::parse(R"({"extra": {"code_prefix": "DF"}, "rows": []})")));
    for (const Typed &t : kTyped) {
        SCOPED_TRACE(t.text);
        std::unique_ptr<DetailPage> page;
        ASSERT_NO_FATAL_FAILURE(openNewFee(page));
        ASSERT_NO_FATAL_FAILURE(checkRecordField(page.get(), "shop_fee", t.fee, t.text));
    }
}

// The server's input limit and the page's own money rule both hold on 店铺费用's 金额: the limit of
// one decimal is the tighter, the page's cents hold beside a limit of four (three decimals once
// went out there).
TEST_F(TypedFiguresTest, TheServersLimitAndThePagesMoneyRuleBothHold)
{
    ASSERT_TRUE(sandbox().loadEntity("shop_fee", json::parse(R"({"extra": {"code_prefix": "DF"}, "rows": []})")));
    struct Case {
        int limitDigits;
        const char *text;
        const char *outcome; // "=" and the JSON stored, or the reason shown
    };
    const Case cases[] = {
        {1, "12.3", "=12.3"},
        {1, "12.35", "金额最多1位小数，“12.35”有2位"},
        {4, "12.34", "=12.34"},
        {4, "12.345", "金额最多2位小数，“12.345”有3位"},
        // The limit gives no length: the page's ten digits hold (all twenty once went out).
        {2, "12345678901234567890", "金额最多10位数"},
        {4, "12345678901", "金额最多10位数"},
        {4, "1234567890", "=1234567890"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.limitDigits) + " " + c.text);
        sandbox().setConfig("shop_fee_detail_ui.get", feeForm(c.limitDigits));
        clearCacheStoredData();
        std::unique_ptr<DetailPage> page;
        ASSERT_NO_FATAL_FAILURE(openNewFee(page));
        ASSERT_NO_FATAL_FAILURE(checkRecordField(page.get(), "shop_fee", c.outcome, c.text));
    }
}

TEST_F(TypedFiguresTest, ThePurchaseReturnsMoneyCard)
{
    for (const Typed &t : kTyped) {
        SCOPED_TRACE(t.text);
        ASSERT_NO_FATAL_FAILURE(loadBills("purchase_outbound_return", kReturns));
        sandbox().clearRequests();
        auto page = openEditor<PurchaseOutboundReturnDetailPage>(createPurchaseOutboundReturnDetailPage(),
                                                                 QStringLiteral("/client_purchase_outbound_return_detail"), "1", 1280);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->moneyCard()->isVisible(); }));
        QLineEdit *input = page->receivedInput();
        QLabel *reason = page->moneyCard()->findChild<QLabel *>(QStringLiteral("moneyRefusal"));
        ASSERT_NE(reason, nullptr);
        typeInto(input, QString::fromUtf8(t.text));
        EXPECT_EQ(input->text(), QString::fromUtf8(t.text)) << "kept as typed";
        EXPECT_EQ(reason->isVisibleTo(page.get()), !taken(t.card));
        EXPECT_EQ(reason->text(), taken(t.card) ? QString() : QString::fromUtf8(t.card));
        overlay.clear();
        const size_t handledBefore = sandbox().handled("purchase_outbound_return.set");
        ASSERT_TRUE(press(page->actionButton(QStringLiteral("draft"))));
        if (!taken(t.card)) {
            ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
            EXPECT_EQ(overlay.toasts(), QStringList{QStringLiteral("本单实收：") + QString::fromUtf8(t.card)});
            EXPECT_TRUE(sandbox().requests("purchase_outbound_return.set").empty());
            EXPECT_EQ(input->text(), QString::fromUtf8(t.text)) << "still as typed";
            if (std::string(t.text) == "1e12")
                testsupport::saveScreenshot(page.get(), QStringLiteral("typed_purchase_return_card_refused"));
            continue;
        }
        // Handled, not only heard: the server records a request as it comes and stores the bill
        // after, and the page was ready before its save too.
        ASSERT_TRUE(waitFor([&] { return sandbox().handled("purchase_outbound_return.set") > handledBefore && ready(page.get(), true); }))
            << overlay.toasts().join(',').toStdString();
        EXPECT_EQ(sandbox().rows("purchase_outbound_return").at(0)["received_money"], storedOf(t.card));
    }
}

// The money cards of 店铺采购收货 (本单实付) and 店铺采购退货 (本单实收), typed on the demo's drafts
// and saved as drafts: the reason under the input and the save's toast, or the figure stored.
TEST_F(TypedFiguresTest, TheShopPurchasesMoneyCards)
{
    struct Kind {
        const char *entity;
        const char *route;
        const char *node;
        const char *key;
        const char *label;
        Page *(*make)();
    };
    const Kind kinds[] = {
        {"shop_purchase_inbound", "/client_shop_purchase_inbound_detail", "app_shop_purchase_inbound_detail", "paid_money", "本单实付",
         createShopPurchaseInboundDetailPage},
        {"shop_purchase_outbound_return", "/client_shop_purchase_outbound_return_detail", "app_shop_purchase_outbound_return_detail",
         "received_money", "本单实收", createShopPurchaseOutboundReturnDetailPage},
    };
    for (const Kind &k : kinds) {
        grantAll(k.node);
        for (const Typed &t : kTyped) {
            SCOPED_TRACE(std::string(k.entity) + " " + t.text);
            QFile demo(testsupport::fixturesDir() + QStringLiteral("/demo/entities/") + QString::fromLatin1(k.entity) + QStringLiteral(".json"));
            ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
            ASSERT_TRUE(sandbox().loadEntity(k.entity, json::parse(demo.readAll().toStdString())));
            sandbox().clearRequests();
            // The demo's draft: one line of LY25001.
            auto page = openEditor<ShopPurchaseDetailPage>(k.make(), QString::fromLatin1(k.route), "1", 1280);
            ASSERT_TRUE(waitFor([&] {
                return !page->state()->loading && page->state()->editable && page->moneyInput() && page->moneyInput()->isVisible()
                       && !page->moneyInput()->isReadOnly() && page->editingFooter() && page->editingFooter()->isVisible();
            }));
            QLineEdit *input = page->moneyInput();
            QLabel *reason = page->findChild<QLabel *>(QStringLiteral("moneyRefusal"));
            ASSERT_NE(reason, nullptr);
            typeInto(input, QString::fromUtf8(t.text));
            EXPECT_EQ(input->text(), QString::fromUtf8(t.text)) << "kept as typed";
            EXPECT_EQ(reason->isVisibleTo(page.get()), !taken(t.card));
            EXPECT_EQ(reason->text(), taken(t.card) ? QString() : QString::fromUtf8(t.card));
            QAbstractButton *draft = nullptr;
            for (QAbstractButton *b : page->editingFooter()->findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("草稿"))
                    draft = b;
            overlay.clear();
            ASSERT_TRUE(press(draft));
            const std::string set = std::string(k.entity) + ".set";
            if (!taken(t.card)) {
                ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
                EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(k.label) + QStringLiteral("：") + QString::fromUtf8(t.card)});
                EXPECT_TRUE(sandbox().requests(set).empty());
                EXPECT_EQ(input->text(), QString::fromUtf8(t.text)) << "still as typed";
                continue;
            }
            ASSERT_TRUE(waitFor([&] { return !sandbox().requests(set).empty() && !page->state()->isBusy(); }))
                << overlay.toasts().join(',').toStdString();
            // Nothing typed: the input shows 0.00 once the press takes the keyboard from it, and
            // the draft saves what it shows.
            const bool nothing = storedOf(t.card).is_null();
            if (nothing) {
                EXPECT_EQ(input->text(), QStringLiteral("0.00"));
            }
            EXPECT_EQ(sandbox().rows(k.entity).at(0)[k.key], nothing ? json(0) : storedOf(t.card));
        }
    }
}

TEST_F(TypedFiguresTest, TheOutboundsPayWayGrid)
{
    for (const Typed &t : kTyped) {
        SCOPED_TRACE(t.text);
        ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kOutbounds));
        sandbox().clearRequests();
        auto page = openEditor<SaleOutboundDetailPage>(createSaleOutboundDetailPage(false), QStringLiteral("/client_sale_outbound_detail"),
                                                       "1", 1280);
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), false) && !page->outbound()->payWays.isEmpty(); }));
        clickEdit(page.get());
        ASSERT_TRUE(waitFor([&] { return ready(page.get(), true) && page->payWayInput(0) && !page->payWayInput(0)->isReadOnly(); }));
        QLineEdit *cash = page->payWayInput(0);
        QLabel *reason = page->findChild<QLabel *>(QStringLiteral("payRefusal_0"));
        ASSERT_NE(reason, nullptr);
        typeInto(cash, QString::fromUtf8(t.text));
        EXPECT_EQ(cash->text(), QString::fromUtf8(t.text)) << "kept as typed";
        EXPECT_EQ(reason->isVisibleTo(page.get()), !taken(t.payWay));
        // Under 现金 itself the reason needs no name; the save's word names the pay way.
        const QString named = QString::fromUtf8(t.payWay);
        EXPECT_EQ(reason->text(), taken(t.payWay) ? QString() : named.mid(named.indexOf(QStringLiteral("：")) + 1));
        overlay.clear();
        dialogs.clear();
        // What is paid differs from the goods' 100: the question is answered 确定.
        dialogs.script(DialogAnswer::okay());
        ASSERT_TRUE(press(page->actionButton(QStringLiteral("save"))));
        if (!taken(t.payWay)) {
            ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }, 5000)) << dialogTexts().size() << " " << clientMethods().size();
            EXPECT_EQ(overlay.toasts(), QStringList{QString::fromUtf8(t.payWay)});
            EXPECT_TRUE(sandbox().requests("sale_outbound.set").empty());
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !sandbox().requests("sale_outbound.set").empty() && !page->state()->editable; }))
            << overlay.toasts().join(',').toStdString();
        const json stored = sandbox().rows("sale_outbound").at(0);
        json cashLine;
        for (const json &line : stored["pay_datas"])
            if (line.value("id", json()) == page->outbound()->payWays.entries().front().id.toStdString())
                cashLine = line["amount"];
        EXPECT_EQ(cashLine, storedOf(t.payWay)) << stored["pay_datas"].dump();
    }
}

// A pay way's refused amount says why right under its red field, in sight, as every other money
// field does, whichever pay way it is: on a new 销售出库 and a saved one in 编辑, at a phone's width
// with 现金 at the fold of its scrolling body, and on the 多支付收款单, new and saved, typed at a
// desktop's width and on in the same window narrowed to a phone's, whose two pay ways a row then
// span the width. The block once said the first refusal alone, a line under its last row: below
// the fold, and naming 现金 under a red 快递费.
TEST_F(TypedFiguresTest, APayWaysRefusedAmountSaysWhyUnderItsFieldInSight)
{
    ASSERT_NO_FATAL_FAILURE(loadBills("sale_outbound", kOutbounds));
    grantAll("app_receipt_multipay");
    struct Road {
        const char *name;
        bool multipay;
        const char *id; // none: a new bill
        QSize opened;
        QSize narrowed; // after the first text (empty: the window stays)
        bool atTheFold; // 现金 scrolled to the foot of the body before it is clicked, room for its reason under it
    };
    const Road roads[] = {
        {"a new 销售出库", false, nullptr, {1280, 720}, {}, false},
        {"a saved 销售出库 in 编辑, 现金 at a phone's fold", false, "1", {420, 400}, {}, true},
        {"a new 多支付收款单", true, nullptr, {1280, 720}, {}, false},
        {"the saved 多支付收款单, narrowed while typing", true, "1", {1280, 720}, {420, 720}, false},
    };
    const std::pair<const char *, const char *> refused[] = {{"abc", "“abc”不是金额"},
                                                             {"1e12", "“1e12”不是金额"},
                                                             {"-", "“-”不是金额"},
                                                             {".", "“.”不是金额"},
                                                             {"2.555", "金额最多2位小数，“2.555”有3位"}};
    // What is typed is laid out within a few turns of the event loop, on a busy computer too.
    const int kSettles = 10000;
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        sandbox().clearRequests();
        std::unique_ptr<Page> page;
        std::function<QLineEdit *(int)> field;
        int express = -1;
        if (road.multipay) {
            const Row args = road.id ? Row::parse(R"({"id": "1"})") : Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})");
            auto *multipay = show(static_cast<ReceiptMultipayPage *>(createReceiptMultipayPage()), "/client_receipt_multipay", args,
                                  road.opened.width(), road.opened.height())
                                 .release();
            page.reset(multipay);
            // The saved one shows its stored 现金 of 500.
            ASSERT_TRUE(waitFor([&] {
                return multipay->multipayState()->editable && multipay->payWayFieldCount() > 4
                       && (!road.id || multipay->payWayField(0)->text() == "500");
            }));
            field = [multipay](int i) { return multipay->payWayField(i); };
            express = multipay->multipayState()->payWays().indexOf(PayWays::kExpress);
        } else {
            const Row args = road.id ? Row::parse(R"({"id": "1"})") : Row::object();
            auto *outbound = show(static_cast<SaleOutboundDetailPage *>(createSaleOutboundDetailPage(false)), "/client_sale_outbound_detail",
                                  args, road.opened.width(), road.opened.height())
                                 .release();
            page.reset(outbound);
            if (road.id) {
                ASSERT_TRUE(waitFor([&] { return ready(outbound, false) && !outbound->outbound()->payWays.isEmpty(); }));
                clickEdit(outbound);
            }
            ASSERT_TRUE(waitFor([&] { return ready(outbound, true) && outbound->payWayInput(4) && !outbound->payWayInput(0)->isReadOnly(); }));
            field = [outbound](int i) { return outbound->payWayInput(i); };
            express = outbound->outbound()->payWays.indexOf(PayWays::kExpress);
        }
        ASSERT_GT(express, 0);
        if (road.atTheFold) {
            // Scrolled as a person drags the bar: 现金's foot on the foot of the body.
            QScrollArea *area = nullptr;
            for (QWidget *w = field(0)->parentWidget(); w && !area; w = w->parentWidget())
                area = qobject_cast<QScrollArea *>(w);
            ASSERT_NE(area, nullptr);
            // Room under 现金 for two lines of a reason, and no more: the rows under it stand below the fold.
            const int room = 2 * field(0)->fontMetrics().lineSpacing() + 10;
            const int foot = field(0)->mapTo(area->widget(), QPoint(0, field(0)->height())).y();
            ASSERT_GT(foot + room, area->viewport()->height()) << "the window is short enough that 现金 stands at the fold";
            area->verticalScrollBar()->setValue(foot + room - area->viewport()->height());
            ASSERT_EQ(area->verticalScrollBar()->value(), foot + room - area->viewport()->height());
        }
        ASSERT_TRUE(inSight(field(0))) << "现金 is in sight";
        QTest::mouseClick(field(0), Qt::LeftButton);
        ASSERT_TRUE(field(0)->hasFocus());
        for (const auto &[text, reason] : refused) {
            SCOPED_TRACE(text);
            QTest::keyClick(field(0), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field(0), Qt::Key_Backspace);
            uitest::typeText(field(0), QString::fromUtf8(text));
            EXPECT_EQ(field(0)->text(), QString::fromUtf8(text)) << "kept as typed";
            EXPECT_TRUE(waitFor([&] { return reasonUnder(page.get(), field(0)) == QString::fromUtf8(reason); }, kSettles))
                << reasonUnder(page.get(), field(0)).toStdString();
            if (road.narrowed.isEmpty() || page->size() == road.narrowed)
                continue;
            // The window narrowed with the refused text in 现金: two pay ways a row, across the width,
            // and the reason still under 现金.
            page->resize(road.narrowed);
            ASSERT_TRUE(waitFor([&] { return field(2) && field(2)->y() > field(0)->y() && field(1)->y() == field(0)->y(); }, kSettles));
            const int right = field(1)->mapTo(page.get(), QPoint(field(1)->width(), 0)).x();
            EXPECT_LE(page->width() - right, 20) << "the right pay way ends at " << right << " of " << page->width();
            EXPECT_TRUE(waitFor([&] { return reasonUnder(page.get(), field(0)) == QString::fromUtf8(reason); }, kSettles))
                << reasonUnder(page.get(), field(0)).toStdString();
            QTest::mouseClick(field(0), Qt::LeftButton);
            ASSERT_TRUE(field(0)->hasFocus());
        }
        // Tab on to 快递费 while 现金 still holds 2.555: what 快递费 refuses is said under 快递费.
        for (int i = 0; i < express; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QLineEdit *fee = field(express);
        ASSERT_TRUE(fee->hasFocus());
        uitest::typeText(fee, QStringLiteral("1e12"));
        EXPECT_TRUE(waitFor([&] { return reasonUnder(page.get(), fee) == QStringLiteral("“1e12”不是金额"); }, kSettles))
            << reasonUnder(page.get(), fee).toStdString();
        // An amount is taken: its word goes.
        QTest::keyClick(fee, Qt::Key_A, Qt::ControlModifier);
        uitest::typeText(fee, QStringLiteral("12.5"));
        EXPECT_TRUE(waitFor([&] { return reasonUnder(page.get(), fee) == QStringLiteral("no word under the field"); }, kSettles))
            << reasonUnder(page.get(), fee).toStdString();
        testsupport::saveScreenshot(page.get(), QStringLiteral("typed_pay_way_refused_%1").arg(&road - roads));
    }
}

// A field the server's form gives the number keyboard and nothing else is a keyboard, not money:
// what is no figure is refused with its reason, and a postal code or a 19-digit account number is
// stored as typed, leading zero and all, as the text a record's field sends. A figure with more
// decimals than a double holds goes out as typed too.
TEST_F(TypedFiguresTest, ANumberKeyboardIsOnlyAKeyboard)
{
    sandbox().setConfig("company_detail_ui_v2.get", companyForm());
    grantAll("app_company");
    const size_t before = sandbox().rows("company").size();
    auto page = show(new DetailPage(new basic::CompanyDetailPageState()), "/company_detail", Row::object());
    ASSERT_TRUE(waitFor([&] { return adding(page.get(), "邮政编码"); }));
    typeInto(field(page.get(), "编号")->lineEdit(), QStringLiteral("GS9"));
    typeInto(field(page.get(), "公司名称")->lineEdit(), QStringLiteral("岚曜北方服饰"));
    FormTextField *zip = field(page.get(), "邮政编码");
    const std::pair<const char *, const char *> refused[] = {
        {"abc", "“abc”不是邮政编码"}, {"1e12", "“1e12”不是邮政编码"}, {"1,000", "“1,000”不是邮政编码"}, {"0100 20", "“0100 20”不是邮政编码"}};
    for (const auto &[text, reason] : refused) {
        SCOPED_TRACE(text);
        typeInto(zip->lineEdit(), QString::fromUtf8(text));
        EXPECT_EQ(zip->lineEdit()->text(), QString::fromUtf8(text)) << "kept as typed";
        EXPECT_EQ(zip->errorText(), QString::fromUtf8(reason));
        overlay.clear();
        ASSERT_TRUE(press(page->actionButton(QStringLiteral("save"))));
        ASSERT_TRUE(waitFor([&] { return !overlay.toasts().isEmpty(); }));
        EXPECT_EQ(overlay.toasts(), QStringList{"有未填写或不符合规则的数据，请检查!"});
        EXPECT_TRUE(sandbox().requests("company.add").empty());
    }
    typeInto(zip->lineEdit(), QStringLiteral("010020"));
    EXPECT_EQ(zip->errorText(), QString());
    FormTextField *account = field(page.get(), "银行账号");
    typeInto(account->lineEdit(), QStringLiteral("6222020200112233445"));
    EXPECT_EQ(account->errorText(), QString());
    typeInto(field(page.get(), "费率")->lineEdit(), QStringLiteral("0.12345678901234567"));
    testsupport::saveScreenshot(page.get(), QStringLiteral("typed_number_keyboard"));
    ASSERT_TRUE(press(page->actionButton(QStringLiteral("save"))));
    ASSERT_TRUE(waitFor([&] { return sandbox().rows("company").size() == before + 1 && !page->state()->editable; }))
        << overlay.toasts().join(',').toStdString();
    const json stored = sandbox().rows("company").back();
    EXPECT_EQ(stored["zip_code"], "010020");
    EXPECT_EQ(stored["bank_account_no"], "6222020200112233445");
    EXPECT_EQ(stored["rate"], "0.12345678901234567");
    const std::string body = sandbox().requests("company.add").back().body;
    EXPECT_NE(body.find(R"("rate":"0.12345678901234567")"), std::string::npos) << body;
    // Read back, the page shows what was stored.
    EXPECT_TRUE(waitFor([&] { FormTextField *f = field(page.get(), "邮政编码"); return f && f->text() == "010020"; }));
}

// A figure the record came with is not the user's to mend: a customer whose 补货折扣 was set to
// 0.855 elsewhere has its phone changed and saved, the discount going back as it came (as the text
// the field sends). A discount the user types is still read by the page's rule.
TEST_F(TypedFiguresTest, AStoredFigureNobodyTouchedNeverBlocksASave)
{
    sandbox().setRows("customer", json::parse(kCustomer));
    for (const char *option : {"customer_must_region", "customer_must_salesman", "customer_auto_create_code"})
        sandbox().setOption(option, "false");
    grantAll("app_customer");
    Row args = Row::object();
    args["id"] = "1";
    auto page = show(new classic::CustomerDetailPage(), "/client_customer_detail", args);
    ASSERT_TRUE(waitFor([&] {
        FormTextField *f = field(page.get(), "补货折扣");
        return f && f->text() == "0.855" && page->actionButton(QStringLiteral("edit"));
    }));
    ASSERT_TRUE(press(page->actionButton(QStringLiteral("edit"))));
    ASSERT_TRUE(waitFor([&] { return adding(page.get(), "手机号码") && !field(page.get(), "手机号码")->lineEdit()->isReadOnly(); }));
    EXPECT_EQ(field(page.get(), "补货折扣")->errorText(), QString());
    typeInto(field(page.get(), "手机号码")->lineEdit(), QStringLiteral("13900000002"));
    overlay.clear();
    ASSERT_TRUE(press(page->actionButton(QStringLiteral("save"))));
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("customer.set").empty() && !page->state()->editable; }))
        << overlay.toasts().join(',').toStdString();
    const json stored = sandbox().rows("customer").at(0);
    EXPECT_EQ(stored["mobile"], "13900000002");
    EXPECT_EQ(stored["discount"], "0.855");
    const json sent = sandbox().requests("customer.set").back().jsonBody()["data"];
    for (const char *key : {"discount", "qi_discount", "pu_discount", "mai_discount", "credit"})
        EXPECT_TRUE(sent[key].is_string()) << key << " " << sent.dump();
    EXPECT_EQ(sent["qi_discount"], "0.8");

    // Typed, the same figure is refused.
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) && !page->state()->isBusy(); }));
    ASSERT_TRUE(press(page->actionButton(QStringLiteral("edit"))));
    ASSERT_TRUE(waitFor([&] { return adding(page.get(), "补货折扣") && !field(page.get(), "补货折扣")->lineEdit()->isReadOnly(); }));
    FormTextField *discount = field(page.get(), "补货折扣");
    typeInto(discount->lineEdit(), QStringLiteral("0.865"));
    EXPECT_EQ(discount->errorText(), QStringLiteral("补货折扣最多2位小数，“0.865”有3位"));
    sandbox().clearRequests();
    // The page's own form says it under the field, with no toast of its own.
    ASSERT_TRUE(press(page->actionButton(QStringLiteral("save"))));
    ASSERT_TRUE(waitFor([&] { return !page->state()->isBusy(); }));
    EXPECT_TRUE(page->state()->editable);
    EXPECT_EQ(field(page.get(), "补货折扣")->errorText(), QStringLiteral("补货折扣最多2位小数，“0.865”有3位"));
    EXPECT_TRUE(sandbox().requests("customer.set").empty());
    EXPECT_EQ(jsonText(sandbox().rows("customer").at(0)["discount"]), "0.855");
}

// A figure the bill came with that the field's rule refuses when typed (another client stored it:
// three decimals, a refund below 0) is not the user's to mend: the draft is saved as it stands,
// the figure going back as it came, on the purchase return's money card (本单实收), the outbound's
// pay-way grid (现金) and a receipt's amount (收款金额). Typed, the same figure is refused (kTyped's
// "2.555" and "-5" on the same fields).
TEST_F(TypedFiguresTest, AStoredFigureNobodyTouchedNeverBlocksABillsSave)
{
    grantAll("app_receipt_detail");
    struct Kind {
        const char *name;
        const char *stored; // the figure the server holds, as JSON
    };
    const Kind kinds[] = {
        {"本单实收 of three decimals", "12.345"},
        {"本单实收 below 0", "-5"},
        {"现金 of three decimals", "2.555"},
        {"收款金额 of three decimals", "88.885"},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        const json stored = json::parse(k.stored);
        const std::string which = k.name;
        overlay.clear();
        dialogs.clear();
        // What is paid differs from the goods' amount: the question is answered 确定.
        dialogs.script(DialogAnswer::okay());
        dialogs.script(DialogAnswer::okay());
        QLineEdit *input = nullptr;
        std::unique_ptr<Page> page;
        std::string entity, key;
        QAbstractButton *saveButton = nullptr;
        if (which.rfind("本单实收", 0) == 0) {
            entity = "purchase_outbound_return";
            key = "received_money";
            json rows = json::parse(kReturns);
            rows["rows"][0][key] = stored;
            ASSERT_TRUE(sandbox().loadEntity(entity, rows));
            auto editor = openEditor<PurchaseOutboundReturnDetailPage>(createPurchaseOutboundReturnDetailPage(),
                                                                       QStringLiteral("/client_purchase_outbound_return_detail"), "1", 1280);
            ASSERT_TRUE(waitFor([&] { return ready(editor.get(), true) && editor->moneyCard()->isVisible(); }));
            input = editor->receivedInput();
            saveButton = editor->actionButton(QStringLiteral("draft"));
            page = std::move(editor);
        } else if (which.rfind("现金", 0) == 0) {
            entity = "sale_outbound";
            key = "pay_datas";
            json rows = json::parse(kOutbounds);
            rows["rows"][0]["pay_datas"] = json::array({json{{"id", "1"}, {"amount", stored}}});
            rows["rows"][0]["received_money"] = stored;
            ASSERT_TRUE(sandbox().loadEntity(entity, rows));
            auto editor = openEditor<SaleOutboundDetailPage>(createSaleOutboundDetailPage(false), QStringLiteral("/client_sale_outbound_detail"),
                                                             "1", 1280);
            ASSERT_TRUE(waitFor([&] { return ready(editor.get(), false) && !editor->outbound()->payWays.isEmpty(); }));
            clickEdit(editor.get());
            ASSERT_TRUE(waitFor([&] { return ready(editor.get(), true) && editor->payWayInput(0) && !editor->payWayInput(0)->isReadOnly(); }));
            input = editor->payWayInput(0);
            saveButton = editor->actionButton(QStringLiteral("save"));
            page = std::move(editor);
        } else {
            entity = "receipt";
            key = "amount";
            ASSERT_TRUE(sandbox().loadEntity(entity, json::parse(R"({"extra": {"code_prefix": "SK"}, "rows": [
                {"id": "1", "code": "SK0001", "state": 0, "bill_date": "2026-12-15", "customer_id": "1", "customer_name": "杭州衣尚服饰店",
                 "balance_account_id": "1", "balance_account_name": "现金", "company_id": "1", "company_name": "岚曜服饰总部",
                 "remark": ""}]})")));
            json rows = sandbox().rows(entity);
            rows[0][key] = stored;
            sandbox().setRows(entity, rows);
            auto editor = std::unique_ptr<BillMoneyEditorPage>(static_cast<BillMoneyEditorPage *>(createReceiptDetailPage(false)));
            editor->resize(1000, 720);
            editor->setRoute(QStringLiteral("/client_receipt_detail"), Row::parse(R"({"id": "1"})"));
            editor->show();
            editor->onReady();
            ASSERT_TRUE(waitFor([&] {
                return !editor->state()->loading && editor->state()->editable && editor->actionButton(QStringLiteral("save"))
                       && qobject_cast<QLineEdit *>(editor->headerControl(QStringLiteral("amount")));
            }));
            input = qobject_cast<QLineEdit *>(editor->headerControl(QStringLiteral("amount")));
            saveButton = editor->actionButton(QStringLiteral("save"));
            page = std::move(editor);
        }
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(Decimal::parse(QStringView(input->text())), Decimal::fromRow(stored)) << input->text().toStdString();
        sandbox().clearRequests();
        ASSERT_TRUE(press(saveButton));
        ASSERT_TRUE(waitFor([&] {
            return !sandbox().requests(entity + ".set").empty() || !overlay.toasts().isEmpty();
        })) << dialogTexts().size() << " questions";
        ASSERT_FALSE(sandbox().requests(entity + ".set").empty()) << overlay.toasts().join(',').toStdString();
        const json sent = sandbox().requests(entity + ".set").back().jsonBody()["data"];
        if (key == "pay_datas") {
            ASSERT_EQ(sent[key].size(), 1u) << sent.dump();
            EXPECT_EQ(sent[key][0]["amount"], stored) << sent.dump();
        } else {
            EXPECT_EQ(sent[key], stored) << sent.dump();
        }
        // Nothing refused: a receipt's 保存 says only that it was saved and audited.
        QStringList said = overlay.toasts();
        said.removeAll(QStringLiteral("保存成功，单据已审核"));
        EXPECT_TRUE(said.isEmpty()) << said.join(',').toStdString();
        ASSERT_TRUE(waitUntilAnswered(QString::fromStdString(entity + ".set")));
        page.reset();
    }
}
