/*
 * Answers both permission questions with yes at once, without suspending.
 */
#include "utils/session/perm_util.h"

QCoro::Task<bool> PermUtil::photosPermission()
{
    co_return true;
}

QCoro::Task<bool> PermUtil::storagePermission()
{
    co_return true;
}
