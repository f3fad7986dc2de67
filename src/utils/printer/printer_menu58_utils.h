#pragma once
// Receipt rows of two to four columns as fixed-pitch text for 58 mm paper. Widths are printer
// columns, that is GBK bytes: a Chinese character takes two, an ASCII character one.
#include "utils/row.h"
#include <QString>
#include <QStringList>

// The paper's fixed widths; one set per paper size.
struct ReceiptColumns {
    int twoLine;          // line of a two-column row
    int threeSplit;       // characters per piece of a three-column first column
    int three[3];         // field widths of a three-column row
    int fourSplit;
    int four[4];
};

class PrinterMenu58Utils
{
public:
    static const ReceiptColumns &columns();
    // The row text of a row's children (a JSON list of texts): 2, 3 or 4 children are laid
    // out; any other count gives the first child as it is. A child that is not text raises.
    static QString printData(const Row &children);
    static QString printTwoData(const QString &t1, const QString &t2);
    static QString printThreeData(const QString &t1, const QString &t2, const QString &t3);
    static QString printFourData(const QString &t1, const QString &t2, const QString &t3, const QString &t4);
    // The byte length of the text's GBK form.
    static int getBytesLength(const QString &text);
    // The text in consecutive pieces of `width` characters, the last shorter; none for "".
    static QStringList getStrList(const QString &text, int width);
    // `count` pieces: piece i holds characters width*i up to width*(i+1), "" beyond the end.
    static QStringList getStrListBase(const QString &text, int width, int count);
    // Pieces of at most `chars` characters that are also at most `maxColumns` wide, so a long
    // Chinese name is continued on the next line instead of pushing the columns off the paper.
    static QStringList getFieldPieces(const QString &text, int chars, int maxColumns);

    // The shared layouts, with the paper's widths.
    static QString printData(const Row &children, const ReceiptColumns &c);
    static QString printTwoData(const QString &t1, const QString &t2, const ReceiptColumns &c);
    static QString printThreeData(const QString &t1, const QString &t2, const QString &t3, const ReceiptColumns &c);
    static QString printFourData(const QString &t1, const QString &t2, const QString &t3, const QString &t4,
                                 const ReceiptColumns &c);
};
