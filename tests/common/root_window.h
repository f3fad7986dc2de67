#pragma once
// The app's root window as a user has it in the tests that walk it: signed in with every page
// registered, the window shown and active, its toasts (and, where the test answers them, its
// dialogs) recorded; at the end the window closes before the sandbox, once no request runs.
#include "app/my_app.h"
#include "app/routes/register_pages.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "utils/debounce.h"
#include "utils/session/app_util.h"

#include <QApplication>

#include <memory>

// The root window at width x height, shown and active, its toasts recorded and, given a recorder,
// its dialogs.
inline std::unique_ptr<MyApp> openRootWindow(int width, int height, RecordingOverlay &overlay, RecordingDialogs *dialogs = nullptr)
{
    auto app = std::make_unique<MyApp>();
    app->resize(width, height);
    app->show();
    QApplication::setActiveWindow(app.get());
    if (dialogs)
        Dialogs::install(dialogs);
    Overlay::install(&overlay);
    return app;
}

class RootWindowTest : public SandboxTest
{
protected:
    // Signed in with the account set chosen, the debounce open, every page registered and the
    // user record (JSON) set; the window follows with `open`, after the test's sandbox settings.
    void signInWithPages(const char *userInfo)
    {
        SandboxTest::SetUp();
        signInAndSelect();
        Util::debounceReset();
        AppUtil::clientUserInfo = Row::parse(userInfo);
        registerAllPages();
    }
    void open(int width, int height, bool answersDialogs) { app = openRootWindow(width, height, overlay, answersDialogs ? &dialogs : nullptr); }
    void TearDown() override
    {
        app.reset();
        AppUtil::clientUserInfo.reset();
        EXPECT_TRUE(waitUntilNoRequestRuns());
        SandboxTest::TearDown();
    }

    template<typename Pred>
    static bool waitFor(Pred pred, int ms = 30000)
    {
        return testsupport::waitUntil(pred, ms);
    }

    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    std::unique_ptr<MyApp> app;
};
