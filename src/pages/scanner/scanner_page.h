#pragma once
// "/scanner": the camera scanner. This platform cannot scan: the page says so, never reads a
// code and closes without a result.
#include "widgets/page.h"

#include <functional>

class QLabel;

class ScannerPage : public Page
{
    Q_OBJECT
public:
    // continuous: the page stays open and would report every code through onScan; the screen is
    // kept awake while it is open.
    explicit ScannerPage(bool continuous = false, std::function<void(const QString &)> onScan = {}, QWidget *parent = nullptr);
    ~ScannerPage() override;

    void onReady() override;
    void onClose() override;

    bool continuous() const { return m_continuous; }
    QLabel *messageLabel() const { return m_message; }
    // Whether the scan start (100 ms after opening) has run; it reads nothing here.
    bool scanStarted() const { return m_scanStarted; }

private:
    void startScan();
    bool m_continuous;
    std::function<void(const QString &)> m_onScan;
    QLabel *m_message;
    bool m_opened = false;
    bool m_closed = false;
    bool m_scanStarted = false;
};
