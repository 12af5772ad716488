// Text lookup (see xmlReader.h).
#include "settings/xmlReader.h"

std::string xmlReader::Text(const std::string& key) const {
    if (currentLanguage < 0 || currentLanguage >= static_cast<int>(languages.size())) return key;
    const auto& texts = languages[static_cast<size_t>(currentLanguage)];
    auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
}
