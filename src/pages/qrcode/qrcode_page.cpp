/*
 * Lays out a QR code of the given data in the middle of the page, with an optional name and code
 * above it and a tip below. The constructor does all the work, and the caption helper gives the
 * three texts the same centred, wrapping, selectable form.
 */
#include "pages/qrcode/qrcode_page.h"

#include "widgets/views/qr_code_view.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel *caption(const QString &text, const QFont &font, const QColor &color, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The palette is copied, changed in one role and set back, so the label keeps its other
    // colours.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}
} // namespace

QrcodePage::QrcodePage(const QString &title, const QString &data, const std::optional<QString> &name,
                       const std::optional<QString> &code, const QString &tip, QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("qrcodePage"));
    setTitle(title);
    const QColor grey(0x9E, 0x9E, 0x9E);
    auto *column = new QVBoxLayout();
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the group
    // vertically centred.
    column->addStretch(1);
    // Presence decides, not content: an empty but present name still gets its label.
    if (name) {
        m_name = caption(*name, views::font(views::titleLargeSize), views::bodyText(), "qrName", this);
        column->addWidget(m_name);
    }
    if (code) {
        m_code = caption(*code, views::font(views::bodyMediumSize), grey, "qrCode", this);
        column->addWidget(m_code);
    }
    if (name || code) {
        m_topGap = 24;
        column->addSpacing(m_topGap);
    }
    m_qr = new QrCodeView(data, 250, this);
    column->addWidget(m_qr, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    m_tip = caption(tip, views::font(views::bodyMediumSize), grey, "qrTip", this);
    column->addWidget(m_tip);
    column->addSpacing(24);
    column->addStretch(1);
    bodyLayout()->addLayout(column, 1);
}
