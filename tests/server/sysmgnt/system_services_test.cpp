// The system services on SQLite and on PostgreSQL: operators administered over the wire, what each
// role may do, the last administrator, the password policy, the audit, the first administrator of
// a database, and secret parameters. How login failures are counted by address, and the pool
// that checks passwords.
#include "ResRemoteSimTables.h"
#include "login_guard.h"
#include "login_guard_pool.h"
#include "secrets.h"
#include "service_fixture.h"
#include "sysmgnt.h"
#include "tvd_json.h"
#include "tvd_operation.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <tuple>

using namespace MResRemoteMgntDef;
using Remote = MResRemoteMgntApp::IResRemoteMgnt;
using MSysSvcDef::SOperatorAccount;
using MSysSvcDef::SOperatorAccountList;

namespace {

constexpr int kRefusedRight = 6;
constexpr const char* kStrong = "Str0ng-enough";
constexpr const char* kFtp = "GuiWriteCardFTP";
constexpr const char* kDemoFtp = "ftp://rsim:rsim@127.0.0.1:2121/cards/";

using AccountWrite = int (MSysSvcApp::ISysMgnt::*)(const MSysmgntDef::SOperatorBrief&,
                                                   const SOperatorAccountList&, CBSErrorMsg&,
                                                   STVSession*);

class SystemServices : public testsupport::ServiceTest {
protected:
    // Runs one administration write of the login's account, its other members set by fill;
    // error_ keeps the answer's error record.
    int change(AccountWrite write, const std::string& login,
               const std::function<void(SOperatorAccount&)>& fill)
    {
        SOperatorAccountList list;
        auto& account = *static_cast<SOperatorAccount*>(list.append());
        account.set_LOGIN_NAME(login);
        fill(account);
        return (sys_.*write)(MSysmgntDef::SOperatorBrief(), list, error_, nullptr);
    }
    int add(const std::string& login, const std::string& role,
            const std::string& password = kStrong)
    {
        return change(&MSysSvcApp::ISysMgnt::add_operatorAccount, login, [&](auto& account) {
            account.set_OP_NAME("测试" + login);
            account.set_ROLE(role);
            account.set_NEW_PASSWORD(password);
        });
    }
    int setRole(const std::string& login, const std::string& role)
    {
        return change(&MSysSvcApp::ISysMgnt::mod_operatorRole, login,
                      [&](auto& account) { account.set_ROLE(role); });
    }
    int setLock(const std::string& login, int lock)
    {
        return change(&MSysSvcApp::ISysMgnt::mod_operatorLock, login, [&](auto& account) {
            account.set_LOCK_STATUS(static_cast<std::int16_t>(lock));
        });
    }
    int setPassword(const std::string& login, const std::string& password)
    {
        return change(&MSysSvcApp::ISysMgnt::mod_operatorPassword, login,
                      [&](auto& account) { account.set_NEW_PASSWORD(password); });
    }

    // The value of the FTP parameter as answered; nullopt when the row came without it.
    std::optional<std::string> ftpParameter()
    {
        MSysmgntDef::SPublicParam criteria;
        criteria.set_PARAM_CODE(kFtp);
        MSysmgntDef::SPublicParamList found;
        EXPECT_EQ(sys_.qry_sysParam(criteria, found, error_, nullptr), 0) << error_.message;
        EXPECT_EQ(found.count(), 1);
        if (found.count() != 1 || !found[0].isSet(MSysmgntDef::SPublicParam::idx_PARAM_VALUE))
            return std::nullopt;
        return found[0].PARAM_VALUE;
    }

    // Sets a parameter of region and county 0 over the wire; error_ keeps the answer's error.
    int setParameter(const std::string& code, const std::string& value)
    {
        MSysmgntDef::SPublicParamList list;
        auto& p = *static_cast<MSysmgntDef::SPublicParam*>(list.append());
        p.set_PARAM_CODE(code);
        p.set_PARAM_VALUE(value);
        return sys_.mod_sysParam(MSysmgntDef::SOperatorBrief(), list, error_, nullptr);
    }

