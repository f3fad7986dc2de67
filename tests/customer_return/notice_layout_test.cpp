// The customer return notice editor's own screen, driven as a person would: on a tablet or desktop
// the tool block (its strip by the bill's state and the user's rights, the fields in three rows,
// the barcode bar on 条码输入, the status row under the grid, the 结算价/吊牌价 switch), the app bar
// keeping only 历史记录 or 复制到/新增; on a phone the fields as tiles and the footer with the
// totals and the bill's actions; and pictures of the notice at three widths.
#include "customer_return/return_screen_fixture.h"
#include "pages/client/bill/customer_return_notice/customer_return_notice_detail_page.h"
#include "utils/session/app_util.h"
#include "utils/util.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/bill_goods_grid_view.h"
#include "widgets/bill/bill_header_form.h"
#include "widgets/grid/data_grid_view.h"

#include <QAbstractButton>
#include <cstdlib>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QTextDocumentFragment>

using json = sandbox::json;

class NoticeLayoutTest : public ReturnScreenTest
{
protected:
    static std::unique_ptr<CustomerReturnNoticeDetailPage> open(const Row &args, int width)
    {
        return openAt<CustomerReturnNoticeDetailPage>(createCustomerReturnNoticeDetailPage(), QStringLiteral("/client_customer_return_notice_detail"),
                                                      args, width);
    }
    // A new notice (a customer from the route, the user's warehouse) or a saved one of the demo:
    // 1 is the draft TH0001, 2 the audited TH0002.
    static Row newNotice() { return Row::parse(R"({"customer_id": "1", "customer_name": "杭州衣尚服饰店"})"); }
    static Row saved(const char *id) { return Row::parse(QStringLiteral(R"({"id": "%1"})").arg(QLatin1String(id)).toStdString()); }

    static bool settled(CustomerReturnNoticeDetailPage *p, bool editable)
    {
        const BillCommonMixinEx *s = p->state();
        return !s->loading && s->editable == editable && !rowText(s->dataItem, "bill_date").isEmpty()
               && (s->id.isEmpty() || s->goods.lines().size() > 0);
    }
    // The visible buttons of the tool block's strip, left to right.
    static QStringList strip(CustomerReturnNoticeDetailPage *p)
    {
        QStringList texts;
        QWidget *tools = p->findChild<QWidget *>(QStringLiteral("billTools"));
        if (!tools || !tools->isVisible())
            return texts;
        for (int i = 0; i < tools->layout()->count(); ++i)
            if (auto *b = qobject_cast<QAbstractButton *>(tools->layout()->itemAt(i)->widget()); b && b->isVisible())
                texts << b->text();
        return texts;
    }
    // A footer figure as read on the screen (the figures are coloured rich text).
    static QString shown(const QLabel *label) { return QTextDocumentFragment::fromHtml(label->text()).toPlainText(); }

