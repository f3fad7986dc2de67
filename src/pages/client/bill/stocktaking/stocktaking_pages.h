#pragma once
// Routes of the stocktaking area: both counts' editors, lists and filter pages, and the un-audit
// requests (editor, list, filter, bill type picker).
void registerStocktakingPages();
