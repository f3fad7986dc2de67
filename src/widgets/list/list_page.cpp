/*
 * Shows a list page: app bar, header rows, a body of cards, grid or empty notice, and a footer.
 * User input goes to the state, whose signals drive the page. Cards follow the row signals at
 * once, while header, choice of body and footer wait for one refresh on the next turn; header and
 * footer are rebuilt there when a signature string of their content has changed. The keyboard
 * takes two steps: keepKeyboardForRows notes, before rows go, that it belongs on them, and
 * bringKeyboardToRows returns it after the refresh.
 */
#include "widgets/list/list_page.h"
#include "widgets/focus_order.h"

#include "mixins/list_page_state_mixin.h"
#include "utils/messages/list_tile_item.h"
#include "utils/util.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/common_input_bar.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/pick_sheet.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/grid/data_grid_view.h"
#include "widgets/list/card_columns.h"
#include "widgets/list/card_keys.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/list/list_grid.h"
#include "widgets/list/next_page_trigger.h"
#include "utils/image/image_util.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/small_views.h"
#include "utils/tasks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kBarHeight = 36;
constexpr int kDateBarHeight = 42;

using Tasks::detach;

QToolButton *iconButton(const QString &icon, const QString &tooltip, int size, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(ctl::icon(icon, ctl::onSurfaceColor(), size));
    b->setIconSize(QSize(size, size));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A bar with a thin line at its bottom.
class BorderedBar : public QWidget
{
public:
    explicit BorderedBar(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(ctl::borderColor(), 0.7));
        p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
};

// The two-arrow sort mark: the up arrow dark for 1, the down arrow dark for -1.
class SortMark : public QWidget
{
public:
    SortMark(int order, QWidget *parent) : QWidget(parent), m_order(order) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor on = ctl::onSurfaceColor();
        const QColor off = ctl::withOpacity(on, 0.3);
        QPolygonF up({QPointF(4, 7), QPointF(8, 2), QPointF(12, 7)});
        QPolygonF down({QPointF(4, 9), QPointF(8, 14), QPointF(12, 9)});
        p.setPen(Qt::NoPen);
        p.setBrush(m_order == 1 ? on : off);
        p.drawPolygon(up);
        p.setBrush(m_order == -1 ? on : off);
        p.drawPolygon(down);
    }

private:
    int m_order;
};

// An entry of the sort bar: its name and sort mark; a click chooses it.
class OrderEntry : public QWidget
{
public:
    OrderEntry(const QString &name, int order, double minWidth, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("listOrderEntry"));
        setCursor(Qt::PointingHandCursor);
        setMinimumWidth(int(minWidth));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(6, 0, 6, 0);
        row->setSpacing(2);
        row->addStretch(1);
        auto *label = new QLabel(name, this);
        label->setObjectName(QStringLiteral("listOrderName"));
        row->addWidget(label);
        row->addWidget(new SortMark(order, this));
        row->addStretch(1);
        setProperty("order", order);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// One header item: its name (shrinking from 13 down to 8 pixels, at most 110 wide) and a
// drop-down arrow, centred in a 36-high box with 10 at each side.
class HeaderItemButton : public QToolButton
{
public:
    HeaderItemButton(const QString &name, QWidget *parent) : QToolButton(parent)
    {
        setObjectName(QStringLiteral("listHeaderItem"));
        setText(name);
        setToolTip(name);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kBarHeight - 1);
    }
    QSize sizeHint() const override
    {
        QFont f = font();
        f.setPixelSize(13);
        // Measured at the full 13 pixels, whatever size is painted later. A name 80 wide asks for
        // 81 + 36 = 117 in all, and one 200 wide is capped at 110 + 36 = 146.
        const int textWidth = std::min(110, QFontMetrics(f).horizontalAdvance(text()) + 1);
        return QSize(10 + textWidth + 16 + 10, kBarHeight - 1);
    }
    QSize minimumSizeHint() const override { return QSize(10 + 30 + 16 + 10, kBarHeight - 1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (underMouse() || hasFocus())
            p.fillRect(rect(), ctl::withOpacity(ctl::onSurfaceColor(), 0.05));
        // The name gets what the side margins and the arrow leave: 64 in a button 100 wide. The
        // font shrinks a pixel at a time until the name fits, and a name still too wide at 8
        // pixels is elided.
        const int room = std::min(110, width() - 20 - 16);
        QFont f = font();
        int px = 13;
        f.setPixelSize(px);
        while (px > 8 && QFontMetrics(f).horizontalAdvance(text()) > room)
            f.setPixelSize(--px);
        const QFontMetrics fm(f);
        const QString shown = fm.elidedText(text(), Qt::ElideRight, room);
        const int textWidth = fm.horizontalAdvance(shown);
        const int total = textWidth + 16;
        // Name and arrow are centred as one block, so the arrow follows the end of the shown text
        // instead of the button's edge.
        const int x = (width() - total) / 2;
        p.setFont(f);
        p.setPen(ctl::onSurfaceColor());
        p.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        p.drawPixmap(x + textWidth, (height() - 16) / 2, ctl::iconPixmap(QStringLiteral("arrow_drop_down"), ctl::onSurfaceColor(), 16));
    }
};

QLabel *clickableLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// A row that scrolls sideways without a scroll bar: on a desktop a mouse wheel is the only way to
// reach what lies beyond the right edge (the last sort entries of a phone-wide window), so an
// up-down turn scrolls it sideways while the row cannot scroll up or down.
class SidewaysWheel : public QObject
{
public:
    explicit SidewaysWheel(QScrollArea *area) : QObject(area), m_area(area) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *across = m_area->horizontalScrollBar();
        // A sideways turn wins over an up-down one. The multiplication below comes before the
        // division so that small touchpad turns count: with a step of 20, a turn of -120 moves 60
        // to the right, and a turn of 15 still moves 7 to the left, where dividing first would
        // give 0.
        const int turn = wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        if (m_area->verticalScrollBar()->maximum() > 0 || across->maximum() <= 0 || turn == 0)
            return QObject::eventFilter(watched, event);
        // One notch (120) moves a sort entry's worth of the row, as a wheel steps through a list.
        across->setValue(across->value() - turn * std::max(1, across->singleStep()) * 3 / 120);
        return true;
    }

private:
    QScrollArea *m_area;
};

QScrollArea *bareScroll(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    // The filter sits on the viewport, where the wheel events arrive, and is a child of the area,
    // so it lives as long as the scroll bars it moves.
    area->viewport()->installEventFilter(new SidewaysWheel(area));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(content);
    area->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    content->setAutoFillBackground(false);
    return area;
}

} // namespace

