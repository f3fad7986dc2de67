#pragma once
// A stock reply ([{goods_id, color_id, size_id, quantity}]) into the goods lines: each row takes
// the quantity of the first reply entry of its goods, colour and size. Keyed, so a bill of
// thousands of rows costs one pass over the reply and one over the rows, with one change.
#include "mixins/goods_lines.h"

void fillStocks(GoodsLines &lines, const Row &reply);
