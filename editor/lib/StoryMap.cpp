#include "StoryMap.h"

#include "Cp1250.h"
#include "ProfileStore.h"

namespace velmora::story {

void markFindings(StoryGraph& graph, const std::vector<check::Finding>& findings) {
    for (const auto& f : findings) {
        if (f.section.empty())
            continue;
        const MarkLevel level =
            f.severity == check::Severity::Error ? MarkLevel::Error : MarkLevel::Warning;
        graph.mark(f.section, NodeMark{level, cp1250::toUtf8(f.message)});
    }
}

StoryGraph storyMapOf(std::string_view bytes) {
    StoryGraph graph = StoryGraph::fromText(bytes);
    markFindings(graph, check::checkGame(bytes));
    return graph;
}

std::optional<StoryGraph> loadStoryMap(const std::string& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return storyMapOf(*bytes);
}

} // namespace velmora::story
