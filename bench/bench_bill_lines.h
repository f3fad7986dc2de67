#pragma once
// A goods entry of a bill for the bill benchmarks: one colour over `sizes` sizes of one group, a
// few pieces in each, the price varying with the position.
#include "utils/row.h"

#include <string>

namespace benchbill {

inline Row goodsEntry(int i, int sizeCount)
{
    Row g = Row::object();
    g["id"] = std::to_string(i + 1);
    g["code"] = "G" + std::to_string(100000 + i);
    g["name"] = "货品" + std::to_string(i);
    g["price"] = 59.9 + i % 7;
    g["unit_price"] = 129;
    g["size_count"] = sizeCount;
    g["size_group_id"] = "SG";
    Row sizes = Row::array();
    Row rows = Row::array();
    for (int s = 0; s < sizeCount; ++s) {
        Row size = Row::object();
        size["id"] = "S" + std::to_string(s);
        size["name"] = "S" + std::to_string(s);
        size["group_id"] = "SG";
        sizes.push_back(size);
        Row r = Row::object();
        r["color_id"] = "C1";
        r["color_name"] = "黑色";
        r["size_id"] = size["id"];
        r["size_name"] = size["name"];
        r["quantity"] = 1 + (i + s) % 5;
        rows.push_back(std::move(r));
    }
    g["sizes"] = std::move(sizes);
    g["detail"] = std::move(rows);
    return g;
}

} // namespace benchbill