    // The codes of the table queries that the session's operator is refused for want of a right.
    // The query of every remote-SIM table.
    static std::vector<std::string> queryCodes()
    {
        std::vector<std::string> codes;
#define QUERY_CODE_(Rec, suffix, add, mod, del, qryCode, ...) codes.push_back(qryCode);
#define INQUIRY_CODE_(op, code, ...) codes.push_back(code);
        RSIM_FAMILIES(QUERY_CODE_)
        RSIM_INQUIRIES(INQUIRY_CODE_)
#undef INQUIRY_CODE_
#undef QUERY_CODE_
        return codes;
    }
    std::vector<std::string> refusedQueries()
    {
        std::vector<std::string> refused;
        const char* interfaceName = MResRemoteMgntApp::IResRemoteMgnt::kInterfaceName;
        for (const std::string& code : queryCodes()) {
            const TvdOperation& operation = *tvd_findOperation(interfaceName, code);
            tvd::wire::OwnedParams in(*operation.in), out(*operation.out);
            CBSErrorMsg error;
            const int result = remote_.invoke_server(interfaceName, code.c_str(), nullptr,
                                                     in.params(), out.params(), error);
            if (error.minCode == kRefusedRight) {
                EXPECT_EQ(error.message, "操作员没有查询该数据的权限");
                refused.push_back(code);
            } else {
                EXPECT_EQ(result, 0) << code << " " << error.message << error.hint;
            }
        }
        return refused;
    }

    // The KI of a card of the demo data as answered, "" when answered without it.
    std::string demoCardKi()
    {
        const SRemoteSimInfoList found = sims("460001000000010", "460001000000010");
        return found.count() == 1 ? found[0].KI_CODE : "no card";
    }

    // Replaces the operator's rights with these entities.
    void grant(const std::string& login, const std::vector<int>& entities)
    {
        auto db = database();
        const rsim::db::Value opId =
            db->scalar("SELECT OP_ID FROM sys_operator WHERE LOGIN_NAME = ?", {login});
        db->exec("DELETE FROM sys_oper_right WHERE OP_ID = ?", {opId});
        for (int entity : entities)
            db->exec("INSERT INTO sys_oper_right (OP_ID, ENT_ID, PRIV_ID) VALUES (?, ?, 10)",
                     {opId, std::int64_t{entity}});
    }
};

TEST_P(SystemServices, EachRoleSeesExactlyWhatItAllows)
{
    struct Expected {
        const char* role;
        bool writesReferenceTables, writesVendorLibraries, readsKi, readsFtpPassword, administers;
    };
    const Expected roles[] = {
        {"query", false, false, false, false, false},
        {"maintain", true, false, true, false, false},
        {"admin", true, true, true, true, true},
    };
    for (const auto& expected : roles)
        ASSERT_EQ(add(std::string("op-") + expected.role, expected.role), 0) << error_.message;
    // A delete of a key that is not stored fails either way, and says which way.
    const auto refusedForRight = [&](auto remove, auto list) {
        return refusal(remove, list).starts_with(std::to_string(kRefusedRight) + " ");
    };
    const auto library = one<SResRemoteCardVendorDllList>([](auto& d) {
        d.set_PROVINCE_CODE("99");
        d.set_VENDOR_CODE("V99");
        d.set_CARD_TYPE("C99");
        d.set_DLL_NAME("none.dll");
    });
    for (const auto& expected : roles) {
        SCOPED_TRACE(expected.role);
        ASSERT_EQ(login(std::string("op-") + expected.role, kStrong), "");
        EXPECT_EQ(refusedQueries(), std::vector<std::string>{}) << "every role reads every table";
        EXPECT_EQ(refusedForRight(&Remote::del_provinceCode, testsupport::provinces({{"99", ""}})),
                  !expected.writesReferenceTables);
        EXPECT_EQ(refusedForRight(&Remote::del_cardVendorDll, library),
                  !expected.writesVendorLibraries);
        EXPECT_EQ(demoCardKi().empty(), !expected.readsKi);
        EXPECT_EQ(ftpParameter().has_value(), expected.readsFtpPassword);

        SOperatorAccountList accounts;
        EXPECT_EQ(sys_.qry_operatorAccount(SOperatorAccount(), accounts, error_, nullptr) == 0,
                  expected.administers);
        EXPECT_EQ(setLock("viewer", 0) == 0, expected.administers);
        MSysmgntDef::SOperatorBrief admin;
        admin.set_OP_ID(1);
        MSysmgntDef::SOperatorList profile;
        EXPECT_EQ(sys_.qry_operator(admin, profile, error_, nullptr) == 0, expected.administers)
            << "another operator's record";
    }

    ASSERT_EQ(login("admin", "admin123"), "");
    SOperatorAccount criteria;
    criteria.set_LOGIN_NAME("op-maintain");
    SOperatorAccountList found;
    ASSERT_EQ(sys_.qry_operatorAccount(criteria, found, error_, nullptr), 0);
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found[0].ROLE, "maintain");
    EXPECT_EQ(found[0].ORG_ID, 100101) << "the administrator's place by default";
    EXPECT_FALSE(found[0].isSet(SOperatorAccount::idx_NEW_PASSWORD));
}

