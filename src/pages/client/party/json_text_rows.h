#pragma once
// List replies whose list fields (tags, shops, roles, managers) may come as JSON texts: the rows of
// one reply have those fields turned into lists once, before any card reads them.
#include "pages/client/party/party_common.h"
#include "utils/row.h"

#include <algorithm>
#include <initializer_list>

namespace PartyCommon {

inline void decodeJsonTextLists(Rows &rows, int first, int last, std::initializer_list<const char *> fields)
{
    for (int i = std::max(0, first); i <= last && i < static_cast<int>(rows.size()); ++i) {
        Row &row = rows[static_cast<size_t>(i)];
        if (!row.is_object())
            continue;
        for (const char *key : fields)
            if (auto it = row.find(key); it != row.end() && !it->is_array())
                *it = jsonTextList(*it);
    }
}

} // namespace PartyCommon
