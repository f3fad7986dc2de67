/*
 * Lists the account sets the user is bound to as cards, and lets the user switch to one, look at
 * it, unbind it or add another. The controller keeps the server's rows as they came; a successful
 * reload emits rowsChanged, and the page builds all cards anew. Taps and row actions return to the
 * controller with their own copy of the row, so they do not depend on the list staying as it was.
 * Which set is in use is found by comparing each row with the stored session; this decides the
 * ribbon, the unbind action and whether unbinding ends the session. Reloads may overlap, and only
 * the one started last takes effect.
 */
#include "pages/account_bind_list/account_bind_list_page.h"

#include "pages/account_bind/account_shell.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "utils/http/app_error.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/http/http_util.h"
#include "utils/theme/icon_util.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/session_util.h"
#include "utils/tasks.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/control_support.h"
#include "widgets/controls/slidable_action.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/view_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each card brings 5 above and 5 below, so the margins of two neighbours add up to 10, the same as
// at the sides.
constexpr int kCardMarginX = 10;
constexpr int kCardMarginY = 5;
// Shared by the card's outline, the ribbon's clip and the sliding row. With different values the
// ribbon or the actions would not follow the card's corner.
constexpr double kCardRadius = 12;

QString storedAccountBindId()
{
    // A session that cannot be read (AppError) counts like no session: the id is empty, and
    // isCurrentAccount then matches no row.
    try {
        if (const std::optional<Session> s = SessionUtil::getStoredSession())
            return s->accountBindId;
    } catch (const AppError &) {
    }
    return {};
}

Row unbindBody(const QString &accountBindId)
{
    Row body = Row::object();
    body["account_bind_id"] = toStd(accountBindId);
    return body;
}

// The id goes out as a string under accountBindId, because the detail page refuses to load with
// any other type.
Row detailArgs(const QString &accountBindId)
{
    Row args = Row::object();
    args["accountBindId"] = toStd(accountBindId);
    return args;
}

// bind_state as the server sent it, when it is a number.
std::optional<double> bindState(const Row &row)
{
    // A number is read as double, so 1 and 1.0 are the same state. A missing value or a text such
    // as "1" gives nullopt and with it the waiting tag.
    const Row &v = rowValue(row, "bind_state");
    if (!v.is_number())
        return std::nullopt;
    return v.get<double>();
}

// The state tag: 1 "已审核" green, 2 "暂停使用" grey, anything else "等待审核" deep orange.
std::pair<QString, QColor> stateTag(const Row &row)
{
    const std::optional<double> s = bindState(row);
    if (s && *s == 1)
        return {QStringLiteral("已审核"), QColor(0x4C, 0xAF, 0x50)};
    if (s && *s == 2)
        return {QStringLiteral("暂停使用"), QColor(0x9E, 0x9E, 0x9E)};
    return {QStringLiteral("等待审核"), QColor(0xFF, 0x57, 0x22)};
}

