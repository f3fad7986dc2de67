#pragma once
// "/account_bind" (绑定账套): the request to bind the tenant user to an account set, named by its
// 8-character code, with the user's staff code in it, the bind token its administrator hands out
// and a reason. The request then waits for the administrator's approval.
#include "utils/form/form_field_model.h"
#include "utils/text/text_editing_controller.h"
#include "widgets/form/form_util.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class QPushButton;
class QScrollArea;

class AccountBindController : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *accountCodeLabel = "账套编号";
    static constexpr const char *userCodeLabel = "员工编号";
    static constexpr const char *bindTokenLabel = "绑定口令";
    static constexpr const char *bindReasonLabel = "申请理由";

    explicit AccountBindController(Page *page);

    // The gap, the four fields, the gap and the "绑定账套" button that runs submit.
    FormFieldModels formFields();
    // The form whose fields formFields describes (validated by submit).
    void setForm(FormView *form) { m_form = form; }

    // Validates and posts "account.bind" behind the loading indicator. On success: with a page
    // below, open dialogs are closed and the form returns true; otherwise the whole stack is
    // replaced by "/account_bind_list".
    QCoro::Task<void> submit();

    TextEditingController accountCode;
    TextEditingController userCode;
    TextEditingController bindToken;
    TextEditingController bindReason;
    FocusNode userCodeFocus;

private:
    QPointer<Page> m_page;
    QPointer<FormView> m_form;
    bool m_busy = false;
    // The form is its page's: what it awaits ends with the page, or with the controller.
    const OwnLife life;
};

class AccountBindPage : public Page
{
    Q_OBJECT
public:
    static constexpr const char *helpDocument = "docs/account_bind_help.html";

    explicit AccountBindPage(QWidget *parent = nullptr);

    // The app-bar actions: they depend on whether a page lies below.
    void onReady() override;

    AccountBindController *controller() const { return m_controller; }
    FormView *form() const { return m_form; }
    QPushButton *bindButton() const { return m_button; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    AccountBindController *m_controller;
    FormView *m_form;
    QPushButton *m_button = nullptr;
    QScrollArea *m_scroll;
    bool m_ready = false;
};
