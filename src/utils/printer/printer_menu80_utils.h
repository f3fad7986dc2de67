#pragma once
// Receipt rows of two to four columns as fixed-pitch text for 80 mm paper; the layout rules
// are those of PrinterMenu58Utils with the wider paper's widths.
#include "utils/printer/printer_menu58_utils.h"

class PrinterMenu80Utils
{
public:
    static const ReceiptColumns &columns();
    static QString printData(const Row &children) { return PrinterMenu58Utils::printData(children, columns()); }
    static QString printTwoData(const QString &t1, const QString &t2)
    {
        return PrinterMenu58Utils::printTwoData(t1, t2, columns());
    }
    static QString printThreeData(const QString &t1, const QString &t2, const QString &t3)
    {
        return PrinterMenu58Utils::printThreeData(t1, t2, t3, columns());
    }
    static QString printFourData(const QString &t1, const QString &t2, const QString &t3, const QString &t4)
    {
        return PrinterMenu58Utils::printFourData(t1, t2, t3, t4, columns());
    }
    static QStringList getStrList(const QString &text, int width) { return PrinterMenu58Utils::getStrList(text, width); }
};
