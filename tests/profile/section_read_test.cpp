// ProfileStore::ReadSection: the reads of one section see one version of the file, however the
// file changes after it was read, while the store's own reads see the file as it is now.
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using velmora::ProfileStore;

namespace {

class SectionReadTest : public ::testing::Test {
protected:
    SectionReadTest() {
        char pattern[] = "/tmp/velmora-section-XXXXXX";
        m_folder = ::mkdtemp(pattern);
    }
    ~SectionReadTest() override {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    std::string put(const std::string& bytes) const {
        const auto path = (m_folder / "g.pgt").string();
        // A new file under the name, as a save makes it, so the change is seen at once.
        const auto next = (m_folder / "next").string();
        std::ofstream(next, std::ios::binary) << bytes;
        fs::rename(next, path);
        return path;
    }
    fs::path m_folder;
};

TEST_F(SectionReadTest, KeepsTheVersionItReadWhileTheStoreSeesTheNewOne) {
    const ProfileStore store(put("[1]\r\nText=before\r\nPierwszaNr=7\r\n"));
    const auto section = store.ReadSection("1");
    put("[1]\r\nText=after, longer\r\n");
    EXPECT_EQ(section.ReadString("Text", "?"), "before");
    EXPECT_EQ(section.ReadInteger("PierwszaNr", 0), 7);
    EXPECT_EQ(store.ReadString("1", "Text", "?"), "after, longer");
    EXPECT_EQ(store.ReadInteger("1", "PierwszaNr", 0), 0);
}

TEST_F(SectionReadTest, MissingFileSectionOrKeyReadsAsTheStoreReadsThem) {
    const ProfileStore store(put("[1]\r\nText=\r\nNr=x\r\n"));
    const auto section = store.ReadSection("1");
    EXPECT_EQ(section.value("Text"), std::optional<std::string_view>(""));
    EXPECT_EQ(section.value("TEXT"), std::optional<std::string_view>(""));
    EXPECT_FALSE(section.value("Dodaj"));
    EXPECT_EQ(section.ReadString("Dodaj", "def"), "def");
    EXPECT_EQ(section.ReadInteger("Nr", 5), 5);
    EXPECT_FALSE(store.ReadSection("2").value("Text"));
    EXPECT_FALSE(ProfileStore((m_folder / "none.pgt").string()).ReadSection("1").value("Text"));
}

} // namespace