// The application's logo, 40 by 40, in grey at half opacity: the picture of an account set
// without one.
QWidget *greyLogo()
{
    views::ensureViewAssets();
    // Scaled to 80 pixels for a 40-pixel label, to stay sharp on dense screens. The format matters
    // for the loop below: ARGB32 has four bytes per pixel, as the QRgb access needs, and colours
    // not multiplied by alpha, so alpha can be halved on its own.
    QImage logo = QImage(QStringLiteral(":/assets/logo.png"))
                      .scaled(80, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < logo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(logo.scanLine(y));
        for (int x = 0; x < logo.width(); ++x) {
            // For example, an opaque pixel (200, 100, 50) becomes grey 126 with alpha 127.
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    QPixmap pm = QPixmap::fromImage(logo);
    // With a ratio of 2 the 80 pixels count as 40 in layout units, which fits the fixed size
    // below.
    pm.setDevicePixelRatio(2.0);
    auto *label = new QLabel();
    label->setObjectName(QStringLiteral("accountLogo"));
    label->setPixmap(pm);
    label->setFixedSize(40, 40);
    return label;
}

// The ribbon across the bottom-end corner of the card of the account set in use, cut to the
// card's rounded corner.
class CornerBanner : public QWidget
{
public:
    CornerBanner(const QString &text, double cornerRadius, QWidget *parent)
        : QWidget(parent), m_text(text), m_radius(cornerRadius)
    {
        setObjectName(QStringLiteral("inUseBanner"));
        // The ribbon lies on top of the card, so clicks on it have to pass through to the button
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(56, 56);
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath corner;
        // The rectangle is 112 by 112 and starts 56 above and to the left of the widget, so only
        // its bottom-right quarter falls inside. That rounds this one corner and leaves the other
        // three square.
        corner.addRoundedRect(QRectF(-width(), -height(), 2.0 * width(), 2.0 * height()), m_radius, m_radius);
        p.setClipPath(corner);
        // The band's middle line runs 28 pixels from the corner along both edges.
        p.translate(width(), height());
        p.rotate(-45);
        // After the turn, y measures the distance from the corner, negative towards the card. 28 /
        // √2 is about 19.8, so the 16-pixel band lies between about 11.8 and 27.8 and meets each
        // edge from about 17 to 39 pixels from the corner, well within the 56. Its length of 100
        // is more than needed; the clip cuts the ends.
        const double d = 28 / std::sqrt(2.0);
        const QRectF band(-50, -d - 8, 100, 16);
        p.fillRect(band, views::withOpacity(views::scheme().primary, 0.85));
        p.setPen(views::scheme().onPrimary);
        p.setFont(views::font(10, QFont::Medium));
        p.drawText(band, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    double m_radius;
};

} // namespace

// ---------------------------------------------------------------- AccountBindListController

AccountBindListController::AccountBindListController(Page *page)
    : QObject(page), life(Page::lifeFor(this, page))
{
}

bool AccountBindListController::isWaiting(const Row &row)
{
    // Only a number equal to 0 counts as waiting; a row without a numeric state does not.
    const std::optional<double> s = bindState(row);
    return s && *s == 0;
}

bool AccountBindListController::isCurrentAccount(const Row &row) const
{
    // The session is read anew on each call, so the answer follows a change of account.
    const QString current = storedAccountBindId();
    const QString id = rowText(row, "account_bind_id");
    // Both ids must be non-empty; otherwise a row without an id would match when there is no
    // session.
    return !current.isEmpty() && !id.isEmpty() && current == id;
}

// Outside a wait, the controller's own life serves both the await and the request's token.
QCoro::Task<void> AccountBindListController::reload(bool throwError) { co_await life(reload(throwError, life)); }

QCoro::Task<void> AccountBindListController::reload(bool throwError, PageLife life)
{
    // Each call takes the next number, and only the holder of the latest may change the list. If
    // reload 1 is still waiting when reload 2 starts, the late answer to 1 finds the counter at 2
    // and is dropped without a signal; reload 2 reports the end of the refresh.
    const quint64 generation = ++m_generation;
    QPointer<AccountBindListController> self(this);
    std::exception_ptr failure;
    Row data;
    try {
        ApiPostArgs args;
        args.cancelToken = life.token();
        data = co_await life(HttpUtil::apiPost(QStringLiteral("account_bind.list"), std::move(args)));
        // A null reply is accepted and becomes an empty list further down; any other reply that is
        // not an array is an error.
        if (!data.is_null() && !data.is_array())
            throw AppError::text(HttpUtil::badReplyText());
    } catch (...) {
        // A stop of the read's wait ends it here as any failure, the page still standing.
        this->life.rethrowIfGone();
        failure = std::current_exception();
    }
    // A reload that a newer one overtook (or whose page closed) changes nothing.
    if (!self || generation != m_generation)
        co_return;
    if (failure) {
        // Sent before the failure is raised, as an exception would skip it and leave the list
        // refreshing. The rows of the last good read stay.
        Q_EMIT refreshFinished(false);
        MessageUtil::raiseOrShow(failure, throwError);
        co_return;
    }
    m_rows = data.is_array() ? Rows(data.begin(), data.end()) : Rows{};
    Q_EMIT refreshFinished(true);
    Q_EMIT rowsChanged();
}

QCoro::Task<void> AccountBindListController::onReady()
{
    // The read uses the life given by the wait and raises its failure, so that the wait gets it.
    auto read = [this](const PageLife &through) { return reload(true, through); };
    co_await life(Util::execRead(life, "正在读取账套列表…", std::move(read)));
}

// The row is taken by value because it is still read after the dialog, when the caller's row may
// be gone.
QCoro::Task<void> AccountBindListController::changeAccount(Row row)
{
    // A tap on the set in use does nothing, and a waiting one gets a message; neither reaches the
    // question.
    if (isCurrentAccount(row))
        co_return;
    if (isWaiting(row)) {
        MessageUtil::showMessage(QStringLiteral("此账套还未通过审核"));
        co_return;
    }
    const QString question = QStringLiteral("确定要切换到账套[%1]？").arg(rowText(row, "account_code"));
    const bool ok = co_await life(DialogUtil::showConfirmDialog(question));
    if (!ok)
        co_return;
    co_await life(AccountShell::changeAccount(row));
}

QCoro::Task<void> AccountBindListController::unbindAccount(Row row)
{
    QPointer<AccountBindListController> self(this);
    // "解除绑定账套（C001）": the unbinding goes on to its answer whatever becomes of the page, and
    // is not sent again until that answer came.
    Util::WriteWait unbinding =
        Util::writeWait("正在解绑账套…", QStringLiteral("解除绑定"), QStringLiteral("账套（%1）").arg(rowText(row, "account_code")));
    if (!Util::mayWrite(unbinding))
        co_return;
    // Stopped and answered later while the list stays, its rows are read again: it would offer
    // an account set the server may have unbound.
    unbinding.thenShowAnew(life, [this] { Tasks::detach(reload(false)); });
    // Settled before anything is sent: a successful unbinding ends the session, and a comparison
    // made after that could no longer find the set in use.
    const bool current = isCurrentAccount(row);
    // Unbound, the account set in use may be used no more: the session ends, whether the user
    // waited for the answer or stopped waiting, and whatever its logout does (the sign-in page
    // then says what the server did). Not asked first: a user who declined would stay in a set
    // the server no longer binds.
    if (current) {
        const QString ended = QStringLiteral("账套（%1）已解除绑定，已退出登录。").arg(rowText(row, "account_code"));
        // Captures only the finished text, not the controller, so it can still run after the page
        // has closed.
        unbinding.thenOnSuccess([ended] { AccountShell::sessionEndedBy(ended); });
    }
    // An unbound account set is gone from the list until it is bound again by its code.
    const QString question = QStringLiteral("确定要解绑账套[%1]？").arg(rowText(row, "account_code"));
    const bool ok = co_await life(DialogUtil::showRiskyConfirmDialog(question));
    // Nothing has been posted up to here, so a refusal needs no undoing. The write starts only
    // below, once its follow-ups are attached, since unbinding is moved into it.
    if (!ok || !self)
        co_return;
    Util::PostOnLedger send = Util::tenantPost(QStringLiteral("account.unbind"), unbindBody(rowText(row, "account_bind_id")));
    QCoro::Task<std::optional<Row>> unbound = Util::execWrite(std::move(unbinding), std::move(send));
    // Without a result there is nothing to refresh now; an answer that comes after the wait was
    // stopped is covered by thenShowAnew above.
    if (!(co_await life(std::move(unbound))))
        co_return;
    // The follow-up attached above ends the session in this case, so the list is not read again.
    if (current)
        co_return;
    // The list shows the server's rows again; a failure of that read is its own, and says so.
    QCoro::Task<bool> reading = Util::readAfterWrite(reload(true), life, "已解绑，正在刷新账套列表…", QStringLiteral("账套已解绑，但没有刷新列表："));
    co_await life(std::move(reading));
}

void AccountBindListController::showAccount(const Row &row)
{
    if (Navigator *nav = Navigator::instance())
        nav->push(QStringLiteral("/account_bind_detail"), detailArgs(rowText(row, "account_bind_id")));
}

QCoro::Task<void> AccountBindListController::addAccount()
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const std::optional<Row> result = co_await life(nav->push(QStringLiteral("/account_bind"), Row::object()));
    // Reloads only if the binding page closed with the value true; leaving it without a result, or
    // with another one, keeps the list as it is.
    if (result && *result == Row(true))
        co_await life(reload());
}

// ---------------------------------------------------------------- AccountBindCard

AccountBindCard::AccountBindCard(const Row &row, bool current, QWidget *parent)
    : QAbstractButton(parent), m_row(row), m_current(current)
{
    setObjectName(QStringLiteral("accountBindCard"));
    setCursor(Qt::PointingHandCursor);
    // The width may grow while the height is held at sizeHint(), which takes it from the layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(16);

    m_avatar = WidgetUtil::avatarWidget(rowText(row, "account_avatar_url"), greyLogo(), this);
    outer->addWidget(m_avatar, 0, Qt::AlignTop);

    auto *text = new QVBoxLayout();
    text->setSpacing(4);
    // Code and name share one line, for example "C001 Demo".
    m_title = new QLabel(rowText(row, "account_code") + QLatin1Char(' ') + rowText(row, "account_name"), this);
    m_title->setObjectName(QStringLiteral("accountTitle"));
    m_title->setFont(views::font(16, QFont::Medium));
    m_title->setStyleSheet(QStringLiteral("color:%1;").arg(ctl::css(views::scheme().onSurface)));
    text->addWidget(m_title);

    const QString grey = QStringLiteral("color:%1;").arg(ctl::css(views::scheme().onSurfaceVariant));
    m_customer = new QLabel(rowText(row, "customer_name"), this);
    m_customer->setObjectName(QStringLiteral("accountCustomer"));
    m_customer->setFont(views::font(14));
    m_customer->setStyleSheet(grey);
    text->addWidget(m_customer);

    auto *line = new QHBoxLayout();
    line->setSpacing(0);
    // A new binding has no end date yet: no "有效期至" with nothing after it.
    const QString expiry = rowText(row, "expired_at").left(10);
    // Only the first ten characters are used, so "2025-01-31 00:00:00" shows as "2025-01-31".
    // Without a date the label is empty and hidden.
    m_expiry = new QLabel(expiry.isEmpty() ? QString() : QStringLiteral("有效期至") + expiry, this);
    m_expiry->setObjectName(QStringLiteral("accountExpiry"));
    m_expiry->setVisible(!expiry.isEmpty());
    m_expiry->setFont(views::font(12));
    m_expiry->setStyleSheet(grey);
    line->addWidget(m_expiry);
    if (rowIsTrue(row, "is_admin"))
        m_tags.append(WidgetUtil::tagWidget(QStringLiteral("管理员"), {}, this));
    const auto [stateText, stateColor] = stateTag(row);
    TagOptions stateOptions;
    stateOptions.color = stateColor;
    // The state tag follows the administrator tag, if there is one; tagTexts returns them in this
    // order.
    m_tags.append(WidgetUtil::tagWidget(stateText, stateOptions, this));
    for (QWidget *tag : std::as_const(m_tags))
        line->addWidget(tag, 0, Qt::AlignVCenter);
    line->addStretch(1);
    text->addLayout(line);
    outer->addLayout(text, 1);

    // Only the card of the set in use gets a ribbon, so other code has to check m_banner first. It
    // stands outside the layout, is placed by resizeEvent, and is raised to lie above the labels.
    if (current) {
        m_banner = new CornerBanner(QStringLiteral("使用中"), kCardRadius, this);
        m_banner->raise();
    }
}

QStringList AccountBindCard::tagTexts() const
{
    QStringList texts;
    for (QWidget *w : m_tags) {
        if (auto *tag = qobject_cast<TagWidget *>(w))
            texts << tag->text();
    }
    return texts;
}

// The 360 is no more than a preferred width, as the horizontal policy lets the card expand.
QSize AccountBindCard::sizeHint() const { return QSize(360, layout()->sizeHint().height()); }

void AccountBindCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // Keeps the ribbon in the bottom-right corner: on a card of 360 by 90 it moves to (304, 34).
    if (m_banner)
        m_banner->move(width() - m_banner->width(), height() - m_banner->height());
}

void AccountBindCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the one-pixel border runs through pixel centres and is
    // neither blurred nor cut off at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, kCardRadius, kCardRadius);
    p.fillPath(path, ctl::cardColor());
    // The tint lies over the card colour and under the border; a pressed card gets 0.10, one
    // merely hovered 0.05.
    if (underMouse() || isDown())
        p.fillPath(path, views::withOpacity(views::scheme().primary, isDown() ? 0.10 : 0.05));
    p.setPen(QPen(ctl::borderColor(0.35), 1));
    p.drawPath(path);
    // The focus ring is drawn last, over the border, and only when the focus came from the
    // keyboard, so a click does not leave a ring.
    if (hasFocus() && ctl::hasKeyboardFocus(this)) {
        p.setPen(QPen(views::withOpacity(views::scheme().primary, 0.6), 2));
        p.drawPath(path);
    }
}

