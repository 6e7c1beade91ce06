#include "ftp_server.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

bool accepts(unsigned short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The fault's name for ftp_server.py, in the order of FtpFault.
const char* const kFaultNames[] = {"none", "rename-back", "stall", "refuse-kept"};

} // namespace

unsigned short freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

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
    port_ = freeLoopbackPort();
    const std::string port = std::to_string(port_);
    pid_ = ::fork();
    if (pid_ == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execl("/usr/bin/python3", "python3", FTP_SERVER_SCRIPT, port.c_str(), folder_.c_str(),
                user_.c_str(), password_.c_str(), kFaultNames[static_cast<int>(fault)], nullptr);
        ::_exit(127);
    }
    for (int attempt = 0; attempt < 100 && !accepts(port_); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!accepts(port_))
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

} // namespace testsupport