    // The visible buttons of the phone's footer, left to right.
    static QStringList footerButtons(CustomerReturnNoticeDetailPage *p)
    {
        QStringList texts;
        if (!p->footer()->isVisible())
            return texts;
        for (int i = 0; i < p->footer()->layout()->count(); ++i)
            if (auto *b = qobject_cast<QAbstractButton *>(p->footer()->layout()->itemAt(i)->widget()); b && b->isVisible())
                texts << b->text();
        return texts;
    }
    static QRect placeOf(CustomerReturnNoticeDetailPage *p, const char *key)
    {
        QWidget *w = p->headerControl(QString::fromLatin1(key));
        return w && w->isVisible() ? QRect(w->mapTo(p, QPoint(0, 0)), w->size()) : QRect();
    }
    static bool laidOut(CustomerReturnNoticeDetailPage *p)
    {
        QWidget *form = p->headerForm();
        if (p->state()->loading || form->height() < form->minimumSizeHint().height())
            return false;
        QWidget *cards = p->goodsCards();
        return !p->showsGoodsCards() || !cards || cards->height() >= cards->minimumSizeHint().height();
    }
    static void click(QAbstractButton *b)
    {
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

// One strip for tablets and desktops alike; its buttons follow the bill's state and the rights,
// and the app bar keeps only 历史记录 (new) or 复制到/新增 (viewed).
TEST_F(NoticeLayoutTest, TheToolBlockStripFollowsTheBillAndTheRights)
{
    struct Case {
        const char *name;
        int width;
        const char *perms; // nullptr: the demo's (an administrator); the rights cases come last
        const char *id;    // nullptr: a new notice
        bool edit;         // 编辑 tapped first
        QStringList strip;
        QStringList appBar;
    };
    const QStringList viewing{"编辑", "删除", "审核", "打印小票", "预览小票", "结算价"};
    const Case cases[] = {
        {"new on a tablet", 720, nullptr, nullptr, false, {"添加货品", "扫码添加", "条码输入", "批量修改", "取消", "保存"}, {"history"}},
        {"new on a desktop", 1200, nullptr, nullptr, false, {"添加货品", "扫码添加", "条码输入", "批量修改", "取消", "保存"}, {"history"}},
        {"viewed draft", 900, nullptr, "1", false, viewing, {"copy", "add"}},
        {"viewed draft, desktop", 1400, nullptr, "1", false, viewing, {"copy", "add"}},
        {"edited draft", 900, nullptr, "1", true, {"添加货品", "扫码添加", "条码输入", "批量修改", "刷新价格", "取消", "保存"}, {}},
        {"audited", 900, nullptr, "2", false, {"打印小票", "预览小票", "结算价"}, {"copy", "add"}},
        {"no set right", 900, R"({"isadmin": false, "del": true, "state1": true})", "1", false,
         {"删除", "审核", "打印小票", "预览小票", "结算价"}, {"copy"}},
        {"no price right", 900, R"({"isadmin": false, "set": true})", "1", true, {"添加货品", "扫码添加", "条码输入", "刷新价格", "取消", "保存"}, {}},
        {"new, no price right", 900, R"({"isadmin": false, "add": true})", nullptr, false, {"添加货品", "扫码添加", "条码输入", "取消", "保存"},
         {"history"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.perms)
            sandbox().setPerm("app_customer_return_notice_detail", json::parse(c.perms));
        auto page = open(c.id ? saved(c.id) : newNotice(), c.width);
        ASSERT_TRUE(waitFor([&] { return settled(page.get(), !c.id); }));
        if (c.edit) {
            ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) != nullptr; }));
            click(page->actionButton(QStringLiteral("edit")));
            ASSERT_TRUE(waitFor([&] { return settled(page.get(), true); }));
        }
        EXPECT_TRUE(page->showsToolBlock());
        EXPECT_TRUE(waitFor([&] { return strip(page.get()) == c.strip; })) << strip(page.get()).join(',').toStdString();
        EXPECT_EQ(page->actionKeys(), c.appBar);
        EXPECT_FALSE(page->footer()->isVisible());
        EXPECT_FALSE(page->printFooter()->isVisible());
        EXPECT_EQ(page->title(), "退货通知");
    }
}

