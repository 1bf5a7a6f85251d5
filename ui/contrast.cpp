#include "ui/contrast.h"

#include <algorithm>
#include <cmath>

namespace valtrin {

namespace {

double Channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

// The colour at HSL lightness l, the hue and saturation kept.
QColor WithLightness(const QColor& c, double l) {
    const QColor hsl = c.toHsl();
    return QColor::fromHslF(std::max(hsl.hslHueF(), 0.0f), hsl.hslSaturationF(),
                            float(std::clamp(l, 0.0, 1.0)));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) {
    return Luminance(palette.color(QPalette::Base)) < Luminance(palette.color(QPalette::Text));
}

QColor ReadableOn(const QColor& wanted, const QColor& background, double ratio) {
    if (ContrastRatio(wanted, background) >= ratio)
        return wanted;
    // Away from the background's lightness, in small steps, to the first readable shade.
    const bool up = Luminance(background) < 0.18;
    double l = wanted.toHsl().lightnessF();
    for (int i = 0; i < 100; ++i) {
        l += up ? 0.01 : -0.01;
        const QColor c = WithLightness(wanted, l);
        if (ContrastRatio(c, background) >= ratio || l <= 0.0 || l >= 1.0)
            return c;
    }
    return up ? QColor(Qt::white) : QColor(Qt::black);
}

QColor MarkedBase(const QPalette& palette, const QColor& light) {
    const QColor text = palette.color(QPalette::Text);
    if (!IsDarkPalette(palette) && ContrastRatio(light, text) >= kReadableContrast)
        return light;
    // A dark, clearly coloured shade of the same hue, darkened further where the text needs it.
    const QColor hsl = light.toHsl();
    double l = 0.28;
    QColor c = QColor::fromHslF(std::max(hsl.hslHueF(), 0.0f), 0.55f, float(l));
    while (ContrastRatio(c, text) < kReadableContrast && l > 0.0) {
        l -= 0.02;
        c = QColor::fromHslF(std::max(hsl.hslHueF(), 0.0f), 0.55f, float(std::max(l, 0.0)));
    }
    return c;
}

} // namespace valtrin
