// Unique IDs of cases and skins: the Base64 text (standard alphabet, padded) of the UTF-8 name.
#pragma once

#include <string>
#include <string_view>

std::string UniqueIdOf(std::string_view utf8Name);
