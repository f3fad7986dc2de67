// A saved bill the server does not give (a statement line naming a bill since deleted), in the
// editors of both families: the failure stands in place of the bill with its retry, no action of
// the bill is offered or runs, and F5 brings the bill once the server has it.
#include "common/route_screen_fixture.h"
#include "mixins/bill_common_mixin.h"
#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/bill/bill_load_failure.h"
#include "widgets/bill/bill_money_editor_page.h"
#include "widgets/views/small_views.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

using json = sandbox::json;

namespace {

struct MissingBill {
    const char *route;
    const char *entity;
    const char *perm;
    const char *row; // the bill the server has once it is back
    const char *code;
};

const MissingBill kMissing[] = {
    {"/client_sale_outbound_detail", "sale_outbound", "app_sale_outbound_detail",
     R"({"id": "9", "code": "XS0009", "state": 0, "bill_date": "2026-12-15", "warehouse_id": "1", "warehouse_name": "总仓",
         "customer_id": "1", "customer_name": "杭州衣尚服饰店", "sizes": [{"id": "G1", "sizes": ["S", "M", "L"]}], "size_count": 3,
         "detail": [{"id": "7", "code": "LY25001", "name": "圆领纯棉T恤", "price": 25, "unit_price": 59, "size_count": 3,
                     "size_group_id": "G1", "sizes": [{"id": "S", "group_id": "G1"}, {"id": "M", "group_id": "G1"}, {"id": "L", "group_id": "G1"}],
                     "detail": [{"color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M", "quantity": 4}]}]})",
     "XS0009"},
    {"/client_receipt_detail", "receipt", "app_receipt_detail",
     R"({"id": "9", "code": "SK0009", "state": 0, "bill_date": "2026-12-15", "customer_id": "1", "customer_name": "杭州衣尚服饰店",
         "amount": 100})",
     "SK0009"},
};

// The captions of the page's buttons a person can see.
QStringList shownButtons(QWidget *page)
{
    QStringList out;
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(page) && !b->text().isEmpty())
            out << b->text();
    return out;
}

} // namespace

