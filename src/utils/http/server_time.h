#pragma once
// The servers' own clocks, as the "Date" header of their replies says them, and the times they
// write. The servers keep Beijing time: a date-time text of theirs ("2026-12-17 09:30:00") is
// Beijing wall-clock time with its "+08:00" dropped, whatever zone the computer that
// reads it is set to.
#include <QDate>
#include <QDateTime>
#include <QUrl>
#include <optional>

namespace ServerTime {

// Beijing's offset from UTC, the servers' zone.
inline constexpr int kServerOffsetSeconds = 8 * 3600;

// The time the latest reply from the server of `url` (scheme, host and port) was dated; none
// before such a reply.
std::optional<QDateTime> lastReplyDate(const QUrl &url);
// The server's day at `moment` (its Beijing date).
QDate dayAt(const QDateTime &moment);

} // namespace ServerTime
