#include "pages/main/my/my_page.h"

#include "pages/about/about_page.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/messages/pick_sheets.h"
#include "utils/page_life.h"
#include "utils/session/app_util.h"
#include "utils/session/page_util.h"
#include "utils/session/session_util.h"
#include "utils/tasks.h"
#include "utils/theme/icon_util.h"
#include "utils/theme/theme_util.h"
#include "utils/http/app_error.h"
#include "widgets/controls/buttons.h"
#include "widgets/views/app_grid.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/small_views.h"
#include "widgets/views/view_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tenant session checked again and the page it leads to opened (the account set selected
// again, then the main page of the interface chosen), on `life`: cut, the selection is taken back.
// Failures are raised.
QCoro::Task<void> openChosenUi(PageLife life)
{
    std::optional<Session> session = co_await life(SessionUtil::checkSession(life.token()));
    co_await life(PageUtil::gotoPageBySession(std::move(session), QString(), life));
}

// What she is told when the server holds the interface `uiName` and a page kept her where she is:
// what kept her, and the way to open it once she is done there.
QString keptOnThePagesText(const QString &uiName)
{
    QString text = QStringLiteral("服务器已切换到界面（%1），但现在的页面没有离开，新界面还没有打开。").arg(uiName);
    if (const Navigator *nav = Navigator::instance())
        if (const QStringList unsaved = nav->unsavedWork(); !unsaved.isEmpty())
            text += QStringLiteral("\n没有保存的内容：\n") + unsaved.join(QLatin1Char('\n'));
    return text + QStringLiteral("\n处理完这些页面后，在“我的”里点“切换界面”，选择“%1”即可打开；下次启动程序时也会打开它。").arg(uiName);
}

// The interface the server holds now opened: the pages asked first, as any way off them (the
// switch may land long after she pressed it, with a bill typed since), and one that keeps her
// keeps her where she is, told how to open it later; then the account set selected again, a choice
// the user may stop (the old interface and its session then stay as they were), whose failure is
// told (else the old interface would stay without a word). It belongs to no page: the pages it
// opens take the place of the old main page.
QCoro::Task<void> reopenUi(QString uiName)
{
    QCoro::Task<bool> asking = AppUtil::pagesAgreeToLeave();
    if (!(co_await ownerless(std::move(asking)))) {
        if (Navigator::instance()) {
            QCoro::Task<bool> telling = DialogUtil::showTextDialog(keptOnThePagesText(uiName));
            co_await ownerless(std::move(telling));
        }
        co_return;
    }
    std::function<QCoro::Task<void>(WaitSteps)> reselect = [](WaitSteps steps) { return openChosenUi(steps.life); };
    QCoro::Task<bool> reopening = Util::execChoice(WaitText("正在打开新界面…"), PageLife(CancelToken()), std::move(reselect));
    co_await ownerless(std::move(reopening));
}

void openRoute(const QString &route, const Row &args = Row::object())
{
    if (Navigator *nav = Navigator::instance())
        nav->push(route, args);
}

Row bindArgs(const QString &bindId)
{
    Row args = Row::object();
    args["accountBindId"] = toStd(bindId);
    return args;
}

// The user card: a clickable card row.
class UserCard : public QAbstractButton
{
public:
    explicit UserCard(QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("userCard"));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(200, 64); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QColor card = ThemeUtil::currentThemeData().cardColor;
        p.setBrush(underMouse() ? card.darker(104) : card);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

MyPage::MyPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("myPage"));
    setTitle(QStringLiteral("我的"));
    const QColor ink = views::scheme().onSurface;
    auto addAction = [&](const QString &icon, const QString &tip, const QString &name, std::function<void()> onClick) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(IconUtil::glyphIcon(icon, ink, 24));
        b->setIconSize(QSize(24, 24));
        connect(b, &QToolButton::clicked, this, std::move(onClick));
        appBar()->addActionWidget(b);
    };
    addAction(QStringLiteral("share"), QStringLiteral("分享应用"), QStringLiteral("shareAction"), [this] { shareApp(); });
    addAction(QStringLiteral("support_agent"), QStringLiteral("联系客服"), QStringLiteral("serviceAction"), [] {
        Row args = Row::object();
        args["onlyService"] = true;
        args["title"] = "客服信息";
        openRoute(QStringLiteral("/about"), args);
    });
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("myList"));
    bodyLayout()->addWidget(m_list, 1);
    connect(m_list, &PullRefreshList::refreshRequested, this, [this] { reload(false); });
    rebuild();
}

