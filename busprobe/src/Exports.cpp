// The exports of busprobe.dll. A client gets a layer object from Initialize, counts the host
// adapters with GetNumHostDll, inquires devices with InquiryDll and hands the object to Cleanup.
// Results are bytes: 0 success, 1 failure, 2 no object.
#include "ScsiLayer.h"
#include "busprobe/ScsiCdb.h"

#include <new>

namespace {

constexpr BYTE kSuccess = 0;
constexpr BYTE kFailure = 1;
constexpr BYTE kNoLayer = 2;
constexpr BYTE kMaxId = 7;

// The host adapter count of the last GetNumHostDll, shared by every object of the process.
BYTE g_hostCount = 0;

ScsiLayer::Arg ArgOf(const void* p)
{
    return reinterpret_cast<ScsiLayer::Arg>(p);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

extern "C" short __cdecl GetApiVersion()
{
    return 201;
}

extern "C" void* __cdecl Initialize()
{
    return new (std::nothrow) ScsiLayer;
}

extern "C" void** __stdcall Cleanup(void** layer)
{
    if (layer && *layer) {
        delete static_cast<ScsiLayer*>(*layer);
        *layer = nullptr;
    }
    return layer;
}

extern "C" BYTE __stdcall GetNumHostDll(void* object)
{
    if (!object)
        return kNoLayer;
    auto* layer = static_cast<ScsiLayer*>(object);
    BYTE buffer[256] = {};
    if (!layer->GetHostCount(ArgOf(buffer)))
        return kFailure;
    g_hostCount = buffer[0];
    return g_hostCount;
}

extern "C" BYTE __stdcall InquiryDll(void* object, BYTE* buffer, BYTE length, BYTE target, BYTE host, BYTE lun)
{
    if (!object)
        return kNoLayer;
    if (host >= g_hostCount || target > kMaxId || lun > kMaxId)
        return kFailure;
    auto* layer = static_cast<ScsiLayer*>(object);
    ScsiAddress address {host, target, lun};
    InquiryCdb command;
    if (!layer->SetTargetAddress(ArgOf(&address)))
        return kFailure;
    if (!layer->SetCdb(ArgOf(command.GetBytes()), command.GetLength()))
        return kFailure;
    if (!layer->SetDataBuffer(ArgOf(buffer), length))
        return kFailure;
    // A command that fails once is tried once more.
    if (layer->ExecuteCommand(0) || layer->ExecuteCommand(0))
        return kSuccess;
    return kFailure;
}
