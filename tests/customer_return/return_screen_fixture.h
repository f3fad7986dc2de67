#pragma once
// The screens of the customer returns: signed in, an account set chosen, the user a clerk whose
// default warehouse is 总仓, dialogs, toasts and pages recorded.
#include "common/recording_navigator.h"
#include "common/recording_ui.h"
#include "common/sandbox_fixture.h"
#include "common/test_support.h"
#include "utils/session/app_util.h"
#include "utils/util.h"

class ReturnScreenTest : public SandboxTest
{
protected:
    RecordingOverlay overlay;
    RecordingDialogs dialogs;
    RecordingNavigator nav;

    void SetUp() override
    {
        SandboxTest::SetUp();
        signInAndSelect();
        Util::debounceReset();
        AppUtil::clientUserInfo = Row::parse(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().clearRequests();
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
};
