// Picture boxes, avatars, the goods thumbnail and AvatarImage, with pictures served by the
// sandbox server.
#include "common/recording_navigator.h"
#include "common/sandbox_fixture.h"
#include "utils/http/app_error.h"
#include "utils/session/app_util.h"
#include "utils/image/image_cache.h"
#include "utils/image/image_util.h"
#include "common/widget_test.h"
#include "widgets/views/picture_views.h"
#include "widgets/viewtree/parse_widget.h"
#include "widgets/viewtree/vt_widgets.h"

#include <QTemporaryDir>

using uitest::waitUntil;

// Shared ground for tests that need live widgets and the sandbox server together. Each test gets a
// fresh parent window, a vertical layout for the views under test, a temporary directory for
// picture files and access to the server's request log. Tests add their views to the layout, call
// show(), and only then sample colours or send clicks.
class PictureTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up before the window and goes down after it, so the views are
        // destroyed while the sandbox is still there.
        SandboxTest::SetUp();
        ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
        window = new QWidget;
        layout = new QVBoxLayout(window);
        window->resize(400, 400);
    }
    void TearDown() override
    {
        // Views added to the layout become children of the window, so this one delete frees them
        // too. Tests therefore never delete a view themselves.
        delete window;
        // Picked paths and the account's bind info are static and outlive a test. Left set, they
        // would change which files or which interface the next test gets.
        ImageUtil::clearPicked();
        AppUtil::accountBindInfo.reset();
        SandboxTest::TearDown();
    }

    // Uploads a picture of one colour to the tenant server and returns its address there.
    QString upload(int w, int h, const QColor &color, const QString &name = QStringLiteral("pic.png"))
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and would not
        // compile in a function that returns a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uitest::pngOf(w, h, color));
        // Closing flushes the buffered bytes. The upload is given only the path, so unflushed data
        // would not be in the file it reads.
        f.close();
        const Row reply = testsupport::runTask(HttpUtil::uploadFile(path, QStringLiteral("测试"), true));
        return rowText(reply, "web_url");
    }

    void show()
    {
        window->show();
        // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test
        // goes on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Counts the GET requests whose logged method starts with the prefix; rfind with position 0
    // can match only at the start. Logged methods have no leading slash, so callers pass "files/"
    // or cut the first character off a path. The log is cumulative, so a test that has already
    // fetched something compares two counts.
    size_t getsOf(const std::string &prefix)
    {
        size_t n = 0;
        for (const auto &r : sandbox().requests())
            n += r.httpMethod == "GET" && r.method.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    QWidget *window = nullptr;
    QVBoxLayout *layout = nullptr;
};

TEST_F(PictureTest, ServerPictureIsScaledDownIntoTheBoxAndFailuresShowErr)
{
    signIn();
    const QString big = upload(200, 100, Qt::red, QStringLiteral("big.png"));
    const QString small = upload(20, 10, Qt::blue, QStringLiteral("small.png"));
    // The braces fill an ImageSource: its kind, its location and whether it is cached. False keeps
    // these loads from asking for the cache.
    auto *bigBox = WidgetUtil::clipRRectAvatarImageWidget({ImageSource::Kind::Network, big, false}, 64, 64);
    auto *smallBox = WidgetUtil::clipRRectAvatarImageWidget({ImageSource::Kind::Network, small, false}, 64, 64);
    // This test uploads nothing under id 999, so the load has to fail. The sizes go height first:
    // 40, 50 gives the error view of 50 wide by 40 high checked at the end.
    auto *missing = WidgetUtil::clipRRectAvatarImageWidget({ImageSource::Kind::Network, tenantUrl() + QStringLiteral("files/999/x.png"), false}, 40, 50);
    layout->addWidget(bigBox);
    layout->addWidget(smallBox);
    layout->addWidget(missing);
    show();
    // Loading is asynchronous, so nothing can be measured before each box reaches its end state.
    // For the missing picture that state is Failed, not Loaded.
    ASSERT_TRUE(waitUntil([&] {
        return bigBox->state() == PictureBox::State::Loaded && smallBox->state() == PictureBox::State::Loaded
            && missing->state() == PictureBox::State::Failed;
    }));
    EXPECT_EQ(bigBox->size(), QSize(64, 64));
    // 200 x 100 fits as 64 x 32 in the middle; 20 x 10 stays 20 x 10.
    EXPECT_EQ(uitest::colorAt(bigBox, QPoint(32, 32)), QColor(Qt::red));
    // The scaled picture is 32 high in a box of 64, so it covers rows 16 to 47 and row 10 lies in
    // the empty part above it.
    EXPECT_NE(uitest::colorAt(bigBox, QPoint(32, 10)), QColor(Qt::red));
    EXPECT_EQ(uitest::colorAt(smallBox, QPoint(32, 32)), QColor(Qt::blue));
    // Unscaled, the small picture covers rows 27 to 36, so row 24 is just outside. Had it been
    // enlarged to fill the width, it would reach row 16 and this pixel would be blue.
    EXPECT_NE(uitest::colorAt(smallBox, QPoint(32, 24)), QColor(Qt::blue));
    ASSERT_NE(missing->errorView(), nullptr);
    EXPECT_EQ(static_cast<QLabel *>(missing->errorView())->text(), QStringLiteral("ERR"));
    EXPECT_EQ(missing->errorView()->size(), QSize(50, 40));
}

TEST_F(PictureTest, DiskCacheIsUsedOnlyWhenAskedAndEvictionForgetsAnAddress)
{
    signIn();
    const QString url = upload(8, 8, Qt::green);
    // Starting from an empty cache keeps entries of earlier tests out of the checks that follow.
    ImageCache::clear();
    const QImage first = testsupport::runTask(ImageCache::load(url, false));
    EXPECT_EQ(first.size(), QSize(8, 8));
    EXPECT_FALSE(ImageCache::hasDiskEntry(url));
    // Drops whatever the uncached load may have left behind, so the next load starts afresh with
    // the disk flag on.
    ImageCache::clear();
    testsupport::runTask(ImageCache::load(url, true));
    EXPECT_TRUE(ImageCache::hasDiskEntry(url));
    // The baseline is taken after both loads, so the later checks depend only on requests made
    // from here on.
    const size_t fetched = getsOf("files/");
    // Kept: no second fetch.
    testsupport::runTask(ImageCache::load(url, true));
    EXPECT_EQ(getsOf("files/"), fetched);
    // The server's own relative form of the address (what an upload reply may carry) is enough.
    ImageCache::evict(QUrl(url).path());
    // The entry was stored under the full address and evicted by its path alone, so both forms
    // have to lead to the same entry.
    EXPECT_FALSE(ImageCache::hasDiskEntry(url));
    testsupport::runTask(ImageCache::load(url, true));
    // Exactly one more GET shows that eviction left no copy in memory either; such a copy would
    // have answered without a request.
    EXPECT_EQ(getsOf("files/"), fetched + 1);
    ImageCache::clear();
    EXPECT_FALSE(ImageCache::hasDiskEntry(url));
    // Something that is no picture fails.
    EXPECT_THROW(testsupport::runTask(ImageCache::load(tenantUrl() + QStringLiteral("docs/privacy_policy.md"), false)), AppError);
}

TEST_F(PictureTest, AvatarPicksItsPictureByAddressKind)
{
    signIn();
    const QString absolute = upload(10, 10, Qt::red, QStringLiteral("a.png"));
    const QString relative = QUrl(absolute).path(); // "/files/<id>/a.png"
    const QString picked = dir.path() + QStringLiteral("/picked.png");
    {
        // The inner scope destroys the QFile, which closes and flushes it before an avatar opens
        // the same path.
        QFile f(picked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uitest::pngOf(10, 10, Qt::blue));
    }
    // Without this mark the picked file would be treated like the /etc/passwd case below and give
    // the person icon instead of a picture.
    ImageUtil::markPicked(picked);
    auto *fallback = new QLabel(QStringLiteral("默认"));

    struct Case {
        QString url;
        std::optional<ImageSource::Kind> kind; // none: no picture
    };
    // The order matters: after the loop, index 0 is read as the relative address and index 2 as
    // the picked file.
    const QList<Case> cases = {
        {relative, ImageSource::Kind::Network},
        {absolute, ImageSource::Kind::Network},
        {QStringLiteral("file://") + picked, ImageSource::Kind::File},
        {QStringLiteral("assets/empty.png"), ImageSource::Kind::Asset},
        {QStringLiteral("file:///etc/passwd"), std::nullopt},
        {QString(), std::nullopt},
    };
    QList<QWidget *> avatars;
    for (const Case &c : cases)
        avatars.append(WidgetUtil::avatarWidget(c.url));
    // With no address, a supplied default is returned as it is, not wrapped or copied; the pointer
    // comparison at the end checks this.
    QWidget *withDefault = WidgetUtil::avatarWidget(QString(), fallback);
    for (QWidget *a : avatars)
        layout->addWidget(a);
    layout->addWidget(withDefault);
    show();
    for (int i = 0; i < cases.size(); ++i) {
        auto *box = qobject_cast<PictureBox *>(avatars[i]);
        // A refused or empty address gives no PictureBox at all, so the cast yields null and the
        // icon is checked instead.
        if (!cases[i].kind) {
            ASSERT_EQ(box, nullptr) << i;
            auto *icon = qobject_cast<SvgIconView *>(avatars[i]);
            ASSERT_NE(icon, nullptr) << i;
            EXPECT_EQ(icon->asset(), QStringLiteral("assets/icons/person.svg"));
            EXPECT_EQ(icon->color(), QColor(0x9E, 0x9E, 0x9E, 128));
            EXPECT_EQ(icon->size(), QSize(40, 40));
            continue;
        }
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box->size(), QSize(40, 40));
        EXPECT_EQ(box->source().kind, *cases[i].kind) << i;
        ASSERT_TRUE(waitUntil([&] { return box->state() == PictureBox::State::Loaded; })) << i;
    }
    // The relative address is the tenant server's.
    EXPECT_EQ(qobject_cast<PictureBox *>(avatars[0])->source().location, absolute);
    // The middle of the 40 x 40 box. A centred 10 x 10 picture covers 15 to 24 in both directions,
    // so this point is blue even without enlarging.
    EXPECT_EQ(uitest::colorAt(avatars[2], QPoint(20, 20)), QColor(Qt::blue));
    EXPECT_EQ(withDefault, fallback);
}

