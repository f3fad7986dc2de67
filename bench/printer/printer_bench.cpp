// Encoding an 80 mm receipt of 200 goods lines (four-column rows with Chinese names, a QR code
// and a barcode) into ESC/POS bytes, and a label program of the same size into TSC bytes. Each
// must stay under 5 ms per receipt in a release build.
#include "utils/printer/printer_esc_command.h"
#include "utils/printer/printer_tsc_command.h"

#include <benchmark/benchmark.h>

namespace {

// Both builders below pick a name with i % 6, so the list's length and that divisor have to change
// together: a shorter list would be read past its end.
const char *const kNames[] = {"纯棉圆领短袖T恤", "春季新款宽松休闲牛仔裤男女同款", "童装连衣裙（粉色）", "羊毛混纺针织开衫",
                              "加厚连帽卫衣套装", "真丝印花衬衫"};

// Elements are appended in the order title, column heads, goods rows, codes, closing text and cut,
// with the cut last so that it follows everything else.
Row receipt(int lines)
{
    Row datas = Row::array();
    Row title = Row::object();
    title["data"] = "岚曜服饰 零售小票\n";
    title["align"] = 1;
    title["size"] = 2;
    datas.push_back(title);
    Row head = Row::object();
    head["type"] = "row";
    head["children"] = Row::array({"货品", "数量", "单价", "金额"});
    datas.push_back(head);
    for (int i = 0; i < lines; ++i) {
        Row r = Row::object();
        r["type"] = "row";
        // All four cells are strings. For i = 10 they are the fifth name followed by " 10", then
        // "2", "69.00" and "138.00", the amount being price times quantity.
        r["children"] = Row::array({std::string(kNames[i % 6]) + " " + std::to_string(i), std::to_string(i % 9 + 1),
                                    std::to_string(59 + i % 40) + ".00", std::to_string((59 + i % 40) * (i % 9 + 1)) + ".00"});
        datas.push_back(std::move(r));
    }
    Row qr = Row::object();
    qr["type"] = "qrcode";
    qr["data"] = "https://corvane.test/b/LS20240501000123";
    qr["size"] = 6;
    datas.push_back(qr);
    Row bar = Row::object();
    bar["type"] = "barcode";
    bar["data"] = "LS20240501000123";
    datas.push_back(bar);
    Row tail = Row::object();
    tail["data"] = "谢谢惠顾，七天无理由退换\n";
    datas.push_back(tail);
    Row cut = Row::object();
    cut["type"] = "cut";
    datas.push_back(cut);
    Row data = Row::object();
    data["cmd"] = "esc";
    data["size"] = 80;
    // The array is moved out here, so any further element has to be pushed before this line.
    data["datas"] = std::move(datas);
    return data;
}

// Unlike the receipt's objects, the entries here are ready command strings, each ending in its own
// newline.
Row label(int lines)
{
    Row datas = Row::array();
    datas.push_back("SIZE 80 mm,200 mm\nGAP 2 mm,0\nCLS\n");
    // Lines are spaced 30 units apart from 20 down: i = 7 gives y 230, the second name and "x8".
    for (int i = 0; i < lines; ++i)
        datas.push_back("TEXT 10," + std::to_string(20 + i * 30) + ",\"TSS24.BF2\",0,1,1,\"" + kNames[i % 6] + " "
                        + std::to_string(i) + "  x" + std::to_string(i % 9 + 1) + "\"\n");
    datas.push_back("QRCODE 400,20,L,4,A,0,\"https://corvane.test/b/LS20240501000123\"\n");
    datas.push_back("BARCODE 10,10,\"128\",60,1,0,2,2,\"LS20240501000123\"\n");
    datas.push_back("PRINT 1\n");
    Row data = Row::object();
    data["cmd"] = "tsc";
    data["datas"] = std::move(datas);
    return data;
}

void BM_EscReceipt200(benchmark::State &state)
{
    // Built once outside the loop, so only the encoding and the release of its result are timed.
    const Row data = receipt(200);
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray out = PrinterEscCommand::encodeEscCommandFromJson(data);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    // The size of the last output, which shows whether a change in time came with a change in
    // output.
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EscReceipt200)->Unit(benchmark::kMillisecond);

void BM_TscLabel200(benchmark::State &state)
{
    const Row data = label(200);
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray out = PrinterTscCommand::encodeTscCommandFromJson(data);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = double(bytes);
}
// With no fixed iteration count, the library repeats the loop until the timing is steady enough.
BENCHMARK(BM_TscLabel200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
