/*
 * Builds the cards of a report list and decides how they are folded. The ReportCards factories
 * read a row out of the page state and describe a card; buildCard makes the widget and cardWidget
 * ties it to the page. A fold made by hand is held by row index in m_foldOverrides and outranks
 * the header filter until the rows or the header choices change. A header change that touches just
 * `display_mode` refolds the existing cards through refoldCards, while others rebuild them. After
 * either, a timer runs idleTurn, which builds the cards' other forms in short turns.
 */
#include "widgets/list/report_page.h"

#include "utils/page_life.h"
#include "utils/tasks.h"
#include "utils/messages/navigator.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/dropdown_header_widget.h"
#include "widgets/list/card_columns.h"
#include "widgets/wrap_layout.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {

// Takes its arguments by value: the task is detached and may run on after the button that started
// it is gone, so the coroutine keeps its own copies. What rethrowCancelled does not throw again
// ends in the catch, so a failed push goes no further.
QCoro::Task<void> openReport(QString route, Row args)
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    try {
        QCoro::Task<std::optional<Row>> page = nav->push(route, args);
        co_await ownerless(std::move(page)); // nothing waits for the report it opens beyond this
    } catch (...) {
        PageLife::rethrowCancelled();
    }
}

// The index is not checked, so callers must pass one below the row count. The result refers into
// the state's own list; the factories copy the row before handing it to callbacks that run later.
const Row &rowAt(const ReportPageState &state, int index) { return state.datas()[size_t(index)]; }

} // namespace

