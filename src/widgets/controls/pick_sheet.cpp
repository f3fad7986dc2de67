/*
 * Shows a list of choices as rows on a dialog card and returns the chosen one, or nothing when the
 * sheet is dismissed. showDialogSheet puts a PickSheetDialog into a DialogSheet and waits for its
 * answer; a row's click leads to closeWith, which stores the choice and delivers that answer.
 * popDialogSheet closes the newest open sheet from elsewhere, found through a list shared by the
 * whole program. The first close of a sheet decides its result, and the waiting code holds card
 * and content by guarded pointers, as either may go meanwhile.
 */
#include "widgets/controls/pick_sheet.h"

#include "utils/page_life.h"
#include "widgets/controls/control_support.h"
#include "widgets/messages/dialog_sheet.h"

#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Sheets in the order they were made, the newest last. A closed sheet stays listed until it is
// destroyed, so readers check m_closed.
QList<QPointer<PickSheetDialog>> &openSheets()
{
    static QList<QPointer<PickSheetDialog>> sheets;
    return sheets;
}

// An opacity of -1 means none was given, as in defaultBorderSide.
QFrame *divider(QWidget *parent, double opacity = -1)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("sheetDivider"));
    ctl::watchTheme(line, [line, opacity] {
        line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(ctl::css(ctl::borderColor(opacity))));
    });
    return line;
}

// The rows' scroll area: as high as its rows at the width it gets, so the dialog base sizes the
// card to fit them (and keeps the card inside the window, where the rows then scroll).
class SheetScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    bool hasHeightForWidth() const override { return widget() != nullptr; }
    int heightForWidth(int w) const override
    {
        QWidget *rows = widget();
        // Titles wrap, so the rows grow higher as the card gets narrower; the plain size hint
        // would ignore the width.
        return rows->hasHeightForWidth() ? rows->heightForWidth(w) : rows->sizeHint().height();
    }
    QSize sizeHint() const override
    {
        // Never narrower than 280, the card's own minContentWidth: rows asking for 200 get 280,
        // rows asking for 350 keep 350.
        const int w = widget() ? std::max(280, widget()->sizeHint().width()) : 280;
        return QSize(w, heightForWidth(w));
    }
};

} // namespace

SheetRow::SheetRow(const ListTileItem &item, bool selected, QWidget *parent)
    : QAbstractButton(parent), m_item(item), m_selected(selected)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(48);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(24, 12, 16, 12);
    lay->setSpacing(12);
    m_title = new QLabel(item.name.value_or(QString()), this);
    m_title->setWordWrap(true);
    // The labels let the mouse through, so that hover and click reach the row, which is the
    // button.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    lay->addWidget(m_title, 1);
    if (selected) {
        m_check = new QLabel(this);
        m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_check->setFixedSize(24, 24);
        lay->addWidget(m_check);
    }
    // The button has no text of its own, so a screen reader gets the title from here.
    setAccessibleName(titleText());
    ctl::watchTheme(this, [this] {
        m_title->setStyleSheet(QStringLiteral("color:%1;font-size:15px;background:transparent;")
                                   .arg(ctl::css(m_selected ? ctl::primaryColor() : ctl::onSurfaceColor())));
        if (m_check)
            m_check->setPixmap(ctl::iconPixmap(QStringLiteral("check"), ctl::primaryColor(), 24));
        update();
    });
}

QString SheetRow::titleText() const { return m_title->text(); }

void SheetRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Later cases win: a pressed row shows the pressed fill whether or not it is selected or
    // hovered. A selected row goes from 0.12 to 0.18 under the mouse or the keyboard.
    QColor fill = Qt::transparent;
    if (m_selected)
        fill = ctl::withOpacity(ctl::primaryColor(), m_hover || ctl::hasKeyboardFocus(this) ? 0.18 : 0.12);
    else if (m_hover || ctl::hasKeyboardFocus(this))
        fill = ctl::withOpacity(ctl::onSurfaceColor(), 0.06);
    if (isDown())
        fill = ctl::withOpacity(ctl::onSurfaceColor(), 0.12);
    p.fillRect(rect(), fill);
}