// Rights granted one at a time: none reads no table, though its own record and the code lists;
// a table's read right reads it, and its secrets need the modify right, not the add right. Each
// grant and revocation is seen by the session's next call.
TEST_P(SystemServices, EachQueryNeedsItsReadRightAndSecretsTheModifyRight)
{
    ASSERT_EQ(add("clerk", "query"), 0) << error_.message;
    grant("clerk", {});
    ASSERT_EQ(login("clerk", kStrong), "");
    EXPECT_EQ(refusedQueries(), queryCodes());
    MSysSvcDef::SCodeCategory category;
    category.set_CATEGORY(rsimcatalog::SimStatuses);
    MSysSvcDef::SCodeNameList codes;
    EXPECT_EQ(sys_.qry_baseType(category, codes, error_, nullptr), 0) << error_.message;
    EXPECT_GT(codes.count(), 0);
    MSysmgntDef::SOperatorBrief self;
    self.set_OP_ID(static_cast<std::int32_t>(
        count("SELECT OP_ID FROM sys_operator WHERE LOGIN_NAME = 'clerk'")));
    MSysmgntDef::SOperatorList profile;
    ASSERT_EQ(sys_.qry_operator(self, profile, error_, nullptr), 0) << error_.message;
    ASSERT_EQ(profile.count(), 1);
    EXPECT_EQ(profile[0].LOGIN_NAME, "clerk");

    const auto& cards = rsimcatalog::TableOf<SRemoteSimInfo>().rights;
    for (const auto& [entities, readsKi] : std::vector<std::pair<std::vector<int>, bool>>{
             {{cards.read, cards.modify}, true}, {{cards.read, cards.add, cards.remove}, false}}) {
        grant("clerk", entities);
        EXPECT_EQ(refusedQueries().size(), queryCodes().size() - 1) << "all but the cards'";
        EXPECT_EQ(demoCardKi().empty(), !readsKi);
    }
}

TEST_P(SystemServices, UnlockingClearsFailedLoginsAndTheLastUnlockedAdministratorStays)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(login("viewer", "wrong"), "");
    ASSERT_NE(login("viewer", "viewer123"), "") << "the name is throttled";
    ASSERT_EQ(login("admin", "admin123"), "");
    ASSERT_EQ(setLock("viewer", 0), 0) << error_.message;
    EXPECT_EQ(login("viewer", "viewer123"), "");
    ASSERT_EQ(login("admin", "admin123"), "");

    // "locked" holds the admin role but is locked: it does not count.
    EXPECT_NE(setLock("admin", 1), 0);
    EXPECT_EQ(error_.message, "不能锁定或降级最后一个未锁定的管理员");
    EXPECT_NE(setRole("admin", "maintain"), 0);
    EXPECT_EQ(error_.message, "不能锁定或降级最后一个未锁定的管理员");

    ASSERT_EQ(setLock("locked", 0), 0) << error_.message;
    ASSERT_EQ(setRole("admin", "query"), 0) << error_.message;
    ASSERT_EQ(login("locked", "locked123"), "");
    EXPECT_NE(setLock("locked", 1), 0) << "now the last one itself";
    ASSERT_EQ(setRole("admin", "admin"), 0) << error_.message;
    EXPECT_EQ(setLock("locked", 1), 0) << error_.message;
    EXPECT_NE(login("locked", "locked123"), "");
}

