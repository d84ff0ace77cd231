// The story map as the tools show it: the graph of a game file with the checker's findings marked
// on their paragraphs, and the part of it worth laying out.
#pragma once

#include "Checker.h"
#include "StoryGraph.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::story {

// Marks every finding that names a node's section on that node (messages become UTF-8); findings
// on the title block or on the file as a whole mark nothing.
void markFindings(StoryGraph& graph, const std::vector<check::Finding>& findings);

// The graph of the bytes of a game file, findings marked.
StoryGraph storyMapOf(std::string_view bytes);
// The same for a file, read once; nothing when it cannot be read.
std::optional<StoryGraph> loadStoryMap(const std::string& path);

// How much of a game the editor's map lays out at once: the whole map up to kWholeMapLimit
// paragraphs, and beyond that the neighbourhood of the selected paragraph (kAroundDepth arrows
// either way, at most kAroundNodes paragraphs).
inline constexpr std::size_t kWholeMapLimit = 400;
inline constexpr int kAroundDepth = 3;
inline constexpr std::size_t kAroundNodes = 120;

} // namespace velmora::story
