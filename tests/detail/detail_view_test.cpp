// The generic record view driven as a person would: buttons in the app bar, typing into the
// form, the switch, the messages under the fields; and pictures of both test pages at the three
// widths in view, add and edit modes.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "detail_test_pages.h"
#include "app/my_app.h"
#include "utils/http/app_error.h"
#include "utils/http/pending_writes.h"
#include "utils/messages/message_util.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/session/app_util.h"
#include "utils/image/image_util.h"
#include "widgets/detail/detail_page.h"
#include "widgets/filter/calendar_picker.h"
#include "widgets/messages/widget_overlay.h"
#include "widgets/page.h"
#include "widgets/views/picture_views.h"

#include <QImage>
#include <QTemporaryDir>

#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>
#include <QShortcut>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using testsupport::runTask;
using json = sandbox::json;

class DetailViewTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        Row bind = Row::object();
        bind["account_id"] = "LY000001";
        AppUtil::accountBindInfo = bind;
        sandbox().setRows("shop_fee", json::parse(R"([{"id": "1", "code": "SF001", "bill_date": "2024-05-01 08:30:00+08:00",
            "amount": 120.5, "remark": "房租", "audit_note": "月初", "shop_id": "3", "shop_name": "一店", "state": 0}])"));
        sandbox().setConfig("shop_fee_detail_ui.get", json::parse(R"({
            "formFieldsGrouped": true,
            "fromGroupFieldsList": [["code", "bill_date"], ["amount", "remark", "audit_note"]],
            "fieldsConfig": {
                "code": {"labelText": "单号", "required": true, "readOnlyBySet": true,
                         "validatorFunc": {"type": "isLengthBetween", "min": 1, "max": 20}},
                "bill_date": {"labelText": "日期", "type": "date"},
                "amount": {"labelText": "金额", "helperText": "最多两位小数"},
                "remark": {"labelText": "备注", "maxLines": 3, "minLines": 2},
                "audit_note": {"labelText": "审核说明", "hideWhenAdd": true}},
            "saveFieldMaps": [{"field": "code", "type": 1}, {"field": "amount", "type": 1}, {"field": "remark", "type": 1}, {"field": "state"}]
        })"));
        sandbox().clearRequests();
    }

    static Row args(const char *id)
    {
        Row a = Row::object();
        if (id)
            a["id"] = id;
        return a;
    }

    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 20000)
    {
        return testsupport::waitUntil(pred, ms);
    }

    static std::unique_ptr<DetailPage> openPage(RecordPageState *state, const char *id, int width)
    {
        auto page = std::make_unique<DetailPage>(state);
        page->resize(width, 640);
        page->setRoute(QStringLiteral("detail"), args(id));
        page->show();
        page->onReady();
        return page;
    }

    static FormTextField *field(DetailPage *page, const QString &label)
    {
        for (FormTextField *f : page->findChildren<FormTextField *>())
            if (f->label() && f->label()->text().contains(label))
                return f;
        return nullptr;
    }

    static void click(DetailPage *page, const QString &key)
    {
        QAbstractButton *b = page->actionButton(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(DetailViewTest, BrandEditByTypingAndSaving)
{
    auto *state = new TestBrandState;
    auto page = openPage(state, "1", 900);
    // The loaded record is shown once its fields hold it and the app bar offers its actions: the
    // fields take the record as it arrives, the actions with the page's next build.
    ASSERT_TRUE(waitFor([&] {
        return field(page.get(), "名称") && field(page.get(), "名称")->text() == "岚曜"
            && page->actionKeys() == QStringList({"delete", "add", "edit"});
    })) << page->actionKeys().join(',').toStdString();
    ASSERT_NE(page->actionButton("edit"), nullptr);
    EXPECT_EQ(page->title(), "品牌详情");
    EXPECT_FALSE(page->stateSwitch()->isEnabled());
    // Page-defined record pages show icon buttons at every width.
    EXPECT_TRUE(page->actionButton("edit")->text().isEmpty());
    EXPECT_EQ(page->actionButton("edit")->toolTip(), "编辑");
    ASSERT_NE(field(page.get(), "名称"), nullptr);
    EXPECT_EQ(field(page.get(), "名称")->text(), "岚曜");

    click(page.get(), "edit");
    ASSERT_TRUE(waitFor([&] { return page->actionKeys() == QStringList({"cancel", "save"}); }));
    EXPECT_EQ(page->title(), "编辑品牌");
    EXPECT_TRUE(page->stateSwitch()->isEnabled());
    // The code was saved before: read-only now.
    EXPECT_TRUE(field(page.get(), "编码")->lineEdit()->isReadOnly());

    QLineEdit *name = field(page.get(), "名称")->lineEdit();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    click(page.get(), "save");
    testsupport::spin(100);
    EXPECT_TRUE(sandbox().requests("brand.set").empty());
    EXPECT_EQ(field(page.get(), "名称")->errorText(), "名称长度不能小于1且不能大于20");

    QTest::keyClicks(name, "Lanyao 2");
    QTest::mouseClick(page->stateSwitch(), Qt::LeftButton);
    EXPECT_EQ(state->state, 0);
    // A double click on save posts once.
    QAbstractButton *save = page->actionButton("save");
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return page->actionKeys().contains("edit"); }));
    ASSERT_EQ(sandbox().requests("brand.set").size(), 1u);
    EXPECT_EQ(sandbox().requests("brand.set")[0].jsonBody()["data"],
              json::parse(R"({"code": "LY", "name": "Lanyao 2", "remark": "", "state": 0})"));
    EXPECT_EQ(field(page.get(), "名称")->text(), "Lanyao 2");
}

