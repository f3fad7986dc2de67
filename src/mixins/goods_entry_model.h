#pragma once
// The entry panel's working copy of one goods: its quantities by colour and size, filled by typing
// one cell or by filling a row, a column or the whole table. Headless: the panel's table is a view
// of it, so every fill reaches every pair whether its cell was ever drawn or not, and 确认 hands
// back the copy with the cell being typed committed.
#include "utils/row.h"
#include "utils/text/typed_number.h"

#include <QString>
#include <optional>
#include <vector>

class GoodsEntryModel
{
public:
    enum class Fill { Set = 0, Add = 1, Subtract = 2, Multiply = 3, Divide = 4 };

    GoodsEntryModel(Row goodsEntry, int inputStockType = -1, bool mustPositive = false);

    // A new working copy (the panel's setGoodsItemData): a deep copy of the entry.
    void setGoodsItemData(Row goodsEntry);
    const Row &goodsItemData() const { return m_entry; }

    // One row per colour x size pair in the goods' colour and size order, quantity 0 for a pair
    // that had none, its stock and names set. Rows of pairs the goods no longer has keep their
    // quantity after them (nothing typed is lost).
    void refresh();
    bool hasTable() const;

    qint64 quantity(const QString &colorId, const QString &sizeId) const;
    qint64 stock(const QString &colorId, const QString &sizeId) const;
    // Commits a cell's text as readTyped takes it; false, and nothing changed, when the pair has no
    // row or the text is no quantity ("2.5", "abc", below 0 where quantities must stay positive).
    bool commitText(const QString &colorId, const QString &sizeId, const QString &text);
    // The cell being typed, committed by confirm(); an edit dropped (Escape) drops it.
    void setPendingText(const QString &colorId, const QString &sizeId, const QString &text);
    void clearPendingText() { m_pending.reset(); }

    // What a typed quantity is, read strictly: the panel takes a figure as typed or refuses it
    // with the reason, never making another number of it ("2.5" is not 25, "1e12" not 112, "-"
    // not 0). Empty is 0; a whole figure may end in a point ("5." or "5.0" is 5).
    struct TypedQuantity {
        std::optional<qint64> value;
        QString refusal; // why the text is no quantity; empty when value is set
    };
    static constexpr int kQuantityDigits = 9;
    static TypedQuantity readTyped(const QString &text, bool mustPositive);
    // The refusal of the cell being typed (empty when it is a quantity or nothing is typed).
    QString pendingRefusal() const;
    bool mustPositive() const { return m_mustPositive; }
    // A key of the entry the panel sets itself (`price`, `remark`, `delivery_date`).
    void setField(std::string_view key, Row value) { m_entry[std::string(key)] = std::move(value); }

    // Fills every given pair (a cell, a colour row, a size column, the table).
    void fillCell(const QString &colorId, const QString &sizeId, qint64 value, Fill mode);
    void fillRow(const QString &colorId, qint64 value, Fill mode);
    void fillColumn(const QString &sizeId, qint64 value, Fill mode);
    void fillAll(qint64 value, Fill mode);
    // The batch dialog's operation ("quantity", "add", "subtract", "multiply", "divide") with its
    // typed value on a row (colorId), a column (sizeId) or the table (both null). An empty value
    // changes nothing (true); a value its batchRule refuses changes nothing (false).
    bool batch(const QString &operation, const QString &value, const std::optional<QString> &colorId,
               const std::optional<QString> &sizeId);
    // What the value of a batch operation on those pairs takes: a whole figure of nine digits, a
    // divisor other than 0 (除数; dividing by 0 once set every quantity to 0 without a word), and a
    // factor (倍数), an addend or a subtrahend only as far as every quantity it changes stays
    // within its nine digits. Named 数字 unless 倍数 or 除数.
    TypedNumberRule batchRule(const QString &operation, const std::optional<QString> &colorId,
                              const std::optional<QString> &sizeId) const;

    // The table: one row per colour {color_id, color_name, <size id>: quantity,
    // "-<size id>-stock-": stock, "-sum-qty-", "-sum-stock-qty-"}.
    Rows tableRows() const;
    qint64 totalQuantity() const { return m_total; }

    // 确认: the pending cell committed, then the working copy.
    Row confirm();

private:
    // The quantities of the pairs a fill of that row, column or table (or cell) changes.
    std::vector<qint64> quantitiesOf(const std::optional<QString> &colorId, const std::optional<QString> &sizeId) const;
    Row *row(const QString &colorId, const QString &sizeId);
    const Row *row(const QString &colorId, const QString &sizeId) const;
    void setQuantity(Row &r, qint64 q);
    void fill(Row &r, qint64 value, Fill mode);

    Row m_entry;
    int m_inputStockType; // which stock figure the panel shows beside the cells
public:
    int inputStockType() const { return m_inputStockType; }

private:
    bool m_mustPositive;
    qint64 m_total = 0;
    struct Pending {
        QString colorId, sizeId, text;
    };
    std::optional<Pending> m_pending;
};
