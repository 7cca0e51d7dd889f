/* The requests that the port driver's devices "\\.\chandrv0" to "\\.\chandrv7" take through
 * DeviceIoControl. Every control code is buffered: the request travels in one buffer that serves as
 * both input and output, and the driver answers the number of bytes it hands back.
 * Plain C, so that the driver and its clients share it. */
#ifndef CHANDRV_PORT_REQUESTS_H
#define CHANDRV_PORT_REQUESTS_H

#include <stdint.h>

#ifdef __cplusplus
#define CHANDRV_ASSERT_SIZE(type, size) static_assert(sizeof(type) == (size), #type)
#else
#define CHANDRV_ASSERT_SIZE(type, size) _Static_assert(sizeof(type) == (size), #type)
#endif

#define CHANDRV_DEVICE_FORMAT "\\\\.\\chandrv%d"
#define CHANDRV_MAX_DEVICES 8

/* A request record in the driver's own form (command byte CHANDRV_CMD_SCSI or any other). */
#define CHANDRV_IOCTL_REQUEST 0xFA782000u
/* A pass-through whose data lies in the request, behind the sense area. */
#define CHANDRV_IOCTL_PASS_THROUGH 0xFA78E004u
/* A pass-through whose data lies in the caller's own buffer, named by its address. */
#define CHANDRV_IOCTL_PASS_THROUGH_DIRECT 0xFA78E014u

#define CHANDRV_CMD_SCSI 0xC0
#define CHANDRV_CMD_PASS_THROUGH 0xFA
#define CHANDRV_CMD_PASS_THROUGH_DIRECT 0xFB

/* Request status of a record. */
#define CHANDRV_STATUS_PENDING 0
#define CHANDRV_STATUS_DONE 1
#define CHANDRV_STATUS_ERROR 4
#define CHANDRV_STATUS_BAD_COMMAND 0x80

/* SCSI status of the target (SAM-2). */
#define CHANDRV_SCSI_GOOD 0
#define CHANDRV_SCSI_CHECK_CONDITION 2

/* Direction bits of the record's flags. */
#define CHANDRV_FLAG_IN 0x40u
#define CHANDRV_FLAG_OUT 0x80u
#define CHANDRV_FLAG_DIRECTION 0xC0u

/* Data of 1 to this many bytes travels inline in a request; longer data stays in the caller's buffer. */
#define CHANDRV_INLINE_LIMIT 511u

#pragma pack(push, 1)

/* The record in the driver's own form. For CHANDRV_CMD_SCSI the sense area (senseLength bytes)
 * follows at offset 64 and inline data behind it. */
typedef struct ChandrvRecord {
    uint16_t length; /* bytes sent */
    uint8_t command;
    uint8_t requestStatus; /* low 6 bits: CHANDRV_STATUS_... */
    uint8_t targetStatus; /* SCSI status */
    uint8_t pathId;
    uint8_t targetId;
    uint8_t lun;
    uint8_t reserved8;
    uint8_t reserved9;
    uint8_t cdbLength;
    uint8_t senseLength;
    uint32_t flags;
    uint32_t dataLength;
    uint32_t timeout;
    uint32_t dataBuffer; /* the caller's address */
    uint32_t senseBuffer; /* the caller's address */
    uint8_t unused[16];
    uint8_t cdb[16];
} ChandrvRecord;
CHANDRV_ASSERT_SIZE(ChandrvRecord, 64);

/* Pass-through direction. */
#define CHANDRV_PT_OUT 0
#define CHANDRV_PT_IN 1
#define CHANDRV_PT_UNSPECIFIED 2

/* The pass-through header; the sense area follows at senseOffset, inline data at dataOffset. */
typedef struct ChandrvPassThrough {
    uint16_t length; /* 44 */
    uint8_t scsiStatus;
    uint8_t pathId;
    uint8_t targetId;
    uint8_t lun;
    uint8_t cdbLength;
    uint8_t senseLength;
    uint8_t direction;
    uint8_t pad[3];
    uint32_t dataLength;
    uint32_t timeout;
    uint32_t dataOffset; /* inline: offset in the request; direct: the caller's address */
    uint32_t senseOffset;
    uint8_t cdb[16];
} ChandrvPassThrough;
CHANDRV_ASSERT_SIZE(ChandrvPassThrough, 44);

#pragma pack(pop)

#endif
