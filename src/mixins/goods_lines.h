#pragma once
// The goods of one bill, owned in one place. The picker, the entry panel, barcode reads, batch
// edits, the grids' delete and remark cells and the stock check all write through this store and
// never into a row they copied, so what the grids show, what the totals say and what a save posts
// cannot drift apart. The bill record's `detail` is only built from it when it leaves the page
// (copy into another kind, preview).
//
// Entries are goods entries as "goods.get" returns them plus the bill's working keys (`price`,
// `remark`, `detail` of colour/size rows ...), kept in insertion order under their trimmed id. An
// entry with a `detail` list is a goods line. Totals are exact decimals kept per line and adjusted
// by each change, so a keystroke costs work of one line, not of the bill.
#include "utils/row.h"
#include "utils/text/decimal.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct GoodsTotals {
    Decimal quantity;
    Decimal amount;     // quantity x price
    Decimal unitAmount; // quantity x tag price
    friend bool operator==(const GoodsTotals &, const GoodsTotals &) = default;
};

class GoodsLines
{
public:
    GoodsLines() = default;

    // ---- the map ----
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    bool contains(const QString &goodsId) const { return indexOf(goodsId) >= 0; }
    // Ids in insertion order.
    QStringList ids() const;
    // The entry under the (trimmed) id; nullptr when there is none.
    const Row *entry(const QString &goodsId) const;
    const Row &entryAt(int index) const { return m_entries[size_t(index)].entry; }

    // Stores an entry under the trimmed id (the entry's `id` when goodsId is null): a new goods at
    // the end, a known one in its place. Its rows get their size positions, its remark becomes the
    // line's remark (empty when it has none) and the totals follow.
    void put(const QString &goodsId, Row goodsEntry);
    bool remove(const QString &goodsId);
    // The picker's or a copy's map (an object of id -> entry, in order) replaces the goods; the
    // bill's size groups stay (a group once seen keeps its order).
    void replaceAll(const Row &orderedMap);
    // A loaded record replaces everything: its size groups, then its goods lines under their ids.
    // Goods the user had picked before and never saved do not come back.
    void loadRecord(const Row &record);
    void clear();
    // Counts the times the store was emptied or took a loaded record: the lines of another bill,
    // or of this one as read again. A picker's map (replaceAll) is an edit of the same lines.
    quint64 generation() const { return m_generation; }
    // The map as an ordered object id -> entry (picker arguments, copy into another kind).
    Row toMap() const;

    // ---- lines ----
    static bool isLine(const Row &goodsEntry);
    int lineCount() const { return m_lineCount; }
    // The record's `detail`: a copy of every goods line in order.
    Row detail() const;
    // The record's `sizes`: [{id: group id, sizes: [size ids]}], groups in order of first sight.
    // A group's list is the group's own order as the server gives it: a saved record's or a
    // source bill's list of the group, else the group's record (takeGroupOrder). Only where the
    // server has given none is it guessed from the goods: the first goods' sizes, and a goods
    // that carries another part of the group adds what the list lacks by the sizes it has around
    // them (which cannot place sizes apart from all the others: 28-29 after 30-31).
    const Row &sizes() const { return m_groups; }
    // Groups of a bill ([{id, sizes}], a source's or a saved record's), the server's lists: each
    // becomes the bill's list of its group unless the server gave that one already, and sizes the
    // bill's list had beyond it stay after it. The lines take their places again.
    void takeSizes(const Row &groups);
    // The server's order of one size group (its record's list of sizes): the bill's list of the
    // group becomes it (as takeSizes) and every later bill of this store starts from it.
    void takeGroupOrder(const QString &groupId, const Row &sizeIds);
    // Told once per group and bill when the group's order is in doubt: the server has given none
    // and a goods of the group carries other sizes than the list, or in another order. The owner
    // asks the server (takeGroupOrder); until then, or when it cannot say, the guess stands.
    std::function<void(const QString &groupId)> onGroupInDoubt;
    // The size ids of a group record's `sizes` ("goods_base_size_group.get" gives an array of the
    // size texts, which are the sizes' ids); anything else gives none.
    static Row groupSizeIds(const Row &sizes);
    // The largest `size_count` of the entries, or the length of an entry's group when that is
    // more (0 when none).
    int sizeCount() const;

