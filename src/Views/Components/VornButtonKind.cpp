#include "VornButtonKind.h"

#include "VornTheme.h"

namespace {

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity)); }

} // namespace

VornButtonLook VornButtonLook::forKind(VornButtonKind::Kind kind)
{
    switch (kind) {
    case VornButtonKind::Primary:
        return {Qt::black, Qt::transparent, VornTheme::buttonGradient(), Qt::transparent, 0};
    case VornButtonKind::Secondary:
        return {VornTheme::ink(), white(0.05), {}, white(0.14), 1};
    case VornButtonKind::Destructive: {
        QColor fill = VornTheme::danger();
        fill.setAlphaF(0.85f);
        return {Qt::white, fill, {}, Qt::transparent, 1};
    }
    }
    return forKind(VornButtonKind::Primary);
}
