#pragma once
// Pictures of records: a rounded, framed picture box that loads any image source, the "ERR"
// placeholder, the goods thumbnail, the 40-pixel avatar, the configurable AvatarImage and
// tinted SVG icons.
#include "utils/image/image_util.h"
#include "utils/page_life.h"
#include "widgets/picture_loader.h"
#include "utils/row.h"
#include "widgets/views/auto_size_text.h"

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace views {
// Makes the views' own assets ("assets/logo.png", "assets/icons/person.svg") available.
void ensureViewAssets();
// Opens a route without waiting for its result.
void openRoute(const QString &route, const Row &args = Row::object());
} // namespace views

// Corner radii, clockwise from the top left.
struct CornerRadii {
    double topLeft = 5, topRight = 5, bottomRight = 5, bottomLeft = 5;
    static CornerRadii all(double r) { return {r, r, r, r}; }
    bool operator==(const CornerRadii &) const = default;
};

// A picture in a box of fixed size, scaled down to fit (never up) and centred, clipped to rounded
// corners with a frame; a failed load shows "ERR". Optional view laid over it and a tap action.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    struct Style {
        double width = 50;
        double height = 50;
        double borderWidth = 1;
        std::optional<QColor> borderColor; // absent: the border colour of the theme
        bool borderSolid = true;           // false: no frame
        CornerRadii radii;
        double errorFontSize = 12;
    };
    enum class State { Empty, Loading, Loaded, Failed };

    explicit PictureBox(const Style &style, QWidget *parent = nullptr);

    void setSource(const ImageSource &source);
    void setImage(const QImage &image);
    const ImageSource &source() const { return m_source; }
    const QImage &image() const { return m_image; }
    State state() const { return m_state; }
    // The "ERR" box shown after a failed load (ImageWidgets::errorImage), else nullptr.
    QWidget *errorView() const { return m_error; }

    void setOnTap(std::function<void()> onTap);
    bool tappable() const { return bool(m_onTap); }
    // The long press of the picture; on the desktop its right click (or the menu key). Without
    // one the right click belongs to the view around the picture (a card's own menu).
    void setOnLongPress(std::function<void()> onLongPress) { m_onLongPress = std::move(onLongPress); }
    bool longPressable() const { return bool(m_onLongPress); }
    // A view laid over the picture, placed by `alignment`; `fillWidth` stretches it across.
    void setTopWidget(QWidget *widget, Qt::Alignment alignment = Qt::AlignTop | Qt::AlignLeft, bool fillWidth = false);
    QWidget *topWidget() const { return m_top; }
    // A caption painted on a dark band across the bottom (a thumbnail's goods code), in white,
    // shrinking from 11 to 6 to fit two lines. A tap on the band runs `onTap` and never the
    // picture's tap (nothing without one).
    void setCaption(const QString &text, std::function<void()> onTap);
    QString caption() const { return m_caption; }
    // Where the band stands in the box; empty without a caption.
    QRect captionRect() const;

    // The box takes the width its layout gives it (a card-wide picture) instead of its style's.
    void setFillsWidth();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void loadFinished(bool ok);
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QCoro::Task<void> loadSource(ImageSource source, int generation);
    void placeTop();
    void showError(bool failed);

    Style m_style;
    ImageSource m_source;
    QImage m_image;
    // m_image scaled to the box once (painting then only copies it), and what it was made for.
    QImage m_scaled;
    QString m_scaledFor;
    State m_state = State::Empty;
    int m_generation = 0;
    std::function<void()> m_onTap;
    std::function<void()> m_onLongPress;
    QPointer<QWidget> m_top;
    QWidget *m_error = nullptr;
    Qt::Alignment m_topAlign = Qt::AlignTop | Qt::AlignLeft;
    bool m_topFill = false;
    bool m_fillsWidth = false;
    bool m_hover = false;
    bool m_pressed = false;
    QString m_caption;
    std::function<void()> m_captionTap;
    bool m_captionPressed = false;
    // The caption's fit at the box's width, made once.
    mutable std::optional<AutoSizeText::Fit> m_captionFit;
    // A load of the box ends with the box.
    const OwnLife life{this};
};

// A picture with an optional caption under it (also a view-tree kind).
class AvatarImage : public QWidget
{
    Q_OBJECT
public:
    struct Settings {
        double width = 50;
        double height = 50;
        std::optional<QImage> image;       // absent: loaded from imgUrl
        QString imgUrl;
        QString text;
        double borderWidth = 1;
        std::optional<QColor> borderColor;
        bool borderSolid = true;
        CornerRadii borderRadius;
        Qt::Alignment mainAxisAlignment = Qt::AlignVCenter; // AlignTop, AlignVCenter or AlignBottom
        QWidget *topWidget = nullptr;
        std::function<void()> onTap;
        bool preview = false;               // view trees pass true unless told otherwise
    };
    explicit AvatarImage(Settings settings, QWidget *parent = nullptr);
    const Settings &settings() const { return m_settings; }
    PictureBox *pictureBox() const { return m_box; }
    class QLabel *caption() const { return m_caption; }
    // Whether a tap does anything (onTap, or the preview of imgUrl).
    bool tappable() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tap();
    Settings m_settings;
    PictureBox *m_box = nullptr;
    class QLabel *m_caption = nullptr;
};

// An SVG asset of the application ("assets/icons/…") drawn size x size in one colour.
class SvgIconView : public QWidget
{
    Q_OBJECT
public:
    SvgIconView(const QString &asset, int size, std::optional<QColor> color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(m_size, m_size); }
    const QString &asset() const { return m_asset; }
    std::optional<QColor> color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_asset;
    int m_size;
    std::optional<QColor> m_color;
};

namespace WidgetUtil {

struct PictureBoxOptions {
    std::function<void()> onTap;
    std::function<void()> onLongPress;
    QWidget *topWidget = nullptr;
    Qt::Alignment topAlignment = Qt::AlignTop | Qt::AlignLeft;
    bool topFillWidth = false;
};
// A height x width picture box with a 1-pixel frame in the border colour and corners of radius 5.
PictureBox *clipRRectAvatarImageWidget(const ImageSource &image, double height, double width,
                                       const PictureBoxOptions &options = {}, QWidget *parent = nullptr);

// The 64-pixel goods thumbnail of dashboard bill cards: a tap previews the picture (or opens the
// goods when there is none); the caption band along the bottom opens the goods. In a holder
// that keeps 3 pixels to its right.
QWidget *goodsMiniImageWidget(const QString &imgUrl, const QString &caption, const QString &goodsId,
                              QWidget *parent = nullptr);
// The same thumbnail alone, one widget, for rows of many (the row spaces them).
PictureBox *goodsMiniPicture(const QString &imgUrl, const QString &caption, const QString &goodsId, QWidget *parent = nullptr);

// A 40 x 40 avatar: a server picture (relative addresses on the tenant server), a picture the user
// picked, an asset, else `defaultWidget` or the grey person icon.
QWidget *avatarWidget(const QString &url, QWidget *defaultWidget = nullptr, QWidget *parent = nullptr);

} // namespace WidgetUtil
