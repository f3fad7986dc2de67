// The LAN print server as the client sees it: "/print" takes a signed JSON job. The request is
// recorded like every other; this only checks the signature and answers the envelope.
#include "sandbox/sandbox_impl.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cstdlib>

namespace sandbox {

namespace {

std::string md5Hex(const std::string &text)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5);
    return digest.toHex().toStdString();
}

std::string textOf(const json &body, const char *key)
{
    if (!body.contains(key))
        return {};
    const json &v = body[key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

} // namespace

Reply SandboxServer::Impl::printServerCall(const Call &call)
{
    if (!call.body.is_object())
        return failReply(1, "打印数据格式错误");
    const json &b = call.body;
    const char *env = std::getenv("CORVANE_PRINT_SERVER_SALT");
    const std::string salt = !printServerSalt.empty() ? printServerSalt : env ? std::string(env) : std::string();
    if (salt.empty())
        return failReply(1, "签名错误");
    const std::string expected = md5Hex(textOf(b, "app_id") + textOf(b, "nonce") + textOf(b, "timestamp") + salt);
    if (textOf(b, "signature") != expected)
        return failReply(1, "签名错误");
    return okReply(json::object());
}

void SandboxServer::setPrintServerSalt(const std::string &salt)
{
    std::lock_guard lock(d->mu);
    d->printServerSalt = salt;
}

} // namespace sandbox
