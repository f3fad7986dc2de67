#include "pages/account_bind/tenant_decision_page.h"

#include "mixins/detail_change_sink.h"
#include "pages/account_bind_list/pull_refresh_list.h"
#include "utils/http/app_error.h"
#include "utils/http/http_util.h"
#include "utils/messages/dialog_util.h"
#include "utils/messages/exec_future.h"
#include "utils/messages/message_util.h"
#include "utils/messages/navigator.h"
#include "utils/session/app_perm.h"
#include "utils/session/app_util.h"
#include "utils/tasks.h"
#include "utils/text/text_editing_controller.h"
#include "widgets/controls/control_support.h"
#include "widgets/form/form_util.h"
#include "widgets/views/small_views.h"

#include <QHBoxLayout>
#include <QPointer>
#include <memory>
#include <QPushButton>

namespace {

Row idBody(const QString &key, const QString &id)
{
    Row body = Row::object();
    body[toStd(key)] = toStd(id);
    return body;
}

Row actionBody(const QString &idKey, const QString &id, const Row &params)
{
    Row body = Row::object();
    body["appkey"] = "corvane";
    body[toStd(idKey)] = toStd(id);
    if (params.is_object())
        for (auto it = params.begin(); it != params.end(); ++it)
            body[it.key()] = it.value();
    return body;
}

} // namespace

TenantDecisionPage::TenantDecisionPage(QWidget *parent) : Page(parent)
{
    setTitle(QStringLiteral("绑定授权详情"));
    m_list = new PullRefreshList(this);
    m_list->setObjectName(QStringLiteral("decisionList"));
    bodyLayout()->addWidget(m_list, 1);
    connect(m_list, &PullRefreshList::refreshRequested, this, [this] { Tasks::detach(reload(false)); });
}

void TenantDecisionPage::onReady()
{
    m_id = rowText(routeArgs(), "id");
    rebuild();
    auto read = [this](const PageLife &through) { return reload(true, through); };
    // A request never shown says in place what was not read, the stop's words included.
    Util::ExecOptions told;
    told.callbackError = [this](const std::exception_ptr &failure) {
        if (m_load.fail(MessageUtil::errorString(failure)))
            rebuild();
    };
    Tasks::detach(Util::execRead(life, "正在读取申请…", std::move(read), {}, told));
}

QCoro::Task<void> TenantDecisionPage::reload(bool throwError) { co_await life(reload(throwError, life)); }

