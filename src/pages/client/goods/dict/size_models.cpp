#include "pages/client/goods/dict/size_models.h"

QStringList SizeListModel::fromValue(const Row &value)
{
    Row list = value;
    if (value.is_string()) {
        std::optional<Row> parsed = parseJson(QByteArray::fromStdString(value.get<std::string>()));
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

bool SizeListModel::move(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_sizes.size() || to >= m_sizes.size())
        return false;
    m_sizes.move(from, to);
    return true;
}

Row SizeListModel::toRow() const
{
    Row out = Row::array();
    for (const QString &s : m_sizes)
        out.push_back(toStd(s));
    return out;
}
