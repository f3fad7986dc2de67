// A text made at run time may be empty: it is no wait's words without a literal of its own.
#include "utils/messages/message_util.h"

void textMadeAtRunTime(const QString &text) { const LoadingScope scope(WaitKind::LocalWork(), text); }