void SheetRow::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Up or Down moves between rows; other keys, Space among them, keep their button
    // meaning.
    if ((event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) || event->modifiers() != Qt::NoModifier || !parentWidget()) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // Direct children come in the order they were created, which is the order shown; the dividers
    // are no SheetRow and drop out. Up on the first row gives -1 and Down on the last gives the
    // size, and both leave the focus where it is.
    const QList<SheetRow *> rows = parentWidget()->findChildren<SheetRow *>(Qt::FindDirectChildrenOnly);
    const int at = int(rows.indexOf(this)) + (event->key() == Qt::Key_Up ? -1 : 1);
    if (at >= 0 && at < rows.size()) {
        SheetRow *next = rows[at];
        next->setFocus(Qt::TabFocusReason);
        // The rows' box lies in the scroll area's viewport, so the area is found by climbing the
        // parents. Without this the focus could move to a row out of sight.
        for (QWidget *w = next->parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                area->ensureWidgetVisible(next, 0, 0);
                break;
            }
    }
    // Accepted at either end of the list too, so the key does not pass on to a parent.
    event->accept();
}

void SheetRow::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SheetRow::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

PickSheetDialog::PickSheetDialog(const QList<ListTileItem> &items, const std::optional<Row> &currentId,
                                 QWidget *footer, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pickSheet"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *scroll = new SheetScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    QWidget *rows = WidgetUtil::listTileItemSheetChildren(
        items, currentId, [this](const ListTileItem &item) {
            // A row without closeOnTap leaves the sheet open after its own onTap has run.
            if (item.closeOnTap)
                closeWith(item);
        },
        scroll);
    rows->setAutoFillBackground(false);
    scroll->setWidget(rows);
    outer->addWidget(scroll, 1);
    if (footer) {
        outer->addWidget(divider(this));
        // From here the sheet owns the footer and destroys it with itself.
        footer->setParent(this);
        outer->addWidget(footer);
    }
    openSheets().append(this);
}

PickSheetDialog::~PickSheetDialog()
{
    // The guarded pointers to this sheet turn null only in the base destructors, so its entry can
    // still be found by value here. The second pass drops entries that are null already.
    openSheets().removeAll(QPointer<PickSheetDialog>(this));
    openSheets().removeAll(QPointer<PickSheetDialog>());
}

QList<SheetRow *> PickSheetDialog::rows() const { return findChildren<SheetRow *>(); }

// The row of the current id, else the first one, or null for an empty list; it gets the keyboard
// when the sheet opens.
SheetRow *PickSheetDialog::currentRow() const
{
    const QList<SheetRow *> rs = rows();
    for (SheetRow *r : rs)
        if (r->isCurrent())
            return r;
    return rs.isEmpty() ? nullptr : rs.first();
}

PickSheetDialog *PickSheetDialog::current()
{
    auto &sheets = openSheets();
    // Newest first: with A and then B opened and B closed but not yet destroyed, this returns A.
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
        if (*it && !(*it)->m_closed)
            return *it;
    }
    return nullptr;
}

void PickSheetDialog::setSheet(DialogSheet *sheet) { m_sheet = sheet; }

// Ends the sheet with a choice, or with none as a cancel. Before setSheet() there is no card to
// answer, and only the result is recorded.
void PickSheetDialog::closeWith(std::optional<ListTileItem> result)
{
    if (m_closed)
        return; // closed once already
    // Both are set before deliver(): the waiting showDialogSheet may go on from there and reads
    // chosen(), and a second call coming in meanwhile has to stop at m_closed.
    m_closed = true;
    m_chosen = std::move(result);
    if (auto *sheet = qobject_cast<DialogSheet *>(m_sheet.data()))
        sheet->deliver({m_chosen ? DialogSheet::AnswerKind::Ok : DialogSheet::AnswerKind::Cancel, {}});
}

