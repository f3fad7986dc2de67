#include "widgets/bill/bill_header_form.h"
#include "widgets/controls/typed_number_field.h"
#include "widgets/controls/label_focus.h"
#include "widgets/controls/length_limit.h"

#include "mixins/bill_common_mixin_ex.h"
#include "mixins/bill_header_picks.h"
#include "mixins/record_page_state.h"

#include "utils/theme/color_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/keys_into_picker.h"
#include "widgets/page.h"
#include "widgets/views/view_style.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// What a pick of the field writes: a pick that leaves it as it was chose nothing.
Row pickedValue(const Row &record, const BillHeaderField &field)
{
    Row value = Row::array();
    value.push_back(rowValue(record, toStd(field.idKey)));
    value.push_back(rowValue(record, toStd(field.nameKey)));
    return value;
}

// The pick of a header field, then the keyboard goes on at once while the form lives, with the
// options that may require fields as they were last read: a scan that follows the pick lands
// where the page takes it, not in the field's picker. The options are read again meanwhile; an
// answer that requires a field the bill lacks takes the keyboard on there, from where the pick
// left it and while nothing was typed there. (A coroutine keeps its parameters, not a lambda's
// captures.)
QCoro::Task<void> pickAndGoOn(QPointer<BillHeaderForm> form, BillCommonCore *state, BillHeaderField field,
                              QPointer<KeysIntoPicker> typed)
{
    const QString key = field.idKey;
    const Row before = pickedValue(state->dataItem, field);
    const BillHeaderField picked = field;
    const QStringList optionIds = BillHeaderPicks::requirementOptionIds(*state);
    QCoro::Task<void> options = BillHeaderPicks::readRequirementOptions(optionIds);
    // The waits are the bill's: they end with its page.
    const PageLife life = state->life;
    QCoro::Task<void> pick = state->pickHeaderField(std::move(field));
    {
        // What was typed and never reached a picker goes with the pick, also with one cut off.
        const auto dropTyped = qScopeGuard([typed] { delete typed.data(); });
        co_await life(std::move(pick));
    }
    const bool chose = form && state->editable && pickedValue(state->dataItem, picked) != before;
    const QStringList toFill = chose ? BillHeaderPicks::fieldsToFill(*state) : QStringList();
    if (chose)
        form->goOnAfterPick(key);
    const BillHeaderForm::KeyboardSpot left = BillHeaderForm::keyboardSpot();
    co_await life(std::move(options));
    if (!chose || !form || !state->editable)
        co_return;
    const QStringList nowToFill = BillHeaderPicks::fieldsToFill(*state);
    if (std::any_of(nowToFill.cbegin(), nowToFill.cend(), [&toFill](const QString &k) { return !toFill.contains(k); }))
        form->goOnAgainAfterPick(key, left);
}
} // namespace

void BillHeaderForm::followAmountRule(const QString &idKey)
{
    if (TypedNumberValidator *rule = m_amountRules.value(idKey)) {
        rule->setRule(m_state->headerAmountRule(idKey));
        Q_EMIT rule->changed();
    }
}

