#pragma once
// The theme's focus look and the one rule of what Tab stops on.
//
// Every control that the keyboard reaches shows it: a ring in the theme's primary colour round the
// widget whose focus came from the keyboard or from the program (Tab, Shift+Tab, a shortcut, a page
// putting the cursor where typing goes, a dialog's first control), never from a click, so a mouse
// user sees none. A text field being typed into shows its focus by its own underline and caret and
// gets no ring; a control that draws a focus look of its own says so (`drawsOwnFocusLook`) and
// reads `hasKeyboardFocus` for it.
//
// Tab stops only where a key can act: a shown, enabled, non-empty widget that takes Tab; never a
// scroll area's frame (what it holds takes the Tab); a control no key acts on has no Tab focus.
class QWidget;

namespace FocusLook {

// Once, when the theme is applied; later calls do nothing.
void install();
bool installed();

// Whether `w` has the focus and it came from the keyboard or the program (the look is shown).
bool hasKeyboardFocus(const QWidget *w);

// The control draws its own focus look from hasKeyboardFocus: no ring round it.
void drawsOwnFocusLook(QWidget *w);

// `w` holds the keyboard for what it covers and is no control itself (a wait's mask over the
// whole window, a question's card until one of its buttons is chosen): no ring round it, which
// would only frame the window or the card.
void holdsKeysWithoutLook(QWidget *w);

// Whether Tab (or Shift+Tab) stops on `w`.
bool takesTab(const QWidget *w);

} // namespace FocusLook
