/*
 * Reads one company's record, shows it as a form and lets an administrator edit it and save it.
 * The controller owns the texts, the region values and the load state; the page only draws them,
 * rebuilding its rows whenever the controller emits changed. A read first fetches the account
 * binding, then the customer, and fills the text controllers from the reply. Opening and
 * cancelling read under a wait notice, while pulling the list reads without one. Saving sends the
 * edited values through the record editor and hands it a reload to run.
 */
#include "pages/saas_customer/saas_customer_page.h"

#include "pages/account_bind/tenant_record_view.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/session/app_util.h"
#include "utils/util.h"
#include "widgets/form/form_util.h"
#include "widgets/region_picker.h"
#include "widgets/views/picture_views.h"
#include "widgets/views/small_views.h"
#include "widgets/views/view_style.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRegion = QStringLiteral("provinceCityDistrict");
const QString kCreated = QStringLiteral("created_at");

// The arguments are taken by value because the coroutine keeps using them after the caller's
// expression has ended. The token travels with the request so that it can be cancelled.
QCoro::Task<Row> getCustomer(QString id, CancelToken token)
{
    Row body = Row::object();
    body["id"] = toStd(id);
    ApiPostArgs args;
    args.data = std::move(body);
    args.cancelToken = std::move(token);
    co_return co_await ownerless(HttpUtil::apiPost(QStringLiteral("saas_customer.get"), std::move(args)));
}

} // namespace

// One table drives the controllers, the filling of the texts and the order of the form. Except for
// the region and the creation time, a key is also the name under which the value is read from the
// reply, so it must match that name. The region is marked read-only because it is changed through
// the picker.
const QList<SaasCustomerController::Field> &SaasCustomerController::fieldTable()
{
    static const QList<Field> table{
        {QStringLiteral("name"), QStringLiteral("企业名称")},
        {QStringLiteral("mobile"), QStringLiteral("手机号码")},
        {QStringLiteral("contact"), QStringLiteral("负责人姓名")},
        {QStringLiteral("tel"), QStringLiteral("联系电话")},
        {kRegion, QStringLiteral("所在地区"), true},
        {QStringLiteral("address"), QStringLiteral("详细地址")},
        {QStringLiteral("remark"), QStringLiteral("企业简介")},
        {kCreated, QStringLiteral("创建时间")},
    };
    return table;
}

SaasCustomerController::SaasCustomerController(Page *page)
    : QObject(page), m_page(page), life(Page::lifeFor(this, page))
{
    m_editor = new TenantRecordEditor(life, this);
    for (const Field &f : fieldTable())
        m_fields.insert(f.key, new TextEditingController(this));
    connect(m_editor, &TenantRecordEditor::editingChanged, this, &SaasCustomerController::changed);
    connect(m_editor, &TenantRecordEditor::pictureChanged, this, &SaasCustomerController::changed);
    // Gives the editor the current contents as strings such as "name=ABC", followed by the four
    // region values. The location code is listed too, so a change of code shows even where the
    // visible names stay alike.
    m_editor->contents = [this] {
        QStringList texts;
        for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
            texts << it.key() + QLatin1Char('=') + it.value()->text();
        texts << province << city << district << locationCode;
        return texts;
    };
}

QCoro::Task<void> SaasCustomerController::readUnderItsWait()
{
    // The read runs on the life that the wait hands in, not on the controller's own, so stopping
    // the wait also stops the read. It is told to throw, so that a failure reaches execRead.
    auto read = [this](const PageLife &through) { return reload(true, through); };
    Util::ExecOptions told;
    told.callbackError = [this](const std::exception_ptr &failure) {
        if (m_load.fail(failure))
            Q_EMIT changed();
    };
    co_await life(Util::execRead(life, "正在读取客户信息…", std::move(read), {}, told));
}

// Reads on the controller's own life, for callers that show no wait notice.
QCoro::Task<void> SaasCustomerController::reload(bool throwError) { co_await life(reload(throwError, life)); }

