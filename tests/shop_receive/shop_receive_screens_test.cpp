// Pictures of the shop receipt screens at three widths: the editor new, edited and viewed (cards
// when narrow, both grids when wide), the difference dialog, the list and the filter page.
#include "shop_receive_fixture.h"

#include "datasource/json_list_data_grid_source.h"
#include "widgets/bill/source_difference_grid.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QCheckBox>

using testsupport::saveScreenshot;

namespace {

// Pictures every base dialog's grid before answering it, and keeps its header and sum row.
class PictureDialogs : public RecordingDialogs
{
public:
    QString name;
    QStringList headers;
    QStringList sums;
    int rows = 0;

    // Takes its picture and notes first and then hands the dialog to RecordingDialogs, so scripted
    // answers and calls() work as usual.
    QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title, BaseDialogOptions options) override
    {
        if (content.view) {
            // content.view is a factory, so this is a view built for the picture; it is deleted at
            // the end of the block, before the answer is awaited.
            std::unique_ptr<QObject> view(content.view());
            // A view of another kind is dropped without a picture, and the fields keep what the
            // last difference grid left.
            if (auto *grid = dynamic_cast<SourceDifferenceGrid *>(view.get())) {
                JsonListDataGridSource *src = grid->source();
                rows = src->gridRowCount();
                // The loop appends, so a second dialog would otherwise double the list.
                headers.clear();
                for (int c = 0; c < src->columnCount(); ++c)
                    headers << src->headerData(c, Qt::Horizontal).toString();
                // The receipt's quantity comes first, the outbound bill's second.
                sums = {src->summaryText({QStringLiteral("quantity"), QStringLiteral("quantity")}),
                        src->summaryText({QStringLiteral("d_quantity"), QStringLiteral("d_quantity")})};
                grid->setWindowTitle(title);
                grid->show();
                // Lets the event loop run so that the grid is laid out and painted before it is
                // saved.
                testsupport::spin(50);
                saveScreenshot(grid, name);
            }
        }
        // The arguments are moved away here, so any use of them, such as the window title above,
        // must come earlier.
        co_return co_await RecordingDialogs::showBaseDialog(std::move(content), std::move(okText), std::move(title), std::move(options));
    }
};

} // namespace

// Equal totals must not hide differing lines. With black M set to 5 the receipt holds 5 pieces and
// so does XS0011, yet two lines differ: black M 5 against 3, and white L none against 2. Hence two
// rows under sums of 5 and 5.
TEST_F(ShopReceiveTest, TheDifferenceDialogShowsItsGrid)
{
    // Declared before the page, so it is destroyed after it.
    PictureDialogs pictures;
    pictures.name = QStringLiteral("shop_receive_difference_dialog");
    // Cancel refuses the save, which is why the page is expected to be still editable at the end.
    pictures.script(DialogAnswer::cancel());
    auto page = openPage(Row::parse(R"({"id": "1"})"), 500);
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
    // Waits out the one-second window between bill actions; a click inside it would be ignored.
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
    // Editing brings in the outbound bill's lines; they must be there before the quantity is
    // changed and compared.
    ASSERT_TRUE(waitFor([&] { return !rowValue(receive(page.get())->outbound->sourceData, "detail").is_null(); }));
    page->state()->goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("M"), 5);
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !pictures.calls().empty(); }));
    EXPECT_EQ(pictures.calls()[0].title, "店铺收货明细和仓库出货明细不一致");
    EXPECT_EQ(pictures.rows, 2);
    EXPECT_EQ(pictures.headers, (QStringList{"", "货号", "颜色", "尺码", "收货", "出货"}));
    EXPECT_EQ(pictures.sums, (QStringList{"5", "5"}));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->isBusy(); }));
}

