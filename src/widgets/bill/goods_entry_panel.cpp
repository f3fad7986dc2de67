#include "widgets/bill/goods_entry_panel.h"
#include "widgets/controls/label_focus.h"

#include "utils/messages/dialog_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/stoppable_wait.h"
#include "utils/session/client_config.h"
#include "utils/session/option_util.h"
#include "utils/tasks.h"
#include "utils/text/decimal.h"
#include "utils/text/typed_number.h"
#include "utils/util.h"
#include "widgets/bill/goods_entry_record_overlay.h"
#include "widgets/controls/control_support.h"
#include "widgets/enter_key.h"
#include "widgets/focus_look.h"
#include "widgets/list/list_date_pickers.h"
#include "widgets/messages/dialog_sheet.h"
#include "utils/clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const Row &listAt(const Row &row, std::string_view key)
{
    static const Row empty = Row::array();
    const Row &v = rowValue(row, key);
    return v.is_array() ? v : empty;
}

QString panelMoneyText(double v)
{
    return Decimal::fromDouble(v).toStringAsFixed(2);
}

constexpr int kFastButton = 26;

// The panel's links (库存, 出货记录, 其他价格): text in the primary colour; the theme rings them
// while they have the keyboard.
QString linkSheet(const QString &primary) { return QStringLiteral("QToolButton{border:none;color:%1;}").arg(primary); }

void paintFastButtons(QPainter *painter, const GoodsEntryTableView *view, const QModelIndex &index)
{
    const QColor c = ctl::withOpacity(ctl::onSurfaceColor(), 0.3);
    const QRect minus = view->minusRect(index), plus = view->plusRect(index);
    ctl::icon(QStringLiteral("remove_circle_outline"), c, 20).paint(painter, minus);
    ctl::icon(QStringLiteral("add_circle_outline"), c, 20).paint(painter, plus);
}

// A typed quantity is acceptable when it reads as one; anything else is kept as typed (so that
// what the user sees is what was typed) and refused, never cut into another figure.
class TypedQuantityValidator : public QValidator
{
public:
    TypedQuantityValidator(bool mustPositive, QObject *parent) : QValidator(parent), m_mustPositive(mustPositive) {}
    State validate(QString &input, int &) const override
    {
        return GoodsEntryModel::readTyped(input, m_mustPositive).value ? Acceptable : Intermediate;
    }

private:
    bool m_mustPositive;
};

// The size cells: the stock figure small at the left (stock input types 0 and 1), the quantity in
// the rest; the editor takes whole numbers of up to nine digits (none below 0 when quantities must
// stay positive) and says why it refuses anything else.
class QuantityDelegate : public QStyledItemDelegate
{
public:
    QuantityDelegate(GoodsEntryTableModel *model, bool showStock, GoodsEntryTableView *view)
        : QStyledItemDelegate(view), m_model(model), m_showStock(showStock), m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_model->isSizeColumn(index.column())) {
            QStyledItemDelegate::paint(painter, option, index);
            if (auto *view = qobject_cast<const GoodsEntryTableView *>(option.widget); view && view->fastButtons() && index.column() == 0)
                paintFastButtons(painter, view, index);
            return;
        }
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString quantity = o.text;
        o.text.clear();
        QStyle *style = o.widget ? o.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        painter->save();
        if (fastButtons())
            paintFastButtons(painter, m_view, index);
        if (m_showStock) {
            QFont small = option.font;
            small.setPixelSize(10);
            painter->setFont(small);
            painter->setPen(ctl::withOpacity(ctl::onSurfaceColor(), 0.45));
            painter->drawText(stockRect(option.rect), Qt::AlignCenter, index.data(GoodsEntryTableModel::StockRole).toString());
        }
        painter->setFont(option.font);
        painter->setPen(ctl::onSurfaceColor());
        painter->drawText(quantityRect(option.rect), Qt::AlignCenter, quantity);
        painter->restore();
    }

    // The editor stands where the figure is drawn, the stock and the -/+ buttons beside it stay in
    // sight.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_model->isSizeColumn(index.column())) {
            QStyledItemDelegate::updateEditorGeometry(editor, option, index);
            return;
        }
        editor->setGeometry(quantityRect(option.rect));
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("quantityEditor"));
        edit->setAlignment(Qt::AlignCenter);
        edit->setFrame(false);
        // The application's fields are transparent (an underline on the page); in a cell the
        // figure drawn under the editor showed through what was typed.
        const QColor base = m_view->palette().color(QPalette::Base);
        edit->setStyleSheet(editorSheet(base, false));
        // A figure the cell cannot take stays as typed, is refused with its reason and is not
        // committed: Enter and Tab stay in the cell, leaving it does not close it.
        GoodsEntryModel *model = m_model->entryModel();
        edit->setValidator(new TypedQuantityValidator(model->mustPositive(), edit));
        // What is typed is the cell's pending text, so that 确认 commits it.
        const QString colorId = m_model->colorId(index.row());
        const QString sizeId = m_model->sizeId(index.column());
        QPointer<GoodsEntryTableView> view = m_view;
        QObject::connect(edit, &QLineEdit::textChanged, edit, [model, colorId, sizeId, edit, view, base](const QString &text) {
            model->setPendingText(colorId, sizeId, text);
            const QString refusal = model->pendingRefusal();
            edit->setStyleSheet(editorSheet(base, !refusal.isEmpty()));
            if (view)
                view->noteTyped(refusal);
        });
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        const QSignalBlocker quiet(edit);
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        if (edit->hasAcceptableInput())
            model->setData(index, edit->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Focus going elsewhere (确认, the remark) leaves a refused figure open in its cell.
        auto *edit = qobject_cast<QLineEdit *>(object);
        if (edit && event->type() == QEvent::FocusOut && !edit->hasAcceptableInput())
            return false;
        // Escape ends the cell's typing and keeps the figure, as Tab does, with the keyboard still
        // on the cell: the next Escape closes the panel (asking for what is not confirmed). A
        // refused figure is what Escape drops.
        if (edit && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && edit->hasAcceptableInput()) {
            Q_EMIT commitData(edit);
            Q_EMIT closeEditor(edit, QAbstractItemDelegate::NoHint);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static QString editorSheet(const QColor &base, bool refused)
    {
        return QStringLiteral("QLineEdit { background: %1;%2 }").arg(base.name(QColor::HexArgb), refused ? QStringLiteral(" color: #d32f2f;") : QString());
    }
    bool fastButtons() const { return m_view && m_view->fastButtons(); }
    // A size cell from left to right: the - button, the stock figure, the quantity, the + button.
    QRect buttonsInside(const QRect &cell) const
    {
        QRect r = cell.adjusted(2, 0, -2, 0);
        if (fastButtons())
            r.adjust(kFastButton, 0, -kFastButton, 0);
        return r;
    }
    QRect stockRect(const QRect &cell) const
    {
        const QRect r = buttonsInside(cell);
        return QRect(r.left(), r.top(), 30, r.height());
    }
    QRect quantityRect(const QRect &cell) const
    {
        QRect r = buttonsInside(cell);
        if (m_showStock)
            r.setLeft(r.left() + 30);
        return r;
    }

    GoodsEntryTableModel *m_model;
    bool m_showStock;
    GoodsEntryTableView *m_view;
};

// A quantity stepper of the button layout: a click or Tab into it selects its figure, so typing
// replaces it; Enter commits and hands on (onEnter), Tab goes on to the next control; a figure it
// cannot take stays as typed and is refused with its reason (onRefusal, empty once the text reads
// again), and holds the keyboard (Enter and Tab stay) until it is mended or dropped.
class QuantityStepper : public QSpinBox
{
public:
    QuantityStepper(bool mustPositive, QWidget *parent) : QSpinBox(parent), m_mustPositive(mustPositive)
    {
        int most = 1;
        for (int i = 0; i < GoodsEntryModel::kQuantityDigits; ++i)
            most *= 10;
        setRange(mustPositive ? 0 : -(most - 1), most - 1);
        // The figure counts once it is whole: Enter, Tab or leaving (so "2.5" is never 2 on the way).
        setKeyboardTracking(false);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
            m_fresh = false;
            report(text);
            if (onTyped)
                onTyped();
        });
        lineEdit()->installEventFilter(this);
    }
    std::function<void(const QString &)> onRefusal;
    std::function<void()> onEnter;
    // Typed into (a key, a paste), or stepped by the arrow keys.
    std::function<void()> onTyped;
    // Stepped by a click on its arrows.
    std::function<void()> onClickedStep;
    std::function<void()> onLeft;
    // A refused figure is dropped on leaving rather than kept for 确认 (a figure that is no entry).
    void setHoldsRefused(bool hold) { m_holdRefused = hold; }
    // The figure shown is `v` again, nothing typed left over.
    void showValue(int v)
    {
        setValue(v);
        lineEdit()->setText(textFromValue(v));
        m_fresh = true;
        report(text());
    }