// The fields stand in three rows: 收货仓库 and 退货客户, 销售员 and 退货方式, then 业务日期, 价格类型 and
// 备注信息 taking the rest; 制单人 and 单据编号 are the status row's, with the size switches and totals.
TEST_F(NoticeLayoutTest, TheFieldsStandInThreeRowsAndTheStatusRowUnderTheGrid)
{
    auto page = open(saved("2"), 1400);
    ASSERT_TRUE(waitFor([&] { return settled(page.get(), false); }));
    ASSERT_TRUE(waitFor([&] {
        auto *warehouse = qobject_cast<QAbstractButton *>(page->headerControl("warehouse_id"));
        return placeOf(page.get(), "remark").isValid() && warehouse && warehouse->text() == QStringLiteral("总仓");
    }));
    const QRect warehouse = placeOf(page.get(), "warehouse_id");
    const QRect customer = placeOf(page.get(), "customer_id");
    const QRect salesman = placeOf(page.get(), "salesman_id");
    const QRect returnMode = placeOf(page.get(), "return_mode_id");
    const QRect date = placeOf(page.get(), "bill_date");
    const QRect mode = placeOf(page.get(), "outbound_mode");
    const QRect remark = placeOf(page.get(), "remark");
    // One row: the boxes share their middle line (a text field is a little lower than a button).
    auto sameRow = [](const QRect &a, const QRect &b) { return std::abs(a.center().y() - b.center().y()) <= 3; };
    EXPECT_TRUE(sameRow(warehouse, customer));
    EXPECT_LT(warehouse.right(), customer.left());
    EXPECT_TRUE(sameRow(salesman, returnMode));
    EXPECT_GT(salesman.top(), warehouse.bottom());
    EXPECT_TRUE(sameRow(date, mode));
    EXPECT_TRUE(sameRow(date, remark));
    EXPECT_GT(date.top(), salesman.bottom());
    EXPECT_LT(mode.right(), remark.left());
    // The remark runs to the end of the row, as far as the customer above it.
    EXPECT_EQ(remark.right(), customer.right());
    EXPECT_FALSE(placeOf(page.get(), "cuser_name").isValid());
    EXPECT_FALSE(placeOf(page.get(), "code").isValid());
    // Above the grid, under the strip.
    QWidget *tools = page->findChild<QWidget *>(QStringLiteral("billTools"));
    ASSERT_NE(tools, nullptr);
    EXPECT_LT(tools->mapTo(page.get(), QPoint(0, 0)).y(), warehouse.top());
    EXPECT_LT(remark.bottom(), page->goodsGrid()->mapTo(page.get(), QPoint(0, 0)).y());
    EXPECT_EQ(qobject_cast<QAbstractButton *>(page->headerControl("warehouse_id"))->text(), "总仓");
    EXPECT_EQ(qobject_cast<QAbstractButton *>(page->headerControl("return_mode_id"))->text(), "质量退货");
    EXPECT_EQ(page->remarkInput()->text(), "换季退回");
    EXPECT_TRUE(page->remarkInput()->isReadOnly());

    // The status row: the number (a tap copies exactly it), the maker, the switches, the totals.
    ASSERT_TRUE(waitFor([&] { return page->billCodeButton()->isVisible(); }));
    EXPECT_EQ(page->billCodeButton()->text(), "单据编号: TH0002");
    EXPECT_EQ(page->makerLabel()->text(), "制单人: 周一鸣");
    EXPECT_GT(page->billCodeButton()->mapTo(page.get(), QPoint(0, 0)).y(), page->goodsGrid()->mapTo(page.get(), QPoint(0, 0)).y());
    const BillTotals t = page->state()->goods.totalDatas();
    EXPECT_EQ(page->totalsLabel()->text(),
              QStringLiteral("总数量: %1    总金额: %2").arg(t.quantity).arg(jsonText(Util::numValue(t.amount))));
    EXPECT_GT(t.quantity, 0);
    QGuiApplication::clipboard()->clear();
    click(page->billCodeButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "TH0002");
    EXPECT_TRUE(overlay.toasts().contains(QStringLiteral("复制成功")));
    // 尺码横排 turns on by itself on a wide window; 折叠尺码 shows only while it is on.
    ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
    EXPECT_TRUE(page->goodsGrid()->showsSizeColumns());
    EXPECT_TRUE(page->foldSizesSwitch()->isVisible());
    click(page->sizeColumnsSwitch());
    ASSERT_TRUE(waitFor([&] { return !page->foldSizesSwitch()->isVisible(); }));
    EXPECT_TRUE(page->sizeColumnsSwitch()->isVisible());
    EXPECT_FALSE(page->goodsGrid()->showsSizeColumns());
}

