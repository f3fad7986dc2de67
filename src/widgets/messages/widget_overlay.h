#pragma once
// The loading indicator and toasts over the root window: the widget side of Overlay
// (utils/messages/overlay.h). Install it once the root window exists:
//     auto *overlay = new WidgetOverlay(rootWindow);   // owned by rootWindow
//     Overlay::install(overlay);
#include "utils/messages/overlay.h"

#include <QKeySequence>
#include <QObject>
#include <functional>
#include <QPointer>

class QAbstractButton;
class QLabel;
class QTimer;
class QWidget;
class LoadingMask;
class ToastBox;

class WidgetOverlay : public QObject, public Overlay
{
    Q_OBJECT
public:
    static constexpr int toastDurationMs = 2000;
    static constexpr int toastMaxWidth = 560; // about thirty Chinese characters a line

    // `host` is the window to cover; the overlay is its child and uninstalls itself when it goes.
    explicit WidgetOverlay(QWidget *host);
    ~WidgetOverlay() override;

    void showToast(const QString &text) override;
    void hideToast() override;

    // What is shown (for tests and screenshots).
    bool isLoadingVisible() const;
    QString loadingText() const;
    bool isToastVisible() const;
    QString toastText() const;
    QWidget *loadingWidget() const;
    // The way out of the wait shown now (none without one).
    QAbstractButton *loadingCancelButton() const;
    QWidget *toastWidget() const;
    // Where the focus goes when the loading mask hides with it and the widget that had it before
    // has gone meanwhile (the page it was on was replaced while the mask was up): the window puts
    // it on its page. Without it the keyboard stays on the hidden mask and does nothing.
    std::function<void()> onFocusLost;
    // A key the mask lets through to the window's shortcuts while it is up (a wait of reads
    // only: back leaves the page, and what the page awaits ends with it). Unset: none.
    std::function<bool(const QKeySequence &)> passesKey;

protected:
    // The mask, the message layer's alone (Overlay).
    void showCancellableLoading(const QString &text, const QString &cancelText, std::function<void()> onCancel) override;
    void hideLoading() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeToast();
    // Puts the mask under the questions open over the page (above everything else); true when
    // one stays above it.
    bool keepQuestionsAbove();

    QWidget *m_host;
    LoadingMask *m_mask;
    ToastBox *m_toast;
    QTimer *m_toastTimer;
    QPointer<QWidget> m_focusBefore;
    // The sheet the wait shown now is a read of (its own link's), which the mask covers.
    QPointer<QWidget> m_readSheet;
};
