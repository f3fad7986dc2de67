/*
 * Keeps the process-wide pointer to the installed progress dialog, null until install.
 */
#include "utils/messages/progress_dialog.h"

namespace {
ProgressDialog *g_dialog = nullptr;
}

ProgressDialog *ProgressDialog::instance() { return g_dialog; }

void ProgressDialog::install(ProgressDialog *dialog) { g_dialog = dialog; }
