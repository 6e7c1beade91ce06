// Demo data of the system-management tables.
#include "sysmgnt.h"

#include "roles.h"

#include "ResRemoteSimTables.h"

#include <algorithm>
#include <stdexcept>

namespace rsim::sysmgnt {
namespace {

using db::Row;

struct Code {
    rsimcatalog::CodeList list;
    int code;
    const char* name;
};

// The code lists of the tables' coded members that no system table holds.
using enum rsimcatalog::CodeList;
constexpr Code kCodes[] = {
    {Purposes, 1, "普通销售"},     {Purposes, 2, "集团客户"},       {Purposes, 3, "测试用卡"},
    {CardStatuses, 1, "有效"},     {CardStatuses, 2, "暂停"},       {CardStatuses, 3, "注销"},
    {TwoNumberCards, 0, "否"},     {TwoNumberCards, 1, "是"},       {KiEncryption, 0, "否"},
    {KiEncryption, 1, "是"},       {AucStatuses, 1, "正常"},        {AucStatuses, 2, "锁定"},
    {AucStatuses, 3, "注销"},      {EntityTypes, 1, "营业厅"},      {EntityTypes, 2, "代理商"},
    {EntityTypes, 3, "操作员"},    {SimStatuses, 1, "空白卡"},      {SimStatuses, 2, "已分配"},
    {SimStatuses, 3, "已写卡"},    {SimStatuses, 4, "已销售"},      {SimStatuses, 13, "已作废"},
    {ResourceStatuses, 1, "在库"}, {ResourceStatuses, 2, "调拨中"}, {ResourceStatuses, 3, "已出库"},
    {ResourceStatuses, 4, "损坏"},
};

// Where the vendor libraries are uploaded: the FTP server that scripts/run.sh starts on
// loopback for the demo.
constexpr const char* kDemoLibraryFtp = "ftp://rsim:rsim@127.0.0.1:2121/cards/";

struct Operator {
    int id;
    const char* name;
    const char* login;
    const char* password;
    int lockStatus;
    const char* role;
};

constexpr Operator kOperators[] = {
    {1, "系统管理员", "admin", "admin123", 0, "admin"},
    {2, "查询员", "viewer", "viewer123", 0, "query"},
    {3, "已锁定操作员", "locked", "locked123", 1, "admin"},
};

bool isDemoLogin(const std::string& login)
{
    return std::any_of(std::begin(kOperators), std::end(kOperators),
                       [&](const Operator& op) { return login == op.login; });
}

// Demo operators with known passwords must not join real ones.
void refuseRealOperators(db::Driver& db)
{
    std::string others;
    db.query("SELECT LOGIN_NAME FROM sys_operator ORDER BY OP_ID", {}, [&](const Row& row) {
        if (const std::string login = db::asText(row[0]); !isDemoLogin(login))
            others += (others.empty() ? "" : ", ") + login;
    });
    if (!others.empty())
        throw std::runtime_error("--seed demo refuses a database with operators of its own (" +
                                 others + "): the demo operators' passwords are public");
}

void seedPlaces(db::Driver& db)
{
    const std::string region = db.insertIgnoring("sys_region", {"REGION_CODE", "REGION_NAME"});
    const std::string county =
        db.insertIgnoring("sys_county", {"COUNTY_CODE", "COUNTY_NAME", "REGION_CODE", "SEQ_NO"});
    const std::string org =
        db.insertIgnoring("sys_org", {"ORG_ID", "ORG_NAME", "COUNTY_CODE", "REGION_CODE", "STS"});
    const std::pair<int, const char*> regions[] = {{10, "广州"}, {11, "深圳"}, {12, "珠海"}};
    const char* countyNames[] = {"一区", "二区", "三区"};
    for (const auto& [code, name] : regions) {
        db.exec(region, {std::int64_t{code}, std::string(name)});
        for (int c = 1; c <= 3; ++c) {
            const std::int64_t countyCode = code * 100 + c;
            db.exec(county, {countyCode, std::string(name) + countyNames[c - 1], std::int64_t{code},
                             std::int64_t{c}});
            for (int o = 1; o <= 2; ++o)
                db.exec(org, {countyCode * 100 + o,
                              std::string(name) + countyNames[c - 1] + "营业厅" + std::to_string(o),
                              countyCode, std::int64_t{code}, std::int64_t{1}});
        }
    }
}

void seedOperators(db::Driver& db)
{
    for (const auto& op : kOperators) {
        if (!findOperator(db, op.login)) {
            db.exec("INSERT INTO sys_operator (OP_ID, OP_NAME, LOGIN_NAME, ORG_ID, COUNTY_CODE, "
                    "REGION_CODE, "
                    "OP_STATUS, LOCK_STATUS, PHONE, CREATE_DATE, PASSWORD_HASH) VALUES (?, ?, ?, "
                    "?, ?, ?, 1, ?, ?, ?, ?)",
                    {std::int64_t{op.id}, std::string(op.name), std::string(op.login),
                     std::int64_t{100101}, std::int64_t{1001}, std::int64_t{10},
                     std::int64_t{op.lockStatus}, std::string("13800000000"),
                     std::string("2026-01-01 00:00:00"), secrets::hashPassword(op.password)});
        }
        grantRole(db, op.id, op.role);
    }
}

void seedParameters(db::Driver& db, const secrets::SecretBox& box)
{
    const std::string code =
        db.insertIgnoring("sys_code", {"CATEGORY", "CODE", "NAME", "SORT_ORDER"});
    int order = 0;
    for (const auto& c : kCodes)
        db.exec(code, {std::int64_t{c.list}, std::int64_t{c.code}, std::string(c.name),
                       std::int64_t{++order}});
    const std::string param =
        db.insertIgnoring("sys_param", {"PARAM_CODE", "REGION_CODE", "COUNTY_CODE", "PARAM_NAME",
                                        "PARAM_VALUE", "PARAM_DESC", "PARAM_SECRET"});
    db.exec(param, {std::string("SmspCode"), std::int64_t{0}, std::int64_t{0},
                    std::string("短信中心号码"), std::string("+8613800200500"),
                    std::string("写卡时写入的短信中心号码"), std::int64_t{0}});
    db.exec(param, {std::string("GuiWriteCardFTP"), std::int64_t{0}, std::int64_t{0},
                    std::string("写卡组件FTP"),
                    box.encrypt(kDemoLibraryFtp, parameterPlace("GuiWriteCardFTP", 0, 0)),
                    std::string("ftp://用户:密码@主机[:端口]/目录/"), std::int64_t{1}});
}

} // namespace

bool isDemoPassword(std::string_view password)
{
    return std::any_of(std::begin(kOperators), std::end(kOperators),
                       [&](const Operator& op) { return password == op.password; });
}

void seedDemo(db::Driver& db, const secrets::SecretBox& box)
{
    db::Transaction tx(db);
    refuseRealOperators(db);
    seedPlaces(db);
    seedOperators(db);
    seedParameters(db, box);
    tx.commit();
}

} // namespace rsim::sysmgnt
