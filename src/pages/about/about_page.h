#pragma once
// "/about" (关于): the application's name and version, the customer-service contacts of the
// selected account set and the privacy policy; the version check and sharing the download
// addresses. With {onlyService: true, title} (the my page's "联系客服") only the service group
// shows, under that title.
#include "widgets/page.h"

#include <QCoroTask>
#include <optional>

class ListTilePage;

namespace AppShare {
// The App Store address of the mobile application named in the share text.
inline QString appStoreUrl = QStringLiteral("https://apps.apple.com/cn/app/corvane");
// "苹果版本: <appStoreUrl>\n安卓版本: <base>corvane.apk\n"; none without a download address.
std::optional<QString> shareText(const QString &downloadBaseUrl);
// Shows the share text over `anchor` (this platform has no share sheet: a dialog with "复制").
QCoro::Task<void> share(QWidget *anchor, QString downloadBaseUrl);
// AppUtil::checkVersion behind "正在检测新版本..."; "已经是最新版本了" when there is none newer.
QCoro::Task<void> checkVersion();
} // namespace AppShare

class AboutPage : public Page
{
    Q_OBJECT
public:
    explicit AboutPage(QWidget *parent = nullptr);
    void onReady() override;

    ListTilePage *tiles() const { return m_tiles; }
    QWidget *row(const QString &label) const;

private:
    void build();

    ListTilePage *m_tiles = nullptr;
};
