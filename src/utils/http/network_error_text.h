#pragma once
// The reasons of failed network calls as the user reads them, in Chinese: Qt's own error
// strings ("Connection refused", "Host … not found") are English and name Qt's internals.
// Every failure of the HTTP layer and of a network or Bluetooth printer is worded here, once.
#include <QAbstractSocket>
#include <QBluetoothSocket>
#include <QNetworkReply>
#include <QString>

namespace NetworkErrorText {

// The reason of a reply's failure. An error this program does not know (one a later Qt added)
// reads "网络错误" with its number.
QString of(QNetworkReply::NetworkError error);
// The reason of a socket's failure (a network printer), worded alike.
QString of(QAbstractSocket::SocketError error);
// The reason of a Bluetooth socket's failure (a Bluetooth printer), worded alike.
QString of(QBluetoothSocket::SocketError error);

} // namespace NetworkErrorText
