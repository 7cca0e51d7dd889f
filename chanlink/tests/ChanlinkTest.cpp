// chanlink against the real port driver (run by with_driver.sh in a prefix where the driver is
// installed as a service), and without it (the suite's own prefix, where no device exists).
#include "chandrv/PortRequests.h"
#include "testkit/WindowDriver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

namespace {

using PortInitializeFn = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
using PortGetInfoFn = DWORD(WINAPI*)(DWORD);
using PortSendCommandFn = DWORD(WINAPI*)(DWORD, void*, DWORD);
using PortSendIoctlFn = DWORD(WINAPI*)(DWORD, BYTE*, DWORD, DWORD);

constexpr BYTE kSenseLength = 14;

template<typename Fn> Fn Export(HMODULE library, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

TEST(NoDriver, LoadShowsTheWarningAndFails)
{
    testkit::MessageBoxAnswerer boxes(IDOK);
    HMODULE library = LoadLibraryA("chanlink.dll");
    EXPECT_EQ(library, nullptr);
    if (library)
        FreeLibrary(library);
    auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "CHANDRV WIN32 DLL INTERFACE");
    EXPECT_EQ(seen[0].text, "Unable to locate Kernel driver : chandrv.sys");
}

class Channel : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_library = LoadLibraryA("chanlink.dll");
        ASSERT_NE(s_library, nullptr) << "the port driver is not installed in this prefix";
        s_initialize = Export<PortInitializeFn>(s_library, "PortInitialize");
        s_getInfo = Export<PortGetInfoFn>(s_library, "PortGetInfo");
        s_send = Export<PortSendCommandFn>(s_library, "PortSendCommand");
        s_ioctl = Export<PortSendIoctlFn>(s_library, "PortSendIoctl");
        ASSERT_TRUE(s_initialize && s_getInfo && s_send && s_ioctl);
    }
    static void TearDownTestSuite() { FreeLibrary(s_library); }

    void SetUp() override
    {
        if (!s_library)
            GTEST_SKIP() << "chanlink.dll did not load";
    }

    static inline HMODULE s_library;
    static inline PortInitializeFn s_initialize;
    static inline PortGetInfoFn s_getInfo;
    static inline PortSendCommandFn s_send;
    static inline PortSendIoctlFn s_ioctl;
};

DWORD Address(const void* p)
{
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(p));
}

