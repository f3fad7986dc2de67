// Receipt rows laid out for 58 and 80 mm paper, as texts.
#include "printer_test_util.h"
#include "utils/printer/print_data_error.h"
#include "utils/printer/printer_menu58_utils.h"
#include "utils/printer/printer_menu80_utils.h"

#include <gtest/gtest.h>

namespace {

QString sp(int n) { return QString(n, QLatin1Char(' ')); }
QString s(const char *utf8) { return QString::fromUtf8(utf8); }

TEST(MenuLayout, TwoColumns)
{
    // 58 mm: a line of 34 columns; a Chinese character takes two.
    EXPECT_EQ(PrinterMenu58Utils::printTwoData(s("货品"), s("123456")), s("货品") + sp(24) + s("123456\n"));
    // 80 mm: 48 columns; wider texts run together without a space and are not wrapped.
    const QString a(25, QLatin1Char('a')), b(25, QLatin1Char('b'));
    EXPECT_EQ(PrinterMenu80Utils::printTwoData(a, b), a + b + s("\n"));
    EXPECT_EQ(PrinterMenu80Utils::printTwoData(s("合计"), s("9")), s("合计") + sp(43) + s("9\n"));
}

TEST(MenuLayout, ThreeColumns)
{
    // A first column of 30 ASCII characters is cut every 12 characters on 58 mm.
    const QString t1 = s("abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(PrinterMenu58Utils::printThreeData(t1, s("2"), s("10.00")),
              s("abcdefghijkl") + sp(6) + sp(5) + s("2") + sp(3) + s("10.00\n") + s("mnopqrstuvwx\n") + s("yz0123\n"));
    // Eight Chinese characters (16 columns) get two spaces to fill their 18-column field.
    EXPECT_EQ(PrinterMenu58Utils::printThreeData(s("一二三四五六七八"), s("1"), s("2")),
              s("一二三四五六七八") + sp(2) + sp(5) + s("1") + sp(7) + s("2\n"));
    // Twelve Chinese characters would be 24 columns: the piece ends before it passes the field
    // less one column, so the line stays on the paper and the rest continues below.
    EXPECT_EQ(PrinterMenu58Utils::printThreeData(s("一二三四五六七八九十甲乙"), s("1"), s("2")),
              s("一二三四五六七八") + sp(2) + sp(5) + s("1") + sp(7) + s("2\n") + s("九十甲乙\n"));
    // 80 mm: cut every 24 characters, fields 30, 8, 10.
    const QString t80(30, QLatin1Char('x'));
    EXPECT_EQ(PrinterMenu80Utils::printThreeData(t80, s("12"), s("3.5")),
              QString(24, QLatin1Char('x')) + sp(6) + sp(6) + s("12") + sp(7) + s("3.5\n") + QString(6, QLatin1Char('x'))
                  + s("\n"));
    // An empty first column still fills its field; right-aligned columns keep one space when too wide.
    EXPECT_EQ(PrinterMenu58Utils::printThreeData(QString(), s("1234567"), s("123456789")),
              sp(18) + sp(1) + s("1234567") + sp(1) + s("123456789\n"));
}

TEST(MenuLayout, FourColumns)
{
    EXPECT_EQ(PrinterMenu58Utils::printFourData(s("abc"), s("1"), s("2"), s("3")),
              s("abc") + sp(13) + sp(5) + s("1") + sp(3) + s("2") + sp(5) + s("3\n"));
    // 80 mm: cut every 18 characters and before 24 columns.
    const QString name = s("春季新款纯棉圆领短袖T恤男女同款宽松上衣");
    const QString line = PrinterMenu80Utils::printFourData(name, s("2"), s("59.00"), s("118.00"));
    const QStringList lines = line.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], s("春季新款纯棉圆领短袖T恤") + sp(1) + sp(7) + s("2") + sp(2) + s("59.00") + sp(3) + s("118.00"));
    EXPECT_EQ(lines[1], s("男女同款宽松上衣"));
}

TEST(MenuLayout, LongNamesStayOnThePaper)
{
    // Whatever the name, no first line is wider than the paper when the figures fit their fields.
    const QString names[] = {s("一二三四五六七八九十甲乙丙丁"), s("Aa中文Bb混合名称的货品名称很长很长"),
                             QString(40, QLatin1Char('W')), s("童装连衣裙（粉色）XL码加厚款")};
    for (const QString &n : names) {
        const QString l58 = PrinterMenu58Utils::printFourData(n, s("1"), s("99"), s("99")).section(QLatin1Char('\n'), 0, 0);
        EXPECT_LE(PrinterMenu58Utils::getBytesLength(l58), 32) << l58.toStdString();
        const QString l80 = PrinterMenu80Utils::printThreeData(n, s("1"), s("99.00")).section(QLatin1Char('\n'), 0, 0);
        EXPECT_LE(PrinterMenu58Utils::getBytesLength(l80), 48) << l80.toStdString();
    }
}

TEST(MenuLayout, PrintDataByChildCount)
{
    EXPECT_EQ(PrinterMenu58Utils::printData(js(R"(["only"])")), s("only"));
    EXPECT_EQ(PrinterMenu58Utils::printData(js(R"(["a","b","c","d","e"])")), s("a"));
    EXPECT_EQ(PrinterMenu80Utils::printData(js(R"(["a",1,2,3,4,5])")), s("a"));
    EXPECT_EQ(PrinterMenu58Utils::printData(js(R"(["a","b"])")), PrinterMenu58Utils::printTwoData(s("a"), s("b")));
    EXPECT_EQ(PrinterMenu80Utils::printData(js(R"(["a","b","c"])")),
              PrinterMenu80Utils::printThreeData(s("a"), s("b"), s("c")));
    EXPECT_EQ(PrinterMenu80Utils::printData(js(R"(["a","b","c","d"])")),
              PrinterMenu80Utils::printFourData(s("a"), s("b"), s("c"), s("d")));
    EXPECT_THROW(PrinterMenu58Utils::printData(js(R"(["a",2])")), PrintDataError);
    EXPECT_THROW(PrinterMenu58Utils::printData(js(R"([1])")), PrintDataError);
}

TEST(MenuLayout, Pieces)
{
    EXPECT_EQ(PrinterMenu58Utils::getStrList(s("abcdefg"), 3), (QStringList{s("abc"), s("def"), s("g")}));
    EXPECT_EQ(PrinterMenu58Utils::getStrList(s("中文字"), 2), (QStringList{s("中文"), s("字")}));
    EXPECT_TRUE(PrinterMenu58Utils::getStrList(QString(), 3).isEmpty());
    EXPECT_EQ(PrinterMenu58Utils::getStrListBase(s("abcdefg"), 3, 4), (QStringList{s("abc"), s("def"), s("g"), QString()}));
    // A character outside the BMP is one character, never split.
    EXPECT_EQ(PrinterMenu58Utils::getStrList(s("a😀b"), 2), (QStringList{s("a😀"), s("b")}));
    EXPECT_EQ(PrinterMenu58Utils::getBytesLength(s("中a")), 3);
    EXPECT_EQ(PrinterMenu58Utils::getFieldPieces(s("中中中a"), 12, 5), (QStringList{s("中中"), s("中a")}));
}

} // namespace