// A new notice has no goods: no number, maker, switches or totals under the grid, but 批量修改.
TEST_F(NoticeLayoutTest, ANewNoticeShowsNoStatusRow)
{
    auto page = open(newNotice(), 900);
    ASSERT_TRUE(waitFor([&] { return settled(page.get(), true) && !strip(page.get()).isEmpty(); }));
    // 尺码横排 is on, as on every wide notice, but a notice without goods shows no switches.
    ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
    EXPECT_FALSE(page->billCodeButton()->isVisible());
    EXPECT_FALSE(page->sizeColumnsSwitch()->isVisible());
    EXPECT_FALSE(page->foldSizesSwitch()->isVisible());
    EXPECT_FALSE(page->totalsLabel()->isVisible());
    // The fields are open to picking while editing, but for the number of a saved notice.
    EXPECT_TRUE(page->headerControl("customer_id")->isEnabled());
    EXPECT_FALSE(page->remarkInput()->isReadOnly());
    // 批量修改 is there before the first goods line and opens the price and discount choice.
    dialogs.script(DialogAnswer::cancel());
    click(page->toolButton(QStringLiteral("batchEditAll")));
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
    EXPECT_EQ(dialogs.calls().back().kind, "dropdown");
}

// A saved notice without goods: 结算价 still ends the strip, the status row shows only the number
// and the maker, and there is nothing to print.
TEST_F(NoticeLayoutTest, AViewedNoticeWithoutGoodsKeepsThePriceSwitch)
{
    sandbox().setRows("customer_return_notice", json::array({json{{"id", "5"}, {"code", "TH5"}, {"state", 0}, {"bill_date", "2026-12-02"},
                                                                   {"cuser_name", "林一"}, {"detail", json::array()}}}));
    auto page = open(saved("5"), 900);
    ASSERT_TRUE(waitFor([&] { return strip(page.get()) == QStringList({"编辑", "删除", "审核", "结算价"}); }))
        << strip(page.get()).join(',').toStdString();
    EXPECT_TRUE(page->billCodeButton()->isVisible());
    EXPECT_EQ(page->billCodeButton()->text(), "单据编号: TH5");
    EXPECT_FALSE(page->sizeColumnsSwitch()->isVisible());
    EXPECT_FALSE(page->totalsLabel()->isVisible());
    EXPECT_EQ(page->toolButton(QStringLiteral("print")), nullptr);
}

// On a tablet or desktop the barcode bar shows on 条码输入 and goes on a second tap; on a phone it
// shows whenever the notice is edited.
TEST_F(NoticeLayoutTest, TheBarcodeBarShowsOnRequestWhenWideAndAlwaysOnAPhone)
{
    auto wide = open(newNotice(), 900);
    ASSERT_TRUE(waitFor([&] { return settled(wide.get(), true) && wide->toolButton(QStringLiteral("barcode")); }));
    EXPECT_FALSE(wide->barcodeBar()->isVisible());
    click(wide->toolButton(QStringLiteral("barcode")));
    ASSERT_TRUE(waitFor([&] { return wide->barcodeBar()->isVisible(); }));
    // Under the app bar, above the strip.
    EXPECT_LT(wide->barcodeBar()->mapTo(wide.get(), QPoint(0, 0)).y(),
              wide->findChild<QWidget *>(QStringLiteral("billTools"))->mapTo(wide.get(), QPoint(0, 0)).y());
    click(wide->toolButton(QStringLiteral("barcode")));
    ASSERT_TRUE(waitFor([&] { return !wide->barcodeBar()->isVisible(); }));

    for (int width : {420, 719}) {
        SCOPED_TRACE(width);
        auto phone = open(newNotice(), width);
        ASSERT_TRUE(waitFor([&] { return settled(phone.get(), true); }));
        EXPECT_FALSE(phone->showsToolBlock());
        EXPECT_TRUE(waitFor([&] { return phone->barcodeBar()->isVisible(); }));
        EXPECT_EQ(phone->toolButton(QStringLiteral("barcode")), nullptr);
    }
}