// Builds the parts that last as long as the page: app bar buttons, an empty header, the error line
// and the three bodies. The search bar waits for onReady, and the other header rows and the footer
// for refresh. The card columns have to exist before the card keys and the load-more line, which
// are made with them, and both bodies before the next-page trigger, which watches their scroll
// bars.
ListPage::ListPage(ListPageStateMixin *state, QWidget *parent) : Page(parent), m_state(state)
{
    setObjectName(QStringLiteral("listPage"));
    m_state->setParent(this);
    // The empty body shows a failed load's error (refreshBody).
    m_state->setErrorShownInPlace(true);
    // A scanned text shows in the search bar; the state runs the search itself.
    connect(m_state, &ListPageStateMixin::scanShown, this, [this](const QString &text, int itemIndex) {
        if (auto *bar = m_searchBar ? m_searchBar->findChild<CommonInputBar *>() : nullptr) {
            if (itemIndex >= 0)
                bar->setCurrentItemType(itemIndex);
            bar->lineEdit()->setText(text);
            // Setting the text can start the field's automatic submission; without the cancel the
            // scanned text would be searched a second time.
            bar->autoSubmitTimer()->cancel();
        }
    });

    // A query that was not read gave way to the one the rows were read with: the search field
    // says that one again.
    connect(m_state, &ListPageStateMixin::choicesPutBack, this, [this] { showSearchOfRows(); });

    // App bar actions.
    m_refreshButton = iconButton(QStringLiteral("refresh"), QStringLiteral("刷新"), 22, appBar());
    m_refreshButton->setObjectName(QStringLiteral("listRefresh"));
    appBar()->addActionWidget(m_refreshButton);
    connect(m_refreshButton, &QToolButton::clicked, this, &ListPage::reloadByUser);
    // Separate from the button, so F5 still works while refreshAppBar has the button disabled
    // during a load.
    auto *f5 = new QShortcut(QKeySequence::Refresh, this);
    connect(f5, &QShortcut::activated, this, &ListPage::reloadByUser);
    m_addButton = new QToolButton(appBar());
    m_addButton->setObjectName(QStringLiteral("listAdd"));
    m_addButton->setAutoRaise(true);
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setToolTip(QStringLiteral("新增"));
    m_addButton->setText(QStringLiteral("新增"));
    m_addButton->setToolButtonStyle(Qt::ToolButtonFollowStyle); // set by the first refresh
    m_addButton->hide();
    appBar()->addActionWidget(m_addButton);
    connect(m_addButton, &QToolButton::clicked, this, [this] { detach(m_state->gotoDetail()); });
    m_confirmButton = iconButton(QStringLiteral("check"), QStringLiteral("确认选择"), 24, appBar());
    m_confirmButton->setObjectName(QStringLiteral("listConfirm"));
    m_confirmButton->hide();
    appBar()->addActionWidget(m_confirmButton);
    connect(m_confirmButton, &QToolButton::clicked, this, [this] { m_state->goBack(); });

    // Header.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("listHeader"));
    m_headerLayout = new QVBoxLayout(m_header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->setSpacing(0);
    bodyLayout()->addWidget(m_header);

    // Body. A read that brought no rows says why where they would be, or, over the rows it kept
    // shown, in a line above them; each offers to read again.
    m_notRead = new QWidget(this);
    m_notRead->setObjectName(QStringLiteral("listNotRead"));
    m_notRead->setAttribute(Qt::WA_StyledBackground);
    m_notRead->setStyleSheet(QStringLiteral("QWidget#listNotRead{background:%1;}").arg(ctl::css(ctl::withOpacity(ctl::errorColor(), 0.08))));
    auto *notReadRow = new QHBoxLayout(m_notRead);
    notReadRow->setContentsMargins(12, 6, 6, 6);
    m_notReadText = new QLabel(m_notRead);
    m_notReadText->setTextFormat(Qt::PlainText);
    m_notReadText->setWordWrap(true);
    notReadRow->addWidget(m_notReadText, 1);
    auto *notReadRetry = new QPushButton(QStringLiteral("点击重试（F5）"), m_notRead);
    notReadRetry->setObjectName(QStringLiteral("listNotReadRetry"));
    notReadRetry->setFlat(true);
    notReadRetry->setCursor(Qt::PointingHandCursor);
    notReadRow->addWidget(notReadRetry, 0, Qt::AlignVCenter);
    connect(notReadRetry, &QPushButton::clicked, this, &ListPage::reloadByUser);
    m_notRead->hide();
    bodyLayout()->addWidget(m_notRead);
    m_stack = new QStackedWidget(this);
    m_empty = new EmptyWidget(m_stack);
    connect(m_empty, &EmptyWidget::retryRequested, this, &ListPage::reloadByUser);
    m_stack->addWidget(m_empty);
    m_cardsArea = new QScrollArea(m_stack);
    m_cardsArea->setObjectName(QStringLiteral("listCards"));
    m_cardsArea->setFrameShape(QFrame::NoFrame);
    m_cardsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the cards in and near the view exist; every row keeps its place.
    m_cardColumns = new CardColumns(m_cardsArea, [this](int row) { return buildCardRow(row); });
    CardKeys::Source keys;
    keys.rowCount = [this] { return m_state->rowCount(); };
    // Indexes the rows without a bounds check: the row asked for has to be from 0 to rowCount() -
    // 1.
    keys.recordAt = [this](int row) { return rowText(m_state->datas()[static_cast<size_t>(row)], "id"); };
    keys.cardAt = [this](int row) { return card(row); };
    // Up from the first card goes back to the search field; on a page without a visible one the
    // keyboard stays on the card.
    keys.aboveFirst = [this] {
        if (QLineEdit *edit = searchEdit(); edit && edit->isVisible())
            edit->setFocus(Qt::BacktabFocusReason);
    };
    m_cardKeys = new CardKeys(m_cardColumns, m_cardsArea, std::move(keys), this);
    m_loadMore = clickableLabel(QString(), m_cardColumns);
    m_loadMore->setObjectName(QStringLiteral("listLoadMore"));
    m_loadMore->setStyleSheet(QStringLiteral("color:%1;padding:6px;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6))));
    // A label has no click signal, so its mouse release is caught in eventFilter, which loads more
    // rows.
    m_loadMore->installEventFilter(this);
    m_cardColumns->setFooter(m_loadMore);
    m_stack->addWidget(m_cardsArea);
    m_grid = new ListGrid(m_state, m_stack);
    m_stack->addWidget(m_grid);
    bodyLayout()->addWidget(m_stack, 1);
    connect(m_grid, &ListGrid::cellLongPressed, this,
            [this](int rowIndex, int column, const QPoint &) { showCellMenu(rowIndex, column); });
    NextPageTrigger::Source next;
    next.ready = [this] { return m_ready && !m_state->isDisposed(); };
    next.hasMore = [this] { return m_state->results().hasMore(); };
    next.loading = [this] { return m_state->isLoading(); };
    next.loadingMore = [this] { return m_state->isLoadingMore(); };
    next.failed = [this] { return m_state->loadMoreIndicator() == ListIndicator::Failed; };
    // Both scroll bars are watched, and this tells which of them belongs to the body now shown.
    // The empty body has none.
    next.shownBar = [this]() -> QScrollBar * {
        if (m_stack->currentWidget() == m_cardsArea)
            return m_cardsArea->verticalScrollBar();
        if (m_stack->currentWidget() == m_grid)
            return m_grid->verticalScrollBar();
        return nullptr;
    };
    next.loadNext = [this] { m_state->loadNextPage(); };
    m_nextPage = new NextPageTrigger(std::move(next), this);
    m_nextPage->watch(m_cardsArea->verticalScrollBar());
    m_nextPage->watch(m_grid->verticalScrollBar());
    m_columnCount = 0; // the columns are laid out at the first refresh

    // Footer slot.
    m_footer = nullptr;

    // Changes that do not concern rows take just this path. The row signals below also end in
    // scheduleRefresh, so a reset followed by a state change in the same turn is one refresh.
    connect(m_state, &ListPageStateMixin::stateChanged, this, &ListPage::scheduleRefresh);
    // The keyboard handed back by a wait or a sheet that closed over rows built anew lands where
    // the window puts it (the page, its back arrow): the rows it belongs on take it.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Counts a return from outside the page while rows are awaited, not a move within it. The
        // step runs a turn later, once the window has finished moving the focus, and true lets it
        // take the keyboard from the app bar as well.
        if (m_keysToRows && now && isAncestorOf(now) && (!old || !isAncestorOf(old)))
            QTimer::singleShot(0, this, [this] { bringKeyboardToRows(true); });
    });
    connect(m_state, &ListPageStateMixin::rowsReset, this, [this] {
        // Has to come before the rebuild: it looks at which widget has the keyboard, and the
        // rebuild replaces the cards.
        keepKeyboardForRows();
        rebuildCards();
        m_gridDirty = true;
        scheduleRefresh();
    });
    connect(m_state, &ListPageStateMixin::rowsDropped, this, [this] {
        keepKeyboardForRows();
        // Nothing built from the rows that went stays, and no place is left to build one at: the
        // scroll to the top that a reload asks for finds no cards to build.
        m_cardColumns->reset(0);
        // Done at once and again in the coming refresh, so the grid does not hold on to the
        // dropped rows' source for the turn in between.
        m_grid->resetSource();
        m_gridDirty = true;
        scheduleRefresh();
    });
    connect(m_state, &ListPageStateMixin::rowsChanged, this, [this](int first, int last) {
        // Touches the cards of the rows named and leaves m_gridDirty alone, so the grid is not set
        // up anew for a changed or added row.
        updateCards(first, last);
        scheduleRefresh();
    });
    connect(m_state, &ListPageStateMixin::scrollToTopRequested, this, [this] {
        m_cardsArea->verticalScrollBar()->setValue(0);
        m_grid->scrollToTop();
    });
}

ListPage::~ListPage()
{
    // The window's focus moves while the widgets go: nothing of the page may hear it then.
    disconnect(m_focusWatch);
    // The state is a child of the page and is deleted later, in QObject's destructor, so it is
    // still there to be disposed. onClose may have done this already, so dispose has to bear a
    // second call.
    if (m_state)
        m_state->dispose();
}

void ListPage::onReady()
{
    if (m_ready)
        return;
    m_ready = true;
    // Comes before the widgets below, which ask the state for the title, the search hint and the
    // kinds of search.
    m_state->start(routeArgs(), windowWidth());
    if (QWidget *title = appBarTitle())
        appBar()->setTitleWidget(title);
    // The search bar is built once: it keeps the text while the header around it changes.
    if (m_state->showSearchBar()) {
        m_searchBar = new QWidget(m_header);
        m_searchBar->setObjectName(QStringLiteral("listSearchBar"));
        m_searchBar->setFixedHeight(kBarHeight);
        auto *row = new QHBoxLayout(m_searchBar);
        row->setContentsMargins(10, 2, 6, 2);
        row->setSpacing(4);
        // Without item types the page gets a plain field, with them a field that has a choice of
        // mode. At most one of m_searchInput and m_searchModes is therefore set, which searchEdit
        // and showSearchOfRows rely on.
        if (m_state->searchItemTypes().isEmpty()) {
            CommonInputOptions o;
            o.label = m_state->searchHint();
            o.autoSubmit = true;
            o.clearable = true;
            o.onSubmitted = [this](const QString &text) { submitSearch(text); };
            auto *icon = new QLabel();
            icon->setPixmap(ctl::iconPixmap(QStringLiteral("search"), ctl::withOpacity(ctl::onSurfaceColor(), 0.6), 18));
            o.prefix = icon;
            m_searchInput = new SearchInput(o, m_searchBar);
            row->addWidget(m_searchInput, 1);
        } else {
            CommonInputBarOptions o;
            o.hintText = m_state->searchHint();
            o.itemTypes = m_state->searchItemTypes();
            o.onSubmitted = [this](const CommonInputBarResult &r) { m_state->searchTextSubmitted(r); };
            m_searchModes = new SearchInputBar(o, m_searchBar);
            row->addWidget(m_searchModes, 1);
        }
        m_searchFilterButton = iconButton(QStringLiteral("filter_list"), QStringLiteral("选择过滤条件"), 22, m_searchBar);
        m_searchFilterButton->setObjectName(QStringLiteral("listSearchFilter"));
        connect(m_searchFilterButton, &QToolButton::clicked, this, [this] { clickFilterButton(); });
        row->addWidget(m_searchFilterButton);
        m_searchToggle = iconButton(QStringLiteral("format_list_numbered"), QStringLiteral("切换显示方式"), 22, m_searchBar);
        m_searchToggle->setObjectName(QStringLiteral("listSearchToggle"));
        connect(m_searchToggle, &QToolButton::clicked, this, [this] { m_state->toggleDisplayMode(); });
        row->addWidget(m_searchToggle);
        // Runs before the row's height is measured below, so that a taller control added here,
        // such as a scan button, is given its room.
        extendSearchBar(row);
        if (QLineEdit *edit = searchEdit()) {
            edit->installEventFilter(this);
            // A picker is opened to find a row: what is typed goes to its search at once, and the
            // page comes back to the field when it is shown again without a row chosen.
            if (m_state->restsInSearch()) {
                // Noted for restingFocus, which names this field ahead of the rows as long as it
                // is visible.
                m_searchRest = edit;
                if (isVisible())
                    edit->setFocus(Qt::OtherFocusReason);
            }
        }
        // As tall as what it holds asks: the field with its mode choice, or a scan button with
        // its caption under the icon, would otherwise lose its lower edge.
        m_searchBar->setFixedHeight(std::max(kBarHeight, row->sizeHint().height()));
    }
    refresh();
}

void ListPage::onClose() { m_state->dispose(); }

bool ListPage::offersFilterButton() const { return m_state->hasFilterPage(); }

void ListPage::clickFilterButton() { detach(m_state->tapFilterButton()); }

double ListPage::windowWidth() const
{
    // The top-level window's width, not the page's: a page that fills just a part of a wide window
    // still gets the wide window's columns and header.
    const QWidget *w = window();
    return w ? w->width() : width();
}

void ListPage::submitSearch(const QString &text) { m_state->searchTextSubmittedText(text); }

void ListPage::showSearchOfRows()
{
    // Puts back the text, and the mode where there is one, of the search the state holds.
    // Automatic submission is cancelled after the text is set, as the text put back would
    // otherwise be submitted like typed text.
    const QString text = m_state->searchText().value_or(QString());
    if (m_searchModes) {
        const std::optional<CommonInputBarResult> &asked = m_state->searchResult();
        const QList<MenuItemType> types = m_state->searchItemTypes();
        // The mode is found by its key, not by its position. Without an earlier search, or with a
        // key that is not in the list, the chosen mode stays as it is.
        for (int i = 0; asked && asked->itemType && i < types.size(); ++i)
            if (types[i].key == asked->itemType->key)
                m_searchModes->setCurrentItemType(i);
        m_searchModes->lineEdit()->setText(text);
        m_searchModes->autoSubmitTimer()->cancel();
    } else if (m_searchInput) {
        m_searchInput->lineEdit()->setText(text);
        m_searchInput->autoSubmitTimer()->cancel();
    }
}

QLineEdit *ListPage::searchEdit() const
{
    if (m_searchInput)
        return m_searchInput->lineEdit();
    if (m_searchModes)
        return m_searchModes->lineEdit();
    return nullptr;
}

// ---------------------------------------------------------------- refresh

void ListPage::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // The flag drops before refresh runs, so a change signalled during the refresh queues a
    // further one instead of being lost.
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refresh();
    });
}

