// The line-count record of the input sources.
#include "services/stored_input.h"

#include <array>
#include <string>

#include "services/error_return.h"

namespace services {

namespace {

struct SourceLines {
    char remembered = ' ';
    int line = 0;
    int position = 0;
    int linesRead = 0;
};

std::array<SourceLines, 2>& sources() {
    static std::array<SourceLines, 2> slots;
    return slots;
}

}  // namespace

// Keeps the line counts and the accepted Control-Z of each input source.
void qvstil(char action, char stimode, char& ch, int& lineno, int& pos, int& count,
            CharField err) {
    SourceLines& slot = sources()[stimode == 'n' ? 0 : 1];
    switch (action) {
        case 'b':
            sources().fill(SourceLines{});
            return;
        case 's':
            slot.remembered = ch;
            slot.line = lineno;
            slot.position = pos;
            return;
        case 'i':
            slot.linesRead += 1;
            count = slot.linesRead;
            return;
        case '?':
            ch = slot.remembered;
            lineno = slot.line;
            pos = slot.position;
            count = slot.linesRead;
            return;
        case 'L':
            count = slot.linesRead;
            return;
        default: {
            // The action follows the prefix at once, so a short error text
            // keeps at least part of the prefix.
            std::string text = "E-Unexpected ACTION=";
            if (err.size() < 20) text.resize(err.size());
            text += action;
            failHere(err, text, "QVSTIL", true);
            return;
        }
    }
}

}  // namespace services
