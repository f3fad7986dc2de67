/*
 * Builds a page with a fixed title and one centred text that fills the body; it loads nothing.
 */
#include "pages/no_found_page.h"

#include <QLabel>
#include <QVBoxLayout>

NoFoundPage::NoFoundPage(QWidget *parent) : Page(parent)
{
    setTitle(QStringLiteral("未知页面"));
    auto *label = new QLabel(QStringLiteral("NO FOUND"), this);
    label->setObjectName(QStringLiteral("noFoundText"));
    label->setAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(label, 1);
}