void ListPage::refresh()
{
    // The order below matters. The body is switched before refreshLoadMore and
    // bringKeyboardToRows, which both read the stack's current widget, and the keyboard comes
    // last, when header, cards and footer stand.
    if (!m_ready)
        return;
    m_state->setWindowWidth(windowWidth());
    refreshAppBar();
    rebuildHeader();

    // The grid is set up anew just after rows were reset or dropped; other changes leave its
    // source and setup in place.
    if (m_gridDirty) {
        m_gridDirty = false;
        m_grid->resetSource();
    }
    m_grid->applyResizable();
    Body body = Body::Cards;
    // The empty body needs a finished load: no rows during a load keeps the cards or the grid up,
    // so the page does not claim to be empty while reading. Mode 1 asks for the grid and falls
    // back to cards when the state has no table.
    if (!m_state->isLoading() && m_state->rowCount() == 0)
        body = Body::Empty;
    else if (m_state->displayMode() == 1 && m_grid->hasTable())
        body = Body::Grid;
    // A read that brought no rows: its error, not a claim that there are none, with the way to
    // read again; over rows a read kept, the line above them says it. Kept current even while
    // rows show, so a recovered page never keeps an old error behind them.
    const QString error = m_state->loadErrorText();
    m_empty->label()->setText(error.isEmpty() ? m_state->emptyText() : error);
    m_empty->label()->setWordWrap(true);
    m_empty->offerRetry(!error.isEmpty());
    m_notReadText->setText(error);
    m_notRead->setVisible(!error.isEmpty() && m_state->rowCount() > 0);
    // (The cards stay the body while their rows are read: the keyboard waiting there for them
    // stays where it is.)
    m_stack->setCurrentWidget(body == Body::Empty ? static_cast<QWidget *>(m_empty)
                                                  : body == Body::Grid ? static_cast<QWidget *>(m_grid)
                                                                       : static_cast<QWidget *>(m_cardsArea));
    // The cards are moved to other columns when the count changes, not at each resize: going from
    // 599 to 600 wide leaves one column, going from 400 to 500 changes nothing.
    if (wantedColumns() != m_columnCount)
        placeCards();
    refreshSelectionMarks();
    refreshLoadMore();
    rebuildFooter();
    m_nextPage->checkSoon();
    bringKeyboardToRows();
}

