// Opening databases (what a bad or unusable address tells the operator), the driver contract run
// on SQLite and on PostgreSQL alike, and two writers of one SQLite file.
#include "backend_fixture.h"
#include "postgres_driver.h"
#include "thrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

using namespace rsim::db;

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

// A file in a folder it makes; a file that cannot be made, a server that cannot be reached.
TEST(Connect, MakesAnSqliteFilesFolderAndNamesTheDatabaseItCannotOpenWithoutItsPassword)
{
    testsupport::TemporaryFolder folder;
    rsim::db::connect("sqlite:" + folder.path() + "/var/rsim.db");
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/var/rsim.db"));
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

// The operator's own settings are kept; what is missing is added, in a valid query.
TEST(Connect, AddsTheTimeoutsAndKeepalivesAPostgresqlAddressLacks)
{
    using std::chrono::seconds;
    EXPECT_EQ(
        withTimeouts("postgresql://rsim@a,b/rsim?connect_timeout=3&keepalives_idle=30", seconds(5)),
        "postgresql://rsim@a,b/rsim?connect_timeout=3&keepalives_idle=30&keepalives=1&"
        "keepalives_interval=2&keepalives_count=3&tcp_user_timeout=5000");
    EXPECT_EQ(withTimeouts("postgresql://rsim@h/rsim", seconds(1)),
              "postgresql://rsim@h/rsim?connect_timeout=2&keepalives=1&keepalives_idle=10&"
              "keepalives_interval=2&keepalives_count=3&tcp_user_timeout=1000");
}

class Driver : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped())
            return;
        db_->exec(
            "CREATE TABLE item (id INTEGER PRIMARY KEY, small SMALLINT, big BIGINT, name TEXT)");
    }

    void addItems(int count)
    {
        for (int id = 1; id <= count; ++id)
            db_->exec("INSERT INTO item (id, name) VALUES (?, ?)",
                      {std::int64_t{id}, "item " + std::to_string(id)});
    }

    // The kind of the Error that action throws.
    static std::optional<Error::Kind> failure(const std::function<void()>& action,
                                              const std::string& mentioning = "")
    {
        const auto error = testsupport::thrown<Error>(action);
        if (!error)
            return std::nullopt;
        EXPECT_NE(std::string(error->what()).find(mentioning), std::string::npos) << error->what();
        return error->kind;
    }
};

RSIM_ON_EVERY_BACKEND(Driver);

TEST_P(Driver, ReturnsIntegersTextAndNullWithTheirTypes)
{
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    const std::vector<Row> stored{
        {std::int64_t{1}, std::int64_t{32767}, highest, std::string("广东省深圳市南山区")},
        {std::int64_t{2}, std::int64_t{-32768}, lowest, std::string()},
        {std::int64_t{3}, std::monostate{}, std::monostate{}, std::monostate{}},
    };
    for (const auto& row : stored)
        db_->exec("INSERT INTO item (id, small, big, name) VALUES (?, ?, ?, ?)", row);

    EXPECT_EQ(rows("SELECT id, small, big, name FROM item ORDER BY id"), stored);
    EXPECT_EQ(db_->scalar("SELECT COUNT(*) FROM item"), Value(std::int64_t{3}));
    EXPECT_EQ(db_->scalar("SELECT name FROM item WHERE id = ?", {std::int64_t{99}}), Value());
}

TEST_P(Driver, NumbersOnlyPlaceholdersOutsideQuotes)
{
    db_->exec("INSERT INTO item (id, name) VALUES (?, 'what?')", {std::int64_t{1}});
    db_->exec("INSERT INTO item (id, name) VALUES (?, ?)", {std::int64_t{2}, "it's ?"});
    db_->exec("INSERT INTO item (id, name) VALUES (?, ?)", {std::int64_t{3}, "plain"});

    EXPECT_EQ(rows("SELECT id, \"name\" FROM item WHERE name <> 'it''s ?' AND id < ? ORDER BY id",
                   {std::int64_t{3}}),
              (std::vector<Row>{{std::int64_t{1}, std::string("what?")}}));
}

TEST_P(Driver, CountsTheRowsAStatementChanged)
{
    addItems(5);
    EXPECT_EQ(
        db_->execCount("UPDATE item SET name = ? WHERE id <= ?", {"changed", std::int64_t{3}}), 3);
    EXPECT_EQ(db_->execCount("DELETE FROM item WHERE id > ?", {std::int64_t{100}}), 0);
    EXPECT_EQ(db_->execCount("DELETE FROM item"), 5);
}

