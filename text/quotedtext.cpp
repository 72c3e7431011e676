/*
 * Walks a text one character at a time, where a character is a printable ASCII byte, a whole valid
 * UTF-8 sequence or a single byte that is neither. Escaped copies the first two and writes the
 * third as an escape, while PrintableText stops at the first such byte. Both rely on
 * Utf8SequenceLength returning 0 for whatever must not be shown as it stands.
 */
#include "text/quotedtext.h"

#include <cstdio>

namespace {

constexpr std::size_t MaxShownCharacters = 60;

// The length of the valid UTF-8 sequence of a printable character at text[at], or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    std::size_t length = 0;
    unsigned minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0xA0; // U+0080..U+009F are C1 control characters: escaped too
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        // The minimum refuses overlong forms, which spell a smaller code point in more bytes than
        // it needs.
        length = 3, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // is never read past it.
    if (at + length > text.size())
        return 0;
    // The mask keeps the lead byte's payload, 5, 4 or 3 bits for lengths 2, 3 and 4. E2 82 AC
    // gives 2, then 0x82, then 0x20AC.
    unsigned codePoint = lead & (0x3FU >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (byte(at + i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint >= minimum && codePoint <= 0x10FFFF && !surrogate ? length : 0;
}

std::string Escaped(std::string_view text, std::size_t maxCharacters) {
    std::string quoted;
    std::size_t shown = 0;
    for (std::size_t at = 0; at < text.size(); ++shown) {
        // Tested only while text remains, so exactly maxCharacters characters get no "...". An
        // escape counts as one character, however many it prints.
        if (shown == maxCharacters)
            return quoted + "...";
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            if (byte == '\\')
                quoted += '\\';
            quoted += static_cast<char>(byte);
            ++at;
        } else if (const std::size_t length = byte >= 0x80 ? Utf8SequenceLength(text, at) : 0; length > 0) {
            quoted.append(text.substr(at, length));
            at += length;
        } else {
            // Room for the backslash, the x, two digits and the terminating zero.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            quoted += escape;
            // Only one byte is passed over, so a valid character after a broken lead byte is still
            // found.
            ++at;
        }
    }
    return quoted;
}

} // namespace

std::string EscapedText(std::string_view text) { return Escaped(text, std::string_view::npos); }

bool PrintableText(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = byte >= 0x20 && byte < 0x7F ? 1
                                   : byte >= 0x80              ? Utf8SequenceLength(text, at)
                                                               : 0;
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string QuotedText(std::string_view text) { return Escaped(text, MaxShownCharacters); }
