// Tab in every new bill's editor of the demo, on the program's own window signed in over the demo
// data, each editor opened as a person opens it (its tile in 应用中心, or its list's 新增), at a
// phone's width, a tablet's and a desktop's: once round from the header's first field, Tab goes
// through the header's fields in reading order, then the goods (entry bars, tools, the lines, the
// page's own blocks), then the bill's actions; every stop on the way is whole in sight and shows
// the focus, and every action the app bar shows is among the stops (none folded away unseen).
#include "centre/app_centre_demo.h"
#include "common/focus_checks.h"

#include "widgets/bill/bill_goods_editor_page.h"
#include "widgets/page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

using accounttest::waitUntil;
using focuscheck::describe;

namespace {

struct Editor {
    const char *tile;
    const char *list;  // the list the tile opens, whose 新增 starts the bill; null: the tile opens the bill
    const char *route; // the editor's
    // The header's stops in reading order, narrow (420) and wide (900 and 1400, the same unless
    // given): each name after "header_".
    const char *narrowHeader;
    const char *wideHeader = nullptr;
};

// The demo's goods bills that a new bill can be started for.
const Editor kEditors[] = {
    {"店铺零售", nullptr, "/client_shop_retailsale_detail", "shop_id salesman_id bill_date remark"},
    {"店铺退货", nullptr, "/client_shop_return_detail", "shop_id warehouse_id bill_date remark"},
    {"店铺收货", nullptr, "/client_shop_receive_detail", "outbound_id shop_id warehouse_id bill_date salesman_id remark"},
    {"店铺采购收货", nullptr, "/client_shop_purchase_inbound_detail", "supplier_id shop_id bill_date remark"},
    {"店铺采购退货", nullptr, "/client_shop_purchase_outbound_return_detail", "supplier_id shop_id bill_date remark"},
    {"退货通知", nullptr, "/client_customer_return_notice_detail",
     "customer_id warehouse_id outbound_mode return_mode_id salesman_id bill_date remark",
     "warehouse_id customer_id salesman_id return_mode_id bill_date outbound_mode remark"},
    {"批发出货", "/client_sale_outbound_list", "/client_sale_outbound_detail",
     "distribute_id warehouse_id customer_id salesman_id freight_mode_id bill_date outbound_mode manual_code remark"},
    // The wide return's header carries its pay ways (t_0 …).
    {"批发退货", "/client_sale_inbound_return_list", "/client_sale_inbound_return_detail",
     "return_id customer_id warehouse_id outbound_mode return_mode_id salesman_id bill_date manual_code remark",
     "warehouse_id customer_id salesman_id return_mode_id t_0 t_1 t_2 t_3 t_4 t_5 bill_date outbound_mode manual_code remark"},
    {"公司退货", "/client_company_sale_inbound_return_list", "/client_company_sale_inbound_return_detail",
     "return_id customer_id warehouse_id outbound_mode return_mode_id salesman_id bill_date manual_code remark",
     "warehouse_id customer_id salesman_id return_mode_id t_0 t_1 t_2 t_3 t_4 t_5 bill_date outbound_mode manual_code remark"},
    {"采购收货", "/client_purchase_inbound_list", "/client_purchase_inbound_detail", "purchase_id supplier_id warehouse_id bill_date remark"},
    {"采购退货", "/client_purchase_outbound_return_list", "/client_purchase_outbound_return_detail", "supplier_id warehouse_id bill_date remark"},
    {"公司出货", "/client_company_sale_outbound_list", "/client_company_sale_outbound_detail",
     "distribute_id warehouse_id customer_id salesman_id freight_mode_id bill_date outbound_mode manual_code remark"},
    {"批发订单", "/client_order_list", "/client_order_detail", "customer_id order_type salesman_id bill_date remark"},
    {"配货单", "/client_sale_distribute_list", "/client_sale_distribute_detail",
     "order_id customer_id warehouse_id outbound_mode freight_mode_id salesman_id bill_date remark"},
    {"公司配货", "/client_company_sale_distribute_list", "/client_company_sale_distribute_detail",
     "order_id customer_id warehouse_id outbound_mode freight_mode_id salesman_id bill_date remark"},
    {"仓库盘点", "/client_warehouse_pdstock_list", "/client_warehouse_pdstock_detail", "warehouse_id pdtype pdtimes bill_date remark"},
    {"仓库调出单", "/client_warehouse_moveout_list", "/client_warehouse_moveout_detail",
     "out_warehouse_id in_warehouse_id outbound_mode freight_mode_id salesman_id bill_date remark",
     "out_warehouse_id in_warehouse_id salesman_id freight_mode_id bill_date outbound_mode remark"},
    {"门店调出", "/client_shop_moveout_list", "/client_shop_moveout_detail", "out_shop_id in_shop_id bill_date salesman_id remark"},
    {"店铺盘点", "/client_shop_pdstock_list", "/client_shop_pdstock_detail", "shop_id pdtype pdtimes bill_date remark"},
    {"采购订单(本月未审)", "/client_purchase_list", "/client_purchase_detail", "supplier_id bill_date manual_code remark"},
};

// The bill's actions as the demo window shows them. At a phone's width the app bar holds the back
// arrow of a page opened from 应用中心 beside the title, and folds what does not fit into 更多.
struct Actions {
    const char *route;
    bool narrow;
    const char *actions;
};
const Actions kActions[] = {
    {"/client_shop_retailsale_detail", true, "tool_pay appBarBack action_history action_cancel action_save"},
    {"/client_shop_retailsale_detail", false, "tool_cancel tool_save appBarBack action_history"},
    {"/client_sale_outbound_detail", true, "appBarBack kindDropDown action_cancel action_save action_receipt appBarOverflow"},
    {"/client_sale_outbound_detail", false, "appBarBack kindDropDown action_history action_cancel action_save action_refreshPrice action_receipt"},
    {"/client_shop_moveout_detail", true, "appBarBack action_history action_cancel action_save"},
    {"/client_shop_pdstock_detail", true, "appBarBack action_history action_cancel action_save"},
};

// The wide tool block's strip carries the bill's own actions beside its entry tools.
bool isStripAction(const QWidget *w)
{
    static const QStringList names{"tool_pay", "tool_cancel", "tool_save", "tool_edit", "tool_delete", "tool_audit", "tool_print", "tool_preview"};
    return names.contains(w->objectName());
}

QString names(const QList<QWidget *> &ws)
{
    QStringList out;
    for (const QWidget *w : ws)
        out << w->objectName();
    return out.join(QLatin1Char(' '));
}

} // namespace

