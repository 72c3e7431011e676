// The frames the bit timing logic is run over, each the worst case of one condition the bit timing
// rests on (Bosch's bit-timing paper, ISO 11898-1): what the transmitter (the node that begins
// first) and the other node drive, bit by bit, dominant or not, and what to call each bit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class FrameKind {
    Data,
    AckAfterSpan,
    ErrorFlag,
    FlagsAfterSofTransmitterFirst,
    FlagsAfterSofReceiverFirst,
    FlagsAfterSpanTransmitterFirst,
    FlagsAfterSpanReceiverFirst,
    DominantAfterSpan,
    Arbitration,
    LostAtFirstBit,
    LostAfterSpan,
};

struct FrameBits {
    FrameKind Kind;
    std::vector<bool> Transmitter; // dominant where true, by the transmitter's own bit count; as
                                   // long as the frame
    std::vector<bool> Other;       // what the other node drives by its own count: only where it must
};

// "the data frame", "the error flag", "the arbitration", ...
const char* FrameName(FrameKind kind);

// "data", "error_flag", "arbitration", ...: as JSON names it.
const char* FrameId(FrameKind kind);

// The frame's bits; the bus is idle before and after.
FrameBits BitsOf(FrameKind kind);

// "bit 57", "the acknowledgement slot (bit 126)": a bit as the result names it.
std::string BitName(FrameKind kind, std::size_t bit);

inline constexpr FrameKind AllFrames[] = {FrameKind::Data,
                                          FrameKind::AckAfterSpan,
                                          FrameKind::ErrorFlag,
                                          FrameKind::FlagsAfterSofTransmitterFirst,
                                          FrameKind::FlagsAfterSofReceiverFirst,
                                          FrameKind::FlagsAfterSpanTransmitterFirst,
                                          FrameKind::FlagsAfterSpanReceiverFirst,
                                          FrameKind::DominantAfterSpan,
                                          FrameKind::Arbitration,
                                          FrameKind::LostAtFirstBit,
                                          FrameKind::LostAfterSpan};
