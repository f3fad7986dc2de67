/*
 * Shows a QR code that binds a WeChat member to a shop or to a shopping guide; both pages run the
 * same state and widget code and differ only in their WxVipQrTwin values. The id comes from the
 * route or the user record and is read by reloadData, or a record is picked in select. Both ways
 * end in fillData, which builds the QR text and emits changed. The page answers changed with
 * refresh, which reads everything it shows from the state, so the widgets hold no data of their
 * own to keep in step.
 */
#include "pages/client/report/retail/wxvip_qrcode_pages.h"

#include "pages/routes/route_table.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_util.h"
#include "utils/session/client_config.h"
#include "utils/tasks.h"
#include "widgets/controls/control_support.h"
#include "widgets/views/qr_code_view.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

WxVipQrTwin WxVipQrTwin::shop()
{
    // The values go to the struct's fields by position. Nearly all are QStrings, so two swapped
    // entries still compile; keep the order of the declaration in the header.
    return {QStringLiteral("店铺二维码"),        QStringLiteral("shop_id"),
            QStringLiteral("default_customer_id"), QStringLiteral("shop.get"),
            true,                                  QStringLiteral("?type=msbind&shopcode="),
            QStringLiteral("店铺:"),               QStringLiteral("点击选择店铺"),
            QStringLiteral("请选择店铺"),          QStringLiteral("/client_shop_list")};
}

WxVipQrTwin WxVipQrTwin::salesman()
{
    // Differs from the shop twin in more than words: abbrevFirst is false, so a guide is shown by
    // `name` even when the record carries an `abbrev`.
    return {QStringLiteral("导购二维码"),         QStringLiteral("salesman_id"),
            QStringLiteral("bind_salesman_id"),     QStringLiteral("salesman.get"),
            false,                                  QStringLiteral("?type=msbind&guidercode="),
            QStringLiteral("导购:"),                QStringLiteral("点击选择导购"),
            QStringLiteral("请选择导购"),           QStringLiteral("/client_salesman_list")};
}

// ---------------------------------------------------------------- state

WxVipQrcodeState::WxVipQrcodeState(WxVipQrTwin twin, QObject *parent, CancelToken pageToken)
    : QObject(parent), life(this, std::move(pageToken)), m_twin(std::move(twin))
{
}

// A null argument counts as not given and falls through to the user's default, as does a missing
// key. Emits no signal, so the caller has to redraw.
bool WxVipQrcodeState::takeArguments(const Row &args)
{
    const std::string key = toStd(m_twin.argKey);
    if (args.is_object() && args.contains(key) && !args[key].is_null()) {
        // An id given as "" stays empty: no default is taken.
        m_id = rowText(args, key);
    } else {
        // Without a client user record an empty object stands in, so the lookup below still has an
        // object to read from.
        const Row user = AppUtil::clientUserInfo.value_or(Row::object());
        m_id = rowText(user, toStd(m_twin.userDefaultKey));
    }
    return !m_id.isEmpty();
}

QCoro::Task<void> WxVipQrcodeState::reloadData()
{
    // The state can be destroyed while the read is awaited. Members are used directly only before
    // the co_await; after it everything goes through this pointer, once it has been tested.
    QPointer<WxVipQrcodeState> self(this);
    Row body = Row::object();
    body["id"] = toStd(m_id.trimmed());
    m_loading = true;
    m_error.clear();
    Q_EMIT changed();
    // The failure comes back to this frame, raised again once it was shown: a callback handed to
    // the read would outlive the frame of a page that went while the read ran on.
    Util::ExecOptions options;
    // With this set a failed read arrives here as an exception, and its text becomes the page's
    // message.
    options.throwError = true;
    const Util::ClientRead read = Util::clientRead(m_twin.readMethod, std::move(body));
    std::optional<Row> record;
    QString failure;
    try {
        const WaitText words("正在读取二维码…");
        record = co_await life(Util::execRead(life, words, read, {}, options));
    } catch (...) {
        // Has to run inside the handler and before the error text is made: a wait that ended
        // because the page went is no failure to show.
        PageLife::rethrowCancelled();
        failure = MessageUtil::errorString(std::current_exception());
    }
    if (!self)
        co_return;
    self->m_loading = false;
    // The id is kept on a failure, so body() answers Failed and not Choose, and the bar still
    // opens the picker for another try.
    if (!record) {
        self->m_error = failure;
        Q_EMIT self->changed();
        co_return;
    }
    self->fillData(*record);
}

