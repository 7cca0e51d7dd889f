/* The port driver: two devices, "\\.\chandrv0" and "\\.\chandrv1", each with one SCSI target that
 * keeps a 64 KiB data buffer. The target answers INQUIRY, TEST UNIT READY, READ BUFFER and
 * WRITE BUFFER (SPC-3 6.4, 6.15, 6.33, 6.36); any other operation ends in CHECK CONDITION with
 * ILLEGAL REQUEST sense data. Requests come in the three forms of chandrv/PortRequests.h. */
#include <ddk/ntddk.h>

#include "TargetMemory.h"
#include "chandrv/PortRequests.h"

#define DEVICE_COUNT 2
#define TARGET_BYTES 65536u
#define SENSE_BYTES 18u
#define POOL_TAG 0x6E616863u /* "chan" */

typedef struct Target {
    uint8_t data[TARGET_BYTES];
} Target;

static Target g_targets[DEVICE_COUNT];
static PDEVICE_OBJECT g_devices[DEVICE_COUNT];

static void Fill(uint8_t* p, uint8_t value, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        p[i] = value;
}

static void Copy(uint8_t* to, const uint8_t* from, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        to[i] = from[i];
}

static uint32_t Be24(const uint8_t* p)
{
    return ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
}

/* Fixed-format sense data (SPC-3 4.5.3). */
static void SetSense(uint8_t* sense, uint32_t senseLength, uint8_t key, uint8_t asc)
{
    uint8_t fixed[SENSE_BYTES];
    Fill(fixed, 0, SENSE_BYTES);
    fixed[0] = 0x70;
    fixed[2] = key;
    fixed[7] = SENSE_BYTES - 8;
    fixed[12] = asc;
    Copy(sense, fixed, senseLength < SENSE_BYTES ? senseLength : SENSE_BYTES);
}

/* One command on one target. data holds dataLength bytes (what came in for an output command,
 * room for the answer of an input command). Answers the SCSI status. */
static uint8_t Execute(Target* target, const uint8_t* cdb, uint32_t cdbLength, uint8_t* data, uint32_t dataLength,
    uint8_t* sense, uint32_t senseLength)
{
    if (cdbLength < 6)
        goto illegal_opcode;
    switch (cdb[0]) {
    case 0x00: /* TEST UNIT READY */
        return CHANDRV_SCSI_GOOD;
    case 0x12: { /* INQUIRY: a processor device */
        static const char ident[] = "VELTRIX CHANNEL TARGET  0100";
        uint8_t reply[36];
        Fill(reply, ' ', sizeof reply);
        reply[0] = 0x03;
        reply[1] = 0;
        reply[2] = 5;
        reply[3] = 2;
        reply[4] = sizeof reply - 5;
        reply[5] = reply[6] = reply[7] = 0;
        Copy(reply + 8, (const uint8_t*)ident, sizeof ident - 1);
        uint32_t n = cdb[4] < dataLength ? cdb[4] : dataLength;
        Copy(data, reply, n < sizeof reply ? n : sizeof reply);
        return CHANDRV_SCSI_GOOD;
    }
    case 0x3B: /* WRITE BUFFER, data mode */
    case 0x3C: { /* READ BUFFER, data mode */
        if (cdbLength < 10 || (cdb[1] & 0x1F) != 2)
            goto invalid_field;
        uint32_t offset = Be24(cdb + 3);
        uint32_t length = Be24(cdb + 6);
        if (length > dataLength || offset > TARGET_BYTES || length > TARGET_BYTES - offset)
            goto invalid_field;
        if (cdb[0] == 0x3B)
            Copy(target->data + offset, data, length);
        else
            Copy(data, target->data + offset, length);
        return CHANDRV_SCSI_GOOD;
    }
    default:
        goto illegal_opcode;
    }
illegal_opcode:
    SetSense(sense, senseLength, 0x05, 0x20);
    return CHANDRV_SCSI_CHECK_CONDITION;
invalid_field:
    SetSense(sense, senseLength, 0x05, 0x24);
    return CHANDRV_SCSI_CHECK_CONDITION;
}

/* Runs a command whose data lies in the calling process at address clientData: the data goes
 * through a buffer of the driver's own in the direction the request names. */