void MyPage::onReady()
{
    readUnderWait();
}

QCoro::Task<void> MyPage::readUnderWait()
{
    // The read holds every key, as the main page's tab cannot be left by Esc: it offers 停止等待 as
    // every such read does, which cuts it (the page then shows what needs no user: 系统设置 and its
    // 退出登录, under the words of what was not read, with the way to read again), and it ends with
    // the page (the main page replaced).
    auto read = [this](const PageLife &through) { return load(true, through); };
    QCoro::Task<std::optional<QString>> reading = Util::readOrSayWhatWasNot(life, "正在读取我的信息…", std::move(read));
    if (const std::optional<QString> notRead = co_await life(std::move(reading))) {
        m_notRead = *notRead;
        rebuild();
    }
}

QCoro::Task<void> MyPage::reload(bool throwError)
{
    co_await life(load(throwError, life));
}

QCoro::Task<void> MyPage::load(bool throwError, PageLife through)
{
    co_await life(refreshWithPull(m_list, loadUser(through), throwError));
}

QCoro::Task<void> MyPage::loadUser(PageLife life)
{
    const std::optional<Row> binding = co_await life(AppUtil::getAccountBindInfo(life.token()));
    if (!binding)
        throw AppError::text(QStringLiteral("没有选择账套"));
    m_binding = AccountBindInfo::fromJson(*binding);
    const std::optional<Row> user = co_await life(AppUtil::getUserInfo(true, life.token()));
    if (!user)
        throw AppError::text(QStringLiteral("没有登录用户"));
    m_user = SaasUserInfo::fromJson(*user);
    // The interfaces she may switch between are the account-set user's: read with the binding, so
    // that 切换界面 stands after a sign-in, a restart or a switch, when no other page read it yet.
    co_await life(AppUtil::getClientUserInfo(true, life.token()));
    if (m_binding.isAdmin)
        m_adminApps = getAppItems();
    m_loaded = true;
    m_notRead.clear();
    rebuild();
}

QList<AppItem> MyPage::getAppItems() const
{
    auto app = [](const QString &name, const QString &icon, const QString &route, const Row &args) {
        AppItem item;
        item.name = name;
        item.icon_name = icon;
        item.app_page_name = route;
        item.route_arguments = args;
        item.perms = QStringList{QStringLiteral("all")};
        return item;
    };
    return {app(QStringLiteral("当前帐套"), QStringLiteral("_account"), QStringLiteral("account_bind_detail"),
                bindArgs(m_binding.accountBindId)),
            app(QStringLiteral("帐套管理"), QStringLiteral("_account_list"), QStringLiteral("account_bind_list"), Row::object()),
            app(QStringLiteral("绑定授权"), QStringLiteral("_perm_role"), QStringLiteral("saas_user_bind_list"), Row::object()),
            app(QStringLiteral("角色权限"), QStringLiteral("_perm_role"), QStringLiteral("client_perm_role_list"), Row::object())};
}

QString MyPage::currentUiId() const
{
    const QString id = AppUtil::clientUserInfo ? rowText(*AppUtil::clientUserInfo, "custom_ui_id") : QString();
    return id.isEmpty() ? QStringLiteral("default") : id;
}

QList<MyPage::UiChoice> MyPage::uiChoices() const
{
    QList<UiChoice> out;
    if (m_binding.isDemo || !AppUtil::clientUserInfo || !AppUtil::clientUserInfo->is_object()
        || AppUtil::clientUserInfo->empty())
        return out;
    const QString text = rowText(*AppUtil::clientUserInfo, "mobile_ui_list");
    if (text.isEmpty() || !text.trimmed().startsWith(QLatin1Char('[')))
        return out;
    const Row list = Row::parse(toStd(text), nullptr, false);
    if (!list.is_array() || !m_binding.customMobileUi.is_object())
        return out;
    for (const Row &element : list) {
        const std::string key = element.is_string() ? element.get<std::string>() : element.dump();
        const auto it = m_binding.customMobileUi.find(key);
        if (it == m_binding.customMobileUi.end())
            continue;
        out.append({toQ(key), rowText(*it, "name")});
    }
    return out;
}

