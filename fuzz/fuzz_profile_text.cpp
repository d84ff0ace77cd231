// The store's parser and its in-memory read and write paths on any bytes: nothing crashes, an
// untouched file serialises to itself, a written entry reads back, every other entry keeps its
// value, and an erased section is gone.
#include "FuzzInput.h"
#include "ProfileDocument.h"
#include "ProfileStore.h"

#include <algorithm>

using namespace velmora;

namespace {

bool sameFolded(std::string_view a, std::string_view b) {
    return foldName(a) == foldName(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const unsigned op = in.byte();
    std::string section = in.text();
    std::string key = in.text();
    std::string value = in.text();
    const std::string text(in.rest());

    const auto names = profile_text::sections(text);
    fuzz::check(profile_text::writeEntries(text, {}) == text, "an untouched file changed");
    (void)profile_text::readString(text, section, key);

    bool valid = true;
    try {
        profile_text::checkEntry(section, key, value);
    } catch (const StructureError&) {
        valid = false;
    }
    if (op % 3 == 0) {
        // Write one entry.
        std::string out;
        try {
            out = profile_text::writeEntries(text, {{section, key, value}});
        } catch (const StructureError&) {
            fuzz::check(!valid, "writeEntries refused what checkEntry allows");
            return 0;
        }
        fuzz::check(valid, "writeEntries took what checkEntry refuses");
        fuzz::check(profile_text::readString(out, section, key) == value, "written value lost");
        auto after = profile_text::sections(out);
        const bool added = after.size() == names.size() + 1;
        fuzz::check(after.size() == names.size() || added, "sections came or went");
        if (added)
            after.pop_back();
        fuzz::check(after == names, "the other sections changed");
        // Writing the value again changes nothing.
        fuzz::check(profile_text::writeEntries(out, {{section, key, value}}) == out,
                    "rewriting a value changed the file");
        // Every entry of the other sections keeps its value.
        for (const auto& name : names) {
            if (sameFolded(name, section))
                continue;
            for (const char* probe : {"Text", "a", "Pierwsza"})
                fuzz::check(profile_text::readString(text, name, probe) ==
                                profile_text::readString(out, name, probe),
                            "another section's entry changed");
        }
    } else if (op % 3 == 1) {
        // Erase a section.
        bool changed = false;
        const std::string out = profile_text::eraseSection(text, section, &changed);
        fuzz::check(changed || out == text, "an erase that found nothing changed the file");
        for (const auto& name : profile_text::sections(out))
            fuzz::check(!sameFolded(name, section), "an erased section is still there");
    } else if (valid) {
        // Two entries in one batch equal two single writes.
        const std::string key2 = key + "2";
        const std::vector<ProfileEntry> batch{{section, key, value}, {"x" + section, key2, value}};
        try {
            const auto once = profile_text::writeEntries(text, batch);
            const auto twice = profile_text::writeEntries(
                profile_text::writeEntries(text, {batch[0]}), {batch[1]});
            fuzz::check(once == twice, "a batch differs from its single writes");
        } catch (const StructureError&) {
        }
    }
    return 0;
}
