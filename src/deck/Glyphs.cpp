#include "deck/Glyphs.h"

#include <QPainterPathStroker>
#include <QPolygonF>

namespace harkwell {

namespace {

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath united(std::initializer_list<QPainterPath> parts)
{
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    for (const QPainterPath &part : parts)
        out.addPath(part);
    return out;
}

QPainterPath rect(double x, double y, double w, double h, double r = 0.04)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath uturn()
{
    // The shaft: from the arrow head along the top, round a half circle on the right, and back
    // along the bottom.
    QPainterPath shaft(QPointF(-0.2, -0.16));
    shaft.lineTo(0.1, -0.16);
    shaft.arcTo(QRectF(-0.1, -0.16, 0.4, 0.4), 90, -180);
    shaft.lineTo(-0.12, 0.24);
    QPainterPathStroker stroker;
    stroker.setWidth(0.11);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return united({stroker.createStroke(shaft), polygon({{-0.4, -0.16}, {-0.17, -0.34}, {-0.17, 0.02}})});
}

QPainterPath lens()
{
    QPainterPath outline;
    outline.addEllipse(QPointF(-0.08, -0.08), 0.25, 0.25);
    outline.moveTo(0.11, 0.11);
    outline.lineTo(0.36, 0.36);
    QPainterPathStroker stroker;
    stroker.setWidth(0.1);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(outline);
}

} // namespace

QPainterPath glyphPath(Glyph glyph)
{
    switch (glyph) {
    case Glyph::trackStart:
        return united({rect(-0.37, -0.3, 0.1, 0.6), polygon({{0.34, -0.3}, {-0.24, 0}, {0.34, 0.3}})});
    case Glyph::rewind:
        return united(
            {polygon({{0.02, -0.28}, {-0.42, 0}, {0.02, 0.28}}), polygon({{0.44, -0.28}, {0, 0}, {0.44, 0.28}})});
    case Glyph::stop:
        return rect(-0.27, -0.27, 0.54, 0.54, 0.07);
    case Glyph::play:
        return polygon({{-0.25, -0.33}, {0.35, 0}, {-0.25, 0.33}});
    case Glyph::backSentence:
        return uturn();
    case Glyph::eject:
        return united({polygon({{-0.36, 0.08}, {0, -0.34}, {0.36, 0.08}}), rect(-0.36, 0.18, 0.72, 0.13)});
    case Glyph::magnifyingGlass:
        return lens();
    }
    return {};
}

QPainterPath glyphPath(std::string_view symbolName)
{
    static constexpr std::pair<std::string_view, Glyph> names[] = {
        {"backward.end.fill", Glyph::trackStart},
        {"backward.fill", Glyph::rewind},
        {"stop.fill", Glyph::stop},
        {"play.fill", Glyph::play},
        {"arrow.uturn.backward", Glyph::backSentence},
        {"eject.fill", Glyph::eject},
        {"magnifyingglass", Glyph::magnifyingGlass},
    };
    for (const auto &[name, glyph] : names) {
        if (name == symbolName)
            return glyphPath(glyph);
    }
    return {};
}

} // namespace harkwell
