#pragma once
// A page's post: the request carries the page's token, and a page that went during the wait gets
// AppError::cancelled() whatever the reply was, so no code of a closed page runs on with a reply.
#include "utils/http/cancel_token.h"
#include "utils/http/http_util.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QString>

// `options` name what a write writes to ("单据（DF0002）", HttpOptions::writeOf), or carry the write
// it is part of (HttpOptions::write), for whoever says what became of it.
QCoro::Task<Row> postWithPageToken(CancelToken token, QString method, Row body, HttpOptions options = {});
