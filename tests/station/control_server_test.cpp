/*
 * Runs a real ControlServer and talks to it over Unix and TCP sockets, as other programs would.
 * Client is the far end of a connection, while lines() polls the server for what has arrived, so
 * both sides can be driven from one test thread. A server must be listening before it is started,
 * and a connected client may not yet be counted by it. The tests cover framing, overlong lines,
 * clients that do not read, random comings and goings, and who may reach the socket or port.
 * Threads are used where a blocking read or write would otherwise stall the test.
 */
#include "station/control_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <memory>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A client as another program would be: blocking writes, reads with a
// time limit.
class Client {
public:
    // A failed connection leaves fd_ at -1, which connected() reports and the destructor takes as
    // nothing to close.
    explicit Client(const std::string& path)
    {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The copy stops one byte short of the array and addr starts zeroed, so the path always
        // ends in a zero; a longer path would be cut, so test paths must be short.
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    // The same over IPv4, with the same -1 on failure; `ip` is a dotted address, not a host name.
    Client(const char* ip, int port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, ip, &addr.sin_addr);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Client()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool connected() const { return fd_ >= 0; }
    void write(const std::string& text)
    {
        size_t at = 0;
        while (at < text.size()) {
            // send() may take only part of the text, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed connection into an error, where SIGPIPE would end the whole test program.
            const ssize_t n = ::send(fd_, text.data() + at, text.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            at += size_t(n);
        }
    }
    // The next line, or "" after `ms` without one (or at the end).
    std::string line(int ms = 5000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            // Looks in what was already received before waiting, so two lines that came in one
            // read are returned by two calls without touching the socket again.
            const size_t nl = in_.find('\n');
            if (nl != std::string::npos) {
                std::string l = in_.substr(0, nl);
                in_.erase(0, nl + 1);
                return l;
            }
            // Worked out anew on each turn from a fixed end, so a line trickling in piece by piece
            // cannot stretch the time limit.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, int(left)) <= 0)
                return "";
            char buf[65536];
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed_ = true;
                return "";
            }
            in_.append(buf, size_t(n));
        }
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    // Bytes received but not yet returned: whole lines, the start of one, or both.
    std::string in_;
    bool closed_ = false;
};

std::string temp_socket(const char* name)
{
    // The process id keeps test programs running at the same time off each other's sockets.
    return std::string("/tmp/zivo-control-test-") + std::to_string(getpid()) + "-" + name;
}

// Lines gathered from the server within `ms` until `count` are there.
std::vector<ControlLine> lines(ControlServer& server, size_t count, int ms = 5000)
{
    // May hold more than `count`, since each batch is taken whole, or fewer when time runs out, so
    // callers check the size.
    std::vector<ControlLine> got;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < count && Clock::now() < end) {
        for (ControlLine& l : server.take_lines())
            got.push_back(std::move(l));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
}

TEST(ControlServer, LinesBothWaysWithSeveralClients)
{
    ControlServer server;
    std::string why;
    const std::string path = temp_socket("lines");
    ASSERT_TRUE(server.listen_unix(path, why)) << why;
    ASSERT_TRUE(server.start(why)) << why;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Read and write for the owner and nothing for anybody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Client a(path), b(path);
    ASSERT_TRUE(a.connected() && b.connected());
    // Split across writes, with a CRLF, and two lines in one write.
    a.write("{\"cmd\":");
    // Gives the server time to read the first half alone, so that it has to keep it until the rest
    // arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    a.write(" \"capture\"}\r\n{\"cmd\": \"status\"}\n");
    // The second newline ends an empty line, which must come through as a line of its own; with
    // a's two that makes the 4 awaited below.
    b.write("hello\n\n");
    std::vector<ControlLine> got = lines(server, 4);
    ASSERT_EQ(got.size(), 4u);
    std::vector<std::string> from_a, from_b;
    // The order between the two clients is open, but within one client it is fixed. Lines are
    // therefore sorted by sender first, and the two lists swapped if b's line came first.
    for (const ControlLine& l : got)
        (l.client == got[0].client ? from_a : from_b).push_back(l.text);
    if (from_a.front() == "hello")
        std::swap(from_a, from_b);
    EXPECT_EQ(from_a, (std::vector<std::string>{"{\"cmd\": \"capture\"}", "{\"cmd\": \"status\"}"}));
    EXPECT_EQ(from_b, (std::vector<std::string>{"hello", ""}));

    const unsigned a_id = got[0].text == "hello" ? got[1].client : got[0].client;
    server.send(a_id, "only a");
    server.broadcast("both");
    EXPECT_EQ(a.line(), "only a");
    EXPECT_EQ(a.line(), "both");
    EXPECT_EQ(b.line(), "both");
    // A short wait that must run out: b got the broadcast but not the line sent to a.
    EXPECT_EQ(b.line(200), "");
    EXPECT_EQ(server.clients(), 2u);

    server.stop();
    // stat() fails once the path is gone, so stop() has to remove the socket file.
    EXPECT_NE(stat(path.c_str(), &st), 0) << "the socket stays after stop";
}

TEST(ControlServer, ALineTooLongIsMarkedOnceAndTheNextOneReads)
{
    ControlServer server;
    std::string why;
    const std::string path = temp_socket("long");
    ASSERT_TRUE(server.listen_unix(path, why) && server.start(why)) << why;
    Client c(path);
    // 1 << 20 is 1,048,576 bytes before the first newline. The write blocks when the socket's
    // buffers are full, so it has a thread of its own while this one collects lines.
    std::thread writer([&] { c.write(std::string(1 << 20, 'x') + "\n{\"cmd\": \"status\"}\n"); });
    std::vector<ControlLine> got = lines(server, 2, 10000);
    // Joined before the first ASSERT, because leaving the test with a joinable thread would end
    // the program.
    writer.join();
    ASSERT_EQ(got.size(), 2u);
    // The overlong line still takes its place in the order, as one marked entry without text, and
    // reading picks up again after its newline.
    EXPECT_TRUE(got[0].too_long);
    EXPECT_TRUE(got[0].text.empty());
    EXPECT_FALSE(got[1].too_long);
    EXPECT_EQ(got[1].text, "{\"cmd\": \"status\"}");
}

// A client that never reads is dropped once its answers pile up; the
// sender never waits, and a client that reads gets every line.
TEST(ControlServer, AClientThatNeverReadsIsDroppedWithoutHoldingUpTheOthers)
{
    ControlServer server;
    std::string why;
    const std::string path = temp_socket("slow");
    ASSERT_TRUE(server.listen_unix(path, why) && server.start(why)) << why;
    Client slow(path), reader(path);
    ASSERT_TRUE(slow.connected() && reader.connected());
    // connect() can succeed before the server has accepted the connection; a broadcast sent too
    // early would miss a client and upset the count.
    while (server.clients() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const std::string event(1000, 'e');
    // Twice as many events as the queue bound holds by size: with a bound of 1,000,000 bytes and
    // 1000 to an event, this would be 2000.
    const int count = 2 * int(kControlMaxQueued / event.size());
    // Written by the reading thread and read by the sending one, hence atomic; in_order is read
    // only after the join and needs no such care.
    std::atomic<int> received{0};
    bool in_order = true;
    std::thread read_all([&] {
        // Each event starts with the last digit of its number, so event 12 must begin with 2; a
        // lost or swapped neighbour shows. An empty line means time ran out and ends the loop.
        for (std::string l; received < count && !(l = reader.line(10000)).empty(); ++received)
            in_order = in_order && l == std::to_string(received % 10) + event;
    });
    double longest = 0;
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        server.broadcast(std::to_string(i % 10) + event);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
        // As a station makes events: never faster than a reader reads.
        while (i - received > 500)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    read_all.join();
    // Waiting on the client that never reads would be for ever; the bound
    // leaves room for a loaded machine's scheduling.
    EXPECT_LT(longest, 0.5) << "a broadcast waited";
    EXPECT_EQ(received, count);
    EXPECT_TRUE(in_order);
    // Dropping happens on the server's side at its own pace, so it gets up to 100 waits of 20 ms,
    // 2 seconds in all.
    for (int i = 0; i < 100 && server.clients() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(server.clients(), 1u);
    bool said = false;
    for (const std::string& l : server.take_log())
        said = said || l.find("deixado") != std::string::npos;
    EXPECT_TRUE(said) << "no word in the log of the client dropped";
}

// Many clients coming, writing parts of lines, going or being killed at
// any moment, in random order: every complete line of every client arrives
// once, in its order, and the server answers all the while.
TEST(ControlServer, RandomClientsNeverLoseOrMixLines)
{
    ControlServer server;
    std::string why;
    const std::string path = temp_socket("random");
    ASSERT_TRUE(server.listen_unix(path, why) && server.start(why)) << why;
    // A fixed seed repeats the same choices on every run; only the timing between threads varies.
    std::mt19937 random(7);
    struct Live {
        // Held by pointer so that swapping entries and growing the vector move ownership; a copied
        // Client would share its descriptor, and the first copy destroyed would close it.
        std::unique_ptr<Client> c;
        int sent = 0;
        std::string partial;
        int tag;
    };
    std::vector<Live> clients;
    std::map<int, int> expected;  // tag -> complete lines sent
    int tags = 0;
    for (int step = 0; step < 600; ++step) {
        const int what = int(random() % 10);
        // Opens a client whenever none is left, and otherwise about one step in ten, up to 20 at a
        // time.
        if (clients.size() < 20 && (clients.empty() || what == 0)) {
            clients.push_back({std::make_unique<Client>(path), 0, "", tags++});
            ASSERT_TRUE(clients.back().c->connected());
            continue;
        }
        Live& l = clients[random() % clients.size()];
        if (what == 1) {  // gone, maybe in the middle of a line
            // Noted before the swap, after which `l` names a different client. Lines sent before
            // the connection closes must still be delivered.
            expected[l.tag] = l.sent;
            std::swap(l, clients.back());
            clients.pop_back();
            continue;
        }
        const std::string line = std::to_string(l.tag) + ":" + std::to_string(l.sent);
        // The cut runs from 0 to the full length, so either part may be empty: "3:12" cut at 1
        // goes out as "3" and ":12" with its newline.
        const size_t cut = random() % (line.size() + 1);
        l.c->write(line.substr(0, cut));
        if (random() % 3 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        l.c->write(line.substr(cut) + "\n");
        ++l.sent;
        if (random() % 4 == 0)
            server.broadcast("tick");
    }
    for (Live& l : clients)
        expected[l.tag] = l.sent;
    size_t total = 0;
    for (const auto& e : expected)
        total += size_t(e.second);
    std::map<int, int> seen;
    for (const ControlLine& l : lines(server, total, 10000)) {
        const size_t colon = l.text.find(':');
        ASSERT_NE(colon, std::string::npos) << l.text;
        const int tag = std::atoi(l.text.c_str());
        // Each line carries its number within its client, which must equal how many of that
        // client's lines came before it. A gap, a repeat or a swap fails here.
        EXPECT_EQ(std::atoi(l.text.c_str() + colon + 1), seen[tag]) << "out of order: " << l.text;
        ++seen[tag];
    }
    for (const auto& e : expected)
        EXPECT_EQ(seen[e.first], e.second) << "client " << e.first;
}

TEST(ControlServer, TheSocketAndThePortAreTheUsersAlone)
{
    std::string why;
    const std::string path = temp_socket("twice");
    ControlServer first, second;
    ASSERT_TRUE(first.listen_unix(path, why)) << why;
    // The first server only listens and was never started; that is already enough to hold the
    // path.
    EXPECT_FALSE(second.listen_unix(path, why)) << "a live station's socket was taken over";
    EXPECT_NE(why.find("outra"), std::string::npos) << why;
    first.stop();
    // A socket a killed station left behind is replaced.
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        // bind() creates the socket file and close() does not remove it, which leaves a path
        // nobody listens on.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    EXPECT_TRUE(second.listen_unix(path, why)) << why;
    second.stop();
    // Not a socket: left alone.
    const std::string plain = temp_socket("plain");
    close(open(plain.c_str(), O_CREAT | O_WRONLY, 0600));
    ControlServer third;
    EXPECT_FALSE(third.listen_unix(plain, why));
    struct stat st {};
    // The refusal must not have deleted the ordinary file on its way.
    EXPECT_EQ(stat(plain.c_str(), &st), 0);
    unlink(plain.c_str());

    ControlServer tcp;
    // Port 0 lets the system pick a free one, which tcp_port() then tells.
    ASSERT_TRUE(tcp.listen_tcp(0, why) && tcp.start(why)) << why;
    ASSERT_GT(tcp.tcp_port(), 0);
    Client local("127.0.0.1", tcp.tcp_port());
    EXPECT_TRUE(local.connected());
    // Every other address of this machine is refused.
    ifaddrs* all = nullptr;
    ASSERT_EQ(getifaddrs(&all), 0);
    int others = 0;
    for (ifaddrs* a = all; a != nullptr; a = a->ifa_next) {
        // An interface may have no address at all, so the null check has to come first; other
        // address families are passed over.
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET)
            continue;
        char ip[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, ip,
                  sizeof ip);
        if (std::string(ip).compare(0, 4, "127.") == 0)
            continue;
        ++others;
        Client outside(ip, tcp.tcp_port());
        EXPECT_FALSE(outside.connected()) << ip;
    }
    freeifaddrs(all);
    // A machine with no other IPv4 address passes without trying one, so the number tried is kept
    // in the test's results.
    RecordProperty("other_addresses", others);
}

}  // namespace
