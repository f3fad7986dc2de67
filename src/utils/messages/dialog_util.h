#pragma once
// Every modal dialog that is not a page of its own, awaitable. The plain ones go straight to the
// installed Dialogs (dialogs.h); the change of password, the version log, the policy links and the
// batch-input rules are built here. With no Dialogs installed every dialog answers false.
#include "utils/messages/dialogs.h"
#include "utils/text/typed_number.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace DialogUtil {

// Each completes with true when the OK button closed the dialog, false otherwise.

QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title,
                                 BaseDialogOptions options = {});
// Title "提示信息" and the one button "确定" unless the options say otherwise.
QCoro::Task<bool> showTextDialog(QString text, TextDialogOptions options = {});
QCoro::Task<bool> showOnlyTextDialog(QString text);
// A word that comes by itself, not at the user's act, as showTextDialog says it: what became of a
// write she stopped waiting for, said when it is known; what is said over the window for the
// pages. A key she was pressing for something else as it came does not answer it.
QCoro::Task<bool> sayByItself(QString text);
QCoro::Task<bool> showConfirmDialog(QString text);
// A question whose 确定 cannot be undone (a delete): 取消 is its default button.
QCoro::Task<bool> showRiskyConfirmDialog(QString text);
// "同意" yields true. The two links open "/markdown" over the dialog (openPolicyDocument).
QCoro::Task<bool> showPrivacyPolicyDialog();
QCoro::Task<bool> showInputDialog(QString initialText, TextOkAction onOk, QString title,
                                  InputDialogOptions options = {});
// "修改密码": a hidden-text field whose OK posts "passwd.reset" (changePassword); closes once the
// password is changed, and stays with what was typed when it was refused or its answer was lost.
QCoro::Task<bool> showChangePasswordDialog();
// One release note made of the version name, a blank and the date, with the change log's lines.
QCoro::Task<bool> showVersionLogDialog(QString versionName, std::optional<QString> releaseDate, QString changeLog);
QCoro::Task<bool> showReleaseNoteDialog(Rows notes);
QCoro::Task<bool> showDropdownDialog(Rows items, RowOkAction onOk);
// `items` must outlive the dialog: the taps are written into it.
QCoro::Task<bool> showMultiCheckListDialog(Rows &items, RowsOkAction onOk);

// The parts the dialogs are built from (public for the widget implementation and tests).

// {"version": name + " " + date, "items": [{"title": "", "items": the change log's lines}]}.
Row versionLogNote(const QString &versionName, const std::optional<QString> &releaseDate, const QString &changeLog);
// Opens the agreement ("terms") or the privacy policy ("privacy") on "/markdown" and completes
// when that page closes.
QCoro::Task<void> openPolicyDocument(QString link);
// The OK action of the change of password: posts {"appkey", "password": MD5 of the text} to
// "passwd.reset" under a write's wait; true (and "密码修改成功") once the server changed it; false,
// with the reason in a dialog, when it refused, and when its answer was lost ("密码可能已修改").
QCoro::Task<bool> changePassword(QString text);

// The figure rule and keyboard of a batch-input item by its "type". The field keeps its text as
// typed and is read whole by the rule (readTypedNumber): a key filter made "1e12" into 112 and
// "0.855" into 0.85 before anyone saw it. No rule: the text is free (a date, a plain item).
struct BatchInputRule {
    std::optional<TypedNumberRule> figure;
    KeyboardType keyboard = KeyboardType::Text;
};
BatchInputRule batchInputRule(const Row &item);
// The bounds of a whole-number item's figure ("int" types) beyond its type: its name in the
// reasons, no 0, the least and the most figure and why (GoodsEntryModel::batchRule), kept in the
// item as batchInputRule reads them.
void setBatchBounds(Row &item, const TypedNumberRule &rule);

} // namespace DialogUtil
