#pragma once
// The province-city-district table with GB/T 2260 area codes (a generated resource, see
// resources/region/generate_regions.sh), and the choice the region picker returns.
#include "utils/row.h"

#include <QString>
#include <optional>

struct RegionChoice {
    QString province;
    QString city;
    QString district;
    QString code; // the district's six-digit area code
    bool operator==(const RegionChoice &) const = default;
};

namespace RegionData {

// The provinces, each {code, name, children: cities {code, name, children: districts {code, name}}}.
const Row &regions();
// The source package, version and licence the table was generated from.
const Row &source();
// The indices of the province, city and district that `code` names (a district code selects all
// three, a city or province code the first entries below it); none for an unknown code.
std::optional<std::array<int, 3>> pathOf(const QString &code);
// The names and code at the three indices; none when an index is out of range.
std::optional<RegionChoice> choiceAt(int province, int city, int district);

} // namespace RegionData