class BillEditorTabTest : public AppCentreDemoTest
{
protected:
    // Opens the editor as a person does; null (after a failed expectation) when it did not open.
    BillGoodsEditorPage *openEditor(const Editor &e)
    {
        const QString route = QString::fromLatin1(e.route);
        if (!openTile(QString::fromUtf8(e.tile), QString::fromLatin1(e.list ? e.list : e.route)))
            return nullptr;
        if (e.list) {
            auto *list = qobject_cast<ListPage *>(app->currentPage());
            QToolButton *add = nullptr;
            if (!list || !waitUntil([&] {
                    add = list->findChild<QToolButton *>(QStringLiteral("listAdd"));
                    return !list->state()->isLoading() && add && add->isVisible();
                })) {
                ADD_FAILURE() << "the list offers no 新增";
                return nullptr;
            }
            accounttest::click(add);
            if (!waitUntil([&] { return app->currentRoute() == route; })) {
                ADD_FAILURE() << "新增 did not open " << e.route << ": " << app->currentRoute().toStdString();
                return nullptr;
            }
        }
        auto *editor = qobject_cast<BillGoodsEditorPage *>(app->currentPage());
        if (!editor || !waitUntil([&] { return !editor->state()->loading && !editor->rebuildPending() && editor->state()->editable; })) {
            ADD_FAILURE() << "the editor is not ready";
            return nullptr;
        }
        // A wide window turns the sizes across half a second after it opens.
        testsupport::spin(700);
        return editor;
    }

