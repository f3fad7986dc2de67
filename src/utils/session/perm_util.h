#pragma once
// Operating-system permissions that the picture and download features ask for.
#include <QCoroTask>

class PermUtil
{
public:
    // Desktop Linux has no runtime permission for the photo library or for storage: files are
    // guarded by the file system alone, so both are always granted and nothing is shown.
    static QCoro::Task<bool> photosPermission();
    static QCoro::Task<bool> storagePermission();
};