QCoro::Task<void> MyPage::switchUi()
{
    // The interface is a field of the signed-in user's record: one switch at a time, whatever
    // interface each chose, asked before the choice is offered.
    const QString userId = AppUtil::clientUserInfo ? rowText(*AppUtil::clientUserInfo, "id") : QString();
    const QString user = PendingWrites::recordKey(QStringLiteral("user.set"), userId);
    if (const QString why = Util::writeRefusalOn(user, QStringLiteral("切换界面")); !why.isEmpty()) {
        MessageUtil::showErrorMessage(why);
        co_return;
    }
    const QList<UiChoice> choices = uiChoices();
    QList<ListTileItem> items;
    for (const UiChoice &c : choices) {
        ListTileItem item;
        item.id = toStd(c.id);
        item.name = c.name;
        item.onTap = [](const ListTileItem &) {};
        items.append(item);
    }
    const std::optional<Row> current = Row(toStd(currentUiId()));
    const std::optional<ListTileItem> chosen = co_await life(PickSheets::show(items, current));
    if (!chosen || !chosen->id.is_string())
        co_return;
    const QString id = toQ(chosen->id.get<std::string>());
    // The interface the pages show: the server may hold the one chosen already (a switch that
    // landed while a page kept her), which then only opens.
    const QString opened = AppUtil::openedUiId.value_or(currentUiId());
    const QString shown = opened.isEmpty() ? QStringLiteral("default") : opened;
    if (id == shown)
        co_return;
    const QString uiName = chosen->name.value_or(id);
    if (id == currentUiId()) {
        co_await life(reopenUi(uiName));
        co_return;
    }
    Row body = Row::object();
    body["id"] = toStd(userId);
    body["appkey"] = "corvane";
    body["fields"] = Row::array({"custom_ui_id"});
    body["data"] = Row::object();
    body["data"]["custom_ui_id"] = toStd(id);
    // "保存界面（批发界面）"
    Util::WriteWait saving = Util::writeWait("正在切换界面…", QStringLiteral("保存"), QStringLiteral("界面（%1）").arg(uiName));
    saving.keyedBy(user);
    // Stopped and then done by the server, it still opens the interface chosen, once its word was
    // read (opened before, the new main page would take the word's dialog away with the old one).
    auto landed = std::make_shared<bool>(false);
    saving.thenOnSuccess([landed] { *landed = true; });
    // (Once its teller is done with it: until then the write is still on the ledger, and the pages'
    // question would wait for it, saying "正在保存界面…" of a save the server has done.)
    saving.thenShowAnew(life, [landed, uiName] {
        if (*landed)
            QMetaObject::invokeMethod(qApp, [uiName] { Tasks::detach(reopenUi(uiName)); }, Qt::QueuedConnection);
    });
    QCoro::Task<std::optional<Row>> saved = Util::execWrite(std::move(saving), Util::clientPost(QStringLiteral("user.set"), std::move(body)));
    if (!co_await life(std::move(saved)))
        co_return;
    // The server holds the new interface now: it opens. This page goes with the old main page;
    // nothing of it is touched after.
    co_await life(reopenUi(uiName));
}

QCoro::Task<void> MyPage::shareApp()
{
    const QString base = m_binding.downloadBaseUrl;
    co_await life(AppShare::share(this, base));
}