    void walkEditors(int width)
    {
        openDemoWindow(width, 800);
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
        const bool narrow = width < 720;
        for (const Editor &e : kEditors) {
            SCOPED_TRACE(std::string(e.tile) + " at " + std::to_string(width));
            BillGoodsEditorPage *editor = openEditor(e);
            if (!editor)
                continue;
            QWidget *header = editor->headerForm();
            ASSERT_TRUE(editor->isAncestorOf(QApplication::focusWidget()))
                << "the editor opens with the focus on " << describe(QApplication::focusWidget()).toStdString();

            // Once round from where the editor rests, each stop in sight and showing its focus.
            QList<QWidget *> stops;
            bool cameRound = false;
            for (int i = 0; i < 80 && !cameRound; ++i) {
                QWidget *focus = focuscheck::press(app.get(), Qt::Key_Tab);
                ASSERT_NE(focus, nullptr) << "the focus was lost after " << describe(stops).toStdString();
                cameRound = !stops.isEmpty() && focus == stops.first();
                if (cameRound)
                    break;
                ASSERT_FALSE(stops.contains(focus)) << "a loop: " << describe(stops).toStdString() << " > " << describe(focus).toStdString();
                ASSERT_TRUE(editor->isAncestorOf(focus)) << "Tab left the editor: " << describe(focus).toStdString();
                EXPECT_TRUE(focuscheck::inSight(focus)) << "out of sight: " << describe(focus).toStdString();
                EXPECT_TRUE(focuscheck::focusShows(focus)) << "the focus does not show on " << describe(focus).toStdString();
                stops << focus;
            }
            ASSERT_TRUE(cameRound) << "Tab never came round: " << describe(stops).toStdString();

            // From the header's first field: the header, the goods, the actions.
            const QStringList wanted = QString::fromLatin1(narrow || !e.wideHeader ? e.narrowHeader : e.wideHeader).split(QLatin1Char(' '));
            qsizetype start = -1;
            for (qsizetype i = 0; i < stops.size() && start < 0; ++i)
                if (stops[i]->objectName() == QStringLiteral("header_") + wanted.first())
                    start = i;
            ASSERT_GE(start, 0) << "no " << wanted.first().toStdString() << " in " << describe(stops).toStdString();
            const QList<QWidget *> from = stops.mid(start) + stops.mid(0, start);
            const std::string round = describe(from).toStdString();
            QStringList headerStops;
            qsizetype at = 0;
            for (; at < from.size() && header->isAncestorOf(from[at]); ++at)
                headerStops << from[at]->objectName().mid(7);
            EXPECT_EQ(headerStops.join(QLatin1Char(' ')).toStdString(), wanted.join(QLatin1Char(' ')).toStdString()) << round;
            const auto isAction = [&](QWidget *w) { return editor->appBar()->isAncestorOf(w) || isStripAction(w); };
            QList<QWidget *> goods, actions;
            for (; at < from.size() && !isAction(from[at]); ++at)
                goods << from[at];
            for (; at < from.size(); ++at)
                actions << from[at];
            for (QWidget *w : std::as_const(actions))
                EXPECT_TRUE(isAction(w)) << "after the actions: " << describe(w).toStdString() << " in " << round;
            for (QWidget *w : std::as_const(goods))
                EXPECT_FALSE(header->isAncestorOf(w)) << "a header field among the goods: " << describe(w).toStdString() << " in " << round;
            // The goods hold the entry of the lines: the cards' 添加货品 or the goods grid.
            EXPECT_TRUE(names(goods).contains(QStringLiteral("cardsAddGoods")) || names(goods).contains(QStringLiteral("gridMiddle"))) << round;
            EXPECT_FALSE(actions.isEmpty()) << round;

            // Every control the app bar shows is a stop.
            for (QWidget *w : editor->appBar()->findChildren<QWidget *>()) {
                const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w);
                if (control && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                    EXPECT_TRUE(actions.contains(w)) << "the app bar shows " << describe(w).toStdString() << ", Tab skips it: " << round;
                }
            }
            for (const Actions &a : kActions)
                if (qstrcmp(a.route, e.route) == 0 && a.narrow == narrow) {
                    EXPECT_EQ(names(actions).toStdString(), a.actions) << round;
                }
            testsupport::saveScreenshot(app.get(), QStringLiteral("bill_editor_tab_%1_%2").arg(QString::fromLatin1(e.route).mid(8)).arg(width));
        }
        app.reset();
    }
};

TEST_F(BillEditorTabTest, AtAPhonesWidthTabGoesThroughTheHeaderThenTheGoodsThenTheActionsInSight) { walkEditors(420); }

TEST_F(BillEditorTabTest, AtATabletsWidthTabGoesThroughTheHeaderThenTheGoodsThenTheActionsInSight) { walkEditors(900); }

TEST_F(BillEditorTabTest, AtADesktopsWidthTabGoesThroughTheHeaderThenTheGoodsThenTheActionsInSight) { walkEditors(1400); }