    // ---- edits (each one notifies onChanged) ----
    // The quantity of an existing colour/size row; false when the goods or the row is missing.
    bool setQuantity(const QString &goodsId, const QString &colorId, const QString &sizeId, qint64 quantity);
    // One more piece of a colour and size: the row gains 1, or a row of 1 is appended (the goods
    // must be known), with its stock where the entry carries the goods' `stocks`. false when the
    // goods is missing.
    bool addPiece(const QString &goodsId, const Row &colorSizeRow);
    // The stock of one colour and size in a goods entry's `stocks` (as "goods.get" sends it when
    // asked for stock); none when the entry carries no such list. A pair the list lacks has 0.
    static std::optional<qint64> stockIn(const Row &goodsEntry, const QString &colorId, const QString &sizeId);
    // Every row of one colour of a goods to 0; false when the goods is missing.
    bool clearColor(const QString &goodsId, const QString &colorId);
    // A key of the entry that bears on totals or the save (`price`, `unit_price`, `discount`,
    // `delivery_date`, ...).
    bool setField(const QString &goodsId, std::string_view key, Row value);
    // The line's remark, kept as typed (the save sends it untrimmed).
    void setRemark(const QString &goodsId, const QString &text);
    QString remark(const QString &goodsId) const;
    // Stock of the rows of `goodsIds` (trimmed ids), those a lookup asked for: each row's `stock`
    // from the lookup (0 when it has none); before that their older stock is dropped, so no row
    // keeps a figure of an earlier check. A line that came onto the bill since keeps its own.
    void clearStocks(const QSet<QString> &goodsIds);
    bool setStock(const QString &goodsId, const QString &colorId, const QString &sizeId, qint64 stock);
    // Applies `change` to every entry (batch edits); the totals are taken again after.
    void forEachEntry(const std::function<void(const QString &goodsId, Row &goodsEntry)> &change);

    // ---- reads ----
    GoodsTotals totals() const { return m_totals; }
    GoodsTotals lineTotals(const QString &goodsId) const;
    // The save's `detail`: lines with at least one row whose whole quantity is not 0.
    Row detailForSave() const;
    // Whether some row of some line has a quantity other than the number 0 (a missing quantity
    // counts as one).
    bool hasQuantities() const;
    // Counts every change; a view repaints when it moved.
    quint64 revision() const { return m_revision; }
    // The id and the revision of the entry at an index: the revision is new after every change of
    // that entry (and never repeats, also for an entry replaced under the same id), so a view
    // rebuilds the rows of the lines that changed and keeps the others.
    const QString &idAt(int index) const { return m_entries[size_t(index)].id; }
    quint64 entryRevision(int index) const { return m_entries[size_t(index)].revision; }

    // Called after every change of the goods (the page's goodsChanged hook).
    std::function<void()> onChanged;

    static QString trimmedId(const Row &value);

private:
    struct Entry {
        QString id;
        Row entry;
        QString remark;
        GoodsTotals totals;
        quint64 revision = 0;
    };
    int indexOf(const QString &goodsId) const;
    Entry *find(const QString &goodsId);
    // The size list of the entry's group, the entry's sizes merged in (the group registered at
    // first sight).
    const Row &groupSizes(const Row &goodsEntry);
    // The bill's list of a group; none when the bill has no such group.
    Row *findGroup(const QString &groupId);
    // The bill's list of a group, registered when the group is new: the server's order when this
    // store was given it, else empty.
    Row &groupList(const QString &groupId);
    // A server's list of a group made the bill's (takeSizes, takeGroupOrder); true when the bill
    // had the group and its list changed.
    bool adoptGroupOrder(const QString &groupId, const Row &sizeIds);
    // Every row of the group's lines takes its position again (after the group's list grew).
    void placeGroupAgain(const QString &groupId);
    void placeSizes(Row &goodsEntry);
    static void placeRow(Row &row, const Row &groupSizes);
    static GoodsTotals computeTotals(const Row &goodsEntry);
    void retotal(Entry &e);
    void changed();
    void touch(Entry &e) { e.revision = ++m_entryRevision; }
    void reindex();
    Row *findRow(Entry &e, const QString &colorId, const QString &sizeId);

    std::vector<Entry> m_entries;
    QHash<QString, int> m_index;
    Row m_groups = Row::array();
    // The bill's groups whose list the server gave (cleared with the bill).
    QSet<QString> m_given;
    // Groups told in doubt for this bill (cleared with the bill), and those yet to be told.
    QSet<QString> m_doubted;
    QStringList m_untold;
    // The orders of groups the server gave by their records, kept for the store's life.
    QHash<QString, Row> m_orders;
    GoodsTotals m_totals;
    int m_lineCount = 0;
    quint64 m_revision = 0;
    quint64 m_generation = 0;
    quint64 m_entryRevision = 0;
};
