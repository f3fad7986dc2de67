#pragma once
#include <functional>

class QShortcut;
class QWidget;

// Enter on a focused push button, tool button or card presses it, as Space does. Qt leaves
// Enter to the default button of a dialog, so outside one it would do nothing at all. Check
// boxes and radio buttons keep Qt's way: Enter there goes on to the dialog's default button.
// Installed once per process by the root window.
void installEnterActivatesButtons();

// Ctrl+Enter (either Enter key) anywhere in `scope` confirms what the scope holds, as its confirm
// button does (the entry panel's 确认, the goods picker's 选好了), whichever of its controls has
// the keyboard. The shortcut is named `name`.
QShortcut *addConfirmKey(QWidget *scope, const char *name, std::function<void()> confirm);
