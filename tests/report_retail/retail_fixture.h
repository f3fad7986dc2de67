#pragma once
// What the retail, stock-sale, shop, order and member-QR report tests share: the centre fixture
// (sandbox with the demo data, recording screen services and navigator, a page opened as the root
// window does, screenshots at three widths) with the account set selected, every route
// registered, and the requests a page sent to the account-set server.
#include "centre/centre_fixture.h"

#include "app/routes/register_pages.h"
#include "utils/session/store.h"

#include <QLineEdit>
#include <QToolButton>

#include <string>
#include <vector>

using accounttest::click;
using accounttest::waitUntil;

class RetailReportTest : public CentreTest
{
protected:
    void SetUp() override
    {
        CentreTest::SetUp();
        registerAllPages();
        // Which routes have a page is the route table's answer, as in the program.
        nav->pages = [](const QString &route) { return bool(routes::builderFor(route)); };
        selectAccount();
        clearCacheStoredData();
        sandbox().clearRequests();
    }
    void TearDown() override
    {
        clearCacheStoredData();
        CentreTest::TearDown();
    }

    // The account-set methods received (with their query), leaving out the session's own.
    std::vector<std::string> clientMethods()
    {
        std::vector<std::string> out;
        for (const auto &r : sandbox().requests())
            if (r.server == sandbox::Server::Client && r.method != "session.check" && r.method != "option_setting.get"
                && r.method != "config.get")
                out.push_back(r.query.empty() ? r.method : r.method + "?" + r.query);
        return out;
    }
    std::vector<Row> bodies(const std::string &method)
    {
        std::vector<Row> out;
        for (const auto &r : sandbox().requests(method))
            out.push_back(r.jsonBody());
        return out;
    }
};
