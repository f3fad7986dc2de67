#pragma once
// ReportListPage: the view of a report declaration (mixins/report_page_decl.h) on the list page view.
// It adds what reports share: the family drop-down in the app bar (a choice replaces the page),
// the totals footer, and fold cards that only fold (no tap opens a record). A fold chosen by hand
// lasts until the next reload, appended page, header choice or display toggle. A change of the
// display mode alone ("display_mode") refolds the cards in place: no card is built again, so
// the change costs what the cards in view cost, at any number of rows. A dashboard card refolds
// by the rule it folds by at construction ("fold" folds).
//
//   class RptPfSalesAnalyseByBrandPage : public ReportListPage {
//   public:
//       RptPfSalesAnalyseByBrandPage() : ReportListPage(brandDecl(), salesAnalyseCard("brand", {})) {}
//   };
#include "mixins/report_page_state.h"
#include "widgets/cards/report_fold_card.h"
#include "widgets/filter/choice_menu.h"
#include "widgets/list/list_page.h"

#include <QHash>
#include <optional>
#include <functional>

class DropdownHeaderWidget;
class QTimer;

// A row's card: its title, badge, start and content, from the page state, the row's index and
// the header filter of the moment the card is built.
using ReportCardFactory = std::function<ReportFoldCardDecl(const ReportPageState &state, int index, const Row &headerFilter)>;
// A row's card of another kind (a dashboard card), made the same way; the page owns it.
using ReportDataCardFactory = std::function<DataCardBase *(const ReportPageState &state, int index, const Row &headerFilter)>;

// The buttons under an unfolded card, spread evenly; each opens its report without waiting.
QWidget *reportDrillRow(const QList<ReportDrill> &drills, const Row &headerFilter, const Row &row);

namespace ReportCards {

// Sales analysis (starts folded unless "unfold"): title code + name; the declaration's drill
// under an unfolded card.
ReportCardFactory salesAnalyse(const QString &codeField, const QString &nameField);
// Sales detail (starts folded unless "unfold"): the name field's value as the title when a name
// field is given, else the title field's; `titleLabel` before the title field's value.
ReportCardFactory salesDetail(const QString &titleField, const QString &nameField, const QString &titleLabel);
// Profit (starts folded only for "fold"): title code + name, an empty badge without ordidx.
ReportCardFactory profit(const QString &codeField, const QString &nameField);
// Receipts (start folded only for "fold"): customer code + name, the reply's pay ways.
ReportCardFactory receiptSum();
ReportCardFactory receiptDetail();

} // namespace ReportCards

class ReportListPage : public ListPage
{
    Q_OBJECT
public:
    ReportListPage(ReportPageDecl decl, ReportCardFactory card, QWidget *parent = nullptr);
    ReportListPage(ReportPageDecl decl, ReportDataCardFactory card, QWidget *parent = nullptr);

    ReportPageState *reportState() const;
    // The row's card while it is built, else nullptr.
    ReportFoldCard *reportCard(int index) const;
    DataCardBase *dataCard(int index) const;
    DropdownHeaderWidget *titleDropdown() const { return m_dropdown; }
    // The footer's texts ("记录数: 3", "实销数:1,234", ...), none without a footer.
    QStringList footerTexts() const;
    // Whether a card that exists still lacks the form a display-mode change would show; the page
    // builds those forms while it is left alone, so that the change only switches forms.
    bool hasIdleWork() const;

protected:
    // A state of the page's own (a subclass of ReportPageState), taken over.
    ReportListPage(ReportPageState *state, ReportCardFactory card, QWidget *parent = nullptr);
    ReportListPage(ReportPageState *state, ReportDataCardFactory card, QWidget *parent = nullptr);

    QWidget *appBarTitle() override;
    QWidget *footerWidget() override;
    QWidget *cardWidget(int index) override;
    // A row's card; a page with a card of its own kind builds it here. `folded`: a fold chosen by
    // hand that the new card keeps.
    virtual DataCardBase *buildCard(int index, const Row &headerFilter, std::optional<bool> folded);

private:
    void clearFoldOverrides(bool rebuildAll);
    void viewChoiceChanged();
    // Every card that exists folds as the header filter now says, in place.
    void refoldCards(const Row &headerFilter);
    // The idle work starts again once the page has been left alone for a moment.
    void scheduleIdleWork();
    void idleTurn();

    ReportCardFactory m_card;
    ReportDataCardFactory m_dataCard;
    QHash<int, bool> m_foldOverrides; // rows folded or unfolded by hand
    // What the cards that exist were built with: a change of the display mode alone refolds them.
    Row m_cardsFilter;
    int m_cardsDisplayMode = -1;
    DropdownHeaderWidget *m_dropdown = nullptr;
    QTimer *m_idle = nullptr;
};
