// A client of zivo-capture's control connection for the tests, as another
// program would be:
//   control_client ADDRESS [--wait EVENT=N]... [--timeout S] [--no-read]
//                  [--send-file FILE] [LINE]...
// ADDRESS is unix:PATH or tcp:HOST:PORT. The LINEs are sent in order (each
// with its "\n"), then FILE's bytes as they are; every line received is
// printed as it arrives. Exit 0 once every --wait is met (or, with none,
// when the timeout passes), 1 when the timeout passes first or the
// station closes the connection, 2 when it cannot connect. --no-read
// connects, sends, and never reads until the timeout. --stamp puts the
// wall clock's nanoseconds before each line printed (for the benchmarks).
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <netdb.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

int connect_to(const std::string& address)
{
    if (address.compare(0, 5, "unix:") == 0) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, address.c_str() + 5, sizeof addr.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            return -1;
        return fd;
    }
    if (address.compare(0, 4, "tcp:") == 0) {
        const size_t colon = address.rfind(':');
        const std::string host = address.substr(4, colon - 4);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(std::atoi(address.c_str() + colon + 1)));
        if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
            connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            return -1;
        return fd;
    }
    return -1;
}

bool send_all(int fd, const std::string& text)
{
    size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: control_client ADDRESS [--wait EVENT=N]... [--timeout S] "
                   "[--no-read] [--send-file FILE] [LINE]...\n", stderr);
        return 2;
    }
    std::map<std::string, int> wanted, seen;
    double timeout = 30;
    bool no_read = false;
    bool stamp = false;
    std::string file;
    std::vector<std::string> lines;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--wait" && i + 1 < argc) {
            const std::string w = argv[++i];
            const size_t eq = w.find('=');
            wanted[w.substr(0, eq)] = eq == std::string::npos ? 1 : std::atoi(w.c_str() + eq + 1);
        } else if (a == "--timeout" && i + 1 < argc) {
            timeout = std::atof(argv[++i]);
        } else if (a == "--stamp") {
            stamp = true;
        } else if (a == "--no-read") {
            no_read = true;
        } else if (a == "--send-file" && i + 1 < argc) {
            file = argv[++i];
        } else {
            lines.push_back(a);
        }
    }
    const int fd = connect_to(argv[1]);
    if (fd < 0) {
        std::fprintf(stderr, "control_client: cannot connect to %s: %s\n", argv[1],
                     std::strerror(errno));
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Written on a thread of its own: a station that does not read while
    // a long line goes cannot stop the answers from being read.
    std::thread writer([&] {
        for (const std::string& l : lines)
            if (!send_all(fd, l + "\n"))
                return;
        if (!file.empty()) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            send_all(fd, bytes.str());
        }
    });
    writer.detach();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    if (no_read) {
        std::this_thread::sleep_until(end);
        return 0;
    }
    auto met = [&] {
        for (const auto& w : wanted)
            if (seen[w.first] < w.second)
                return false;
        return true;
    };
    std::string in;
    while (wanted.empty() || !met()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return wanted.empty() ? 0 : 1;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            continue;
        char buf[65536];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return 1;
        in.append(buf, size_t(n));
        for (size_t nl; (nl = in.find('\n')) != std::string::npos;) {
            const std::string line = in.substr(0, nl);
            in.erase(0, nl + 1);
            if (stamp) {
                timespec ts{};
                clock_gettime(CLOCK_REALTIME, &ts);
                std::printf("%lld ", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
            }
            std::printf("%s\n", line.c_str());
            const std::string key = "\"event\": \"";
            const size_t at = line.find(key);
            if (at != std::string::npos) {
                const size_t start = at + key.size();
                ++seen[line.substr(start, line.find('"', start) - start)];
            }
        }
    }
    return 0;
}
