#pragma once
// The grid of the stock check dialog: the rows whose quantity is beyond their stock, with their
// code, colour, size, quantity and stock, and a summary of both. Before saving, a tap on a code
// opens that goods' entry panel (the rows are taken again from the bill when it closes) and
// 删除 sets the row's quantity to 0 in the bill and drops it from the grid.
#include <QPointer>
#include <QWidget>

class BillCommonMixinEx;
class DataGridView;
class JsonListDataGridSource;

class BillStockGridView : public QWidget
{
    Q_OBJECT
public:
    BillStockGridView(BillCommonMixinEx *page, QString stockTitle, bool forAudit, QWidget *parent = nullptr);

    DataGridView *grid() const { return m_grid; }
    JsonListDataGridSource *source() const { return m_source; }
    // The over-stock rows taken from the bill again.
    void refreshRows();

private:
    void tapCode(int rowIndex);
    void deleteRow(int rowIndex);

    QPointer<BillCommonMixinEx> m_page;
    bool m_forAudit;
    DataGridView *m_grid;
    JsonListDataGridSource *m_source;
};
