// The output formats and the names --format takes for them.
#pragma once

#include <map>
#include <string>

enum class OutputFormat { Text, Json, C, Svg, Ip, Networkd };

// The one list of names.
inline const std::map<std::string, OutputFormat> OutputFormatNames = {
    {"text", OutputFormat::Text}, {"json", OutputFormat::Json}, {"c", OutputFormat::C},
    {"svg", OutputFormat::Svg},   {"ip", OutputFormat::Ip},     {"networkd", OutputFormat::Networkd}};

// Every format, in the order help texts list them.
constexpr OutputFormat AllOutputFormats[] = {OutputFormat::Text, OutputFormat::Json, OutputFormat::C,
                                             OutputFormat::Svg,  OutputFormat::Ip,   OutputFormat::Networkd};

std::string OutputFormatName(OutputFormat format);
