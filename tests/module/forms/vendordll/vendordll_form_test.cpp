// The vendor-library registry: its deviations from the registry pattern, the split of the FTP
// parameter, and the upload from the window to a real FTP server.
#include "TfrmFactoryCardTypeModule.h"
#include "driver.h"
#include "ftp_server.h"
#include "window_driver.h"

#include <filesystem>

using nlohmann::json;
using testsupport::LocalFile;
using testsupport::TestFtpServer;

namespace {

// A password with "@" is cut at it, and the rest goes to the host; without the final "/" the
// folder loses its last character; a port after the host is our extension.
TEST(FtpParameter, IsSplitAtTheFirstColonAtAndSlash)
{
    struct Split {
        const char* parameter;
        FtpTarget expected;
    };
    for (const auto& [parameter, expected] :
         {Split{"ftp://user:pass@10.1.2.3/cards/", {"user", "pass", "10.1.2.3", 21, "cards"}},
          {"ftp://u:p@h/", {"u", "p", "h", 21, ""}},
          {"ftp://u:p@h/lib/v2/", {"u", "p", "h", 21, "lib/v2"}},
          {"ftp://u:p@h/cards", {"u", "p", "h", 21, "card"}},
          {"ftp://u:p@ss@h/x/", {"u", "p", "ss@h", 21, "x"}},
          {"ftp://u:p@127.0.0.1:2121/cards/", {"u", "p", "127.0.0.1", 2121, "cards"}}}) {
        const auto split = SplitFtpParameter(parameter);
        ASSERT_TRUE(split) << parameter;
        EXPECT_EQ(std::tie(split->user, split->password, split->host, split->port, split->folder),
                  std::tie(expected.user, expected.password, expected.host, expected.port,
                           expected.folder))
            << parameter;
    }
    for (const char* bad : {"", "ftp://", "ftp://u:p/h/cards/", "ftp://u:p@hcards",
                            "ftp://u:p@/cards/", "ftp://u:p@h:99999/c/"})
        EXPECT_FALSE(SplitFtpParameter(bad)) << bad;
}

class VendorDllForm : public windowtest::WindowDriver {
protected:
    static void SetUpTestSuite() { ftp = new TestFtpServer; }
    static void TearDownTestSuite() { delete ftp; }

    void SetUp() override
    {
        WindowDriver::SetUp();
        folder_ = TestFtpServer::uniqueName("libs");
        ftp->upload(folder_ + "/readme.txt", "vendor libraries");
        SetParameter(ftp->url() + folder_ + "/");
        Open();
    }
    void Open() { WindowDriver::Open(10150182); }
    void TearDown() override
    {
        SetParameter("ftp://rsim:rsim@127.0.0.1:2121/cards/");
        WindowDriver::TearDown();
    }

    // The parameter as the windows opened from now on read it; none for nullopt.
    static void SetParameter(const std::optional<std::string>& value)
    {
        auto db = rsim::db::connect(windowtest::ServiceDatabase());
        db->exec("DELETE FROM sys_param WHERE PARAM_CODE = 'GuiWriteCardFTP'");
        if (value)
            db->exec(
                "INSERT INTO sys_param (PARAM_CODE, REGION_CODE, COUNTY_CODE, PARAM_NAME, "
                "PARAM_VALUE, PARAM_DESC) VALUES ('GuiWriteCardFTP', 0, 0, '写卡组件FTP', ?, '')",
                {*value});
    }

    void upload(const char* path)
    {
        gui_->nextFile(path);
        click("btnFtp");
    }

