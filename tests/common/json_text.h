#pragma once
// Rows written as JSON text, as most tests give their fixtures.
#include "utils/row.h"

namespace testsupport {

inline Row jsonRow(const char *text)
{
    return Row::parse(text);
}

// The elements of a JSON array.
inline Rows jsonRows(const char *text)
{
    Rows out;
    for (const Row &r : Row::parse(text))
        out.push_back(r);
    return out;
}

} // namespace testsupport
