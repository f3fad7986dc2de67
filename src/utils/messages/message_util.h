#pragma once
// User messages: toasts, the loading indicator, the text of any failure and the two short sounds.
// Everything goes through the installed Overlay and Sounds (overlay.h, sounds.h); with none
// installed the calls do nothing.
#include "utils/http/app_error.h"
#include "utils/row.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

namespace MessageUtil {

// A toast at the centre of the window for 2 seconds (a click closes it); nothing for an empty text.
// A toast replaces a loading indicator shown by showLoading, but never one that a running
// Util::execFuture (a LoadingScope) holds: that one stays until the last such call ends.
void showToast(const QString &text);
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

// Shows the loading indicator with `text` under it; the caller removes it with hideLoading.
void showLoading(const QString &text = QString());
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
// What is waited for now, as a sentence for a toast: the newest wait's own words when they say
// it ("正在保存单据…" gives "正在保存单据，请稍候"), else "正在" `verb` "，请稍候".
QString waitSentence(const QString &verb);

} // namespace MessageUtil

// Holds the loading indicator while it lives. Scopes are counted: the indicator shows while any is
// open and disappears when the last one closes, so overlapping calls never uncover the page while
// one of them still runs. The newest scope's text is shown.
class LoadingScope
{
public:
    explicit LoadingScope(const QString &text = QString());
    ~LoadingScope();
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;
    // Replaces the scope's text (shown at once when it is the newest scope).
    void setText(const QString &text);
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

private:
    bool m_open = true;
};
