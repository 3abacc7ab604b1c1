// Writes the invitation's words, as the show spells them letter by letter, as the page's text:
// an HTML fragment on standard output, run at build time so the page reads without the program.
#include "app/message.h"

#include <cstdio>
#include <string>

namespace {

// The show's pauses (underscores and runs of blanks) become single spaces.
std::string plainWords(const char* line) {
    std::string words;
    for (const char* letter = line; *letter != '\0'; ++letter) {
        const bool gap = *letter == '_' || *letter == ' ';
        if (gap && !words.empty() && words.back() != ' ') words += ' ';
        if (*letter == '&') words += "&amp;";
        else if (*letter == '<') words += "&lt;";
        else if (!gap) words += *letter;
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

}  // namespace

int main() {
    // The last line asks for Escape: it speaks to the show's viewer, not the page's reader.
    std::printf("<p class=\"invitation\">");
    bool lineOpen = false;
    for (int line = 0; line + 1 < kMessageLineCount; ++line) {
        const std::string words = plainWords(kMessageLines[line]);
        if (words.empty()) {
            std::printf("</p>\n<p class=\"invitation\">");
            lineOpen = false;
            continue;
        }
        std::printf("%s%s", lineOpen ? "<br>\n" : "", words.c_str());
        lineOpen = true;
    }
    std::printf("</p>\n");
    return 0;
}
