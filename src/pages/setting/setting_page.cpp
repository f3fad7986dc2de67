/*
 * Shows the settings as one list built from the stored options, the selected account binding and
 * the cached package info, and runs the actions behind its rows. reloadListTileModels builds the
 * whole content anew instead of patching single rows, so the first showing, a pull to refresh and
 * a changed option all take the same path. The coroutines that write an option rebuild after the
 * write, which makes the switches show what is stored. Waits can outlast the page, so the
 * callbacks and coroutines hold a QPointer and test it before they touch the page again.
 */
#include "pages/setting/setting_page.h"

#include "pages/about/about_page.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "utils/http/http_util.h"
#include "utils/image/image_cache.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/page_life.h"
#include "utils/session/app_util.h"
#include "utils/session/event_bus_util.h"
#include "utils/session/option_util.h"
#include "utils/theme/theme_util.h"
#include "widgets/form/form_util.h"
#include "widgets/theme_widgets.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/view_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each of these labels serves as the row's text, the switch's object name and the key by which
// setFlag picks the option, so row and dispatch must use the same constant.
const QString kNonTipSound = QStringLiteral("关闭提示声音");
const QString kCacheImage = QStringLiteral("图片缓存到本地");
const QString kClearOnExit = QStringLiteral("退出时清空图片缓存");
const QString kFontScale = QStringLiteral("跟随设备字体缩放");

// Gives a copy, and an empty object when no binding is selected. A caller that must tell "no
// binding" from "field not set" has to test AppUtil::accountBindInfo as well.
Row binding() { return AppUtil::accountBindInfo.value_or(Row::object()); }

} // namespace

SettingPage::SettingPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("settingPage"));
    setTitle(QStringLiteral("系统设置"));
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("settingList"));
    bodyLayout()->addWidget(m_list, 1);
    // The rebuild reads local values and awaits nothing, so the refresh can be reported as
    // finished in the same call.
    connect(m_list, &PullRefreshList::refreshRequested, this, [this] {
        reloadListTileModels();
        m_list->finishRefresh(true);
    });
}

void SettingPage::onReady()
{
    reloadListTileModels();
    // The version is read once per process; the row shows it as soon as it is known.
    if (!AppUtil::packageInfo) {
        // The page is a parameter and not a capture: parameters are copied into the coroutine
        // frame, while captures would die with this temporary lambda at the first suspension.
        [](QPointer<SettingPage> page) -> QCoro::Task<void> {
            // Copied into the frame before the wait, so the wait does not reach through a page
            // that may be deleted meanwhile.
            const PageLife life = page->life;
            co_await life(AppUtil::getPackageInfo());
            if (page)
                page->reloadListTileModels();
        }(this);
    }
}

ListTilePage *SettingPage::tiles() const { return m_tiles; }

QWidget *SettingPage::row(const QString &label) const { return m_tiles ? m_tiles->row(label) : nullptr; }

