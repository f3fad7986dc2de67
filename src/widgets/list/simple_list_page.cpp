/*
 * Fills in what a ListPage shows from the page's state: row cards and footers drawn from view
 * trees, two more search bar buttons and the filter strip. The builders read the state when they
 * are called and fall back to ListPage's own widget, or to none, where nothing is configured. The
 * filter panel and the output chooser run as detached coroutines that share m_panelOpen, so one at
 * a time is open, and they hand a confirmed result back to the state.
 */
#include "widgets/list/simple_list_page.h"

#include "mixins/simple_list_page_state_mixin.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/tasks.h"
#include "utils/util.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/filter/filter_panel_host.h"
#include "widgets/list/tap_or_double_tap.h"
#include "widgets/viewtree/parse_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

namespace {

using Tasks::detach;

QToolButton *barIconButton(const QString &icon, const QString &tooltip, const QString &name, QWidget *parent)
{
    // The parent may be null, as filterBarButton passes it; the caller must then give the button a
    // parent.
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(ctl::icon(icon, ctl::onSurfaceColor(), 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A link in the filter strip that keeps its clicks to itself. The line around it is watched for
// taps, so a release or double click passed on from here would open the filter panel or copy the
// text as well.
class LinkText : public QLabel
{
public:
    LinkText(const QString &text, std::function<void()> onTap, QWidget *parent)
        : QLabel(text, parent), m_onTap(std::move(onTap))
    {
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A press on the link that is dragged off it still ends with a release here, but outside
        // rect(), and does nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_onTap();
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override { e->accept(); }

private:
    std::function<void()> m_onTap;
};

} // namespace

// Both callbacks look things up when they run: clickFilterButton is virtual, so a subclass's
// override is taken, and the text copied is that of the moment, not of when the bar was built.
SimpleListPage::SimpleListPage(SimpleListPageStateMixin *state, QWidget *parent) : ListPage(state, parent)
{
    // A tap on the filter bar opens the panel; a double tap copies the text instead.
    m_filterTaps = new TapOrDoubleTap([this] { clickFilterButton(); },
                                      [this] { Util::copyText(simpleState()->filterText()); }, this);
}

SimpleListPageStateMixin *SimpleListPage::simpleState() const
{
    // An unchecked cast: it holds because the constructor accepts no other kind of state.
    return static_cast<SimpleListPageStateMixin *>(state());
}

QWidget *SimpleListPage::itemBuilder(int index)
{
    const SimpleListPageStateMixin *s = simpleState();
    // Without a card template the page shows the framework's own title and subtitle.
    if (rowText(s->uiDatas(), "itemWidget").isEmpty())
        return ListPage::itemBuilder(index);
    auto *host = new viewtree::ViewTreeHost();
    host->setObjectName(QStringLiteral("simpleListCard"));
    host->setActions(widgetAction());
    // The index is not checked; it must lie within datas().
    const Row &row = s->datas()[static_cast<size_t>(index)];
    host->setTree(rowValue(row, "_itemWidget_"));
    return host;
}

// The choice goes by null alone: a null tree gives the marked totals if the state wants them, else
// ListPage's footer. An empty object is not null and still gets a host, unlike in footerWidget,
// where it counts as not configured.
QWidget *SimpleListPage::extraFooterWidget()
{
    const Row &tree = simpleState()->extraFooterWidgetUiMap();
    if (tree.is_null() && simpleState()->footerShowsMarkedTotals())
        return totalsRow(simpleState()->markedTotals());
    if (tree.is_null())
        return ListPage::extraFooterWidget();
    auto *host = new viewtree::ViewTreeHost();
    host->setObjectName(QStringLiteral("simpleListFooter"));
    host->setActions(widgetAction());
    host->setTree(tree);
    return host;
}

QWidget *SimpleListPage::footerWidget()
{
    // A configured footer tree is the whole footer, with or without rows.
    const Row &tree = simpleState()->footerWidgetUiMap();
    if (!tree.is_object() || tree.empty())
        return ListPage::footerWidget();
    auto *host = new viewtree::ViewTreeHost();
    host->setObjectName(QStringLiteral("simpleListFooterTree"));
    host->setActions(widgetAction());
    host->setTree(tree);
    return host;
}

// Both trees are written out whole, so a change at any depth shows in the string.
QString SimpleListPage::footerSignature() const
{
    return toQ(simpleState()->extraFooterWidgetUiMap().dump()) + toQ(simpleState()->footerWidgetUiMap().dump());
}

// ---------------------------------------------------------------- search bar

void SimpleListPage::extendSearchBar(QHBoxLayout *row)
{
    // In the order: the display toggle, the output items, the filter, else the reload arrow.
    QToolButton *filter = searchFilterButton();
    // The filter button already stands in the row. Taking it out and adding it again puts it after
    // the output button; removeWidget neither hides nor deletes it.
    row->removeWidget(filter);
    m_outputButton = barIconButton(QStringLiteral("analytics"), QStringLiteral("选择输出项目"),
                                   QStringLiteral("listOutputItems"), searchBar());
    connect(m_outputButton, &QToolButton::clicked, this, [this] { clickOutputItemsButton(); });
    row->addWidget(m_outputButton);
    row->addWidget(filter);
    m_reloadButton = barIconButton(QStringLiteral("arrow_circle_right"), QStringLiteral("刷新"),
                                   QStringLiteral("listReloadArrow"), searchBar());
    connect(m_reloadButton, &QToolButton::clicked, this, [this] { detach(state()->reloadWithOverlay()); });
    row->addWidget(m_reloadButton);
}

void SimpleListPage::refreshSearchBar()
{
    // Null until extendSearchBar has run. That method makes both buttons, so this one test covers
    // the reload arrow too.
    if (!m_outputButton)
        return;
    m_outputButton->setVisible(!simpleState()->outputItemDatas().empty());
    // Asks isHidden, not isVisible: while the page itself is not on screen isVisible is false for
    // every button, and the arrow would be switched on beside the others. The output button's
    // state must be set before this line.
    const bool any = !searchToggleButton()->isHidden() || !m_outputButton->isHidden() || !searchFilterButton()->isHidden();
    m_reloadButton->setVisible(!any);
}

bool SimpleListPage::offersFilterButton() const { return simpleState()->hasFilterPanel(); }

// ---------------------------------------------------------------- filter bar

QString SimpleListPage::headerSignature() const
{
    return simpleState()->filterText() + QLatin1Char('|') + FilterPanelState::hiddenFilterText(simpleState()->routeFilter());
}

QWidget *SimpleListPage::filterBarWidget()
{
    // Cleared first, so that the early return below leaves the accessors null rather than pointing
    // into the previous bar.
    m_hiddenLink = nullptr;
    m_filterTextLabel = nullptr;
    const QString text = simpleState()->filterText();
    const QString hidden = FilterPanelState::hiddenFilterText(simpleState()->routeFilter());
    // A page with buttons of its own at the bar's end shows the bar always, with a prompt when
    // nothing is chosen yet.
    QWidget *right = filterBarInfoRight();
    if (text.isEmpty() && hidden.isEmpty() && !right)
        return nullptr;
    auto *bar = new QWidget();
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#listFilterBar{border-top:1px solid %1;}").arg(ctl::css(ctl::borderColor())));
    m_filterTaps->watch(bar);
    bar->setObjectName(QStringLiteral("listFilterBar"));
    // One line of text and 10 pixels more: a font 16 high gives a bar of 26.
    bar->setFixedHeight(QFontMetrics(bar->font()).height() + 10);
    auto *line = new QWidget();
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    const QString dim = QStringLiteral("color:%1;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.7)));
    if (!hidden.isEmpty()) {
        m_hiddenLink = new LinkText(QStringLiteral("其他隐藏条件"), [hidden] { detach(DialogUtil::showOnlyTextDialog(hidden)); }, line);
        m_hiddenLink->setObjectName(QStringLiteral("listHiddenFilter"));
        m_hiddenLink->setToolTip(hidden);
        QFont f = m_hiddenLink->font();
        f.setUnderline(true);
        m_hiddenLink->setFont(f);
        m_hiddenLink->setStyleSheet(dim);
        row->addWidget(m_hiddenLink);
    }
    // With only the hidden condition to show, the label stays empty; the prompt needs both an
    // empty text and widgets at the right.
    m_filterTextLabel = new QLabel(text.isEmpty() && right ? QStringLiteral("点击选择过滤条件") : text, line);
    m_filterTextLabel->setTextFormat(Qt::PlainText);
    m_filterTaps->watch(m_filterTextLabel);
    m_filterTextLabel->setObjectName(QStringLiteral("listFilterText"));
    m_filterTextLabel->setStyleSheet(dim);
    row->addWidget(m_filterTextLabel);
    row->addStretch(1);
    // The scroll area keeps a long filter text from forcing the page wider. Its bars are off
    // because the strip has room for one line only.
    auto *scroll = new QScrollArea(bar);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->setWidget(line);
    // Must follow setWidget, which turns the background filling on.
    line->setAutoFillBackground(false);
    // An event filter sees only the object it is installed on, so each layer that can lie under
    // the pointer is watched: bar, viewport, line and label.
    m_filterTaps->watch(line);
    m_filterTaps->watch(scroll->viewport());
    auto *col = new QHBoxLayout(bar);
    // The top pixel stays free for the bar's border line.
    col->setContentsMargins(0, 1, right ? 10 : 0, 0);
    col->addWidget(scroll);
    if (right) {
        // From here the bar owns the widget and deletes it with itself.
        right->setParent(bar);
        col->addWidget(right);
    }
    return bar;
}

QToolButton *SimpleListPage::filterBarButton(const QString &icon, const QString &tooltip, const QString &name)
{
    QToolButton *b = barIconButton(icon, tooltip, name, nullptr);
    // Replaces the 20-pixel icon set by barIconButton; with 5 pixels of padding a side, 16 makes
    // 26.
    b->setIcon(ctl::icon(icon, ctl::onSurfaceColor(), 16));
    b->setIconSize(QSize(16, 16));
    b->setStyleSheet(QStringLiteral("QToolButton{padding:5px;}"));
    return b;
}

// ---------------------------------------------------------------- panels

void SimpleListPage::clickFilterButton()
{
    SimpleListPageStateMixin *s = simpleState();
    if (!s->hasFilterPanel() || m_panelOpen)
        return;
    m_panelOpen = true;
    QPointer<SimpleListPage> self(this);
    // The lambda captures nothing and takes the page as a parameter. Parameters are copied into
    // the coroutine's frame, while captures would die with `run` when this method returns, with
    // the panel still open.
    auto run = [](QPointer<SimpleListPage> page) -> QCoro::Task<void> {
        const PageLife life = page->life;
        QCoro::Task<std::optional<FilterPanelResult>> showing =
            FilterPanelHost::show(page->simpleState()->createFilterPanel(nullptr), page);
        // The lines after the wait use the page without a null test, which is why the wait goes
        // through `life`.
        const std::optional<FilterPanelResult> result = co_await life(std::move(showing));
        // Reset before the result is looked at, so a cancelled panel, which gives no result, can
        // be opened again too.
        page->m_panelOpen = false;
        if (result)
            page->simpleState()->applyFilterPanel(*result);
    };
    detach(run(self));
}

// Runs like clickFilterButton and is held off by the same flag, so it does nothing while the
// filter panel is open.
void SimpleListPage::clickOutputItemsButton()
{
    SimpleListPageStateMixin *s = simpleState();
    if (s->outputItemDatas().empty() || m_panelOpen)
        return;
    m_panelOpen = true;
    QPointer<SimpleListPage> self(this);
    auto run = [](QPointer<SimpleListPage> page) -> QCoro::Task<void> {
        const PageLife life = page->life;
        QCoro::Task<std::optional<FilterPanelResult>> showing =
            FilterPanelHost::show(page->simpleState()->createOutputChooser(nullptr), page);
        const std::optional<FilterPanelResult> result = co_await life(std::move(showing));
        // Reset before the choice is applied: that step is awaited as well, and the panels can be
        // opened again while it runs.
        page->m_panelOpen = false;
        if (result) {
            QCoro::Task<void> applying = page->simpleState()->applyOutputChooser(*result);
            co_await life(std::move(applying));
        }
    };
    detach(run(self));
}
