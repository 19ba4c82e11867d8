// The command line is whatever the starting program wrote into it.
#include <cstdint>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    TokenList list;
    Tokenize(list, input.c_str());
    FUZZ_CHECK(list.Count == static_cast<int32_t>(list.Tokens.size()));
    FUZZ_CHECK(list.ScanPosition == 0);
    size_t total = 0;
    for (size_t i = 0; i < list.Tokens.size(); ++i) {
        const std::string& text = list.Tokens[i].Text;
        FUZZ_CHECK(list.Tokens[i].Position == static_cast<int32_t>(i));
        FUZZ_CHECK(!text.empty());
        // Only a quoted token may hold a space.
        FUZZ_CHECK(text[0] == '"' || text.find(' ') == std::string::npos);
        FUZZ_CHECK(std::strstr(input.c_str(), text.c_str()) != nullptr);
        total += text.size();
    }
    FUZZ_CHECK(total <= std::strlen(input.c_str()));

    const SwitchResults first = ScanSwitches(list);
    const SwitchResults again = ScanSwitches(list);
    FUZZ_CHECK(first.UninstallRequested == again.UninstallRequested &&
               first.WholeVendorKey == again.WholeVendorKey && first.UseRegistry == again.UseRegistry);

    Tokenize(list, nullptr);
    FUZZ_CHECK(list.Count == static_cast<int32_t>(list.Tokens.size()));
    FreeTokens(list);
    FUZZ_CHECK(list.Count == 0 && list.Tokens.empty());
    return 0;
}
