/*
 * Turns rows and a chart configuration into the JSON data object that a chart is drawn from.
 * fillChartData picks the filling by the configured type; each filling lays the configured data
 * over defaults, reads its values through chartNumber and writes series, groups or sections into
 * the result. Line and bar fillings then hang row labels under the bottom axis, keyed by the same
 * 1-based row position that serves as x. The pie filling also changes its input: percentages go
 * into the rows, and new slice colours into a map the caller owns. A configuration part of the
 * wrong kind throws FormatError.
 */
#include "utils/chart/chart_fill.h"

#include "utils/chart/chart_format.h"
#include "utils/chart/chart_values.h"

#include <QRandomGenerator>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>

namespace chart {

using boost::multiprecision::cpp_int;

namespace {

const char *const kBlueGrey = "#607D8B";

// A padding of 0 leaves its key out instead of writing a zero, so the left axis view carries only
// "right" and the bottom axis view only "top".
Row titleViewFor(double padTop, double padRight)
{
    Row v = Row::object();
    v["widget"] = "AutoSizeText";
    v["valueField"] = "text";
    v["textAlign"] = "right";
    Row pad = Row::object();
    if (padRight > 0)
        pad["right"] = padRight;
    if (padTop > 0)
        pad["top"] = padTop;
    v["padding"] = pad;
    v["maxLines"] = 1;
    v["minFontSize"] = 8.0;
    v["maxFontSize"] = 14.0;
    return v;
}

// Object member or null; a present non-object where an object belongs breaks the format.
const Row *objectOrNull(const Row &obj, const char *key)
{
    return optObject(obj, key);
}

// An absent text and an empty one look the same to callers, so they need a single isEmpty test.
QString configText(const Row &obj, const char *key)
{
    return optText(obj, key).value_or(QString());
}

// The value fields of line and bar charts: "yFields", else the single "y".
std::vector<std::string> valueFields(const Row &axisFieldMap)
{
    // The result is never empty. Without "yFields", or with an empty list there, it holds the one
    // name from "y", and that name is itself empty when "y" is missing too, so callers still
    // produce one series.
    std::vector<std::string> out;
    if (const Row *list = optList(axisFieldMap, "yFields")) {
        for (const Row &f : *list) {
            if (!f.is_string())
                throw FormatError(QStringLiteral("图表配置错误: \"yFields\" 应为文本列表"));
            out.push_back(f.get<std::string>());
        }
    }
    if (out.empty())
        out.push_back(configText(axisFieldMap, "y").toStdString());
    return out;
}

// A row's value as a chart number: numbers unchanged, numeric texts read, anything else null.
Row chartNumber(const Row &row, const std::string &field)
{
    const Row &v = rowValue(row, field);
    if (v.is_number())
        return v;
    if (v.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(v.get<std::string>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return nullptr;
}

// The label of a row: a non-empty text, or a number shown as its text.
QString rowLabel(const Row &row, const std::string &field)
{
    // Without a configured label field no row has a label, and labelMap then returns an empty
    // object.
    if (field.empty())
        return {};
    const Row &v = rowValue(row, field);
    if (v.is_string() || v.is_number())
        return numberText(v);
    return {};
}

Row labelMap(const Rows &rows, const std::string &labelField)
{
    Row labels = Row::object();
    // Keys are distinct positions, so entries are appended without the keyed insert's linear
    // search (which made long charts quadratic).
    auto &entries = static_cast<Row::object_t::Container &>(labels.get_ref<Row::object_t &>());
    for (size_t j = 0; j < rows.size(); ++j) {
        // A row without a label leaves a gap in the keys instead of an empty entry. With labels on
        // the first and third of three rows the map has "1" and "3", so the keys keep matching the
        // x of the points.
        const QString label = rowLabel(rows[j], labelField);
        if (!label.isEmpty())
            entries.emplace_back(std::to_string(j + 1), Row(label.toStdString()));
    }
    return labels;
}

// Returns the object under the key, putting a fresh one there when it is missing or null, and
// reports that through `created`. The reference points into the parent's own storage, a growing
// vector of entries, so adding another key to the parent can invalidate it.
Row &objectAt(Row &parent, const char *key, bool &created)
{
    created = false;
    auto it = parent.find(key);
    if (it == parent.end() || it->is_null()) {
        parent[key] = Row::object();
        created = true;
        return parent[key];
    }
    if (!it->is_object())
        throw FormatError(QStringLiteral("图表配置错误: \"%1\" 应为对象").arg(QLatin1String(key)));
    return *it;
}

// Walks down titlesData, bottomTitles, sideTitles and getTitlesWidget, creating the levels that
// are missing, and replaces whatever "valueMap" the last one held. Needs `data` to be an object
// already.
void hangLabels(Row &data, const Row &labels)
{
    bool created = false;
    Row &titles = objectAt(data, "titlesData", created);
    Row &bottom = objectAt(titles, "bottomTitles", created);
    // `created` is overwritten by the next objectAt call, so the answer for "bottomTitles" is
    // saved here. Titles are switched on only when that whole level was missing; a configured
    // bottom axis keeps its own setting.
    const bool bottomCreated = created;
    Row &side = objectAt(bottom, "sideTitles", created);
    // This key has to be added before `view` is fetched below: inserting into `side` can move its
    // entries, and a reference taken earlier would then dangle.
    if (bottomCreated)
        side["showTitles"] = true;
    Row &view = objectAt(side, "getTitlesWidget", created);
    view["valueMap"] = labels;
}

// A decimal number held as mantissa / 10^scale: 12.34 is mantissa 1234 with scale 2. decimalOf
// returns scales of 0 or more only, which percentTexts needs to bring all values to one scale.
struct Dec {
    cpp_int mantissa;
    int scale = 0;
};

// Exact decimal of a number from its shortest text (0.1 is one tenth, not the binary value).
std::optional<Dec> decimalOf(const Row &v)
{
    std::string text;
    if (v.is_number_integer())
        text = v.dump();
    else if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        // The shortest text that reads back as the same double, so 0.1 arrives here as the digits
        // "0.1" and not as a long binary expansion.
        text = QString::number(d, 'g', QLocale::FloatingPointShortest).toStdString();
    } else if (v.is_string()) {
        text = QString::fromStdString(v.get<std::string>()).trimmed().toStdString();
    } else {
        return std::nullopt;
    }
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    Dec d;
    bool digits = false;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Digits after the point are added to the mantissa like any others and merely counted
            // in the scale: "-12.50" ends as 1250 with scale 2, the sign being applied at the end.
            d.mantissa = d.mantissa * 10 + (c - '0');
            if (fraction)
                ++d.scale;
            digits = true;
        } else if (c == '.' && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    // What follows the digits must be an exponent that fills the rest of the text. "12abc" and
    // "1e" both give no value.
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E')
            return std::nullopt;
        bool ok = false;
        const int exp = QString::fromStdString(text.substr(i + 1)).toInt(&ok);
        // The limit lies beyond the range of a double's exponents and keeps a short text such as
        // "1e999999999" from asking for a power of ten with a billion digits.
        if (!ok || std::abs(exp) > 400)
            return std::nullopt;
        d.scale -= exp;
    }
    // A negative scale is multiplied out: "1.5e3" has mantissa 15 and scale 1 - 3 = -2, which
    // becomes 1500 with scale 0.
    if (d.scale < 0) {
        d.mantissa *= boost::multiprecision::pow(cpp_int(10), -d.scale);
        d.scale = 0;
    }
    if (negative)
        d.mantissa = -d.mantissa;
    return d;
}

QString hundredthsText(const cpp_int &h)
{
    // The sign is written separately because the whole part can be 0 and would lose it: -5
    // hundredths gives whole 0 and fraction 5, padded to two digits, hence "-0.05%".
    const bool negative = h < 0;
    const cpp_int a = negative ? cpp_int(-h) : h;
    const cpp_int whole = a / 100;
    const int frac = static_cast<int>(a % 100);
    return QStringLiteral("%1%2.%3%")
        .arg(negative ? QStringLiteral("-") : QString(), QString::fromStdString(whole.str()))
        .arg(frac, 2, 10, QLatin1Char('0'));
}

} // namespace

// An axis name other than the left or bottom one, unknown names included, gets hidden titles and
// no view. Only the left axis sets a reserved size here.
Row defaultSideTitles(std::string_view axis)
{
    Row s = Row::object();
    if (axis == "leftTitles") {
        s["showTitles"] = true;
        s["reservedSize"] = 32.0;
        s["getTitlesWidget"] = titleViewFor(0, 5.0);
    } else if (axis == "bottomTitles") {
        s["showTitles"] = true;
        s["getTitlesWidget"] = titleViewFor(5.0, 0);
    } else {
        s["showTitles"] = false;
    }
    return s;
}

// Gives the same views that defaultSideTitles embeds, so a change to the paddings concerns both.
Row defaultTitleView(std::string_view axis)
{
    if (axis == "leftTitles")
        return titleViewFor(0, 5.0);
    if (axis == "bottomTitles")
        return titleViewFor(5.0, 0);
    return nullptr;
}

Row defaultTitlesData()
{
    Row t = Row::object();
    t["show"] = true;
    for (const char *axis : {"topTitles", "rightTitles", "leftTitles", "bottomTitles"}) {
        Row a = Row::object();
        a["sideTitles"] = defaultSideTitles(axis);
        t[axis] = a;
    }
    return t;
}

Row defaultLineBarData()
{
    Row d = Row::object();
    d["titlesData"] = defaultTitlesData();
    Row side = Row::object();
    side["color"] = kBlueGrey;
    Row border = Row::object();
    border["left"] = side;
    border["bottom"] = side;
    Row borderData = Row::object();
    borderData["show"] = true;
    borderData["border"] = border;
    d["borderData"] = borderData;
    Row grid = Row::object();
    grid["show"] = true;
    d["gridData"] = grid;
    return d;
}

Row defaultPieData()
{
    Row d = Row::object();
    // No centre space: the default pie is a full disc, not a ring.
    d["centerSpaceRadius"] = 0;
    d["sectionsSpace"] = 1;
    Row touch = Row::object();
    touch["enabled"] = true;
    d["pieTouchData"] = touch;
    Row border = Row::object();
    border["show"] = true;
    d["borderData"] = border;
    return d;
}

Row mergeChartData(const Row &defaults, const Row &config)
{
    Row merged = defaults.is_object() ? defaults : Row::object();
    // Replaces whole top-level keys. A configured "titlesData" that names only the left axis
    // therefore drops the defaults of the other three, and a configured null also overrides its
    // default.
    if (const Row *data = optObject(config, "data")) {
        for (auto it = data->begin(); it != data->end(); ++it)
            merged[it.key()] = it.value();
    }
    return merged;
}

Row fillLineChart(const Rows &rows, const Row &config)
{
    Row data = mergeChartData(defaultLineBarData(), config);
    // Without rows the merged data goes back untouched, so series written directly into the
    // configuration stay visible.
    if (rows.empty())
        return data;
    const Row *axisMap = objectOrNull(config, "axisFieldMap");
    // Declared as a named object because `map` may refer to it for the rest of the function.
    const Row noMap = Row::object();
    const Row &map = axisMap ? *axisMap : noMap;
    const std::string labelField = configText(map, "x").toStdString();
    const std::vector<std::string> fields = valueFields(map);

    std::vector<Row> pointLists;
    for (const std::string &field : fields) {
        Row spots = Row::array();
        for (size_t j = 0; j < rows.size(); ++j) {
            Row p = Row::object();
            p["x"] = static_cast<qint64>(j + 1);
            // A row without a usable number still gets a point, with a null y, so that later rows
            // keep their x and their label.
            p["y"] = chartNumber(rows[j], field);
            spots.push_back(std::move(p));
        }
        pointLists.push_back(std::move(spots));
    }
    const Row labels = labelMap(rows, labelField);

    Row series = Row::array();
    // Points into `data`, which is why the new series are collected apart and "lineBarsData" is
    // replaced only after the loop has finished reading it.
    const Row *configured = optList(data, "lineBarsData");
    if (configured && !configured->empty()) {
        // The shorter list decides: three value fields with two configured series give two lines.
        // A configured series keeps its styling, and only its "spots" are replaced.
        for (size_t k = 0; k < pointLists.size() && k < configured->size(); ++k) {
            Row s = (*configured)[k];
            if (s.is_null())
                s = Row::object();
            if (!s.is_object())
                throw FormatError(QStringLiteral("图表配置错误: \"lineBarsData\" 应为对象列表"));
            s["spots"] = pointLists[k];
            series.push_back(std::move(s));
        }
    } else {
        // Without a series configuration every value field is drawn, each but the first (the
        // reader's own colour) in a colour of its own.
        static const char *const palette[] = {"#EF5350", "#66BB6A", "#FFA726", "#AB47BC", "#8D6E63", "#26A69A", "#EC407A"};
        for (size_t k = 0; k < pointLists.size(); ++k) {
            Row s = Row::object();
            // The colours repeat after seven: series 1 takes the first entry, series 7 the last,
            // and series 8 the first again.
            if (k > 0)
                s["color"] = palette[(k - 1) % (sizeof(palette) / sizeof(palette[0]))];
            s["spots"] = std::move(pointLists[k]);
            series.push_back(std::move(s));
        }
    }
    data["lineBarsData"] = std::move(series);
    hangLabels(data, labels);
    return data;
}

Row fillBarChart(const Rows &rows, const Row &config)
{
    Row data = mergeChartData(defaultLineBarData(), config);
    if (rows.empty())
        return data;
    const Row noMap = Row::object();
    const Row *axisMap = objectOrNull(config, "axisFieldMap");
    const Row &map = axisMap ? *axisMap : noMap;
    const std::string labelField = configText(map, "x").toStdString();
    const std::vector<std::string> fields = valueFields(map);

    const Row *rodsConfigPtr = objectOrNull(config, "barRodsConfig");
    const Row &rodsConfig = rodsConfigPtr ? *rodsConfigPtr : noMap;
    const Row *styles = optList(config, "barRodsStyles");
    // One style object per value field, worked out once and copied for each row below. A field
    // without a style, or with a null one, starts from an empty object.
    std::vector<Row> bases;
    for (size_t k = 0; k < fields.size(); ++k) {
        Row base = Row::object();
        if (styles && k < styles->size() && !(*styles)[k].is_null()) {
            base = (*styles)[k];
            if (!base.is_object())
                throw FormatError(QStringLiteral("图表配置错误: \"barRodsStyles\" 应为对象列表"));
        }
        bases.push_back(std::move(base));
    }

    const Row *configuredGroups = optList(data, "barGroups");
    Row groups = Row::array();
    for (size_t d = 0; d < rows.size(); ++d) {
        Row g = Row::object();
        // Set before the configured group is laid over it, so a configured "x" wins over the row
        // position. "barRods", by contrast, is written afterwards and replaces a configured list.
        g["x"] = static_cast<qint64>(d + 1);
        if (configuredGroups && d < configuredGroups->size()) {
            const Row &cg = (*configuredGroups)[d];
            if (!cg.is_null() && !cg.is_object())
                throw FormatError(QStringLiteral("图表配置错误: \"barGroups\" 应为对象列表"));
            if (cg.is_object())
                for (auto it = cg.begin(); it != cg.end(); ++it)
                    g[it.key()] = it.value();
        }
        Row rods = Row::array();
        for (size_t k = 0; k < fields.size(); ++k) {
            Row rod = bases[k];
            // Order of precedence for corner radius and colour: the field's own style, then the
            // shared "barRodsConfig". A null in the style counts as not set.
            if (!rod.contains("borderRadius") || rod["borderRadius"].is_null())
                rod["borderRadius"] = rowValue(rodsConfig, "borderRadius");
            if (!rod.contains("color") || rod["color"].is_null())
                rod["color"] = rowValue(rodsConfig, "color");
            Row y = chartNumber(rows[d], fields[k]);
            // A bar without a usable number gets the height 0, unlike a line point, which stays
            // null.
            rod["toY"] = y.is_null() ? Row(0) : y;
            rods.push_back(std::move(rod));
        }
        g["barRods"] = std::move(rods);
        groups.push_back(std::move(g));
    }
    const Row labels = labelMap(rows, labelField);
    // Done after the loop because `configuredGroups` points into the list that is replaced here.
    data["barGroups"] = std::move(groups);
    hangLabels(data, labels);
    return data;
}

QColor randomOpaqueColor()
{
    auto *rng = QRandomGenerator::global();
    return QColor(int(rng->bounded(256)), int(rng->bounded(256)), int(rng->bounded(256)));
}

std::vector<QString> percentTexts(const std::vector<Row> &values)
{
    // First brings all values to whole numbers on one scale, then shares out 10000 hundredths of a
    // per cent in integers. Values 1, 1, 1 give 3333, 3333 and the remaining 3334, so the texts
    // are "33.33%", "33.33%" and "33.34%".
    std::vector<Dec> decs;
    int scale = 0;
    for (const Row &v : values) {
        // A value that is not a number counts as 0 and still gets a text, so the result has one
        // entry per value.
        Dec d = decimalOf(v).value_or(Dec{});
        scale = std::max(scale, d.scale);
        decs.push_back(std::move(d));
    }
    cpp_int sum = 0;
    for (Dec &d : decs) {
        // Example: 0.5 and 0.25 are mantissas 5 and 25 with scales 1 and 2. The first is raised to
        // 50, which makes the sum 75 in hundredths.
        if (d.scale < scale)
            d.mantissa *= boost::multiprecision::pow(cpp_int(10), scale - d.scale);
        d.scale = scale;
        sum += d.mantissa;
    }
    if (sum <= 0)
        return {};
    std::vector<QString> out;
    cpp_int remaining = 10000; // hundredths of a per cent
    for (size_t i = 0; i < decs.size(); ++i) {
        cpp_int h;
        if (i + 1 == decs.size()) {
            h = remaining;
        } else {
            const cpp_int num = decs[i].mantissa * 10000;
            const cpp_int a = num < 0 ? cpp_int(-num) : num;
            // Adding half the divisor before the truncating division rounds to the nearest whole.
            // It works on the absolute value with a positive sum, so negative shares round like
            // positive ones and get their sign back below.
            h = (2 * a + sum) / (2 * sum); // nearest, halves away from zero
            if (num < 0)
                h = -h;
            remaining -= h;
        }
        out.push_back(hundredthsText(h));
    }
    return out;
}

Row fillPieChart(Rows &rows, const Row &config, const ColorSource &colorSource, KeptColours *kept)
{
    Row data = mergeChartData(defaultPieData(), config);
    const Row noMap = Row::object();
    const Row *sectionPtr = objectOrNull(config, "sectionConfig");
    const Row &section = sectionPtr ? *sectionPtr : noMap;
    const std::optional<QString> valueFieldText = optText(section, "valueField");
    const std::optional<QString> titleFieldText = optText(section, "indicatorTitleField");
    const int titleType = optWhole(section, "titleType").value_or(0);
    const Row radius = rowValue(section, "radius");
    if (!radius.is_null() && !radius.is_number())
        throw FormatError(QStringLiteral("图表配置错误: \"radius\" 应为数值"));

    // Without rows the configured sections survive only when no value field is named. With a value
    // field set, an empty row list goes on and yields an empty section list.
    if (rows.empty() && valueFieldText.value_or(QString()).isEmpty())
        return data;
    const std::string valueField = valueFieldText.value_or(QString()).toStdString();
    const std::string titleField = titleFieldText.value_or(QString()).toStdString();

    const bool percent = titleType == 1 || titleType == 2;
    // The percentages are written into the caller's rows before the sections are built, because
    // the section titles below are read back from there.
    if (percent) {
        std::vector<Row> values;
        for (const Row &r : rows)
            values.push_back(chartNumber(r, valueField));
        const std::vector<QString> texts = percentTexts(values);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].is_object())
                continue;
            if (texts.empty())
                rows[i].erase("_percentValue_");
            else
                rows[i]["_percentValue_"] = texts[i].toStdString();
        }
    }

    Row sections = Row::array();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        Row s = Row::object();
        // A slice without a usable number keeps its place with value 0, so sections and rows stay
        // in step by index.
        Row value = chartNumber(r, valueField);
        if (value.is_null())
            value = 0;
        s["value"] = value;
        const Row &title = rowValue(r, titleField);
        s["indicatorTitle"] = titleField.empty() || title.is_null() ? value : title;
        const Row &rowColor = rowValue(r, "color");
        Row color = rowColor;
        // A colour in the row itself always wins and is not stored in `kept`.
        if (color.is_null()) {
            // A slice keeps the colour it was given for its key (its legend title, else its place).
            const QString key = titleField.empty() || title.is_null() ? QStringLiteral("#%1").arg(i) : jsonText(title);
            QColor c;
            if (kept && kept->contains(key)) {
                c = kept->value(key);
            } else {
                // An empty std::function would throw when called, so a caller passing none gets
                // random colours.
                c = colorSource ? colorSource() : randomOpaqueColor();
                if (kept)
                    kept->insert(key, c);
            }
            color = colorHexStr(c).toStdString();
        }
        s["color"] = color;
        s["radius"] = radius;
        s["title"] = percent ? rowValue(r, "_percentValue_") : value;
        Row border = Row::object();
        border["color"] = color;
        s["borderSide"] = border;
        sections.push_back(std::move(s));
    }
    data["sections"] = std::move(sections);
    return data;
}

// The rows are taken by mutable reference for the pie filling's sake; line and bar fillings only
// read them. A configuration that is not an object is treated like an unknown type.
Row fillChartData(Rows &rows, const Row &config, const ColorSource &colorSource, KeptColours *kept)
{
    const QString type = config.is_object() ? optText(config, "type").value_or(QString()) : QString();
    if (type == QLatin1String("line"))
        return fillLineChart(rows, config);
    if (type == QLatin1String("bar"))
        return fillBarChart(rows, config);
    if (type == QLatin1String("pie"))
        return fillPieChart(rows, config, colorSource, kept);
    return Row::object();
}

} // namespace chart
