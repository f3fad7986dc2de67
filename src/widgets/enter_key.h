#pragma once
// Enter on a focused push button, tool button or card presses it, as Space does. Qt leaves
// Enter to the default button of a dialog, so outside one it would do nothing at all. Check
// boxes and radio buttons keep Qt's way: Enter there goes on to the dialog's default button.
// Installed once per process by the root window.
void installEnterActivatesButtons();
