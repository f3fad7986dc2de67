// Pictures of the shop transfer screens at three widths: both editors new, edited and viewed (the
// goods as cards when narrow, the move-in with its move-out number), the lists and the filters;
// the remark's 200 characters on every layout.
#include "shop_move_fixture.h"

#include "datasource/json_list_data_grid_source.h"
#include "widgets/bill/bill_goods_card_list.h"
#include "widgets/bill/source_difference_grid.h"
#include "widgets/list/filter_page.h"
#include "widgets/list/list_page.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>

using testsupport::saveScreenshot;

namespace {

// Pictures every base dialog's view before answering it, and keeps its grid's texts.
class PictureDialogs : public RecordingDialogs
{
public:
    QString name;
    QStringList headers;
    QStringList lastRow;
    int rows = 0;

    QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title, BaseDialogOptions options) override
    {
        if (content.view) {
            std::unique_ptr<QObject> view(content.view());
            if (auto *grid = dynamic_cast<SourceDifferenceGrid *>(view.get())) {
                // The differing rows and the tinted sum row under them.
                JsonListDataGridSource *src = grid->source();
                rows = src->gridRowCount() + 1;
                headers.clear();
                lastRow.clear();
                for (int c = 0; c < src->columnCount(); ++c)
                    headers << src->headerData(c, Qt::Horizontal).toString();
                lastRow << QString() << QStringLiteral("合计") << QString() << QString()
                        << src->summaryText({QStringLiteral("quantity"), QStringLiteral("quantity")})
                        << src->summaryText({QStringLiteral("d_quantity"), QStringLiteral("d_quantity")});
                grid->setWindowTitle(title);
                grid->show();
                testsupport::spin(50);
                saveScreenshot(grid, name);
            }
        }
        co_return co_await RecordingDialogs::showBaseDialog(std::move(content), std::move(okText), std::move(title), std::move(options));
    }
};

} // namespace

TEST_F(ShopMoveTest, ScreensAtThreeWidths)
{
    for (int width : {500, 1000, 1400}) {
        const QString w = QString::number(width);
        for (bool in : {true, false}) {
            const QString kind = in ? QStringLiteral("shop_movein") : QStringLiteral("shop_moveout");
            // The move-in DR0001 and the move-out draft DC0002.
            auto viewed = openPage(in, Row::parse(in ? R"({"id": "1"})" : R"({"id": "2"})"), width);
            ASSERT_TRUE(waitFor([&] { return viewed->actionButton("edit") != nullptr || viewed->state()->dataItem.contains("code"); }));
            ASSERT_TRUE(waitFor([&] { return ready(viewed.get()); }));
            testsupport::spin(100);
            EXPECT_EQ(viewed->showsGoodsCards(), width < 720) << width;
            // A saved bill on a wide window turns to sizes as columns after half a second.
            if (width >= 720) {
                EXPECT_TRUE(waitFor([&] { return viewed->sizeColumnsSwitch()->isChecked(); })) << width;
            } else {
                testsupport::spin(600);
                EXPECT_FALSE(viewed->sizeColumnsSwitch()->isChecked());
            }
            if (in) {
                // The bill's move-out number shows whatever the relate mode.
                ASSERT_NE(viewed->headerControl(QStringLiteral("moveout_id")), nullptr);
                EXPECT_TRUE(viewed->headerControl(QStringLiteral("moveout_id"))->isVisible());
            }
            saveScreenshot(viewed.get(), kind + QStringLiteral("_viewed_") + w);
            if (viewed->actionButton("edit")) {
                QTest::mouseClick(viewed->actionButton("edit"), Qt::LeftButton);
                ASSERT_TRUE(waitFor([&] { return viewed->actionButton("save") != nullptr; }));
                testsupport::spin(100);
                saveScreenshot(viewed.get(), kind + QStringLiteral("_edited_") + w);
            }
            testsupport::spin(1100); // past the window after the last bill action
            auto fresh = openPage(in, Row::parse(R"({"in_shop_id": "2", "in_shop_name": "湖滨银泰店"})"), width);
            ASSERT_TRUE(waitFor([&] { return fresh->state()->editable; }));
            testsupport::spin(600);
            EXPECT_FALSE(fresh->sizeColumnsSwitch()->isChecked()) << "a new bill keeps one row per size";
            saveScreenshot(fresh.get(), kind + QStringLiteral("_new_") + w);
            testsupport::spin(1100);
        }
        for (bool in : {true, false}) {
            auto list = std::make_unique<ListPage>(new BillListPageState(in ? shopMoveinListDecl() : shopMoveoutListDecl()));
            list->setRoute(QStringLiteral("/client_shop_move_list_screens"), Row::parse(R"({"state": "^#_all_#^", "date_type": ""})"));
            list->resize(width, 700);
            list->show();
            list->onReady();
            waitFor([&] { return !list->state()->isLoading(); });
            testsupport::spin(100);
            EXPECT_FALSE(list->state()->datas().empty());
            saveScreenshot(list.get(), (in ? QStringLiteral("shop_movein_list_") : QStringLiteral("shop_moveout_list_")) + w);
            auto filter = std::make_unique<FilterPage>(new BillFilterPageState(shopMoveFilterDecl(in)));
            filter->resize(width, 700);
            filter->show();
            filter->onReady();
            testsupport::spin(50);
            saveScreenshot(filter.get(), (in ? QStringLiteral("shop_movein_filter_") : QStringLiteral("shop_moveout_filter_")) + w);
        }
    }
}

TEST_F(ShopMoveTest, TheDifferenceDialogAndANarrowPageWidened)
{
    PictureDialogs pictures;
    pictures.name = QStringLiteral("shop_movein_difference_dialog");
    pictures.script(DialogAnswer::cancel());
    auto page = openPage(true, Row::parse(R"({"id": "1"})"), 500);
    ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !rowValue(movein(page.get())->moveout->sourceData, "detail").is_null(); }));
    page->state()->goods.lines().setQuantity(QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("M"), 5);
    testsupport::spin(1100);
    QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !pictures.calls().empty(); }));
    EXPECT_EQ(pictures.calls()[0].title, "店铺调入明细和店铺调出明细不一致");
    // The two differing rows and the sum row: 5 + 0 taken in, 3 + 2 sent.
    EXPECT_EQ(pictures.rows, 3);
    EXPECT_EQ(pictures.headers, (QStringList{"", "货号", "颜色", "尺码", "调入", "调出"}));
    EXPECT_EQ(pictures.lastRow, (QStringList{"", "合计", "", "", "5", "5"}));
    ASSERT_TRUE(waitFor([&] { return page->state()->editable && !page->state()->isBusy(); }));

    // Opened narrow, then widened: the header keeps its fields on screen, laid out at the new width.
    page->resize(1400, 700);
    testsupport::spin(200);
    for (const char *key : {"out_shop_id", "in_shop_id", "moveout_id", "salesman_id"}) {
        QWidget *field = page->headerControl(QString::fromLatin1(key));
        ASSERT_NE(field, nullptr) << key;
        EXPECT_TRUE(field->isVisible()) << key;
        EXPECT_GT(field->height(), 0) << key;
    }
    EXPECT_FALSE(page->showsGoodsCards());
    saveScreenshot(page.get(), QStringLiteral("shop_movein_widened_1400"));
}

