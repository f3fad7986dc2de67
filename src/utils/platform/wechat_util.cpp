/*
 * Builds share requests and hands them to the current bridge. wxBridge() picks it anew on each
 * call: the installed one, or else a static bridge whose operations throw the not-installed error.
 * That error passes through the co_await in shareImage() and shareMiniProgram() to their caller.
 */
#include "utils/platform/wechat_util.h"

#include "utils/http/app_error.h"

#ifndef CORVANE_WX_MINIPROGRAM_ID
#define CORVANE_WX_MINIPROGRAM_ID ""
#endif

namespace {

WxBridge *g_installed = nullptr;

QString &miniProgramId()
{
    // Initialised once from the build setting; the setter writes through the returned reference,
    // so later shares read the new id.
    static QString id = QString::fromUtf8(CORVANE_WX_MINIPROGRAM_ID);
    return id;
}

} // namespace

QCoro::Task<void> UnavailableWxBridge::shareImage(WxShareImageRequest)
{
    // The co_return below is never reached, but it makes this a coroutine: the error is kept in
    // the task and comes out when the task is awaited, not at the call.
    throw AppError::text(notInstalledText());
    co_return;
}

QCoro::Task<void> UnavailableWxBridge::shareMiniProgram(WxShareMiniProgramRequest)
{
    throw AppError::text(notInstalledText());
    co_return;
}

QCoro::Task<QString> UnavailableWxBridge::authorize(QString, QString)
{
    throw AppError::text(notInstalledText());
    co_return QString();
}

QCoro::Task<void> UnavailableWxBridge::openCustomerServiceChat(QString, QString)
{
    throw AppError::text(notInstalledText());
    co_return;
}

WxBridge &WechatUtil::wxBridge()
{
    if (g_installed)
        return *g_installed;
    static UnavailableWxBridge platform;
    return platform;
}

void WechatUtil::installBridge(WxBridge *bridge) { g_installed = bridge; }

QString WechatUtil::miniProgramUserName() { return miniProgramId(); }

void WechatUtil::setMiniProgramUserName(const QString &userName) { miniProgramId() = userName; }

// The suffix is fixed; the bytes are neither examined nor converted.
WxImage WechatUtil::getWxChatImage(const QByteArray &bytes) { return WxImage{bytes, QStringLiteral(".png")}; }

QCoro::Task<void> WechatUtil::shareImage(QString description, QByteArray image, QString title)
{
    WxShareImageRequest request;
    request.image = getWxChatImage(image);
    request.thumbnail = getWxChatImage(image);
    request.compressThumbnail = true;
    request.title = std::move(title);
    request.description = std::move(description);
    request.scene = WxScene::Session;
    co_await wxBridge().shareImage(std::move(request));
}

QCoro::Task<void> WechatUtil::shareMiniProgram(QString description, QByteArray thumbnail, QString pagePath, QString title,
                                               QString webPageUrl)
{
    WxShareMiniProgramRequest request;
    request.webPageUrl = std::move(webPageUrl);
    request.userName = miniProgramUserName();
    request.path = std::move(pagePath);
    request.title = std::move(title);
    request.description = std::move(description);
    // A card request has no main image, so the caller's thumbnail is its only picture.
    request.thumbnail = getWxChatImage(thumbnail);
    request.compressThumbnail = true;
    request.miniProgramType = WxMiniProgramType::Release;
    request.withShareTicket = false;
    request.scene = WxScene::Session;
    co_await wxBridge().shareMiniProgram(std::move(request));
}
