#include "text/inputtexts.h"

#include "text/integertext.h"

namespace {

template <typename View> CanBitInput ReadTexts(View distText, View baudText, View mckText) {
    CanBitInput input{};
    input.Dist = static_cast<std::uint16_t>(StrToIntDef(distText, DefaultDist));
    input.Baud = static_cast<std::uint16_t>(StrToIntDef(baudText, DefaultBaud));
    input.Mck = static_cast<std::uint32_t>(StrToIntDef(mckText, DefaultMck));
    return input;
}

} // namespace

CanBitInput ReadCanBitInput(std::string_view distText, std::string_view baudText, std::string_view mckText) {
    return ReadTexts(distText, baudText, mckText);
}

CanBitInput ReadCanBitInput(std::u16string_view distText, std::u16string_view baudText,
                            std::u16string_view mckText) {
    return ReadTexts(distText, baudText, mckText);
}
