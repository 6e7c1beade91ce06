// Opening databases: what a bad or unusable address tells the operator.
#include "driver.h"
#include "rsimd_process.h"
#include "thrown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using rsim::db::Error;

namespace {

TEST(Connect, RefusesAnAddressOfNoKnownDatabaseOrWithoutAFile)
{
    for (const std::string address :
         {"", "mysql://root@localhost/x", "sqlite", "postgresql:/db", "var/rsim.db"})
        EXPECT_EQ(testsupport::thrownMessage<Error>([&] { rsim::db::connect(address); }),
                  "unsupported database address '" + address +
                      "': use sqlite:PATH or postgresql://USER@HOST:PORT/DB");
    EXPECT_NE(testsupport::thrownMessage<Error>([] {
                  rsim::db::connect("sqlite:");
              }).find("names no file"),
              std::string::npos);
}

// A file that cannot be made, a server that cannot be reached: a connection error naming the
// address, without its password.
TEST(Connect, NamesTheDatabaseItCannotOpenWithoutItsPassword)
{
    testsupport::TemporaryFolder folder;
    std::ofstream(folder.path() + "/plain-file") << "not a folder";
    const std::string path = folder.path() + "/plain-file/rsim.db";
    for (const auto& [address, named] : std::vector<std::pair<std::string, std::string>>{
             {"sqlite:" + path, "'" + path + "'"},
             {"postgresql://rsim:s3cret@127.0.0.1:1/rsim",
              "postgresql://rsim:***@127.0.0.1:1/rsim"}}) {
        const auto e = testsupport::thrown<Error>([&] { rsim::db::connect(address); });
        ASSERT_TRUE(e.has_value()) << address;
        EXPECT_EQ(e->kind, Error::Kind::Connection);
        EXPECT_NE(std::string(e->what()).find(named), std::string::npos) << e->what();
        EXPECT_EQ(std::string(e->what()).find("s3cret"), std::string::npos) << e->what();
    }
}

TEST(Connect, RedactsThePasswordOfAnAddressForDisplay)
{
    const std::pair<std::string, std::string> cases[] = {
        {"postgresql://rsim:s3cret@db.example:5432/rsim",
         "postgresql://rsim:***@db.example:5432/rsim"},
        {"postgres://rsim:p%40ss@127.0.0.1/rsim?sslmode=require",
         "postgres://rsim:***@127.0.0.1/rsim?sslmode=require"},
        {"postgresql://rsim@host/rsim?sslmode=require&password=s3cret&connect_timeout=5",
         "postgresql://rsim@host/rsim?sslmode=require&password=***&connect_timeout=5"},
        {"postgresql://rsim@host/rsim?PASSWORD=s3cret", "postgresql://rsim@host/rsim?PASSWORD=***"},
        {"postgresql://rsim@host/rsim", "postgresql://rsim@host/rsim"},
        {"sqlite:/var/lib/rsim:data/rsim.db", "sqlite:/var/lib/rsim:data/rsim.db"},
    };
    for (const auto& [address, shown] : cases)
        EXPECT_EQ(rsim::db::redacted(address), shown);
}

TEST(Connect, OpensAnSqliteFileInAFolderItCreates)
{
    testsupport::TemporaryFolder folder;
    const std::string path = folder.path() + "/var/rsim.db";
    auto db = rsim::db::connect("sqlite:" + path);
    EXPECT_EQ(rsim::db::asText(db->scalar("PRAGMA journal_mode")), "wal");
    EXPECT_EQ(rsim::db::asInt(db->scalar("PRAGMA foreign_keys")), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
