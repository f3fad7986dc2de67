/*
 * Turns the parts that billFooterParts computes from a row count and a totals row into small
 * label-and-value widgets. One function hands them out as a flat list with spacers, the other
 * packs that same list into a single row, so both show the same parts in the same order.
 */
#include "widgets/views/bill_footer_view.h"

#include "widgets/views/view_style.h"

#include <QHBoxLayout>
#include <QLabel>

namespace WidgetUtil {

namespace {

QWidget *partView(const BillFooterPart &part)
{
    auto *w = new QWidget();
    w->setObjectName(QStringLiteral("billFooterPart"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *label = new QLabel(part.label, w);
    label->setObjectName(QStringLiteral("footerLabel"));
    auto *value = new QLabel(part.value, w);
    value->setObjectName(QStringLiteral("footerValue"));
    QPalette pal = value->palette();
    pal.setColor(QPalette::WindowText, views::scheme().primary);
    value->setPalette(pal);
    row->addWidget(label);
    row->addWidget(value);
    return w;
}

} // namespace

QList<QWidget *> billFooterChildren(QWidget *context, qint64 rowCount, const Row &totals)
{
    Q_UNUSED(context);
    QList<QWidget *> views;
    const QList<BillFooterPart> parts = billFooterParts(rowCount, totals);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A gap goes before each part but the first: 3 parts give 5 views, and no parts give an
        // empty list.
        if (i > 0) {
            auto *gap = new QWidget();
            gap->setObjectName(QStringLiteral("footerGap"));
            gap->setFixedSize(8, 1);
            views.append(gap);
        }
        views.append(partView(parts.at(i)));
    }
    return views;
}

QWidget *billFooterRow(QWidget *context, qint64 rowCount, const Row &totals, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("billFooterRow"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Adding a view to the layout makes it a child of w, which deletes it with itself.
    for (QWidget *child : billFooterChildren(context, rowCount, totals))
        row->addWidget(child);
    // The stretch takes the spare width, so the parts stay packed at the left.
    row->addStretch(1);
    return w;
}

} // namespace WidgetUtil
