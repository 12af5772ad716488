// A small XML reader: the elements of a document as a plain tree (name, whole inner text,
// child elements in document order). Entities and character references are decoded, comments
// and processing instructions are skipped. A malformed document still gives the part read
// before the fault, with the elements the fault cut off marked as not closed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sf::xml {

struct Element {
    std::string name;
    // All text inside the element, its children's included, in document order.
    std::string innerText;
    std::vector<Element> children;
    // False when the document broke off inside this element.
    bool closed = true;
};

struct Document {
    // The top-level elements (a well-formed document has exactly one).
    std::vector<Element> elements;
    bool ok = false;
    // Why and where (byte offset) reading stopped when !ok.
    std::string error;
    size_t errorOffset = 0;
};

struct Limits {
    size_t maxBytes = 4u << 20;
    size_t maxDepth = 64;
};

Document Parse(std::string_view text, const Limits& limits = {});

}  // namespace sf::xml
