/*
 * Shows an account statement with its date, party and amount bars above a list of bills; three
 * declarations at the end turn the one page class into the customer, company and supplier
 * statements. FinanceCheckStateMixin holds the filter, rows and totals, and the page redraws from
 * it: `changed` refills the bars and adds cards, `listReset` builds the cards anew. Paging is
 * steered by m_moreState, which is empty after a reset and then "more", "loading", "failed" or
 * "noMore". Callbacks and coroutines hold the page by QPointer, since it can close while they
 * wait.
 */
#include "pages/client/report/finance/finance_check_pages.h"

#include "mixins/report_page_decl.h"
#include "pages/routes/route_table.h"
#include "utils/list/date_range_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/list_tile_item.h"
#include "utils/messages/message_util.h"
#include "utils/messages/pick_sheets.h"
#include "utils/tasks.h"
#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"
#include "utils/util.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/popup_menu_button_ex.h"
#include "widgets/filter/dropdown_header_widget.h"
#include "widgets/list/card_columns.h"
#include "widgets/list/card_keys.h"
#include "widgets/list/list_card.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/list/next_page_trigger.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace FinanceCheckDates;

QColor primary() { return ThemeUtil::currentThemeData().primaryColor(); }

QFont sizedFont(const QFont &base, int px)
{
    // Starts from a copy of the widget's font, so family and weight stay and only the size
    // changes.
    QFont f = base;
    f.setPixelSize(px);
    return f;
}

// The frame of every bar: surface colour, a thin bottom border.
QWidget *barContainer(QWidget *child, int height = 40)
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("statementBar"));
    // The rule is bound to the object name, which keeps the border and background off the widgets
    // inside the bar.
    bar->setStyleSheet(QStringLiteral("#statementBar { background: palette(base); border: none; border-bottom: 0.5px solid %1; }")
                           .arg(ColorUtil::borderColor().name(QColor::HexArgb)));
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(child);
    // A height of 0 leaves the bar to its content; amountsBar asks for that when the label stands
    // above the value and needs two lines.
    if (height > 0)
        bar->setFixedHeight(height);
    return bar;
}

// A flat button showing a text (and an optional drop-down arrow).
class BarButton : public QPushButton
{
public:
    explicit BarButton(QWidget *parent = nullptr) : QPushButton(parent)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        // Expanding in both directions makes the whole cell of the bar clickable, not just the
        // text.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0 4px; }"));
    }
    void setColor(const QColor &c)
    {
        // The style sheet set in the constructor names no text colour, so the palette still
        // decides it.
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, c);
        setPalette(p);
    }
};

// Label above value (or side by side): the amounts of a totals bar.
QWidget *amountsBar(const QList<StatementAmount> &amounts, bool inlineCells, QList<QLabel *> &values)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    for (const StatementAmount &a : amounts) {
        auto *cell = new QWidget;
        auto *value = new QLabel(QStringLiteral("0.00"));
        value->setObjectName(QStringLiteral("amountValue"));
        value->setFont(sizedFont(value->font(), 16));
        QPalette p = value->palette();
        p.setColor(QPalette::WindowText, primary());
        value->setPalette(p);
        auto *label = new QLabel(a.label);
        if (inlineCells) {
            auto *l = new QHBoxLayout(cell);
            l->setContentsMargins(0, 0, 0, 0);
            l->addStretch();
            l->addWidget(label);
            l->addWidget(value);
            l->addStretch();
        } else {
            auto *l = new QVBoxLayout(cell);
            l->setContentsMargins(0, 10, 0, 10);
            l->addWidget(label, 0, Qt::AlignHCenter);
            l->addWidget(value, 0, Qt::AlignHCenter);
        }
        h->addWidget(cell, 1);
        // The labels are collected in the order of `amounts`: rebuildBars writes the total under
        // the key at place i into the label at place i, so the two lists must stay parallel.
        values.append(value);
    }
    return barContainer(row, inlineCells ? 40 : 0);
}

} // namespace