QString WxVipQrcodeState::qrTextFor(const QString &code) const
{
    const QString jump = ClientConfig::wxvipQrcodeJumpUrl;
    if (jump.isEmpty())
        return {};
    // Under the shop prefix the code "A&1" ends the text as "?type=msbind&shopcode=A%261".
    // Percent-encoding leaves only ASCII bytes, also for Chinese codes, so the Latin-1 conversion
    // loses nothing.
    return jump + m_twin.queryPrefix + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

// The common end of a read and of a pick. It clears the error and the loading mark too, so picking
// a record after a failed read brings the code up. The signal comes last because refresh reads all
// of these fields at once.
void WxVipQrcodeState::fillData(const Row &record)
{
    m_id = rowText(record, "id");
    m_code = rowText(record, "code").trimmed();
    const QString abbrev = m_twin.abbrevFirst ? rowText(record, "abbrev") : QString();
    m_name = abbrev.isEmpty() ? rowText(record, "name") : abbrev;
    m_qrText = qrTextFor(m_code);
    m_error.clear();
    m_loading = false;
    Q_EMIT changed();
}

// Opens the twin's picker with the current id marked as selected, or with an empty array when
// there is none. Leaving the picker without a choice changes nothing.
QCoro::Task<void> WxVipQrcodeState::select()
{
    QPointer<WxVipQrcodeState> self(this);
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    Row args = Row::object();
    args["openType"] = 1;
    args["selectType"] = 0;
    Row selected = Row::array();
    if (!m_id.isEmpty())
        selected.push_back(toStd(m_id));
    args["selectedItems"] = std::move(selected);
    Row filter = Row::object();
    filter["state"] = 1;
    args["filter"] = std::move(filter);
    const QString route = m_twin.pickerRoute;
    std::optional<Row> picked = co_await life(nav->push(route, std::move(args)));
    if (!picked)
        co_return;
    // The picker's answer may be a list or a single record. The first entry of a list counts; an
    // empty list becomes a null Row, which the next test turns away.
    Row record = picked->is_array() ? (picked->empty() ? Row() : picked->at(0)) : *picked;
    if (!record.is_object() || record.empty())
        co_return;
    // The picked row is used as it stands, with no further read, so the picker's rows must carry
    // the id, the code and the name fields that fillData takes.
    self->fillData(record);
}

// The order of the tests decides: a missing id wins over everything, and a running read hides what
// an earlier one left. The QR text is looked at last.
WxVipQrcodeState::Body WxVipQrcodeState::body() const
{
    if (m_id.isEmpty())
        return Body::Choose;
    if (m_loading)
        return Body::Loading;
    if (!m_error.isEmpty())
        return Body::Failed;
    if (m_qrText.isEmpty())
        return Body::NotConfigured;
    return Body::Code;
}

// Depends on the code, not on the id: a record without a code leaves the prompt standing. With
// code "S01" and name "East" the shop bar reads "店铺:S01 East".
QString WxVipQrcodeState::barText() const
{
    return m_code.isEmpty() ? m_twin.barEmpty : m_twin.barLabel + m_code + QLatin1Char(' ') + m_name;
}

// ---------------------------------------------------------------- view

namespace {

// Takes only the click handling from QToolButton and paints itself completely; the base paintEvent
// is not called, so the style draws no button frame.
class SelectBar : public QToolButton
{
public:
    explicit SelectBar(QWidget *parent) : QToolButton(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), ctl::surfaceColor());
        p.setPen(ctl::withOpacity(ctl::onSurfaceColor(), 0.7));
        // The text stops 40 px before the right edge. The 22 px icon starts at 34 px from it,
        // which leaves a gap of 6 px before the icon and 12 px behind it.
        const QRect r = rect().adjusted(12, 0, -40, 0);
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
        p.drawPixmap(width() - 34, (height() - 22) / 2, ctl::iconPixmap(QStringLiteral("search"), ctl::onSurfaceColor(), 22));
        p.setPen(QPen(ctl::borderColor(), 0.7));
        p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
};

QLabel *centred(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The state is a child of the page and takes the page's token, so its waits end with the page.
WxVipQrcodePage::WxVipQrcodePage(WxVipQrTwin twin, QWidget *parent)
    : Page(parent), m_state(new WxVipQrcodeState(std::move(twin), this, life.token()))
{
    setTitle(m_state->twin().title);
    m_bar = new SelectBar(this);
    m_bar->setObjectName(QStringLiteral("qrSelectBar"));
    m_bar->setMinimumHeight(44);
    m_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bar->setCursor(Qt::PointingHandCursor);
    bodyLayout()->addWidget(m_bar);

    m_stack = new QStackedWidget(this);
    m_message = centred(QStringLiteral("qrMessage"), m_stack);
    m_stack->addWidget(m_message);
    m_codeBox = new QWidget(m_stack);
    m_codeLayout = new QVBoxLayout(m_codeBox);
    // The column's positions matter to refresh: stretch 0, name 1, code 2, first gap 3. The QR
    // view goes in at 4, so an item added above it has to move that index as well.
    m_codeLayout->addStretch(1);
    m_name = centred(QStringLiteral("qrName"), m_codeBox);
    m_name->setFont(views::font(views::titleLargeSize));
    m_code = centred(QStringLiteral("qrCode"), m_codeBox);
    QPalette grey = m_code->palette();
    grey.setColor(QPalette::WindowText, QColor(0x9E, 0x9E, 0x9E));
    m_code->setPalette(grey);
    m_codeLayout->addWidget(m_name);
    m_codeLayout->addWidget(m_code);
    m_codeLayout->addSpacing(24);
    m_codeLayout->addSpacing(24); // the code's place: between the two gaps
    auto *note = centred(QStringLiteral("qrNote"), m_codeBox);
    note->setText(QStringLiteral("请用微信扫码进行绑定"));
    note->setPalette(grey);
    m_codeLayout->addWidget(note);
    m_codeLayout->addStretch(1);
    m_stack->addWidget(m_codeBox);
    bodyLayout()->addWidget(m_stack, 1);

    connect(m_bar, &QToolButton::clicked, this, [this] { Tasks::detach(m_state->select()); });
    connect(m_state, &WxVipQrcodeState::changed, this, &WxVipQrcodePage::refresh);
    // Comes after all widgets exist, since refresh touches the bar, the message and the stack.
    // With no id yet it shows the prompt to choose.
    refresh();
}

void WxVipQrcodePage::onReady()
{
    if (m_state->takeArguments(routeArgs())) {
        // Puts the id's arrival on screen, as takeArguments itself signals nothing. The read then
        // starts from the event loop, after onReady has returned. Without an id the prompt from
        // the constructor simply stays.
        refresh();
        QPointer<WxVipQrcodePage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                Tasks::detach(self->m_state->reloadData());
        });
    }
}

