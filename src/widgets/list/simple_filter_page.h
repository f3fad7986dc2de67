#pragma once
// The generic view of a SimpleFilterPageStateMixin: the app bar in the primary colour with the
// title, the period (a tap opens the date range picker) and the filter button; under it the filter
// text strip (a tap opens the panel, a double tap copies the text); the page's content views in
// one column below 720 pixels, two per row from 720 and three from 1200.
//
//   class RetailOverviewPage : public SimpleFilterPage {
//   public:
//       RetailOverviewPage() : SimpleFilterPage(new RetailOverviewPageState) {}
//       QList<QWidget *> contentWidgets() override { return {salesCard(), stockCard()}; }
//   };
#include "widgets/page.h"

#include <QList>
#include <QPointer>

class SimpleFilterPageStateMixin;
class QLabel;
class QScrollArea;
class QToolButton;

class SimpleFilterPage : public Page
{
    Q_OBJECT
public:
    // Takes the state over.
    explicit SimpleFilterPage(SimpleFilterPageStateMixin *state, QWidget *parent = nullptr);

    SimpleFilterPageStateMixin *state() const { return m_state; }
    void onReady() override;

    // The content views, in order (built again with the page's content).
    virtual QList<QWidget *> contentWidgets() { return {}; }
    // Builds the content anew (pages call it when their data changed).
    void rebuildContent();
    // The width of one content view: (window width - 20) / 3 on a desktop-size window, / 2 on a
    // tablet-size one, 0 (the full width, one column) below.
    double contentCardWidth() const;

    void clickFilterButton();
    void clickDateRange();

    // ---- what is shown (tests and screenshots) ----
    QToolButton *periodButton() const { return m_period; }
    QToolButton *filterButton() const { return m_filterButton; }
    QLabel *filterBarText() const { return m_filterText; }
    QWidget *contentArea() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    SimpleFilterPageStateMixin *m_state;
    QToolButton *m_period = nullptr;
    QToolButton *m_filterButton = nullptr;
    QWidget *m_filterBar = nullptr;
    QLabel *m_filterText = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<QWidget> m_content;
    double m_laidOutWidth = -1;
    bool m_ready = false;
    bool m_busy = false;
};