FinanceCheckPage::FinanceCheckPage(StatementDecl decl, QWidget *parent)
    : Page(parent), m_state(new FinanceCheckStateMixin(std::move(decl), this))
{
    setObjectName(QStringLiteral("financeCheckPage"));
    holdLife(m_state->life);
    const StatementDecl &d = m_state->decl();
    setTitle(d.title);
    const Rows items = m_state->dropDownHeaderItems();
    // With no entries to switch between, the plain title set above remains.
    if (!items.empty())
        appBar()->setTitleWidget(new DropdownHeaderWidget(items, m_state->ownEntryIndex(), d.ownEntryId));

    QList<PopupMenuButtonExItemModel> entries;
    const QStringList names = FinanceCheckStateMixin::exportEntries();
    // downloadDataFile receives the entry's place in exportEntries(), so the order of that list
    // carries meaning.
    for (int i = 0; i < names.size(); ++i) {
        QPointer<FinanceCheckPage> self(this);
        entries.append({QString(), names[i], [self, i] {
                            if (self)
                                Tasks::detach(self->m_state->downloadDataFile(i));
                        }});
    }
    auto *exportFace = new QLabel(QStringLiteral("导出"));
    // The app bar's style sheet would win over a palette.
    exportFace->setStyleSheet(QStringLiteral("color: %1;").arg(primary().name()));
    exportFace->setContentsMargins(8, 0, 8, 0);
    PopupMenuButtonExOptions eo;
    eo.child = exportFace;
    m_export = new PopupMenuButtonEx(entries, eo);
    m_export->setObjectName(QStringLiteral("statementExport"));
    appBar()->addActionWidget(m_export);
    m_export->setVisible(false);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Date bar.
    auto *dateRow = new QWidget;
    dateRow->setObjectName(QStringLiteral("dateCells"));
    // The layout belongs to dateRow through its parent. rebuildBars finds the row again by its
    // object name and fills this same layout, so both the name and the layout type must stay.
    new QHBoxLayout(dateRow);
    m_dateBar = barContainer(dateRow);
    column->addWidget(m_dateBar);

    // Party bar: one target per party, spread evenly.
    auto *partyRow = new QWidget;
    auto *ph = new QHBoxLayout(partyRow);
    ph->setContentsMargins(0, 0, 0, 0);
    // The order affects the places on the screen alone. With {1, 0} the button of party 1 is added
    // first and stands at the left, yet it is stored in m_partyButtons[1] and its click picks
    // party 1. An empty order becomes 0, 1 and so on; a given order has to name each party, or its
    // button stays null.
    QList<int> order = d.barOrder;
    if (order.isEmpty())
        for (int i = 0; i < d.parties.size(); ++i)
            order.append(i);
    m_partyButtons.resize(d.parties.size());
    for (int i : order) {
        auto *b = new BarButton;
        b->setObjectName(QStringLiteral("partyButton"));
        b->setIcon(QIcon(ctl::iconPixmap(QStringLiteral("arrow_drop_down"), palette().color(QPalette::WindowText), 20)));
        // The reversed direction puts the arrow to the right of the text.
        b->setLayoutDirection(Qt::RightToLeft);
        QPointer<FinanceCheckPage> self(this);
        connect(b, &QPushButton::clicked, this, [self, i] {
            if (self)
                Tasks::detach(self->m_state->pickParty(i));
        });
        ph->addWidget(b, 1);
        m_partyButtons[i] = b;
    }
    m_partyBar = barContainer(partyRow);
    column->addWidget(m_partyBar);

    m_balanceBar = amountsBar(d.balanceBar, d.balanceInline, m_balanceValues);
    column->addWidget(m_balanceBar);
    // Without item amounts m_itemsValues stays empty, so the loop that fills it in rebuildBars has
    // nothing to do.
    if (!d.itemsBar.isEmpty()) {
        m_itemsBar = amountsBar(d.itemsBar, false, m_itemsValues);
        column->addWidget(m_itemsBar);
    }

    // Row list.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("statementRows"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list framework's card column: only the cards in and near the view exist, so a page
    // appended to a long statement costs what it costs to a short one.
    m_cardColumns = new CardColumns(m_scroll, [this](int row) { return card(row); });
    m_cardColumns->setColumnCount(1);
    // The bills take the keyboard as the cards of the lists do: one Tab stop, the arrows, Enter
    // opens the bill.
    CardKeys::Source keys;
    keys.rowCount = [this] { return int(m_state->dataList().size()); };
    // Names a bill independently of its place in the list, so the keyboard can find it again after
    // a rebuild. Type and id are joined so that equal ids under different types stay apart.
    keys.recordAt = [this](int row) {
        const Row &r = m_state->dataList()[size_t(row)];
        return rowText(r, "bill_type") + QLatin1Char('/') + rowText(r, "bill_id");
    };
    keys.cardAt = [this](int row) { return qobject_cast<ListCard *>(m_cardColumns->cardOf(row)); };
    m_cardKeys = new CardKeys(m_cardColumns, m_scroll, std::move(keys), this);
    // A click on the line asks for the next page as pulling up does (also again after a failure).
    m_more = new TapLabel([this] { requestMore(); });
    m_more->setAlignment(Qt::AlignCenter);
    m_more->setCursor(Qt::PointingHandCursor);
    m_more->setObjectName(QStringLiteral("loadMore"));
    m_more->setMinimumHeight(36);
    m_cardColumns->setFooter(m_more);
    column->addWidget(m_scroll, 1);
    // The list framework's asking for the next page: near the end, and by itself while the rows do
    // not reach down to the mark (a short first page in a tall window cannot be scrolled).
    NextPageTrigger::Source next;
    // An empty state marks the gap between a reset and the footer's update, in which no further
    // page may be asked for.
    next.ready = [this] { return !m_moreState.isEmpty(); };
    next.hasMore = [this] { return m_state->hasMore(); };
    next.loading = [this] { return m_state->isLoading(); };
    next.loadingMore = [this] { return m_loadingMore; };
    next.failed = [this] { return m_moreState == QLatin1String("failed"); };
    next.shownBar = [this] { return m_scroll->verticalScrollBar(); };
    next.loadNext = [this] { requestMore(); };
    m_nextPage = new NextPageTrigger(std::move(next), this);
    m_nextPage->watch(m_scroll->verticalScrollBar());

    m_footerLabel = new QLabel;
    m_footerLabel->setObjectName(QStringLiteral("statementFooter"));
    m_footer = WidgetUtil::listBottomBar(m_footerLabel);
    column->addWidget(m_footer);
    m_footer->setVisible(false);

    bodyLayout()->addWidget(content);

    // An ordinary change refills the bars and keeps the cards already built, as long as the list
    // has not become shorter.
    connect(m_state, &FinanceCheckStateMixin::changed, this, [this] {
        rebuildBars();
        syncCards(false);
    });
    connect(m_state, &FinanceCheckStateMixin::listReset, this, [this] {
        syncCards(true);
        m_scroll->verticalScrollBar()->setValue(0);
        // With the state empty, requestMore turns every call away until the timer below has asked
        // hasMore() about the new list.
        m_moreState.clear();
        // The footer hears of the end of the load a moment later.
        QPointer<FinanceCheckPage> self(this);
        QTimer::singleShot(100, this, [self] {
            // There are three outcomes: further pages wait, the list is complete, or it is empty,
            // in which case the line stays blank rather than claiming an end.
            if (self)
                self->m_moreState = self->m_state->hasMore() ? QStringLiteral("more") : QStringLiteral("noMore");
            if (self)
                self->m_more->setText(self->m_moreState == QLatin1String("more") ? QStringLiteral("上拉加载更多")
                                                                                 : (self->m_state->dataList().empty() ? QString() : QStringLiteral("没有更多数据了")));
            if (self)
                self->m_nextPage->checkSoon();
        });
    });
    // Fills the bars before any data has arrived; it reaches into nearly every widget made above,
    // so it has to come last.
    rebuildBars();
}

