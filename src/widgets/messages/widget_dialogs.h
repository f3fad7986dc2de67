#pragma once
// The dialogs of DialogUtil as real widgets over the root window: the widget side of Dialogs
// (utils/messages/dialogs.h). Install it once the root window exists:
//     auto *dialogs = new WidgetDialogs(rootWindow);   // owned by rootWindow
//     Dialogs::install(dialogs);
#include "utils/messages/dialogs.h"

#include <QObject>
#include <QPointer>

class QWidget;
class DialogSheet;

class WidgetDialogs : public QObject, public Dialogs
{
    Q_OBJECT
public:
    // `host` is the window the dialogs cover; without one the active window is used.
    explicit WidgetDialogs(QWidget *host = nullptr);
    ~WidgetDialogs() override;

    QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title,
                                     BaseDialogOptions options) override;
    QCoro::Task<bool> showTextDialog(QString text, TextDialogOptions options) override;
    QCoro::Task<bool> showOnlyTextDialog(QString text) override;
    QCoro::Task<bool> showConfirmDialog(QString text) override;
    QCoro::Task<bool> showRiskyConfirmDialog(QString text) override;
    QCoro::Task<bool> showPrivacyPolicyDialog(std::function<QCoro::Task<void>(QString link)> openLink) override;
    QCoro::Task<bool> showInputDialog(QString initialText, TextOkAction onOk, QString title,
                                      InputDialogOptions options) override;
    QCoro::Task<bool> showReleaseNoteDialog(Rows notes) override;
    QCoro::Task<bool> showDropdownDialog(Rows items, RowOkAction onOk) override;
    QCoro::Task<bool> showMultiCheckListDialog(Rows &items, RowsOkAction onOk) override;
    QCoro::Task<bool> showSignInDialog(QString userCode, QString reason, SignInAction onOk, CancelToken until = {}) override;

    // The dialog on top, if any (for tests and screenshots).
    DialogSheet *topSheet() const;

private:
    QWidget *hostWindow() const;

    QPointer<QWidget> m_host;
};
