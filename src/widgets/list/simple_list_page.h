#pragma once
// The generic view of the server-configured lists: the ListPage with each row's card drawn from
// its rendered view tree ("_itemWidget_") and the totals from the configured footer tree. The
// trees act through the page's widgetAction map.
//
//   class CompanyListPage : public SimpleListPage {
//   public:
//       CompanyListPage() : SimpleListPage(new CompanyListPageState) {}
//   };
#include "utils/viewtree/view_actions.h"
#include "widgets/list/list_page.h"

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
};
