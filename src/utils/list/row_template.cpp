/*
 * Fills a text template from a row of data and parses the result as JSON. renderRow first has
 * expandDVarJsonItem replace the "d-" placeholders, then renders the mustache tags from the data
 * toData builds. Texts of the row are escaped for JSON on the way in, so mustache's own escaping
 * is switched off. Bad templates and bad JSON are raised as AppError.
 */
#include "utils/list/row_template.h"

#include "utils/http/app_error.h"

#include <kainjow/mustache.hpp>

namespace RowTemplate {

namespace {

using Data = kainjow::mustache::data;

// Numbers go in as texts, so a 0 still opens a mustache section, while false and null do not.
Data toData(const Row &v)
{
    if (v.is_string())
        return Data(jsonStringContent(v.get_ref<const std::string &>()));
    if (v.is_boolean())
        return Data(v.get<bool>());
    if (v.is_array()) {
        Data list(Data::type::list);
        for (const Row &item : v)
            list.push_back(toData(item));
        return list;
    }
    if (v.is_object()) {
        Data object(Data::type::object);
        // With a null entry left out, a tag for it is looked up in the enclosing object, as
        // mustache does for a missing key.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!it.value().is_null())
                object.set(it.key(), toData(it.value()));
        return object;
    }
    if (v.is_null())
        return Data(Data::type::bool_false);
    return Data(toStd(jsonText(v)));
}

// `body` is a key, the first dash, then a plain text or a JSON map. With state 1,
// state-{"1":"open"} gives open; state-abc gives abc whatever the variable holds. A body without a
// dash, or with nothing after it, gives an empty text.
QString replacementOf(const QString &body, const Row &variables)
{
    const int dash = body.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {};
    const QString key = body.left(dash);
    const QString rest = body.mid(dash + 1);
    if (rest.isEmpty())
        return {};
    if (!rest.startsWith(QLatin1Char('{')))
        return rest;
    const Row map = Row::parse(toStd(rest), nullptr, false);
    if (map.is_discarded() || !map.is_object())
        throw AppError::text(QStringLiteral("模板格式不正确: ") + rest);
    const Row &value = rowValue(variables, toStd(key));
    // A null variable looks up the empty name, so a map can word that case under the key "".
    const std::string name = value.is_null() ? std::string() : toStd(jsonText(value));
    const auto it = map.find(name);
    if (it == map.end() || it->is_null())
        return {};
    // The entry goes into a JSON string of the template like every other value.
    return toQ(jsonStringContent(toStd(jsonText(*it))));
}

} // namespace

const QRegularExpression &dVarRegExp()
{
    static const QRegularExpression re(QStringLiteral("\\{\\{ d-(int|bool|str)-(.*?) \\}\\}"),
                                       QRegularExpression::MultilineOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

std::string jsonStringContent(const std::string &text)
{
    // dump adds the quotes and escapes; the replace handler substitutes invalid UTF-8, which would
    // otherwise throw. Cutting the outer quotes turns a"b into a\"b.
    const std::string quoted = Row(text).dump(-1, ' ', false, Row::error_handler_t::replace);
    return quoted.substr(1, quoted.size() - 2);
}

Expansion expandDVarJsonItem(const QString &templ, const Row &variables)
{
    Expansion out;
    out.text = templ;
    QList<QPair<QString, QString>> replacements;
    auto it = dVarRegExp().globalMatch(templ);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString whole = m.captured(0);
        // Each distinct placeholder is kept once, since the replace below swaps all its
        // occurrences.
        bool seen = false;
        for (const auto &r : std::as_const(replacements))
            seen = seen || r.first == whole;
        if (!seen)
            replacements.append({whole, replacementOf(m.captured(2), variables)});
    }
    if (replacements.isEmpty())
        return out;
    out.changed = true;
    for (const auto &r : std::as_const(replacements))
        out.text.replace(r.first, r.second);
    return out;
}

std::string render(const std::string &templ, const Row &variables)
{
    kainjow::mustache::mustache tmpl(templ);
    // The default escape is meant for HTML and would turn & into &amp; inside the JSON.
    tmpl.set_custom_escape([](const std::string &s) { return s; });
    if (!tmpl.is_valid())
        throw AppError::text(QStringLiteral("模板格式不正确: ") + toQ(tmpl.error_message()));
    std::string out = tmpl.render(toData(variables.is_object() ? variables : Row::object()));
    if (!tmpl.is_valid())
        throw AppError::text(QStringLiteral("模板格式不正确: ") + toQ(tmpl.error_message()));
    return out;
}

Row renderRow(const QString &templ, const Row &row)
{
    Row variables = row.is_object() ? row : Row::object();
    // Dropped before the dump below, so that a "_str_" already in the row does not nest inside the
    // new one.
    variables.erase("_str_");
    variables.erase("_itemWidget_");
    const Expansion expanded = expandDVarJsonItem(templ, variables);
    Data data = toData(variables);
    // The whole row as JSON text, set without toData's escaping, so it fits where the template
    // expects a value, not between quotes.
    data.set("_str_", Data(variables.dump(-1, ' ', false, Row::error_handler_t::replace)));
    kainjow::mustache::mustache tmpl(toStd(expanded.text));
    tmpl.set_custom_escape([](const std::string &s) { return s; });
    if (!tmpl.is_valid())
        throw AppError::text(QStringLiteral("模板格式不正确: ") + toQ(tmpl.error_message()));
    const std::string out = tmpl.render(data);
    if (!tmpl.is_valid())
        throw AppError::text(QStringLiteral("模板格式不正确: ") + toQ(tmpl.error_message()));
    // An empty text is not valid JSON and would raise below; here it means a null result.
    if (out.empty())
        return Row();
    Row tree = Row::parse(out, nullptr, false);
    if (tree.is_discarded())
        throw AppError::text(QStringLiteral("模板结果不是有效的JSON"));
    return tree;
}

} // namespace RowTemplate