TEST_P(SystemServices, WeakPasswordsAreRefusedAndStoreNothing)
{
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"short", "Abcdef123", "密码太弱：至少需要10个字符"},
        {"chinese9", "密码密码密码密码密", "密码太弱：至少需要10个字符"}, // 27 bytes
        {"chinese10", "密码密码密码密码密码", ""},
        {"Alice.Admin", "alice.admin", "密码太弱：不能与登录名相同"},
        {"long", std::string(129, 'a'), "密码太长：至多128个字节"},
    };
    for (const auto& [name, password, message] : cases) {
        const bool added = add(name, "query", password) == 0;
        EXPECT_EQ(added ? "" : error_.message, message) << name;
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM sys_operator WHERE LOGIN_NAME = ?", {std::string(name)}),
            added ? 1 : 0);
    }
    EXPECT_NE(setPassword("viewer", "viewer123"), 0);
    EXPECT_NE(add("bad name", "query"), 0);
    EXPECT_NE(add("nobody", "superuser"), 0);
    EXPECT_EQ(error_.message, "角色须为 query、maintain 或 admin");
    EXPECT_EQ(login("viewer", "viewer123"), "") << "the old password still holds";
}

TEST_P(SystemServices, ChangesAreAuditedWithoutPasswordsAndEndSessions)
{
    ASSERT_EQ(add("clerk", "query"), 0) << error_.message;
    ASSERT_EQ(setPassword("clerk", "An0ther-password"), 0) << error_.message;
    ASSERT_EQ(login("clerk", "An0ther-password"), "");
    ASSERT_EQ(login("admin", "admin123"), "");
    EXPECT_NE(setPassword("nobody", kStrong), 0);
    EXPECT_EQ(error_.minCode, 3);
    ASSERT_EQ(setLock("clerk", 1), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_session s JOIN sys_operator o ON o.OP_ID = s.OP_ID "
                    "WHERE o.LOGIN_NAME = 'clerk'"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_audit WHERE OP_ID = 1 AND CODE IN ('SYSMQ09', "
                    "'SYSMQ10', 'SYSMQ11') AND RECORD_KEY LIKE '%LOGIN_NAME=clerk%'"),
              3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_audit WHERE RECORD_KEY LIKE '%An0ther%' OR "
                    "RECORD_KEY LIKE '%Str0ng%'"),
              0);
}

TEST_P(SystemServices, SecretParametersAreSealedAndEachAnswerOfThemIsAudited)
{
    const rsim::db::Row key{std::string(kFtp)};
    EXPECT_TRUE(rsim::secrets::SecretBox::looksSealed(
        stored("SELECT PARAM_VALUE FROM sys_param WHERE PARAM_CODE = ?", key)))
        << "stored plain";
    EXPECT_EQ(ftpParameter(), kDemoFtp);
    const std::string reads = "SELECT COUNT(*) FROM sys_access_audit WHERE EVENT = 'read' AND "
                              "OPERATION LIKE '%SYSMQ02%' AND RECORD_KEYS LIKE '%GuiWriteCardFTP%'";
    EXPECT_EQ(audited(reads + " AND OP_ID = 1"), 1);
    ASSERT_EQ(login("viewer", "viewer123"), "");
    EXPECT_EQ(ftpParameter(), std::nullopt);
    EXPECT_EQ(audited(reads + " AND OP_ID = 2"), 0);

    EXPECT_NE(setParameter(kFtp, "ftp://v:w@elsewhere/"), 0) << "without the right";
    EXPECT_EQ(error_.minCode, kRefusedRight);

    // A value an administrator writes in plain while the service runs works at once, and the
    // first read seals it.
    const auto db = database();
    db->exec("UPDATE sys_param SET PARAM_VALUE = 'ftp://u:older@host/' WHERE PARAM_CODE = ?", key);
    ASSERT_EQ(login("admin", "admin123"), "");
    EXPECT_EQ(ftpParameter(), "ftp://u:older@host/");
    const std::string sealed =
        stored("SELECT PARAM_VALUE FROM sys_param WHERE PARAM_CODE = ?", key);
    EXPECT_TRUE(rsim::secrets::SecretBox::isPlaced(sealed)) << sealed;
    EXPECT_EQ(ftpParameter(), "ftp://u:older@host/");

    // Set over the wire: sealed, and audited without its value.
    ASSERT_EQ(setParameter(kFtp, "ftp://u:newer@host/"), 0) << error_.message;
    EXPECT_EQ(ftpParameter(), "ftp://u:newer@host/");
    EXPECT_TRUE(rsim::secrets::SecretBox::isPlaced(
        stored("SELECT PARAM_VALUE FROM sys_param WHERE PARAM_CODE = ?", key)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_audit WHERE CODE = 'SYSMQ13' AND RECORD_KEY LIKE "
                    "'%GuiWriteCardFTP%' AND RECORD_KEY NOT LIKE '%newer%'"),
              1);
    EXPECT_NE(setParameter("NoSuchParameter", "x"), 0);
    EXPECT_EQ(error_.minCode, 3);
}

