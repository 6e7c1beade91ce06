#include "ftp_server.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace testsupport {

namespace {

// The fault's name for ftp_server.py, in the order of FtpFault.
const char* const kFaultNames[] = {"none", "rename-back", "stall", "refuse-kept"};

} // namespace

TestFtpServer::TestFtpServer(FtpFault fault)
{
    const char* named = std::getenv("RSIM_TEST_FTP");
    if (named != nullptr && fault == FtpFault::None) {
        static const std::regex form(R"(ftp://([^:]*):([^@]*)@([^:/]+):(\d+)/?)");
        std::cmatch parts;
        if (!std::regex_match(named, parts, form))
            throw std::runtime_error("RSIM_TEST_FTP is not ftp://user:password@host:port/");
        user_ = parts[1];
        password_ = parts[2];
        host_ = parts[3];
        port_ = static_cast<unsigned short>(std::stoi(parts[4]));
        return;
    }
    char folder[] = "/tmp/rsim-ftp-test.XXXXXX";
    folder_ = ::mkdtemp(folder);
    // The script listens on a port of the system's choice and writes its number to the pipe.
    int portPipe[2];
    if (::pipe(portPipe) != 0)
        throw std::runtime_error("no pipe for the test FTP server");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(portPipe[1], STDOUT_FILENO);
        ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
        ::execl("/usr/bin/python3", "python3", FTP_SERVER_SCRIPT, folder_.c_str(), user_.c_str(),
                password_.c_str(), kFaultNames[static_cast<int>(fault)], nullptr);
        ::_exit(127);
    }
    ::close(portPipe[1]);
    char port[16] = {};
    const bool read = ::read(portPipe[0], port, sizeof port - 1) > 0;
    ::close(portPipe[0]);
    port_ = static_cast<unsigned short>(std::atoi(port));
    if (!read || port_ == 0)
        throw std::runtime_error("the test FTP server (" FTP_SERVER_SCRIPT ") did not start");
}

TestFtpServer::~TestFtpServer()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }
}

std::string TestFtpServer::url() const
{
    return "ftp://" + user_ + ":" + password_ + "@" + host_ + ":" + std::to_string(port_) + "/";
}

std::optional<std::string> TestFtpServer::download(const std::string& path) const
{
    char* bytes = nullptr;
    std::size_t size = 0;
    FILE* content = ::open_memstream(&bytes, &size);
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, (url() + path).c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, content);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    std::fclose(content);
    const std::string read(bytes, size);
    std::free(bytes);
    if (result == CURLE_REMOTE_FILE_NOT_FOUND)
        return std::nullopt;
    if (result != CURLE_OK)
        throw std::runtime_error(std::string("download failed: ") + curl_easy_strerror(result));
    return read;
}

void TestFtpServer::upload(const std::string& path, const std::string& content) const
{
    std::string bytes = content;
    FILE* source = ::fmemopen(bytes.data(), bytes.size(), "rb");
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, (url() + path).c_str());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    curl_easy_setopt(curl, CURLOPT_READDATA, source);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    std::fclose(source);
    if (result != CURLE_OK)
        throw std::runtime_error(std::string("upload failed: ") + curl_easy_strerror(result));
}

std::string TestFtpServer::uniqueName(const std::string& prefix)
{
    return prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand());
}

LocalFile::LocalFile(const std::string& name, const std::string& content)
    : path_(std::filesystem::temp_directory_path() / TestFtpServer::uniqueName("local") / name)
{
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << content;
}

LocalFile::~LocalFile()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ignored);
}

} // namespace testsupport
