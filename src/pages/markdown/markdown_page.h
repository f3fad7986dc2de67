#pragma once
// "/markdown": a Markdown document handed over as text or fetched from an address (help
// documents, the user agreement, the privacy policy).
#include "widgets/page.h"

#include <QCoroTask>
#include <QTextBrowser>

class QLabel;
class QStackedWidget;
class QToolButton;
class BusyIndicator;
class LinearProgressLine;

// The document view: Markdown rendered read-only with selectable text. Links do nothing, and
// pictures come only from web addresses (never from local files).
class MarkdownBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit MarkdownBrowser(QWidget *parent = nullptr);
    void setDocumentBase(const QString &baseUrl) { m_base = baseUrl; }
    void setMarkdownText(const QString &markdown);
    // How many pictures were asked for and how many of them are web pictures being fetched.
    int requestedImages() const { return m_requested; }
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QCoro::Task<void> fetchImage(QUrl name, QString address);
    QString m_base;
    int m_requested = 0;
    // The document's pictures come while the browser lives.
    const OwnLife life{this};
};

class MarkdownPage : public Page
{
    Q_OBJECT
public:
    explicit MarkdownPage(QWidget *parent = nullptr);

    void onReady() override;

    // Fetches the document when no text was handed over and an address was; completes with true
    // and raises the failure otherwise. The body shows the latest load.
    QCoro::Task<bool> reloadData();
    // The refresh action: shows the progress line while it runs and a failure as a toast.
    QCoro::Task<void> reload();

    enum class LoadState { Running, Failed, Done };
    LoadState loadState() const { return m_state; }
    const QString &data() const { return m_data; }
    const QString &url() const { return m_url; }
    bool isLoading() const { return m_loading; }
    QString failureText() const;

    MarkdownBrowser *browser() const { return m_browser; }
    QToolButton *refreshButton() const { return m_refresh; }
    LinearProgressLine *progressLine() const { return m_progress; }
    QLabel *errorLabel() const { return m_error; }
    BusyIndicator *busyIndicator() const { return m_busy; }

private:
    // Starts reloadData as the latest load and shows its outcome; resolves to its failure, if any.
    struct LoadOutcome {
        std::exception_ptr failure;
    };
    QCoro::Task<LoadOutcome> runLoad();
    void showState();

    QString m_title;
    QString m_data;
    QString m_url;
    bool m_loading = false;
    LoadState m_state = LoadState::Done;
    int m_generation = 0;
    QString m_failure;
    bool m_started = false;
    std::optional<QString> m_rendered;

    QToolButton *m_refresh;
    LinearProgressLine *m_progress;
    QStackedWidget *m_stack;
    QWidget *m_busyHolder;
    BusyIndicator *m_busy;
    QLabel *m_error;
    MarkdownBrowser *m_browser;
};
