// TSPL label bytes: the server's lines joined in GBK, nothing added.
#include "printer_test_util.h"
#include "utils/printer/print_data_error.h"
#include "utils/printer/printer_tsc_command.h"

#include <gtest/gtest.h>

namespace {

// A plain string and a cmd object give their text in GBK, so 中 becomes d6 d0, while a bts_cmd
// object gives raw byte values: [13,10] becomes 0d 0a. An object of type text, or one with no
// type, adds nothing, and base64Datas and size leave the result unchanged.
TEST(TscCommand, Streams)
{
    struct Case {
        const char *data;
        QByteArray bytes;
    } const cases[] = {
        {R"({"datas":["SIZE 40 mm,30 mm\n","PRINT 1\n"]})", QByteArrayLiteral("SIZE 40 mm,30 mm\nPRINT 1\n")},
        {R"({"datas":[{"type":"text","data":"X"},"A"]})", QByteArrayLiteral("A")},
        {R"({"datas":[{"data":"X"}]})", QByteArray()},
        {R"({"datas":[{"type":"bts_cmd","data":[13,10]}]})", QByteArrayLiteral("\r\n")},
        {R"({"datas":[{"type":"cmd","data":"TEXT \"中\""}]})", QByteArrayLiteral("TEXT \"\xd6\xd0\"")},
        {R"({"datas":[],"base64Datas":"G0A="})", QByteArray()},
        {R"({"datas":["A"],"base64Datas":"G0A=","size":58})", QByteArrayLiteral("A")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(PrinterTscCommand::encodeTscCommandFromJson(js(c.data))), hex(c.bytes)) << c.data;
}

TEST(TscCommand, WrongKindsRaise)
{
    // Here a value of the wrong JSON kind must raise instead of being skipped. A missing datas
    // raises too, unlike the empty array in Streams, which gives no bytes.
    const char *const bad[] = {
        R"({})",
        R"({"datas":"SIZE"})",
        R"({"datas":[{"type":1}]})",
        R"({"datas":[{"type":"cmd","data":1}]})",
        R"({"datas":[{"type":"bts_cmd","data":["a"]}]})",
        R"({"datas":[5]})",
    };
    for (const char *b : bad)
        EXPECT_THROW(PrinterTscCommand::encodeTscCommandFromJson(js(b)), PrintDataError) << b;
}

} // namespace