void ListPage::refreshAppBar()
{
    setTitle(m_state->appTitle());
    // A button that is disabled cannot keep the keyboard, which is why reloadByUser moves the
    // focus off it first.
    m_refreshButton->setEnabled(!m_state->isLoading());
    const bool add = m_state->showAddAction();
    // An icon on a mobile-size window, the text "新增" otherwise.
    const bool iconForm = Util::isMobileSize(windowWidth());
    // Icon and style are set when the window crosses the mobile size, and on the first run. The
    // style left by the constructor marks that first run, as m_addIconForm alone could already
    // match the wanted form.
    if (iconForm != m_addIconForm || m_addButton->toolButtonStyle() == Qt::ToolButtonFollowStyle) {
        m_addIconForm = iconForm;
        m_addButton->setIcon(iconForm ? ctl::icon(QStringLiteral("add"), ctl::onSurfaceColor(), 24) : QIcon());
        m_addButton->setToolButtonStyle(iconForm ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    }
    m_addButton->setVisible(add);
    m_confirmButton->setVisible(m_state->needsConfirm());
}

// ---------------------------------------------------------------- header

void ListPage::rebuildHeader()
{
    const bool hasItems = m_state->showDropDownHeader() && !m_state->headerItems().empty();
    const bool filterInBar = offersFilterButton() && m_state->canShowFilterButtonInBar();
    // Gathers what the header shows into one string. While it stays the same the header's widgets
    // are kept, with their focus and scroll position. Whatever new thing the header comes to
    // depend on has to join the string, or the header will not follow it. The window's width is
    // part of it because line breaks and entry widths come from it.
    QString signature = toQ(m_state->headerItems().dump()) + headerSignature();
    signature += QStringLiteral("|%1|%2|%3|%4|%5|%6|%7")
                     .arg(m_state->displayMode())
                     .arg(m_state->canToggleDisplay())
                     .arg(m_state->showsCustomDateBar())
                     .arg(m_state->beginDate().toString(Qt::ISODate), m_state->endDate().toString(Qt::ISODate))
                     .arg(int(windowWidth()))
                     .arg(filterInBar);
    for (const OrderItem &o : m_state->orderItems())
        signature += QStringLiteral("|%1:%2:%3").arg(o.field, o.name).arg(o.order);

    // The search bar outlives the rebuilds, so its buttons are updated at each refresh, before the
    // comparison below can end the method.
    if (m_searchBar) {
        m_searchFilterButton->setVisible(offersFilterButton() && !m_state->canShowFilterButtonInBar());
        m_searchToggle->setVisible(!hasItems && m_state->canToggleDisplay());
        m_searchToggle->setIcon(ctl::icon(m_state->displayMode() == 1 ? QStringLiteral("apps")
                                                                      : QStringLiteral("format_list_numbered"),
                                          ctl::onSurfaceColor(), 22));
        refreshSearchBar();
    }
    if (signature == m_headerSignature)
        return;
    m_headerSignature = signature;

    // Rebuild everything but the search bar. The keyboard stays on the control it was on (a
    // choice from a header item's menu rebuilds the row): its counterpart takes it before the old
    // row goes, for a row hidden with the focus in it hands it on down the window (the back
    // arrow), where a key typed meanwhile would land.
    QList<QWidget *> oldParts;
    for (QWidget *w : {m_topExtra, m_headerRow, m_filterBar, m_orderBar, m_extra, m_dateBar})
        if (w) {
            m_headerLayout->removeWidget(w);
            oldParts << w;
        }
    QWidget *focus = QApplication::focusWidget();
    // Taken while the old rows still stand, as the place is described in terms of them. With no
    // place found, the rebuild leaves the keyboard where it is.
    const std::optional<FocusOrder::Place> focusPlace = FocusOrder::placeOf(oldParts, focus);
    m_topExtra = m_headerRow = m_filterBar = m_orderBar = m_extra = m_dateBar = nullptr;
    m_headerButtons.clear();
    m_orderEntries.clear();
    m_toggle = m_filterButton = nullptr;
    m_dateLabel = nullptr;
    // takeAt hands the layout item over; the widget it wraps stays.
    while (m_headerLayout->count() > 0)
        delete m_headerLayout->takeAt(0);

    // The order of these blocks is the order on screen. A part that does not apply is null and is
    // skipped. The loop above also emptied the search bar's slot, so the bar is put back here.
    m_topExtra = headerTopExtraWidget();
    if (m_topExtra)
        m_headerLayout->addWidget(m_topExtra);
    if (m_searchBar)
        m_headerLayout->addWidget(m_searchBar);
    m_headerRow = buildHeaderRow();
    if (m_headerRow)
        m_headerLayout->addWidget(m_headerRow);
    m_filterBar = filterBarWidget();
    if (m_filterBar)
        m_headerLayout->addWidget(m_filterBar);
    m_orderBar = buildOrderBar();
    if (m_orderBar)
        m_headerLayout->addWidget(m_orderBar);
    m_extra = headerExtraWidget();
    if (m_extra)
        m_headerLayout->addWidget(m_extra);
    m_dateBar = buildDateBar();
    if (m_dateBar)
        m_headerLayout->addWidget(m_dateBar);
    if (focusPlace) {
        const QList<QWidget *> newParts{m_topExtra, m_headerRow, m_filterBar, m_orderBar, m_extra, m_dateBar};
        QWidget *again = FocusOrder::atPlace(newParts, *focusPlace);
        // Shown now (a layout shows what it is given only after this pass): focus given to a
        // hidden widget reaches it without its look.
        for (QWidget *part : newParts)
            if (again && part && part->isAncestorOf(again) && !part->testAttribute(Qt::WA_WState_ExplicitShowHide))
                part->show();
        if (again && again->isVisible() && again->isEnabled()) {
            m_headerLayout->activate();
            again->setFocus(Qt::OtherFocusReason);
        } else {
            // Gone with the old row: the window puts the keyboard on the page's resting place.
            focus->clearFocus();
        }
    }
    // Hidden at once, so that old and new rows do not show together, but deleted later, since a
    // control in an old row may still be handling the event that led here.
    for (QWidget *w : std::as_const(oldParts)) {
        w->hide();
        w->deleteLater();
    }
}

QWidget *ListPage::buildHeaderRow()
{
    if (!m_state->showDropDownHeader())
        return nullptr;
    const Row &items = m_state->headerItems();
    const bool filterInBar = offersFilterButton() && m_state->canShowFilterButtonInBar();
    const bool toggle = m_state->canToggleDisplay();
    // With nothing to hold, no bar is made, so no empty strip with a line under it appears.
    if (items.empty() && !filterInBar && !toggle)
        return nullptr;

    auto *bar = new BorderedBar(m_header);
    bar->setObjectName(QStringLiteral("listHeaderRow"));
    bar->setFixedHeight(kBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(0);

    auto *itemsBox = new QWidget();
    auto *lines = new QVBoxLayout(itemsBox);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // Up to three items beside a filter button share the width evenly on a single line. With three
    // items, the box gets stretch 3 and the filter button 1, so four equal parts; a display toggle
    // adds a fifth.
    const bool spread = filterInBar && items.size() < 4;
    QList<HeaderItemButton *> buttons;
    for (size_t i = 0; i < items.size(); ++i) {
        const Row &item = items[i];
        // An item with a label says what it filters before its value ("调出：全部店铺").
        const QString label = rowText(item, "label");
        auto *b = new HeaderItemButton(label.isEmpty() ? rowText(item, "name") : label + QStringLiteral("：") + rowText(item, "name"), itemsBox);
        const int index = static_cast<int>(i);
        // Keeps the item's index, not the item: the state's header items can be replaced before
        // the click, and openHeaderItem checks the range and reads them again.
        connect(b, &QToolButton::clicked, this, [this, index, b] { openHeaderItem(index, b); });
        buttons.append(b);
        m_headerButtons.append(b);
    }
    // Items that do not fit the window's width go on to a further line instead of out of sight
    // at its edge, where nothing tells that they are there.
    const int buttonsRoom = (filterInBar ? kBarHeight : 0) + (toggle ? kBarHeight : 0);
    const int room = int(windowWidth()) - buttonsRoom;
    QHBoxLayout *line = nullptr;
    int used = 0, lineCount = 0;
    for (HeaderItemButton *b : std::as_const(buttons)) {
        const int w = b->sizeHint().width();
        // In a window 400 wide with both buttons the room is 400 - 72 = 328. Four items of 117
        // then break after the second, as 351 would exceed it. The test for used > 0 lets an item
        // wider than the whole room stand on a line by itself instead of leaving an empty line
        // before it.
        if (!line || (!spread && used > 0 && used + w > room)) {
            if (line && !spread)
                line->addStretch(1);
            line = new QHBoxLayout();
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(0);
            lines->addLayout(line);
            used = 0;
            ++lineCount;
        }
        line->addWidget(b, spread ? 1 : 0);
        used += w;
    }
    if (line && !spread)
        line->addStretch(1);
    // A line is 35 high and the border takes 1: two lines give 71, and one line gives the 36 set
    // above.
    if (lineCount > 1)
        bar->setFixedHeight(lineCount * (kBarHeight - 1) + 1);

    if (spread)
        row->addWidget(itemsBox, items.size() + 0);
    else
        row->addWidget(itemsBox, 1);
    if (filterInBar) {
        m_filterButton = iconButton(QStringLiteral("filter_list"), QStringLiteral("选择过滤条件"), 20, bar);
        m_filterButton->setObjectName(QStringLiteral("listFilter"));
        connect(m_filterButton, &QToolButton::clicked, this, [this] { clickFilterButton(); });
        row->addWidget(m_filterButton, spread ? 1 : 0);
    }
    if (toggle) {
        m_toggle = iconButton(m_state->displayMode() == 1 ? QStringLiteral("apps") : QStringLiteral("format_list_numbered"),
                              QStringLiteral("切换显示方式"), 20, bar);
        m_toggle->setObjectName(QStringLiteral("listToggle"));
        connect(m_toggle, &QToolButton::clicked, this, [this] { m_state->toggleDisplayMode(); });
        row->addWidget(m_toggle, spread ? 1 : 0);
    }
    return bar;
}

void ListPage::openHeaderItem(int index, QToolButton *button)
{
    const Row &items = m_state->headerItems();
    if (index < 0 || index >= static_cast<int>(items.size()))
        return;
    const Row &item = items[static_cast<size_t>(index)];
    const Row &datas = rowValue(item, "datas");
    // An item without its own options is left to the state; the menu below is for items that bring
    // a list.
    if (!datas.is_array() || datas.empty()) {
        detach(m_state->tapHeaderItem(index));
        return;
    }
    // A menu still up from an earlier click is dropped, so one menu at most is kept in m_menu.
    if (m_menu)
        m_menu->deleteLater();
    // The options' list, as wide as the page, the current choice ticked.
    QList<ChoiceMenuItem> rows;
    const QString current = rowText(item, "currentId");
    for (const Row &option : datas)
        rows.append(ChoiceMenuItem{rowText(option, "name"), jsonText(rowValue(option, "id")) == current, std::nullopt});
    ChoiceMenu::Style style;
    style.width = width();
    m_menu = new ChoiceMenu(rows, style, this);
    m_menu->setObjectName(QStringLiteral("listHeaderMenu"));
    connect(m_menu, &ChoiceMenu::closed, m_menu, &QObject::deleteLater);
    connect(m_menu, &ChoiceMenu::chosen, this, [this, index](int option) {
        // The header is rebuilt by the choice; let the list close first.
        QTimer::singleShot(0, this, [this, index, option] { m_state->chooseHeaderOption(index, option); });
    });
    // The offset cancels the button's own position: a button at x 120 passes -120, so the menu, as
    // wide as the page, starts at the page's left edge and not under the button.
    m_menu->popupBelow(button, -button->mapTo(this, QPoint(0, 0)).x());
}

QWidget *ListPage::buildOrderBar()
{
    const QList<OrderItem> &items = m_state->orderItems();
    if (items.isEmpty() || !m_state->showsOrderBar())
        return nullptr;
    auto *bar = new BorderedBar(m_header);
    bar->setObjectName(QStringLiteral("listOrderBar"));
    bar->setFixedHeight(kBarHeight);
    auto *inner = new QWidget();
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A quarter of the window less 20: at 400 wide an entry takes at least 95, so four short ones
    // fit and further ones are reached by scrolling sideways.
    const double minWidth = (windowWidth() - 20) / 4;
    QWidget *sorting = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        auto *entry = new OrderEntry(items[i].name, items[i].order, minWidth, [this, i] { m_state->tapOrderItem(i); }, inner);
        row->addWidget(entry);
        m_orderEntries.append(entry);
        // The first entry with a sort order is noted. Scrolling to it waits a turn, as the entries
        // have no positions until the new bar is laid out.
        if (!sorting && items[i].order != 0)
            sorting = entry;
    }
    row->addStretch(1);
    auto *col = new QVBoxLayout(bar);
    col->setContentsMargins(0, 0, 0, 1);
    QScrollArea *area = bareScroll(inner, bar);
    col->addWidget(area);
    // The bar is built again at every tap; the entry that sorts stays in view (a phone-wide
    // window's last entries lie past the edge of a bar that starts at its left end).
    if (sorting)
        QTimer::singleShot(0, area, [area, entry = QPointer<QWidget>(sorting)] {
            if (entry)
                area->ensureWidgetVisible(entry, 0, 0);
        });
    return bar;
}

QWidget *ListPage::buildDateBar()
{
    if (!m_state->showsCustomDateBar())
        return nullptr;
    auto *bar = new BorderedBar(m_header);
    bar->setObjectName(QStringLiteral("listDateBar"));
    bar->setFixedHeight(kDateBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 1);
    m_dateLabel = clickableLabel(m_state->beginDate().toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" - ") +
                                     m_state->endDate().toString(QStringLiteral("yyyy.MM.dd")),
                                 bar);
    m_dateLabel->setObjectName(QStringLiteral("listDateLabel"));
    m_dateLabel->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::primaryColor())));
    // Clicks on this label arrive in eventFilter, which opens the range picker.
    m_dateLabel->installEventFilter(this);
    row->addWidget(m_dateLabel, 1);
    return bar;
}