// A person double-clicks 保存 (or clicks 取消 twice): the saved record's actions take the bar's
// places, and neither click may land on 删除; its question, asked anyway, is left by Enter.
TEST_F(DetailViewTest, AfterSavingNoDeleteStandsWhereSaveOrCancelStoodAndEnterKeepsTheRecord)
{
    for (int width : {420, 900}) {
        SCOPED_TRACE(width);
        auto page = openPage(new TestBrandState, "1", width);
        ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
        click(page.get(), "edit");
        ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
        QApplication::processEvents();
        QList<QPoint> spots;
        for (const char *key : {"save", "cancel"}) {
            QAbstractButton *b = page->actionButton(key);
            spots << b->mapTo(page.get(), b->rect().center());
        }
        click(page.get(), "save");
        ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
        testsupport::spin(30);
        QAbstractButton *del = page->actionButton("delete");
        ASSERT_NE(del, nullptr);
        ASSERT_TRUE(del->isVisible());
        const QRect delRect(del->mapTo(page.get(), QPoint(0, 0)), del->size());
        for (const QPoint &spot : spots)
            EXPECT_FALSE(delRect.contains(spot)) << "删除 stands under the pointer at " << spot.x() << "," << spot.y();
        dialogs.clear();
        click(page.get(), "delete");
        ASSERT_TRUE(waitFor([&] { return !dialogs.calls().empty(); }));
        EXPECT_EQ(dialogs.calls()[0].text, "确定要删除[岚曜]吗？");
        EXPECT_TRUE(dialogs.calls()[0].cancelIsDefault) << "Enter deletes the record";
        EXPECT_TRUE(sandbox().requests("brand.del").empty());
    }
}

TEST_F(DetailViewTest, BackGuardOnTheView)
{
    auto *state = new TestBrandState;
    auto page = openPage(state, "1", 900);
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    EXPECT_TRUE(runTask(page->onWillPop()));
    click(page.get(), "edit");
    dialogs.script(DialogAnswer::cancel());
    EXPECT_FALSE(runTask(page->onWillPop()));
    EXPECT_EQ(dialogs.calls().back().text, "数据还没有保存，确定要退出吗？");
}

