/*
 * Turns the items of a FilterPanelState into pages of chips, keyword inputs and custom forms, and
 * emits the result when it is accepted. The choices live in the state, not in the widgets: a click
 * calls the state, its changed signal runs rebuild(), and the chips are made anew from what the
 * state then holds. rebuild() lays out the whole panel only when the item list differs from the
 * last one; otherwise it refreshes texts and chips, finding them through maps keyed by item id.
 * Chosen chips can also be dragged into another order, which eventFilter() follows from press to
 * release.
 */
#include "widgets/filter/filter_panel.h"

#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/list/picker_search_hints.h"
#include "utils/tasks.h"
#include "utils/text/extensions.h"
#include "utils/util.h"
#include "widgets/controls/common_input_bar.h"
#include "widgets/controls/control_support.h"
#include "widgets/filter/filter_custom_widget.h"
#include "widgets/viewtree/parse_widget.h"
#include "widgets/wrap_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// What to type into an item's keyword input: for a queried list, what the picker of that list
// searches ("输入编号、名称"), else the item's name after "输入"; a local list is simply searched.
QString queryHint(const Row &item)
{
    const QString api = rowText(item, "query_api");
    if (api.isEmpty())
        return QStringLiteral("搜索");
    QString hint = PickerSearchHints::forListMethod(api);
    if (hint.isEmpty())
        hint = rowText(item, "name") + QStringLiteral("编号、名称");
    // Keeps the leading word from appearing twice: a hint that already starts with it is used as
    // it is. An item named "客户" without a picker hint gives "输入客户编号、名称".
    return hint.startsWith(QStringLiteral("输入")) ? hint : QStringLiteral("输入") + hint;
}

QPushButton *chip(const QString &text, bool chosen, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // The name does double duty: the style rules below select by it, and offeredChips() and
    // chosenChips() find the chips by it.
    b->setObjectName(QStringLiteral("filterChip"));
    b->setCheckable(true);
    b->setChecked(chosen);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton#filterChip{border:1px solid %1;border-radius:5px;padding:4px 10px;"
                                    "background:transparent;}"
                                    "QPushButton#filterChip:checked{background:%2;color:%3;border-color:%3;}")
                         .arg(ctl::css(ctl::borderColor()), ctl::css(ctl::withOpacity(ctl::primaryColor(), 0.15)),
                              ctl::css(ctl::primaryColor())));
    return b;
}

QWidget *chipArea(QWidget *parent)
{
    auto *box = new QWidget(parent);
    // Constructing the layout with the box as parent installs it, so box->layout() is set from
    // here on.
    new WrapLayout(box, 5, 5);
    box->layout()->setContentsMargins(16, 5, 16, 10);
    return box;
}