protected:
    QValidator::State validate(QString &input, int &) const override
    {
        return GoodsEntryModel::readTyped(input, m_mustPositive).value ? QValidator::Acceptable : QValidator::Intermediate;
    }
    int valueFromText(const QString &text) const override
    {
        return int(GoodsEntryModel::readTyped(text, m_mustPositive).value.value_or(value()));
    }
    QString textFromValue(int v) const override { return QString::number(v); }
    void stepBy(int steps) override
    {
        QSpinBox::stepBy(steps);
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            if (onClickedStep)
                onClickedStep();
        } else if (onTyped) {
            onTyped();
        }
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QSpinBox::focusInEvent(event);
        m_fresh = true;
        // After the press has placed the caret; not when the keyboard went on meanwhile (a
        // rebuild handing it on), where the selection would show without the focus.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Until something is typed the figure is replaced by what is typed, however soon the key
        // comes after the focus (a quick hand or a scanner types before the selection is made).
        if (m_fresh && !event->text().isEmpty() && event->text().at(0).isPrint())
            selectAll();
        QSpinBox::keyPressEvent(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Until something is typed, a click keeps the figure selected (the keyboard may have
        // brought it there first): typing replaces it.
        if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_fresh)
            QTimer::singleShot(0, this, [this] {
                if (hasFocus())
                    selectAll();
            });
        return QSpinBox::eventFilter(watched, event);
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ControlModifier);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (enter || (tab && refused() && m_holdRefused)) {
                if (enter && !refused()) {
                    interpretText();
                    if (onEnter)
                        onEnter();
                }
                event->accept();
                return true;
            }
        }
        return QSpinBox::event(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        // A refused figure stays as typed (the spin box would fall back to its value without a
        // word), so that 确认 can point at it.
        if (refused() && m_holdRefused) {
            QWidget::focusOutEvent(event);
        } else {
            QSpinBox::focusOutEvent(event);
        }
        if (onLeft)
            onLeft();
    }

public:
    bool refused() const { return !GoodsEntryModel::readTyped(text(), m_mustPositive).value; }
    QString refusal() const { return GoodsEntryModel::readTyped(text(), m_mustPositive).refusal; }

private:
    void report(const QString &text)
    {
        const QString refusal = GoodsEntryModel::readTyped(text, m_mustPositive).refusal;
        setStyleSheet(refusal.isEmpty() ? QString() : QStringLiteral("QSpinBox{color:#d32f2f;}"));
        if (onRefusal)
            onRefusal(refusal);
    }
    bool m_mustPositive;
    bool m_holdRefused = true;
    bool m_fresh = true;
};

} // namespace

// ================================================================ table model

GoodsEntryTableModel::GoodsEntryTableModel(GoodsEntryModel *model, QObject *parent) : QAbstractTableModel(parent), m_model(model)
{
    reset();
}

void GoodsEntryTableModel::reset()
{
    beginResetModel();
    m_sizes.clear();
    for (const Row &s : listAt(m_model->goodsItemData(), "sizes"))
        m_sizes.push_back(rowText(s, "id"));
    m_rows = m_model->hasTable() ? m_model->tableRows() : Rows();
    endResetModel();
}

void GoodsEntryTableModel::refreshCells()
{
    m_rows = m_model->hasTable() ? m_model->tableRows() : Rows();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT quantitiesChanged();
}

QString GoodsEntryTableModel::colorId(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? rowText(m_rows[size_t(row)], "color_id") : QString();
}

QString GoodsEntryTableModel::sizeId(int column) const
{
    return isSizeColumn(column) ? m_sizes[size_t(column - 1)] : QString();
}

int GoodsEntryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GoodsEntryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_rows.empty() ? 0 : int(m_sizes.size()) + 2;
}

QVariant GoodsEntryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &r = m_rows[size_t(index.row())];
    const int c = index.column();
    const bool showStock = m_model->inputStockType() == 0 || m_model->inputStockType() == 1;
    if (role == Qt::TextAlignmentRole)
        return c == columnCount() - 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant(int(Qt::AlignCenter));
    if (c == 0) {
        if (role != Qt::DisplayRole)
            return {};
        const qint64 stock = rowInt(r, "-sum-stock-qty-");
        return showStock && stock != 0 ? rowText(r, "color_name") + QLatin1Char(' ') + QString::number(stock) : rowText(r, "color_name");
    }
    if (isSizeColumn(c)) {
        if (role == Qt::BackgroundRole && isRefused(index))
            return QColor(0xFF, 0xCD, 0xD2);
        const std::string key = toStd(m_sizes[size_t(c - 1)]);
        const qint64 q = rowInt(r, key);
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return q == 0 ? QString() : QString::number(q);
        if (role == StockRole)
            return showStock ? QString::number(rowInt(r, toStd(QLatin1Char('-') + m_sizes[size_t(c - 1)] + QStringLiteral("-stock-"))))
                             : QString();
        return {};
    }
    if (role == Qt::DisplayRole) {
        const qint64 sum = rowInt(r, "-sum-qty-");
        return sum == 0 ? QString() : QString::number(sum);
    }
    return {};
}

void GoodsEntryTableModel::setRefusedCells(const QList<QPair<QString, QString>> &cells)
{
    m_refused = cells;
    refreshCells();
}

bool GoodsEntryTableModel::isRefused(const QModelIndex &index) const
{
    return isSizeColumn(index.column()) && m_refused.contains(qMakePair(colorId(index.row()), sizeId(index.column())));
}