class BillLoadFailureTest : public RouteScreenTest
{
protected:
    void SetUp() override
    {
        signInWithPages(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
    }

    // The bill editor of either family that a route opens.
    struct Editor {
        std::unique_ptr<Page> page;
        BillGoodsEditorPage *goods = nullptr;
        BillMoneyEditorPage *money = nullptr;
        BillCommonCore *state() const { return goods ? static_cast<BillCommonCore *>(goods->state()) : money->state(); }
        BillLoadFailure *failure() const { return goods ? goods->loadFailure() : money->loadFailure(); }
    };
    Editor openBill(const char *route, const Row &args)
    {
        Editor e;
        e.page = openRoute<Page>(route, args, 1280);
        e.goods = qobject_cast<BillGoodsEditorPage *>(e.page.get());
        e.money = qobject_cast<BillMoneyEditorPage *>(e.page.get());
        return e;
    }
};

TEST_F(BillLoadFailureTest, ABillThatDidNotLoadOffersNothingOfItAndF5BringsIt)
{
    for (const MissingBill &m : kMissing) {
        SCOPED_TRACE(m.route);
        sandbox().setPerm(m.perm, json::parse(R"({"isadmin": true})"));
        ASSERT_TRUE(sandbox().loadEntity(m.entity, json::parse(R"({"rows": []})")));
        Row args = Row::object();
        args["id"] = "9";
        Editor editor = openBill(m.route, args);
        const std::unique_ptr<Page> &page = editor.page;
        BillGoodsEditorPage *goods = editor.goods;
        BillMoneyEditorPage *money = editor.money;
        ASSERT_TRUE(goods || money);
        BillCommonCore *state = editor.state();
        BillLoadFailure *failure = editor.failure();
        ASSERT_TRUE(waitFor([&] { return failure->shown() && failure->view()->isVisibleTo(page.get()); }));
        EXPECT_EQ(failure->view()->text(), QStringLiteral("数据不存在或已被删除\n点击重试（F5）"));
        // Nothing of the bill: no 编辑, 审核, 删除, 打印小票, 复制到 ..., only the retry.
        EXPECT_EQ(shownButtons(page.get()), QStringList{failure->view()->text()});
        EXPECT_TRUE((goods ? goods->actionKeys() : money->actionKeys()).isEmpty());
        grab(page.get(), QStringLiteral("bill_load_failure_") + QString::fromLatin1(m.entity));
        // A key or a late click of an action does nothing and asks nothing.
        dialogs.clear();
        sandbox().clearRequests();
        for (const char *action : {"audit", "delete", "edit", "print"}) {
            Util::debounceReset();
            EXPECT_FALSE(testsupport::runTask(state->runAction(QString::fromLatin1(action)))) << action;
        }
        EXPECT_TRUE(dialogs.calls().empty());
        EXPECT_TRUE(sandbox().requests().empty());

        // The server has the bill again: F5 brings it, with its actions.
        json rows = json::object();
        rows["rows"] = json::array({json::parse(m.row)});
        ASSERT_TRUE(sandbox().loadEntity(m.entity, rows));
        page->activateWindow();
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        QTest::keyClick(page.get(), Qt::Key_F5);
        ASSERT_TRUE(waitFor([&] { return !state->billMissing() && !state->loading && !failure->shown(); }));
        EXPECT_EQ(rowText(state->dataItem, "code"), QString::fromLatin1(m.code));
        if (goods) {
            ASSERT_TRUE(waitFor([&] { return goods->actionButton(QStringLiteral("audit")) != nullptr; }));
            EXPECT_NE(goods->actionButton(QStringLiteral("edit")), nullptr);
            EXPECT_TRUE(goods->goodsGrid()->isVisibleTo(page.get()));
        } else {
            EXPECT_TRUE(money->headerForm()->isVisibleTo(page.get()));
        }
    }
}

// With the server out of reach, a new bill that could not be set up and a saved bill that could
// not be read say so in the program's words, not in the network library's, in place and in the
// toast alike; the retry brings the bill once the server is back.
TEST_F(BillLoadFailureTest, ABillWhoseServerCannotBeReachedSaysSoInTheProgramsWords)
{
    for (const MissingBill &m : kMissing) {
        sandbox().setPerm(m.perm, json::parse(R"({"isadmin": true})"));
        json rows = json::object();
        rows["rows"] = json::array({json::parse(m.row)});
        ASSERT_TRUE(sandbox().loadEntity(m.entity, rows));
        for (const bool saved : {false, true}) {
            SCOPED_TRACE(std::string(m.route) + (saved ? " saved" : " new"));
            sandbox().setDown(sandbox::Server::Client, true);
            Row args = Row::object();
            if (saved)
                args["id"] = "9";
            Editor editor = openBill(m.route, args);
            const std::unique_ptr<Page> &page = editor.page;
            ASSERT_TRUE(editor.goods || editor.money);
            BillCommonCore *state = editor.state();
            BillLoadFailure *failure = editor.failure();
            ASSERT_TRUE(waitFor([&] { return failure->shown() && failure->view()->isVisibleTo(page.get()); }));
            const QString said = failure->view()->failure();
            EXPECT_TRUE(said.startsWith(QStringLiteral("无法连接到服务器。\n原因："))) << said.toStdString();
            if (!saved) {
                EXPECT_TRUE(overlay.toasts().contains(said)) << overlay.toasts().join(QLatin1Char(',')).toStdString();
            }
            EXPECT_EQ(shownButtons(page.get()), QStringList{failure->view()->text()});

            sandbox().setDown(sandbox::Server::Client, false);
            QTest::mouseClick(failure->view()->button(), Qt::LeftButton);
            // The saved bill read, the new one set up for editing.
            ASSERT_TRUE(waitFor([&] { return !failure->shown() && !state->loading && (saved || state->editable); }));
            if (saved) {
                EXPECT_EQ(rowText(state->dataItem, "code"), QString::fromLatin1(m.code));
            }
        }
    }
}
