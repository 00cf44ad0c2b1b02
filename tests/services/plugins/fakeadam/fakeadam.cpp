// A test I/O plug-in, "qxADAM.so": simulates I/O modules in memory, six inputs and six outputs per
// address, and never opens a socket. Command 3 answers a module's status, command 4 sets or
// toggles an output; 90 sets inputs ("IP" and "DI-n" items) and 91 hands back the calls received so
// far, one "<command>|<block>" per line, and forgets them. When "fakeadam_inputs.txt" lies beside
// the plug-in, each of its lines "<IP> DI-<n>=<v>" sets an input at every status call, so a person
// can fire an input by editing that file.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/plugin_abi.h"

extern "C" int AdamTcpReachable(const char* ip);

namespace {

constexpr int kPorts = 6;

struct Module {
    int inputs[kPorts] = {};
    int outputs[kPorts] = {};
};

std::map<std::string, Module> modules;
std::vector<std::string> calls;

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += *text < 256 ? static_cast<char>(*text) : '?';
    return out;
}

char16_t* Wide(const std::string& text) {
    auto* out = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (!out) return nullptr;
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[text.size()] = 0;
    return out;
}

std::vector<std::string> Items(const std::string& block) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(block);
    while (std::getline(in, item, '\t'))
        if (!item.empty()) items.push_back(item);
    return items;
}

std::string Get(const std::string& block, const std::string& name) {
    for (const std::string& item : Items(block))
        if (item.size() > name.size() && item.compare(0, name.size(), name) == 0 && item[name.size()] == '=')
            return item.substr(name.size() + 1);
    return {};
}

std::string Set(const std::string& block, const std::string& name, const std::string& value) {
    std::string out;
    bool set = false;
    for (const std::string& item : Items(block)) {
        const bool same =
            item.size() > name.size() && item.compare(0, name.size(), name) == 0 && item[name.size()] == '=';
        if (same && set) continue;
        out += (out.empty() ? "" : "\t") + (same ? name + "=" + value : item);
        set = set || same;
    }
    if (!set) out += (out.empty() ? "" : "\t") + name + "=" + value;
    return out;
}

/// The port number of "DI-n" or "DO-n" with the given prefix; -1 otherwise.
int Port(const std::string& name, const char* prefix) {
    if (name.size() != 4 || name.compare(0, 3, prefix) != 0 || name[3] < '0' || name[3] >= '0' + kPorts) return -1;
    return name[3] - '0';
}

// The folder the plug-in was installed in: the host loads it through a descriptor, whose name
// (/proc/self/fd/N) leads to the file.
std::string OwnFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&Dll_ParamsW), &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved)) return {};
    const std::string path = resolved;
    return path.substr(0, path.rfind('/') + 1);
}

void ReadInputsFile() {
    std::ifstream in(OwnFolder() + "fakeadam_inputs.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto blank = line.find(' ');
        const auto eq = line.find('=');
        if (blank == std::string::npos || eq == std::string::npos || eq < blank) continue;
        const int port = Port(line.substr(blank + 1, eq - blank - 1), "DI-");
        if (port >= 0) modules[line.substr(0, blank)].inputs[port] = line.substr(eq + 1) == "1" ? 1 : 0;
    }
}

std::string List(const int (&values)[kPorts]) {
    std::string list;
    for (int n = 0; n < kPorts; ++n) list += (n ? ";" : "") + std::to_string(n) + "=" + std::to_string(values[n]);
    return list;
}

int32_t Status(std::string& block) {
    ReadInputsFile();
    const Module& module = modules[Get(block, "IP")];
    for (int n = 0; n < kPorts; ++n) {
        block = Set(block, "DI-" + std::to_string(n), std::to_string(module.inputs[n]));
        block = Set(block, "DO-" + std::to_string(n), std::to_string(module.outputs[n]));
    }
    block = Set(block, "DI", List(module.inputs));
    block = Set(block, "DO", List(module.outputs));
    return DLL_PARAMS_OK;
}

int32_t SetOutput(std::string& block) {
    const int port = Port(Get(block, "I/O-Port"), "DO-");
    const std::string value = Get(block, "Value");
    if (port < 0) {
        block = "Ok\xe4nd utg\xe5ng";
        return DLL_PARAMS_FAILED;
    }
    int& output = modules[Get(block, "IP")].outputs[port];
    if (value == "-1")
        output = !output;
    else if (value == "0" || value == "1")
        output = value == "1";
    else {
        block = "Ogiltigt v\xe4rde";
        return DLL_PARAMS_FAILED;
    }
    return DLL_PARAMS_OK;
}

int32_t Run(int32_t cmd, std::string& block) {
    const std::string ip = Get(block, "IP");
    if (cmd == DLL_CMD_IO_STATUS || cmd == DLL_CMD_IO_SET_OUTPUT) {
        calls.push_back(std::to_string(cmd) + "|" + block);
        if (ip.empty() || !AdamTcpReachable(ip.c_str())) {
            block = "Ingen kontakt med modulen";
            return DLL_PARAMS_FAILED;
        }
        return cmd == DLL_CMD_IO_STATUS ? Status(block) : SetOutput(block);
    }
    if (cmd == 90) {
        Module& module = modules[ip];
        for (int n = 0; n < kPorts; ++n)
            if (const std::string v = Get(block, "DI-" + std::to_string(n)); !v.empty()) module.inputs[n] = v == "1";
        return DLL_PARAMS_OK;
    }
    if (cmd == 91) {
        block.clear();
        for (const std::string& call : calls) block += call + "\n";
        calls.clear();
        return DLL_PARAMS_OK;
    }
    block = "Ok\xe4nt kommando";
    return DLL_PARAMS_FAILED;
}

}  // namespace

extern "C" int32_t Dll_ParamsW(int32_t Cmd, char16_t** Params) {
    try {
        std::string block = Narrow(*Params);
        const int32_t result = Run(Cmd, block);
        std::free(*Params);
        *Params = Wide(block);
        return result;
    } catch (...) {
        return DLL_PARAMS_FAILED;
    }
}