// The remark of both transfers takes at most 200 characters, on a phone's card and in a wide window's
// tool block alike; what was typed past them is not taken, and the save sends the 200.
TEST_F(ShopMoveTest, TheRemarkTakesAtMost200CharactersOnEveryLayout)
{
    const QString typed = QString(210, QChar(u'货'));
    for (const bool in : {false, true})
        for (const int width : {500, 1400}) {
            SCOPED_TRACE(std::string(in ? "move-in " : "move-out ") + std::to_string(width));
            if (in)
                loadMoveins();
            // The move-out draft DC0002 and the move-in draft DR0001.
            auto page = openPage(in, Row::parse(in ? R"({"id": "1"})" : R"({"id": "2"})"), width);
            ASSERT_TRUE(waitFor([&] { return ready(page.get()) && page->actionButton("edit") != nullptr; }));
            Util::debounceReset();
            QTest::mouseClick(page->actionButton("edit"), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return page->state()->editable && page->remarkInput() && !page->remarkInput()->isReadOnly(); }));
            QLineEdit *remark = page->remarkInput();
            remark->setFocus();
            remark->selectAll();
            uitest::typeText(remark, typed);
            EXPECT_EQ(remark->text().size(), 200);
            EXPECT_EQ(rowText(page->state()->dataItem, "remark").size(), 200);
            sandbox().clearRequests();
            for (int i = 0; i < 2; ++i)
                dialogs.script(DialogAnswer::okay());
            Util::debounceReset();
            QTest::mouseClick(page->actionButton("save"), Qt::LeftButton);
            const std::string method = in ? "shop_movein.set" : "shop_moveout.set";
            ASSERT_TRUE(waitFor([&] { return !sandbox().requests(method).empty(); }));
            EXPECT_EQ(QString::fromStdString(sandbox().requests(method)[0].jsonBody()["data"]["remark"].get<std::string>()).size(), 200);
            ASSERT_TRUE(waitFor([&] { return !page->state()->editable && !page->state()->loading; }));
        }
}