void SettingPage::reloadListTileModels()
{
    QPointer<SettingPage> self(this);
    auto switchRow = [self](const QString &label, bool value, std::function<void(bool)> change) {
        ListTileModel m{label, {}, {}};
        auto *sw = new SwitchButton();
        sw->setObjectName(label);
        sw->setControlled(true);
        sw->setCheckable(true);
        sw->setChecked(value);
        // The switch is sender and context at once, so the connection ends with the switch when
        // its row is replaced.
        QObject::connect(sw, &SwitchButton::toggleRequested, sw, [change](bool wanted) { change(wanted); });
        m.trailing = sw;
        return m;
    };
    // The returned callback copies the label, since it runs long after this call, when the user
    // toggles the switch.
    auto flag = [self](const QString &label) {
        return [self, label](bool v) {
            if (self)
                self->setFlag(label, v);
        };
    };
    QList<QList<ListTileModel>> groups;
    groups << QList<ListTileModel>{
        switchRow(kNonTipSound, OptionUtil::getNonTipSound(), flag(kNonTipSound)),
        switchRow(kCacheImage, OptionUtil::getCacheImageEnabled(), flag(kCacheImage)),
        switchRow(kClearOnExit, OptionUtil::getClearCacheImageWhenExitEnabled(), flag(kClearOnExit)),
        {QStringLiteral("清空图片缓存"), {}, [] { ImageCache::clear(); }},
    };
    const Row b = binding();
    // For anyone but an administrator with a selected binding the group is left out altogether, so
    // the theme group then follows the switches directly.
    if (AppUtil::accountBindInfo && rowIsTrue(b, "is_admin"))
        groups << QList<ListTileModel>{{QStringLiteral("取消云打印任务"), {}, [self] {
                                            if (self)
                                                self->cancelCloudPrintTasks();
                                        }}};
    ListTileModel theme{QStringLiteral("界面外观"), {}, [self] {
                            if (!self)
                                return;
                            [](QPointer<SettingPage> page) -> QCoro::Task<void> {
                                const PageLife life = page->life;
                                co_await life(ThemeWidgets::showChangeThemeDialog(page));
                                if (page)
                                    page->reloadListTileModels();
                            }(self);
                        }};
    // The swatch is made from the scheme name current at this moment, which is why the theme
    // dialog's callback rebuilds the rows once the dialog is done.
    theme.content = ThemeWidgets::colorSchemeWidget(ThemeUtil::currentSchemeName(), 30, 30, false);
    // While the version is unknown the row reads just "V"; with version "2.3.1" it reads "V2.3.1".
    const std::optional<PackageInfo> info = AppUtil::packageInfo;
    groups << QList<ListTileModel>{
        theme,
        switchRow(kFontScale, OptionUtil::getUseSystemFontScale(),
                  [self](bool v) {
                      if (self)
                          self->setUseSystemFontScale(v);
                  }),
        {QStringLiteral("修改密码"), QStringLiteral("修改登录密码"), [] { DialogUtil::showChangePasswordDialog(); }},
        {QStringLiteral("版本信息"), QStringLiteral("V") + (info ? info->version : QString()), [] { AppShare::checkVersion(); }},
        {QStringLiteral("关于"), QStringLiteral("查看应用信息"), [] {
             if (Navigator *nav = Navigator::instance())
                 nav->push(QStringLiteral("/about"), Row::object());
         }},
    };

    // Content, tiles and both buttons are new on each call. A pointer taken from tiles(), row() or
    // logoutButton() before a rebuild no longer names what is shown and must be fetched again.
    auto *content = new QWidget();
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);
    // The tiles share m_list's single row with the two buttons, so scrolling is left to the outer
    // list.
    m_tiles = new ListTilePage(groups, ListTilePage::Physics::NeverScrollable, true, content);
    m_tiles->setObjectName(QStringLiteral("settingTiles"));
    col->addWidget(m_tiles);
    col->addSpacing(20);
    m_logout = new QPushButton(QStringLiteral("退出登录"), content);
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    m_logout->setMinimumHeight(44);
    m_logout->setCursor(Qt::PointingHandCursor);
    connect(m_logout, &QPushButton::clicked, this, [] { AppUtil::logout(); });
    auto *logoutRow = new QHBoxLayout();
    logoutRow->setContentsMargins(16, 16, 16, 16);
    logoutRow->addWidget(m_logout);
    col->addLayout(logoutRow);
    m_logoff = new QPushButton(QStringLiteral("注销账号"), content);
    m_logoff->setObjectName(QStringLiteral("logoffButton"));
    m_logoff->setFlat(true);
    m_logoff->setCursor(Qt::PointingHandCursor);
    // HexArgb keeps the colour's alpha in the text: black at half opacity becomes "#80000000". The
    // colour is fixed in the style sheet until the next rebuild.
    m_logoff->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; }").arg(views::secondaryText().name(QColor::HexArgb)));
    connect(m_logoff, &QPushButton::clicked, this, [self] {
        if (self)
            self->logoff();
    });
    auto *logoffRow = new QHBoxLayout();
    logoffRow->setContentsMargins(16, 0, 16, 0);
    logoffRow->addWidget(m_logoff);
    col->addLayout(logoffRow);
    m_list->setRows({content});
}

// The label is taken by value because it has to outlive the caller's string across the await. A
// label that matches none of the three constants writes nothing and only rebuilds the rows.
QCoro::Task<void> SettingPage::setFlag(QString label, bool value)
{
    QPointer<SettingPage> self(this);
    if (label == kNonTipSound)
        co_await life(OptionUtil::setNonTipSound(value));
    else if (label == kCacheImage)
        co_await life(OptionUtil::setCacheImageEnabled(value));
    else if (label == kClearOnExit)
        co_await life(OptionUtil::setClearCacheImageWhenExitEnabled(value));
    if (self)
        reloadListTileModels();
}

