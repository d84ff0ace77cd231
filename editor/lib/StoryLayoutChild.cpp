#include "StoryLayout.h"

#include "StoryDot.h"
#include "StoryLayoutWire.h"

#include "Paths.h"

#include <cerrno>
#include <optional>

#ifndef _WIN32
#include <csignal>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace velmora::story {

using namespace wire;

LayoutCancelled::LayoutCancelled() : LayoutError("układanie mapy przerwane") {}

bool LayoutCancel::cancelled() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_cancelled;
}

void LayoutCancel::cancel() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_cancelled = true;
#ifndef _WIN32
    // The helper is reaped only after it is forgotten here, so this id is still ours.
    if (m_child > 0)
        ::kill(static_cast<pid_t>(m_child), SIGKILL);
#endif
}

namespace {

std::string& helperOverride() {
    static std::string path;
    return path;
}

} // namespace

void setLayoutHelper(const std::string& path) {
    helperOverride() = path;
}

std::string layoutHelper() {
    if (!helperOverride().empty())
        return helperOverride();
#ifdef _WIN32
    return {};
#else
    const std::string self = paths::ownExecutable();
    if (self.empty())
        return {};
    return paths::helperProgram(self, "velmora-layout");
#endif
}

// Runs one piece of Graphviz work in the helper program and hands its bytes back.
class LayoutChild {
public:
    // The helper's answer for `dot`, or nothing when there is no helper to run.
    static std::optional<std::string> run(LayoutCancel& cancel, const std::string& dot,
                                          Engine engine, const char* what) {
#ifdef _WIN32
        (void)cancel, (void)dot, (void)engine, (void)what;
        return std::nullopt;
#else
        const std::string helper = layoutHelper();
        if (helper.empty() || ::access(helper.c_str(), X_OK) != 0)
            return std::nullopt;
        // One socket both ways: the helper reads the DOT text to its end, then answers. A socket
        // rather than a pipe, so that writing to a helper that was killed fails instead of
        // raising SIGPIPE.
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw LayoutError("Graphviz nie ułożył mapy: brak gniazda");
        pid_t child = -1;
        {
            std::lock_guard<std::mutex> holdCancel(cancel.m_lock);
            if (cancel.m_cancelled) {
                ::close(ends[0]);
                ::close(ends[1]);
                throw LayoutCancelled();
            }
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
            posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
            std::string engineArg = engineName(engine);
            std::string whatArg = what;
            std::string program = helper;
            char* argv[] = {program.data(), engineArg.data(), whatArg.data(), nullptr};
            const int failed =
                ::posix_spawn(&child, helper.c_str(), &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            ::close(ends[1]);
            if (failed != 0) {
                ::close(ends[0]);
                return std::nullopt;
            }
            cancel.m_child = child;
        }
        sendAll(ends[0], dot);
        ::shutdown(ends[0], SHUT_WR);
        std::string bytes = readAll(ends[0]);
        ::close(ends[0]);
        {
            std::lock_guard<std::mutex> holdCancel(cancel.m_lock);
            cancel.m_child = 0;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (cancel.cancelled())
            throw LayoutCancelled();
        if (!WIFEXITED(status) || bytes.empty())
            throw LayoutError("Graphviz nie ułożył mapy: program układający mapę przerwał pracę");
        if (bytes[0] != '0')
            throw LayoutError(bytes.substr(1));
        bytes.erase(0, 1);
        return bytes;
#endif
    }

private:
#ifndef _WIN32
    static void sendAll(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // the helper is gone; reading its answer says so
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    static std::string readAll(int fd) {
        std::string out;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return out;
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
#endif
};

Layout layOut(const Drawing& drawing, Engine engine, LayoutCancel& cancel) {
    checkSize(drawing);
    if (auto bytes = LayoutChild::run(cancel, toDot(drawing), engine, "layout")) {
        Layout out = deserialised(*bytes);
        if (out.boxes.size() != drawing.boxes.size() || out.arrows.size() != drawing.arrows.size())
            throw LayoutError("Graphviz nie ułożył mapy: niepełny wynik");
        return out;
    }
    if (cancel.cancelled())
        throw LayoutCancelled();
    return layOut(drawing, engine);
}

std::string renderSvg(const Drawing& drawing, Engine engine, LayoutCancel& cancel) {
    checkSize(drawing);
    if (auto bytes = LayoutChild::run(cancel, toDot(drawing), engine, "svg"))
        return std::move(*bytes);
    if (cancel.cancelled())
        throw LayoutCancelled();
    return renderSvg(drawing, engine);
}

} // namespace velmora::story
