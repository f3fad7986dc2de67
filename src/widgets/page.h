#pragma once
// The base of every page on the root window's stack: an app bar (back, title, actions) over a
// body. The page reads its route's argument map itself; the root window hands it over before
// the page is first shown.
#include "utils/page_life.h"
#include "utils/row.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;

class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class QToolButton;

class AppBar : public QWidget
{
    Q_OBJECT
public:
    explicit AppBar(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;
    // A view in place of the title text (the bar takes it over); the text stays for title().
    void setTitleWidget(QWidget *widget);
    QWidget *titleWidget() const { return m_titleWidget; }
    void setBackVisible(bool visible);
    bool backVisible() const;
    // A small status tag right after the title (a bill's "已审核"); an empty text removes it.
    void setTag(const QString &text, const QColor &color = QColor());
    QLabel *tag() const { return m_tag; }
    // Action widgets at the right, in the order they are added.
    void addActionWidget(QWidget *widget);
    QToolButton *addTextAction(const QString &text, const QString &objectName = {});
    QHBoxLayout *actionsLayout() const { return m_actions; }

Q_SIGNALS:
    void backClicked();

private:
    QToolButton *m_back;
    QLabel *m_title;
    QLabel *m_tag = nullptr;
    QWidget *m_titleWidget = nullptr;
    QHBoxLayout *m_actions;
};

class Page : public QWidget
{
    Q_OBJECT
public:
    explicit Page(QWidget *parent = nullptr);
    ~Page() override;

    // The page's life (docs/pages.md): every wait of the page's own code goes through it. It ends
    // as the page leaves the stack (the root window ends it, and those of the pages it holds,
    // once the page's onClose ran), or with the page's destruction at the latest.
    const PageLife life{this};
    // Ends the life of `page` and of every page it holds (a tab's page): they go with it. The
    // views' lives end before those of the states they hold, so that no view's catch runs on a
    // page that is leaving.
    static void endLives(Page *page);
    // The tokens of the lives endLives(page) ends, in the order it ends them.
    static QList<QPointer<CancelTokenState>> livesOf(Page *page);
    // A life that ends with this page's (the state the view shows, which it would otherwise end
    // only in its destructor, a turn of the event loop after the page left the stack).
    void holdLife(const PageLife &held) { m_heldLives.push_back(held); }
    // The life of `holder` (a page's controller, an editor) that serves `page`: it ends as the page
    // goes or with the holder. Where `page` is no page, the holder's own.
    static OwnLife lifeFor(const QObject *holder, const QObject *page);

    void setTitle(const QString &title);
    QString title() const;
    AppBar *appBar() const { return m_appBar; }
    // The area below the app bar; pages put their content here.
    QVBoxLayout *bodyLayout() const { return m_body; }

    const QString &routeName() const { return m_routeName; }
    const Row &routeArgs() const { return m_routeArgs; }
    void setRoute(const QString &name, const Row &args);

    // Called once when the page is first on the stack with its arguments set.
    virtual void onReady() {}
    // Called when the page is removed from the stack.
    virtual void onClose() {}
    // Asked before the page is closed by the user (back): false keeps it open.
    virtual QCoro::Task<bool> onWillPop() { co_return true; }
    // False for a page that the back key never pops (the main page); its onWillPop answering
    // true then closes the application.
    virtual bool canPopByBack() const { return true; }
    // Asked before the window closes (the title bar's close, Alt+F4): false keeps it open. A page
    // that back pops asks what back asks (an editor with edits asks before they are lost); a page
    // that back never pops asks nothing of its own (its back question is about leaving) and
    // passes the question to the pages it holds.
    virtual QCoro::Task<bool> onWillClose();
    // What closing this page now would lose, as the sign-in page names it after the server ended
    // the session ("销售出库（新单据）：修改没有保存"); empty when nothing (the default).
    virtual QString unsavedWork() const { return {}; }
    // What a save of this page whose answer was lost made on the server, found while the page
    // still holds the new one, as the sign-in page names it ("店铺零售 LS0003：…"); empty when
    // nothing (the default).
    virtual QString savedWork() const { return {}; }
    // The field a scan lands in when it is typed where no field takes it (the goods grid, a button,
    // a sheet without a field over the page): made ready for it (shown, its text selected so that
    // the scan replaces it), the keyboard left where it is; none where the page takes no scan that
    // begins with `first` (the default).
    virtual QWidget *fieldForScan(QChar first)
    {
        Q_UNUSED(first);
        return nullptr;
    }
    // Why keys sent on to this page from a sheet over it (a scan, what she was typing as the sheet
    // came) are not taken now, in the words that refuse them: the page is under a wait of its own
    // (a save on its road), whose checks judge the page as it stood. Empty: they go where they
    // would go (fieldForScan, the field she was typing in).
    virtual QString keysRefusal() const { return {}; }

    // Closes this page handing `result` to the page that opened it.
    void finish(std::optional<Row> result = std::nullopt);
    // F9 saves, as on every editor: it clicks the 保存 that `saveButton` finds now, nothing while
    // none is shown.
    void bindSaveKey(std::function<QAbstractButton *()> saveButton);

    // The width class of the window: below 720, from 720, from 1200 logical pixels.
    enum class SizeClass { Mobile, Tablet, Desktop };
    static SizeClass sizeClassFor(int width);
    SizeClass sizeClass() const;

Q_SIGNALS:
    void titleChanged(const QString &title);
    void backRequested();

private:
    AppBar *m_appBar;
    QVBoxLayout *m_body;
    std::vector<PageLife> m_heldLives;
    QString m_routeName;
    Row m_routeArgs = Row::object();
};
