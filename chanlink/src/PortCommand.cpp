// The request exports: a client record becomes the driver's request, goes to the driver inside
// the critical section, and the results come back into the client's record and buffers.
#include "Bytes.h"
#include "ChannelState.h"

namespace {

constexpr DWORD kRecordBytes = sizeof(ChandrvRecord);
constexpr DWORD kHeaderBytes = sizeof(ChandrvPassThrough);
// The largest pass-through: header, a sense area of 255 bytes and inline data of 511.
constexpr DWORD kPassThroughMax = kHeaderBytes + 255 + CHANDRV_INLINE_LIMIT;
static_assert(kPassThroughMax == 810);

// An address and its length are given together or not at all.
bool Paired(DWORD address, DWORD length)
{
    return (address == 0) == (length == 0);
}

bool IsInline(DWORD dataLength)
{
    return dataLength >= 1 && dataLength <= CHANDRV_INLINE_LIMIT;
}

BYTE* Address(DWORD value)
{
    return reinterpret_cast<BYTE*>(static_cast<UINT_PTR>(value));
}

// The pass-through direction of a record's flags.
BYTE Direction(DWORD flags)
{
    switch (flags & CHANDRV_FLAG_DIRECTION) {
    case CHANDRV_FLAG_OUT:
        return CHANDRV_PT_OUT;
    case CHANDRV_FLAG_IN:
        return CHANDRV_PT_IN;
    default:
        return CHANDRV_PT_UNSPECIFIED;
    }
}

// What a SCSI request of a client record needs, worked out before anything is written.
struct Plan {
    DWORD senseLength;
    DWORD dataLength;
    DWORD dataBuffer; // the client's addresses, as the record gave them
    DWORD senseBuffer;
    bool inlineData;
    DWORD needed; // the bytes the request takes: a header, the sense area and any inline data
};

// False when an address and its length do not go together or the record is too short.
bool MakePlan(const ChandrvRecord& record, DWORD headerBytes, bool mayInline, DWORD size, Plan* plan)
{
    plan->senseLength = record.senseLength;
    plan->dataLength = record.dataLength;
    plan->dataBuffer = record.dataBuffer;
    plan->senseBuffer = record.senseBuffer;
    if (!Paired(plan->dataBuffer, plan->dataLength) || !Paired(plan->senseBuffer, plan->senseLength))
        return false;
    plan->inlineData = mayInline && IsInline(plan->dataLength);
    plan->needed = headerBytes + plan->senseLength + (plan->inlineData ? plan->dataLength : 0);
    return size >= plan->needed;
}

// A SCSI request in the driver's own form travels in the client's record itself: the sense area
// at 64, inline data behind it.
DWORD SendScsi(HANDLE device, BYTE* bytes, DWORD size)
{
    auto* record = reinterpret_cast<ChandrvRecord*>(bytes);
    Plan plan;
    if (!MakePlan(*record, kRecordBytes, true, size, &plan))
        return 0;
    const auto [senseLength, dataLength, dataBuffer, senseBuffer, inlineData, needed] = plan;
    record->length = static_cast<WORD>(needed);
    BYTE* inlineArea = bytes + kRecordBytes + senseLength;
    if (inlineData && (record->flags & CHANDRV_FLAG_OUT))
        memcpy(inlineArea, Address(dataBuffer), dataLength);

    DWORD returned = 0;
    BOOL ok = IoctlChandrv(CHANDRV_IOCTL_REQUEST, device, bytes, needed, bytes, needed, &returned);
    if (!ok)
        return 0; // nothing came back, so nothing is copied into the client's buffers
    if (inlineData && (record->flags & CHANDRV_FLAG_IN))
        memcpy(Address(dataBuffer), inlineArea, dataLength);
    if ((record->requestStatus & 0x3F) == CHANDRV_STATUS_ERROR && record->targetStatus == CHANDRV_SCSI_CHECK_CONDITION
        && senseLength)
        memcpy(Address(senseBuffer), bytes + kRecordBytes, senseLength);
    record->dataBuffer = dataBuffer;
    record->senseBuffer = senseBuffer;
    return returned;
}

// A pass-through is built in a buffer of its own and the results go back by the client's own
// lengths, so that neither the driver's answer nor a short record can overrun a client buffer.
DWORD SendPassThrough(HANDLE device, BYTE* bytes, DWORD size)
{
    auto* record = reinterpret_cast<ChandrvRecord*>(bytes);
    Plan plan;
    if (!MakePlan(*record, kHeaderBytes, record->command == CHANDRV_CMD_PASS_THROUGH, size, &plan))
        return 0;
    const auto [senseLength, dataLength, dataBuffer, senseBuffer, inlineData, needed] = plan;

    BYTE work[kPassThroughMax];
    memset(work, 0, needed);
    auto* pt = reinterpret_cast<ChandrvPassThrough*>(work);
    pt->length = kHeaderBytes;
    pt->pathId = record->pathId;
    pt->targetId = record->targetId;
    pt->lun = record->lun;
    pt->cdbLength = record->cdbLength;
    pt->senseLength = record->senseLength;
    pt->direction = Direction(record->flags);
    pt->dataLength = dataLength;
    pt->timeout = record->timeout;
    pt->dataOffset = inlineData ? kHeaderBytes + senseLength : dataBuffer;
    pt->senseOffset = kHeaderBytes;
    memcpy(pt->cdb, record->cdb, sizeof pt->cdb);
    BYTE* inlineArea = work + kHeaderBytes + senseLength;
    if (inlineData && pt->direction != CHANDRV_PT_IN)
        memcpy(inlineArea, Address(dataBuffer), dataLength);

    record->length = static_cast<WORD>(needed);
    DWORD returned = 0;
    DWORD code = inlineData ? CHANDRV_IOCTL_PASS_THROUGH : CHANDRV_IOCTL_PASS_THROUGH_DIRECT;
    if (!IoctlChandrv(code, device, work, needed, work, needed, &returned)) {
        record->requestStatus = CHANDRV_STATUS_ERROR;
        return 0;
    }
    if (inlineData && pt->direction != CHANDRV_PT_OUT)
        memcpy(Address(dataBuffer), inlineArea, dataLength);
    if (pt->scsiStatus == CHANDRV_SCSI_CHECK_CONDITION && senseLength)
        memcpy(Address(senseBuffer), work + kHeaderBytes, senseLength);
    record->requestStatus = pt->scsiStatus == CHANDRV_SCSI_GOOD ? CHANDRV_STATUS_DONE : CHANDRV_STATUS_ERROR;
    record->targetStatus = pt->scsiStatus;
    record->dataLength = pt->dataLength;
    record->timeout = pt->timeout;
    return returned;
}

} // namespace

