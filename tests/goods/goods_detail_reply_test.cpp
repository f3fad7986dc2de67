// A movement reply read as it is parsed (its detail rows grouped without a tree of them) gives
// exactly what the tree path gives: the same groups, the same rest of the reply and the same
// failures; and the movement table shows a server's failures as any other call shows them.
#include "goods_fixture.h"

#include "mixins/goods_detail_reply.h"
#include "mixins/goods_size_tables.h"
#include "pages/client/common/one_goods_views.h"
#include "utils/http/http_util.h"
#include "utils/messages/message_util.h"

#include <QLabel>
#include <QLineEdit>

using namespace goodstest;
using testsupport::runTask;

namespace {

// Holds what one way of reading a reply produced, so that two ways can be compared field by field.
// byTree parses the whole body and groups the detail rows afterwards; byStream hands a grouper to
// the parser and takes the groups at the end. Both turn an exception into its message text, so
// failures compare like results. The second test puts faults into the sandbox and compares the
// text on the movement table with the one a plain apiClientPost raises.
struct Outcome {
    Row data;
    Rows groups;
    QString error;
};

// The tree path: the whole reply parsed, unwrapped, its detail grouped.
Outcome byTree(const std::string &body, const std::vector<std::string> &sums)
{
    Outcome o;
    try {
        const QByteArray text = QByteArray::fromStdString(body);
        Row envelope = Row::object();
        // A blank body is not handed to the parser: it leaves an empty object as the envelope, and
        // unwrapping decides what that means.
        if (!text.trimmed().isEmpty()) {
            auto parsed = parseJson(text);
            if (!parsed)
                throw AppError::transport(HttpUtil::badReplyText());
            envelope = std::move(*parsed);
        }
        o.data = HttpUtil::unwrapEnvelope(std::move(envelope), false);
        Row detail;
        if (o.data.is_object()) {
            if (auto it = o.data.find("detail"); it != o.data.end()) {
                // Moved out first and erased after, since erasing ends the iterator. What stays in
                // data is the reply without its detail.
                detail = std::move(*it);
                o.data.erase(it);
            }
        }
        // A detail of another kind, such as an object, gives no rows and so no groups, yet it has
        // been taken out of data all the same.
        const Rows rows = detail.is_array() ? detail.get<Rows>() : Rows();
        o.groups = GoodsSizeTables::goodsVSizeDetailGroupByItem(rows, "shop_id", "shop_code", "shop_name", sums);
    } catch (...) {
        o.error = MessageUtil::errorString(std::current_exception());
    }
    return o;
}

Outcome byStream(const std::string &body, const std::vector<std::string> &sums)
{
    Outcome o;
    // The grouper is filled while the reply is being parsed, so it has to exist before the call
    // and its groups are taken after it.
    GoodsSizeTables::DetailGrouper grouper("shop_id", "shop_code", "shop_name", sums);
    try {
        o.data = GoodsSizeTables::unwrapDetailReply(QByteArray::fromStdString(body), grouper);
        // Drops whatever the reader left under this key, so that both ways compare the same rest
        // of the reply.
        if (o.data.is_object())
            o.data.erase("detail");
        o.groups = grouper.take();
    } catch (...) {
        o.error = MessageUtil::errorString(std::current_exception());
    }
    return o;
}

// Gives lists inside each other without content: nested(3) is "[[[]]]".
std::string nested(int depth)
{
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

} // namespace

TEST(GoodsDetailReply, ReadAsParsedItGivesWhatTheWholeTreeGives)
{
    // The rows mix what a reader could treat differently: ids as text and as number, a nested
    // note, escaped characters, a missing or null name, a sum given as text, the largest unsigned
    // 64-bit number, a key repeated within one row, and entries that are no objects. Shop "2" sums
    // to -1.5 + 1.5, which tests a total of zero.
    const std::string rows =
        R"([{"shop_id": "1", "shop_code": "A01", "shop_name": "甲", "color_id": "1", "color_name": "黑", "size_id": "S", "quantity": 3, "amount": 30.5},
            {"shop_id": "1", "shop_code": "A01", "shop_name": "甲", "color_id": "1", "color_name": "黑", "size_id": "M", "quantity": 2, "amount": 20},
            {"shop_id": "1", "color_id": "1", "size_id": "S", "quantity": 4, "amount": 0.25, "note": {"x": [1, 2]}},
            {"shop_id": "2", "shop_code": "B02", "shop_name": "\u4e59\"引号\"", "goods_id": 7, "color_id": 2, "color_name": null, "size_id": "L", "quantity": -1.5},
            {"shop_id": 1, "shop_code": "C03", "color_id": "1", "size_id": "S", "quantity": "9", "amount": 18446744073709551615},
            {"shop_id": "1", "color_id": "2", "size_id": "S", "quantity": 1, "quantity": 5},
            {"shop_id": "3", "color_id": {"id": 1}, "size_id": ["S"], "quantity": 1},
            {},
            12,
            [1, {"shop_id": "9"}],
            {"shop_id": "2", "goods_id": "7", "color_id": 2, "size_id": "L", "quantity": 1.5, "amount": 1e2}])";
    // The checks after the loop address cases by position (0, 15 and 16), so a new case belongs at
    // the end. For the two depth cases, the envelope, data, the detail list and the row take four
    // levels: kMaxJsonDepth - 4 more lists reach the limit exactly, and one further list passes
    // it.
    const struct Case {
        const char *name;
        std::string body;
        std::vector<std::string> sums;
    } cases[] = {
        {"rows of every shape", R"({"errcode": 0, "errmsg": "", "data": {"goods_code": "LY001", "sizes": [{"id": "S"}], "detail": )" + rows + "}}",
         {"quantity", "amount"}},
        {"keys in another order", R"({"data": {"detail": )" + rows + R"(, "quantity": 12, "sizes": []}, "errcode": 0})", {"quantity"}},
        {"a sum field read twice", R"({"errcode": 0, "data": {"detail": )" + rows + "}}", {"quantity", "quantity", "shop_code"}},
        {"a second detail replaces the first", R"({"errcode": 0, "data": {"detail": )" + rows + R"(, "detail": [{"shop_id": "5", "quantity": 1}]}})",
         {"quantity"}},
        {"a second data replaces the first", R"({"errcode": 0, "data": {"detail": )" + rows + R"(}, "data": {"goods_name": "x"}})", {"quantity"}},
        {"a detail that is no list", R"({"errcode": 0, "data": {"detail": {"shop_id": "1"}, "goods_code": "X"}})", {"quantity"}},
        {"detail lists elsewhere stay in the reply",
         R"({"errcode": 0, "detail": [1], "data": {"extra": {"detail": [{"shop_id": "1"}]}, "list": [{"detail": []}], "detail": []}})",
         {"quantity"}},
        {"no detail", R"({"errcode": 0, "data": {"goods_code": "LY001"}})", {"quantity"}},
        {"data that is no object", R"({"errcode": 0, "data": [{"detail": [1]}]})", {"quantity"}},
        {"a refusal with its text", R"({"errcode": 3, "errmsg": "没有权限", "data": {"detail": )" + rows + "}}", {"quantity"}},
        {"a refusal without text", R"({"data": {"detail": []}, "errcode": 7})", {"quantity"}},
        {"a blank body", "  \n", {"quantity"}},
        {"no JSON", R"({"errcode": 0, "data": {"detail": [{"shop_id": "1",}]}})", {"quantity"}},
        {"text after the reply", R"({"errcode": 0, "data": {}} x)", {"quantity"}},
        {"a cut reply", R"({"errcode": 0, "data": {"detail": [{"shop_id": "1"})", {"quantity"}},
        {"nested just deep enough", R"({"errcode": 0, "data": {"detail": [{"shop_id": )" + nested(kMaxJsonDepth - 4) + "}]}}", {"quantity"}},
        {"nested too deep", R"({"errcode": 0, "data": {"detail": [{"shop_id": )" + nested(kMaxJsonDepth - 3) + "}]}}", {"quantity"}},
    };
    for (const Case &c : cases) {
        const Outcome tree = byTree(c.body, c.sums);
        const Outcome stream = byStream(c.body, c.sums);
        // Compared first, as a failure explains the differences in data and groups that may
        // follow.
        EXPECT_EQ(stream.error, tree.error) << c.name;
        EXPECT_EQ(stream.data.dump(), tree.data.dump()) << c.name;
        // Must hold before the loop, which reads both lists with the same index.
        ASSERT_EQ(stream.groups.size(), tree.groups.size()) << c.name;
        for (size_t i = 0; i < tree.groups.size(); ++i)
            EXPECT_EQ(stream.groups[i].dump(), tree.groups[i].dump()) << c.name << " group " << i;
    }
    // The cases say something: the first groups its rows by shop ("1", "2", 1, "3" and the rows
    // without one) with their sums (a repeated key counts once, with its last value).
    const Outcome first = byStream(cases[0].body, cases[0].sums);
    ASSERT_EQ(first.groups.size(), 5u);
    // Shop "1" has four rows: 3 + 2 + 4 + 5 = 14, the last from the row that gives quantity as 1
    // and then 5. Its amounts are 30.5 + 20 + 0.25 = 50.75. The row with the number 1 as shop_id
    // is a group of its own and adds nothing here.
    EXPECT_EQ(rowText(first.groups[0], "quantity"), "14");
    EXPECT_EQ(rowText(first.groups[0], "amount"), "50.75");
    EXPECT_EQ(rowText(first.data, "goods_code"), "LY001");
    EXPECT_FALSE(byStream(cases[16].body, {"quantity"}).error.isEmpty());
    EXPECT_TRUE(byStream(cases[15].body, {"quantity"}).error.isEmpty());
}

