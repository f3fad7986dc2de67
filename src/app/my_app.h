#pragma once
// The root window: one stack of pages with named-route navigation. It is the program's
// navigator; pages await the result of a page they open. It also holds the application-wide
// view settings: the theme, the locale, the text scale, the loading and toast overlay, the
// dialogs and the sounds.
#include "utils/http/pending_writes.h"
#include "utils/messages/navigator.h"
#include "widgets/page.h"

#include <QFont>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

class QStackedWidget;

// Completes the push of one route when the route leaves the stack, once: the first result
// stands, also when it came before the push began to wait (a page that closed as it was shown).
class RouteHandle : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void finish(std::optional<Row> result);
    bool finished() const { return m_finished; }
    const std::optional<Row> &result() const { return m_result; }
    // A push waits on it: the push lets it go once it has the result, never the stack. Its
    // opener resumes through a call queued to the handle, which a deferred delete delivered
    // first (a nested wait flushes them) would drop with it, leaving the opener waiting for ever.
    bool awaited = false;
Q_SIGNALS:
    void done();

private:
    bool m_finished = false;
    std::optional<Row> m_result;
};

class MyApp : public QMainWindow, public Navigator
{
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

    // Opens the initial route; the program calls it once after showing the window.
    void start(const QString &initialRoute = QStringLiteral("/start"));

    QCoro::Task<std::optional<Row>> push(QString route, Row args) override;
    QCoro::Task<std::optional<Row>> pushPage(QString route, std::function<Page *()> build) override;
    void pushReplacement(QString route, Row args) override;
    void pushAndRemoveUntil(QString route, Row args, QString untilRoute) override;
    void pop(std::optional<Row> result) override;
    void popUntil(QString route) override;
    QString currentRoute() const override;
    std::optional<std::pair<QString, Row>> routeOf(const CancelToken &pageToken) const override;
    void closePageOf(const CancelToken &pageToken) override;
    // A route of the table with a page registered for it.
    bool hasPage(const QString &route) const override;

    Page *currentPage() const;
    class WidgetOverlay *overlay() const { return m_overlay; }
    int depth() const { return static_cast<int>(m_stack.size()); }
    Page::SizeClass sizeClass() const { return Page::sizeClassFor(width()); }

    // The user's back (Esc, Alt+Left, the app bar's arrow): asks the page, then pops it; on a
    // page that back never pops, a yes closes the program; on any other root page it does nothing.
    QCoro::Task<void> handleBack();
    // The keys that go back: Escape, Alt+Left and the Back key of keyboards that have one.
    static QList<QKeySequence> backKeys();
    // Whether `key` goes back through the loading mask over `top`: a back key while every wait the
    // mask shows is a read of `top` itself, one that ends with it, and no write is on its way or
    // held. A write in any phase, a print, a logout or a switch, and a wait of anything that
    // outlives the page keep the mask and its keys whole.
    static bool backLeavesAWait(const QKeySequence &key, Page *top);
    // What closing says while a write is on its way ("正在保存单据，请稍候"); empty with none.
    static QString writeWaitText();
    // Waits until no write is on its way and what became of it was shown (a toast's time, a
    // question answered), saying what is waited for: leaving earlier would cut the write or hide
    // its outcome. The close, a logout and a switch of account set wait so; a logout the server
    // forced waits for the writes alone (WritesAlone), as the user's own does once the server
    // ended the session meanwhile (`aloneFrom`). False when the window went meanwhile.
    QCoro::Task<bool> waitForWrites(WritesWait how = WritesWait::UntilTold, CancelToken aloneFrom = {}) override;
    QCoro::Task<WritesWaited> waitForWritesBeforeLogout(WritesWait how, CancelToken aloneFrom) override;
    // The unsaved work of every page on the stack and of the pages they hold (a tab's editor).
    QStringList unsavedWork() const override;
    QStringList savedWork() const override;
    QCoro::Task<bool> askPagesToLeave() override;
    void sessionEnded() override;
    // The window closed with writes still on their way (the user stopped the close's wait for
    // them): the program ends without waiting for them again (its last words said what is not
    // known).
    bool closedWithoutWaiting() const { return m_closedWithoutWaiting; }

