// Text inside a C comment: nothing it holds can end the comment or open another.
#pragma once

#include <string>
#include <string_view>

// "gw */ x" -> "gw * / x": each "*/" and "/*" parted by a space.
std::string CCommentText(std::string_view text);
