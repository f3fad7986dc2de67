#pragma once
// Gives every page that exists its route. The program calls it once before the root window;
// test programs call it before they open routes. Idempotent.
void registerAllPages();
