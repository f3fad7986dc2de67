#pragma once
// A text shown as a QR code with a caption (binding codes of account sets, parties and shops).
// Pushed as a page object.
#include "widgets/page.h"

#include <optional>

class QLabel;
class QrCodeView;

class QrcodePage : public Page
{
    Q_OBJECT
public:
    QrcodePage(const QString &title, const QString &data, const std::optional<QString> &name,
               const std::optional<QString> &code, const QString &tip, QWidget *parent = nullptr);
    QrCodeView *qrView() const { return m_qr; }
    QLabel *nameLabel() const { return m_name; } // nullptr without a name
    QLabel *codeLabel() const { return m_code; } // nullptr without a code
    QLabel *tipLabel() const { return m_tip; }
    // The gap above the code: 24 when a name or code is shown, else 0.
    int topGap() const { return m_topGap; }

private:
    QrCodeView *m_qr;
    QLabel *m_name = nullptr;
    QLabel *m_code = nullptr;
    QLabel *m_tip;
    int m_topGap = 0;
};
