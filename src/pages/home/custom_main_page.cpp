/*
 * Draws the main screen from an interface description and redraws it whenever that is read again.
 * onReady starts firstLoad, which goes through reloadUI to turn the account binding into m_ui, and
 * rebuild then shows one of three states: loading, a message, or the tabs. rebuild replaces the
 * whole content widget, so pointers into it hold only until the next call. A tap on the message
 * comes back through eventFilter and starts another read, while taps on the bar go through
 * selectIndex.
 */
#include "pages/home/custom_main_page.h"

#include "pages/main/main_page.h"
#include "pages/routes/route_table.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "widgets/tab_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

// m_loading starts true, so this first rebuild draws the loading label; nothing is read until
// onReady.
CustomMainPage::CustomMainPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("CustomMainPage"));
    appBar()->hide();
    rebuild();
}

void CustomMainPage::onReady()
{
    ClientConfig::initConfig();
    firstLoad();
}

QCoro::Task<void> CustomMainPage::reloadUI()
{
    co_await life(reloadUI(life));
}

QCoro::Task<void> CustomMainPage::reloadUI(PageLife life)
{
    // The binding is looked at only after this await, so what counts is what AppUtil holds once
    // the user info has arrived.
    const std::optional<Row> user = co_await life(AppUtil::getClientUserInfo());
    const Row bind = AppUtil::accountBindInfo.value_or(Row::object());
    // A binding that is missing, is no object or lacks the key gives an empty object, so the
    // parser below runs in every case.
    const Row desc = bind.is_object() && bind.contains("custom_mobile_ui") ? bind["custom_mobile_ui"] : Row::object();
    CustomMainUi ui = readCustomMainUi(desc, user ? rowText(*user, "custom_ui_id") : QString());
    // Without keyed, the shared app and card ids keep the values they had. They are copied out
    // before ui is moved into m_ui.
    if (ui.keyed) {
        AppUtil::appIds = ui.appIds;
        AppUtil::cardIds = ui.cardIds;
    }
    m_ui = std::move(ui);
    // Loaded means that a description was read, even one without tabs; rebuild uses this to tell
    // an empty interface from a failed read. The index goes back to 0 because the new list may be
    // shorter than the old one. m_loading is left alone, so during the first load this rebuild
    // still draws the loading label and the one in firstLoad brings the tabs.
    m_loaded = true;
    m_current = 0;
    rebuild();
}

QCoro::Task<void> CustomMainPage::firstLoad()
{
    // The page can be deleted during the await, so self is tested before a member is touched
    // again.
    QPointer<CustomMainPage> self(this);
    QString failure;
    try {
        co_await life(reloadUI());
    } catch (...) {
        // An exception caused by the end of the page leaves the coroutine here; what remains is a
        // real failure, kept as text for the message.
        life.rethrowIfGone();
        failure = MessageUtil::errorString(std::current_exception());
    }
    if (!self)
        co_return;
    // Must be cleared before rebuild, which tests it first and would otherwise draw the loading
    // label again.
    m_loading = false;
    m_failure = failure;
    rebuild();
}

QCoro::Task<void> CustomMainPage::reload(bool throwError)
{
    QPointer<CustomMainPage> self(this);
    // Only a successful reload clears the stored failure; after a failed one the words on screen
    // stay as they were.
    if (co_await life(Util::tryReload(this, reloadUI(), throwError)) && self) {
        m_failure.clear();
        rebuild();
    }
}

QWidget *CustomMainPage::tabPage(int index) const
{
    // The entries are guarded pointers, so a page deleted elsewhere reads as null, just as an
    // index out of range does.
    return index >= 0 && index < m_pages.size() ? m_pages[index].data() : nullptr;
}

int CustomMainPage::shownPage() const
{
    return m_stack ? m_stack->currentIndex() : -1;
}

