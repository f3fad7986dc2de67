#include "app/my_app.h"

#include "mixins/leave_question.h"
#include "pages/routes/route_table.h"
#include "utils/http/http_util.h"
#include "utils/http/pending_writes.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/session/app_util.h"
#include "utils/session/event_bus_util.h"
#include "utils/session/option_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/messages/dialog_sheet.h"
#include "widgets/messages/qt_sounds.h"
#include "widgets/messages/widget_dialogs.h"
#include "widgets/messages/widget_overlay.h"
#include "widgets/enter_key.h"
#include "widgets/focus_order.h"
#include "widgets/tab_host.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <algorithm>
#include <optional>
#include <QKeySequence>
#include <QShortcut>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStackedWidget>
#include <QScrollArea>
#include <QTimer>
#include <QTranslator>

namespace {

std::optional<QFont> &systemFontSlot()
{
    static std::optional<QFont> font;
    return font;
}

// Chinese (language "zh", country "CH", which Qt resolves to its Chinese data) and Qt's own
// texts of standard buttons and dialogs in Chinese; once per process.
void setUpLocale()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::Switzerland));
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

// Holds one of the window's "in flight" flags for a scope: the flag drops on every way out (a
// guard that throws, a window that went) so back and close never stay dead.
class InFlight
{
public:
    InFlight(MyApp *app, bool &flag) : m_app(app), m_flag(&flag) { flag = true; }
    ~InFlight()
    {
        if (m_app)
            *m_flag = false;
    }
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;

private:
    QPointer<MyApp> m_app;
    bool *m_flag;
};

} // namespace

MyApp::MyApp(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QString());
    // The text scale first: widgets made afterwards take the application font as they are born.
    systemFont(); // the platform's font is taken before the text scale changes it
    m_useSystemFontScale = OptionUtil::getUseSystemFontScale();
    applyTextScale();
    setUpLocale();

    m_pages = new QStackedWidget(this);
    setCentralWidget(m_pages);
    resize(1280, 800);
    m_sizeClass = sizeClass();
    Navigator::install(this);

    m_overlay = new WidgetOverlay(this);
    // A page replaced under the loading mask (a sign-in that opens the account sets): the
    // keyboard goes to the page now on top.
    m_overlay->onFocusLost = [this] {
        if (Page *page = currentPage(); page && !dialogHoldsFocus())
            focusPage(page, nullptr);
    };
    // Back under a wait of the page's own reads leaves the page, whose reads end with it ("the
    // wrong bill, Esc at once"); under anything else the mask keeps every key.
    m_overlay->passesKey = [this](const QKeySequence &key) { return backLeavesAWait(key, currentPage()); };
    // A read of the main page (its tabs) is left by no back key: it offers its own way out.
    Util::setReadsWithoutABackWay([app = QPointer<MyApp>(this)](const PageLife &read) {
        Page *top = app ? app->currentPage() : nullptr;
        if (!top || top->canPopByBack())
            return false;
        const QList<QPointer<CancelTokenState>> lives = Page::livesOf(top);
        const CancelTokenState *token = read.token().state();
        return std::any_of(lives.begin(), lives.end(), [token](const QPointer<CancelTokenState> &l) { return l.data() == token; });
    });
    Overlay::install(m_overlay);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &MyApp::catchFallenFocus);
    Dialogs::install(new WidgetDialogs(this));
    Sounds::install(new QtSounds(this));
    m_eventSubscription = EventBusUtil::getInstance()->listen(this, [this](const DataChangedEvent &e) {
        if (e.name == QLatin1String("use_system_font_scale_changed"))
            rebuild();
    });

    // One shortcut holds every back key, each once: two shortcuts on the same key (Alt+Left is
    // also QKeySequence::Back) make Qt call the key ambiguous and neither fires. A dialog or
    // menu that is open takes Escape first (it claims the key before shortcuts see it).
    auto *back = new QShortcut(this);
    back->setObjectName(QStringLiteral("backShortcut"));
    back->setKeys(backKeys());
    back->setContext(Qt::WindowShortcut);
    connect(back, &QShortcut::activated, this, [this] { handleBack(); });
    installEnterActivatesButtons();
}

MyApp::~MyApp()
{
    // The pages' widgets still hand the focus on while the window's QWidget part deletes them.
    QObject::disconnect(m_focusWatch);
    AppUtil::stopSessionWatch();
    AppUtil::stopExitCountdown();
    QObject::disconnect(m_eventSubscription);
    if (Navigator::instance() == this)
        Navigator::install(nullptr);
    for (auto &e : m_stack) {
        if (e.page)
            e.page->onClose();
    }
    // What the pages await ends while they are whole, as when the window removes one.
    for (auto &e : m_stack)
        if (e.page)
            Page::endLives(e.page);
    // A push still awaited would never resume once its handle is gone, and its coroutine (with
    // the awaiting page's) would stay allocated: it completes without a result, as a back would.
    // The pages are closed first, so the awaiting ones see they are going and start nothing new.
    // The awaiter resumes through a queued call, which is delivered here, while the handle lives.
    std::vector<Entry> stack;
    stack.swap(m_stack);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (const QPointer<RouteHandle> handle = it->handle) {
            handle->finish(std::nullopt);
            QCoreApplication::sendPostedEvents(handle, QEvent::MetaCall);
            delete handle.data();
        }
    }
    // Handles of pages already gone may still hold a posted resume (a back just before the window
    // closed): deliver it before the handles go with the window.
    for (RouteHandle *handle : findChildren<RouteHandle *>(Qt::FindDirectChildrenOnly))
        QCoreApplication::sendPostedEvents(handle, QEvent::MetaCall);
}