void ListPage::selectDateRange()
{
    QPointer<ListPage> self(this);
    auto run = [](QPointer<ListPage> page) -> QCoro::Task<void> {
        const PageLife life = page->life;
        QCoro::Task<std::optional<std::pair<QDate, QDate>>> picking = ListDatePickers::pickDateRange(
            page, page->m_state->beginDate(), page->m_state->endDate(), Util::minDate(), QDate(9999, 12, 1));
        const auto range = co_await life(std::move(picking));
        // A cancelled pick leaves the dates of the list as they were.
        if (range)
            page->m_state->setCustomDateRange(range->first, range->second);
    };
    // Both captures are copies, because the action may start after this method has returned; the
    // page is tested at that point, as it may be gone.
    detach(m_state->actionGate().run(QStringLiteral("dateRange"), [self, run]() -> QCoro::Task<void> {
        if (self) {
            const PageLife life = self->life;
            co_await life(run(self));
        }
    }));
}

double ListPage::headerHeight() const
{
    double h = 0;
    // Uses isHidden, which tells of an explicit hide, so the sum is also right before the page is
    // on screen. A fixed height shows up as the maximum height and is taken as it is; a part
    // without one counts with its size hint. A search bar of 36, a header row of 36 and a date bar
    // of 42 give 114.
    for (QWidget *w : {m_topExtra, m_searchBar, m_headerRow, m_filterBar, m_orderBar, m_extra, m_dateBar}) {
        if (!w || w->isHidden())
            continue;
        if (w == m_orderBar)
            h += std::max(kBarHeight, w->height());
        else
            h += w->maximumHeight() < QWIDGETSIZE_MAX ? w->maximumHeight() : w->sizeHint().height();
    }
    return h;
}

// Needs the search bar to exist. The position counts within its row, which starts out as field 0,
// filter button 1 and toggle 2, so 1 puts the scan button right after the field.
QToolButton *ListPage::addScanButton(QHBoxLayout *row, int position, int itemIndex, const QString &objectName)
{
    auto *scan = new QToolButton(m_searchBar);
    scan->setObjectName(objectName);
    scan->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    scan->setAutoRaise(true);
    scan->setCursor(Qt::PointingHandCursor);
    scan->setText(QStringLiteral("扫一扫"));
    scan->setToolTip(QStringLiteral("扫一扫"));
    scan->setIcon(QIcon(ctl::iconPixmap(QStringLiteral("qr_code_scanner"), ctl::withOpacity(ctl::onSurfaceColor(), 0.7), 20)));
    QFont f = scan->font();
    f.setPointSizeF(7);
    scan->setFont(f);
    connect(scan, &QToolButton::clicked, this, [this, itemIndex] { detach(m_state->scanIntoSearch(itemIndex)); });
    row->insertWidget(position, scan);
    return scan;
}

// ---------------------------------------------------------------- cards

int ListPage::wantedColumns() const
{
    return cardColumnsFor(m_cardsArea ? m_cardsArea->viewport()->width() : width(), windowWidth());
}

int ListPage::cardColumnsFor(double bodyWidth, double windowWidth) const
{
    Q_UNUSED(bodyWidth);
    // The window's width alone decides here: 599 gives one column, and from 600 on it is three on
    // a desktop-size window and two on others.
    if (windowWidth < 600)
        return 1;
    return Util::isDesktopSize(windowWidth) ? 3 : 2;
}

QWidget *ListPage::itemTitleBuilder(int index)
{
    const Row &row = m_state->datas()[static_cast<size_t>(index)];
    auto *title = new QLabel(m_state->itemTitle(row));
    title->setObjectName(QStringLiteral("listCardTitle"));
    title->setWordWrap(true);
    QFont f = title->font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    return title;
}