// ---------------------------------------------------------------- AccountBindListPage

AccountBindListPage::AccountBindListPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("accountBindListPage"));
    setTitle(QStringLiteral("账套管理"));
    m_controller = new AccountBindListController(this);

    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("addAction"));
    m_add->setToolTip(QStringLiteral("绑定账套"));
    m_add->setAutoRaise(true);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setIcon(IconUtil::glyphIcon(QStringLiteral("add"), views::scheme().onSurface, 24));
    m_add->setIconSize(QSize(24, 24));
    appBar()->addActionWidget(m_add);
    connect(m_add, &QToolButton::clicked, m_controller, [c = m_controller] { c->addAccount(); });

    m_list = new PullRefreshList(this);
    bodyLayout()->addWidget(m_list, 1);
    // Called with the default throwError = false, so a failed pull is shown as a message; there is
    // no caller to raise it to.
    connect(m_list, &PullRefreshList::refreshRequested, m_controller, [c = m_controller] { c->reload(); });
    connect(m_controller, &AccountBindListController::refreshFinished, m_list, &PullRefreshList::finishRefresh);
    connect(m_controller, &AccountBindListController::rowsChanged, this, &AccountBindListPage::rebuild);
}

void AccountBindListPage::onReady()
{
    // A second call must not add the help actions again or start another first read.
    if (m_ready)
        return;
    m_ready = true;
    AccountShell::addHelpActions(this, QString::fromLatin1(helpDocument));
    m_controller->onReady();
}

