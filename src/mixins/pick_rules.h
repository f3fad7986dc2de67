#pragma once
// The picking rules of picker pages: what a tap on a record does by the kind of choice
// ("openType" 1 single, 2 multiple, else list only) and, for a single choice, "selectType" (0 the
// tap returns at once, 1 the tap toggles, 2 the tap selects; both then wait for the confirm
// button), and what the page returns. The chosen ids start as the page's "selectedItems";
// `selected` and `removed` report only the changes of this visit.
#include "utils/row.h"

#include <QStringList>
#include <functional>
#include <optional>

struct PickRules {
    int openType = 0;
    int selectType = 0;
    QStringList selectedIds;
    Row selectedMap = Row::object();
    Row removedMap = Row::object();

    enum class TapResult { Nothing, Return, Changed };

    bool isSelected(const QString &id) const { return selectedIds.contains(id); }
    // The confirm button is offered.
    bool needsConfirm() const { return (openType == 1 && selectType != 0) || openType == 2; }
    // Applies a tap on the record with `id`: Return when the page closes with the record at once.
    TapResult tap(const QString &id, const Row &record);
    // With openType 2 {"selected", "removed"}; else the chosen records of `records` in the order of
    // the chosen ids (`idOf` gives a record's id), the first only (or {}) when `single`. A single
    // choice whose chosen id has no loaded record (disabled, or on a later page) gives null: the
    // opener must keep its value, while {} would erase it; {} stays the answer to a deselection.
    Row result(const Rows &records, const std::function<QString(const Row &)> &idOf, bool single) const;
    // What a picker closes with for a result: none (nothing chosen, the opener keeps its value)
    // for null.
    static std::optional<Row> closingResult(Row result);
};
