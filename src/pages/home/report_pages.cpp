#include "pages/home/report_pages.h"

#include "pages/client/report/goods/goods_report_pages.h"

#include "pages/main/main_page.h"
#include "pages/no_found_page.h"
#include "pages/routes/route_table.h"
#include "utils/cards/card_registry.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/image/image_cache.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/printer/printer_util.h"
#include "utils/session/event_bus_util.h"
#include "utils/session/option_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/cards/card_widget.h"
#include "widgets/cards/dashboard_cards.h"
#include "widgets/tab_host.h"
#include "widgets/views/app_grid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The report home's own sales settings: four periods, no help text, no shop mode or app id.
Rows reportSalesSettings()
{
    const char *titles[] = {"今天零售业绩", "本周零售业绩", "本月零售业绩", "本年零售业绩"};
    const char *dates[] = {"today", "week", "month", "year"};
    Rows out;
    for (int i = 0; i < 4; ++i) {
        Row s = Row::object();
        s["title"] = titles[i];
        s["queryApi"] = "rpt_sales_analyse.get";
        Row params = Row::object();
        params["date_type"] = dates[i];
        if (i > 0)
            params["sum_type"] = "sum";
        s["queryParams"] = params;
        Row args = Row::object();
        args["date_type"] = dates[i];
        s["onTap"] = cardTap(QStringLiteral("/client_rpt_shop_sales_analyse_page"), args);
        out.push_back(s);
    }
    return out;
}

Row trendSettings(const char *title, const char *api, const char *yField)
{
    Row s = Row::object();
    s["title"] = title;
    s["queryApi"] = api;
    s["queryParams"] = Row::parse(R"({"date_type": "7days"})");
    s["xField"] = "name";
    s["yField"] = yField;
    return s; // a tap does nothing
}

} // namespace

// ---- HomeAppsPage ----

HomeAppsPage::HomeAppsPage(bool retryOnTap, QWidget *parent) : Page(parent), m_retryOnTap(retryOnTap)
{
    appBar()->setBackVisible(false);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    bodyLayout()->addWidget(m_scroll);
}

void HomeAppsPage::start()
{
    EventBusUtil::getInstance()->listen(this, [this](const DataChangedEvent &e) {
        if (e.name != QLatin1String("home_app_changed"))
            return;
        [](QPointer<HomeAppsPage> self) -> QCoro::Task<void> {
            const PageLife life = self->life;
            try {
                QList<AppItem> apps = co_await life(getAppItems(life.token()));
                self->m_apps = std::move(apps);
                self->rebuild();
            } catch (...) {
                life.rethrowIfGone();
            }
        }(this);
    });
    rebuild();
    [](QPointer<HomeAppsPage> self) -> QCoro::Task<void> {
        const PageLife life = self->life;
        QString failure;
        try {
            co_await life(self->reloadData());
        } catch (...) {
            life.rethrowIfGone();
            failure = MessageUtil::errorString(std::current_exception());
        }
        if (!self)
            co_return;
        self->m_loading = false;
        self->m_failure = failure;
        self->rebuild();
    }(this);
}

QCoro::Task<QList<AppItem>> HomeAppsPage::getAppItems(std::optional<CancelToken> token)
{
    ApiPostArgs args;
    args.cancelToken = std::move(token);
    const Row reply = co_await ownerless(HttpUtil::apiClientPost(QStringLiteral("home_app.list"), std::move(args)));
    if (!reply.is_array())
        throw AppError::text(QStringLiteral("数据格式错误"));
    QList<AppItem> items = AppItem::listFromJson(reply);
    items.push_back(AppItem::moreAppItem());
    co_return items;
}

QCoro::Task<void> HomeAppsPage::reloadData()
{
    QList<AppItem> apps = co_await life(getAppItems(life.token()));
    m_apps = std::move(apps);
    m_loaded = true;
}

QCoro::Task<void> HomeAppsPage::reload(bool throwError)
{
    QPointer<HomeAppsPage> self(this);
    if (co_await life(Util::tryReload(this, reloadData(), throwError)) && self)
        rebuild();
}

void HomeAppsPage::rebuild()
{
    m_error = nullptr;
    if (!m_content) {
        m_content = new QWidget;
        auto *col = new QVBoxLayout(m_content);
        col->setContentsMargins(10, 10, 10, 20);
        col->setSpacing(10);
        m_scroll->setWidget(m_content);
    }
    auto *col = static_cast<QVBoxLayout *>(m_content->layout());
    // The cards above stay (built once); the status text or the grid below is rebuilt.
    while (col->count() > 0) {
        QLayoutItem *item = col->itemAt(col->count() - 1);
        if (item->widget() && item->widget()->property("keep").toBool())
            break;
        item = col->takeAt(col->count() - 1);
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (m_loading || !m_loaded) {
        auto *l = new QLabel(m_loading ? QStringLiteral("载入中...") : m_failure, m_content);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setObjectName(QStringLiteral("homeAppsStatus"));
        col->addWidget(l, 1);
        if (!m_loading) {
            m_error = l;
            if (m_retryOnTap)
                l->installEventFilter(this);
        }
        return;
    }
    if (col->count() == 0)
        addTop(col);
    AppItemsGridOptions options;
    options.crossAxisCount = 3;
    options.flatShape = flatGrid();
    if (flatGrid())
        options.elevation = 0;
    col->addWidget(WidgetUtil::appItemsGridViewCard(m_apps, ThemeUtil::currentThemeColorScheme().secondary, options, m_content));
    col->addStretch(1);
}

void HomeAppsPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) { // the desktop form of pulling the list down
        reload();
        return;
    }
    Page::keyPressEvent(event);
}

