#pragma once
// A pick sheet for tests: answers from a script of ids and records what each sheet offered and
// which id it marked. Installs itself while it lives.
#include "utils/messages/pick_sheets.h"

#include <QStringList>
#include <deque>
#include <utility>
#include <vector>

class ScriptedSheets : public PickSheets
{
public:
    ScriptedSheets() { PickSheets::install(this); }
    ~ScriptedSheets() override { PickSheets::install(nullptr); }
    std::deque<Row> answers;
    std::vector<std::pair<QStringList, std::optional<Row>>> calls;
    QCoro::Task<std::optional<ListTileItem>> showDialogSheet(QList<ListTileItem> items, std::optional<Row> currentId) override
    {
        QStringList names;
        for (const auto &i : items)
            names << i.name.value_or(QString());
        calls.emplace_back(names, currentId);
        if (answers.empty())
            co_return std::nullopt;
        const Row want = answers.front();
        answers.pop_front();
        for (const auto &i : items)
            if (i.id == want)
                co_return i;
        co_return std::nullopt;
    }
    void popDialogSheet(std::optional<ListTileItem>) override {}
};
