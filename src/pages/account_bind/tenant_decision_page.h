#pragma once
// The pages on which an administrator decides a request kept by the tenant server (a user's
// binding to the account set, a mini-program user's binding to a customer or supplier): a
// read-only form of the request and a footer whose buttons follow its state. A page declares the
// load method, the fields and the actions of a record; the confirm, post and follow-up of every
// action run here once.
#include "mixins/load_state.h"
#include "utils/row.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QHash>

class FormView;
class PullRefreshList;
class QPushButton;
class TextEditingController;

// One footer button: its text, its question (none: no question), the method posted with
// {appkey, the page's id key: the record id} and `params`, whether the page then closes (else the
// record is loaded again), and the flag of the page's permission map it needs (none: shown to
// whoever sees the page).
struct DecisionAction {
    QString label;
    QString confirmText;
    QString method;
    Row params = Row::object();
    bool back = false;
    QString right = QString();
};

// One read-only field: its key, its label and the text it shows of the record.
struct DecisionField {
    QString key;
    QString label;
    QString text;
};

class TenantDecisionPage : public Page
{
    Q_OBJECT
public:
    explicit TenantDecisionPage(QWidget *parent = nullptr);

    // ---- what a page declares ----
    // The tenant method that loads the record with {id}.
    virtual QString getMethod() const = 0;
    // The key of the record id in the actions' bodies.
    virtual QString idKey() const = 0;
    // The permission app fetched once before the first load (none: no fetch).
    virtual QString permAppId() const { return {}; }
    virtual QList<DecisionField> fields(const Row &record) const = 0;
    virtual QList<DecisionAction> actions(const Row &record) const = 0;
    // True: the list below is told of every change ({type 0, id} after a closing action, else
    // {type 1, id, data: the record loaded again}).
    virtual bool reportsChanges() const { return false; }

    // ---- behaviour ----
    void onReady() override;
    // Loads the record and fills the fields; a missing id fails with "缺少id参数". A failure keeps
    // what is shown; raised with `throwError`, else shown. Until a record has loaded the footer
    // offers nothing and the failure is shown in place with its retry.
    QCoro::Task<void> reload(bool throwError = false);
    // The same with its awaits through `life` and its requests carrying that life's token: the read
    // of the page's wait is cut at its stop.
    QCoro::Task<void> reload(bool throwError, PageLife life);
    // Asks the action's question, posts it behind the loading overlay and closes or reloads.
    QCoro::Task<void> runAction(DecisionAction action);
    // The request read again after a decision of it was done (its answer awaited, or told after a
    // stop): what is shown may be decided already, so nothing is offered until it is read, and a
    // failed read is shown in place ("没有重新读取申请：…") with its retry; raised with `throwError`.
    QCoro::Task<void> readAnew(bool throwError);
    // A decision that removes the request was done: the list hears it, and the page leaves when
    // it is the one on top (`onTop`).
    void leaveDecided(bool onTop);

    // ---- what is shown ----
    const QString &recordId() const { return m_id; }
    // An action is between its question and its follow-up.
    bool isActing() const { return m_busy; }
    const Row &record() const { return m_record; }
    const Row &perms() const { return m_perms; }
    FormView *form() const { return m_form; }
    PullRefreshList *list() const { return m_list; }
    QWidget *footerBar() const { return m_footer; }
    QList<QPushButton *> footerButtons() const;
    bool recordLoaded() const { return m_load.loaded(); }
    // Label and text of every field shown, in order.
    QList<std::pair<QString, QString>> fieldTexts() const;

protected:
    // Builds the form and the footer anew; a page calls it once its declarations can answer.
    void rebuild();

private:
    QString m_id;
    Row m_record = Row::object();
    Row m_perms = Row::object();
    QHash<QString, TextEditingController *> m_controllers;
    PullRefreshList *m_list;
    FormView *m_form = nullptr;
    QWidget *m_footer = nullptr;
    bool m_busy = false;
    LoadState m_load;
    // A decision was done since the request was last read (readAnew): until it is read, a failed
    // read says so.
    bool m_readingAnew = false;
};
