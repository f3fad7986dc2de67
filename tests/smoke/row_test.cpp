/*
 * Pins how the Row accessors convert loosely typed JSON values, falling back to the caller's
 * default where a value is null, missing or cannot be converted, and which texts parseJson refuses
 * with an empty optional.
 */
#include "utils/row.h"

#include <gtest/gtest.h>

TEST(RowAccessors, LenientConversions)
{
    const Row r = Row::parse(R"({"a":"12.5","b":3,"c":"TRUE","d":1,"e":null,"f":2.0,"g":"x"})");
    EXPECT_DOUBLE_EQ(rowNum(r, "a"), 12.5);
    EXPECT_EQ(rowInt(r, "b"), 3);
    EXPECT_TRUE(rowBool(r, "c"));
    EXPECT_TRUE(rowBool(r, "d"));
    // Stricter than rowBool: the text "TRUE" counts as true there but not here.
    EXPECT_FALSE(rowIsTrue(r, "c"));
    EXPECT_EQ(rowText(r, "e", QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(rowText(r, "f"), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(rowNum(r, "g", 7), 7);
    EXPECT_EQ(rowText(r, "missing"), QString());
    EXPECT_FALSE(parseJson(QByteArray("{bad")).has_value());

    // Numbers no qint64 can hold read as the default instead of an undefined cast.
    const Row big = Row::parse(R"({"a": 1e300, "b": -1e300, "c": "1e300", "d": 12.9})");
    EXPECT_EQ(rowInt(big, "a", 5), 5);
    EXPECT_EQ(rowInt(big, "b", 5), 5);
    EXPECT_EQ(rowInt(big, "c", 5), 5);
    // The fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(rowInt(big, "d", 5), 12);
}

TEST(Row, NestingDepthIsLimited)
{
    const std::string inLimit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    // One level past the limit, so the two texts fix the exact boundary.
    const std::string tooDeep = "[" + inLimit + "]";
    EXPECT_TRUE(parseJson(inLimit).has_value());
    EXPECT_FALSE(parseJson(tooDeep).has_value());
    // Objects and arrays nested in each other count towards the same depth.
    EXPECT_FALSE(parseJson(R"({"a": )" + tooDeep + "}").has_value());
    // Brackets in texts, escaped quotes included, do not count.
    const std::string text = R"(["\"[[[", ")" + std::string(1000, '{') + R"("])";
    EXPECT_TRUE(parseJson(text).has_value());
}
