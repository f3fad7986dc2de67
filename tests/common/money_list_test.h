#pragma once
// The money lists' fixture (payments, fees, receipts): the list test's sandbox with the account
// set bound, as the configuration methods are asked only for a chosen one, and a user record
// without presets; both are dropped at the end.
#include "list/list_fixture.h"
#include "utils/session/app_util.h"

class MoneyListTest : public listtest::ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        AppUtil::accountBindInfo = Row::parse(R"({"saas_user_id": "7", "account_id": "LY1"})");
        AppUtil::clientUserInfo = Row::parse(R"({"id": "9"})");
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        AppUtil::clientUserInfo.reset();
        AppUtil::saasUserInfo.reset();
        AppUtil::accountBindInfo.reset();
        ListTest::TearDown();
    }
};
