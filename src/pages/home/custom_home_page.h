#pragma once
// "/custom_home": the user's dashboard cards above the user's apps, both narrowed to what the
// user's interface description allows. Every rebuild makes the cards anew, so they load again.
#include "models/app_item.h"
#include "widgets/page.h"

#include <QCoroTask>
#include <optional>

class QScrollArea;
class QLabel;

class CustomHomePage : public Page
{
    Q_OBJECT
public:
    explicit CustomHomePage(QWidget *parent = nullptr);

    // Loads the cards and the apps together; replaces both only when both succeed.
    QCoro::Task<void> reloadData();
    // The same, its awaits through `life` (the page's life, or a wait's that ends at its stop),
    // whose token its requests carry.
    QCoro::Task<void> reloadData(PageLife life);
    // reloadData and a rebuild; a failure is raised with throwError, else shown as a message.
    QCoro::Task<void> reload(bool throwError = false);

    const QList<AppItem> &apps() const { return m_apps; }
    const QList<AppItem> &cards() const { return m_cards; }
    // The card boxes shown now (one per card id, unknown ids included as empty boxes).
    QList<QWidget *> cardBoxes() const { return m_cardBoxes; }
    QLabel *errorLabel() const { return m_error; }

    // `token`: the asking page's, which cuts the read when the page goes.
    static QCoro::Task<QList<AppItem>> getAppItems(std::optional<CancelToken> token = std::nullopt);
    static QCoro::Task<QList<AppItem>> getAppCardItems(std::optional<CancelToken> token = std::nullopt);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QCoro::Task<void> firstLoad();
    QCoro::Task<void> reloadApps();
    QCoro::Task<void> reloadCards();
    // The read again that the error line offers, under its wait: stopped or failed, the line
    // says so, with the way to read again.
    QCoro::Task<void> readAgain();
    QCoro::Task<void> readShown(PageLife life);

    QList<AppItem> m_apps, m_cards;
    bool m_loaded = false;
    bool m_loading = true;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_error = nullptr;
    QList<QWidget *> m_cardBoxes;
    Page::SizeClass m_builtFor = Page::SizeClass::Mobile;
};