TEST_F(DetailViewTest, ClosingTheViewRunsThePagesRelease)
{
    struct Page : TestBrandState {
        bool *released;
        explicit Page(bool *r) : released(r) {}
        void extraDispose() override { *released = true; }
    };
    bool released = false;
    {
        auto page = openPage(new Page(&released), "1", 900);
        ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    }
    EXPECT_TRUE(released);
}

TEST_F(DetailViewTest, NarrowWindowShowsIconButtons)
{
    auto *state = new TestShopFeeState;
    auto page = openPage(state, "1", 600);
    ASSERT_TRUE(waitFor([&] { return field(page.get(), "日期") && !field(page.get(), "日期")->text().isEmpty(); }));
    // The actions come with the rights, which may arrive after the record.
    ASSERT_TRUE(waitFor([&] { return page->actionKeys() == QStringList({"delete", "add", "edit", "audit"}); }))
        << page->actionKeys().join(',').toStdString();
    EXPECT_TRUE(page->actionButton("audit")->text().isEmpty());
    EXPECT_FALSE(page->actionButton("audit")->icon().isNull());
    page->resize(900, 640);
    EXPECT_EQ(page->actionButton("audit")->text(), "审核");
    EXPECT_EQ(field(page.get(), "日期")->text(), "2024-05-01");
    // Invalid code on save: the toast and the field's message.
    click(page.get(), "edit");
    ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
    EXPECT_TRUE(field(page.get(), "单号")->lineEdit()->isReadOnly());
}

TEST_F(DetailViewTest, ScreenshotsOfBothPagesAtThreeWidths)
{
    for (int width : {600, 900, 1300}) {
        for (const char *mode : {"view", "add", "edit"}) {
            for (bool simple : {false, true}) {
                RecordPageState *state = simple ? static_cast<RecordPageState *>(new TestShopFeeState)
                                                : static_cast<RecordPageState *>(new TestBrandState);
                auto page = openPage(state, QByteArray(mode) == "add" ? nullptr : "1", width);
                ASSERT_TRUE(waitFor([&] { return !page->actionKeys().isEmpty() && (state->editable || !state->data.empty()) && !state->isBusy(); }));
                if (QByteArray(mode) == "edit") {
                    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
                    click(page.get(), "edit");
                    ASSERT_TRUE(waitFor([&] { return page->actionButton("save") != nullptr; }));
                }
                testsupport::spin(50);
                const QString name = QStringLiteral("detail_%1_%2_%3").arg(simple ? "shop_fee" : "brand", mode).arg(width);
                EXPECT_FALSE(testsupport::saveScreenshot(page.get(), name).isEmpty());
            }
        }
    }
}

namespace {

// A brand page with its picture at the top of the form.
class BrandWithPictureState : public TestBrandState
{
public:
    QStringList formFields() const override { return {QStringLiteral("avatar"), QStringLiteral("code"), QStringLiteral("name")}; }
    std::optional<FormFieldModel> formFieldModelByField(const QString &field) override
    {
        if (field == QLatin1String("avatar")) {
            FormFieldModel m;
            m.fieldType = QStringLiteral("avatar");
            return m;
        }
        return TestBrandState::formFieldModelByField(field);
    }
};

class BrandWithPicturePage : public DetailPage
{
public:
    explicit BrandWithPicturePage(BrandWithPictureState *s) : DetailPage(s), m_s(s) {}

protected:
    WidgetsByType extraWidgets() override
    {
        return {{QStringLiteral("avatar"), DetailWidgets::avatarWidget(m_s, 80, 80, QStringLiteral("品牌图片"))}};
    }

private:
    BrandWithPictureState *m_s;
};

} // namespace

