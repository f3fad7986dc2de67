/*
 * Turns one described row action into the words, icon, colours and tap a row uses. The preset is
 * looked up first by type and builder; then a given value wins over the preset's, and the preset's
 * over an empty text or the environment's colour. The tap is chosen last and holds its own copies,
 * since it may run after the call has returned.
 */
#include "utils/list/slidable_action_desc.h"

namespace {

struct Preset {
    const char *type;
    const char *label;
    const char *icon;
    QRgb background;
    // Such an entry is found only for SlidableBuilder::My; under Common its type counts as one
    // without a preset.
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

// Null means no preset: "audit" under Common passes over its entry, so without a given colour its
// background becomes env.primary.
const Preset *presetOf(const QString &type, SlidableBuilder builder)
{
    for (const Preset &p : kPresets) {
        if (type == QLatin1String(p.type) && (!p.onlyMy || builder == SlidableBuilder::My))
            return &p;
    }
    return nullptr;
}

} // namespace

ResolvedSlidableAction resolveSlidableAction(const SlidableActionDesc &desc, SlidableBuilder builder,
                                             const SlidableActionEnv &env)
{
    ResolvedSlidableAction r;
    const Preset *preset = presetOf(desc.type, builder);
    r.label = !desc.label.isEmpty() ? desc.label : preset ? QString::fromUtf8(preset->label) : QString();
    r.icon = !desc.icon.isEmpty() ? desc.icon : preset ? QString::fromLatin1(preset->icon) : QString();
    r.background = desc.backgroundColor ? *desc.backgroundColor
                   : preset             ? QColor::fromRgba(preset->background)
                                        : env.primary;
    // Presets always draw white; only MySlidableAction takes a given text colour for other types.
    if (preset)
        r.foreground = QColor(Qt::white);
    else
        r.foreground = builder == SlidableBuilder::My && desc.foregroundColor ? *desc.foregroundColor : env.defaultForeground;
    // Common leaves both at true, whatever the hide flags say.
    if (builder == SlidableBuilder::My) {
        r.showIcon = !desc.hideIcon;
        r.showLabel = !desc.hideLabel;
    }

    const bool tel = desc.type == QLatin1String("tel");
    const bool email = desc.type == QLatin1String("email");
    if (tel || email) {
        const QString missing = tel ? QStringLiteral("没有配置联系电话") : QStringLiteral("没有配置电子邮箱");
        const QString scheme = tel ? QStringLiteral("tel:") : QStringLiteral("mailto:");
        if (builder == SlidableBuilder::My && desc.onPressed) {
            r.tap = desc.onPressed;
        } else if (builder == SlidableBuilder::My) {
            r.tap = [env, missing] { if (env.showError) env.showError(missing); };
        } else {
            const QString params = desc.params;
            // "tel" with params "123" opens "tel:123"; empty params show the error instead. A
            // callback missing from env is skipped, because calling an empty std::function throws.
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
        // Stays empty when the description gives no action, so test tap before running it.
        r.tap = desc.onPressed;
    }
    return r;
}
