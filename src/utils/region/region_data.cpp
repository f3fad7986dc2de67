/*
 * Loads the embedded region table on first use and looks it up by area code or by position. The
 * parsed document is a function-local static that is not changed afterwards, so references into it
 * stay valid while the program runs. pathOf turns a code into three indices, and choiceAt turns
 * three indices into names and a district code. A resource that cannot be opened or parsed acts as
 * an empty table, and lookups then find nothing.
 */
#include "utils/region/region_data.h"

#include <QFile>

// Q_INIT_RESOURCE must be expanded outside any namespace, so this wrapper stands before
// RegionData.
static void initRegionResource() { Q_INIT_RESOURCE(region); }

namespace RegionData {

namespace {
const Row &document()
{
    static const Row doc = [] {
        initRegionResource();
        QFile f(QStringLiteral(":/regions.json"));
        if (!f.open(QIODevice::ReadOnly))
            return Row::object();
        Row d = Row::parse(f.readAll().toStdString(), nullptr, false);
        return d.is_object() ? d : Row::object();
    }();
    return doc;
}

const Row &children(const Row &node)
{
    static const Row none = Row::array();
    const Row &c = rowValue(node, "children");
    return c.is_array() ? c : none;
}
} // namespace

const Row &regions()
{
    static const Row none = Row::array();
    const Row &r = rowValue(document(), "regions");
    return r.is_array() ? r : none;
}

const Row &source() { return rowValue(document(), "source"); }

std::optional<std::array<int, 3>> pathOf(const QString &code)
{
    if (code.size() != 6)
        return std::nullopt;
    const Row &provinces = regions();
    for (int p = 0; p < int(provinces.size()); ++p) {
        const QString pc = rowText(provinces[size_t(p)], "code");
        // The first two digits choose the province: 330106 is searched for only under a code
        // starting with 33, and a miss there ends the search.
        if (pc.left(2) != code.left(2))
            continue;
        const Row &cities = children(provinces[size_t(p)]);
        if (code == pc)
            return std::array<int, 3>{p, 0, 0};
        for (int c = 0; c < int(cities.size()); ++c) {
            const QString cc = rowText(cities[size_t(c)], "code");
            const Row &districts = children(cities[size_t(c)]);
            if (code == cc)
                return std::array<int, 3>{p, c, 0};
            for (int d = 0; d < int(districts.size()); ++d)
                if (rowText(districts[size_t(d)], "code") == code)
                    return std::array<int, 3>{p, c, d};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<RegionChoice> choiceAt(int province, int city, int district)
{
    const Row &provinces = regions();
    if (province < 0 || province >= int(provinces.size()))
        return std::nullopt;
    const Row &p = provinces[size_t(province)];
    const Row &cities = children(p);
    if (city < 0 || city >= int(cities.size()))
        return std::nullopt;
    const Row &c = cities[size_t(city)];
    const Row &districts = children(c);
    if (district < 0 || district >= int(districts.size()))
        return std::nullopt;
    const Row &d = districts[size_t(district)];
    return RegionChoice{rowText(p, "name"), rowText(c, "name"), rowText(d, "name"), rowText(d, "code")};
}

} // namespace RegionData