void MyApp::start(const QString &initialRoute)
{
    pushAndRemoveUntil(initialRoute, Row::object(), QString());
}

MyApp::Entry MyApp::makeEntry(const QString &route, const Row &args)
{
    const QString name = normalizeRouteName(route);
    Page *page = routes::buildPageForRoute(name);
    page->setRoute(name, args);
    connect(page, &Page::backRequested, this, [this] { handleBack(); });
    return Entry{page, name, new RouteHandle(this), {}};
}

void MyApp::showEntry(Entry entry)
{
    if (!m_stack.empty())
        if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
            m_stack.back().focus = focus;
    m_stack.push_back(entry);
    m_pages->addWidget(entry.page);
    m_pages->setCurrentWidget(entry.page);
    refreshTop();
    // Qt hands the focus to the new page's first button (its back arrow) or, when the old page
    // went with the focus in it, to nothing at all, which leaves the keyboard dead.
    settleFocus(entry.page);
    entry.page->onReady();
    Q_EMIT routeChanged(entry.route);
}

void MyApp::refreshTop()
{
    for (size_t i = 0; i < m_stack.size(); ++i) {
        if (Page *p = m_stack[i].page)
            p->appBar()->setBackVisible(i > 0 && p->canPopByBack());
    }
    if (Page *p = currentPage())
        m_pages->setCurrentWidget(p);
}

namespace {

bool takesFocus(const QWidget *w) { return w && w->isVisible() && w->isEnabled(); }

// The first widget of the page's body that Tab would reach; the app bar's back arrow and actions
// are never a resting place (Enter there leaves the page or runs an action).
QWidget *firstBodyTabStop(Page *page)
{
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && takesFocus(w) && !page->appBar()->isAncestorOf(w))
            return w;
    }
    return nullptr;
}

} // namespace

void MyApp::focusPage(Page *page, QWidget *preferred)
{
    QWidget *target = takesFocus(preferred) ? preferred : page->property("restingFocus").value<QWidget *>();
    // The field the page itself asked for before it was shown.
    if (!takesFocus(target) && takesFocus(page->focusWidget()) && !page->appBar()->isAncestorOf(page->focusWidget()))
        target = page->focusWidget();
    if (!takesFocus(target))
        target = firstBodyTabStop(page);
    (target ? target : page)->setFocus(Qt::OtherFocusReason);
}

bool MyApp::dialogHoldsFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    return takesFocus(focus) && isAncestorOf(focus) && !m_pages->isAncestorOf(focus);
}

void MyApp::settleFocus(Page *page)
{
    // A page that placed the focus in its body itself keeps it.
    QWidget *focus = QApplication::focusWidget();
    const bool inPage = takesFocus(focus) && page->isAncestorOf(focus) && !page->appBar()->isAncestorOf(focus);
    if (!inPage && !dialogHoldsFocus())
        focusPage(page, nullptr);
}

namespace {

// The keyboard's focus is always in sight: each scroll area around it scrolls it in, the nearest
// first. Qt does so for Tab only; the arrow keys of a tile grid, a picker's return to its field
// and a page's own choice of field would leave it below the fold, where Enter acts unseen.
void scrollIntoView(QWidget *focus)
{
    for (QWidget *w = focus->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(focus))
            area->ensureWidgetVisible(focus, 8, 8);
}

} // namespace

bool MyApp::focusNextPrevChild(bool next)
{
    return FocusOrder::move(this, next) || QMainWindow::focusNextPrevChild(next);
}

void MyApp::catchFallenFocus(QWidget *old, QWidget *now)
{
    // A click puts the focus where the pointer is, in sight already.
    if (now && isAncestorOf(now) && now->isVisible() && QGuiApplication::mouseButtons() == Qt::NoButton)
        scrollIntoView(now);
    Page *page = currentPage();
    if (!page || !isActiveWindow())
        return;
    // Back from another program (Alt+Tab): the focus returns where the user left it.
    if (!old && m_activating)
        return;
    // `old` may be in its destructor: only its place among the widgets is asked, which its
    // QWidget part still knows.
    bool fell = false;
    // A sheet over the pages that closed with the focus, having nowhere to hand it back to, falls
    // as well (an open one keeps the focus in itself).
    const auto inOpenSheet = [](QWidget *w) {
        for (; w; w = w->parentWidget())
            if (auto *sheet = qobject_cast<DialogSheet *>(w))
                return sheet->isVisible();
        return false;
    };
    // The app bar's controls fall too: a page rebuilds its actions (新增 and 编辑 pressed by key
    // go with the bar they stood in), and nothing would have the keyboard until a Tab.
    if (!now)
        fell = old && (page->isAncestorOf(old) || (isAncestorOf(old) && !m_pages->isAncestorOf(old) && !inOpenSheet(old)));
    else if (page->appBar()->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton)
        fell = !old || (page->isAncestorOf(old) && (!old->isVisible() || !old->isEnabled()));
    if (!fell)
        return;
    QTimer::singleShot(0, this, [this, p = QPointer<Page>(page)] {
        if (!p || p != currentPage() || dialogHoldsFocus())
            return;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || p->appBar()->isAncestorOf(focus))
            focusPage(p, nullptr);
    });
}

