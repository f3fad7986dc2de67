#pragma once
// The rows where an outbound bill and the distribution bill it was taken from disagree, as the
// grid of the save's difference dialog: number, code, colour, size, 出货 and 配货, with the sums of
// both under them.
#include "utils/row.h"

#include <QWidget>

class DataGridView;
class JsonListDataGridSource;

class OutboundDifferenceGrid : public QWidget
{
public:
    // `windowWidth`: the width of the window the dialog opens over (a phone-wide one gets a grid of
    // 80 % of it instead of 500).
    OutboundDifferenceGrid(Rows differences, int windowWidth, QWidget *parent = nullptr);

    DataGridView *grid() const { return m_grid; }
    JsonListDataGridSource *source() const { return m_source; }

private:
    DataGridView *m_grid;
    JsonListDataGridSource *m_source;
};
