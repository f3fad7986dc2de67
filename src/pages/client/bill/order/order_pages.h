#pragma once
// The order editor, list and filter routes, and the wholesale bill list.
void registerOrderPages();
