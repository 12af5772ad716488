// A text element's content, as the currency display writes it. Stands in for the retained
// UI's text element until that toolkit is here; only `text` is used.
#pragma once

#include <string>

struct TextTarget {
    std::string text;
};
