/*
 * Works out how one slide action looks and what a tap on it does. The spec's own values come
 * first, then the preset for its type, then the environment's defaults or nothing. Telephone and
 * e-mail actions get a tap built here; other types use the spec's handler.
 */
#include "utils/slidable_action_spec.h"

namespace {

struct Preset {
    const char *type;
    const char *label;
    const char *icon;
    QRgb background;
    bool onlyMy;
};

// Material teal, green, blue grey and red (shade 500).
constexpr Preset kPresets[] = {
    {"detail", "详情", "library_books", 0xFF009688, false},
    {"tel", "电话", "phone", 0xFF4CAF50, false},
    {"email", "邮件", "email", 0xFF607D8B, false},
    {"delete", "删除", "delete", 0xFFF44336, false},
    {"audit", "审核", "check_circle_outline", 0xFF4CAF50, true},
    {"finish", "完成", "check_circle_outline", 0xFF4CAF50, true},
};

// A preset marked onlyMy is found for the My builder alone; elsewhere "audit" and "finish" count
// as unknown types and get no preset label, icon or colour.
const Preset *presetOf(const QString &type, SlidableBuilder builder)
{
    for (const Preset &p : kPresets) {
        if (type == QLatin1String(p.type) && (!p.onlyMy || builder == SlidableBuilder::My))
            return &p;
    }
    return nullptr;
}

} // namespace

ResolvedSlidableAction resolveSlidableAction(const SlidableActionSpec &spec, SlidableBuilder builder,
                                             const SlidableActionEnv &env)
{
    ResolvedSlidableAction r;
    const Preset *preset = presetOf(spec.type, builder);
    r.label = !spec.label.isEmpty() ? spec.label : preset ? QString::fromUtf8(preset->label) : QString();
    r.icon = !spec.icon.isEmpty() ? spec.icon : preset ? QString::fromLatin1(preset->icon) : QString();
    r.background = spec.backgroundColor ? *spec.backgroundColor
                   : preset             ? QColor::fromRgba(preset->background)
                                        : env.primary;
    // Presets always draw white; only MySlidableAction takes a given text colour for other types.
    if (preset)
        r.foreground = QColor(Qt::white);
    else
        r.foreground = builder == SlidableBuilder::My && spec.foregroundColor ? *spec.foregroundColor : env.defaultForeground;
    // For other builders the two hide flags are not read and the defaults of
    // ResolvedSlidableAction stand.
    if (builder == SlidableBuilder::My) {
        r.showIcon = !spec.hideIcon;
        r.showLabel = !spec.hideLabel;
    }

    const bool tel = spec.type == QLatin1String("tel");
    const bool email = spec.type == QLatin1String("email");
    if (tel || email) {
        const QString missing = tel ? QStringLiteral("没有配置联系电话") : QStringLiteral("没有配置电子邮箱");
        const QString scheme = tel ? QStringLiteral("tel:") : QStringLiteral("mailto:");
        // With the My builder the spec's handler decides alone: params is not read, and without a
        // handler the tap reports the missing contact.
        if (builder == SlidableBuilder::My && spec.onPressed) {
            r.tap = spec.onPressed;
        } else if (builder == SlidableBuilder::My) {
            r.tap = [env, missing] { if (env.showError) env.showError(missing); };
        } else {
            const QString params = spec.params;
            // Everything is captured by value because the tap runs after this function has
            // returned and spec and env may be gone. With type "tel" and params "123" it opens
            // "tel:123"; empty params show the error instead.
            r.tap = [env, missing, scheme, params] {
                if (params.isEmpty()) {
                    if (env.showError)
                        env.showError(missing);
                } else if (env.openUrl) {
                    env.openUrl(scheme + params);
                }
            };
        }
    } else {
        r.tap = spec.onPressed;
    }
    return r;
}
