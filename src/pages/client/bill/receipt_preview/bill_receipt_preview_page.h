#pragma once
// The receipt preview: the bill's receipt as the server lays it out (a view tree from its
// print-data method) on white paper at the configured width, with 保存, 打印 and 分享. On the
// desktop the shares are stand-ins: the card share and the picture share build what WeChat would
// get and answer through WechatUtil; 其他分享 saves the picture and opens its folder; the platform
// orientation requests do nothing (the landscape layout still follows the reply).
#include "mixins/action_gate.h"
#include "mixins/bill_print_actions.h"
#include "widgets/page.h"

#include <QDateTime>
#include <QPointer>

class QToolButton;

class BillReceiptPreviewPage : public Page
{
    Q_OBJECT
public:
    explicit BillReceiptPreviewPage(QWidget *parent = nullptr);
    void onReady() override;

    QCoro::Task<void> loadDataByApiUrl();
    QCoro::Task<void> printBill();
    QCoro::Task<void> saveImage();
    QCoro::Task<void> wechatBillShare();
    QCoro::Task<void> wechatShare();
    QCoro::Task<void> otherShare();

    // imageFileName followed by the local time as yyyyMMddHHmmss, made safe for the disk.
    QString newImageFileName(const QDateTime &now = QDateTime::currentDateTime()) const;
    // The card share parameters in their order, and the mini-program path made of them.
    Row cardShareParams() const;
    QString cardSharePath() const;

    QWidget *captureArea() const { return m_capture; }
    bool landscapeLayout() const { return m_landscape; }
    const Row &previewData() const { return m_dataItem; }
    QToolButton *footerButton(const QString &text) const;

private:
    void rebuild();
    // The print's read of its data, with the print parameters `params`.
    QCoro::Task<BillPrintActions::PrintJob> readJob(Row params, BillPrintActions::Steps steps);
    // The bill as the user knows it, for what a print says once the page went.
    QString billName() const;

    QString m_shareTitle;
    QString m_shareDescription;
    QString m_imageFileName;
    QString m_apiUrl;
    QString m_appId;
    QString m_shareApiUrl;
    Row m_apiParams = Row::object();
    Row m_dataItem = Row::object();
    bool m_landscape = false;
    QWidget *m_capture = nullptr;
    QWidget *m_holder = nullptr;
    ActionGate m_printGate;
};

void registerBillReceiptPreviewPage();
