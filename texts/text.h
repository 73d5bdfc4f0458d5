// The system's texts: every sentence a person reads (windows, --help, the
// messages of the programs) is a Text of the catalogue in this folder, one
// file per program or area, so each wording is written once. The catalogue's
// wording is Portuguese; a gettext catalogue of the "zivo" domain (for
// instance an English one, chosen by LANGUAGE or LANG) replaces it when one is
// installed.
#pragma once

#include <libintl.h>

#include <string>
#include <type_traits>
#include <vector>

namespace texts {

// A text of the catalogue. Only the catalogue's headers make them, so that a
// wording lives in one place; code asks for it through tr() or format().
struct Text {
    const char* wording;
    constexpr explicit Text(const char* portuguese) : wording(portuguese) {}
};

// The text in the reader's language. The pointer stays valid for the whole
// run, so it may be given to a widget's label() or tooltip().
inline const char* tr(Text t) { return dgettext("zivo", t.wording); }

// Picks the reader's language for messages only (numbers keep the C locale)
// and says where translated catalogues are: TEXTDOMAINDIR when set, as with
// gettext's shell tools, else the installed locale folder. Each program calls
// it first thing in main(); without it every text is the catalogue's own.
void use_reader_language();

// The arguments of format(), as text. Numbers with decimals are formatted
// by the caller, which knows how many digits a reader wants.
inline std::string argument_text(const std::string& s) { return s; }
inline std::string argument_text(const char* s) { return s ? s : ""; }
template <class N, class = std::enable_if_t<std::is_integral<N>::value>>
std::string argument_text(N n) {
    return std::to_string(n);
}

std::string fill_in(const char* pattern, const std::vector<std::string>& arguments);

// The text with {1}, {2}, ... replaced by the arguments in that order (a
// translation may move them). Any other brace is kept as it is.
template <class... A>
std::string format(Text t, const A&... arguments) {
    return fill_in(tr(t), {argument_text(arguments)...});
}

}  // namespace texts
