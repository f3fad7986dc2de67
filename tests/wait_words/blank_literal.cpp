// Blanks are no words either.
#include "utils/messages/message_util.h"

void blankLiteral() { const LoadingScope scope(WaitKind::LocalWork(), "  \n"); }
