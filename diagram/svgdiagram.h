// The bit diagram as a self-contained SVG 1.1 document: the same bar drawn to scale in time, with
// the segment names and quanta counts, the sample point, the round trip and a caption.
#pragma once

#include "diagram/bitdiagram.h"
#include "diagram/svgparts.h"

#include <optional>
#include <string>
#include <vector>

// `title` heads the picture; each caption line (a finding, say) is written under it, and without
// captions the picture ends under the round trip. The background is opaque, so that the picture
// reads the same in light and dark viewers, and no font or script is fetched from anywhere.
std::string SvgDiagram(const BitDiagram& diagram, const std::string& title,
                       const std::optional<std::vector<std::string>>& captions,
                       PictureWidth width = PictureWidth::Wide);

// One node's bit among those of a bus.
struct NodeBit {
    std::string Name;
    BitDiagram Bit;
};

// Every node's bit one under the other on one time scale, the nominal bit, each sample point
// marked, and the bus's longest round trip drawn once from the end of the synchronisation segment.
std::string SvgBusDiagram(const std::vector<NodeBit>& nodes, double bitNs, double roundTripNs,
                          const std::string& title, const std::vector<std::string>& captions);
