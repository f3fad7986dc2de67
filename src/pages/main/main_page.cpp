/*
 * Builds the main screen: a stack of lazily built tab pages above a bottom bar that paints itself.
 * A pressed button leaves the bar as an entry index and goes through MainPage::tap to the
 * controller. The controller answers with two signals, one moving the bar's highlight and the
 * other bringing a tab page forward. Entries and pages are numbered separately, since the new-bill
 * entry has no tab page, so an index of one kind must be mapped before it is used as the other.
 */
#include "pages/main/main_page.h"

#include "pages/routes/route_table.h"
#include "utils/theme/icon_util.h"
#include "utils/messages/message_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/tab_host.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- bottom bar

namespace {

// Every entry's icon sits in a box of one size, so the labels line up under the larger
// new-bill icon.
constexpr int kIconBox = 30;

// The glyph is centred in the box: size 24 gives an offset of (30 - 24) / 2 = 3, size 30 gives 0.
// The pixmap is allocated in device pixels, 60 by 60 at a ratio of 2.
QIcon barIcon(const QString &ligature, const QColor &color, int size)
{
    const qreal dpr = qApp->devicePixelRatio();
    QPixmap box(QSize(kIconBox, kIconBox) * dpr);
    // Set before the painter opens, so that the offsets below count in logical pixels.
    box.setDevicePixelRatio(dpr);
    // A new QPixmap holds undefined pixels until it is filled.
    box.fill(Qt::transparent);
    QPainter p(&box);
    const int offset = (kIconBox - size) / 2;
    p.drawPixmap(offset, offset, IconUtil::glyphPixmap(ligature, color, size, dpr));
    p.end();
    return QIcon(box);
}

} // namespace

// Button i belongs to item i; restyle relies on the two lists staying parallel. Icons and colours
// are set only there, hence the call at the end.
MainBottomBar::MainBottomBar(const QList<MainNavItem> &items, QWidget *parent) : QWidget(parent), m_items(items)
{
    setObjectName(QStringLiteral("mainBottomBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(0);
    for (int i = 0; i < m_items.size(); ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("mainNav%1").arg(i));
        b->setText(m_items.at(i).label);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setIconSize(QSize(kIconBox, kIconBox));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        b->setMinimumHeight(52);
        // A click takes the keyboard focus too: an entry reached by Tab before (from the sign-in,
        // 首页) keeps no focus look beside the entry chosen by the mouse.
        b->setFocusPolicy(Qt::StrongFocus);
        // The press only reports the index. The highlight waits for setCurrentIndex, so an entry
        // that opens no tab need not take it.
        connect(b, &QToolButton::clicked, this, [this, i] { Q_EMIT tapped(i); });
        row->addWidget(b);
        m_buttons.append(b);
    }
    restyle();
}

void MainBottomBar::setCurrentIndex(int index)
{
    if (m_current == index)
        return;
    m_current = index;
    restyle();
}

void MainBottomBar::setAddBillIndex(int index)
{
    m_addBillIndex = index;
    restyle();
}

// The colour is drawn into the icon pixmaps, so a new selection or theme means making them again.
void MainBottomBar::restyle()
{
    const auto &scheme = ThemeUtil::currentThemeColorScheme();
    const QColor selected = scheme.primary;
    const QColor normal = scheme.onSurfaceVariant;
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton *b = m_buttons.at(i);
        // The new-bill entry is always drawn in the primary colour; it is never "selected".
        const bool addBill = i == m_addBillIndex;
        const QColor c = (addBill || i == m_current) ? selected : normal;
        b->setIcon(barIcon(m_items.at(i).icon, c, addBill ? 30 : 24));
        QFont f = b->font();
        f.setPixelSize(12);
        // If the new-bill entry were also the current one, it would keep the primary colour but
        // get normal weight and selected = false.
        f.setWeight(i == m_current && !addBill ? QFont::DemiBold : QFont::Normal);
        b->setFont(f);
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, c);
        b->setPalette(pal);
        b->setProperty("selected", i == m_current && !addBill);
    }
}

void MainBottomBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The palettes restyle sets are the buttons' own, so their change events do not come back here
    // and cause a loop.
    if (event->type() == QEvent::PaletteChange && !m_buttons.isEmpty())
        restyle();
}

void MainBottomBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto &scheme = ThemeUtil::currentThemeColorScheme();
    p.fillRect(rect(), scheme.surface);
    QColor line = scheme.outline;
    line.setAlphaF(0.25);
    p.setPen(line);
    p.drawLine(rect().topLeft(), rect().topRight());
}

// ---------------------------------------------------------------- placeholder tab

TabPlaceholderPage::TabPlaceholderPage(const QString &title, QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("tabPlaceholderPage"));
    setTitle(title);
    bodyLayout()->addStretch(1);
}

// ---------------------------------------------------------------- main page

const QStringList &MainPage::tabRoutes()
{
    // The position in this list is the page index used by showPage and tabPage, so it needs an
    // entry for every index below pageCount.
    static const QStringList routes{QStringLiteral("/client_main_home"), QStringLiteral("/client_main_goods"),
                                    QStringLiteral("/client_main_report"), QStringLiteral("/client_main_my")};
    return routes;
}

MainPage::MainPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("mainPage"));
    appBar()->hide();
    m_controller = new MainController(this);
    m_stack = new TabHost(this);
    m_stack->setObjectName(QStringLiteral("mainPages"));
    // Tab pages are built when first shown and then kept with their state while hidden.
    for (int i = 0; i < MainController::pageCount; ++i) {
        const QString route = tabRoutes().at(i);
        m_stack->addLazyTab(
            [route, i]() -> Page * {
                // Runs when the tab is built, after the loop has ended, which is why route and i
                // are captured by value. The label is found by mapping the page index to its
                // entry.
                const QString label = MainController::navigationItems().at(MainController::indexForPage(i)).label;
                if (Page *p = routes::getPageWidget(route)) {
                    // A tab whose screen names itself nowhere (the server-described 统计) is
                    // titled by its tab, as the others are.
                    if (p->title().isEmpty())
                        p->setTitle(label);
                    return p;
                }
                return new TabPlaceholderPage(label);
            },
            route);
    }
    bodyLayout()->addWidget(m_stack, 1);
    m_bar = new MainBottomBar(MainController::navigationItems(), this);
    bodyLayout()->addWidget(m_bar);

    // The returned task is dropped here, so nobody could receive an exception from it; tap catches
    // its failures itself.
    connect(m_bar, &MainBottomBar::tapped, this, [this](int i) { tap(i); });
    connect(m_controller, &MainController::currentIndexChanged, m_bar, &MainBottomBar::setCurrentIndex);
    connect(m_controller, &MainController::pageRequested, this, &MainPage::showPage);
    showPage(0);
}

void MainPage::showPage(int page)
{
    // A page index out of range is ignored and the shown tab stays.
    if (page >= 0 && page < MainController::pageCount)
        m_stack->showTab(page);
}

Page *MainPage::currentTabPage() const { return m_stack->currentPage(); }

Page *MainPage::tabPage(int page) const { return m_stack->page(page); }

QWidget *MainPage::restingFocus() const
{
    Page *tab = currentTabPage();
    // A tab page without this property yields an invalid QVariant, which converts to nullptr.
    return tab ? tab->property("restingFocus").value<QWidget *>() : nullptr;
}

QCoro::Task<void> MainPage::tap(int index)
{
    try {
        co_await life(m_controller->selectIndex(index));
    } catch (...) {
        // Comes before the message: when it throws, nothing is shown.
        life.rethrowIfGone();
        MessageUtil::showErrorMessage(std::current_exception());
    }
}

void MainPage::onReady() { m_controller->onReady(); }

void MainPage::onClose()
{
    m_stack->closeAll();
    m_controller->onClose();
}

// Closing asks the tab pages, while onWillPop below asks the controller.
QCoro::Task<bool> MainPage::onWillClose() { co_return co_await life(m_stack->mayClose()); }

QCoro::Task<bool> MainPage::onWillPop() { co_return co_await life(m_controller->onWillPop()); }
