#include "simulation/frames.h"

namespace {

// A data frame of 8 data bytes whose stuffed stream runs five dominant and five recessive bits,
// every run after the first opened by a stuff bit: 99 bits from the start of frame to the CRC
// carry 25 runs, and recessive-to-dominant edges stand 10 bits apart, the longest stuffing allows.
constexpr std::size_t StuffedRuns = 25, RunBits = 5;
constexpr std::size_t CrcDelimiter = StuffedRuns * RunBits, AckSlot = CrcDelimiter + 1,
                      AckDelimiter = AckSlot + 1, EndOfFrameBits = 7;

// The error flag: the start of frame, one recessive bit whose end is the last edge, then 12
// dominant bits (one node's active error flag overlapped by the other's) and the recessive error
// delimiter, whose first bit the receiver must sample right.
constexpr std::size_t LastEdge = 2, DominantBits = 12, DelimiterBits = 8;
constexpr std::size_t FirstDelimiterBit = LastEdge + DominantBits;

// Arbitration: the transmitter sends recessive where the other node, synchronised to it, sends
// dominant, after a recessive-to-dominant edge of the transmitter's.
constexpr std::size_t ArbitrationEdge = 5, ArbitrationBit = 7, ArbitrationBits = 12;

} // namespace

const char* FrameName(FrameKind kind) {
    switch (kind) {
    case FrameKind::Data:
        return "the data frame";
    case FrameKind::ErrorFlag:
        return "the error flag";
    case FrameKind::Arbitration:
        break;
    }
    return "the arbitration";
}

const char* FrameId(FrameKind kind) {
    switch (kind) {
    case FrameKind::Data:
        return "data";
    case FrameKind::ErrorFlag:
        return "error_flag";
    case FrameKind::Arbitration:
        break;
    }
    return "arbitration";
}

FrameBits BitsOf(FrameKind kind) {
    FrameBits frame{kind, {}, {}};
    switch (kind) {
    case FrameKind::Data:
        for (std::size_t bit = 0; bit < CrcDelimiter; ++bit)
            frame.Transmitter.push_back((bit / RunBits) % 2 == 0);
        frame.Transmitter.resize(AckDelimiter + 1 + EndOfFrameBits, false);
        frame.Other.resize(AckSlot + 1, false);
        frame.Other[AckSlot] = true;
        break;
    case FrameKind::ErrorFlag:
        frame.Transmitter = {true, false};
        frame.Transmitter.resize(FirstDelimiterBit, true);
        frame.Transmitter.resize(FirstDelimiterBit + DelimiterBits, false);
        break;
    case FrameKind::Arbitration:
        frame.Transmitter.resize(ArbitrationBits, false);
        frame.Transmitter[0] = frame.Transmitter[ArbitrationEdge] = true;
        frame.Other.resize(ArbitrationBit + 1, false);
        frame.Other[ArbitrationBit] = true;
        break;
    }
    return frame;
}

std::string BitName(FrameKind kind, std::size_t bit) {
    const std::string number = "bit " + std::to_string(bit);
    if (kind == FrameKind::Data && bit == AckSlot)
        return "the acknowledgement slot (" + number + ")";
    if (kind == FrameKind::Data && bit == AckDelimiter)
        return "the acknowledgement delimiter (" + number + ")";
    if (kind == FrameKind::ErrorFlag && bit == FirstDelimiterBit)
        return "the first bit of the error delimiter (" + number + ")";
    if (kind == FrameKind::Arbitration && bit == ArbitrationBit)
        return "the arbitration bit (" + number + ")";
    return number;
}
