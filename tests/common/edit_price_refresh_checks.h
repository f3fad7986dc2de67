#pragma once
// 编辑 of a saved draft while the kind's "<kind>_refresh_price_when_edit" is on: every line is priced
// again at once, without the question a refresh otherwise asks. The outbound, distribution and
// return editor tests run their page through it; each fixture holds bill "1", a draft with goods 7
// at 25.
#include "common/recording_ui.h"
#include "common/test_support.h"
#include "sandbox/sandbox_server.h"
#include "utils/debounce.h"
#include "utils/row.h"

#include <gtest/gtest.h>

template<typename Page>
void expectPricesRefreshedOnEdit(sandbox::SandboxServer &server, RecordingDialogs &dialogs, Page &page, const char *option)
{
    server.setOption(option, "1");
    server.setConfig("goods.prices", sandbox::json::parse(R"([{"goods_id": "7", "price": 30}])"));
    testsupport::runTask(page.initState(Row::parse(R"({"id": "1"})")));
    ASSERT_NE(page.goods.lines().entry("7"), nullptr);
    ASSERT_EQ(page.goods.lines().entry("7")->at("price"), 25);
    server.clearRequests();
    dialogs.clear();
    Util::debounceReset();
    testsupport::runTask(page.runAction(QStringLiteral("edit")));
    ASSERT_TRUE(page.editable);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page.goods.lines().entry("7")->at("price") == 30; }, 20000));
    EXPECT_EQ(server.requests("goods.prices").size(), 1u);
    EXPECT_TRUE(dialogs.calls().empty());
}
