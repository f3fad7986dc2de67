#pragma once
// "/setting" (系统设置): the device's own preferences (sounds, picture cache, font scale, theme),
// the password change, the version check, about, the cancellation of waiting cloud print tasks
// for administrators, logout and the deletion of the tenant account.
#include "widgets/page.h"

#include <QCoroTask>
#include <QPointer>

class ListTilePage;
class PullRefreshList;
class QPushButton;

class SettingPage : public Page
{
    Q_OBJECT
public:
    explicit SettingPage(QWidget *parent = nullptr);
    void onReady() override;

    // Rebuilds the groups from the stored values and the selected binding.
    void reloadListTileModels();
    QCoro::Task<void> setFlag(QString label, bool value);
    QCoro::Task<void> setUseSystemFontScale(bool value);
    QCoro::Task<void> cancelCloudPrintTasks();
    QCoro::Task<void> logoff();

    ListTilePage *tiles() const;
    QWidget *row(const QString &label) const;
    QPushButton *logoutButton() const { return m_logout; }
    QPushButton *logoffButton() const { return m_logoff; }

private:
    PullRefreshList *m_list;
    QPointer<ListTilePage> m_tiles;
    QPushButton *m_logout = nullptr;
    QPushButton *m_logoff = nullptr;
};