static NTSTATUS ExecuteDirect(Target* target, const uint8_t* cdb, uint32_t cdbLength, int in, int out,
    uint32_t clientData, uint32_t dataLength, uint8_t* sense, uint32_t senseLength, uint8_t* status)
{
    if (dataLength > TARGET_BYTES || (dataLength && !clientData))
        return STATUS_INVALID_PARAMETER;
    uint8_t* bounce = NULL;
    if (dataLength) {
        bounce = (uint8_t*)ExAllocatePoolWithTag(NonPagedPool, dataLength, POOL_TAG);
        if (!bounce)
            return STATUS_INSUFFICIENT_RESOURCES;
        Fill(bounce, 0, dataLength);
    }
    NTSTATUS result = STATUS_SUCCESS;
    if (out && dataLength && !ReadCallerMemory(clientData, bounce, dataLength))
        result = STATUS_ACCESS_VIOLATION;
    if (NT_SUCCESS(result)) {
        *status = Execute(target, cdb, cdbLength, bounce, dataLength, sense, senseLength);
        if (in && dataLength && *status == CHANDRV_SCSI_GOOD && !WriteCallerMemory(clientData, bounce, dataLength))
            result = STATUS_ACCESS_VIOLATION;
    }
    if (bounce)
        ExFreePoolWithTag(bounce, POOL_TAG);
    return result;
}

/* The driver's own record form. */
static NTSTATUS Request(Target* target, uint8_t* buffer, uint32_t size, ULONG_PTR* returned)
{
    if (size < sizeof(ChandrvRecord))
        return STATUS_BUFFER_TOO_SMALL;
    ChandrvRecord* record = (ChandrvRecord*)buffer;
    *returned = size;
    if (record->command != CHANDRV_CMD_SCSI) {
        record->requestStatus = CHANDRV_STATUS_BAD_COMMAND;
        return STATUS_SUCCESS;
    }
    uint32_t senseLength = record->senseLength;
    uint32_t dataLength = record->dataLength;
    int inlineData = dataLength >= 1 && dataLength <= CHANDRV_INLINE_LIMIT;
    uint32_t needed = sizeof(ChandrvRecord) + senseLength + (inlineData ? dataLength : 0);
    if (size < needed || record->cdbLength > sizeof record->cdb)
        return STATUS_INVALID_PARAMETER;
    uint8_t* sense = buffer + sizeof(ChandrvRecord);
    uint8_t status = CHANDRV_SCSI_GOOD;
    if (inlineData) {
        status = Execute(target, record->cdb, record->cdbLength, sense + senseLength, dataLength, sense, senseLength);
    } else {
        NTSTATUS result = ExecuteDirect(target, record->cdb, record->cdbLength, (record->flags & CHANDRV_FLAG_IN) != 0,
            (record->flags & CHANDRV_FLAG_OUT) != 0, record->dataBuffer, dataLength, sense, senseLength, &status);
        if (!NT_SUCCESS(result))
            return result;
    }
    record->targetStatus = status;
    record->requestStatus = status == CHANDRV_SCSI_GOOD ? CHANDRV_STATUS_DONE : CHANDRV_STATUS_ERROR;
    return STATUS_SUCCESS;
}

static NTSTATUS PassThrough(Target* target, int direct, uint8_t* buffer, uint32_t size, ULONG_PTR* returned)
{
    if (size < sizeof(ChandrvPassThrough))
        return STATUS_BUFFER_TOO_SMALL;
    ChandrvPassThrough* pt = (ChandrvPassThrough*)buffer;
    uint32_t senseLength = pt->senseLength;
    if (pt->senseOffset > size || senseLength > size - pt->senseOffset || pt->cdbLength > sizeof pt->cdb)
        return STATUS_INVALID_PARAMETER;
    uint8_t* sense = buffer + pt->senseOffset;
    int in = pt->direction != CHANDRV_PT_OUT;
    int out = pt->direction != CHANDRV_PT_IN;
    uint8_t status = CHANDRV_SCSI_GOOD;
    if (direct) {
        NTSTATUS result = ExecuteDirect(
            target, pt->cdb, pt->cdbLength, in, out, pt->dataOffset, pt->dataLength, sense, senseLength, &status);
        if (!NT_SUCCESS(result))
            return result;
    } else {
        if (pt->dataOffset > size || pt->dataLength > size - pt->dataOffset)
            return STATUS_INVALID_PARAMETER;
        status = Execute(target, pt->cdb, pt->cdbLength, buffer + pt->dataOffset, pt->dataLength, sense, senseLength);
    }
    pt->scsiStatus = status;
    *returned = size;
    return STATUS_SUCCESS;
}

