#pragma once
// The main page's "我的" tab ("/client_main_my"): the signed-in tenant user, the selected account
// set and its company, the administration apps for administrators, switching the account set or
// the interface, the tutorial and the settings.
#include "models/account_bind_info.h"
#include "models/app_item.h"
#include "models/saas_user_info.h"
#include "utils/page_life.h"
#include "widgets/page.h"

#include <QCoroTask>

class PullRefreshList;

class MyPage : public Page
{
    Q_OBJECT
public:
    // One interface the user may switch to: a keyed entry of the binding's custom_mobile_ui.
    struct UiChoice {
        QString id;
        QString name;
    };

    explicit MyPage(QWidget *parent = nullptr);
    void onReady() override;

    // The binding and a fresh tenant user; raised with `throwError`, else shown.
    QCoro::Task<void> reload(bool throwError = false);
    // The four administration apps.
    QList<AppItem> getAppItems() const;
    // The account-set user's interfaces that the binding describes (none for a trial binding), and
    // the current one ("default" when the user has none).
    QList<UiChoice> uiChoices() const;
    QString currentUiId() const;
    QCoro::Task<void> switchUi();
    QCoro::Task<void> shareApp();

    bool loaded() const { return m_loaded; }
    // What the page's read under its wait did not read ("没有读取我的信息：…"), said in place of
    // the user with the way to read again; empty once a load succeeded.
    QString notRead() const { return m_notRead; }
    PullRefreshList *list() const { return m_list; }
    // The tiles of the information and settings cards by label, the user card, the admin grid.
    QWidget *tile(const QString &label) const;
    QStringList tileLabels() const;
    QWidget *userCard() const;
    QWidget *adminGrid() const;
    QStringList userTags() const;

private:
    // reload's load through `through` (the page's life, or a wait's that also ends at its stop).
    QCoro::Task<void> load(bool throwError, PageLife through);
    QCoro::Task<void> loadUser(PageLife life);
    // The read under the page's wait (the first, and the read again its words offer).
    QCoro::Task<void> readUnderWait();
    void rebuild();

    PullRefreshList *m_list;
    AccountBindInfo m_binding;
    SaasUserInfo m_user;
    QList<AppItem> m_adminApps;
    bool m_loaded = false;
    QString m_notRead;
};
