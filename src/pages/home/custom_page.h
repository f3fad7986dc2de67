#pragma once
// "/client_custom_page" and the 统计 tab "/client_main_report": a screen the server describes
// as a view tree, with the page action "reload".
#include "widgets/page.h"

#include <QCoroTask>

class QLabel;

struct CustomPageSettings {
    QString apiUrl = QStringLiteral("custom_view.get");
    QString tplFileName;
    Row apiParams = Row::object();
    Row dataItem = Row::object();
};

class CustomPage : public Page
{
    Q_OBJECT
public:
    explicit CustomPage(CustomPageSettings settings = {}, QWidget *parent = nullptr);
    void onReady() override;

    QCoro::Task<void> reload();
    const Row &viewTree() const { return m_tree; }
    QString errorText() const { return m_errorText; }
    QLabel *errorLabel() const { return m_errorLabel; }
    const Row &requestFields() const { return m_params; }

    // An absolute method URL is accepted only on the account-set server's own origin: the
    // session cookie must not travel to another host.
    static bool allowedApiUrl(const QString &apiUrl, const QString &clientHttpUrl);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    CustomPageSettings m_settings;
    QString m_apiUrl;
    Row m_params = Row::object();
    Row m_tree = Row::object();
    QString m_errorText;
    bool m_loading = true;
    QWidget *m_view = nullptr;
    QLabel *m_errorLabel = nullptr;
};

// The statistics tab: the server's "report.ui.json" tree.
class ReportPage : public CustomPage
{
    Q_OBJECT
public:
    explicit ReportPage(QWidget *parent = nullptr);
};