AccountBindCard *AccountBindListPage::card(int index) const
{
    // An index outside the list gives null. The card is the content of its sliding row, hence the
    // step through content().
    if (index < 0 || index >= m_rowWidgets.size())
        return nullptr;
    return qobject_cast<AccountBindCard *>(m_rowWidgets.at(index)->content());
}

void AccountBindListPage::rebuild()
{
    QList<QWidget *> widgets;
    // These pointers belong to the previous rows, which setRows replaces at the end, so they are
    // dropped before the new ones are collected.
    m_rowWidgets.clear();
    AccountBindListController *c = m_controller;
    for (const Row &row : c->rows()) {
        const bool current = c->isCurrentAccount(row);
        auto *card = new AccountBindCard(row, current);
        // The lambdas copy the row, because the controller's rows are replaced by the next
        // successful reload.
        connect(card, &AccountBindCard::clicked, c, [c, row] { c->changeAccount(row); });
        QList<SlidableActionButton *> actions;
        actions.append(WidgetUtil::commonSlidableAction(QStringLiteral("detail"), QStringLiteral("详情"), {}, std::nullopt,
                                                        [c, row] { c->showAccount(row); }));
        // The set in use offers no unbinding here. unbindAccount still checks for it, since the
        // session can change after the cards were built.
        if (!current)
            actions.append(WidgetUtil::commonSlidableAction(QStringLiteral("delete"), QStringLiteral("解绑"), {},
                                                            std::nullopt, [c, row] { c->unbindAccount(row); }));
        auto *slidable = new SlidableRow(card, actions);
        slidable->setCornerRadius(int(kCardRadius));
        m_rowWidgets.append(slidable);
        // The gap around the card stays outside the row, so the row's actions line up with it.
        auto *holder = new QWidget();
        holder->setObjectName(QStringLiteral("accountBindRow"));
        auto *margins = new QVBoxLayout(holder);
        margins->setContentsMargins(kCardMarginX, kCardMarginY, kCardMarginX, kCardMarginY);
        margins->addWidget(slidable);
        widgets.append(holder);
    }
    // The list gets the outer holders, while m_rowWidgets keeps the sliding rows inside them; both
    // are in the order of the controller's rows, so card(i) belongs to row i.
    m_list->setRows(widgets);
}