// Each changes nothing.
TEST_P(Driver, RefusesMisuseAndNamesViolationsByTheirKind)
{
    db_->exec("CREATE TABLE owner (code TEXT PRIMARY KEY)");
    db_->exec("CREATE TABLE pet (id INTEGER PRIMARY KEY, owner TEXT NOT NULL REFERENCES owner "
              "(code), tag TEXT UNIQUE)");
    db_->exec("INSERT INTO owner (code) VALUES ('a')");
    db_->exec("INSERT INTO pet (id, owner, tag) VALUES (1, 'a', 'x')");
    const struct {
        std::function<void()> action;
        Error::Kind kind;
        const char* mentioning;
    } cases[] = {
        {[&] { db_->exec("INSERT INTO item (id, name) VALUES (?, ?)", {std::int64_t{1}}); },
         Error::Kind::Other, ""},
        {[&] {
             db_->insertMany("item", {"id", "name"}, {{std::int64_t{1}, "a"}, {std::int64_t{2}}});
         },
         Error::Kind::Other, "row 2 has 1 values for 2 columns"},
        {[&] { db_->commit(); }, Error::Kind::Other, "without an open transaction"},
        {[&] {
             db_->begin();
             db_->begin();
         },
         Error::Kind::Other, "do not nest"},
        {[&] { db_->exec("INSERT INTO owner (code) VALUES ('a')"); }, Error::Kind::Unique, ""},
        {[&] { db_->exec("INSERT INTO pet (id, owner, tag) VALUES (2, 'a', 'x')"); },
         Error::Kind::Unique, "tag"},
        {[&] { db_->exec("INSERT INTO pet (id, owner) VALUES (3, 'nobody')"); },
         Error::Kind::ForeignKey, ""},
        {[&] { db_->exec("DELETE FROM owner"); }, Error::Kind::ForeignKey, ""},
        {[&] { db_->exec("SELECT nothing FROM nowhere"); }, Error::Kind::Other, "nowhere"},
        // A batch with a clash, alone or in a transaction with rows before it, writes nothing.
        {[&] {
             db_->insertMany(
                 "item", {"id", "name"},
                 {{std::int64_t{1}, "a"}, {std::int64_t{2}, "b"}, {std::int64_t{1}, "c"}});
         },
         Error::Kind::Unique, ""},
        {[&] {
             Transaction tx(*db_);
             addItems(1);
             db_->insertMany("item", {"id", "name"},
                             {{std::int64_t{5}, "e"}, {std::int64_t{1}, "f"}});
             tx.commit();
         },
         Error::Kind::Unique, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.action, c.mentioning), c.kind) << c.mentioning;
        if (db_->inTransaction())
            db_->rollback();
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM item"), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM pet"), 1);
}

// SQLite past its largest size, PostgreSQL's disk_full (as its server raises it when a file
// cannot grow).
TEST_P(Driver, NamesAFullStorageByItsKind)
{
    if (GetParam() == testsupport::Backend::Sqlite) {
        db_->exec("PRAGMA max_page_count = " + std::to_string(number("PRAGMA page_count")));
        EXPECT_EQ(failure([&] {
                      db_->exec("INSERT INTO item (id, name) VALUES (1, ?)",
                                {std::string(100000, 'x')});
                  }),
                  Error::Kind::Full);
    } else {
        EXPECT_EQ(failure([&] {
                      db_->exec("DO $$ BEGIN RAISE EXCEPTION 'no space left on device' USING "
                                "ERRCODE = 'disk_full'; END $$");
                  }),
                  Error::Kind::Full);
    }
}

TEST_P(Driver, InsertsManyRowsExactlyAsGiven)
{
    db_->exec("CREATE TABLE card (IMSI TEXT PRIMARY KEY, SEQ BIGINT NOT NULL, NOTE TEXT)");
    std::vector<Row> given;
    // Not a multiple of the rows one statement takes: the last rows go in smaller statements.
    for (std::int64_t i = 0; i < 20011; ++i) {
        Value note = "卡 " + std::to_string(i);
        if (i % 7 == 0)
            note = std::monostate{};
        else if (i % 11 == 0)
            note = std::string("tab\there, line\nbreak, back\\slash, \\N, \r");
        given.push_back({std::to_string(460001000000000 + i), i * 1000003, note});
    }
    db_->insertMany("card", {"IMSI", "SEQ", "NOTE"}, given);

    EXPECT_EQ(number("SELECT COUNT(*) FROM card"), 20011);
    EXPECT_EQ(rows("SELECT IMSI, SEQ, NOTE FROM card ORDER BY SEQ"), given);
}

