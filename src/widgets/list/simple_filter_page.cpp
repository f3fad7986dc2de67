/*
 * Runs a page whose content depends on a period and a filter, both held by the state. onReady
 * starts the state once and then builds the content; from then on stateChanged updates the app bar
 * and the filter strip through refresh. The two click handlers each start a detached coroutine
 * that waits for the user's choice and passes it to the state. m_busy keeps them apart, and
 * m_laidOutWidth tells a resize whether the content has to be laid out again.
 */
#include "widgets/list/simple_filter_page.h"

#include "mixins/simple_filter_page_state_mixin.h"
#include "utils/tasks.h"
#include "utils/util.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/list/tap_or_double_tap.h"
#include "widgets/views/small_views.h"
#include "widgets/wrap_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

SimpleFilterPage::SimpleFilterPage(SimpleFilterPageStateMixin *state, QWidget *parent) : Page(parent), m_state(state)
{
    setObjectName(QStringLiteral("simpleFilterPage"));
    m_state->setParent(this);

    m_period = new QToolButton(appBar());
    m_period->setObjectName(QStringLiteral("simpleFilterPeriod"));
    m_period->setAutoRaise(true);
    m_period->setCursor(Qt::PointingHandCursor);
    m_period->setToolTip(QStringLiteral("选择日期"));
    appBar()->addActionWidget(m_period);
    connect(m_period, &QToolButton::clicked, this, &SimpleFilterPage::clickDateRange);
    m_filterButton = new QToolButton(appBar());
    m_filterButton->setObjectName(QStringLiteral("simpleFilterButton"));
    m_filterButton->setAutoRaise(true);
    m_filterButton->setCursor(Qt::PointingHandCursor);
    m_filterButton->setIcon(ctl::icon(QStringLiteral("filter_list"), ctl::onSurfaceColor(), 22));
    m_filterButton->setIconSize(QSize(22, 22));
    m_filterButton->setToolTip(QStringLiteral("选择过滤条件"));
    appBar()->addActionWidget(m_filterButton);
    connect(m_filterButton, &QToolButton::clicked, this, &SimpleFilterPage::clickFilterButton);

    // A tap on the strip opens the panel; a double tap copies the text instead.
    auto *taps = new TapOrDoubleTap([this] { clickFilterButton(); }, [this] { Util::copyText(m_state->filterText()); }, this);
    m_filterText = new QLabel(this);
    m_filterText->setTextFormat(Qt::PlainText);
    taps->watch(m_filterText);
    m_filterText->setObjectName(QStringLiteral("simpleFilterText"));
    m_filterText->setContentsMargins(10, 5, 10, 5);
    m_filterText->setStyleSheet(QStringLiteral("QLabel#simpleFilterText{background:rgba(0,0,0,13);}"));
    // One line of text plus the 5 pixel margins above and below: a font 16 pixels high gives a
    // strip of 26.
    m_filterText->setFixedHeight(QFontMetrics(m_filterText->font()).height() + 10);
    m_filterBar = m_filterText;
    bodyLayout()->addWidget(m_filterBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("simpleFilterBody"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bodyLayout()->addWidget(m_scroll, 1);
    connect(m_state, &SimpleFilterPageStateMixin::stateChanged, this, &SimpleFilterPage::refresh);
}

void SimpleFilterPage::onReady()
{
    if (m_ready)
        return;
    m_ready = true;
    // The state must start first, since the title and the strip are read from it afterwards.
    m_state->start(routeArgs());
    setTitle(m_state->title());
    refresh();
    rebuildContent();
}

void SimpleFilterPage::refresh()
{
    m_period->setText(m_state->periodText());
    m_filterText->setText(m_state->filterText());
    m_filterBar->setVisible(!m_state->filterText().isEmpty());
}

// The 20 pixels are the left and right margins of the wrapped layout: a window of 1220 gives 400
// each at three to a row and 600 each at two. Zero stands for a single column, where no width is
// fixed.
double SimpleFilterPage::contentCardWidth() const
{
    const double w = window() ? window()->width() : width();
    if (Util::isDesktopSize(w))
        return (w - 20) / 3;
    if (Util::isTabletSize(w))
        return (w - 20) / 2;
    return 0;
}

void SimpleFilterPage::rebuildContent()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    const QList<QWidget *> views = contentWidgets();
    m_laidOutWidth = contentCardWidth();
    if (views.isEmpty()) {
        // A page with nothing to show (its content is still to come) says so under its filters
        // rather than standing white, which reads as broken.
        auto *empty = new EmptyWidget();
        empty->setObjectName(QStringLiteral("simpleFilterEmpty"));
        m_content = empty;
        m_scroll->setWidget(empty);
        return;
    }
    auto *box = new QWidget();
    box->setObjectName(QStringLiteral("simpleFilterContent"));
    const double w = m_laidOutWidth;
    if (w > 0) {
        auto *wrap = new WrapLayout(box, 0, 0);
        wrap->setContentsMargins(10, 0, 10, 0);
        for (QWidget *v : views) {
            // Rounded down so the row still fits: a 1210 pixel window gives 396.67 at three to a
            // row, and three views of 396 need 1188 of the 1190 between the margins, while 397
            // would need 1191.
            v->setFixedWidth(int(w));
            wrap->addWidget(v);
        }
    } else {
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        for (QWidget *v : views)
            col->addWidget(v);
        col->addStretch(1);
    }
    m_content = box;
    m_scroll->setWidget(box);
}

void SimpleFilterPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    if (m_ready && contentCardWidth() != m_laidOutWidth)
        QTimer::singleShot(0, this, [this] {
            // A burst of resizes queues several of these calls. The first rebuild brings
            // m_laidOutWidth up to date, so the others find nothing to do; while the page stays in
            // a single column the width stays 0 and no resize rebuilds.
            if (contentCardWidth() != m_laidOutWidth)
                rebuildContent();
        });
}

