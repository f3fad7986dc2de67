/*
 * Keeps a picker page's choice in three stores: selectedIds holds the order, selectedMap the
 * records taken in this visit, removedMap the ids dropped. tap() changes them together, and
 * result() reads either the two maps or the id list matched against the loaded records.
 * closingResult() then turns a null result into no value.
 */
#include "mixins/pick_rules.h"

PickRules::TapResult PickRules::tap(const QString &id, const Row &record)
{
    const std::string key = toStd(id);
    const bool picked = selectedIds.contains(id);
    auto only = [&] {
        selectedIds = QStringList{id};
        selectedMap = Row::object();
        selectedMap[key] = record;
    };
    auto drop = [&] {
        // An id chosen before this visit has no entry in selectedMap, so only removedMap tells of
        // its removal.
        selectedIds.removeAll(id);
        selectedMap.erase(key);
        removedMap[key] = true;
    };
    switch (openType) {
    case 1:
        if (selectType == 0)
            return TapResult::Return;
        if (selectType == 1) {
            if (picked)
                drop();
            else
                only();
        } else if (selectType == 2) {
            only();
        } else {
            return TapResult::Nothing;
        }
        return TapResult::Changed;
    case 2:
        if (picked) {
            drop();
        } else {
            selectedIds.append(id);
            // Takes back an earlier removal: dropping 7 and tapping it again leaves it in
            // selectedMap alone.
            removedMap.erase(key);
            selectedMap[key] = record;
        }
        return TapResult::Changed;
    default:
        return TapResult::Nothing;
    }
}

Row PickRules::result(const Rows &records, const std::function<QString(const Row &)> &idOf, bool single) const
{
    if (openType == 2) {
        Row r = Row::object();
        r["selected"] = selectedMap;
        r["removed"] = removedMap;
        return r;
    }
    Row rows = Row::array();
    for (const QString &id : selectedIds) {
        // Ids lead the search, so the chosen order holds and an id without a loaded record is
        // skipped.
        for (const Row &record : records) {
            if (idOf(record) == id) {
                rows.push_back(record);
                break;
            }
        }
    }
    if (single) {
        if (rows.empty())
            return selectedIds.isEmpty() ? Row::object() : Row();
        return rows[0];
    }
    return rows;
}

std::optional<Row> PickRules::closingResult(Row result)
{
    if (result.is_null())
        return std::nullopt;
    return result;
}
