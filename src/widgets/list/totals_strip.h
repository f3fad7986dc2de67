#pragma once
// TotalsStrip: the band of a report's totals above its rows (mixins/report_page_decl.h): equal
// cells, each value (primary colour, 18, medium) over its label, a thin line under the band.
#include "mixins/report_page_decl.h"

#include <QWidget>

class QLabel;

class TotalsStrip : public QWidget
{
    Q_OBJECT
public:
    TotalsStrip(const TotalsStripDecl &decl, const Row &total, QWidget *parent = nullptr);

    QStringList values() const;
    QStringList labels() const;
    QList<QLabel *> valueLabels() const { return m_values; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QLabel *> m_values;
    QList<QLabel *> m_labels;
};