    static TestFtpServer* ftp;
    std::string folder_;
};

TestFtpServer* VendorDllForm::ftp = nullptr;

TEST_F(VendorDllForm, AnUploadReachesTheServerOnceAndEveryRefusalIsReportedAndClosesTheWaitBox)
{
    const std::string content(300 * 1024 + 7, 'L');
    const LocalFile library("hnsc_w128.dll", content);
    upload(library.path());
    EXPECT_EQ(gui_->waitEvents(), QStringList({"show:正在上传组件，请稍后...", "close"}));
    expectOnlyMessage("组件上传成功!", "提示", MB_OK);
    EXPECT_EQ(ftp->download(folder_ + "/hnsc_w128.dll"), std::optional<std::string>(content));
    EXPECT_EQ(gui_->fileDialogs().back().first, "请选择合同文件");
    EXPECT_TRUE(Calls().empty()); // the upload does not call the service

    gui_->clear();
    upload(library.path());
    expectOnlyMessage("提示:该文件在FTP服务器已存在,不能重复上传!", "异常信息", MB_ICONINFORMATION);
    EXPECT_TRUE(gui_->waitEvents().isEmpty());

    gui_->clear();
    click("btnFtp"); // the dialog cancelled
    EXPECT_TRUE(gui_->messages().empty());

    SetParameter(std::nullopt);
    EXPECT_EQ(CreateBusinessForm(10150182, &operator_), nullptr);
    expectOnlyMessage("FTP配置参数没有配置，请配置表：xg.sys_para.", "提示", MB_ICONHAND);

    SetParameter("ftp://rsim:rsim/127.0.0.1/cards/");
    Open();
    upload(LocalFile("a.dll", "a").path());
    EXPECT_EQ(lastText().toStdString(), kFtpParameterMalformed);
    EXPECT_EQ(lastFlags(), 16);
    SetParameter(kSealedValueUnreadable);
    Open();
    upload(LocalFile("a.dll", "a").path());
    EXPECT_EQ(lastText().toStdString(), kFtpParameterUnreadable) << "not the format's fault";

    SetParameter(ftp->url() + folder_ + "/");
    Open();
    upload("/no/such/folder/lib.dll");
    EXPECT_EQ(lastText(), "本地文件[/no/such/folder/lib.dll]不存在或不能读取，未上传。");
    const LocalFile huge("huge.dll", "");
    std::filesystem::resize_file(huge.path(), 4ull << 30); // sparse
    upload(huge.path());
    EXPECT_TRUE(lastText().endsWith("大小达到或超过4GB，不能上传。")) << lastText().toStdString();
    EXPECT_EQ(ftp->download(folder_ + "/huge.dll"), std::nullopt);
    EXPECT_FALSE(gui_->waitBoxOpen());

    // A refused login: the message says so and shows nothing of the password.
    SetParameter("ftp://rsim:S3cret-pw@" + ftp->host() + ":" + std::to_string(ftp->port()) + "/" +
                 folder_ + "/");
    Open();
    upload(library.path());
    expectOnlyMessage("提示:连接FTP失败!", "异常信息", MB_ICONINFORMATION);

    // A folder the server does not have: the server's refusal, and no wait box left.
    SetParameter(ftp->url() + "no-such-folder/");
    Open();
    upload(library.path());
    EXPECT_TRUE(lastText().startsWith("550 ")) << lastText().toStdString();
    EXPECT_FALSE(gui_->waitBoxOpen());
}

TEST_F(VendorDllForm, AddAsksForTheUploadModifySendsTheProvinceShownAndNoneIsShownEmpty)
{
    click("btnQuery");
    ASSERT_EQ(rows()->rowCount(), 2);
    EXPECT_EQ(cell(0, 2), "REG-V01C128");
    clickRow("lstvShowList", 0);
    type("edReg_Code", "REG-NEW");
    type("ed_Version", "2.0");
    // Locked for the operator, yet what the province box shows is sent: Sichuan has no such
    // library, so the server refuses and Modify is disabled.
    choose("cmb_Province", "51");
    click("btnMod");
    EXPECT_EQ(sent("RMOSMQ31")["listResRemoteCardVendorDll"],
              json::parse(R"([{"PROVINCE_CODE":"51","VENDOR_CODE":"V01","CARD_TYPE":"C128",
                              "DLL_NAME":"hnsc_w128.dll","REG_CODE":"REG-NEW","VERSION_ID":"2.0"}])"));
    EXPECT_TRUE(lastText().startsWith("异常：调用SIM卡业务申请信息修改接口失败\n["))
        << lastText().toStdString();
    EXPECT_FALSE(button("btnMod")->isEnabled());

    clickRow("lstvShowList", 0);
    type("edReg_Code", "REG-NEW");
    type("ed_Version", "2.0");
    click("btnMod");
    EXPECT_EQ(lastText(), "提示：信息修改成功!");
    EXPECT_EQ(cell(0, 2), "REG-NEW");
    EXPECT_EQ(cell(0, 4), "2.0");
    EXPECT_EQ(cell(0, 5), combo("cmb_Province")->currentText());

    click("btnClearBase");
    type("edDLL_Name", "new.dll");
    type("edReg_Code", "REG-X");
    type("ed_Version", "1.0");
    click("btnAdd");
    EXPECT_EQ(lastText(), "提示：新增信息成功!请点击“上传”按钮上传组件到服务器!");
    EXPECT_EQ(cell(0, 3), "new.dll");

    // A row stored before provinces were required shows no province, not the last one shown.
    rsim::db::connect(windowtest::ServiceDatabase())
        ->exec("INSERT INTO rsim_vendor_dll (PROVINCE_CODE, VENDOR_CODE, CARD_TYPE, DLL_NAME) "
               "VALUES ('', 'V01', 'C128', 'old.dll')");
    click("chkProvince");
    click("btnQuery");
    int orphan = -1;
    for (int row = 0; row < rows()->rowCount(); ++row)
        if (cell(row, 3) == "old.dll")
            orphan = row;
    ASSERT_GE(orphan, 0);
    clickRow("lstvShowList", orphan == 0 ? 1 : 0);
    ASSERT_GE(combo("cmb_Province")->currentIndex(), 0);
    clickRow("lstvShowList", orphan);
    EXPECT_EQ(combo("cmb_Province")->currentIndex(), -1);
}

} // namespace
