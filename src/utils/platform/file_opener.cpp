/*
 * Routes file opening to an installed opener or, while none is set, to a static desktop one.
 */
#include "utils/platform/file_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopFileOpener : public FileOpener
{
public:
    bool open(const QString &path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

FileOpener *g_opener = nullptr;

} // namespace

FileOpener *FileOpener::instance()
{
    static DesktopFileOpener desktop;
    return g_opener ? g_opener : &desktop;
}

// Only the pointer is kept, so the opener must stay alive while it is installed.
void FileOpener::install(FileOpener *opener) { g_opener = opener; }
