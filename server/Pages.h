#pragma once
// The world table's HTML: every page is UTF-8, server-rendered, with no
// script, and every value from the database or the query goes through
// HtmlEscape. Texts are Italian.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/SubmissionQuery.h"
#include "server/Store.h"

namespace velmora {

// & < > " ' as character references; everything else as it is.
std::string HtmlEscape(std::string_view text);

// Whole number with the Italian thousands separator: 12345 gives 12.345.
std::string ItalianNumber(long long value);

// The rows shown per table.
inline constexpr int TableRows = 50;

// The world table: genre -1 for all genres, else the genre's own table.
std::string TablePage(const std::vector<TableRow>& rows, int genre);

// The thank-you page after a submission: the player's name, the place, the
// best rows with the player's row marked, and when it lies below them the
// rows around it.
std::string ThanksPage(const ScoreResult& result, const StoredResult& stored,
                       const std::vector<TableRow>& best, const std::vector<TableRow>& around);

// A page for a refused request: a headline and one sentence. Never carries
// the request's text.
std::string ErrorPage(std::string_view headline, std::string_view message);

// The sentence that tells the player why a submission was refused.
std::string FaultMessage(QueryFault fault, SubmissionField field);

// The style sheet the pages link to, and the banner picture.
std::string_view StyleSheet();
std::string_view BannerGif();

} // namespace velmora
