#pragma once
// "/web": the page for web addresses. This platform has no embedded web view, so it shows its
// title and "不支持当前平台".
#include "widgets/page.h"

class QLabel;
class QToolButton;

class WebPage : public Page
{
    Q_OBJECT
public:
    explicit WebPage(QWidget *parent = nullptr);
    void onReady() override;
    // Asks the web view whether it can go back (there is none here), then lets the page close.
    QCoro::Task<bool> onWillPop() override;

    const QString &url() const { return m_url; }
    bool isSaas() const { return m_isSaas; }
    QLabel *messageLabel() const { return m_message; }
    QToolButton *refreshButton() const { return m_refresh; }

private:
    QString m_url;
    bool m_isSaas = false;
    QLabel *m_message;
    QToolButton *m_refresh;
};