void MyApp::restoreFocus()
{
    if (m_stack.empty() || !m_stack.back().page)
        return;
    Entry &top = m_stack.back();
    QPointer<QWidget> before = top.focus;
    top.focus = nullptr;
    if (!dialogHoldsFocus())
        focusPage(top.page, before);
}

void MyApp::removeTop(std::optional<Row> result)
{
    if (m_stack.empty())
        return;
    const Entry e = m_stack.back();
    m_stack.pop_back();
    endEntry(e, std::move(result));
}

void MyApp::endEntry(const Entry &e, std::optional<Row> result)
{
    if (e.page) {
        e.page->onClose();
        // What the page and the pages it holds still await ends here, while they are whole.
        Page::endLives(e.page);
        m_pages->removeWidget(e.page);
        e.page->deleteLater();
    }
    if (e.handle) {
        e.handle->finish(std::move(result));
        if (!e.handle->awaited)
            e.handle->deleteLater();
    }
}

void RouteHandle::finish(std::optional<Row> result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_result = std::move(result);
    Q_EMIT done();
}

QCoro::Task<std::optional<Row>> MyApp::showAndAwait(Entry entry)
{
    const QPointer<RouteHandle> handle = entry.handle;
    handle->awaited = true;
    showEntry(std::move(entry));
    if (handle && !handle->finished())
        co_await qCoro(handle.data(), &RouteHandle::done);
    std::optional<Row> result;
    if (handle) {
        result = handle->result();
        handle->deleteLater();
    }
    co_return result;
}

QCoro::Task<std::optional<Row>> MyApp::push(QString route, Row args) { return showAndAwait(makeEntry(route, args)); }

bool MyApp::hasPage(const QString &route) const { return bool(routes::builderFor(normalizeRouteName(route))); }

QCoro::Task<std::optional<Row>> MyApp::pushPage(QString route, std::function<Page *()> build)
{
    Page *page = build ? build() : nullptr;
    if (!page)
        co_return std::nullopt;
    const QString name = normalizeRouteName(route);
    page->setRoute(name, Row::object());
    connect(page, &Page::backRequested, this, [this] { handleBack(); });
    Entry entry{page, name, new RouteHandle(this), {}};
    QCoro::Task<std::optional<Row>> shown = showAndAwait(std::move(entry));
    co_return co_await std::move(shown);
}

void MyApp::pushReplacement(QString route, Row args)
{
    Entry entry = makeEntry(route, args);
    // Whoever waits for the replaced page now waits for the page in its place: a list that opened
    // a bill hears when the new bill started from it (新增, 复制到, the other kind of the title) is
    // left, once that bill exists, rather than at the swap, before it was saved.
    if (!m_stack.empty() && m_stack.back().handle) {
        delete entry.handle;
        entry.handle = m_stack.back().handle;
        m_stack.back().handle = nullptr;
    }
    removeTop(std::nullopt);
    showEntry(entry);
}

void MyApp::pushAndRemoveUntil(QString route, Row args, QString untilRoute)
{
    Entry entry = makeEntry(route, args);
    const QString until = normalizeRouteName(untilRoute);
    // Every page goes (a logout, a new account set): so do the dialogs and pickers open over
    // the window, answered as cancelled. Left open, a choice made in one would reach a page of
    // the session that was left. A dialog whose OK runs (the one that chose the new account set)
    // ends by itself.
    if (until.isEmpty())
        closeOpenDialogs();
    while (!m_stack.empty() && (until.isEmpty() || m_stack.back().route != until))
        removeTop(std::nullopt);
    showEntry(entry);
}

void MyApp::pop(std::optional<Row> result)
{
    removeTop(std::move(result));
    refreshTop();
    if (m_stack.empty()) {
        Q_EMIT exitRequested();
        return;
    }
    restoreFocus();
    Q_EMIT routeChanged(currentRoute());
}

void MyApp::popUntil(QString route)
{
    const QString name = normalizeRouteName(route);
    while (m_stack.size() > 1 && m_stack.back().route != name)
        removeTop(std::nullopt);
    refreshTop();
    restoreFocus();
    Q_EMIT routeChanged(currentRoute());
}