void FinanceCheckPage::onReady()
{
    Tasks::detach(m_state->initState(routeArgs()));
}

void FinanceCheckPage::rebuildBars()
{
    const StatementDecl &d = m_state->decl();
    // Date cells.
    QWidget *row = m_dateBar->findChild<QWidget *>(QStringLiteral("dateCells"));
    auto *h = static_cast<QHBoxLayout *>(row->layout());
    // The date cells are made anew each time because their number and kind depend on the filter:
    // one per period of the window, or a single cell for a custom range or all dates.
    while (QLayoutItem *it = h->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    h->setContentsMargins(0, 0, 0, 0);
    const int kind = m_state->dateFilterType();
    const auto &window = m_state->dateFilterList();
    const QColor text = palette().color(QPalette::WindowText);
    auto addIcon = [&](bool visible) {
        auto *b = new QToolButton;
        b->setAutoRaise(true);
        b->setIcon(QIcon(ctl::iconPixmap(QStringLiteral("more_horiz"), visible ? text : QColor(Qt::transparent), 20)));
        b->setContentsMargins(5, 5, 10, 5);
        return b;
    };
    // A transparent, disabled twin of the menu button balances the one at the right, so that the
    // single cell sits in the middle.
    if (kind == Custom || kind == All) {
        QToolButton *ghost = addIcon(false);
        ghost->setEnabled(false);
        h->addWidget(ghost);
    }
    // The range test relies on the numeric order of the kinds, with Today as the first and Year as
    // the last of the period kinds.
    if (kind >= Today && kind <= Year) {
        for (int i = 0; i < window.size(); ++i) {
            auto *cell = new BarButton;
            cell->setObjectName(QStringLiteral("dateCell"));
            cell->setText(cellLabel(kind, window[i]));
            // Place 1 of the window is painted as the selected period, so with three cells the
            // middle one stands out.
            cell->setColor(i == 1 ? primary() : text);
            QFont f = cell->font();
            f.setPixelSize(kind == Week ? 12 : 14);
            cell->setFont(f);
            // The first day is copied because `window` is a local name that cannot be used once
            // this method has returned. The click hands that day to initDateFilterList.
            const QDate at = window[i].begin;
            QPointer<FinanceCheckPage> self(this);
            connect(cell, &QPushButton::clicked, this, [self, at] {
                if (self)
                    Tasks::detach(self->m_state->initDateFilterList(at));
            });
            h->addWidget(cell, 1);
        }
    } else {
        auto *cell = new BarButton;
        cell->setObjectName(QStringLiteral("dateCell"));
        if (kind == Custom) {
            // A custom filter may have no range yet; the cell is then blank but still opens the
            // range picker.
            cell->setText(window.isEmpty() ? QString() : cellLabel(Custom, window[0]));
            cell->setColor(primary());
        } else {
            cell->setText(cellLabel(All, {}));
            cell->setColor(text);
        }
        QPointer<FinanceCheckPage> self(this);
        // The single cell does different things by kind: for a custom range it opens the picker,
        // for all dates it calls initDateFilterList without a day. `kind` is captured by value, so
        // the cell acts on the filter it was drawn for.
        connect(cell, &QPushButton::clicked, this, [self, kind] {
            if (!self)
                return;
            if (kind == Custom)
                self->openCustomRange();
            else
                Tasks::detach(self->m_state->initDateFilterList());
        });
        h->addWidget(cell, 1);
    }
    QToolButton *menu = addIcon(true);
    menu->setObjectName(QStringLiteral("dateKindMenu"));
    connect(menu, &QToolButton::clicked, this, &FinanceCheckPage::openKindSheet);
    h->addWidget(menu);
    m_dateMenu = menu;

    for (int i = 0; i < m_partyButtons.size(); ++i)
        m_partyButtons[i]->setText(m_state->partyText(i));

    const Row &total = m_state->totalData();
    for (int i = 0; i < m_balanceValues.size(); ++i)
        m_balanceValues[i]->setText(FinanceCheckStateMixin::amountText(rowValue(total, toStd(d.balanceBar[i].key))));
    for (int i = 0; i < m_itemsValues.size(); ++i)
        m_itemsValues[i]->setText(FinanceCheckStateMixin::amountText(rowValue(total, toStd(d.itemsBar[i].key))));

    m_export->setVisible(m_state->showsExport());
    const int count = m_state->rowCount();
    // The footer is hidden as long as the count is below 1, so "共0条记录" is never on view.
    m_footer->setVisible(count >= 1);
    m_footerLabel->setText(QStringLiteral("共%1条记录").arg(count));
}

void FinanceCheckPage::syncCards(bool reset)
{
    // Compares the list with the cards' row count. From 20 to 40 rows, append(40) is called with
    // the new total, not with the 20 added; from 40 to 15, or on a reset, the columns start over.
    // With equal counts and no reset the cards stay as they are, so replaced rows of the same
    // number need `listReset` to show.
    const int rows = int(m_state->dataList().size());
    // Built anew, the keyboard stays with the bill it stood on, not with its place.
    if (reset || rows < m_cardColumns->rowCount())
        m_cardKeys->resetColumns(rows);
    else if (rows > m_cardColumns->rowCount())
        m_cardColumns->append(rows);
}

QList<QWidget *> FinanceCheckPage::cards()
{
    // Cards exist only around the visible part, so the layout is brought up to date first. The
    // result holds the built cards in row order, which may be fewer than cardRowCount().
    m_cardColumns->layoutVisible();
    QList<int> rows = m_cardColumns->builtRows();
    std::sort(rows.begin(), rows.end());
    QList<QWidget *> out;
    for (int row : rows)
        out << m_cardColumns->cardOf(row);
    return out;
}

int FinanceCheckPage::cardRowCount() const { return m_cardColumns->rowCount(); }

// Called by the card column when a row needs its card, not once for all rows. `index` is used on
// the row list unchecked, so the columns must never count more rows than the state holds;
// syncCards keeps them together.
QWidget *FinanceCheckPage::card(int index)
{
    const Row &row = m_state->dataList()[size_t(index)];
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    auto *first = new QHBoxLayout;
    // The bill as the user knows it, by its number where the row carries one (bill_code); the
    // row opens it by bill_id either way.
    const QString billCode = rowText(row, "bill_code");
    auto *bill = new QLabel(billCode.isEmpty() ? rowText(row, "bill_id") : billCode);
    bill->setObjectName(QStringLiteral("cardBill"));
    first->addWidget(bill, 1);
    const QString type = rowText(row, "bill_type");
    TagOptions tag;
    tag.filled = false;
    tag.borderWidth = 0.3;
    tag.fontSize = 10;
    tag.padding = QMargins(10, 1, 10, 1);
    tag.color = m_state->tagColor(type);
    tag.textColor = m_state->tagTextColor(type);
    first->addWidget(WidgetUtil::tagWidget(type, tag));
    v->addLayout(first);
    auto *second = new QHBoxLayout;
    second->addWidget(new QLabel(Util::formatDateTime(rowValue(row, "bill_date"), QStringLiteral("yyyy-MM-dd"))));
    second->addStretch(1);
    // The quantity is shown just for rows that carry the field; a row without it gets no
    // placeholder.
    if (rowHas(row, "quantity")) {
        auto *q = new QLabel(QStringLiteral("数量:") + jsonText(rowValue(row, "quantity")));
        q->setFont(sizedFont(q->font(), 12));
        second->addWidget(q);
        second->addSpacing(10);
    }
    auto *amount = new QLabel(QStringLiteral("¥") + FinanceCheckStateMixin::amountText(rowValue(row, "amount")));
    amount->setObjectName(QStringLiteral("cardAmount"));
    amount->setFont(sizedFont(amount->font(), 18));
    QPalette ap = amount->palette();
    ap.setColor(QPalette::WindowText, QColor(0xFF, 0x6E, 0x40)); // deep-orange accent
    amount->setPalette(ap);
    second->addWidget(amount);
    v->addLayout(second);
    auto *c = new ListCard(index, content, false);
    c->setObjectName(QStringLiteral("billCard"));
    // Because cards are made on demand, each one is handed to the keyboard handling at the moment
    // it is built.
    m_cardKeys->adopt(c);
    QPointer<FinanceCheckPage> self(this);
    // The state is given the row's index and looks up the bill itself, so the card keeps no copy
    // of the row.
    connect(c, &ListCard::tapped, this, [self](int i) {
        if (self)
            self->m_state->openRow(i);
    });
    return c;
}

QList<QAbstractButton *> FinanceCheckPage::dateCells() const
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : m_dateBar->findChildren<QAbstractButton *>(QStringLiteral("dateCell")))
        out.append(b);
    return out;
}

