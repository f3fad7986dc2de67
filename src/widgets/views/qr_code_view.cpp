/*
 * Encodes a text once, in the constructor, and keeps the result as a flat, row-by-row array of
 * dark and light modules. Painting reads that array through isDark and scales it to the widget. A
 * side length of 0 means there is no code, and a message is painted instead.
 */
#include "widgets/views/qr_code_view.h"

#include "widgets/views/view_style.h"

#include <QPainter>
#include <qrencode.h>

QrCodeView::QrCodeView(const QString &data, int size, QWidget *parent) : QWidget(parent), m_data(data), m_size(size)
{
    setObjectName(QStringLiteral("qrCodeView"));
    setFixedSize(size, size);
    const QByteArray bytes = data.toUtf8();
    if (!bytes.isEmpty()) {
        // The encoder returns null when it fails, for example on too much data; m_width then stays
        // 0.
        if (QRcode *code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_L)) {
            m_width = code->width;
            m_modules.resize(size_t(m_width) * size_t(m_width));
            // Only the lowest bit of a libqrencode module tells dark from light; the others
            // describe its role.
            for (size_t i = 0; i < m_modules.size(); ++i)
                m_modules[i] = code->data[i] & 1;
            QRcode_free(code);
        }
    }
}

bool QrCodeView::isDark(int x, int y) const
{
    // Positions outside the code count as light, so callers may probe past the edges.
    if (x < 0 || y < 0 || x >= m_width || y >= m_width)
        return false;
    return m_modules[size_t(y) * size_t(m_width) + size_t(x)] != 0;
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_width == 0) {
        p.setPen(views::scheme().error);
        p.setFont(views::font(14));
        p.drawText(rect(), Qt::AlignCenter, m_data.isEmpty() ? QStringLiteral("没有二维码内容") : QStringLiteral("内容过长，无法生成二维码"));
        return;
    }
    const double padding = 10;
    // Fractional on purpose of filling the box: size 220 with 25 modules gives (220 - 20) / 25 = 8
    // pixels each.
    const double module = (m_size - 2 * padding) / m_width;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The extra 0.02 makes neighbouring dark modules overlap slightly, so no hairline shows
    // between them.
    for (int y = 0; y < m_width; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (isDark(x, y))
                p.drawRect(QRectF(padding + x * module, padding + y * module, module + 0.02, module + 0.02));
        }
    }
}