QCoro::Task<void> SaasCustomerController::reload(bool throwError, PageLife life)
{
    QPointer<SaasCustomerController> self(this);
    std::exception_ptr failure;
    try {
        QString id = rowText(m_page->routeArgs(), "id");
        const std::optional<Row> binding = co_await life(AppUtil::getAccountBindInfo(life.token()));
        if (!binding)
            throw AppError::text(QStringLiteral("没有选择账套"));
        m_binding = AccountBindInfo::fromJson(*binding);
        // An id from the route wins; without one, the company of the current account binding is
        // read.
        if (id.isEmpty())
            id = m_binding.customerId;
        // m_binding is already set here, so the administrator flag is current even if this second
        // read fails.
        const Row data = co_await life(getCustomer(id, life.token()));
        m_customer = SaasCustomer::fromJson(data);
        // These are working copies: the picker changes them and save sends them, while m_customer
        // keeps what the server returned.
        province = m_customer.province;
        city = m_customer.city;
        district = m_customer.district;
        locationCode = m_customer.locationCode;
        m_editor->setLoadedPicture(m_customer.avatarUrl);
        for (const Field &f : fieldTable()) {
            QString text;
            // The creation time and the region need composing: a missing time becomes an empty
            // text, and the three region names are joined with blanks, as in "A B C".
            if (f.key == kCreated)
                text = m_customer.createdAt ? Util::formatDateTime(*m_customer.createdAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                            : QString();
            else if (f.key == kRegion)
                text = province + QLatin1Char(' ') + city + QLatin1Char(' ') + district;
            else
                text = rowText(data, toStd(f.key).c_str());
            m_fields.value(f.key)->setText(text);
        }
        // A reply without the company's id holds nothing to edit.
        if (!m_customer.id.isEmpty())
            m_load.succeeded();
        // The rows are rebuilt from the new data first; only then is the list told that its
        // refresh has ended.
        Q_EMIT changed();
        Q_EMIT refreshFinished(true);
        co_return;
    } catch (...) {
        // A stop of the read's wait ends it here as any failure, the page still standing.
        this->life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (m_load.fail(failure))
        Q_EMIT changed();
    Q_EMIT refreshFinished(false);
    // Comes last because it may leave by throwing. The page must have heard of the failure and the
    // list must have ended its refresh before that.
    MessageUtil::raiseOrShow(failure, throwError);
}

QCoro::Task<void> SaasCustomerController::onReady()
{
    co_await life(readUnderItsWait());
}

FormFieldModels SaasCustomerController::formFields()
{
    FormFieldModels models;
    const bool editing = m_editor->isEditing();
    for (const Field &f : fieldTable()) {
        FormFieldModel m;
        m.controller = m_fields.value(f.key);
        m.labelText = f.label;
        m.maxLines = std::nullopt;
        if (f.key == kCreated) {
            m.readOnly = true;
        } else {
            // The region stays read-only even while editing, since typed text would no longer
            // agree with the separate names and code that save sends.
            m.readOnly = !editing || f.readOnlyMark;
            m.maxLength = (f.key == QLatin1String("address") || f.key == QLatin1String("remark")) ? 300 : 50;
        }
        if (f.key == QLatin1String("remark"))
            m.maxLines = 2;
        if (f.key == QLatin1String("tel"))
            m.validatorFunc = TenantRecordView::required20(f.label);
        // The tap handler is set in both modes; tapProvinceCityDistrict itself ignores taps
        // outside editing.
        if (f.key == kRegion)
            m.onTap = [this] { tapProvinceCityDistrict(); };
        models.append(m);
    }
    return models;
}

void SaasCustomerController::tapProvinceCityDistrict()
{
    if (!m_editor->isEditing())
        return;
    // The lambda captures nothing and gets what it needs as parameters. Parameters are kept in the
    // coroutine's frame, whereas captures would vanish with this temporary lambda at the first
    // wait. An empty location code is passed on as 110000.
    [](QPointer<SaasCustomerController> self, QString code) -> QCoro::Task<void> {
        // Copied to the frame, so it remains usable across the wait even if the controller goes
        // away meanwhile.
        const PageLife life = self->life;
        const std::optional<RegionChoice> chosen = co_await life(RegionPickerDialog::pick(self->m_page, code, life.token()));
        if (!chosen)
            co_return;
        // The names, the code and the visible text change together; leaving one out would make
        // save send a region that differs from the one shown. A dialog closed without a choice
        // changes none of them.
        self->province = chosen->province;
        self->city = chosen->city;
        self->district = chosen->district;
        self->locationCode = chosen->code;
        self->setFieldValue(chosen->province + QLatin1Char(' ') + chosen->city + QLatin1Char(' ') + chosen->district);
    }(this, locationCode.isEmpty() ? QStringLiteral("110000") : locationCode);
}

void SaasCustomerController::setFieldValue(const QString &text)
{
    if (TextEditingController *c = m_fields.value(kRegion)) {
        c->setText(text);
        // Puts the cursor behind the last character, with nothing selected.
        c->setSelection(int(text.size()), int(text.size()));
    }
}

void SaasCustomerController::setEditable()
{
    if (m_binding.isAdmin && loaded())
        m_editor->setEditing(true);
}

QCoro::Task<void> SaasCustomerController::cancel()
{
    // Editing ends first, then the record is read again: the typed changes are replaced by the
    // server's values, not by a copy kept here.
    m_editor->setEditing(false);
    co_await life(readUnderItsWait());
}

QCoro::Task<void> SaasCustomerController::save()
{
    // The check is a callback set by the page; without one, the save goes ahead unchecked. A
    // record that was not loaded is refused first, as m_customer would have no usable id.
    if (!loaded() || (validate && !validate()))
        co_return;
    QStringList fields;
    Row data = Row::object();
    // One key serves both as the lookup in m_fields and as the name in the request. Surrounding
    // blanks are removed, so " ABC " is sent as "ABC".
    auto typed = [&](const char *key) {
        data[key] = toStd(m_fields.value(QString::fromLatin1(key))->text().trimmed());
    };
    for (const char *key : {"name", "mobile", "contact", "tel"})
        typed(key);
    data["province"] = toStd(province);
    data["city"] = toStd(city);
    data["district"] = toStd(district);
    data["location_code"] = toStd(locationCode);
    typed("address");
    typed("remark");
    // Names the values being sent and must stay in step with what was put into data above. The
    // region goes out as four separate values, not as the joined text, and the creation time is
    // not sent.
    for (const char *key : {"name", "mobile", "contact", "tel", "province", "city", "district", "location_code", "address", "remark"})
        fields << QString::fromLatin1(key);
    co_await life(m_editor->save(QStringLiteral("saas_customer.set"), m_customer.id, QStringLiteral("企业头像"), std::move(fields),
                                 std::move(data), [this] { return reload(true); }));
}

// ---------------------------------------------------------------- page

SaasCustomerPage::SaasCustomerPage(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("saasCustomerPage"));
    setTitle(QStringLiteral("企业信息"));
    m_controller = new SaasCustomerController(this);
    m_actions = new TenantRecordView::Actions(this);
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("saasCustomerList"));
    bodyLayout()->addWidget(m_list, 1);
    // Looks m_form up at the time of the call, because rebuild replaces the form. With the failure
    // view on screen it is null, and validation then fails.
    m_controller->validate = [this] { return m_form && m_form->validate(); };
    connect(m_controller, &SaasCustomerController::changed, this, &SaasCustomerPage::rebuild);
    connect(m_controller, &SaasCustomerController::refreshFinished, m_list, &PullRefreshList::finishRefresh);
    TenantRecordView::reloadOnPull(m_list, m_controller->editor(), [c = m_controller] { c->reload(false); });
    // Runs last, as it uses the controller, the actions and the list. Nothing has been read yet,
    // so it draws a form with empty texts and no picture.
    rebuild();
}

