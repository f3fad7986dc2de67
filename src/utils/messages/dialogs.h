#pragma once
// The modal dialogs that are not pages of their own, as seen by the logic. The root window installs
// the widget implementation (src/widgets/dialog_sheets.h); tests install RecordingDialogs
// (tests/common/recording_ui.h), which records every call and answers from a script.
// Logic calls DialogUtil (dialog_util.h), which builds the composite dialogs on these operations.
#include "utils/form/form_field_model.h"
#include "utils/http/cancel_token.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QMargins>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct WaitSteps;

// The content of a base dialog: a text, or a view built by `view` when the dialog opens (a QWidget
// returned as QObject so that logic headers stay free of widgets; the dialog takes ownership).
struct DialogContent {
    QString text;
    std::function<QObject *()> view;

    static DialogContent fromText(QString text) { return {std::move(text), {}}; }
    static DialogContent fromView(std::function<QObject *()> view) { return {QString(), std::move(view)}; }
};

struct BaseDialogOptions {
    std::optional<QMargins> actionsPadding;
    bool barrierDismissible = false; // a click outside the dialog closes it (false)
    bool canCancel = false;          // shows the cancel button
    bool cancelIsDefault = false;    // with canCancel: Enter and the first focus take 取消 (a risky 确定)
    QString cancelText = QStringLiteral("取消");
    std::optional<QMargins> contentPadding;
    std::optional<QMargins> titlePadding;
    // A button at the card's left that runs `onExtra` and leaves the dialog open (复制路径), so
    // Escape and 取消 only ever close it.
    QString extraText;
    std::function<void()> onExtra;
    // The extra button is a third answer rather than a tool: it runs `onExtra`, which notes the
    // choice, and closes the dialog, which then completes with false.
    bool extraAnswers = false;
    // It comes by itself, not at the user's act (a late word): a key she was pressing for
    // something else as it came does not answer it.
    bool byItself = false;
};

struct TextDialogOptions {
    bool barrierDismissible = false;
    QString okText = QStringLiteral("确定");
    QString title = QStringLiteral("提示信息");
    // As BaseDialogOptions::byItself.
    bool byItself = false;
};

struct InputDialogOptions {
    bool barrierDismissible = false;
    QString cancelText = QStringLiteral("取消");
    InputFormatters inputFormatters;
    KeyboardType keyboardType = KeyboardType::Text;
    QString okText = QStringLiteral("确定");
    bool obscureText = false; // the typed text is shown as dots (passwords)
    QString label;            // the field's label (none when empty)
    // With a label: a second field of that label, to type the text once more; OK goes on only
    // when both hold the same text, else `mismatchText` is shown and the dialog stays open.
    QString repeatLabel;
    QString mismatchText;
    // Why the text cannot be taken (empty when it can): said under the field as it is typed, and
    // OK keeps the dialog open while there is a reason.
    std::function<QString(const QString &text)> refusal;
    // Once cancelled, what the dialog asks for was done another way (a change stopped and then
    // carried out by the server): it closes as declined, at once, or once its OK action running
    // then has ended. (None for most dialogs: options made in place hold nothing to share.)
    std::optional<CancelToken> closeWhen;
};

// The OK action of a dialog: the dialog closes with true only when it completes with true; the
// dialog's buttons wait while it runs. It runs under the wait of the dialog's OK, a read or a
// choice, whose steps it is handed: what it awaits goes through `steps.life`, and the requests it
// makes carry its token, so that the wait's 停止等待 cuts it at its next step and nothing of it
// lands later. A write it makes is on the ledger under a wait of its own.
using TextOkAction = std::function<QCoro::Task<bool>(QString text, WaitSteps steps)>;
using RowOkAction = std::function<QCoro::Task<bool>(Row value, WaitSteps steps)>;
using RowsOkAction = std::function<QCoro::Task<bool>(Rows checked, WaitSteps steps)>;
// The sign-in of a dialog: true when it succeeded (the dialog closes then).
using SignInAction = std::function<QCoro::Task<bool>(QString userCode, QString password)>;

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Every operation completes with true when the OK button closed the dialog, else false.

    // Title line only for a non-empty title, a button only for a non-empty text (cancel first, then
    // OK); given paddings replace the standard ones.
    virtual QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title,
                                             BaseDialogOptions options) = 0;
    virtual QCoro::Task<bool> showTextDialog(QString text, TextDialogOptions options) = 0;
    // The text alone: no title, no button; a click outside closes it.
    virtual QCoro::Task<bool> showOnlyTextDialog(QString text) = 0;
    // "提示信息" with "取消" and "确定"; a click outside does not close it.
    virtual QCoro::Task<bool> showConfirmDialog(QString text) = 0;
    // The same for a question whose 确定 cannot be undone (删除, 作废): Enter and the first focus
    // take 取消, so a key pressed in haste keeps the record.
    virtual QCoro::Task<bool> showRiskyConfirmDialog(QString text) { return showConfirmDialog(std::move(text)); }
    // "用户协议与隐私政策" with "不同意" and "同意"; a click on a link calls `openLink` with "terms" or
    // "privacy" and the dialog waits, hidden, until that completes (a document page opened over it).
    virtual QCoro::Task<bool> showPrivacyPolicyDialog(std::function<QCoro::Task<void>(QString link)> openLink) = 0;
    // One focused field holding `initialText` wholly selected; OK calls `onOk` with the field's text.
    virtual QCoro::Task<bool> showInputDialog(QString initialText, TextOkAction onOk, QString title,
                                              InputDialogOptions options) = 0;
    // "发现新版本" with "取消" and "更新" over notes [{"version", "items": [{"title", "items": [text]}]}].
    virtual QCoro::Task<bool> showReleaseNoteDialog(Rows notes) = 0;
    // "批量修改数据": a drop-down of the items' "name" (the first selected) above one field; OK calls
    // `onOk` with {"id": the selected item's "id", "value": the field's text}. `items` is not empty.
    virtual QCoro::Task<bool> showDropdownDialog(Rows items, RowOkAction onOk) = 0;
    // Check rows over `items` ({"name", "checked"}); a click flips "checked" in the caller's own
    // items (kept also when cancelled, so `items` must outlive the dialog); OK calls `onOk` with the
    // checked items in list order.
    virtual QCoro::Task<bool> showMultiCheckListDialog(Rows &items, RowsOkAction onOk) = 0;
    // "重新登录" over the page: `reason` above "账号" showing `userCode` (shown only: the user
    // signed in stays the same) and the focused field "登录密码", with "取消" and "登录"; 登录 and
    // Enter in the password run `onOk` with `userCode` and the password typed, which shows its own
    // failures, and the dialog stays until it succeeds. Once `until` is cancelled (the session it
    // would renew ended) it closes as declined, after a sign-in running then has ended. Dialogs
    // without a sign-in answer false.
    virtual QCoro::Task<bool> showSignInDialog(QString userCode, QString reason, SignInAction onOk, CancelToken until = {})
    {
        Q_UNUSED(userCode);
        Q_UNUSED(reason);
        Q_UNUSED(onOk);
        Q_UNUSED(until);
        co_return false;
    }

    static Dialogs *instance();
    // The installer keeps ownership; passing nullptr uninstalls (then every dialog answers false).
    static void install(Dialogs *dialogs);
};
