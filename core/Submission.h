#pragma once
// The score page address that carries a top result in its query.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Services.h"

namespace velmora {

// Replaces each of " %$&!=" by '_', in place; returns the changed text.
std::string cmbS(std::string& t);

// RFC 3986 percent-encoding of Windows-1252 bytes: all but letters, digits
// and "-._~".
std::string PercentEncode(std::string_view bytes);

struct SubmissionInput {
    std::string NameBoxText; // the start window's name box, as typed
    std::string NoteText;    // the records window's note, as typed
    std::string EmailText;   // the records window's e-mail, as typed
    std::int32_t Score = 0;
    double ElapsedSeconds = 0;
    Date Today;
    double TimeOfDay = 0; // seconds since midnight
    std::string GenreName;
};

// The whole address: score page, then the nine keys in order. Draws three
// capitals from random for the program key.
std::string BuildSubmissionAddress(std::string_view scorePage, const SubmissionInput& in,
                                   RandomSource& random);

} // namespace velmora