QStringList FinanceCheckPage::balanceTexts() const
{
    QStringList out;
    for (QLabel *l : m_balanceValues)
        out << l->text();
    return out;
}

QStringList FinanceCheckPage::itemsTexts() const
{
    QStringList out;
    for (QLabel *l : m_itemsValues)
        out << l->text();
    return out;
}

QString FinanceCheckPage::footerText() const
{
    // isHidden asks for the footer's own flag. isVisible would also be false while the page itself
    // is not on the screen, and the text would then be lost.
    return m_footer->isHidden() ? QString() : m_footerLabel->text();
}

// Both the trigger and a click on the line come here. It goes ahead in the states "more" and
// "failed"; an empty state, "loading" and "noMore" are turned away.
void FinanceCheckPage::requestMore()
{
    // A failed page is asked again by the user's next pull.
    if (m_loadingMore || (m_moreState != QLatin1String("more") && m_moreState != QLatin1String("failed")))
        return;
    // Flag and state are set before the task starts, so a second request made while the first is
    // under way returns at the top.
    m_loadingMore = true;
    m_moreState = QStringLiteral("loading");
    m_more->setText(QStringLiteral("加载中..."));
    QPointer<FinanceCheckPage> self(this);
    // The lambda captures nothing and takes the page as a parameter: parameters are copied into
    // the coroutine's frame, while captures would perish with `run` when this method returns.
    // openKindSheet and openCustomRange follow the same pattern.
    auto run = [](QPointer<FinanceCheckPage> self) -> QCoro::Task<void> {
        // A copy of `life` stays usable in the catch block even when the page has been destroyed
        // during the load.
        const PageLife life = self->life;
        bool more = false;
        bool failed = false;
        try {
            more = co_await life(self->m_state->loadMore());
        } catch (...) {
            // A load cut short by the closing page is no failure to report, so this comes before
            // the error message.
            life.rethrowIfGone();
            failed = true;
            MessageUtil::showErrorMessage(std::current_exception());
        }
        if (!self)
            co_return;
        self->m_loadingMore = false;
        // The failed state leaves the trigger uncalled here, so this path starts no retry by
        // itself; the next pull or a click on the line passes the test at the top again.
        if (failed) {
            self->m_moreState = QStringLiteral("failed");
            self->m_more->setText(QStringLiteral("加载失败"));
            co_return;
        }
        // For these 100 ms the state is still "loading", which holds requestMore back although
        // m_loadingMore is already false. checkSoon then looks again, so short pages can follow
        // one another until the rows fill the view.
        QTimer::singleShot(100, self, [self, more] {
            if (!self)
                return;
            self->m_moreState = more ? QStringLiteral("more") : QStringLiteral("noMore");
            self->m_more->setText(more ? QStringLiteral("上拉加载更多") : QStringLiteral("没有更多数据了"));
            self->m_nextPage->checkSoon();
        });
    };
    Tasks::detach(run(self));
}

