// Pop-up menus on a display without a compositor: transparent pixels would come out black
// there, so the menus draw themselves opaque and rectangular.
#include "common/test_support.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/filter/choice_menu.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using testsupport::spin;

namespace {

// GoogleTest builds a fresh fixture for each test, so the host window that parents the button and
// the choice menu is new every time.
struct PopupTest : ::testing::Test {
    QWidget host;
    void SetUp() override
    {
        host.resize(600, 400);
        host.show();
    }
    // The forced compositing value is not held in the fixture, so it is withdrawn here. TearDown
    // also runs when a failed ASSERT leaves the test halfway through the loop.
    void TearDown() override { ctl::setCompositingActiveForTesting(std::nullopt); }
};

// Alpha of the four corners of a widget's picture.
QList<int> cornerAlphas(QWidget *w)
{
    // Corners are indexed by the image's own size, which differs from the widget's on a scaled
    // display.
    const QImage img = w->grab().toImage();
    return {qAlpha(img.pixel(0, 0)), qAlpha(img.pixel(img.width() - 1, 0)), qAlpha(img.pixel(0, img.height() - 1)),
            qAlpha(img.pixel(img.width() - 1, img.height() - 1))};
}

} // namespace

TEST_F(PopupTest, MenusAreOpaqueAndSquareWithoutACompositor)
{
    // The offscreen platform blends like a compositor does.
    EXPECT_TRUE(ctl::compositingActive());
    for (bool compositor : {true, false}) {
        SCOPED_TRACE(compositor ? "compositor" : "plain X11");
        // Set before either menu is built, so both are created and painted under the same value.
        ctl::setCompositingActiveForTesting(compositor);

        PopupMenuButtonExOptions options;
        options.icon = QStringLiteral("more_vert");
        auto *button = new PopupMenuButtonEx({{QString(), QStringLiteral("使用说明"), {}},
                                              {QString(), QStringLiteral("重新登录"), {}}},
                                             options, &host);
        button->move(300, 20);
        button->show();
        // QPointer turns null once the menu is destroyed, so no dangling pointer remains if
        // closing deletes it.
        QPointer<PopupMenuEx> menu = button->showMenu();
        ASSERT_TRUE(menu);
        spin(20);
        EXPECT_EQ(menu->isOpaque(), !compositor);
        EXPECT_EQ(menu->testAttribute(Qt::WA_TranslucentBackground), compositor);
        const QList<int> alphas = cornerAlphas(menu);
        // Without a compositor each corner must have alpha 255; with one, each must be lower, so 0
        // or 254 passes and 255 fails.
        for (int a : alphas)
            EXPECT_EQ(a == 255, !compositor) << "corner alpha " << a;
        testsupport::saveScreenshot(menu, compositor ? QStringLiteral("popup_menu_composited")
                                                     : QStringLiteral("popup_menu_opaque"));
        menu->close();

        ChoiceMenuItem all;
        all.text = QStringLiteral("全部");
        all.checked = true;
        ChoiceMenuItem audited;
        audited.text = QStringLiteral("已审核");
        QPointer<ChoiceMenu> choice = new ChoiceMenu({all, audited}, ChoiceMenu::Style{}, &host);
        choice->popup(host.mapToGlobal(QPoint(20, 60)));
        spin(20);
        EXPECT_EQ(choice->isOpaque(), !compositor);
        for (int a : cornerAlphas(choice))
            EXPECT_EQ(a == 255, !compositor) << "corner alpha " << a;
        choice->close();
        spin(10);
        // The host outlives the round, so the button is deleted here and the second round starts
        // without the first one's.
        delete button;
    }
}
