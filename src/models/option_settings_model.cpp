/*
 * Keeps the option groups of a settings reply in a form a page can draw. load passes the rows
 * through readOption, which decodes choices through readChoices, so unusable rows drop out before
 * they reach the stored groups. The static helpers read an option's content for display or check a
 * typed text and touch no state; setContent brings the stored copy in line after a change.
 */
#include "models/option_settings_model.h"

#include "utils/theme/color_util.h"

bool OptionSettingsModel::load(const Row &data)
{
    m_groups.clear();
    if (!data.is_array())
        return false;
    for (const Row &g : data) {
        if (!g.is_object())
            continue;
        Group group;
        group.id = rowText(g, "id");
        group.title = rowText(g, "title");
        const Row &children = rowValue(g, "children");
        if (children.is_array())
            for (const Row &child : children)
                if (std::optional<Option> o = readOption(child))
                    group.options << *o;
        if (!group.options.isEmpty())
            m_groups << group;
    }
    return true;
}

// The pointer leads into m_groups, so it must not be kept across a load; an unknown id gives null.
const OptionSettingsModel::Option *OptionSettingsModel::option(const QString &id) const
{
    for (const Group &g : m_groups)
        for (const Option &o : g.options)
            if (o.id == id)
                return &o;
    return nullptr;
}

std::optional<OptionSettingsModel::Option> OptionSettingsModel::readOption(const Row &row)
{
    if (!row.is_object())
        return std::nullopt;
    const Row &type = rowValue(row, "content_type");
    if (!type.is_number_integer())
        return std::nullopt;
    const qint64 t = type.get<qint64>();
    // Bounds the number before the cast to Kind: 5 becomes Colour, while 0 or 6 drops the row.
    if (t < 1 || t > 5)
        return std::nullopt;
    Option o;
    o.id = rowText(row, "id");
    o.title = rowText(row, "title");
    o.content = rowText(row, "content");
    o.kind = static_cast<Kind>(t);
    if (o.kind == Kind::Choice) {
        o.choices = readChoices(rowValue(row, "json_items"));
        if (o.choices.isEmpty())
            return std::nullopt;
    }
    return o;
}

QList<OptionSettingsModel::Choice> OptionSettingsModel::readChoices(const Row &jsonItems)
{
    QList<Choice> out;
    if (!jsonItems.is_string())
        return out;
    const QString text = jsonText(jsonItems).trimmed();
    // A text such as "{}" stops here, before the parser is run.
    if (!text.startsWith(QLatin1Char('[')))
        return out;
    const std::optional<Row> items = parseJson(text.toUtf8());
    if (!items || !items->is_array())
        return out;
    for (const Row &item : *items)
        if (item.is_object())
            out << Choice{rowText(item, "id"), rowText(item, "name")};
    return out;
}

bool OptionSettingsModel::switchOn(const QString &content)
{
    return content == QLatin1String("1") || content.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString OptionSettingsModel::chosenName(const Option &option)
{
    for (const Choice &c : option.choices)
        if (c.id == option.content)
            return c.name;
    return {};
}

std::optional<QColor> OptionSettingsModel::swatch(const QString &content)
{
    if (content.trimmed().isEmpty())
        return std::nullopt;
    std::optional<QColor> c = ColorUtil::hexStringColor(content);
    if (c)
        c->setAlpha(255);
    return c;
}

std::optional<QString> OptionSettingsModel::typedColour(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // The colour is parsed just as a check; the trimmed text is returned as typed, not in a
    // normalised form.
    if (!ColorUtil::hexStringColor(trimmed))
        return std::nullopt;
    return trimmed;
}

void OptionSettingsModel::setContent(const QString &id, const QString &content)
{
    // Writes to every option with this id, whereas option() returns the first; an unknown id
    // changes nothing.
    for (Group &g : m_groups)
        for (Option &o : g.options)
            if (o.id == id)
                o.content = content;
}
