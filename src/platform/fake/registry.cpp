// The in-memory registry: see fake_registry.h.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/cp932.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_registry.h"
#include "platform/registry.h"
#include "platform/types.h"

namespace fake {
namespace {

using platform::RegKey;
namespace err = platform::err;

// Access bits the fake checks, as the registry does.
constexpr std::uint32_t kQueryValue = 0x0001;
constexpr std::uint32_t kSetValue = 0x0002;
constexpr std::uint32_t kCreateSubKey = 0x0004;
constexpr std::uint32_t kEnumerateSubKeys = 0x0008;

struct Node {
    std::string name;
    std::weak_ptr<Node> parent;
    std::vector<std::pair<std::string, RegistryValue>> values;  // in order of creation
    std::vector<std::shared_ptr<Node>> subkeys;                 // sorted by folded name
    bool deleted = false;
};

struct OpenKey {
    std::shared_ptr<Node> node;
    std::uint32_t access = 0;
};

struct InjectedFailure {
    Call call;
    std::string path;  // folded
    std::uint32_t error;
    std::optional<std::string> valueName;  // folded
};

// Folds the ASCII letters of a CP932 text to upper case; the second byte of a
// double-byte character may look like a letter and is left alone.
std::string Fold(const std::string& text) {
    std::string folded = text;
    for (size_t i = 0; i < folded.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(folded[i]);
        if (platform::IsCp932LeadByte(byte)) {
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            folded[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return folded;
}

bool SameName(const std::string& a, const std::string& b) { return Fold(a) == Fold(b); }

struct Registry {
    std::shared_ptr<Node> currentUser;
    std::map<std::uintptr_t, OpenKey> handles;
    std::uintptr_t nextHandle = 0x1000;
    std::int32_t badCloses = 0;
    std::vector<RegistryOpenRecord> openLog;
    std::vector<std::string> deletionLog;
    std::vector<InjectedFailure> failures;

    Registry() { Reset(); }

    void Reset() {
        currentUser = std::make_shared<Node>();
        auto software = std::make_shared<Node>();
        software->name = "Software";
        software->parent = currentUser;
        currentUser->subkeys.push_back(software);
        handles.clear();
        badCloses = 0;
        openLog.clear();
        deletionLog.clear();
        failures.clear();
    }
};

Registry& State() {
    static Registry registry;
    return registry;
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

std::string PathOf(const std::shared_ptr<Node>& node) {
    std::string path;
    for (auto at = node; at && !at->parent.expired(); at = at->parent.lock()) {
        path = path.empty() ? at->name : at->name + "\\" + path;
    }
    return path;
}

std::string JoinPath(const std::string& base, const std::string& name) {
    if (base.empty()) return name;
    if (name.empty()) return base;
    return base + "\\" + name;
}

std::shared_ptr<Node> FindChild(const Node& node, const std::string& name) {
    for (const auto& child : node.subkeys) {
        if (SameName(child->name, name)) return child;
    }
    return nullptr;
}

std::shared_ptr<Node> AddChild(const std::shared_ptr<Node>& node, const std::string& name) {
    auto child = std::make_shared<Node>();
    child->name = name;
    child->parent = node;
    const std::string folded = Fold(name);
    auto place = std::find_if(node->subkeys.begin(), node->subkeys.end(),
                              [&](const auto& other) { return Fold(other->name) > folded; });
    node->subkeys.insert(place, child);
    return child;
}

std::shared_ptr<Node> FindPath(std::shared_ptr<Node> node, const std::string& path) {
    for (const std::string& part : SplitPath(path)) {
        node = FindChild(*node, part);
        if (!node) return nullptr;
    }
    return node;
}

std::shared_ptr<Node> MakePath(std::shared_ptr<Node> node, const std::string& path) {
    for (const std::string& part : SplitPath(path)) {
        auto child = FindChild(*node, part);
        node = child ? child : AddChild(node, part);
    }
    return node;
}

RegistryValue* FindValue(Node& node, const std::string& name) {
    for (auto& entry : node.values) {
        if (SameName(entry.first, name)) return &entry.second;
    }
    return nullptr;
}

void SetValue(Node& node, const std::string& name, RegistryValue value) {
    if (RegistryValue* existing = FindValue(node, name)) {
        *existing = std::move(value);
    } else {
        node.values.emplace_back(name, std::move(value));
    }
}

void MarkDeleted(Node& node) {
    node.deleted = true;
    for (auto& child : node.subkeys) MarkDeleted(*child);
}

void Unlink(const std::shared_ptr<Node>& node) {
    if (auto parent = node->parent.lock()) {
        auto& siblings = parent->subkeys;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    }
    MarkDeleted(*node);
}

std::uint32_t InjectedError(Call call, const std::string& path,
                            const std::string& valueName = {}) {
    const std::string folded = Fold(path);
    for (const InjectedFailure& failure : State().failures) {
        if (failure.call == call && failure.path == folded &&
            (!failure.valueName || *failure.valueName == Fold(valueName))) {
            return failure.error;
        }
    }
    return err::Success;
}

// Resolves a handle to an existing key: the predefined HKEY_CURRENT_USER with every
// right, or a handle this fake gave out.
std::uint32_t Resolve(RegKey key, OpenKey& open) {
    Registry& state = State();
    if (key == platform::reg::CurrentUser) {
        open = {state.currentUser, ~std::uint32_t{0}};
        return err::Success;
    }
    auto found = state.handles.find(platform::HandleValue(key));
    if (found == state.handles.end()) return err::InvalidHandle;
    open = found->second;
    if (open.node->deleted) return kKeyDeleted;
    return err::Success;
}

// The common start of a call on an open key: the handle, the access it needs and an
// injected failure.
std::uint32_t Begin(RegKey key, std::uint32_t needed, Call call, OpenKey& open,
                    const char* valueName = nullptr) {
    if (const std::uint32_t result = Resolve(key, open); result != err::Success) return result;
    if ((open.access & needed) != needed) return err::AccessDenied;
    return InjectedError(call, PathOf(open.node), valueName != nullptr ? valueName : "");
}

RegKey NewHandle(std::shared_ptr<Node> node, std::uint32_t access) {
    Registry& state = State();
    const std::uintptr_t value = state.nextHandle;
    state.nextHandle += 4;
    state.handles[value] = {std::move(node), access};
    return RegKey{value};
}

std::string NameText(const char* name) { return name != nullptr ? name : ""; }

std::uint32_t CopyName(const std::string& name, char* buffer, std::uint32_t& nameSize) {
    const auto length = static_cast<std::uint32_t>(name.size());
    if (buffer == nullptr || length + 1 > nameSize) {
        nameSize = length;
        return err::MoreData;
    }
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    nameSize = length;
    return err::Success;
}

}  // namespace

void ResetRegistry() {
    ClearRefusals();
    State().Reset();
}

void PutRegistryKey(const std::string& path) { MakePath(State().currentUser, path); }

void PutRegistryValue(const std::string& path, const std::string& name, std::uint32_t type,
                      const void* data, std::size_t size) {
    auto node = MakePath(State().currentUser, path);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    SetValue(*node, name, RegistryValue{type, std::vector<std::uint8_t>(bytes, bytes + size)});
}

void PutRegistryDword(const std::string& path, const std::string& name, std::uint32_t value) {
    PutRegistryValue(path, name, platform::reg::TypeDword, &value, sizeof value);
}

void PutRegistryString(const std::string& path, const std::string& name,
                       const std::string& bytes) {
    PutRegistryValue(path, name, platform::reg::TypeSz, bytes.data(), bytes.size());
}

void RemoveRegistryTree(const std::string& path) {
    auto node = FindPath(State().currentUser, path);
    if (node && node != State().currentUser) Unlink(node);
}

bool RegistryKeyExists(const std::string& path) {
    return FindPath(State().currentUser, path) != nullptr;
}

std::optional<RegistryValue> FindRegistryValue(const std::string& path, const std::string& name) {
    auto node = FindPath(State().currentUser, path);
    if (!node) return std::nullopt;
    if (const RegistryValue* value = FindValue(*node, name)) return *value;
    return std::nullopt;
}

std::optional<std::uint32_t> FindRegistryDword(const std::string& path, const std::string& name) {
    const auto value = FindRegistryValue(path, name);
    if (!value || value->type != platform::reg::TypeDword || value->data.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t result = 0;
    std::memcpy(&result, value->data.data(), sizeof result);
    return result;
}

std::vector<std::string> RegistrySubkeyNames(const std::string& path) {
    std::vector<std::string> names;
    if (auto node = FindPath(State().currentUser, path)) {
        for (const auto& child : node->subkeys) names.push_back(child->name);
    }
    return names;
}

std::vector<std::string> RegistryValueNames(const std::string& path) {
    std::vector<std::string> names;
    if (auto node = FindPath(State().currentUser, path)) {
        for (const auto& entry : node->values) names.push_back(entry.first);
    }
    return names;
}

const std::vector<RegistryOpenRecord>& RegistryOpenLog() { return State().openLog; }
const std::vector<std::string>& RegistryDeletionLog() { return State().deletionLog; }
std::int32_t OpenRegistryHandleCount() { return static_cast<std::int32_t>(State().handles.size()); }
std::int32_t BadRegistryCloseCount() { return State().badCloses; }

void FailRegistryCall(Call call, const std::string& path, std::uint32_t error,
                      const std::optional<std::string>& valueName) {
    std::optional<std::string> folded;
    if (valueName) folded = Fold(*valueName);
    State().failures.push_back({call, Fold(path), error, folded});
}

}  // namespace fake

namespace platform {


std::uint32_t OpenRegistryKey(RegKey parent, const char* name, std::uint32_t access, RegKey& key) {
    const fake::detail::Operation call(fake::Call::OpenRegistryKey);
    if (call.Refused()) return call.Error();
    key = RegKey{};
    fake::OpenKey open;
    if (const std::uint32_t result = fake::Resolve(parent, open); result != err::Success) {
        return result;
    }
    const std::string path = fake::JoinPath(fake::PathOf(open.node), fake::NameText(name));
    fake::State().openLog.push_back({path, access, false});
    if (const std::uint32_t result = fake::InjectedError(fake::Call::OpenRegistryKey, path)) {
        return result;
    }
    auto node = fake::FindPath(open.node, fake::NameText(name));
    if (!node) return err::FileNotFound;
    key = fake::NewHandle(node, access);
    return err::Success;
}

std::uint32_t CreateRegistryKey(RegKey parent, const char* name, std::uint32_t access,
                                RegKey& key) {
    const fake::detail::Operation call(fake::Call::CreateRegistryKey);
    if (call.Refused()) return call.Error();
    key = RegKey{};
    fake::OpenKey open;
    if (const std::uint32_t result = fake::Resolve(parent, open); result != err::Success) {
        return result;
    }
    const std::string path = fake::JoinPath(fake::PathOf(open.node), fake::NameText(name));
    fake::State().openLog.push_back({path, access, true});
    if (const std::uint32_t result = fake::InjectedError(fake::Call::CreateRegistryKey, path)) {
        return result;
    }
    auto node = fake::FindPath(open.node, fake::NameText(name));
    if (!node) {
        if ((open.access & fake::kCreateSubKey) == 0) return err::AccessDenied;
        node = fake::MakePath(open.node, fake::NameText(name));
    }
    key = fake::NewHandle(node, access);
    return err::Success;
}

std::uint32_t CloseRegistryKey(RegKey key) {
    const fake::detail::Operation call(fake::Call::CloseRegistryKey);
    if (call.Refused()) return call.Error();
    fake::Registry& state = fake::State();
    if (key == reg::CurrentUser) return err::Success;
    if (state.handles.erase(HandleValue(key)) == 0) {
        ++state.badCloses;
        return err::InvalidHandle;
    }
    return err::Success;
}

std::uint32_t QueryRegistryValue(RegKey key, const char* name, std::uint32_t& type, void* data,
                                 std::uint32_t& size) {
    const fake::detail::Operation call(fake::Call::QueryRegistryValue);
    if (call.Refused()) return call.Error();
    fake::OpenKey open;
    if (const std::uint32_t result =
            fake::Begin(key, fake::kQueryValue, fake::Call::QueryRegistryValue, open, name)) {
        return result;
    }
    const fake::RegistryValue* value = fake::FindValue(*open.node, fake::NameText(name));
    if (value == nullptr) return err::FileNotFound;
    type = value->type;
    const auto needed = static_cast<std::uint32_t>(value->data.size());
    if (data == nullptr) {
        size = needed;
        return err::Success;
    }
    if (size < needed) {
        size = needed;
        return err::MoreData;
    }
    if (needed > 0) std::memcpy(data, value->data.data(), needed);
    size = needed;
    return err::Success;
}

std::uint32_t SetRegistryValue(RegKey key, const char* name, std::uint32_t type, const void* data,
                               std::uint32_t size) {
    const fake::detail::Operation call(fake::Call::SetRegistryValue);
    if (call.Refused()) return call.Error();
    fake::OpenKey open;
    if (const std::uint32_t result =
            fake::Begin(key, fake::kSetValue, fake::Call::SetRegistryValue, open, name)) {
        return result;
    }
    if (data == nullptr && size != 0) return err::InvalidParameter;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    fake::SetValue(*open.node, fake::NameText(name),
                   fake::RegistryValue{type, std::vector<std::uint8_t>(bytes, bytes + size)});
    return err::Success;
}

std::uint32_t QueryRegistryCounts(RegKey key, std::uint32_t& subkeys, std::uint32_t& values) {
    const fake::detail::Operation call(fake::Call::QueryRegistryCounts);
    if (call.Refused()) return call.Error();
    fake::OpenKey open;
    if (const std::uint32_t result =
            fake::Begin(key, fake::kQueryValue, fake::Call::QueryRegistryCounts, open)) {
        return result;
    }
    subkeys = static_cast<std::uint32_t>(open.node->subkeys.size());
    values = static_cast<std::uint32_t>(open.node->values.size());
    return err::Success;
}

std::uint32_t EnumRegistryKey(RegKey key, std::uint32_t index, char* name,
                              std::uint32_t& nameSize) {
    const fake::detail::Operation call(fake::Call::EnumRegistryKey);
    if (call.Refused()) return call.Error();
    fake::OpenKey open;
    if (const std::uint32_t result =
            fake::Begin(key, fake::kEnumerateSubKeys, fake::Call::EnumRegistryKey, open)) {
        return result;
    }
    if (index >= open.node->subkeys.size()) return err::NoMoreItems;
    return fake::CopyName(open.node->subkeys[index]->name, name, nameSize);
}

std::uint32_t EnumRegistryValue(RegKey key, std::uint32_t index, char* name,
                                std::uint32_t& nameSize) {
    const fake::detail::Operation call(fake::Call::EnumRegistryValue);
    if (call.Refused()) return call.Error();
    fake::OpenKey open;
    if (const std::uint32_t result =
            fake::Begin(key, fake::kQueryValue, fake::Call::EnumRegistryValue, open)) {
        return result;
    }
    if (index >= open.node->values.size()) return err::NoMoreItems;
    return fake::CopyName(open.node->values[index].first, name, nameSize);
}

std::uint32_t DeleteRegistryValue(RegKey key, const char* name) {
    const fake::detail::Operation call(fake::Call::DeleteRegistryValue);
    if (call.Refused()) return call.Error();
    fake::OpenKey open;
    if (const std::uint32_t result =
            fake::Begin(key, fake::kSetValue, fake::Call::DeleteRegistryValue, open, name)) {
        return result;
    }
    auto& values = open.node->values;
    const std::string wanted = fake::NameText(name);
    auto found = std::find_if(values.begin(), values.end(), [&](const auto& entry) {
        return fake::SameName(entry.first, wanted);
    });
    if (found == values.end()) return err::FileNotFound;
    values.erase(found);
    return err::Success;
}

// As RegDeleteKey: an empty name deletes the key of the handle itself, and a key that
// still has subkeys is refused.
std::uint32_t DeleteRegistryKey(RegKey parent, const char* name) {
    const fake::detail::Operation call(fake::Call::DeleteRegistryKey);
    if (call.Refused()) return call.Error();
    fake::OpenKey open;
    if (const std::uint32_t result = fake::Resolve(parent, open); result != err::Success) {
        return result;
    }
    const std::string path = fake::JoinPath(fake::PathOf(open.node), fake::NameText(name));
    if (const std::uint32_t result = fake::InjectedError(fake::Call::DeleteRegistryKey, path)) {
        return result;
    }
    auto node = fake::FindPath(open.node, fake::NameText(name));
    if (!node) return err::FileNotFound;
    if (node == fake::State().currentUser || !node->subkeys.empty()) return err::AccessDenied;
    fake::Unlink(node);
    fake::State().deletionLog.push_back(path);
    return err::Success;
}

}  // namespace platform