QWidget *ListPage::cardBodyWidget(const ListCardBody &body)
{
    auto *box = new QWidget();
    box->setObjectName(QStringLiteral("listCardSubtitle"));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto *line = new QHBoxLayout();
    line->setContentsMargins(0, 0, 0, 0);
    const QString muted = QStringLiteral("color:%1;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6)));
    auto small = [&](const QString &text, const char *name) {
        auto *label = new QLabel(text, box);
        label->setObjectName(QString::fromLatin1(name));
        QFont f = label->font();
        f.setPixelSize(12);
        label->setFont(f);
        label->setStyleSheet(muted);
        return label;
    };
    auto *left = new QVBoxLayout();
    left->setSpacing(2);
    // The left column takes the spare width and the right one keeps what its figures need, so the
    // figures stay at the card's right edge.
    for (const QString &text : body.left)
        left->addWidget(small(text, "listCardLine"));
    line->addLayout(left, 1);
    if (!body.right.isEmpty()) {
        auto *right = new QVBoxLayout();
        right->setSpacing(2);
        for (int i = 0; i < body.right.size(); ++i) {
            auto *label = new QLabel(body.right[i], box);
            // moneyLine is a position in the right-hand texts; a value outside them, such as -1,
            // simply marks no line as money.
            const bool money = i == body.moneyLine;
            label->setObjectName(money ? QStringLiteral("listCardMoney") : QStringLiteral("listCardFigure"));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setStyleSheet(money ? QStringLiteral("color: #ff9800;") : muted);
            right->addWidget(label, 0, Qt::AlignRight);
        }
        line->addLayout(right, 0);
    }
    col->addLayout(line);
    if (!body.below.isEmpty()) {
        QLabel *below = small(body.below, "listCardRemark");
        below->setWordWrap(true);
        col->addWidget(below);
    }
    return box;
}

QWidget *ListPage::itemSubTitleBuilder(int index)
{
    const Row &row = m_state->datas()[static_cast<size_t>(index)];
    // A structured body goes before the plain subtitle. With neither, null is returned and
    // itemBuilder adds nothing under the title.
    if (const std::optional<ListCardBody> body = m_state->itemCardBody(row))
        return cardBodyWidget(*body);
    const QString text = m_state->itemSubTitle(row);
    if (text.isEmpty())
        return nullptr;
    auto *sub = new QLabel(text);
    sub->setObjectName(QStringLiteral("listCardSubtitle"));
    sub->setWordWrap(true);
    sub->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6))));
    return sub;
}

ChoiceMenu *ListPage::openMenu() const { return m_menu.data(); }

QWidget *ListPage::itemLeadingBuilder(int index)
{
    const QString url = rowText(m_state->datas()[static_cast<size_t>(index)], "avatar_url");
    WidgetUtil::PictureBoxOptions options;
    // The preview is offered just for a row that has a picture address. The address is copied into
    // the handler, which may run after the row's data has been replaced.
    if (!url.isEmpty())
        options.onTap = [url] { ImageUtil::previewImage(url); };
    return WidgetUtil::clipRRectAvatarImageWidget(ImageUtil::imageByUrl(url), 50, 50, options);
}

// Returns a widget without a parent; the ListCard made around it takes it over. Title and subtitle
// come from their own builders, so that changing one of them leaves the arrangement alone.
QWidget *ListPage::itemBuilder(int index)
{
    const Row &row = m_state->datas()[static_cast<size_t>(index)];
    auto *content = new QWidget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    auto tag = [](const ListCardTag &t) -> QWidget * {
        if (t.stopped)
            return WidgetUtil::stoppedWidget(t.color, t.text);
        TagOptions options;
        if (t.color)
            options.color = *t.color;
        return WidgetUtil::tagWidget(t.text, options);
    };
    for (const ListCardTag &t : m_state->itemLeadingTags(row))
        titleRow->addWidget(tag(t), 0, Qt::AlignTop);
    titleRow->addWidget(itemTitleBuilder(index), 1);
    for (const ListCardTag &t : m_state->itemTrailingTags(row))
        titleRow->addWidget(tag(t), 0, Qt::AlignTop);
    // Until it joins the column, the title row has no parent widget; this is where its tags and
    // title become children of the content.
    col->addLayout(titleRow);
    if (QWidget *sub = itemSubTitleBuilder(index))
        col->addWidget(sub);
    if (!m_state->itemShowsPicture())
        return content;
    auto *withPicture = new QWidget();
    auto *line = new QHBoxLayout(withPicture);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(itemLeadingBuilder(index), 0, Qt::AlignTop);
    line->addWidget(content, 1);
    return withPicture;
}

QWidget *ListPage::buildCardRow(int index)
{
    // A page's own widget is returned as it is: it is neither handed to the card keys nor
    // connected to tapItem, so it has to see to both itself.
    if (QWidget *own = cardWidget(index))
        return own;
    const Row &row = m_state->datas()[static_cast<size_t>(index)];
    // The picked state is read at build time, so a card built late, when it is scrolled into view,
    // starts with the right mark.
    auto *card = new ListCard(index, itemBuilder(index), m_state->isRowSelected(index));
    m_cardKeys->adopt(card);
    connect(card, &ListCard::tapped, this, [this](int i) { m_state->tapItem(i); });
    auto toButtons = [](const QList<SlidableActionDesc> &actions) {
        QList<SlidableActionButton *> buttons;
        for (const SlidableActionDesc &s : actions)
            buttons.append(WidgetUtil::commonSlidableAction(s.type, s.label, s.icon, s.backgroundColor, s.onPressed, s.params));
        return buttons;
    };
    const QList<SlidableActionButton *> end = toButtons(m_state->slidableActions(row));
    const QList<SlidableActionButton *> start = toButtons(m_state->startSlidableActions(row));
    // Without actions the bare card is returned, so a row's widget has two shapes, and card()
    // looks into both.
    if (end.isEmpty() && start.isEmpty())
        return card;
    return new ListCardRow(card, end, start);
}

ListCard *ListPage::card(int index) const
{
    // Null for a row whose card is not built, as qobject_cast passes null on. The second cast
    // accepts any sliding row, not just ListCardRow, as long as its content is a ListCard.
    QWidget *w = m_cardColumns->cardOf(index);
    if (auto *c = qobject_cast<ListCard *>(w))
        return c;
    if (auto *r = qobject_cast<SlidableRow *>(w))
        return qobject_cast<ListCard *>(r->content());
    return nullptr;
}

QWidget *ListPage::cardRow(int index) const { return m_cardColumns->cardOf(index); }

int ListPage::cardCount() const { return m_cardColumns->rowCount(); }

int ListPage::builtCardCount() const { return m_cardColumns->builtCount(); }

int ListPage::cardColumnOf(int index) const { return m_cardColumns->columnOf(index); }

void ListPage::rebuildCards()
{
    // The column count is set before the reset, so that the new rows are placed once, and refresh
    // then finds the count right and does not place them again.
    m_columnCount = wantedColumns();
    m_cardColumns->setColumnCount(m_columnCount);
    // The columns put the keyboard back by place; the record it stood on is what counts, and the
    // rows that stand once the reset is done take it there (bringKeyboardToRows).
    m_cardKeys->resetColumns(m_state->rowCount());
}

void ListPage::updateCards(int first, int last)
{
    // Fewer rows than held means the later ones have moved, so everything is built anew.
    // Otherwise, with 20 held and rows 20 to 39 added, the changed range is cut to 20 to 19, which
    // is empty, and append(40) places the rest. A change to row 5 alone rebuilds that one card.
    const int n = m_state->rowCount();
    const int held = m_cardColumns->rowCount();
    if (n < held) {
        rebuildCards();
        return;
    }
    // Rows that were there are built again where they are shown; new rows are placed after them.
    m_cardColumns->rowsChanged(first, std::min(last, held - 1));
    if (n > held)
        m_cardColumns->append(n);
}

void ListPage::rebuildCardRows(const QList<int> &rows)
{
    const int held = m_cardColumns->rowCount();
    // Rows are passed one at a time because they need not be neighbours, and those without a place
    // are ignored.
    for (int row : rows)
        if (row >= 0 && row < held)
            m_cardColumns->rowsChanged(row, row);
}

void ListPage::remeasureCardRow(int row) { m_cardColumns->remeasure(row); }

