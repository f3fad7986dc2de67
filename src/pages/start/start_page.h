#pragma once
// The initial route "/start": checks for a newer version, renews the stored session and sends
// the user to the first page for it. It stays only when something failed, showing the failure
// with "[点击重试]" and the way to the account-set list.
#include "widgets/page.h"

#include <QCoroTask>

class QLabel;
class QPushButton;
class StartSpinner;

class StartPage : public Page
{
    Q_OBJECT
public:
    explicit StartPage(QWidget *parent = nullptr);

    void onReady() override;
    // The version check, the session check and the routing; failures end on the error line.
    QCoro::Task<void> reload();

    const QString &progressText() const { return m_progressText; }
    const QString &errorText() const { return m_errorText; }
    // What the screen shows (tests and screenshots).
    QLabel *stateLabel() const { return m_stateLabel; }
    QPushButton *accountButton() const { return m_accountButton; }
    QWidget *progressRow() const { return m_progressRow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setTexts(const QString &progress, const QString &error);
    void render();
    void applyColors();
    void retry();

    QString m_progressText;
    QString m_errorText;
    bool m_running = false;
    bool m_dressed = false;

    QLabel *m_title;
    QPushButton *m_accountButton;
    QWidget *m_progressRow;
    StartSpinner *m_spinner;
    QLabel *m_progressLabel;
    QLabel *m_stateLabel;
    QLabel *m_logo;
    QLabel *m_makerName;
    QLabel *m_slogan;
    QLabel *m_footer;
};
