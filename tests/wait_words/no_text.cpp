// A wait has no default words.
#include "utils/messages/message_util.h"

void noText() { const LoadingScope scope; }