// The caller takes over the returned box, which has no parent yet. One stretch stands before the
// first button and one after each, so two drills share the width with three equal gaps.
QWidget *reportDrillRow(const QList<ReportDrill> &drills, const Row &headerFilter, const Row &row)
{
    auto *box = new QWidget();
    box->setObjectName(QStringLiteral("reportCardActions"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    for (const ReportDrill &drill : drills) {
        auto *button = new QPushButton(drill.label, box);
        button->setObjectName(QStringLiteral("reportDrill"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // A palette, not a style sheet: a sheet per button makes building a screen of cards slow.
        QPalette pal = button->palette();
        pal.setColor(QPalette::ButtonText, ctl::primaryColor());
        button->setPalette(pal);
        const QString route = drill.route;
        // Worked out while the row of buttons is built, not at the click: the button opens its
        // report with the filter and row its card was made from.
        const Row args = reportDrillArguments(drill, headerFilter, row);
        QObject::connect(button, &QPushButton::clicked, box, [route, args] { Tasks::detach(openReport(route, args)); });
        layout->addWidget(button);
        layout->addStretch(1);
    }
    return box;
}

namespace ReportCards {

ReportCardFactory salesAnalyse(const QString &codeField, const QString &nameField)
{
    return [codeField, nameField](const ReportPageState &state, int index, const Row &filter) {
        const Row row = rowAt(state, index);
        const bool showCost = state.showCost();
        ReportFoldCardDecl d;
        d.title = ReportCardTexts::codeNameTitle(row, codeField, nameField);
        d.rank = ReportCardTexts::rankText(row);
        d.folded = reportCardStartsFolded(ReportFoldStart::FoldedUnlessUnfold, filter);
        // May be called after the state's rows were replaced, which is why it owns the row and the
        // cost setting. showCost is read once per card, so the folded and unfolded forms agree on
        // it.
        d.content = [row, showCost](bool folded) { return ReportCardTexts::salesAnalyse(row, showCost, folded); };
        if (const std::optional<ReportDrill> &drill = state.decl().drill) {
            const ReportDrill one = *drill;
            d.actions = [one, filter, row] { return reportDrillRow({one}, filter, row); };
        }
        return d;
    };
}

ReportCardFactory salesDetail(const QString &titleField, const QString &nameField, const QString &titleLabel)
{
    return [titleField, nameField, titleLabel](const ReportPageState &state, int index, const Row &filter) {
        const Row row = rowAt(state, index);
        const bool showCost = state.showCost();
        ReportFoldCardDecl d;
        d.title = jsonText(rowValue(row, toStd(nameField.isEmpty() ? titleField : nameField)));
        d.rank = ReportCardTexts::rankText(row);
        d.folded = reportCardStartsFolded(ReportFoldStart::FoldedUnlessUnfold, filter);
        d.content = [row, showCost, titleField, titleLabel](bool folded) {
            return ReportCardTexts::salesDetail(row, showCost, folded, titleField, titleLabel);
        };
        return d;
    };
}

ReportCardFactory profit(const QString &codeField, const QString &nameField)
{
    return [codeField, nameField](const ReportPageState &state, int index, const Row &filter) {
        const Row row = rowAt(state, index);
        ReportFoldCardDecl d;
        d.title = ReportCardTexts::codeNameTitle(row, codeField, nameField);
        d.rank = ReportCardTexts::rankText(row, true);
        d.folded = reportCardStartsFolded(ReportFoldStart::FoldedWhenFold, filter);
        d.content = [row](bool folded) { return ReportCardTexts::profit(row, folded); };
        return d;
    };
}

namespace {

ReportCardFactory receipt(bool detail)
{
    return [detail](const ReportPageState &state, int index, const Row &filter) {
        const Row row = rowAt(state, index);
        // Copied when the card is built, so both of its forms list the same pay ways even if a
        // later reply brings others.
        const Row ways = state.paywaylist();
        ReportFoldCardDecl d;
        d.title = ReportCardTexts::codeNameTitle(row, QStringLiteral("customer_code"), QStringLiteral("customer_name"));
        d.rank = ReportCardTexts::rankText(row);
        d.folded = reportCardStartsFolded(ReportFoldStart::FoldedWhenFold, filter);
        d.content = [row, ways, detail](bool folded) {
            return detail ? ReportCardTexts::receiptDetail(row, ways, folded) : ReportCardTexts::receiptSum(row, ways, folded);
        };
        if (const std::optional<ReportDrill> &drill = state.decl().drill) {
            const ReportDrill one = *drill;
            d.actions = [one, filter, row] { return reportDrillRow({one}, filter, row); };
        }
        return d;
    };
}

} // namespace

ReportCardFactory receiptSum() { return receipt(false); }
ReportCardFactory receiptDetail() { return receipt(true); }

} // namespace ReportCards

ReportListPage::ReportListPage(ReportPageDecl decl, ReportCardFactory card, QWidget *parent)
    : ReportListPage(new ReportPageState(std::move(decl)), std::move(card), parent)
{
}

ReportListPage::ReportListPage(ReportPageDecl decl, ReportDataCardFactory card, QWidget *parent)
    : ReportListPage(new ReportPageState(std::move(decl)), std::move(card), parent)
{
}

// Passes an empty ReportCardFactory down: m_card is tested first wherever cards are built or
// folded, and it must be empty for m_dataCard to be used.
ReportListPage::ReportListPage(ReportPageState *state, ReportDataCardFactory card, QWidget *parent)
    : ReportListPage(state, ReportCardFactory(), parent)
{
    m_dataCard = std::move(card);
}

ReportListPage::ReportListPage(ReportPageState *state, ReportCardFactory card, QWidget *parent)
    : ListPage(state, parent), m_card(std::move(card))
{
    ReportPageState *s = reportState();
    connect(s, &ListPageStateMixin::viewChoiceChanged, this, [this] { viewChoiceChanged(); });
    // An override belongs to a row index, and after a reset the same index can mean another
    // record. This handler just forgets them; the one for rowsChanged also rebuilds the rows that
    // had one, so their cards return to the filter's fold.
    connect(s, &ListPageStateMixin::rowsReset, this, [this] { m_foldOverrides.clear(); });
    connect(s, &ListPageStateMixin::rowsChanged, this, [this] { clearFoldOverrides(false); });
    // A display-mode change makes the cards in view taller or shorter, so rows leave the view and
    // come back on every change: their cards are kept, with both forms built, rather than made
    // again. A kept card comes back with the fold it would be built with now (a fold by hand,
    // else the display mode's); enough are kept for a few screens of folded cards.
    constexpr int keptCards = 120;
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, [this] { idleTurn(); });
    if (auto *columns = qobject_cast<CardColumns *>(cardsArea()->widget()))
        columns->keepDropped(keptCards, [this](int row, QWidget *widget) {
            auto *card = qobject_cast<DataCardBase *>(widget);
            // Rows already gone from the state (a new query whose cards go next) stay as they are.
            if (!card || row >= reportState()->rowCount())
                return;
            if (const auto it = m_foldOverrides.constFind(row); it != m_foldOverrides.constEnd()) {
                card->setFolded(*it);
                return;
            }
            const Row filter = reportState()->dropDownHeaderFilter();
            if (m_card)
                card->setFolded(m_card(*reportState(), row, filter).folded);
            else
                card->applyDisplayMode(filter);
        });
}

// The unchecked cast holds because each constructor ends in the one that hands ListPage a
// ReportPageState.
ReportPageState *ReportListPage::reportState() const { return static_cast<ReportPageState *>(state()); }

bool ReportListPage::hasIdleWork() const
{
    auto *columns = qobject_cast<CardColumns *>(cardsArea()->widget());
    if (!columns)
        return false;
    for (int row : columns->builtRows())
        if (DataCardBase *card = dataCard(row); card && !card->hasOtherForm())
            return true;
    return false;
}

void ReportListPage::scheduleIdleWork()
{
    // After the burst of cards a scroll or a refold brings: a user who is reading.
    constexpr int quietMs = 120;
    // Starting a running timer begins its wait anew, so thirty cards built in one burst lead to a
    // single turn, 120 ms after the last of them.
    m_idle->start(quietMs);
}

void ReportListPage::idleTurn()
{
    auto *columns = qobject_cast<CardColumns *>(cardsArea()->widget());
    if (!columns)
        return;
    // Short turns, so input that arrives meanwhile waits no longer than a frame; the cards in view
    // come first, then those built just outside it.
    constexpr int turnMs = 4;
    QElapsedTimer turn;
    turn.start();
    // The visible part in the columns' own coordinates. Scrolled down by 600 pixels, the widget
    // sits at y = -600, so a viewport 800 pixels high gives the range from 600 to 1399.
    const QRect view(-columns->pos(), cardsArea()->viewport()->size());
    QList<int> later;
    for (int row : columns->builtRows()) {
        DataCardBase *card = dataCard(row);
        if (!card || card->hasOtherForm())
            continue;
        if (!columns->placeOf(row).intersects(view)) {
            later.append(row);
            continue;
        }
        card->prepareOtherForm();
        // Tested after the work, so a turn finishes at least one form even if that alone takes
        // over 4 ms. The rest waits for a new turn, which walks the rows again and skips cards
        // that have their other form by then.
        if (turn.elapsed() >= turnMs) {
            m_idle->start(0);
            return;
        }
    }
    for (int row : std::as_const(later)) {
        if (DataCardBase *card = dataCard(row))
            card->prepareOtherForm();
        if (turn.elapsed() >= turnMs) {
            m_idle->start(0);
            return;
        }
    }
}

void ReportListPage::clearFoldOverrides(bool rebuildAll)
{
    if (rebuildAll) {
        m_foldOverrides.clear();
        rebuildAllCards();
        return;
    }
    if (m_foldOverrides.isEmpty())
        return;
    // The keys are taken first, and the overrides are dropped before the rebuild: cardWidget looks
    // them up, so a card built while they were still there would come back with the old fold.
    const QList<int> rows = m_foldOverrides.keys();
    m_foldOverrides.clear();
    rebuildCardRows(rows);
}

namespace {

Row withoutDisplayMode(Row filter)
{
    if (filter.is_object())
        filter.erase("display_mode");
    return filter;
}

} // namespace

void ReportListPage::viewChoiceChanged()
{
    const Row filter = reportState()->dropDownHeaderFilter();
    // Refolding in place needs a filter on record, the same displayMode() of the state (a value
    // apart from the filter's `display_mode` key) and no other difference in the filter. Going
    // from "fold" to "unfold" with the same brand refolds; a new brand rebuilds all cards. Before
    // the first card or choice m_cardsFilter is no object, which leads to a rebuild.
    const bool foldOnly = m_cardsFilter.is_object() && state()->displayMode() == m_cardsDisplayMode
                          && withoutDisplayMode(filter) == withoutDisplayMode(m_cardsFilter);
    m_cardsFilter = filter;
    m_cardsDisplayMode = state()->displayMode();
    if (!foldOnly) {
        clearFoldOverrides(true);
        return;
    }
    // refoldCards does not look at the overrides; they are emptied so that a card built later does
    // not bring an old fold back.
    m_foldOverrides.clear();
    refoldCards(filter);
}

void ReportListPage::refoldCards(const Row &headerFilter)
{
    auto *columns = qobject_cast<CardColumns *>(cardsArea()->widget());
    if (!columns)
        return;
    const QList<int> rows = columns->builtRows();
    for (int row : rows) {
        DataCardBase *card = dataCard(row);
        if (!card)
            continue;
        // The factory says how its card starts under this filter (sales cards and profit cards
        // read the mode apart); its widgets are not built.
        if (m_card)
            card->setFolded(m_card(*reportState(), row, headerFilter).folded);
        else
            card->applyDisplayMode(headerFilter);
    }
    // The two forms can differ in height, so the columns measure once after the whole loop instead
    // of once per card.
    columns->remeasureBuilt();
    scheduleIdleWork();
}

QWidget *ReportListPage::appBarTitle()
{
    const ReportPageDecl &d = reportState()->decl();
    if (d.siblings.empty())
        return nullptr;
    const int index = reportSiblingIndex(d.siblings, d.currentSiblingId());
    // The current report is not among its siblings, so there is no entry to show as chosen;
    // m_dropdown stays null.
    if (index < 0)
        return nullptr;
    m_dropdown = new DropdownHeaderWidget(d.siblings, index, d.currentSiblingId());
    m_dropdown->setObjectName(QStringLiteral("reportTitleDropdown"));
    return m_dropdown;
}

QWidget *ReportListPage::cardWidget(int index)
{
    ReportPageState *s = reportState();
    if (index < 0 || index >= s->rowCount())
        return nullptr;
    std::optional<bool> folded;
    if (const auto it = m_foldOverrides.constFind(index); it != m_foldOverrides.constEnd())
        folded = *it;
    const Row filter = s->dropDownHeaderFilter();
    // Notes what the cards now stand for; viewChoiceChanged compares the next choice with it to
    // tell a mere refold from a rebuild.
    m_cardsFilter = filter;
    m_cardsDisplayMode = s->displayMode();
    DataCardBase *card = buildCard(index, filter, folded);
    if (!card)
        return nullptr;
    card->setProperty("row", index);
    // The override must be stored before the rebuild, since the new card finds its fold there.
    // Unfolding row 4 stores false under 4, and buildCard then gets folded = false whatever the
    // filter says.
    connect(card, &DataCardBase::foldToggled, this, [this, index](bool folded) {
        m_foldOverrides.insert(index, folded);
        // Built again at its new height, which the columns measure.
        rebuildCardRows({index});
    });
    scheduleIdleWork();
    return card;
}

DataCardBase *ReportListPage::buildCard(int index, const Row &headerFilter, std::optional<bool> folded)
{
    if (m_card) {
        ReportFoldCardDecl d = m_card(*reportState(), index, headerFilter);
        if (folded)
            d.folded = *folded;
        return new ReportFoldCard(std::move(d));
    }
    if (!m_dataCard)
        return nullptr;
    DataCardBase *card = m_dataCard(*reportState(), index, headerFilter);
    if (!card)
        return nullptr;
    if (folded)
        card->setFolded(*folded);
    // A dashboard card may show more by itself (payments loaded): measured again. A refold has
    // measured every card in view already, so only a card whose height is off is.
    QPointer<DataCardBase> shown(card);
    connect(card, &DataCardBase::stateChanged, this, [this, shown, index] {
        // Queued, so the card is measured after the code that emitted the signal has returned. By
        // then it may be deleted or its row may hold a new card, hence the weak pointer and the
        // comparison with cardRow.
        QMetaObject::invokeMethod(this, [this, shown, index] {
            if (!shown || cardRow(index) != shown)
                return;
            const int wanted = shown->hasHeightForWidth() ? shown->heightForWidth(shown->width()) : shown->sizeHint().height();
            if (wanted != shown->height())
                remeasureCardRow(index);
        }, Qt::QueuedConnection);
    });
    return card;
}

ReportFoldCard *ReportListPage::reportCard(int index) const { return qobject_cast<ReportFoldCard *>(cardRow(index)); }

DataCardBase *ReportListPage::dataCard(int index) const { return qobject_cast<DataCardBase *>(cardRow(index)); }

QWidget *ReportListPage::footerWidget()
{
    const QList<ReportFooterEntry> entries =
        reportFooterEntries(reportState()->decl().footer, state()->total(), state()->rptcount());
    if (entries.isEmpty())
        return nullptr;
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("reportFooter"));
    auto *wrap = new WrapLayout(content, 5, 5);
    wrap->setContentsMargins(10, 5, 10, 5);
    for (const ReportFooterEntry &e : entries) {
        auto *entry = new QWidget(content);
        entry->setObjectName(QStringLiteral("reportFooterEntry"));
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *label = new QLabel(e.label, entry);
        label->setObjectName(QStringLiteral("reportFooterLabel"));
        row->addWidget(label);
        // A primary entry has its value in a second, coloured label; otherwise the value joins the
        // first. Label "A:" and value "3" become two labels or the single text "A:3".
        if (e.primary) {
            auto *value = new QLabel(e.value, entry);
            value->setObjectName(QStringLiteral("reportFooterValue"));
            value->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::primaryColor())));
            row->addWidget(value);
        } else if (!e.value.isEmpty()) {
            label->setText(e.label + e.value);
        }
        wrap->addWidget(entry);
    }
    QWidget *bar = WidgetUtil::listBottomBar(content, this);
    bar->setObjectName(QStringLiteral("listBottomBar"));
    return bar;
}

QStringList ReportListPage::footerTexts() const
{
    QStringList out;
    QWidget *f = footer();
    if (!f)
        return out;
    // Finds the entries by the object name footerWidget gives them, so the two names must stay the
    // same. Joining an entry's labels gives "A:3" for both kinds of entry.
    for (QWidget *entry : f->findChildren<QWidget *>(QStringLiteral("reportFooterEntry"))) {
        QString text;
        for (QLabel *l : entry->findChildren<QLabel *>())
            text += l->text();
        out.append(text);
    }
    return out;
}
