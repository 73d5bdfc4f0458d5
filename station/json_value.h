// The JSON of the control connection: one value per line, read strictly
// (RFC 8259: no comments, no trailing commas, no bare words, only UTF-8
// text, numbers as written there) and bounded in depth, and written back
// on one line with everything outside plain ASCII text escaped as needed.
#ifndef ZIVO_STATION_JSON_VALUE_H
#define ZIVO_STATION_JSON_VALUE_H

#include <string>
#include <utility>
#include <vector>

class JsonValue {
public:
    enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };

    JsonValue() = default;
    static JsonValue boolean(bool b);
    static JsonValue number(double n);
    static JsonValue string(const std::string& s);
    static JsonValue array();
    static JsonValue object();

    Type type() const { return type_; }
    bool is_object() const { return type_ == Type::kObject; }
    bool as_bool() const { return bool_; }
    double as_number() const { return number_; }
    const std::string& as_string() const { return text_; }
    // A number's text as it was written (or as it is written back).
    const std::string& number_text() const { return text_; }
    const std::vector<JsonValue>& items() const { return items_; }
    const std::vector<std::pair<std::string, JsonValue>>& members() const { return members_; }

    // An object's member; nullptr when there is none.
    const JsonValue* find(const std::string& name) const;
    // Adds (or replaces) an object's member, in order; returns *this.
    JsonValue& set(const std::string& name, const JsonValue& value);
    JsonValue& set(const std::string& name, const std::string& text);
    JsonValue& set(const std::string& name, const char* text);
    JsonValue& set(const std::string& name, int n);
    JsonValue& set(const std::string& name, bool b);
    void push(const JsonValue& value) { items_.push_back(value); }

    std::string write() const;

private:
    Type type_ = Type::kNull;
    bool bool_ = false;
    double number_ = 0;
    std::string text_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
    friend class JsonReader;
};

constexpr int kJsonMaxDepth = 32;

// Reads one JSON value filling all of `text` (blanks around it allowed).
// False with the reason (Portuguese, with the byte where it went wrong).
bool json_parse(const std::string& text, JsonValue& out, std::string& error);

#endif
