// The receipt pages' screens driven as a person would: the editor's header rows by state, the
// amount field rewritten on Enter, the multi-payment receipt's pay-way fields, the phone's cards
// of tiles and its 历史记录 icon, and pictures of every page at three widths.
#include "common/money_bill_test_helpers.h"
#include "common/widget_test.h"
#include "pages/client/bill/receipt/finance_receipt_pages.h"
#include "pages/client/bill/receipt/receipt_detail_page.h"
#include "pages/client/bill/receipt/receipt_list_page.h"
#include "pages/client/bill/receipt/receipt_multipay_view.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "utils/session/session_util.h"
#include "utils/session/store.h"
#include "utils/text/decimal.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/detail/detail_page.h"
#include "widgets/form/form_util.h"
#include "widgets/list/filter_page.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>

using json = sandbox::json;

// The fixture behind every test here. GoogleTest builds a new instance for each TEST_F, so the
// signed-in user, the recorded requests and the recorded navigation a test relies on are set up
// through SetUp() and not carried over by a member of this class.
class ReceiptViewTest : public MoneyBillTest
{
protected:
    void SetUp() override
    {
        // The default customer matters to the tests: the editor is opened below without a
        // customer_id, yet its customer link is expected to show, so the customer has to come from
        // this record.
        start(R"({"id": "U9", "default_customer_id": "1", "default_customer_name": "杭州衣尚服饰店"})", false);
    }
};

TEST_F(ReceiptViewTest, TheEditorsRowsFollowTheReceiptAndTheAmountIsRewrittenOnEnter)
{
    // No id is passed, so this is a new receipt prefilled from its arguments. The amount of 150 is
    // the value that the refused typing further down must leave in place.
    auto page = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail",
                                          Row::parse(R"({"sale_outbound_id": "CK9", "amount": 150})"), 800);
    // static_cast checks nothing at run time. It holds because the page was made by
    // createReceiptDetailPage; a page with another state class would make every later use of s
    // undefined.
    auto *s = static_cast<ReceiptDetailPageState *>(page->state());
    // Both conditions are needed: the state becomes editable when loading is done, while the save
    // button appears only when the app bar is built again. ASSERT ends the test here because the
    // lines below dereference controls that depend on it.
    ASSERT_TRUE(waitFor([&] { return s->editable && page->actionButton(QStringLiteral("save")); }));
    auto *amount = qobject_cast<QLineEdit *>(page->headerControl(QStringLiteral("amount")));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), "150");
    // isVisibleTo(page) asks whether the control would show if the page did, so the answer does
    // not depend on the window being on screen. The outbound number was passed in and shows; the
    // distribute number was not, and a new receipt has no code yet, so both rows are hidden.
    EXPECT_TRUE(page->headerControl(QStringLiteral("sale_outbound_id"))->isVisibleTo(page.get()));
    EXPECT_FALSE(page->headerControl(QStringLiteral("sale_distribute_id"))->isVisibleTo(page.get()));
    EXPECT_FALSE(page->headerControl(QStringLiteral("code"))->isVisibleTo(page.get()));
    // The statement link shows while there is a customer.
    auto *form = page->findChild<BillHeaderForm *>();
    ASSERT_NE(form->link(QStringLiteral("customer_id")), nullptr);
    EXPECT_TRUE(form->link(QStringLiteral("customer_id"))->isVisibleTo(page.get()));
    EXPECT_NE(page->kindDropDown(), nullptr);
    // The app bar follows the rights and the bill when it is next rebuilt.
    EXPECT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("history")) != nullptr; }));
    EXPECT_NE(page->actionButton(QStringLiteral("draft")), nullptr);

    // Typing: a third decimal stays as typed and says why under the field; Enter takes nothing
    // of it. An amount is taken and Enter rewrites the field.
    amount->setFocus();
    // Selecting first makes the typed text replace the 150. Without it the keys would be added to
    // the old digits and the expected text would never appear.
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("-12.345"));
    EXPECT_EQ(amount->text(), "-12.345");
    // Typing alone marks the receipt as changed, before Enter and even though the text is one the
    // field refuses.
    EXPECT_TRUE(s->dataChanged);
    auto *reason = page->findChild<QLabel *>(QStringLiteral("headerRefusal_amount"));
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisibleTo(page.get()));
    EXPECT_EQ(reason->text(), "金额最多2位小数，“-12.345”有3位");
    // Enter on a refused text must neither round nor clear it: the field keeps -12.345 and the
    // data item keeps 150, so field and data differ until an acceptable amount is typed.
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(amount->text(), "-12.345");
    EXPECT_EQ(s->dataItem["amount"], 150);
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("7.50"));
    // The reason goes away while typing, before Enter. Enter then only normalises the text: 7.50
    // becomes 7.5, and the data item takes the number 7.5, which a double holds exactly, so
    // comparing with == is fine.
    EXPECT_FALSE(reason->isVisibleTo(page.get()));
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(amount->text(), "7.5");
    EXPECT_EQ(s->dataItem["amount"], 7.5);

    // The click is recorded by the navigation double. The list is asserted non-empty first because
    // back() on an empty container is undefined.
    QTest::mouseClick(form->link(QStringLiteral("customer_id")), Qt::LeftButton);
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_EQ(nav.calls().back().route, "/client_receivable_check");
}

