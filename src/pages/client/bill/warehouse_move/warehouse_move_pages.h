#pragma once
// The warehouse transfer pages: the two editors, their lists and filter pages.
void registerWarehouseMovePages();
