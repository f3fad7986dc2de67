#include "pages/scanner/scanner_page.h"

#include "utils/platform/wakelock.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QTimer>

ScannerPage::ScannerPage(bool continuous, std::function<void(const QString &)> onScan, QWidget *parent)
    : Page(parent), m_continuous(continuous), m_onScan(std::move(onScan))
{
    setObjectName(QStringLiteral("scannerPage"));
    setTitle(QStringLiteral("扫码"));
    m_message = new QLabel(QStringLiteral("当前操作系统不支持扫码操作"), this);
    m_message->setObjectName(QStringLiteral("scannerUnsupported"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setFont(views::font(views::bodyMediumSize));
    bodyLayout()->addWidget(m_message, 1);
}

ScannerPage::~ScannerPage()
{
    // A page that goes without onClose still lets the screen sleep again.
    if (m_opened && !m_closed)
        Wakelock::disable();
}

void ScannerPage::onReady()
{
    if (m_opened)
        return;
    m_opened = true;
    if (m_continuous)
        Wakelock::enable();
    QTimer::singleShot(100, this, &ScannerPage::startScan);
}

void ScannerPage::startScan()
{
    // The camera would start here; this platform has none, so no code is read and onScan is
    // never called.
    m_scanStarted = true;
}

void ScannerPage::onClose()
{
    if (m_closed)
        return;
    m_closed = true;
    Wakelock::disable();
}
