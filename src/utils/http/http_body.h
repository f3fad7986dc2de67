#pragma once
// API calls whose reply body comes back as it arrived, for the few callers that decode a large
// reply themselves (reading its rows as they are parsed, with no tree of them). Everything but
// the decoding is apiPost's own code: the request, cookies, redirects, time-outs, the size cap,
// cancelling and HTTP failures raise what apiPost raises. The caller decodes the body with
// unwrapBody, which raises the server's refusals and an undecodable body as apiPost does.
#include "utils/http/http_util.h"

#include <functional>

namespace HttpBody {

// As HttpUtil::apiPost / apiClientPost, up to the decoding: the reply's body.
QCoro::Task<QByteArray> apiPost(QString method, ApiPostArgs args = {});
QCoro::Task<QByteArray> apiClientPost(QString method, ApiPostArgs args = {});

// apiPost's decoding with the caller's parser: a blank body is an empty envelope (a refusal
// without words), a body the parser rejects (std::nullopt) raises HttpUtil::badReplyText(),
// and the envelope is unwrapped (data, or the whole reply with allRes).
Row unwrapBody(const QByteArray &body, const std::function<std::optional<Row>(const QByteArray &)> &parse, bool allRes = false);

} // namespace HttpBody