void ListPage::placeCards()
{
    // Unlike rebuildCards this does not reset the columns: the rows are the same, and just their
    // arrangement changes.
    m_columnCount = wantedColumns();
    m_cardColumns->setColumnCount(m_columnCount);
}

void ListPage::refreshSelectionMarks()
{
    // The separator keeps different selections apart: ids 1 and 23 would otherwise join to the
    // same text as 12 and 3. Cards are updated at each refresh, which costs little as setSelected
    // returns when nothing changes; the grid is refreshed only when this text differs.
    QString signature = m_state->selectedIds().join(QLatin1Char('\x1f'));
    for (int i : m_cardColumns->builtRows())
        if (ListCard *c = card(i))
            c->setSelected(m_state->isRowSelected(i));
    if (signature != m_selectionSignature) {
        m_selectionSignature = signature;
        m_grid->refreshRows();
    }
}

void ListPage::refreshLoadMore()
{
    // The line belongs to the cards: it shows below at least one row, or by itself during the
    // first read, and is hidden under the grid and the empty body.
    const bool cards = m_stack->currentWidget() == m_cardsArea && m_state->rowCount() > 0;
    QString text;
    switch (m_state->loadMoreIndicator()) {
    case ListIndicator::Loading:
        text = QStringLiteral("加载中…");
        break;
    case ListIndicator::Failed:
        text = QStringLiteral("加载失败，点击重试");
        break;
    case ListIndicator::NoMore:
        text = QStringLiteral("没有更多数据了");
        break;
    default:
        // With no load running or failed, the results decide between an offer to load more and the
        // end of the list.
        text = m_state->results().hasMore() ? QStringLiteral("点击加载更多") : QStringLiteral("没有更多数据了");
        break;
    }
    // The first rows on their way: the line says what is read, where they will be, rather than
    // leave a blank page.
    const bool reading = m_stack->currentWidget() == m_cardsArea && m_state->rowCount() == 0 && m_state->isLoading();
    if (reading)
        text = m_state->readingText();
    m_loadMore->setText(text);
    m_loadMore->setVisible(cards || reading);
}

// ---------------------------------------------------------------- footer

QWidget *ListPage::extraFooterWidget()
{
    const Row &total = m_state->total();
    QList<QPair<QString, QString>> items;
    // A total appears just when the server sent it, and the amount also needs the right to see
    // money. With neither, totalsRow returns null and the footer has no totals.
    if (rowHas(total, "quantity"))
        items.append({QStringLiteral("数量: "), jsonText(Util::numValue(rowValue(total, "quantity")))});
    if (rowHas(total, "amount") && m_state->canShowMoney())
        items.append({QStringLiteral("金额: "), jsonText(Util::numValue(rowValue(total, "amount")))});
    return totalsRow(items);
}

QWidget *ListPage::totalsRow(const QList<QPair<QString, QString>> &items)
{
    if (items.isEmpty())
        return nullptr;
    auto *box = new QWidget();
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const auto &[label, text] : items) {
        row->addSpacing(8);
        row->addWidget(new QLabel(label, box));
        auto *value = new QLabel(text, box);
        value->setObjectName(QStringLiteral("listTotalValue"));
        value->setStyleSheet(QStringLiteral("QLabel#listTotalValue{font-size:22px;color:%1;}").arg(ctl::css(ctl::primaryColor())));
        row->addWidget(value);
        // Kept for footerTotals, which reads the texts back. rebuildFooter empties the list before
        // the footer is built again.
        m_totalLabels.append(value);
    }
    return box;
}

QStringList ListPage::footerTotals() const
{
    QStringList out;
    for (QLabel *l : m_totalLabels)
        if (l)
            out.append(l->text());
    return out;
}

void ListPage::rebuildFooter()
{
    // The same scheme as in rebuildHeader: an equal string keeps the footer, so whatever the
    // footer shows has to be in it. The legend's colours are included by name, as they can change
    // while the states stay the same.
    QString signature = QStringLiteral("%1|%2|%3|%4|")
                            .arg(m_state->rptcount())
                            .arg(m_state->displayMode())
                            .arg(int(windowWidth()))
                            .arg(m_state->canShowMoney());
    signature += toQ(m_state->total().dump()) + m_state->rowColorStates().join(QLatin1Char(',')) + footerSignature();
    signature += m_state->footerCountText();
    for (const QString &s : m_state->rowColorStates())
        signature += QStringLiteral("|%1%2").arg(m_state->getRowStateBgColor(s).value_or(QColor()).name(),
                                                  m_state->getRowStateTextColor(s).value_or(QColor()).name());
    if (signature == m_footerSignature)
        return;
    m_footerSignature = signature;
    if (m_footer) {
        bodyLayout()->removeWidget(m_footer);
        m_footer->hide();
        m_footer->deleteLater();
    }
    m_footer = nullptr;
    // Cleared before footerWidget fills them again; otherwise they would still name labels of the
    // footer just removed.
    m_countLabel = nullptr;
    m_legendChips.clear();
    m_totalLabels.clear();
    m_footer = footerWidget();
    if (m_footer) {
        m_footer->setParent(this);
        bodyLayout()->addWidget(m_footer);
    }
}

QWidget *ListPage::footerWidget()
{
    // Without a reported row there is no footer, unless the state asks for one even then.
    return m_state->rptcount() < 1 && !m_state->footerShownWithoutRows() ? nullptr : buildFooter();
}

QWidget *ListPage::buildFooter()
{
    auto *content = new QWidget();
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_countLabel = new QLabel(m_state->footerCountText(), content);
    m_countLabel->setObjectName(QStringLiteral("listCount"));
    row->addWidget(m_countLabel);
    const bool grid = m_state->displayMode() == 1;
    // The legend explains row colours, which is why it goes with the grid display. It sits in a
    // sideways scroller that takes the spare width, so a long legend scrolls instead of pushing
    // the totals out. In card display a stretch keeps the totals at the right.
    if (grid) {
        row->addSpacing(10);
        auto *chips = new QWidget();
        auto *chipRow = new QHBoxLayout(chips);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->setSpacing(6);
        chipRow->setAlignment(Qt::AlignVCenter);
        for (const QString &state : m_state->rowColorStates()) {
            auto *chip = new QLabel(ListPageStateMixin::getRowStateText(state), chips);
            chip->setObjectName(QStringLiteral("listLegendChip"));
            // A state without a colour of its own gets a faint grey chip and the normal text
            // colour, so its name can still be read.
            const QColor bg = m_state->getRowStateBgColor(state).value_or(ctl::withOpacity(ctl::onSurfaceColor(), 0.08));
            const QColor fg = m_state->getRowStateTextColor(state).value_or(ctl::onSurfaceColor());
            chip->setStyleSheet(QStringLiteral("QLabel#listLegendChip{background:%1;color:%2;border-radius:8px;padding:1px 8px;font-size:12px;}")
                                    .arg(ctl::css(bg), ctl::css(fg)));
            chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            chipRow->addWidget(chip, 0, Qt::AlignVCenter);
            m_legendChips.append(chip);
        }
        chipRow->addStretch(1);
        row->addWidget(bareScroll(chips, content), 1);
    } else {
        row->addStretch(1);
    }
    if (QWidget *totals = extraFooterWidget())
        row->addWidget(totals);
    QWidget *bar = WidgetUtil::listBottomBar(content, this);
    bar->setObjectName(QStringLiteral("listBottomBar"));
    return bar;
}

// ---------------------------------------------------------------- copying from the grid

