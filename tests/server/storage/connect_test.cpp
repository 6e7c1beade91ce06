// Opening databases: what a bad or unusable address tells the operator.
#include "driver.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

using rsim::db::Error;

namespace {

Error refusal(const std::string& address)
{
    try {
        rsim::db::connect(address);
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "connected to " << address;
    return Error(Error::Kind::Other, "");
}

TEST(Connect, RefusesAnAddressOfNoKnownDatabase)
{
    for (const std::string address :
         {"", "mysql://root@localhost/x", "sqlite", "postgresql:/db", "var/rsim.db"}) {
        const Error e = refusal(address);
        EXPECT_EQ(e.what(), "unsupported database address '" + address +
                                "': use sqlite:PATH or postgresql://USER@HOST:PORT/DB");
    }
}

TEST(Connect, RefusesAnSqliteAddressWithoutAPath)
{
    EXPECT_NE(std::string(refusal("sqlite:").what()).find("names no file"), std::string::npos);
}

TEST(Connect, NamesTheSqliteFileItCannotCreate)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("rsim-connect-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "plain-file") << "not a folder";
    const std::string path = (folder / "plain-file" / "rsim.db").string();

    const Error e = refusal("sqlite:" + path);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(e.kind, Error::Kind::Connection);
    EXPECT_NE(std::string(e.what()).find("'" + path + "'"), std::string::npos) << e.what();
}

TEST(Connect, ReportsAnUnreachablePostgresWithoutItsPassword)
{
    const Error e = refusal("postgresql://rsim:s3cret@127.0.0.1:1/rsim");
    EXPECT_EQ(e.kind, Error::Kind::Connection);
    EXPECT_NE(std::string(e.what()).find("postgresql://rsim:***@127.0.0.1:1/rsim"),
              std::string::npos)
        << e.what();
    EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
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
    const auto folder =
        std::filesystem::temp_directory_path() / ("rsim-connect-new-" + std::to_string(::getpid()));
    {
        auto db = rsim::db::connect("sqlite:" + (folder / "var" / "rsim.db").string());
        EXPECT_EQ(rsim::db::asText(db->scalar("PRAGMA journal_mode")), "wal");
        EXPECT_EQ(rsim::db::asInt(db->scalar("PRAGMA foreign_keys")), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "var" / "rsim.db"));
    std::filesystem::remove_all(folder);
}

} // namespace
