#include "simulation/frames.h"

namespace {

// A stuffed stream that runs five dominant and five recessive bits, every run after the first
// opened by a stuff bit, from the start of frame: recessive-to-dominant edges stand 10 bits
// apart, the longest stuffing allows, so each node drifts the most between two resynchronisations.
constexpr std::size_t RunBits = 5;
std::vector<bool> Runs(std::size_t bits) {
    std::vector<bool> runs(bits);
    for (std::size_t bit = 0; bit < bits; ++bit)
        runs[bit] = (bit / RunBits) % 2 == 0;
    return runs;
}

// Drives `count` dominant bits from `first` on, the vector grown to hold them.
void Dominant(std::vector<bool>& bits, std::size_t first, std::size_t count) {
    if (bits.size() < first + count)
        bits.resize(first + count, false);
    for (std::size_t bit = first; bit < first + count; ++bit)
        bits[bit] = true;
}

// A data frame of 8 data bytes: 99 bits from the start of frame to the CRC carry 25 runs, so
// the acknowledgement slot comes 6 bits after the last edge.
constexpr std::size_t StuffedRuns = 25;
constexpr std::size_t CrcDelimiter = StuffedRuns * RunBits, AckSlot = CrcDelimiter + 1,
                      AckDelimiter = AckSlot + 1, EndOfFrameBits = 7;

// The same frame with the longest span before its acknowledgement: the last run of five dominant
// bits, a recessive stuff bit, three recessive CRC bits and the CRC delimiter, so the slot comes
// 10 bits after the last edge and the receiver has drifted the most when it drives it.
constexpr std::size_t SpanCrcDelimiter = CrcDelimiter + 4, SpanAckSlot = SpanCrcDelimiter + 1,
                      SpanAckDelimiter = SpanAckSlot + 1;

// An active error flag is 6 dominant bits; the nodes that see it answer with their own 6, so the
// bus may stay dominant for 12 bits before the recessive error delimiter of 8 bits, whose first
// bit every node must sample right. After the start of frame: the start of frame, one recessive
// bit whose end is the last edge, then the flags. After a span: 24 runs, the last of them
// recessive, so the flags begin 10 bits after the last edge, as late in a frame as the data
// frame's CRC delimiter. A late start matters: a frame's length fixes how far the nodes have
// drifted apart at a given deviation, and so where in a quantum each edge falls; the later the
// edge, the less the deviation the runs must give up to find it at the worst place.
constexpr std::size_t FlagBits = 6, DelimiterBits = 8;
constexpr std::size_t SofFlag = 2, SofDelimiter = SofFlag + 2 * FlagBits;
constexpr std::size_t LeadInBits = 24 * RunBits, SpanFlag = LeadInBits,
                      SpanDelimiter = SpanFlag + 2 * FlagBits;

// Arbitration where the other node, synchronised to the transmitter, sends dominant where the
// transmitter sends recessive, after a recessive-to-dominant edge of the transmitter's.
constexpr std::size_t ArbitrationEdge = 5, ArbitrationBit = 7, ArbitrationBits = 12;

// Arbitration where both send an identifier and the node that began first loses: the other took
// its start of frame for its own (it sends from the first identifier bit on), so it lags by the
// delay between them, and the loser, which does not resynchronise on its own dominant bits, sees
// the winner's bits a whole round trip late. Lost at the first identifier bit, or after the longest
// span, at the dominant bit that opens a run; the winner then sends the stuffed runs to the loser.
constexpr std::size_t FirstIdentifierBit = 1, LostBit = LeadInBits;
constexpr std::size_t WinnerBitsAfterFirst = LeadInBits, WinnerBitsAfterSpan = LostBit + 4 * RunBits;
constexpr std::size_t IdleAfterWinner = 8;

// Who drives the 12 dominant bits: the transmitter all, or each node 6, either's first.
enum class Flagging { TransmitterAlone, TransmitterFirst, ReceiverFirst };

// The lead-in (the start of frame and a recessive bit, or after a span the 24 runs), the 12
// dominant bits as `flagging` has them driven, and the error delimiter.
void FlagsOf(FrameBits& frame, bool afterSpan, Flagging flagging) {
    std::vector<bool>& transmitter = frame.Transmitter;
    const std::size_t flag = afterSpan ? SpanFlag : SofFlag,
                      delimiter = afterSpan ? SpanDelimiter : SofDelimiter;
    if (afterSpan)
        transmitter = Runs(LeadInBits);
    else
        Dominant(transmitter, 0, 1);
    std::vector<bool>& first = flagging == Flagging::ReceiverFirst ? frame.Other : transmitter;
    std::vector<bool>& second = flagging == Flagging::TransmitterFirst ? frame.Other : transmitter;
    Dominant(first, flag, FlagBits);
    Dominant(second, flag + FlagBits, FlagBits);
    transmitter.resize(delimiter + DelimiterBits, false);
}

std::vector<bool> WinnersBits(std::size_t bits) {
    std::vector<bool> winner = Runs(bits);
    winner[0] = false; // the loser's start of frame
    return winner;
}

} // namespace