// Every failure of the server or the connection shows on the movement table as the same call
// made the usual way reports it; the next good reply shows its cards.
TEST_F(GoodsTest, TheMovementTableShowsEveryFailureAsAnyCallDoes)
{
    // The reply used whenever no fault is set: one stock row of 4 pieces, which gives one card
    // titled "W1 总仓(4)".
    Row good = Row::object();
    good["sizes"] = Row::parse(R"([{"id": "S"}])");
    good["detail"] = Row::parse(R"([{"stock_item_id": "1", "stock_item_code": "W1", "stock_item_name": "总仓", "color_id": "1",
                                     "color_name": "黑", "size_id": "S", "stock": 4}])");
    sandbox().setConfig("one_goods_stock.get", good);
    // Starts from a default fault, so a case names just the fields in which it differs.
    auto fault = [](auto set) {
        sandbox::Fault f;
        set(f);
        return f;
    };
    const struct Case {
        const char *name;
        sandbox::Fault fault;
    } cases[] = {
        {"refusal", fault([](sandbox::Fault &f) { f.errcode = 2; f.errmsg = "仓库权限不足"; })},
        {"refusal without text", fault([](sandbox::Fault &f) { f.errcode = 5; })},
        {"http status", fault([](sandbox::Fault &f) { f.httpStatus = 500; f.rawBody = "oops"; })},
        {"no JSON", fault([](sandbox::Fault &f) { f.rawBody = R"({"errcode": 0, "data": {"detail": [)"; })},
        {"empty body", fault([](sandbox::Fault &f) { f.rawBody = ""; })},
        {"data no object", fault([](sandbox::Fault &f) { f.errcode = 0; f.data = Row::array(); })},
        {"too deep", fault([](sandbox::Fault &f) { f.rawBody = R"({"errcode": 0, "data": {"detail": )" + sandbox::deeplyNested(400) + "}}"; })},
    };
    // One widget serves all the cases, so from the second case on a failure has to replace the
    // card left by the good reply before it.
    std::unique_ptr<OneGoodsDetailWidget> view(OneGoodsDetailWidget::stock(QStringLiteral("1")));
    view->resize(600, 500);
    // Needed for the checks below, because a widget in a window that is not shown reports
    // isVisible() as false.
    view->show();
    for (const Case &c : cases) {
        sandbox::Fault once = c.fault;
        // The fault hits a single call and is then used up. That is why it is set again for the
        // table, and why the reload after it gets the good reply.
        once.times = 1;
        // The usual way: what apiClientPost raises for this fault.
        sandbox().setFault(sandbox::Server::Client, "one_goods_stock.get", once);
        QString expected;
        try {
            runTask(HttpUtil::apiClientPost(QStringLiteral("one_goods_stock.get"), {.data = Row::object()}));
        } catch (...) {
            expected = MessageUtil::errorString(std::current_exception());
        }
        // The plain call has no view on the kind of data it returns, but the table needs an object
        // and here gets a list, so the expected text is set by hand.
        if (std::string(c.name) == "data no object")
            expected = HttpUtil::badReplyText(); // a reply the table cannot use, said as before
        ASSERT_FALSE(expected.isEmpty()) << c.name;

        sandbox().setFault(sandbox::Server::Client, "one_goods_stock.get", once);
        QTest::keyClick(view->searchEdit(), Qt::Key_Return);
        QLabel *error = nullptr;
        // Waits for the visible label as well as the end of loading, since loading alone could
        // look finished before it has begun. The pointer is used again after the good reply, so
        // the view must hide this label and not delete it.
        ASSERT_TRUE(waitFor([&] {
            error = view->findChild<QLabel *>(QStringLiteral("oneGoodsError"));
            return !view->state()->isLoading() && error && error->isVisible();
        })) << c.name;
        EXPECT_EQ(error->text(), expected) << c.name;
        EXPECT_EQ(view->cardCount(), 0) << c.name;

        // The next good reply takes the error away and shows the card.
        QTest::keyClick(view->searchEdit(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !view->state()->isLoading() && view->cardCount() == 1; })) << c.name;
        EXPECT_FALSE(error->isVisible()) << c.name;
        const QList<QLabel *> titles = view->body()->findChildren<QLabel *>(QStringLiteral("oneGoodsGroupTitle"));
        ASSERT_EQ(titles.size(), 1) << c.name;
        EXPECT_EQ(titles[0]->text(), "W1 总仓(4)") << c.name;
    }
}
