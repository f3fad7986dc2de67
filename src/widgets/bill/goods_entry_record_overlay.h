#pragma once
// The record overlay of the goods entry panel: a small card at the panel's top right with the
// records the panel's link names (the shipping records of the goods to the bill's customer), read
// once; a tap on a record shows its detail in the card, "返回" the list again. Cells and rows copy
// to the clipboard. Nothing here changes the goods entry.
#include "mixins/action_gate.h"
#include "mixins/goods_entry_panel_args.h"
#include "utils/page_life.h"

#include <QCoroTask>
#include <QWidget>

class DataGridView;
class JsonListDataGridSource;
class QLabel;
class QStackedWidget;
class QToolButton;

class GoodsEntryRecordOverlay : public QWidget
{
    Q_OBJECT
public:
    GoodsEntryRecordOverlay(const GoodsEntryPanelArgs &args, QWidget *parent = nullptr);

    // Shows the list, asking the server first while it has no rows; an empty list is told
    // ("没有" and the label) unless `quiet`, and hides the card. One read at a time: asked again
    // while its read runs (the link tapped twice), it asks nothing more.
    QCoro::Task<void> load(bool quiet);
    QCoro::Task<void> loadDetail(QString billId, QString billType);
    void showList();

    int page() const;
    DataGridView *listGrid() const { return m_list; }
    DataGridView *detailGrid() const { return m_detail; }
    QLabel *listFooter() const { return m_listFooter; }
    QLabel *detailFooter() const { return m_detailFooter; }
    QToolButton *backLink() const { return m_back; }
    const QString &rpttag() const { return m_rpttag; }

    // The columns a reply asks for: the serial column first with showSn, hidden ones left out.
    static Rows replyColumns(const Row &extra);
    // A copied row: each column's text in order ("," between), the serial column the position.
    static QString rowCopyText(const Row &row, const Rows &columns, int rowIndex);

private:
    QCoro::Task<void> readList(bool quiet);
    JsonListDataGridSource *makeSource(const Row &extra, Rows rows, bool detail);
    GoodsEntryPanelArgs m_args;
    ActionGate m_gate;
    QString m_rpttag;
    QStackedWidget *m_pages;
    DataGridView *m_list;
    DataGridView *m_detail;
    QLabel *m_listFooter;
    QLabel *m_detailFooter;
    QToolButton *m_back;
    JsonListDataGridSource *m_listSource = nullptr;
    JsonListDataGridSource *m_detailSource = nullptr;
public:
    // The card's reads end with the card.
    const OwnLife life{this};
};
