#pragma once
// The sizes of a size group as the record page edits them: an ordered list of texts, unique by
// exact text (case and spaces count), reordered by moving one entry. Pure: no widgets, no server.
#include "utils/row.h"

#include <QStringList>

class SizeListModel
{
public:
    // The sizes a row holds: an array of texts or of named entries ({"name"}), or the JSON text of
    // such an array; anything else is no sizes.
    static QStringList fromValue(const Row &value);

    SizeListModel() = default;
    explicit SizeListModel(QStringList sizes) : m_sizes(std::move(sizes)) {}

    const QStringList &sizes() const { return m_sizes; }
    bool isEmpty() const { return m_sizes.isEmpty(); }

    enum class Added { Added, Duplicate, Blank };
    // Appends the text as typed. A text of blanks only is no size; an equal text already there
    // changes nothing.
    Added add(const QString &text);
    // Removes the first entry equal to `text`; false when there is none.
    bool remove(const QString &text);
    // Takes the entry at `from` out and puts it at `to` (its position after the move); false for
    // a position outside the list.
    bool move(int from, int to);
    // The sizes as the save body sends them: an array of texts.
    Row toRow() const;

private:
    QStringList m_sizes;
};
