/*
 * Lets the user pick a Bluetooth printer from a running scan and stores the choice. The scanner
 * belongs to the printer manager; the page listens to its signals and redraws the whole list from
 * the scanner's printers and m_current whenever either changes. Choosing a row changes m_current
 * in memory, and save() is what writes it and then closes the page. The first onReady starts a
 * scan, and onClose stops one that is still running.
 */
#include "pages/client/printer/bluetooth_printer_page.h"

#include "utils/messages/message_util.h"
#include "utils/printer/printer_util.h"
#include "utils/theme/icon_util.h"
#include "utils/theme/color_util.h"
#include "widgets/views/view_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *groupTitle(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("groupTitle"));
    l->setFont(views::font(13));
    l->setContentsMargins(16, 12, 16, 6);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, views::secondaryText());
    l->setPalette(p);
    return l;
}

// One printer: name (with a link icon while connected), its address below; click or Enter
// chooses it.
class DeviceRow : public QWidget
{
public:
    // An empty callback makes the row a mere display: it takes no focus, shows no hand cursor, and
    // both input handlers pass over it. rebuild() uses this for the current device.
    DeviceRow(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
    {
        setFocusPolicy(m_onTap ? Qt::StrongFocus : Qt::NoFocus);
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground, true);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the row and released elsewhere chooses nothing.
        if (m_onTap && rect().contains(event->position().toPoint()))
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Qt reports the main key and the one on the number pad as two different keys, so both are
        // tested. Other keys go on to the base class.
        if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            m_onTap();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The divider in the border colour at the foot of every row.
        p.setPen(ColorUtil::borderColor());
        p.drawLine(16, height() - 1, width(), height() - 1);
        if (hasFocus())
            p.fillRect(rect(), views::withOpacity(views::scheme().primary, 0.06));
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// The scanner is borrowed, so the connections below name this page as their context and end with
// it. The widgets must all exist before the closing rebuild() and updateFab(), which fill them.
BluetoothPrinterPage::BluetoothPrinterPage(QWidget *parent)
    : Page(parent), m_scanner(&PrinterUtil::printerManager().scanner())
{
    setObjectName(QStringLiteral("bluetoothPrinterPage"));
    setTitle(QStringLiteral("选择蓝牙打印机"));
    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("saveAction"));
    m_save->setToolTip(QStringLiteral("保存"));
    m_save->setAutoRaise(true);
    m_save->setIcon(IconUtil::glyphIcon(QStringLiteral("save"), views::scheme().onSurface, 24));
    m_save->setIconSize(QSize(24, 24));
    appBar()->addActionWidget(m_save);
    // The returned task is dropped here; a QCoro task starts at once and runs on without its
    // owner.
    connect(m_save, &QToolButton::clicked, this, [this] { save(); });

    m_noAdapter = new QLabel(QStringLiteral("本机没有蓝牙适配器，无法搜索和连接蓝牙打印机。\n请接入蓝牙适配器后再打开本页。"), this);
    m_noAdapter->setObjectName(QStringLiteral("noAdapter"));
    m_noAdapter->setAlignment(Qt::AlignCenter);
    m_noAdapter->setWordWrap(true);
    m_noAdapter->setMargin(24);
    bodyLayout()->addWidget(m_noAdapter, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(m_scroll);
    m_list->setObjectName(QStringLiteral("printerList"));
    m_listLayout = new QVBoxLayout(m_list);
    // The round button covers the lowest 56 + 16 = 72 pixels at the right, so 80 free pixels let
    // the last row be scrolled clear of it.
    m_listLayout->setContentsMargins(0, 0, 0, 80);
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_list);
    bodyLayout()->addWidget(m_scroll, 1);

    m_fab = new QToolButton(this);
    m_fab->setObjectName(QStringLiteral("scanButton"));
    m_fab->setFixedSize(56, 56);
    m_fab->setIconSize(QSize(26, 26));
    m_fab->setCursor(Qt::PointingHandCursor);
    connect(m_fab, &QToolButton::clicked, this, [this] {
        if (m_scanner->isScanning())
            m_scanner->stopScan();
        else
            scan();
    });

    // The desktop form of pulling the list down: F5 scans again.
    auto *rescan = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Unlike the button, F5 never stops a running scan.
    connect(rescan, &QShortcut::activated, this, [this] {
        if (m_scanner->hasAdapter() && !m_scanner->isScanning())
            scan();
    });

    connect(m_scanner, &BluetoothPrinterScanner::scanningChanged, this, [this] { updateFab(); });
    connect(m_scanner, &BluetoothPrinterScanner::printersChanged, this, [this] { rebuild(); });
    connect(&PrinterUtil::printerManager(), &PrinterManager::bluetoothConnectionChanged, this, [this] { rebuild(); });

    m_current = getCurrentPrinterDevice();
    // The adapter is asked for once, at construction: either the notice is shown, or the list with
    // its scan button.
    const bool adapter = m_scanner->hasAdapter();
    m_noAdapter->setVisible(!adapter);
    m_scroll->setVisible(adapter);
    m_fab->setVisible(adapter);
    rebuild();
    updateFab();
}

BluetoothPrinterPage::~BluetoothPrinterPage() = default;

void BluetoothPrinterPage::onReady()
{
    // onReady may come again; only its first call schedules a scan.
    if (m_started)
        return;
    m_started = true;
    // The scan starts once the first frame is on the screen.
    QPointer<BluetoothPrinterPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_scanner->hasAdapter())
            self->scan();
    });
}