// A client record of the given size with its header filled in for one SCSI command.
std::vector<BYTE> Record(BYTE command, DWORD flags, const std::vector<BYTE>& cdb, BYTE* data, DWORD dataLength,
    BYTE* sense, BYTE senseLength, DWORD size)
{
    std::vector<BYTE> bytes(size, 0);
    ChandrvRecord header {};
    header.command = command;
    header.pathId = 0;
    header.cdbLength = static_cast<BYTE>(cdb.size());
    header.senseLength = senseLength;
    header.flags = flags;
    header.dataLength = dataLength;
    header.timeout = 10;
    header.dataBuffer = Address(data);
    header.senseBuffer = Address(sense);
    std::memcpy(header.unused, "client's 16 byte", 16);
    std::memcpy(header.cdb, cdb.data(), cdb.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

ChandrvRecord HeaderOf(const std::vector<BYTE>& bytes)
{
    ChandrvRecord header;
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// READ BUFFER and WRITE BUFFER in data mode at buffer offset 0 (SPC-3 6.15, 6.36).
std::vector<BYTE> BufferCdb(BYTE operation, DWORD length)
{
    return {operation, 2, 0, 0, 0, 0, BYTE(length >> 16), BYTE(length >> 8), BYTE(length), 0};
}

bool Inline(BYTE command, DWORD length)
{
    return command != CHANDRV_CMD_PASS_THROUGH_DIRECT && length >= 1 && length <= 511;
}

DWORD NeededSize(BYTE command, DWORD length)
{
    DWORD header = command == CHANDRV_CMD_SCSI ? 64 : 44;
    return header + kSenseLength + (Inline(command, length) ? length : 0);
}

struct Transfer {
    BYTE command;
    DWORD length;
};

class Transfers : public Channel, public testing::WithParamInterface<Transfer> { };

// Data written to the target comes back unchanged, whichever form and size carried it.
TEST_P(Transfers, WriteThenReadBack)
{
    const auto [command, length] = GetParam();
    const DWORD needed = NeededSize(command, length);
    const DWORD size = needed < 64 ? 64 : needed;
    std::vector<BYTE> out(length), in(length, 0xEE), sense(kSenseLength, 0xEE);
    for (DWORD i = 0; i < length; ++i)
        out[i] = static_cast<BYTE>(i * 7 + command);

    auto write = Record(
        command, CHANDRV_FLAG_OUT, BufferCdb(0x3B, length), out.data(), length, sense.data(), kSenseLength, size);
    EXPECT_EQ(s_send(0, write.data(), size), needed);
    auto written = HeaderOf(write);
    EXPECT_EQ(written.requestStatus, CHANDRV_STATUS_DONE);
    EXPECT_EQ(written.targetStatus, CHANDRV_SCSI_GOOD);
    EXPECT_EQ(written.length, needed);
    EXPECT_EQ(written.dataBuffer, Address(out.data()));
    EXPECT_EQ(written.senseBuffer, Address(sense.data()));
    EXPECT_EQ(0, std::memcmp(written.unused, "client's 16 byte", 16));

    auto read = Record(
        command, CHANDRV_FLAG_IN, BufferCdb(0x3C, length), in.data(), length, sense.data(), kSenseLength, size);
    EXPECT_EQ(s_send(0, read.data(), size), needed);
    EXPECT_EQ(HeaderOf(read).requestStatus, CHANDRV_STATUS_DONE);
    EXPECT_EQ(in, out);
    EXPECT_EQ(sense, std::vector<BYTE>(kSenseLength, 0xEE)) << "sense data copied without a check condition";
}

INSTANTIATE_TEST_SUITE_P(FormsAndSizes, Transfers,
    testing::Values(Transfer {CHANDRV_CMD_SCSI, 511}, Transfer {CHANDRV_CMD_SCSI, 512},
        Transfer {CHANDRV_CMD_PASS_THROUGH, 511}, Transfer {CHANDRV_CMD_PASS_THROUGH, 512},
        Transfer {CHANDRV_CMD_PASS_THROUGH_DIRECT, 511}, Transfer {CHANDRV_CMD_PASS_THROUGH_DIRECT, 512}),
    [](const auto& info) {
        return "Command" + std::to_string(info.param.command) + "Bytes" + std::to_string(info.param.length);
    });

// An operation the target does not know ends in CHECK CONDITION, and the sense data reaches the
// client's sense buffer: ILLEGAL REQUEST, INVALID COMMAND OPERATION CODE (SPC-3 4.5.6).
TEST_F(Channel, CheckConditionReturnsTheSenseData)
{
    for (BYTE command : {CHANDRV_CMD_SCSI, CHANDRV_CMD_PASS_THROUGH, CHANDRV_CMD_PASS_THROUGH_DIRECT}) {
        SCOPED_TRACE(command);
        std::vector<BYTE> data(8, 0x11), sense(kSenseLength, 0);
        DWORD size = NeededSize(command, 8) < 64 ? 64 : NeededSize(command, 8);
        auto record
            = Record(command, CHANDRV_FLAG_IN, {0x55, 0, 0, 0, 0, 0}, data.data(), 8, sense.data(), kSenseLength, size);
        EXPECT_NE(s_send(0, record.data(), size), 0u);
        auto header = HeaderOf(record);
        EXPECT_EQ(header.requestStatus & 0x3F, CHANDRV_STATUS_ERROR);
        EXPECT_EQ(header.targetStatus, CHANDRV_SCSI_CHECK_CONDITION);
        EXPECT_EQ(sense[0], 0x70);
        EXPECT_EQ(sense[2], 0x05);
        EXPECT_EQ(sense[12], 0x20);
    }
}

TEST_F(Channel, TwoDevicesAndNoThird)
{
    EXPECT_EQ(s_getInfo(0), 2u);
    std::vector<BYTE> record(64, 0);
    record[2] = 0x01;
    EXPECT_EQ(s_send(1, record.data(), 64), 64u);
    EXPECT_EQ(s_send(2, record.data(), 64), 0u);
    EXPECT_EQ(s_ioctl(2, record.data(), 64, CHANDRV_IOCTL_REQUEST), 0u);
}

// Any other command travels as a 64-byte record in the driver's own form.
TEST_F(Channel, OtherCommandsGoAsSixtyFourBytes)
{
    std::vector<BYTE> record(100, 0);
    record[0] = 0xFF;
    record[2] = 0x01;
    EXPECT_EQ(s_send(0, record.data(), 100), 64u);
    EXPECT_EQ(HeaderOf(record).length, 64);
    EXPECT_EQ(HeaderOf(record).requestStatus, CHANDRV_STATUS_BAD_COMMAND);
}

TEST_F(Channel, RequestsThatBreakTheRulesAnswerZero)
{
    BYTE data[200] = {}, sense[kSenseLength] = {};
    struct Case {
        const char* what;
        BYTE command;
        DWORD dataLength;
        BYTE* dataBuffer;
        BYTE senseLength;
        BYTE* senseBuffer;
        DWORD size;
    } cases[] = {
        {"a data buffer without a length", CHANDRV_CMD_SCSI, 0, data, 0, nullptr, 64},
        {"a data length without a buffer", CHANDRV_CMD_PASS_THROUGH, 8, nullptr, 0, nullptr, 64},
        {"a sense buffer without a length", CHANDRV_CMD_PASS_THROUGH_DIRECT, 0, nullptr, 0, sense, 64},
        {"a record one byte short of 64 + 14 + 200", CHANDRV_CMD_SCSI, 200, data, kSenseLength, sense, 277},
        {"a pass-through record one byte short of 44 + 14 + 200", CHANDRV_CMD_PASS_THROUGH, 200, data, kSenseLength,
            sense, 257},
        {"a record below 64 bytes", CHANDRV_CMD_PASS_THROUGH_DIRECT, 0, nullptr, kSenseLength, sense, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = Record(c.command, CHANDRV_FLAG_OUT, BufferCdb(0x3B, c.dataLength), c.dataBuffer, c.dataLength,
            c.senseBuffer, c.senseLength, 300);
        EXPECT_EQ(s_send(0, record.data(), c.size), 0u);
    }
    EXPECT_EQ(s_send(0, nullptr, 300), 0u);
}

// A record shorter than 64 bytes that ends at a page the process may not touch is refused before
// any of it is read past its end.
TEST_F(Channel, ShortRecordBeforeAGuardPage)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const DWORD page = system.dwPageSize;
    auto* pages = static_cast<BYTE*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
    BYTE sense[kSenseLength] = {};
    // 44 + 14 = 58 bytes are all a pass-through without data needs.
    auto bytes = Record(CHANDRV_CMD_PASS_THROUGH, 0, {0, 0, 0, 0, 0, 0}, nullptr, 0, sense, kSenseLength, 58);
    BYTE* record = pages + page - bytes.size();
    std::memcpy(record, bytes.data(), bytes.size());
    EXPECT_EQ(s_send(0, record, 58), 0u);
    EXPECT_EQ(s_ioctl(0, pages + page - 63, 63, CHANDRV_IOCTL_REQUEST), 0u);
    VirtualFree(pages, 0, MEM_RELEASE);
}

// A driver failure leaves the client's buffers as they were and marks the record as failed.
TEST_F(Channel, DriverFailureCopiesNothing)
{
    const DWORD tooLong = 70000; // beyond the target's buffer: the driver refuses the request
    std::vector<BYTE> data(tooLong, 0x5A), sense(kSenseLength, 0xEE);
    auto record = Record(CHANDRV_CMD_PASS_THROUGH_DIRECT, CHANDRV_FLAG_IN, BufferCdb(0x3C, tooLong), data.data(),
        tooLong, sense.data(), kSenseLength, 64);
    EXPECT_EQ(s_send(0, record.data(), 64), 0u);
    EXPECT_EQ(HeaderOf(record).requestStatus, CHANDRV_STATUS_ERROR);
    EXPECT_EQ(sense, std::vector<BYTE>(kSenseLength, 0xEE));
    EXPECT_EQ(data, std::vector<BYTE>(tooLong, 0x5A));
}

TEST_F(Channel, IoctlSendsSixtyFourBytes)
{
    std::vector<BYTE> buffer(80, 0);
    buffer[2] = 0x01;
    EXPECT_EQ(s_ioctl(0, buffer.data(), 80, CHANDRV_IOCTL_REQUEST), 64u);
    EXPECT_EQ(HeaderOf(buffer).length, 64);
    EXPECT_EQ(HeaderOf(buffer).requestStatus, CHANDRV_STATUS_BAD_COMMAND);
    EXPECT_EQ(s_ioctl(0, buffer.data(), 80, 0xFA78FFF0), 0u) << "a code the driver does not know";
    EXPECT_EQ(s_ioctl(0, buffer.data(), 63, CHANDRV_IOCTL_REQUEST), 0u);
    EXPECT_EQ(s_ioctl(0, nullptr, 64, CHANDRV_IOCTL_REQUEST), 0u);
}

struct ThreadWork {
    PortSendCommandFn send;
    int id;
    int failures;
};

// Each thread keeps to its own 300 bytes of the target's buffer.
DWORD WINAPI WriteAndReadBack(LPVOID param)
{
    auto* work = static_cast<ThreadWork*>(param);
    const DWORD offset = static_cast<DWORD>(work->id) * 300;
    for (int round = 0; round < 50; ++round) {
        BYTE out[300], in[300] = {};
        for (int i = 0; i < 300; ++i)
            out[i] = static_cast<BYTE>(work->id * 31 + round + i);
        auto cdb = BufferCdb(0x3B, 300);
        cdb[4] = static_cast<BYTE>(offset >> 8);
        cdb[5] = static_cast<BYTE>(offset);
        auto write = Record(CHANDRV_CMD_PASS_THROUGH, CHANDRV_FLAG_OUT, cdb, out, 300, nullptr, 0, 344);
        cdb[0] = 0x3C;
        auto read = Record(CHANDRV_CMD_PASS_THROUGH, CHANDRV_FLAG_IN, cdb, in, 300, nullptr, 0, 344);
        if (work->send(0, write.data(), 344) != 344 || work->send(0, read.data(), 344) != 344
            || std::memcmp(in, out, 300) != 0)
            ++work->failures;
    }
    return 0;
}

// Threads of the client may send at once; each gets its own data back.
TEST_F(Channel, ThreadsShareTheChannel)
{
    constexpr int kThreads = 4;
    ThreadWork work[kThreads];
    HANDLE threads[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        work[i] = {s_send, i, 0};
        threads[i] = CreateThread(nullptr, 0, WriteAndReadBack, &work[i], 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
    }
    EXPECT_EQ(WaitForMultipleObjects(kThreads, threads, TRUE, 60000), WAIT_OBJECT_0);
    for (int i = 0; i < kThreads; ++i) {
        CloseHandle(threads[i]);
        EXPECT_EQ(work[i].failures, 0) << "thread " << i;
    }
}

// A client that calls the exported entry point with a detach closes the channel for good: later
// requests answer 0 instead of reaching closed handles. Attaching again reopens it.
TEST_F(Channel, DetachThroughTheExportClosesTheChannel)
{
    std::vector<BYTE> record(64, 0);
    record[2] = 0x01;
    EXPECT_TRUE(s_initialize(s_library, DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(s_getInfo(0), 0u);
    EXPECT_EQ(s_send(0, record.data(), 64), 0u);
    EXPECT_EQ(s_ioctl(0, record.data(), 64, CHANDRV_IOCTL_REQUEST), 0u);
    EXPECT_TRUE(s_initialize(s_library, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(s_getInfo(0), 2u);
    EXPECT_EQ(s_send(0, record.data(), 64), 64u);
}

} // namespace
