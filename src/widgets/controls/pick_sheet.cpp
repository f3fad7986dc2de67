#include "widgets/controls/pick_sheet.h"

#include "widgets/controls/control_support.h"

#include <QCoroSignal>
#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QList<QPointer<PickSheetDialog>> &openSheets()
{
    static QList<QPointer<PickSheetDialog>> sheets;
    return sheets;
}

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

} // namespace

SheetRow::SheetRow(const ListTileItem &item, bool selected, QWidget *parent)
    : QAbstractButton(parent), m_item(item), m_selected(selected)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(24, 12, 16, 12);
    lay->setSpacing(12);
    m_title = new QLabel(item.name.value_or(QString()), this);
    m_title->setWordWrap(true);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    lay->addWidget(m_title, 1);
    if (selected) {
        m_check = new QLabel(this);
        m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_check->setFixedSize(24, 24);
        lay->addWidget(m_check);
    }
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

QSize SheetRow::sizeHint() const
{
    return QSize(280, heightForWidth(280));
}

int SheetRow::heightForWidth(int w) const
{
    return layout()->heightForWidth(w) > 0 ? std::max(48, layout()->heightForWidth(w)) : 48;
}

void SheetRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor fill = Qt::transparent;
    if (m_selected)
        fill = ctl::withOpacity(ctl::primaryColor(), m_hover || ctl::hasKeyboardFocus(this) ? 0.18 : 0.12);
    else if (m_hover || ctl::hasKeyboardFocus(this))
        fill = ctl::withOpacity(ctl::onSurfaceColor(), 0.06);
    if (isDown())
        fill = ctl::withOpacity(ctl::onSurfaceColor(), 0.12);
    p.fillRect(rect(), fill);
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
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("pickSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    QWidget *rows = WidgetUtil::listTileItemSheetChildren(
        items, currentId, [this](const ListTileItem &item) {
            if (item.closeOnTap)
                closeWith(item);
        },
        scroll);
    rows->setAutoFillBackground(false);
    m_rows = rows;
    scroll->setWidget(rows);
    outer->addWidget(scroll, 1);
    if (footer) {
        outer->addWidget(divider(this));
        footer->setParent(this);
        outer->addWidget(footer);
        m_footer = footer;
    }
    openSheets().append(this);
}

PickSheetDialog::~PickSheetDialog()
{
    openSheets().removeAll(QPointer<PickSheetDialog>(this));
    openSheets().removeAll(QPointer<PickSheetDialog>());
}

QList<SheetRow *> PickSheetDialog::rows() const { return findChildren<SheetRow *>(); }

PickSheetDialog *PickSheetDialog::current()
{
    auto &sheets = openSheets();
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
        if (*it && (*it)->isVisible())
            return *it;
    }
    return nullptr;
}

void PickSheetDialog::closeWith(std::optional<ListTileItem> result)
{
    if (!isVisible())
        return; // closed once already
    m_chosen = std::move(result);
    if (m_chosen)
        accept();
    else
        reject();
}

void PickSheetDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred over the window it belongs to, at most 70 % of its height.
    QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = host ? host->geometry() : (screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600));
    const int w = std::clamp(area.width() - 48, 280, 440);
    const int inner = w - 16;
    const int rowsHeight = m_rows->hasHeightForWidth() ? m_rows->heightForWidth(inner) : m_rows->sizeHint().height();
    const int footerHeight = m_footer ? 1 + (m_footer->hasHeightForWidth() ? m_footer->heightForWidth(inner)
                                                                           : m_footer->sizeHint().height())
                                      : 0;
    const int h = std::min(rowsHeight + footerHeight + 16, std::max(160, area.height() * 7 / 10));
    resize(w, h);
    move(area.center() - QPoint(w / 2, h / 2));
    if (auto rs = rows(); !rs.isEmpty()) {
        SheetRow *focus = rs.first();
        for (SheetRow *r : rs)
            if (r->isCurrent())
                focus = r;
        focus->setFocus(Qt::PopupFocusReason);
    }
}

void PickSheetDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(4, 4, -4, -4);
    // A soft shadow, then the card.
    for (int i = 4; i >= 1; --i) {
        QPainterPath sh;
        sh.addRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), 12 + i, 12 + i);
        p.fillPath(sh, QColor(0, 0, 0, 10));
    }
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    p.fillPath(path, ctl::surfaceColor());
    p.setPen(QPen(ctl::borderColor(), 1));
    p.drawPath(path);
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
            const ListTileItem item = row->item();
            if (item.onTap)
                item.onTap(item);
            if (onTapped)
                onTapped(item);
        });
        if (i > 0)
            lay->addWidget(divider(box));
        lay->addWidget(row);
    }
    lay->addStretch(1);
    return box;
}

void popDialogSheet(std::optional<ListTileItem> result)
{
    if (PickSheetDialog *sheet = PickSheetDialog::current())
        sheet->closeWith(std::move(result));
}

QCoro::Task<std::optional<ListTileItem>> showDialogSheet(QList<ListTileItem> items, std::optional<Row> currentId,
                                                         QWidget *footer)
{
    QPointer<PickSheetDialog> sheet = new PickSheetDialog(items, currentId, footer, ctl::hostWindow());
    sheet->open();
    co_await qCoro(sheet.data(), &QDialog::finished);
    std::optional<ListTileItem> result;
    if (sheet) {
        result = sheet->chosen();
        sheet->deleteLater();
    }
    co_return result;
}

BorderSide defaultBorderSide(std::optional<double> opacity, double width)
{
    return BorderSide{ctl::borderColor(opacity.value_or(-1)), width};
}

} // namespace WidgetUtil