bool HomeAppsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_error && event->type() == QEvent::MouseButtonRelease) {
        reload();
        return true;
    }
    return Page::eventFilter(watched, event);
}

MyAppPage::MyAppPage(QWidget *parent) : HomeAppsPage(false, parent)
{
    setObjectName(QStringLiteral("MyAppPage"));
    setTitle(QStringLiteral("我的应用"));
    start();
}

// ---- ReportHomePage ----

ReportHomePage::ReportHomePage(QWidget *parent) : HomeAppsPage(true, parent)
{
    setObjectName(QStringLiteral("ReportHomePage"));
    setTitle(QStringLiteral("首页"));
    start();
}

void ReportHomePage::addTop(QVBoxLayout *col)
{
    const Rows sales = reportSalesSettings();
    const Rows trends = {trendSettings("近七天销售额", "rpt_sales_trend.get", "amount"),
                         trendSettings("近七天零售折扣", "rpt_sales_discount_trend.get", "discount")};
    auto box = [&](CardCarousel *carousel, int height) {
        carousel->setFixedHeight(height);
        carousel->setProperty("keep", true);
        col->addWidget(carousel);
    };
    m_sales = new CardCarousel(int(sales.size()), [sales](int i, QWidget *p) {
        return static_cast<QWidget *>(SalesDataCard::fromJson(sales[size_t(i)], 230, p));
    }, m_content);
    box(m_sales, 230);
    m_salesTrend = new CardCarousel(1, [s = trends[0]](int, QWidget *p) { return static_cast<QWidget *>(LineChartCard::fromJson(s, p)); }, m_content);
    box(m_salesTrend, 210);
    m_discountTrend = new CardCarousel(1, [s = trends[1]](int, QWidget *p) { return static_cast<QWidget *>(LineChartCard::fromJson(s, p)); }, m_content);
    box(m_discountTrend, 210);
}

QList<DataCardBase *> ReportHomePage::cards() const
{
    QList<DataCardBase *> out;
    for (CardCarousel *c : {m_sales.data(), m_salesTrend.data(), m_discountTrend.data()}) {
        if (!c)
            continue;
        for (int i = 0; i < c->count(); ++i)
            if (auto *card = qobject_cast<DataCardBase *>(c->page(i)))
                out.push_back(card);
    }
    return out;
}

QCoro::Task<void> ReportHomePage::reloadData()
{
    // The same card instances fetch again; the page does not wait for them.
    for (DataCardBase *card : cards())
        card->reloadData();
    co_await life(HomeAppsPage::reloadData());
}

// ---- ReportMainPage ----

ReportMainPage::ReportMainPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("ReportMainPage"));
    appBar()->hide();
    m_stack = new TabHost(this);
    auto page = [](const QString &route) -> Page * {
        if (Page *p = routes::getPageWidget(route))
            return p;
        return new NoFoundPage();
    };
    m_stack->addTab(new ReportHomePage(), QStringLiteral("/client_report_main_home"));
    // The goods tab keeps its rows, search and filter while other tabs show.
    m_stack->addTab(new RptGoodsListPage(true), QStringLiteral("/client_rpt_goods_list_page"));
    m_stack->addTab(new MyAppPage(), QString());
    m_stack->addTab(page(QStringLiteral("/client_main_my")), QStringLiteral("/client_main_my"));
    bodyLayout()->addWidget(m_stack, 1);
    const QList<MainNavItem> items = {{QStringLiteral("home"), QStringLiteral("首页")},
                                      {QStringLiteral("shopping_bag"), QStringLiteral("货品")},
                                      {QStringLiteral("apps"), QStringLiteral("应用")},
                                      {QStringLiteral("person"), QStringLiteral("我的")}};
    m_bar = new MainBottomBar(items, this);
    m_bar->setAddBillIndex(-1);
    connect(m_bar, &MainBottomBar::tapped, this, [this](int i) { selectIndex(i); });
    bodyLayout()->addWidget(m_bar);
}

void ReportMainPage::onReady() { selectIndex(m_current); }

QWidget *ReportMainPage::tabPage(int index) const
{
    return m_stack->widget(index);
}

void ReportMainPage::selectIndex(int index)
{
    if (index < 0 || index >= m_stack->count())
        return;
    m_current = index;
    // A tab page starts when it is first shown.
    m_stack->showTab(index);
    m_bar->setCurrentIndex(index);
}

QCoro::Task<bool> ReportMainPage::onWillClose() { co_return co_await life(m_stack->mayClose()); }

QCoro::Task<bool> ReportMainPage::onWillPop()
{
    co_return m_exitPress.press();
}

void ReportMainPage::onClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_stack->closeAll();
    RootPage::disposeAtExit();
}
