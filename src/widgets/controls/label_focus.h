#pragma once
// A click on a field's label puts the cursor in that field, as on any desktop form, instead of
// leaving it wherever it was (a barcode bar that then takes the typing). Qt's buddy alone only
// answers the label's mnemonic key.
class QLabel;
class QWidget;

namespace ctl {

// The label becomes the field's buddy and a left click on it focuses the field while the field is
// shown and enabled. Safe when either goes first.
void focusFieldOnLabelClick(QLabel *label, QWidget *field);

} // namespace ctl
