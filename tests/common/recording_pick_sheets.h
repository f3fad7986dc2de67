#pragma once
// A pick sheet for tests: records what each sheet offered and answers with the item at a scripted
// index (none scripted, or out of range: dismissed). Installs itself while it lives.
#include "utils/messages/pick_sheets.h"

#include <deque>
#include <vector>

namespace testsupport {

class RecordingPickSheets : public PickSheets
{
public:
    struct Call {
        QList<ListTileItem> items;
        std::optional<Row> currentId;
    };

    RecordingPickSheets() { PickSheets::install(this); }
    ~RecordingPickSheets() override { PickSheets::install(nullptr); }

    void scriptIndex(int index) { m_answers.push_back(index); }
    const std::vector<Call> &calls() const { return m_calls; }

    QCoro::Task<std::optional<ListTileItem>> showDialogSheet(QList<ListTileItem> items, std::optional<Row> currentId) override
    {
        m_calls.push_back({items, currentId});
        int index = -1;
        if (!m_answers.empty()) {
            index = m_answers.front();
            m_answers.pop_front();
        }
        if (index < 0 || index >= items.size())
            co_return std::nullopt;
        ListTileItem chosen = items[index];
        if (chosen.onTap)
            chosen.onTap(chosen);
        co_return chosen;
    }
    void popDialogSheet(std::optional<ListTileItem>) override {}

private:
    std::vector<Call> m_calls;
    std::deque<int> m_answers;
};

} // namespace testsupport