RSIM_ON_EVERY_BACKEND(SystemServices);

class InitAdmin : public testsupport::DatabaseTest {
protected:
    void TearDown() override { unsetenv("RSIM_NEW_PASSWORD"); }

    // rsimd with the arguments on the test's database, with a key file beside it.
    int run(const std::string& arguments, const char* password)
    {
        setenv("RSIM_NEW_PASSWORD", password, 1);
        const std::string key = database_->folder() + "/rsim.key";
        rsim::secrets::SecretBox::fromKeyFile(key, true);
        return testsupport::runRsimd(
            "--db '" + database_->address() + "' --key-file '" + key + "' " + arguments, output_);
    }

    std::string output_;
};

TEST_P(InitAdmin, MakesTheFirstAdministratorOnceAndKeepsDemoDataOut)
{
    EXPECT_NE(run("--init-admin root", "short"), 0);
    EXPECT_NE(output_.find("密码太弱"), std::string::npos) << output_;
    ASSERT_EQ(run("--init-admin root", kStrong), 0) << output_;
    EXPECT_NE(run("--init-admin other", kStrong), 0);
    EXPECT_NE(output_.find("has an administrator already"), std::string::npos) << output_;
    // An address that cannot be bound: should the seed go through, rsimd still ends.
    EXPECT_NE(run("--seed demo --listen 192.0.2.1:1 --insecure-http", kStrong), 0)
        << "demo operators beside root";
    EXPECT_NE(output_.find("root"), std::string::npos) << output_;

    testsupport::RsimdProcess server(database_->address(), false);
    ASSERT_TRUE(server.listening());
    EXPECT_NE(testsupport::logIn(server.address()), "") << "no demo operators";
    ASSERT_EQ(testsupport::logIn(server.address(), "root", kStrong), "");
    CBSErrorMsg error;
    MSysSvcApp::ISysMgnt sys;
    ASSERT_EQ(sys.bind(server.address()), 0);
    SOperatorAccountList accounts;
    ASSERT_EQ(sys.qry_operatorAccount(SOperatorAccount(), accounts, error, nullptr), 0);
    ASSERT_EQ(accounts.count(), 1);
    EXPECT_EQ(accounts[0].ROLE, "admin");
}

RSIM_ON_EVERY_BACKEND(InitAdmin);

// One holder gets a whole /64: its addresses count as one.
TEST(LoginSources, AnIpv6AddressCountsByItsSlash64)
{
    using rsim::sysmgnt::sourceKey;
    EXPECT_EQ(sourceKey("2001:db8:1:2:aaaa:bbbb:cccc:dddd"), "2001:db8:1:2::/64");
    EXPECT_EQ(sourceKey("2001:db8:1:2::1"), sourceKey("2001:db8:1:2:ffff::9"));
    EXPECT_NE(sourceKey("2001:db8:1:2::1"), sourceKey("2001:db8:1:3::1"));
    EXPECT_EQ(sourceKey("192.0.2.7"), "192.0.2.7");
    EXPECT_EQ(sourceKey("::ffff:192.0.2.7"), "192.0.2.7");
}

// Checks run on the pool's threads, never the caller's, and no more are taken than it admits;
// a check gives its place back before what follows it runs.
TEST(PasswordCheckPool, ChecksRunOnItsThreadsAndNoMoreAreTakenThanItAdmits)
{
    rsim::sysmgnt::PasswordCheckPool pool(2, 2);
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const auto caller = std::this_thread::get_id();
    const auto check = [&] {
        released.wait();
        return std::this_thread::get_id() != caller;
    };
    std::array<std::promise<bool>, 3> elsewhere;
    const auto then = [&](std::size_t i) {
        return [&, i](std::future<bool> outcome) { elsewhere[i].set_value(outcome.get()); };
    };
    EXPECT_TRUE(pool.submit(check, then(0)));
    EXPECT_TRUE(pool.submit(check, then(1)));
    EXPECT_FALSE(pool.submit(check, then(2))) << "both taken";
    release.set_value();
    EXPECT_TRUE(elsewhere[0].get_future().get());
    EXPECT_TRUE(elsewhere[1].get_future().get());
    ASSERT_TRUE(pool.submit(check, then(2)));
    EXPECT_TRUE(elsewhere[2].get_future().get());
}

} // namespace
