#pragma once
// The sizes of a size group as the record page edits them: an ordered list of texts, unique by
// exact text (case and spaces count), reordered by moving one entry. Pure: no widgets, no server.
#include "utils/row.h"

#include <QStringList>
#include <optional>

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

// What the size picker has chosen: sizes of one group, by name, in the order chosen. The choice
// lives apart from the loaded groups, so reloads, searches and further pages keep it.
class SizePickModel
{
public:
    SizePickModel(int openType, int selectType, QStringList sizes, QString groupId)
        : m_openType(openType), m_selectType(selectType), m_sizes(std::move(sizes)), m_groupId(std::move(groupId))
    {
    }

    const QStringList &sizes() const { return m_sizes; }
    const QString &groupId() const { return m_groupId; }
    // A chip looks chosen only in the chosen group.
    bool isChosen(const QString &groupId, const QString &size) const;

    // A tap on a chip. Returns the picked size when the tap closes the page (single choice
    // without confirmation); otherwise changes the choice by the mode.
    std::optional<Row> tapChip(const QString &groupId, const QString &size);
    // "切换全选": all of the group's sizes, or nothing when one of them was chosen.
    void toggleGroup(const QString &groupId, const QStringList &groupSizes);
    // The picked sizes {id, name, group_id}: the first (or {}) when `single`, else all of them.
    Row result(bool single) const;

    static Row pickedSize(const QString &size, const QString &groupId);

private:
    int m_openType;
    int m_selectType;
    QStringList m_sizes;
    QString m_groupId;
};