QCoro::Task<void> TenantDecisionPage::reload(bool throwError, PageLife life)
{
    QPointer<TenantDecisionPage> self(this);
    std::exception_ptr failure;
    try {
        if (m_id.isEmpty())
            throw AppError::text(QStringLiteral("缺少id参数"));
        if (!permAppId().isEmpty() && m_perms.empty()) {
            const Row perms = co_await life(AppUtil::getClientAppUserPerms(permAppId(), life.token()));
            m_perms = perms.is_object() ? perms : Row::object();
        }
        ApiPostArgs args;
        args.data = idBody(QStringLiteral("id"), m_id);
        args.cancelToken = life.token();
        const Row data = co_await life(HttpUtil::apiPost(getMethod(), std::move(args)));
        if (!data.is_object())
            throw AppError::text(HttpUtil::badReplyText());
        m_record = data;
        m_load.succeeded();
        m_readingAnew = false;
        rebuild();
        m_list->finishRefresh(true);
        co_return;
    } catch (...) {
        // A stop of the read's wait ends it here as any failure, the page still standing.
        this->life.rethrowIfGone();
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // After a decision the failure says what was not done: the request is not read again.
    const QString why = MessageUtil::errorString(failure);
    if (m_load.fail(m_readingAnew ? QStringLiteral("没有重新读取申请：%1").arg(why) : why))
        rebuild();
    m_list->finishRefresh(false);
    MessageUtil::raiseOrShow(failure, throwError);
}

QCoro::Task<void> TenantDecisionPage::runAction(DecisionAction action)
{
    // Confirmations and the overlay are modal; this keeps a second click from a test or a
    // keyboard repeat from posting twice all the same.
    if (m_busy)
        co_return;
    // The request decided on, by whom it is (the first name its fields show): "授权通过（林晓岚）",
    // said after the page went too. One decision of a request at a time, until its answer came.
    QString who;
    for (const DecisionField &f : fields(m_record))
        if (f.key.endsWith(QStringLiteral("_name")) && !f.text.trimmed().isEmpty()) {
            who = f.text.trimmed();
            break;
        }
    Util::WriteWait deciding = Util::writeWait(WaitText("正在%1…", action.label), action.label,
                                               who.isEmpty() ? QString() : QStringLiteral("（%1）").arg(who));
    // Keyed by the request (its kind and id), not by the button: while one decision of it is on
    // its way, no other may go (删除申请 while 授权通过 may have been done).
    deciding.keyedBy(PendingWrites::recordKey(getMethod(), m_id));
    if (!Util::mayWrite(deciding))
        co_return;
    // Stopped and answered later while the page stays, the request is read again: its buttons
    // would offer a decision already taken. A decision that removes the request (删除申请), done
    // so, leaves the page as an awaited one does: read again, the request is gone and the page
    // would offer a 重试 that cannot succeed.
    const auto landed = std::make_shared<bool>(false);
    if (action.back)
        deciding.thenOnSuccess([landed] { *landed = true; });
    deciding.thenShowAnew(life, [this, landed] {
        if (*landed)
            leaveDecided(isVisible());
        else
            Tasks::detach(readAnew(false));
    });
    m_busy = true;
    QPointer<TenantDecisionPage> self(this);
    if (!action.confirmText.isEmpty()) {
        const bool ok = co_await life(DialogUtil::showConfirmDialog(action.confirmText));
        if (!ok) {
            m_busy = false;
            co_return;
        }
    }
    // A decision goes on to its answer whatever becomes of the page: the server may have it.
    Util::PostOnLedger send = Util::tenantPost(action.method, actionBody(idKey(), m_id, action.params));
    QCoro::Task<std::optional<Row>> decided = Util::execWrite(std::move(deciding), std::move(send));
    const bool done = (co_await life(std::move(decided))).has_value();
    m_busy = false;
    if (!done)
        co_return;
    if (action.back) {
        leaveDecided(true);
        co_return;
    }
    // The page shows the request as the server holds it now; a failure of that read is its own.
    QCoro::Task<bool> reading = Util::readAfterWrite(readAnew(true), life, WaitText("已%1，正在重新读取申请…", action.label),
                                                     QStringLiteral("已%1，但没有重新读取申请：").arg(action.label));
    if (!(co_await life(std::move(reading))))
        co_return;
    if (reportsChanges())
        DetailChangeSink::notify(routeArgs(), DetailChangeSink::change(1, m_id, m_record));
}

void TenantDecisionPage::leaveDecided(bool onTop)
{
    if (reportsChanges())
        DetailChangeSink::notify(routeArgs(), DetailChangeSink::change(0, m_id, std::nullopt));
    // Under another page, popping would take that one: this one is left where it stands.
    if (Navigator *nav = Navigator::instance(); nav && onTop)
        nav->pop(std::nullopt);
}

QCoro::Task<void> TenantDecisionPage::readAnew(bool throwError)
{
    m_readingAnew = true;
    m_load.reset();
    rebuild();
    try {
        co_await life(reload(true));
    } catch (...) {
        life.rethrowIfGone();
        // Said in place already (see reload).
        if (throwError || PageLife::isCancellation(std::current_exception()))
            throw;
    }
}

void TenantDecisionPage::rebuild()
{
    QList<QWidget *> rows;
    auto *gap = new QWidget();
    gap->setFixedHeight(10);
    rows << gap;
    FormFieldModels models;
    for (const DecisionField &f : fields(m_record)) {
        TextEditingController *&controller = m_controllers[f.key];
        if (!controller)
            controller = new TextEditingController(this);
        controller->setText(f.text);
        controller->setSelection(f.text.size(), f.text.size());
        FormFieldModel m;
        m.controller = controller;
        m.labelText = f.label;
        m.readOnly = true;
        m.maxLines = 1;
        m.minLines = 1;
        models.append(m);
    }
    m_form = new FormView();
    m_form->setObjectName(QStringLiteral("decisionForm"));
    m_form->setContentsMargins(20, 0, 20, 16);
    m_form->setFields(models);
    if (m_load.failed()) {
        // Nothing to decide on: the failure and its retry in place of the empty request.
        auto *failure = new LoadFailureView(m_load.failure());
        connect(failure, &LoadFailureView::retryRequested, m_list, &PullRefreshList::beginRefresh);
        rows << failure;
    }
    rows << m_form;
    m_list->setRows(rows);
    // The list shows every row it is given.
    m_form->setVisible(!m_load.failed());

    if (m_footer) {
        bodyLayout()->removeWidget(m_footer);
        m_footer->deleteLater();
        m_footer = nullptr;
    }
    // Only a request that was read can be decided, and each decision by whoever holds its right.
    QList<DecisionAction> buttons;
    if (m_load.loaded())
        for (const DecisionAction &a : actions(m_record))
            if (a.right.isEmpty() || permHas(m_perms, toStd(a.right)))
                buttons << a;
    if (buttons.isEmpty())
        return;
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("decisionFooter"));
    m_footer->setAttribute(Qt::WA_StyledBackground, true);
    m_footer->setStyleSheet(QStringLiteral("#decisionFooter { border-top: 1px solid %1; }").arg(ctl::css(ctl::borderColor())));
    auto *row = new QHBoxLayout(m_footer);
    row->setContentsMargins(20, 6, 20, 6);
    row->addStretch(1);
    for (const DecisionAction &a : buttons) {
        auto *button = new QPushButton(a.label, m_footer);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 12px; border: none; }").arg(ctl::css(ctl::primaryColor())));
        connect(button, &QPushButton::clicked, this, [this, a] { Tasks::detach(runAction(a)); });
        row->addWidget(button);
    }
    bodyLayout()->addWidget(m_footer);
}

QList<QPushButton *> TenantDecisionPage::footerButtons() const
{
    return m_footer ? m_footer->findChildren<QPushButton *>() : QList<QPushButton *>();
}

QList<std::pair<QString, QString>> TenantDecisionPage::fieldTexts() const
{
    QList<std::pair<QString, QString>> texts;
    for (const DecisionField &f : fields(m_record))
        texts.append({f.label, m_controllers.value(f.key) ? m_controllers.value(f.key)->text() : QString()});
    return texts;
}