QList<QKeySequence> MyApp::backKeys()
{
    // Not the platform's whole list for QKeySequence::Back: some key schemes put Backspace in
    // it, which would leave a page while the user deletes text.
    return {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)};
}

bool MyApp::backLeavesAWait(const QKeySequence &key, Page *top)
{
    // A write keeps its own wait, which is no read of the page: a write on its way whose wait its
    // user stopped (it runs to its end, and its teller says what became of it) holds no key of
    // another page's read. A logout or a switch under way keeps every key.
    // A page that back never pops (the main page) is not left through a wait: the back key there
    // counts towards quitting, which is no way out of a wait; the wait keeps it (its 停止等待 and
    // Esc are the way out).
    const PendingWrites &writes = PendingWrites::instance();
    if (!top || !top->canPopByBack() || !backKeys().contains(key) || !writes.refusal().isEmpty())
        return false;
    const QList<QPointer<CancelTokenState>> lives = Page::livesOf(top);
    return LoadingScope::allReadsOf([&lives](const CancelTokenState *token) {
        return std::any_of(lives.begin(), lives.end(), [token](const QPointer<CancelTokenState> &l) { return l.data() == token; });
    });
}

QString MyApp::currentRoute() const { return m_stack.empty() ? QString() : m_stack.back().route; }

namespace {

// Whether `page`, or a page it holds, lives by the token whose state is `state`.
bool livesBy(Page *page, const CancelTokenState *state)
{
    const QList<QPointer<CancelTokenState>> lives = Page::livesOf(page);
    return std::any_of(lives.begin(), lives.end(), [state](const QPointer<CancelTokenState> &l) { return l.data() == state; });
}

} // namespace

void MyApp::closePageOf(const CancelToken &pageToken)
{
    // A page no longer on the stack has gone already: closing "the current page" then would take
    // whatever page she has open now.
    const CancelTokenState *state = pageToken.state();
    for (size_t at = m_stack.size(); state && at-- > 0;) {
        Page *page = m_stack[at].page.data();
        if (!page || !livesBy(page, state))
            continue;
        if (at + 1 == m_stack.size()) {
            pop(std::nullopt);
            return;
        }
        // Below the top: the page shown stays shown, and the rest of the stack as it was.
        const Entry e = m_stack[at];
        m_stack.erase(m_stack.begin() + std::ptrdiff_t(at));
        endEntry(e, std::nullopt);
        return;
    }
}

std::optional<std::pair<QString, Row>> MyApp::routeOf(const CancelToken &pageToken) const
{
    const CancelTokenState *state = pageToken.state();
    if (!state)
        return std::nullopt;
    const auto livesBy = [state](Page *page) { return ::livesBy(page, state); };
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        Page *page = it->page.data();
        if (!page || !livesBy(page))
            continue;
        // A page held by it (a tab's editor) answers for itself where it has a route of its own.
        for (Page *held : page->findChildren<Page *>())
            if (!held->routeName().isEmpty() && livesBy(held))
                return std::make_pair(held->routeName(), held->routeArgs());
        return std::make_pair(it->route, page->routeArgs());
    }
    return std::nullopt;
}

Page *MyApp::currentPage() const { return m_stack.empty() ? nullptr : m_stack.back().page.data(); }

QCoro::Task<void> MyApp::handleBack()
{
    if (m_backInFlight || m_closeInFlight)
        co_return;
    QPointer<Page> page = currentPage();
    if (!page)
        co_return;
    // A root page has nothing to go back to; closing the window quits. Only a page that back
    // never pops (the main page) gives the key a meaning of its own.
    if (page->canPopByBack() && m_stack.size() == 1)
        co_return;
    QPointer<MyApp> self(this);
    bool mayLeave = false;
    {
        const InFlight asking(this, m_backInFlight);
        mayLeave = co_await page->onWillPop();
        if (!self)
            co_return;
        // The page may have gone while its question was open (a logout replaced the pages).
        if (!page)
            co_return;
    }
    if (!mayLeave || !page || page != currentPage())
        co_return;
    if (!page->canPopByBack()) {
        // Leaving the program is the window's close: the writes waited for (with its way out), the
        // pages asked, and what is still to be said said only once every page agreed.
        QCoro::Task<void> closing = closeWhenAgreed();
        co_await std::move(closing);
        co_return;
    }
    pop(std::nullopt);
}

void MyApp::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    const Page::SizeClass sc = sizeClass();
    if (sc != m_sizeClass) {
        m_sizeClass = sc;
        Q_EMIT sizeClassChanged(sc);
    }
}

void MyApp::showEvent(QShowEvent *event)
{
    // The theme goes on before the first frame, but after the initial route has sent its first
    // request: building the colour schemes and polishing under the style sheet wait until then.
    if (!m_themeApplied) {
        m_themeApplied = true;
        ThemeWidgets::install();
    }
    QMainWindow::showEvent(event);
}

void MyApp::changeEvent(QEvent *event)
{
    // Qt sends the activation before it gives the window's focus widget the focus back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_activating = true;
        QTimer::singleShot(0, this, [this] { m_activating = false; });
    }
    QMainWindow::changeEvent(event);
}

