#pragma once
// The goods overview (概况): head card with fold, key-figure cards, and the five one-goods tabs,
// each loaded the first time it is shown.
#include "mixins/one_goods_views.h"
#include "widgets/page.h"

class QTabWidget;
class QPushButton;
class QVBoxLayout;

class GoodsOverviewPage : public Page
{
    Q_OBJECT
public:
    explicit GoodsOverviewPage(QWidget *parent = nullptr);
    void onReady() override;

    GoodsOverviewState *state() const { return m_state; }
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *foldButton() const { return m_fold; }
    QList<QPushButton *> cardButtons() const { return m_cardButtons; }
    // The pull-to-refresh (F5): the figures, then every tab shown so far; a failure is shown.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();

    GoodsOverviewState *m_state = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_head = nullptr;
    QPushButton *m_fold = nullptr;
    QList<QPushButton *> m_cardButtons;
    QWidget *m_figures = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_status = nullptr;
    bool m_refreshing = false;
};

void registerGoodsOverviewPage();
