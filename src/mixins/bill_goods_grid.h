#pragma once
// The rows and columns of a bill's two goods grids, built from the goods store on every build:
// one row per colour and size, or one row per goods and colour with the sizes as columns. Pure
// functions of the store and the page's switches, so the views stay thin and the rules are
// tested without a screen.
#include "mixins/goods_lines.h"

#include <QString>

struct GoodsGridSettings {
    bool editable = false;
    bool useUnitPrice = false; // tag price and tag amount instead of the bill's price and amount
    QString priceTitle = QStringLiteral("单价");
    bool showDeliveryDateColumn = false;
    bool showRetailPriceColumns = false;
    bool foldSizes = false; // sizes as columns: neutral titles 尺码1, 尺码2 ... for two groups or more
    friend bool operator==(const GoodsGridSettings &, const GoodsGridSettings &) = default;
};

namespace BillGoodsGrid {

// Rows shown while editing, filler rows included (a tap on one opens the picker).
constexpr int kEditingRows = 20;
constexpr const char *kFillerKey = "-empty-row-";
constexpr const char *kActionsField = "-actions-";
constexpr const char *kDeleteText = "删除";

// price / tag price cut after 2 decimals, written with 2; empty when the tag price is 0.
QString discountText(const Decimal &price, const Decimal &unitPrice);
bool isFiller(const Row &gridRow);
// What a grid row stands for (its goods, colour and size; the colour alone where the sizes are
// columns), so that the keyboard's row is found again when the rows are built anew; empty for a
// filler row.
QString rowKey(const Row &gridRow);

// ---- one row per size ----
Rows vSizeGridRows(const GoodsLines &lines, const GoodsGridSettings &settings);
Rows vSizeGridColumns(const GoodsGridSettings &settings);
// The rows of the line at an index of the store, numbered from `firstSn`.
Rows vSizeLineRows(const GoodsLines &lines, int index, int firstSn);
// The filler rows after `contentRows` rows while editing.
Rows fillerRows(int contentRows, const GoodsGridSettings &settings);

// The one-row-per-size rows kept up to date line by line: a scan or a typed quantity changes one
// line, so only that line's rows are built again and handed to the grid, whatever the bill's size.
class VSizeRowsTracker
{
public:
    // Rows [from, from + removed) of the list last described become `inserted`; the rows after
    // them move by inserted.size() - removed and keep their contents but for their `-sn-`.
    struct Patch {
        int from = 0;
        int removed = 0;
        Rows inserted;
        bool whole = false; // every row anew (the first update, new settings, after reset())
    };
    // The patch from the rows of the last update (none at first) to the rows of the store now.
    Patch update(const GoodsLines &lines, const GoodsGridSettings &settings);
    // The next update describes every row again (after the rows were replaced elsewhere).
    void reset();

private:
    struct Segment {
        QString id;
        quint64 revision = 0;
        int rows = 0;
        bool operator==(const Segment &) const = default;
    };
    std::vector<Segment> m_segments;
    int m_rowCount = 0; // content rows and fillers
    bool m_valid = false;
    GoodsGridSettings m_settings;
};
// The `-sn-` of rows from `from` on: their position from 1.
void renumber(Rows &rows, int from);

// ---- sizes as columns ----
// The size field of position n (from 1): "-size-n-".
QString sizeField(int position);
// The bill's size groups that some line with a quantity belongs to, in order.
Rows validSizes(const GoodsLines &lines);
// The same for the column titles of the sizes-across grid: lines with quantities of which none
// belongs to a size group of the bill raise the size mismatch of the first (no group could
// title the size columns).
Rows labelledSizes(const GoodsLines &lines);
// One entry per goods line and colour with a quantity. Two rows of one colour and size position
// are added up; a row without a position, or with one outside the size columns, is a size
// mismatch: AppError with the goods code followed by "的尺码和单据尺码数据不一致，请检查数据".
Rows detailHSizeDatas(const GoodsLines &lines);
Rows hSizeGridRows(const GoodsLines &lines, const GoodsGridSettings &settings);
Rows hSizeGridColumns(int sizeCount, const GoodsGridSettings &settings, const Rows &validGroups);
// Header rows above the column titles: [[{"columns": [size field], "text": size id}, ...], ...].
Row hSizeGridStackedHeaderRows(int sizeCount, const GoodsGridSettings &settings, const Rows &validGroups);
// The number of header rows of the sizes-as-columns grid (taps above it open the picker).
int hSizeHeaderRowCount(const GoodsGridSettings &settings, const Rows &validGroups);

// ---- the 删除 of a row, written into the store ----
// One colour and size to 0.
bool deleteSizeRow(GoodsLines &lines, const Row &gridRow);
// Every size of the row's colour to 0.
bool deleteColorRow(GoodsLines &lines, const Row &gridRow);
// A line left without quantities loses its remark.
void refreshBillGoodsRemark(GoodsLines &lines, const QString &goodsId);

// The texts a long press copies: every cell value of the row in column order, "," between.
QString rowCopyText(const Row &gridRow, const Rows &columns);

} // namespace BillGoodsGrid