void FinanceCheckPage::openKindSheet()
{
    QPointer<FinanceCheckPage> self(this);
    auto run = [](QPointer<FinanceCheckPage> self) -> QCoro::Task<void> {
        const PageLife life = self->life;
        const Row items = Row(FinanceCheckDates::kindItems());
        const Row current = self->m_state->dateFilterType();
        const std::optional<ListTileItem> picked = co_await life(PickSheets::show(ListTileItem::fromRows(items), current));
        if (!picked)
            co_return;
        // An id that is not a number falls back to the month.
        const int kind = int(picked->id.is_number() ? picked->id.get<int>() : Month);
        // A custom filter needs its range first, so the kind is not switched here. If the range
        // picker is dismissed, the filter in force remains.
        if (kind == Custom)
            self->openCustomRange();
        else
            co_await life(self->m_state->chooseKind(kind));
    };
    Tasks::detach(run(self));
}

void FinanceCheckPage::openCustomRange()
{
    QPointer<FinanceCheckPage> self(this);
    auto run = [](QPointer<FinanceCheckPage> self) -> QCoro::Task<void> {
        const PageLife life = self->life;
        const auto [begin, end] = self->m_state->customPickerInitialRange();
        const auto range = co_await life(ListDatePickers::pickDateRange(self, begin, end, QDate(1900, 1, 1), QDate(9999, 12, 1)));
        // Dismissing the picker returns before setCustomRange, so neither the kind nor the dates
        // change.
        if (!range)
            co_return;
        co_await life(self->m_state->setCustomRange(range->first, range->second));
    };
    Tasks::detach(run(self));
}

