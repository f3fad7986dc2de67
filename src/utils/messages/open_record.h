#pragma once
// One record of what is open over the page, in the order it began: the waits (a LoadingScope's
// indicator), the questions asked through the message layer (a dialog, a pick sheet, a payment
// asked in the middle of a save: each a LoadingPause) and the sheets the window shows them in.
// Scripted dialogs in tests make no sheet, and only the window knows that a sheet's OK is running;
// both sides read this one record:
// - the message layer shows a wait only while no question began after it (the question asks in
//   the middle of the wait, which steps aside until it is answered);
// - the window keeps above a wait's mask the sheets that began after the newest sheet whose OK
//   runs (the wait is that OK's): the mask covers that sheet and the ones before it.
#include <QtGlobal>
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
// The open entries, oldest first.
const std::vector<Entry> &entries();
// Whether the wait that began as `waitId` steps aside: a question open now began after it.
bool underQuestion(quint64 waitId);

} // namespace OpenRecord
