#pragma once
// The bar under a saved party's record (shops, suppliers): the binding QR code at the left and, at
// the right, the jumps to its stock, statement and new bills that the rights allow. Shown only
// while a saved record is viewed; an empty strip otherwise.
#include "utils/row.h"

#include <QList>
#include <QPointer>
#include <QString>

class QFrame;
class QWidget;

namespace RecordJumpBar {

struct Jump {
    QString objectName;
    QString caption;
    QString route;
    Row args;
};

struct QrCode {
    QString title; // "岚曜栖票店铺二维码"
    QString data;
    QString name;
    QString code;
};

// Rebuilds the bar's content in `holder` (the previous content is deleted).
void fill(QFrame *bar, QPointer<QWidget> &holder, bool shown, const QrCode &qr, const QList<Jump> &jumps);

} // namespace RecordJumpBar
