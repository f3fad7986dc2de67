/*
 * Loads one account binding, shows it as a card above a form, and lets an administrator of the
 * account set edit two of its fields and its picture. The controller holds the reply, a text
 * controller for each field and the load state; its changed signal makes the page build a new card
 * and form from that state, so the state has to be complete before the signal goes out. Edit mode
 * and the picked picture live in the TenantRecordEditor, whose signals are passed on as changed.
 * Validation runs the other way: the page gives the controller a function that asks the form now
 * on screen.
 */
#include "pages/account_bind_detail/account_bind_detail_page.h"
#include "widgets/views/small_views.h"

#include "pages/account_bind/tenant_record_view.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "pages/qrcode/qrcode_page.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/util.h"
#include "widgets/controls/buttons.h"
#include "widgets/form/form_util.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/view_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two editable fields. formFields treats these keys apart from the rest, and save posts the
// texts of just these two.
const QString kToken = QStringLiteral("bind_token");
const QString kName = QStringLiteral("account_name");

Row getBody(const QString &id)
{
    Row body = Row::object();
    body["id"] = toStd(id);
    return body;
}

// The info card's state tag: 1 "已审核" green, 2 "暂停使用" grey, any other "等待审核" deep orange.
std::pair<QString, QColor> stateTag(int state)
{
    if (state == AccountBindInfo::Approved)
        return {QStringLiteral("已审核"), QColor(0x4C, 0xAF, 0x50)};
    if (state == AccountBindInfo::Suspended)
        return {QStringLiteral("暂停使用"), QColor(0x9E, 0x9E, 0x9E)};
    return {QStringLiteral("等待审核"), QColor(0xFF, 0x57, 0x22)};
}

} // namespace

// ---------------------------------------------------------------- controller

const QList<std::pair<QString, QString>> &AccountBindDetailController::fieldTable()
{
    // The keys are also the names under which reload reads the reply. A new entry gets its text
    // controller, its loading and its form line from the loops over this table, and is read-only
    // unless formFields names it.
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("account_code"), QStringLiteral("账套编号")},
        {kName, QStringLiteral("帐套名称")},
        {QStringLiteral("customer_name"), QStringLiteral("所属企业")},
        {kToken, QStringLiteral("绑定口令")},
        {QStringLiteral("bind_user_code"), QStringLiteral("员工编号")},
        {QStringLiteral("bind_user_name"), QStringLiteral("用户姓名")},
        {QStringLiteral("bind_reason"), QStringLiteral("申请理由")},
        {QStringLiteral("created_at"), QStringLiteral("创建时间")},
    };
    return table;
}

AccountBindDetailController::AccountBindDetailController(Page *page)
    : QObject(page), m_page(page), life(Page::lifeFor(this, page))
{
    // Made in the body because the editor takes the life that the initializer list has set up by
    // then.
    m_editor = new TenantRecordEditor(life, this);
    for (const auto &[key, label] : fieldTable())
        m_fields.insert(key, new TextEditingController(this));
    connect(m_editor, &TenantRecordEditor::editingChanged, this, &AccountBindDetailController::changed);
    connect(m_editor, &TenantRecordEditor::pictureChanged, this, &AccountBindDetailController::changed);
    // Gives each field as "key=text", for example "account_name=Demo". The order is that of the
    // hash, not of the table; it stays the same from call to call because no key is added after
    // the constructor.
    m_editor->contents = [this] {
        QStringList texts;
        for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
            texts << it.key() + QLatin1Char('=') + it.value()->text();
        return texts;
    };
}

QCoro::Task<void> AccountBindDetailController::readUnderItsWait()
{
    // The read runs through the life that the wait hands in, not through the controller's own, and
    // raises its failure so that the wait learns of it.
    auto read = [this](const PageLife &through) { return reload(true, through); };
    Util::ExecOptions told;
    // A failure that reaches the wait is put in the load state here as well; the page is redrawn
    // only if fail() returns true.
    told.callbackError = [this](const std::exception_ptr &failure) {
        if (m_load.fail(failure))
            Q_EMIT changed();
    };
    co_await life(Util::execRead(life, "正在读取账套信息…", std::move(read), {}, told));
}

QCoro::Task<void> AccountBindDetailController::reload(bool throwError) { co_await life(reload(throwError, life)); }

