// The XML reader on pugixml (see XmlReader.h).
#include "platform/xml/XmlReader.h"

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

// After a parse error the elements still open at the fault are the chain of last children
// from the top (whitespace text is kept, so a closed element is never last in its parent
// unless it really ended the text read).
void MarkOpenChain(std::vector<Element>& elements, const pugi::xml_node& parent) {
    pugi::xml_node last = parent.last_child();
    if (!last || last.type() != pugi::node_element || elements.empty()) return;
    elements.back().closed = false;
    MarkOpenChain(elements.back().children, last);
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
        MarkOpenChain(doc.elements, parsed);
    } else if (convert.tooDeep) {
        doc.error = "elements nested deeper than " + std::to_string(limits.maxDepth);
    }
    return doc;
}

}  // namespace sf::xml