bool WxVipQrcodePage::showsCode() const { return m_stack->currentWidget() == m_codeBox; }

void WxVipQrcodePage::refresh()
{
    m_bar->setText(m_state->barText());
    switch (m_state->body()) {
    case WxVipQrcodeState::Body::Choose:
        m_message->setText(m_state->twin().bodyEmpty);
        break;
    case WxVipQrcodeState::Body::Loading:
        m_message->setText(QString());
        break;
    case WxVipQrcodeState::Body::Failed:
        m_message->setText(m_state->error());
        break;
    case WxVipQrcodeState::Body::NotConfigured:
        m_message->setText(QStringLiteral("未配置微会员二维码"));
        break;
    case WxVipQrcodeState::Body::Code:
        break;
    }
    // The QR view is left in the hidden column here, so coming back to the same code needs no new
    // one.
    if (m_state->body() != WxVipQrcodeState::Body::Code) {
        m_stack->setCurrentWidget(m_message);
        return;
    }
    m_name->setText(m_state->name());
    m_code->setText(m_state->code());
    // A new view is built only for a changed text. The old one leaves the layout before the
    // insert, because while it still held position 4 the count of items would be off.
    if (!m_qr || m_qr->data() != m_state->qrText()) {
        if (m_qr) {
            m_codeLayout->removeWidget(m_qr);
            m_qr->deleteLater();
        }
        m_qr = new QrCodeView(m_state->qrText(), 250, m_codeBox);
        // name, code, gap, [code], gap
        m_codeLayout->insertWidget(4, m_qr, 0, Qt::AlignHCenter);
    }
    m_stack->setCurrentWidget(m_codeBox);
}

void registerWxVipQrcodePages()
{
    // The cast gives each lambda the return type Page *, the common base of what the two builders
    // create.
    routes::registerPage(QStringLiteral("/wxvip_shop_qrcode"), [] { return static_cast<Page *>(new WxVipShopQrcodePage()); });
    routes::registerPage(QStringLiteral("/wxvip_salesman_qrcode"), [] { return static_cast<Page *>(new WxVipSalesmanQrcodePage()); });
}
