// A read or a choice is handed no task already started: its work could not be cut by its stop and
// would land after it (the update a stopped version check still offered). Its work is made of the
// wait's steps (execChoice).
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"

QCoro::Task<void> checkVersion(ApiPostArgs args)
{
    QCoro::Task<Row> request = HttpUtil::apiPost(QStringLiteral("install_file.get"), std::move(args));
    co_await Util::execRead(std::move(request), Util::readWait("正在检测新版本..."));
}
