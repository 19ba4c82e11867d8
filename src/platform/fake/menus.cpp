// Menus of the in-memory window system; a menu resource of the program module is
// built from its template in the program's compiled resources.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/fake/code_page.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_refusals.h"
#include "platform/fake/fake_windows.h"
#include "platform/fake/program_resources.h"
#include "platform/fake/resource_file.h"
#include "platform/process.h"
#include "platform/window_system.h"

namespace {

using platform::Menu;
using platform::MenuItem;
namespace menu = platform::menu;

struct MenuData {
    std::vector<fake::MenuEntry> entries;
};

// Everything menus share. Submenus are linked by handle and not by pointer, so an entry can go on
// naming a menu that no longer exists.
struct MenuState {
    std::map<std::uintptr_t, MenuData> menus;
    // Raised by 4 before use, so the first menu is 0x40004 and the next 0x40008. Handles are not
    // reused until ResetMenus.
    std::uintptr_t nextMenu = 0x40000;
    std::vector<fake::PopupRecord> popups;
    // Picks waiting for coming popups, oldest first; each tracked popup takes one off the front.
    std::deque<std::uint32_t> choices;
    // Submenu handles a destroyed menu still named although they were gone already:
    // on Win32 such a handle may name another menu by then.
    std::int32_t staleSubmenus = 0;
};

MenuState& State() {
    static MenuState state;
    return state;
}

Menu NewMenu() {
    MenuState& state = State();
    state.nextMenu += 4;
    state.menus[state.nextMenu] = MenuData{};
    return Menu{state.nextMenu};
}

// Sets the last error when the handle is not live, so code that merely wants to know whether a
// menu exists asks the map with count instead.
MenuData* Find(Menu handle) {
    auto& menus = State().menus;
    const auto found = menus.find(platform::HandleValue(handle));
    if (found == menus.end()) {
        platform::SetLastErrorCode(platform::err::InvalidMenuHandle);
        return nullptr;
    }
    return &found->second;
}

// Where an entry was found; a null menu means it was not. Inserting or removing entries in that
// menu makes the index stale, so a Place is used at once and not kept.
struct Place {
    MenuData* menu = nullptr;
    size_t index = 0;
};

// By command the system looks into submenus too, depth first.
Place FindByCommand(Menu handle, std::uint32_t id, int depth = 0) {
    MenuData* data = Find(handle);
    // The depth limit ends the search when a menu contains itself, which UpdateMenuEntry makes
    // possible. The outermost menu is depth 0, so menus nested more than 16 deep are not searched.
    if (data == nullptr || depth > 16) return {};
    for (size_t i = 0; i < data->entries.size(); ++i) {
        const fake::MenuEntry& entry = data->entries[i];
        // Checked with count because Find would set the last error for a submenu that is already
        // gone, although the search itself goes on.
        if (!platform::IsNone(entry.submenu) && State().menus.count(platform::HandleValue(entry.submenu))) {
            const Place inner = FindByCommand(entry.submenu, id, depth + 1);
            if (inner.menu != nullptr) return inner;
        }
        // Comes after the submenu, so a match inside it wins over the entry that opens it when
        // both have the same id. Separators are never matched by command.
        if (entry.id == id && (entry.type & menu::TypeSeparator) == 0) return {data, i};
    }
    return {};
}

// A position counts only in the menu given, while a command id may lead into one of its submenus,
// so the returned menu can differ from the handle's.
Place Locate(Menu handle, std::uint32_t item, bool byPosition) {
    if (!byPosition) return FindByCommand(handle, item);
    MenuData* data = Find(handle);
    if (data == nullptr || item >= data->entries.size()) return {};
    return {data, item};
}

// Changes only the fields the mask names. Type and text go together: a change of type with a null
// text, or to a separator, also clears the old text.
void Apply(fake::MenuEntry& entry, const MenuItem& change) {
    if ((change.mask & menu::MaskType) != 0) {
        entry.type = change.type;
        entry.text = (change.type & menu::TypeSeparator) == 0 && change.text != nullptr ? change.text : "";
    }
    if ((change.mask & menu::MaskState) != 0) entry.state = change.state;
    if ((change.mask & menu::MaskId) != 0) entry.id = change.id;
    if ((change.mask & menu::MaskSubMenu) != 0) entry.submenu = change.submenu;
}

// The menu a template describes, its popups as submenus, as LoadMenu builds it; the
// submenus are made before the menu that holds them.
Menu MenuFromTemplate(const std::vector<fake::res::MenuTemplateItem>& items) {
    namespace res = fake::res;
    std::vector<fake::MenuEntry> entries;
    for (const res::MenuTemplateItem& item : items) {
        fake::MenuEntry entry;
        // Two forms count as a separator: the flag itself, or a plain item with id 0 and no text.
        // A popup without text is not one, as its submenu would be lost to the user.
        const bool separator = (item.flags & res::kMenuSeparator) != 0 ||
                               ((item.flags & res::kMenuPopup) == 0 && item.id == 0 && item.text.empty());
        entry.type = separator ? menu::TypeSeparator : menu::TypeString;
        if ((item.flags & res::kMenuGrayed) != 0) entry.state |= menu::StateGrayed;
        if ((item.flags & res::kMenuChecked) != 0) entry.state |= menu::StateChecked;
        entry.id = item.id;
        if (!separator) entry.text = fake::Cp932FromUtf16(item.text);
        if ((item.flags & res::kMenuPopup) != 0) entry.submenu = MenuFromTemplate(item.items);
        entries.push_back(entry);
    }
    // Made last, so its handle is higher than those of its submenus: a first menu with two plain
    // popups gets 0x40004 and 0x40008 for them and 0x4000C for itself.
    const Menu made = NewMenu();
    State().menus[platform::HandleValue(made)].entries = std::move(entries);
    return made;
}

}  // namespace