bool GoodsEntryTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isSizeColumn(index.column()))
        return false;
    if (!m_model->commitText(colorId(index.row()), sizeId(index.column()), value.toString()))
        return false;
    refreshCells();
    return true;
}

QVariant GoodsEntryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("颜色");
    if (isSizeColumn(section)) {
        for (const Row &s : listAt(m_model->goodsItemData(), "sizes"))
            if (rowText(s, "id") == m_sizes[size_t(section - 1)])
                return rowText(s, "name").isEmpty() ? m_sizes[size_t(section - 1)] : rowText(s, "name");
        return m_sizes[size_t(section - 1)];
    }
    return QStringLiteral("小计");
}

Qt::ItemFlags GoodsEntryTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isSizeColumn(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

// ================================================================ table view

GoodsEntryTableView::GoodsEntryTableView(GoodsEntryTableModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    setObjectName(QStringLiteral("quantityTable"));
    setModel(model);
    const int stockType = model->entryModel()->inputStockType();
    setItemDelegate(new QuantityDelegate(model, stockType == 0 || stockType == 1, this));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid (to 确认), the arrows and Enter move inside it.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(36);
    horizontalHeader()->setFixedHeight(36);
    horizontalHeader()->setDefaultSectionSize(100);
    horizontalHeader()->setMinimumSectionSize(80);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_fast)
            return;
        if (section == 0) {
            MessageUtil::playScanShortSound();
            m_model->entryModel()->fillAll(1, GoodsEntryModel::Fill::Add);
            m_model->refreshCells();
        } else if (m_model->isSizeColumn(section)) {
            MessageUtil::playScanShortSound();
            m_model->entryModel()->fillColumn(m_model->sizeId(section), 1, GoodsEntryModel::Fill::Add);
            m_model->refreshCells();
        }
    });
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        openFillsMenu(-1, horizontalHeader()->logicalIndexAt(pos), horizontalHeader()->mapToGlobal(pos));
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex at = indexAt(pos);
        if (at.isValid())
            openFillsMenu(at.row(), at.column(), viewport()->mapToGlobal(pos));
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() != 0 || m_fast)
            return;
        MessageUtil::playScanShortSound();
        m_model->entryModel()->fillRow(m_model->colorId(index.row()), 1, GoodsEntryModel::Fill::Add);
        m_model->refreshCells();
    });
}

void GoodsEntryTableView::setFastButtons(bool shown)
{
    m_fast = shown;
    applyWidths();
    viewport()->update();
}

void GoodsEntryTableView::applyWidths()
{
    const int w = m_fast ? 180 : 100;
    for (int c = 0; c + 1 < m_model->columnCount(); ++c)
        setColumnWidth(c, w);
}

QRect GoodsEntryTableView::minusRect(const QModelIndex &index) const
{
    if (!m_fast || !index.isValid() || !(index.column() == 0 || m_model->isSizeColumn(index.column())))
        return {};
    const QRect cell = visualRect(index);
    return QRect(cell.left() + 3, cell.center().y() - 10, 20, 20);
}

QRect GoodsEntryTableView::plusRect(const QModelIndex &index) const
{
    if (!m_fast || !index.isValid() || !(index.column() == 0 || m_model->isSizeColumn(index.column())))
        return {};
    const QRect cell = visualRect(index);
    return QRect(cell.right() - 23, cell.center().y() - 10, 20, 20);
}

void GoodsEntryTableView::noteTyped(const QString &refusal)
{
    if (refusal == m_refusal)
        return;
    m_refusal = refusal;
    Q_EMIT typedRefusalChanged(refusal);
}

QLineEdit *GoodsEntryTableView::openEditor() const
{
    return state() == EditingState ? qobject_cast<QLineEdit *>(indexWidget(currentIndex())) : nullptr;
}

