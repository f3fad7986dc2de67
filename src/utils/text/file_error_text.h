#pragma once
// The reasons of failed file and picture reads and writes as the user reads them, in Chinese: Qt's
// own error strings ("Permission denied", "Unsupported image format") are English. Worded from the
// error's kind, as the network's failures are (utils/http/network_error_text.h).
#include <QFileDevice>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

namespace FileErrorText {

// The reason of a file's failure (a kind this program does not know reads "文件操作失败" with its
// number).
QString of(QFileDevice::FileError error);
// The reason a picture could not be read.
QString of(QImageReader::ImageReaderError error);
// The reason a picture could not be written.
QString of(QImageWriter::ImageWriterError error);

} // namespace FileErrorText