static NTSTATUS Complete(PIRP irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    if (!NT_SUCCESS(status))
        irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

static NTSTATUS NTAPI DispatchOpenClose(PDEVICE_OBJECT device, PIRP irp)
{
    (void)device;
    irp->IoStatus.Information = 0;
    return Complete(irp, STATUS_SUCCESS);
}

static NTSTATUS NTAPI DispatchControl(PDEVICE_OBJECT device, PIRP irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    Target* target = *(Target**)device->DeviceExtension;
    uint8_t* buffer = (uint8_t*)irp->AssociatedIrp.SystemBuffer;
    ULONG in = stack->Parameters.DeviceIoControl.InputBufferLength;
    ULONG out = stack->Parameters.DeviceIoControl.OutputBufferLength;
    /* Requests are answered in place: what comes back is at most what went in. */
    uint32_t size = in < out ? in : out;
    ULONG_PTR returned = 0;
    NTSTATUS status;
    if (!buffer) {
        status = STATUS_INVALID_PARAMETER;
    } else {
        switch (stack->Parameters.DeviceIoControl.IoControlCode) {
        case CHANDRV_IOCTL_REQUEST:
            status = Request(target, buffer, size, &returned);
            break;
        case CHANDRV_IOCTL_PASS_THROUGH:
            status = PassThrough(target, 0, buffer, size, &returned);
            break;
        case CHANDRV_IOCTL_PASS_THROUGH_DIRECT:
            status = PassThrough(target, 1, buffer, size, &returned);
            break;
        default:
            status = STATUS_INVALID_DEVICE_REQUEST;
            break;
        }
    }
    irp->IoStatus.Information = returned;
    return Complete(irp, status);
}

static void NTAPI Unload(PDRIVER_OBJECT driver)
{
    (void)driver;
    for (int i = 0; i < DEVICE_COUNT; ++i) {
        if (!g_devices[i])
            continue;
        WCHAR linkText[] = L"\\DosDevices\\chandrv0";
        linkText[19] = (WCHAR)(L'0' + i);
        UNICODE_STRING link;
        RtlInitUnicodeString(&link, linkText);
        IoDeleteSymbolicLink(&link);
        IoDeleteDevice(g_devices[i]);
        g_devices[i] = NULL;
    }
}

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    (void)registryPath;
    driver->MajorFunction[IRP_MJ_CREATE] = DispatchOpenClose;
    driver->MajorFunction[IRP_MJ_CLOSE] = DispatchOpenClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DispatchControl;
    driver->DriverUnload = Unload;
    for (int i = 0; i < DEVICE_COUNT; ++i) {
        WCHAR nameText[] = L"\\Device\\Chandrv0";
        WCHAR linkText[] = L"\\DosDevices\\chandrv0";
        nameText[15] = (WCHAR)(L'0' + i);
        linkText[19] = (WCHAR)(L'0' + i);
        UNICODE_STRING name, link;
        RtlInitUnicodeString(&name, nameText);
        RtlInitUnicodeString(&link, linkText);
        PDEVICE_OBJECT device;
        NTSTATUS status = IoCreateDevice(driver, sizeof(Target*), &name, FILE_DEVICE_UNKNOWN, 0, FALSE, &device);
        if (!NT_SUCCESS(status)) {
            Unload(driver);
            return status;
        }
        *(Target**)device->DeviceExtension = &g_targets[i];
        status = IoCreateSymbolicLink(&link, &name);
        if (!NT_SUCCESS(status)) {
            IoDeleteDevice(device);
            Unload(driver);
            return status;
        }
        g_devices[i] = device;
    }
    return STATUS_SUCCESS;
}
