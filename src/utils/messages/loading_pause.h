#pragma once
// While a LoadingPause lives the loading indicator steps aside, its scopes still open: a dialog
// that asks the user in the middle of a wait (a check before a save) is not covered by the
// wait's mask, which takes every click and key. The newest scope shows again when the last
// pause ends.
class LoadingPause
{
public:
    LoadingPause();
    ~LoadingPause();
    LoadingPause(const LoadingPause &) = delete;
    LoadingPause &operator=(const LoadingPause &) = delete;
};
