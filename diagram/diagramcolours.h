// The fills that every picture of a bit shares, the window's and the SVG's, as 0xRRGGBB. The
// window draws its lines and text in its palette's colours, so that it reads in a dark palette
// too; these fills carry white text on any ground.
#pragma once

#include <cstdint>

// One a segment, SYNC, PROP, PHASE1, PHASE2, chosen to stay apart for the colour-blind.
constexpr std::uint32_t SegmentFill[] = {0x6b6b6b, 0x3b6ea5, 0x3f8f3a, 0xc8661d};

// One TSEG1 of a controller that does not split it into PROP and PHASE1.
constexpr std::uint32_t Tseg1Fill = 0x5b5596;

// The fill of a segment by the mark the text diagram gives it: S, P, 1, 2 or T.
constexpr std::uint32_t SegmentFillOf(char mark) {
    switch (mark) {
    case 'P':
        return SegmentFill[1];
    case '1':
        return SegmentFill[2];
    case '2':
        return SegmentFill[3];
    case 'T':
        return Tseg1Fill;
    default:
        return SegmentFill[0];
    }
}

// The lines of a trade picture, one a curve: the segments' fills first, then more that stay apart
// for the colour-blind (after Okabe and Ito, and Tol).
constexpr std::uint32_t CurveInk[] = {0x3b6ea5, 0x3f8f3a, 0xc8661d, 0x6b6b6b, 0xcc79a7, 0x56b4e9, 0x882255, 0x5b5596};

// A round trip longer than the propagation segment.
constexpr std::uint32_t ShortRoundTripFill = 0xd9534f;
