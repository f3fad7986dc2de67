// Goods pages: the code made from a goods name (goal: a 50-character name in under 0.5 ms) and
// the grouping of one goods' movement rows into party cards (goal: 20,000 rows, 200 parties x
// 10 colours x 10 sizes, in under 20 ms).
#include "mixins/goods_size_tables.h"
#include "mixins/one_goods_views.h"
#include "utils/text/pinyin_util.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CodeFromFiftyCharacterName(benchmark::State &state)
{
    const QString name = QStringLiteral("男装纯棉圆领短袖T恤夏季新款宽松印花休闲上衣A1男装纯棉圆领短袖T恤夏季新款宽松印花休闲上衣B2〇号");
    for (auto _ : state)
        benchmark::DoNotOptimize(PinyinUtil::codeFromName(name.left(50)));
}
BENCHMARK(BM_CodeFromFiftyCharacterName)->Unit(benchmark::kMicrosecond);

Rows movementRows()
{
    Rows rows;
    rows.reserve(20000);
    for (int p = 0; p < 200; ++p)
        for (int c = 0; c < 10; ++c)
            for (int s = 0; s < 10; ++s) {
                Row r = Row::object();
                r["supplier_id"] = "S" + std::to_string(p);
                r["supplier_code"] = "GYS" + std::to_string(p);
                r["supplier_name"] = "供应商" + std::to_string(p);
                r["color_id"] = std::to_string(c);
                r["color_name"] = "颜色" + std::to_string(c);
                r["size_id"] = "Z" + std::to_string(s);
                r["quantity"] = (p + c + s) % 7;
                rows.push_back(std::move(r));
            }
    return rows;
}

void BM_GroupTwentyThousandMovementRows(benchmark::State &state)
{
    const Rows rows = movementRows();
    const OneGoodsDetailDef def = OneGoodsDetailDef::purchase();
    for (auto _ : state)
        benchmark::DoNotOptimize(GoodsSizeTables::goodsVSizeDetailGroupByItem(rows, def.groupField, def.groupCodeField,
                                                                               def.groupNameField, def.sumFields));
}
BENCHMARK(BM_GroupTwentyThousandMovementRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
