/*
 * Turns the datas list of a print job into one byte string for a label printer, keeping the order
 * of the list. Plain strings and cmd items are encoded as GBK, while bts_cmd items add their bytes
 * unchanged. Malformed data raises PrintDataError, so a caller gets no partial program.
 */
#include "utils/printer/printer_tsc_command.h"

#include "utils/printer/gbk_codec.h"
#include "utils/printer/print_data_error.h"

QByteArray PrinterTscCommand::textCmd(const QString &text) { return GbkCodec::encode(text); }

QByteArray PrinterTscCommand::encodeTscCommandFromJson(const Row &printData)
{
    if (!printData.is_object())
        throw PrintDataError(QStringLiteral("打印数据格式错误: 应为对象"));
    const auto it = printData.find("datas");
    if (it == printData.end() || it->is_null())
        throw PrintDataError(QStringLiteral("打印数据格式错误: 缺少 datas"));
    if (!it->is_array())
        throw PrintDataError(QStringLiteral("打印数据格式错误: datas 应为列表"));
    QByteArray out;
    for (const Row &element : *it) {
        if (element.is_string()) {
            out.append(textCmd(QString::fromStdString(element.get_ref<const std::string &>())));
            continue;
        }
        if (!element.is_object())
            throw PrintDataError(QStringLiteral("打印数据格式错误: datas 的元素应为文本或对象"));
        // An object of another type, or one without usable data, adds nothing and raises nothing.
        // No line end is put between elements.
        const QString type = printdata::itemType(element);
        if (type == QLatin1String("cmd")) {
            if (const auto data = printdata::textField(element, "data"))
                out.append(textCmd(*data));
        } else if (type == QLatin1String("bts_cmd")) {
            if (const auto data = printdata::bytesField(element, "data"))
                out.append(*data);
        }
    }
    return out;
}