void clearLayout(QLayout *layout)
{
    // takeAt() hands the item over, so it is deleted at the end of each round. For a nested row
    // the item is the inner layout itself, which is emptied first.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *inner = item->layout())
            clearLayout(inner); // the widgets of nested rows go too
        if (QWidget *w = item->widget()) {
            // Gone from the box at once, so that only the chips built anew are found in it.
            w->hide();
            w->setParent(nullptr);
            // Deferred, because the chip being removed is often the one whose click led here and
            // whose signal is still being delivered.
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

FilterPanel::FilterPanel(FilterPanelState *state, bool isDialog, QWidget *parent)
    : QWidget(parent), m_state(state), m_isDialog(isDialog)
{
    setObjectName(QStringLiteral("filterPanel"));
    // The panel becomes the owner of the state, which is destroyed along with it.
    m_state->setParent(this);
    setMinimumHeight(300);
    connect(m_state, &FilterPanelState::changed, this, &FilterPanel::rebuild);
    // "清空" resets every custom form that is built; each reports its new values.
    m_state->resetCustomForm = [this](const QString &itemId) {
        // Ids without a built form give null and are passed over.
        if (FilterCustomWidget *form = m_forms.value(itemId))
            form->state()->reset();
    };
    rebuild();
}

QList<QPushButton *> FilterPanel::offeredChips(const QString &itemId) const
{
    QWidget *w = m_offered.value(itemId);
    return w ? w->findChildren<QPushButton *>(QStringLiteral("filterChip")) : QList<QPushButton *>();
}

QList<QPushButton *> FilterPanel::chosenChips(const QString &itemId) const
{
    QWidget *w = m_chosen.value(itemId);
    return w ? w->findChildren<QPushButton *>(QStringLiteral("filterChip")) : QList<QPushButton *>();
}

// Finds an action by its label. The result is null for a button that was not built: "刷新" needs a
// refresh address and "取消" a dialog.
QPushButton *FilterPanel::button(const QString &text) const
{
    for (QPushButton *b : findChildren<QPushButton *>(QStringLiteral("filterAction")))
        if (b->text() == text)
            return b;
    return nullptr;
}

void FilterPanel::rebuild()
{
    // The structure (items) is built once per item list; choices only refresh the chips.
    QString signature = toQ(m_state->items().dump());
    // Both tests are needed: before the first build there is no layout, and the labels used below
    // do not exist yet. The signature is the full dump of the items, so a change in one field of
    // one item causes a full build.
    if (signature == m_signature && layout()) {
        for (const Row &item : m_state->items())
            rebuildChips(rowText(item, "id"));
        // A break may fall anywhere: codes and numbers wrap as the Chinese text does.
        m_filterText->setText(joinZeroWidthSpace(m_state->filterText()));
        m_filterText->setVisible(!m_state->filterText().isEmpty());
        m_filterTextBox->setVisible(!m_state->filterText().isEmpty());
        // The title row disappears in one case only: there is no title but there is a filter text.
        // With neither, the empty row is shown and holds the place.
        m_titleLabel->setVisible(!m_state->title().isEmpty() || m_state->filterText().isEmpty());
        return;
    }
    m_signature = signature;
    if (QLayout *old = layout()) {
        clearLayout(old);
        // The old layout has to go before a new one is created on this widget, since a widget that
        // still has a layout does not accept another. clearLayout() has already removed the
        // widgets, which deleting the layout alone would leave behind.
        delete old;
    }
    m_keywords.clear();
    m_keywordInputs.clear();
    m_offered.clear();
    m_chosen.clear();
    m_chosenBoxes.clear();
    m_forms.clear();
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 10, 0, 0);
    col->setSpacing(5);
    const Row &items = m_state->items();
    // The title row: the title, or an empty row keeping the place of a filter text not yet made.
    m_titleLabel = new QLabel(m_state->title(), this);
    m_titleLabel->setObjectName(QStringLiteral("filterPanelTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setContentsMargins(16, 5, 16, 5);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(16);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setVisible(!m_state->title().isEmpty() || m_state->filterText().isEmpty());
    col->addWidget(m_titleLabel);
    // The filter text: at most two lines high (it scrolls beyond), copied by a double click.
    m_filterText = new QLabel(joinZeroWidthSpace(m_state->filterText()));
    m_filterText->setObjectName(QStringLiteral("filterPanelText"));
    m_filterText->setWordWrap(true);
    m_filterText->setStyleSheet(QStringLiteral("QLabel#filterPanelText{padding:3px 10px;color:%1;}")
                                    .arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6))));
    m_filterText->setToolTip(QStringLiteral("双击复制"));
    m_filterText->installEventFilter(this);
    m_filterTextBox = new QScrollArea(this);
    m_filterTextBox->setObjectName(QStringLiteral("filterPanelTextBox"));
    m_filterTextBox->setWidgetResizable(true);
    m_filterTextBox->setFrameShape(QFrame::NoFrame);
    m_filterTextBox->setWidget(m_filterText);
    m_filterTextBox->setStyleSheet(QStringLiteral("QScrollArea#filterPanelTextBox{border-radius:5px;background:%1;}")
                                       .arg(ctl::css(ctl::withOpacity(ctl::cardColor(), 0.5))));
    m_filterTextBox->viewport()->setAutoFillBackground(false);
    m_filterText->setAutoFillBackground(false);
    // Two lines, the label's own 3 pixels of padding above and below, and 6 more: with a line
    // spacing of 17 the limit is 34 + 12 = 46.
    m_filterTextBox->setMaximumHeight(2 * m_filterText->fontMetrics().lineSpacing() + 6 + 6);
    m_filterText->setVisible(!m_state->filterText().isEmpty());
    m_filterTextBox->setVisible(!m_state->filterText().isEmpty());
    auto *textRow = new QHBoxLayout();
    textRow->setContentsMargins(16, 0, 16, 5);
    textRow->addWidget(m_filterTextBox);
    col->addLayout(textRow);
    if (items.empty()) {
        col->addStretch(1);
        m_categories = nullptr;
        m_pages = nullptr;
        // Later refreshes still work on this shorter layout: they touch the title and the filter
        // text, which exist, and loop over no items.
        return; // no items: an empty box without buttons
    }

    auto *area = new QHBoxLayout();
    area->setSpacing(0);
    m_categories = nullptr;
    // A single item needs no list to switch pages; its page is simply the one the stack shows.
    if (items.size() > 1) {
        m_categories = new QListWidget(this);
        m_categories->setObjectName(QStringLiteral("filterCategories"));
        m_categories->setFixedWidth(m_isDialog ? 100 : 80); // the sheet is narrower
        m_categories->setFrameShape(QFrame::NoFrame);
        m_categories->setStyleSheet(QStringLiteral("QListWidget{background:%1;outline:none;}"
                                                   "QListWidget::item{padding:10px 0;color:%2;}"
                                                   "QListWidget::item:selected{background:palette(window);color:%3;}")
                                        .arg(ctl::css(palette().color(QPalette::Window).darker(105)),
                                             ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6)),
                                             ctl::css(ctl::primaryColor())));
        for (const Row &item : items) {
            const QString name = rowText(item, "name");
            // An item without a name is listed by its id, so that its row is not blank.
            auto *entry = new QListWidgetItem(name.isEmpty() ? rowText(item, "id") : name);
            entry->setTextAlignment(Qt::AlignCenter);
            m_categories->addItem(entry);
        }
        area->addWidget(m_categories);
    }
    m_pages = new QStackedWidget(this);
    // Each branch of this loop adds exactly one page, even for an item it cannot show. The row
    // number in the category list is used as the page index, so leaving a page out would shift
    // those after it.
    for (const Row &item : items) {
        const QString id = rowText(item, "id");
        auto *page = new QWidget(m_pages);
        auto *pcol = new QVBoxLayout(page);
        pcol->setContentsMargins(0, 0, 0, 0);
        const QString widgetName = rowText(item, "widget_name");
        if (widgetName == QLatin1String("FilterCustomWidget")) {
            // The form starts from the item's field definitions and the values stored under its
            // id, so a full build brings back what was entered before. The FilterCustomWidget
            // takes this state over.
            auto *formState = new FilterCustomFormState(rowValue(item, "widget_items"),
                                                        rowValue(m_state->customSelectedDatas(), toStd(id)));
            auto *form = new FilterCustomWidget(formState, page);
            QPointer<FilterPanelState> st(m_state);
            // formState is the sender and therefore alive during the call; the panel's state is a
            // separate object and is checked through the QPointer.
            connect(formState, &FilterCustomFormState::reported, this, [st, id, formState](const Row &values) {
                if (st)
                    st->setCustomValues(id, values, formState->getFilterText());
            });
            pcol->addWidget(form, 1);
            m_forms.insert(id, form);
            m_pages->addWidget(page);
            // No chip area is registered for this id, so rebuildChips() has nothing to fill here.
            continue;
        }
        if (!widgetName.isEmpty()) {
            pcol->addStretch(1); // a view this panel does not know: an empty page
            m_pages->addWidget(page);
            continue;
        }
        if (rowIsTrue(item, "keywords_filter")) {
            // Submitted by Enter, after the typing pause, and (when still typed) by "确定".
            QPointer<FilterPanelState> st(m_state);
            CommonInputOptions o;
            o.label = queryHint(item);
            o.autoSubmit = true;
            o.clearable = true;
            // The input keeps this callback and may run it from its timer, so the state is checked
            // at each call.
            o.onSubmitted = [st, id](const QString &text) {
                if (st) {
                    // The coroutine starts at the call and runs on after its handle is dropped.
                    // Nothing waits for it here.
                    QCoro::Task<void> task = st->submitKeyword(id, text);
                    Q_UNUSED(task);
                }
            };
            auto *icon = new QLabel();
            icon->setPixmap(ctl::iconPixmap(QStringLiteral("search"), ctl::withOpacity(ctl::onSurfaceColor(), 0.6), 18));
            o.prefix = icon;
            auto *input = new SearchInput(o, page);
            input->setObjectName(QStringLiteral("filterKeyword"));
            input->controller()->setText(rowText(m_state->keywordsMap(), toStd(id)));
            input->autoSubmitTimer()->cancel(); // the stored keyword is searched already
            auto *showChosen = new QToolButton(page);
            showChosen->setObjectName(QStringLiteral("filterShowChosen"));
            showChosen->setAutoRaise(true);
            showChosen->setCursor(Qt::PointingHandCursor);
            showChosen->setToolTip(QStringLiteral("切换显示选择结果"));
            showChosen->setIcon(ctl::icon(QStringLiteral("checklist"), ctl::withOpacity(ctl::onSurfaceColor(), 0.7), 20));
            connect(showChosen, &QToolButton::clicked, this, [st, id] {
                if (st)
                    st->toggleShowSelected(id);
            });
            auto *row = new QHBoxLayout();
            row->setContentsMargins(16, 5, 10, 0);
            row->addWidget(input, 1);
            row->addWidget(showChosen);
            pcol->addLayout(row);
            m_keywords.insert(id, input->lineEdit());
            m_keywordInputs.insert(id, input);
            const int count = int(rowInt(item, "query_count", 0));
            // Only for a queried item with a positive limit; a missing count reads as 0 and shows
            // no hint.
            if (!rowText(item, "query_api").isEmpty() && count > 0) {
                auto *hint = new QLabel(QStringLiteral("每次最多查询%1条记录").arg(count), page);
                hint->setContentsMargins(16, 0, 16, 0);
                pcol->addWidget(hint);
            }
            if (!rowText(item, "query_api").isEmpty()) {
                // A queried item offers nothing until it is asked: say what to type, and that a
                // query found nothing, instead of an empty area.
                auto *note = new QLabel(page);
                note->setObjectName(QStringLiteral("filterQueryNote"));
                note->setWordWrap(true);
                note->setContentsMargins(16, 8, 16, 0);
                note->setStyleSheet(QStringLiteral("font-size:12px;color:%1;")
                                        .arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.45))));
                // Stays hidden until rebuildChips(), at the end of the build, decides on its text
                // and whether it is needed.
                note->hide();
                pcol->addWidget(note);
                m_queryNotes.insert(id, note);
            }
        }
        // Only the chips scroll; the keyword input and the notes above them stay in place.
        auto *scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        QWidget *offered = chipArea(scroll);
        scroll->setWidget(offered);
        pcol->addWidget(scroll, 1);
        m_offered.insert(id, offered);
        // Items without a keyword input get no box of chosen chips; their choices show as checked
        // chips among the offered ones.
        if (rowIsTrue(item, "keywords_filter")) {
            auto *chosenBox = new QWidget(page);
            chosenBox->setObjectName(QStringLiteral("filterChosenBox"));
            chosenBox->setAttribute(Qt::WA_StyledBackground);
            chosenBox->setStyleSheet(QStringLiteral("QWidget#filterChosenBox{background:%1;border-top:1px solid %2;}")
                                         .arg(ctl::css(ctl::cardColor().darker(101)), ctl::css(ctl::borderColor())));
            auto *boxCol = new QVBoxLayout(chosenBox);
            boxCol->setContentsMargins(0, 0, 0, 0);
            boxCol->setSpacing(0);
            auto *headingRow = new QHBoxLayout();
            headingRow->setContentsMargins(16, 6, 16, 0);
            auto *heading = new QLabel(QStringLiteral("已选中的") + rowText(item, "name")
                                           + (m_state->reorderable() ? QStringLiteral("(长按可以拖动顺序)") : QString()),
                                       page);
            heading->setStyleSheet(QStringLiteral("font-size:12px;color:%1;").arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.45))));
            headingRow->addWidget(heading, 1);
            // Empties this item's choice (its key stays, with an empty list).
            auto *clear = new QPushButton(QStringLiteral("清空"), page);
            clear->setObjectName(QStringLiteral("filterItemClear"));
            clear->setFlat(true);
            clear->setCursor(Qt::PointingHandCursor);
            clear->setStyleSheet(QStringLiteral("QPushButton{font-size:12px;color:%1;border:none;padding:0 2px;}").arg(ctl::css(ctl::primaryColor())));
            connect(clear, &QPushButton::clicked, this, [this, id] { m_state->clearItemSelectedDatas(id); });
            headingRow->addWidget(clear);
            boxCol->addLayout(headingRow);
            QWidget *chosen = chipArea(chosenBox);
            chosen->layout()->setContentsMargins(16, 10, 16, 10);
            boxCol->addWidget(chosen, 1);
            pcol->addWidget(chosenBox, 1);
            m_chosen.insert(id, chosen);
            m_chosenBoxes.insert(id, chosenBox);
        }
        m_pages->addWidget(page);
    }
    area->addWidget(m_pages, 1);
    col->addLayout(area, 1);
    if (m_categories) {
        // Connected once the pages are in the stack, so the selection made on the next line
        // already has a page to switch to.
        connect(m_categories, &QListWidget::currentRowChanged, m_pages, &QStackedWidget::setCurrentIndex);
        m_categories->setCurrentRow(0);
    }

    m_actionBar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_actionBar);
    bar->setContentsMargins(10, 4, 10, 8);
    if (!m_state->hiddenFilterText().isEmpty()) {
        // The route's fixed conditions: named by a link, told in full by its dialog.
        auto *hidden = new QPushButton(QStringLiteral("其他隐藏条件"), m_actionBar);
        hidden->setObjectName(QStringLiteral("filterHiddenConditions"));
        hidden->setFlat(true);
        hidden->setCursor(Qt::PointingHandCursor);
        hidden->setToolTip(m_state->hiddenFilterText());
        hidden->setStyleSheet(QStringLiteral("QPushButton{font-size:12px;color:%1;border:none;padding:0;text-align:left;}")
                                  .arg(ctl::css(ctl::withOpacity(ctl::onSurfaceColor(), 0.6))));
        // Copied into the click handler, so the dialog shows the conditions as they were at this
        // build, the same as the tooltip.
        const QString text = m_state->hiddenFilterText();
        connect(hidden, &QPushButton::clicked, this, [text] { Tasks::detach(DialogUtil::showOnlyTextDialog(text)); });
        bar->addWidget(hidden);
    }
    bar->addStretch(1);
    // Buttons appear in the order of the calls, pushed to the right by the stretch before them.
    // Their shared object name is what button() searches for. The capture by reference is used
    // only while this function runs.
    auto addButton = [&](const QString &text, auto fn) {
        auto *b = new QPushButton(text, m_actionBar);
        b->setObjectName(QStringLiteral("filterAction"));
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, fn);
        bar->addWidget(b);
    };
    if (!m_state->refreshUrl().isEmpty())
        addButton(QStringLiteral("刷新"), [this] {
            QCoro::Task<void> task = m_state->refreshDatas();
            Q_UNUSED(task);
        });
    if (m_isDialog)
        addButton(QStringLiteral("取消"), [this] { Q_EMIT cancelled(); });
    addButton(QStringLiteral("清空"), [this] { m_state->clearSelectedDatas(); });
    addButton(QStringLiteral("确定"), [this] { accept(); });
    col->addWidget(m_actionBar);
    // Comes last, because rebuildChips() finds its areas, notes and boxes through the maps filled
    // above.
    for (const Row &item : items)
        rebuildChips(rowText(item, "id"));
}