BillHeaderForm::BillHeaderForm(BillCommonCore *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("billHeader"));
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(12, 8, 12, 4);
    m_layout->setHorizontalSpacing(10);
    for (const BillHeaderField &f : m_state->headerFields()) {
        const int row = m_layout->rowCount();
        auto *label = new QLabel(f.label, this);
        m_labels.insert(f.idKey, label);
        m_layout->addWidget(label, row, 0);
        QWidget *control = nullptr;
        QLabel *reason = nullptr;
        if (f.type == BillHeaderField::Type::Text) {
            auto *edit = new QLineEdit(this);
            connect(edit, &QLineEdit::textEdited, this, [this, key = f.idKey](const QString &text) {
                m_state->headerTextEdited(key, text);
                followAmountRule(key);
            });
            if (f.maxLength > 0)
                ctl::limitLength(edit, f.maxLength, f.label);
            if (f.amountInput) {
                // What is typed stays as typed; what is no amount says why under the field.
                reason = new QLabel(this);
                reason->setObjectName(QStringLiteral("headerRefusal_") + f.idKey);
                m_amountRules.insert(f.idKey, ctl::takeTypedNumbers(edit, m_state->headerAmountRule(f.idKey), reason));
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                QFont font = edit->font();
                font.setWeight(QFont::DemiBold);
                edit->setFont(font);
                // Enter and Tab (leaving the field) both submit the amount.
                connect(edit, &QLineEdit::editingFinished, this, [this, edit, key = f.idKey] {
                    if (!m_state->editable)
                        return;
                    m_state->headerTextSubmitted(key);
                    edit->setText(m_state->headerText(key));
                });
            }
            control = edit;
        } else {
            auto *button = new QPushButton(this);
            button->setFlat(true);
            button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px;"));
            connect(button, &QPushButton::clicked, this, [this, f] {
                if (!m_state->editable)
                    return;
                if (f.type == BillHeaderField::Type::Date) {
                    if (m_state->canChangeBillDate())
                        RecordPageState::start(m_state->selectFieldDate());
                    return;
                }
                if (f.type == BillHeaderField::Type::Picker || f.type == BillHeaderField::Type::Choice)
                    RecordPageState::start(pickAndGoOn(this, m_state, f, std::exchange(m_typed, nullptr)));
            });
            // A character typed on a picker opens it with what is typed in its search.
            if (f.type == BillHeaderField::Type::Picker)
                button->installEventFilter(this);
            control = button;
        }
        control->setObjectName(QStringLiteral("header_") + f.idKey);
        m_controls.insert(f.idKey, control);
        ctl::focusFieldOnLabelClick(label, control);
        // The tiles' parts, placed only while the form shows as tiles.
        auto *divider = new QWidget(this);
        divider->setObjectName(QStringLiteral("headerDivider_") + f.idKey);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette dividerPalette = divider->palette();
        dividerPalette.setColor(QPalette::Window, ColorUtil::borderColor());
        divider->setPalette(dividerPalette);
        divider->hide();
        m_dividers.insert(f.idKey, divider);
        if (f.type == BillHeaderField::Type::Picker || f.type == BillHeaderField::Type::Date || f.type == BillHeaderField::Type::Choice) {
            auto *chevron = new QLabel(this);
            chevron->setObjectName(QStringLiteral("headerChevron_") + f.idKey);
            chevron->setPixmap(ctl::iconPixmap(QStringLiteral("chevron_right"), views::secondaryText(), 20));
            chevron->hide();
            m_chevrons.insert(f.idKey, chevron);
        }
        if (reason) {
            // The field and its reason share the field's cell.
            auto *cell = new QWidget(this);
            auto *column = new QVBoxLayout(cell);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(2);
            control->setParent(cell);
            reason->setParent(cell);
            column->addWidget(control);
            column->addWidget(reason);
            m_cells.insert(f.idKey, cell);
            control = cell;
        } else if (!f.linkText.isEmpty()) {
            // The control and its link share the field's cell.
            auto *cell = new QWidget(this);
            auto *line = new QHBoxLayout(cell);
            line->setContentsMargins(0, 0, 0, 0);
            control->setParent(cell);
            line->addWidget(control, 1);
            auto *link = new QLabel(f.linkText, cell);
            link->setObjectName(QStringLiteral("headerLink_") + f.idKey);
            link->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeUtil::currentThemeData().primaryColor().name()));
            link->setCursor(Qt::PointingHandCursor);
            link->installEventFilter(this);
            line->addWidget(link);
            m_links.insert(f.idKey, link);
            m_cells.insert(f.idKey, cell);
            control = cell;
        }
        m_layout->addWidget(control, row, 1);
    }
    m_layout->setColumnStretch(1, 1);
}

