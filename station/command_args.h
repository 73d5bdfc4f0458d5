// A command's arguments: names and their values as text, whichever way the
// command came in (a key's binding, a button, a line of the control
// connection). The readers check each value strictly and say in Portuguese
// what is wrong with it.
#ifndef ZIVO_STATION_COMMAND_ARGS_H
#define ZIVO_STATION_COMMAND_ARGS_H

#include <map>
#include <string>

class CommandArgs {
public:
    CommandArgs() = default;
    CommandArgs(std::initializer_list<std::pair<const std::string, std::string>> values)
        : values_(values)
    {
    }

    void set(const std::string& name, const std::string& value) { values_[name] = value; }
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    const std::map<std::string, std::string>& all() const { return values_; }

    // A whole number in [low, high]; `fallback` when the argument is absent.
    // False (with the reason in `error`) for anything else.
    bool integer(const std::string& name, int low, int high, int fallback, int& out,
                 std::string& error) const;
    // true/false (also 1/0, on/off, sim/não), or "toggle": the opposite of
    // `current`. `fallback` when absent.
    bool flag(const std::string& name, bool current, bool fallback, bool& out,
              std::string& error) const;
    // A decimal number ("2", "0.5") in [low, high].
    bool decimal(const std::string& name, double low, double high, double fallback, double& out,
                 std::string& error) const;
    std::string text(const std::string& name, const std::string& fallback = "") const;

private:
    std::map<std::string, std::string> values_;
};

#endif