    // The text scale: the system's when the local flag "use_system_font_scale" is on, else 1.0.
    // The system's is the platform's UI font size over the standard 9 points.
    bool usesSystemFontScale() const { return m_useSystemFontScale; }
    static double systemTextScale();
    // The platform's UI font as the program found it (tests stand in another one).
    static QFont systemFont();
    static void setSystemFont(const QFont &font);
    static constexpr double basePointSize = 9.0;

Q_SIGNALS:
    void sizeClassChanged(Page::SizeClass sizeClass);
    void routeChanged(const QString &route);
    // Emitted when the last page leaves or a root page agrees to close the program.
    void exitRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Tab goes in the order the widgets stand in the window (each widget before what it holds,
    // its children in their order), through visible ones only: Qt's own chain follows the order
    // the widgets were made in, so a part rebuilt after its page was shown (a card's figures, a
    // form's rows) comes last, and Tab skipped what stands below it.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Entry {
        QPointer<Page> page;
        QString route;
        QPointer<RouteHandle> handle;
        // The widget that had the focus when a page was opened over this one.
        QPointer<QWidget> focus;
    };
    Entry makeEntry(const QString &route, const Row &args);
    // Shows the entry and completes with its page's result once the page left the stack.
    QCoro::Task<std::optional<Row>> showAndAwait(Entry entry);
    void showEntry(Entry entry);
    void removeTop(std::optional<Row> result);
    // Closes an entry taken off the stack: its page ends and goes, its opener is handed `result`.
    void endEntry(const Entry &e, std::optional<Row> result);
    void refreshTop();
    // The page on top again: the focus goes back to the widget that had it when the page above
    // was opened (the field whose picker it was), else to the page's resting place.
    void restoreFocus();
    // A page just shown takes the focus unless it already holds it in its body (or a dialog does).
    void settleFocus(Page *page);
    // `preferred` when it can take the focus, else the page's resting place (a page names it in
    // its QWidget * property "restingFocus"; a main screen's is that of the tab page it shows),
    // else the field the page focused itself, else its first field or button below the app bar,
    // else the page itself.
    void focusPage(Page *page, QWidget *preferred);
    // A dialog or sheet over the pages has the focus.
    bool dialogHoldsFocus() const;
    // The focused widget of the page on top was hidden, disabled or deleted (a page rebuilding
    // its body after a load, or its app bar's actions after one was pressed): Qt hands the focus
    // on along the chain, which wraps to the app bar's back arrow, or drops it. The page's resting
    // place takes it instead, for every page alike, so no page has a hand-off of its own to miss.
    void catchFallenFocus(QWidget *old, QWidget *now);
    // Re-reads the flag and redraws every view with the text scale it asks for.
    void rebuild();
    void applyTextScale();

    QCoro::Task<void> closeWhenAgreed();
    // Whether the window may close: every page on the stack is asked its close guard
    // (Page::onWillClose: an edited bill or record asks what back asks), the top page first,
    // each shown while it asks; true when every one agrees. Nothing is asked of pages without
    // edits. The title bar's close and Alt+F4 close the window only after this said yes, and
    // only once no write (a save, an audit, a delete) is on its way and its outcome was shown.
    // No in-flight flag of its own: closeWhenAgreed holds it.
    QCoro::Task<bool> askPagesToClose();
    // What each page on the stack, and each page it holds (a tab's editor), says by `say`, in
    // their order; the empty ones left out.
    QStringList pagesSay(const std::function<QString(const Page *)> &say) const;
    // The wait for the writes before the program closes (the window's ×, the main page's back),
    // the pages asked, and then, before the window goes, the word that the writes which ended
    // without an answer meanwhile (and whose holders say nothing of it) may have been done. The
    // wait offers its way out once a write on its way has kept it a write's delay; stopped, the
    // pages are asked at once and the last words say too what is still not known and where to
    // find it once the program is open again. False when the window went meanwhile, or when a page
    // kept the window open: the word that the program must be opened again to see belongs to a
    // program that really closes, so it is said only once every page agreed (the pages are asked
    // after the wait, so that none is asked while what became of its writes is still to be said).
    QCoro::Task<bool> waitForWritesBeforeClosing();
    // Which way off every page waits for the writes: a switch of account set (under its own wait,
    // whose stop is its way out), a logout or the window's close, which say what they wait for on
    // a wait of their own with a way out while a write is on its way.
    enum class WayOff { Switch, Logout, Close };
    QCoro::Task<WritesWaited> waitForWritesOf(WritesWait how, CancelToken aloneFrom, WayOff way);
    // A question the user must answer first (back's or close's, a sheet or a window-modal
    // dialog) comes to the front with the keyboard.
    void bringQuestionToFront();

    QStackedWidget *m_pages;
    std::vector<Entry> m_stack;
    Page::SizeClass m_sizeClass;
    bool m_backInFlight = false;
    bool m_closeInFlight = false;
    bool m_closeAgreed = false;
    // The writes that ended without an answer while a close waited which a page then kept open:
    // the next close of the same session that the pages agree to says that they may have been done.
    QList<PendingWrites::Ending> m_unansweredOnClose;
    bool m_closedWithoutWaiting = false;
    // Set while the window is being activated: Qt then hands the focus back to the widget that
    // had it, which is no fall.
    bool m_activating = false;
    bool m_useSystemFontScale = true;
    bool m_themeApplied = false;
    class WidgetOverlay *m_overlay = nullptr;
    QMetaObject::Connection m_eventSubscription;
    QMetaObject::Connection m_focusWatch;
};