// The parameter hides the member of the same name. The awaits and the token below belong to the
// life handed in; only this->life in the catch block means the controller's own.
QCoro::Task<void> AccountBindDetailController::reload(bool throwError, PageLife life)
{
    QPointer<AccountBindDetailController> self(this);
    std::exception_ptr failure;
    try {
        // Checked inside the try block, so a missing argument ends like a failed request: it is
        // recorded, the list's refresh is finished, and the error is raised or shown.
        const Row &arg = rowValue(m_page->routeArgs(), "accountBindId");
        if (!arg.is_string())
            throw AppError::text(QStringLiteral("缺少账套参数"));
        ApiPostArgs args;
        args.data = getBody(rowText(m_page->routeArgs(), "accountBindId"));
        args.cancelToken = life.token();
        const Row data = co_await life(HttpUtil::apiPost(QStringLiteral("account_bind.get"), std::move(args)));
        // Both this check and the parsing into a local come before any member is changed, so a
        // reply refused here leaves the earlier record whole. An empty string passes; another type
        // would make the get<std::string>() below throw.
        const Row &avatar = rowValue(data, "account_avatar_url");
        if (!avatar.is_string())
            throw AppError::text(HttpUtil::badReplyText());
        AccountBindInfo binding = AccountBindInfo::fromJson(data);
        m_binding = std::move(binding);
        m_editor->setLoadedPicture(toQ(avatar.get<std::string>()));
        // Overwrites the text of every field, which is how cancel gets rid of typed input.
        // created_at is the one text formatted from the parsed binding, for example "2024-05-01
        // 08:30:00"; the others are taken from the reply by key.
        for (const auto &[key, label] : fieldTable()) {
            QString text;
            if (key == QLatin1String("created_at"))
                text = m_binding.createdAt ? Util::formatDateTime(*m_binding.createdAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                           : QString();
            else
                text = rowText(data, toStd(key).c_str());
            m_fields.value(key)->setText(text);
        }
        // Has to come before changed: the rebuild it sets off asks the load state whether to offer
        // the edit buttons or show a failure.
        m_load.succeeded();
        Q_EMIT changed();
        Q_EMIT refreshFinished(true);
        co_return;
    } catch (...) {
        // A stop of the read's wait ends it here as any failure, the page still standing.
        this->life.rethrowIfGone();
        // Kept for after the try block, where the check of self comes before any use of a member.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (m_load.fail(failure))
        Q_EMIT changed();
    // Sent before the failure is raised, since an exception would leave this method and the list
    // would never hear that its refresh ended.
    Q_EMIT refreshFinished(false);
    MessageUtil::raiseOrShow(failure, throwError);
}

QCoro::Task<void> AccountBindDetailController::onReady()
{
    co_await life(readUnderItsWait());
}

// Builds fresh models on each call over the same text controllers, so typed text outlives a
// rebuild of the form. The table has eight fields; someone who is not an administrator gets six,
// without the token and the name.
FormFieldModels AccountBindDetailController::formFields()
{
    FormFieldModels models;
    const bool editing = m_editor->isEditing();
    for (const auto &[key, label] : fieldTable()) {
        FormFieldModel m;
        m.controller = m_fields.value(key);
        m.labelText = label;
        if (key == kToken || key == kName) {
            if (!m_binding.isAdmin)
                continue;
            m.maxLength = 20;
            m.readOnly = !editing;
            // The rule judges the trimmed text and save posts the trimmed text, so what was
            // checked is what is sent.
            m.validatorFunc = TenantRecordView::required20(label);
            if (key == kToken) {
                // The password is shown only on request; the QR code and the save use it as it is.
                m.obscureText = !m_showToken;
                m.suffixWidget.icon = m_showToken ? QStringLiteral("visibility_off") : QStringLiteral("visibility");
                m.suffixWidget.tooltip = m_showToken ? QStringLiteral("隐藏口令") : QStringLiteral("显示口令");
                m.suffixWidget.onTap = [this] { toggleToken(); };
            }
        } else {
            m.readOnly = true;
        }
        models.append(m);
    }
    return models;
}

// The changed signal rebuilds the form, and formFields then picks the icon, the tooltip and the
// hiding of the text from the new flag.
void AccountBindDetailController::toggleToken()
{
    m_showToken = !m_showToken;
    Q_EMIT changed();
}

void AccountBindDetailController::setEditable() { m_editor->setEditing(true); }

// No copy of the old texts is kept for this: they come back from the server, as the reload
// overwrites each field. Edit mode is left first, so the form is already read-only while the read
// runs.
QCoro::Task<void> AccountBindDetailController::cancel()
{
    m_editor->setEditing(false);
    co_await life(readUnderItsWait());
}

QCoro::Task<void> AccountBindDetailController::save()
{
    // A false result ends the save before anything is posted. If no function was set, the save
    // goes on without validation.
    if (validate && !validate())
        co_return;
    // The request calls the name "name", while the reply and the field table call it account_name;
    // the two must not be mixed up.
    QStringList fields;
    fields << kToken << QStringLiteral("name");
    Row data = Row::object();
    data["bind_token"] = toStd(m_fields.value(kToken)->text().trimmed());
    data["name"] = toStd(m_fields.value(kName)->text().trimmed());
    // The reload is handed over as a function for the editor to call, and raises its failure to
    // the editor instead of showing it.
    co_await life(m_editor->save(QStringLiteral("account.set"), m_binding.accountId, QStringLiteral("帐套头像"), std::move(fields),
                                 std::move(data), [this] { return reload(true); }));
}

// Uses the field texts as they stand, untrimmed. Code C001, token abc and user 7 give
// {"account_code":"C001","bind_token":"abc","bind_user_code":"7"}.
QString AccountBindDetailController::qrText() const
{
    Row code = Row::object();
    code["account_code"] = toStd(m_fields.value(QStringLiteral("account_code"))->text());
    code["bind_token"] = toStd(m_fields.value(kToken)->text());
    code["bind_user_code"] = toStd(m_fields.value(QStringLiteral("bind_user_code"))->text());
    return toQ(code.dump());
}

QCoro::Task<void> AccountBindDetailController::showQrcode()
{
    Navigator *nav = Navigator::instance();
    if (!nav)
        co_return;
    const QString text = qrText();
    const QString route = QStringLiteral("/qrcode");
    // Captures the text by value, so building the page needs nothing of this controller.
    std::function<Page *()> build = [text] {
        return static_cast<Page *>(new QrcodePage(QStringLiteral("申请绑定帐套"), text, std::nullopt, std::nullopt,
                                                  QStringLiteral("在绑定帐套页面扫码申请")));
    };
    co_await life(nav->pushPage(route, build));
}

// ---------------------------------------------------------------- page

AccountBindDetailPage::AccountBindDetailPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("accountBindDetailPage"));
    setTitle(QStringLiteral("账套详情"));
    m_controller = new AccountBindDetailController(this);
    m_actions = new TenantRecordView::Actions(this);
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("accountBindDetailList"));
    bodyLayout()->addWidget(m_list, 1);
    m_form = nullptr;
    // Reads m_form when it is called, not now, because each rebuild puts a new form there. Without
    // a form the answer is false and nothing is saved.
    m_controller->validate = [this] { return m_form && m_form->validate(); };
    connect(m_controller, &AccountBindDetailController::changed, this, &AccountBindDetailPage::rebuild);
    connect(m_controller, &AccountBindDetailController::refreshFinished, m_list, &PullRefreshList::finishRefresh);
    // Nobody awaits this reload, so its failure is shown, not raised.
    TenantRecordView::reloadOnPull(m_list, m_controller->editor(), [c = m_controller] { c->reload(false); });
    // Comes last, since it fills the action area and the list made above.
    rebuild();
}

