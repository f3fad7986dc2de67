#pragma once
// The row actions of list rows (on a touch screen they slide out of the row; on the desktop they
// are the row's action buttons and its context menu): the presets by type and how a given label,
// icon or colour replaces them. Two builders share the faces but differ in the "tel" and "email"
// taps: WidgetUtil::commonSlidableAction always dials or mails itself, MySlidableAction (built from
// the server's list configuration) runs the given action when there is one.
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

struct SlidableActionDesc {
    QString type;              // "detail", "tel", "email", "delete", "audit", "finish" or any other word
    QString label;             // empty: the preset's
    QString icon;              // Material icon name; empty: the preset's
    std::optional<QColor> backgroundColor;
    std::optional<QColor> foregroundColor;
    std::function<void()> onPressed;
    QString params;            // the phone number or e-mail address of "tel" and "email"
    bool hideIcon = false;     // MySlidableAction's slidableHideIcon
    bool hideLabel = false;    // MySlidableAction's slidableHideLabel
};

enum class SlidableBuilder { Common, My };

struct ResolvedSlidableAction {
    QString label;
    QString icon;
    QColor background;
    QColor foreground;
    std::function<void()> tap;
    bool showIcon = true;
    bool showLabel = true;
};

// The side effects a preset tap may need, so that the rules stay testable.
struct SlidableActionEnv {
    QColor primary;                                  // background of types without a preset
    QColor defaultForeground = Qt::white;            // commonSlidableAction's text colour for other types
    std::function<void(const QString &url)> openUrl; // "tel:..." and "mailto:..."
    std::function<void(const QString &text)> showError;
};

ResolvedSlidableAction resolveSlidableAction(const SlidableActionDesc &desc, SlidableBuilder builder,
                                             const SlidableActionEnv &env);
