/*
 * Turns a card id into a widget. describeCard gives the family, the settings of each variant and a
 * height; buildCard makes one card from one of those settings. A single variant or a preview goes
 * straight into a fixed-height box, while several go into a CardCarousel, which calls buildCard
 * through its factory when a page is first turned to. Drags, the sideways wheel and the arrow keys
 * all end in setCurrentIndex, which does the range check for them.
 */
#include "widgets/cards/card_widget.h"

#include "utils/cards/card_registry.h"
#include "widgets/cards/dashboard_cards.h"
#include "widgets/views/app_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

QWidget *buildCard(CardFamily family, const Row &settings, double height, QWidget *parent)
{
    switch (family) {
    case CardFamily::SalesData:
        return SalesDataCard::fromJson(settings, height, parent);
    case CardFamily::VipTotal:
        return VipTotalDataCard::fromJson(settings, Row::object(), parent);
    case CardFamily::GoodsClassSales:
        return GoodsClassSalesDataCard::fromJson(settings, parent);
    case CardFamily::GoodsStock:
        return GoodsStockDataCard::fromJson(settings, parent);
    case CardFamily::Trend: {
        Row s = settings;
        // A height in the settings wins; otherwise the chart gets 20 less than the height passed
        // in, so 230 gives 210.
        if (!s.contains("height"))
            s["height"] = height - 20;
        return LineChartCard::fromJson(s, parent);
    }
    case CardFamily::WholesaleTotals:
        return AnalysisCard1::fromJson(settings, parent);
    case CardFamily::None:
        break;
    }
    return nullptr;
}

} // namespace

QWidget *cardWidget(const QString &id, bool disabled, std::optional<double> height, QWidget *parent)
{
    const CardDescription described = describeCard(id, height);
    // Past this check there is at least one settings row, which the front() calls below rely on.
    if (described.family == CardFamily::None || described.settings.empty()) {
        auto *empty = new QWidget(parent);
        empty->setObjectName(QStringLiteral("emptyCard"));
        empty->setFixedSize(0, 0);
        return empty;
    }
    if (described.family == CardFamily::WholesaleTotals)
        return buildCard(described.family, described.settings.front(), 0, parent); // bare, in preview too
    const double h = described.height.value_or(230);
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("cardBox"));
    box->setFixedHeight(int(h));
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    if (disabled || described.settings.size() == 1) {
        QWidget *card = buildCard(described.family, described.settings.front(), h, box);
        // Mouse events pass the card and its children by and reach what lies beneath, so a preview
        // does not react to clicks.
        if (disabled)
            card->setAttribute(Qt::WA_TransparentForMouseEvents);
        lay->addWidget(card);
        return box;
    }
    // Copied into the factory by value: later pages are built after this function has returned and
    // its locals are gone.
    const CardFamily family = described.family;
    const Rows settings = described.settings;
    auto *carousel = new CardCarousel(int(settings.size()), [family, settings, h](int i, QWidget *p) {
        // Each page is built 16 lower than the box, which also has to hold the dots under it.
        return buildCard(family, settings[size_t(i)], h - 16, p);
    }, box);
    lay->addWidget(carousel);
    return box;
}

// ---- CardCarousel ----
// Not the shared PageCarousel: a card takes the press for its own tap, so the drag is read
// from the pages' events here.

CardCarousel::CardCarousel(int count, PageFactory factory, QWidget *parent)
    : QWidget(parent), m_count(count), m_factory(std::move(factory)), m_pages(size_t(std::max(count, 0)), nullptr)
{
    setObjectName(QStringLiteral("cardCarousel"));
    // The arrow keys reach keyPressEvent only with the focus, which this policy lets a click or
    // Tab give.
    setFocusPolicy(Qt::StrongFocus);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    m_stack = new QStackedWidget(this);
    m_dots = WidgetUtil::defaultSwiperPagination(this);
    m_dots->setObjectName(QStringLiteral("carouselDots"));
    m_dots->setCount(m_count);
    lay->addWidget(m_stack, 1);
    lay->addWidget(m_dots, 0, Qt::AlignHCenter);
    // m_index starts at -1, so index 0 counts as a change and the first page is built here. Nobody
    // can be connected yet to hear the signal for it.
    if (m_count > 0)
        setCurrentIndex(0);
}

QWidget *CardCarousel::page(int index) const
{
    return index >= 0 && index < m_count ? m_pages[size_t(index)] : nullptr;
}

void CardCarousel::setCurrentIndex(int index)
{
    // Callers pass the current index plus or minus 1 unchecked: turning past either end does
    // nothing and does not wrap round.
    if (index < 0 || index >= m_count || index == m_index)
        return;
    // A reference, so the page made below is kept in its slot and found there the next time.
    QWidget *&p = m_pages[size_t(index)];
    if (!p) {
        p = m_factory(index, m_stack);
        // A blank page fills the slot when the factory gives none, so the stack has something to
        // show and the factory is not asked again.
        if (!p)
            p = new QWidget(m_stack);
        p->installEventFilter(this);
        m_stack->addWidget(p);
    }
    m_stack->setCurrentWidget(p);
    // Set before the signal, so a slot that reads currentIndex() gets the new page.
    m_index = index;
    m_dots->setCurrent(index);
    Q_EMIT currentIndexChanged(index);
}

void CardCarousel::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position();
    QWidget::mousePressEvent(event);
}

void CardCarousel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

bool CardCarousel::eventFilter(QObject *watched, QEvent *event)
{
    // A horizontal drag over a card turns the page; a short press stays a tap on the card.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        m_pressAt = me->globalPosition();
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressAt) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPointF d = me->globalPosition() - *m_pressAt;
        // Each press serves one release; a release without a new press is not measured.
        m_pressAt.reset();
        // From x 300 to 250 with 10 down, d is (-50, 10): far enough and mostly sideways, so the
        // next page comes. A move of exactly 40 still counts as a tap.
        if (std::abs(d.x()) > 40 && std::abs(d.x()) > std::abs(d.y())) {
            setCurrentIndex(m_index + (d.x() < 0 ? 1 : -1));
            // Keeps the release from the page, so a drag does not end as a tap, even at the first
            // or last page where nothing turns.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CardCarousel::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A mostly vertical or evenly diagonal turn counts as 0 and is left to the parent.
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : 0;
    if (step == 0) {
        event->ignore(); // vertical wheel scrolls the page around
        return;
    }
    setCurrentIndex(m_index + (step < 0 ? 1 : -1));
    event->accept();
}

void CardCarousel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right)
        setCurrentIndex(m_index + 1);
    else if (event->key() == Qt::Key_Left)
        setCurrentIndex(m_index - 1);
    else
        QWidget::keyPressEvent(event);
}
