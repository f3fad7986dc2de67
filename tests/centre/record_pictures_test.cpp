// The pictures of the record pages go up under each record's own name ("货品头像", "客户头像" ...),
// picked and saved as a person does, over the demo data.
#include "centre/centre_fixture.h"

#include "app/routes/register_pages.h"
#include "pages/client/goods/goods/goods_detail_page.h"
#include "pages/client/goods/goods_picture/goods_picture_list_page.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/list_page.h"
#include "widgets/views/picture_views.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using accounttest::click;
using accounttest::waitUntil;

namespace {

// A press and release near the top of a picture (a caption strip may lie along its bottom).
void tapPicture(QWidget *picture)
{
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, QPoint(picture->width() / 2, 6));
}

} // namespace

class RecordPicturesTest : public CentreTest
{
protected:
    void SetUp() override
    {
        CentreTest::SetUp();
        registerAllPages();
        selectAccountWithUser();
    }

    // The name of the index-th upload, as the server reads it.
    QString uploadName(size_t index = 0)
    {
        const auto ups = uploads();
        if (index >= ups.size())
            return QStringLiteral("<no upload>");
        const QString query = QUrl::fromPercentEncoding(QByteArray::fromStdString(ups[index].query));
        const qsizetype from = query.indexOf(QStringLiteral("name=")) + 5;
        return query.mid(from, query.indexOf(QLatin1Char('&'), from) - from);
    }

    // A small picture the user picked.
    QString picked(const QString &name)
    {
        const QString path = smallPicture(name);
        ImageUtil::markPicked(path);
        return path;
    }

    // The record opened, 编辑 pressed; null (after a failed expectation) when it did not edit.
    DetailPage *editRecord(const QString &route, const char *id)
    {
        Row args = Row::object();
        args["id"] = id;
        auto *p = open<DetailPage>(route, args, 900);
        if (!p || !waitUntil([&] { return uitest::shownButton(p, QStringLiteral("编辑")) != nullptr; })) {
            ADD_FAILURE() << "no 编辑";
            return nullptr;
        }
        click(uitest::shownButton(p, QStringLiteral("编辑")));
        if (!waitUntil([&] { return uitest::shownButton(p, QStringLiteral("保存")) != nullptr; })) {
            ADD_FAILURE() << "no 保存";
            return nullptr;
        }
        testsupport::spin(50);
        return p;
    }
};

// Each record's picture, picked from its avatar and saved, goes up under the record's name.
TEST_F(RecordPicturesTest, EachRecordsPictureGoesUpUnderItsOwnName)
{
    struct Case {
        const char *route;
        const char *id;
        const char *name;
    } cases[] = {
        {"/client_goods_detail", "1", "货品头像"},   {"/client_brand_detail", "1", "品牌头像"},
        {"/client_customer_detail", "1", "客户头像"}, {"/client_supplier_detail", "1", "供应商头像"},
        {"/client_shop_detail", "7", "店铺头像"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        DetailPage *p = editRecord(QString::fromLatin1(c.route), c.id);
        ASSERT_NE(p, nullptr);
        auto *state = qobject_cast<DetailPageStateMixin *>(p->state());
        ASSERT_NE(state, nullptr);
        const QString file = picked(QStringLiteral("avatar.png"));
        state->avatarChooser = [file](QString) -> QCoro::Task<std::optional<QString>> { co_return file; };
        PictureBox *avatar = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (avatar = p->findChild<PictureBox *>(QStringLiteral("avatarPicture"))) != nullptr; }));
        tapPicture(avatar);
        ASSERT_TRUE(waitUntil([&] { return state->avatarUrl == file; }));
        sandbox().clearRequests();
        click(uitest::shownButton(p, QStringLiteral("保存")));
        ASSERT_TRUE(waitUntil([&] { return !uploads().empty(); })) << ui->overlay.toasts().join('|').toStdString();
        EXPECT_EQ(uploadName(), QString::fromUtf8(c.name));
        EXPECT_TRUE(waitUntil([&] { return !state->editable; })) << ui->overlay.toasts().join('|').toStdString();
        page.reset();
    }
}

// A goods colour's picture goes up named with its colour id; the goods picture list's 上传图片 as
// the goods picture.
TEST_F(RecordPicturesTest, ColourAndGoodsListPicturesGoUpUnderTheirNames)
{
    DetailPage *p = editRecord(QStringLiteral("/client_goods_detail"), "1");
    ASSERT_NE(p, nullptr);
    auto *goods = qobject_cast<GoodsDetailPageState *>(p->state());
    ASSERT_NE(goods, nullptr);
    const QString file = picked(QStringLiteral("colour.png"));
    goods->colourChooser = [file](QString) -> QCoro::Task<std::optional<QString>> { co_return file; };
    QList<PictureBox *> chips;
    ASSERT_TRUE(waitUntil([&] {
        chips = p->findChildren<PictureBox *>(QStringLiteral("colourChip"));
        return chips.size() >= 2;
    }));
    tapPicture(chips[1]);
    ASSERT_TRUE(waitUntil([&] { return rowText(goods->list(QStringLiteral("colors"))[1], "avatar_url") == file; }));
    sandbox().clearRequests();
    click(uitest::shownButton(p, QStringLiteral("保存")));
    ASSERT_TRUE(waitUntil([&] { return !uploads().empty(); })) << ui->overlay.toasts().join('|').toStdString();
    const QString colourId = rowText(goods->list(QStringLiteral("colors"))[1], "id");
    EXPECT_EQ(uploadName(), QStringLiteral("货品颜色图片(") + colourId + QStringLiteral(")"));
    EXPECT_TRUE(waitUntil([&] { return !goods->editable; })) << ui->overlay.toasts().join('|').toStdString();
    page.reset();

    auto *list = open<ListPage>(QStringLiteral("/client_goods_picture_list"), Row::object(), 420);
    ASSERT_NE(list, nullptr);
    auto *pictures = dynamic_cast<GoodsPictureListPageState *>(list->state());
    ASSERT_NE(pictures, nullptr);
    const QString shot = picked(QStringLiteral("goods.png"));
    pictures->pictureChooser = [shot]() -> QCoro::Task<std::optional<QString>> { co_return shot; };
    QAbstractButton *upload = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (upload = uitest::shownButton(list, QStringLiteral("上传图片"))) != nullptr; }));
    sandbox().clearRequests();
    click(upload);
    ASSERT_TRUE(waitUntil([&] { return !uploads().empty(); })) << ui->overlay.toasts().join('|').toStdString();
    EXPECT_EQ(uploadName(), QStringLiteral("货品头像"));
    // The address goes to the server and the card shows it: the demo's first card is LY25001's own
    // picture (no colour), which had none.
    ASSERT_TRUE(waitUntil([&] { return !sandbox().requests("goods_picture.set").empty(); }));
    const auto sets = sandbox().requests("goods_picture.set");
    ASSERT_EQ(sets.size(), 1u);
    const auto sent = sets[0].jsonBody();
    EXPECT_EQ(rowText(sent, "goods_id"), QStringLiteral("1"));
    EXPECT_TRUE(sent.at("color_id").is_null());
    const QString address = rowText(sent, "avatar_url");
    EXPECT_FALSE(address.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return rowText(pictures->datas()[0], "avatar_url") == address; }))
        << ui->overlay.toasts().join('|').toStdString();
    const auto held = sandbox().rows("goods_picture")[0];
    EXPECT_EQ(rowText(held, "avatar_url"), address);
    EXPECT_EQ(rowText(sandbox().rows("goods")[0], "avatar_url"), address);
}
