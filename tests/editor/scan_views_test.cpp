// The tools' scan of a game points into the file's bytes and copies no value: every name, key and
// value it yields lies inside the buffer it was given, and the allocations it makes are a handful
// of tables, however many sections and entries the file holds. Counted, not timed.
#include "GameGenerator.h"
#include "GameScan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};
} // namespace

// Every allocation of this test program is counted (and made by malloc as usual). Each plain
// form of new and delete is replaced, the array and nothrow ones too: a block one form allocates
// another may free (the library's temporary buffers are taken with nothrow new and given back
// with plain delete), so all of them must agree on malloc and free. The aligned forms stay the
// library's own, which pair only with each other.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace velmora {
namespace {

bool inside(std::string_view part, std::string_view whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

TEST(ScanViews, NamesKeysAndValuesPointIntoTheBytes) {
    const std::string bytes = gen::generateGame({300, 4}) +
                              "[ 5 ]\r\n  Text = inny\r\nText=drugi\r\n[brak]\r\n;k=1\r\nk==\r\n";
    const GameScan scan(bytes);
    std::size_t entries = 0;
    for (const auto& s : scan.sections()) {
        EXPECT_TRUE(inside(s.name, bytes)) << s.name;
        for (const auto& e : s.entries()) {
            EXPECT_TRUE(inside(e.key(), bytes)) << e.key();
            EXPECT_TRUE(inside(e.value(), bytes)) << e.value();
            ++entries;
        }
    }
    EXPECT_EQ(scan.sections().size(), 2u + 300 + 2);
    EXPECT_EQ(entries, 9u + 18 + 300 * 12 + 2 + 1); // "Glowne" holds nine keys, "0" eighteen
    const auto* twin = &scan.sections()[scan.sections().size() - 2];
    EXPECT_FALSE(twin->visible);
    EXPECT_EQ(twin->entries()[0].key(), "Text");
    EXPECT_EQ(twin->entries()[0].value(), " inny");
    EXPECT_EQ(scan.sections().back().entries()[0].value(), "=");
    EXPECT_EQ(GameScan::valueIn(*scan.find("5"), "TEXT")->data(),
              GameScan::entry(*scan.find("5"), "text")->value().data());
}

class ScanAllocations : public ::testing::TestWithParam<int> {};

// The scan allocates its tables once: the count does not grow with the file.
TEST_P(ScanAllocations, AFewTablesWhateverTheSize) {
    const std::string bytes = gen::generateGame({GetParam(), 9});
    const std::size_t before = g_allocations;
    const GameScan scan(bytes);
    const std::size_t made = g_allocations - before;
    EXPECT_EQ(scan.sections().size(), static_cast<std::size_t>(GetParam()) + 2);
    EXPECT_LE(made, 8u);
    // Finding sections and entries by name copies nothing either.
    const std::size_t beforeLookups = g_allocations;
    std::size_t found = 0;
    for (int n = 1; n <= GetParam(); ++n) {
        const auto* s = scan.find(std::to_string(n)); // short names: no allocation
        found += s && GameScan::entry(*s, "Text") && GameScan::valueIn(*s, "DrugaNr");
    }
    EXPECT_EQ(found, static_cast<std::size_t>(GetParam()));
    EXPECT_EQ(g_allocations - beforeLookups, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScanAllocations, ::testing::Values(10, 2000, 20000));

} // namespace
} // namespace velmora