void GoodsEntryTableView::mousePressEvent(QMouseEvent *event)
{
    // A refused figure keeps its cell until it is mended or dropped (Escape).
    if (QLineEdit *edit = openEditor(); edit && !edit->hasAcceptableInput()) {
        edit->setFocus();
        event->accept();
        return;
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    if (m_fast && at.isValid() && event->button() == Qt::LeftButton) {
        const int step = minusRect(at).contains(event->position().toPoint()) ? -1
                         : plusRect(at).contains(event->position().toPoint()) ? 1
                                                                               : 0;
        if (step != 0) {
            MessageUtil::playScanShortSound();
            const auto mode = step > 0 ? GoodsEntryModel::Fill::Add : GoodsEntryModel::Fill::Subtract;
            if (at.column() == 0)
                m_model->entryModel()->fillRow(m_model->colorId(at.row()), 1, mode);
            else
                m_model->entryModel()->fillCell(m_model->colorId(at.row()), m_model->sizeId(at.column()), 1, mode);
            m_model->refreshCells();
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void GoodsEntryTableView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (state() != EditingState && current.isValid()) {
        switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (m_model->isSizeColumn(current.column())) {
                m_model->setData(current, QStringLiteral("0"));
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (event->modifiers() & Qt::ControlModifier)
                break; // the panel's 确认
            // The last size left as it is confirms, as Enter does once a figure is typed there; any
            // other size opens to be typed.
            if (isLastSize(current)) {
                Q_EMIT enteredPastTheLastCell();
                return;
            }
            if (m_model->isSizeColumn(current.column())) {
                edit(current);
                return;
            }
            // A colour or a subtotal: on to the next size to type; after the last row, 确认.
            if (current.column() == 0)
                setCurrentIndex(m_model->index(current.row(), 1));
            else if (current.row() + 1 < m_model->rowCount())
                setCurrentIndex(m_model->index(current.row() + 1, 1));
            else
                Q_EMIT enteredPastTheLastCell();
            return;
        case Qt::Key_Menu:
            openFillsMenu(current.row(), current.column(), viewport()->mapToGlobal(visualRect(current).center()));
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void GoodsEntryTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A closed editor leaves nothing pending: it committed, or its edit was dropped.
    m_model->entryModel()->clearPendingText();
    noteTyped(QString());
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache || tabbed ? QAbstractItemDelegate::NoHint : hint);
    // Tab commits the cell and leaves the grid, as from a cell not being typed.
    if (tabbed) {
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    if (hint != QAbstractItemDelegate::SubmitModelCache)
        return;
    // Enter commits and moves on: the next size, then the first size of the next colour; after
    // the last size of the last colour, 确认.
    const QModelIndex at = currentIndex();
    if (isLastSize(at)) {
        Q_EMIT enteredPastTheLastCell();
        return;
    }
    int row = at.row(), column = at.column() + 1;
    if (!m_model->isSizeColumn(column)) {
        column = 1;
        ++row;
    }
    setCurrentIndex(m_model->index(row, column));
}

bool GoodsEntryTableView::isLastSize(const QModelIndex &index) const
{
    return m_model->isSizeColumn(index.column()) && index.row() + 1 == m_model->rowCount() && !m_model->isSizeColumn(index.column() + 1);
}

void GoodsEntryTableView::fill(std::optional<QString> colorId, std::optional<QString> sizeId, bool clear)
{
    GoodsEntryModel *model = m_model->entryModel();
    if (clear) {
        model->batch(QStringLiteral("quantity"), QStringLiteral("0"), colorId, sizeId);
        m_model->refreshCells();
        return;
    }
    Rows items;
    const std::pair<const char *, const char *> ops[] = {{"quantity", "批量修改数量"}, {"add", "批量增加数量"},
                                                         {"subtract", "批量减少数量"}, {"multiply", "批量倍数"},
                                                         {"divide", "批量除数"}};
    for (const auto &[id, name] : ops) {
        Row item = Row::object();
        item["id"] = id;
        item["name"] = name;
        item["type"] = "int2";
        // What the value takes on these quantities (a divisor that is no 0, a factor that keeps
        // them within their digits), said under the field as it is typed.
        DialogUtil::setBatchBounds(item, model->batchRule(QString::fromLatin1(id), colorId, sizeId));
        items.push_back(std::move(item));
    }
    QPointer<GoodsEntryTableModel> table(m_model);
    auto onOk = [table, colorId, sizeId](Row value, WaitSteps) -> QCoro::Task<bool> {
        if (!table)
            co_return true;
        // A value the operation does not take ("1.5", ".", a divisor of 0) is refused instead of
        // filling with it.
        GoodsEntryModel *entries = table->entryModel();
        const QString operation = rowText(value, "id"), typed = rowText(value, "value");
        if (!entries->batch(operation, typed, colorId, sizeId)) {
            MessageUtil::showToast(readTypedNumber(typed, entries->batchRule(operation, colorId, sizeId)).refusal);
            co_return false;
        }
        table->refreshCells();
        co_return true;
    };
    Tasks::detach(DialogUtil::showDropdownDialog(std::move(items), std::move(onOk)));
}

void GoodsEntryTableView::openFillsMenu(int row, int column, const QPoint &globalPos)
{
    if (m_model->rowCount() == 0 || column < 0)
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("fillsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString colorId = m_model->colorId(row);
    const QString sizeId = m_model->sizeId(column);
    auto add = [&](const QString &what, std::optional<QString> c, std::optional<QString> s) {
        menu->addAction(QStringLiteral("清空") + what, this, [this, c, s] { fill(c, s, true); });
        menu->addAction(QStringLiteral("批量修改") + what, this, [this, c, s] { fill(c, s, false); });
    };
    if (row >= 0 && !sizeId.isEmpty()) {
        menu->addAction(QStringLiteral("批量修改当前单元格"), this, [this, colorId, sizeId] { fill(colorId, sizeId, false); });
        menu->addSeparator();
    }
    if (row >= 0)
        add(QStringLiteral("当前行"), colorId, std::nullopt);
    if (!sizeId.isEmpty())
        add(QStringLiteral("当前列"), std::nullopt, sizeId);
    add(QStringLiteral("所有数据"), std::nullopt, std::nullopt);
    shownMenu = menu;
    menu->popup(globalPos);
}

// ================================================================ panel

GoodsEntryPanelView::GoodsEntryPanelView(GoodsEntryPanelArgs args, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_model(m_args.goodsItem, m_args.inputStockType, m_args.mustPositive)
{
    setObjectName(QStringLiteral("goodsEntryPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    const QString primary = ctl::css(ctl::primaryColor());
    const Row &entry = m_model.goodsItemData();

    // Title row: the goods (a tap fetches it again), its stock page, the record link.
    auto *titleRow = new QHBoxLayout();
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("panelTitle"));
    const QStringList title = GoodsEntryPanel::titleLines(entry);
    m_title->setText(title.join(QLatin1Char('\n')));
    QFont tf = m_title->font();
    tf.setPixelSize(title.size() == 1 ? 16 : 14);
    tf.setWeight(QFont::DemiBold);
    m_title->setFont(tf);
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->installEventFilter(this);
    titleRow->addWidget(m_title);
    auto link = [&](const QString &text, const QString &name) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(linkSheet(primary));
        titleRow->addSpacing(8);
        titleRow->addWidget(b);
        return b;
    };
    QToolButton *stock = link(m_args.inputStockType == 1 ? QStringLiteral("可用库存") : QStringLiteral("库存"), QStringLiteral("stockLink"));
    m_stockLink = stock;
    connect(stock, &QToolButton::clicked, this, &GoodsEntryPanelView::openStock);
    if (!m_args.titleActionLabel.isEmpty()) {
        m_recordLink = link(m_args.titleActionLabel, QStringLiteral("recordLink"));
        connect(m_recordLink, &QToolButton::clicked, this, &GoodsEntryPanelView::toggleRecords);
    }
    titleRow->addStretch(1);
    // A goods shipped for the first time or again: its mark at the title's end.
    if (rowValue(entry, "first_outbound").is_boolean()) {
        const bool first = rowBool(entry, "first_outbound");
        auto *mark = new QLabel(first ? QStringLiteral("上新") : QStringLiteral("补货"), this);
        mark->setObjectName(QStringLiteral("outboundMark"));
        mark->setStyleSheet(QStringLiteral("background:%1;color:white;padding:2px 8px;font-size:12px;")
                                .arg(first ? QStringLiteral("#2e7d32") : QStringLiteral("#1565c0")));
        titleRow->addWidget(mark);
    }
    column->addLayout(titleRow);

    // Price, delivery date, remark.
    auto *fields = new QHBoxLayout();
    m_price = new QLabel(this);
    m_price->setObjectName(QStringLiteral("panelPrice"));
    m_price->setStyleSheet(QStringLiteral("color:#e65100;font-size:18px;font-weight:600;"));
    fields->addWidget(m_price);
    if (m_args.priceEditable) {
        auto *edit = new QToolButton(this);
        edit->setObjectName(QStringLiteral("editPrice"));
        edit->setIcon(ctl::icon(QStringLiteral("edit"), ctl::primaryColor(), 18));
        edit->setAutoRaise(true);
        connect(edit, &QToolButton::clicked, this, &GoodsEntryPanelView::editPrice);
        fields->addWidget(edit);
        m_price->setCursor(Qt::PointingHandCursor);
        m_price->installEventFilter(this);
        auto *others = new QMenu(this);
        for (const QString &field : m_args.priceFields) {
            const QString label = ClientConfig::priceNames.value(field);
            if (label.isEmpty())
                continue;
            double v = 0;
            if (field == QLatin1String("discount_price")) {
                if (!m_args.discount)
                    continue;
                v = (rowDecimal(entry, "unit_price") * Decimal::fromDouble(*m_args.discount)).rounded(2).toDouble();
            } else {
                v = rowDecimal(entry, toStd(field)).toDouble();
            }
            others->addAction(label + QStringLiteral(" ¥") + Decimal::fromDouble(v).toString(), this, [this, v] { setPrice(Decimal::fromDouble(v)); });
        }
        if (!others->isEmpty()) {
            auto *b = new QToolButton(this);
            b->setObjectName(QStringLiteral("otherPrices"));
            b->setText(QStringLiteral("其他价格"));
            b->setPopupMode(QToolButton::InstantPopup);
            b->setMenu(others);
            b->setStyleSheet(linkSheet(primary));
            fields->addSpacing(10);
            fields->addWidget(b);
        }
    }
    if (m_args.showDeliveryDate) {
        fields->addSpacing(8);
        fields->addWidget(new QLabel(QStringLiteral("交货日期"), this));
        m_deliveryDate = new QPushButton(rowText(entry, "delivery_date"), this);
        m_deliveryDate->setObjectName(QStringLiteral("deliveryDate"));
        m_deliveryDate->setMinimumWidth(110);
        connect(m_deliveryDate, &QPushButton::clicked, this, &GoodsEntryPanelView::pickDeliveryDate);
        fields->addWidget(m_deliveryDate);
    }
    auto *remarkRow = new QHBoxLayout();
    auto *remarkLabel = new QLabel(QStringLiteral("备注"), this);
    remarkRow->addWidget(remarkLabel);
    m_remark = new QLineEdit(rowText(entry, "remark"), this);
    m_remark->setObjectName(QStringLiteral("panelRemark"));
    ctl::focusFieldOnLabelClick(remarkLabel, m_remark);
    remarkRow->addWidget(m_remark, 1);
    // The layout switches, kept for this opening only.
    m_hSizeRow = new QCheckBox(QStringLiteral("尺码横排"), this);
    m_hSizeRow->setObjectName(QStringLiteral("hSizeRow"));
    m_hideZero = new QCheckBox(QStringLiteral("零数量不显示"), this);
    m_hideZero->setObjectName(QStringLiteral("hideZeroRow"));
    m_fastSwitch = new QCheckBox(QStringLiteral("快捷按钮"), this);
    m_fastSwitch->setObjectName(QStringLiteral("fastButton"));
    auto *switchRow = new QHBoxLayout();
    switchRow->addWidget(m_hSizeRow);
    switchRow->addWidget(m_fastSwitch);
    switchRow->addWidget(m_hideZero);
    // One line on wide windows; price, remark and switches a line each on a phone-wide one.
    m_fieldsBox = new QBoxLayout(QBoxLayout::LeftToRight);
    m_fieldsBox->addLayout(fields);
    m_fieldsBox->addLayout(remarkRow, 1);
    m_fieldsBox->addLayout(switchRow);
    fields->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    switchRow->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(m_fieldsBox);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(ctl::borderColor())));
    column->addWidget(line);

    m_tableModel = new GoodsEntryTableModel(&m_model, this);
    m_table = new GoodsEntryTableView(m_tableModel, this);
    column->addWidget(m_table, 1);
    m_noTable = new QLabel(QStringLiteral("该货品没有颜色尺码"), this);
    m_noTable->setObjectName(QStringLiteral("noTable"));
    column->addWidget(m_noTable, 1, Qt::AlignCenter);
    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("buttonLayout"));
    column->addWidget(m_buttons, 1);
    // The table layout on any window but a phone-wide one.
    const QWidget *host = parent ? parent->window() : QApplication::activeWindow();
    m_hSizeRow->setChecked(!(host && Util::isMobileSize(double(host->width()))));
    connect(m_hSizeRow, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_tableModel->refreshCells();
        showLayout();
    });
    connect(m_hideZero, &QCheckBox::toggled, this, &GoodsEntryPanelView::rebuildButtons);
    connect(m_fastSwitch, &QCheckBox::toggled, this, [this](bool on) { m_table->setFastButtons(on); });
    connect(m_tableModel, &GoodsEntryTableModel::quantitiesChanged, this, &GoodsEntryPanelView::refreshTotals);

    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("quantityRefusal"));
    m_refusal->setStyleSheet(QStringLiteral("color:#d32f2f;"));
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    column->addWidget(m_refusal);
    connect(m_table, &GoodsEntryTableView::typedRefusalChanged, this, &GoodsEntryPanelView::showRefusal);

    auto *footer = new QHBoxLayout();
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("panelTotals"));
    footer->addWidget(m_totals, 1);
    m_confirm = new QPushButton(QStringLiteral("确认"), this);
    m_confirm->setObjectName(QStringLiteral("panelConfirm"));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:2px solid %1;border-radius:4px;padding:5px 23px;}")
                                 .arg(primary, ctl::css(ctl::onPrimaryColor())));
    connect(m_confirm, &QPushButton::clicked, this, &GoodsEntryPanelView::confirm);
    connect(m_table, &GoodsEntryTableView::enteredPastTheLastCell, this, &GoodsEntryPanelView::confirm);
    addConfirmKey(this, "panelConfirmKey", [this] { confirm(); });
    m_confirm->setToolTip(QStringLiteral("确认 (Ctrl+Enter)"));
    footer->addWidget(m_confirm);
    column->addLayout(footer);

    if (!m_args.titleActionLabel.isEmpty()) {
        m_overlay = new GoodsEntryRecordOverlay(m_args, this);
        m_overlay->hide();
        // With "input_goods_auto_show_iodatas" the records show at once (an empty list quietly).
        // (A coroutine keeps its parameters, not a lambda's captures: the guard is a parameter.)
        auto autoShow = [](QPointer<GoodsEntryRecordOverlay> overlay) -> QCoro::Task<void> {
            const PageLife life = overlay->life;
            bool on = false;
            try {
                on = co_await life(OptionUtil::getInputGoodsAutoShowIodatas());
            } catch (...) {
                life.rethrowIfGone();
                co_return; // an option that cannot be read changes nothing
            }
            if (overlay && on)
                co_await life(overlay->load(true));
        };
        Tasks::detach(autoShow(m_overlay));
    }
    // The -/+ buttons start as the option "goods_input_default_show_fast_button" says, when it says.
    auto fastOption = [](QPointer<GoodsEntryPanelView> self) -> QCoro::Task<void> {
        const PageLife life = self->life;
        std::optional<bool> shown;
        try {
            shown = co_await life(OptionSetting::getOptionSettingContentBool(QStringLiteral("goods_input_default_show_fast_button")));
        } catch (...) {
            life.rethrowIfGone();
            co_return;
        }
        if (self && shown)
            self->showFastButton(*shown);
    };
    Tasks::detach(fastOption(this));
    setGoodsItemData(m_model.goodsItemData());
    if (m_model.hasTable())
        m_table->setCurrentIndex(m_tableModel->index(0, 1));
    firstQuantity()->setFocus();
}

