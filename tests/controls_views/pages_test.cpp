// The Markdown page against the sandbox server (with failures and the retry), the web, QR code,
// scanner and image preview pages, opened through the root window's routes where they have one.
#include "app/my_app.h"
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "pages/image_preview/image_preview_page.h"
#include "pages/markdown/markdown_page.h"
#include "pages/qrcode/qrcode_page.h"
#include "pages/scanner/scanner_page.h"
#include "pages/small_pages.h"
#include "pages/web/web_page.h"
#include "utils/http/app_error.h"
#include "utils/messages/message_util.h"
#include "utils/platform/wakelock.h"
#include "common/widget_test.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/progress_views.h"
#include "widgets/views/qr_code_view.h"
#include "widgets/views/zoom_image_view.h"

#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

using uitest::waitUntil;

namespace {

// Describes how the sandbox should answer a request. With times at 1 the next request for the same
// document is answered normally again, which the retry test relies on. Without a wholeReply the
// field stays nullopt; with one, the given row is the reply.
sandbox::Fault fault(int delayMs, int httpStatus, int times, std::optional<Row> wholeReply = std::nullopt)
{
    sandbox::Fault f;
    f.delayMs = delayMs;
    f.httpStatus = httpStatus;
    f.times = times;
    f.wholeReply = std::move(wholeReply);
    return f;
}

// The routes are registered once per process, however many tests call this: a static local runs
// its initialiser on the first call and is skipped afterwards. The value itself carries no
// information.
void ensureRoutes()
{
    static const bool done = [] {
        registerSmallPages();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

// Runs one MarkdownPage at a time against the sandbox server. Tests open a page, wait for
// settled(), and then compare the page state, the toasts recorded by ui and the number of requests
// the server saw.
class MarkdownPageTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
    }

    // Replaces the page of an earlier call, so pointers taken from that one are no longer valid;
    // the fixture keeps ownership of the new one. The page is shown before onReady() starts the
    // load, because isVisible() is false for children of a window that is not shown.
    MarkdownPage *open(const Row &args)
    {
        page = std::make_unique<MarkdownPage>();
        page->setRoute(QStringLiteral("/markdown"), args);
        page->resize(480, 600);
        page->show();
        page->onReady();
        return page.get();
    }

    // The three keys are present even when their strings are empty. To test absent keys, pass
    // Row::object() to open() instead.
    static Row args(const QString &title, const QString &data, const QString &url)
    {
        Row a = Row::object();
        a["title"] = toStd(title);
        a["data"] = toStd(data);
        a["url"] = toStd(url);
        return a;
    }

    // Counts the requests the sandbox has recorded for one document, which tells a real fetch from
    // a page that merely redraws. The name is given without the docs/ prefix.
    size_t docGets(const std::string &name) { return sandbox().requests("docs/" + name).size(); }

    // Two conditions, because the load state tells about the content of the body while isLoading()
    // also has to be over after a press on refresh. It reads the page, so open() must have been
    // called.
    bool settled() { return page->loadState() != MarkdownPage::LoadState::Running && !page->isLoading(); }

    // Declared before the page, so it is destroyed after it and is still there while the page goes
    // away.
    RecordingUi ui;
    std::unique_ptr<MarkdownPage> page;
};

TEST_F(MarkdownPageTest, FetchesTheDocumentAndTheRefreshDoesNotFetchItAgain)
{
    const QString url = HttpUtil::fullHttpUrl(QStringLiteral("docs/privacy_policy.md"));
    // The delay of 300 ms keeps the first load running long enough for the checks of the spinner
    // right after open(); with an instant reply they would depend on timing.
    sandbox().setFault(sandbox::Server::Tenant, "docs/privacy_policy.md", fault(300, 200, 1));
    open(args(QStringLiteral("用户协议与隐私政策"), QString(), url));
    EXPECT_EQ(page->title(), QStringLiteral("用户协议与隐私政策"));
    // While the first load runs the body shows the spinner.
    EXPECT_EQ(page->loadState(), MarkdownPage::LoadState::Running);
    EXPECT_TRUE(page->busyIndicator()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(page->loadState(), MarkdownPage::LoadState::Done);
    EXPECT_TRUE(page->browser()->isVisible());
    EXPECT_TRUE(page->browser()->toPlainText().contains(QStringLiteral("欢迎使用岚曜进销存")));
    EXPECT_EQ(page->browser()->document()->documentMargin(), 16);
    EXPECT_FALSE(page->browser()->openLinks());
    EXPECT_FALSE(page->browser()->openExternalLinks());
    EXPECT_EQ(docGets("privacy_policy.md"), 1u);

    uitest::click(page->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // Still one request: once the document has been loaded, refresh completes without asking the
    // server again.
    EXPECT_EQ(docGets("privacy_policy.md"), 1u);
    EXPECT_FALSE(page->progressLine()->isVisible());
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
}

// The address is valid and the server would answer it, so a count of 0 shows that handed text
// takes precedence over the address.
TEST_F(MarkdownPageTest, HandedTextIsShownAndNothingIsFetched)
{
    open(args(QStringLiteral("说明"), QStringLiteral("# 标题\n\n正文 **加粗**"), HttpUtil::fullHttpUrl(QStringLiteral("docs/privacy_policy.md"))));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // The asterisks are gone from the plain text, so the Markdown was rendered and not shown as it
    // was written.
    EXPECT_TRUE(page->browser()->toPlainText().contains(QStringLiteral("正文 加粗")));
    EXPECT_EQ(docGets("privacy_policy.md"), 0u);

    // With neither text nor address the page ends as Done with an empty body; it is not treated as
    // a failure.
    open(Row::object());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(page->loadState(), MarkdownPage::LoadState::Done);
    EXPECT_TRUE(page->browser()->toPlainText().isEmpty());
    EXPECT_TRUE(page->title().isEmpty());
}

TEST_F(MarkdownPageTest, TheDocumentShowsNoCaretAndTheKeysScrollIt)
{
    // Eighty paragraphs are far more than a page of 600 pixels can show, which gives the scroll
    // bar a range to move in.
    QString text;
    for (int i = 1; i <= 80; ++i)
        text += QStringLiteral("第%1条 用户应当妥善保管账号和密码。\n\n").arg(i);
    open(args(QStringLiteral("用户协议"), text, QString()));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    QTextBrowser *browser = page->browser();
    browser->setFocus();
    QScrollBar *bar = browser->verticalScrollBar();
    // Without a range the later checks would say nothing: End would compare 0 with 0 and pass.
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    // With a caret the first Down would only move the caret down one line.
    QTest::keyClick(browser, Qt::Key_Down);
    EXPECT_GT(bar->value(), 0);
    QTest::keyClick(browser, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(browser->textInteractionFlags() & Qt::TextEditable);
}

TEST_F(MarkdownPageTest, AFailedFirstLoadShowsItsTextAndATapLoadsAgain)
{
    // The fault applies to one request, so the first load gets status 500 and the tap on the error
    // text gets the real document. Together that makes the 2 requests expected at the end.
    sandbox().setFault(sandbox::Server::Tenant, "docs/account_bind_list_help.md", fault(0, 500, 1));
    open(args(QStringLiteral("使用说明"), QString(), HttpUtil::fullHttpUrl(QStringLiteral("docs/account_bind_list_help.md"))));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(page->loadState(), MarkdownPage::LoadState::Failed);
    EXPECT_TRUE(page->errorLabel()->isVisible());
    EXPECT_EQ(page->errorLabel()->text(), MessageUtil::errorString(AppError::httpStatus(500)));
    EXPECT_FALSE(page->errorLabel()->text().isEmpty());
    // The first load tells its failure in the body only.
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());

    uitest::click(page->errorLabel());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(page->loadState(), MarkdownPage::LoadState::Done);
    EXPECT_TRUE(page->browser()->toPlainText().contains(QStringLiteral("账套管理使用说明")));
    EXPECT_EQ(docGets("account_bind_list_help.md"), 2u);
    EXPECT_TRUE(ui.overlay.toasts().isEmpty());
}

// No fault is set: the sandbox answers 404 for this document both times. A page whose first load
// failed does go back to the server on refresh, unlike one that has its document.
TEST_F(MarkdownPageTest, AFailedRefreshShowsAToastAndTheFailureInTheBody)
{
    open(args(QStringLiteral("帮助"), QString(), HttpUtil::fullHttpUrl(QStringLiteral("docs/no_such_help.md"))));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_EQ(page->loadState(), MarkdownPage::LoadState::Failed);
    uitest::click(page->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(page->loadState(), MarkdownPage::LoadState::Failed);
    // Comparing the whole list proves that there is exactly one toast. It belongs to the refresh,
    // as the first failure is told in the body alone.
    EXPECT_EQ(ui.overlay.toasts(), QStringList{MessageUtil::errorString(AppError::httpStatus(404))});
    EXPECT_EQ(page->errorLabel()->text(), MessageUtil::errorString(AppError::httpStatus(404)));
    EXPECT_FALSE(page->progressLine()->isVisible());
}

// The status is 200, so the transport succeeds and the failure comes from the content: data holds
// an object where the page needs text. The expected message is therefore the one for a bad reply
// and not one for a status.
TEST_F(MarkdownPageTest, AReplyThatIsNoTextIsAFailedLoad)
{
    sandbox().setFault(sandbox::Server::Tenant, "docs/privacy_policy.md",
                       fault(0, 200, -1, Row::parse(R"({"errcode": 0, "data": {"text": "x"}})")));
    open(args(QStringLiteral("隐私政策"), QString(), HttpUtil::fullHttpUrl(QStringLiteral("docs/privacy_policy.md"))));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(page->loadState(), MarkdownPage::LoadState::Failed);
    EXPECT_EQ(page->errorLabel()->text(), MessageUtil::errorString(AppError::text(HttpUtil::badReplyText())));
}

TEST_F(MarkdownPageTest, TheDocumentNeverReadsLocalFiles)
{
    open(args(QStringLiteral("图"), QStringLiteral("![a](/etc/hostname)\n\n![b](file:///etc/hostname)\n\n[链接](https://example.test)"), QString()));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    MarkdownBrowser *b = page->browser();
    // Shows that the document really asked for both pictures, so the refusals below are not just a
    // case of nothing being requested. It is a lower bound, because a layout may ask for the same
    // picture more than once.
    EXPECT_GE(b->requestedImages(), 2);
    EXPECT_FALSE(b->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).isValid());
    // A path without a scheme is a different kind of QUrl from the file: form above, so both
    // spellings are checked, and then a resource type other than an image.
    EXPECT_FALSE(b->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("/etc/hostname"))).isValid());
    EXPECT_FALSE(b->loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("/etc/hostname"))).isValid());
}