// The view tree's pictures go through the same loader and the same address rule as the views'.
TEST_F(PictureTest, ViewTreePicturesFollowTheSameAddressRule)
{
    // An account set has to be selected here, because the path that was not picked is resolved
    // against that set's server.
    signInAndSelect();
    const QString absolute = upload(10, 10, Qt::red, QStringLiteral("tree.png"));
    const QString picked = dir.path() + QStringLiteral("/picked.png");
    const QString notPicked = dir.path() + QStringLiteral("/not_picked.png");
    // Both files exist and hold the same blue picture, so the mark alone tells them apart. If the
    // second were read from disk, the view would turn blue and the last check would fail.
    for (const QString &path : {picked, notPicked}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uitest::pngOf(10, 10, Qt::blue));
    }
    ImageUtil::markPicked(picked);
    // Builds the view from a tree node, as parsed trees do. The static_cast is unchecked and
    // relies on the "Image" name yielding an ImageView.
    auto image = [](const QString &address) {
        Row tree = Row::object();
        tree["widget"] = "Image";
        tree["imageUrl"] = address.toStdString();
        tree["width"] = 10;
        tree["height"] = 10;
        return static_cast<viewtree::ImageView *>(viewtree::parseWidget(tree, {}));
    };
    auto *server = image(absolute);
    auto *file = image(picked);
    auto *stranger = image(notPicked);
    for (QWidget *w : {static_cast<QWidget *>(server), static_cast<QWidget *>(file), static_cast<QWidget *>(stranger)})
        layout->addWidget(w);
    show();
    // Only these two are awaited. The third view must not load, so waiting for it would run into
    // the timeout.
    ASSERT_TRUE(waitUntil([&] { return server->loaded() && file->loaded(); }));
    EXPECT_EQ(uitest::colorAt(server, QPoint(5, 5)), QColor(Qt::red));
    EXPECT_EQ(uitest::colorAt(file, QPoint(5, 5)), QColor(Qt::blue));
    // A path the user did not pick names a picture on the account-set server: it is asked of the
    // server, never read from this computer.
    ASSERT_TRUE(waitUntil([&] { return getsOf(notPicked.mid(1).toStdString()) == 1; }));
    // The request is logged on the server before the view has dealt with the reply. The pause
    // gives a wrongly loaded picture time to appear.
    QTest::qWait(50);
    EXPECT_FALSE(stranger->loaded());
    EXPECT_NE(uitest::colorAt(stranger, QPoint(5, 5)), QColor(Qt::blue));
}

