// Where the vendor libraries are uploaded, from the system parameter "GuiWriteCardFTP": a URL
// of the form "ftp://user:password@host/folder/". The user ends at the first ":", the password
// at the first "@", the host at the first "/"; the folder is what follows without the value's
// last character. Our extension: the host may end with ":port" (digits), for servers that do
// not listen on port 21.
#pragma once

#include <optional>
#include <string>

struct FtpTarget {
    std::string user;
    std::string password;
    std::string host;
    unsigned short port = 21;
    std::string folder;

    // folder + "/" + name; "/" + name when the folder is empty.
    std::string RemotePath(const std::string& fileName) const { return folder + "/" + fileName; }
};

// Nothing when the value has no "@", no "/" after it, or no host between them.
std::optional<FtpTarget> SplitFtpParameter(const std::string& value);

// Shown when SplitFtpParameter finds nothing; names the expected form, never the value.
constexpr const char* kFtpParameterMalformed =
    "FTP配置参数格式错误，应为“ftp://用户:密码@主机[:端口]/目录/”，请配置表：xg.sys_para.";

// What the service answers for a secret value it cannot open (sealed under a key its key file no
// longer holds, or copied from another row), and what is shown then: not a wrong form, but a
// value to set again.
constexpr const char* kSealedValueUnreadable = "【无法解密】";
constexpr const char* kFtpParameterUnreadable =
    "FTP配置参数无法解密（服务的密钥打不开它），请重新设置：rsimctl param set GuiWriteCardFTP。";
