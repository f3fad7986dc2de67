#pragma once
// What every colour-by-size table shares, without widgets: the grouping of flat report rows
// (one row per colour and size) into groups of colour entries of size entries, the texts of
// the cells and the column widths. The table views build on these.
#include "utils/page_life.h"
#include "utils/row.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace GoodsSizeTables {

// Up to this many sizes the columns share the table's width; beyond it they get fixed widths
// and the table scrolls.
constexpr int kMaxSharedWidthSizes = 6;
constexpr int kSizeColumnWidth = 50;
constexpr int kSideColumnWidth = 60;

// Groups rows by groupField (rows without it fall together), keeping the groups, colours
// and sizes in the order of their first rows. A group holds `detail` (colour entries
// {color_id, color_name, goods_id, detail}), its group and label values from its first row
// and the sum of every sum field. A size entry holds every sum field summed over its rows, so
// the cells always add up to the group's totals. Empty field names are not written. The
// sums are exact decimals. Lookups are keyed: the time grows linearly with the rows.
Rows goodsVSizeDetailGroupByItem(const Rows &rows, const std::string &groupField, const std::string &labelField1,
                                 const std::string &labelField2, const std::vector<std::string> &sumFields);

using ColumnWidths = std::map<int, int>;
// No widths (the columns share the table's width) with 6 sizes or fewer; otherwise the base
// widths with columns 1..n fixed at 50.
std::optional<ColumnWidths> goodsSizeColumnWidths(const Row &sizes, const ColumnWidths &baseWidths);

// A value as the cells write it: an integer when whole (3, not 3.0), else its plain decimal
// form (2.5); "" for anything that is not a number.
QString numberText(const Row &value);
// A body cell: the value field of the size entry with that size label, or a single blank
// when there is no entry, no value or the value is 0.
QString bodyCellText(const Row &sizeEntries, const QString &sizeLabel, const std::string &valueField);
// A footer cell: the total at the size label, or "" when the totals have no such entry.
QString footerCellText(const Row &sizeTotals, const QString &sizeLabel);
// The labels of a size list (each record's `id`, "" when missing), in its order.
QStringList sizeLabels(const Row &sizes);

// The sizes-as-columns table of one goods: a total per colour row, per size label and over all.
struct HSizeTotals {
    std::vector<Row> colourTotals; // one number per colour row
    Row sizeTotals = Row::object(); // size label -> number, only for labels that occur
    Row total = 0;
};
HSizeTotals hSizeTotals(const Row &colourRows, const std::string &valueField);

} // namespace GoodsSizeTables

#include <QCoroTask>
#include <memory>

namespace GoodsSizeTables {

// Writes a goods detail reply into the row: size_class, sizes, goods_code, goods_name and,
// under detailField, the reply's detail grouped into one group of colours.
void applyUnfoldReply(Row &row, const Row &reply, const std::string &detailField);

// Loads one goods' colour and size detail ({goods_id, rpttag}) from `method` on the account-set
// server behind the loading overlay and stores it in the row. A failure is shown and leaves the
// row as it was. The method comes from server view trees, so only a method of the account-set
// server is posted to: an absolute address is refused (the session cookie stays home). It is a
// read of the page whose life is `life`: cut, and its mask gone, as the page goes.
QCoro::Task<void> goodsFillUnfoldData(QString method, std::shared_ptr<Row> row, std::string detailField, PageLife life);

// The colour rows of a goods row: the detail field's first group's colours, or an empty list.
Row colourRowsOf(const Row &goodsRow, const std::string &detailField);

} // namespace GoodsSizeTables