TEST_F(ReceiptViewTest, TheMultipayCardHasAFieldPerPayWayAndSavesFromTheAppBar)
{
    auto page = open<ReceiptMultipayPage>(createReceiptMultipayPage(), "/client_receipt_multipay",
                                          Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), 800);
    auto *s = page->multipayState();
    // The pay-way fields are built from loaded pay ways, so their count is zero at first. Waiting
    // for a positive count keeps count - 1 and payWayField(0) below in range.
    ASSERT_TRUE(waitFor([&] { return s->editable && page->payWayFieldCount() > 0; }));
    const int count = page->payWayFieldCount();
    EXPECT_EQ(count, int(s->payWays().entries().size()));
    // The labels are named by a zero-based index, so with five pay ways the last one is
    // payLabel_4. This pins 抹零 to the end of the list.
    auto *last = page->findChild<QLabel *>(QStringLiteral("payLabel_%1").arg(count - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), "抹零");
    EXPECT_EQ(page->actionButton(QStringLiteral("history")), nullptr);
    EXPECT_EQ(page->actionButton(QStringLiteral("draft")), nullptr);
    ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("save")) != nullptr; }));
    QTest::keyClicks(page->payWayField(0), QStringLiteral("100"));
    EXPECT_TRUE(s->dataChanged);
    QTest::mouseClick(page->actionButton(QStringLiteral("save")), Qt::LeftButton);
    // The wait covers the request and the success toast, so the save has been sent and answered
    // before the test goes on. It also guarantees that element 0 of the recorded requests exists
    // on the next line.
    ASSERT_TRUE(waitFor([&] { return !sandbox().requests("receipt_multipay.add").empty() && overlay.toasts().contains("保存成功"); }));
    // The first field typed into must arrive as the first entry of pay_datas, as a number. The
    // finance record page at the end of these tests differs: it sends the amount as typed text.
    EXPECT_EQ(sandbox().requests("receipt_multipay.add")[0].jsonBody()["data"]["pay_datas"][0]["amount"], 100.0);
}

// A click on a pay way's name puts the cursor in that pay way's field, at a phone's width and a
// tablet's (two and four pay ways a row), whichever field had it before.
TEST_F(ReceiptViewTest, TheMultipayPayWaysNamesFocusTheirFields)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        auto page = open<ReceiptMultipayPage>(createReceiptMultipayPage(), "/client_receipt_multipay",
                                              Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"), width);
        auto *s = page->multipayState();
        // More than one field is required, since with a single field the focus would have nowhere
        // to move from.
        ASSERT_TRUE(waitFor([&] { return s->editable && page->payWayFieldCount() > 1; }));
        // hasFocus() is true only inside the active window, so without activation every focus
        // check below would fail however well the labels work.
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        const int count = page->payWayFieldCount();
        // Runs from the last field to the first, so each click has to take the focus from the
        // field after it. With three fields the order is 2, 1, 0.
        for (int i = count - 1; i >= 0; --i) {
            QLineEdit *field = page->payWayField(i);
            // Fields and pay-way entries share one order; index i must mean the same pay way in
            // both, or the label looked up here would belong to another field.
            const QString name = s->payWays().entries()[size_t(i)].name;
            QLabel *label = nullptr;
            // The label is found by its exact text among the visible labels beside the field. It
            // stays null when none matches, which the assertion after the loop reports by name.
            for (QLabel *l : field->parentWidget()->findChildren<QLabel *>())
                if (l->text() == name && l->isVisible())
                    label = l;
            ASSERT_NE(label, nullptr) << name.toStdString();
            // The name stands at the left of its field, on its row.
            const QRect at(label->mapTo(page.get(), QPoint(0, 0)), label->size());
            // Both rectangles are mapped to the page, because positions relative to different
            // parents cannot be compared. Being on one row means that the vertical ranges overlap:
            // a label at 10 to 29 and a field at 5 to 34 do, while a label at 40 to 59 above or
            // below that field does not.
            const QRect fieldAt(field->mapTo(page.get(), QPoint(0, 0)), field->size());
            EXPECT_LE(at.right(), fieldAt.left()) << name.toStdString();
            EXPECT_TRUE(at.top() < fieldAt.bottom() && fieldAt.top() < at.bottom()) << name.toStdString();
            QTest::mouseClick(label, Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] { return field->hasFocus(); })) << name.toStdString() << " left the focus on "
                                                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        }
    }
}

