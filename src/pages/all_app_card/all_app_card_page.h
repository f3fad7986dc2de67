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
    // The catalogue's cards read under the page's wait saying "正在读取首页卡片…" (a read of the
    // page, cut at its stop wherever the page stands, a tab of the main page too); what was not
    // read is said in place, with the way to read again.
    QCoro::Task<void> readUnderItsWait();
    // The cards read, its awaits through `life` and its request carrying that life's token.
    QCoro::Task<void> reload(PageLife life);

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
    QString m_notRead; // the words of what was not read, with the way to read again
    int m_sizeClass = -1;
    PullRefreshList *m_list;
};
