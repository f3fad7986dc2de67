/*
 * Lays out one cell per declared total, value above label, and draws the line below them. The
 * texts are computed once, in the constructor, so other totals need a new strip.
 */
#include "widgets/list/totals_strip.h"

#include "widgets/controls/control_support.h"
#include "widgets/controls/pick_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

TotalsStrip::TotalsStrip(const TotalsStripDecl &decl, const Row &total, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("totalsStrip"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(0);
    const QStringList texts = totalsStripValues(decl, total);
    for (int i = 0; i < decl.cells.size(); ++i) {
        auto *cell = new QWidget(this);
        auto *col = new QVBoxLayout(cell);
        col->setContentsMargins(2, 0, 2, 0);
        col->setSpacing(2);
        // value(i) gives an empty string when there are fewer texts than cells, where at(i) would
        // go out of range.
        auto *value = new QLabel(texts.value(i), cell);
        QFont f = value->font();
        f.setPixelSize(18);
        f.setWeight(QFont::Medium);
        value->setFont(f);
        value->setAlignment(Qt::AlignCenter);
        QPalette pal = value->palette();
        pal.setColor(QPalette::WindowText, ctl::primaryColor());
        value->setPalette(pal);
        auto *label = new QLabel(decl.cells.at(i).label, cell);
        label->setAlignment(Qt::AlignCenter);
        col->addWidget(value);
        col->addWidget(label);
        // The same stretch for each cell shares out the width evenly.
        row->addWidget(cell, 1);
        // Appended together, so values() and labels() match by index. The cells own the labels;
        // the lists only point to them.
        m_values << value;
        m_labels << label;
    }
}

QStringList TotalsStrip::values() const
{
    QStringList out;
    for (const QLabel *l : m_values)
        out << l->text();
    return out;
}

QStringList TotalsStrip::labels() const
{
    QStringList out;
    for (const QLabel *l : m_labels)
        out << l->text();
    return out;
}

void TotalsStrip::paintEvent(QPaintEvent *)
{
    const WidgetUtil::BorderSide side = WidgetUtil::defaultBorderSide();
    QPainter p(this);
    p.setPen(QPen(side.color, side.width));
    // A pen paints half its width to each side, so the line is raised by half: height 60 and width
    // 1 give y 59.5, wholly inside the widget.
    p.drawLine(QPointF(0, height() - side.width / 2), QPointF(width(), height() - side.width / 2));
}
