// Cost of drawing one glass card: a frame of the sweeping band (every frame
// of every visible card) and a repaint of the still layers with a shadow
// rebuild (on resize and during the 0.35 s glow transition). The card is a typical 358 × 120 point status
// card at 3 pixels per point, the phone's resolution.

#include "LiquidGlassBand.h"
#include "LiquidGlassSurface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr qreal scale = 3;

struct Card {
    Card()
    {
        surface.setSize(QSizeF(358, 120));
        surface.setCornerRadius(20);
        surface.setRimAccent(QColor::fromRgbF(0.9f, 0.91f, 0.93f, 0.14f));
        surface.setShadowColor(QColor::fromRgbF(0, 0, 0, 0.62f));
        surface.setShadowRadius(14);
        band.setSize(surface.size());
        band.setCornerRadius(20);
        image.fill(Qt::transparent);
    }

    template <typename Item>
    void paint(Item& item)
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        item.paint(&painter);
    }

    LiquidGlassSurface surface;
    LiquidGlassBand band;
    QImage image{QSize(358, 120) * scale, QImage::Format_ARGB32_Premultiplied};
};

void BM_BandFrame(benchmark::State& state)
{
    Card card;
    qreal phase = -1;
    for (auto _ : state) {
        phase = phase > 1.3 ? -1 : phase + 0.01;
        card.band.setPhase(phase);
        card.paint(card.band);
    }
}
BENCHMARK(BM_BandFrame)->Unit(benchmark::kMillisecond);

void BM_StillLayers(benchmark::State& state)
{
    Card card;
    card.paint(card.surface); // builds the cached shadow
    for (auto _ : state)
        card.paint(card.surface);
}
BENCHMARK(BM_StillLayers)->Unit(benchmark::kMillisecond);

void BM_ShadowRebuild(benchmark::State& state)
{
    Card card;
    int step = 0;
    for (auto _ : state) {
        card.surface.setShadowRadius(14 + (++step % 5)); // drops the cached shadow
        card.paint(card.surface);
    }
}
BENCHMARK(BM_ShadowRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
