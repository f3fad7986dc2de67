// Fuzzes the reading of server view trees: any bytes must give a tree, nothing or the malformed
// result, within bounded time and memory.
#include "utils/viewtree/view_node.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = parseJson(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!json)
        return 0;
    const viewtree::ParsedTree tree = viewtree::parseViewTree(*json);
    if (tree.malformed && tree.root)
        __builtin_trap();
    if (json->is_array() || json->is_null())
        viewtree::parseViewTreeList(*json);
    return 0;
}