class SmallPagesTest : public WidgetTest
{
protected:
    // The screen lock and the list of picked files are shared by the whole process, so they are
    // reset here to keep one test from affecting the next, even when it stopped halfway.
    void TearDown() override
    {
        Wakelock::disable();
        ImageUtil::clearPicked();
        WidgetTest::TearDown();
    }
};

TEST_F(SmallPagesTest, WebPageSaysThePlatformHasNoWebViewAndBackClosesIt)
{
    ensureRoutes();
    MyApp app;
    app.start(QStringLiteral("/about"));
    Row a = Row::object();
    a["url"] = "docs/help.html";
    a["title"] = "使用教程";
    a["is_saas"] = true;
    // push() gives a task that finishes when the page closes, so it is kept and run only after
    // handleBack(); waiting for it here would never end. The route name has no leading slash and
    // still leads to the web page.
    auto pending = app.push(QStringLiteral("web"), a);
    auto *web = qobject_cast<WebPage *>(app.currentPage());
    ASSERT_NE(web, nullptr);
    app.show();
    EXPECT_EQ(web->title(), QStringLiteral("使用教程"));
    EXPECT_EQ(web->url(), QStringLiteral("docs/help.html"));
    EXPECT_TRUE(web->isSaas());
    EXPECT_EQ(web->messageLabel()->text(), QStringLiteral("不支持当前平台"));
    uitest::click(web->refreshButton());
    EXPECT_EQ(app.currentPage(), web);
    testsupport::runTask(app.handleBack());
    // Depth 1 means that just the start page is left. The task then yields nullopt, as the page
    // was closed without a result.
    EXPECT_EQ(app.depth(), 1);
    EXPECT_FALSE(testsupport::runTask(std::move(pending)).has_value());
}

