#pragma once
// The grouping of flat colour-and-size rows (see goodsVSizeDetailGroupByItem) fed one row at a
// time as plain field values, for a reply read as it is parsed: no row need exist as an object.
#include "utils/row.h"

#include <memory>
#include <string>
#include <vector>

namespace GoodsSizeTables {

class DetailGrouper
{
public:
    // The fields a row is read by, in the order add() takes them; the sum fields follow.
    enum Field { Group, Label1, Label2, GoodsId, ColorId, ColorName, SizeId, FirstSum };

    DetailGrouper(std::string groupField, std::string labelField1, std::string labelField2, std::vector<std::string> sumFields);
    ~DetailGrouper();
    DetailGrouper(const DetailGrouper &) = delete;
    DetailGrouper &operator=(const DetailGrouper &) = delete;

    // The names of the fields, in Field order (FirstSum + i is sum field i).
    const std::vector<std::string> &fieldNames() const;
    // One row: a value per field in Field order; a field the row lacks is null.
    void add(const Row *const *values);
    // The groups as goodsVSizeDetailGroupByItem gives them; the grouper is empty again.
    Rows take();
    // Forgets the rows added so far.
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace GoodsSizeTables
