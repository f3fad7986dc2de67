/*
 * Two small dialogs, each with a coroutine that opens it, waits for its finished signal and cleans
 * up. The dialogs are children of the caller's window, which can be destroyed during the wait, so
 * the coroutines hold them through QPointer and look again before touching them. The bill choice
 * travels as an index into the target list; the share sheet has no result to pass back.
 */
#include "widgets/copy_util.h"

#include "utils/page_life.h"
#include "utils/theme/theme_util.h"
#include "utils/util.h"
#include "widgets/theme_widgets.h"
#include "widgets/wrap_layout.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CopyBillDialog::CopyBillDialog(Rows targets, QWidget *parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(ThemeWidgets::dialogSize(parent, QSize(300, 200)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 12);
    column->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("数据复制到"), this);
    QFont font = title->font();
    font.setPixelSize(16);
    title->setFont(font);
    column->addWidget(title);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *box = new QWidget(scroll);
    auto *wrap = new WrapLayout(box, 10, 10);
    const QColor primary = ThemeUtil::currentThemeColorScheme().primary;
    for (int i = 0; i < int(targets.size()); ++i) {
        auto *button = new QPushButton(rowText(targets[size_t(i)], "name"), box);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press a
        // target nobody picked.
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 10px 15px; border: none; color: %1; }"
                                             "QPushButton:hover { background: rgba(%2,%3,%4,20); border-radius: 4px; }")
                                  .arg(primary.name())
                                  .arg(primary.red())
                                  .arg(primary.green())
                                  .arg(primary.blue()));
        // The choice is stored before accept(), because accept() emits finished and the waiting
        // coroutine reads chosen() after that.
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_chosen = i;
            accept();
        });
        wrap->addWidget(button);
        m_buttons.append(button);
    }
    scroll->setWidget(box);
    column->addWidget(scroll, 1);
}

// The window background is translucent, so the card is painted here and the corners outside the
// rounding stay see-through. The half-pixel inset centres the 1-pixel outline on pixels: at a
// width of 300 it runs from 0.5 to 299.5 and is not cut at the edge.
void CopyBillDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(path, ThemeUtil::currentThemeData().cardColor);
    p.setPen(QPen(ThemeUtil::currentThemeData().dividerColor, 1));
    p.drawPath(path);
}

QCoro::Task<std::optional<Row>> CopyUtil::showCopyBillDialog(QWidget *context, Rows targets)
{
    QWidget *window = context ? context->window() : nullptr;
    QPointer<CopyBillDialog> dialog = new CopyBillDialog(targets, window);
    if (window) {
        const QPoint centre = window->mapToGlobal(window->rect().center());
        // Moves the top left corner back by half the size: with the window's centre at (960, 540),
        // a 300 by 200 dialog goes to (810, 440). Without a window the position is left to the
        // platform.
        dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    dialog->open();
    co_await ownerless(qCoro(dialog.data(), &QDialog::finished));
    // A dialog destroyed together with its window counts as closed without a choice.
    if (!dialog)
        co_return std::nullopt;
    const std::optional<int> chosen = dialog->chosen();
    dialog->deleteLater();
    if (!chosen)
        co_return std::nullopt;
    // The index fits because the dialog made its buttons from this same list in the same order,
    // and the coroutine keeps its own copy of the list across the wait.
    co_return targets[size_t(*chosen)];
}

ShareSheet::ShareSheet(const QString &text, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("分享"));
    setFixedSize(ThemeWidgets::dialogSize(parent, QSize(420, 260)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    m_text = new QPlainTextEdit(text, this);
    m_text->setReadOnly(true);
    column->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_copy = new QPushButton(QStringLiteral("复制"), this);
    // With auto-default on, a focused 关闭 would take over the default role from the copy button.
    m_close->setAutoDefault(false);
    m_copy->setAutoDefault(false);
    m_copy->setDefault(true); // Enter copies
    buttons->addWidget(m_close);
    buttons->addWidget(m_copy);
    column->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_copy, &QPushButton::clicked, this, [this, text] {
        Util::copyText(text);
        accept();
    });
}

QCoro::Task<void> ShareSheet::shareText(QWidget *anchor, QString text)
{
    // Without an anchor the sheet has no parent, so the deleteLater() after the wait is what frees
    // it.
    QPointer<ShareSheet> sheet = new ShareSheet(text, anchor ? anchor->window() : nullptr);
    sheet->setModal(true);
    sheet->open();
    co_await ownerless(qCoro(sheet.data(), &QDialog::finished));
    if (sheet)
        sheet->deleteLater();
}
