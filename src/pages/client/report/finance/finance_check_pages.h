#pragma once
// The statements: one view over FinanceCheckStateMixin (date bar, party bar, totals bars, bill
// cards with load-more, record-count footer, statement switch, export menu) and the three pages,
// each a declaration of its statement.
#include "mixins/finance_check_state_mixin.h"
#include "widgets/page.h"

#include <QPointer>

class QAbstractButton;
class QLabel;
class QScrollArea;
class CardColumns;
class CardKeys;
class QToolButton;
class QVBoxLayout;
class PopupMenuButtonEx;

class FinanceCheckPage : public Page
{
    Q_OBJECT
public:
    explicit FinanceCheckPage(StatementDecl decl, QWidget *parent = nullptr);

    FinanceCheckStateMixin *state() const { return m_state; }
    void onReady() override;

    // For tests and screenshots.
    QWidget *dateBar() const { return m_dateBar; }
    QList<QAbstractButton *> dateCells() const;
    QAbstractButton *dateMenuButton() const { return m_dateMenu; }
    QList<QAbstractButton *> partyButtons() const { return m_partyButtons; }
    QStringList balanceTexts() const;
    QStringList itemsTexts() const;
    // The cards that exist now, in row order (only those in and near the view are built), and
    // the number of rows placed as cards.
    QList<QWidget *> cards();
    int cardRowCount() const;
    QString footerText() const;
    PopupMenuButtonEx *exportButton() const { return m_export; }
    QScrollArea *listArea() const { return m_scroll; }
    // "loading", "more", "noMore", "failed" or "" (the load-more footer's state).
    QString loadMoreState() const { return m_moreState; }
    // Asks for the next page as pulling up at the end does (or a click on the load-more line).
    void requestMore();

private:
    void rebuildBars();
    void syncCards(bool reset);
    QWidget *card(int index);
    void openKindSheet();
    void openCustomRange();

    FinanceCheckStateMixin *m_state;
    QWidget *m_dateBar = nullptr;
    QAbstractButton *m_dateMenu = nullptr;
    QWidget *m_partyBar = nullptr;
    QList<QAbstractButton *> m_partyButtons;
    QWidget *m_balanceBar = nullptr;
    QList<QLabel *> m_balanceValues;
    QWidget *m_itemsBar = nullptr;
    QList<QLabel *> m_itemsValues;
    QScrollArea *m_scroll = nullptr;
    CardColumns *m_cardColumns = nullptr;
    CardKeys *m_cardKeys = nullptr;
    QLabel *m_more = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_footerLabel = nullptr;
    PopupMenuButtonEx *m_export = nullptr;
    QString m_moreState;
    bool m_loadingMore = false;
    class NextPageTrigger *m_nextPage = nullptr;
};

namespace finance_check {
StatementDecl receivableCheckDecl();
StatementDecl companyReceivableCheckDecl();
StatementDecl payableCheckDecl();
} // namespace finance_check

class ReceivableCheckPage : public FinanceCheckPage
{
    Q_OBJECT
public:
    explicit ReceivableCheckPage(QWidget *parent = nullptr) : FinanceCheckPage(finance_check::receivableCheckDecl(), parent) {}
};

class CompanyReceivableCheckPage : public FinanceCheckPage
{
    Q_OBJECT
public:
    explicit CompanyReceivableCheckPage(QWidget *parent = nullptr)
        : FinanceCheckPage(finance_check::companyReceivableCheckDecl(), parent)
    {
    }
};

class PayableCheckPage : public FinanceCheckPage
{
    Q_OBJECT
public:
    explicit PayableCheckPage(QWidget *parent = nullptr) : FinanceCheckPage(finance_check::payableCheckDecl(), parent) {}
};

// "/client_receivable_check", "/client_company_receivable_check", "/client_payable_check".
void registerFinanceCheckPages();
