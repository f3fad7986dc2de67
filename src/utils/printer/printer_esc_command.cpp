#include "utils/printer/printer_esc_command.h"

#include "utils/printer/gbk_codec.h"
#include "utils/printer/print_data_error.h"
#include "utils/printer/printer_menu58_utils.h"
#include "utils/printer/printer_menu80_utils.h"

using printdata::paramByte;

namespace {

QByteArray cmd(std::initializer_list<int> bytes)
{
    QByteArray out;
    out.reserve(qsizetype(bytes.size()));
    for (int b : bytes)
        out.append(char(b));
    return out;
}

QString itemText(const Row &v)
{
    return v.is_string() ? QString::fromStdString(v.get_ref<const std::string &>()) : jsonText(v);
}

void encodeItem(QByteArray &out, const Row &item, qint64 paperSize)
{
    if (!item.is_object())
        throw PrintDataError(QStringLiteral("打印数据格式错误: datas 的元素应为对象"));
    const QString type = printdata::itemType(item);
    out.append(cmd({27, 97}));
    out.append(paramByte(printdata::intField(item, "align", 0)));
    out.append(cmd({27, 69, printdata::boolField(item, "bold", false) ? 1 : 0}));

    if (type == QLatin1String("text") || type.isEmpty()) {
        const auto it = item.find("data");
        if (it == item.end() || it->is_null())
            return;
        const QString text = itemText(*it);
        if (text.isEmpty())
            return;
        qint64 w = 0, h = 0;
        if (item.contains("size") && !item["size"].is_null()) {
            w = h = printdata::intField(item, "size", 1);
        } else {
            w = printdata::intField(item, "width", 1);
            h = printdata::intField(item, "height", 1);
        }
        out.append(cmd({29, 33}));
        out.append(char(PrinterEscCommand::characterSizeByte(w, h)));
        out.append(GbkCodec::encode(text));
    } else if (type == QLatin1String("row")) {
        const auto it = item.find("children");
        if (it == item.end() || it->is_null())
            return;
        if (!it->is_array())
            throw PrintDataError(QStringLiteral("打印数据格式错误: children 应为文本列表"));
        if (it->empty())
            return;
        if (paperSize == 80)
            out.append(GbkCodec::encode(PrinterMenu80Utils::printData(*it)));
        else if (paperSize == 58)
            out.append(GbkCodec::encode(PrinterMenu58Utils::printData(*it)));
    } else if (type == QLatin1String("qrcode")) {
        const std::optional<QString> data = printdata::textField(item, "data");
        if (!data)
            return;
        out.append(PrinterEscCommand::qrcodeCmd(int(std::clamp<qint64>(printdata::intField(item, "size", 2), -1, 255)), *data));
    } else if (type == QLatin1String("barcode")) {
        const std::optional<QString> data = printdata::textField(item, "data");
        if (!data)
            return;
        const auto clampInt = [](qint64 n) { return int(std::clamp<qint64>(n, -1, 100000)); };
        out.append(PrinterEscCommand::barcodeCmd(clampInt(printdata::intField(item, "width", 0)),
                                                 clampInt(printdata::intField(item, "height", 0)), *data,
                                                 clampInt(printdata::intField(item, "barcode_char_position", 2))));
    } else if (type == QLatin1String("cmd")) {
        const std::optional<QString> data = printdata::textField(item, "data");
        out.append(char(27));
        if (data)
            out.append(GbkCodec::encode(*data));
    } else if (type == QLatin1String("bts_cmd")) {
        const std::optional<QByteArray> data = printdata::bytesField(item, "data");
        out.append(char(27));
        if (data)
            out.append(*data);
    } else if (type == QLatin1String("feed")) {
        const qint64 n = printdata::intField(item, "size", 1);
        out.append(cmd({27, 100}));
        out.append(paramByte(std::max<qint64>(n, 1)));
    } else if (type == QLatin1String("cut")) {
        out.append(cmd({29, 86, 1}));
    } else if (type == QLatin1String("f2")) {
        out.append(cmd({27, 112, 0, 255, 255}));
    }
}

} // namespace

