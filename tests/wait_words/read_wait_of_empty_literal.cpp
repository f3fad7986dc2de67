// A read's wait takes its words as every wait does.
#include "utils/messages/exec_future.h"

void readWaitOfEmptyLiteral() { const Util::ReadWait read = Util::readWait(""); }
