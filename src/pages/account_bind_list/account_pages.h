#pragma once
// Gives the account pages their routes: "/login", "/register_email", "/find_password",
// "/account_bind" and "/account_bind_list". Called once by the program (and by tests) before
// routes are opened.
void registerAccountPages();