TEST_F(PictureTest, GoodsThumbnailPreviewsItsPictureAndOpensTheGoods)
{
    // Records each route and its arguments, so the clicks below can be checked by count and order.
    RecordingNavigator nav;
    signInAndSelect();
    auto *noPicture = WidgetUtil::goodsMiniImageWidget(QString(), QString(), QStringLiteral("g1"));
    auto *nothing = WidgetUtil::goodsMiniImageWidget(QString(), QString(), QString());
    auto *both = WidgetUtil::goodsMiniImageWidget(QStringLiteral("/files/1/t.png"), QStringLiteral("纯棉T恤 藏青"), QStringLiteral("g2"));
    layout->addWidget(noPicture);
    layout->addWidget(nothing);
    layout->addWidget(both);
    show();
    // The thumbnail is a wrapper; the PictureBox inside it is what shows the picture and takes the
    // clicks.
    auto box = [](QWidget *w) { return w->findChild<PictureBox *>(); };
    EXPECT_EQ(box(both)->size(), QSize(64, 64));
    EXPECT_EQ(both->layout()->contentsMargins().right(), 3);
    EXPECT_EQ(box(noPicture)->source(), ImageUtil::defaultImage());
    // A relative goods picture belongs to the account-set server, unlike a relative avatar
    // address, which goes to the tenant server.
    EXPECT_EQ(box(both)->source().location, clientUrl() + QStringLiteral("/files/1/t.png"));

    uitest::click(box(noPicture));
    uitest::click(box(nothing));
    // Two clicks but one call: without a picture the click opens the goods, and without a goods id
    // as well it does nothing.
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/client_goods_overview_page"));
    EXPECT_EQ(nav.calls()[0].args, Row::parse(R"({"id": "g1"})"));

    // Row 8 is above the caption band. The same box has two click areas: the picture previews
    // itself, and the band opens the goods.
    uitest::click(box(both), QPoint(32, 8));
    ASSERT_EQ(nav.calls().size(), 2u);
    EXPECT_EQ(nav.calls()[1].route, QStringLiteral("/image_preview"));
    EXPECT_EQ(rowText(nav.calls()[1].args, "url"), clientUrl() + QStringLiteral("/files/1/t.png"));
    EXPECT_EQ(rowText(nav.calls()[1].args, "title"), QStringLiteral("预览图片"));

    // The caption band: along the bottom, across the width, darker than the picture above it.
    const QRect strip = box(both)->captionRect();
    ASSERT_FALSE(strip.isEmpty());
    // QRect::bottom() is top + height - 1, so 63 is the last row of a box 64 high.
    EXPECT_EQ(strip.bottom(), 63);
    EXPECT_EQ(strip.width(), 64);
    EXPECT_EQ(uitest::colorAt(box(both), strip.topLeft() + QPoint(1, 1)).alpha(), 255);
    EXPECT_LT(uitest::colorAt(box(both), strip.topLeft() + QPoint(1, 1)).lightness(),
              uitest::colorAt(box(both), QPoint(1, strip.top() - 3)).lightness());
    // No caption text, no band.
    EXPECT_TRUE(box(noPicture)->captionRect().isEmpty());
    uitest::click(box(both), strip.center());
    ASSERT_EQ(nav.calls().size(), 3u);
    EXPECT_EQ(nav.calls()[2].route, QStringLiteral("/client_goods_overview_page"));

    // The report-first interface opens the goods report instead.
    AppUtil::accountBindInfo = Row::parse(R"({"mobile_ui_list": [{"id": "report", "name": "报表"}]})");
    // The widget is the one built before the bind info changed, so the choice of page is made at
    // the click and not when the thumbnail is created.
    uitest::click(box(both), strip.center());
    ASSERT_EQ(nav.calls().size(), 4u);
    EXPECT_EQ(nav.calls()[3].route, QStringLiteral("/client_rpt_goods_detail_page"));
    EXPECT_EQ(nav.calls()[3].args, Row::parse(R"({"id": "g2"})"));
}

