// The payment and fee screens driven as a person would: the payment editor's rows, amount field and
// footer without rights, the kind drop-down, the company fee page, the card list of a wide window
// paging by its cards, and pictures of every page at three widths.
#include "common/money_bill_test_helpers.h"
#include "common/widget_test.h"
#include "pages/client/bill/payable_fee/payable_fee_detail_page.h"
#include "pages/client/bill/payment/payment_detail_page.h"
#include "pages/client/bill/payment/payment_lists.h"
#include "pages/client/bill/receivable_fee/receivable_fee_detail_page.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "utils/session/session_util.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/money_bill_list_page.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using json = sandbox::json;

// Drives the payment and fee pages in a window, with the sandbox answering requests and recording
// them, so a test can check both what is on screen and what was sent. A test first sets the rights
// and rows it needs, then opens a page with its route, arguments and width, because the page reads
// them while it loads. Loading and rebuilding go on after the page is opened, so checks follow a
// waitUntil on the visible result. Dialog answers are scripted before the click that raises the
// dialog, and navigation is read back from the recorded calls.
class PaymentViewTest : public MoneyBillTest
{
protected:
    // The user record names a default supplier and a default customer, so an editor opened without
    // arguments can still have a partner to preset.
    void SetUp() override
    {
        start(R"({"id": "U9", "default_supplier_id": "1", "default_supplier_name": "广州华纺制衣厂",
            "default_customer_id": "1", "default_customer_name": "杭州衣尚服饰店"})", false);
    }
    // True once a page has settled in either of its two forms. An editable bill offers the save
    // button, a read-only one shows the print footer instead, and the end of loading alone is not
    // enough because the app bar is rebuilt later. A missing save button comes back as null, which
    // counts as false here.
    static bool ready(BillMoneyEditorPage *page)
    {
        return !page->state()->loading && (page->actionButton(QStringLiteral("save")) || page->printFooter()->isVisibleTo(page));
    }
};

