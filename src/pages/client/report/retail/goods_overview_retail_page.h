#pragma once
// The goods retail overview: one goods chosen from the goods picker (or given by the route's
// "id"), a card of its figures, and three one-goods tabs (stock, retail overview, retail
// sales). A tab's view is made the first time the tab is shown and kept while the page is open;
// choosing another goods drops the views, which are made again for it when shown.
#include "utils/row.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QPointer>
#include <array>

class QLabel;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

class RptGoodsOverviewRetailPage : public Page
{
    Q_OBJECT
public:
    explicit RptGoodsOverviewRetailPage(QWidget *parent = nullptr);
    void onReady() override;

    // "goods.overview" for the card; every tab view made so far reloads (none is awaited).
    QCoro::Task<void> reloadData();
    // The goods picker; a chosen row replaces the goods.
    QCoro::Task<void> selectGoods();

    const QString &chosenGoodsId() const { return m_goodsId; }
    const Row &goodsRecord() const { return m_record; }
    QTabWidget *tabs() const { return m_tabs; }
    QToolButton *selectButton() const { return m_select; }
    QLabel *placeholder() const { return m_placeholder; }
    // The card's four figure lines: "编号: …", "吊牌价: …", "累计销量: …", "总库存: …".
    QStringList cardTexts() const;
    QString cardName() const;
    // The tab's view while it has been made, else nullptr.
    QWidget *tabView(int index) const { return m_views.at(std::size_t(index)); }

private:
    void rebuild();
    void showTab(int index);
    void dropViews();

    QString m_goodsId;
    Row m_record = Row::object();
    QToolButton *m_select;
    QStackedWidget *m_stack;
    QLabel *m_placeholder;
    QWidget *m_body;
    QWidget *m_card;
    QLabel *m_name;
    std::array<QLabel *, 4> m_lines{};
    QWidget *m_picture = nullptr;
    QTabWidget *m_tabs;
    std::array<QPointer<QWidget>, 3> m_views{};
};

void registerGoodsOverviewRetailPage();
