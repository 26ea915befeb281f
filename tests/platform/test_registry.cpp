#include <gtest/gtest.h>

#include <cstdio>

#include "platform/Platform_Registry.h"

namespace {

class Registry : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Named after the test: ctest runs the cases of one fixture side by side.
        file = ::testing::TempDir() + "orvana_registry_test_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".db";
        Remove();
        SetRegistryFile(file);
    }
    void TearDown() override
    {
        SetRegistryFile("");
        Remove();
    }
    void Remove() const
    {
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((file + suffix).c_str());
    }
    std::string file;
};

TEST_F(Registry, ValuesLastAndKeysIgnoreCase)
{
    const auto user = ERegistryRoot::CurrentUser;
    std::string v;
    EXPECT_FALSE(RegistryKeyExists(user, "\\Software\\Game"));
    EXPECT_FALSE(RegistryReadString(user, "\\Software\\Game", "Name", v));

    ASSERT_TRUE(RegistryWriteString(user, "\\Software\\Game\\Sub\\", "Name", "first"));
    ASSERT_TRUE(RegistryWriteString(user, "software/game/sub", "NAME", "second"));
    // The keys above the one written exist too; other roots are apart.
    EXPECT_TRUE(RegistryKeyExists(user, "Software"));
    EXPECT_TRUE(RegistryKeyExists(user, "SOFTWARE\\GAME"));
    EXPECT_FALSE(RegistryKeyExists(ERegistryRoot::LocalMachine, "Software"));
    EXPECT_FALSE(RegistryReadString(user, "Software\\Game", "Name", v));

    // Reopening the file finds the last value written.
    SetRegistryFile(file);
    ASSERT_TRUE(RegistryReadString(user, "\\software\\game\\SUB", "name", v));
    EXPECT_EQ(v, "second");
    // Bytes of any value survive, a zero byte included.
    const std::string bytes("a\0\xff", 3);
    ASSERT_TRUE(RegistryWriteString(user, "k", "b", bytes));
    ASSERT_TRUE(RegistryReadString(user, "k", "b", v));
    EXPECT_EQ(v, bytes);
}

TEST_F(Registry, UnusableFileFailsQuietly)
{
    SetRegistryFile("/proc/orvana/none/registry.db");
    std::string v;
    EXPECT_FALSE(RegistryWriteString(ERegistryRoot::CurrentUser, "k", "n", "v"));
    EXPECT_FALSE(RegistryReadString(ERegistryRoot::CurrentUser, "k", "n", v));
    EXPECT_FALSE(RegistryKeyExists(ERegistryRoot::CurrentUser, "k"));
}

}  // namespace