namespace finance_check {

namespace {

StatementParty customerParty(bool wholesaleModes)
{
    Row filter = ReportItems::enabledFilter();
    // The customer statement narrows its picker to these modes; the company statement passes false
    // and keeps the plain enabled filter.
    if (wholesaleModes)
        filter["opn_modes"] = Row::array({"加盟", "代理", "批发"});
    return {QStringLiteral("customer_id"), QStringLiteral("customer_code"), QStringLiteral("customer_name"),
            QStringLiteral("/customer_list"), filter, QStringLiteral("点击选择客户"), true};
}

// The opening and closing debt, side by side.
QList<StatementAmount> debtBar()
{
    return {{QStringLiteral("期初欠款: "), QStringLiteral("begin_amount")}, {QStringLiteral("期末欠款: "), QStringLiteral("end_amount")}};
}

} // namespace

StatementDecl receivableCheckDecl()
{
    StatementDecl d;
    d.name = QStringLiteral("receivable_check");
    d.title = QStringLiteral("客户对账单");
    d.ownEntryId = QStringLiteral("receivable_check");
    d.parties = {customerParty(true)};
    d.balanceBar = debtBar();
    // These keys are looked up in the state's totals by rebuildBars, so each has to match a field
    // name there exactly.
    d.itemsBar = {{QStringLiteral("本期销售"), QStringLiteral("sale_amount")},
                  {QStringLiteral("本期回款"), QStringLiteral("received_amount")},
                  {QStringLiteral("本期费用"), QStringLiteral("fee_amount")}};
    return d;
}

StatementDecl companyReceivableCheckDecl()
{
    StatementDecl d;
    d.name = QStringLiteral("company_receivable_check");
    d.title = QStringLiteral("公司客户对账单");
    // The company picker is the server-configured company list, as on the company receivable summary.
    StatementParty company{QStringLiteral("company_id"), QStringLiteral("company_code"), QStringLiteral("company_name"),
                           QStringLiteral("/company_list"), ReportItems::enabledFilter(), QStringLiteral("点击选择公司"), false};
    // The customer's key goes into the filter first, the company's after it; the company stands
    // at the left of the bar.
    d.parties = {customerParty(false), company};
    d.barOrder = {1, 0};
    // Four amounts share this one bar, so the label goes above the value instead of beside it. No
    // items bar is declared, and the page then makes none.
    d.balanceInline = false;
    d.balanceBar = {{QStringLiteral("期初欠款"), QStringLiteral("begin_amount")},
                    {QStringLiteral("本期应收"), QStringLiteral("current_amount")},
                    {QStringLiteral("本期回款"), QStringLiteral("received_amount")},
                    {QStringLiteral("期末欠款"), QStringLiteral("end_amount")}};
    return d;
}

StatementDecl payableCheckDecl()
{
    StatementDecl d;
    d.name = QStringLiteral("payable_check");
    d.title = QStringLiteral("供应商对账单");
    d.ownEntryId = QStringLiteral("payable_check");
    d.parties = {{QStringLiteral("supplier_id"), QStringLiteral("supplier_code"), QStringLiteral("supplier_name"),
                  QStringLiteral("/client_supplier_list"), ReportItems::enabledFilter(), QStringLiteral("点击选择供应商"), false}};
    // The opening and closing debt use the same two keys as in the customer statement, while the
    // items below have purchase and payment keys of their own.
    d.balanceBar = debtBar();
    d.itemsBar = {{QStringLiteral("本期采购"), QStringLiteral("purchase_amount")},
                  {QStringLiteral("本期付款"), QStringLiteral("paid_amount")},
                  {QStringLiteral("本期费用"), QStringLiteral("fee_amount")}};
    return d;
}

} // namespace finance_check

void registerFinanceCheckPages()
{
    // Each route has its own page class, and the factory makes a new page at each call, so two
    // opened statements share no filter or rows through the page.
    routes::registerPage(QStringLiteral("/client_receivable_check"), [] { return static_cast<Page *>(new ReceivableCheckPage()); });
    routes::registerPage(QStringLiteral("/client_company_receivable_check"),
                         [] { return static_cast<Page *>(new CompanyReceivableCheckPage()); });
    routes::registerPage(QStringLiteral("/client_payable_check"), [] { return static_cast<Page *>(new PayableCheckPage()); });
}
