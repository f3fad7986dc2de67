#pragma once
// A modal progress dialog that neither the user nor the back key can close: a spinner, a message
// and "n/100". The app installs a widget one; with none installed the calls do nothing.
#include <QString>

class ProgressDialog
{
public:
    virtual ~ProgressDialog() = default;
    virtual void open(const QString &text) = 0;
    virtual void setPercent(int percent) = 0;
    virtual void close() = 0;

    static ProgressDialog *instance();
    static void install(ProgressDialog *dialog);
};
