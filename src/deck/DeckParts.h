#pragma once

// The drawing steps of the deck picture, shared by the renderer's files. Each draws in design
// units through a painter scaled to the output.

#include "deck/DeckGeometry.h"
#include "deck/TapeDeckCanvas.h"

#include <QPainter>

namespace harkwell::deck {

// Body, counter window, panel and controls.
void groundShadow(QPainter &p);
void upperBody(QPainter &p);
void screws(QPainter &p);
void counterWindow(QPainter &p);
void counterDigits(QPainter &p, bool loaded, std::int64_t counter);
void lowerPanel(QPainter &p);
void keyWell(QPainter &p);
void keys(QPainter &p, std::optional<int> pressed, bool playing);
void playLamp(QPainter &p, bool playing);
void knobBodies(QPainter &p, const std::vector<DeckKnob> &knobs);
void knobPointers(QPainter &p, const std::vector<DeckKnob> &knobs);

// Tape transport.
void tapePath(QPainter &p, const ReelState &reels, bool playing, double spin);
void guideRollers(QPainter &p);
void tensionArms(QPainter &p, bool playing, double spin);
void headBlock(QPainter &p);
void looseEnd(QPainter &p, double rightAngle, double spin);
void bareSpindles(QPainter &p);
void reel(QPainter &p, DeckRenderer &cache, bool left, double pack, double angle);
// The winding texture of a pack of radius `pack`: the fine windings inside it and the coarse
// bands ending a unit short of its edge.
std::vector<Ring> windingRings(double pack);

// VU meters: what never moves (bezels, labels, sockets), the lit faces, and the rest.
void meterFrames(QPainter &p);
void meterFace(QPainter &p, double x, double lit);
void meterMoving(QPainter &p, double x, double level);

} // namespace harkwell::deck