GoodsEntryPanelView::~GoodsEntryPanelView()
{
    // Before the table goes: what the panel still awaits ends while the panel is whole.
    life.end();
    // An editor still open commits when it goes: the table goes while the model is still here.
    delete m_table;
}

void GoodsEntryPanelView::setGoodsItemData(Row entry)
{
    m_model.setGoodsItemData(std::move(entry));
    m_openedWith.clear();
    for (const Row &r : listAt(m_model.goodsItemData(), "detail"))
        m_openedWith.insert(qMakePair(rowText(r, "color_id"), rowText(r, "size_id")), rowInt(r, "quantity"));
    m_tableModel->reset();
    m_table->setFastButtons(m_table->fastButtons());
    const Rows rows = m_model.tableRows();
    if (m_currentColor.isEmpty() && !rows.empty())
        m_currentColor = rowText(rows.front(), "color_id");
    showLayout();
    refreshPrice();
}

void GoodsEntryPanelView::showFastButton(bool shown)
{
    m_table->setFastButtons(shown);
    const QSignalBlocker quiet(m_fastSwitch);
    m_fastSwitch->setChecked(shown);
}

void GoodsEntryPanelView::showLayout()
{
    const bool table = m_hSizeRow->isChecked();
    m_table->setVisible(table && m_model.hasTable());
    m_noTable->setVisible(table && !m_model.hasTable());
    m_buttons->setVisible(!table);
    m_hideZero->setVisible(!table);
    m_fastSwitch->setVisible(table);
    if (!table)
        rebuildButtons();
}

