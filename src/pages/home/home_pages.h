#pragma once
// Registers the home screens' routes.
void registerHomePages();
