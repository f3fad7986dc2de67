/*
 * Maps the error enum of a Qt network reply, a TCP/UDP socket or a Bluetooth socket to a short
 * Chinese phrase that can be shown as it is. The enum type of the argument picks the overload, and
 * with it the table and the tone. A listed code returns from inside its switch; an unlisted one
 * drops out below it and is worded with its number. The functions keep no state and do not call
 * one another, so they may be called in any order. None of them logs, throws or looks at the reply
 * or socket itself.
 */
#include "utils/http/network_error_text.h"

namespace NetworkErrorText {

// Pass the enum as Qt gave it, not a number cast to another enum: the tables number their codes
// differently. 1 is a refused connection for a reply, but a connection closed by the peer for a
// socket.
QString of(QNetworkReply::NetworkError error)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a code that a newer Qt adds.
    switch (error) {
    // Success gives an empty string, so a caller can test the result with isEmpty() before showing
    // it.
    case QNetworkReply::NoError:
        return QString();
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝连接");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务器关闭了连接");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("连接服务器超时");
    // QNetworkReply::abort() ends a reply with this code whatever led to the abort. A caller that
    // aborts for a reason of its own has to say that reason itself, since this text cannot.
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("请求已取消");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("无法与服务器建立安全连接");
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("网络暂时中断");
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("网络连接已断开");
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("系统不允许在后台联网");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("服务器重定向次数过多");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("服务器重定向到了不安全的地址");
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("网络错误");
    case QNetworkReply::ProxyConnectionRefusedError:
        return QStringLiteral("代理服务器拒绝连接");
    case QNetworkReply::ProxyConnectionClosedError:
        return QStringLiteral("代理服务器关闭了连接");
    case QNetworkReply::ProxyNotFoundError:
        return QStringLiteral("找不到代理服务器");
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("连接代理服务器超时");
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("代理服务器要求登录");
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("代理服务器错误");
    // From here on many codes stem from an HTTP status, so the server was reached and did answer:
    // 403 arrives here, 404 as ContentNotFoundError, 401 as AuthenticationRequiredError.
    case QNetworkReply::ContentAccessDenied:
        return QStringLiteral("服务器拒绝访问");
    case QNetworkReply::ContentOperationNotPermittedError:
        return QStringLiteral("服务器不允许这项操作");
    case QNetworkReply::ContentNotFoundError:
        return QStringLiteral("服务器上没有这个地址");
    case QNetworkReply::AuthenticationRequiredError:
        return QStringLiteral("服务器要求登录");
    case QNetworkReply::ContentReSendError:
        return QStringLiteral("请求无法再次发送");
    case QNetworkReply::ContentConflictError:
        return QStringLiteral("服务器上的数据有冲突");
    case QNetworkReply::ContentGoneError:
        return QStringLiteral("服务器上的内容已不存在");
    // Catches the 4xx statuses for which Qt has no code of their own, 422 for example.
    case QNetworkReply::UnknownContentError:
        return QStringLiteral("服务器返回的内容有误");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("不支持的网络协议");
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("网络协议不支持这项操作");
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("服务器的回应不合协议");
    case QNetworkReply::InternalServerError:
        return QStringLiteral("服务器内部错误");
    case QNetworkReply::OperationNotImplementedError:
        return QStringLiteral("服务器不支持这项操作");
    case QNetworkReply::ServiceUnavailableError:
        return QStringLiteral("服务器暂时不可用");
    // The same for 5xx: a 502 ends here, while 500, 501 and 503 have their own cases above.
    case QNetworkReply::UnknownServerError:
        return QStringLiteral("服务器错误");
    }
    // Reached by an unlisted value alone: 999 would read "网络错误[999]". The number keeps a report
    // from a user traceable to the code.
    return QStringLiteral("网络错误[%1]").arg(int(error));
}

// The other end may be a device and not a server, hence "对方" where the reply table says "服务器".
QString of(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("对方拒绝连接");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("对方关闭了连接");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("找不到该地址");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("没有使用网络的权限");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("系统网络资源不足");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("网络操作超时");
    case QAbstractSocket::DatagramTooLargeError:
        return QStringLiteral("数据包过大");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("网络错误");
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("地址已被占用");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("本机没有该地址");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QStringLiteral("本机不支持这项网络操作");
    case QAbstractSocket::UnfinishedSocketOperationError:
        return QStringLiteral("上一项网络操作还没有完成");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QStringLiteral("代理服务器要求登录");
    case QAbstractSocket::SslHandshakeFailedError:
        return QStringLiteral("无法建立安全连接");
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QStringLiteral("代理服务器拒绝连接");
    case QAbstractSocket::ProxyConnectionClosedError:
        return QStringLiteral("代理服务器关闭了连接");
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QStringLiteral("连接代理服务器超时");
    case QAbstractSocket::ProxyNotFoundError:
        return QStringLiteral("找不到代理服务器");
    case QAbstractSocket::ProxyProtocolError:
        return QStringLiteral("代理服务器的回应不合协议");
    case QAbstractSocket::OperationError:
        return QStringLiteral("网络连接的状态不允许这项操作");
    case QAbstractSocket::SslInternalError:
        return QStringLiteral("安全连接内部错误");
    case QAbstractSocket::SslInvalidUserDataError:
        return QStringLiteral("安全连接的数据无效");
    case QAbstractSocket::TemporaryError:
        return QStringLiteral("网络暂时不可用");
    // QAbstractSocket has no code for success and reports this one before anything has failed. Ask
    // for the text only after a failure, as an empty result never comes back here.
    case QAbstractSocket::UnknownSocketError:
        return QStringLiteral("网络错误");
    }
    return QStringLiteral("网络错误[%1]").arg(int(error));
}

// Unlike the TCP table, this one has a success code, which gives an empty string.
QString of(QBluetoothSocket::SocketError error)
{
    switch (error) {
    case QBluetoothSocket::SocketError::NoSocketError:
        return QString();
    case QBluetoothSocket::SocketError::UnknownSocketError:
        return QStringLiteral("蓝牙连接出错");
    case QBluetoothSocket::SocketError::RemoteHostClosedError:
        return QStringLiteral("蓝牙设备关闭了连接");
    case QBluetoothSocket::SocketError::HostNotFoundError:
        return QStringLiteral("找不到该蓝牙设备");
    // The wording assumes that the service looked for is a printer's; a Bluetooth socket used for
    // anything else would need other words.
    case QBluetoothSocket::SocketError::ServiceNotFoundError:
        return QStringLiteral("蓝牙设备没有打印服务");
    case QBluetoothSocket::SocketError::NetworkError:
        return QStringLiteral("蓝牙传输出错");
    case QBluetoothSocket::SocketError::UnsupportedProtocolError:
        return QStringLiteral("本机不支持这种蓝牙连接");
    case QBluetoothSocket::SocketError::OperationError:
        return QStringLiteral("蓝牙连接的状态不允许这项操作");
    case QBluetoothSocket::SocketError::MissingPermissionsError:
        return QStringLiteral("没有使用蓝牙的权限");
    }
    // This enum is scoped and does not convert to a number by itself, so the cast is required.
    return QStringLiteral("蓝牙连接出错[%1]").arg(int(error));
}

} // namespace NetworkErrorText
