#pragma once
// "/account_bind_list" (账套管理): every account set the tenant user is bound to or has asked to
// be bound to, the one in use marked. A tap switches to an account set; each row offers its
// details and, unless it is in use, unbinding; the add button opens the bind form.
#include "utils/row.h"
#include "widgets/page.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

class PullRefreshList;
class QLabel;
class QToolButton;
class SlidableRow;

class AccountBindListController : public QObject
{
    Q_OBJECT
public:
    // The controller of `page`: what it awaits ends with the page.
    explicit AccountBindListController(Page *page);

    const Rows &rows() const { return m_rows; }

    // Posts "account_bind.list" and replaces the rows (none: an empty list). A failure keeps the
    // rows; it is raised with `throwError`, else shown. A reply that an newer reload overtook is
    // dropped.
    QCoro::Task<void> reload(bool throwError = false);
    // The same with its awaits through `life` and its requests carrying that life's token: the read
    // of the page's wait is cut at its stop.
    QCoro::Task<void> reload(bool throwError, PageLife life);
    // The first load, behind the loading indicator; its failure is shown once.
    QCoro::Task<void> onReady();

    // The row's binding is the one of the stored session.
    bool isCurrentAccount(const Row &row) const;
    // Nothing for the row in use; "此账套还未通过审核" for a waiting row; otherwise, confirmed,
    // the switch to its account set.
    QCoro::Task<void> changeAccount(Row row);
    // Confirmed: "account.unbind" behind the loading indicator, then the list reloaded (or, for
    // the row in use, the logout).
    QCoro::Task<void> unbindAccount(Row row);
    // "/account_bind_detail" of the row.
    void showAccount(const Row &row);
    // The bind form; a binding request sent (result true) reloads the list.
    QCoro::Task<void> addAccount();

    // bind_state equals 0 (a waiting binding cannot be switched to).
    static bool isWaiting(const Row &row);

Q_SIGNALS:
    void rowsChanged();
    void refreshFinished(bool success);

private:
    Rows m_rows;
    quint64 m_generation = 0;
    const OwnLife life;
};

// One binding: picture, "code name", the tenant company, validity and the tags; a click switches.
class AccountBindCard : public QAbstractButton
{
    Q_OBJECT
public:
    AccountBindCard(const Row &row, bool current, QWidget *parent = nullptr);
    const Row &row() const { return m_row; }
    bool isCurrent() const { return m_current; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *customerLabel() const { return m_customer; }
    QLabel *expiryLabel() const { return m_expiry; }
    QWidget *avatar() const { return m_avatar; }
    // The tags after the validity, left to right ("管理员", the state).
    QStringList tagTexts() const;
    // The corner banner "使用中" (nullptr on other rows).
    QWidget *banner() const { return m_banner; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Row m_row;
    bool m_current;
    QWidget *m_avatar = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_customer = nullptr;
    QLabel *m_expiry = nullptr;
    QList<QWidget *> m_tags;
    QWidget *m_banner = nullptr;
};

class AccountBindListPage : public Page
{
    Q_OBJECT
public:
    static constexpr const char *helpDocument = "docs/account_bind_list_help.md";

    explicit AccountBindListPage(QWidget *parent = nullptr);

    // Adds the help actions (which depend on the stack) and starts the first load.
    void onReady() override;

    AccountBindListController *controller() const { return m_controller; }
    QToolButton *addButton() const { return m_add; }
    PullRefreshList *list() const { return m_list; }
    QList<SlidableRow *> rowWidgets() const { return m_rowWidgets; }
    AccountBindCard *card(int index) const;

private:
    void rebuild();

    AccountBindListController *m_controller;
    QToolButton *m_add;
    PullRefreshList *m_list;
    QList<SlidableRow *> m_rowWidgets;
    bool m_ready = false;
};
