#pragma once
// One record of what is open over the page, in the order it began: the waits (a LoadingScope's
// indicator), the questions asked through the message layer (a dialog, a pick sheet, a payment
// asked in the middle of a save: each a LoadingPause) and the sheets the window shows them in.
// Scripted dialogs in tests make no sheet, and only the window knows that a sheet's OK is running;
// both sides read this one record, and its one answer to "a question above a wait" (above()).
#include <QtGlobal>
#include <functional>
#include <vector>

namespace OpenRecord {

enum class Kind { Wait, Question, Sheet };

struct Entry
{
    quint64 id;         // grows in the order things began
    Kind kind;
    const void *owner;  // the scope, the pause or the sheet
    bool busy = false;  // a sheet whose OK runs
};

// Opens an entry, newest last; its id.
quint64 begin(Kind kind, const void *owner);
// Closes an entry (an id closed already, or 0, is ignored).
void end(quint64 id);
void setBusy(quint64 id, bool busy);
// The newest wait open (0: none).
quint64 newestWait();

// What stands above the wait that began as `waitId`:
// - a question asked after the wait began asks in its middle: the wait steps aside (hidden, its
//   scope open and its holder told) until the question is answered;
// - the sheets over the window stay above the wait's mask, but for the newest sheet whose own OK
//   runs (the wait is that OK's) and the sheets before it: the mask covers those.
//   A sheet that `holdsWait` says the wait is of (a read begun on the sheet, by a link of its
//   own) is covered as a busy one is.
// `shown` picks the sheets that count (the window's own, shown); without it every sheet counts.
struct Above
{
    bool stepsAside = false;
    const void *lowestSheet = nullptr; // the oldest sheet kept above the mask; none: the mask on top
};
Above above(quint64 waitId, const std::function<bool(const void *sheet)> &shown = {},
            const std::function<bool(const void *sheet)> &holdsWait = {});

} // namespace OpenRecord
