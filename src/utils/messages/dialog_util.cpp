/*
 * Passes each dialog request on to the installed Dialogs and hands its task back to the caller, or
 * a task that answers false when none is installed. Most requests go through abovePendingWait,
 * which holds a pause of the loading mask until the dialog has completed; a few return the
 * dialog's task directly. The version log is first shaped into a release note and then takes the
 * release note's path.
 */
#include "utils/messages/dialog_util.h"

#include "utils/messages/loading_pause.h"
#include "utils/messages/navigator.h"

namespace {

// Completes at once with false, so a caller can await the result the same way whether or not a
// dialog was shown.
QCoro::Task<bool> noDialog() { co_return false; }

// A dialog is never under a loading mask: the wait steps aside while the dialog is open.
QCoro::Task<bool> abovePendingWait(QCoro::Task<bool> dialog)
{
    // Lives in the coroutine's frame, so it lasts across the co_await until the dialog completes.
    // As a local of the plain show functions it would end as soon as they returned their task.
    const LoadingPause pause;
    co_return co_await std::move(dialog);
}

// Wraps the lines in a single group with an empty title, because a release note nests its texts
// two levels deep: note, group, line.
Row versionNote(const QString &version, const Rows &lines)
{
    Row group = Row::object();
    group["title"] = "";
    group["items"] = Row::array();
    for (const Row &line : lines)
        group["items"].push_back(line);
    Row note = Row::object();
    note["version"] = toStd(version);
    note["items"] = Row::array();
    note["items"].push_back(std::move(group));
    return note;
}

} // namespace

namespace DialogUtil {

// The instance is looked up anew for each dialog, so installing or removing one counts from the
// next call on.
QCoro::Task<bool> showBaseDialog(DialogContent content, QString okText, QString title, BaseDialogOptions options)
{
    if (Dialogs *d = Dialogs::instance())
        return abovePendingWait(d->showBaseDialog(std::move(content), std::move(okText), std::move(title), std::move(options)));
    return noDialog();
}

QCoro::Task<bool> showTextDialog(QString text, TextDialogOptions options)
{
    if (Dialogs *d = Dialogs::instance())
        return abovePendingWait(d->showTextDialog(std::move(text), std::move(options)));
    return noDialog();
}

QCoro::Task<bool> sayByItself(QString text)
{
    TextDialogOptions options;
    options.byItself = true;
    return showTextDialog(std::move(text), std::move(options));
}

QCoro::Task<bool> showOnlyTextDialog(QString text)
{
    if (Dialogs *d = Dialogs::instance())
        return d->showOnlyTextDialog(std::move(text));
    return noDialog();
}

QCoro::Task<bool> showConfirmDialog(QString text)
{
    if (Dialogs *d = Dialogs::instance())
        return abovePendingWait(d->showConfirmDialog(std::move(text)));
    return noDialog();
}

QCoro::Task<bool> showRiskyConfirmDialog(QString text)
{
    if (Dialogs *d = Dialogs::instance())
        return abovePendingWait(d->showRiskyConfirmDialog(std::move(text)));
    return noDialog();
}

// Hands over openPolicyDocument itself, which the dialog calls with the link clicked and awaits.
// No pause of the loading mask is taken here.
QCoro::Task<bool> showPrivacyPolicyDialog()
{
    if (Dialogs *d = Dialogs::instance())
        return d->showPrivacyPolicyDialog(&openPolicyDocument);
    return noDialog();
}

QCoro::Task<bool> showInputDialog(QString initialText, TextOkAction onOk, QString title, InputDialogOptions options)
{
    if (Dialogs *d = Dialogs::instance())
        return abovePendingWait(d->showInputDialog(std::move(initialText), std::move(onOk), std::move(title), std::move(options)));
    return noDialog();
}

QCoro::Task<bool> showVersionLogDialog(QString versionName, std::optional<QString> releaseDate, QString changeLog)
{
    Rows notes;
    notes.push_back(versionLogNote(versionName, releaseDate, changeLog));
    return showReleaseNoteDialog(std::move(notes));
}

QCoro::Task<bool> showReleaseNoteDialog(Rows notes)
{
    if (Dialogs *d = Dialogs::instance())
        return d->showReleaseNoteDialog(std::move(notes));
    return noDialog();
}

QCoro::Task<bool> showDropdownDialog(Rows items, RowOkAction onOk)
{
    // The dialog starts on the first item: without one there is nothing to edit.
    if (items.empty())
        return noDialog();
    if (Dialogs *d = Dialogs::instance())
        return abovePendingWait(d->showDropdownDialog(std::move(items), std::move(onOk)));
    return noDialog();
}

// The items are passed by reference all the way, not moved, as the ticks go into the caller's own
// rows; they must live until the returned task completes.
QCoro::Task<bool> showMultiCheckListDialog(Rows &items, RowsOkAction onOk)
{
    if (Dialogs *d = Dialogs::instance())
        return abovePendingWait(d->showMultiCheckListDialog(items, std::move(onOk)));
    return noDialog();
}

Row versionLogNote(const QString &versionName, const std::optional<QString> &releaseDate, const QString &changeLog)
{
    Rows lines;
    // Empty parts are kept: "a\n\nb" gives three lines with a blank one in the middle, and an
    // empty change log gives one empty line.
    for (const QString &line : changeLog.split(QLatin1Char('\n')))
        lines.push_back(toStd(line));
    return versionNote(versionName + QLatin1Char(' ') + releaseDate.value_or(QString()), lines);
}

} // namespace DialogUtil
