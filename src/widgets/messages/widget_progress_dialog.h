#pragma once
// The modal download progress dialog over the root window: a busy bar, the message and "n/100".
// Escape and the window's close button do nothing; only close() ends it.
#include "utils/messages/progress_dialog.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;

class ProgressDialogWidget : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressDialogWidget(QWidget *parent = nullptr);
    void setText(const QString &text);
    void setPercent(int percent);
    QString percentText() const;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class WidgetProgressDialog;
    QLabel *m_text;
    QLabel *m_percent;
    QProgressBar *m_spinner;
    bool m_closing = false;
};

class WidgetProgressDialog : public ProgressDialog
{
public:
    explicit WidgetProgressDialog(QWidget *host) : m_host(host) {}
    static void install(QWidget *host);
    void open(const QString &text) override;
    void setPercent(int percent) override;
    void close() override;
    ProgressDialogWidget *dialog() const { return m_dialog; }

private:
    QPointer<QWidget> m_host;
    QPointer<ProgressDialogWidget> m_dialog;
};