QWidget *BillHeaderForm::firstInput() const
{
    for (const BillHeaderField &f : m_state->headerFields())
        if (QWidget *w = m_controls.value(f.idKey); w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

void BillHeaderForm::setFieldsInRow(bool inRow)
{
    if (inRow == m_inRow)
        return;
    m_inRow = inRow;
    arrange();
}

void BillHeaderForm::arrange()
{
    for (QWidget *w : m_labels)
        m_layout->removeWidget(w);
    for (QWidget *w : m_controls)
        m_layout->removeWidget(w);
    for (QWidget *w : m_cells)
        m_layout->removeWidget(w);
    for (QWidget *w : m_chevrons) {
        m_layout->removeWidget(w);
        w->hide();
    }
    for (QWidget *w : m_dividers) {
        m_layout->removeWidget(w);
        w->hide();
    }
    for (int c = 0; c < m_layout->columnCount(); ++c) {
        m_layout->setColumnStretch(c, 0);
        m_layout->setColumnMinimumWidth(c, 0);
    }
    for (int r = 0; r < m_layout->rowCount(); ++r)
        m_layout->setRowMinimumHeight(r, 0);
    const QList<BillHeaderField> fields = m_state->headerFields();
    const bool tiles = m_tiles && !m_inRow;
    // Labels and text fields are restyled only into the tiles and back out of them; a form that
    // never shows tiles keeps them as they are.
    const bool restyle = tiles || m_styledAsTiles;
    m_styledAsTiles = tiles;
    for (const BillHeaderField &f : restyle ? fields : QList<BillHeaderField>()) {
        const bool labelAbove = tiles && f.type == BillHeaderField::Type::Text && !f.amountInput;
        m_labels.value(f.idKey)->setStyleSheet(labelAbove ? QStringLiteral("color: %1; font-size: 12px;").arg(views::secondaryText().name())
                                                          : QString());
        if (auto *edit = qobject_cast<QLineEdit *>(m_controls.value(f.idKey))) {
            edit->setFrame(!tiles);
            edit->setStyleSheet(tiles ? QStringLiteral("background: transparent; min-height: 32px;") : QString());
        }
    }
    if (tiles) {
        int row = 0;
        bool first = true;
        for (const BillHeaderField &f : fields) {
            QWidget *label = m_labels.value(f.idKey);
            QWidget *control = m_cells.value(f.idKey, m_controls.value(f.idKey));
            QLabel *chevron = m_chevrons.value(f.idKey);
            const bool newCard = !first && m_cardStarts.contains(f.idKey);
            if (newCard)
                m_layout->setRowMinimumHeight(row++, 18); // the gap between two cards
            else if (!first)
                m_layout->addWidget(m_dividers.value(f.idKey), row++, 0, 1, 3);
            first = false;
            if (f.type == BillHeaderField::Type::Text && !f.amountInput) {
                m_layout->addWidget(label, row++, 0, 1, 3);
                m_layout->addWidget(control, row++, 0, 1, 3);
                continue;
            }
            m_layout->addWidget(label, row, 0);
            m_layout->addWidget(control, row, 1, 1, chevron ? 1 : 2);
            if (chevron)
                m_layout->addWidget(chevron, row, 2);
            ++row;
        }
        m_layout->setColumnStretch(1, 1);
        // The page's 10 at each side and the tiles' 16 inside the card.
        m_layout->setContentsMargins(26, 12, 26, 8);
        m_layout->setVerticalSpacing(0);
        for (const BillHeaderField &f : fields)
            if (auto *button = qobject_cast<QPushButton *>(m_controls.value(f.idKey))) {
                button->setFlat(true);
                button->setStyleSheet(QStringLiteral("text-align: right; padding: 4px 0px; min-height: 32px;"));
            }
        return;
    }
    if (m_inRow && !m_blockRows.isEmpty()) {
        // Rows of their own: label and box pairs in shared columns, so the rows line up; the
        // last box of a row spans what the row leaves.
        int pairs = 0;
        for (const QStringList &keys : std::as_const(m_blockRows))
            pairs = qMax(pairs, int(keys.size()));
        for (int r = 0; r < m_blockRows.size(); ++r) {
            const QStringList &keys = m_blockRows[r];
            for (int i = 0; i < keys.size(); ++i) {
                QWidget *label = m_labels.value(keys[i]);
                QWidget *control = m_cells.value(keys[i], m_controls.value(keys[i]));
                if (!label || !control)
                    continue;
                m_layout->addWidget(label, r, 2 * i);
                m_layout->addWidget(control, r, 2 * i + 1, 1, i == keys.size() - 1 ? 2 * (pairs - i) - 1 : 1);
            }
        }
        for (int c = 0; c < pairs; ++c) {
            m_layout->setColumnMinimumWidth(2 * c, 60);
            m_layout->setColumnStretch(2 * c + 1, 1);
        }
        m_layout->setContentsMargins(10, 5, 10, 5);
        m_layout->setVerticalSpacing(5);
        for (const BillHeaderField &f : fields)
            if (auto *button = qobject_cast<QPushButton *>(m_controls.value(f.idKey))) {
                button->setFlat(false);
                button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px; min-height: 20px;"));
            }
        return;
    }
    int boxes = 0;
    for (const BillHeaderField &f : fields)
        if (f.type != BillHeaderField::Type::Text)
            ++boxes;
    int row = 0;
    int column = 0;
    m_arrangedShown.clear();
    if (!m_inRow && m_columns > 1) {
        // Field pairs in columns, row by row in the fields' order; a text field (the remark) on
        // a row of its own across the columns. Only the shown fields take a place, so a hidden
        // one leaves no hole.
        int at = 0;
        for (const BillHeaderField &f : fields) {
            if (!m_state->headerFieldShown(f))
                continue;
            m_arrangedShown << f.idKey;
            QWidget *label = m_labels.value(f.idKey);
            QWidget *control = m_cells.value(f.idKey, m_controls.value(f.idKey));
            const bool wholeRow = f.type == BillHeaderField::Type::Text && !f.amountInput;
            if (wholeRow && at > 0) {
                ++row;
                at = 0;
            }
            m_layout->addWidget(label, row, 2 * at);
            m_layout->addWidget(control, row, 2 * at + 1, 1, wholeRow ? 2 * m_columns - 1 : 1);
            if (wholeRow || ++at == m_columns) {
                ++row;
                at = 0;
            }
        }
        for (int c = 0; c < m_columns; ++c)
            m_layout->setColumnStretch(2 * c + 1, 1);
        m_layout->setContentsMargins(12, 8, 12, 4);
        for (const BillHeaderField &f : fields)
            if (auto *button = qobject_cast<QPushButton *>(m_controls.value(f.idKey))) {
                button->setFlat(true);
                button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px;"));
            }
        return;
    }
    for (const BillHeaderField &f : fields) {
        QWidget *label = m_labels.value(f.idKey);
        QWidget *control = m_cells.value(f.idKey, m_controls.value(f.idKey));
        if (!m_inRow) {
            m_layout->addWidget(label, row, 0);
            m_layout->addWidget(control, row++, 1);
            continue;
        }
        if (f.type == BillHeaderField::Type::Text)
            continue;
        m_layout->addWidget(label, 0, column);
        m_layout->setColumnMinimumWidth(column, 60);
        m_layout->addWidget(control, 0, column + 1);
        m_layout->setColumnStretch(column + 1, 1);
        column += 2;
    }
    if (m_inRow) {
        // The remark takes the whole width under the boxes.
        row = 1;
        for (const BillHeaderField &f : fields) {
            if (f.type != BillHeaderField::Type::Text)
                continue;
            m_layout->addWidget(m_labels.value(f.idKey), row, 0);
            m_layout->addWidget(m_cells.value(f.idKey, m_controls.value(f.idKey)), row++, 1, 1, qMax(1, 2 * boxes - 1));
        }
        m_layout->setContentsMargins(10, 5, 10, 5);
        m_layout->setVerticalSpacing(5);
    } else {
        m_layout->setColumnStretch(1, 1);
        m_layout->setContentsMargins(12, 8, 12, 4);
    }
    // The boxes of the row look like the fields they are; a picker's box takes a tap while editing.
    for (const BillHeaderField &f : fields)
        if (auto *button = qobject_cast<QPushButton *>(m_controls.value(f.idKey))) {
            button->setFlat(!m_inRow);
            button->setStyleSheet(m_inRow ? QStringLiteral("text-align: left; padding: 4px 8px; min-height: 20px;")
                                          : QStringLiteral("text-align: left; padding: 4px;"));
        }
}

bool BillHeaderForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_state->editable && !m_typed) {
        auto *button = qobject_cast<QPushButton *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (button && button->isEnabled() && KeysIntoPicker::opensPicker(*key)) {
            // A scanner's code is no search for a party: it goes to the page's barcode bar, where
            // the page takes one, as it does wherever no field takes digits. Its first digit
            // takes the keyboard there, so the rest of the code and its Enter follow. A name or a
            // code begun with a letter opens the picker; Enter opens it for a search of any kind.
            if (QWidget *bar = scanField(key->text().at(0))) {
                bar->setFocus(Qt::OtherFocusReason);
                QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
                QCoreApplication::sendEvent(bar, &typed);
                return true;
            }
            // Held from this key on, so that the rest of a scan, typed before the picker is
            // shown, follows it there.
            m_typed = new KeysIntoPicker(keysOrigin(), *key);
            button->click();
            // The click opened no pick (the field is not picked now): nothing is held.
            delete std::exchange(m_typed, nullptr).data();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease)
        for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
            if (it.value() == watched) {
                m_state->headerLinkTapped(it.key());
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

QLabel *BillHeaderForm::label(const QString &idKey) const { return qobject_cast<QLabel *>(m_labels.value(idKey)); }

QLineEdit *BillHeaderForm::textField(const QString &idKey) const { return qobject_cast<QLineEdit *>(control(idKey)); }

void BillHeaderForm::setGoOn(QWidget *page, std::function<QWidget *()> restingPlace)
{
    m_page = page;
    m_restingPlace = std::move(restingPlace);
}

QWidget *BillHeaderForm::keysOrigin()
{
    if (m_page)
        return m_page;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<Page *>(w))
            return w;
    return this;
}

QWidget *BillHeaderForm::scanField(QChar first)
{
    auto *page = first.isDigit() ? qobject_cast<Page *>(keysOrigin()) : nullptr;
    return page ? page->fieldForScan(first) : nullptr;
}

QWidget *BillHeaderForm::nextToFill(const QString &except) const
{
    if (!m_state->editable)
        return nullptr;
    for (const QString &key : BillHeaderPicks::fieldsToFill(*m_state)) {
        QWidget *w = control(key);
        if (key != except && w && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

void BillHeaderForm::goOnAfterPick(const QString &idKey)
{
    if (!m_page)
        return;
    goOnFrom(control(idKey), m_page, [this, idKey]() -> QWidget * { return nextAfterPick(idKey); });
}

QWidget *BillHeaderForm::nextAfterPick(const QString &idKey) const
{
    if (QWidget *next = nextToFill(idKey))
        return next;
    // Nothing more to fill: on to where the page takes its input (the bar, the goods). Left on
    // a picker field, the keyboard would hand the next scan to the field's picker.
    return m_restingPlace && m_state->editable ? m_restingPlace() : nullptr;
}

BillHeaderForm::KeyboardSpot BillHeaderForm::keyboardSpot()
{
    KeyboardSpot spot;
    spot.widget = QApplication::focusWidget();
    if (auto *edit = qobject_cast<QLineEdit *>(spot.widget.data()))
        spot.text = edit->text();
    return spot;
}

void BillHeaderForm::goOnAgainAfterPick(const QString &idKey, const KeyboardSpot &left)
{
    QWidget *at = left.widget;
    // Only from where the pick left the keyboard in the page, untouched: the user who went on or
    // began to type (a scan in the bar) keeps the keyboard where it is.
    if (!m_page || !at || QApplication::focusWidget() != at || !m_page->isAncestorOf(at))
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(at); edit && edit->text() != left.text)
        return;
    if (QWidget *next = nextAfterPick(idKey); next && next != at && next->isVisible())
        next->setFocus(Qt::OtherFocusReason);
}

void BillHeaderForm::goOnFrom(QWidget *field, QWidget *page, std::function<QWidget *()> next)
{
    const auto goOn = [next = std::move(next)] {
        if (QWidget *w = next(); w && w->isVisible())
            w->setFocus(Qt::OtherFocusReason);
    };
    QWidget *focus = QApplication::focusWidget();
    if (focus == field) {
        goOn();
        return;
    }
    // The user went on in the page meanwhile.
    if (!field || (focus && page->isAncestorOf(focus)))
        return;
    // A wait or a question over the page holds the keyboard (what the choice set off: the party's
    // credit, the prices): on once it hands the keyboard back to the field, and not when it comes
    // back anywhere else in the page.
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = connect(qApp, &QApplication::focusChanged, page,
                     [page = QPointer<QWidget>(page), field = QPointer<QWidget>(field), watch, goOn](QWidget *, QWidget *now) {
                         if (!page || !now || !page->isAncestorOf(now))
                             return;
                         QObject::disconnect(*watch);
                         if (now == field)
                             goOn();
                     });
}

bool BillHeaderForm::takeKeyboardTo(const QString &idKey) const
{
    QWidget *w = control(idKey);
    if (!w || !m_state->editable || !w->isVisible() || !w->isEnabled())
        return false;
    w->setFocus(Qt::OtherFocusReason);
    // What is typed replaces a figure that was refused.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->selectAll();
    return true;
}

int BillHeaderForm::columnsFor(int width) { return width >= 1100 ? 3 : width >= 760 ? 2 : 1; }

void BillHeaderForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int wanted = columnsFor(width());
    if (wanted == m_columns)
        return;
    m_columns = wanted;
    if (!m_inRow && !m_tiles) {
        arrange();
        refresh();
    }
}

void BillHeaderForm::refresh()
{
    const bool editable = m_state->editable;
    // The columns hold the shown fields only: a field shown or hidden since lays them out again.
    if (!m_inRow && !m_tiles && m_columns > 1) {
        QStringList shown;
        for (const BillHeaderField &f : m_state->headerFields())
            if (m_state->headerFieldShown(f))
                shown << f.idKey;
        if (shown != m_arrangedShown)
            arrange();
    }
    for (const BillHeaderField &f : m_state->headerFields()) {
        QWidget *control = m_controls.value(f.idKey);
        const bool visible = m_state->headerFieldShown(f) && placed(f.idKey);
        m_cells.value(f.idKey, control)->setVisible(visible);
        m_labels.value(f.idKey)->setVisible(visible);
        if (QLabel *link = m_links.value(f.idKey))
            link->setVisible(!rowText(m_state->dataItem, toStd(f.idKey)).isEmpty());
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            const QString text = m_state->headerText(f.idKey);
            // Typing changes the bill's text to the field's; only the bill's own changes replace
            // what a focused field holds.
            const bool billChanged = !m_billTexts.contains(f.idKey) || m_billTexts.value(f.idKey) != text;
            m_billTexts.insert(f.idKey, text);
            if (edit->text() != text && (!edit->hasFocus() || billChanged))
                edit->setText(text);
            edit->setReadOnly(!editable);
            followAmountRule(f.idKey);
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            const bool date = f.type == BillHeaderField::Type::Date;
            // A date field with a name key shows that (the stored time) on a bill not being edited.
            const QString stored = date && !editable && !f.nameKey.isEmpty() ? rowText(m_state->dataItem, toStd(f.nameKey)) : QString();
            const QString text = !stored.isEmpty()                          ? stored
                                 : date                                     ? m_state->headerText(f.idKey).left(10)
                                 : f.type == BillHeaderField::Type::Choice ? f.choiceText(m_state->dataItem)
                                                                            : rowText(m_state->dataItem, toStd(f.nameKey));
            const bool shown = f.type == BillHeaderField::Type::Shown;
            button->setText(text.isEmpty() && editable && !shown ? QStringLiteral("请选择") : text);
            button->setEnabled(editable && !shown);
        }
    }
    if (!m_tiles || m_inRow)
        return;
    // The tiles: a chevron where a tap picks now, a line above each shown tile but a card's first.
    bool cardHasShown = false;
    bool first = true;
    for (const BillHeaderField &f : m_state->headerFields()) {
        const bool visible = m_state->headerFieldShown(f);
        if (!first && m_cardStarts.contains(f.idKey))
            cardHasShown = false;
        first = false;
        if (QWidget *divider = m_dividers.value(f.idKey))
            divider->setVisible(visible && cardHasShown);
        cardHasShown = cardHasShown || visible;
        if (QLabel *chevron = m_chevrons.value(f.idKey))
            chevron->setVisible(visible && editable && f.type != BillHeaderField::Type::Shown
                                && (f.type != BillHeaderField::Type::Date || m_state->canChangeBillDate()));
    }
    update();
}

void BillHeaderForm::setBlockRows(const QList<QStringList> &rows)
{
    if (rows == m_blockRows)
        return;
    m_blockRows = rows;
    if (m_inRow) {
        arrange();
        refresh();
    }
}

bool BillHeaderForm::placed(const QString &idKey) const
{
    if (!m_inRow || m_blockRows.isEmpty())
        return true;
    for (const QStringList &keys : m_blockRows)
        if (keys.contains(idKey))
            return true;
    return false;
}

void BillHeaderForm::setTiles(bool tiles, const QStringList &cardStarts)
{
    if (tiles == m_tiles && cardStarts == m_cardStarts)
        return;
    m_tiles = tiles;
    m_cardStarts = cardStarts;
    m_layout->setVerticalSpacing(-1);
    arrange();
    refresh();
}

int BillHeaderForm::cardOf(const QString &idKey) const
{
    if (!m_tiles || m_inRow)
        return -1;
    int card = 0;
    bool first = true;
    for (const BillHeaderField &f : m_state->headerFields()) {
        if (!first && m_cardStarts.contains(f.idKey))
            ++card;
        first = false;
        if (f.idKey == idKey)
            return card;
    }
    return -1;
}

void BillHeaderForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_tiles || m_inRow)
        return;
    // Each card under its shown tiles, in the card colour with rounded corners.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeUtil::currentThemeData().cardColor);
    // A card spans the width but the page's 10 at each side; its height is its shown tiles'.
    const int left = 10;
    const int right = width() - 10;
    QRect card;
    auto paintCard = [&painter, &card, left, right] {
        if (card.isValid())
            painter.drawRoundedRect(QRectF(QRect(QPoint(left, card.top() - 4), QPoint(right, card.bottom() + 4))), 8, 8);
        card = QRect();
    };
    bool first = true;
    for (const BillHeaderField &f : m_state->headerFields()) {
        if (!first && m_cardStarts.contains(f.idKey))
            paintCard();
        first = false;
        for (QWidget *w : {m_labels.value(f.idKey), m_cells.value(f.idKey, m_controls.value(f.idKey)),
                           static_cast<QWidget *>(m_chevrons.value(f.idKey))})
            if (w && w->isVisibleTo(this))
                card |= w->geometry();
    }
    paintCard();
}
