// The control connection on the window's side: lines from other programs
// become the station's commands (the same table the keys use), and what
// happens to the take and the camera goes back to them as events.
#include "capture_app/zivo_capture_ui.h"
#include "texts/capture_texts.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// The bare form, without "cmd" or "id", answers lines whose command could not be read;
// control_line adds both once they are known.
JsonValue error_event(const std::string& reason)
{
    return JsonValue::object().set("event", "error").set("reason", reason);
}

}  // namespace

void ZivoCaptureUI::open_control()
{
    // Either switch opens the connection. A port above 0 that was asked for wins over the
    // preference's; when neither is above 0, only the Unix socket is opened.
    const bool wanted = control_asked || control_pref_;
    const int port = control_port_asked > 0 ? control_port_asked : control_port_pref_;
    if (!wanted)
        return;
    std::string why;
    const std::string path = control_socket_path(why);
    // Each step runs only if the one before it succeeded, so a later step cannot overwrite the
    // reason of the first failure in `why`.
    bool ok = !path.empty() && control_.listen_unix(path, why);
    if (ok && port > 0)
        ok = control_.listen_tcp(port, why);
    if (ok)
        ok = control_.start(why);
    if (!ok) {
        // The Unix socket may already be listening when the port or the start fails, so all of it
        // is closed again rather than left half open.
        control_.stop();
        std::fprintf(stderr, "Control connection not opened: %s\n", why.c_str());
        show_error(texts::format(texts::control_not_opened, why));
        return;
    }
    std::printf("Control socket %s\n", control_.unix_path().c_str());
    if (port > 0)
        std::printf("Control port 127.0.0.1:%d\n", control_.tcp_port());
    // Output to a pipe is buffered, so without the flush a program that started this one would
    // wait for the socket's path.
    std::fflush(stdout);
    show_status((port > 0 ? texts::format(texts::control_opened_with_port, control_.unix_path(),
                                          control_.tcp_port())
                          : texts::format(texts::control_opened, control_.unix_path()))
                    .c_str());
}

// Called by the idle callback, also inside a play command's own loop: the
// lines are taken at once, so none runs twice.
void ZivoCaptureUI::serve_control()
{
    if (!control_.running())
        return;
    for (const std::string& news : control_.take_log()) {
        std::fprintf(stderr, "Control: %s\n", news.c_str());
        said_.add(texts::format(texts::control_news, news), false, std::time(nullptr));
    }
    for (const ControlLine& line : control_.take_lines())
        control_line(line);
}

// Checks run from the outside in: length, JSON, command name, arguments. The first that fails
// answers and returns, so each line gets exactly one answer and a refused line runs nothing.
void ZivoCaptureUI::control_line(const ControlLine& line)
{
    if (line.too_long) {
        control_.send(line.client,
                      error_event(texts::format(texts::control_line_too_long, kControlMaxLine))
                          .write());
        return;
    }
    JsonValue message;
    std::string why;
    if (!json_parse(line.text, message, why)) {
        control_.send(line.client,
                      error_event(texts::format(texts::control_invalid_json, why)).write());
        return;
    }
    // Valid JSON need not be an object: a line such as [1,2] parses, but is refused here before
    // its members are looked up.
    const JsonValue* cmd = message.is_object() ? message.find("cmd") : nullptr;
    if (cmd == nullptr || cmd->type() != JsonValue::Type::kString) {
        control_.send(line.client,
                      error_event(texts::tr(texts::control_expected_command)).write());
        return;
    }
    const JsonValue* id = message.find("id");
    // The event is taken by value, so it can be completed here. The id goes back as the JSON value
    // it came as, number or text, and is left out when the client gave none.
    auto answer = [&](JsonValue event) {
        event.set("cmd", cmd->as_string());
        if (id != nullptr)
            event.set("id", *id);
        control_.send(line.client, event.write());
    };
    // The arguments as the keys give them: numbers as written, true/false,
    // text. "id" is the client's own, given back in the answer.
    CommandArgs args;
    for (const auto& m : message.members()) {
        if (m.first == "cmd" || m.first == "id")
            continue;
        switch (m.second.type()) {
        case JsonValue::Type::kNumber: args.set(m.first, m.second.number_text()); break;
        case JsonValue::Type::kString: args.set(m.first, m.second.as_string()); break;
        case JsonValue::Type::kBool: args.set(m.first, m.second.as_bool() ? "true" : "false"); break;
        default:
            // Lists, objects and null have no form as a command argument. One of them refuses the
            // whole line, even when the arguments before it were good.
            answer(error_event(texts::format(texts::control_bad_argument, m.first)));
            return;
        }
    }
    const CommandResult result =
        run_station_command(*this, cmd->as_string(), args, CommandFrom::kRemote);
    // Only a "status" that succeeded is answered with the state; the other commands get a plain
    // "done". The state is read after the command has run.
    if (!result.ok)
        answer(error_event(result.error));
    else if (cmd->as_string() == "status")
        answer(status_event());
    else
        answer(JsonValue::object().set("event", "done"));
}

JsonValue ZivoCaptureUI::status_event() const
{
    // Built from the same state the commands read, so clients and window agree. "selection" counts
    // from 1, and "camera" is the reverse of camera_lost.
    const StationState s = state();
    return JsonValue::object()
        .set("event", "status")
        .set("captures", s.captures)
        .set("frames", s.frames)
        .set("rate", s.rate)
        .set("selection", s.selected)
        .set("live", s.live)
        .set("playing", s.playing)
        .set("camera", !s.camera_lost)
        .set("onion", s.onion)
        .set("layers", s.onion_layers)
        .set("duration", s.next_duration)
        .set("dir", take.dir);
}

// Clients hear of the event first, then the hook is run for the three events it knows. Every event
// must carry "event", and those three also "file" and "number", since the members are read without
// a check.
void ZivoCaptureUI::station_event(const JsonValue& event)
{
    if (control_.running())
        control_.broadcast(event.write());
    const std::string name = event.find("event")->as_string();
    if (hook_.enabled() && (name == "captured" || name == "taken_back" || name == "exported")) {
        // The capture's full path; an export's is given whole.
        std::string file = event.find("file")->as_string();
        // A capture taken back is in removed/ now (unless a hold keeps it).
        struct stat st {};
        // Capture events name the file relative to the take, so its folder is put in front; an
        // export's path would be spoiled by that.
        if (name != "exported")
            file = take.dir + "/" + file;
        const size_t slash = file.rfind('/');
        const std::string removed = take.dir + "/removed" + file.substr(slash);
        // The new place is used only when the file is gone from the old one and is found in
        // removed/. Otherwise the hook gets the original path.
        if (name == "taken_back" && stat(file.c_str(), &st) != 0 && stat(removed.c_str(), &st) == 0)
            file = removed;
        std::string why;
        // A hook that cannot start is only reported: the capture or export has already happened
        // and stands. Failures after the start are told by hooks_finished.
        if (!hook_.run(name, file, int(event.find("number")->as_number()), why)) {
            std::fprintf(stderr, "Hook not started: %s\n", why.c_str());
            show_error(texts::format(texts::hook_not_started, why));
        }
    }
}
