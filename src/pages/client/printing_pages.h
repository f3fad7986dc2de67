#pragma once
// The routes of the printing pages: the Bluetooth printer page and the print setting pages.
void registerPrintingPages();
