#pragma once
// ESC/POS receipt bytes from the account-set server's print data: a pure function of the JSON,
// with no state. A field of the wrong kind raises PrintDataError.
#include "utils/row.h"
#include <QByteArray>
#include <QString>
#include <optional>

class PrinterEscCommand
{
public:
    static QByteArray encodeEscCommandFromJson(const Row &printData);

    // The command builders.
    static QByteArray initializePrinterCmd();
    static QByteArray textCmd(const QString &text, std::optional<int> maxLength = std::nullopt);
    static QByteArray selectPrintingPositionForHRICharactersCmd(int n);
    static QByteArray setBarcodeHeightCmd(int n);
    static QByteArray setBarcodeWidthCmd(int n);
    static QString genCodeB(const QString &data);
    static QByteArray code128Cmd(const QString &text);
    static QByteArray printBarcodeCmd(const QString &data);
    static QByteArray barcodeCmd(int width, int height, const QString &data, int hriPosition);
    static QByteArray selectErrorCorrectionLevelForQRCodeCmd();
    static QByteArray selectSizeOfModuleForQRCodeCmd(int n);
    static QByteArray storeQRCodeDataCmd(const QString &data);
    static QByteArray printQRCodeCmd();
    static QByteArray qrcodeCmd(int moduleSize, const QString &data);
    // GS ! n of a text item: width part (w-1)*16 held to 0..112, height part h-1 held to 0..15.
    static quint8 characterSizeByte(qint64 w, qint64 h);
};