void MyApp::closeEvent(QCloseEvent *event)
{
    // Edits are not thrown away by the title bar's close or Alt+F4: the pages are asked first, and
    // the window closes once they all agreed (the question is awaited, so the event is refused
    // now and the window closed again afterwards).
    if (!m_closeAgreed) {
        event->ignore();
        closeWhenAgreed();
        return;
    }
    m_closeAgreed = false;
    // The session watch and a running countdown belong to the window's life: nothing may poll
    // or log out behind a closed window.
    AppUtil::stopSessionWatch();
    AppUtil::stopExitCountdown();
    QMainWindow::closeEvent(event);
    // The window goes: so does the program, whichever way its close came (×, the main page's back).
    Q_EMIT exitRequested();
}

void MyApp::sessionEnded() { m_unansweredOnClose.clear(); }

QCoro::Task<void> MyApp::closeWhenAgreed()
{
    // Asked twice, the question already open is the answer: it comes to the front. (The close's
    // own wait says on its mask what it waits for.)
    if (m_closeInFlight || m_backInFlight) {
        if (PendingWrites::instance().any() && !m_closeInFlight)
            MessageUtil::showToast(writeWaitText());
        bringQuestionToFront();
        co_return;
    }
    QPointer<MyApp> self(this);
    bool agreed = false;
    {
        const InFlight closing(this, m_closeInFlight);
        agreed = co_await waitForWritesBeforeClosing();
        if (!self)
            co_return;
    }
    if (!agreed)
        co_return;
    // Closed from the event loop, not from inside the close event that asked.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_closeAgreed = true;
            close();
        },
        Qt::QueuedConnection);
}

QCoro::Task<bool> MyApp::askPagesToClose()
{
    QPointer<MyApp> self(this);
    QList<QPointer<Page>> pages;
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (it->page)
            pages << it->page;
    bool agreed = false;
    try {
        const QPointer<QObject> owner(this);
        const std::function<void(Page *)> show = [this](Page *page) { m_pages->setCurrentWidget(page); };
        const std::optional<bool> answer = co_await TabHost::askInTurn(pages, owner, show);
        if (!answer)
            co_return false;
        agreed = *answer;
    } catch (...) {
        // A guard that failed keeps the window open, as a no would.
        agreed = false;
    }
    // Each page was shown while it answered: the top page is shown again whatever the answer, as
    // what follows a yes may fail (a logout the server did not take) and leave the pages open.
    if (self)
        refreshTop();
    co_return agreed;
}

QCoro::Task<bool> MyApp::askPagesToLeave()
{
    // Not beside the window's close or a back that is still asking: those answer first.
    if (m_closeInFlight || m_backInFlight) {
        bringQuestionToFront();
        co_return false;
    }
    QPointer<MyApp> self(this);
    bool agreed = false;
    {
        const InFlight asking(this, m_closeInFlight);
        agreed = co_await askPagesToClose();
        if (!self)
            co_return false;
    }
    co_return agreed;
}

QString MyApp::writeWaitText()
{
    const QStringList words = PendingWrites::instance().words();
    if (words.isEmpty())
        return {};
    // The wait's own words when it shows them ("正在保存单据…"), else the write's verb.
    return MessageUtil::waitSentence(words.constFirst());
}

namespace {

// A wait for the writes looks again this often, and says again what it waits for once its toast
// has stood this long (a toast goes after WidgetOverlay::toastDurationMs).
constexpr int kWaitLookMs = 250;
constexpr int kWaitSaidAgainMs = 1500;
static_assert(kWaitSaidAgainMs + kWaitLookMs < WidgetOverlay::toastDurationMs, "the toast would go before it is said again");

// Wakes its token when one of the questions it watches goes (answered, hidden, deleted).
class QuestionWatch : public QObject
{
public:
    QuestionWatch(const QList<QWidget *> &questions, CancelTokenState *wake) : m_wake(wake)
    {
        for (QWidget *question : questions) {
            question->installEventFilter(this);
            connect(question, &QObject::destroyed, wake, [wake] { wake->cancel(); });
        }
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_wake->cancel();
        return QObject::eventFilter(watched, event);
    }

private:
    CancelTokenState *m_wake;
};

// Until the ledger changes (a write settled, the last word known was said), `stop` is cancelled,
// one of `questions` goes, or `ms` passed.
QCoro::Task<void> untilLedgerMovesOr(std::chrono::milliseconds ms, CancelToken stop = {}, QList<QWidget *> questions = {})
{
    const CancelToken woke;
    CancelTokenState *state = woke.state();
    const PendingWrites *writes = &PendingWrites::instance();
    QObject::connect(writes, &PendingWrites::settled, state, [state] { state->cancel(); });
    QObject::connect(writes, &PendingWrites::allSaid, state, [state] { state->cancel(); });
    if (stop.isCancelled())
        co_return;
    QObject::connect(stop.state(), &CancelTokenState::cancelled, state, [state] { state->cancel(); });
    const QuestionWatch watch(questions, state);
    QTimer::singleShot(ms, state, [state] { state->cancel(); });
    co_await qCoro(state, &CancelTokenState::cancelled);
}

// What became of a write known and not said yet, as the wait for its holder says it over the
// window when the holder could not say it in time: the write named by its verb and what it wrote
// to, as its page may be gone by the time it is read.
QString knownLine(const PendingWrites::Ending &e)
{
    using Kind = PendingWrites::Ending::Kind;
    const QString which = e.named();
    if (!e.outcome.isEmpty())
        return which + QStringLiteral("：") + e.outcome;
    switch (e.kind) {
    case Kind::Done:
        return which + QStringLiteral("：服务器已完成");
    case Kind::Refused:
        return e.why.isEmpty() ? which + QStringLiteral("：服务器没有执行") : which + QStringLiteral("：服务器没有执行，原因：") + e.why;
    case Kind::NoAnswer:
        return which + QStringLiteral("：已发给服务器，但没有收到它的回应，可能已完成，也可能没有：请查看后再做，不要直接重做");
    case Kind::NotDoneWhenRead:
        return which
               + QStringLiteral("：已发给服务器，但没有收到它的回应；之后向服务器查询时还没有执行，但请求也可能稍后才到达服务器："
                                "请查看后再做，不要直接重做");
    case Kind::NotSent:
        return which + QStringLiteral("：没有发到服务器，没有执行");
    case Kind::NotResent:
        return which + QStringLiteral("：账套会话已失效，服务器没有执行，没有再次发送");
    }
    return which;
}

} // namespace