// 500 lies below the limit of 720 and gives cards, while 1000 and 1400 give the grid, which is
// pictured both with sizes across and with a row per size.
TEST_F(ShopReceiveTest, ScreensAtThreeWidths)
{
    for (int width : {500, 1000, 1400}) {
        const QString w = QString::number(width);
        sandbox().setOption("shop_receive_relate_mode", "relate_outbound");
        // Every width starts from the same stored receipts.
        loadReceipts();
        auto viewed = openPage(Row::parse(R"({"id": "1"})"), width);
        ASSERT_TRUE(waitFor([&] { return ready(viewed.get()) && viewed->actionButton("edit") != nullptr; }));
        EXPECT_EQ(viewed->showsGoodsCards(), width < 720) << width;
        // The bill's outbound number shows on a viewed bill.
        ASSERT_TRUE(waitFor([&] {
            QWidget *f = viewed->headerControl(QStringLiteral("outbound_id"));
            return f != nullptr && f->isVisible();
        }));
        if (width >= 720) {
            // A saved bill on a wide window turns to sizes as columns after half a second.
            ASSERT_TRUE(waitFor([&] { return viewed->sizeColumnsSwitch()->isChecked(); })) << width;
            saveScreenshot(viewed.get(), QStringLiteral("shop_receive_viewed_across_") + w);
            // Switches back to a row per size, so that the next picture shows the other grid.
            viewed->sizeColumnsSwitch()->click();
            ASSERT_TRUE(waitFor([&] { return !viewed->sizeColumnsSwitch()->isChecked(); }));
        }
        saveScreenshot(viewed.get(), QStringLiteral("shop_receive_viewed_") + w);
        testsupport::spin(1100); // past the window after the last bill action
        QTest::mouseClick(viewed->actionButton("edit"), Qt::LeftButton);
        // The save button alone is not enough: the picture should also be taken with the outbound
        // bill's lines read.
        ASSERT_TRUE(waitFor([&] { return viewed->actionButton("save") != nullptr
                                         && !rowValue(receive(viewed.get())->outbound->sourceData, "detail").is_null(); }));
        saveScreenshot(viewed.get(), QStringLiteral("shop_receive_edited_") + w);

        testsupport::spin(1100);
        auto fresh = openPage(Row::object(), width);
        // Whether the outbound choice is offered depends on the relate mode, so the control is
        // looked for only once that has been read.
        ASSERT_TRUE(waitFor([&] { return fresh->state()->editable && receive(fresh.get())->outbound->relateModeRead; }));
        ASSERT_TRUE(waitFor([&] {
            QWidget *f = fresh->headerControl(QStringLiteral("outbound_id"));
            return f != nullptr && f->isVisible();
        }));
        EXPECT_FALSE(fresh->sizeColumnsSwitch()->isChecked()) << "a new bill keeps one row per size";
        saveScreenshot(fresh.get(), QStringLiteral("shop_receive_new_") + w);
        testsupport::spin(1100);

        auto list = std::make_unique<ListPage>(new BillListPageState(shopReceiveListDecl()));
        list->setRoute(QStringLiteral("/client_shop_receive_list"), Row::parse(R"({"state": "^#_all_#^", "date_type": ""})"));
        list->resize(width, 700);
        list->show();
        list->onReady();
        ASSERT_TRUE(waitFor([&] { return !list->state()->isLoading() && list->state()->rowCount() == 2; }));
        saveScreenshot(list.get(), QStringLiteral("shop_receive_list_") + w);
        auto filter = std::make_unique<FilterPage>(new BillFilterPageState(shopReceiveFilterDecl()));
        filter->setRoute(QStringLiteral("/client_shop_receive_filter"), Row::parse(R"({"dataItem": {"shop_id": "1", "shop_name": "解放路店"}})"));
        filter->resize(width, 700);
        filter->show();
        filter->onReady();
        ASSERT_TRUE(waitFor([&] { return filter->okButton() != nullptr && filter->okButton()->isVisible(); }));
        saveScreenshot(filter.get(), QStringLiteral("shop_receive_filter_") + w);
    }
}
