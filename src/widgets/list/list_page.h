#pragma once
// The generic view of every fixed-layout list page: it renders a ListPageStateMixin.
//
//   app bar      title; "刷新" (the desktop form of pull-to-refresh, also F5), "新增" when the page
//                offers it and the user may add, "确认选择" in the pick modes that need confirming
//   header       search bar (with the filter button), header row (header items, filter button,
//                display toggle), sort bar, custom date bar
//   body         "暂无数据", or the cards (one column below 600 logical pixels, a staggered grid of
//                two, or three from 1200, columns) with their row actions (buttons on hover and a
//                context menu) and the load-more line, or the data grid; while the first rows are
//                read, what is read ("正在查询“收款”…") in the load-more line of the cards that are
//                to come; after a read that brought none (failed, stopped, its start failed), why,
//                with "点击重试（F5）" under it, or, over rows a read kept shown, in a line above them
//   footer       "共" N "条记录", the row-state legend (grid display), the totals
//
// A page is a state class plus, usually, nothing more than
//
//   class BrandListPage : public ListPage {
//   public:
//       BrandListPage() : ListPage(new BrandListPageState) {}
//   };
//
// A page whose cards differ overrides itemBuilder (or the title and subtitle builders).
#include "widgets/page.h"

#include <QPointer>
#include <QVector>

class CardKeys;
class ListPageStateMixin;
struct ListCardBody;
class ListGrid;
class ListCard;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class ChoiceMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class CommonInput;
class CommonInputBar;
class EmptyWidget;

class ListPage : public Page
{
    Q_OBJECT
    Q_PROPERTY(QWidget *restingFocus READ restingFocus)
public:
    // Takes the state over.
    explicit ListPage(ListPageStateMixin *state, QWidget *parent = nullptr);
    ~ListPage() override;

    ListPageStateMixin *state() const { return m_state; }

    void onReady() override;
    void onClose() override;

    // ---- view hooks ----
    // The content of one row's card (the card frame, tap, picked mark and actions are added).
    virtual QWidget *itemBuilder(int index);
    virtual QWidget *itemTitleBuilder(int index);
    virtual QWidget *itemSubTitleBuilder(int index);
    // A card body in two columns (the state's itemCardBody).
    static QWidget *cardBodyWidget(const ListCardBody &body);
    // For cards of a page's own that show the row's picture: its "avatar_url" in a 50 x 50 rounded
    // box (a placeholder without one); a tap previews it.
    QWidget *itemLeadingBuilder(int index);
    // The totals at the footer's end (none: no totals).
    virtual QWidget *extraFooterWidget();
    // What else the footer shows depends on (the footer is built again when it changes).
    virtual QString footerSignature() const { return {}; }
    // Header parts of the page's own, above the search bar and under the header row.
    virtual QWidget *headerTopExtraWidget() { return nullptr; }
    virtual QWidget *headerExtraWidget() { return nullptr; }
    // A view in the app bar in place of the title text (a report family's drop-down); none: the
    // title text. Asked once, when the page opens.
    virtual QWidget *appBarTitle() { return nullptr; }
    // A row's card as it stands, without the tappable list card around it (reports, whose cards
    // only fold); none: the list card around itemBuilder.
    virtual QWidget *cardWidget(int index)
    {
        Q_UNUSED(index);
        return nullptr;
    }
    // The bar under the search bar and the header row (the server-configured lists' filter bar);
    // none by default.
    virtual QWidget *filterBarWidget() { return nullptr; }
    // What else the header bars depend on (they are built again when it changes).
    virtual QString headerSignature() const { return {}; }
    // The filter buttons (search bar, header row) show while this holds; a click runs
    // clickFilterButton. By default: the page has a filter page, which the button opens.
    virtual bool offersFilterButton() const;
    virtual void clickFilterButton();