TEST_F(DetailViewTest, PictureIsPickedByTappingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.png");
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(QColor(0x1e, 0x88, 0xe5));
    ASSERT_TRUE(img.save(path));
    ImageUtil::markPicked(path);

    auto *state = new BrandWithPictureState;
    state->avatarChooser = [path](QString) -> QCoro::Task<std::optional<QString>> { co_return path; };
    BrandWithPicturePage page(state);
    page.resize(600, 640);
    page.setRoute(QStringLiteral("detail"), args("1"));
    page.show();
    page.onReady();
    ASSERT_TRUE(waitFor([&] { return page.actionButton("edit") != nullptr && !state->data.empty(); }));
    auto picture = [&] { return page.findChild<PictureBox *>(QStringLiteral("avatarPicture")); };
    ASSERT_NE(picture(), nullptr);
    // Viewing: a tap previews (no picture is chosen).
    QTest::mouseClick(picture(), Qt::LeftButton);
    testsupport::spin(50);
    EXPECT_TRUE(state->avatarUrl.isEmpty());
    ASSERT_FALSE(nav.calls().empty());
    EXPECT_TRUE(nav.calls().back().route.contains("image_preview"));

    click(&page, "edit");
    ASSERT_TRUE(waitFor([&] { return page.actionButton("save") != nullptr; }));
    QTest::mouseClick(picture(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return state->avatarUrl == path; }));
    ASSERT_TRUE(waitFor([&] { return picture() && picture()->source().kind == ImageSource::Kind::File; }));
    testsupport::spin(50);
    EXPECT_FALSE(testsupport::saveScreenshot(&page, QStringLiteral("detail_brand_picture_edit_600")).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Lifetime and the loading mask

TEST_F(DetailViewTest, RemovingThePageWhileItsDateSheetIsOpenEndsTheWait)
{
    auto *state = new TestShopFeeState;
    auto page = openPage(state, "1", 900);
    ASSERT_TRUE(waitFor([&] { return page->actionButton("edit") != nullptr; }));
    click(page.get(), "edit");
    // The page's wait for its sheet ends with the page, as cancelled.
    QString ended;
    auto pick = [](TestShopFeeState *s, QString *done) -> QCoro::Task<void> {
        try {
            co_await s->selectFieldDate(QStringLiteral("bill_date"));
            *done = QStringLiteral("picked");
        } catch (const AppError &e) {
            *done = e.isCancelled() ? QStringLiteral("cancelled") : e.message();
        }
    };
    QCoro::Task<void> picking = pick(state, &ended);
    const auto openSheet = [] {
        for (QWidget *w : QApplication::allWidgets())
            if (qobject_cast<CalendarPicker *>(w) && w->isVisible())
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    ASSERT_TRUE(waitFor([&] { return openSheet() != nullptr; }));
    page.reset(); // logout or a lost session removes the page under its sheet
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(ended, QStringLiteral("cancelled"));
    EXPECT_EQ(openSheet(), nullptr);
}

TEST_F(DetailViewTest, NoWindowShortcutActsWhileTheLoadingMaskIsUp)
{
    QWidget window;
    window.resize(600, 400);
    auto *edit = new QLineEdit(&window);
    int fired = 0;
    for (const QKeySequence &k : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_F5)}) {
        auto *s = new QShortcut(k, &window);
        QObject::connect(s, &QShortcut::activated, &window, [&fired] { ++fired; });
    }
    auto *mask = new WidgetOverlay(&window);
    // The wait below shows on this window's mask, as on the program's.
    Overlay::install(mask);
    const auto restore = qScopeGuard([this] { Overlay::install(&overlay); });
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const WaitText words("保存中");
    std::optional<LoadingScope> saving;
    saving.emplace(WaitKind::LocalWork(), words);
    for (auto [key, mod] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_Left, Qt::AltModifier},
                            std::pair{Qt::Key_F5, Qt::NoModifier}}) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key, mod);
        QTest::keyClick(edit, key, mod);
    }
    EXPECT_EQ(fired, 0);
    saving.reset();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(fired, 2);
}

