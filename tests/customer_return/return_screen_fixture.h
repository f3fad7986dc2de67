#pragma once
// The screens of the customer returns: the shared screen fixture, the user a clerk whose default
// warehouse is 总仓.
#include "common/screen_fixture.h"
#include "utils/util.h"

class ReturnScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        signInAs(R"({"id": "U9", "name": "林一", "default_warehouse_id": "1", "default_warehouse_name": "总仓"})");
        sandbox().clearRequests();
    }
};
