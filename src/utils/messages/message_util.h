#pragma once
// User messages: toasts, the loading indicator, the text of any failure and the two short sounds.
// Everything goes through the installed Overlay and Sounds (overlay.h, sounds.h); with none
// installed the calls do nothing.
#include "utils/http/app_error.h"
#include "utils/messages/wait_kind.h"
#include "utils/messages/wait_text.h"
#include "utils/row.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>
#include <exception>
#include <functional>

class CancelToken;
class CancelTokenState;
class PageLife;

namespace MessageUtil {

// A toast at the centre of the window for 2 seconds (a click closes it); nothing for an empty text.
// A toast replaces a loading indicator shown by showLoading, but never one that a running
// Util::execFuture (a LoadingScope) holds: that one stays until the last such call ends.
void showToast(const QString &text);
// Takes away the toast shown now: what it said belonged to what just ended (a session).
void hideToast();
// A shown text is cut to this many characters (and "…"): a server's text may be of any
// length, and laying out a huge one freezes the window.
inline constexpr qsizetype maxShownTextChars = 300;
QString elideText(const QString &text, qsizetype maxChars = maxShownTextChars);
// showToast of the text's errorString (success notices such as "保存成功").
void showMessage(const QString &text);
// With `sound`, playErrorSound first; then showToast of the failure's errorString.
void showErrorMessage(const std::exception_ptr &failure, bool sound = false);
void showErrorMessage(const std::exception &failure, bool sound = false);
void showErrorMessage(const QString &failure, bool sound = false);
// A page's failed reload: raised again with `raise` (the caller shows it, e.g. behind
// Util::execFuture), else shown here.
void raiseOrShow(const std::exception_ptr &failure, bool raise);

// Shows the loading indicator with `text` (what is waited for) under it, for the program's own
// work (no server is asked under it); the caller removes it with hideLoading.
void showLoading(WaitKind::LocalWork, const WaitText &text);
// Removes the loading indicator unless a LoadingScope still holds it.
void hideLoading();

// The user text of a failure: a server's own errmsg, the HTTP client's messages (percent-escapes
// decoded), a reply map's "errmsg"/"message" or its JSON, and the fixed Chinese texts for the
// micro-service and mini-program failures. Empty for a cancelled request (nothing is shown).
QString errorString(const std::exception_ptr &failure);
QString errorString(const std::exception &failure);
QString errorString(const AppError &failure);
QString errorString(const QString &text);
QString errorString(const Row &map);

// Start the error tone (volume 1.0) or the scanner beep (volume 0.4) and return at once; both do
// nothing while the local flag "non_tip_sound" is true (read at each call).
void playErrorSound();
void playScanShortSound();

// How many LoadingScopes are open now.
int pendingLoadingCount();
// What is waited for now, as a sentence for a toast: the words of the newest wait that begin with
// the verb of `verb` ("正在保存单据…" for "保存收款单（…）" gives "正在保存单据，请稍候"), else the
// newest wait's own words when they say it, else "正在" `verb` "，请稍候".
QString waitSentence(const QString &verb);
// What the wait of the requests that carry `token` says (a read of a page, whose page's token they
// carry, or a stoppable wait's), as a part of a sentence: the newest such wait's first line without
// the "…" ("正在查询“销售出库单”"); empty when none is open.
QString waitedFor(const CancelTokenState *token);
// What the newest wait says, as waitedFor does: the wait of a call that carries no token (a read
// shared by the pages, an option) is the one whose work asked it, which stood when it went out.
QString waitedForNow();

} // namespace MessageUtil

// Holds the loading indicator while it lives. Scopes are counted: the indicator shows while any is
// open and disappears when the last one closes, so overlapping calls never uncover the page while
// one of them still runs. The newest scope's text is shown: every scope says what it waits for
// ("正在读取客户资料…"), and none can be made without its words (WaitText).
//
// A wait the mask shows has an owner and a kind (wait_kind.h). A plain scope (a StoppableWait's,
// or local work) keeps the mask whole: every tap and key is taken until it ends (a write in any
// phase, a print, a wait of anything that outlives the page: the user must still hear how it
// ended). A read of a page (`readOf`, the page's life) is one
// the page drops as it goes: the scope ends with that life, so no mask of a gone page stands over
// the next, and while every open wait is a read of the page on top the back keys may leave that
// page through the mask (the root window asks allReadsOf).
class StoppableWait;

class LoadingScope
{
public:
    // The program's own work: no server is asked under it.
    LoadingScope(WaitKind::LocalWork, const WaitText &text);
    LoadingScope(const WaitText &text, const PageLife &readOf);
    ~LoadingScope();
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;
    // Replaces the scope's text (shown at once when it is the newest scope).
    void setText(const WaitText &text);
    // A way out: while this scope's text is shown, the overlay offers `cancelText` (and Esc),
    // which calls `onCancel`; the scope stays open until its holder ends it.
    void offerCancel(const QString &cancelText, std::function<void()> onCancel);
    // Told with true when a question begins over this scope's wait (a dialog asked in the middle
    // of it, which the wait steps aside for) and with false when the last such question ended.
    void onPaused(std::function<void(bool paused)> changed);
    // Closes the scope now (idempotent).
    void release();
    // The texts of the scopes open now, oldest first.
    static QStringList openTexts();
    // What the wait that began as `recordId` (OpenRecord) is a read of: the object its life
    // serves (a panel, a sheet's link), so that the window can tell the sheet it is begun on.
    static const QObject *readWithin(quint64 recordId);
    // Whether the mask shows only reads of one page: at least one wait is open, each a read whose
    // life's token `ofPage` names, and no bare showLoading stands.
    static bool allReadsOf(const std::function<bool(const CancelTokenState *token)> &ofPage);

private:
    // A scope of no kind: a StoppableWait's own, which is made as one of the kinds.
    friend class StoppableWait;
    explicit LoadingScope(const WaitText &text, const QObject *within = nullptr);
    // The wait it shows is the one of the requests that carry `token` (waitedFor).
    void serves(const CancelToken &token);
    bool m_open = true;
    std::vector<QMetaObject::Connection> m_ends; // a read's: its page's life ending ends it
};
