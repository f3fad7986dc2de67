#pragma once
// Reading a record page's form as a person does: a field by the label shown above it.
#include "widgets/form/form_util.h"

#include <QLabel>

namespace recordtest {

// The shown text field whose label reads `label`; null when none is shown.
inline FormTextField *fieldLabelled(QWidget *page, const QString &label)
{
    for (FormTextField *f : page->findChildren<FormTextField *>())
        if (f->isVisible() && f->label() && f->label()->text().trimmed() == label)
            return f;
    return nullptr;
}

} // namespace recordtest
