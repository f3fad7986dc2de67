// ESC/POS bytes of every item type and option, as exact hex.
#include "printer_test_util.h"
#include "utils/printer/gbk_codec.h"
#include "utils/printer/print_data_error.h"
#include "utils/printer/printer_esc_command.h"

#include <gtest/gtest.h>

namespace {

// The bytes of one item between the leading and trailing ESC @.
std::string itemBytes(const Row &item, int paper = 80)
{
    // Encodes the item as the only one in its stream, checks the two bytes at each end and returns
    // what lies between, which is why 4 is taken off the size. The end checks are expectations, so
    // a wrong end is reported and the middle is still compared by the caller.
    Row data = Row::object();
    data["size"] = paper;
    data["datas"] = Row::array({item});
    const QByteArray all = PrinterEscCommand::encodeEscCommandFromJson(data);
    EXPECT_EQ(hex(all.left(2)), "1b 40");
    EXPECT_EQ(hex(all.right(2)), "1b 40");
    return hex(all.mid(2, all.size() - 4));
}

// One row of the table below: the item as JSON, the paper width in millimetres and the expected
// bytes without the two initialise commands.
struct ItemCase {
    const char *name;
    const char *item;
    int paper;
    const char *bytes;
};

// Left alignment and emphasis off, written before the content of every item. An item that prints
// nothing still leaves these six bytes, so the cases without output expect exactly this.
const char *const kPrefix = "1b 61 00 1b 45 00";

// Covers the frame around the items. Ready-made base64 bytes are passed on as they are, with no
// initialise command added at either end, while encoded items get one before the first and one
// after the last.
TEST(EscCommand, WholeStreams)
{
    // base64Datas wins over datas.
    EXPECT_EQ(hex(PrinterEscCommand::encodeEscCommandFromJson(js(R"({"base64Datas":"G0A=","datas":[{"data":"x"}]})"))),
              "1b 40");
    // An empty datas gives nothing at all, not even the initialise command.
    EXPECT_TRUE(PrinterEscCommand::encodeEscCommandFromJson(js(R"({"datas":[]})")).isEmpty());
    // One text item with only data.
    EXPECT_EQ(hex(PrinterEscCommand::encodeEscCommandFromJson(js(R"({"datas":[{"data":"A\n"}]})"))),
              "1b 40 1b 61 00 1b 45 00 1d 21 00 41 0a 1b 40");
    // Items follow each other in order, each with its own alignment and emphasis.
    EXPECT_EQ(hex(PrinterEscCommand::encodeEscCommandFromJson(
                  js(R"({"datas":[{"type":"cut","align":1},{"type":"feed","size":3,"bold":true}]})"))),
              "1b 40 1b 61 01 1b 45 00 1d 56 01 1b 61 00 1b 45 01 1b 64 03 1b 40");
}

// The byte after 1d 21 holds the width less one in its high half and the height less one in its
// low half: width 3 and height 1 give 20. Width stops at 8 and height at 16, so size 9 becomes 78,
// from 7 and 8, and height 40 becomes 0f. Zero and negative values count as 1. Rows carry no size
// command at all, and a row with five children prints only the first.
TEST(EscCommand, ItemTable)
{
    // A QR code is sent as error level, module size, store and print; abc stores with length 06,
    // its three bytes plus three. Empty data leaves out the store step only, while missing data
    // leaves out the whole code. A barcode's length includes the two bytes of {B, so 123 gives 05,
    // and barcode_type 39 does not change the 49 that is sent. Both cmd and bts_cmd put 1b in
    // front of their data.
    const ItemCase cases[] = {
        // text: sizes, alignment and emphasis
        {"size 2", R"({"data":"A","size":2})", 80, "1b 61 00 1b 45 00 1d 21 11 41"},
        {"width 3 height 1", R"({"data":"A","width":3,"height":1})", 80, "1b 61 00 1b 45 00 1d 21 20 41"},
        {"size 9", R"({"data":"A","size":9})", 80, "1b 61 00 1b 45 00 1d 21 78 41"},
        {"size replaces width and height", R"({"data":"A","size":1,"width":4,"height":4})", 80,
         "1b 61 00 1b 45 00 1d 21 00 41"},
        {"height held to one byte", R"({"data":"A","height":40})", 80, "1b 61 00 1b 45 00 1d 21 0f 41"},
        {"size 0 and below", R"({"data":"A","width":0,"height":-3})", 80, "1b 61 00 1b 45 00 1d 21 00 41"},
        {"centre bold", R"({"data":"A","align":1,"bold":true})", 80, "1b 61 01 1b 45 01 1d 21 00 41"},
        {"right", R"({"data":"A","align":2,"bold":false})", 80, "1b 61 02 1b 45 00 1d 21 00 41"},
        {"empty type is text", R"({"type":"","data":"B"})", 80, "1b 61 00 1b 45 00 1d 21 00 42"},
        {"number printed as text", R"({"data":12.5})", 80, "1b 61 00 1b 45 00 1d 21 00 31 32 2e 35"},
        {"Chinese in GBK", R"({"data":"中文"})", 80, "1b 61 00 1b 45 00 1d 21 00 d6 d0 ce c4"},
        {"outside GBK", R"({"data":"a😀b"})", 80, "1b 61 00 1b 45 00 1d 21 00 61 3f 62"},
        {"empty text", R"({"data":""})", 80, kPrefix},
        {"no data", R"({"type":"text"})", 80, kPrefix},
        // rows
        {"row one child", R"({"type":"row","children":["abc"]})", 80, "1b 61 00 1b 45 00 61 62 63"},
        {"row five children", R"({"type":"row","children":["a","b","c","d","e"]})", 58, "1b 61 00 1b 45 00 61"},
        {"row of other paper", R"({"type":"row","children":["a","b"]})", 76, kPrefix},
        {"row empty", R"({"type":"row","children":[]})", 80, kPrefix},
        // QR codes
        {"qrcode abc", R"({"type":"qrcode","data":"abc"})", 80,
         "1b 61 00 1b 45 00 1d 28 6b 03 00 31 45 31 1d 28 6b 03 00 31 43 02 1d 28 6b 06 00 31 50 30 61 62 63 "
         "1d 28 6b 03 00 31 51 30"},
        {"qrcode multi-byte", R"({"type":"qrcode","data":"中","size":6})", 80,
         "1b 61 00 1b 45 00 1d 28 6b 03 00 31 45 31 1d 28 6b 03 00 31 43 06 1d 28 6b 06 00 31 50 30 e4 b8 ad "
         "1d 28 6b 03 00 31 51 30"},
        {"qrcode size 0", R"({"type":"qrcode","data":"a","size":0})", 80,
         "1b 61 00 1b 45 00 1d 28 6b 03 00 31 45 31 1d 28 6b 03 00 31 43 02 1d 28 6b 04 00 31 50 30 61 "
         "1d 28 6b 03 00 31 51 30"},
        {"qrcode empty data", R"({"type":"qrcode","data":""})", 80,
         "1b 61 00 1b 45 00 1d 28 6b 03 00 31 45 31 1d 28 6b 03 00 31 43 02 1d 28 6b 03 00 31 51 30"},
        {"qrcode no data", R"({"type":"qrcode"})", 80, kPrefix},
        // barcodes
        {"barcode width 9", R"({"type":"barcode","data":"123","width":9})", 80,
         "1b 61 00 1b 45 00 1d 48 02 1d 68 3c 1d 77 06 1d 6b 49 05 7b 42 31 32 33"},
        {"barcode options", R"({"type":"barcode","data":"A1","width":2,"height":100,"barcode_char_position":0,"barcode_type":39})",
         80, "1b 61 00 1b 45 00 1d 48 00 1d 68 64 1d 77 02 1d 6b 49 04 7b 42 41 31"},
        {"barcode height held to a byte", R"({"type":"barcode","data":"1","height":999})", 80,
         "1b 61 00 1b 45 00 1d 48 02 1d 68 ff 1d 77 01 1d 6b 49 03 7b 42 31"},
        {"barcode no data", R"({"type":"barcode"})", 80, kPrefix},
        // feed, cut, pulse, raw commands
        {"feed default", R"({"type":"feed"})", 80, "1b 61 00 1b 45 00 1b 64 01"},
        {"feed 0", R"({"type":"feed","size":0})", 80, "1b 61 00 1b 45 00 1b 64 01"},
        {"feed 4", R"({"type":"feed","size":4})", 80, "1b 61 00 1b 45 00 1b 64 04"},
        {"cut", R"({"type":"cut"})", 80, "1b 61 00 1b 45 00 1d 56 01"},
        {"pulse", R"({"type":"f2"})", 80, "1b 61 00 1b 45 00 1b 70 00 ff ff"},
        {"cmd text", R"({"type":"cmd","data":"@"})", 80, "1b 61 00 1b 45 00 1b 40"},
        {"bts_cmd bytes", R"({"type":"bts_cmd","data":[29,86,0,255]})", 80, "1b 61 00 1b 45 00 1b 1d 56 00 ff"},
        {"unknown type", R"({"type":"beep","data":"x"})", 80, kPrefix},
    };
    // Expectations with the case name attached, so one failure does not hide the cases after it.
    for (const auto &c : cases)
        EXPECT_EQ(itemBytes(js(c.item), c.paper), c.bytes) << c.name;
}

TEST(EscCommand, RowsFollowThePaper)
{
    // Two texts of two columns each are pushed to the edges: 2 + 30 + 2 makes the 34 columns of 58
    // mm paper, and 2 + 44 + 2 the 48 columns of 80 mm.
    const Row item = js(R"({"type":"row","children":["ab","cd"]})");
    EXPECT_EQ(itemBytes(item, 58), std::string(kPrefix) + " " + hex("ab" + QByteArray(30, ' ') + "cd\n"));
    EXPECT_EQ(itemBytes(item, 80), std::string(kPrefix) + " " + hex("ab" + QByteArray(44, ' ') + "cd\n"));
    // Without a size the paper is 80 mm.
    Row data = Row::object();
    data["datas"] = Row::array({item});
    // Two bytes to initialise, six of prefix, 49 for the row of 48 columns with its newline, and
    // two to initialise again.
    EXPECT_EQ(PrinterEscCommand::encodeEscCommandFromJson(data).size(), 2 + 6 + 49 + 2);
}

TEST(EscCommand, BarcodeLimits)
{
    // GS k 73 carries its length in one byte: 253 characters after "{B" still fit.
    Row item = Row::object();
    item["type"] = "barcode";
    // With the two bytes of {B the length is 255, sent as ff, the largest value one byte can hold.
    item["data"] = std::string(253, '7');
    const std::string ok = itemBytes(item);
    EXPECT_NE(ok.find("1d 6b 49 ff 7b 42 37"), std::string::npos);
    // One character more would need the length 256, so the encoder raises an error instead of
    // sending a wrapped length.
    item["data"] = std::string(254, '7');
    Row data = Row::object();
    data["datas"] = Row::array({item});
    EXPECT_THROW(PrinterEscCommand::encodeEscCommandFromJson(data), PrintDataError);
    // Module widths are held to 1..6.
    EXPECT_EQ(hex(PrinterEscCommand::setBarcodeWidthCmd(0)), "1d 77 01");
    EXPECT_EQ(hex(PrinterEscCommand::setBarcodeWidthCmd(7)), "1d 77 06");
}

TEST(EscCommand, QrStoreLength)
{
    // The store length counts UTF-8 bytes plus three, low byte first.
    const QString data(300, QChar(0x4E2D)); // 900 UTF-8 bytes
    // The character takes three bytes in UTF-8, so the length is 900 + 3 = 903, or 0387 in hex,
    // sent as 87 03.
    const QByteArray store = PrinterEscCommand::storeQRCodeDataCmd(data);
    EXPECT_EQ(hex(store.left(8)), "1d 28 6b 87 03 31 50 30");
    EXPECT_EQ(store.size(), 8 + 900);
    // Empty data gives no command at all, which is what leaves the store step out of the stream
    // for an empty QR code.
    EXPECT_TRUE(PrinterEscCommand::storeQRCodeDataCmd(QString()).isEmpty());
}

TEST(EscCommand, TextCmdMaxLength)
{
    // The limit cuts the text after two characters; a limit of zero and a null text both give no
    // bytes.
    EXPECT_EQ(hex(PrinterEscCommand::textCmd(QStringLiteral("abc"), 2)), "61 62");
    EXPECT_TRUE(PrinterEscCommand::textCmd(QStringLiteral("abc"), 0).isEmpty());
    EXPECT_TRUE(PrinterEscCommand::textCmd(QString()).isEmpty());
}

TEST(EscCommand, WrongKindsRaise)
{
    // Values are not converted between kinds: "1" is no number, 1 is no boolean and 1.5 is no
    // whole number. A missing datas raises, although an empty array is accepted, and raw bytes
    // must lie within 0 to 255. A number as data is allowed for text items but not for QR codes.
    const char *const bad[] = {
        R"({})",
        R"({"datas":"x"})",
        R"({"datas":[1]})",
        R"({"datas":[{"type":5}]})",
        R"({"datas":[{"data":"a","align":"1"}]})",
        R"({"datas":[{"data":"a","width":1.5}]})",
        R"({"datas":[{"data":"a","height":"2"}]})",
        R"({"datas":[{"data":"a","size":true}]})",
        R"({"datas":[{"data":"a","bold":1}]})",
        R"({"datas":[{"type":"row","children":"a"}]})",
        R"({"datas":[{"type":"row","children":["a",2]}]})",
        R"({"datas":[{"type":"row","children":[3]}]})",
        R"({"datas":[{"type":"qrcode","data":5}]})",
        R"({"datas":[{"type":"barcode","data":[1]}]})",
        R"({"datas":[{"type":"cmd","data":{}}]})",
        R"({"datas":[{"type":"bts_cmd","data":"ab"}]})",
        R"({"datas":[{"type":"bts_cmd","data":[1,"2"]}]})",
        R"({"datas":[{"type":"bts_cmd","data":[256]}]})",
        R"({"datas":[{"type":"bts_cmd","data":[-1]}]})",
        R"({"base64Datas":"@@@"})",
        R"({"base64Datas":5})",
        R"({"datas":[{"type":"feed","size":"2"}]})",
    };
    for (const char *b : bad)
        EXPECT_THROW(PrinterEscCommand::encodeEscCommandFromJson(js(b)), PrintDataError) << b;
    // The failure is an AppError with a text for the user.
    try {
        // Caught through the base class, as a caller that knows only AppError would do; the
        // message must name the field at fault.
        PrinterEscCommand::encodeEscCommandFromJson(js(R"({"datas":[{"data":"a","align":"x"}]})"));
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        FAIL();
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("align")));
    }
}

TEST(GbkCodec, EncodesAndMeasures)
{
    // ASCII stays one byte and each Chinese character becomes two, so the text of four characters
    // gives six bytes.
    EXPECT_EQ(hex(GbkCodec::encode(QStringLiteral("a货品1"))), "61 bb f5 c6 b7 31");
    EXPECT_EQ(GbkCodec::byteLength(QStringLiteral("中a")), 3);
    // The emoji is two UTF-16 units but measures 1, matching the single 3f that is printed in its
    // place; measuring and encoding have to agree or columns would shift.
    EXPECT_EQ(GbkCodec::byteLength(QStringLiteral("😀")), 1);
    EXPECT_TRUE(GbkCodec::encode(QString()).isEmpty());
}

} // namespace
