#pragma once
// A signed-in session with the demo data set on its own day (2026-12-17), for the tests of the
// reports the sandbox computes: a report's list and a column of its rows.
#include "sandbox/sandbox_reply.h"
#include "wire.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wire {

class ReportTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setToday("2026-12-17");
        ASSERT_TRUE(server.start()) << server.lastError();
        s = std::make_unique<Session>(login(server));
    }
    json list(const std::string &entity, const json &filter, const json &orderby = json::array())
    {
        const json r = s->client(entity + ".list", listBody(entity, filter, orderby));
        EXPECT_EQ(r.value("errcode", -1), 0) << r.dump();
        return r;
    }
    // The stored record of `id` of the kind `entity` (null: none).
    json bill(const std::string &entity, const std::string &id) const
    {
        for (const json &row : server.rows(entity))
            if (sandbox::jsonText(row.value("id", json())) == id)
                return row;
        return json();
    }
    static std::vector<std::string> column(const json &reply, const std::string &field)
    {
        std::vector<std::string> out;
        for (const auto &row : reply.value("data", json::array()))
            out.push_back(sandbox::jsonText(row.value(field, json())));
        return out;
    }

    sandbox::SandboxServer server;
    std::unique_ptr<Session> s;
};

} // namespace wire
