// A pattern that is its parts alone says nothing whatever they hold.
#include "utils/messages/stoppable_wait.h"

void patternOfPartsAlone(const QString &part) { const StoppableWait wait(WaitKind::ReadOrChoice(), WaitText("%1", part)); }
