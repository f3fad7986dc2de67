#pragma once
// Gives the account centre its routes: the account-set detail, the tenant user, the tenant
// company, the e-mail binding, the home and my tabs, the app and card centres with their home
// editors, the custom list picker, settings and about; the roles with their editor, the users'
// bindings of the account set and the mini-program binding requests. Called once before routes
// are opened.
void registerAccountCentrePages();