TEST_P(Driver, InsertIgnoringSkipsARowWhoseUniqueKeyIsStored)
{
    db_->exec("CREATE TABLE city (id BIGINT PRIMARY KEY, name TEXT UNIQUE)");
    const std::string add = db_->insertIgnoring("city", {"id", "name"});
    std::int64_t id = 0;
    for (const char* name : {"Beijing", "Guangzhou", "Beijing", "Shenzhen"})
        db_->exec(add, {++id, std::string(name)});

    EXPECT_EQ(rows("SELECT id, name FROM city ORDER BY id"),
              (std::vector<Row>{{std::int64_t{1}, std::string("Beijing")},
                                {std::int64_t{2}, std::string("Guangzhou")},
                                {std::int64_t{4}, std::string("Shenzhen")}}));
}

TEST_P(Driver, ContainsMatchesAsciiLettersInAnyCaseAndEveryOtherCharacterLiterally)
{
    db_->exec("CREATE TABLE place (name TEXT)");
    for (const char* name : {"Shenzhen", "SHENYANG", "100%", "1000", "A_B", "AxB", "C\\D", "CD",
                             "Äpfel", "äpfel", "广东", "东莞"})
        db_->exec("INSERT INTO place (name) VALUES (?)", {std::string(name)});
    // Sorted here: the databases' collations may order differently.
    auto matching = [&](std::string_view typed) {
        std::vector<std::string> names;
        for (const auto& row :
             rows("SELECT name FROM place WHERE " + db_->containsCondition("name"),
                  {containsPattern(typed)}))
            names.push_back(asText(row[0]));
        std::sort(names.begin(), names.end());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(matching("sHeN"), (Names{"SHENYANG", "Shenzhen"}));
    EXPECT_EQ(matching("0%"), (Names{"100%"}));
    EXPECT_EQ(matching("_"), (Names{"A_B"}));
    EXPECT_EQ(matching("\\"), (Names{"C\\D"}));
    EXPECT_EQ(matching("ä"), (Names{"äpfel"}));
    EXPECT_EQ(matching("东"), (Names{"东莞", "广东"}));
    EXPECT_EQ(matching("").size(), 12u);
}

// Each row of a query runs the same statement again and 300 distinct ones, more than the
// statements a connection keeps prepared.
TEST_P(Driver, RunsQueriesInsideAnotherQuerysRowsAcrossManyDistinctStatements)
{
    addItems(3);
    const std::string sql = "SELECT id FROM item WHERE id >= ? ORDER BY id";
    std::vector<std::int64_t> pairs;
    db_->query(sql, {std::int64_t{1}}, [&](const Row& outer) {
        db_->query(sql, {outer[0]}, [&](const Row& inner) {
            pairs.push_back(asInt(outer[0]) * 10 + asInt(inner[0]));
        });
        for (int limit = 1; limit <= 300; ++limit)
            ASSERT_EQ(db_->scalar("SELECT id FROM item WHERE id = ? LIMIT " + std::to_string(limit),
                                  {outer[0]}),
                      outer[0]);
    });
    EXPECT_EQ(pairs, (std::vector<std::int64_t>{11, 12, 13, 22, 23, 33}));
}

// Two connections writing one SQLite file, as two service threads or processes do.
class SqliteWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        first_ = connect(database_.address());
        second_ = connect(database_.address());
        first_->exec("CREATE TABLE entry (id INTEGER PRIMARY KEY, writer TEXT)");
    }

    testsupport::ScratchDatabase database_{testsupport::RsimdProcess::Backend::Sqlite};
    std::unique_ptr<rsim::db::Driver> first_;
    std::unique_ptr<rsim::db::Driver> second_;
};

TEST_F(SqliteWriters, ASecondWriterWaitsForTheFirstToCommit)
{
    Transaction tx(*first_);
    first_->exec("INSERT INTO entry (id, writer) VALUES (1, 'first')");

    std::string second;
    std::thread writing([&] {
        second = testsupport::thrownMessage<Error>(
            [&] { second_->exec("INSERT INTO entry (id, writer) VALUES (2, 'second')"); });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tx.commit();
    writing.join();

    EXPECT_EQ(second, "no error");
    EXPECT_EQ(asInt(second_->scalar("SELECT COUNT(*) FROM entry")), 2);
}

TEST_F(SqliteWriters, AWriteOnAnOutdatedSnapshotIsBusy)
{
    first_->exec("INSERT INTO entry (id, writer) VALUES (1, 'first')");
    std::optional<Error> error;
    first_->query("SELECT id FROM entry", {}, [&](const Row&) {
        second_->exec("INSERT INTO entry (id, writer) VALUES (2, 'second')");
        error = testsupport::thrown<Error>(
            [&] { first_->exec("INSERT INTO entry (id, writer) VALUES (3, 'first')"); });
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, Error::Kind::Busy);
    EXPECT_EQ(asInt(first_->scalar("SELECT COUNT(*) FROM entry")), 2);
}

} // namespace
