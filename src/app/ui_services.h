#pragma once
class QWidget;

// Installs the widget implementations that page logic reaches through interfaces and the
// view kinds and form types that live in other areas. Called once with the root window.
void installUiServices(QWidget *window);
