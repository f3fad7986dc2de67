#pragma once
// The kinds a wait that holds the keys is made as, named where it is made. There are three and no
// other, and a wait of no kind cannot be made outside the framework:
//  - a read or a choice (ReadOrChoice): its work runs inside the wait's life (WaitSteps), so a stop
//    cuts it at its next step, nothing of it is applied later, and what the choice changed is put
//    back;
//  - a write on the ledger: its wait is made from its place on the ledger (PendingWrites::Scope),
//    so while what became of it is unknown every action on what it changes is refused with words;
//    its request runs to its answer whatever becomes of the page, and its stop never aborts it
//    (Util::writeWait, Util::execWrite);
//  - local work (LocalWork): the program's own work, no server asked under it (a theme change).
// A read of a page (its PageLife) is a read whose mask goes with its page.
namespace WaitKind {

struct ReadOrChoice {
    explicit ReadOrChoice() = default;
};

struct LocalWork {
    explicit LocalWork() = default;
};

} // namespace WaitKind
