#pragma once
// Opens an address outside the program (the system browser, mail or phone handler). The
// platform's handler is used unless another one is installed (tests record what would open).
#include <QString>
#include <functional>

namespace UrlLauncher {

using Handler = std::function<bool(const QString &url)>;

// Hands the address to the handler; false when it could not be opened.
bool launch(const QString &url);
// True for an absolute http or https address with a host: the only addresses a server may
// make us open unasked (download links).
bool isWebAddress(const QString &url);
// nullptr restores the platform's handler.
void setHandler(Handler handler);

} // namespace UrlLauncher