// Covers both modes: a single scan opened by its route, which leaves the screen lock alone, and
// continuous scanning on a page made directly, where the test calls onReady() and onClose()
// itself.
TEST_F(SmallPagesTest, ScannerCannotScanAndReturnsNothing)
{
    ensureRoutes();
    MyApp app;
    app.start(QStringLiteral("/about"));
    auto pending = app.push(QStringLiteral("/scanner"), Row::object());
    auto *scanner = qobject_cast<ScannerPage *>(app.currentPage());
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->title(), QStringLiteral("扫码"));
    EXPECT_EQ(scanner->messageLabel()->text(), QStringLiteral("当前操作系统不支持扫码操作"));
    EXPECT_FALSE(scanner->continuous());
    EXPECT_FALSE(Wakelock::enabled());
    ASSERT_TRUE(waitUntil([&] { return scanner->scanStarted(); }));
    testsupport::runTask(app.handleBack());
    EXPECT_FALSE(testsupport::runTask(std::move(pending)).has_value());

    // Continuous scanning keeps the screen awake until the page closes; nothing is ever read.
    QList<bool> backend;
    // The backend records each switch, so the comparison below proves one call for on and one for
    // off, in that order and without repeats.
    Wakelock::setBackend([&](bool on) { backend.append(on); });
    int scans = 0;
    auto *continuous = new ScannerPage(true, [&](const QString &) { ++scans; });
    continuous->onReady();
    EXPECT_TRUE(Wakelock::enabled());
    ASSERT_TRUE(waitUntil([&] { return continuous->scanStarted(); }));
    continuous->onClose();
    EXPECT_FALSE(Wakelock::enabled());
    delete continuous;
    EXPECT_EQ(backend, (QList<bool>{true, false}));
    EXPECT_EQ(scans, 0);
    // The backend lambda refers to a local list, and TearDown() calls Wakelock::disable() after
    // that list is gone, so it has to be removed before the test body ends.
    Wakelock::setBackend({});
}

