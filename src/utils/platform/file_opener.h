#pragma once
// Opens a local file with the system's default application for its type (an exported statement).
// The app uses the desktop's opener; tests install a recording one.
#include <QString>

class FileOpener
{
public:
    virtual ~FileOpener() = default;
    // False when no application could be started for the file.
    virtual bool open(const QString &path) = 0;

    // The installed opener; the desktop's when none was installed.
    static FileOpener *instance();
    static void install(FileOpener *opener);
};