void AccountBindDetailPage::onReady() { m_controller->onReady(); }

void AccountBindDetailPage::rebuildActions()
{
    QList<QToolButton *> buttons;
    // A binding that was not read offers nothing to edit.
    if (m_controller->load().loaded() && m_controller->binding().isAdmin) {
        AccountBindDetailController *c = m_controller;
        const bool editing = c->editor()->isEditing();
        buttons = TenantRecordView::editActions(editing, [c] { c->cancel(); }, [c] { c->save(); }, [c] { c->setEditable(); }, this);
        // The QR code is offered in view mode only, ahead of the edit button, so it is not made
        // from half-typed texts.
        if (!editing)
            buttons.prepend(TenantRecordView::iconAction(QStringLiteral("qr_code"), QStringLiteral("二维码"), QStringLiteral("qrAction"),
                                                         [c] { c->showQrcode(); }, this));
    }
    m_actions->setButtons(buttons);
}

void AccountBindDetailPage::tapPicture()
{
    // Picking a new picture takes both edit mode and administrator rights; otherwise a tap leads
    // to the preview.
    TenantRecordView::tapPicture(this, m_controller->editor(), m_controller->editor()->isEditing() && m_controller->binding().isAdmin,
                                 QStringLiteral("assets/logo.png"));
}

