#pragma once
// Hands a receipt picture or a mini-program card to WeChat through the one WeChat bridge of the
// process. This platform has no WeChat SDK: the bridge here reports WeChat as not installed and
// every share fails with "未安装微信", which goes to the caller.
#include <QByteArray>
#include <QCoroTask>
#include <QString>

// Binary data as the SDK takes it, with its file suffix.
struct WxImage {
    QByteArray data;
    QString suffix = QStringLiteral(".png");
    bool operator==(const WxImage &) const = default;
};

enum class WxScene { Session, Timeline, Favorite };
enum class WxMiniProgramType { Release, Test, Preview };

struct WxShareImageRequest {
    WxImage image;
    WxImage thumbnail;
    bool compressThumbnail = true;
    QString title;
    QString description;
    WxScene scene = WxScene::Session;
};

struct WxShareMiniProgramRequest {
    QString webPageUrl;   // shown by WeChat versions without mini-programs
    QString userName;     // the mini-program's account id
    QString path;         // the page of the mini-program
    QString title;
    QString description;
    WxImage thumbnail;
    bool compressThumbnail = true;
    WxMiniProgramType miniProgramType = WxMiniProgramType::Release;
    bool withShareTicket = false;
    WxScene scene = WxScene::Session;
};

// The WeChat SDK as the program uses it. Each operation completes when the SDK has accepted the
// request and raises AppError when it cannot.
class WxBridge
{
public:
    virtual ~WxBridge() = default;
    virtual bool isWeChatInstalled() = 0;
    virtual QCoro::Task<void> shareImage(WxShareImageRequest request) = 0;
    virtual QCoro::Task<void> shareMiniProgram(WxShareMiniProgramRequest request) = 0;
    // Login binding authorisation (scope "snsapi_userinfo"); the code WeChat answers with.
    virtual QCoro::Task<QString> authorize(QString scope, QString state) = 0;
    // The WeChat Work customer-service chat of a corporation.
    virtual QCoro::Task<void> openCustomerServiceChat(QString corpId, QString url) = 0;
};

// This platform's bridge: no WeChat.
class UnavailableWxBridge : public WxBridge
{
public:
    static QString notInstalledText() { return QStringLiteral("未安装微信"); }
    bool isWeChatInstalled() override { return false; }
    QCoro::Task<void> shareImage(WxShareImageRequest request) override;
    QCoro::Task<void> shareMiniProgram(WxShareMiniProgramRequest request) override;
    QCoro::Task<QString> authorize(QString scope, QString state) override;
    QCoro::Task<void> openCustomerServiceChat(QString corpId, QString url) override;
};

class WechatUtil
{
public:
    // The bridge, created on first use and kept for the process.
    static WxBridge &wxBridge();
    // Replaces the bridge (tests); the caller keeps ownership; nullptr restores the platform's.
    static void installBridge(WxBridge *bridge);

    // The account id of the mini-program that shared cards open: the build setting
    // CORVANE_WX_MINIPROGRAM_ID unless changed at run time.
    static QString miniProgramUserName();
    static void setMiniProgramUserName(const QString &userName);

    static WxImage getWxChatImage(const QByteArray &bytes);
    // The picture to one chat, with itself as compressed thumbnail.
    static QCoro::Task<void> shareImage(QString description, QByteArray image, QString title);
    // A card of the released mini-program.
    static QCoro::Task<void> shareMiniProgram(QString description, QByteArray thumbnail, QString pagePath,
                                              QString title, QString webPageUrl);
};