TEST_F(ReceiptViewTest, PicturesOfEveryPageAtThreeWidths)
{
    // Each page is waited for until its content has arrived, then grabbed. The width goes into the
    // picture's name as well as the page size, so the three rounds do not overwrite one another.
    for (const int width : {400, 800, 1280}) {
        const QString w = QString::number(width);
        {
            auto fresh = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail", Row::object(), width);
            ASSERT_TRUE(waitFor([&] { return fresh->state()->editable && fresh->actionButton(QStringLiteral("save")); }));
            EXPECT_FALSE(uitest::gallery::grab(fresh.get(), width, 720, QStringLiteral("receipt_new_") + w).isEmpty());
            auto audited = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail",
                                                     Row::parse(R"({"id": "1"})"), width);
            // An audited receipt never becomes editable, so the usual wait for editable would time
            // out. The print footer is what shows that it has loaded as audited.
            ASSERT_TRUE(waitFor([&] { return !audited->state()->loading && audited->printFooter()->isVisibleTo(audited.get()); }));
            uitest::gallery::grab(audited.get(), width, 720, QStringLiteral("receipt_audited_") + w);
            auto company = open<BillMoneyEditorPage>(createReceiptDetailPage(true), "/client_company_receipt_detail", Row::object(), width);
            ASSERT_TRUE(waitFor([&] { return company->state()->editable; }));
            // The company receipt has no kind drop-down, unlike the editor made with false, whose
            // drop-down the first test expects.
            EXPECT_EQ(company->kindDropDown(), nullptr);
            uitest::gallery::grab(company.get(), width, 720, QStringLiteral("receipt_company_") + w);
            auto multi = open<ReceiptMultipayPage>(createReceiptMultipayPage(), "/client_receipt_multipay", Row::parse(R"({"id": "1"})"), width);
            // This is an existing multi-payment receipt, so built fields are not enough: the first
            // one must also hold text, or the picture could be taken before the amounts are filled
            // in.
            ASSERT_TRUE(waitFor([&] { return multi->multipayState()->editable && multi->payWayFieldCount() > 0
                                             && !multi->payWayField(0)->text().isEmpty(); }));
            uitest::gallery::grab(multi.get(), width, 720, QStringLiteral("receipt_multipay_") + w);
        }
        for (const bool company : {false, true}) {
            auto list = open<ReceiptListPage>(new ReceiptListPage(company), company ? "/client_company_receipt_list" : "/client_receipt_list",
                                              Row::parse(R"({"date_type": "", "state": "^#_all_#^"})"), width);
            ASSERT_TRUE(waitFor([&] { return list->state()->rowCount() > 0; }));
            // The infix keeps the two lists apart: at 400 the names are receipt_list_400 and
            // receipt_list_company_400.
            uitest::gallery::grab(list.get(), width, 720, QStringLiteral("receipt_list_") + (company ? "company_" : "") + w);
        }
        auto filter = open<FilterPage>(new FilterPage(new BillFilterPageState(receiptFilterDecl())), "/client_receipt_filter",
                                       Row::parse(R"({"dataItem": {"customer_id": "1", "customer_name": "杭州衣尚服饰店"}})"), width);
        testsupport::spin(100);
        uitest::gallery::grab(filter.get(), width, 720, QStringLiteral("receipt_filter_") + w);

        auto finance = open<finance::ReceiptListPage>(new finance::ReceiptListPage(finance::receiptListDecl()), "/receipt_list",
                                                      Row::object(), width);
        ASSERT_TRUE(waitFor([&] { return finance->simpleState()->rowCount() > 0; }));
        uitest::gallery::grab(finance.get(), width, 720, QStringLiteral("receipt_finance_list_") + w);
        auto report = open<finance::ReceiptListPage>(finance::createRptReceiptPage(Row::object()), "/rpt_receipt", Row::object(), width);
        ASSERT_TRUE(waitFor([&] { return report->simpleState()->rowCount() > 0; }));
        uitest::gallery::grab(report.get(), width, 720, QStringLiteral("receipt_report_") + w);
        auto daySum = open<finance::RptReceiptDaySumPage>(new finance::RptReceiptDaySumPage, "/rpt_receipt_day_sum", Row::object(), width);
        ASSERT_TRUE(waitFor([&] { return daySum->simpleState()->rowCount() > 0; }));
        testsupport::spin(100);
        uitest::gallery::grab(daySum.get(), width, 720, QStringLiteral("receipt_day_sum_") + w);
        auto record = open<DetailPage>(new DetailPage(new finance::ReceiptDetailPageState), "/receipt_detail", Row::parse(R"({"id": "1"})"), width);
        // Comparing the id shows that the record's own data has arrived; a page that is merely
        // open has no such row yet.
        ASSERT_TRUE(waitFor([&] { return rowText(record->state()->data, "id") == "1"; }));
        testsupport::spin(100);
        uitest::gallery::grab(record.get(), width, 720, QStringLiteral("receipt_record_") + w);
    }
}

TEST_F(ReceiptViewTest, APhoneShowsTheReceiptAsCardsOfTilesAndHistoryAsAnIcon)
{
    // These are the arguments of the first test, but at a width of 400, where the header form is
    // laid out as tiles on cards instead of plain rows.
    auto page = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail",
                                          Row::parse(R"({"sale_outbound_id": "CK9", "amount": 150})"), 400);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->actionButton(QStringLiteral("history")) != nullptr; }));
    BillHeaderForm *form = page->headerForm();
    // The tiles are built again once the receipt is editable: the pickers' chevrons come with it.
    ASSERT_TRUE(waitFor([&] {
        // The chevron is looked up again on every poll, since building the tiles anew would leave
        // an earlier pointer dangling. Outside the tile layout the lookup is skipped and the null
        // makes the wait go on.
        QLabel *chevron = form->tiles() ? form->chevron(QStringLiteral("customer_id")) : nullptr;
        return chevron && chevron->isVisibleTo(page.get());
    }));
    // 历史记录 is a list icon with its name as the tooltip.
    QAbstractButton *history = page->actionButton(QStringLiteral("history"));
    EXPECT_TRUE(history->text().isEmpty());
    EXPECT_FALSE(history->icon().isNull());
    EXPECT_EQ(history->toolTip(), "历史记录");
    // Three cards: the header rows, the bill's information, the remark.
    struct Place {
        // A row says on which card, counted from 0, a field must stand and whether it carries a
        // chevron. The amount and the remark are typed and the outbound number is not picked here,
        // so those three have none.
        const char *key;
        int card;
        bool chevron; // while the receipt is edited
    } places[] = {{"customer_id", 0, true},  {"salesman_id", 0, true}, {"balance_account_id", 0, true}, {"amount", 0, false},
                  {"company_id", 0, true},   {"sale_outbound_id", 0, false}, {"bill_date", 1, true}, {"remark", 2, false}};
    for (const Place &p : places) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(form->cardOf(QString::fromLatin1(p.key)), p.card);
        QLabel *chevron = form->chevron(QString::fromLatin1(p.key));
        // A missing chevron and a hidden one both count as none, so the form may build it or not
        // for fields that are not picked.
        EXPECT_EQ(chevron != nullptr && chevron->isVisibleTo(page.get()), p.chevron);
    }
    // A picked value stands at the right of its tile, before the chevron; the remark's label is above it.
    QWidget *salesman = page->headerControl(QStringLiteral("salesman_id"));
    // geometry() is relative to the parent, so this comparison has a meaning only while the
    // control and its chevron are children of the same widget. The same goes for the remark and
    // its label below.
    EXPECT_LT(salesman->geometry().right(), form->chevron(QStringLiteral("salesman_id"))->geometry().left());
    QWidget *remark = page->headerControl(QStringLiteral("remark"));
    const QList<QLabel *> labels = form->findChildren<QLabel *>();
    // The remark's label is found by its text, so rewording it makes the assertion after this fail
    // before the iterator is dereferenced.
    const auto remarkLabel = std::find_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == QStringLiteral("备注信息"); });
    ASSERT_NE(remarkLabel, labels.end());
    EXPECT_LT((*remarkLabel)->geometry().bottom(), remark->geometry().top());
    uitest::gallery::grab(page.get(), 400, 720, QStringLiteral("receipt_phone_cards_new"));

    // Widened: the plain form and the text 历史记录.
    page->resize(1280, 720);
    // The button is fetched afresh on each poll, and checked for null before its text is read,
    // because resizing leads to another app bar.
    ASSERT_TRUE(waitFor([&] { return !form->tiles() && page->actionButton(QStringLiteral("history"))
                                     && page->actionButton(QStringLiteral("history"))->text() == QStringLiteral("历史记录"); }));
    // In the plain form no field is on a card, which cardOf reports as -1. The chevron object is
    // still there and only hidden, so the next line can dereference it.
    EXPECT_EQ(form->cardOf(QStringLiteral("remark")), -1);
    EXPECT_FALSE(form->chevron(QStringLiteral("salesman_id"))->isVisibleTo(page.get()));

    // An audited receipt on a phone: no chevrons, the maker and the number on the second card.
    auto audited = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail", Row::parse(R"({"id": "1"})"), 400);
    ASSERT_TRUE(waitFor([&] { return !audited->state()->loading && audited->printFooter()->isVisibleTo(audited.get())
                                     && audited->headerForm()->tiles(); }));
    for (const char *key : {"customer_id", "salesman_id", "bill_date"})
        EXPECT_FALSE(audited->headerForm()->chevron(QString::fromLatin1(key))->isVisibleTo(audited.get())) << key;
    EXPECT_EQ(audited->headerForm()->cardOf(QStringLiteral("code")), 1);
    EXPECT_TRUE(audited->headerControl(QStringLiteral("code"))->isVisibleTo(audited.get()));
    uitest::gallery::grab(audited.get(), 400, 720, QStringLiteral("receipt_phone_cards_audited"));
}