// 结算价 names the prices shown; a tap shows the tag prices (吊牌价 and 吊牌额) and the label reads 吊牌价.
TEST_F(NoticeLayoutTest, ThePriceSwitchShowsTheTagPrices)
{
    auto page = open(saved("1"), 900);
    ASSERT_TRUE(waitFor([&] { return settled(page.get(), false) && page->toolButton(QStringLiteral("priceSwitch")); }));
    // One row per size, where the price stands in a column of its own.
    ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
    click(page->sizeColumnsSwitch());
    ASSERT_TRUE(waitFor([&] { return !page->goodsGrid()->showsSizeColumns(); }));
    auto columnOf = [&](const char *field) { return page->goodsGrid()->grid()->source()->columnIndexOf(QString::fromLatin1(field)); };
    EXPECT_GE(columnOf("price"), 0);
    EXPECT_LT(columnOf("unit_price"), 0);
    EXPECT_EQ(page->toolButton(QStringLiteral("priceSwitch"))->text(), "结算价");
    click(page->toolButton(QStringLiteral("priceSwitch")));
    ASSERT_TRUE(waitFor([&] {
        return page->toolButton(QStringLiteral("priceSwitch")) && page->toolButton(QStringLiteral("priceSwitch"))->text() == QStringLiteral("吊牌价")
               && columnOf("unit_price") >= 0;
    }));
    JsonListDataGridSource *source = page->goodsGrid()->grid()->source();
    EXPECT_LT(columnOf("price"), 0);
    EXPECT_EQ(source->getGridColumns()[columnOf("unit_price")].title, "吊牌价");
    const Row &first = page->state()->goods.lines().entryAt(0);
    EXPECT_EQ(source->cellText(0, columnOf("unit_price")), jsonText(Util::numValue(rowDecimal(first, "unit_price").toDouble()))) << first.dump();
    // And back.
    click(page->toolButton(QStringLiteral("priceSwitch")));
    ASSERT_TRUE(waitFor([&] { return columnOf("price") >= 0; }));
    EXPECT_EQ(page->toolButton(QStringLiteral("priceSwitch"))->text(), "结算价");
}

// A phone: the fields as tiles on cards and a footer with the totals and the bill's actions, shown
// only while the notice has goods lines; the app bar then keeps 复制到/新增.
TEST_F(NoticeLayoutTest, APhoneFooterCarriesTheTotalsAndTheBillsActions)
{
    auto page = open(saved("1"), 420);
    ASSERT_TRUE(waitFor([&] {
        return settled(page.get(), false) && page->footer()->isVisible() && page->actionKeys() == QStringList({"copy", "add"})
               && page->printFooter()->isVisible();
    })) << page->actionKeys().join(',').toStdString();
    EXPECT_FALSE(page->showsToolBlock());
    auto *form = qobject_cast<BillHeaderForm *>(page->headerForm());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->tiles());
    EXPECT_EQ(form->cardOf(QStringLiteral("customer_id")), 0);
    EXPECT_EQ(form->cardOf(QStringLiteral("return_mode_id")), 1);
    EXPECT_EQ(form->cardOf(QStringLiteral("remark")), 2);
    const BillTotals t = page->state()->goods.totalDatas();
    EXPECT_EQ(shown(page->footerQuantity()), QStringLiteral("数量: %1").arg(t.quantity));
    EXPECT_EQ(shown(page->footerAmount()), QStringLiteral("金额: ¥%1").arg(QString::number(t.amount, 'f', 2)));
    EXPECT_EQ(footerButtons(page.get()), (QStringList{"编辑", "删除", "审核"}));
    EXPECT_TRUE(waitFor([&] { return !page->totalsLabel()->isVisible(); }));
    EXPECT_LT(page->footer()->mapTo(page.get(), QPoint(0, 0)).y(), page->printFooter()->mapTo(page.get(), QPoint(0, 0)).y());

    click(page->actionButton(QStringLiteral("edit")));
    // Editing: the footer's buttons, nothing in the app bar, no receipt row.
    EXPECT_TRUE(waitFor([&] {
        return settled(page.get(), true) && footerButtons(page.get()) == QStringList({"刷新价格", "取消", "保存"})
               && page->actionKeys().isEmpty() && !page->printFooter()->isVisible();
    })) << footerButtons(page.get()).join(',').toStdString() << " | " << page->actionKeys().join(',').toStdString();
    // 刷新价格 asks first; declined, nothing is asked of the server.
    dialogs.script(DialogAnswer::cancel());
    click(page->footer()->findChild<QAbstractButton *>(QStringLiteral("footer_refreshPrice")));
    ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
    EXPECT_EQ(dialogs.calls().back().text, "刷新价格会更新当前价格，继续刷新？");
    EXPECT_TRUE(sandbox().requests("goods.prices").empty());

    // 保存 of the footer saves the draft and the notice is viewed again.
    sandbox().clearRequests();
    click(page->actionButton(QStringLiteral("save")));
    ASSERT_TRUE(waitFor([&] { return settled(page.get(), false) && !sandbox().requests("customer_return_notice.set").empty(); }));
    EXPECT_EQ(sandbox().requests("customer_return_notice.set")[0].jsonBody()["data"]["state"], 0);
    ASSERT_TRUE(waitFor([&] { return footerButtons(page.get()) == QStringList({"编辑", "删除", "审核"}); }));
}