// Brings one item's page in line with the state: the offered chips, the query note, and the box of
// chosen chips with its clear button. Parts the page does not have are skipped, so it may be
// called for custom forms too, and an unknown id does nothing.
void FilterPanel::rebuildChips(const QString &itemId)
{
    // The loop runs to the end, so of two items with the same id the last one counts, as it does
    // for the maps, where a later insert replaces an earlier one.
    const Row *found = nullptr;
    for (const Row &item : m_state->items())
        if (rowText(item, "id") == itemId)
            found = &item;
    if (!found)
        return;
    const Row item = *found;
    if (QWidget *offered = m_offered.value(itemId)) {
        clearLayout(offered->layout());
        for (const Row &sub : m_state->contentItems(itemId)) {
            QPushButton *b = chipFor(sub, item, m_state->isSelected(itemId, sub), offered);
            if (!b)
                continue;
            // The handler holds its own copy of the entry, since the list it came from may be
            // replaced before the click. The argument is the chip's state after the click, so one
            // handler both chooses and unchooses.
            connect(b, &QPushButton::clicked, this, [this, itemId, sub](bool on) { m_state->setItemSelected(itemId, sub, on); });
            offered->layout()->addWidget(b);
        }
    }
    if (QLabel *note = m_queryNotes.value(itemId)) {
        // An empty list has two meanings, told apart by hasContent(): not asked yet, or asked
        // without a match. For "客户" the second reads "没有找到相符的客户". The text is set even when the
        // note stays hidden.
        const bool empty = m_state->contentItems(itemId).empty();
        const QString name = rowText(item, "name");
        note->setText(!m_state->hasContent(itemId) ? queryHint(item) + QStringLiteral("，按回车查询") + name
                                                   : QStringLiteral("没有找到相符的") + name);
        note->setVisible(empty);
    }
    if (QWidget *box = m_chosenBoxes.value(itemId))
        box->setVisible(m_state->showsSelected(itemId));
    if (QWidget *chosen = m_chosen.value(itemId)) {
        clearLayout(chosen->layout());
        const Row &list = rowValue(m_state->selectedDatas(), toStd(itemId));
        // The button was created on the page, but adding its row to the box's layout moved it into
        // the box. It is therefore looked up under the parent of the chip area, not in the area
        // itself.
        if (auto *clear = chosen->parentWidget()->findChild<QPushButton *>(QStringLiteral("filterItemClear")))
            clear->setVisible(list.is_array() && !list.empty());
        if (list.is_array())
            for (size_t i = 0; i < list.size(); ++i) {
                const Row &sub = list[i];
                QPushButton *b = chipFor(sub, item, true, chosen);
                if (!b)
                    continue;
                // A chosen chip has one action, leaving the choice, so its checked state is
                // ignored; the state's change then builds the row again without it.
                connect(b, &QPushButton::clicked, this, [this, itemId, sub] { m_state->setItemSelected(itemId, sub, false); });
                if (m_state->reorderable()) {
                    // The position in the selected list, not on the screen. If the second of three
                    // entries draws nothing, the two chips carry 0 and 2, and moveSelected() still
                    // gets list positions.
                    b->setProperty("chipIndex", int(i));
                    b->setProperty("chipItem", itemId);
                    b->installEventFilter(this);
                }
                chosen->layout()->addWidget(b);
            }
    }
}

