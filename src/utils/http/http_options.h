#pragma once
// The options of one call of the HTTP layer (utils/http/http_util.h), apart from it: whoever only
// hands them on (a write on the ledger's sender) needs no more.
#include "utils/http/pending_writes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

// Per-call additions: extra headers (a "content-type" here replaces the JSON default) and
// time-outs that override the process-wide ones.
struct HttpOptions {
    QList<std::pair<QByteArray, QByteArray>> headers{};
    std::optional<int> connectTimeoutMs{};
    std::optional<int> sendTimeoutMs{};
    std::optional<int> receiveTimeoutMs{};
    // What a write writes to, as whoever says what became of it names it ("单据（DF0002）"); none:
    // its word alone.
    QString writeOf{};
    // Where its user finds what it writes to ("“收款单”的单据列表"); may be empty.
    QString writeFoundIn{};
    // What it changes, where its name does not key it (PendingWrites::recordKey of the bill an
    // edit is posted to): while it is on its way, no other write on that thing may go.
    QString writeKey{};
    // The write this call is part of, held by whoever learns its outcome after the call (a change
    // whose lost answer is read back): the call takes it instead of one of its own, and notes in
    // it what its answer said.
    std::shared_ptr<PendingWrites::Scope> write{};
    // Its caller says what became of the write, a lost answer included (a save's "可能已保存" and
    // its look for what may have arrived): the window's close does not name it again.
    bool toldByCaller = false;
};
