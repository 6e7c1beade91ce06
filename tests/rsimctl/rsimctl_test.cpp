// rsimctl against a real rsimd: imports stored whole or not at all, the line or record a refusal
// names, --dry-run, the queries, and the exit statuses.
#include "service_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status;
    QString out;
    QString err;
};

// Who runs rsimctl, and the new password it is given.
struct As {
    QString login = "admin";
    QString password = "admin123";
    QString newPassword;
};

class Rsimctl : public ::testing::Test {
protected:
    Outcome rsimctl(const QStringList& arguments, const As& as = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("RSIM_PASSWORD", as.password);
        environment.remove("RSIM_LOGIN");
        environment.remove("RSIM_NEW_PASSWORD");
        if (!as.newPassword.isEmpty())
            environment.insert("RSIM_NEW_PASSWORD", as.newPassword);
        process.setProcessEnvironment(environment);
        process.start(RSIMCTL, QStringList{"--service", QString::fromStdString(service().address()),
                                           "--login", as.login} +
                                   arguments);
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // A new file of the folder holding the text.
    QString textFile(const QByteArray& text)
    {
        const QString path = folder_.filePath(QString("file%1.txt").arg(files_++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    Outcome import(const QString& path, const QStringList& more = {})
    {
        return rsimctl(QStringList{"import", path, "--card-type", "C128", "--vendor", "V01"} +
                       more);
    }

    static QByteArray card(const char* imsiTail,
                           const char* ki = "0123456789ABCDEF0123456789ABCDEF")
    {
        return QByteArray("4600977000") + imsiTail + " 898600977000000" + imsiTail +
               " 1234 5678 12345678 87654321 " + ki + "\n";
    }

    static const testsupport::RsimdProcess& service() { return testsupport::sharedRsimd(); }
    static std::int64_t count(const std::string& sql) { return service().number(sql); }

    QTemporaryDir folder_;
    int files_ = 0;
};

TEST_F(Rsimctl, AGoodFileIsStoredWholeWithTheOptionsFillingWhatItLacks)
{
    const QString path =
        textFile("IMSI SIM PIN1 PIN2 PUK1 PUK2 KI\n" + card("00001") + card("00002") +
                 "460097700000003,89860097700000000003,1234,5678,12345678,87654321,多余,"
                 "0123456789ABCDEF0123456789ABCDEF\n");
    const QString kiKey = textFile("KEY-0007\n");
    const Outcome run =
        import(path, {"--remark", " 批次 7 ", "--status", "2", "--ki-key-file", kiKey});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("已存储 3 张卡")) << run.out.toStdString();

    const Outcome sims = rsimctl({"sims", "--imsi", "460097700000001-460097700000003", "--csv"});
    const QStringList lines = sims.out.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << sims.out.toStdString();
    const QStringList header = lines[0].split(',');
    const QStringList third = lines[3].split(',');
    auto field = [&](const char* name) { return third.value(header.indexOf(name)); };
    EXPECT_EQ(field("IMSI"), "460097700000003");
    EXPECT_EQ(field("KI_CODE"), "0123456789ABCDEF0123456789ABCDEF")
        << "the extra field is not the KI";
    EXPECT_EQ(field("KI_KEY"), "KEY-0007") << "the KI key from its file, without its line end";
    EXPECT_EQ(field("RES_CODE"), "C128");
    EXPECT_EQ(field("VENDOR_CODE"), "V01");
    EXPECT_EQ(field("STS"), "2");
    EXPECT_EQ(field("REGION_CODE"), "10") << "the operator's region";
    EXPECT_EQ(field("REMARK"), " 批次 7 ") << "the remark is stored as typed";
    EXPECT_FALSE(field("SMSP").isEmpty()) << "the SMS centre comes from the system parameter";
}

// A file refused for its own lines, by the service, or only checked (--dry-run, by the service's
// own checks too) stores no card; a refusal names the file's line (PATH: the file's path).
TEST_F(Rsimctl, ARefusedOrOnlyCheckedFileStoresNoCardAndARefusalNamesItsLine)
{
    const QByteArray header = "IMSI SIM PIN1 PIN2 PUK1 PUK2 KI\n";
    const struct {
        QByteArray text;
        QStringList options;
        int status;
        QStringList said; // in what rsimctl wrote
    } cases[] = {
        {card("00011") + "# comment\n460097700000012 8986 1234 5678\n", {}, 1, {"第3行"}},
        {header + card("00021") + card("00022") + card("00023", "0123456789ABCDEF0123456789ABCDEZ"),
         {},
         1,
         {"PATH 第4行", "IMSI=460097700000023"}},
        {card("00024"), {"--card-type", "NOPE"}, 1, {"第1行"}},
        {card("00031") + card("00032"), {"--dry-run"}, 0, {"2 张卡检查通过"}},
        {card("00033") + card("00033"), {"--dry-run"}, 1, {"第2行"}},
    };
    for (const auto& c : cases) {
        const QString path = textFile(c.text);
        const Outcome run = import(path, c.options);
        EXPECT_EQ(run.status, c.status) << path.toStdString();
        for (QString said : c.said)
            EXPECT_TRUE((run.out + run.err).contains(said.replace("PATH", path)))
                << said.toStdString() << " in " << (run.out + run.err).toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM rsim_sim WHERE IMSI BETWEEN '460097700000011' AND "
                    "'460097700000039'"),
              0);
    EXPECT_EQ(import(folder_.filePath("missing.txt")).status, 1);
}

TEST_F(Rsimctl, ExportWritesAReferenceTableAsCsvOrTabsWithNoCellASpreadsheetWouldRun)
{
    rsim::db::connect(service().database())
        ->exec("INSERT INTO rsim_vendor (VENDOR_CODE, VENDOR_NAME, IS_KI) VALUES "
               "('VX1', '=HYPERLINK(\"http://x\")', 1), ('VX2', '@SUM(A1)', -1), "
               "('VX3', '+1+2', 1), ('VX4', '-2+3', 1)");
    const char* live = "SELECT COUNT(*) FROM sys_session";
    const std::int64_t sessions = count(live);
    const Outcome csv = rsimctl({"export", "vendors", "--csv"});
    EXPECT_EQ(csv.status, 0) << csv.err.toStdString();
    EXPECT_EQ(count(live), sessions) << "rsimctl logs out when it ends";
    EXPECT_TRUE(csv.out.startsWith("VENDOR_CODE,VENDOR_NAME,IS_KI\r\n")) << csv.out.toStdString();
    for (const char* line : {"V01,华南智能卡,1\r\n", "VX1,\"'=HYPERLINK(\"\"http://x\"\")\",1\r\n",
                             "VX2,'@SUM(A1),-1\r\n", "VX3,'+1+2,1\r\n", "VX4,'-2+3,1\r\n"})
        EXPECT_TRUE(csv.out.contains(QString::fromUtf8(line)))
            << line << " in " << csv.out.toStdString() << " (a negative number stays a number)";
    const Outcome tabs = rsimctl({"export", "vendors"});
    EXPECT_EQ(tabs.status, 0);
    EXPECT_TRUE(tabs.out.startsWith("VENDOR_CODE\tVENDOR_NAME\tIS_KI\n")) << tabs.out.toStdString();
    for (const char* line : {"VX1\t'=HYPERLINK(\"http://x\")\t1\n", "VX2\t'@SUM(A1)\t-1\n"})
        EXPECT_TRUE(tabs.out.contains(QString::fromUtf8(line)))
            << line << " in " << tabs.out.toStdString();
}

TEST_F(Rsimctl, ExitStatusTwoForUsageOneForAWrongPasswordZeroForHelp)
{
    for (const QStringList& wrong : std::vector<QStringList>{
             {},
             {"bogus"},
             {"import"},
             {"import", "a.txt", "--vendor", "V01"},
             {"import", "a.txt", "--card-type", "C128", "--vendor", "V01", "--status", "abc"},
             {"import", "a.txt", "--card-type", "C128", "--vendor", "V01", "--ki-key", "K1"},
             {"sims"},
             {"sims", "--imsi", "1-2-3"},
             {"export", "nothing"},
             {"export", "vendors", "extra"},
             {"operator"},
             {"operator", "bogus"},
             {"operator", "lock"},
             {"operator", "add", "clerk09", "--role", "query"},
             {"operator", "add", "clerk09", "--name", "九", "--role", "root"},
             {"operator", "role", "clerk09", "superuser"}}) {
        const Outcome run = rsimctl(wrong);
        EXPECT_EQ(run.status, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("rsimctl: ")) << run.err.toStdString();
    }
    EXPECT_TRUE(rsimctl({"import", "a.txt", "--ki-key", "K1"})
                    .err.contains("--ki-key 不再在命令行上接受值"))
        << "the old form says where the key goes now";
    const Outcome login = rsimctl({"export", "vendors"}, As{"admin", "wrong", {}});
    EXPECT_EQ(login.status, 1);
    EXPECT_TRUE(login.err.contains("登录失败")) << login.err.toStdString();
    EXPECT_FALSE(login.err.contains("未加密")) << "loopback is no network";
    const Outcome plain = rsimctl({"--service", "rsim.invalid:7411", "export", "vendors"});
    EXPECT_EQ(plain.status, 1);
    EXPECT_TRUE(plain.err.startsWith("rsimctl: 警告：http://rsim.invalid:7411 是未加密的 http://"))
        << plain.err.toStdString();
    for (const QStringList& help : std::vector<QStringList>{{"--help"},
                                                            {"import", "--help"},
                                                            {"--help", "sims"},
                                                            {"operator", "--help"},
                                                            {"operator", "add", "--help"}}) {
        const Outcome run = rsimctl(help);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.startsWith("Usage: rsimctl")) << run.out.toStdString();
    }
}

TEST_F(Rsimctl, AnAdministratorAddsListsAndAdministersOperators)
{
    const As clerk{"clerk01", "Clerk-first-2026", {}};
    const Outcome added =
        rsimctl({"operator", "add", clerk.login, "--name", "柜员一", "--role", "query"},
                {.newPassword = clerk.password});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    EXPECT_TRUE(added.out.contains("已新增操作员 clerk01")) << added.out.toStdString();

    EXPECT_EQ(rsimctl({"operator", "role", clerk.login, "maintain"}).status, 0);
    const Outcome listed = rsimctl({"operator", "list", "--csv"});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split("\r\n", Qt::SkipEmptyParts);
    const QStringList header = lines.front().split(',');
    EXPECT_FALSE(header.contains("NEW_PASSWORD")) << lines.front().toStdString();
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const QString& line) { return line.contains(",clerk01,"); });
    ASSERT_NE(row, lines.end()) << listed.out.toStdString();
    EXPECT_EQ(row->split(',').value(header.indexOf("ROLE")), "maintain");
    EXPECT_EQ(row->split(',').value(header.indexOf("OP_NAME")), "柜员一");

    const As renewed{clerk.login, "Clerk-second-2026", {}};
    EXPECT_EQ(
        rsimctl({"operator", "passwd", clerk.login}, {.newPassword = renewed.password}).status, 0);
    EXPECT_EQ(rsimctl({"export", "vendors"}, clerk).status, 1) << "the old password is gone";
    EXPECT_EQ(rsimctl({"export", "vendors"}, renewed).status, 0);

    EXPECT_EQ(rsimctl({"operator", "lock", clerk.login}).status, 0);
    EXPECT_EQ(rsimctl({"export", "vendors"}, renewed).status, 1) << "a locked operator";
    EXPECT_EQ(rsimctl({"operator", "unlock", clerk.login}).status, 0);

    const Outcome weak =
        rsimctl({"operator", "add", "clerk02", "--name", "柜员二", "--role", "query"},
                {.newPassword = "clerk02"});
    EXPECT_EQ(weak.status, 1);
    EXPECT_TRUE(weak.err.contains("服务拒绝了对操作员 clerk02 的修改")) << weak.err.toStdString();
}

TEST_F(Rsimctl, SetsSystemParametersASecretOneNeverFromTheCommandLine)
{
    const Outcome shown = rsimctl({"param", "set", "GuiWriteCardFTP", "ftp://a:N3w-pw@h/d/"});
    EXPECT_EQ(shown.status, 2);
    EXPECT_TRUE(shown.err.contains("是保密的")) << shown.err.toStdString();
    const QString path = textFile("ftp://rsim:N3w-pw@127.0.0.1:2121/cards/\n");
    const Outcome set = rsimctl({"param", "set", "GuiWriteCardFTP", "--value-file", path});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_TRUE(set.out.contains("已设置系统参数 GuiWriteCardFTP")) << set.out.toStdString();

    EXPECT_EQ(rsimctl({"param", "set", "SmspCode", "+8613800200501"}).status, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_param WHERE PARAM_VALUE = '+8613800200501'"), 1);
}

} // namespace