QCoro::Task<void> SettingPage::setUseSystemFontScale(bool value)
{
    QPointer<SettingPage> self(this);
    co_await life(OptionUtil::setUseSystemFontScale(value));
    if (self)
        reloadListTileModels();
    // The event follows the write and carries the new value itself under "checked".
    Row data = Row::object();
    data["checked"] = value;
    EventBusUtil::getInstance()->fire(QStringLiteral("use_system_font_scale_changed"), data);
}

QCoro::Task<void> SettingPage::cancelCloudPrintTasks()
{
    InputDialogOptions options;
    options.barrierDismissible = true;
    // Captures nothing of the page, so it does not depend on the page when "确定" is pressed. Empty
    // text closes the dialog without sending anything.
    TextOkAction onOk = [](QString text, WaitSteps) -> QCoro::Task<bool> {
        if (text.isEmpty())
            co_return true;
        // Read when the user confirms, so the command goes out for the binding selected then, not
        // the one selected when the dialog opened.
        const Row b = binding();
        Row body = Row::object();
        body["appkey"] = "corvane";
        body["device_id"] = toStd(text);
        body["user_id"] = toStd(rowText(b, "saas_user_id"));
        body["account_id"] = toStd(rowText(b, "account_id"));
        body["bill_id"] = "";
        // The dialog closes on "确定" whatever the outcome; a failure is shown by execWrite. The
        // word is the command's, not the page's: it is said also once the page went.
        Util::WriteWait sending = Util::writeWait("正在发送取消指令…", QStringLiteral("取消云打印任务"), QStringLiteral("（%1）").arg(text));
        QCoro::Task<std::optional<Row>> sent =
            Util::execWrite(std::move(sending), Util::tenantPost(QStringLiteral("cloud_print_cancel_not_print_task"), std::move(body)));
        if (co_await ownerless(std::move(sent)))
            MessageUtil::showMessage(QStringLiteral("取消指令发送成功"));
        co_return true;
    };
    const QString title = QStringLiteral("输入云打印机编号");
    const QString empty;
    co_await life(DialogUtil::showInputDialog(empty, onOk, title, options));
}

// The order matters: the refusals (demo account, no binding, a write that may not start) come
// before the question, and the request is built only after the user agreed.
QCoro::Task<void> SettingPage::logoff()
{
    const Row b = binding();
    if (AppUtil::accountBindInfo && rowIsTrue(b, "is_demo")) {
        MessageUtil::showMessage(QStringLiteral("不能注销体验账号"));
        co_return;
    }
    // Without a binding there is nothing to unbind (an empty account_bind_id is never sent): said
    // before the irreversible question is asked, not after it was answered.
    const QString bindId = rowText(b, "account_bind_id");
    if (bindId.isEmpty()) {
        MessageUtil::showErrorMessage(QStringLiteral("没有选择账套"));
        co_return;
    }
    // "注销账号（demo01）": the user's own sign-up goes with it; not asked again until its answer came.
    const QString user = AppUtil::saasUserInfo ? rowText(*AppUtil::saasUserInfo, "code").trimmed() : QString();
    Util::WriteWait closing =
        Util::writeWait("正在注销账号…", QStringLiteral("注销"), user.isEmpty() ? QStringLiteral("账号") : QStringLiteral("账号（%1）").arg(user));
    if (!Util::mayWrite(closing))
        co_return;
    // Done, the account is no more: the session ends, whether the user waited for the answer or
    // stopped waiting, and whatever its logout does (the sign-in page then says what the server
    // did and names the typed work that went with the pages).
    const QString ended = user.isEmpty() ? QStringLiteral("账号已注销，已退出登录。") : QStringLiteral("账号（%1）已注销，已退出登录。").arg(user);
    // Must be attached before `closing` is moved into execWrite below. The action captures only
    // the finished text, so it needs neither the page nor the account data afterwards.
    closing.thenOnSuccess([ended] { AppUtil::sessionEndedBy(ended); });
    const QString question = QStringLiteral("注销会删除账号信息，下次登录需要重新注册，确认要注销账号？");
    // Nothing has been sent up to here, so declining leaves the account as it was.
    if (!co_await life(DialogUtil::showRiskyConfirmDialog(question)))
        co_return;
    Row body = Row::object();
    // Uses the id read before the question, so the binding that was checked is the one sent, even
    // if the selection changed while the dialog was open.
    body["account_bind_id"] = toStd(bindId);
    body["logoff"] = true;
    QCoro::Task<std::optional<Row>> closed = Util::execWrite(std::move(closing), Util::tenantPost(QStringLiteral("account.unbind"), std::move(body)));
    co_await life(std::move(closed));
}
