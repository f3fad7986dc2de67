#pragma once
// The home list editors: "/home_app" (首页管理, the home apps) and "/home_app_card" (首页卡片管理,
// the home cards). Both show the home list, which the user orders by dragging, over the catalogue
// entries that are not on it, group by group; a tap moves an entry between the two and the done
// button stores the list in the shown order and tells the home screens. The two differ only in
// the settings below.
#include "pages/all_app/app_catalogue.h"
#include "widgets/page.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>

class PullRefreshList;

struct HomeListSettings {
    QString title;
    AppCatalogue::Kind kind;
    QString setter;     // "home_app.set"
    QString event;      // "home_app_changed"
    bool cards;         // entries drawn as cards whose badge alone answers a tap
};

class HomeListEditor : public QObject
{
    Q_OBJECT
public:
    // The editor of `page`: what it awaits ends with the page.
    HomeListEditor(HomeListSettings settings, Page *page = nullptr);
    const HomeListSettings &settings() const { return m_settings; }

    // The catalogue and the home list taken from it, its awaits through `life` (the page's, or the
    // life of a wait whose stop cuts the read) and its request carrying that life's token.
    QCoro::Task<void> reload(PageLife life);
    const Row &groups() const { return m_groups; }
    // The home list's entries in order.
    Rows homeList() const;
    QStringList homeIds() const;
    // A group's entries that are not on the home list, as (child index, entry).
    QList<std::pair<int, Row>> available(int group) const;

    void remove(int homeIndex);
    void add(int group, int child);
    void move(int from, int to);
    // Posts the ids in order; on success fires the event and closes the page.
    QCoro::Task<bool> save();

Q_SIGNALS:
    void changed();

private:
    HomeListSettings m_settings;
    Row m_groups = Row::array();
    QList<std::pair<int, int>> m_home;
    const OwnLife life;
};

// One entry of an editor: an icon tile or a card, with its badge. A tile is dragged by the mouse.
class HomeEntryTile : public QAbstractButton
{
    Q_OBJECT
public:
    HomeEntryTile(const Row &entry, bool onHome, bool card, int width, int height, QWidget *parent = nullptr);
    QAbstractButton *badge() const { return m_badge; }
    const Row &entry() const { return m_entry; }

Q_SIGNALS:
    // A drag that ended over the parent at `pos` (parent coordinates).
    void dropped(QPoint pos);
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Row m_entry;
    bool m_card;
    QAbstractButton *m_badge;
    QPoint m_pressPos;
    bool m_dragging = false;
};

class HomeListEditorPage : public Page
{
    Q_OBJECT
public:
    HomeListEditorPage(HomeListSettings settings, QWidget *parent = nullptr);
    void onReady() override;

    HomeListEditor *editor() const { return m_editor; }
    QList<HomeEntryTile *> homeTiles() const;
    QList<HomeEntryTile *> groupTiles() const;
    QStringList sectionHeadings() const;
    QToolButton *doneButton() const { return m_done; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    int homeIndexAt(QPoint pos) const;

    HomeListEditor *m_editor;
    PullRefreshList *m_list;
    QToolButton *m_done;
    QPointer<QWidget> m_homeBox;
    QList<QPointer<HomeEntryTile>> m_homeTiles;
    QList<QPointer<HomeEntryTile>> m_groupTiles;
    int m_sizeClass = -1;
};

class HomeAppPage : public HomeListEditorPage
{
    Q_OBJECT
public:
    explicit HomeAppPage(QWidget *parent = nullptr);
};

class HomeAppCardPage : public HomeListEditorPage
{
    Q_OBJECT
public:
    explicit HomeAppCardPage(QWidget *parent = nullptr);
};