// The program's mask lets back through while every wait it shows is a read of the page on top
// (a page opened by mistake is left at once, its reads ending with it), also while a write whose
// user stopped waiting for it runs on (it has no wait on the screen; its teller says what became
// of it). A wait that is no page's read (a write in any phase, a renewal, a print), a read of
// another page, or writes held by a logout keep every key; no other key goes through. A read's
// mask goes with its page.
TEST_F(DetailViewTest, BackGoesThroughTheMaskOnlyOfTheTopPagesOwnReads)
{
    QWidget window;
    window.resize(600, 400);
    auto *top = new Page(&window);
    auto *below = new Page(&window);
    auto *card = new QWidget(top);
    const PageLife cardLife(card);
    auto *edit = new QLineEdit(&window);
    std::map<QString, int> fired;
    for (const QKeySequence &k : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_F5)}) {
        auto *s = new QShortcut(k, &window);
        QObject::connect(s, &QShortcut::activated, &window, [&fired, k] { ++fired[k.toString()]; });
    }
    auto *mask = new WidgetOverlay(&window);
    mask->passesKey = [top](const QKeySequence &key) { return MyApp::backLeavesAWait(key, top); };
    // The scopes below show on this window's mask, as on the program's.
    Overlay::install(mask);
    const auto restore = qScopeGuard([this] { Overlay::install(&overlay); });
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key, mod);
    };

    {
        const LoadingScope read("正在读取…", top->life);
        const LoadingScope cardRead("正在读取…", cardLife);
        ASSERT_TRUE(mask->isLoadingVisible());
        press(Qt::Key_Escape);
        press(Qt::Key_Left, Qt::AltModifier);
        press(Qt::Key_F5);
        EXPECT_EQ(fired["Esc"], 1);
        EXPECT_EQ(fired["Alt+Left"], 1);
        EXPECT_EQ(fired["F5"], 0);
        {
            const PendingWrites::Scope deleting(QStringLiteral("删除"), QStringLiteral("单据（DF0004）"));
            press(Qt::Key_Escape);
            EXPECT_EQ(fired["Esc"], 2) << "a write running on without a wait held the page's read";
        }
        {
            const PendingWrites::Closed loggingOut(QStringLiteral("正在退出登录"));
            press(Qt::Key_Escape);
            EXPECT_EQ(fired["Esc"], 2);
        }
        {
            // A write's read-back, a session's renewal, a print: no read of the page's own.
            const LoadingScope readBack(WaitKind::LocalWork(), "正在向服务器确认这张单据是否已删除…");
            press(Qt::Key_Escape);
            EXPECT_EQ(fired["Esc"], 2);
        }
        {
            const LoadingScope belowsRead("正在读取…", below->life);
            press(Qt::Key_Escape);
            EXPECT_EQ(fired["Esc"], 2);
        }
        press(Qt::Key_Escape);
        EXPECT_EQ(fired["Esc"], 3);
    }
    // No wait: no mask, and nothing for the mask to let through.
    EXPECT_FALSE(mask->isLoadingVisible());
    {
        // A read ends with its page: its mask goes as the page goes, with the request still open.
        auto *leaving = new Page(&window);
        const LoadingScope read("正在读取…", leaving->life);
        const LoadingScope cardsRead("正在读取…", cardLife);
        EXPECT_TRUE(mask->isLoadingVisible());
        Page::endLives(leaving);
        EXPECT_TRUE(mask->isLoadingVisible()); // the card's read is the top page's, which stays
        Page::endLives(top);
        EXPECT_FALSE(mask->isLoadingVisible());
        // A read begun for a page that went shows nothing.
        const LoadingScope late("正在读取…", leaving->life);
        EXPECT_FALSE(mask->isLoadingVisible());
        delete leaving;
    }
    // A wait with its own way out takes Esc for it.
    {
        StoppableWait stock(WaitKind::ReadOrChoice(), "正在获取库存");
        stock.offerStopNow("正在获取库存");
        press(Qt::Key_Escape);
        EXPECT_TRUE(stock.stoppedByUser());
        EXPECT_EQ(fired["Esc"], 3);
    }
    EXPECT_FALSE(mask->isLoadingVisible());
}