void SaasCustomerPage::onReady() { m_controller->onReady(); }

void SaasCustomerPage::tapLogo()
{
    // Replacing the picture takes both editing mode and an administrator.
    TenantRecordView::tapPicture(this, m_controller->editor(), m_controller->editor()->isEditing() && m_controller->binding().isAdmin,
                                 QString::fromLatin1(emptyPicture));
}

void SaasCustomerPage::rebuild()
{
    QList<QToolButton *> buttons;
    // A company that could not be read is not offered for editing: a save would blank it.
    if (m_controller->binding().isAdmin && m_controller->loaded()) {
        // The button actions hold the controller itself, so they need nothing from the page when
        // clicked.
        SaasCustomerController *c = m_controller;
        buttons = TenantRecordView::editActions(c->editor()->isEditing(), [c] { c->cancel(); }, [c] { c->save(); },
                                                [c] { c->setEditable(); }, this);
    }
    m_actions->setButtons(buttons);

    QList<QWidget *> rows;
    m_logo = nullptr;
    if (!m_controller->customer().id.isEmpty()) {
        auto *block = new QWidget();
        block->setObjectName(QStringLiteral("logoBlock"));
        auto *col = new QVBoxLayout(block);
        col->setContentsMargins(0, 16, 0, 8);
        col->setSpacing(4);
        WidgetUtil::PictureBoxOptions options;
        options.onTap = [this] { tapLogo(); };
        PictureBox *picture = WidgetUtil::clipRRectAvatarImageWidget(
            TenantRecordView::pictureSource(m_controller->editor()->picture(), QString::fromLatin1(emptyPicture)), 50, 50,
            options, block);
        picture->setObjectName(QStringLiteral("logoPicture"));
        picture->setCursor(Qt::PointingHandCursor);
        col->addWidget(picture, 0, Qt::AlignHCenter);
        auto *caption = new QLabel(QStringLiteral("展示头像"), block);
        caption->setFont(views::font(12));
        caption->setStyleSheet(QStringLiteral("color: %1").arg(views::secondaryText().name(QColor::HexArgb)));
        col->addWidget(caption, 0, Qt::AlignHCenter);
        m_logo = block;
        rows << block;
    }
    if (!m_controller->loaded() && !m_controller->loadFailure().isEmpty()) {
        auto *failure = new LoadFailureView(m_controller->loadFailure());
        // A retry goes through the list's own refresh, the same way as a pull.
        connect(failure, &LoadFailureView::retryRequested, m_list, &PullRefreshList::beginRefresh);
        // Cleared so that the validate callback does not reach a form that is no longer shown.
        m_form = nullptr;
        m_list->setRows({failure});
        return;
    }
    // A new form is made on each rebuild that gets this far. Typed text survives this because it
    // lives in the controllers, not in the widgets.
    m_form = new FormView();
    m_form->setObjectName(QStringLiteral("saasCustomerForm"));
    m_form->setContentsMargins(20, 0, 20, 16);
    m_form->setFields(m_controller->formFields());
    // The growing fields fit their height to the text; a scroll bar there only hides characters.
    for (FormTextField *f : m_form->textFields())
        if (QPlainTextEdit *edit = f->plainTextEdit())
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows << m_form;
    m_list->setRows(rows);
}