// The button layout: the colours as tags (each with its quantity), then for the chosen colour one
// line per size with its stock and a stepper; the heading's stepper sets every size of the colour.
QString GoodsEntryPanelView::colorTagText(const QString &colorId, const QString &name) const
{
    qint64 total = 0;
    for (const Row &r : listAt(m_model.goodsItemData(), "detail"))
        if (rowText(r, "color_id") == colorId)
            total += rowInt(r, "quantity");
    return name + (total != 0 ? QStringLiteral(" (%1)").arg(total) : QString());
}

void GoodsEntryPanelView::showRefusal(const QString &refusal)
{
    m_refusal->setText(refusal);
    m_refusal->setVisible(!refusal.isEmpty());
}

void GoodsEntryPanelView::rebuildButtons()
{
    // The field with the keyboard hands it to its counterpart in the new layout (the colour's tag,
    // the heading stepper, the same size), so the keyboard never falls out of the panel onto the
    // page behind it. It lets go first: deleted with it, it would leave the window without one.
    QWidget *focus = QApplication::focusWidget();
    QString focusName = focus && m_buttons->isAncestorOf(focus) ? focus->objectName() : QString();
    if (!focusName.isEmpty())
        focus->clearFocus();
    // Enter from the last size of a colour goes on to the next colour's first size.
    if (!focusName.isEmpty() && m_enteredPastLastSize)
        focusName = QStringLiteral("sizeStepper_");
    m_enteredPastLastSize = false;
    delete m_buttons->layout();
    qDeleteAll(m_buttons->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *column = new QVBoxLayout(m_buttons);
    column->setContentsMargins(0, 0, 0, 0);
    auto *tags = new QHBoxLayout();
    tags->setSpacing(5);
    const Row &entry = m_model.goodsItemData();
    const QString primary = ctl::css(ctl::primaryColor());
    for (const Row &c : listAt(entry, "colors")) {
        const QString colorId = rowText(c, "id");
        auto *tag = new QPushButton(colorTagText(colorId, rowText(c, "name")), m_buttons);
        tag->setObjectName(QStringLiteral("colorTag_") + colorId);
        const bool current = colorId == m_currentColor;
        // Framed more strongly while it has the keyboard, at the same size.
        FocusLook::drawsOwnFocusLook(tag);
        tag->setStyleSheet(current ? QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %1;border-radius:3px;padding:4px 10px;}"
                                                    "QPushButton:focus{border:2px solid %3;padding:3px 9px;}")
                                         .arg(primary, ctl::css(ctl::onPrimaryColor()), ctl::css(ctl::onSurfaceColor()))
                                   : QStringLiteral("QPushButton{border:1px solid %1;border-radius:3px;padding:4px 10px;}"
                                                    "QPushButton:focus{border:2px solid %2;padding:3px 9px;}")
                                         .arg(ctl::css(ctl::borderColor()), primary));
        connect(tag, &QPushButton::clicked, this, [this, colorId] {
            if (colorId == m_currentColor)
                return;
            m_currentColor = colorId;
            m_allQuantity = 0;
            QTimer::singleShot(0, this, &GoodsEntryPanelView::rebuildButtons);
        });
        tags->addWidget(tag);
    }
    tags->addStretch(1);
    column->addLayout(tags);
    const bool showStock = m_args.inputStockType == 0 || m_args.inputStockType == 1;
    // The heading's stepper is captioned; the size lines keep the caption's room, so that the
    // stock figures stand under their heading.
    auto *caption = new QLabel(QStringLiteral("全部尺码设为"), m_buttons);
    caption->setObjectName(QStringLiteral("fillAllCaption"));
    const int captionWidth = caption->fontMetrics().horizontalAdvance(caption->text()) + 8;
    caption->setFixedWidth(captionWidth);
    auto line = [&](QWidget *name, const QString &stock, QSpinBox *stepper, const QString &sizeId) {
        auto *row = new QHBoxLayout();
        row->setSpacing(6);
        row->addWidget(name);
        if (showStock) {
            auto *st = new QLabel(stock, m_buttons);
            st->setObjectName(QStringLiteral("sizeStock_") + sizeId);
            st->setAlignment(Qt::AlignCenter);
            row->addWidget(st, 1);
        } else {
            row->addStretch(1);
        }
        if (sizeId.isEmpty())
            row->addWidget(caption);
        else
            row->addSpacing(captionWidth + row->spacing()); // no spacing is set beside a spacer
        stepper->setFixedWidth(120);
        row->addWidget(stepper);
        column->addLayout(row);
    };
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, m_buttons);
        l->setFixedWidth(100);
        return l;
    };
    auto refuse = [this](const QString &refusal) { showRefusal(refusal); };
    // The heading's stepper sets every size of the colour: it says so, and takes a figure only
    // when one is typed and confirmed with Enter (a click on its arrows sets at once). Passing
    // through it on the way to the sizes, or leaving it, changes nothing and shows the figure last
    // set again.
    auto *all = new QuantityStepper(m_args.mustPositive, m_buttons);
    all->setObjectName(QStringLiteral("fillAllStepper"));
    all->setHoldsRefused(false);
    all->setValue(m_allQuantity);
    caption->setBuddy(all);
    all->setToolTip(QStringLiteral("输入数量后按回车，本颜色所有尺码都设为该数量"));
    all->setAccessibleName(QStringLiteral("本颜色所有尺码的数量"));
    all->onRefusal = refuse;
    all->onTyped = [this] { m_fillTyped = true; };
    all->onClickedStep = [this, all] { fillColour(all->value()); };
    all->onEnter = [this, all] {
        if (m_fillTyped)
            fillColour(all->value());
        else if (QWidget *first = firstQuantity(); first != m_confirm)
            first->setFocus(Qt::TabFocusReason);
    };
    all->onLeft = [this, all] {
        m_fillTyped = false;
        all->showValue(m_allQuantity);
    };
    line(label(QStringLiteral("尺码")), m_args.inputStockType == 1 ? QStringLiteral("可用库存") : QStringLiteral("库存"), all, QString());
    std::vector<QuantityStepper *> steppers;
    for (const Row &r : listAt(entry, "detail")) {
        if (rowText(r, "color_id") != m_currentColor || (m_hideZero->isChecked() && rowInt(r, "quantity") == 0))
            continue;
        auto *stepper = new QuantityStepper(m_args.mustPositive, m_buttons);
        const QString sizeId = rowText(r, "size_id");
        stepper->setObjectName(QStringLiteral("sizeStepper_") + sizeId);
        stepper->onRefusal = refuse;
        line(label(rowText(r, "size_name").isEmpty() ? sizeId : rowText(r, "size_name")), QString::number(rowInt(r, "stock")), stepper, sizeId);
        stepper->setValue(int(rowInt(r, "quantity")));
        connect(stepper, &QSpinBox::valueChanged, this, [this, sizeId](int v) {
            m_model.fillCell(m_currentColor, sizeId, v, GoodsEntryModel::Fill::Set);
            m_tableModel->refreshCells();
            // The colour's tag counts what its sizes hold now.
            if (auto *tag = m_buttons->findChild<QPushButton *>(QStringLiteral("colorTag_") + m_currentColor))
                for (const Row &c : listAt(m_model.goodsItemData(), "colors"))
                    if (rowText(c, "id") == m_currentColor)
                        tag->setText(colorTagText(m_currentColor, rowText(c, "name")));
        });
        steppers.push_back(stepper);
    }
    // Enter: the next size; after the last one the first size of the next colour, then 确认.
    for (size_t i = 0; i < steppers.size(); ++i) {
        QPointer<QuantityStepper> next = i + 1 < steppers.size() ? steppers[i + 1] : nullptr;
        steppers[i]->onEnter = [this, next] {
            if (next)
                next->setFocus(Qt::TabFocusReason);
            else
                enterPastLastSize();
        };
    }
    column->addStretch(1);
    if (focusName.isEmpty())
        return;
    // Shown and placed now, not a turn later, so that the focus given below is taken at once.
    for (QWidget *w : m_buttons->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        w->show();
    column->activate();
    QWidget *again = focusName == QLatin1String("sizeStepper_") ? nullptr : m_buttons->findChild<QWidget *>(focusName);
    if (!again)
        again = firstQuantity() != m_confirm ? firstQuantity() : all;
    if (auto *stepper = qobject_cast<QSpinBox *>(again)) {
        // Not laid out yet: its figure is selected here, not by its focus.
        stepper->setFocus(Qt::TabFocusReason);
        stepper->selectAll();
    } else {
        again->setFocus(Qt::OtherFocusReason);
    }
}

