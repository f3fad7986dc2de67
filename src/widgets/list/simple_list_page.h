#pragma once
// The generic view of the server-configured lists: the ListPage with each row's card drawn from
// its rendered view tree ("_itemWidget_") and the totals or the whole footer from the configured
// footer trees. The trees act through the page's widgetAction map.
//
//   search bar   the search input, the display toggle (rows loaded), "选择输出项目" (output items
//                offered), "选择过滤条件" (filter items or their method), else a reload arrow
//   filter bar   "其他隐藏条件" (the route's fixed filter) and the filter text; a tap opens the
//                filter panel, a double tap copies the text
//   sort bar     the configured sort entries
//
//   class CompanyListPage : public SimpleListPage {
//   public:
//       CompanyListPage() : SimpleListPage(new CompanyListPageState) {}
//   };
#include "mixins/filter_panel_state.h"
#include "utils/viewtree/view_actions.h"
#include "widgets/list/list_page.h"

#include <QLabel>
#include <QPointer>

class SimpleListPageStateMixin;

class SimpleListPage : public ListPage
{
    Q_OBJECT
public:
    explicit SimpleListPage(SimpleListPageStateMixin *state, QWidget *parent = nullptr);

    SimpleListPageStateMixin *simpleState() const;
    // The action map the cards and footers act through (none by default).
    virtual viewtree::ActionMap widgetAction() { return {}; }

    QWidget *itemBuilder(int index) override;
    QWidget *extraFooterWidget() override;
    QString footerSignature() const override;

    // The filter panel over the page's filter items; "确定" filters and reloads.
    bool offersFilterButton() const override;
    void clickFilterButton() override;
    // The output chooser; "确定" stores the chosen columns in their order and reloads.
    void clickOutputItemsButton();

    // ---- what is shown (tests and screenshots) ----
    QToolButton *outputButton() const { return m_outputButton; }
    QToolButton *reloadButton() const { return m_reloadButton; }
    QLabel *hiddenFilterLink() const { return m_hiddenLink; }
    QLabel *filterBarText() const { return m_filterTextLabel; }

protected:
    void extendSearchBar(QHBoxLayout *row) override;
    void refreshSearchBar() override;
    QWidget *filterBarWidget() override;
    // Widgets at the right end of the filter bar (none by default); a page that has them shows the
    // bar also without a filter text. Built anew with the bar.
    virtual QWidget *filterBarInfoRight() { return nullptr; }
    // A 16-pixel icon button for filterBarInfoRight.
    static QToolButton *filterBarButton(const QString &icon, const QString &tooltip, const QString &name);
    QString headerSignature() const override;
    QWidget *footerWidget() override;

private:
    QToolButton *m_outputButton = nullptr;
    QToolButton *m_reloadButton = nullptr;
    QPointer<QLabel> m_hiddenLink;
    QPointer<QLabel> m_filterTextLabel;
    class TapOrDoubleTap *m_filterTaps = nullptr;
    bool m_panelOpen = false;
};
