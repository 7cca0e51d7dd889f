// The SCSI layer: numbered entry points FUNC1 to FUNC26 over a device list that the environment
// configures when a context opens.
//   SCSILAYER_HOSTS      number of host adapters (default 1)
//   SCSILAYER_DEVICES    "host.target.lun=type,vendor,product,revision" entries, separated by ';'
//   SCSILAYER_FAIL_ONCE  "1": the first command of each context fails
//   SCSILAYER_LOG        a file to which every open, close and command adds one line
// FUNC2 opens a context, FUNC3 closes it, FUNC4 reports the host count, FUNC8, FUNC10 and FUNC11
// take the target, the command bytes and the data buffer that FUNC12 then runs. The others answer 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

struct Device {
    unsigned host = 0, target = 0, lun = 0;
    BYTE inquiry[36] = {};
};

struct Context {
    std::vector<Device> devices;
    bool failNext = false;
    WORD address[3] = {};
    BYTE cdb[16] = {};
    DWORD cdbLength = 0;
    BYTE* data = nullptr;
    DWORD dataLength = 0;
};

std::string Env(const char* name)
{
    char value[2048];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n && n < sizeof value ? std::string(value, n) : std::string();
}

// Standard inquiry data (SPC-3 6.4.2) with space-padded identification fields.
void FillInquiry(
    Device& device, unsigned type, const std::string& vendor, const std::string& product, const std::string& revision)
{
    std::memset(device.inquiry, ' ', sizeof device.inquiry);
    device.inquiry[0] = static_cast<BYTE>(type);
    device.inquiry[1] = (type == 5) ? 0x80 : 0; // removable medium for a CD-ROM
    device.inquiry[2] = 2;
    device.inquiry[3] = 2;
    device.inquiry[4] = sizeof device.inquiry - 5;
    device.inquiry[5] = device.inquiry[6] = device.inquiry[7] = 0;
    std::memcpy(device.inquiry + 8, vendor.data(), vendor.size() < 8 ? vendor.size() : 8);
    std::memcpy(device.inquiry + 16, product.data(), product.size() < 16 ? product.size() : 16);
    std::memcpy(device.inquiry + 32, revision.data(), revision.size() < 4 ? revision.size() : 4);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<Device> ParseDevices(const std::string& text)
{
    std::vector<Device> devices;
    for (const std::string& entry : Split(text, ';')) {
        Device device;
        char rest[512] = {};
        if (std::sscanf(entry.c_str(), "%u.%u.%u=%511[^\n]", &device.host, &device.target, &device.lun, rest) != 4)
            continue;
        auto fields = Split(rest, ',');
        fields.resize(4);
        FillInquiry(device, static_cast<unsigned>(std::strtoul(fields[0].c_str(), nullptr, 16)), fields[1], fields[2],
            fields[3]);
        devices.push_back(device);
    }
    return devices;
}

HMODULE g_module;

void Log(const std::string& line)
{
    std::string path = Env("SCSILAYER_LOG");
    if (path.empty())
        return;
    char module[MAX_PATH] = {};
    GetModuleFileNameA(g_module, module, sizeof module);
    const char* base = std::strrchr(module, '\\');
    std::string text = std::string(base ? base + 1 : module) + " " + line + "\n";
    if (FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
        std::fclose(file);
    }
}

Context* ContextOf(DWORD context)
{
    return reinterpret_cast<Context*>(static_cast<UINT_PTR>(context));
}

DWORD Execute(Context& c)
{
    char line[128];
    std::snprintf(line, sizeof line, "command %u.%u.%u", c.address[0], c.address[1], c.address[2]);
    std::string text = line;
    for (DWORD i = 0; i < c.cdbLength; ++i) {
        std::snprintf(line, sizeof line, " %02X", c.cdb[i]);
        text += line;
    }
    std::snprintf(line, sizeof line, " length %lu", static_cast<unsigned long>(c.dataLength));
    Log(text + line);

    if (c.failNext) {
        c.failNext = false;
        return 0;
    }
    const Device* device = nullptr;
    for (const Device& d : c.devices) {
        if (d.host == c.address[0] && d.target == c.address[1] && d.lun == c.address[2])
            device = &d;
    }
    if (!device || c.cdbLength < 6)
        return 0;
    switch (c.cdb[0]) {
    case 0x00: // TEST UNIT READY
        return 1;
    case 0x12: { // INQUIRY: at most the allocation length, and never beyond the data buffer
        DWORD n = c.cdb[4];
        if (n > c.dataLength)
            n = c.dataLength;
        if (n > sizeof device->inquiry)
            n = sizeof device->inquiry;
        if (n && !c.data)
            return 0;
        std::memcpy(c.data, device->inquiry, n);
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

DWORD __cdecl Func2()
{
    auto* c = new (std::nothrow) Context;
    if (!c)
        return 0;
    c->devices = ParseDevices(Env("SCSILAYER_DEVICES"));
    c->failNext = Env("SCSILAYER_FAIL_ONCE") == "1";
    Log("open");
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(c));
}

DWORD __cdecl Func3(DWORD context)
{
    if (!context)
        return 0;
    Log("close");
    delete ContextOf(context);
    return 1;
}

DWORD __cdecl Func4(BYTE* buffer)
{
    if (!buffer)
        return 0;
    std::string hosts = Env("SCSILAYER_HOSTS");
    buffer[0] = static_cast<BYTE>(hosts.empty() ? 1 : std::strtoul(hosts.c_str(), nullptr, 10));
    return 1;
}

DWORD __cdecl Func8(const WORD* address, DWORD context)
{
    if (!address || !context)
        return 0;
    std::memcpy(ContextOf(context)->address, address, sizeof ContextOf(context)->address);
    return 1;
}

DWORD __cdecl Func10(const BYTE* cdb, DWORD length, DWORD context)
{
    if (!cdb || !context || length == 0 || length > sizeof ContextOf(context)->cdb)
        return 0;
    std::memcpy(ContextOf(context)->cdb, cdb, length);
    ContextOf(context)->cdbLength = length;
    return 1;
}

DWORD __cdecl Func11(BYTE* data, DWORD length, DWORD context)
{
    if (!data || !context)
        return 0;
    ContextOf(context)->data = data;
    ContextOf(context)->dataLength = length;
    return 1;
}

DWORD __cdecl Func12(DWORD, DWORD context)
{
    return context ? Execute(*ContextOf(context)) : 0;
}

// The entry points whose work this layer does not need.
DWORD __cdecl Unused()
{
    return 0;
}

} // extern "C"
