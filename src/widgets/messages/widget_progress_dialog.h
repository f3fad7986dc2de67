#pragma once
// The modal download progress dialog over the root window: a busy bar, the message and "n/100".
// Escape and the window's close button do nothing; only close() ends it. A question asked over
// the window while it shows (a sheet of the window's, DialogSheet) is asked in the middle of the
// wait, as over the loading mask: the dialog steps aside (hidden, and so no longer holding the
// window back) until no such question is open, then shows again.
#include "utils/messages/progress_dialog.h"

#include <QDialog>
#include <QList>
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

    // It stands aside for a question asked over its window.
    bool isAside() const { return m_aside; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class WidgetProgressDialog;
    // A sheet asked over the window after the wait began.
    bool questionAsked() const;
    void followQuestions();

    QLabel *m_text;
    QLabel *m_percent;
    QProgressBar *m_spinner;
    bool m_closing = false;
    bool m_aside = false;
    bool m_watching = false;
    // The sheets open over the window when the wait began: they stay beneath it.
    QList<QPointer<QWidget>> m_before;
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
