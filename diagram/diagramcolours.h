// The fills that every picture of a bit shares, the window's and the SVG's, as 0xRRGGBB. The
// window draws its lines and text in its palette's colours, so that it reads in a dark palette
// too; these fills carry white text on any ground.
#pragma once

#include <cstdint>

// One a segment, SYNC, PROP, PHASE1, PHASE2, chosen to stay apart for the colour-blind.
constexpr std::uint32_t SegmentFill[] = {0x6b6b6b, 0x3b6ea5, 0x3f8f3a, 0xc8661d};

// A round trip longer than the propagation segment.
constexpr std::uint32_t ShortRoundTripFill = 0xd9534f;
