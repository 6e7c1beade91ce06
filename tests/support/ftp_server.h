// An FTP server for tests: the one named by RSIM_TEST_FTP ("ftp://user:password@host:port/"),
// or else a pyftpdlib server (ftp_server.py) started on a loopback port in a folder of its
// own, stopped when the object goes. A server asked to play a fault is always started. Files are
// read back through libcurl, independently of the client under test.
#pragma once

#include <optional>
#include <string>

namespace testsupport {

// Faults a real server shows rarely.
enum class FtpFault {
    None,
    RefuseRenameBack,  // the second rename of a session is refused
    StallUploads,      // a STOR's data connection is never read
    RefuseKeptUploads, // a STOR reads every byte, then answers that the file was not kept
};

class TestFtpServer {
public:
    explicit TestFtpServer(FtpFault fault = FtpFault::None);
    ~TestFtpServer();
    TestFtpServer(const TestFtpServer&) = delete;
    TestFtpServer& operator=(const TestFtpServer&) = delete;

    const std::string& host() const { return host_; }
    unsigned short port() const { return port_; }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    // "ftp://user:password@host:port/"
    std::string url() const;

    // The content of a file below the login folder; nullopt when the server has no such file.
    std::optional<std::string> download(const std::string& path) const;
    // Stores a file below the login folder.
    void upload(const std::string& path, const std::string& content) const;
    // A file name no other test of this run uses.
    static std::string uniqueName(const std::string& prefix);

private:
    std::string host_ = "127.0.0.1";
    unsigned short port_ = 0;
    std::string user_ = "rsim";
    std::string password_ = "rsim";
    std::string folder_;
    int pid_ = -1;
};

// A local file of that name and content in a folder of its own, removed with the object.
class LocalFile {
public:
    LocalFile(const std::string& name, const std::string& content);
    ~LocalFile();
    LocalFile(const LocalFile&) = delete;
    LocalFile& operator=(const LocalFile&) = delete;
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

} // namespace testsupport