void SimpleFilterPage::clickFilterButton()
{
    if (m_busy || !m_state->hasFilterItems())
        return;
    m_busy = true;
    QPointer<SimpleFilterPage> self(this);
    // The lambda captures nothing and takes the page as a parameter, because the coroutine can
    // outlive `run`: a parameter is copied into its frame, while a capture would go with the
    // lambda.
    auto run = [](QPointer<SimpleFilterPage> page) -> QCoro::Task<void> {
        const PageLife life = page->life;
        QCoro::Task<std::optional<FilterPanelResult>> showing =
            FilterPanelHost::show(page->m_state->createFilterPanel(nullptr), page);
        const std::optional<FilterPanelResult> result = co_await life(std::move(showing));
        // Freed whether or not there is a result; without one the filter stays as it was.
        page->m_busy = false;
        if (result)
            page->m_state->applyFilterPanel(*result);
    };
    Tasks::detach(run(self));
}

void SimpleFilterPage::clickDateRange()
{
    // Shares m_busy with clickFilterButton, so neither opens while the other is up. Unlike the
    // filter button, it works without filter items.
    if (m_busy)
        return;
    m_busy = true;
    QPointer<SimpleFilterPage> self(this);
    auto run = [](QPointer<SimpleFilterPage> page) -> QCoro::Task<void> {
        const PageLife life = page->life;
        // The latest day offered is the first of December 9999.
        QCoro::Task<std::optional<std::pair<QDate, QDate>>> picking = ListDatePickers::pickDateRange(
            page, page->m_state->filterBeginDate(), page->m_state->filterEndDate(), Util::minDate(), QDate(9999, 12, 1));
        const auto range = co_await life(std::move(picking));
        page->m_busy = false;
        if (range)
            page->m_state->setDateRange(range->first, range->second);
    };
    Tasks::detach(run(self));
}
