// The object graph of a stream (see NrbfValue.h).
#include "platform/nrbf/NrbfValue.h"

namespace sf::nrbf {

namespace {
// Keeps an object's class and member names in a `ClassInfo` that other objects may share, and its
// values in the object itself, matched by index. Edits never change the shared info: they build a
// new one and swap it in, so other objects keep theirs.
const ClassInfo& NoClass() {
    static const ClassInfo none;
    return none;
}
}  // namespace

Object::Object(std::string className, std::string libraryName, std::vector<Member> members,
               bool isValueType)
    : valueType(isValueType) {
    SetClass(std::move(className), std::move(libraryName));
    SetMembers(std::move(members));
}

const std::string& Object::className() const {
    return (info ? *info : NoClass()).name;
}

const std::string& Object::libraryName() const {
    return (info ? *info : NoClass()).library;
}

const std::string& Object::memberName(size_t i) const {
    return info->memberNames.at(i);
}

const Value* Object::Find(std::string_view name) const {
    if (!info) return nullptr;
    // Stops at the shorter list, so a mismatch between names and values is tolerated here. With
    // duplicate names the first one wins.
    for (size_t i = 0; i < values.size() && i < info->memberNames.size(); ++i)
        if (info->memberNames[i] == name) return &values[i];
    return nullptr;
}

Value* Object::Find(std::string_view name) {
    return const_cast<Value*>(static_cast<const Object*>(this)->Find(name));
}

std::vector<Member> Object::Members() const {
    std::vector<Member> members;
    for (size_t i = 0; i < values.size(); ++i)
        members.push_back({memberName(i), values[i]});
    return members;
}

void Object::SetMembers(std::vector<Member> members) {
    auto next = std::make_shared<ClassInfo>();
    // Read while `info` is still the old one, so the class keeps its name and library when its
    // members are replaced.
    next->name = className();
    next->library = libraryName();
    values.clear();
    for (Member& m : members) {
        next->memberNames.push_back(std::move(m.name));
        values.push_back(std::move(m.value));
    }
    info = std::move(next);
}

void Object::SetClass(std::string className, std::string libraryName) {
    // Copies the member names too, so they still line up with `values`.
    auto next = std::make_shared<ClassInfo>(info ? *info : NoClass());
    next->name = std::move(className);
    next->library = std::move(libraryName);
    info = std::move(next);
}

}  // namespace sf::nrbf
