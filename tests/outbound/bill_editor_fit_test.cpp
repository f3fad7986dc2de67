// Every goods bill editor fits its window at the widths a person uses (a phone-narrow 420, 900 and
// a 1400 x 900 desk), as a new bill: the page asks for no more width than the
// window has (a wider page widened the window past the screen's edge), and on a desk the goods
// lines get the room, not the header and payment fields above them.
#include "app/routes/register_pages.h"
#include "common/bill_editor_test_helpers.h"
#include "pages/routes/route_table.h"
#include "widgets/bill/bill_goods_editor_page.h"

#include <QFrame>
#include <QTest>

namespace {

class BillEditorFitTest : public BillEditorTest
{
protected:
    void SetUp() override
    {
        startSignedIn();
        registerAllPages();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1",
            "default_warehouse_name": "总仓", "default_shop_id": "1", "default_shop_name": "旗舰店"})");
    }
};

struct EditorRoute {
    const char *route;
    const char *node;
};

const EditorRoute kEditors[] = {
    {"/client_sale_outbound_detail", "app_sale_outbound_detail"},
    {"/client_company_sale_outbound_detail", "app_company_sale_outbound_detail"},
    {"/client_sale_inbound_return_detail", "app_sale_inbound_return_detail"},
    {"/client_sale_distribute_detail", "app_sale_distribute_detail"},
    {"/client_customer_return_notice_detail", "app_customer_return_notice_detail"},
    {"/client_order_detail", "app_order_detail"},
    {"/client_purchase_detail", "app_purchase_detail"},
    {"/client_purchase_inbound_detail", "app_purchase_inbound_detail"},
    {"/client_warehouse_moveout_detail", "app_warehouse_moveout_detail"},
    {"/client_warehouse_pdstock_detail", "app_warehouse_pdstock_detail"},
    {"/client_shop_pdstock_detail", "app_shop_pdstock_detail"},
    {"/client_shop_retailsale_detail", "app_shop_retailsale"},
    {"/client_shop_return_detail", "app_shop_return"},
    {"/client_shop_moveout_detail", "app_shop_moveout"},
    {"/client_shop_purchase_inbound_detail", "app_shop_purchase_inbound"},
};

} // namespace

TEST_F(BillEditorFitTest, EveryEditorFitsItsWindowAndGivesTheLinesTheRoom)
{
    struct Size {
        int width;
        int height;
    };
    const Size sizes[] = {{420, 800}, {900, 700}, {1400, 900}};
    for (const EditorRoute &e : kEditors) {
        grantAll(e.node);
        for (const Size &size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3").arg(QLatin1String(e.route)).arg(size.width).arg(size.height).toStdString());
            Util::debounceReset();
            QWidget window;
            window.resize(size.width, size.height);
            auto *page = qobject_cast<BillGoodsEditorPage *>(routes::buildPageForRoute(QString::fromLatin1(e.route)));
            ASSERT_NE(page, nullptr);
            page->setParent(&window);
            page->setGeometry(window.rect());
            page->setRoute(QString::fromLatin1(e.route), Row::object());
            window.show();
            page->onReady();
            ASSERT_TRUE(waitFor([&] { return !page->state()->loading && page->state()->editable; }));
            testsupport::spin(30);
            page->rebuildNow();
            QCoreApplication::processEvents();
            EXPECT_LE(page->minimumSizeHint().width(), size.width) << "the page widens its window";
            EXPECT_LE(page->minimumSize().width(), size.width);
            // On a desk the lines get at least half of the page.
            if (size.width >= 1400 && !page->showsGoodsCards()) {
                const QWidget *box = page->findChild<QFrame *>(QStringLiteral("billGoodsBox"));
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->isVisible());
                EXPECT_GE(box->height(), page->height() / 2) << "the goods box is " << box->height() << " px of " << page->height();
            }
        }
    }
}
