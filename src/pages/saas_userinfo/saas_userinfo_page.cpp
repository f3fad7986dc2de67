/*
 * Shows the tenant user's record and the binding in use as groups of rows, and saves what is
 * changed through them. reloadData() fetches both records and redraws; onReady() and reload() wrap
 * it and differ in how they report a failure. The profile edits post through postSet() and then
 * read the record again, so the rows end up with what the server holds. rebuild() picks between
 * rows, busy row and failure row from m_loaded and m_loading. Coroutines wait through a PageLife
 * and test a QPointer before touching the page again.
 */
#include "pages/saas_userinfo/saas_userinfo_page.h"

#include "pages/account_bind/tenant_record_editor.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/page_life.h"
#include "utils/tasks.h"
#include "utils/platform/wechat_util.h"
#include "utils/session/app_util.h"
#include "utils/util.h"
#include "widgets/controls/buttons.h"
#include "widgets/form/form_util.h"
#include "widgets/image_widgets.h"
#include "widgets/views/field_rows.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Builds the body of a partial save: a new name "Li" gives {"fields": ["name"], "data": {"name":
// "Li"}}. Callers list in `fields` the same keys they put in `data`.
Row setBody(const QStringList &fields, const Row &data)
{
    Row body = Row::object();
    Row list = Row::array();
    for (const QString &f : fields)
        list.push_back(toStd(f));
    body["fields"] = std::move(list);
    body["data"] = data;
    return body;
}

// "保存个人信息": one save of the user's record at a time, until its answer came. `late` adds what
// the save does once the server saved it after its wait was stopped.
QCoro::Task<bool> postSet(Row body, WaitText text, std::function<void(Util::WriteWait &)> late = {})
{
    Util::WriteWait saving = Util::writeWait(text, QStringLiteral("保存"), QStringLiteral("个人信息"));
    // Must run before execWrite() takes the wait by move; afterwards nothing could be attached to
    // it.
    if (late)
        late(saving);
    QCoro::Task<std::optional<Row>> saved = Util::execWrite(std::move(saving), Util::tenantPost(QStringLiteral("saas_userinfo.set"), std::move(body)));
    // True only when an answer came back; an empty result gives false, and callers then skip their
    // reload. No page life is used here, so callers wrap the returned task in their own.
    co_return (co_await ownerless(std::move(saved))).has_value();
}

} // namespace

SaasUserInfoPage::SaasUserInfoPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("saasUserInfoPage"));
    setTitle(QStringLiteral("个人信息"));
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("saasUserInfoList"));
    bodyLayout()->addWidget(m_list, 1);
    connect(m_list, &PullRefreshList::refreshRequested, this, [this] { reload(); });
    rebuild();
}

// The base method returns void, so the coroutine is started here and left to run; it therefore has
// to deal with its own failures.
void SaasUserInfoPage::onReady()
{
    QPointer<SaasUserInfoPage> self(this);
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while the captures of this temporary lambda would be gone after the first suspension.
    [](QPointer<SaasUserInfoPage> page) -> QCoro::Task<void> {
        // A copy in the frame, so that the catch block can ask it about the page without going
        // through `page`, which may be null by then.
        const PageLife life = page->life;
        std::exception_ptr failure;
        try {
            co_await life(page->reloadData());
        } catch (...) {
            // The end of the page's life leaves here as an exception and is not turned into a
            // failure text.
            life.rethrowIfGone();
            failure = std::current_exception();
        }
        if (!page)
            co_return;
        page->m_loading = false;
        // The first read reports in place through the failure row; reload() also raises a message.
        if (failure)
            page->m_error = MessageUtil::errorString(failure);
        page->rebuild();
    }(self);
}

// Passes the page's life both to the reads inside and to the wait around them.
QCoro::Task<void> SaasUserInfoPage::reloadData() { co_await life(reloadData(life)); }