TEST_F(ReceiptViewTest, AListCardHasNumberAndDateAtTheLeftAndTheAmountInOrangeAtTheRight)
{
    auto list = open<ReceiptListPage>(new ReceiptListPage(false), "/client_receipt_list",
                                      Row::parse(R"({"date_type": "", "state": "^#_all_#^"})"), 400);
    // Rows in the state do not mean that the cards are built. Waiting for a money label too
    // ensures that there is a card to examine.
    ASSERT_TRUE(waitFor([&] { return list->state()->rowCount() > 0 && !list->findChildren<QLabel *>(QStringLiteral("listCardMoney")).isEmpty(); }));
    const auto *s = static_cast<const ReceiptListPageState *>(list->state());
    const Row &first = s->datas()[0];
    // value(0) yields a null pointer on an empty list, where an index would be out of range. The
    // first subtitle found is paired with the first data row.
    QWidget *body = list->findChildren<QWidget *>(QStringLiteral("listCardSubtitle")).value(0);
    ASSERT_NE(body, nullptr);
    const auto lines = body->findChildren<QLabel *>(QStringLiteral("listCardLine"));
    ASSERT_EQ(lines.size(), 2);
    auto *code = lines[0];
    auto *date = lines[1];
    auto *amount = body->findChild<QLabel *>(QStringLiteral("listCardMoney"));
    ASSERT_TRUE(code && date && amount);
    EXPECT_EQ(code->text(), rowText(first, "code"));
    // Only the first ten characters are shown, so a value such as 2026-12-17 08:30:00 would read
    // 2026-12-17.
    EXPECT_EQ(date->text(), rowText(first, "bill_date").left(10));
    EXPECT_EQ(code->font().pixelSize(), 12);
    EXPECT_EQ(date->font().pixelSize(), 12);
    // The demo user may see money: "¥" and exactly two decimals, right of the number, in orange.
    ASSERT_TRUE(s->canShowMoney());
    EXPECT_EQ(amount->text(), QStringLiteral("¥") + rowDecimal(first, "amount").toStringAsFixed(2));
    // The pattern pins the format apart from the decimal helper used on both sides: ¥350.50 and
    // ¥-7.00 match, ¥350.5 and ¥1,200.00 do not.
    EXPECT_TRUE(amount->text().contains(QRegularExpression(QStringLiteral("^¥-?\\d+\\.\\d\\d$")))) << amount->text().toStdString();
    // Positions mean nothing until the layout has run, and a width above zero shows that it has.
    ASSERT_TRUE(waitFor([&] { return amount->isVisibleTo(list.get()) && amount->width() > 0; }));
    // x + width - 1 is the number's last pixel column. A number at 0 with a width of 80 ends at
    // 79, so the amount must start at 80 or later.
    EXPECT_GT(amount->mapTo(body, QPoint(0, 0)).x(), code->mapTo(body, QPoint(0, 0)).x() + code->width() - 1);
    EXPECT_LT(code->mapTo(body, QPoint(0, 0)).y(), date->mapTo(body, QPoint(0, 0)).y());
    // The colour is read from the label's own style sheet, so setting it on a parent or through a
    // palette would fail this check even if the screen looked the same.
    EXPECT_TRUE(amount->styleSheet().contains(QStringLiteral("#ff9800")));
    uitest::gallery::grab(list.get(), 400, 720, QStringLiteral("receipt_list_phone_cards"));
}

TEST_F(ReceiptViewTest, TheFooterOffersDeleteOnlyWhileTheReceiptIsEditedAndTheAuditedOneOnlyPrints)
{
    // Receipt 2 is still being edited and receipt 1 is audited; each expectation below is either
    // the audited flag or its opposite.
    struct Case {
        const char *id;
        bool audited;
    } cases[] = {{"2", false}, {"1", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // The demo user is an administrator: may delete, save and add.
        auto page = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail",
                                              Row::parse(QStringLiteral(R"({"id": "%1"})").arg(QString::fromLatin1(c.id)).toStdString()), 800);
        ASSERT_TRUE(waitFor([&] {
            // What counts as ready differs by case: the print footer for the audited receipt, the
            // save button for the other. The id check keeps a page that has not yet loaded its
            // receipt from passing.
            return !page->state()->loading && !page->state()->id.isEmpty()
                && (c.audited ? page->printFooter()->isVisibleTo(page.get()) : page->actionButton(QStringLiteral("save")) != nullptr);
        }));
        // The add button is offered in both cases, so its presence shows that the app bar has been
        // built. Without this wait the missing delete and draft buttons could simply not have been
        // made yet.
        ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("add")) != nullptr; }));
        EXPECT_EQ(page->printFooter()->isVisibleTo(page.get()), c.audited);
        EXPECT_EQ(page->actionButton(QStringLiteral("delete")) != nullptr, !c.audited);
        EXPECT_EQ(page->actionButton(QStringLiteral("draft")) != nullptr, !c.audited);
        if (c.audited)
            uitest::gallery::grab(page.get(), 800, 720, QStringLiteral("receipt_audited_footer"));
    }
}