TEST_F(SmallPagesTest, QrCodePageShowsTheCodeWithItsCaptions)
{
    const QString data = QStringLiteral(R"({"account_code":"LY000001","bind_token":"123123","bind_user_code":"0201"})");
    QrcodePage bare(QStringLiteral("申请绑定帐套"), data, std::nullopt, std::nullopt, QStringLiteral("在绑定帐套页面扫码申请"));
    bare.resize(480, 600);
    bare.show();
    EXPECT_EQ(bare.title(), QStringLiteral("申请绑定帐套"));
    // Leaving out the name and the code with nullopt creates no labels at all, so the pointers are
    // null and the gap above them is 0.
    EXPECT_EQ(bare.nameLabel(), nullptr);
    EXPECT_EQ(bare.codeLabel(), nullptr);
    EXPECT_EQ(bare.topGap(), 0);
    EXPECT_EQ(bare.qrView()->size(), QSize(250, 250));
    EXPECT_TRUE(bare.qrView()->encoded());
    EXPECT_EQ(bare.tipLabel()->text(), QStringLiteral("在绑定帐套页面扫码申请"));
    EXPECT_EQ(bare.tipLabel()->palette().color(QPalette::WindowText), QColor(0x9E, 0x9E, 0x9E));
    // QRect::bottom() is top + height - 1, hence the extra 1. If the code starts at 100 and is 250
    // high, its bottom is 349; a tip that starts at 374 gives 374 - 349 - 1 = 24.
    EXPECT_EQ(bare.tipLabel()->geometry().top() - bare.qrView()->geometry().bottom() - 1, 24);

    QrcodePage named(QStringLiteral("客户二维码"), QStringLiteral("hello"), QStringLiteral("岚曜服饰"), QStringLiteral("C0001"), QString());
    named.resize(480, 600);
    named.show();
    ASSERT_NE(named.nameLabel(), nullptr);
    EXPECT_EQ(named.nameLabel()->font().pixelSize(), 22);
    EXPECT_EQ(named.codeLabel()->palette().color(QPalette::WindowText), QColor(0x9E, 0x9E, 0x9E));
    EXPECT_EQ(named.topGap(), 24);
    EXPECT_EQ(named.qrView()->geometry().top() - named.codeLabel()->geometry().bottom() - 1, 24);
    // A short text is a version 1 code: 21 modules with the finder pattern at the corner.
    EXPECT_EQ(named.qrView()->moduleCount(), 21);
    // These are module numbers. A finder pattern has a dark outer ring, a light ring inside it and
    // a dark 3 x 3 core, so (0, 0) is dark, (1, 1) light and (3, 3) dark.
    EXPECT_TRUE(named.qrView()->isDark(0, 0));
    EXPECT_FALSE(named.qrView()->isDark(1, 1));
    EXPECT_TRUE(named.qrView()->isDark(3, 3));
    // These are pixels of the widget. The point (3, 3) is white here although the module of that
    // number is dark, because a light border surrounds the code; (12, 12) already lies on a dark
    // module.
    EXPECT_EQ(uitest::colorAt(named.qrView(), QPoint(3, 3)), QColor(Qt::white));
    EXPECT_EQ(uitest::colorAt(named.qrView(), QPoint(12, 12)), QColor(Qt::black));
}

class ImagePreviewTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        ThemeWidgets::applyTheme(ThemeUtil::currentThemeData());
        ensureRoutes();
    }
    void TearDown() override
    {
        ImageUtil::clearPicked();
        SandboxTest::TearDown();
    }

    // Writes a 40 x 30 picture of one colour, uploads it to the tenant server or the account set's
    // server, and returns just the path of its address. The host is cut off, so the page under
    // test has to add the right server itself.
    QString uploadTo(bool saas, const QColor &color, const QString &name)
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uitest::pngOf(40, 30, color));
        // Closing writes out what QFile still has buffered; the upload opens the same path again
        // and could otherwise find an incomplete picture.
        f.close();
        const Row reply = testsupport::runTask(HttpUtil::uploadFile(path, QStringLiteral("预览"), saas));
        return QUrl(rowText(reply, "web_url")).path();
    }

    // Opens the page above a start page and shows the window. The task from push() is stored in
    // the fixture, so it stays alive while the test uses the page. The result is null when the
    // current page is not an image preview.
    ImagePreviewPage *openRoute(MyApp &app, const Row &args)
    {
        app.start(QStringLiteral("/about"));
        pending.emplace(app.push(QStringLiteral("/image_preview"), args));
        auto *p = qobject_cast<ImagePreviewPage *>(app.currentPage());
        app.resize(640, 480);
        app.show();
        return p;
    }

    // The folder is removed together with the fixture, so files in it can still be loaded at any
    // point of a test.
    QTemporaryDir dir;
    std::optional<QCoro::Task<std::optional<Row>>> pending;
};

TEST_F(ImagePreviewTest, OneServerPictureFromTheAccountSetOrTheTenantServer)
{
    signInAndSelect();
    const QString onClient = uploadTo(false, Qt::red, QStringLiteral("c.png"));
    const QString onTenant = uploadTo(true, Qt::blue, QStringLiteral("t.png"));
    ASSERT_TRUE(onClient.startsWith(QStringLiteral("/files/")));
    {
        MyApp app;
        Row a = Row::object();
        // An empty list does not count as several pictures: the single address is used and the
        // page builds its single view.
        a["urls"] = Row::array();
        a["url"] = toStd(onClient);
        ImagePreviewPage *p = openRoute(app, a);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->title(), QStringLiteral("预览图片"));
        ASSERT_NE(p->singleView(), nullptr);
        EXPECT_EQ(p->singleView()->source().location, clientUrl() + onClient);
        ASSERT_TRUE(waitUntil([&] { return p->singleView()->state() == ZoomImageView::State::Loaded; }));
        // The uploaded picture has one colour, so the centre pixel tells which of the two was
        // loaded.
        EXPECT_EQ(uitest::colorAt(p->singleView(), p->singleView()->rect().center()), QColor(Qt::red));
    }
    {
        MyApp app;
        Row a = Row::object();
        a["url"] = toStd(onTenant);
        a["is_saas"] = true;
        a["title"] = "门店照片";
        ImagePreviewPage *p = openRoute(app, a);
        EXPECT_EQ(p->title(), QStringLiteral("门店照片"));
        // The tenant address already ends in a slash, so the leading one of the path is dropped:
        // /files/x becomes files/x. The account set's address above has none and takes the path as
        // it is.
        EXPECT_EQ(p->singleView()->source().location, tenantUrl() + onTenant.mid(1));
        ASSERT_TRUE(waitUntil([&] { return p->singleView()->state() == ZoomImageView::State::Loaded; }));
        EXPECT_EQ(uitest::colorAt(p->singleView(), p->singleView()->rect().center()), QColor(Qt::blue));
    }
}

