#pragma once
// The rows where a bill and the source bill it was taken from disagree, as the grid of the save's
// difference dialog: number, code, colour, size, the bill's and the source's quantities (titled by
// the link), with the sums of both in the tinted row under them.
#include "utils/row.h"

#include <QWidget>

class DataGridView;
class JsonListDataGridSource;
struct SourceBillLink;

class SourceDifferenceGrid : public QWidget
{
public:
    // `windowWidth`: the width of the window the dialog opens over (a phone-wide one gets a grid of
    // 80 % of it instead of 500).
    SourceDifferenceGrid(const SourceBillLink &link, Rows differences, int windowWidth, QWidget *parent = nullptr);

    DataGridView *grid() const { return m_grid; }
    JsonListDataGridSource *source() const { return m_source; }

private:
    DataGridView *m_grid;
    JsonListDataGridSource *m_source;
};
