#pragma once
// Registers the receipt pages: the editors, the lists and the filter page of the bill pages, and
// the finance module's receipt pages.
void registerReceiptPages();
