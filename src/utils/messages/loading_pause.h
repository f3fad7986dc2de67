#pragma once
// A question asked in the middle of a wait, for as long as it lives: the waits open when it began
// step aside, their scopes still open, so a dialog that asks the user (a check before a save) is
// not covered by the wait's mask, which takes every click and key. A wait that starts later shows
// as usual (the window keeps the dialog above it, or covers the dialog whose own OK it is). The
// newest scope shows again when the pause ends. It is a question of the record of open questions
// and waits (open_record.h).
#include <QtGlobal>

class LoadingPause
{
public:
    LoadingPause();
    ~LoadingPause();
    LoadingPause(const LoadingPause &) = delete;
    LoadingPause &operator=(const LoadingPause &) = delete;

private:
    quint64 m_id;
};
