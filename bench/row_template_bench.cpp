// The card pass of the server-configured lists: 1,000 rows rendered from a card template shaped
// like the demo company list's (typed placeholders, Mustache over the row, JSON decode of the
// result). Goal: under 0.3 ms per card.
#include "utils/list/row_template.h"

#include <benchmark/benchmark.h>

namespace {

const char *const kCard =
    R"({"widget":"Padding","padding":{"all":10},"child":{"widget":"Column","crossAxisAlignment":"start","children":[)"
    R"({"widget":"Text","text":"{{name}}","style":{"styleName":"titleSmall"}},)"
    R"({"widget":"SizedBox","height":4},)"
    R"({"widget":"LabelValueRow","label":"编号","value":"{{code}}"},)"
    R"({"widget":"LabelValueRow","label":"联系人","value":"{{contact}}"},)"
    R"({"widget":"Text","text":"余额 {{balance}}  {{ d-int-state-{"0":"已停用","1":"已启用"} }}"},)"
    R"({"widget":"Text","text":"{{ d-str-address-地址见详情 }}","style":{"fontSize":12,"color":"label"}}]}})";

Rows companyRows(int n)
{
    Rows rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Row r = Row::object();
        r["id"] = std::to_string(i + 1);
        r["code"] = "C" + std::to_string(10000 + i);
        r["name"] = "杭州衣尚服饰有限公司 \"分店\" " + std::to_string(i);
        r["contact"] = "陈立";
        r["mobile"] = "13800000000";
        r["address"] = "杭州市西湖区文三路 88 号";
        r["balance"] = i * 12.5;
        r["state"] = i % 5 == 0 ? 0 : 1;
        r["_rpttag_"] = "tag-1";
        rows.push_back(std::move(r));
    }
    return rows;
}

void BM_CardPass(benchmark::State &state)
{
    const Rows rows = companyRows(int(state.range(0)));
    const QString templ = QString::fromUtf8(kCard);
    for (auto _ : state) {
        for (const Row &row : rows) {
            Row tree = RowTemplate::renderRow(templ, row);
            benchmark::DoNotOptimize(tree);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CardPass)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
