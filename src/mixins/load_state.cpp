/*
 * Turns an exception into its message text and stores it only before the first success; false
 * leaves the report to the caller.
 */
#include "mixins/load_state.h"

#include "utils/messages/message_util.h"

bool LoadState::fail(const std::exception_ptr &failure) { return fail(MessageUtil::errorString(failure)); }

bool LoadState::fail(const QString &text)
{
    if (m_loaded)
        return false;
    m_failure = text;
    return true;
}

QString LoadState::savedButNotReadText(const QString &cause)
{
    return QStringLiteral("已保存，但重新读取它时失败，页面显示的是保存时填写的内容。\n原因：") + cause;
}