    // ---- what is shown (tests and screenshots) ----
    enum class Body { Empty, Cards, Grid };
    Body shownBody() const;
    QWidget *searchBar() const { return m_searchBar; }
    QLineEdit *searchEdit() const;
    QWidget *headerRow() const { return m_headerRow; }
    QList<QToolButton *> headerItemButtons() const { return m_headerButtons; }
    QToolButton *toggleButton() const { return m_toggle; }
    QToolButton *filterButton() const { return m_filterButton; }
    QToolButton *searchFilterButton() const { return m_searchFilterButton; }
    QToolButton *searchToggleButton() const { return m_searchToggle; }
    QWidget *filterBar() const { return m_filterBar; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *confirmButton() const { return m_confirmButton; }
    QToolButton *refreshButton() const { return m_refreshButton; }
    QWidget *orderBar() const { return m_orderBar; }
    QList<QWidget *> orderEntries() const { return m_orderEntries; }
    QWidget *dateBar() const { return m_dateBar; }
    QLabel *dateBarLabel() const { return m_dateLabel; }
    ListGrid *grid() const { return m_grid; }
    QScrollArea *cardsArea() const { return m_cardsArea; }
    // Rows placed as cards (every row); the cards that exist as widgets are only those in and
    // near the view.
    int cardCount() const;
    int builtCardCount() const;
    ListCard *card(int index) const;
    // The row's wrapper (the card with its row actions).
    QWidget *cardRow(int index) const;
    int cardColumns() const { return m_columnCount; }
    // Which card column a row's card stands in.
    int cardColumnOf(int index) const;
    EmptyWidget *emptyView() const { return m_empty; }
    // The line above rows a read kept shown that says what it did not read (hidden otherwise).
    QWidget *notReadLine() const { return m_notRead; }
    QWidget *footer() const { return m_footer; }
    QLabel *footerCountLabel() const { return m_countLabel; }
    QList<QLabel *> legendChips() const { return m_legendChips; }
    QStringList footerTotals() const;
    QLabel *loadMoreLabel() const { return m_loadMore; }
    // The header's height: the sum of the parts shown.
    double headerHeight() const;
    // The header item's drop-down menu, while open.
    ChoiceMenu *openMenu() const;
    // The copy sheet of a grid cell (what a long press or right click opens).
    void showCellMenu(int rowIndex, int column);
    // Where the keyboard rests when the page is shown and the widget that had it is gone (the
    // root window reads the property): a picker's search field; else the card (or grid row) the
    // keyboard stood on, or the body while the rows it waits for are coming.
    QWidget *restingFocus() const;
    // The row of the card the keyboard stands on or last stood on (opened, reached by the arrows),
    // found by its record once the rows are built anew; the first row when the record is not
    // among them.
    int keyCardRow() const;

protected:
    // Every row's card is built anew where it is shown (a new choice of what the cards show).
    void rebuildAllCards() { rebuildCards(); }
    // The cards of these rows are built anew (and measured again) when they exist.
    void rebuildCardRows(const QList<int> &rows);
    // A card that grew or shrank by itself takes its new height in the columns.
    void remeasureCardRow(int row);
    // Called once the search bar's row is built (input, filter button, display toggle) to add or
    // reorder buttons, and at every header refresh to show or hide them.
    virtual void extendSearchBar(QHBoxLayout *row) { Q_UNUSED(row); }
    // The "扫一扫" button (icon over tiny text) at `position` in the search bar's row; what it
    // reads is searched for in the mode at `itemIndex` (negative: the mode of the last search).
    QToolButton *addScanButton(QHBoxLayout *row, int position, int itemIndex, const QString &objectName);
    // The number of card columns: by default from the window's width (one below 600, two, three
    // from 1200); a page whose cards are sized by its own body may count from that instead.
    virtual int cardColumnsFor(double bodyWidth, double windowWidth) const;
    virtual void refreshSearchBar() {}
    // The whole footer under the body (none: no footer). By default, while there are rows (or the
    // page shows it without rows), "共" N "条记录", the row-state legend (grid display) and the
    // totals.
    virtual QWidget *footerWidget();
    // The totals part of the footer from (label, value text) pairs: each label in the plain style,
    // its value large in the primary colour; none without pairs.
    QWidget *totalsRow(const QList<QPair<QString, QString>> &items);

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    void refreshAppBar();
    void rebuildHeader();
    QWidget *buildHeaderRow();
    QWidget *buildOrderBar();
    QWidget *buildDateBar();
    void rebuildFooter();
    QWidget *buildFooter();
    void rebuildCards();
    void updateCards(int first, int last);
    QWidget *buildCardRow(int index);
    void placeCards();
    int wantedColumns() const;
    void refreshSelectionMarks();
    void refreshLoadMore();
    void openHeaderItem(int index, QToolButton *button);
    void selectDateRange();
    void submitSearch(const QString &text);
    // The search field shows the search the rows were read with (its text and mode).
    void showSearchOfRows();
    double windowWidth() const;
    // The keyboard from the search field down into the rows (the first card, the grid's first
    // row); up from a column's first card it goes back to the search field (m_cardKeys).
    bool enterRowsFromSearch();
    // The keyboard on a card or a row of the grid.
    bool keyboardOnRows() const;
    // The keyboard on nothing that takes a key: the page, the body's frames, or no widget.
    bool keyboardAdrift() const;
    // The keyboard outside the list, on the screen that shows it as a tab (its tab bar).
    bool keyboardOnHost() const;
    // Rows about to be built anew (a reload, a new filter, rows dropped): when the keyboard is on
    // them, or nowhere, it comes back to its record once they stand.
    void keepKeyboardForRows();
    // The rows stand: the keyboard asked back goes onto the key card (or the grid's row), also
    // from the app bar where a wait that closed (`fromAppBar`) handed it.
    void bringKeyboardToRows(bool fromAppBar = false);
    void reloadByUser();

    ListPageStateMixin *m_state;
    bool m_refreshPending = false;
    bool m_ready = false;
    // A picker rests in its search field.
    QPointer<QWidget> m_searchRest;
    // The keyboard on the cards: one Tab stop, the arrows, the key card by its record.
    CardKeys *m_cardKeys = nullptr;
    // The keyboard goes onto the rows once they stand: the list just opened, or its rows were built
    // anew under the keyboard (back from a record, 刷新, F5, a filter chosen).
    bool m_keysToRows = true;
    QMetaObject::Connection m_focusWatch;

    QToolButton *m_refreshButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_confirmButton = nullptr;
    bool m_addIconForm = false;

    QWidget *m_header = nullptr;
    QVBoxLayout *m_headerLayout = nullptr;
    QWidget *m_searchBar = nullptr;
    CommonInput *m_searchInput = nullptr;
    CommonInputBar *m_searchModes = nullptr;
    QToolButton *m_searchFilterButton = nullptr;
    QToolButton *m_searchToggle = nullptr;
    QWidget *m_headerRow = nullptr;
    QList<QToolButton *> m_headerButtons;
    QToolButton *m_toggle = nullptr;
    QToolButton *m_filterButton = nullptr;
    QWidget *m_orderBar = nullptr;
    QList<QWidget *> m_orderEntries;
    QWidget *m_dateBar = nullptr;
    QLabel *m_dateLabel = nullptr;
    QWidget *m_topExtra = nullptr;
    QWidget *m_extra = nullptr;
    QWidget *m_filterBar = nullptr;
    QString m_headerSignature;
    QPointer<ChoiceMenu> m_menu;

    QStackedWidget *m_stack = nullptr;
    EmptyWidget *m_empty = nullptr;
    QWidget *m_notRead = nullptr;
    QLabel *m_notReadText = nullptr;
    QScrollArea *m_cardsArea = nullptr;
    class CardColumns *m_cardColumns = nullptr;
    int m_columnCount = 1;
    QLabel *m_loadMore = nullptr;
    class NextPageTrigger *m_nextPage = nullptr;
    ListGrid *m_grid = nullptr;
    bool m_gridDirty = true;

    QWidget *m_footer = nullptr;
    QLabel *m_countLabel = nullptr;
    QList<QLabel *> m_legendChips;
    QList<QLabel *> m_totalLabels;
    QString m_footerSignature;
    QString m_selectionSignature;
};
