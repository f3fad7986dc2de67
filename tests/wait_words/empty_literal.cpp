// An empty literal is no words.
#include "utils/messages/message_util.h"

void emptyLiteral() { const LoadingScope scope(WaitKind::LocalWork(), ""); }
