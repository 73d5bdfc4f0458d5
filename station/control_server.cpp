/*
 * Moves newline-ended text between local sockets and a caller that polls for it, on one background
 * thread around poll(). Bytes read by read_from() become entries in lines_, emptied by
 * take_lines(); send() and broadcast() append to a client's out queue, drained by write_to(). The
 * client map, lines_ and log_ are shared under mutex_, and a pipe interrupts poll() when another
 * thread has work for it. While that thread runs, it alone closes and erases clients. Listeners
 * are opened first, then start() makes the pipe and the thread, and stop() undoes all of it.
 */
#include "station/control_server.h"

#include "station/json_value.h"
#include "texts/station_texts.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string errno_text(int err)
{
    return std::strerror(err);
}

}  // namespace

ControlServer::~ControlServer()
{
    stop();
}

// On failure the fields stay untouched, so stop() later unlinks only a path this object bound.
// Must come before start(), since unix_fd_ is written here without the lock under which run()
// reads it.
bool ControlServer::listen_unix(const std::string& path, std::string& error)
{
    sockaddr_un addr{};
    // The path is copied with its terminating zero: of the 108 bytes Linux gives, 107 are left for
    // characters.
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        error = texts::format(texts::socket_path_too_long, path);
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    struct stat st {};
    // lstat() looks at the name itself, so a symbolic link is refused as not a socket instead of
    // being followed.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = texts::format(texts::socket_path_not_socket, path);
            return false;
        }
        // A station still listening there keeps it; one that died left it.
        const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool alive =
            probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (probe >= 0)
            close(probe);
        if (alive) {
            error = texts::format(texts::socket_already_served, path);
            return false;
        }
        // bind() fails on a name that exists, even with nobody behind it.
        unlink(path.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = errno_text(errno);
        return false;
    }
    // The folder is the user's alone; the socket is too.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, 32) != 0) {
        // The reason is read before close(), which may overwrite errno.
        error = path + ": " + errno_text(errno);
        close(fd);
        return false;
    }
    unix_fd_ = fd;
    unix_path_ = path;
    return true;
}

bool ControlServer::listen_tcp(int port, std::string& error)
{
    if (port < 0 || port > 65535) {
        error = texts::format(texts::invalid_port, port);
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = errno_text(errno);
        return false;
    }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never another address
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 32) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error = "127.0.0.1:" + std::to_string(port) + ": " + errno_text(errno);
        close(fd);
        return false;
    }
    tcp_fd_ = fd;
    // After port 0, addr now has the port the kernel picked, filled in by getsockname() and still
    // in network byte order.
    tcp_port_ = ntohs(addr.sin_port);
    return true;
}

// The pipe must exist before the thread, whose first poll() already watches its read end. Clearing
// stopping_ lets a stopped server start again.
bool ControlServer::start(std::string& error)
{
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = errno_text(errno);
        return false;
    }
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Can be called twice or on a server never started, as each descriptor becomes -1 and the path
// empty once released.
void ControlServer::stop()
{
    if (thread_.joinable()) {
        stopping_ = true;
        wake();
        // Joined before mutex_ is taken: run() needs that mutex to finish its round, so holding it
        // here would deadlock.
        thread_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : clients_)
        close(c.second.fd);
    clients_.clear();
    for (int* fd : {&unix_fd_, &tcp_fd_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    if (!unix_path_.empty())
        unlink(unix_path_.c_str());
    unix_path_.clear();
}

// The write end is non-blocking, so the caller never stalls, and one unread byte is enough to end
// the wait in poll(). Before start() and after stop() nothing is written.
void ControlServer::wake()
{
    if (wake_[1] >= 0) {
        const char c = 1;
        // Full pipe: the thread is woken already.
        [[maybe_unused]] const ssize_t n = write(wake_[1], &c, 1);
    }
}

std::vector<ControlLine> ControlServer::take_lines()
{
    std::vector<ControlLine> lines;
    std::lock_guard<std::mutex> lock(mutex_);
    if (lines_.empty())
        return lines;
    lines.swap(lines_);
    // run() asks clients for no input while lines_ is full. Without this byte it might notice the
    // space only when poll() times out, a second later.
    if (lines.size() >= kControlMaxPending)
        wake();  // the thread stopped reading: it may go on
    return lines;
}

std::vector<std::string> ControlServer::take_log()
{
    std::vector<std::string> log;
    std::lock_guard<std::mutex> lock(mutex_);
    log.swap(log_);
    return log;
}

size_t ControlServer::clients() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return clients_.size();
}

// The caller must hold mutex_, which is not recursive. A client marked with drop takes no more
// lines, so it is logged here once; its socket stays open because the thread may be polling it.
void ControlServer::queue(Client& c, unsigned id, const std::string& line)
{
    if (c.drop)
        return;
    // The 1 is for the newline. With 4194300 bytes waiting, a line of 3 makes exactly 4194304 and
    // is taken; a line of 4 drops the client.
    if (c.queued + line.size() + 1 > kControlMaxQueued) {
        c.drop = true;
        log_.push_back(texts::format(texts::client_dropped_not_reading, id, c.name,
                                     kControlMaxQueued / (1024 * 1024)));
        return;
    }
    c.out.push_back(line + "\n");
    c.queued += line.size() + 1;
}

// An answer to a client that has left meanwhile is discarded without notice. The mutex is released
// before wake(), so the thread does not wake only to wait for it.
void ControlServer::send(unsigned client, const std::string& line)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = clients_.find(client);
        if (it == clients_.end())
            return;
        queue(it->second, client, line);
    }
    wake();
}

