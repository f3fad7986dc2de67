#pragma once
// "/all_app_card" (卡片中心): the first group of the card catalogue drawn live; its edit button
// opens the home cards editor. With {openType: 1} the title is "选择卡片" and there is no action.
#include "utils/row.h"
#include "widgets/page.h"

#include <QCoroTask>

class PullRefreshList;

class AllAppCardPage : public Page
{
    Q_OBJECT
public:
    explicit AllAppCardPage(QWidget *parent = nullptr);
    void onReady() override;
    QCoro::Task<void> reload();

    const Row &groups() const { return m_groups; }
    bool onlyOneGroup() const { return m_groups.size() == 1; }
    bool loaded() const { return m_loaded; }
    // The drawn cards' ids, in order, and the heading ("" when none is shown).
    QStringList cardIds() const;
    QString heading() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    Row m_groups = Row::array();
    bool m_loaded = false;
    int m_sizeClass = -1;
    PullRefreshList *m_list;
};
