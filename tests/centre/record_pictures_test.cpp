// The pictures of the record pages go up under each record's own name ("货品头像", "客户头像" ...),
// picked and saved as a person does, over the demo data.
#include "centre/centre_fixture.h"

#include "app/routes/register_pages.h"
#include "pages/client/goods/goods/goods_detail_page.h"
#include "pages/client/goods/goods_picture/goods_picture_list_page.h"
#include "widgets/detail/detail_page.h"
#include "widgets/list/list_page.h"
#include "widgets/messages/widget_overlay.h"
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

    // The record page's state, its picture picked as the user picks it from its avatar (a small
    // picture "avatar.png"); null (after a failed expectation) when the page has no avatar.
    DetailPageStateMixin *pickAvatar(DetailPage *p)
    {
        auto *state = qobject_cast<DetailPageStateMixin *>(p->state());
        PictureBox *avatar = nullptr;
        if (!state || !waitUntil([&] { return (avatar = p->findChild<PictureBox *>(QStringLiteral("avatarPicture"))) != nullptr; })) {
            ADD_FAILURE() << "no avatar";
            return nullptr;
        }
        const QString file = picked(QStringLiteral("avatar.png"));
        state->avatarChooser = [file](QString) -> QCoro::Task<std::optional<QString>> { co_return file; };
        tapPicture(avatar);
        if (!waitUntil([&] { return state->avatarUrl == file; })) {
            ADD_FAILURE() << "the picture was not taken";
            return nullptr;
        }
        return state;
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
        DetailPageStateMixin *state = pickAvatar(p);
        ASSERT_NE(state, nullptr);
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

// A customer's picture on a silent server, stopped while it goes up during the save: the user is
// told the record was not saved and the picture may have reached the server, and the record
// stays in editing. A 保存 before the upload's answer came is refused in words (no second upload
// goes); once it came, nothing more is said of it, and 保存 uploads it again and saves.
TEST_F(RecordPicturesTest, AnUploadStoppedDuringASaveSaysTheRecordWasNotSaved)
{
    testsupport::setWriteSilence(300);
    DetailPage *p = editRecord(QStringLiteral("/client_customer_detail"), "1");
    ASSERT_NE(p, nullptr);
    WidgetOverlay shown(p);
    const RecordingOverlay::ShowingOn showing(ui->overlay, shown);
    DetailPageStateMixin *state = pickAvatar(p);
    ASSERT_NE(state, nullptr);
    sandbox().setFault(sandbox::Server::Client, "file.upload", sandbox::Fault::heldOnce());
    sandbox().clearRequests();

    click(uitest::shownButton(p, QStringLiteral("保存")));
    ASSERT_TRUE(waitUntil([&] { return uploads().size() == 1 && shown.loadingCancelButton() != nullptr; }))
        << ui->overlay.loadingsText().toStdString();
    EXPECT_TRUE(shown.loadingText().startsWith(QStringLiteral("正在上传图片..."))) << shown.loadingText().toStdString();
    // Stopped by a click on the mask's 停止等待.
    EXPECT_EQ(shown.loadingCancelButton()->text(), QStringLiteral("停止等待"));
    click(shown.loadingCancelButton());
    const QString notSaved = QStringLiteral("没有保存：已停止等待图片上传。\n图片可能已上传到服务器，但没有保存到资料里；再保存一次会重新上传图片。");
    ASSERT_TRUE(waitUntil([&] { return !ui->dialogs.calls().empty() && !ui->overlay.isLoadingVisible(); }));
    EXPECT_EQ(ui->dialogs.calls().back().text, notSaved);
    EXPECT_TRUE(state->editable);
    EXPECT_TRUE(sandbox().requests("customer.set").empty());

    const QString refused = QStringLiteral("上一次上传客户头像（avatar.png）还没有收到回应，可能已完成。\n收到回应之前不能再上传。");
    click(uitest::shownButton(p, QStringLiteral("保存")));
    ASSERT_TRUE(waitUntil([&] { return ui->overlay.toasts().contains(refused); })) << ui->overlay.toasts().join('|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !ui->overlay.isLoadingVisible(); }));
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_TRUE(sandbox().requests("customer.set").empty());
    EXPECT_TRUE(state->editable);

    const size_t toldBefore = ui->overlay.toasts().size() + ui->dialogs.calls().size();
    sandbox().release(sandbox::Server::Client, "file.upload");
    ASSERT_TRUE(waitUntil([&] { return sandbox().answered("file.upload") == 1; }));
    ASSERT_TRUE(waitUntilNoRequestRuns());
    testsupport::spin(100);
    EXPECT_EQ(ui->overlay.toasts().size() + ui->dialogs.calls().size(), toldBefore) << ui->overlay.toasts().join('|').toStdString();

    click(uitest::shownButton(p, QStringLiteral("保存")));
    ASSERT_TRUE(waitUntil([&] { return !state->editable; })) << ui->overlay.toasts().join('|').toStdString();
    EXPECT_EQ(uploads().size(), 2u);
    ASSERT_EQ(sandbox().requests("customer.set").size(), 1u);
    EXPECT_FALSE(rowText(sandbox().requests("customer.set")[0].jsonBody()["data"], "avatar_url").isEmpty());
}
