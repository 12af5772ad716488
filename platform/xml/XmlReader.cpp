// The XML reader on pugixml (see XmlReader.h).
#include "platform/xml/XmlReader.h"

#include <algorithm>
#include <pugixml.hpp>

namespace sf::xml {

namespace {

struct Converter {
    const Limits& limits;
    bool tooDeep = false;

    void AppendText(const pugi::xml_node& node, std::string& out) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                out += child.value();
            else if (child.type() == pugi::node_element)
                AppendText(child, out);
        }
    }

    void Children(const pugi::xml_node& node, std::vector<Element>& out, size_t depth) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (depth >= limits.maxDepth) {
                tooDeep = true;
                return;
            }
            Element e;
            e.name = child.name();
            AppendText(child, e.innerText);
            Children(child, e.children, depth + 1);
            // Reading stopped somewhere inside: this element was not read to its end.
            if (tooDeep) e.closed = false;
            out.push_back(std::move(e));
            if (tooDeep) return;
        }
    }
};

// Whether the end tag of `element` stands in the text read before the fault: "</name", spaces
// and ">" after the start of its last descendant.
bool EndTagRead(const pugi::xml_node& element, std::string_view text, size_t fault) {
    pugi::xml_node last = element;
    while (last.last_child())
        last = last.last_child();
    ptrdiff_t from = last.offset_debug();
    if (from < 0) return false;
    const std::string tag = std::string("</") + element.name();
    const size_t end = std::min(fault, text.size());
    for (size_t at = text.find(tag, static_cast<size_t>(from));
         at != std::string_view::npos && at + tag.size() < end; at = text.find(tag, at + 1)) {
        size_t i = at + tag.size();
        while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        if (i < end && text[i] == '>') return true;
    }
    return false;
}

// After a parse error the elements still open at the fault lie on the chain of last children
// from the top; the chain ends at the first one whose end tag was read.
void MarkOpenChain(std::vector<Element>& elements, const pugi::xml_node& parent,
                   std::string_view text, size_t fault) {
    pugi::xml_node last = parent.last_child();
    if (!last || last.type() != pugi::node_element || elements.empty()) return;
    if (EndTagRead(last, text, fault)) return;
    elements.back().closed = false;
    MarkOpenChain(elements.back().children, last, text, fault);
}

}  // namespace

Document Parse(std::string_view text, const Limits& limits) {
    Document doc;
    if (text.size() > limits.maxBytes) {
        doc.error = "document larger than " + std::to_string(limits.maxBytes) + " bytes";
        return doc;
    }
    pugi::xml_document parsed;
    pugi::xml_parse_result result = parsed.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    Converter convert{limits};
    convert.Children(parsed, doc.elements, 0);
    doc.ok = static_cast<bool>(result) && !convert.tooDeep;
    if (!result) {
        doc.error = result.description();
        doc.errorOffset = static_cast<size_t>(result.offset);
        MarkOpenChain(doc.elements, parsed, text, doc.errorOffset);
    } else if (convert.tooDeep) {
        doc.error = "elements nested deeper than " + std::to_string(limits.maxDepth);
    }
    return doc;
}

}  // namespace sf::xml
