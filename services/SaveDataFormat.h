// SaveData as a binary object stream: the class and member names are the record's own, the
// slices are nested types of their managers ("CaseManager+ClassSaveData") written in place,
// and the lists are generic lists (_items, _size, _version). Decoding accepts only this
// graph; member order and the stream's construction may vary as any conforming writer's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/nrbf/NrbfValue.h"
#include "services/SaveData.h"

// The library name written for the record types.
inline constexpr const char* kSaveLibraryName =
    "Sitefall, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The largest save file that is read at all; ours take a few kilobytes, so a file beyond this
// is not one of them. The reader's memory budget is kept well below what a phone can spare.
inline constexpr size_t kMaxSaveFileBytes = 4u << 20;
inline constexpr size_t kMaxSaveReadMemory = 24u << 20;

sf::nrbf::Object SaveDataToObject(const SaveData& record);
// False with a message when the graph is not a SaveData record.
bool SaveDataFromObject(const sf::nrbf::Value& root, SaveData& out, std::string& error);

bool EncodeSaveData(const SaveData& record, std::string& bytes, std::string& error);
bool DecodeSaveData(std::string_view bytes, SaveData& out, std::string& error);