QStringList AccountBindDetailPage::infoTexts() const
{
    QStringList texts;
    if (!m_infoCard)
        return texts;
    // Lists the non-empty labels first and the tags after them, whatever their places on the card.
    for (QLabel *l : m_infoCard->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            texts << l->text();
    for (TagWidget *t : m_infoCard->findChildren<TagWidget *>())
        texts << t->text();
    return texts;
}

void AccountBindDetailPage::rebuild()
{
    rebuildActions();
    const AccountBindInfo &b = m_controller->binding();
    QList<QWidget *> rows;
    // Cleared first, so that without an account code the accessors return null and not the card of
    // the last rebuild.
    m_infoCard = nullptr;
    m_picture = nullptr;
    if (!b.accountCode.isEmpty()) {
        auto *card = new QWidget();
        card->setObjectName(QStringLiteral("accountInfoCard"));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(16);
        WidgetUtil::PictureBoxOptions options;
        options.onTap = [this] { tapPicture(); };
        // The picture comes from the editor and not from the binding, so a newly picked file shows
        // before it is saved.
        m_picture = WidgetUtil::clipRRectAvatarImageWidget(
            TenantRecordView::pictureSource(m_controller->editor()->picture(), QStringLiteral("assets/logo.png")), 40, 40,
            options, card);
        m_picture->setObjectName(QStringLiteral("accountPicture"));
        m_picture->setCursor(Qt::PointingHandCursor);
        row->addWidget(m_picture, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(4);
        auto *title = new QLabel(b.accountName, card);
        title->setObjectName(QStringLiteral("accountTitle"));
        title->setFont(views::font(16));
        texts->addWidget(title);
        auto *sub = new QHBoxLayout();
        sub->setSpacing(0);
        auto *expiry = new QLabel(QStringLiteral("有效期至") + (b.expiredAt ? Util::formatDateTime(*b.expiredAt, QStringLiteral("yyyy-MM-dd")) : QString()), card);
        expiry->setObjectName(QStringLiteral("accountExpiry"));
        expiry->setFont(views::font(12));
        expiry->setStyleSheet(QStringLiteral("color: %1").arg(views::secondaryText().name(QColor::HexArgb)));
        sub->addWidget(expiry);
        if (b.isAdmin)
            sub->addWidget(WidgetUtil::tagWidget(QStringLiteral("管理员"), {}, card));
        const auto [stateText, stateColor] = stateTag(b.bindState);
        TagOptions stateOptions;
        stateOptions.color = stateColor;
        sub->addWidget(WidgetUtil::tagWidget(stateText, stateOptions, card));
        sub->addStretch(1);
        texts->addLayout(sub);
        row->addLayout(texts, 1);
        m_infoCard = card;
        rows << card;
    }
    auto *gap = new QWidget();
    gap->setFixedHeight(10);
    rows << gap;
    // m_form points to the new form before setRows replaces the old rows. The typed texts are not
    // lost with the old form, as they live in the controller's text controllers.
    m_form = new FormView();
    m_form->setObjectName(QStringLiteral("accountBindForm"));
    m_form->setContentsMargins(16, 0, 16, 16);
    m_form->setFields(m_controller->formFields());
    const bool failed = m_controller->load().failed();
    if (failed) {
        // Nothing was read: the failure and its retry in place of an empty form.
        auto *failure = new LoadFailureView(m_controller->load().failure());
        // A retry starts the list's own refresh, whose end is reported through refreshFinished
        // like that of a pull.
        connect(failure, &LoadFailureView::retryRequested, m_list, &PullRefreshList::beginRefresh);
        rows << failure;
    }
    rows << m_form;
    m_list->setRows(rows);
    // Set only after setRows has taken the form in: in Qt, showing a widget that has no parent
    // opens it as a window of its own.
    m_form->setVisible(!failed);
}