QCoro::Task<bool> MyApp::waitForWrites(WritesWait how, CancelToken aloneFrom)
{
    QCoro::Task<WritesWaited> waiting = waitForWritesOf(how, std::move(aloneFrom), WayOff::Switch);
    co_return co_await std::move(waiting) != WritesWaited::Gone;
}

QCoro::Task<Navigator::WritesWaited> MyApp::waitForWritesBeforeLogout(WritesWait how, CancelToken aloneFrom)
{
    QCoro::Task<WritesWaited> waiting = waitForWritesOf(how, std::move(aloneFrom), WayOff::Logout);
    co_return co_await std::move(waiting);
}

namespace {

// What the write waited for does now, where a wait of its own says it and it is not the write's
// own ("正在向服务器确认这张单据是否已删除" while its lost answer is read back, "…秒后再向服务器确认一次"):
// the wait before every page goes names that phase under what it waits for. Empty while the write
// itself is all there is to say ("正在删除单据（DF0004）").
QString phaseOf(const QString &named)
{
    QString line = MessageUtil::waitSentence(named);
    const QString tail = QStringLiteral("，请稍候");
    if (line.endsWith(tail))
        line.chop(tail.size());
    const QString verb = named.left(2);
    if (line == QStringLiteral("正在") + named || line.mid(2).startsWith(verb))
        return {};
    return line;
}

} // namespace