void ListPage::showCellMenu(int rowIndex, int column)
{
    if (!m_state->tableConfig())
        return;
    // Read at the press and used for the preview in the sheet. What is copied is read from the
    // state again once a choice is made.
    const QString cell = m_state->tableCellText(rowIndex, column);
    QPointer<ListPage> self(this);
    auto run = [](QPointer<ListPage> page, int r, int c, QString cellText) -> QCoro::Task<void> {
        const PageLife life = page->life;
        QList<ListTileItem> items;
        ListTileItem copyRow;
        copyRow.id = "copyRow";
        copyRow.name = QStringLiteral("复制行数据");
        // Does nothing, like the one below: the choice comes back as the sheet's result and is
        // acted on after the wait.
        copyRow.onTap = [](const ListTileItem &) {};
        ListTileItem copyCell;
        copyCell.id = "copyCell";
        copyCell.name = QStringLiteral("复制单元格");
        copyCell.onTap = [](const ListTileItem &) {};
        items << copyRow << copyCell;
        auto *footer = new QWidget();
        auto *footerRow = new QHBoxLayout(footer);
        footerRow->setContentsMargins(16, 8, 16, 8);
        auto *text = new QLabel(footer);
        text->setObjectName(QStringLiteral("listCellText"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setMaximumSize(300, 50);
        text->setStyleSheet(QStringLiteral("color:grey;"));
        const QFontMetrics fm(text->font());
        QString shown = cellText;
        // A text that wraps to more than three lines at a width of 300 is cut to about three
        // lines' worth: 900 pixels less the width of the ellipsis.
        if (fm.boundingRect(QRect(0, 0, 300, 10000), Qt::TextWordWrap, shown).height() > fm.lineSpacing() * 3)
            shown = fm.elidedText(cellText, Qt::ElideRight, 300 * 3 - fm.horizontalAdvance(QStringLiteral("…")));
        text->setText(shown);
        footerRow->addWidget(text);
        const std::optional<ListTileItem> chosen = co_await life(WidgetUtil::showDialogSheet(items, std::nullopt, footer));
        // The sheet was closed without a choice, so the clipboard is left alone.
        if (!chosen)
            co_return;
        if (jsonText(chosen->id) == QLatin1String("copyRow"))
            Util::copyText(page->m_state->tableRowText(r));
        else
            Util::copyText(page->m_state->tableCellText(r, c));
    };
    detach(run(self, rowIndex, column, cell));
}

// ---------------------------------------------------------------- events

void ListPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // A drag of the window edge sends many of these, and they fold into one refresh a turn. Before
    // onReady there is nothing to refresh.
    if (m_ready)
        scheduleRefresh();
}

bool ListPage::enterRowsFromSearch()
{
    // Rows that have just come are drawn on the next turn: Down pressed in between goes to them,
    // not to the rows (or the empty body) still shown.
    if (m_refreshPending) {
        // Dropped by hand since the refresh runs right here. The timer already queued still fires
        // and refreshes once more, which finds the signatures unchanged.
        m_refreshPending = false;
        refresh();
    }
    switch (shownBody()) {
    case Body::Cards:
        if (m_state->rowCount() > 0) {
            // -1 stands for above the list, so one step down lands on the first row. The result
            // tells eventFilter whether to swallow the key; on false the search field handles Down
            // itself.
            m_cardKeys->step(-1, 1);
            return true;
        }
        return false;
    case Body::Grid:
        if (m_state->rowCount() > 0) {
            DataGridView *grid = m_grid->gridView();
            // The middle part of the grid takes the focus before the first row is made current.
            grid->partView(DataGridView::Part::Middle)->setFocus(Qt::OtherFocusReason);
            grid->setCurrentGridRow(0);
            return true;
        }
        return false;
    case Body::Empty:
        break;
    }
    return false;
}

int ListPage::keyCardRow() const { return m_cardKeys->keyRow(); }

bool ListPage::keyboardOnRows() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // A control inside a card counts as being on the rows, so the parents are climbed up to the
    // area. The area itself and the load-more line have no card above them and do not count.
    if (m_cardsArea->isAncestorOf(focus))
        for (const QWidget *w = focus; w && w != m_cardsArea; w = w->parentWidget())
            if (qobject_cast<const ListCard *>(w))
                return true;
    return m_grid->gridView()->isAncestorOf(focus);
}

bool ListPage::keyboardAdrift() const
{
    if (!isVisible())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    // No focus at all counts as adrift just when this window is active and no popup or modal
    // window is open, for those hold the keyboard for a reason.
    if (!focus) {
        const QWidget *w = window();
        return w && w->isActiveWindow() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
    }
    // These are frames, not controls: a keyboard resting on one of them serves nothing there, so
    // it may be moved to the rows.
    return focus == this || focus == m_stack || focus == m_empty || focus == m_cardsArea || focus == m_cardsArea->viewport()
           || focus == m_cardColumns || focus == m_grid;
}

bool ListPage::keyboardOnHost() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || isAncestorOf(focus))
        return false;
    // The nearest page around this one decides, and the climb ends there: the keyboard has to be
    // on that page but outside this list, as on its tab bar.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const Page *>(w))
            return w->isAncestorOf(focus);
    return false;
}

void ListPage::keepKeyboardForRows()
{
    // Someone typing in the search field or using a header control keeps the keyboard; the rows
    // take it back just when it was on them or on a mere frame.
    if (!keyboardOnRows() && !keyboardAdrift())
        return;
    m_keysToRows = true;
    // A card about to go hands the keyboard to whatever stands next in the window (a header
    // item, the back arrow), where it would stay: it waits on the body for the card of its record.
    if (QWidget *focus = QApplication::focusWidget(); focus && m_cardsArea->isAncestorOf(focus))
        m_stack->setFocus(Qt::OtherFocusReason);
}

void ListPage::reloadByUser()
{
    // 刷新 is disabled while the list loads: the keyboard on it waits on the body and goes on to
    // the rows, as it does from a card. So does F5 pressed on the tab bar of the screen that
    // shows the list as a tab.
    if (QApplication::focusWidget() == m_refreshButton || keyboardOnHost())
        m_stack->setFocus(Qt::OtherFocusReason);
    // Comes after the focus was moved to the stack, which keyboardAdrift recognises; from the
    // button or the host page the wait for rows would otherwise not be noted.
    keepKeyboardForRows();
    detach(m_state->readAgain());
}

void ListPage::bringKeyboardToRows(bool fromAppBar)
{
    // During a load the note is kept, so the refresh after it tries again.
    if (!m_keysToRows || m_state->isLoading())
        return;
    const Body body = shownBody();
    if (body == Body::Empty || m_state->rowCount() <= 0) {
        // Nothing came: the keyboard waits in the search field rather than on the frame.
        m_keysToRows = false;
        if (keyboardAdrift())
            if (QLineEdit *edit = searchEdit(); edit && edit->isVisible())
                edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A wait or a sheet over the page holds the keyboard: the rows take it when it comes back.
    if (QWidget *focus = QApplication::focusWidget(); focus && !isAncestorOf(focus) && window()->isAncestorOf(focus))
        return;
    // From here on the wait is over, whatever follows. If the user has meanwhile moved to a
    // control of the page, the next test leaves the keyboard there, and a later refresh does not
    // pull it away.
    m_keysToRows = false;
    const QWidget *focus = QApplication::focusWidget();
    if (!keyboardAdrift() && !keyboardOnRows() && !(fromAppBar && focus && appBar()->isAncestorOf(focus)))
        return;
    if (body == Body::Grid) {
        // The grid is left to choose the cell, whereas for cards the row is picked below by its
        // record.
        m_grid->gridView()->takeKeyboard();
        return;
    }
    // Rows exist at this point, so this is not -1. The card may not be built yet; then card() is
    // null and focus() below builds it first.
    const int row = keyCardRow();
    if (ListCard *c = card(row); c && QApplication::focusWidget() == c)
        return;
    m_cardKeys->focus(row, Qt::OtherFocusReason);
}

QWidget *ListPage::restingFocus() const
{
    // First choice goes to the search field of a page that rests in it, then to the grid, then to
    // the key card if it is built and visible.
    if (m_searchRest && m_searchRest->isVisible())
        return m_searchRest;
    if (shownBody() == Body::Grid && m_state->rowCount() > 0)
        return m_grid->gridView()->partView(DataGridView::Part::Middle);
    if (shownBody() == Body::Cards && m_state->rowCount() > 0)
        if (ListCard *c = card(keyCardRow()); c && c->isVisible())
            return c;
    // The rows the keyboard waits for are coming: it waits on the body, not on the first field.
    return m_keysToRows ? m_stack : nullptr;
}

bool ListPage::eventFilter(QObject *watched, QEvent *event)
{
    // Down is swallowed just when the rows took the keyboard. With a modifier, or with no rows to
    // go to, it stays with the search field.
    if (event->type() == QEvent::KeyPress && watched == searchEdit()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && enterRowsFromSearch())
            return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_dateLabel) {
            selectDateRange();
            return true;
        }
        // With no rows the line shows that the first read is running, and a click on it must not
        // ask for more.
        if (watched == m_loadMore && m_loadMore->isVisible() && m_state->rowCount() > 0) {
            detach(m_state->loadMore());
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

ListPage::Body ListPage::shownBody() const
{
    // Tells what is on screen, which can lag behind the state until the pending refresh has run;
    // enterRowsFromSearch therefore refreshes before it asks.
    if (m_stack->currentWidget() == m_empty)
        return Body::Empty;
    if (m_stack->currentWidget() == m_grid)
        return Body::Grid;
    return Body::Cards;
}
