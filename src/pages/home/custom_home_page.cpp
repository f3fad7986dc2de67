/*
 * Loads the user's cards and apps from the server and draws them as one scrolling page. A load
 * fills m_cards and m_apps; rebuild() then makes the whole body from these lists and from
 * m_loading and m_loaded, which choose between the loading text, the error line and the content.
 * The constructor starts the first load, F5 and a tap on the error line read both lists, and a
 * change event reads just the one it names. A failed load leaves the lists as they were.
 */
#include "pages/home/custom_home_page.h"

#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/event_bus_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/cards/card_widget.h"
#include "widgets/views/app_grid.h"
#include "widgets/wrap_layout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *barButton(const QString &text, const QString &route, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(text);
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, b, [route] {
        // The route goes in as a parameter because a coroutine copies its parameters into its own
        // frame, while a capture stays in the lambda object and would be lost if the button went
        // during the push.
        if (Navigator::instance())
            [](QString r) -> QCoro::Task<void> { co_await ownerless(Navigator::instance()->push(r, Row::object())); }(route);
    });
    return b;
}

} // namespace

CustomHomePage::CustomHomePage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("CustomHomePage"));
    appBar()->setBackVisible(false);
    appBar()->addActionWidget(barButton(QStringLiteral("卡片"), QStringLiteral("/all_app_card"), appBar()));
    auto *search = new QLineEdit(appBar());
    search->setObjectName(QStringLiteral("homeSearch"));
    search->setPlaceholderText(QStringLiteral("搜索功能应用"));
    search->setReadOnly(true);
    search->installEventFilter(this);
    appBar()->addActionWidget(search);
    appBar()->addActionWidget(barButton(QStringLiteral("应用"), QStringLiteral("/all_app"), appBar()));

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    bodyLayout()->addWidget(m_scroll);
    EventBusUtil::getInstance()->listen(this, [this](const DataChangedEvent &e) {
        if (e.name == QLatin1String("home_app_changed"))
            reloadApps();
        else if (e.name == QLatin1String("home_app_card_changed"))
            reloadCards();
    });
    // m_loading is still true, so this draws the loading text; firstLoad then runs to its first
    // wait and gives control back.
    rebuild();
    firstLoad();
}

QCoro::Task<QList<AppItem>> CustomHomePage::getAppItems(std::optional<CancelToken> token)
{
    ApiPostArgs args;
    args.cancelToken = std::move(token);
    const Row reply = co_await ownerless(HttpUtil::apiClientPost(QStringLiteral("home_app.list"), std::move(args)));
    const Row list = reply.is_array() ? reply : Row::array();
    QList<AppItem> items = AppItem::listFromJson(AppUtil::checkAppIds(list));
    // Added after the id check, so this tile is there even when the check leaves no app.
    items.push_back(AppItem::moreAppItem());
    co_return items;
}

QCoro::Task<QList<AppItem>> CustomHomePage::getAppCardItems(std::optional<CancelToken> token)
{
    ApiPostArgs args;
    args.cancelToken = std::move(token);
    const Row reply = co_await ownerless(HttpUtil::apiClientPost(QStringLiteral("home_app_card.list"), std::move(args)));
    const Row list = reply.is_array() ? reply : Row::array();
    co_return AppItem::listFromJson(AppUtil::checkCardIds(list));
}

QCoro::Task<void> CustomHomePage::reloadData()
{
    co_await life(reloadData(life));
}

QCoro::Task<void> CustomHomePage::reloadData(PageLife life)
{
    // Both requests run at once; either failing fails the whole load and replaces nothing.
    auto cardsTask = getAppCardItems(life.token());
    auto appsTask = getAppItems(life.token());
    // Results stay in locals until both are in. No wait lies between the assignments below, so
    // m_cards and m_apps come from the same load.
    QList<AppItem> cards = co_await life(std::move(cardsTask));
    QList<AppItem> apps = co_await life(std::move(appsTask));
    m_cards = std::move(cards);
    m_apps = std::move(apps);
    // Nothing sets this back to false, so once content was loaded a later failure does not bring
    // the error line back.
    m_loaded = true;
}

QCoro::Task<void> CustomHomePage::firstLoad()
{
    QPointer<CustomHomePage> self(this);
    QString failure;
    try {
        co_await life(reloadData());
    } catch (...) {
        // Must come first: when the page is gone this throws again, and the code below, which uses
        // its members, is not reached.
        life.rethrowIfGone();
        failure = MessageUtil::errorString(std::current_exception());
    }
    if (!self)
        co_return;
    // Cleared before rebuild(), which would else draw the loading text again. The label is made in
    // that rebuild, and only when m_loaded is false, so its text is set last.
    m_loading = false;
    rebuild();
    if (!failure.isEmpty() && m_error)
        m_error->setText(failure + QStringLiteral(" 点击重试"));
}