namespace platform {

Menu LoadMenuResource(Module module, const char* name) {
    const fake::detail::Operation call(fake::Call::LoadMenuResource);
    if (call.Refused()) return Menu{};
    // Only the program's own module has menus here. Another module, an unknown name and a template
    // that cannot be read all end in the same ResourceNotFound error. Each successful load builds
    // a new set of menus, which the caller has to destroy.
    const fake::res::Resource* resource =
        module == fake::ProgramModule() ? fake::FindProgramResource(fake::res::kTypeMenu, fake::ResourceKey(name))
                                        : nullptr;
    std::vector<fake::res::MenuTemplateItem> items;
    if (resource == nullptr || !fake::res::ReadMenuTemplate(resource->bytes, items)) {
        SetLastErrorCode(err::ResourceNotFound);
        return Menu{};
    }
    return MenuFromTemplate(items);
}

Menu SubMenuAt(Menu handle, std::int32_t position) {
    const fake::detail::Operation call(fake::Call::SubMenuAt);
    if (call.Refused()) return Menu{};
    const MenuData* data = Find(handle);
    if (data == nullptr || position < 0 || static_cast<size_t>(position) >= data->entries.size()) {
        return Menu{};
    }
    return data->entries[static_cast<size_t>(position)].submenu;
}

Menu CreatePopupMenuOf() {
    const fake::detail::Operation call(fake::Call::CreatePopupMenuOf);
    if (call.Refused()) return Menu{};
    return NewMenu();
}

bool DestroyMenuOf(Menu handle) {
    const fake::detail::Operation call(fake::Call::DestroyMenuOf);
    if (call.Refused()) return false;
    MenuData* data = Find(handle);
    if (data == nullptr) return false;
    // Copied because the erase below destroys the list. Erasing before going into the submenus
    // also ends the recursion when a menu names itself: by then it is no longer live and is
    // counted as stale.
    const std::vector<fake::MenuEntry> entries = data->entries;
    State().menus.erase(HandleValue(handle));
    for (const fake::MenuEntry& entry : entries) {
        if (IsNone(entry.submenu)) continue;
        if (State().menus.count(HandleValue(entry.submenu)) != 0) {
            // Goes through the public call, so each submenu is an Operation of its own and can be
            // refused separately. Its result is not used, and the outer call still returns true.
            DestroyMenuOf(entry.submenu);
        } else {
            // Reached when a submenu was destroyed on its own while its entry stayed, or when two
            // entries name the same submenu and the first has already taken it down.
            ++State().staleSubmenus;
        }
    }
    return true;
}

bool InsertMenuEntry(Menu handle, std::uint32_t item, bool byPosition, const MenuItem& entry) {
    const fake::detail::Operation call(fake::Call::InsertMenuEntry);
    if (call.Refused()) return false;
    fake::MenuEntry added;
    Apply(added, entry);
    if (byPosition) {
        MenuData* data = Find(handle);
        if (data == nullptr) return false;
        // A position past the end appends: with 4 entries, position 9 becomes 4. This is why
        // Locate, which treats such a position as not found, is not used here.
        const size_t index = std::min<size_t>(item, data->entries.size());
        data->entries.insert(data->entries.begin() + static_cast<std::ptrdiff_t>(index), added);
        return true;
    }
    // By command the new entry goes in front of the one found, in whichever submenu that is. An
    // unknown id fails and does not append.
    const Place place = FindByCommand(handle, item);
    if (place.menu == nullptr) return false;
    place.menu->entries.insert(place.menu->entries.begin() + static_cast<std::ptrdiff_t>(place.index),
                               added);
    return true;
}

bool UpdateMenuEntry(Menu handle, std::uint32_t item, bool byPosition, const MenuItem& entry) {
    const fake::detail::Operation call(fake::Call::UpdateMenuEntry);
    if (call.Refused()) return false;
    const Place place = Locate(handle, item, byPosition);
    if (place.menu == nullptr) return false;
    Apply(place.menu->entries[place.index], entry);
    return true;
}

bool ReadMenuEntry(Menu handle, std::uint32_t item, bool byPosition, MenuItemReading& reading) {
    const fake::detail::Operation call(fake::Call::ReadMenuEntry);
    if (call.Refused()) return false;
    const Place place = Locate(handle, item, byPosition);
    if (place.menu == nullptr) return false;
    const fake::MenuEntry& entry = place.menu->entries[place.index];
    // Fills in all fields at once; unlike a change, a reading has no mask to choose among them. On
    // failure the caller's reading is left untouched.
    reading.type = entry.type;
    reading.state = entry.state;
    reading.id = entry.id;
    reading.submenu = entry.submenu;
    platform::CopyCp932Prefix(reading.text, sizeof reading.text, entry.text,
                              platform::LoneLeadByte::Drop);
    return true;
}

bool RemoveMenuEntry(Menu handle, std::uint32_t item, bool byPosition) {
    const fake::detail::Operation call(fake::Call::RemoveMenuEntry);
    if (call.Refused()) return false;
    const Place place = Locate(handle, item, byPosition);
    if (place.menu == nullptr) return false;
    // A submenu of the removed entry stays alive, and destroying this menu later will no longer
    // reach it. Entries behind the removed one move up by one position.
    place.menu->entries.erase(place.menu->entries.begin() + static_cast<std::ptrdiff_t>(place.index));
    return true;
}

// An empty menu gives 0, while -1 stands for a refused call or an unknown handle.
std::int32_t MenuEntryCount(Menu handle) {
    const fake::detail::Operation call(fake::Call::MenuEntryCount);
    if (call.Refused()) return -1;
    const MenuData* data = Find(handle);
    return data != nullptr ? static_cast<std::int32_t>(data->entries.size()) : -1;
}

bool TrackPopup(Menu handle, std::uint32_t flags, std::int32_t x, std::int32_t y, Window owner) {
    const fake::detail::Operation call(fake::Call::TrackPopup);
    if (call.Refused()) return false;
    MenuState& state = State();
    const MenuData* data = Find(handle);
    if (data == nullptr || !IsLiveWindow(owner)) return false;
    // The entries are copied as they are when the popup opens, so the record still shows them
    // after the menu is changed or destroyed. The 0 is the chosen id and stays when nothing is
    // picked.
    fake::PopupRecord record{handle, flags, x, y, owner, data->entries, 0};
    if (!state.choices.empty()) {
        const std::uint32_t id = state.choices.front();
        // Taken off even if it matches no entry or a grayed one, so a pick never carries over to a
        // later popup. With no pick waiting, the popup is recorded as closed without a choice.
        state.choices.pop_front();
        const Place place = FindByCommand(handle, id);
        if (place.menu != nullptr) {
            const fake::MenuEntry& entry = place.menu->entries[place.index];
            const bool grayed = (entry.state & menu::StateGrayed) != 0;
            // A grayed entry or one that opens a submenu sends no command, yet the popup is still
            // recorded and the call returns true.
            if (!grayed && IsNone(entry.submenu)) {
                PostToWindow(owner, msg::Command, id, 0);
                record.chosen = id;
            }
        }
    }
    state.popups.push_back(std::move(record));
    return true;
}

}  // namespace platform

namespace fake {

// Returns a copy, safe to keep while the menu changes. An unknown handle gives an empty list, the
// same as an empty menu, but also sets the last error through Find.
std::vector<MenuEntry> MenuEntries(platform::Menu handle) {
    const MenuData* data = Find(handle);
    return data != nullptr ? data->entries : std::vector<MenuEntry>{};
}

std::int32_t StaleSubmenuDestroyCount() { return State().staleSubmenus; }

std::int32_t LiveMenuCount() { return static_cast<std::int32_t>(State().menus.size()); }
const std::vector<PopupRecord>& Popups() { return State().popups; }
// Must be called before the popup is tracked, as TrackPopup does not wait for a choice. Several
// ids may be queued for several popups in a row.
void ChooseNextMenuItem(std::uint32_t id) { State().choices.push_back(id); }

namespace detail {
// Also drops waiting choices and records and starts handles over, so a handle from before the
// reset can name a new menu afterwards.
void ResetMenus() { State() = MenuState{}; }
}  // namespace detail

}  // namespace fake
