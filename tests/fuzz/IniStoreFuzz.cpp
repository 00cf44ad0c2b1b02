// The settings store reading a damaged INI file: every section and key it holds read back (values
// deciphered where they are encrypted), then one value written and one removed.
#include <string>

#include "core/IniFile.h"
#include "core/SettingCipher.h"
#include "tests/fuzz/FuzzTarget.h"

ORVANTA_FUZZ_TARGET(ini_store) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratchFile("settings.ini", input);
    core::IniFile ini(path);
    std::string sections;
    std::size_t start = 0;
    for (int lines = 0; start < input.size() && lines < 64; ++lines) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        const std::size_t close = line.find(']');
        if (line.empty() || line.front() != '[' || close == std::string_view::npos) continue;
        const std::string section(line.substr(1, close - 1));
        for (const auto& [key, value] : ini.ReadSection(section)) {
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
            bool malformed = false;
            core::DecryptSettingValue(value, &malformed);
        }
        sections = section;
    }
    ini.WriteString(sections, "Written", "value");
    ini.DeleteKey(sections, "Written");
    core::DecryptSettingValue(input);
    return 0;
}
