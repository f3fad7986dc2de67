// The loading indicator of the program's own work takes its words as every wait does.
#include "utils/messages/message_util.h"

void localWorkOfRunTimeText(const QString &text) { MessageUtil::showLoading(WaitKind::LocalWork(), text); }