TEST_F(PaymentViewTest, ThePaymentEditorsRowsAmountAndFooterWithoutRights)
{
    // No right at all: 草稿 and 保存 are offered all the same.
    sandbox().setPerm("app_payment_detail", json::object());
    // The arguments carry a supplier and a source inbound bill but no id, so this is a new payment
    // made out of a purchase.
    auto page = open<BillMoneyEditorPage>(createPaymentDetailPage(), "/client_payment_detail",
                                          Row::parse(R"({"supplier_id": "1", "supplier_name": "广州华纺制衣厂", "purchase_inbound_id": "CG0003"})"),
                                          800);
    // The cast is unchecked and holds only because createPaymentDetailPage builds its page on this
    // state type.
    auto *s = static_cast<PaymentDetailPageState *>(page->state());
    // The app bar follows the rights and the bill when it is next rebuilt.
    ASSERT_TRUE(uitest::waitUntil([&] {
        // Looked up again on every poll, since the control may not be built yet; the null test
        // below has to come before isVisibleTo.
        QWidget *source = page->headerControl(QStringLiteral("purchase_inbound_id"));
        return s->editable && page->actionButton(QStringLiteral("save")) && page->actionButton(QStringLiteral("history")) && source
            && source->isVisibleTo(page.get());
    }));
    EXPECT_NE(page->actionButton(QStringLiteral("draft")), nullptr);
    // The rights object is empty and the bill has no id, so delete is not offered, unlike draft
    // and save.
    EXPECT_EQ(page->actionButton(QStringLiteral("delete")), nullptr);
    // Source rows follow the values of the bill: the inbound purchase came in with the arguments
    // and shows, while the return and the code have no value and stay hidden. Hidden rows still
    // exist as controls, which is why they can be asked for their visibility without a null check.
    EXPECT_TRUE(page->headerControl(QStringLiteral("purchase_inbound_id"))->isVisibleTo(page.get()));
    EXPECT_FALSE(page->headerControl(QStringLiteral("purchase_outbound_return_id"))->isVisibleTo(page.get()));
    EXPECT_FALSE(page->headerControl(QStringLiteral("code"))->isVisibleTo(page.get()));
    auto *form = page->findChild<BillHeaderForm *>();
    ASSERT_NE(form, nullptr);
    // An assertion rather than an expectation, because the next line dereferences the link.
    ASSERT_NE(form->link(QStringLiteral("supplier_id")), nullptr);
    EXPECT_TRUE(form->link(QStringLiteral("supplier_id"))->isVisibleTo(page.get()));

    // The title drop-down: the four money kinds, 付款单 current.
    QComboBox *kinds = page->kindDropDown();
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->currentText(), "付款单");
    QStringList names;
    for (int i = 0; i < kinds->count(); ++i)
        names << kinds->itemText(i);
    // The order matters as well as the names: index 3, chosen at the end of this test, must be the
    // payable fee.
    EXPECT_EQ(names, (QStringList{"收款单", "付款单", "应收费用单", "应付费用单"}));

    // Typing, a third decimal kept as typed and refused with its reason, Enter rewrites a whole
    // number with ".0".
    auto *amount = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("amount")));
    ASSERT_NE(amount, nullptr);
    amount->setFocus();
    // The keys arrive one by one as from a keyboard, so the refusal is worked out on the text as
    // it grows. The minus sign is accepted; only the third digit after the point is refused.
    QTest::keyClicks(amount, QStringLiteral("-12.345"));
    EXPECT_EQ(amount->text(), "-12.345");
    // The refusal label is found by its object name, which is the prefix headerRefusal_ followed
    // by the field name.
    auto *reason = page->findChild<QLabel *>(QStringLiteral("headerRefusal_amount"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text(), "金额最多2位小数，“-12.345”有3位");
    // A refused text already counts as a change, so leaving the page from here on has to ask
    // first.
    EXPECT_TRUE(s->dataChanged);
    // Without the selection the new digits would be appended to the refused text, giving
    // -12.345120.
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("120"));
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(amount->text(), "120");
    EXPECT_EQ(s->dataItem["amount"], 120);

    // Without an account 保存 says so and sends nothing.
    QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
    // Waiting for the toast proves that the save attempt has run to its refusal, so the empty
    // request list checked next means that nothing was sent and not merely that nothing was sent
    // yet.
    ASSERT_TRUE(uitest::waitUntil([&] { return overlay.toasts().contains(QStringLiteral("付款方式不能为空")); }));
    EXPECT_TRUE(sandbox().requests("payment.add").empty());

    // Choosing another kind replaces the page, after asking over the change.
    dialogs.script(DialogAnswer::okay());
    // Setting the index from code does not make a QComboBox emit activated, which Qt keeps for a
    // choice by the user, so the test emits the signal itself to act as that choice.
    kinds->setCurrentIndex(3);
    Q_EMIT kinds->activated(3);
    ASSERT_TRUE(uitest::waitUntil([&] { return !nav.calls().empty(); }));
    // Index 3 leads to the payable fee route, which ties the order of the drop-down to the page it
    // opens.
    EXPECT_EQ(nav.calls().back().route, "/client_payable_fee_detail");
    EXPECT_EQ(dialogs.calls().back().text, "数据还没有保存，确定要退出吗？");
}

TEST_F(PaymentViewTest, TheCompanyFeeHasNoDropDownAndTheSavedFeeItsCode)
{
    // The flag selects the company form of the receivable fee; the same factory with false builds
    // the ordinary one further down.
    auto company = open<BillMoneyEditorPage>(createReceivableFeeDetailPage(true), "/client_company_receivable_fee_detail", Row::object(), 800);
    // The history button is awaited in addition to ready, so that the app bar is in its final form
    // before the checks.
    ASSERT_TRUE(uitest::waitUntil([&] { return ready(company.get()) && company->actionButton(QStringLiteral("history")); }));
    EXPECT_EQ(company->kindDropDown(), nullptr);
    EXPECT_EQ(company->title(), "公司应收费用单");
    // The company form keeps the source sale as a control but hides it, so the call must not
    // return null.
    EXPECT_FALSE(company->headerControl(QStringLiteral("sale_outbound_id"))->isVisibleTo(company.get()));

    auto saved = open<BillMoneyEditorPage>(createReceivableFeeDetailPage(false), "/client_receivable_fee_detail", Row::parse(R"({"id": "3"})"),
                                           800);
    // Finds the field anew at each call and gives an empty text while it is missing, so the wait
    // below simply polls again instead of dereferencing null.
    auto amountText = [&] {
        auto *amount = qobject_cast<QLineEdit *>(saved->headerControl(QStringLiteral("amount")));
        return amount ? amount->text() : QString();
    };
    // The saved fee: its title, number, maker and stored amount, read-only, once the page shows them.
    ASSERT_TRUE(uitest::waitUntil([&] {
        // The end of loading does not mean that the header is already filled, so each visible part
        // is its own condition. The amount comes last and must read 60.5, without a padded second
        // decimal.
        return !saved->state()->loading && saved->printFooter()->isVisibleTo(saved.get()) && saved->title() == QStringLiteral("应收费用单")
            && saved->headerControl(QStringLiteral("code"))->isVisibleTo(saved.get())
            && saved->headerControl(QStringLiteral("cuser_name"))->isVisibleTo(saved.get()) && amountText() == QStringLiteral("60.5");
    }));
    auto *amount = qobject_cast<QLineEdit *>(saved->headerControl(QStringLiteral("amount")));
    ASSERT_NE(amount, nullptr);
    // Either form of locking will do: a line edit that is read-only or one that is disabled.
    EXPECT_TRUE(amount->isReadOnly() || !amount->isEnabled());
}

