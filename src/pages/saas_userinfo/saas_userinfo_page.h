#pragma once
// "/saas_userinfo" (个人信息): the signed-in tenant user and the account set in use. The user
// changes the picture and the name, binds an e-mail address, binds a WeChat login (which this
// platform cannot: "未安装微信") and allows or forbids signing in with the numeric account.
#include "models/account_bind_info.h"
#include "models/saas_user_info.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>

class ListTilePage;
class PullRefreshList;
class QLabel;
struct ListTileModel;

class SaasUserInfoPage : public Page
{
    Q_OBJECT
public:
    explicit SaasUserInfoPage(QWidget *parent = nullptr);
    void onReady() override;

    // Fresh "saas_userinfo.get" and "account_bind.get"; the rows rebuilt. Raises the failure. The
    // awaits go through `life` (the page's, or the life of a wait whose stop cuts the read).
    QCoro::Task<void> reloadData();
    QCoro::Task<void> reloadData(PageLife life);
    // reloadData with the refresh line; a failure is shown.
    QCoro::Task<void> reload();
    QCoro::Task<void> tapUserAvatar();
    QCoro::Task<void> tapUserName();
    QCoro::Task<void> setAllowNumberCodeLogin(bool allow);
    QCoro::Task<void> bindByWechat();

    const std::optional<SaasUserInfo> &user() const { return m_user; }
    PullRefreshList *list() const { return m_list; }
    ListTilePage *tiles() const;
    // The failure text of a failed first load (nullptr otherwise).
    QLabel *failureLabel() const;
    // The row whose label is `label` (nullptr when absent).
    QWidget *row(const QString &label) const;

private:
    void rebuild();
    QList<QList<ListTileModel>> rowGroups();
    QWidget *avatarView();
    QCoro::Task<void> postUserInfo(QStringList fields, Row data);
    // The name the server saved, on its row until the record is read anew.
    void showSavedName(const QString &name);

    std::optional<SaasUserInfo> m_user;
    std::optional<AccountBindInfo> m_binding;
    bool m_loaded = false;
    bool m_loading = true;
    QString m_error;
    PullRefreshList *m_list;
    QPointer<ListTilePage> m_tiles;
    QPointer<QLabel> m_failure;
};