QByteArray PrinterEscCommand::encodeEscCommandFromJson(const Row &printData)
{
    if (!printData.is_object())
        throw PrintDataError(QStringLiteral("打印数据格式错误: 应为对象"));
    if (printData.contains("base64Datas") && !printData["base64Datas"].is_null()) {
        const std::optional<QString> b64 = printdata::textField(printData, "base64Datas");
        const auto decoded = QByteArray::fromBase64Encoding(b64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw PrintDataError(QStringLiteral("打印数据格式错误: base64Datas 不是有效的base64文本"));
        return *decoded;
    }
    const auto it = printData.find("datas");
    if (it == printData.end() || it->is_null())
        throw PrintDataError(QStringLiteral("打印数据格式错误: 缺少 datas"));
    if (!it->is_array())
        throw PrintDataError(QStringLiteral("打印数据格式错误: datas 应为列表"));
    if (it->empty())
        return {};
    const qint64 paperSize = printdata::intField(printData, "size", 80);
    QByteArray out;
    out.reserve(qsizetype(it->size()) * 64);
    out.append(initializePrinterCmd());
    for (const Row &item : *it)
        encodeItem(out, item, paperSize);
    out.append(initializePrinterCmd());
    return out;
}

QByteArray PrinterEscCommand::initializePrinterCmd() { return cmd({27, 64}); }

QByteArray PrinterEscCommand::textCmd(const QString &text, std::optional<int> maxLength)
{
    if (text.isEmpty() || (maxLength && *maxLength <= 0))
        return {};
    QByteArray bytes = GbkCodec::encode(text);
    if (maxLength && bytes.size() > *maxLength)
        bytes.truncate(*maxLength);
    return bytes;
}

QByteArray PrinterEscCommand::selectPrintingPositionForHRICharactersCmd(int n)
{
    QByteArray out = cmd({29, 72});
    out.append(paramByte(n));
    return out;
}

QByteArray PrinterEscCommand::setBarcodeHeightCmd(int n)
{
    QByteArray out = cmd({29, 104});
    out.append(paramByte(n));
    return out;
}

QByteArray PrinterEscCommand::setBarcodeWidthCmd(int n)
{
    QByteArray out = cmd({29, 119});
    out.append(char(std::clamp(n, 1, 6)));
    return out;
}

QString PrinterEscCommand::genCodeB(const QString &data) { return QStringLiteral("{B") + data; }

QByteArray PrinterEscCommand::code128Cmd(const QString &text)
{
    // GS k 73 takes its length in one byte.
    const qsizetype n = text.size();
    if (n > 255)
        throw PrintDataError(QStringLiteral("条码内容过长: 最多253个字符"));
    QByteArray out = cmd({29, 107, 73});
    out.append(char(n));
    out.append(textCmd(text, int(n)));
    return out;
}

QByteArray PrinterEscCommand::printBarcodeCmd(const QString &data) { return code128Cmd(genCodeB(data)); }

QByteArray PrinterEscCommand::barcodeCmd(int width, int height, const QString &data, int hriPosition)
{
    QByteArray out = selectPrintingPositionForHRICharactersCmd(hriPosition);
    out.append(setBarcodeHeightCmd(height > 0 ? height : 60));
    out.append(setBarcodeWidthCmd(width > 0 ? width : 1));
    out.append(printBarcodeCmd(data));
    return out;
}

QByteArray PrinterEscCommand::selectErrorCorrectionLevelForQRCodeCmd() { return cmd({29, 40, 107, 3, 0, 49, 69, 49}); }

QByteArray PrinterEscCommand::selectSizeOfModuleForQRCodeCmd(int n)
{
    QByteArray out = cmd({29, 40, 107, 3, 0, 49, 67});
    out.append(paramByte(n));
    return out;
}

QByteArray PrinterEscCommand::storeQRCodeDataCmd(const QString &data)
{
    if (data.isEmpty())
        return {};
    const QByteArray utf8 = data.toUtf8();
    const qsizetype len = utf8.size() + 3;
    if (len > 0xFFFF)
        throw PrintDataError(QStringLiteral("二维码内容过长"));
    QByteArray out = cmd({29, 40, 107});
    out.append(char(len & 0xFF));
    out.append(char((len >> 8) & 0xFF));
    out.append(cmd({49, 80, 48}));
    out.append(utf8);
    return out;
}

QByteArray PrinterEscCommand::printQRCodeCmd() { return cmd({29, 40, 107, 3, 0, 49, 81, 48}); }

QByteArray PrinterEscCommand::qrcodeCmd(int moduleSize, const QString &data)
{
    QByteArray out = selectErrorCorrectionLevelForQRCodeCmd();
    out.append(selectSizeOfModuleForQRCodeCmd(moduleSize > 0 ? moduleSize : 2));
    out.append(storeQRCodeDataCmd(data));
    out.append(printQRCodeCmd());
    return out;
}

quint8 PrinterEscCommand::characterSizeByte(qint64 w, qint64 h)
{
    const qint64 widthPart = std::clamp<qint64>((std::clamp<qint64>(w, -1000, 1000) - 1) * 16, 0, 112);
    const qint64 heightPart = std::clamp<qint64>(h - 1, 0, 15);
    return quint8(widthPart | heightPart);
}
