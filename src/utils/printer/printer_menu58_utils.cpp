#include "utils/printer/printer_menu58_utils.h"
#include "utils/printer/printer_menu80_utils.h"

#include "utils/printer/gbk_codec.h"
#include "utils/printer/print_data_error.h"

namespace {

// n spaces, at least one.
QString pad(int n) { return QString(std::max(n, 1), QLatin1Char(' ')); }
// n spaces, none for n <= 0.
QString fill(int n) { return QString(std::max(n, 0), QLatin1Char(' ')); }

// Positions of the characters (code points) of a text, so no piece splits a surrogate pair.
QList<qsizetype> charStarts(const QString &text)
{
    QList<qsizetype> starts;
    starts.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            continue;
        starts.push_back(i);
    }
    return starts;
}

QString piece(const QString &text, const QList<qsizetype> &starts, qsizetype from, qsizetype to)
{
    const qsizetype a = starts[from];
    const qsizetype b = to < starts.size() ? starts[to] : text.size();
    return text.mid(a, b - a);
}

int columnsOf(const QString &text) { return int(GbkCodec::byteLength(text)); }

QString childText(const Row &children, std::size_t i)
{
    const Row &c = children[i];
    if (!c.is_string())
        throw PrintDataError(QStringLiteral("打印数据格式错误: children 应为文本列表"));
    return QString::fromStdString(c.get_ref<const std::string &>());
}

QString rowLine(const QString &t1, const QStringList &rest, int split, const int *fields)
{
    const QStringList pieces = PrinterMenu58Utils::getFieldPieces(t1, split, fields[0] - 1);
    const QString first = pieces.isEmpty() ? t1 : pieces.first();
    QString line = first + pad(fields[0] - columnsOf(first));
    for (qsizetype i = 0; i < rest.size(); ++i)
        line += pad(fields[i + 1] - columnsOf(rest[i])) + rest[i];
    line += QLatin1Char('\n');
    for (qsizetype i = 1; i < pieces.size(); ++i)
        line += pieces[i] + QLatin1Char('\n');
    return line;
}

} // namespace

const ReceiptColumns &PrinterMenu58Utils::columns()
{
    static const ReceiptColumns c{34, 12, {18, 6, 8}, 10, {16, 6, 4, 6}};
    return c;
}

const ReceiptColumns &PrinterMenu80Utils::columns()
{
    static const ReceiptColumns c{48, 24, {30, 8, 10}, 18, {24, 8, 7, 9}};
    return c;
}

QString PrinterMenu58Utils::printData(const Row &children) { return printData(children, columns()); }
QString PrinterMenu58Utils::printTwoData(const QString &t1, const QString &t2) { return printTwoData(t1, t2, columns()); }
QString PrinterMenu58Utils::printThreeData(const QString &t1, const QString &t2, const QString &t3)
{
    return printThreeData(t1, t2, t3, columns());
}
QString PrinterMenu58Utils::printFourData(const QString &t1, const QString &t2, const QString &t3, const QString &t4)
{
    return printFourData(t1, t2, t3, t4, columns());
}

QString PrinterMenu58Utils::printData(const Row &children, const ReceiptColumns &c)
{
    if (!children.is_array() || children.empty())
        throw PrintDataError(QStringLiteral("打印数据格式错误: children 应为文本列表"));
    switch (children.size()) {
    case 2:
        return printTwoData(childText(children, 0), childText(children, 1), c);
    case 3:
        return printThreeData(childText(children, 0), childText(children, 1), childText(children, 2), c);
    case 4:
        return printFourData(childText(children, 0), childText(children, 1), childText(children, 2),
                             childText(children, 3), c);
    default:
        return childText(children, 0);
    }
}

QString PrinterMenu58Utils::printTwoData(const QString &t1, const QString &t2, const ReceiptColumns &c)
{
    return t1 + fill(c.twoLine - columnsOf(t1) - columnsOf(t2)) + t2 + QLatin1Char('\n');
}

QString PrinterMenu58Utils::printThreeData(const QString &t1, const QString &t2, const QString &t3,
                                           const ReceiptColumns &c)
{
    return rowLine(t1, {t2, t3}, c.threeSplit, c.three);
}

QString PrinterMenu58Utils::printFourData(const QString &t1, const QString &t2, const QString &t3,
                                          const QString &t4, const ReceiptColumns &c)
{
    return rowLine(t1, {t2, t3, t4}, c.fourSplit, c.four);
}

int PrinterMenu58Utils::getBytesLength(const QString &text) { return columnsOf(text); }

QStringList PrinterMenu58Utils::getStrList(const QString &text, int width)
{
    QStringList out;
    const QList<qsizetype> starts = charStarts(text);
    if (starts.isEmpty() || width < 1)
        return text.isEmpty() ? out : QStringList{text};
    for (qsizetype i = 0; i < starts.size(); i += width)
        out.push_back(piece(text, starts, i, i + width));
    return out;
}

QStringList PrinterMenu58Utils::getStrListBase(const QString &text, int width, int count)
{
    QStringList out;
    const QList<qsizetype> starts = charStarts(text);
    for (int i = 0; i < count; ++i) {
        const qsizetype from = qsizetype(width) * i;
        out.push_back(width < 1 || from >= starts.size() ? QString()
                                                         : piece(text, starts, from, from + width));
    }
    return out;
}

QStringList PrinterMenu58Utils::getFieldPieces(const QString &text, int chars, int maxColumns)
{
    QStringList out;
    const QList<qsizetype> starts = charStarts(text);
    qsizetype from = 0;
    while (from < starts.size()) {
        qsizetype to = from;
        int used = 0;
        while (to < starts.size() && to - from < chars) {
            const QString ch = piece(text, starts, to, to + 1);
            const int w = ch.size() == 1 && ch[0].unicode() < 0x80 ? 1 : columnsOf(ch);
            // Every piece takes at least one character, however wide.
            if (to > from && used + w > maxColumns)
                break;
            used += w;
            ++to;
        }
        out.push_back(piece(text, starts, from, to));
        from = to;
    }
    return out;
}