QCoro::Task<void> CustomHomePage::reload(bool throwError)
{
    QPointer<CustomHomePage> self(this);
    if (co_await life(Util::tryReload(this, reloadData(), throwError)) && self)
        rebuild();
}

QCoro::Task<void> CustomHomePage::readShown(PageLife life)
{
    co_await life(reloadData(life));
    rebuild();
}

QCoro::Task<void> CustomHomePage::readAgain()
{
    // The read works through the life it is handed, so stopping the wait ends the requests too.
    // After a successful read rebuild() has already run and m_error is null.
    auto read = [this](const PageLife &through) { return readShown(through); };
    QCoro::Task<std::optional<QString>> reading = Util::readOrSayWhatWasNot(life, "正在读取首页…", std::move(read));
    // What the line showed stays (nothing was read), now saying why.
    if (const std::optional<QString> notRead = co_await life(std::move(reading)); notRead && m_error)
        m_error->setText(*notRead + QStringLiteral(" 点击重试"));
}

QCoro::Task<void> CustomHomePage::reloadApps()
{
    try {
        QList<AppItem> apps = co_await life(getAppItems(life.token()));
        m_apps = std::move(apps);
        rebuild();
    } catch (...) {
        life.rethrowIfGone();
        // an event's reload that fails changes nothing
    }
}

QCoro::Task<void> CustomHomePage::reloadCards()
{
    try {
        QList<AppItem> cards = co_await life(getAppCardItems(life.token()));
        m_cards = std::move(cards);
        rebuild();
    } catch (...) {
        life.rethrowIfGone();
    }
}

void CustomHomePage::rebuild()
{
    // Both point into the old content, which setWidget() at the end deletes.
    m_error = nullptr;
    m_cardBoxes.clear();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("homeContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(10, 10, 10, 20);
    col->setSpacing(10);
    if (m_loading) {
        auto *l = new QLabel(QStringLiteral("载入中..."), content);
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l, 1);
    } else if (!m_loaded) {
        m_error = new QLabel(content);
        m_error->setObjectName(QStringLiteral("homeError"));
        m_error->setAlignment(Qt::AlignCenter);
        m_error->setWordWrap(true);
        m_error->installEventFilter(this);
        col->addWidget(m_error, 1);
    } else {
        const int w = width();
        m_builtFor = sizeClassFor(w);
        const int perRow = m_builtFor == SizeClass::Desktop ? 3 : m_builtFor == SizeClass::Tablet ? 2 : 1;
        if (perRow == 1) {
            for (const AppItem &card : m_cards) {
                QWidget *box = cardWidget(card.id, false, std::nullopt, content);
                m_cardBoxes.push_back(box);
                col->addWidget(box);
            }
        } else {
            auto *flow = new QWidget(content);
            auto *wrap = new WrapLayout(flow, 0, 0);
            // The 20 is the layout's left and right margin of 10 each. With w = 1020 and three in
            // a row a box gets 1000 / 3 = 333; three take 999, so rounding down keeps them within
            // the row.
            const int boxWidth = (w - 20) / perRow;
            for (const AppItem &card : m_cards) {
                QWidget *box = cardWidget(card.id, false, 250, flow);
                // A box of zero width and height keeps that size, so it takes no room in the row,
                // yet it is still listed in m_cardBoxes.
                if (box->height() > 0 || box->width() > 0)
                    box->setFixedWidth(boxWidth);
                m_cardBoxes.push_back(box);
                wrap->addWidget(box);
            }
            col->addWidget(flow);
        }
        AppItemsGridOptions options;
        options.crossAxisCount = m_builtFor == SizeClass::Desktop ? 6 : m_builtFor == SizeClass::Tablet ? 5 : 3;
        col->addWidget(WidgetUtil::appItemsGridViewCard(m_apps, ThemeUtil::currentThemeColorScheme().secondary, options, content));
        col->addStretch(1);
    }
    m_scroll->setWidget(content);
}

void CustomHomePage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // Rebuilding makes every card load again, so it is done only when the size class, and with it
    // the column counts, changes. Before the first load nothing drawn depends on the width.
    if (m_loaded && sizeClassFor(width()) != m_builtFor)
        rebuild();
}

void CustomHomePage::keyPressEvent(QKeyEvent *event)
{
    // F5: the desktop form of pulling the list down.
    if (event->key() == Qt::Key_F5) {
        reload();
        return;
    }
    Page::keyPressEvent(event);
}

bool CustomHomePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_error) {
            readAgain();
            return true;
        }
        // The search field is not kept in a member, so it is known by its object name.
        if (watched->objectName() == QLatin1String("homeSearch")) {
            MessageUtil::showToast(QStringLiteral("还未开放此功能"));
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}