// The parameter hides the member of the same name, so each await and request token here belongs to
// the caller's wait. The name dialog relies on this: stopping its wait cuts the read.
QCoro::Task<void> SaasUserInfoPage::reloadData(PageLife life)
{
    // The binding first: the tenant user is read for the binding in use.
    const std::optional<Row> binding = co_await life(AppUtil::getAccountBindInfo(life.token()));
    const std::optional<Row> user = co_await life(AppUtil::getUserInfo(true, life.token()));
    // Both records are needed. Nothing is assigned before this check, so a failed read leaves the
    // earlier record on display.
    if (!user || !binding)
        throw AppError::text(QStringLiteral("没有选择账套"));
    m_user = SaasUserInfo::fromJson(*user);
    m_binding = AccountBindInfo::fromJson(*binding);
    // Set before rebuild(), which tests it first. This code never sets it back, so once a record
    // was read later failures do not replace the rows.
    m_loaded = true;
    m_error.clear();
    rebuild();
}

QCoro::Task<void> SaasUserInfoPage::reload()
{
    QPointer<SaasUserInfoPage> self(this);
    std::exception_ptr failure;
    try {
        co_await life(reloadData());
    } catch (...) {
        life.rethrowIfGone();
        // Kept for after the try block, so that success and failure share the page check and the
        // end of the pull gesture.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_loading = false;
    // Called on failure too, since the list has to learn that the refresh is over.
    m_list->finishRefresh(!failure);
    if (failure) {
        MessageUtil::showErrorMessage(failure);
        // With a record on screen the message is enough; the failure row is for a page that has
        // nothing to show yet.
        if (!m_loaded) {
            m_error = MessageUtil::errorString(failure);
            rebuild();
        }
    }
}

QWidget *SaasUserInfoPage::avatarView()
{
    const QString url = m_user ? m_user->avatarUrl : QString();
    if (url.isEmpty()) {
        auto *icon = new SvgIconView(QStringLiteral("assets/icons/person.svg"), 36, QColor(158, 158, 158, 128));
        icon->setObjectName(QStringLiteral("userAvatar"));
        // Lets the click pass to the widget beneath, so tapping the placeholder acts as a tap on
        // the row and opens the picture choice.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        return icon;
    }
    WidgetUtil::PictureBoxOptions options;
    // A tap on a real picture previews it. The address is captured by value, so the handler does
    // not depend on m_user, which a reload replaces.
    options.onTap = [url] { ImageUtil::previewImage(url, {}, true); };
    PictureBox *box = WidgetUtil::clipRRectAvatarImageWidget(
        ImageSource{ImageSource::Kind::Network, ImageUtil::serverImageUrl(url, true), false}, 36, 36, options);
    box->setObjectName(QStringLiteral("userAvatar"));
    return box;
}

// Creates the avatar and switch widgets anew on each call, so call it once per ListTilePage. The
// row handlers either hold the page through a QPointer or hold a copied text, and so never reach a
// page already destroyed.
QList<QList<ListTileModel>> SaasUserInfoPage::rowGroups()
{
    // An absent record falls back to a default one.
    const SaasUserInfo u = m_user.value_or(SaasUserInfo{});
    const AccountBindInfo b = m_binding.value_or(AccountBindInfo{});
    QPointer<SaasUserInfoPage> self(this);
    QList<QList<ListTileModel>> groups;

    ListTileModel avatar{QStringLiteral("头像"), {}, [self] { if (self) self->tapUserAvatar(); }};
    avatar.content = avatarView();
    ListTileModel name{QStringLiteral("姓名"), u.name, [self] { if (self) self->tapUserName(); }};
    ListTileModel email{QStringLiteral("电子邮箱"), u.email.isEmpty() ? QStringLiteral("未绑定") : u.email, {}};
    // The same row has two uses: without an address a tap opens the binding page, with one it
    // copies the address.
    if (u.email.isEmpty()) {
        email.onTap = [] {
            if (Navigator *nav = Navigator::instance())
                nav->push(QStringLiteral("/bind_email"), Row::object());
        };
    } else {
        const QString address = u.email;
        email.onTap = [address] { Util::copyText(address); };
        email.hideTrailing = true;
    }
    ListTileModel wechat{QStringLiteral("微信登录"), u.openId.isEmpty() ? QStringLiteral("未绑定") : QStringLiteral("已绑定"), {}};
    // Only an unbound account gets a handler; a bound one just shows "已绑定".
    if (u.openId.isEmpty())
        wechat.onTap = [self] { if (self) self->bindByWechat(); };
    groups.append({avatar, name, email, wechat});

    ListTileModel number{QStringLiteral("数字账号"), u.numberCode ? QString::number(*u.numberCode) : QString(), {}};
    number.hideTrailing = true;
    // The number code is optional: without one the row is blank and has no tap handler, so there
    // is no empty text to copy.
    if (u.numberCode) {
        const QString code = QString::number(*u.numberCode);
        number.onTap = [code] { Util::copyText(code); };
    }
    ListTileModel allow{QStringLiteral("允许数字账号登录"), {}, {}};
    auto *sw = new SwitchButton();
    sw->setObjectName(QStringLiteral("allowNumberCodeSwitch"));
    sw->setControlled(true);
    sw->setCheckable(true);
    // The position comes from the record. A toggle only asks for a save, and the reload after a
    // successful one builds a new switch with the server's value.
    sw->setChecked(u.allowNumberCodeLogin);
    connect(sw, &SwitchButton::toggleRequested, this, [self](bool wanted) { if (self) self->setAllowNumberCodeLogin(wanted); });
    allow.trailing = sw;
    groups.append({number, allow});

    groups.append({ListTileModel{QStringLiteral("绑定员工编号"), u.bindUserCode, {}},
                   ListTileModel{QStringLiteral("绑定员工姓名"), u.bindUserName, {}},
                   ListTileModel{QStringLiteral("帐套管理员"), u.isAdmin ? QStringLiteral("是") : QStringLiteral("否"), {}}});

    ListTileModel code{QStringLiteral("账套编号"), b.accountCode, {}};
    // Copied out so the handler owns its text; `b` is local to this call.
    const QString accountCode = b.accountCode;
    code.onTap = [accountCode] { Util::copyText(accountCode); };
    code.hideTrailing = true;
    groups.append({code, ListTileModel{QStringLiteral("当前账套"), b.accountName, {}},
                   ListTileModel{QStringLiteral("所属企业"), b.customerName, {}}});
    return groups;
}

// Redraws everything from the current state. The order of the tests matters: a loaded record wins
// over a running read, and the failure row appears only when neither holds.
void SaasUserInfoPage::rebuild()
{
    QList<QWidget *> rows;
    // Cleared first because at most one of the two is created below; tiles(), row() and
    // failureLabel() then return null for the other.
    m_tiles = nullptr;
    m_failure = nullptr;
    if (m_loaded) {
        m_tiles = new ListTilePage(rowGroups(), ListTilePage::Physics::NeverScrollable, true);
        m_tiles->setObjectName(QStringLiteral("saasUserInfoTiles"));
        rows << m_tiles;
    } else if (m_loading) {
        rows << firstLoadBusyRow();
    } else {
        QPointer<SaasUserInfoPage> self(this);
        // The row's handler starts reload(), so a retry takes the same path as a pull on the list.
        m_failure = firstLoadFailureRow(m_error, [self] {
            if (self)
                self->reload();
        });
        rows << m_failure;
    }
    m_list->setRows(rows);
}

ListTilePage *SaasUserInfoPage::tiles() const { return m_tiles; }
QLabel *SaasUserInfoPage::failureLabel() const { return m_failure; }

// Null while the busy or failure row is shown, so callers must test the result.
QWidget *SaasUserInfoPage::row(const QString &label) const { return m_tiles ? m_tiles->row(label) : nullptr; }

// Shared by the avatar and the number login switch. The arguments are taken by value because they
// have to outlive the caller's statement.
QCoro::Task<void> SaasUserInfoPage::postUserInfo(QStringList fields, Row data)
{
    QCoro::Task<bool> saving = postSet(setBody(fields, data), "正在保存用户信息…");
    // Reads the record again only after a confirmed save; otherwise the rows stay as they are.
    if (co_await life(std::move(saving)))
        co_await life(reload());
}

QCoro::Task<void> SaasUserInfoPage::tapUserAvatar()
{
    // Nothing can be edited before the record was read.
    if (!m_user)
        co_return;
    QPointer<SaasUserInfoPage> self(this);
    // Both texts are copied before the sheet opens, since a reload during the wait can replace
    // m_user.
    const QString avatarUrl = m_user->avatarUrl;
    const QString openId = m_user->openId;
    QList<ImagePickType> types;
    types << ImagePickType::gallery << ImagePickType::galleryCrop << ImagePickType::camera << ImagePickType::cameraCrop;
    // The WeChat picture is offered only with an openId, and the preview only when there is a
    // picture to show.
    if (!openId.isEmpty())
        types << ImagePickType::wxUserAvatar;
    if (!avatarUrl.isEmpty())
        types << ImagePickType::preview;
    const std::optional<ImageSheetResult> result =
        co_await life(ImageWidgets::selectImageBottomSheet(this, types, avatarUrl, true, openId));
    if (!result)
        co_return;
    QString address;
    QString fileId;
    // Two kinds of result: a local file is uploaded first and yields an address and a file id;
    // otherwise the value must itself be an http address, and anything else ends the edit without
    // a save.
    if (!result->isFile) {
        if (!Util::isHttpUrl(result->value))
            co_return;
        address = result->value;
    } else {
        try {
            const UploadResult uploaded = co_await life(TenantRecordEditor::uploadPicture(result->value, QStringLiteral("用户头像")));
            address = uploaded.webUrl;
            fileId = uploaded.fileId;
        } catch (...) {
            life.rethrowIfGone();
            co_return; // shown already
        }
        // The upload may outlast the page.
        if (!self)
            co_return;
    }
    if (address.isEmpty())
        co_return;
    Row data = Row::object();
    data["avatar_url"] = toStd(address);
    // For a picture chosen by address fileId is empty, yet the field is still listed and sent, so
    // address and file id are saved as a pair.
    data["static_file_id"] = toStd(fileId);
    QStringList fields;
    fields << QStringLiteral("avatar_url") << QStringLiteral("static_file_id");
    co_await life(postUserInfo(fields, data));
}

QCoro::Task<void> SaasUserInfoPage::tapUserName()
{
    QPointer<SaasUserInfoPage> self(this);
    const QString current = m_user ? m_user->name : QString();
    const QString title = QStringLiteral("输入姓名");
    // Once the server saved the name the dialog has done its work: it closes, also when the wait
    // of the save was stopped and its answer came later.
    const CancelToken saved;
    InputDialogOptions options;
    // Cancelling this token is used as a signal to close the dialog, not to stop a request.
    options.closeWhen = saved;
    // The dialog's OK is the page's: the save waits through the page's life, taken here; the read
    // that shows the saved record is a step of the OK's wait, whose stop cuts it.
    TextOkAction onOk = [self, pageLife = life, saved](QString text, WaitSteps steps) -> QCoro::Task<bool> {
            const PageLife life = pageLife;
            // Outer blanks are dropped before both the save and the display: " Li " is sent and
            // shown as "Li".
            const QString name = text.trimmed();
            Row data = Row::object();
            data["name"] = toStd(name);
            QStringList fields;
            fields << QStringLiteral("name");
            // Stopped, and then saved by the server: the dialog closes, and once that is read the
            // page shows the record as the server holds it.
            const auto late = [self, saved](Util::WriteWait &saving) {
                // Needs no page, so it is attached even if the page is gone; only the reload below
                // depends on `self`.
                saving.thenOnSuccess([saved] { saved.cancel(); });
                if (self)
                    saving.thenShowAnew(self->life, [self] {
                        if (self)
                            Tasks::detach(self->reload());
                    });
            };
            // postSet() hands `late` the wait before the request is passed on, so both follow-ups
            // are in place before an answer can arrive.
            QCoro::Task<bool> saving = postSet(setBody(fields, data), "正在保存姓名…", late);
            // False tells the dialog that the OK did not finish: the save was not confirmed within
            // this wait, or the page is gone.
            if (!(co_await life(std::move(saving))) || !self)
                co_return false;
            // Saved: its row says so at once, whatever becomes of the read after it.
            self->showSavedName(name);
            // From here on a stop concerns only the read, and the text given here says that the
            // name itself was saved.
            steps.beginAfterDone("已保存，正在重新读取…", QStringLiteral("已保存，但没有重新读取：已停止等待服务器的回应。"));
            try {
                // Uses the step's life in place of the page's, for the await and for the requests
                // inside.
                co_await steps.life(self->reloadData(steps.life));
            } catch (...) {
                steps.life.rethrowIfGone();
                // A failed read does not undo the save, so the message says both and the handler
                // still returns true.
                MessageUtil::showErrorMessage(QStringLiteral("已保存，但没有重新读取：") + MessageUtil::errorString(std::current_exception()));
            }
            co_return true;
        };
    co_await life(DialogUtil::showInputDialog(current, onOk, title, options));
}

// Changes only the local copy and redraws, without a request. The next successful read overwrites
// it with the server's record.
void SaasUserInfoPage::showSavedName(const QString &name)
{
    if (!m_user)
        return;
    m_user->name = name;
    rebuild();
}

// `allow` is the position the user asked for; it is sent as a JSON boolean, and the switch follows
// through the reload in postUserInfo().
QCoro::Task<void> SaasUserInfoPage::setAllowNumberCodeLogin(bool allow)
{
    Row data = Row::object();
    data["allow_number_code_login"] = allow;
    QStringList fields;
    fields << QStringLiteral("allow_number_code_login");
    co_await life(postUserInfo(fields, data));
}

QCoro::Task<void> SaasUserInfoPage::bindByWechat()
{
    QPointer<SaasUserInfoPage> self(this);
    WxBridge &bridge = WechatUtil::wxBridge();
    // Checked before authorize(), so a missing app gives a plain message and no authorisation is
    // started.
    if (!bridge.isWeChatInstalled()) {
        MessageUtil::showErrorMessage(UnavailableWxBridge::notInstalledText());
        co_return;
    }
    QString code;
    try {
        const QString state = QStringLiteral("bind_corvane_") + Util::randVCode();
        code = co_await life(bridge.authorize(QStringLiteral("snsapi_userinfo"), state));
    } catch (...) {
        life.rethrowIfGone();
        MessageUtil::showErrorMessage(std::current_exception());
        co_return;
    }
    // An empty code means there is nothing to bind, and the method ends without a message.
    if (!self || code.isEmpty())
        co_return;
    Row body = Row::object();
    body["appkey"] = "corvane";
    body["code"] = toStd(code);
    Util::WriteWait binding = Util::writeWait("正在绑定微信…", QStringLiteral("绑定"), QStringLiteral("微信"));
    // The body is moved into the request and must not be used afterwards. The server receives the
    // authorisation code, not a WeChat identity read here.
    QCoro::Task<std::optional<Row>> bound = Util::execWrite(std::move(binding), Util::tenantPost(QStringLiteral("wechat.bind"), std::move(body)));
    if ((co_await life(std::move(bound))) && self) {
        MessageUtil::showToast(QStringLiteral("微信登录绑定成功"));
        // Reads the user again, so the row can change to "已绑定" and lose its tap handler once
        // openId is filled.
        co_await life(reload());
    }
}