// Makes the chip for one entry: a plain text chip when the entry has no label tree, else an empty
// chip with the parsed view laid inside it. A null result means there is nothing to show, and
// callers must test for it.
QPushButton *FilterPanel::chipFor(const Row &sub, const Row &item, bool chosen, QWidget *parent)
{
    const Row tree = FilterPanelState::uiLabelTree(sub);
    if (tree.is_null())
        return chip(FilterPanelState::defaultLabel(sub, item), chosen, parent);
    QWidget *view = viewtree::parseWidget(tree, {});
    if (!view)
        return nullptr; // the template drew nothing: no chip
    QPushButton *b = chip(QString(), chosen, parent);
    auto *inside = new QHBoxLayout(b);
    inside->setContentsMargins(10, 4, 10, 4);
    view->setParent(b);
    // Lets clicks through to the button beneath; otherwise the view covering it would be the one
    // to receive them.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(view);
    // A push button works out its size from its text, which is empty here, and not from a layout
    // inside it. Without this minimum the view would be cut off.
    b->setMinimumSize(inside->sizeHint());
    return b;
}

void FilterPanel::accept()
{
    for (auto it = m_keywordInputs.cbegin(); it != m_keywordInputs.cend(); ++it)
        if (CommonInput *input = it.value()) {
            // Stopped so that the typing pause cannot submit the same keyword again after the
            // panel has been answered.
            input->autoSubmitTimer()->cancel();
            // Has to happen before result() is read below, so that a keyword typed but not yet
            // submitted is part of the result.
            m_state->takeTypedKeyword(it.key(), input->currentText());
        }
    FilterPanelResult result = m_state->result();
    if (m_state->checkResult) {
        // An empty string means consent. Any other text is shown as the reason, and the panel
        // stays open with its choices unchanged.
        const QString refusal = m_state->checkResult(result);
        if (!refusal.isEmpty()) {
            MessageUtil::showMessage(refusal);
            return;
        }
    }
    Q_EMIT accepted(result);
}