TEST_F(PictureTest, AvatarImageTapRunsItsActionOrPreviews)
{
    RecordingNavigator nav;
    int taps = 0;
    AvatarImage::Settings previewing;
    previewing.imgUrl = QStringLiteral("/files/9/logo.png");
    previewing.preview = true;
    previewing.text = QStringLiteral("门店");
    // Copies keep the address, the text and preview = true unless changed. The third view
    // therefore has both a preview and an action, and its tap shows that the action wins.
    AvatarImage::Settings quiet = previewing;
    quiet.preview = false;
    AvatarImage::Settings acting = previewing;
    acting.onTap = [&] { ++taps; };
    acting.width = 80;
    acting.height = 60;
    acting.borderRadius = CornerRadii::all(10);
    auto *a = new AvatarImage(previewing);
    auto *b = new AvatarImage(quiet);
    auto *c = new AvatarImage(acting);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(c);
    show();
    uitest::click(a);
    uitest::click(b);
    uitest::click(c);
    EXPECT_EQ(taps, 1);
    // Only the first view navigates: the second has neither preview nor action, and the third ran
    // its action instead.
    ASSERT_EQ(nav.calls().size(), 1u);
    EXPECT_EQ(nav.calls()[0].route, QStringLiteral("/image_preview"));
    // The address is passed on as it was given, still relative, whereas the goods thumbnail passes
    // the full one.
    EXPECT_EQ(rowText(nav.calls()[0].args, "url"), QStringLiteral("/files/9/logo.png"));
    EXPECT_FALSE(b->tappable());
    ASSERT_NE(a->caption(), nullptr);
    EXPECT_EQ(a->caption()->text(), QStringLiteral("门店"));
    EXPECT_EQ(a->caption()->font().pixelSize(), 12);
    // No size was set for this one, so 50 x 50 is the default.
    EXPECT_EQ(a->pictureBox()->size(), QSize(50, 50));
    EXPECT_EQ(c->pictureBox()->size(), QSize(80, 60));
}