TEST_F(PaymentViewTest, AWideCardListWithoutColumnsPagesByItsCards)
{
    json rows = json::array();
    // The numbers are padded to four digits, so the rows run from FK0001 to FK0075, and each
    // amount equals its row number.
    for (int i = 1; i <= 75; ++i)
        rows.push_back(json{{"id", std::to_string(i)}, {"code", QStringLiteral("FK%1").arg(i, 4, 10, QLatin1Char('0')).toStdString()},
                            {"state", 0}, {"supplier_name", "广州华纺制衣厂"}, {"bill_date", "2026-12-01"}, {"amount", i}});
    // Must come before the page is opened, since the list asks for its first rows as it loads.
    sandbox().setRows("payment", rows);
    auto list = open<MoneyBillListPage>(new MoneyBillListPage(new SupplierMoneyListPageState(QStringLiteral("payment"))),
                                        "/client_payment_list", Row::object(), 1280, 600);
    ASSERT_TRUE(uitest::waitUntil([&] { return list->state()->rowCount() > 0 && !list->state()->isLoading(); }));
    // A wide window asks for the table, but with no columns the cards are what shows.
    EXPECT_EQ(list->state()->displayMode(), 1);
    // The display mode keeps the table that the width asks for, while the body actually shown
    // falls back to cards; the two are checked apart because they differ here.
    EXPECT_EQ(list->shownBody(), ListPage::Body::Cards);
    // The toggle may be absent or merely hidden; the null test lets both pass.
    EXPECT_FALSE(list->toggleButton() && list->toggleButton()->isVisible());
    QScrollBar *bar = list->cardsArea()->verticalScrollBar();
    ASSERT_TRUE(uitest::waitUntil(
        [&] {
            // Reaching the bottom is what makes the list fetch more. The maximum grows as cards
            // are added, so it is read again at every poll until all 75 rows are in.
            bar->setValue(bar->maximum());
            return list->state()->rowCount() == 75;
        },
        30000));
    // Four or more requests show that the rows came page by page and not in one answer.
    EXPECT_GE(sandbox().requests("payment.list").size(), 4u);
}