extern "C" DWORD WINAPI PortSendCommand(DWORD index, void* recordBytes, DWORD size)
{
    HANDLE device = HandleChandrv(index);
    // Every form reads the client's first 64 bytes, whatever it needs beyond them.
    if (!device || !recordBytes || size < kRecordBytes)
        return 0;
    auto* bytes = static_cast<BYTE*>(recordBytes);
    auto* record = reinterpret_cast<ChandrvRecord*>(bytes);
    switch (record->command) {
    case CHANDRV_CMD_SCSI:
        return SendScsi(device, bytes, size);
    case CHANDRV_CMD_PASS_THROUGH:
    case CHANDRV_CMD_PASS_THROUGH_DIRECT:
        return SendPassThrough(device, bytes, size);
    default: {
        record->length = kRecordBytes;
        DWORD returned = 0;
        return IoctlChandrv(CHANDRV_IOCTL_REQUEST, device, bytes, kRecordBytes, bytes, kRecordBytes, &returned)
            ? returned
            : 0;
    }
    }
}

extern "C" DWORD WINAPI PortSendIoctl(DWORD index, BYTE* buffer, DWORD size, DWORD code)
{
    HANDLE device = HandleChandrv(index);
    if (!device || !buffer || size < kRecordBytes)
        return 0;
    reinterpret_cast<ChandrvRecord*>(buffer)->length = kRecordBytes;
    DWORD returned = 0;
    return IoctlChandrv(code, device, buffer, kRecordBytes, buffer, kRecordBytes, &returned) ? returned : 0;
}