QCoro::Task<MyApp::WritesWaited> MyApp::waitForWritesOf(WritesWait how, CancelToken aloneFrom, WayOff way)
{
    QPointer<MyApp> self(this);
    const PendingWrites &writes = PendingWrites::instance();
    // The server ended the session: nobody may be there to read what the pages tell, and a
    // dialog left open would hold them for good. The sign-in page names it instead.
    const auto writesAlone = [how, aloneFrom] { return how == WritesWait::WritesAlone || aloneFrom.isCancelled(); };
    if (!writes.any() && (writesAlone() || !writes.unsaid()))
        co_return WritesWaited::Ended;
    // The page that wrote tells what became of it once its call has returned: a toast is given
    // its time, a question its answer.
    const auto questionsOpen = [this] {
        QList<QWidget *> open;
        for (DialogSheet *sheet : findChildren<DialogSheet *>())
            if (sheet->isVisible())
                open << sheet;
        for (QDialog *dialog : findChildren<QDialog *>())
            if (dialog->isVisible())
                open << dialog;
        return open;
    };
    // What is waited for is said the whole time, not by one toast that goes after two seconds
    // while the wait may last the server's time-out: said again before it would go, and again
    // once another toast (a page's word) had its time.
    QElapsedTimer saidFor;
    const auto sayWhatIsWaitedFor = [this, &saidFor](const QString &text) {
        const bool shown = m_overlay && m_overlay->isToastVisible();
        const bool ours = shown && m_overlay->toastText() == text;
        if (text.isEmpty() || (shown && !ours) || (ours && saidFor.isValid() && saidFor.elapsed() < kWaitSaidAgainMs))
            return;
        MessageUtil::showToast(text);
        saidFor.start();
    };
    // The window's close and a logout say on a wait of their own what they wait for while a write
    // is on its way, and what it does now, and, once that has lasted a write's delay, offer the way
    // out (停止等待, Esc): a server that never answers would hold the user for as long as its
    // time-outs run. Stopped, the window closes or the session ends now; the writes run on unseen,
    // and what is still not known is said where she then is. (A switch of account set waits under
    // its own wait, whose stop is its way out; a logout the server forced waits for the writes
    // alone, each within its own bound, under their own waits and their own ways out.)
    const bool waitsOnItsOwn = way == WayOff::Close || (way == WayOff::Logout && how == WritesWait::UntilTold);
    std::optional<StoppableWait> ownWait;
    QString ownWaitSays;
    const auto ownWaitFor = [&ownWait, &ownWaitSays, way](const QStringList &named) {
        const QString names = named.join(QStringLiteral("、"));
        const QString phase = phaseOf(named.constFirst());
        const QString below = phase.isEmpty() ? QString() : QStringLiteral("\n") + phase;
        const WaitText text = way == WayOff::Close ? WaitText("窗口关闭前，正在等待%1的结果…%2", names, below)
                                                   : WaitText("退出登录前，正在等待%1的结果…%2", names, below);
        if (!ownWait)
            ownWait.emplace(WaitKind::ReadOrChoice(), text);
        else if (text.text() != ownWaitSays)
            ownWait->waitAnew(text);
        ownWaitSays = text.text();
    };
    // (The first look comes a moment after the last write ended: its page says what became of it
    // once its call has returned.)
    bool looked = false;
    // Since when the wait has waited for a word known and not said yet.
    QElapsedTimer unsaidFor;
    while (self) {
        if (writes.any()) {
            if (waitsOnItsOwn) {
                ownWaitFor(writes.words());
                QCoro::Task<void> moving = untilLedgerMovesOr(std::chrono::milliseconds(kWaitLookMs), ownWait->token());
                co_await std::move(moving);
                if (ownWait->stoppedByUser())
                    co_return self ? WritesWaited::Stopped : WritesWaited::Gone;
            } else {
                sayWhatIsWaitedFor(writeWaitText());
                co_await untilLedgerMovesOr(std::chrono::milliseconds(kWaitLookMs));
            }
            looked = false;
            continue;
        }
        // Nothing on its way: no server is waited for now, and no way out is needed.
        ownWait.reset();
        if (writesAlone())
            break;
        // Known and not said yet: its page says it once it is done with what it shows now (the
        // word of a stop, its rows read anew), which on a slow server may take as long as a read
        // may. What is waited for is said meanwhile, and a page that has not said it within a
        // write's delay (none of its questions open) has it said here, over the window, once:
        // the page says it no more, but still does its part.
        if (const QList<PendingWrites::Ending> known = writes.unsaidEndings(); !known.isEmpty()) {
            QStringList named;
            for (const PendingWrites::Ending &e : known)
                named << e.named();
            const QString waiting = QStringLiteral("正在等待%1的结果，请稍候").arg(named.join(QStringLiteral("、")));
            sayWhatIsWaitedFor(waiting);
            if (!unsaidFor.isValid())
                unsaidFor.start();
            const qint64 left = HttpUtil::timeouts().silentAfterMs - unsaidFor.elapsed();
            if (left > 0) {
                co_await untilLedgerMovesOr(std::chrono::milliseconds(std::min<qint64>(left, kWaitLookMs)));
                looked = false;
                continue;
            }
            // A question is open (its page may be saying it): until it is answered, or the ledger
            // moves.
            if (const QList<QWidget *> open = questionsOpen(); !open.isEmpty()) {
                QCoro::Task<void> answered = untilLedgerMovesOr(std::chrono::milliseconds(kWaitLookMs), CancelToken(), open);
                co_await std::move(answered);
                looked = false;
                continue;
            }
            QStringList lines;
            for (const PendingWrites::Ending &e : known)
                lines << knownLine(e);
            PendingWrites::instance().saidByTheWait();
            if (m_overlay && m_overlay->isToastVisible() && m_overlay->toastText() == waiting)
                MessageUtil::hideToast();
            QCoro::Task<bool> telling = DialogUtil::sayByItself(lines.join(QLatin1Char('\n')));
            co_await std::move(telling);
            unsaidFor.invalidate();
            looked = false;
            continue;
        }
        if (looked && questionsOpen().isEmpty() && !(m_overlay && m_overlay->isToastVisible()))
            break;
        co_await QCoro::sleepFor(std::chrono::milliseconds(looked ? 100 : 50));
        looked = true;
    }
    co_return self ? WritesWaited::Ended : WritesWaited::Gone;
}

