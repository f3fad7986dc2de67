// A write's wait takes its words as every wait does.
#include "utils/messages/exec_future.h"

void writeWaitOfRunTimeText(const QString &text) { const Util::WriteWait write = Util::writeWait(text, QStringLiteral("保存")); }