TEST_F(ReceiptViewTest, TheDemoUserRecordPresetsTheBoundSalesmanOnTheEditorAndTheList)
{
    // A fatal assertion inside a helper only leaves that helper. ASSERT_NO_FATAL_FAILURE passes it
    // on, so the test stops instead of going on without a sign-in.
    ASSERT_NO_FATAL_FAILURE(moneytest::signInAsTheDemo());
    auto list = open<ReceiptListPage>(new ReceiptListPage(false), "/client_receipt_list", Row::object(), 400);
    ASSERT_NO_FATAL_FAILURE(moneytest::expectTheBoundSalesmanPreset(list.get(), sandbox(), "receipt.list"));
    // The list read the record; a new receipt takes the bound salesman.
    auto page = open<BillMoneyEditorPage>(createReceiptDetailPage(false), "/client_receipt_detail", Row::object(), 800);
    auto *salesman = qobject_cast<QAbstractButton *>(page->headerControl(QStringLiteral("salesman_id")));
    ASSERT_NE(salesman, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && salesman->text() == QStringLiteral("郑海峰"); }));
    uitest::gallery::grab(page.get(), 800, 720, QStringLiteral("receipt_demo_user_salesman"));
}

// The finance module's record page keeps an audited receipt read-only, as audited bills are
// everywhere: even an admin is offered neither 编辑, 删除 nor 审核 there; a draft offers all three.
TEST_F(ReceiptViewTest, TheFinanceRecordPageOffersNoEditDeleteOrAuditOfAnAuditedReceipt)
{
    sandbox().setPerm("app_receipt", json::parse(R"({"isadmin": true})"));
    struct Case {
        const char *id;
        bool offered;
    } cases[] = {{"1", false}, {"2", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // The pieces join to {"id": "1"} for the first case; the quotes around the number belong
        // to the raw strings, since ids are text.
        auto record = open<DetailPage>(new DetailPage(new finance::ReceiptDetailPageState), "/receipt_detail",
                                       Row::parse(std::string(R"({"id": ")") + c.id + R"("})"), 1280);
        ASSERT_TRUE(waitFor([&] { return rowText(record->state()->data, "id") == c.id && record->actionButton(QStringLiteral("add")); }));
        // Rebuilds at once from the loaded record, so the absence checks below look at buttons
        // that match it and not at a bar from before its state was known.
        record->rebuildNow();
        for (const char *key : {"edit", "delete", "audit"})
            EXPECT_EQ(record->actionButton(QString::fromLatin1(key)) != nullptr, c.offered) << key;
        if (!c.offered)
            uitest::gallery::grab(record.get(), 1280, 720, QStringLiteral("receipt_finance_record_audited"));
    }
}

// 收款 of the finance module: a receipt saved on its record page, its 客户 and 付款方式 picked and
// its 金额 typed as a person types it (the page sends the text typed), counts in the list's footer
// beside the day's two receipts (1200 and 350.5): 记录数 3, 金额 1582.5; it is bound to its
// customer (宁波潮流前线, owing 40), who owes 8 after it.
TEST_F(ReceiptViewTest, AReceiptSavedOnTheFinanceRecordPageCountsInItsListsFooter)
{
    // The server-configured pages read their configurations for the selected account set.
    AppUtil::accountBindInfo = Row::parse(R"({"account_bind_id": "1", "account_id": "101"})");
    clearCacheStoredData();
    // The guard clears the cache on every way out, including the early return of a failed ASSERT,
    // so configurations cached for this account set do not reach another test.
    const auto cleared = qScopeGuard([] { clearCacheStoredData(); });
    sandbox().setPerm("app_receipt", json::parse(R"({"isadmin": true})"));
    // The stored receipts are replaced by two known ones, which makes the footer predictable: 1200
    // + 350.5 = 1550.5 over 2 records. Audited or not, both are counted.
    ASSERT_TRUE(sandbox().loadEntity("receipt", json::parse(R"({"extra": {"code_prefix": "SK"}, "sum_fields": ["amount"], "rows": [
        {"id": "1", "code": "SK1001", "customer_id": "1", "customer_name": "杭州衣尚服饰店", "bill_date": "2026-12-17",
         "amount": 1200, "remark": "", "state": 1},
        {"id": "2", "code": "SK1002", "customer_id": "2", "customer_name": "宁波潮流前线", "bill_date": "2026-12-17",
         "amount": 350.5, "remark": "", "state": 0}]})")));
    // Joins the texts of the footer row's labels without a separator, hence 记录数:2金额: 1550.5 as one
    // string. It gives an empty string while the row does not exist, so a wait on it simply goes
    // on.
    const auto footer = [](QWidget *page) {
        QStringList texts;
        if (QWidget *row = page->findChild<QWidget *>(QStringLiteral("billFooterRow")))
            for (QLabel *l : row->findChildren<QLabel *>())
                texts << l->text();
        return texts.join(QString());
    };
    {
        auto list = open<finance::ReceiptListPage>(new finance::ReceiptListPage(finance::receiptListDecl()), "/receipt_list",
                                                   Row::object(), 1000);
        EXPECT_TRUE(waitFor([&] { return footer(list.get()) == QStringLiteral("记录数:2金额: 1550.5"); })) << footer(list.get()).toStdString();
    }

    auto record = open<DetailPage>(new DetailPage(new finance::ReceiptDetailPageState), "/receipt_detail", Row::object(), 1000);
    ASSERT_TRUE(waitFor([&] { return record->state()->editable && record->actionButton(QStringLiteral("save")); }));
    // The field of that label as the form now shows it. (The form is built once the page has read
    // its configuration, and anew after a pick.)
    const auto shown = [&](const QString &label) -> FormTextField * {
        // A form about to be rebuilt is treated as no form, since its fields would be replaced
        // after the pointer was handed out.
        if (!record->form() || record->rebuildPending())
            return nullptr;
        for (FormTextField *f : record->form()->textFields())
            if (f->label() && f->label()->text().contains(label) && f->isVisible() && f->lineEdit())
                return f;
        return nullptr;
    };
    // Waits for the field and may return null. EXPECT is used because ASSERT needs a function
    // returning void, so callers must check the result themselves.
    const auto fieldOf = [&](const QString &label) {
        FormTextField *field = nullptr;
        EXPECT_TRUE(waitFor([&] { return (field = shown(label)) != nullptr; })) << label.toStdString();
        return field;
    };
    // A picked field is chosen from its picker, not typed: a tap opens it.
    const auto pick = [&](const QString &label, const char *route, const char *row) {
        FormTextField *field = fieldOf(label);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->lineEdit()->isReadOnly());
        // Earlier calls are dropped so that element 0 is the call made by this tap. The result is
        // scripted before the click, because the picker takes its answer when it is opened.
        nav.clear();
        nav.scriptResult(Row::parse(row));
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !nav.calls().empty(); }));
        EXPECT_EQ(nav.calls()[0].route.toStdString(), route);
        EXPECT_EQ(nav.calls()[0].args["openType"], 1);
        EXPECT_EQ(nav.calls()[0].args["filter"], Row::parse(R"({"state": 1})"));
        const QString name = rowText(Row::parse(row), "name");
        // The field is looked up again instead of reusing the pointer from above: a pick builds
        // the form anew, and the old field may be gone.
        ASSERT_TRUE(waitFor([&] { return shown(label) && shown(label)->text() == name; }));
    };
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("客户"), "/customer_list", R"({"id": "2", "name": "宁波潮流前线"})"));
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("付款方式"), "/client_balance_account_list", R"({"id": "1", "name": "现金"})"));
    // Fetched only after both picks, for each of them replaces the form and would invalidate a
    // pointer taken earlier.
    FormTextField *amount = fieldOf(QStringLiteral("金额"));
    ASSERT_NE(amount, nullptr);
    QTest::mouseClick(amount->lineEdit(), Qt::LeftButton);
    uitest::typeText(amount->lineEdit(), QStringLiteral("32"));
    Util::debounceReset();
    QTest::mouseClick(record->actionButton(QStringLiteral("save")), Qt::LeftButton);
    // One request sent is not the end of the save: the page must also have left editing and be
    // idle, so the answer has been handled before stored rows are read. The toasts are printed on
    // failure because they carry the reason for a refusal.
    ASSERT_TRUE(waitFor([&] { return count("receipt.add") == 1 && !record->state()->editable && !record->state()->isBusy(); }))
        << overlay.toasts().join(',').toStdString();
    const Row sent = body("receipt.add")["data"];
    EXPECT_EQ(sent["amount"], "32");
    EXPECT_EQ(sent["customer_id"], "2");
    EXPECT_EQ(sent["balance_account_id"], "1");
    // The server joined her name and booked the receipt to her.
    EXPECT_EQ(sandbox().rows("receipt").back().value("customer_name", std::string()), "宁波潮流前线");
    // Her debt was 40 and the receipt is 32, so 40 - 32 = 8 must remain. This shows that the
    // receipt was booked to the picked customer and not just stored.
    for (const json &c : sandbox().rows("customer")) {
        if (c.value("id", std::string()) == "2") {
            EXPECT_DOUBLE_EQ(c.value("receivable_money", 0.0), 8);
        }
    }

    // A list opened anew has to ask for its rows again, so the footer reflects the stored receipt:
    // 1550.5 + 32 = 1582.5 over 3 records.
    auto list = open<finance::ReceiptListPage>(new finance::ReceiptListPage(finance::receiptListDecl()), "/receipt_list",
                                               Row::object(), 1000);
    EXPECT_TRUE(waitFor([&] { return footer(list.get()) == QStringLiteral("记录数:3金额: 1582.5"); })) << footer(list.get()).toStdString();
    uitest::gallery::grab(list.get(), 1000, 720, QStringLiteral("receipt_finance_list_after_a_typed_receipt"));
}