TEST_F(ImagePreviewTest, SeveralPicturesArePagedAndZoomedAndPanned)
{
    signInAndSelect();
    const QString a1 = uploadTo(false, Qt::red, QStringLiteral("1.png"));
    const QString a2 = uploadTo(false, Qt::green, QStringLiteral("2.png"));
    const QString local = dir.path() + QStringLiteral("/mine.png");
    {
        // The inner block destroys the file object, which closes it and writes the data out before
        // the page loads the picture.
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uitest::pngOf(40, 30, Qt::yellow));
    }
    ImageUtil::markPicked(local);
    MyApp app;
    Row a = Row::object();
    a["urls"] = Row::array({toStd(a1), toStd(a2), toStd(QStringLiteral("file://") + local)});
    ImagePreviewPage *p = openRoute(app, a);
    ASSERT_NE(p->pager(), nullptr);
    PageCarousel *pager = p->pager();
    EXPECT_EQ(pager->count(), 3);
    // Pages are built when they are first needed, so right after opening there is one widget for
    // three pictures. The other two are looked at only after the pager has turned to them.
    EXPECT_EQ(pager->builtCount(), 1);
    ASSERT_NE(pager->pagination(), nullptr);
    EXPECT_EQ(pager->pagination()->count(), 3);

    auto view = [&](int i) { return static_cast<ZoomImageView *>(pager->pageWidget(i)); };
    ASSERT_TRUE(waitUntil([&] { return view(0)->state() == ZoomImageView::State::Loaded; }));
    // The wheel zooms at the pointer; a drag then pans instead of turning the page.
    ZoomImageView *v = view(0);
    const double fit = v->fitScale();
    // An angle delta of 240 is two wheel notches of 120. At a factor of 1.25 for each notch the
    // zoom becomes 1.25 x 1.25 = 1.5625.
    QWheelEvent wheel(v->rect().center(), v->mapToGlobal(v->rect().center()), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &wheel);
    EXPECT_NEAR(v->zoom(), 1.5625, 1e-9);
    // The zoom is relative to the fitted size, so 1 means that the picture just fits, whatever its
    // size in pixels.
    EXPECT_NEAR(v->scale(), fit * 1.5625, 1e-9);
    const QPointF before = v->imageRect().center();
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, v->rect().center());
    QTest::mouseMove(v, v->rect().center() + QPoint(-60, 0));
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, v->rect().center() + QPoint(-60, 0));
    EXPECT_LT(v->imageRect().center().x(), before.x());
    EXPECT_EQ(pager->currentIndex(), 0);
    // Panning stops where the picture still covers the view.
    EXPECT_GE(v->imageRect().right(), v->width() - 0.5);
    // A double click goes back to the fitted size, which the page turn below needs: while zoomed
    // in, the same drag would pan.
    QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, v->rect().center());
    EXPECT_EQ(v->zoom(), 1);

    // At the fitted size a drag turns the page; so do the arrow keys.
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, QPoint(v->width() - 20, v->height() / 2));
    QTest::mouseMove(v, QPoint(20, v->height() / 2));
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, QPoint(20, v->height() / 2));
    EXPECT_EQ(pager->currentIndex(), 1);
    pager->setFocus();
    QTest::keyClick(pager, Qt::Key_Right);
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_EQ(pager->pagination()->current(), 2);
    // Both pictures load asynchronously, and the second was passed quickly on the way to the
    // third, so each has to be waited for before its colour or source is checked.
    ASSERT_TRUE(waitUntil([&] { return view(1)->state() == ZoomImageView::State::Loaded && view(2)->state() == ZoomImageView::State::Loaded; }));
    EXPECT_EQ(view(2)->source().kind, ImageSource::Kind::File);
    EXPECT_EQ(uitest::colorAt(view(2), view(2)->rect().center()), QColor(Qt::yellow));
    EXPECT_EQ(view(1)->source().location, clientUrl() + a2);
}

// Without any address the page has a pager with 0 pages and no single view, so callers must expect
// either pointer to be null. With an image and addresses both given, the image wins and no pager
// is made.
TEST_F(ImagePreviewTest, NoAddressGivesAnEmptyPagerAndAGivenPictureIsShownAsIs)
{
    MyApp app;
    ImagePreviewPage *p = openRoute(app, Row::object());
    ASSERT_NE(p->pager(), nullptr);
    EXPECT_EQ(p->pager()->count(), 0);
    EXPECT_EQ(p->singleView(), nullptr);

    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    ImagePreviewPage::Values values;
    values.image = image;
    values.imgUrls = {QStringLiteral("/files/1/a.png"), QStringLiteral("/files/2/b.png")};
    ImagePreviewPage given(values);
    given.resize(300, 300);
    given.show();
    ASSERT_NE(given.singleView(), nullptr);
    // Checked without waiting: a picture that is already in memory is loaded as soon as it is
    // handed over.
    EXPECT_EQ(given.singleView()->state(), ZoomImageView::State::Loaded);
    EXPECT_EQ(given.pager(), nullptr);
    // The context menu offers the zoom steps.
    given.singleView()->zoomIn();
    // One step multiplies the zoom by 1.25, the same factor as a wheel notch; the 0 key then
    // returns to the fitted size.
    EXPECT_NEAR(given.singleView()->zoom(), 1.25, 1e-9);
    QTest::keyClick(given.singleView(), Qt::Key_0);
    EXPECT_EQ(given.singleView()->zoom(), 1);
}