void BluetoothPrinterPage::onClose()
{
    // The scanner outlives its use by this page, so a running scan has to be ended here
    // explicitly.
    if (m_scanner->isScanning())
        m_scanner->stopScan();
}

QCoro::Task<void> BluetoothPrinterPage::scan()
{
    BluetoothPrinterScanner *scanner = m_scanner;
    co_await life(scanner->discovery());
}

void BluetoothPrinterPage::choose(const QString &address, const QString &name)
{
    // Only id and name are set: the type and the command set are filled in by save(). Nothing is
    // stored yet, so leaving the page now keeps the earlier printer.
    PrinterDeviceEx d;
    d.id = address;
    d.name = name;
    m_current = d;
    rebuild();
}

QCoro::Task<void> BluetoothPrinterPage::save()
{
    // Once the choice is stored, further presses during the 500 ms before closing end here, so
    // finish() is not scheduled a second time.
    if (m_closing)
        co_return;
    // Without a current device the record stays empty, which removes the stored printer. Otherwise
    // a new record is made from id and name alone, so no other setting of m_current is carried
    // over.
    std::optional<PrinterDeviceEx> record;
    if (m_current) {
        PrinterDeviceEx d;
        d.id = m_current->id;
        d.name = m_current->name;
        d.type = PrinterDeviceType::bluetooth;
        d.cmd = PrinterDeviceCmd::esc;
        record = d;
    }
    QPointer<BluetoothPrinterPage> self(this);
    co_await life(savePrinterDevice(record));
    // `self` is used without a check because awaiting through `life` is relied on to end this
    // coroutine when the page goes.
    self->m_closing = true;
    QTimer::singleShot(kCloseDelayMs, self, [self] {
        if (self)
            self->finish();
    });
}

QWidget *BluetoothPrinterPage::deviceRow(const QString &name, const QString &address, bool chosen,
                                         std::function<void()> onTap)
{
    auto *row = new DeviceRow(std::move(onTap), m_list);
    row->setObjectName(QStringLiteral("deviceRow"));
    row->setProperty("address", address);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(16, 10, 16, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    auto *title = new QLabel(name.isEmpty() ? QStringLiteral("(未命名设备)") : name, row);
    title->setObjectName(QStringLiteral("deviceName"));
    title->setFont(views::font(15));
    titleLine->addWidget(title);
    // The link icon reflects the moment the row is built; bluetoothConnectionChanged triggers
    // rebuild(), which brings it up to date.
    const bool connected = PrinterUtil::printerManager().isBluetoothConnected()
        && PrinterUtil::printerManager().bluetoothAddress() == address;
    if (connected) {
        auto *link = new QLabel(row);
        link->setObjectName(QStringLiteral("linkIcon"));
        link->setPixmap(IconUtil::glyphIcon(QStringLiteral("link"), views::scheme().primary, 20).pixmap(20, 20));
        titleLine->addWidget(link);
    }
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    auto *addr = new QLabel(address, row);
    addr->setObjectName(QStringLiteral("deviceAddress"));
    addr->setFont(views::font(12));
    QPalette p = addr->palette();
    p.setColor(QPalette::WindowText, views::secondaryText());
    addr->setPalette(p);
    texts->addWidget(addr);
    h->addLayout(texts, 1);
    if (chosen) {
        auto *check = new QLabel(row);
        check->setObjectName(QStringLiteral("chosenIcon"));
        check->setPixmap(IconUtil::glyphIcon(QStringLiteral("check"), views::scheme().primary, 22).pixmap(22, 22));
        h->addWidget(check);
    }
    return row;
}

void BluetoothPrinterPage::rebuild()
{
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        // The rows are deleted later, not at once: choose() runs inside the mouse or key handler
        // of a row and calls rebuild(), so an immediate delete would destroy the widget whose
        // handler is still running. The stretch has no widget, and the layout item itself is ours
        // after takeAt.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (m_current) {
        m_listLayout->addWidget(groupTitle(QStringLiteral("当前设备"), m_list));
        m_listLayout->addWidget(deviceRow(m_current->name, m_current->id, false, {}));
    }
    m_listLayout->addWidget(groupTitle(QStringLiteral("选择蓝牙设备"), m_list));
    for (const FoundPrinter &p : m_scanner->printers()) {
        // The match goes by address, so two printers of the same name are told apart. A current
        // device that the scan has found appears twice: at the top, and here with the check mark.
        const bool chosen = m_current && m_current->id == p.address;
        m_listLayout->addWidget(deviceRow(p.name, p.address, chosen, [this, p] { choose(p.address, p.name); }));
    }
    m_listLayout->addStretch(1);
}

void BluetoothPrinterPage::updateFab()
{
    const bool scanning = m_scanner->isScanning();
    const QColor bg = scanning ? QColor(0xE5, 0x39, 0x35) : views::scheme().primaryContainer;
    const QColor fg = scanning ? QColor(Qt::white) : views::scheme().onPrimaryContainer;
    m_fab->setIcon(IconUtil::glyphIcon(scanning ? QStringLiteral("stop") : QStringLiteral("search"), fg, 26));
    m_fab->setToolTip(scanning ? QStringLiteral("停止搜索") : QStringLiteral("搜索蓝牙设备"));
    m_fab->setProperty("scanning", scanning);
    m_fab->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 16px; }").arg(bg.name()));
}

void BluetoothPrinterPage::placeFab()
{
    // The button is in no layout, so it is placed by hand after each resize: in a page of 400 x
    // 600 it goes to x = 400 - 56 - 16 = 328 and y = 528. raise() keeps it above the list.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

void BluetoothPrinterPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    placeFab();
}