// Gives the list position for a drop at a point in the chip area's coordinates, or -1 when the
// item has no such area or no chips.
int FilterPanel::dropIndexAt(const QString &itemId, const QPoint &areaPos) const
{
    QWidget *area = m_chosen.value(itemId);
    if (!area)
        return -1;
    // The chip under the pointer, else the nearest one: the dragged chip takes its place.
    int best = -1;
    double bestDistance = 0;
    for (QPushButton *c : chosenChips(itemId)) {
        const QRect r = c->geometry();
        const int index = c->property("chipIndex").toInt();
        if (r.contains(areaPos))
            return index;
        // Squared distances are enough for a comparison: centres 30 and 40 pixels away give 900
        // and 1600, and the first wins. On a tie the chip found earlier is kept.
        const QPointF d = QPointF(r.center() - areaPos);
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (best < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

void FilterPanel::endDrag()
{
    m_drag = Drag();
    if (m_dropMark)
        m_dropMark->hide();
}

// Serves two kinds of watched widget: the filter text, copied by a double click, and the chosen
// chips, dragged to reorder them. A drag goes through press, moves and release, with m_drag
// carrying it between the calls; events not used for it go on to the widget as usual.
bool FilterPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filterText && event->type() == QEvent::MouseButtonDblClick) {
        // Takes the text from the state, since the label's version went through
        // joinZeroWidthSpace() and would put invisible characters on the clipboard.
        if (!m_state->filterText().isEmpty())
            Util::copyText(m_state->filterText());
        return true;
    }
    auto *chipButton = qobject_cast<QPushButton *>(watched);
    // The chipItem property marks a chip that can be dragged and names its item. Other widgets
    // give an empty id, find no area and are left to the base class.
    const QString itemId = chipButton ? chipButton->property("chipItem").toString() : QString();
    QWidget *area = m_chosen.value(itemId);
    if (!chipButton || !area)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            // The point is kept in the area's coordinates, the ones dropIndexAt() and the chip
            // geometries use. The press itself is not consumed, so the button still goes down and
            // a plain click works.
            m_drag = Drag{itemId, chipButton->property("chipIndex").toInt(),
                          chipButton->mapTo(area, e->position().toPoint()), false};
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        // A start index below 0 means that no press is being followed. The item is compared as
        // well, so a drag stays within the item it began in.
        if (m_drag.from < 0 || m_drag.itemId != itemId || !(e->buttons() & Qt::LeftButton))
            break;
        const QPoint at = chipButton->mapTo(area, e->position().toPoint());
        // A hand that trembles during a click must not start a drag. With a start distance of 10,
        // a move of 6 across and 5 down counts as 11 and starts one; 5 and 4 does not.
        if (!m_drag.moving && (at - m_drag.pressed).manhattanLength() >= QApplication::startDragDistance()) {
            m_drag.moving = true;
            chipButton->setDown(false);
        }
        if (!m_drag.moving)
            break;
        // A bar at the left edge of the place the chip would take.
        const int to = dropIndexAt(itemId, at);
        QPushButton *target = nullptr;
        for (QPushButton *c : chosenChips(itemId))
            if (c->property("chipIndex").toInt() == to)
                target = c;
        // One mark is reused for the moves within an area and made anew for another item's area.
        // It is not part of the wrap layout, so it neither shifts the chips nor is removed by
        // clearLayout().
        if (!m_dropMark || m_dropMark->parentWidget() != area) {
            delete m_dropMark;
            m_dropMark = new QWidget(area);
            m_dropMark->setObjectName(QStringLiteral("filterChipDropMark"));
            m_dropMark->setStyleSheet(QStringLiteral("background:%1;").arg(ctl::css(ctl::primaryColor())));
        }
        if (target) {
            const QRect r = target->geometry();
            // The bar stands on the side of the target that faces away from the start: from 1 to 3
            // it is right of chip 3, from 3 to 1 it is left of chip 1.
            const int x = to > m_drag.from ? r.right() + 2 : r.left() - 3;
            m_dropMark->setGeometry(x, r.top(), 2, r.height());
            m_dropMark->show();
            m_dropMark->raise();
        }
        // Consumed, so that the button does not react to the pointer while its chip is being
        // dragged.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_drag.from < 0 || m_drag.itemId != itemId || e->button() != Qt::LeftButton)
            break;
        // Copied first, because endDrag() resets m_drag while the index, the item and the moving
        // flag are still needed below.
        const Drag drag = m_drag;
        const int to = drag.moving ? dropIndexAt(itemId, chipButton->mapTo(area, e->position().toPoint())) : -1;
        endDrag();
        if (!drag.moving)
            break; // a plain click: the chip's own action (unchoosing) runs
        // The release is consumed below and never reaches the button, so it is raised by hand. For
        // the same reason no click follows, and the dragged chip stays chosen.
        chipButton->setDown(false);
        // A drop on the chip's own place, or with no chip to aim at, changes nothing.
        if (to >= 0 && to != drag.from) {
            // The chips are built anew by the change; let this event finish first.
            QPointer<FilterPanelState> st(m_state);
            QTimer::singleShot(0, this, [st, id = drag.itemId, from = drag.from, to] {
                if (st)
                    st->moveSelected(id, from, to);
            });
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FilterPanel::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels in the sheet as well, where no "取消" button is shown. Other keys go to the
    // base class.
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}