void ControlServer::broadcast(const std::string& line)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (clients_.empty())
            return;
        for (auto& c : clients_)
            queue(c.second, c.first, line);
    }
    wake();
}

// Called with mutex_ held. The log entry is made before erase(), which destroys the name;
// references to the client dangle afterwards.
void ControlServer::close_client(unsigned id, texts::Text news)
{
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    close(it->second.fd);
    log_.push_back(texts::format(news, id, it->second.name));
    clients_.erase(it);
}

// Called without mutex_, which it takes once per connection. The listener is non-blocking, so the
// loop empties the backlog and ends when accept4() has nothing more.
void ControlServer::accept_from(int listener)
{
    for (;;) {
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        const int fd = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &len,
                               SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        // run() ignores the listeners when full, so this is met within one batch: with 63 clients
        // and two waiting, the first becomes the 64th and the second gets the error line and is
        // closed.
        if (clients_.size() >= kControlMaxClients) {
            const std::string full = JsonValue::object()
                                         .set("event", "error")
                                         .set("reason", texts::tr(texts::too_many_clients))
                                         .write() +
                                     "\n";
            [[maybe_unused]] const ssize_t n = ::send(fd, full.data(), full.size(), MSG_NOSIGNAL);
            close(fd);
            continue;
        }
        Client c;
        c.fd = fd;
        if (peer.ss_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
            char text[INET_ADDRSTRLEN] = "";
            inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            c.name = std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
        } else {
            c.name = "local";
        }
        const unsigned id = next_id_++;
        log_.push_back(texts::format(texts::client_connected, id, c.name));
        clients_.emplace(id, std::move(c));
    }
}

// Called with mutex_ held, for one recv() at a time. If "ab\r\ncd" arrives, "ab" goes to lines_
// and "cd" stays in c.in until its newline comes in a later call.
bool ControlServer::read_from(unsigned id, Client& c)
{
    char buf[16384];
    const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
    // Zero means the peer closed its side; an unfinished line in c.in is lost with the client.
    if (n == 0)
        return false;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    size_t at = 0;
    while (at < size_t(n)) {
        const char* nl = static_cast<const char*>(std::memchr(buf + at, '\n', size_t(n) - at));
        const size_t end = nl != nullptr ? size_t(nl - buf) : size_t(n);
        if (!c.discarding) {
            c.in.append(buf + at, end - at);
            // A carriage return counts too: 65536 bytes pass, 65537 do not.
            if (c.in.size() > kControlMaxLine) {
                // Said once; the rest of the line is read and thrown away.
                lines_.push_back({id, "", true});
                c.in.clear();
                c.discarding = true;
            }
        }
        if (nl == nullptr)
            break;
        // The newline of an oversized line only ends the discarding, as its marked entry is queued
        // already, even when both happen in the same pass.
        if (c.discarding) {
            c.discarding = false;
        } else {
            if (!c.in.empty() && c.in.back() == '\r')
                c.in.pop_back();
            lines_.push_back({id, std::move(c.in), false});
            c.in.clear();
        }
        at = end + 1;
    }
    return true;
}

