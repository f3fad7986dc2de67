/*
 * Maps Qt's error enums to fixed Chinese texts, the overload being picked by the enum's type. Each
 * switch returns from its cases and has no default label, so a value it does not list drops to the
 * return below it, which adds the enum's number. Nothing but the error kind is read, so neither
 * the file's path nor the system's own message appears in the result.
 */
#include "utils/text/file_error_text.h"

namespace FileErrorText {

QString of(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::NoError:
        // Success gives a null QString, so an empty result means that no error was reported.
        return QString();
    case QFileDevice::ReadError:
        return QStringLiteral("读取文件出错");
    case QFileDevice::WriteError:
        return QStringLiteral("写入文件出错");
    case QFileDevice::FatalError:
        return QStringLiteral("文件出现严重错误");
    case QFileDevice::ResourceError:
        return QStringLiteral("系统资源不足");
    case QFileDevice::OpenError:
        return QStringLiteral("无法打开文件");
    case QFileDevice::AbortError:
        return QStringLiteral("文件操作已中止");
    case QFileDevice::TimeOutError:
        return QStringLiteral("文件操作超时");
    case QFileDevice::UnspecifiedError:
        return QStringLiteral("文件操作失败");
    case QFileDevice::RemoveError:
        return QStringLiteral("无法删除文件");
    case QFileDevice::RenameError:
        return QStringLiteral("无法替换原文件");
    case QFileDevice::PositionError:
        return QStringLiteral("无法定位到文件中的位置");
    case QFileDevice::ResizeError:
        return QStringLiteral("无法改变文件大小");
    case QFileDevice::PermissionsError:
        return QStringLiteral("无法设置文件权限");
    case QFileDevice::CopyError:
        return QStringLiteral("无法复制文件");
    }
    // A kind numbered 99, for example, would read "文件操作失败[99]".
    return QStringLiteral("文件操作失败[%1]").arg(int(error));
}

QString of(QImageReader::ImageReaderError error)
{
    // Unlike the file errors, this enum has no kind for success: a reader that has not failed
    // reports UnknownError and gets a reason too, so ask only after a failed read.
    switch (error) {
    case QImageReader::UnknownError:
        return QStringLiteral("图片无法读取");
    case QImageReader::FileNotFoundError:
        return QStringLiteral("找不到图片文件");
    case QImageReader::DeviceError:
        return QStringLiteral("无法打开图片文件");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("不支持这种图片格式");
    case QImageReader::InvalidDataError:
        return QStringLiteral("图片数据已损坏");
    }
    return QStringLiteral("图片无法读取[%1]").arg(int(error));
}

QString of(QImageWriter::ImageWriterError error)
{
    // Every path gives a non-empty reason here as well, so the text cannot tell whether the write
    // worked.
    switch (error) {
    case QImageWriter::UnknownError:
        return QStringLiteral("图片无法保存");
    case QImageWriter::DeviceError:
        return QStringLiteral("无法写入图片文件");
    case QImageWriter::UnsupportedFormatError:
        return QStringLiteral("不支持保存为这种图片格式");
    case QImageWriter::InvalidImageError:
        return QStringLiteral("图片内容无效");
    }
    return QStringLiteral("图片无法保存[%1]").arg(int(error));
}

} // namespace FileErrorText
