// Other programs' way into the station: a UNIX socket (and a TCP port on
// the loopback address when asked) carrying one line of text at a time in
// both directions. A thread of its own accepts, reads and writes with
// non-blocking sockets; the window takes the complete lines with
// take_lines() and hands answers and events to send() and broadcast(),
// which only queue them: the window never waits on a client. Every queue is
// bounded: a line longer than kControlMaxLine is cut off and marked, and a
// client whose unread answers pass kControlMaxQueued bytes is dropped (said
// in the log), so a slow or dead client never holds up the others.
#ifndef ZIVO_STATION_CONTROL_SERVER_H
#define ZIVO_STATION_CONTROL_SERVER_H

#include "texts/text.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr size_t kControlMaxLine = 64 * 1024;
constexpr size_t kControlMaxQueued = 4 * 1024 * 1024;
constexpr size_t kControlMaxClients = 64;
constexpr size_t kControlMaxPending = 4096;  // lines read, not yet taken

struct ControlLine {
    unsigned client = 0;
    std::string text;        // without its "\n"
    bool too_long = false;   // cut off: text is empty
};

class ControlServer {
public:
    ControlServer() = default;
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;
    ~ControlServer();

    // A socket at `path` (mode 0600); a dead socket left there is replaced,
    // a live one (another station's) is not. False with a Portuguese reason.
    bool listen_unix(const std::string& path, std::string& error);
    // 127.0.0.1:port only (0: any free port, see tcp_port()).
    bool listen_tcp(int port, std::string& error);
    bool start(std::string& error);
    // Ends the thread, closes every socket and removes the UNIX socket.
    void stop();
    bool running() const { return thread_.joinable(); }
    int tcp_port() const { return tcp_port_; }
    const std::string& unix_path() const { return unix_path_; }

    std::vector<ControlLine> take_lines();
    void send(unsigned client, const std::string& line);
    void broadcast(const std::string& line);
    // What happened to clients (came, left, dropped), for the window's log.
    std::vector<std::string> take_log();
    size_t clients() const;

private:
    struct Client {
        int fd = -1;
        std::string in;
        bool discarding = false;  // inside a line too long, up to its "\n"
        std::deque<std::string> out;
        size_t out_front_sent = 0;
        size_t queued = 0;
        bool drop = false;
        std::string name;
    };
    void run();
    void accept_from(int listener);
    bool read_from(unsigned id, Client& c);   // false: the client is gone
    bool write_to(Client& c);                 // false: the client is gone
    void queue(Client& c, unsigned id, const std::string& line);
    void wake();
    // `news` has the client's number and name as {1} and {2}.
    void close_client(unsigned id, texts::Text news);

    int unix_fd_ = -1, tcp_fd_ = -1;
    int tcp_port_ = 0;
    std::string unix_path_;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<unsigned, Client> clients_;
    unsigned next_id_ = 1;
    std::vector<ControlLine> lines_;
    std::vector<std::string> log_;
};

// Where the socket goes: $XDG_RUNTIME_DIR/zivo-capture.sock, or, without a
// runtime folder, zivo-capture.sock in a folder of the user's own (0700)
// under /tmp. "" (with the reason) when neither can be had safely.
std::string control_socket_path(std::string& error);

#endif