const char* FrameName(FrameKind kind) {
    switch (kind) {
    case FrameKind::Data:
        return "the data frame";
    case FrameKind::AckAfterSpan:
        return "the data frame acknowledged 10 bits after its last edge";
    case FrameKind::ErrorFlag:
        return "the error flag";
    case FrameKind::FlagsAfterSofTransmitterFirst:
        return "the error flags after the start of frame, the transmitter's first";
    case FrameKind::FlagsAfterSofReceiverFirst:
        return "the error flags after the start of frame, the receiver's first";
    case FrameKind::FlagsAfterSpanTransmitterFirst:
        return "the error flags after a 10-bit span, the transmitter's first";
    case FrameKind::FlagsAfterSpanReceiverFirst:
        return "the error flags after a 10-bit span, the receiver's first";
    case FrameKind::DominantAfterSpan:
        return "the 12 dominant bits after a 10-bit span";
    case FrameKind::Arbitration:
        return "the arbitration";
    case FrameKind::LostAtFirstBit:
        return "the arbitration the transmitter loses at the first identifier bit";
    case FrameKind::LostAfterSpan:
        break;
    }
    return "the arbitration the transmitter loses after a 10-bit span";
}

const char* FrameId(FrameKind kind) {
    switch (kind) {
    case FrameKind::Data:
        return "data";
    case FrameKind::AckAfterSpan:
        return "ack_after_span";
    case FrameKind::ErrorFlag:
        return "error_flag";
    case FrameKind::FlagsAfterSofTransmitterFirst:
        return "flags_after_sof_transmitter_first";
    case FrameKind::FlagsAfterSofReceiverFirst:
        return "flags_after_sof_receiver_first";
    case FrameKind::FlagsAfterSpanTransmitterFirst:
        return "flags_after_span_transmitter_first";
    case FrameKind::FlagsAfterSpanReceiverFirst:
        return "flags_after_span_receiver_first";
    case FrameKind::DominantAfterSpan:
        return "dominant_after_span";
    case FrameKind::Arbitration:
        return "arbitration";
    case FrameKind::LostAtFirstBit:
        return "lost_at_first_bit";
    case FrameKind::LostAfterSpan:
        break;
    }
    return "lost_after_span";
}

FrameBits BitsOf(FrameKind kind) {
    FrameBits frame{kind, {}, {}};
    std::vector<bool>& transmitter = frame.Transmitter;
    std::vector<bool>& other = frame.Other;
    switch (kind) {
    case FrameKind::Data:
        transmitter = Runs(CrcDelimiter);
        transmitter.resize(AckDelimiter + 1 + EndOfFrameBits, false);
        Dominant(other, AckSlot, 1);
        break;
    case FrameKind::AckAfterSpan:
        transmitter = Runs(CrcDelimiter);
        transmitter.resize(SpanAckDelimiter + 1 + EndOfFrameBits, false);
        Dominant(other, SpanAckSlot, 1);
        break;
    case FrameKind::ErrorFlag:
        FlagsOf(frame, false, Flagging::TransmitterAlone);
        break;
    case FrameKind::FlagsAfterSofTransmitterFirst:
        FlagsOf(frame, false, Flagging::TransmitterFirst);
        break;
    case FrameKind::FlagsAfterSofReceiverFirst:
        FlagsOf(frame, false, Flagging::ReceiverFirst);
        break;
    case FrameKind::FlagsAfterSpanTransmitterFirst:
        FlagsOf(frame, true, Flagging::TransmitterFirst);
        break;
    case FrameKind::FlagsAfterSpanReceiverFirst:
        FlagsOf(frame, true, Flagging::ReceiverFirst);
        break;
    case FrameKind::DominantAfterSpan:
        FlagsOf(frame, true, Flagging::TransmitterAlone);
        break;
    case FrameKind::Arbitration:
        transmitter.resize(ArbitrationBits, false);
        transmitter[0] = transmitter[ArbitrationEdge] = true;
        Dominant(other, ArbitrationBit, 1);
        break;
    case FrameKind::LostAtFirstBit:
        Dominant(transmitter, 0, FirstIdentifierBit);
        other = WinnersBits(WinnerBitsAfterFirst);
        transmitter.resize(other.size() + IdleAfterWinner, false);
        break;
    case FrameKind::LostAfterSpan:
        transmitter = Runs(LostBit);
        other = WinnersBits(WinnerBitsAfterSpan);
        transmitter.resize(other.size() + IdleAfterWinner, false);
        break;
    }
    return frame;
}

std::string BitName(FrameKind kind, std::size_t bit) {
    const std::string number = "bit " + std::to_string(bit);
    switch (kind) {
    case FrameKind::Data:
    case FrameKind::AckAfterSpan: {
        const bool span = kind == FrameKind::AckAfterSpan;
        if (bit == (span ? SpanAckSlot : AckSlot))
            return "the acknowledgement slot (" + number + ")";
        if (bit == (span ? SpanAckDelimiter : AckDelimiter))
            return "the acknowledgement delimiter (" + number + ")";
        if (bit == (span ? SpanCrcDelimiter : CrcDelimiter))
            return "the CRC delimiter (" + number + ")";
        break;
    }
    case FrameKind::ErrorFlag:
    case FrameKind::FlagsAfterSofTransmitterFirst:
    case FrameKind::FlagsAfterSofReceiverFirst:
        if (bit == SofDelimiter)
            return "the first bit of the error delimiter (" + number + ")";
        break;
    case FrameKind::FlagsAfterSpanTransmitterFirst:
    case FrameKind::FlagsAfterSpanReceiverFirst:
    case FrameKind::DominantAfterSpan:
        if (bit == SpanDelimiter)
            return "the first bit of the error delimiter (" + number + ")";
        break;
    case FrameKind::Arbitration:
        if (bit == ArbitrationBit)
            return "the arbitration bit (" + number + ")";
        break;
    case FrameKind::LostAtFirstBit:
        if (bit == FirstIdentifierBit)
            return "the first identifier bit, where arbitration is lost (" + number + ")";
        break;
    case FrameKind::LostAfterSpan:
        if (bit == LostBit)
            return "the bit where arbitration is lost (" + number + ")";
        break;
    }
    return number;
}
