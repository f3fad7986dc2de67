#pragma once
// TSPL label bytes: the server writes the label program; this only joins its lines in GBK.
#include "utils/row.h"
#include <QByteArray>
#include <QString>

class PrinterTscCommand
{
public:
    static QByteArray encodeTscCommandFromJson(const Row &printData);
    static QByteArray textCmd(const QString &text);
};
