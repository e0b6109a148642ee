#include "deck/Glyphs.h"

#include <QFont>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

namespace harkwell {

namespace {

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath together(Qt::FillRule rule, std::initializer_list<QPainterPath> parts)
{
    QPainterPath out;
    out.setFillRule(rule);
    for (const QPainterPath &part : parts)
        out.addPath(part);
    return out;
}

// Shapes side by side or overlapping, all filled.
QPainterPath united(std::initializer_list<QPainterPath> parts) { return together(Qt::WindingFill, parts); }

// Contours inside one another, filled by the even-odd rule: every second one is a hole. Qt's
// boolean operations would do the same but flatten the curves at a tolerance meant for
// paths in pixels, which turns a glyph one unit high into polygons.
QPainterPath nested(std::initializer_list<QPainterPath> contours) { return together(Qt::OddEvenFill, contours); }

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

QPainterPath centredCircle(double radius)
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), radius, radius);
    return path;
}

// The outline of a phone with its speaker slot; the screen is open.
QPainterPath phone()
{
    return nested({rect(-0.24, -0.44, 0.48, 0.88, 0.1), rect(-0.18, -0.38, 0.36, 0.76, 0.05),
                   rect(-0.08, -0.36, 0.16, 0.05, 0.02)});
}

// A disc with a groove round its hole.
QPainterPath disc()
{
    return nested({centredCircle(0.44), centredCircle(0.2), centredCircle(0.17), centredCircle(0.1)});
}

// A circle running back (anticlockwise on screen) with its head at the top, round the digits.
QPainterPath backFifteen()
{
    const QRectF circle(-0.4, -0.38, 0.8, 0.8);
    QPainterPath arc;
    arc.arcMoveTo(circle, 90);
    arc.arcTo(circle, 90, -300);
    QPainterPathStroker stroker;
    stroker.setWidth(0.07);
    stroker.setCapStyle(Qt::RoundCap);
    QFont font;
    font.setPixelSize(100);
    font.setWeight(QFont::DemiBold);
    QPainterPath digits;
    digits.addText(0, 0, font, QStringLiteral("15"));
    const QRectF box = digits.boundingRect();
    const double scale = 0.3 / box.height();
    QTransform place;
    place.translate(0, 0.02);
    place.scale(scale, scale);
    place.translate(-box.center().x(), -box.center().y());
    return united(
        {stroker.createStroke(arc), polygon({{-0.16, 0.02 - 0.4}, {0.04, -0.5}, {0.04, -0.26}}), place.map(digits)});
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
    case Glyph::pause:
        return united({rect(-0.25, -0.31, 0.17, 0.62), rect(0.08, -0.31, 0.17, 0.62)});
    case Glyph::phone:
        return phone();
    case Glyph::chartBar:
        return united({rect(-0.38, 0.02, 0.2, 0.32), rect(-0.1, -0.16, 0.2, 0.5), rect(0.18, -0.36, 0.2, 0.7)});
    case Glyph::textQuote:
        return united({rect(-0.4, -0.3, 0.08, 0.6), rect(-0.22, -0.29, 0.62, 0.09), rect(-0.22, -0.05, 0.62, 0.09),
                       rect(-0.22, 0.19, 0.42, 0.09)});
    case Glyph::opticalDisc:
        return disc();
    case Glyph::back15:
        return backFifteen();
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
        {"pause.fill", Glyph::pause},
        {"iphone", Glyph::phone},
        {"chart.bar.fill", Glyph::chartBar},
        {"text.quote", Glyph::textQuote},
        {"opticaldisc", Glyph::opticalDisc},
        {"gobackward.15", Glyph::back15},
        {"magnifyingglass", Glyph::magnifyingGlass},
    };
    for (const auto &[name, glyph] : names) {
        if (name == symbolName)
            return glyphPath(glyph);
    }
    return {};
}

} // namespace harkwell
