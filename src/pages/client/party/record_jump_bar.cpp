/*
 * Builds the strip anew on each call: the old holder goes with its buttons, and a new row is made
 * only while the bar is shown. The bar's own layout is created once and kept, so later calls just
 * add the new holder to it. Each button keeps a copy of its data and asks for the navigator at the
 * click, doing nothing when there is none.
 */
#include "pages/client/party/record_jump_bar.h"

#include "pages/qrcode/qrcode_page.h"
#include "utils/messages/navigator.h"
#include "utils/tasks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

namespace RecordJumpBar {

void fill(QFrame *bar, QPointer<QWidget> &holder, bool shown, const QrCode &qr, const QList<Jump> &jumps)
{
    // Deleting the holder also takes it out of the bar's layout; on the first call it is null,
    // which delete accepts.
    delete holder;
    holder = nullptr;
    bar->setFixedHeight(shown ? 48 : 1);
    if (!shown)
        return;
    if (!bar->layout()) {
        auto *outer = new QHBoxLayout(bar);
        outer->setContentsMargins(20, 0, 20, 0);
    }
    holder = new QWidget(bar);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const QString &name, const QString &caption, std::function<void()> tap) {
        auto *b = new QPushButton(caption, holder);
        b->setObjectName(name);
        b->setFlat(true);
        QObject::connect(b, &QPushButton::clicked, b, std::move(tap));
        row->addWidget(b);
    };
    button(QStringLiteral("recordQr"), QStringLiteral("二维码"), [qr] {
        if (Navigator *nav = Navigator::instance())
            Tasks::detach(nav->pushPage(QStringLiteral("/qrcode"), [qr] {
                return static_cast<Page *>(new QrcodePage(qr.title, qr.data, qr.name, qr.code, QStringLiteral("请用微信扫一扫")));
            }));
    });
    row->addStretch(1);
    for (const Jump &j : jumps)
        button(j.objectName, j.caption, [j] {
            if (Navigator *nav = Navigator::instance())
                Tasks::detach(nav->push(j.route, j.args));
        });
    bar->layout()->addWidget(holder);
}

} // namespace RecordJumpBar
