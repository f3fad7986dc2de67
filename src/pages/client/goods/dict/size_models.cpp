/*
 * Converts size lists between JSON rows and plain texts, edits such a list, and works out which
 * sizes a tap leaves chosen. All of it happens in memory, so showing a change is left to the
 * caller. In the picking model a size text counts as chosen only together with the one group id
 * kept beside the list. Each tap is decided by the two mode numbers given at construction, and a
 * mode without a branch leaves the choice as it is.
 */
#include "pages/client/goods/dict/size_models.h"

QStringList SizeListModel::fromValue(const Row &value)
{
    Row list = value;
    if (value.is_string()) {
        std::optional<Row> parsed = parseJson(QByteArray::fromStdString(value.get<std::string>()));
        // Unparsable text becomes a null row, which the array test below turns into an empty list.
        list = parsed ? *parsed : Row();
    }
    QStringList out;
    if (!list.is_array())
        return out;
    for (const Row &entry : list) {
        const QString text = entry.is_object() ? rowText(entry, "name") : jsonText(entry);
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

SizeListModel::Added SizeListModel::add(const QString &text)
{
    if (text.trimmed().isEmpty())
        return Added::Blank;
    if (m_sizes.contains(text))
        return Added::Duplicate;
    m_sizes << text;
    return Added::Added;
}

bool SizeListModel::remove(const QString &text)
{
    return m_sizes.removeOne(text);
}

// Both positions are checked first because QList::move needs valid indexes. With S, M, L, move(0,
// 2) gives M, L, S.
bool SizeListModel::move(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_sizes.size() || to >= m_sizes.size())
        return false;
    m_sizes.move(from, to);
    return true;
}

Row SizeListModel::toRow() const
{
    // Starts as an array so that an empty list gives [] and not null.
    Row out = Row::array();
    for (const QString &s : m_sizes)
        out.push_back(toStd(s));
    return out;
}

bool SizePickModel::isChosen(const QString &groupId, const QString &size) const
{
    return groupId == m_groupId && m_sizes.contains(size);
}

Row SizePickModel::pickedSize(const QString &size, const QString &groupId)
{
    Row r = Row::object();
    r["id"] = toStd(size);
    r["name"] = toStd(size);
    r["group_id"] = toStd(groupId);
    return r;
}

std::optional<Row> SizePickModel::tapChip(const QString &groupId, const QString &size)
{
    const bool chosen = isChosen(groupId, size);
    if (m_openType == 1) {
        switch (m_selectType) {
        case 0:
            return pickedSize(size, groupId);
        case 1:
            if (chosen) {
                m_sizes.removeAll(size);
                m_groupId.clear();
            } else {
                m_sizes = QStringList{size};
                m_groupId = groupId;
            }
            break;
        case 2:
            m_sizes = QStringList{size};
            m_groupId = groupId;
            break;
        default:
            break;
        }
    } else if (m_openType == 2) {
        if (chosen) {
            m_sizes.removeAll(size);
        } else {
            // One group at a time: a size of another group starts the choice anew.
            if (groupId != m_groupId) {
                m_sizes.clear();
                m_groupId = groupId;
            }
            m_sizes << size;
        }
    }
    return std::nullopt;
}

void SizePickModel::toggleGroup(const QString &groupId, const QStringList &groupSizes)
{
    // Returning before the clearing below keeps a choice made in another group.
    if (groupSizes.isEmpty())
        return;
    if (groupId != m_groupId)
        m_sizes.clear();
    // Sizes of another group are gone by now, so only the tapped group's own can match. With S
    // chosen out of S, M, L, one toggle clears the choice and the next takes all three.
    bool any = false;
    for (const QString &s : groupSizes)
        any = any || m_sizes.contains(s);
    if (any) {
        m_groupId.clear();
        m_sizes.clear();
        return;
    }
    m_groupId = groupId;
    m_sizes = groupSizes;
}

Row SizePickModel::result(bool single) const
{
    Row all = Row::array();
    for (const QString &s : m_sizes)
        all.push_back(pickedSize(s, m_groupId));
    if (!single)
        return all;
    return all.empty() ? Row::object() : all.front();
}
