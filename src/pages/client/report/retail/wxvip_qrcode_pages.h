#pragma once
// The member-channel QR pages: a shop's or a shopping guide's binding code for WeChat members.
// The two pages are twins (WxVipQrTwin); the code is the configured jump address with the
// binding kind and the shop's or guide's code.
#include "utils/row.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class QLabel;
class QrCodeView;
class QStackedWidget;
class QToolButton;

struct WxVipQrTwin {
    QString title;          // "店铺二维码"
    QString argKey;         // route argument of the id: "shop_id"
    QString userDefaultKey; // the client user record's default id: "default_customer_id"
    QString readMethod;     // "shop.get"
    bool abbrevFirst;       // the shown name is `abbrev` when set, else `name`
    QString queryPrefix;    // "?type=msbind&shopcode="
    QString barLabel;       // "店铺:"
    QString barEmpty;       // "点击选择店铺"
    QString bodyEmpty;      // "请选择店铺"
    QString pickerRoute;    // "/client_shop_list"

    static WxVipQrTwin shop();
    static WxVipQrTwin salesman();
};

// The page's logic without widgets.
class WxVipQrcodeState : public QObject
{
    Q_OBJECT
public:
    // `pageToken`: the token of the page the state serves, whose going ends the state's waits.
    explicit WxVipQrcodeState(WxVipQrTwin twin, QObject *parent = nullptr, CancelToken pageToken = CancelToken());

    // The state's life (docs/pages.md): its reads carry its token and are awaited through it; it
    // ends as its page goes, or with the state at the latest.
    const PageLife life;

    const WxVipQrTwin &twin() const { return m_twin; }
    // The id from the route argument, else the user's default; true when there is one to load.
    bool takeArguments(const Row &args);
    QCoro::Task<void> reloadData();
    void fillData(const Row &record);
    QCoro::Task<void> select();

    // The QR text of a code under the current jump address (empty without one): the code is
    // percent-encoded, so a blank, "&" or "#" in it cannot change the address's query.
    QString qrTextFor(const QString &code) const;

    enum class Body { Choose, Loading, Failed, NotConfigured, Code };
    Body body() const;
    QString barText() const;
    const QString &id() const { return m_id; }
    const QString &code() const { return m_code; }
    const QString &name() const { return m_name; }
    const QString &qrText() const { return m_qrText; }
    const QString &error() const { return m_error; }

Q_SIGNALS:
    void changed();

private:
    WxVipQrTwin m_twin;
    QString m_id;
    QString m_code;
    QString m_name;
    QString m_qrText;
    QString m_error;
    bool m_loading = false;
};

class WxVipQrcodePage : public Page
{
    Q_OBJECT
public:
    explicit WxVipQrcodePage(WxVipQrTwin twin, QWidget *parent = nullptr);

    WxVipQrcodeState *state() const { return m_state; }
    void onReady() override;

    QToolButton *selectBar() const { return m_bar; }
    QLabel *messageLabel() const { return m_message; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *codeLabel() const { return m_code; }
    QrCodeView *qrView() const { return m_qr; }
    // The shown body: the message or the code column.
    bool showsCode() const;

private:
    void refresh();

    WxVipQrcodeState *m_state;
    QToolButton *m_bar;
    QStackedWidget *m_stack;
    QLabel *m_message;
    QWidget *m_codeBox;
    QLabel *m_name;
    QLabel *m_code;
    QrCodeView *m_qr = nullptr;
    class QVBoxLayout *m_codeLayout;
};

class WxVipShopQrcodePage : public WxVipQrcodePage
{
public:
    explicit WxVipShopQrcodePage(QWidget *parent = nullptr) : WxVipQrcodePage(WxVipQrTwin::shop(), parent) {}
};

class WxVipSalesmanQrcodePage : public WxVipQrcodePage
{
public:
    explicit WxVipSalesmanQrcodePage(QWidget *parent = nullptr) : WxVipQrcodePage(WxVipQrTwin::salesman(), parent) {}
};

// "/wxvip_shop_qrcode" and "/wxvip_salesman_qrcode".
void registerWxVipQrcodePages();