namespace WidgetUtil {

QWidget *listTileItemSheetChildren(const QList<ListTileItem> &items, const std::optional<Row> &currentId,
                                   std::function<void(const ListTileItem &)> onTapped, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 4, 0, 4);
    lay->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        const ListTileItem &item = items[i];
        // Equal by value: the number 0 and the text "0" are different ids.
        const bool selected = currentId.has_value() && *currentId == item.id;
        auto *row = new SheetRow(item, selected, box);
        QObject::connect(row, &QAbstractButton::clicked, row, [row, onTapped] {
            // A copy, so the item outlasts whatever onTap does to the row. onTap runs before the
            // sheet closes; if it closes the sheet itself with another result, that result stands,
            // since closeWith ignores the later call.
            const ListTileItem item = row->item();
            if (item.onTap)
                item.onTap(item);
            if (onTapped)
                onTapped(item);
        });
        // Between rows only: three rows get two dividers.
        if (i > 0)
            lay->addWidget(divider(box));
        lay->addWidget(row);
    }
    return box;
}

void popDialogSheet(std::optional<ListTileItem> result)
{
    if (PickSheetDialog *sheet = PickSheetDialog::current())
        sheet->closeWith(std::move(result));
}

// The arguments are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first wait. The footer belongs to this function from the call
// on, hence the delete when there is no window to show it in.
QCoro::Task<std::optional<ListTileItem>> showDialogSheet(QList<ListTileItem> items, std::optional<Row> currentId,
                                                         QWidget *footer)
{
    QWidget *host = ctl::hostWindow();
    if (!host) {
        delete footer;
        co_return std::nullopt;
    }
    auto *content = new PickSheetDialog(items, currentId, footer);
    DialogSheet::Setup desc;
    desc.barrierDismissible = true;
    desc.contentPadding = QMargins(0, 8, 0, 8);
    desc.minContentWidth = 280;
    QPointer<DialogSheet> sheet = new DialogSheet(host, desc, content);
    QPointer<PickSheetDialog> guard(content);
    content->setSheet(sheet);
    sheet->setInitialFocus(content->currentRow());
    // The rows' own choice, Escape and a click beside the card all end up here.
    DialogSheet::Answer answer;
    // A Link answer does not end the sheet, so the wait starts over, unless the card has gone
    // meanwhile.
    do {
        answer = co_await ownerless(sheet->nextAnswer());
    } while (sheet && answer.kind == DialogSheet::AnswerKind::Link);
    std::optional<ListTileItem> result;
    // Content destroyed during the wait gives no result, just as a cancel does. The choice is read
    // before finish(), which may take the content along.
    if (guard) {
        if (answer.kind == DialogSheet::AnswerKind::Ok)
            result = guard->chosen();
        guard->closeWith(std::nullopt); // marks it closed when dismissed from outside
    }
    if (sheet)
        sheet->finish();
    co_return result;
}

BorderSide defaultBorderSide(std::optional<double> opacity, double width)
{
    return BorderSide{ctl::borderColor(opacity.value_or(-1)), width};
}

} // namespace WidgetUtil

QCoro::Task<std::optional<ListTileItem>> WidgetPickSheets::showDialogSheet(QList<ListTileItem> items,
                                                                           std::optional<Row> currentId)
{
    std::optional<ListTileItem> chosen = co_await ownerless(WidgetUtil::showDialogSheet(std::move(items), std::move(currentId)));
    co_return chosen;
}

void WidgetPickSheets::popDialogSheet(std::optional<ListTileItem> result) { WidgetUtil::popDialogSheet(std::move(result)); }

void WidgetPickSheets::install()
{
    // Static because install() hands out its address, which has to stay valid after this function
    // returns; calling it again passes the same object.
    static WidgetPickSheets sheets;
    PickSheets::install(&sheets);
}
