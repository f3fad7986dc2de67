// The bill lists whose grid rows take the colours of their state code: each row of the outbound,
// return and return-notice lists (plain and company) is painted in the colours the server's
// options give the row state its "state_code" names, whatever its audit state; a row without one
// keeps the grid's own; the legend shows the list's states in those colours.
#include "common/route_screen_fixture.h"
#include "mixins/list_page_state_mixin.h"
#include "utils/theme/color_util.h"
#include "widgets/list/list_grid.h"
#include "widgets/list/list_page.h"

#include <QLabel>

using json = sandbox::json;

namespace {

// The options' colours, one background per row state (the text colours alike, darker).
struct StateColour {
    const char *state;
    QRgb bg;
    QRgb text;
};
const StateColour kColours[] = {
    {"draft", 0xFFFFF3E0, 0xFFE65100},       {"finished", 0xFFE8F5E9, 0xFF2E7D32},
    {"unprinted", 0xFFE0F7FA, 0xFF006064},   {"debt_printed", 0xFFFCE4EC, 0xFF880E4F},
    {"debt_unprinted", 0xFFFFEBEE, 0xFFB71C1C}, {"canceled", 0xFFEEEEEE, 0xFF616161},
};

// Six bills, one per row state and one an audited bill the server names no state for.
const char *const kRows = R"({"extra": {"columns": [{"field": "code", "title": "单据编号"}, {"field": "customer_name", "title": "客户"},
        {"field": "amount", "title": "金额"}], "fixedLeftColumns": 1, "showSn": false},
    "rows": [
    {"id": "1", "code": "B1", "state": 0, "bill_date": "2026-12-15", "customer_name": "杭州衣尚服饰店", "amount": 100, "state_code": "draft"},
    {"id": "2", "code": "B2", "state": 1, "finished": true, "bill_date": "2026-12-14", "customer_name": "宁波潮流前线", "amount": 100,
     "received_money": 100, "paid_money": 100, "state_code": "finished"},
    {"id": "3", "code": "B3", "state": 1, "bill_date": "2026-12-13", "customer_name": "杭州衣尚服饰店", "amount": 50,
     "received_money": 50, "paid_money": 50, "state_code": "unprinted"},
    {"id": "4", "code": "B4", "state": 1, "printed": true, "bill_date": "2026-12-12", "customer_name": "宁波潮流前线", "amount": 100,
     "received_money": 40, "paid_money": 40, "state_code": "debt_printed"},
    {"id": "5", "code": "B5", "state": 1, "bill_date": "2026-12-11", "customer_name": "杭州衣尚服饰店", "amount": 100,
     "received_money": 0, "paid_money": 0, "state_code": "debt_unprinted"},
    {"id": "6", "code": "B6", "state": 1, "printed": true, "bill_date": "2026-12-10", "customer_name": "宁波潮流前线", "amount": 80,
     "received_money": 80, "paid_money": 80, "state_code": ""}]})";

struct ColouredList {
    const char *route;
    const char *entity;
    QStringList legend; // the legend's texts, in order
};

const QStringList kBillLegend = {QStringLiteral("草稿"), QStringLiteral("已完成"), QStringLiteral("未打印"),
                                 QStringLiteral("欠款已打印"), QStringLiteral("欠款未打印")};

class BillListRowColoursTest : public RouteScreenTest
{
protected:
    void SetUp() override
    {
        signInWithPages(R"({"id": "9", "name": "林一"})");
        ColorUtil::clearStateColors();
        for (const StateColour &c : kColours) {
            sandbox().setOption(std::string("row_color-bg_") + c.state, QColor(c.bg).name().toStdString());
            sandbox().setOption(std::string("row_color-text_") + c.state, QColor(c.text).name().toStdString());
        }
    }
    void TearDown() override
    {
        ColorUtil::clearStateColors();
        RouteScreenTest::TearDown();
    }

    // The background the grid paints in a row's 客户 cell, away from its text.
    static QRgb rowBackground(ListPage *page, int row)
    {
        ListGrid *grid = page->grid();
        const QRect cell = grid->cellRect(row, 1);
        const QImage shot = grid->grab().toImage();
        return shot.pixelColor(QPoint(cell.right() - 4, cell.top() + 4) * grid->devicePixelRatioF()).rgb();
    }
};

} // namespace

TEST_F(BillListRowColoursTest, EachRowTakesTheColoursOfItsStateCodeAndTheLegendShowsTheListsStates)
{
    const ColouredList lists[] = {
        {"/client_sale_outbound_list", "sale_outbound", kBillLegend},
        {"/client_company_sale_outbound_list", "company_sale_outbound", kBillLegend},
        {"/client_sale_inbound_return_list", "sale_inbound_return", kBillLegend},
        {"/client_company_sale_inbound_return_list", "company_sale_inbound_return", kBillLegend},
        {"/client_customer_return_notice_list", "customer_return_notice", {QStringLiteral("草稿")}},
    };
    for (const ColouredList &l : lists) {
        SCOPED_TRACE(l.route);
        ASSERT_TRUE(sandbox().loadEntity(l.entity, json::parse(kRows)));
        // Every bill: no date span, every state.
        Row args = Row::object();
        args["date_type"] = "";
        args["state"] = ListPageStateMixin::allId;
        auto page = openRoute<ListPage>(l.route, args, 1280, 760);
        ASSERT_TRUE(waitFor([&] {
            return !page->state()->isLoading() && page->state()->rowCount() == 6 && page->footerCountLabel()
                && page->footerCountLabel()->isVisible();
        }));
        ASSERT_EQ(page->shownBody(), ListPage::Body::Grid);
        EXPECT_EQ(page->footerCountLabel()->text(), QStringLiteral("共6条记录"));
        // The colours are read once the page has started; the grid repaints with them.
        const QRgb draftBg = kColours[0].bg;
        ASSERT_TRUE(waitFor([&] { return rowBackground(page.get(), 0) == draftBg; })) << QColor(rowBackground(page.get(), 0)).name().toStdString();
        for (int i = 0; i < 5; ++i) {
            const StateColour &c = kColours[i];
            EXPECT_EQ(rowText(page->state()->datas()[size_t(i)], "state_code"), QString::fromLatin1(c.state));
            EXPECT_EQ(QColor(rowBackground(page.get(), i)).name(), QColor(c.bg).name()) << c.state;
            EXPECT_EQ(page->state()->tableRowTextColor(i).value_or(QColor()).name(), QColor(c.text).name()) << c.state;
        }
        // The audited bill without a state code: the grid's own colours.
        const QRgb plain = rowBackground(page.get(), 5);
        for (const StateColour &c : kColours)
            EXPECT_NE(QColor(plain).name(), QColor(c.bg).name()) << c.state;
        EXPECT_FALSE(page->state()->tableRowTextColor(5).has_value());

        QStringList legend;
        for (QLabel *chip : page->legendChips()) {
            legend << chip->text();
            EXPECT_TRUE(chip->isVisible()) << chip->text().toStdString();
        }
        EXPECT_EQ(legend, l.legend);
        for (QLabel *chip : page->legendChips()) {
            const QImage shot = chip->grab().toImage();
            const QColor bg = shot.pixelColor(QPoint(3, chip->height() / 2) * chip->devicePixelRatioF());
            bool stated = false;
            for (const StateColour &c : kColours)
                stated = stated || bg.name() == QColor(c.bg).name();
            EXPECT_TRUE(stated) << chip->text().toStdString() << " " << bg.name().toStdString();
        }
        testsupport::saveScreenshot(page.get(), QStringLiteral("row_colours_") + QString::fromLatin1(l.entity));
    }
}
