/*
 * Brings a word to the form the board shows and tells in Italian why one cannot be shown.
 * CheckWord converts UTF-8 to Windows-1252 and passes it to CheckBoardName, which judges what
 * BoardName leaves; text already in Windows-1252 can start there.
 */
#include "core/WordRules.h"

#include "core/Text.h"
#include "core/WordList.h"

namespace velmora {

std::string BoardName(std::string_view cp1252) {
    return UpperCase(TrimSpaces(cp1252));
}

WordProblem CheckBoardName(std::string_view cp1252) {
    const std::string name = BoardName(cp1252);
    if (name.empty())
        return WordProblem::Empty;
    for (char c : name)
        if (IsControlByte(c) || IsUndefinedInCp1252(static_cast<unsigned char>(c)))
            return WordProblem::Control;
    // One byte is one character in Windows-1252, so 15 accented letters still pass and 16 fail;
    // outer spaces are already gone.
    if (name.size() > static_cast<std::size_t>(LongestNameOnNarrowScreen))
        return WordProblem::TooLong;
    return WordProblem::None;
}

// On false, out still holds the lossy text, so callers must test the result first.
bool Utf8ToCp1252Exact(std::string_view utf8, std::string& out) {
    out = Utf8ToCp1252(utf8);
    // A character without a place (or a broken sequence) became '?', which
    // does not convert back to what was there.
    return Cp1252ToUtf8(out) == utf8;
}

std::string WordProblemReason(WordProblem problem, std::size_t length) {
    switch (problem) {
    case WordProblem::None:
        return {};
    case WordProblem::Empty:
        // \xE8 is "è" in Windows-1252; the space after it ends the escape, which would take in a
        // following hex digit.
        return "la parola \xE8 vuota";
    case WordProblem::NotInCodePage:
        return "contiene una lettera che il gioco non sa scrivere";
    case WordProblem::Control:
        return "contiene un carattere di controllo";
    case WordProblem::TooLong:
        return "\xE8 troppo lunga (" + std::to_string(length) + " caratteri, al massimo " +
               std::to_string(LongestNameOnNarrowScreen) + ")";
    }
    return {};
}

WordCheck CheckWord(std::string_view utf8) {
    WordCheck check;
    std::string cp1252;
    if (!Utf8ToCp1252Exact(utf8, cp1252)) {
        check.Problem = WordProblem::NotInCodePage;
        check.Reason = WordProblemReason(check.Problem);
        return check;
    }
    check.Problem = CheckBoardName(cp1252);
    const std::string name = BoardName(cp1252);
    // The length quoted is that of the trimmed name, the one that was measured.
    check.Reason = WordProblemReason(check.Problem, name.size());
    if (check.Problem == WordProblem::None)
        check.Name = name;
    return check;
}

} // namespace velmora
