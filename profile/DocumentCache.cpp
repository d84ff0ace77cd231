#include "DocumentCache.h"

#include <mutex>
#include <unordered_map>

namespace velmora::document_cache {
namespace {

struct Kept {
    FileStamp stamp;
    std::shared_ptr<const ProfileDocument> doc;
};

// A few files at most are read at a time (the game, the saved game, the options); the cache
// is emptied rather than grown past that.
constexpr std::size_t kMaxFiles = 16;

std::mutex g_mutex;
std::unordered_map<std::string, Kept>& kept() {
    static std::unordered_map<std::string, Kept> c;
    return c;
}

void remember(const std::string& path, const FileStamp& stamp,
              std::shared_ptr<const ProfileDocument> doc) {
    std::lock_guard lock(g_mutex);
    auto& c = kept();
    if (c.size() > kMaxFiles)
        c.clear();
    c[path] = Kept{stamp, std::move(doc)};
}

} // namespace

void forget(const std::string& path) {
    std::lock_guard lock(g_mutex);
    kept().erase(path);
}

std::shared_ptr<const ProfileDocument> current(const std::string& path, ReadFailure* why) {
    if (path.empty())
        return nullptr;
    const auto stamp = stampOf(path);
    if (!stamp) {
        forget(path);
        return nullptr;
    }
    {
        std::lock_guard lock(g_mutex);
        const auto it = kept().find(path);
        if (it != kept().end() && it->second.stamp == *stamp)
            return it->second.doc;
    }
    auto content = readFile(path, why);
    if (!content)
        return nullptr;
    auto doc = std::make_shared<const ProfileDocument>(content->bytes(), content->data);
    remember(path, content->stamp, doc);
    return doc;
}

} // namespace velmora::document_cache