void GoodsEntryPanelView::fillColour(int value)
{
    m_model.fillRow(m_currentColor, value, GoodsEntryModel::Fill::Set);
    m_allQuantity = value;
    m_fillTyped = false;
    m_tableModel->refreshCells();
    // The sizes shown take the figure in place (their change action counts the colour's tag);
    // sizes left out at 0 come into sight with a rebuild, later: the stepper that asked goes then.
    for (QSpinBox *s : m_buttons->findChildren<QSpinBox *>())
        if (s->objectName().startsWith(QLatin1String("sizeStepper_")))
            s->setValue(value);
    if (m_hideZero->isChecked())
        QTimer::singleShot(0, this, &GoodsEntryPanelView::rebuildButtons);
}

void GoodsEntryPanelView::enterPastLastSize()
{
    const Row &colors = listAt(m_model.goodsItemData(), "colors");
    for (size_t c = 0; c + 1 < colors.size(); ++c)
        if (rowText(colors[c], "id") == m_currentColor) {
            m_currentColor = rowText(colors[c + 1], "id");
            m_allQuantity = 0;
            // Later: the stepper that asked is replaced. The keyboard goes to the new first size.
            m_enteredPastLastSize = true;
            QTimer::singleShot(0, this, &GoodsEntryPanelView::rebuildButtons);
            return;
        }
    confirm();
}

QWidget *GoodsEntryPanelView::firstQuantity() const
{
    if (m_hSizeRow->isChecked())
        return m_model.hasTable() ? static_cast<QWidget *>(m_table) : m_confirm;
    for (QSpinBox *s : m_buttons->findChildren<QSpinBox *>())
        if (s->objectName().startsWith(QLatin1String("sizeStepper_")))
            return s;
    return m_confirm;
}

bool GoodsEntryPanelView::hasUnconfirmedQuantities() const
{
    for (const Row &r : listAt(m_model.goodsItemData(), "detail"))
        if (rowInt(r, "quantity") != m_openedWith.value(qMakePair(rowText(r, "color_id"), rowText(r, "size_id")), 0))
            return true;
    if (QLineEdit *edit = m_table->openEditor(); edit && edit->text() != m_table->currentIndex().data(Qt::EditRole).toString())
        return true;
    if (m_buttons->isVisible())
        for (QSpinBox *s : m_buttons->findChildren<QSpinBox *>())
            if (s->objectName().startsWith(QLatin1String("sizeStepper_")) && s->text() != QString::number(s->value()))
                return true;
    return false;
}

void GoodsEntryPanelView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    firstQuantity()->setFocus(event->reason());
}

void GoodsEntryPanelView::refreshPrice()
{
    // The entry always carries the price it is shown with.
    const double price = GoodsEntryPanel::startPrice(m_model.goodsItemData(), m_args.priceField, m_args.discount, m_args.mustPriceInteger);
    m_model.setField("price", price);
    m_price->setText(QStringLiteral("¥") + panelMoneyText(price));
    refreshTotals();
}

void GoodsEntryPanelView::setPrice(Decimal v)
{
    if (m_args.mustPriceInteger)
        v = v.rounded(0);
    m_model.setField("price", v.toDouble());
    refreshPrice();
}

void GoodsEntryPanelView::refreshTotals()
{
    const Decimal price = rowDecimal(m_model.goodsItemData(), "price");
    const qint64 quantity = m_model.totalQuantity();
    m_totals->setText(QStringLiteral("数量: %1    金额: ¥ %2").arg(quantity).arg((Decimal(quantity) * price).toStringAsFixed(2)));
}

void GoodsEntryPanelView::editPrice()
{
    QPointer<GoodsEntryPanelView> self(this);
    QString text = rowDecimal(m_model.goodsItemData(), "price").toString();
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    // A price is read as every price field reads it: what is no price is refused with the reason,
    // in the dialog, never made into another price (¥0.00 of "abc", cents cut off).
    const TypedNumberRule rule = TypedNumberRule::price(m_args.mustPriceInteger);
    InputDialogOptions options;
    options.keyboardType = KeyboardType::NumberDecimal;
    options.barrierDismissible = true;
    options.refusal = [rule](const QString &typed) { return readTypedNumber(typed, rule).refusal; };
    auto onOk = [self, rule](QString typed, WaitSteps) -> QCoro::Task<bool> {
        const TypedNumber read = readTypedNumber(typed, rule);
        if (!read.value)
            co_return false;
        if (self)
            self->setPrice(*read.value);
        co_return true;
    };
    Tasks::detach(DialogUtil::showInputDialog(text, std::move(onOk), QStringLiteral("输入新价格"), options));
}

void GoodsEntryPanelView::pickDeliveryDate()
{
    auto pick = [](QPointer<GoodsEntryPanelView> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QDate initial = QDate::fromString(rowText(self->m_model.goodsItemData(), "delivery_date").left(10), Qt::ISODate);
        if (!initial.isValid())
            initial = Clock::today();
        const PageLife life = self->life;
        QCoro::Task<std::optional<QDate>> shown = ListDatePickers::pickDate(self, initial, QDate(1900, 1, 1), QDate(9999, 12, 31));
        const std::optional<QDate> date = co_await life(std::move(shown));
        if (!date)
            co_return;
        const QString text = date->toString(QStringLiteral("yyyy-MM-dd"));
        self->m_model.setField("delivery_date", toStd(text));
        self->m_deliveryDate->setText(text);
    };
    Tasks::detach(pick(this));
}

