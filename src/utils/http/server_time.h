#pragma once
// The servers' own clocks, as the "Date" header of their replies says them.
#include <QDateTime>
#include <QUrl>
#include <optional>

namespace ServerTime {

// The time the latest reply from the server of `url` (scheme, host and port) was dated; none
// before such a reply. A save that may have arrived looks only at bills made since then.
std::optional<QDateTime> lastReplyDate(const QUrl &url);

} // namespace ServerTime