// Called with mutex_ held. out_front_sent remembers how much of the first line has gone, so a
// partial send resumes where it stopped.
bool ControlServer::write_to(Client& c)
{
    // A bounded share each round: the lock is held while writing, and the
    // window's queueing must not wait behind one fast reader's megabytes.
    size_t budget = 256 * 1024;
    while (!c.out.empty() && budget > 0) {
        const std::string& front = c.out.front();
        const ssize_t n = ::send(c.fd, front.data() + c.out_front_sent,
                                 front.size() - c.out_front_sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        // A full socket buffer is no failure: the client stays and POLLOUT tells when to go on.
        // MSG_NOSIGNAL makes a closed peer an error here in place of SIGPIPE, which by default
        // ends the process.
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        c.out_front_sent += size_t(n);
        budget -= std::min(budget, size_t(n));
        if (c.out_front_sent < front.size())
            return true;
        // queued falls only when a whole line has gone, so a line half sent still counts in full
        // against the limit.
        c.queued -= front.size();
        c.out.pop_front();
        c.out_front_sent = 0;
    }
    return true;
}

// Each round builds the poll list under the lock, waits without it, then takes it again to serve
// clients. Entry 0 is the pipe, the listeners follow, and client i sits at 1 + listeners + i with
// its number in ids[i]: with both listeners open, the first client is at 3.
void ControlServer::run()
{
    std::vector<pollfd> fds;
    std::vector<unsigned> ids;
    while (!stopping_) {
        fds.clear();
        ids.clear();
        fds.push_back({wake_[0], POLLIN, 0});
        size_t listeners = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Full, the listeners are polled for no events, so new connections wait in the
            // kernel's backlog until a client leaves.
            const bool room = clients_.size() < kControlMaxClients;
            for (int fd : {unix_fd_, tcp_fd_}) {
                if (fd >= 0) {
                    fds.push_back({fd, short(room ? POLLIN : 0), 0});
                    ++listeners;
                }
            }
            // Checked once a round, so lines_ can pass 4096 by what one round reads; further data
            // then waits in the sockets.
            const bool reading = lines_.size() < kControlMaxPending;
            for (auto& c : clients_) {
                short events = reading ? POLLIN : 0;
                if (!c.second.out.empty())
                    events |= POLLOUT;
                fds.push_back({c.second.fd, events, 0});
                ids.push_back(c.first);
            }
        }
        if (poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR)
            break;
        // Drained before the queues are looked at: a byte written later stays in the pipe and ends
        // the next poll(), so no wake-up is lost.
        if (fds[0].revents != 0) {
            char drain[256];
            while (read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        for (size_t i = 1; i <= listeners; ++i)
            if (fds[i].revents & POLLIN)
                accept_from(fds[i].fd);
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < ids.size(); ++i) {
            const pollfd& p = fds[1 + listeners + i];
            const auto it = clients_.find(ids[i]);
            if (it == clients_.end())
                continue;
            Client& c = it->second;
            bool alive = true;
            // poll() reports POLLHUP and POLLERR unasked, so a broken connection is noticed even
            // while reading is paused.
            if (p.revents & (POLLIN | POLLHUP | POLLERR))
                alive = read_from(ids[i], c);
            if (alive && (p.revents & POLLOUT))
                alive = write_to(c);
            if (!alive)
                close_client(ids[i], texts::client_left);
        }
        // Clients dropped by queue() are closed here, on this thread.
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (it->second.drop) {
                close(it->second.fd);
                it = clients_.erase(it);
            } else {
                ++it;
            }
        }
        // Answers queued while the loop ran are written at once.
        for (auto& c : clients_)
            if (!c.second.out.empty() && !write_to(c.second))
                c.second.drop = true;
    }
}

// Prefers the runtime folder when it is an absolute path to a directory this user owns. Only the
// folder is checked or made here; the socket is left to listen_unix().
std::string control_socket_path(std::string& error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == getuid())
        return std::string(runtime) + "/zivo-capture.sock";
    // A folder of our own under /tmp: made 0700, and refused when someone
    // else made it first (or put a link there).
    const std::string dir = "/tmp/zivo-capture-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = dir + ": " + errno_text(errno);
        return "";
    }
    // lstat() does not follow a link, so S_ISDIR refuses it. The mask covers group and other
    // permissions: 0700 & 077 is 0, while 0750 & 077 gives 050 and is refused.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0) {
        error = texts::format(texts::socket_folder_not_private, dir);
        return "";
    }
    return dir + "/zivo-capture.sock";
}
