// Rich-text parser (see RichText.h).
#include "platform/gui/RichText.h"

#include <cstdlib>

namespace sf::rich {

namespace {

// Turns tagged text into styled runs and turns text and colours into markup. Parse scans left to
// right with a stack of open tags and one run being filled; a tag that opens or closes ends that
// run, and StyleOf works out the next style from the base and the whole stack. Because the style
// is rebuilt rather than undone, tags may close in any order. Escape relies on the way Parse reads
// noparse, so the two must change together.
constexpr std::string_view kNoParseOpen = "<noparse>";
constexpr std::string_view kNoParseClose = "</noparse>";

// Gives -1 for a character that is not a hex digit, which ParseHexColor uses to reject the whole
// colour.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class Tag { Color, Bold, Italic, Size };

// One open tag and the value it sets.
struct OpenTag {
    Tag tag;
    Color32 color;
    float size = 0;
};

// The stack runs from outermost to innermost tag, so the last colour or size wins, while bold and
// italic only ever switch on: after two nested bold tags one close still leaves the text bold.
TextRun StyleOf(const TextRun& base, const std::vector<OpenTag>& stack) {
    TextRun style = base;
    style.text.clear();
    for (const OpenTag& t : stack) {
        switch (t.tag) {
            case Tag::Color:
                style.color = t.color;
                break;
            case Tag::Bold:
                style.bold = true;
                break;
            case Tag::Italic:
                style.italic = true;
                break;
            case Tag::Size:
                style.size = t.size;
                break;
        }
    }
    return style;
}

}  // namespace

bool ParseHexColor(std::string_view hex, Color32& out) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return false;
    // Alpha starts at 255, so the six-digit form comes out opaque.
    uint8_t ch[4] = {0, 0, 0, 255};
    // Each step reads the two digits after offset i: in "#FF8000", i = 2 reads '8' and '0' and
    // stores 8 * 16 + 0 = 128 as green. Seven characters give three steps, nine give four.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = HexDigit(hex[i + 1]), lo = HexDigit(hex[i + 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = Color32(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

// Alpha is left out. A channel of 171 splits into 10 and 11 and is written "AB".
std::string ColorToHex(Color32 c) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t v : {c.r, c.g, c.b}) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

// Empty text still gives one run here, whereas Parse gives none.
std::vector<TextRun> Plain(std::string_view text, const TextRun& base) {
    TextRun run = base;
    run.text = std::string(text);
    return {run};
}

std::string Escape(std::string_view text) {
    // A closing noparse inside the text would end the protection early: split its '<' off.
    std::string out(kNoParseOpen);
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(kNoParseClose, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        // The '<' ends one protected stretch and the rest of the tag starts the next. Parse puts
        // both into the same run, so the reader sees the closing tag as it was typed.
        out.append("<</noparse><noparse>/noparse>");
        pos = hit + kNoParseClose.size();
    }
    out.append(text.substr(pos));
    out.append(kNoParseClose);
    return out;
}

std::vector<TextRun> Parse(std::string_view text, const TextRun& base) {
    std::vector<TextRun> runs;
    std::vector<OpenTag> stack;
    TextRun current = StyleOf(base, stack);
    // Empty runs are never stored, so tags with no text between them leave nothing behind.
    auto flush = [&] {
        if (!current.text.empty()) runs.push_back(current);
        current.text.clear();
    };
    auto close = [&](Tag tag) {
        // The innermost open tag of that kind closes; with none open the tag is shown.
        for (size_t i = stack.size(); i-- > 0;) {
            if (stack[i].tag != tag) continue;
            // The text so far must be stored before the stack changes, or it would take the style
            // that follows the tag.
            flush();
            stack.erase(stack.begin() + static_cast<long>(i));
            current = StyleOf(base, stack);
            return true;
        }
        return false;
    };
    auto open = [&](OpenTag tag) {
        flush();
        stack.push_back(tag);
        current = StyleOf(base, stack);
    };

    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (c != '<') {
            current.text += c;
            ++pos;
            continue;
        }
        size_t end = text.find('>', pos);
        // With no '>' left nothing further can be a tag, so the rest is plain text.
        if (end == std::string_view::npos) {
            current.text.append(text.substr(pos));
            break;
        }
        std::string_view tag = text.substr(pos + 1, end - pos - 1);
        bool handled = true;
        if (tag == "noparse") {
            // An unclosed noparse protects everything to the end. The text inside joins the
            // current run and keeps the style of the tags open around it.
            size_t stop = text.find(kNoParseClose, end + 1);
            size_t textEnd = stop == std::string_view::npos ? text.size() : stop;
            current.text.append(text.substr(end + 1, textEnd - end - 1));
            pos = stop == std::string_view::npos ? text.size() : stop + kNoParseClose.size();
            continue;
        } else if (tag == "b" || tag == "i") {
            open({tag == "b" ? Tag::Bold : Tag::Italic, {}, 0});
        } else if (tag.starts_with("color=")) {
            Color32 col;
            std::string_view value = tag.substr(6);
            // The length check keeps a lone quote from counting as both the opening and the
            // closing one.
            if (value.size() > 1 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            handled = ParseHexColor(value, col);
            if (handled) open({Tag::Color, col, 0});
        } else if (tag.starts_with("size=")) {
            std::string number(tag.substr(5));
            char* stop = nullptr;
            long n = std::strtol(number.c_str(), &stop, 10);
            // The whole value must be a number from 1 to 500: "12px" stops at 'p' and fails, and
            // so does an empty value.
            handled = !number.empty() && *stop == '\0' && n > 0 && n <= 500;
            if (handled) open({Tag::Size, {}, static_cast<float>(n)});
        } else if (tag == "/b") {
            handled = close(Tag::Bold);
        } else if (tag == "/i") {
            handled = close(Tag::Italic);
        } else if (tag == "/color") {
            handled = close(Tag::Color);
        } else if (tag == "/size") {
            handled = close(Tag::Size);
        } else {
            handled = false;
        }
        // A tag that was refused is shown whole, from '<' to '>', in the current style.
        if (!handled) current.text.append(text.substr(pos, end - pos + 1));
        pos = end + 1;
    }
    flush();
    return runs;
}

}  // namespace sf::rich