void GoodsEntryPanelView::reload()
{
    if (!m_args.reloadData)
        return;
    auto run = [](QPointer<GoodsEntryPanelView> self) -> QCoro::Task<void> {
        const PageLife life = self->life;
        std::optional<Row> fresh = co_await life(self->m_args.reloadData());
        if (fresh && fresh->is_object())
            self->setGoodsItemData(*fresh);
    };
    Tasks::detach(run(this));
}

// The stock page of the panel's goods comes above the panel: the sheet steps aside while it is
// shown (the page stack lies under every sheet) and comes back with all that was typed, the
// keyboard where it was.
void GoodsEntryPanelView::openStock()
{
    Navigator *nav = Navigator::instance();
    if (!nav || m_stockShown)
        return;
    Row a = Row::object();
    a["goods_id"] = rowValue(m_args.goodsItem, "id");
    a["goods_code"] = toStd(rowText(m_args.goodsItem, "code"));
    a["goods_name"] = toStd(rowText(m_args.goodsItem, "name"));
    const QString route = m_args.inputStockType == 1 ? QStringLiteral("/client_rpt_one_goods_usable_stock_v2")
                                                     : QStringLiteral("/client_rpt_one_goods_stock_v2");
    QWidget *sheet = parentWidget();
    while (sheet && !qobject_cast<DialogSheet *>(sheet))
        sheet = sheet->parentWidget();
    QWidget *focused = QApplication::focusWidget();
    auto run = [](QPointer<GoodsEntryPanelView> self, QPointer<QWidget> sheet, QPointer<QWidget> focused, QString route,
                  Row args) -> QCoro::Task<void> {
        const PageLife life = self->life;
        if (sheet)
            sheet->hide();
        if (Navigator *nav = Navigator::instance()) {
            QCoro::Task<std::optional<Row>> shown = nav->push(route, args);
            co_await life(std::move(shown));
        }
        if (!self)
            co_return;
        self->m_stockShown = false;
        if (sheet) {
            sheet->show();
            sheet->raise();
        }
        if (focused && self->isAncestorOf(focused))
            focused->setFocus();
        else
            self->m_table->setFocus();
    };
    m_stockShown = true;
    QWidget *keep = focused && isAncestorOf(focused) ? focused : nullptr;
    Tasks::detach(run(this, sheet, keep, route, a));
}

void GoodsEntryPanelView::toggleRecords()
{
    if (!m_overlay)
        return;
    if (m_overlay->isVisible()) {
        m_overlay->hide();
        return;
    }
    // The card shows once it has rows (load shows it then): never as an empty box while they are
    // read, nor left so when the read fails.
    resizeEvent(nullptr);
    Tasks::detach(m_overlay->load(false));
}

void GoodsEntryPanelView::confirm()
{
    // A figure refused where it was typed holds the panel open, its field in the keyboard.
    QWidget *refusedField = nullptr;
    QString refusal;
    if (QLineEdit *edit = m_table->openEditor(); edit && !m_model.pendingRefusal().isEmpty()) {
        refusedField = edit;
        refusal = m_model.pendingRefusal();
    }
    if (!refusedField && m_buttons->isVisible())
        for (QSpinBox *box : m_buttons->findChildren<QSpinBox *>()) {
            // Every spin box of the button layout is a quantity stepper; the heading's figure is
            // no quantity of the entry.
            auto *s = static_cast<QuantityStepper *>(box);
            if (!s->objectName().startsWith(QLatin1String("sizeStepper_")))
                continue;
            if (s->refused()) {
                refusedField = s;
                refusal = s->refusal();
                break;
            }
            // A figure typed but not yet left (Ctrl+Enter from it) counts.
            s->interpretText();
        }
    if (refusedField) {
        showRefusal(refusal);
        refusedField->setFocus();
        return;
    }
    // The cell being typed counts: what its editor holds is the model's pending text.
    Row entry = m_model.confirm();
    m_tableModel->refreshCells();
    if (entry.contains("detail") && entry["detail"].is_array())
        for (Row &r : entry["detail"])
            if (r.is_object())
                r.erase("_globalKey_");
    entry["remark"] = toStd(m_remark->text().trimmed());
    const QString date = m_deliveryDate ? m_deliveryDate->text() : rowText(entry, "delivery_date");
    entry["delivery_date"] = toStd(date.trimmed());
    // The bill's own check first: a refused cell keeps the panel and what was typed in it.
    const QList<QPair<QString, QString>> refused = m_args.checkEntry ? m_args.checkEntry(entry) : QList<QPair<QString, QString>>();
    m_tableModel->setRefusedCells(refused);
    if (!refused.isEmpty())
        return;
    if (onConfirm)
        onConfirm(std::move(entry));
}

bool GoodsEntryPanelView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_title) {
            reload();
            return true;
        }
        if (watched == m_price && m_args.priceEditable) {
            editPrice();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GoodsEntryPanelView::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    m_fieldsBox->setDirection(Util::isMobileSize(double(width())) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The record overlay: a 300 x 300 card at the top right, under the title row.
    if (m_overlay) {
        const int w = std::min(width() - 24, 300);
        const int h = std::min(height() - 48, 300);
        m_overlay->setGeometry(width() - w - 12, 36, w, h);
    }
}

void GoodsEntryPanelView::install()
{
    GoodsEntryPanel::install([](GoodsEntryPanelArgs args) -> QCoro::Task<std::optional<Row>> {
        QWidget *host = ctl::hostWindow();
        if (!host)
            co_return std::nullopt;
        auto *panel = new GoodsEntryPanelView(std::move(args));
        DialogSheet::Setup desc;
        desc.bottomSheet = true;
        desc.barrierDismissible = true;
        desc.panelHeight = int(host->height() * 0.85);
        desc.contentPadding = QMargins();
        // Confirmed or dropped, the bill goes on where its next goods comes in (the barcode bar).
        desc.focusRestingPlaceAfter = true;
        QPointer<DialogSheet> sheet = new DialogSheet(host, desc, panel);
        QPointer<GoodsEntryPanelView> view(panel);
        sheet->setInitialFocus(panel);
        auto confirmed = std::make_shared<std::optional<Row>>();
        panel->onConfirm = [sheet, confirmed](Row entry) {
            *confirmed = std::move(entry);
            if (sheet)
                sheet->deliver(DialogSheet::Answer{DialogSheet::AnswerKind::Ok, QString()});
        };
        while (sheet) {
            const DialogSheet::Answer answer = co_await ownerless(sheet->nextAnswer());
            if (answer.kind == DialogSheet::AnswerKind::Link)
                continue;
            // Escape or a click beside the card with quantities typed: asked before they go.
            if (answer.kind == DialogSheet::AnswerKind::Cancel && sheet && view && !*confirmed && view->hasUnconfirmedQuantities()) {
                const QString question = QStringLiteral("输入的数量还没有确认，确定要放弃吗？");
                const bool drop = co_await ownerless(DialogUtil::showRiskyConfirmDialog(question));
                if (!drop && sheet)
                    continue;
            }
            break;
        }
        if (sheet)
            sheet->finish();
        co_return *confirmed;
    });
}