void MyPage::rebuild()
{
    QList<QWidget *> rows;
    if (!m_notRead.isEmpty()) {
        auto *notRead = new LoadFailureView(m_notRead);
        connect(notRead, &LoadFailureView::retryRequested, this, [this] { readUnderWait(); });
        rows << notRead;
    }
    auto tile = [](const QString &name, const QString &value, std::function<void()> onTap) {
        AppItem item;
        item.name = name;
        item.value = value;
        item.onTap = std::move(onTap);
        return item;
    };
    if (m_loaded) {
        // User card.
        auto *card = new UserCard();
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(16, 10, 12, 10);
        row->setSpacing(16);
        QWidget *avatar = WidgetUtil::avatarWidget(m_user.avatarUrl, nullptr, card);
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(avatar);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(4);
        auto *title = new QLabel(m_user.name + QLatin1Char(' ') + m_user.mobile, card);
        title->setObjectName(QStringLiteral("userTitle"));
        title->setFont(views::font(16));
        texts->addWidget(title);
        auto *sub = new QHBoxLayout();
        sub->setSpacing(0);
        auto *email = new QLabel(m_user.email, card);
        email->setObjectName(QStringLiteral("userEmail"));
        email->setFont(views::font(12));
        sub->addWidget(email);
        if (m_user.isAdmin)
            sub->addWidget(WidgetUtil::tagWidget(QStringLiteral("管理员"), {}, card));
        TagOptions orange;
        orange.color = QColor(0xFF, 0x98, 0x00);
        if (m_user.email.isEmpty())
            sub->addWidget(WidgetUtil::tagWidget(QStringLiteral("未绑定邮箱"), orange, card));
        if (m_user.openId.isEmpty())
            sub->addWidget(WidgetUtil::tagWidget(QStringLiteral("未绑定微信"), orange, card));
        sub->addStretch(1);
        texts->addLayout(sub);
        row->addLayout(texts, 1);
        auto *chevron = new QLabel(card);
        chevron->setPixmap(IconUtil::glyphIcon(QStringLiteral("chevron_right"), views::secondaryText(), 24).pixmap(24, 24));
        row->addWidget(chevron);
        for (QWidget *w : card->findChildren<QWidget *>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPointer<MyPage> self(this);
        connect(card, &QAbstractButton::clicked, this, [self] {
            [](QPointer<MyPage> page) -> QCoro::Task<void> {
                if (!page)
                    co_return;
                const PageLife life = page->life;
                if (Navigator *nav = Navigator::instance())
                    co_await life(nav->push(QStringLiteral("/saas_userinfo"), Row::object()));
                if (page)
                    co_await life(page->reload());
            }(self);
        });
        rows << card;

        if (m_binding.isAdmin) {
            AppItemsGridOptions options;
            options.crossAxisCount = 4;
            options.itemHeight = 80;
            auto *grid = new AppItemsGridCard(m_adminApps, views::scheme().secondary, options);
            grid->setObjectName(QStringLiteral("adminApps"));
            rows << grid;
        }

        QList<AppItem> info;
        const QString bindId = m_binding.accountBindId;
        info << tile(QStringLiteral("企业信息"), m_binding.customerName, [] { openRoute(QStringLiteral("/saas_customer")); });
        info << tile(QStringLiteral("帐套信息"), m_binding.accountName,
                     [bindId] { openRoute(QStringLiteral("/account_bind_detail"), bindArgs(bindId)); });
        if (!m_binding.isDemo) {
            info << tile(QStringLiteral("切换帐套"), QStringLiteral("多帐套管理"),
                         [] { openRoute(QStringLiteral("/account_bind_list")); });
            const QList<UiChoice> choices = uiChoices();
            if (choices.size() >= 2) {
                const std::string current = toStd(currentUiId());
                const auto it = m_binding.customMobileUi.find(current);
                const QString name = it != m_binding.customMobileUi.end() ? rowText(*it, "name") : QString();
                info << tile(QStringLiteral("切换界面"), name, [self] {
                    if (self)
                        self->switchUi();
                });
            }
        }
        auto *infoCard = WidgetUtil::divideTilesCard(info);
        infoCard->setObjectName(QStringLiteral("infoCard"));
        rows << infoCard;
    }
    {
        // Also when the user could not be read (a login that went): 系统设置 holds 退出登录, the
        // way to the sign-in page.
        QList<AppItem> settings;
        settings << tile(QStringLiteral("操作教程"), QString(), [] {
            Row args = Row::object();
            args["url"] = "docs/help.html";
            args["title"] = "操作教程";
            args["is_saas"] = true;
            openRoute(QStringLiteral("/web"), args);
        });
        settings << tile(QStringLiteral("系统设置"), QString(), [] { openRoute(QStringLiteral("/setting")); });
        auto *settingsCard = WidgetUtil::divideTilesCard(settings);
        settingsCard->setObjectName(QStringLiteral("settingsCard"));
        rows << settingsCard;
    }
    auto *column = new QWidget();
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(10, 8, 10, 16);
    col->setSpacing(10);
    for (QWidget *w : rows)
        col->addWidget(w);
    m_list->setRows({column});
}

QWidget *MyPage::tile(const QString &label) const
{
    for (CustomTile *t : m_list->findChildren<CustomTile *>())
        if (t->settings().label == label)
            return t;
    return nullptr;
}

QStringList MyPage::tileLabels() const
{
    QStringList out;
    for (const char *name : {"infoCard", "settingsCard"})
        if (auto *card = m_list->findChild<DividedCard *>(QString::fromLatin1(name)))
            for (QWidget *r : card->rows())
                if (auto *t = qobject_cast<CustomTile *>(r))
                    out << t->settings().label;
    return out;
}

QWidget *MyPage::userCard() const { return m_list->findChild<QWidget *>(QStringLiteral("userCard")); }
QWidget *MyPage::adminGrid() const { return m_list->findChild<QWidget *>(QStringLiteral("adminApps")); }

QStringList MyPage::userTags() const
{
    QStringList out;
    if (QWidget *card = userCard())
        for (TagWidget *t : card->findChildren<TagWidget *>())
            out << t->text();
    return out;
}
