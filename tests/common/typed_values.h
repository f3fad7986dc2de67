#pragma once
// What a person may type into a money, price or quantity field, each with what every kind of field
// makes of it, stated here: the figure it takes ("=" and the figure) or the reason it refuses it.
// Each field's test types every one of them, as a user would.
#include <QString>

namespace typedvalues {

struct Typed {
    const char *text;
    const char *money;    // an amount that may be below 0: 收款金额, 店铺费用's 金额, a pay way
    const char *price;    // a unit price, never below 0: the entry panel's ✎
    const char *quantity; // pieces
};

inline const Typed kTyped[] = {
    {"abc", "“abc”不是金额", "“abc”不是价格", "“abc”不是数量，只能输入整数"},
    {"1e12", "“1e12”不是金额", "“1e12”不是价格", "“1e12”不是数量，只能输入整数"},
    {"-5", "=-5", "价格不能小于0", "=-5"},
    {"2.555", "金额最多2位小数，“2.555”有3位", "价格最多2位小数，“2.555”有3位", "数量只能是整数，“2.555”有小数"},
    {"-12.345", "金额最多2位小数，“-12.345”有3位", "价格最多2位小数，“-12.345”有3位", "数量只能是整数，“-12.345”有小数"},
    {"12.5", "=12.5", "=12.5", "数量只能是整数，“12.5”有小数"},
    {"500", "=500", "=500", "=500"},
};

inline bool taken(const char *outcome) { return outcome[0] == '='; }
// The figure an outcome takes ("" when it refuses).
inline QString figure(const char *outcome) { return taken(outcome) ? QString::fromUtf8(outcome + 1) : QString(); }
// The reason an outcome refuses with ("" when it takes).
inline QString reason(const char *outcome) { return taken(outcome) ? QString() : QString::fromUtf8(outcome); }

} // namespace typedvalues