QCoro::Task<bool> MyApp::waitForWritesBeforeClosing()
{
    QPointer<MyApp> self(this);
    const PendingWrites::Unanswered unanswered;
    QCoro::Task<WritesWaited> waiting = waitForWritesOf(WritesWait::UntilTold, {}, WayOff::Close);
    const WritesWaited waited = co_await std::move(waiting);
    if (waited == WritesWaited::Gone || !self)
        co_return false;
    // A write ended the account or its set (注销, the unbinding of the set in use), before the close
    // or while it waited: the session ends whether the window stays or not, so staying on a page
    // would keep nothing, and no page is asked; the last words say why and what goes with the
    // pages, as the sign-in page would have.
    const std::optional<QString> ended = AppUtil::sessionEndedWhy();
    bool agreed = true;
    if (!ended) {
        // The pages are asked after the wait, so that none is asked while what became of its writes
        // is still to be said; after a stop, at once (a page's question is no server's), and a page
        // whose own save is on its way lets the window go without waiting for its answer, which
        // the last words say is not known.
        std::optional<LeaveQuestion::WithoutWaiting> withoutWaiting;
        if (waited == WritesWaited::Stopped)
            withoutWaiting.emplace();
        agreed = co_await askPagesToClose();
        if (!self)
            co_return false;
    }
    if (!agreed) {
        // Not said to a program that stays open; said when the window really closes, in this
        // session. A write that ended the session while the close waited leaves it now.
        m_unansweredOnClose << unanswered.endings();
        AppUtil::logoutIfEnded();
        co_return false;
    }
    QStringList lines;
    if (ended)
        lines << *ended << AppUtil::lostWithThePages(*this);
    // The close waited for them as long as their server may answer, and no answer came: each may
    // have been done, which nothing else says (a toast of the time-out goes with the window).
    const QList<PendingWrites::Ending> unansweredEndings = std::exchange(m_unansweredOnClose, {}) + unanswered.endings();
    for (const PendingWrites::Ending &e : unansweredEndings)
        lines << e.notKnownLine(false, QStringLiteral("重新打开程序后"));
    // What is still not known as the window goes (the user stopped waiting, or a write went out
    // while the pages were asked) and what became known that its holder did not say yet: said in
    // the last words, where to find it once the program is open again, and by nobody after them,
    // so that no word promised is dropped and none is said twice.
    const QList<PendingWrites::Ending> onItsWay = PendingWrites::instance().onItsWay();
    for (const PendingWrites::Ending &e : onItsWay)
        lines << e.notKnownLine(true, QStringLiteral("重新打开程序后"));
    for (const PendingWrites::Ending &e : PendingWrites::instance().unsaidEndings())
        lines << knownLine(e);
    PendingWrites::instance().namedByTheClose();
    // (The program then ends without waiting for them again.)
    if (waited == WritesWaited::Stopped || !onItsWay.isEmpty())
        m_closedWithoutWaiting = true;
    if (lines.isEmpty())
        co_return true;
    QCoro::Task<bool> telling = DialogUtil::showTextDialog(lines.join(QLatin1Char('\n')));
    co_await std::move(telling);
    co_return bool(self);
}

QStringList MyApp::pagesSay(const std::function<QString(const Page *)> &say) const
{
    QStringList work;
    const auto add = [&work, &say](const Page *page) {
        const QString text = say(page);
        if (!text.isEmpty())
            work << text;
    };
    for (const Entry &entry : m_stack) {
        if (!entry.page)
            continue;
        add(entry.page);
        for (const Page *held : entry.page->findChildren<Page *>())
            add(held);
    }
    return work;
}

QStringList MyApp::unsavedWork() const
{
    return pagesSay([](const Page *page) { return page->unsavedWork(); });
}

QStringList MyApp::savedWork() const
{
    return pagesSay([](const Page *page) { return page->savedWork(); });
}

void MyApp::bringQuestionToFront()
{
    raise();
    activateWindow();
    for (QDialog *dialog : findChildren<QDialog *>()) {
        if (dialog->isVisible()) {
            dialog->raise();
            dialog->activateWindow();
            return;
        }
    }
    DialogSheet *newest = nullptr;
    for (QObject *child : children())
        if (auto *sheet = qobject_cast<DialogSheet *>(child); sheet && sheet->isVisible())
            newest = sheet;
    if (newest)
        newest->bringToFront();
}

QFont MyApp::systemFont()
{
    auto &slot = systemFontSlot();
    if (!slot)
        slot = QApplication::font();
    return *slot;
}

void MyApp::setSystemFont(const QFont &font) { systemFontSlot() = font; }

double MyApp::systemTextScale()
{
    const QFont f = systemFont();
    if (f.pointSizeF() > 0)
        return f.pointSizeF() / basePointSize;
    if (f.pixelSize() > 0)
        return f.pixelSize() / (basePointSize * 96.0 / 72.0);
    return 1.0;
}

void MyApp::applyTextScale()
{
    QFont f = systemFont();
    const double scale = m_useSystemFontScale ? ThemeUtil::textScaleFactor(systemTextScale()) : 1.0;
    f.setPointSizeF(basePointSize * scale);
    if (QApplication::font() == f)
        return;
    QApplication::setFont(f);
    // Qt gives a new application font only to widgets made afterwards; the open ones take it
    // when their font is set back to "inherit everything". A font a widget set itself stays.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->testAttribute(Qt::WA_SetFont))
            top->setFont(QFont());
        for (QWidget *w : top->findChildren<QWidget *>())
            if (!w->testAttribute(Qt::WA_SetFont))
                w->setFont(QFont());
    }
}

void MyApp::rebuild()
{
    m_useSystemFontScale = OptionUtil::getUseSystemFontScale();
    applyTextScale();
    update();
}
