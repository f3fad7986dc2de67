#include "utils/row.h"

#include <gtest/gtest.h>

TEST(RowAccessors, LenientConversions)
{
    const Row r = Row::parse(R"({"a":"12.5","b":3,"c":"TRUE","d":1,"e":null,"f":2.0,"g":"x"})");
    EXPECT_DOUBLE_EQ(rowNum(r, "a"), 12.5);
    EXPECT_EQ(rowInt(r, "b"), 3);
    EXPECT_TRUE(rowBool(r, "c"));
    EXPECT_TRUE(rowBool(r, "d"));
    EXPECT_FALSE(rowIsTrue(r, "c"));
    EXPECT_EQ(rowText(r, "e", QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(rowText(r, "f"), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(rowNum(r, "g", 7), 7);
    EXPECT_EQ(rowText(r, "missing"), QString());
    EXPECT_FALSE(parseJson(QByteArray("{bad")).has_value());
}