TEST_F(PaymentViewTest, AMoneyListCardHasNumberAndDateAtTheLeftAndTheAmountByRightInOrangeAtTheRight)
{
    // The first date carries a zone suffix that the card must drop, and the second row has another
    // state and a negative amount.
    sandbox().setRows("payment", json::parse(R"([
        {"id": "1", "code": "FK0001", "state": 0, "supplier_name": "广州华纺制衣厂", "bill_date": "2026-12-01+08:00", "amount": 1280.5},
        {"id": "2", "code": "FK0002", "state": 1, "supplier_name": "杭州锦程服饰", "bill_date": "2026-12-02", "amount": -35}])"));
    // Shows who sees an amount: an administrator or a user with show_amount gets 1280.5 with two
    // decimals, while a user with only another right gets an empty text. The label exists in all
    // three cases.
    struct Case {
        const char *name;
        json perms;
        const char *amount; // the first card's amount text
    } cases[] = {
        {"admin", json{{"isadmin", true}}, "¥1280.50"},
        {"may see amounts", json{{"show_amount", true}}, "¥1280.50"},
        {"may not see amounts", json{{"add", true}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rights are set before the list is opened, and a new list is opened for each case so
        // that nothing is carried over from the case before.
        sandbox().setPerm("app_payment", c.perms);
        auto list = open<MoneyBillListPage>(new MoneyBillListPage(new SupplierMoneyListPageState(QStringLiteral("payment"))),
                                            "/client_payment_list", Row::parse(R"({"date_type": "", "state": "^#_all_#^"})"), 400);
        // The row count can be reached before the cards are built, so the amount labels are
        // counted too.
        ASSERT_TRUE(uitest::waitUntil(
            [&] { return list->state()->rowCount() == 2 && list->findChildren<QLabel *>(QStringLiteral("listCardMoney")).size() == 2; }));
        // value(0) gives null on an empty result instead of failing, and the assertion below
        // catches it.
        QWidget *body = list->findChildren<QWidget *>(QStringLiteral("listCardSubtitle")).value(0);
        ASSERT_NE(body, nullptr);
        const auto lines = body->findChildren<QLabel *>(QStringLiteral("listCardLine"));
        // Just the number and the date are card lines; the amount has an object name of its own
        // and must not be counted among them.
        ASSERT_EQ(lines.size(), 2);
        auto *code = lines[0];
        auto *date = lines[1];
        auto *amount = body->findChild<QLabel *>(QStringLiteral("listCardMoney"));
        ASSERT_TRUE(code && date && amount);
        EXPECT_EQ(code->text(), "FK0001");
        EXPECT_EQ(date->text(), "2026-12-01");
        EXPECT_EQ(code->font().pixelSize(), 12);
        EXPECT_EQ(amount->text(), QString::fromUtf8(c.amount));
        EXPECT_TRUE(amount->styleSheet().contains(QStringLiteral("#ff9800")));
        // Positions mean nothing until the layout has run, so the code label must have a width
        // before the geometry is compared.
        ASSERT_TRUE(uitest::waitUntil([&] { return code->isVisibleTo(list.get()) && code->width() > 0; }));
        // Both points are mapped into the card body, because labels with different parents have no
        // common coordinates otherwise. The date lies below the number, and the amount starts no
        // further left than the number's right edge.
        EXPECT_LT(code->mapTo(body, QPoint(0, 0)).y(), date->mapTo(body, QPoint(0, 0)).y());
        EXPECT_GE(amount->mapTo(body, QPoint(0, 0)).x(), code->mapTo(body, QPoint(0, 0)).x() + code->width());
        // An empty amount skips the picture, so only the cases with a visible amount are grabbed,
        // both under the same name.
        if (*c.amount)
            uitest::gallery::grab(list.get(), 400, 720, QStringLiteral("payment_list_phone_cards"));
    }
}

TEST_F(PaymentViewTest, PicturesOfEveryPageAtThreeWidths)
{
    // Holds a factory and not a page, because each combination needs a fresh one: four editors in
    // three states at three widths make 36 pages.
    struct Editor {
        const char *name;
        std::function<Page *()> make;
        const char *route;
        const char *draftId;
        const char *savedId;
    } editors[] = {
        {"payment", [] { return createPaymentDetailPage(); }, "/client_payment_detail", "1", "2"},
        {"payable_fee", [] { return createPayableFeeDetailPage(); }, "/client_payable_fee_detail", "1", "2"},
        {"receivable_fee", [] { return createReceivableFeeDetailPage(false); }, "/client_receivable_fee_detail", "1", "3"},
        {"company_receivable_fee", [] { return createReceivableFeeDetailPage(true); }, "/client_company_receivable_fee_detail", "1", "3"},
    };
    for (const int width : {400, 800, 1280}) {
        const QString w = QString::number(width);
        for (const Editor &e : editors) {
            // The new bill has no id in its arguments; the draft and the saved one differ only in
            // the id they load.
            for (const auto &[state, args] : {std::pair{"new", Row::object()}, std::pair{"draft", Row::parse(QStringLiteral(R"({"id": "%1"})").arg(e.draftId).toStdString())},
                                              std::pair{"saved", Row::parse(QStringLiteral(R"({"id": "%1"})").arg(e.savedId).toStdString())}}) {
                auto page = open<BillMoneyEditorPage>(e.make(), e.route, args, width);
                ASSERT_TRUE(uitest::waitUntil([&] { return ready(page.get()); }, 45000)) << e.name << " " << state << " " << width;
                // The state is a plain C string, so it is wrapped to compare the text and not the
                // pointer.
                if (QLatin1String(state) != QLatin1String("new")) {
                    // A loaded bill must have its id and number before the picture is taken, or
                    // the grab could show a half-filled header.
                    ASSERT_TRUE(uitest::waitUntil([&] { return !page->state()->id.isEmpty() && !rowText(page->state()->dataItem, "code").isEmpty(); }));
                }
                // The name joins editor, state and width, as in
                // payment_editor_payable_fee_draft_800, so no picture replaces another.
                EXPECT_FALSE(uitest::gallery::grab(page.get(), width, 720, QStringLiteral("payment_editor_%1_%2_").arg(QString::fromLatin1(e.name), QString::fromLatin1(state)) + w).isEmpty());
            }
        }
        struct List {
            const char *name;
            std::function<MoneyBillListPageState *()> make;
            const char *route;
        } lists[] = {
            {"payment", [] { return new SupplierMoneyListPageState(QStringLiteral("payment")); }, "/client_payment_list"},
            {"payable_fee", [] { return new SupplierMoneyListPageState(QStringLiteral("payable_fee")); }, "/client_payable_fee_list"},
            {"receivable_fee", [] { return new ReceivableFeeListPageState(false); }, "/client_receivable_fee_list"},
            {"company_receivable_fee", [] { return new ReceivableFeeListPageState(true); }, "/client_company_receivable_fee_list"},
        };
        for (const List &l : lists) {
            // Every state, from 2025 (the demo's payable fees) to the sandbox's day.
            auto list = open<MoneyBillListPage>(new MoneyBillListPage(l.make()), l.route,
                                                Row::parse(R"({"date_type": "custom", "begin_date": "2025-01-01", "end_date": "2026-12-17",
                                                    "state": "^#_all_#^"})"),
                                                width);
            ASSERT_TRUE(uitest::waitUntil([&] { return list->state()->rowCount() > 0 && !list->state()->isLoading(); })) << l.name;
            // The receivable fees bring columns: a wide window shows them in the grid.
            if (width >= 720 && QLatin1String(l.name).endsWith(QLatin1String("receivable_fee")))
                EXPECT_TRUE(uitest::waitUntil([&] { return list->shownBody() == ListPage::Body::Grid; })) << l.name;
            else
                EXPECT_EQ(list->shownBody(), ListPage::Body::Cards) << l.name;
            uitest::gallery::grab(list.get(), width, 720, QStringLiteral("payment_list_%1_").arg(QString::fromLatin1(l.name)) + w);
        }
        // The arguments hold the filter values already chosen. The null dataItem covers a filter
        // page opened with nothing chosen.
        struct Filter {
            const char *name;
            BillFilterDecl decl;
            const char *route;
            const char *args;
        } filters[] = {
            {"payment", paymentFilterDecl(), "/client_payment_filter", R"({"dataItem": {"supplier_id": "1", "supplier_name": "广州华纺制衣厂"}})"},
            {"payable_fee", payableFeeFilterDecl(), "/client_payable_fee_filter", R"({"dataItem": {"item_id": "1", "item_name": "运费"}})"},
            {"receivable_fee", receivableFeeFilterDecl(), "/client_receivable_fee_filter", R"({"dataItem": null})"},
        };
        for (const Filter &f : filters) {
            auto page = open<FilterPage>(new FilterPage(new BillFilterPageState(f.decl)), f.route, Row::parse(f.args), width);
            // The first line edit to appear is the sign that the filter rows have been built.
            ASSERT_TRUE(uitest::waitUntil([&] { return !page->findChildren<QLineEdit *>().isEmpty(); })) << f.name;
            uitest::gallery::grab(page.get(), width, 720, QStringLiteral("payment_filter_%1_").arg(QString::fromLatin1(f.name)) + w);
        }
    }
}

TEST_F(PaymentViewTest, TheDemoUserRecordPresetsTheSupplierAndTheBoundSalesman)
{
    // A fatal failure inside a helper only leaves the helper, so this wrapper is needed to stop
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(moneytest::signInAsTheDemo());
    auto list = open<MoneyBillListPage>(new MoneyBillListPage(new ReceivableFeeListPageState(false)), "/client_receivable_fee_list",
                                        Row::object(), 400);
    ASSERT_NO_FATAL_FAILURE(moneytest::expectTheBoundSalesmanPreset(list.get(), sandbox(), "receivable_fee.list"));
    uitest::gallery::grab(list.get(), 400, 720, QStringLiteral("payment_demo_user_bound_salesman"));
    // The list read the record; a new payment takes its default supplier.
    auto page = open<BillMoneyEditorPage>(createPaymentDetailPage(), "/client_payment_detail", Row::object(), 800);
    auto *supplier = qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("supplier_id")));
    ASSERT_NE(supplier, nullptr);
    // The supplier control is a button whose text is the partner's name, and that text may arrive
    // after the page is ready, so both are awaited together.
    ASSERT_TRUE(uitest::waitUntil([&] { return ready(page.get()) && supplier->text() == QStringLiteral("广州华纺制衣厂"); }));
    uitest::gallery::grab(page.get(), 800, 720, QStringLiteral("payment_demo_user_supplier"));
}