// The order of the teardown matters: the tabs are closed, then the awaits inside are ended, and
// only then is the content taken out of the page. deleteLater keeps the old widgets until control
// is back in the event loop, so a rebuild set off by an event of one of them does not destroy it
// in the middle of that event.
void CustomMainPage::rebuild()
{
    // The tab pages of the last build go with it: the started ones are closed first.
    if (m_stack)
        m_stack->closeAll();
    if (m_content) {
        // What the last build's pages and cards still await ends here, while they are whole: once
        // out of the page, the window's ending of its lives no longer reaches them.
        PageLife::endLivesWithin(m_content);
        bodyLayout()->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // These pointed into the old content. Null also carries meaning: m_stack is set only while
    // tabs are shown, m_error only while the message is.
    m_stack = nullptr;
    m_bar = nullptr;
    m_error = nullptr;
    m_pages.clear();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("customMainContent"));
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    bodyLayout()->addWidget(m_content);
    const int n = int(m_ui.navItems.size());
    if (m_loading) {
        auto *l = new QLabel(QStringLiteral("载入中..."), m_content);
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l);
        return;
    }
    // Two cases share this branch: a read that never succeeded shows its failure text alone, while
    // a description with no tabs shows the request to have one configured, plus the two buttons.
    if (!m_loaded || n == 0) {
        m_error = new QLabel(m_loaded ? QStringLiteral("请联系系统管理员在员工详情里为你配置应用界面，点击重试") : m_failure, m_content);
        m_error->setObjectName(QStringLiteral("customMainMessage"));
        m_error->setAlignment(Qt::AlignCenter);
        m_error->setWordWrap(true);
        col->addStretch(1);
        col->addWidget(m_error);
        if (m_loaded) {
            auto *row = new QHBoxLayout;
            row->addStretch(1);
            auto *relogin = new QToolButton(m_content);
            relogin->setText(QStringLiteral("重新登录系统"));
            relogin->setObjectName(QStringLiteral("relogin"));
            connect(relogin, &QToolButton::clicked, this, [] { AppUtil::logout(); });
            auto *accounts = new QToolButton(m_content);
            accounts->setText(QStringLiteral("进入帐套管理"));
            accounts->setObjectName(QStringLiteral("toAccounts"));
            connect(accounts, &QToolButton::clicked, this, [] {
                if (Navigator::instance())
                    Navigator::instance()->replaceAll(QStringLiteral("/account_bind_list"));
            });
            row->addWidget(relogin);
            row->addSpacing(10);
            row->addWidget(accounts);
            row->addStretch(1);
            col->addSpacing(10);
            col->addLayout(row);
        }
        col->addStretch(1);
        // A tap on the words arrives at the label and one beside them at the content, so both are
        // watched. The buttons are not, and keep their own clicks.
        m_content->installEventFilter(this);
        m_error->installEventFilter(this);
        return;
    }
    m_stack = new TabHost(m_content);
    for (const CustomMainNavItem &item : m_ui.navItems) {
        const Row args = item.args.is_object() ? item.args : Row::object();
        Page *page = routes::getPageWidget(item.page, item.args.is_object() ? std::optional<Row>(item.args) : std::nullopt);
        m_stack->addTab(page, normalizeRouteName(item.page), args);
        // When the route table gives no page, the widget the host holds in last place is recorded
        // instead, so index i in m_pages still belongs to navItems[i].
        m_pages.push_back(page ? static_cast<QWidget *>(page) : m_stack->widget(m_stack->count() - 1));
    }
    col->addWidget(m_stack, 1);
    if (n >= 2) {
        QList<MainNavItem> items;
        for (const CustomMainNavItem &item : m_ui.navItems)
            items.push_back({item.icon.isEmpty() ? QStringLiteral("list") : item.icon, item.name});
        m_bar = new MainBottomBar(items, m_content);
        m_bar->setAddBillIndex(-1);
        m_bar->setCurrentIndex(m_current);
        connect(m_bar, &MainBottomBar::tapped, this, [this](int i) { selectIndex(i); });
        col->addWidget(m_bar);
    }
    m_stack->showTab(m_current);
}

// A tap on the to-page tab leaves m_current and the bar alone: with three tabs, toPageIndex 1 and
// tab 0 shown, tapping 1 opens its page on top and tab 0 is still current afterwards. Outside the
// tab state, or with an index out of range, nothing happens.
QCoro::Task<void> CustomMainPage::selectIndex(int index, QString from)
{
    const int n = int(m_ui.navItems.size());
    if (!m_stack || index < 0 || index >= n)
        co_return;
    const bool swipe = from == QLatin1String("PageView");
    if (swipe) {
        // A swipe may land on another index than the one it reached. Without a target the current
        // tab is shown again, which undoes the swipe.
        const auto target = resolveSwipe(m_current, index, m_ui.toPageIndex, n);
        if (!target) {
            m_stack->showTab(m_current);
            co_return;
        }
        index = *target;
    } else if (index == m_ui.toPageIndex) {
        const CustomMainNavItem item = m_ui.navItems[index];
        // The tab the server names opens its page over the screen, where this program has it.
        if (item.use_add_bill_page_id)
            co_await life(openAddBillPage());
        else
            pushServerNamedRoute(item.page, Row::object());
        co_return;
    }
    m_current = index;
    m_stack->showTab(index);
    if (m_bar)
        m_bar->setCurrentIndex(index);
}

QCoro::Task<void> CustomMainPage::openAddBillPage()
{
    QCoro::Task<void> opening = RootPage::openAddBill(life, this);
    co_await life(std::move(opening));
}

QCoro::Task<void> CustomMainPage::readAgain()
{
    // The read runs through the life handed in by the wait, not the page's own, so stopping the
    // wait ends the read too.
    auto read = [this](const PageLife &through) { return reloadUI(through); };
    QCoro::Task<std::optional<QString>> reading = Util::readOrSayWhatWasNot(life, "正在读取首页…", std::move(read));
    const std::optional<QString> notRead = co_await life(std::move(reading));
    // What the message showed stays (nothing was read), now saying why.
    if (!notRead)
        m_failure.clear();
    else if (m_error)
        m_error->setText(*notRead + QStringLiteral("，点击重试"));
}

QCoro::Task<bool> CustomMainPage::onWillPop()
{
    co_return m_exitPress.press();
}

bool CustomMainPage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_content || watched == m_error) && event->type() == QEvent::MouseButtonRelease) {
        // A tap outside the two buttons retries.
        const bool failedLoad = !m_loaded;
        // The lambda captures nothing and takes its values as parameters: parameters are copied
        // into the coroutine's frame, whereas captures would vanish with the temporary lambda at
        // the first suspension.
        [](QPointer<CustomMainPage> self, bool failedLoad) -> QCoro::Task<void> {
            if (!self)
                co_return;
            // A copy, so that it can still be awaited through after the page itself is gone.
            const PageLife life = self->life;
            if (failedLoad)
                co_await life(self->reload(false));
            else
                co_await life(self->readAgain());
        }(this, failedLoad);
        // Consuming the release keeps it from travelling on from the label to the content, where
        // the same tap would start a second retry.
        return true;
    }
    return Page::eventFilter(watched, event);
}

// The tabs decide whether the screen may close; without tabs there is nobody to ask, and it may.
QCoro::Task<bool> CustomMainPage::onWillClose()
{
    if (!m_stack)
        co_return true;
    co_return co_await life(m_stack->mayClose());
}

void CustomMainPage::onClose()
{
    if (m_stack)
        m_stack->closeAll();
}