TEST_F(NoticeLayoutTest, APhonesNewNoticeHasNoFooterUntilItHasGoods)
{
    auto page = open(newNotice(), 420);
    ASSERT_TRUE(waitFor([&] { return settled(page.get(), true); }));
    // Without the footer the app bar keeps 取消 and 保存, so a new notice can be left or tried.
    EXPECT_TRUE(waitFor([&] { return page->actionKeys() == QStringList({"history", "cancel", "save"}); }))
        << page->actionKeys().join(',').toStdString();
    EXPECT_FALSE(page->footer()->isVisible());
    // A scanned goods makes the footer with the totals.
    sandbox().setConfig("goods.get_by_barcode", json::parse(R"({"id": "9", "code": "LY25009", "name": "连帽卫衣", "price": 120,
        "unit_price": 239, "color_id": "1", "color_name": "黑色", "size_id": "M", "size_name": "M"})"));
    ASSERT_TRUE(waitFor([&] { return page->barcodeBar()->isVisible(); }));
    QTest::keyClicks(page->barcodeInput(), QStringLiteral("6900001"));
    QTest::keyClick(page->barcodeInput(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return page->footer()->isVisible(); })) << overlay.toasts().join(',').toStdString();
    EXPECT_EQ(shown(page->footerQuantity()), "数量: 1");
    EXPECT_EQ(shown(page->footerAmount()), "金额: ¥120.00");
    EXPECT_EQ(footerButtons(page.get()), (QStringList{"刷新价格", "取消", "保存"}));
    // ... which then leaves them to the footer.
    EXPECT_TRUE(waitFor([&] { return page->actionKeys() == QStringList({"history"}); })) << page->actionKeys().join(',').toStdString();
    EXPECT_EQ(page->actionButton(QStringLiteral("save")), page->footer()->findChild<QAbstractButton *>(QStringLiteral("footer_save")));
}

TEST_F(NoticeLayoutTest, PicturesOfTheNoticeAtThreeWidths)
{
    for (int width : {420, 900, 1400}) {
        for (const char *mode : {"new", "viewed", "edited"}) {
            SCOPED_TRACE(std::string(mode) + "@" + std::to_string(width));
            const QByteArray m(mode);
            auto page = open(m == "new" ? newNotice() : saved("1"), width);
            ASSERT_TRUE(waitFor([&] { return settled(page.get(), m == "new"); }));
            if (m == "edited") {
                ASSERT_TRUE(waitFor([&] { return page->actionButton(QStringLiteral("edit")) != nullptr; }));
                click(page->actionButton(QStringLiteral("edit")));
                ASSERT_TRUE(waitFor([&] { return settled(page.get(), true); }));
            }
            // A wide saved notice turns to sizes across by itself.
            if (width >= 720 && m != "new") {
                ASSERT_TRUE(waitFor([&] { return page->sizeColumnsSwitch()->isChecked(); }));
            }
            // Laid out: the fields and the goods cards as tall as they need.
            ASSERT_TRUE(waitFor([&] { return laidOut(page.get()); }));
            EXPECT_TRUE(grab(page.get(), QStringLiteral("notice_%1_%2").arg(QString::fromLatin1(mode)).arg(width)));
        }
    }
}
