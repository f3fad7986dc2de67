#pragma once
// What the screen tests of the bill folders share: signed in against the sandbox with an account
// set chosen, no action waiting on the debounce, the user record a test sets (dropped at its end),
// toasts, dialogs and pages recorded; a page opened on its route at a size, shown and ready; its
// picture grabbed; waits for what a screen shows. A folder's fixture derives from it, signs in
// with its user record, adds its data and clears the recorded requests.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/test_support.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"
#include "widgets/page.h"

#include <memory>

class ScreenTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    // Signed in and the account set chosen, the debounce open, and the user record (JSON) set.
    void signInAs(const char *userInfo)
    {
        SandboxTest::SetUp();
        signInAndSelect();
        Util::debounceReset();
        AppUtil::clientUserInfo = Row::parse(userInfo);
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        SandboxTest::TearDown();
    }

    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 40000)
    {
        return testsupport::waitUntil(pred, ms);
    }

    // The page a factory made, width x height, on its route with the arguments, shown and ready.
    template<typename P>
    static std::unique_ptr<P> openAt(Page *made, const QString &route, const Row &args, int width, int height = 720)
    {
        auto page = std::unique_ptr<P>(static_cast<P *>(made));
        page->resize(width, height);
        page->setRoute(route, args);
        page->show();
        page->onReady();
        return page;
    }

    // The widget grabbed to <output>/<name>.png; false when no picture was written.
    static bool grab(QWidget *widget, const QString &name) { return !testsupport::saveScreenshot(widget, name).isEmpty(); }
};
